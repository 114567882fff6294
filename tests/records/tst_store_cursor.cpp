// How the record set's cursor moves over the dive table.

#include "DataControl.h"
#include "RuntimeError.h"
#include "StoreFixture.h"
#include "TestGroup.h"

#include "RecordErrors.h"

#include <QTemporaryDir>
#include <QTest>

namespace RecordErrors = orvane::RecordErrors;

using orvane::DataControl;
using orvane::Recordset;
using orvane::RuntimeError;

// Checks a record set's cursor against a table of step sequences, then its row count and Refresh
// in separate tests. Qt Test calls the private slots and runs steps() once for each data row of
// steps_data(). Each test builds a logbook in a temporary folder, gives its path to a DataControl
// and calls Refresh before it takes the record set. runStep turns a step name into calls on the
// set; an error they raise passes through to steps(), which compares its number, BOF, EOF and the
// current dive.
class StoreCursorTest : public QObject
{
    Q_OBJECT

private slots:
    void steps_data();
    void steps();
    void recordCountFollowsAddsAndDeletes();
    void hasRowsFollowsTheFirstAddAndTheLastDelete();
    void recordCountLeavesOutTheRowBeingAdded();
    void refreshStartsOnTheFirstRow();
    void moveAfterExternalGrowth();

private:
    QTemporaryDir m_dir;
};

namespace {

// Runs one step; AddNew+Update gives the new dive number 99.
void runStep(Recordset& set, const QString& step)
{
    if (step == QLatin1String("first"))
        set.MoveFirst();
    else if (step == QLatin1String("last"))
        set.MoveLast();
    else if (step == QLatin1String("next"))
        set.MoveNext();
    else if (step == QLatin1String("prev"))
        set.MovePrevious();
    else if (step == QLatin1String("delete"))
        set.Delete();
    else if (step == QLatin1String("add")) {
        // The new row reaches the table only at Update. Fixture dives count from 1 and the largest
        // logbook here has 12, so a 99 can only be an added row.
        set.AddNew();
        set.Fields(QStringLiteral("Dive Number")).setValue(99);
        set.Update();
    } else
        QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
}

} // namespace

// Steps are separated by commas and start on the first row, where Refresh leaves the cursor. With
// 5 dives, "next,next" gives dive 3, both flags false and error 0. A dive of 0 means that no row
// is current, which can go with BOF, EOF, both or neither.
void StoreCursorTest::steps_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("steps");
    QTest::addColumn<int>("dive"); // the current dive number, 0 for none
    QTest::addColumn<bool>("bof");
    QTest::addColumn<bool>("eof");
    QTest::addColumn<int>("error"); // of the last step, 0 for none

    // An empty table
    QTest::newRow("empty: opened") << 0 << "" << 0 << true << true << 0;
    // A failed move leaves the flags as they were, so both stay true on an empty table.
    QTest::newRow("empty: MoveFirst fails")
        << 0 << "first" << 0 << true << true << RecordErrors::NoCurrentRecord;
    QTest::newRow("empty: MoveLast fails")
        << 0 << "last" << 0 << true << true << RecordErrors::NoCurrentRecord;
    QTest::newRow("empty: MoveNext fails")
        << 0 << "next" << 0 << true << true << RecordErrors::NoCurrentRecord;
    QTest::newRow("empty: MovePrevious fails")
        << 0 << "prev" << 0 << true << true << RecordErrors::NoCurrentRecord;
    QTest::newRow("empty: Delete fails")
        << 0 << "delete" << 0 << true << true << RecordErrors::NoCurrentRecord;
    // After the add the table has one row and the cursor stands behind it, so BOF turns false
    // while EOF stays true. The next case steps back once and finds dive 99.
    QTest::newRow("empty: add stays after the last row") << 0 << "add" << 0 << false << true << 0;
    QTest::newRow("empty: add then back reaches it")
        << 0 << "add,prev" << 99 << false << false << 0;

    // One row
    QTest::newRow("one: opened") << 1 << "" << 1 << false << false << 0;
    // Stepping off the last row is no error; it sets EOF. A further step in the same direction
    // raises NoCurrentRecord. MovePrevious and BOF work likewise.
    QTest::newRow("one: next to EOF") << 1 << "next" << 0 << false << true << 0;
    QTest::newRow("one: next at EOF fails")
        << 1 << "next,next" << 0 << false << true << RecordErrors::NoCurrentRecord;
    QTest::newRow("one: prev to BOF") << 1 << "prev" << 0 << true << false << 0;
    QTest::newRow("one: prev at BOF fails")
        << 1 << "prev,prev" << 0 << true << false << RecordErrors::NoCurrentRecord;
    QTest::newRow("one: from BOF next") << 1 << "prev,next" << 1 << false << false << 0;
    QTest::newRow("one: from EOF prev") << 1 << "next,prev" << 1 << false << false << 0;
    // Delete does not move the cursor: it stays in the gap of the deleted row, with neither flag
    // set although the table is now empty. The next move finds no row on either side and sets both
    // flags.
    QTest::newRow("one: delete leaves no row") << 1 << "delete" << 0 << false << false << 0;
    QTest::newRow("one: delete, prev: empty") << 1 << "delete,prev" << 0 << true << true << 0;
    QTest::newRow("one: delete, next: empty") << 1 << "delete,next" << 0 << true << true << 0;
    QTest::newRow("one: delete twice fails")
        << 1 << "delete,delete" << 0 << false << false << RecordErrors::NoCurrentRecord;

    // Many rows
    QTest::newRow("many: first") << 5 << "last,first" << 1 << false << false << 0;
    QTest::newRow("many: last") << 5 << "last" << 5 << false << false << 0;
    QTest::newRow("many: next") << 5 << "next,next" << 3 << false << false << 0;
    QTest::newRow("many: prev") << 5 << "last,prev" << 4 << false << false << 0;
    QTest::newRow("many: past the last") << 5 << "last,next" << 0 << false << true << 0;
    QTest::newRow("many: back from EOF") << 5 << "last,next,prev" << 5 << false << false << 0;
    QTest::newRow("many: first from EOF") << 5 << "last,next,first" << 1 << false << false << 0;
    QTest::newRow("many: last from BOF") << 5 << "prev,last" << 5 << false << false << 0;
    QTest::newRow("many: next from BOF") << 5 << "prev,next" << 1 << false << false << 0;
    QTest::newRow("many: delete at BOF fails")
        << 5 << "prev,delete" << 0 << true << false << RecordErrors::NoCurrentRecord;
    QTest::newRow("many: delete at EOF fails")
        << 5 << "last,next,delete" << 0 << false << true << RecordErrors::NoCurrentRecord;

    // Delete first, middle, last
    QTest::newRow("delete first, prev: BOF") << 5 << "delete,prev" << 0 << true << false << 0;
    QTest::newRow("delete first, next") << 5 << "delete,next" << 2 << false << false << 0;
    QTest::newRow("delete first, prev, next")
        << 5 << "delete,prev,next" << 2 << false << false << 0;
    // The gap keeps its place between the neighbours: with dive 3 deleted, previous gives 2 and
    // next gives 4. If Delete moved on to dive 4, next would give 5.
    QTest::newRow("delete middle, prev")
        << 5 << "next,next,delete,prev" << 2 << false << false << 0;
    QTest::newRow("delete middle, next")
        << 5 << "next,next,delete,next" << 4 << false << false << 0;
    QTest::newRow("delete last, prev") << 5 << "last,delete,prev" << 4 << false << false << 0;
    QTest::newRow("delete last, next: EOF") << 5 << "last,delete,next" << 0 << false << true << 0;
    QTest::newRow("delete no current row, first")
        << 5 << "delete,first" << 2 << false << false << 0;

    // AddNew + Update from every cursor state: the cursor returns where it stood
    QTest::newRow("add on a row stays there") << 5 << "next,add" << 2 << false << false << 0;
    // The new row goes to the end of the table, so MoveLast finds 99 although the cursor stayed on
    // dive 2.
    QTest::newRow("add on a row, last") << 5 << "next,add,last" << 99 << false << false << 0;
    QTest::newRow("add at BOF stays at BOF") << 5 << "prev,add" << 0 << true << false << 0;
    QTest::newRow("add at BOF, next") << 5 << "prev,add,next" << 1 << false << false << 0;
    QTest::newRow("add at EOF stays at EOF") << 5 << "last,next,add" << 0 << false << true << 0;
    QTest::newRow("add at EOF, prev reaches it")
        << 5 << "last,next,add,prev" << 99 << false << false << 0;
    QTest::newRow("add after delete, prev")
        << 5 << "next,delete,add,prev" << 1 << false << false << 0;
    // The gap is at the end here, so the added row lies after it and next gives 99 where it would
    // otherwise reach EOF.
    QTest::newRow("add after deleting the last, next")
        << 5 << "last,delete,add,next" << 99 << false << false << 0;
    // Seven rows, the last two both numbered 99: one step back from EOF gives the seventh, two
    // give the sixth.
    QTest::newRow("add twice from EOF")
        << 5 << "last,next,add,add,prev,prev" << 99 << false << false << 0;
}

void StoreCursorTest::steps()
{
    QFETCH(int, rows);
    QFETCH(QString, steps);
    QFETCH(int, dive);
    QFETCH(bool, bof);
    QFETCH(bool, eof);
    QFETCH(int, error);

    // Declared before data and so destroyed after it: the logbook is closed before its folder is
    // removed.
    QTemporaryDir dir;
    DataControl data;
    data.setDatabaseName(StoreFixture::createLogbook(dir.path(), rows));
    data.Refresh();
    Recordset& set = data.recordset();

    // An empty step string must give an empty list; without SkipEmptyParts it would give one empty
    // step, which runStep rejects.
    const QStringList list = steps.split(u',', Qt::SkipEmptyParts);
    int failure = 0;
    for (int i = 0; i < list.size(); ++i) {
        try {
            runStep(set, list[i]);
        } catch (const RuntimeError& e) {
            // Only the last step may fail. After an earlier error the remaining steps would run
            // from an unintended place, so the test ends with the error's text.
            QVERIFY2(i == list.size() - 1, e.what());
            failure = e.number();
        }
    }
    // failure stays 0 if nothing was raised, so this also catches an expected error that did not
    // come.
    QCOMPARE(failure, error);
    QCOMPARE(set.BOF(), bof);
    QCOMPARE(set.Eof(), eof);
    if (dive) {
        QCOMPARE(set.Fields(QStringLiteral("Dive Number")).Value().toInt(), dive);
    } else {
        // With no row current the row id is 0, and reading a field must raise an error instead of
        // returning a stale or empty value.
        QCOMPARE(set.currentRowId(), 0);
        try {
            set.Fields(QStringLiteral("Dive Number")).Value();
            QFAIL("a field was read with no row current");
        } catch (const RuntimeError& e) {
            QCOMPARE(e.number(), RecordErrors::NoCurrentRecord);
        }
    }
}

void StoreCursorTest::recordCountFollowsAddsAndDeletes()
{
    QTemporaryDir dir;
    DataControl data;
    const QString path = StoreFixture::createLogbook(dir.path(), 12);
    data.setDatabaseName(path);
    data.Refresh();
    Recordset& set = data.recordset();

    set.MoveLast();
    set.MoveNext();
    QCOMPARE(set.RecordCount(), 12);
    runStep(set, QStringLiteral("add"));
    QCOMPARE(set.RecordCount(), 13);
    set.MoveFirst();
    set.Delete();
    // Delete leaves no row current, so this move onto dive 2 is needed before the second Delete.
    // The count goes from 13 to 11.
    set.MoveNext();
    set.Delete();
    QCOMPARE(set.RecordCount(), 11);
    // Counts the dives in the file itself, so a count kept by the record set cannot be wrong
    // unnoticed.
    QCOMPARE(StoreFixture::diveNumbers(path).size(), 11);

    // A fresh record set counts the file again.
    data.Refresh();
    QCOMPARE(data.recordset().RecordCount(), 11);
}

void StoreCursorTest::hasRowsFollowsTheFirstAddAndTheLastDelete()
{
    QTemporaryDir dir;
    DataControl data;
    data.setDatabaseName(StoreFixture::createLogbook(dir.path(), 0));
    data.Refresh();
    Recordset& set = data.recordset();
    QVERIFY(!set.hasRows());
    // The row being added is no row until it is written.
    set.AddNew();
    QVERIFY(!set.hasRows());
    set.Update();
    QVERIFY(set.hasRows());

    // Once counted, the count answers; uncounted, the file does.
    set.MoveFirst();
    // The cursor stayed behind the added row, hence the MoveFirst before the Delete. Counting here
    // makes the next hasRows answer from the count, which Delete must have lowered to 0.
    QCOMPARE(set.RecordCount(), 1);
    set.Delete();
    QVERIFY(!set.hasRows());
    data.Refresh();
    QVERIFY(!data.recordset().hasRows());
}

void StoreCursorTest::recordCountLeavesOutTheRowBeingAdded()
{
    QTemporaryDir dir;
    DataControl data;
    data.setDatabaseName(StoreFixture::createLogbook(dir.path(), 3));
    data.Refresh();
    Recordset& set = data.recordset();
    set.MoveLast();
    set.MoveNext();
    set.AddNew();
    // The new row is open but not written, so the count is 3 until Update makes it 4.
    QCOMPARE(set.RecordCount(), 3);
    set.Update();
    QCOMPARE(set.RecordCount(), 4);
}

void StoreCursorTest::refreshStartsOnTheFirstRow()
{
    QTemporaryDir dir;
    DataControl data;
    data.setDatabaseName(StoreFixture::createLogbook(dir.path(), 4));
    data.Refresh();
    data.recordset().MoveLast();
    data.Refresh();
    QCOMPARE(data.recordset().Fields(QStringLiteral("Dive Number")).Value().toInt(), 1);

    // DatabaseName takes effect at the next Refresh only.
    const QString other = StoreFixture::createLogbook(dir.path(), 2, QStringLiteral("other.mdb"));
    data.setDatabaseName(other);
    // This is still the old logbook's record set: its last dive is 4, while the new file has two
    // dives.
    data.recordset().MoveLast();
    QCOMPARE(data.recordset().Fields(QStringLiteral("Dive Number")).Value().toInt(), 4);
    data.Refresh();
    data.recordset().MoveLast();
    QCOMPARE(data.recordset().Fields(QStringLiteral("Dive Number")).Value().toInt(), 2);
}

void StoreCursorTest::moveAfterExternalGrowth()
{
    // Moves look the row up in the file each time, so a row appended by the
    // store's own Update is reached from wherever the cursor stands.
    QTemporaryDir dir;
    DataControl data;
    data.setDatabaseName(StoreFixture::createLogbook(dir.path(), 2));
    data.Refresh();
    Recordset& set = data.recordset();
    // The cursor stays on dive 1 through the add, so the first move below gives dive 2 and the
    // second gives 99.
    runStep(set, QStringLiteral("add"));
    set.MoveNext();
    set.MoveNext();
    QCOMPARE(set.Fields(QStringLiteral("Dive Number")).Value().toInt(), 99);
}

ORVANE_TEST_GUILESS_MAIN(StoreCursorTest)
#include "tst_store_cursor.moc"
