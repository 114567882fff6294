/*
 * Times the start in laps: begin() sets a wall clock and a processor clock, and each done()
 * measures since the lap before and opens the next. A lap is logged at once or, after collect(),
 * held in a list until report() writes it out.
 */
#include "StartupSteps.h"

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <ctime>
#include <vector>

namespace orvane::StartupSteps {

namespace {

Q_LOGGING_CATEGORY(startup, "orvane.startup", QtWarningMsg)

struct Step
{
    // Only the pointer is kept until report(), so the text must live that long, as a string
    // literal does.
    const char* name;
    double wallMs;
    double cpuMs;
};

QElapsedTimer wall;
double cpuAtLastStep = 0;
bool collecting = false;
std::vector<Step> collected;

double processCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

void log(const Step& step)
{
    qCDebug(startup, "%s %.3f %.3f", step.name, step.wallMs, step.cpuMs);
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
    // The timer is invalid until begin() has run with the category enabled; without that there is
    // no start to measure from.
    if (!startup().isDebugEnabled() || !wall.isValid())
        return;
    const double wallMs = double(wall.nsecsElapsed()) / 1e6;
    const double cpu = processCpuMs();
    const Step ended{step, wallMs, cpu - cpuAtLastStep};
    if (collecting)
        collected.push_back(ended);
    else
        log(ended);
    wall.restart();
    cpuAtLastStep = cpu;
}

void collect()
{
    collecting = true;
    // Room for every step of a start, so that noting one allocates nothing.
    collected.reserve(32);
}

void report()
{
    for (const Step& step : collected)
        log(step);
    collected.clear();
}

} // namespace orvane::StartupSteps
