// Speed of File > Print: 100 realistic dives into a PDF file.

#include "BenchLogbook.h"
#include "DiveSnapshot.h"
#include "LogbookPages.h"
#include "PaperSize.h"

#include <QGuiApplication>
#include <QLocale>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <numeric>

using namespace orvane;

namespace {

void BM_PrintToPdf(benchmark::State& state)
{
    const int dives = int(state.range(0));
    const QString logbook = BenchLogbook::path(dives);
    QTemporaryDir folder;
    for (auto _ : state) {
        const DiveSnapshot snapshot = DiveSnapshot::read(logbook);
        QList<int> all(snapshot.dives().size());
        std::iota(all.begin(), all.end(), 0);
        QPdfWriter pdf(folder.filePath(QStringLiteral("dives.pdf")));
        pdf.setPageSize(QPageSize(PaperSize::forLocale(QLocale())));
        pdf.setResolution(1200);
        benchmark::DoNotOptimize(LogbookPages::print(pdf, snapshot, all, true));
    }
}
BENCHMARK(BM_PrintToPdf)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
