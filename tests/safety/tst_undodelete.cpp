/*
 * Deletes dives with the window's delete button, brings them back through the undo action on the
 * File menu, and checks the outcome by reading the logbook by its path instead of trusting the
 * window. A test creates a logbook with known dives, takes a snapshot of its rows, deletes by row
 * id and compares the rows after the undos. In a newly created logbook the row ids run from 1 in
 * step with the dive numbers, so one number names both. The fixture is declared before the
 * windows, so it outlives them.
 */
#include "AppFixture.h"
#include "SafetyFixture.h"

#include "DataControl.h"
#include "frmOrvane.h"
#include "ui_frmOrvane.h"

#include <QAction>
#include <QMenu>
#include <QTest>

// "Undo delete" on the File menu of the real window, over the real file:
// deleted dives come back byte for byte, in their old place, after a
// restart; the entry is greyed when there is nothing to bring back.
class TestUndoDelete : public QObject
{
    Q_OBJECT

private slots:
    void deletedDivesComeBackAfterRestart_data();
    void deletedDivesComeBackAfterRestart();
    void undoAfterNewDivesGoesToTheEnd();
    void entryGreyedWhenNothingToRestore();
    void keepsTheLastHundredDeletions();

private:
    // Builds dives numbered 1 to count with text, numbers, accented letters, line breaks, quotes
    // and binary profile data, so a value that changes on its way through the undo table shows up
    // in the row comparison.
    static QList<QVariantMap> fullDives(int count);
    static QAction* undoEntry(frmOrvane& window);
    static void deleteRow(frmOrvane& window, qint64 rowId);
};

QList<QVariantMap> TestUndoDelete::fullDives(int count)
{
    QList<QVariantMap> dives;
    for (int n = 1; n <= count; ++n) {
        // The values depend on n so that no two dives are alike. Dive 1 has the depth 18.333...,
        // which a double cannot hold exactly, so an undo that passed it through rounded text would
        // be noticed. The day is padded to two digits, as in 2026-07-03, and is a real date only
        // up to n = 31.
        QVariantMap dive{
            {QStringLiteral("Dive Number"), n},
            {QStringLiteral("Date"), QStringLiteral("2026-07-%1").arg(n, 2, 10, QLatin1Char('0'))},
            {QStringLiteral("Dive Buddy"), QStringLiteral("Buddy %1").arg(n)},
            {QStringLiteral("Site Name"), QStringLiteral("Site %1").arg(n)},
            {QStringLiteral("Location"), QStringLiteral("Måløy Ø %1").arg(n)},
            {QStringLiteral("Weather"), QStringLiteral("Sunny")},
            {QStringLiteral("Outside Temperature"), 20.5 + n},
            {QStringLiteral("Water"), QStringLiteral("Salt")},
            {QStringLiteral("Water Temperature"), 14.25},
            {QStringLiteral("Depth"), 18.0 + n / 3.0},
            {QStringLiteral("Time (TBT)"), 40 + n},
            {QStringLiteral("Link to Pictures"), QStringLiteral("example.org/%1").arg(n)},
            {QStringLiteral("Memo"),
             QStringLiteral("Line one of %1\nline two, with \"quotes\"").arg(n)},
            {QStringLiteral("Dive Proffile"), SafetyFixture::profileBytes(n)},
        };
        if (n == 2) // a dive with empty fields: Null must come back as Null
            dive.insert(QStringLiteral("Dive Buddy"), QVariant());
        dives << dive;
    }
    return dives;
}

QAction* TestUndoDelete::undoEntry(frmOrvane& window)
{
    return window.findChild<QAction*>(QStringLiteral("mnuUndoDelete"));
}

// Moves to the row first, because the button works on the current record. The row must still exist
// when this is called.
void TestUndoDelete::deleteRow(frmOrvane& window, qint64 rowId)
{
    window.orvaneData().recordset().MoveTo(rowId);
    QTest::mouseClick(window.ui()->cmdDeleteRecord, Qt::LeftButton);
}

void TestUndoDelete::deletedDivesComeBackAfterRestart_data()
{
    QTest::addColumn<QList<qint64>>("deleted"); // rowids, in the order deleted
    QTest::newRow("first") << QList<qint64>{1};
    QTest::newRow("middle") << QList<qint64>{3};
    QTest::newRow("last") << QList<qint64>{5};
    QTest::newRow("last, first and middle") << QList<qint64>{5, 1, 3};
}

// Runs once for each list of row ids. The rows must match the snapshot in every column, row id
// included.
void TestUndoDelete::deletedDivesComeBackAfterRestart()
{
    QFETCH(QList<qint64>, deleted);
    AppFixture fixture;
    const QString path = fixture.logbookPath();
    TestLogbook::create(path, fullDives(5));
    // Both snapshots are taken before any window has opened the file.
    const QList<QVariantList> before = SafetyFixture::diveRows(path);
    const QString diveTable = SafetyFixture::tableSql(path, QStringLiteral("Orvane Fields Table"));

    {
        // The inner scope closes this window before the next one starts, so what is undone later
        // must come from the file and not from memory.
        auto window = fixture.startWindow();
        // Opening a logbook must not add the undo table; the check has to come before the first
        // delete.
        QVERIFY(SafetyFixture::tableSql(path, QStringLiteral("Orvane Deleted Dives")).isEmpty());
        for (qint64 rowId : deleted)
            deleteRow(*window, rowId);
        QCOMPARE(SafetyFixture::rowCount(path), 5 - deleted.size());
    }
    // Only the delete made the undo table; the dive table is as it was.
    QVERIFY(!SafetyFixture::tableSql(path, QStringLiteral("Orvane Deleted Dives")).isEmpty());
    QCOMPARE(SafetyFixture::tableSql(path, QStringLiteral("Orvane Fields Table")), diveTable);

    auto window = fixture.startWindow();
    QAction* undo = undoEntry(*window);
    QVERIFY(undo);
    // Last but the folder import, which came later.
    const QList<QAction*> entries = window->fileMenu()->actions();
    // value() gives a null pointer for an index out of range, so a menu with too few entries fails
    // the comparison instead of reading past the list.
    QCOMPARE(entries.value(entries.size() - 2), undo);
    QCOMPARE(entries.last()->objectName(), QStringLiteral("mnuImportFolder"));
    QCOMPARE(undo->text(), QStringLiteral("&Undo delete"));
    // Undo works backwards from the newest deletion: rows deleted as 5, 1, 3 come back as 3, 1, 5.
    for (auto it = deleted.crbegin(); it != deleted.crend(); ++it) {
        QVERIFY(undo->isEnabled());
        undo->trigger();
        // The dive is back in its place and shown.
        QCOMPARE(window->orvaneData().recordset().currentRowId(), *it);
        QCOMPARE(window->ui()->txtDiveNumber->text(), QString::number(*it));
    }
    QVERIFY(fixture.errors.isEmpty());
    QVERIFY(!undo->isEnabled());
    QCOMPARE(SafetyFixture::diveRows(path), before);
    // An undone deletion leaves the undo table, so the same dive cannot be restored twice.
    QCOMPARE(SafetyFixture::rowCount(path, QStringLiteral("Orvane Deleted Dives")), 0);
}

void TestUndoDelete::undoAfterNewDivesGoesToTheEnd()
{
    AppFixture fixture;
    const QString path = fixture.logbookPath();
    TestLogbook::create(path, fullDives(3));
    const QList<QVariantList> before = SafetyFixture::diveRows(path);

    auto window = fixture.startWindow();
    // Row 3 is the highest, so its id becomes free for the next dive added.
    deleteRow(*window, 3);
    // The new dive takes the freed place at the end.
    QTest::mouseClick(window->ui()->cmdMoveLast, Qt::LeftButton);
    // Moving forward from the last dive starts a new one, which gets the freed row id 3.
    QTest::mouseClick(window->ui()->cmdMoveForward, Qt::LeftButton);
    QCOMPARE(window->orvaneData().recordset().currentRowId(), 3);
    // Taken after the new dive is stored, to show later that the undo leaves it and the dives
    // before it alone.
    const QList<QVariantList> withNewDive = SafetyFixture::diveRows(path);

    undoEntry(*window)->trigger();
    QVERIFY(fixture.errors.isEmpty());
    // Row id 3 is in use again, so the restored dive gets 4, while its dive number field still
    // says 3.
    QCOMPARE(window->orvaneData().recordset().currentRowId(), 4);
    QCOMPARE(window->ui()->txtDiveNumber->text(), QStringLiteral("3"));

    const QList<QVariantList> after = SafetyFixture::diveRows(path);
    QCOMPARE(after.size(), 4);
    QCOMPARE(after.mid(0, 3), withNewDive);
    QVariantList restored = after.at(3);
    // Column 0 holds the row id, the one value that may differ: 4 is put back to 3 before the
    // whole row is compared.
    restored[0] = qint64(3); // everything but its place is as it was
    QCOMPARE(restored, before.at(2));
}

void TestUndoDelete::entryGreyedWhenNothingToRestore()
{
    AppFixture fixture;
    const QString path = fixture.logbookPath();
    TestLogbook::create(path, fullDives(2));
    {
        // No logbook open at all.
        fixture.writeSetting(QStringLiteral("OrvaneFileName"), QStringLiteral("S"),
                             fixture.programFolder() + QStringLiteral("/missing.mdb"));
        auto window = fixture.startWindow();
        QVERIFY(!window->orvaneData().isOpen());
        QVERIFY(!undoEntry(*window)->isEnabled());
        fixture.errors.clear();
    }
    // The setting is changed after the first window has closed and before the next one starts,
    // which then opens the real logbook.
    fixture.writeSetting(QStringLiteral("OrvaneFileName"), QStringLiteral("S"), path);
    auto window = fixture.startWindow();
    QAction* undo = undoEntry(*window);
    QVERIFY(!undo->isEnabled());

    deleteRow(*window, 1);
    QVERIFY(undo->isEnabled());
    undo->trigger();
    QVERIFY(!undo->isEnabled());
    QCOMPARE(SafetyFixture::rowCount(path), 2);
}

void TestUndoDelete::keepsTheLastHundredDeletions()
{
    AppFixture fixture;
    const QString path = fixture.logbookPath();
    TestLogbook::create(path, TestLogbook::numberedDives(120));
    const QList<QVariantList> before = SafetyFixture::diveRows(path);

    auto window = fixture.startWindow();
    for (qint64 rowId = 1; rowId <= 120; ++rowId)
        deleteRow(*window, rowId);
    QCOMPARE(SafetyFixture::rowCount(path), 0);
    // With 120 deletions and a limit of 100, the entries for rows 1 to 20 have been dropped.
    QCOMPARE(SafetyFixture::rowCount(path, QStringLiteral("Orvane Deleted Dives")), 100);

    QAction* undo = undoEntry(*window);
    // One undo a kept deletion, and no more.
    for (int undone = 0; undone < 100 && undo->isEnabled(); ++undone)
        undo->trigger();
    // If more than 100 deletions had been kept, the entry would still be enabled here. If fewer
    // had been, the loop would have ended early and the row comparison below would fail.
    QVERIFY(!undo->isEnabled());
    QVERIFY(fixture.errors.isEmpty());
    // The newest hundred are back, the twenty oldest deletions are gone.
    QCOMPARE(SafetyFixture::diveRows(path), before.mid(20));
}

QTEST_MAIN(TestUndoDelete)
#include "tst_undodelete.moc"
