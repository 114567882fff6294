// A watch's folder of 500 FIT dives imported into an empty logbook (target:
// under 10 s), then again when nothing is new (target: under 1 s).

#include "BenchLogbook.h"
#include "FitFixture.h"
#include "FolderImport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <benchmark/benchmark.h>
#include <cmath>
#include <ctime>

namespace {

constexpr int Files = 500;
constexpr int Seconds = 3600; // an hour's dive, a record a second

// 500 files as a Descent watch leaves them, one dive each, a day apart.
QString watchFolder()
{
    static const QString folder = BenchLogbook::folder() + QStringLiteral("/watch-500-fit");
    if (QDir(folder).exists())
        return folder;
    QDir().mkpath(folder);
    FitFixture::Dive dive;
    dive.depths.clear();
    for (int s = 0; s < Seconds; ++s)
        dive.depths.append({s, 25.0 * std::sin(3.14159 * s / Seconds) + (s % 7) * 0.01});
    for (int i = 0; i < Files; ++i) {
        dive.number = i + 1;
        dive.startUtc = QDateTime(QDate(2020, 1, 1).addDays(i), QTime(8, 0), Qt::UTC);
        QFile file(folder + QStringLiteral("/%1.fit").arg(i + 1, 4, 10, QLatin1Char('0')));
        if (!file.open(QIODevice::WriteOnly) || file.write(FitFixture::file(dive)) < 0)
            qFatal("cannot write %s", qPrintable(file.fileName()));
    }
    return folder;
}

void importWatchFolder500(benchmark::State& state)
{
    const QString folder = watchFolder();
    double first = 0, again = 0, againCpu = 0;
    for (auto _ : state) {
        const QString logbook = BenchLogbook::empty(QStringLiteral("folder-import.mdb"));
        orvane::FolderImport import(logbook, orvane::LogbookUnits(true));
        QElapsedTimer timer;
        timer.start();
        const auto summary = import.run(folder);
        first = timer.elapsed() / 1000.0;
        timer.restart();
        const std::clock_t cpu = std::clock();
        const auto second = import.run(folder);
        again = timer.elapsed() / 1000.0;
        againCpu = double(std::clock() - cpu) / CLOCKS_PER_SEC;
        if (summary.imported != Files || second.imported != 0 || second.duplicates != Files)
            state.SkipWithError("the folder did not import as expected");
        state.SetIterationTime(first + again);
    }
    state.counters["first_s"] = first;
    state.counters["again_s"] = again;
    // Processor time of the second run: on a machine shared with other
    // work the wall time above is several times this.
    state.counters["again_cpu_s"] = againCpu;
    // Shares of the targets: below 1 meets them.
    state.counters["first_of_10s"] = first / 10.0;
    state.counters["again_of_1s"] = again / 1.0;
}
BENCHMARK(importWatchFolder500)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
