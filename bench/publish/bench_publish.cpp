// Speed of Publish logbook over 1,000 and 10,000 realistic dives: the first publish,
// again with nothing changed, and again after one dive changed. "of_target"
// is the wall time over its target (below 1 is met).

#include "BenchLogbook.h"
#include "GifEncoder.h"
#include "GifPalette.h"
#include "GifWriter.h"
#include "LogbookPublisher.h"
#include "ProfileRenderer.h"
#include "WebFileNames.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QThreadPool>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>
#include <memory>
#include <sqlite3.h>

using namespace orvane;

namespace {

// A program folder with the shipped template and pictures, and an empty
// output folder.
class Site
{
public:
    Site()
    {
        const QString templates = WebFileNames::templateFolder(program());
        QDir().mkpath(templates);
        QDir().mkpath(output());
        QFile::copy(QStringLiteral(ORVANE_WEB_TEMPLATE),
                    templates + QStringLiteral("orvane_web_page.htm"));
        for (const QString& name :
             {WebFileNames::backgroundImageName(), WebFileNames::titleImageName()})
            QFile::copy(QStringLiteral(ORVANE_PICTURES_DIR "/") + name, templates + name);
    }

    QString program() const { return m_root.path() + QStringLiteral("/program"); }
    QString output() const { return m_root.path() + QStringLiteral("/out/"); }

    PublishRequest request(const QString& logbook) const
    {
        PublishRequest request;
        request.logbookPath = logbook;
        request.programFolder = program();
        request.outputFolder = output();
        request.today = QDate(2026, 12, 15);
        return request;
    }

    PublishResult publish(const QString& logbook) const
    {
        return LogbookPublisher(request(logbook)).run();
    }

    // Grows the template by a comment of the given size ahead of its body.
    void padTemplate(qsizetype bytes) const
    {
        QFile file(WebFileNames::templateFile(program()));
        file.open(QIODevice::ReadOnly);
        QByteArray text = file.readAll();
        file.close();
        text.insert(text.indexOf("<body>"), "<!--" + QByteArray(bytes, 'x') + "-->");
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(text);
    }

private:
    QTemporaryDir m_root;
};

// CPU time of every thread and wall time, from the object's making.
class Stopwatch
{
public:
    double cpuSeconds() const { return double(std::clock() - m_cpu) / CLOCKS_PER_SEC; }
    double wallSeconds() const
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_wall).count();
    }
    // About 2 when the work keeps both cores of the quiet machine busy.
    double cores() const { return wallSeconds() > 0 ? cpuSeconds() / wallSeconds() : 0.0; }

private:
    std::clock_t m_cpu = std::clock();
    std::chrono::steady_clock::time_point m_wall = std::chrono::steady_clock::now();
};

// The targets: a first publish of 10,000 dives within 20 s, in proportion
// for other sizes (its work is a page a dive); a publish with nothing
// changed within 2 s at any size up to 10,000.
constexpr double FirstPublishSecondsPer10000 = 20.0;
constexpr double RepublishSeconds = 2.0;

void countAgainstTarget(benchmark::State& state, double wallSeconds, double target)
{
    state.counters["of_target"] = wallSeconds / target;
}

// A copy of the shared logbook that a benchmark may change.
QString ownLogbook(const QTemporaryDir& folder, int dives)
{
    const QString copy = folder.filePath(QStringLiteral("own.mdb"));
    QFile::remove(copy);
    QFile::copy(BenchLogbook::path(dives), copy);
    return copy;
}

void changeOneDive(const QString& logbook, int round)
{
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(logbook).constData(), &db);
    const QByteArray sql = "UPDATE \"Orvane Fields Table\" SET Memo = 'Changed "
        + QByteArray::number(round) + "' WHERE rowid = 500";
    sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// Each step of its own: reading the dives and working out what to write,
// the pages on the worker threads, then bringing them to the disk with the
// index and the list of what was written.
void BM_PublishFirst(benchmark::State& state)
{
    const QString logbook = BenchLogbook::path(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        auto site = std::make_unique<Site>();
        state.ResumeTiming();
        const Stopwatch whole;
        LogbookPublisher publisher(site->request(logbook));
        state.counters["prepare_s"] = whole.wallSeconds();
        const Stopwatch pages;
        QThreadPool pool;
        publisher.start(pool).waitForFinished();
        state.counters["pages_s"] = pages.wallSeconds();
        state.counters["pages_cores"] = pages.cores();
        const Stopwatch finish;
        const PublishResult result = publisher.finish();
        state.counters["finish_s"] = finish.wallSeconds();
        state.counters["cpu_ms_per_page"] = whole.cpuSeconds() * 1000.0 / double(state.range(0));
        countAgainstTarget(state, whole.wallSeconds(),
                           FirstPublishSecondsPer10000 * double(state.range(0)) / 10000.0);
        if (result.written != state.range(0))
            state.SkipWithError("not every page was written");
        // Removing the site is no part of publishing it.
        state.PauseTiming();
        site.reset();
        state.ResumeTiming();
    }
}
// The CPU column counts every thread of the process, so that CPU over
// wall time ("pages_cores") shows whether the workers keep both cores busy.
BENCHMARK(BM_PublishFirst)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

void BM_PublishNothingChanged(benchmark::State& state)
{
    const QString logbook = BenchLogbook::path(int(state.range(0)));
    Site site;
    site.publish(logbook);
    double slowest = 0.0;
    for (auto _ : state) {
        const Stopwatch once;
        const PublishResult result = site.publish(logbook);
        slowest = std::max(slowest, once.wallSeconds());
        if (result.written != 0)
            state.SkipWithError("pages were written again");
    }
    countAgainstTarget(state, slowest, RepublishSeconds);
}
BENCHMARK(BM_PublishNothingChanged)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

void BM_PublishOneChanged(benchmark::State& state)
{
    QTemporaryDir folder;
    const QString logbook = ownLogbook(folder, int(state.range(0)));
    Site site;
    site.publish(logbook);
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        changeOneDive(logbook, ++round);
        state.ResumeTiming();
        const PublishResult result = site.publish(logbook);
        if (result.written != 1)
            state.SkipWithError("not exactly one page was written");
    }
}
BENCHMARK(BM_PublishOneChanged)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// What a publish does before its question: reading the dives and a 60 MB
// template (once), checking its placeholders and working out what to write.
void BM_PublishPrepareLargeTemplate(benchmark::State& state)
{
    const QString logbook = BenchLogbook::path(int(state.range(0)));
    Site site;
    site.padTemplate(60 * 1024 * 1024);
    for (auto _ : state) {
        const LogbookPublisher publisher(site.request(logbook));
        benchmark::DoNotOptimize(publisher.pagesToWrite());
    }
}
BENCHMARK(BM_PublishPrepareLargeTemplate)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime();

// What one page's picture costs, step by step: drawing the chart, reducing it
// to a palette, the whole GIF file (palette and compression included, and the
// file brought to the disk), the GIF's bytes as publishing makes them, and the
// compression alone.
void BM_PagePicture(benchmark::State& state)
{
    const QByteArray profile = BenchLogbook::profile(7);
    const QImage chart = renderProfileImage(profile, QSize(500, 400), QStringLiteral("M"));
    const IndexedPixels indexed = indexPixels(chart);
    QTemporaryDir folder;
    const QString gif = folder.filePath(QStringLiteral("chart.gif"));
    for (auto _ : state) {
        switch (state.range(0)) {
        case 0:
            benchmark::DoNotOptimize(
                renderProfileImage(profile, QSize(500, 400), QStringLiteral("M")));
            break;
        case 1:
            benchmark::DoNotOptimize(indexPixels(chart));
            break;
        case 2:
            GifWriter::writeGif(chart, gif);
            break;
        case 3:
            benchmark::DoNotOptimize(GifWriter::gifBytes(chart, gif));
            break;
        case 4:
            benchmark::DoNotOptimize(encodeGif(indexed, chart.width(), chart.height()));
            break;
        }
    }
}
BENCHMARK(BM_PagePicture)
    ->ArgName("chart_palette_file_gif_lzw")
    ->DenseRange(0, 4)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
