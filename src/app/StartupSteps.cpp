#include "StartupSteps.h"

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <ctime>

namespace orvane::StartupSteps {

namespace {

Q_LOGGING_CATEGORY(startup, "orvane.startup", QtWarningMsg)

QElapsedTimer wall;
double cpuAtLastStep = 0;

double processCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

} // namespace

void begin()
{
    if (!startup().isDebugEnabled())
        return;
    wall.start();
    cpuAtLastStep = processCpuMs();
}

void done(const char* step)
{
    if (!startup().isDebugEnabled() || !wall.isValid())
        return;
    const double wallMs = double(wall.nsecsElapsed()) / 1e6;
    const double cpu = processCpuMs();
    qCDebug(startup, "%s %.3f %.3f", step, wallMs, cpu - cpuAtLastStep);
    wall.restart();
    cpuAtLastStep = cpu;
}

} // namespace orvane::StartupSteps
