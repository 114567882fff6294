// The record store at 10, 10,000 and 100,000 dives: opening, every move,
// counting, one edit and one new dive. Opening and moving should not grow with the
// logbook; only the first RecordCount after an open may.

#include "BenchLogbook.h"
#include "ResidentMemory.h"
#include "DataControl.h"
#include "FieldKinds.h"

#include <QDate>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <fstream>
#include <memory>
#include <string>

using orvane::DataControl;
using orvane::Recordset;

namespace {

// Stands in for a window's control: keeps what it is shown.
class ShownValue : public orvane::BoundControl
{
public:
    explicit ShownValue(QString field)
        : m_field(std::move(field))
    {
    }
    QString boundField() const override { return m_field; }
    void showFieldValue(const QVariant& value) override { m_value = value; }
    // Never reports an edit, so the benchmarks here change dives only through their own Recordset
    // calls.
    bool hasPendingChange() const override { return false; }
    QVariant pendingValue() const override { return m_value; }
    void setRowAvailable(bool) override { }

private:
    QString m_field;
    QVariant m_value;
};

// An open logbook with a control bound to each of its eighteen fields.
struct OpenLogbook
{
    // Binds the controls before the first Refresh, so that even this one has all of them to serve.
    // path() writes the logbook first if this run has not yet asked for that size.
    explicit OpenLogbook(int dives)
    {
        for (const QString& field : orvane::FieldKinds::fieldNames()) {
            controls.push_back(std::make_unique<ShownValue>(field));
            data.addBoundControl(controls.back().get());
        }
        data.setDatabaseName(BenchLogbook::path(dives));
        data.Refresh();
    }
    // controls is declared after data and is therefore destroyed before it. As data was given bare
    // pointers, each control is unbound here, while both still exist.
    ~OpenLogbook()
    {
        data.Database().Close();
        for (auto& control : controls)
            data.removeBoundControl(control.get());
    }
    Recordset& set() { return data.recordset(); }

    DataControl data;
    std::vector<std::unique_ptr<ShownValue>> controls;
};

void Refresh(benchmark::State& state)
{
    // Has the file made before memory is first read, so that writing up to 100,000 dives does not
    // count as growth from opening them.
    BenchLogbook::path(int(state.range(0)));
    const double rssBefore = residentKb();
    OpenLogbook book(int(state.range(0)));
    for (auto _ : state)
        book.data.Refresh();
    // SQLite counts for the whole process; the figure is taken while the logbook is still open.
    state.counters["sqlite_bytes"] = double(sqlite3_memory_used());
    state.counters["rss_growth_kb"] = residentKb() - rssBefore;
}

void MoveNext(benchmark::State& state)
{
    OpenLogbook book(int(state.range(0)));
    for (auto _ : state) {
        book.set().MoveNext();
        // Going from the first of 10 dives, the tenth move passes the last one. The jump back is
        // left out of the timing, and without it the remaining passes would have no dive to move
        // to.
        if (book.set().Eof()) {
            state.PauseTiming();
            book.set().MoveFirst();
            state.ResumeTiming();
        }
    }
}

void MovePrevious(benchmark::State& state)
{
    OpenLogbook book(int(state.range(0)));
    // Starts at the far end, untimed, as a walk backwards from the first dive would be over at
    // once.
    book.set().MoveLast();
    for (auto _ : state) {
        book.set().MovePrevious();
        if (book.set().BOF()) {
            state.PauseTiming();
            book.set().MoveLast();
            state.ResumeTiming();
        }
    }
}

void MoveFirst(benchmark::State& state)
{
    OpenLogbook book(int(state.range(0)));
    for (auto _ : state)
        book.set().MoveFirst();
}

void MoveLast(benchmark::State& state)
{
    OpenLogbook book(int(state.range(0)));
    for (auto _ : state)
        book.set().MoveLast();
}

void RecordCountFirst(benchmark::State& state)
{
    OpenLogbook book(int(state.range(0)));
    for (auto _ : state) {
        // Reopens the set outside the timing, so that each pass measures a first count and not a
        // repeated one.
        state.PauseTiming();
        book.data.Refresh();
        state.ResumeTiming();
        benchmark::DoNotOptimize(book.set().RecordCount());
    }
}

void RecordCountLater(benchmark::State& state)
{
    OpenLogbook book(int(state.range(0)));
    // Gets the first count after the open out of the way before the loop.
    book.set().RecordCount();
    for (auto _ : state)
        benchmark::DoNotOptimize(book.set().RecordCount());
}

void Update(benchmark::State& state)
{
    OpenLogbook book(int(state.range(0)));
    // Numbers the edits, so that each pass of a run writes another text, "Dahab 1", then "Dahab
    // 2". No move comes between them.
    int round = 0;
    for (auto _ : state) {
        book.set().Edit();
        book.set()
            .Fields(QStringLiteral("Location"))
            .setValue(QStringLiteral("Dahab %1").arg(++round));
        book.set().Update();
    }
}

// A new dive as ">" on the last dive adds it: one row, written with a full
// sync of the rollback journal.
void AddNewDive(benchmark::State& state)
{
    OpenLogbook book(int(state.range(0)));
    // The header line alone: a profile with no points yet.
    const QByteArray freshProfile("orvane-profile 1\n");
    for (auto _ : state) {
        Recordset& set = book.set();
        set.AddNew();
        // The count is part of the timed work, and the first pass also pays for the first count
        // after the open.
        set.Fields(QStringLiteral("Dive Number")).setValue(set.RecordCount() + 1);
        set.Fields(QStringLiteral("Date")).setValue(QDate::currentDate());
        set.Fields(QStringLiteral("Dive Proffile")).setValue(freshProfile);
        set.Fields(QStringLiteral("Memo")).setValue(QStringLiteral(""));
        set.Update();
    }
}

#define AT_EVERY_SIZE(name)                                                                        \
    BENCHMARK(name)->Arg(10)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond)

AT_EVERY_SIZE(Refresh);
AT_EVERY_SIZE(MoveNext);
AT_EVERY_SIZE(MovePrevious);
AT_EVERY_SIZE(MoveFirst);
AT_EVERY_SIZE(MoveLast);
AT_EVERY_SIZE(RecordCountFirst);
AT_EVERY_SIZE(RecordCountLater);
AT_EVERY_SIZE(Update);
// Registered last, so by default it runs after the others. path() hands out the same file for a
// size throughout the run, and the dives added here stay in it.
AT_EVERY_SIZE(AddNewDive);

} // namespace

BENCHMARK_MAIN();
