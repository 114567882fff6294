// The whole window at 10, 10,000 and 100,000 dives: from construction until
// it is shown with the first dive (offscreen), and ">" past the last dive,
// which appends a new one. Neither should grow with the logbook.

#include "BenchLogbook.h"
#include "ProgramFolder.h"
#include "frmOrvane.h"
#include "modRegistry.h"
#include "ui_frmOrvane.h"

#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <benchmark/benchmark.h>

namespace {

void useLogbook(int dives)
{
    modRegistry::WriteSettingValue(QStringLiteral("HKLM"), QStringLiteral("Software\\Orvane"),
                                   QStringLiteral("OrvaneFileName"), QStringLiteral("S"),
                                   BenchLogbook::path(dives));
}

void BM_StartWindow(benchmark::State& state)
{
    useLogbook(int(state.range(0)));
    for (auto _ : state) {
        frmOrvane window;
        window.Form_Load();
        window.show();
        benchmark::DoNotOptimize(QTest::qWaitForWindowExposed(&window));
        if (window.ui()->txtDiveNumber->text() != QLatin1String("1"))
            state.SkipWithError("the first dive is not shown");
    }
}
BENCHMARK(BM_StartWindow)->Arg(10)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ForwardPastLastDive(benchmark::State& state)
{
    useLogbook(int(state.range(0)));
    frmOrvane window;
    window.Form_Load();
    window.show();
    window.ui()->cmdMoveLast->click();
    for (auto _ : state)
        window.ui()->cmdMoveForward->click(); // each click appends a dive
}
BENCHMARK(BM_ForwardPastLastDive)->Arg(10)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("XDG_CONFIG_HOME",
            QString(BenchLogbook::folder() + QStringLiteral("/config")).toLocal8Bit());
    QApplication app(argc, argv);
    const orvane::ProgramFolder::PathForTesting programFolder(BenchLogbook::folder());
    QImage picture(656, 452, QImage::Format_RGB32);
    picture.fill(QColor(120, 190, 230));
    picture.save(BenchLogbook::folder() + QStringLiteral("/school of fish.jpg"));

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
