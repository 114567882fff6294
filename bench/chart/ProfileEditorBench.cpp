#include "ProfileEditorDialog.h"
#include "ResidentMemory.h"
#include "SampleProfile.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

// The stored size of the profile opened: a long dive logged every few
// milliseconds by a dive computer, as it comes from an import.
constexpr qsizetype ProfileBytes = 20 * 1024 * 1024;

// A stored profile of at least `bytes` bytes.
QByteArray storedProfileOf(qsizetype bytes)
{
    int points = 1024;
    QByteArray stored;
    while ((stored = sampleProfile(points).serialize()).size() < bytes)
        points = int(points * (double(bytes) / stored.size()) * 1.02) + 1;
    return stored;
}

// Opening the editor on a 20 MB profile as the chart box does: the stored
// value read, the editor filled, shown and drawn once.
void openEditorOn20MbProfile(benchmark::State& state)
{
    const QByteArray stored = storedProfileOf(ProfileBytes);
    const double peakBefore = peakResidentKb();
    for (auto _ : state) {
        orvane::ProfileEditorDialog dialog(QStringLiteral("M"));
        dialog.setProfile(*orvane::DiveProfile::parse(stored));
        dialog.show();
        const QPixmap drawn = dialog.grab();
        benchmark::DoNotOptimize(drawn.cacheKey());
    }
    const double peakKb = peakResidentKb();
    state.counters["profile_MB"] = stored.size() / 1048576.0;
    state.counters["points"] = double(orvane::DiveProfile::parse(stored)->size());
    state.counters["peak_MB"] = peakKb / 1024.0;
    state.counters["peak_growth_MB"] = (peakKb - peakBefore) / 1024.0;
    state.counters["peak_per_profile_size"] = peakKb * 1024.0 / stored.size();
}
BENCHMARK(openEditorOn20MbProfile)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
