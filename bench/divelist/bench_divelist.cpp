// The dive list and the statistics at 10, 10,000 and 100,000 dives: opening
// until the first screen of rows is read, a sort by each kind of column, a
// one-word search once the index is warm, bringing the index up to date, and
// the statistics. Figures to meet: first screen under 50 ms at every size,
// a sort under 150 ms, a search under 50 ms and the statistics under 150 ms
// at 100,000 dives.

#include "BenchLogbook.h"
#include "DiveListColumns.h"
#include "DiveListModel.h"
#include "ReadOnlyLogbook.h"
#include "ResidentMemory.h"
#include "SearchIndex.h"
#include "StatisticsQueries.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <map>
#include <string>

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
    for (auto _ : state) {
        DiveListModel model;
        model.open(path);
        readScreen(model);
        state.PauseTiming();
        model.close();
        state.ResumeTiming();
    }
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

// Bringing the index up to date: from nothing, and when nothing changed (as
// at each opening of the list).
void BM_IndexRefresh(benchmark::State& state)
{
    const QString path = variedLogbook(int(state.range(0)));
    const bool cold = state.range(1) != 0;
    const QString indexPath = orvane::SearchIndex::pathFor(path);
    const orvane::ReadOnlyLogbook logbook(path);
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            for (const char* suffix : {"", "-wal", "-shm"})
                QFile::remove(indexPath + QLatin1String(suffix));
            state.ResumeTiming();
        }
        orvane::SearchIndex index(indexPath);
        index.refresh(logbook);
    }
    state.SetLabel(cold ? "from nothing" : "up to date");
}

void BM_Statistics(benchmark::State& state)
{
    const QString path = variedLogbook(int(state.range(0)));
    for (auto _ : state) {
        const orvane::ReadOnlyLogbook logbook(path);
        benchmark::DoNotOptimize(orvane::StatisticsQueries::compute(logbook, true));
    }
}

} // namespace

BENCHMARK(BM_OpenFirstScreen)->Arg(10)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sort)->ArgsProduct({{10, 10000, 100000}, {0, 1, 2, 5}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Search)->ArgsProduct({{10, 10000, 100000}, {0, 1, 2}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IndexRefresh)
    ->ArgsProduct({{10, 10000, 100000}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_Statistics)->Arg(10)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Index files go to a cache of the run's own, never the diver's.
    qputenv("XDG_CACHE_HOME", (BenchLogbook::folder() + QStringLiteral("/cache")).toUtf8());
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
