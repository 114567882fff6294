// Automatic backups must not slow opening or browsing a logbook: Refresh
// with a backup starting in the background against Refresh without, moves
// while a backup runs, and the time a whole backup takes in the background.

#include "AutomaticBackups.h"
#include "BenchLogbook.h"
#include "DataControl.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFileInfo>

using orvane::AutomaticBackups;
using orvane::DataControl;

namespace {

QString shelfFolder()
{
    return BenchLogbook::folder() + QStringLiteral("/backups");
}

// No backup on the shelf: the next open makes one.
void emptyShelf()
{
    QDir(shelfFolder()).removeRecursively();
}

void RefreshWithoutBackups(benchmark::State& state)
{
    DataControl data;
    data.setDatabaseName(BenchLogbook::path(int(state.range(0))));
    data.Refresh();
    for (auto _ : state)
        data.Refresh();
}

void RefreshWithBackupStarting(benchmark::State& state)
{
    DataControl data;
    AutomaticBackups backups(data, shelfFolder());
    data.setDatabaseName(BenchLogbook::path(int(state.range(0))));
    data.Refresh();
    for (auto _ : state) {
        state.PauseTiming();
        backups.cancel();
        emptyShelf();
        state.ResumeTiming();
        data.Refresh(); // starts a backup in the background
    }
    backups.cancel();
}

void MoveNextWhileBackingUp(benchmark::State& state)
{
    DataControl data;
    AutomaticBackups backups(data, shelfFolder());
    emptyShelf();
    data.setDatabaseName(BenchLogbook::path(int(state.range(0))));
    data.Refresh();
    orvane::Recordset& set = data.recordset();
    for (auto _ : state) {
        set.MoveNext();
        if (set.Eof()) {
            state.PauseTiming();
            set.MoveFirst();
            state.ResumeTiming();
        }
    }
    backups.cancel();
}

// The whole copy, start to finish, at the pace the program uses.
void WholeBackup(benchmark::State& state)
{
    DataControl data;
    AutomaticBackups backups(data, shelfFolder());
    data.setDatabaseName(BenchLogbook::path(int(state.range(0))));
    for (auto _ : state) {
        state.PauseTiming();
        emptyShelf();
        state.ResumeTiming();
        data.Refresh();
        backups.waitUntilIdle(600000);
    }
    state.counters["logbook_mb"]
        = double(QFileInfo(BenchLogbook::path(int(state.range(0)))).size()) / (1024 * 1024);
}

BENCHMARK(RefreshWithoutBackups)->Arg(10)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(RefreshWithBackupStarting)->Arg(10)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(MoveNextWhileBackingUp)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(WholeBackup)->Arg(100000)->Iterations(2)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
