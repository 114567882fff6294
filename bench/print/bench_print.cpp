// Speed of File > Print: 100 realistic dives into a PDF file, and what
// printing the dive shown of a large logbook reads before the dialog shows.

#include "BenchLogbook.h"
#include "DiveSnapshot.h"
#include "LogbookPages.h"
#include "LogbookSummary.h"
#include "PaperSize.h"
#include "ResidentMemory.h"

#include <QGuiApplication>
#include <QLocale>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <numeric>

using namespace orvane;

namespace {

using Layout = int (*)(QPagedPaintDevice&, const DiveSnapshot&, const QList<int>&, bool);

// Every dive of the logbook, read with the fields given (all when empty),
// printed in a layout into a PDF file.
void printToPdf(benchmark::State& state, const QStringList& fields, Layout layout)
{
    const QString logbook = BenchLogbook::path(int(state.range(0)));
    QTemporaryDir folder;
    for (auto _ : state) {
        const DiveSnapshot snapshot = DiveSnapshot::read(logbook, {fields, std::nullopt});
        QList<int> all(snapshot.dives().size());
        std::iota(all.begin(), all.end(), 0);
        QPdfWriter pdf(folder.filePath(QStringLiteral("dives.pdf")));
        pdf.setPageSize(QPageSize(PaperSize::forLocale(QLocale())));
        pdf.setResolution(1200);
        benchmark::DoNotOptimize(layout(pdf, snapshot, all, true));
    }
}

void BM_PrintToPdf(benchmark::State& state)
{
    printToPdf(state, {},
               [](QPagedPaintDevice& device, const DiveSnapshot& snapshot, const QList<int>& dives,
                  bool metric) { return LogbookPages::print(device, snapshot, dives, metric); });
}
BENCHMARK(BM_PrintToPdf)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();

// The compact layout: 1,000 dives, many a sheet.
void BM_PrintSummaryToPdf(benchmark::State& state)
{
    printToPdf(state, LogbookSummary::fields(), &LogbookSummary::print);
}
BENCHMARK(BM_PrintSummaryToPdf)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

// What Ctrl+P reads for the dive shown: the one dive, against the whole
// logbook as it was read before. Memory is the growth of the resident set.
void readForPrinting(benchmark::State& state, bool oneDive)
{
    const QString logbook = BenchLogbook::path(int(state.range(0)));
    double grownKb = 0;
    for (auto _ : state) {
        const double before = residentKb();
        const DiveSnapshot snapshot = oneDive
            ? DiveSnapshot::read(logbook, {{}, QList<qint64>{state.range(0) / 2}})
            : DiveSnapshot::read(logbook);
        grownKb = std::max(grownKb, residentKb() - before);
        benchmark::DoNotOptimize(snapshot.dives().size());
    }
    state.counters["grown_MB"] = grownKb / 1024.0;
}

void BM_ReadTheDiveShown(benchmark::State& state)
{
    readForPrinting(state, true);
}
BENCHMARK(BM_ReadTheDiveShown)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadEveryDive(benchmark::State& state)
{
    readForPrinting(state, false);
}
BENCHMARK(BM_ReadEveryDive)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
