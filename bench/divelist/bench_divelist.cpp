// The dive list and the statistics at 10, 10,000 and 100,000 dives: opening
// until the first screen of rows is read, Tools > Dive list until its window
// is shown, a sort by each kind of column (warm, and cold: the files it reads
// dropped from the system's page cache and every connection opened afresh),
// a one-word search once the index is warm, a filter, bringing the index up
// to date, and the statistics. Figures to meet: first screen under 50 ms and
// flat at every size ("ratio": its time over that at 10 dives), the window
// shown under 50 ms and within 1.25x of 10 dives ("ratio"), a sort by date
// or depth under 150 ms cold, a search under 50 ms and the statistics under
// 50 ms at 100,000 dives. A write with a sort shown (the written row is placed,
// not the list sorted again) costs well under a sort: under 20 ms of CPU
// at 100,000 dives, write included; "ratio" is its time over the same write
// with no list following.

#include "BenchLogbook.h"
#include "DataControl.h"
#include "DetailsTables.h"
#include "DiveListColumns.h"
#include "DiveListModel.h"
#include "DiveListWindow.h"
#include "ListCache.h"
#include "LogbookFingerprint.h"
#include "ReadOnlyLogbook.h"
#include "ResidentMemory.h"
#include "SearchIndex.h"
#include "StatisticsQueries.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <ctime>
#include <fcntl.h>
#include <map>
#include <string>
#include <unistd.h>

using orvane::DiveListModel;

namespace {

// Rows of a screen the list shows at once.
constexpr int ScreenRows = 40;

// The shared logbook gives every dive the same texts; a list needs them to
// differ to sort and search like a diver's: 600 sites, 40 buddies, 20 years
// of dates, depths and times that vary, and a wreck now and then.
QString variedLogbook(int dives)
{
    static std::map<int, QString> made;
    if (made.count(dives))
        return made[dives];
    const QString path = BenchLogbook::folder() + QStringLiteral("/varied-%1.mdb").arg(dives);
    QFile::remove(path);
    QFile::copy(BenchLogbook::path(dives), path);
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    sqlite3_exec(db,
                 "UPDATE \"Orvane Fields Table\" SET "
                 "\"Site Name\" = CASE WHEN rowid % 10 = 0 THEN 'Wreck of the ' ELSE 'Reef ' END "
                 "|| (rowid * 7919 % 600), "
                 "\"Dive Buddy\" = 'Buddy ' || (rowid % 40), "
                 "\"Location\" = 'Place ' || (rowid % 90), "
                 "\"Date\" = date('2004-01-01', '+' || (rowid * 37 % 7300) || ' days'), "
                 "\"Depth\" = 5 + (rowid * 13 % 400) / 10.0, "
                 "\"Time (TBT)\" = 20 + rowid * 17 % 60, "
                 "\"Water Temperature\" = 8 + rowid % 22",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
    made[dives] = path;
    return path;
}

// The varied logbook with every dive's cylinders in the details tables, as
// a logbook imported from a dive computer holds them: one cylinder of 10, 12
// or 15 l of air, EAN32 or trimix, a stage of EAN50 on every fifth dive, and
// a stored mean depth on two dives in three (the third's comes from its
// drawn profile).
QString detailedLogbook(int dives)
{
    static std::map<int, QString> made;
    if (made.count(dives))
        return made[dives];
    const QString path = BenchLogbook::folder() + QStringLiteral("/detailed-%1.mdb").arg(dives);
    QFile::remove(path);
    QFile::copy(variedLogbook(dives), path);
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    orvane::DetailsTables::create(db);
    sqlite3_exec(db,
                 "INSERT INTO \"Orvane Dive Details\" (\"Dive\", \"Mean Depth m\") "
                 "SELECT rowid, CASE WHEN rowid % 3 <> 0 THEN 8 + rowid % 15 END "
                 "FROM \"Orvane Fields Table\";"
                 "INSERT INTO \"Orvane Cylinders\" (\"Dive\", \"Position\", \"Volume m3\", "
                 "\"Start Pressure Pa\", \"End Pressure Pa\", \"O2 Fraction\", "
                 "\"He Fraction\") SELECT rowid, 0, (10 + rowid % 3 * 2 + rowid % 3 / 2) / 1000.0, "
                 "2e7, 2e7 - (60 + rowid % 100) * 1e5, "
                 "CASE rowid % 4 WHEN 0 THEN NULL WHEN 3 THEN 0.18 ELSE 0.32 END, "
                 "CASE rowid % 4 WHEN 3 THEN 0.45 END FROM \"Orvane Fields Table\";"
                 "INSERT INTO \"Orvane Cylinders\" (\"Dive\", \"Position\", \"Volume m3\", "
                 "\"Start Pressure Pa\", \"End Pressure Pa\", \"O2 Fraction\") "
                 "SELECT rowid, 1, 0.007, 2e7, 1.5e7, 0.5 FROM \"Orvane Fields Table\" "
                 "WHERE rowid % 5 = 0;"
                 "COMMIT",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
    made[dives] = path;
    return path;
}

// Drops a file from the system's page cache, so that the next read of it
// comes from the disk: what a cold start of the day reads.
void dropFromPageCache(const QString& path)
{
    for (const char* suffix : {"", "-wal"}) {
        const int fd
            = ::open(QFile::encodeName(path + QLatin1String(suffix)).constData(), O_RDONLY);
        if (fd < 0)
            continue;
        ::fdatasync(fd);
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        ::close(fd);
    }
}

// Each size's time over the time at 10 dives, for the benchmarks whose
// figure must stay flat as the log grows; sizes run smallest first.
double ratioToSmallest(const std::string& name, int dives, double seconds)
{
    static std::map<std::string, double> smallest;
    if (dives == 10)
        smallest[name] = seconds;
    const auto it = smallest.find(name);
    return it == smallest.end() || it->second <= 0 ? 0.0 : seconds / it->second;
}

void readScreen(DiveListModel& model)
{
    for (int row = 0; row < ScreenRows && row < model.rowCount(); ++row)
        for (int column = 0; column < model.columnCount(); ++column)
            benchmark::DoNotOptimize(model.data(model.index(row, column)));
}

// Opening the list until its first screen of rows is read. The word index
// is brought up to date in the background meanwhile.
void BM_OpenFirstScreen(benchmark::State& state)
{
    const QString path = variedLogbook(int(state.range(0)));
    {
        // The list's copy of the logbook and the index are made the first
        // time, once.
        DiveListModel first;
        first.open(path);
        first.waitForSearchIndex();
    }
    QElapsedTimer clock;
    qint64 ns = 0;
    for (auto _ : state) {
        clock.start();
        DiveListModel model;
        model.open(path);
        readScreen(model);
        ns += clock.nsecsElapsed();
        state.PauseTiming();
        model.close();
        state.ResumeTiming();
    }
    state.counters["ratio"]
        = ratioToSmallest("open", int(state.range(0)), double(ns) / double(state.iterations()));
    DiveListModel model;
    const double before = residentKb();
    model.open(path);
    readScreen(model);
    state.counters["rss_kb_open"] = residentKb() - before;
}

void BM_Sort(benchmark::State& state)
{
    const QString path = variedLogbook(int(state.range(0)));
    const int column = int(state.range(1));
    DiveListModel model;
    model.open(path);
    model.waitForSearchIndex();
    bool down = false;
    for (auto _ : state) {
        model.sort(column, down ? Qt::DescendingOrder : Qt::AscendingOrder);
        readScreen(model);
        down = !down;
    }
    state.SetLabel(orvane::DiveListColumns::fields().value(column).toStdString());
}

// Tools > Dive list: the window made, shown and painted with its first
// screen of rows.
std::unique_ptr<orvane::DiveListWindow> showListWindow(orvane::DataControl& data)
{
    auto window = std::make_unique<orvane::DiveListWindow>(data, [] { return true; });
    window->showAndRaise();
    QCoreApplication::processEvents();
    return window;
}

// The list window while the logbook is open in the main window's data
// control.
void BM_ListWindowShown(benchmark::State& state)
{
    const QString path = variedLogbook(int(state.range(0)));
    orvane::DataControl data;
    data.setDatabaseName(path);
    data.Refresh();
    {
        // The list's copy of the logbook is made the first time, once.
        orvane::DiveListWindow first(data, [] { return true; });
        first.model()->waitForSearchIndex();
    }
    QElapsedTimer clock;
    qint64 ns = 0;
    for (auto _ : state) {
        clock.start();
        const auto window = showListWindow(data);
        ns += clock.nsecsElapsed();
        state.PauseTiming();
        window->model()->waitForSearchIndex();
        state.ResumeTiming();
    }
    state.counters["ratio"]
        = ratioToSmallest("window", int(state.range(0)), double(ns) / double(state.iterations()));
}

// Tools > Dive list the first time for a logbook: no slim copy yet, so the
// window shows the logbook's first rows while the copy is made in the
// background. Timed until the window is shown; "ready_ms" is the wall time
// until the list shows the copy.
void BM_ListWindowShownFirstTime(benchmark::State& state)
{
    const QString path = variedLogbook(int(state.range(0)));
    orvane::DataControl data;
    data.setDatabaseName(path);
    data.Refresh();
    QElapsedTimer clock;
    qint64 ns = 0;
    qint64 readyNs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (const QString& cache :
             {orvane::ListCache::pathFor(path), orvane::SearchIndex::pathFor(path)})
            for (const char* suffix : {"", "-wal", "-shm"})
                QFile::remove(cache + QLatin1String(suffix));
        state.ResumeTiming();
        clock.start();
        const auto window = showListWindow(data);
        ns += clock.nsecsElapsed();
        state.PauseTiming();
        while (window->model()->preparing())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        readyNs += clock.nsecsElapsed();
        window->model()->waitForSearchIndex();
        state.ResumeTiming();
    }
    state.counters["ready_ms"] = double(readyNs) / 1e6 / double(state.iterations());
    state.counters["ratio"] = ratioToSmallest("first window", int(state.range(0)),
                                              double(ns) / double(state.iterations()));
}

// A sort with nothing of it in memory: the files it reads dropped from the
// page cache and the list opened afresh (new connections) before each.
void BM_SortCold(benchmark::State& state)
{
    const QString path = variedLogbook(int(state.range(0)));
    const int column = int(state.range(1));
    {
        DiveListModel model;
        model.open(path);
        model.waitForSearchIndex();
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto model = std::make_unique<DiveListModel>();
        dropFromPageCache(path);
        dropFromPageCache(orvane::ListCache::pathFor(path));
        model->open(path);
        state.ResumeTiming();
        model->sort(column, Qt::AscendingOrder);
        readScreen(*model);
        state.PauseTiming();
        model.reset();
        state.ResumeTiming();
    }
    state.SetLabel(orvane::DiveListColumns::fields().value(column).toStdString());
}

// A filter on the year of the date with the search box empty.
void BM_Filter(benchmark::State& state)
{
    const QString path = variedLogbook(int(state.range(0)));
    DiveListModel model;
    model.open(path);
    model.waitForSearchIndex();
    orvane::ListFilter year;
    year.year = 2010;
    for (auto _ : state) {
        model.setFilter(year);
        readScreen(model);
        state.PauseTiming();
        model.setFilter(orvane::ListFilter());
        state.ResumeTiming();
    }
    model.setFilter(year);
    state.counters["matches"] = model.rowCount();
}

void BM_Search(benchmark::State& state)
{
    const QString path = variedLogbook(int(state.range(0)));
    static const char* const words[] = {"wreck", "turtle", "buddy 17"};
    const QString word = QString::fromLatin1(words[state.range(1)]);
    DiveListModel model;
    model.open(path);
    model.waitForSearchIndex();
    for (auto _ : state) {
        model.setSearchText(word);
        readScreen(model);
        state.PauseTiming();
        model.setSearchText(QString());
        state.ResumeTiming();
    }
    model.setSearchText(word);
    state.counters["matches"] = model.rowCount();
    state.SetLabel(word.toStdString());
}

// Bringing a cache of the logbook at path up to date, from nothing (second
// argument 1: the file and its journal removed first) or when nothing
// changed (0); refresh opens the cache file and brings it up to date.
template <typename Refresh>
void benchCacheRefresh(benchmark::State& state, const QString& path, const QString& cachePath,
                       Refresh refresh)
{
    const bool cold = state.range(1) != 0;
    const orvane::ReadOnlyLogbook logbook(path);
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            for (const char* suffix : {"", "-wal", "-shm"})
                QFile::remove(cachePath + QLatin1String(suffix));
            state.ResumeTiming();
        }
        refresh(logbook);
    }
    state.SetLabel(cold ? "from nothing" : "up to date");
}

// Bringing the index up to date: from nothing, and when nothing changed (as
// at each opening of the list).
void BM_IndexRefresh(benchmark::State& state)
{
    const QString path = variedLogbook(int(state.range(0)));
    const QString indexPath = orvane::SearchIndex::pathFor(path);
    benchCacheRefresh(state, path, indexPath, [&](const orvane::ReadOnlyLogbook& logbook) {
        orvane::SearchIndex index(indexPath);
        index.refresh(logbook);
    });
}

// Bringing the list's slim copy up to date on its worker: from nothing, or
// read through again after a write elsewhere changed nothing it keeps,
// every dive's values, cylinders and drawn profile hashed.
void BM_SlimCopyRefresh(benchmark::State& state)
{
    const QString path = detailedLogbook(int(state.range(0)));
    const QString copyPath = orvane::ListCache::pathFor(path);
    benchCacheRefresh(state, path, copyPath, [&](const orvane::ReadOnlyLogbook& logbook) {
        orvane::ListCache copy(copyPath);
        copy.refresh(logbook, QByteArrayLiteral("bench"));
    });
}

// One dive changed in the main window and written.
void writeOne(orvane::Recordset& set, int column, qint64 n)
{
    const QString field = orvane::DiveListColumns::fields().value(column);
    set.Edit();
    switch (orvane::DiveListColumns::kindOf(column)) {
    case orvane::FieldKind::Date:
        set.Fields(field).setValue(QDate(2001, 1, 1).addDays(n * 53 % 8000));
        break;
    case orvane::FieldKind::Number:
        set.Fields(field).setValue(double(n * 37 % 500) / 10.0);
        break;
    default:
        set.Fields(field).setValue(QStringLiteral("Reef %1").arg(n * 131 % 700));
    }
    set.Update();
}

// A write while the list is sorted by the column changed: the write, and
// the list placing the row and reading its first screen. The same writes
// with no list following are the floor; "ratio" is the one over the other.
void BM_WriteWithSortShown(benchmark::State& state)
{
    const int dives = int(state.range(0));
    const int column = int(state.range(1));
    const QString path = BenchLogbook::folder() + QStringLiteral("/write-%1.mdb").arg(dives);
    QFile::remove(path);
    QFile::copy(variedLogbook(dives), path);
    const auto rowOf = [dives](qint64 n) { return 1 + (n * 7919) % dives; };

    QElapsedTimer clock;
    qint64 n = 0;
    qint64 floorNs = 0;
    constexpr int FloorWrites = 50;
    {
        orvane::DataControl data;
        data.setDatabaseName(path);
        data.Refresh();
        for (int i = 0; i < FloorWrites; ++i) {
            data.recordset().MoveTo(rowOf(++n));
            clock.start();
            writeOne(data.recordset(), column, n);
            floorNs += clock.nsecsElapsed();
        }
    }

    orvane::DataControl data;
    data.setDatabaseName(path);
    data.Refresh();
    DiveListModel model;
    model.follow(data);
    model.sort(column, Qt::AscendingOrder);
    model.waitForSearchIndex();
    qint64 listedNs = 0;
    qint64 listedWrites = 0;
    for (auto _ : state) {
        state.PauseTiming();
        data.recordset().MoveTo(rowOf(++n));
        state.ResumeTiming();
        clock.start();
        writeOne(data.recordset(), column, n);
        readScreen(model);
        listedNs += clock.nsecsElapsed();
        ++listedWrites;
    }
    const double floor = double(floorNs) / FloorWrites;
    state.counters["floor_ms"] = floor / 1e6;
    state.counters["ratio"] = floor > 0 ? double(listedNs) / listedWrites / floor : 0;
    state.SetLabel(orvane::DiveListColumns::fields().value(column).toStdString());
}

// The statistics of every dive, read from the logbook itself (second
// argument 0: as before the list kept its slim copy, and whenever the copy
// is behind) or from the list's slim copy (1); with details (third argument
// 1), gas use included. "wall_ms" and "cpu_ms" are one count's wall clock
// and the CPU of the whole process (both cores); "ratio" is the wall clock
// over the 50 ms to meet at 100,000 dives.
void BM_Statistics(benchmark::State& state)
{
    const int dives = int(state.range(0));
    const bool slim = state.range(1) != 0;
    const QString path = state.range(2) ? detailedLogbook(dives) : variedLogbook(dives);
    const QString copyPath = orvane::ListCache::pathFor(path);
    QFile::remove(copyPath);
    if (slim) {
        orvane::ListCache copy(copyPath);
        copy.refresh(orvane::ReadOnlyLogbook(path), orvane::LogbookFingerprint::of(path));
    }
    const auto processCpuNs = [] {
        timespec now{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
        return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
    };
    QElapsedTimer wall;
    qint64 wallNs = 0;
    qint64 cpuNs = 0;
    for (auto _ : state) {
        wall.start();
        const qint64 cpuBefore = processCpuNs();
        benchmark::DoNotOptimize(orvane::StatisticsQueries::compute(path, true));
        cpuNs += processCpuNs() - cpuBefore;
        wallNs += wall.nsecsElapsed();
    }
    constexpr double TargetMs = 50;
    const double counts = double(state.iterations());
    state.counters["wall_ms"] = double(wallNs) / counts / 1e6;
    state.counters["cpu_ms"] = double(cpuNs) / counts / 1e6;
    state.counters["ratio"] = double(wallNs) / counts / 1e6 / TargetMs;
    state.SetLabel(std::string(slim ? "slim copy" : "logbook")
                   + (state.range(2) ? ", with details" : ", fields only"));
}

} // namespace

BENCHMARK(BM_OpenFirstScreen)->Arg(10)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListWindowShown)->Arg(10)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListWindowShownFirstTime)
    ->Arg(10)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_Sort)->ArgsProduct({{10, 10000, 100000}, {0, 1, 2, 5}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortCold)
    ->ArgsProduct({{100000}, {1, 5}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(BM_Filter)->Arg(10)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Search)->ArgsProduct({{10, 10000, 100000}, {0, 1, 2}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IndexRefresh)
    ->ArgsProduct({{10, 10000, 100000}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_SlimCopyRefresh)
    ->ArgsProduct({{10000, 100000}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_WriteWithSortShown)
    ->ArgsProduct({{10000, 100000}, {1, 2, 5}})
    ->Unit(benchmark::kMillisecond);
// Counted on both cores: the time is the wall clock's, the CPU the whole
// process's.
BENCHMARK(BM_Statistics)
    ->ArgsProduct({{10, 10000, 100000}, {0, 1}, {0, 1}})
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Index files go to a cache of the run's own, never the diver's.
    qputenv("XDG_CACHE_HOME", (BenchLogbook::folder() + QStringLiteral("/cache")).toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
