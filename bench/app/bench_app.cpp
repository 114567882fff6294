// The whole window at 10, 10,000 and 100,000 dives: from construction until
// it is shown with the first dive (offscreen), and ">" past the last dive,
// which appends a new one. Neither should grow with the logbook.
//
// StartUpRatio starts the program, each time in a process of its own, in
// turn with a bare main window holding the same form and no logbook, the
// floor, and prints the ratio of the lower quartiles of 15 starts each (wall
// time until the window is up, and processor time), and "pairRatio", the
// median of the ratios of the two starts of each round, which a spell of
// load on the machine sways less. The program's cache folder (its
// remembered form fit) lives with the benchmark's files. "firstOfDay" starts with
// a backup due and the logbook out of the page cache, as the day's first
// start finds it; "readMB" is what the program had read when its window came
// up (/proc/self/io rchar), "diskMB" what the disk had to deliver of it
// (read_bytes). Each of the program's start-up steps prints its median wall
// time as "ms_<step>" and its processor time as "cpu_<step>" (from the form
// to "shown", the window's first paint); "bare_cpu_form" and
// "bare_cpu_shown" are the bare window's.

#include "BenchLogbook.h"
#include "ProgramFolder.h"
#include "frmOrvane.h"
#include "modRegistry.h"
#include "ui_frmOrvane.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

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

struct StartFigures
{
    std::vector<double> wallMs, cpuMs, readMb, diskMb;
    std::map<std::string, std::vector<double>> stepMs; // wall time of each step
    std::map<std::string, std::vector<double>> stepCpuMs; // and its processor time
};

double lowerQuartile(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[(values.size() - 1) / 4];
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Starts the probe in a process of its own ("program" or "bare") and notes
// how long it took from the start of the process until its window was up,
// and what it says it spent and read by then. False when it never said so.
bool timeStart(const char* kind, StartFigures& figures)
{
    QProcess probe;
    probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer wall;
    wall.start();
    probe.start(QStringLiteral(ORVANE_START_PROBE),
                {QString::fromLatin1(kind), BenchLogbook::folder()});
    QByteArray said;
    while (!said.contains("shown") && probe.waitForReadyRead(60000))
        said += probe.readAllStandardOutput();
    const double wallMs = wall.nsecsElapsed() / 1e6;
    probe.waitForFinished(60000);
    said += probe.readAllStandardOutput();
    QList<QByteArray> words;
    for (const QByteArray& line : said.split('\n')) {
        const QList<QByteArray> parts = line.trimmed().split(' ');
        if (parts.size() == 4 && parts[0] == "step") {
            figures.stepMs[parts[1].toStdString()].push_back(parts[2].toDouble());
            figures.stepCpuMs[parts[1].toStdString()].push_back(parts[3].toDouble());
        } else if (parts.size() == 4 && parts[0] == "shown")
            words = parts;
    }
    if (words.isEmpty())
        return false;
    figures.wallMs.push_back(wallMs);
    figures.cpuMs.push_back(words[1].toDouble());
    figures.readMb.push_back(words[2].toDouble() / 1e6);
    figures.diskMb.push_back(words[3].toDouble() / 1e6);
    return true;
}

// The day's first start: no backup made today, the logbook not in memory.
void makeFirstOfDay(const QString& logbook)
{
    QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
         + QStringLiteral("/orvane/backups"))
        .removeRecursively();
    const int file = ::open(QFile::encodeName(logbook).constData(), O_RDONLY);
    if (file >= 0) {
        fdatasync(file);
        posix_fadvise(file, 0, 0, POSIX_FADV_DONTNEED);
        ::close(file);
    }
}

void BM_StartUpRatio(benchmark::State& state)
{
    constexpr int Rounds = 15;
    const int dives = int(state.range(0));
    const bool firstOfDay = state.range(1) != 0;
    useLogbook(dives);
    const QString logbook = BenchLogbook::path(dives);
    StartFigures bare, ours;
    std::vector<double> pairRatios;
    for (auto _ : state) {
        // Interleaved, so that the machine's load weighs on both alike.
        // Each round starts both, the bare window first every other round,
        // and keeps their ratio: the load the machine had during one pair
        // weighs on both starts of it.
        for (int round = 0; round < Rounds; ++round) {
            if (firstOfDay)
                makeFirstOfDay(logbook);
            const bool bareFirst = round % 2 == 0;
            if (!timeStart(bareFirst ? "bare" : "program", bareFirst ? bare : ours)
                || !timeStart(bareFirst ? "program" : "bare", bareFirst ? ours : bare)) {
                state.SkipWithError("a window did not come up");
                return;
            }
            pairRatios.push_back(ours.wallMs.back() / bare.wallMs.back());
        }
    }
    const double bareWall = lowerQuartile(bare.wallMs);
    const double bareCpu = lowerQuartile(bare.cpuMs);
    state.counters["bareMs"] = bareWall;
    state.counters["oursMs"] = lowerQuartile(ours.wallMs);
    state.counters["ratio"] = bareWall > 0 ? lowerQuartile(ours.wallMs) / bareWall : 0;
    state.counters["pairRatio"] = median(pairRatios);
    state.counters["cpuRatio"] = bareCpu > 0 ? lowerQuartile(ours.cpuMs) / bareCpu : 0;
    state.counters["readMB"] = median(ours.readMb);
    state.counters["diskMB"] = median(ours.diskMb);
    state.counters["bareReadMB"] = median(bare.readMb);
    for (const auto& [step, times] : ours.stepMs)
        state.counters["ms_" + step] = median(times);
    for (const auto& [step, times] : ours.stepCpuMs)
        state.counters["cpu_" + step] = median(times);
    for (const auto& [step, times] : bare.stepCpuMs)
        state.counters["bare_cpu_" + step] = median(times);
}
BENCHMARK(BM_StartUpRatio)
    ->ArgNames({"dives", "firstOfDay"})
    ->Args({10, 0})
    ->Args({10, 1})
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("XDG_CONFIG_HOME",
            QString(BenchLogbook::folder() + QStringLiteral("/config")).toLocal8Bit());
    // A desktop session keeps its runtime files (the logbook's lock) in
    // memory; without one Qt falls back to a folder on the disk.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")
        && QDir(QStringLiteral("/dev/shm")).exists()) {
        const QString runtime = QStringLiteral("/dev/shm/orvane-bench-%1").arg(getuid());
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
    }
    // The automatic backups of the benchmark's logbooks stay with them, and
    // so does what the program keeps in the cache folder.
    qputenv("XDG_DATA_HOME",
            QString(BenchLogbook::folder() + QStringLiteral("/data")).toLocal8Bit());
    qputenv("XDG_CACHE_HOME",
            QString(BenchLogbook::folder() + QStringLiteral("/cache")).toLocal8Bit());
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
