// The dive map: drawing it with 10,000 sites, each step of a pan or a zoom
// (clusters worked out again where the zoom changed), and opening the
// window on a logbook of 100,000 dives at 10,000 sites until its first
// picture is shown (the sites are read meanwhile on a thread of their own,
// from the logbook or from the dive list's slim copy) and, counted apart, until its picture with
// every pin, with every dive shown and with the dive list's 100,000 keys as the filter. Figures to
// meet: a draw and each step under 16 ms, opening under 150 ms; "ratio" is
// the time over that figure (under 1 meets it), "pins_ratio" the time to
// the pins over the opening's figure. Reading the shipped land and borders, once per run, is shown
// on its own.

#include "BenchLogbook.h"
#include "CountryBorders.h"
#include "DataControl.h"
#include "DetailsStore.h"
#include "DiveMapWindow.h"
#include "DiveSites.h"
#include "LandShapes.h"
#include "ListCache.h"
#include "LogbookFingerprint.h"
#include "MapCanvas.h"
#include "MapPainter.h"
#include "MapView.h"
#include "ReadOnlyLogbook.h"
#include "SiteClusters.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cmath>
#include <ctime>
#include <memory>

using namespace orvane;

namespace {

constexpr double FrameMs = 16;
constexpr double OpenMs = 150;
constexpr int Sites = 10000;

// Sites spread over the coasts of the world, as a well-travelled club's would be.
std::vector<QPointF> sitePoints(int count)
{
    std::vector<QPointF> points;
    points.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        const double latitude = -50 + std::fmod(i * 7.919, 110.0);
        const double longitude = -180 + std::fmod(i * 13.37, 360.0);
        points.push_back(Mercator::toWorld({latitude, longitude}));
    }
    return points;
}

void setRatio(benchmark::State& state, double floorMs)
{
    // Time per iteration over the figure.
    state.counters["ratio"]
        = benchmark::Counter(double(state.iterations()) * floorMs / 1000.0,
                             benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// 10,000 sites of three dives each, a window's picture and a view at a zoom.
struct Scene
{
    explicit Scene(double zoom)
        : points(sitePoints(Sites))
        , weights(points.size(), 3)
        , image(1280, 800, QImage::Format_RGB32)
    {
        view.setViewport(image.size());
        view.setZoom(zoom);
    }
    std::vector<SiteCluster> gather() const
    {
        return SiteClusters::gather(points, weights, view.worldSize());
    }
    void draw(const std::vector<SiteCluster>& clusters)
    {
        QPainter painter(&image);
        MapPainter::drawSeaAndLand(painter, view);
        MapPainter::drawClusters(painter, view, clusters);
    }

    std::vector<QPointF> points;
    std::vector<int> weights;
    QImage image;
    MapView view;
};

// A whole picture at a zoom level: the world (2), a sea (5), a coast (8).
void BM_DrawMap(benchmark::State& state)
{
    Scene scene(double(state.range(0)));
    scene.view.setCenter(Mercator::toWorld({-8.3, 115.6}));
    for (auto _ : state)
        scene.draw(scene.gather());
    setRatio(state, FrameMs);
}

QString placedLogbook();

// The parts of a picture on their own, at the zoom of the steps below.
void BM_DrawPart(benchmark::State& state)
{
    Scene scene(3);
    const auto clusters = scene.gather();
    for (auto _ : state) {
        QPainter painter(&scene.image);
        if (state.range(0) == 0)
            MapPainter::drawSeaAndLand(painter, scene.view);
        else if (state.range(0) == 1)
            MapPainter::drawClusters(painter, scene.view, clusters);
        else
            benchmark::DoNotOptimize(scene.gather());
    }
    state.SetLabel(state.range(0) == 0 ? "land" : state.range(0) == 1 ? "markers" : "clusters");
}

void BM_ReadSites(benchmark::State& state)
{
    const ReadOnlyLogbook logbook(placedLogbook());
    for (auto _ : state)
        benchmark::DoNotOptimize(DiveSites::read(logbook));
}

// One step of a drag (the clusters stay) or of the wheel (they are gathered again).
void BM_PanOrZoomStep(benchmark::State& state)
{
    const bool zoom = state.range(0) == 1;
    Scene scene(3);
    MapView& view = scene.view;
    std::vector<SiteCluster> clusters = scene.gather();
    int step = 0;
    for (auto _ : state) {
        if (zoom) {
            // In and out between the world and a coast.
            const double by = (step++ / 8) % 2 == 0 ? 0.5 : -0.5;
            view.zoomBy(by, QPointF(700, 420));
            clusters = scene.gather();
        } else {
            const int at = step++;
            view.panBy(QPointF((at % 40) < 20 ? 12 : -12, 5 * ((at % 10) < 5 ? 1 : -1)));
        }
        scene.draw(clusters);
    }
    setRatio(state, FrameMs);
}

// 100,000 dives at 10,000 named sites, every one with a position.
QString placedLogbook()
{
    static QString made;
    if (!made.isEmpty())
        return made;
    made = BenchLogbook::folder() + QStringLiteral("/placed-100000.mdb");
    QFile::remove(made);
    QFile::copy(BenchLogbook::path(100000), made);
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(made).constData(), &db);
    DiveDetails first;
    first.latitude = 0.5;
    first.longitude = 0.5;
    DetailsStore::write(db, 1, first); // makes the tables
    sqlite3_exec(
        db,
        "BEGIN;"
        "UPDATE \"Orvane Fields Table\" SET \"Site Name\" = 'Reef ' || (rowid % 10000);"
        "DELETE FROM \"Orvane Dive Details\";"
        "INSERT INTO \"Orvane Dive Details\" (\"Dive\", \"Latitude deg\", \"Longitude deg\") "
        "SELECT rowid, -50 + ((rowid % 10000) * 7.919) % 110, "
        "-180 + ((rowid % 10000) * 13.37) % 360 FROM \"Orvane Fields Table\";"
        "COMMIT;",
        nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return made;
}

// Process time, the reading thread's included.
double processCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// Timed: from the window made to its first picture, shown to the diver with
// the sites still being read. Counted besides: from the same start to the
// picture with every pin, in wall time and in the process's CPU time.
void BM_OpenWindow(benchmark::State& state)
{
    const bool filtered = state.range(0) == 1;
    DataControl data;
    data.setDatabaseName(placedLogbook());
    data.Refresh();
    // With the dive list's slim copy current the sites come from it, else
    // from the logbook. Made as the list makes it: of the logbook open.
    const bool fromListCopy = state.range(1) == 1;
    const QString copyPath = ListCache::pathFor(placedLogbook());
    QFile::remove(copyPath);
    if (fromListCopy) {
        ListCache copy(copyPath);
        copy.refresh(ReadOnlyLogbook(placedLogbook()), LogbookFingerprint::of(placedLogbook()));
    }
    if (fromListCopy
        && !DiveSites::readCopy(ReadOnlyLogbook(copyPath), LogbookFingerprint::of(placedLogbook())))
        state.SkipWithError("the list's copy is not current");
    std::vector<qint64> keys;
    if (filtered) {
        for (qint64 rowId = 100000; rowId >= 1; --rowId)
            keys.push_back(rowId); // the list's order is not the rowids'
    }
    const DiveMapWindow::ShownDives shown = [&]() -> std::optional<std::vector<qint64>> {
        if (!filtered)
            return std::nullopt;
        return keys;
    };
    LandShapes::coarse(); // read once per run, measured on its own
    CountryBorders::shipped();
    double pinsWallMs = 0;
    double pinsCpuMs = 0;
    for (auto _ : state) {
        QElapsedTimer wall;
        wall.start();
        const double cpuAtStart = processCpuMs();
        auto map = std::make_unique<DiveMapWindow>(data, shown);
        map->resize(1100, 700);
        map->show();
        benchmark::DoNotOptimize(map->canvas()->grab());
        state.PauseTiming();
        while (map->isReadingSites())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        benchmark::DoNotOptimize(map->canvas()->grab());
        pinsWallMs += double(wall.nsecsElapsed()) / 1e6;
        pinsCpuMs += processCpuMs() - cpuAtStart;
        if (map->canvas()->sites().size() != size_t(Sites))
            state.SkipWithError("not every site shown");
        map.reset();
        state.ResumeTiming();
    }
    setRatio(state, OpenMs);
    state.counters["pins_wall_ms"]
        = benchmark::Counter(pinsWallMs, benchmark::Counter::kAvgIterations);
    state.counters["pins_cpu_ms"]
        = benchmark::Counter(pinsCpuMs, benchmark::Counter::kAvgIterations);
    state.counters["pins_ratio"]
        = benchmark::Counter(pinsWallMs / OpenMs, benchmark::Counter::kAvgIterations);
}

void BM_ReadShippedData(benchmark::State& state)
{
    QFile land(QStringLiteral(":/orvane/map/land-50m.json"));
    land.open(QIODevice::ReadOnly);
    const QByteArray landJson = land.readAll();
    QFile borders(QStringLiteral(":/orvane/map/borders.json"));
    borders.open(QIODevice::ReadOnly);
    const QByteArray bordersJson = borders.readAll();
    for (auto _ : state) {
        benchmark::DoNotOptimize(LandShapes::fromTopoJson(landJson, QStringLiteral("land")));
        benchmark::DoNotOptimize(CountryBorders::fromGeoJson(bordersJson));
    }
}

} // namespace

BENCHMARK(BM_DrawMap)->Arg(2)->Arg(5)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawPart)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadSites)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PanOrZoomStep)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenWindow)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadShippedData)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The dive list's copies go beside the benchmark's logbooks.
    qputenv("XDG_CACHE_HOME", (BenchLogbook::folder() + QStringLiteral("/cache")).toUtf8());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
