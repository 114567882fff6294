/*
 * Starts the program's main window over a temporary logbook, works its details window with
 * simulated keys and clicks, and looks up the outcome in the file by SQL. Each test creates the
 * logbook before it starts the window, opens the details window through its menu entry, and then
 * types into boxes or cylinder cells. The file is mostly queried while the window is still open,
 * which shows that a value doesn't wait for the program to close. The fixture gathers the
 * program's error messages in a list, and most tests require it to be empty.
 */
#include "AppFixture.h"
#include "SafetyFixture.h"

#include "CommonDialogStandIn.h"
#include "CylinderTable.h"
#include "DataControl.h"
#include "DiveDetailsWindow.h"
#include "frmOrvane.h"
#include "ui_frmOrvane.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

using orvane::CylinderTable;
using orvane::DiveDetailsWindow;

// Tools > "Dive details..." on the real window over the real file: what is
// typed lands in the dive it was typed for, in SI, as soon as it is left;
// details go and come back with their dive; gas use is shown with its
// working.
class TestDetailsWindow : public QObject
{
    Q_OBJECT

private slots:
    void entryEndsToolsMenuAndOpensBeside();
    void typedValueGoesToItsDive();
    void typedValueGoesWithTheMainWindowsMove();
    void cylindersAndGasUse();
    void imperialShowsAndTakesWithoutRounding();
    void refusedValueStaysInItsBox();
    void newDiveTakesDetailsAtOnce();
    void deleteAndUndoCarryDetails();
    void saveAsCarriesWhatIsTyped();
    void secondWindowShowsDetailsButTakesNoTyping();

private:
    static DiveDetailsWindow* openDetails(frmOrvane& window);
    static void type(QLineEdit* box, const QString& text, bool leave = true);
    static QVariant stored(const QString& path, const QString& column, qint64 rowId,
                           const QString& table = QStringLiteral("Orvane Dive Details"));
    static void editCell(CylinderTable* table, int row, int column, const QString& text);
};

// Goes through the menu entry, as a user does, and finds the window as a child of the main window.
// Gives null if the entry or the window is missing, so callers check the result before using it. A
// window that isn't exposed in time only brings a warning, and the test goes on.
DiveDetailsWindow* TestDetailsWindow::openDetails(frmOrvane& window)
{
    auto* entry = window.findChild<QAction*>(QStringLiteral("mnuDiveDetails"));
    if (!entry)
        return nullptr;
    entry->trigger();
    auto* details = window.findChild<DiveDetailsWindow*>();
    if (details && !QTest::qWaitForWindowExposed(details))
        qWarning("details window not exposed");
    return details;
}

// Replaces the box's whole text key by key. Return then finishes the entry, which is when it is
// written; with leave false the text stays typed but unfinished, for the tests of what else must
// write it.
void TestDetailsWindow::type(QLineEdit* box, const QString& text, bool leave)
{
    box->setFocus();
    box->selectAll();
    // Clears the selection by a key of its own, so that an empty text would empty the box too;
    // typing nothing over a selection would leave it as it was.
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
    if (leave)
        QTest::keyClick(box, Qt::Key_Return);
}

// Tells three cases apart: "<no row>" when the table has no row for the dive, an invalid QVariant
// when the column is NULL, and otherwise the value. It takes the first row only, so for cylinders
// it suits a dive that has just one. The table itself must exist already.
QVariant TestDetailsWindow::stored(const QString& path, const QString& column, qint64 rowId,
                                   const QString& table)
{
    const QList<QVariantList> rows
        = SafetyFixture::rows(path,
                              QStringLiteral("SELECT \"%1\" FROM \"%2\" WHERE \"Dive\" = %3")
                                  .arg(column, table)
                                  .arg(rowId));
    return rows.isEmpty() ? QVariant(QStringLiteral("<no row>")) : rows.first().first();
}

// Sets the item's text without opening a cell editor, so each call counts as one finished edit.
// The row must have been added before, for the item has to exist.
void TestDetailsWindow::editCell(CylinderTable* table, int row, int column, const QString& text)
{
    table->item(row, column)->setText(text);
}

void TestDetailsWindow::entryEndsToolsMenuAndOpensBeside()
{
    AppFixture fixture;
    // The file has to be there before startWindow, as the window opens it on starting.
    TestLogbook::create(fixture.logbookPath(), TestLogbook::numberedDives(2));
    auto window = fixture.startWindow();
    const QList<QAction*> tools = window->toolsMenu()->actions();
    // Only the entries of capabilities added later follow it.
    auto* entry = window->findChild<QAction*>(QStringLiteral("mnuDiveDetails"));
    QVERIFY(entry);
    QCOMPARE(entry->text(), QStringLiteral("Dive &details..."));
    // If the entry were missing from this menu, indexOf would give -1 and the loop would start at
    // 0, checking every entry of the menu instead of only the later ones.
    for (qsizetype later = tools.indexOf(entry) + 1; later < tools.size(); ++later)
        QCOMPARE(tools.at(later)->objectName(), QStringLiteral("mnuDiveMap"));
    DiveDetailsWindow* details = openDetails(*window);
    QVERIFY(details);
    QCOMPARE(details->windowTitle(), QStringLiteral("Dive details"));
    QVERIFY(details->isVisible());
    // Beside, not on top. QRect::right() is left + width - 1, so a window 400 wide at 100 has its
    // right edge at 499, and the details window may start there or further on.
    QVERIFY(details->frameGeometry().left() >= window->frameGeometry().right());
    // Looking is not writing: browsing with the window open adds no table.
    QTest::mouseClick(window->ui()->cmdMoveForward, Qt::LeftButton);
    QTest::mouseClick(window->ui()->cmdMoveBack, Qt::LeftButton);
    // Closed before the check, so that anything written on closing would be caught as well. An
    // empty table definition means that the table was never made.
    window->close();
    QCOMPARE(SafetyFixture::tableSql(fixture.logbookPath(), QStringLiteral("Orvane Dive Details")),
             QString());
    QVERIFY(fixture.errors.isEmpty());
}

void TestDetailsWindow::typedValueGoesToItsDive()
{
    AppFixture fixture;
    TestLogbook::create(fixture.logbookPath(), TestLogbook::numberedDives(3));
    auto window = fixture.startWindow();
    // One step on to dive 2, so that a value written to the first dive by mistake would show.
    QTest::mouseClick(window->ui()->cmdMoveForward, Qt::LeftButton);
    DiveDetailsWindow* details = openDetails(*window);
    QVERIFY(details);
    type(details->box(QStringLiteral("txtSuit")), QStringLiteral("7 mm semi-dry"));
    type(details->box(QStringLiteral("txtMeanDepth")), QStringLiteral("14.5"));
    // Typed loosely on purpose: the time must be stored as 09:05:00, and the tags lose the blanks
    // around them and the empty one between the two commas, which leaves wreck, night and photo in
    // that order.
    type(details->box(QStringLiteral("txtEntryTime")), QStringLiteral("9:05"));
    type(details->box(QStringLiteral("txtTags")), QStringLiteral("wreck, night ,,photo"));
    // Written at once, while the program runs.
    const QString path = fixture.logbookPath();
    QCOMPARE(stored(path, QStringLiteral("Suit"), 2), QVariant(QStringLiteral("7 mm semi-dry")));
    QCOMPARE(stored(path, QStringLiteral("Mean Depth m"), 2), QVariant(14.5));
    QCOMPARE(stored(path, QStringLiteral("Entry Time"), 2), QVariant(QStringLiteral("09:05:00")));
    QCOMPARE(SafetyFixture::rows(path,
                                 QStringLiteral("SELECT \"Tag\" FROM \"Orvane Dive Tags\" "
                                                "WHERE \"Dive\" = 2 ORDER BY \"Position\"")),
             (QList<QVariantList>{
                 {QStringLiteral("wreck")}, {QStringLiteral("night")}, {QStringLiteral("photo")}}));
    // Not even an empty row may appear for a dive nobody typed into.
    QCOMPARE(stored(path, QStringLiteral("Suit"), 1), QVariant(QStringLiteral("<no row>")));
    // The dive table is untouched.
    QCOMPARE(AppFixture::column(path, QStringLiteral("Site Name")),
             (QVariantList{QStringLiteral("Site 1"), QStringLiteral("Site 2"),
                           QStringLiteral("Site 3")}));
    // Each dive shows its own.
    QTest::mouseClick(window->ui()->cmdMoveForward, Qt::LeftButton);
    // Dive 3 has no details, so the box must be emptied rather than go on showing dive 2's suit.
    QCOMPARE(details->box(QStringLiteral("txtSuit"))->text(), QString());
    QTest::mouseClick(window->ui()->cmdMoveBack, Qt::LeftButton);
    QCOMPARE(details->box(QStringLiteral("txtSuit"))->text(), QStringLiteral("7 mm semi-dry"));
    QCOMPARE(details->box(QStringLiteral("txtTags"))->text(),
             QStringLiteral("wreck, night, photo"));
    QVERIFY(fixture.errors.isEmpty());
}

void TestDetailsWindow::typedValueGoesWithTheMainWindowsMove()
{
    AppFixture fixture;
    TestLogbook::create(fixture.logbookPath(), TestLogbook::numberedDives(3));
    auto window = fixture.startWindow();
    DiveDetailsWindow* details = openDetails(*window);
    QVERIFY(details);
    // Typed and not left: the main window moves on by a call, as a menu
    // shortcut would, without the box losing its focus first.
    type(details->box(QStringLiteral("txtComputerModel")), QStringLiteral("Perdix"), false);
    type(details->box(QStringLiteral("txtVisibility")), QStringLiteral("20"), false);
    // Called on the recordset itself, so no button takes the focus. The details window must write
    // its pending text to dive 1 before it shows dive 2.
    window->orvaneData().recordset().MoveNext();
    QCOMPARE(stored(fixture.logbookPath(), QStringLiteral("Visibility m"), 1), QVariant(20.0));
    QCOMPARE(stored(fixture.logbookPath(), QStringLiteral("Computer Model"), 1),
             QVariant(QStringLiteral("Perdix")));
    // The text belongs to the dive that was current when it was typed: dive 2 gets no row, and its
    // box comes up empty.
    QCOMPARE(stored(fixture.logbookPath(), QStringLiteral("Visibility m"), 2),
             QVariant(QStringLiteral("<no row>")));
    QCOMPARE(details->box(QStringLiteral("txtVisibility"))->text(), QString());
    // Typed and the program closed: written as it closes.
    type(details->box(QStringLiteral("txtSuit")), QStringLiteral("Drysuit"), false);
    // The move left the window on dive 2, so that is where the suit has to land. The window is
    // closed and destroyed before the file is read.
    window->close();
    window.reset();
    QCOMPARE(stored(fixture.logbookPath(), QStringLiteral("Suit"), 2),
             QVariant(QStringLiteral("Drysuit")));
    QVERIFY(fixture.errors.isEmpty());
}

void TestDetailsWindow::cylindersAndGasUse()
{
    AppFixture fixture;
    TestLogbook::create(fixture.logbookPath(), TestLogbook::numberedDives(1));
    auto window = fixture.startWindow();
    DiveDetailsWindow* details = openDetails(*window);
    QVERIFY(details);
    // Minutes and seconds: 45:00 is stored as 2700 seconds.
    type(details->box(QStringLiteral("txtDuration")), QStringLiteral("45:00"));
    type(details->box(QStringLiteral("txtMeanDepth")), QStringLiteral("15"));
    CylinderTable* table = details->cylinderTable();
    auto* add = details->findChild<QPushButton*>(QStringLiteral("cmdAddCylinder"));
    QTest::mouseClick(add, Qt::LeftButton);
    QTest::mouseClick(add, Qt::LeftButton);
    QCOMPARE(table->rowCount(), 2);
    // Metric entries are converted on their way to the file: 12 l becomes 0.012 cubic metres, 200
    // and 50 bar become 2e7 and 5e6 Pa, and 50 percent oxygen becomes the fraction 0.5.
    editCell(table, 0, CylinderTable::Description, QStringLiteral("12 l steel"));
    editCell(table, 0, CylinderTable::Volume, QStringLiteral("12"));
    editCell(table, 0, CylinderTable::StartPressure, QStringLiteral("200"));
    editCell(table, 0, CylinderTable::EndPressure, QStringLiteral("50"));
    editCell(table, 1, CylinderTable::Oxygen, QStringLiteral("50"));

    const QString path = fixture.logbookPath();
    // Positions count from 0. Cells that were not filled in are stored as NULL, not as 0, and the
    // first cylinder is marked as breathed first without anyone setting it.
    QCOMPARE(SafetyFixture::rows(path,
                                 QStringLiteral(
                                     R"(SELECT "Position", "Description", "Volume m3",
        "Start Pressure Pa", "End Pressure Pa", "O2 Fraction", "Breathed First"
        FROM "Orvane Cylinders" WHERE "Dive" = 1 ORDER BY "Position")")),
             (QList<QVariantList>{
                 {qint64(0), QStringLiteral("12 l steel"), 0.012, 2e7, 5e6, QVariant(), qint64(1)},
                 {qint64(1), QVariant(), QVariant(), QVariant(), QVariant(), 0.5, qint64(0)}}));
    QCOMPARE(stored(path, QStringLiteral("Duration s"), 1), QVariant(qint64(2700)));
    // 12 l times the 150 bar used (200 - 50) is 1800 l; over 45 min that is 40 l/min, and over the
    // 2.5 bar at 15 m (1 + 15 / 10) it is 16. QTRY_COMPARE keeps the event loop running until the
    // line matches, so the line may follow a little after the edits.
    QTRY_COMPARE(details->gasUseLine()->text(),
                 QStringLiteral("SAC: 12 l x 150 bar / 45 min / 2.5 bar (mean depth 15 m) = "
                                "16 l/min"));
    QCOMPARE(table->item(0, CylinderTable::GasUse)->text(), QStringLiteral("16 l/min"));
    // Without a volume and pressures there is nothing to reckon with, so the cell stays empty
    // instead of showing 0.
    QCOMPARE(table->item(1, CylinderTable::GasUse)->text(), QString());

    // Removing the first leaves the second, now in first place.
    table->setCurrentCell(0, CylinderTable::Description);
    QTest::mouseClick(details->findChild<QPushButton*>(QStringLiteral("cmdRemoveCylinder")),
                      Qt::LeftButton);
    // The oxygen fraction 0.5 shows that the second cylinder is the one left, and its position has
    // moved up from 1 to 0.
    QCOMPARE(SafetyFixture::rows(path, QStringLiteral(R"(SELECT "Position", "O2 Fraction"
        FROM "Orvane Cylinders" WHERE "Dive" = 1)")),
             (QList<QVariantList>{{qint64(0), 0.5}}));
    QVERIFY(fixture.errors.isEmpty());
}

void TestDetailsWindow::imperialShowsAndTakesWithoutRounding()
{
    AppFixture fixture;
    TestLogbook::create(fixture.logbookPath(), TestLogbook::numberedDives(1));
    // Set before the window starts, so that it comes up with imperial units.
    fixture.writeSetting(QStringLiteral("metric"), QStringLiteral("B"), false);
    auto window = fixture.startWindow();
    DiveDetailsWindow* details = openDetails(*window);
    QVERIFY(details);
    CylinderTable* table = details->cylinderTable();
    QTest::mouseClick(details->findChild<QPushButton*>(QStringLiteral("cmdAddCylinder")),
                      Qt::LeftButton);
    // Now taken as cubic feet and psi, and the boxes below as pounds and feet.
    editCell(table, 0, CylinderTable::Volume, QStringLiteral("0.4"));
    editCell(table, 0, CylinderTable::StartPressure, QStringLiteral("3000"));
    type(details->box(QStringLiteral("txtWeight")), QStringLiteral("10"));
    type(details->box(QStringLiteral("txtMeanDepth")), QStringLiteral("50"));
    const QString path = fixture.logbookPath();
    // The column holds cubic metres: 0.4 cubic feet is about 0.01133.
    const double litres
        = stored(path, QStringLiteral("Volume m3"), 1, QStringLiteral("Orvane Cylinders"))
              .toDouble();
    QCOMPARE(litres, 0.4 * 0.028316846592);
    // 3000 psi is about 206.84 bar, or 2.0684e7 Pa. QCOMPARE allows doubles a relative difference
    // of about one in 10^12, so a value rounded to the digits on show would fail.
    QCOMPARE(
        stored(path, QStringLiteral("Start Pressure Pa"), 1, QStringLiteral("Orvane Cylinders"))
            .toDouble(),
        3000 / 14.503773773 * 1e5);
    QCOMPARE(stored(path, QStringLiteral("Weight kg"), 1).toDouble(), 10 / 2.2046226218);
    QCOMPARE(stored(path, QStringLiteral("Mean Depth m"), 1).toDouble(), 50 * 0.3048);
    // Converted back for display, the stored values must give the very figures that were typed.
    QCOMPARE(table->item(0, CylinderTable::StartPressure)->text(), QStringLiteral("3000"));
    QCOMPARE(details->box(QStringLiteral("txtWeight"))->text(), QStringLiteral("10"));

    // Another value changed: the shown, rounded ones keep their stored values.
    const QList<QVariantList> before
        = SafetyFixture::rows(path, QStringLiteral("SELECT * FROM \"Orvane Cylinders\""));
    type(details->box(QStringLiteral("txtSuit")), QStringLiteral("Shorty"));
    editCell(table, 0, CylinderTable::Description, QStringLiteral("AL80"));
    QList<QVariantList> after
        = SafetyFixture::rows(path, QStringLiteral("SELECT * FROM \"Orvane Cylinders\""));
    // Column 2 is the description, after the dive and the position. It is the one change expected,
    // so the old value is put back before the rows are compared as a whole.
    QCOMPARE(after.first().at(2), QVariant(QStringLiteral("AL80")));
    after.first()[2] = before.first().at(2);
    QCOMPARE(after, before);
    // The suit was saved from the same window that shows the weight as 10, and the stored
    // kilograms must not have moved.
    QCOMPARE(stored(path, QStringLiteral("Weight kg"), 1).toDouble(), 10 / 2.2046226218);
    QVERIFY(fixture.errors.isEmpty());
}

void TestDetailsWindow::refusedValueStaysInItsBox()
{
    AppFixture fixture;
    TestLogbook::create(fixture.logbookPath(), TestLogbook::numberedDives(1));
    auto window = fixture.startWindow();
    DiveDetailsWindow* details = openDetails(*window);
    QVERIFY(details);
    // Left unfinished, so that it is still to be written when the next box is refused.
    type(details->box(QStringLiteral("txtSuit")), QStringLiteral("Wetsuit"), false);
    type(details->box(QStringLiteral("txtMeanDepth")), QStringLiteral("deep"));
    // Exactly one message, and the wrong text stays where the user can correct it.
    QCOMPARE(fixture.errors.size(), 1);
    QCOMPARE(fixture.errors.first().second,
             QStringLiteral("\"Mean depth\" takes a number; \"deep\" is not one."));
    QCOMPARE(details->box(QStringLiteral("txtMeanDepth"))->text(), QStringLiteral("deep"));
    // The rest is written.
    QCOMPARE(stored(fixture.logbookPath(), QStringLiteral("Suit"), 1),
             QVariant(QStringLiteral("Wetsuit")));
    // NULL rather than "<no row>": the suit made the dive's row, and the refused depth left its
    // own column empty.
    QCOMPARE(stored(fixture.logbookPath(), QStringLiteral("Mean Depth m"), 1), QVariant());
    // Emptied so that the next check can't be met by the first message.
    fixture.errors.clear();
    // 75 is no valid count of seconds. The depth box still holds its refused text, so the check
    // looks at the last message and leaves the number of messages open.
    type(details->box(QStringLiteral("txtDuration")), QStringLiteral("45:75"));
    QVERIFY(!fixture.errors.isEmpty());
    QVERIFY(fixture.errors.last().second.contains(QStringLiteral("45:75")));
}

void TestDetailsWindow::newDiveTakesDetailsAtOnce()
{
    AppFixture fixture;
    TestLogbook::create(fixture.logbookPath(), TestLogbook::numberedDives(2));
    auto window = fixture.startWindow();
    DiveDetailsWindow* details = openDetails(*window);
    QVERIFY(details);
    QTest::mouseClick(window->ui()->cmdMoveLast, Qt::LeftButton);
    QTest::mouseClick(window->ui()->cmdMoveForward, Qt::LeftButton); // appends dive 3
    // The new dive has its rowid before anything is typed into it, which is what lets the details
    // window take values for it at once.
    QCOMPARE(window->orvaneData().recordset().currentRowId(), qint64(3));
    QLineEdit* suit = details->box(QStringLiteral("txtSuit"));
    QVERIFY(suit->isEnabled());
    type(suit, QStringLiteral("New suit"));
    QCOMPARE(stored(fixture.logbookPath(), QStringLiteral("Suit"), 3),
             QVariant(QStringLiteral("New suit")));
    QVERIFY(fixture.errors.isEmpty());
}

void TestDetailsWindow::deleteAndUndoCarryDetails()
{
    AppFixture fixture;
    TestLogbook::create(fixture.logbookPath(), TestLogbook::numberedDives(3));
    auto window = fixture.startWindow();
    window->orvaneData().recordset().MoveTo(2);
    DiveDetailsWindow* details = openDetails(*window);
    QVERIFY(details);
    // Six decimals and a minus sign, to be shown again as typed after the delete and undo.
    type(details->box(QStringLiteral("txtLatitude")), QStringLiteral("-8.274512"));
    type(details->box(QStringLiteral("txtLongitude")), QStringLiteral("115.593"));
    QTest::mouseClick(details->findChild<QPushButton*>(QStringLiteral("cmdAddCylinder")),
                      Qt::LeftButton);
    editCell(details->cylinderTable(), 0, CylinderTable::Volume, QStringLiteral("11.1"));
    const QString path = fixture.logbookPath();
    const QString all = QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid");
    // The stored rows are kept as they are, to compare what the undo brings back with them. The
    // size check makes sure that this isn't a comparison of nothing with nothing.
    const QList<QVariantList> values = SafetyFixture::rows(path, all.arg("Orvane Dive Details"));
    const QList<QVariantList> cylinders = SafetyFixture::rows(path, all.arg("Orvane Cylinders"));
    QCOMPARE(values.size(), 1);

    QTest::mouseClick(window->ui()->cmdDeleteRecord, Qt::LeftButton);
    QCOMPARE(SafetyFixture::rowCount(path, QStringLiteral("Orvane Dive Details")), 0);
    QCOMPARE(SafetyFixture::rowCount(path, QStringLiteral("Orvane Cylinders")), 0);
    // The cylinder has moved to the table for deleted ones, where the undo finds it.
    QCOMPARE(SafetyFixture::rowCount(path, QStringLiteral("Orvane Deleted Cylinders")), 1);

    window->findChild<QAction*>(QStringLiteral("mnuUndoDelete"))->trigger();
    // The undo returns the dive to its old rowid and makes it the current one again.
    QCOMPARE(window->orvaneData().recordset().currentRowId(), qint64(2));
    QCOMPARE(SafetyFixture::rows(path, all.arg("Orvane Dive Details")), values);
    QCOMPARE(SafetyFixture::rows(path, all.arg("Orvane Cylinders")).size(), 1);
    QCOMPARE(SafetyFixture::rows(path, QStringLiteral("SELECT * FROM \"Orvane Cylinders\"")),
             QList<QVariantList>{cylinders.first()});
    // The open details window has to show the restored values by itself, without being opened
    // again.
    QCOMPARE(details->box(QStringLiteral("txtLatitude"))->text(), QStringLiteral("-8.274512"));
    QVERIFY(fixture.errors.isEmpty());
}

void TestDetailsWindow::saveAsCarriesWhatIsTyped()
{
    AppFixture fixture;
    TestLogbook::create(fixture.logbookPath(), TestLogbook::numberedDives(1));
    const QString copy = fixture.programFolder() + QStringLiteral("/copy.mdb");
    auto window = fixture.startWindow();
    DiveDetailsWindow* details = openDetails(*window);
    QVERIFY(details);
    type(details->box(QStringLiteral("txtSuit")), QStringLiteral("Typed before saving"), false);
    // The answer is laid ready before the menu entry is triggered, as the file dialog is asked
    // during that call.
    fixture.dialogs().acceptFile(copy);
    window->ui()->mnuSaveFile->trigger();
    QVERIFY(fixture.errors.isEmpty());
    // The suit was never finished with Return, so saving has to write it first for the copy to
    // hold it.
    QCOMPARE(stored(copy, QStringLiteral("Suit"), 1),
             QVariant(QStringLiteral("Typed before saving")));
    QCOMPARE(details->box(QStringLiteral("txtSuit"))->text(),
             QStringLiteral("Typed before saving"));
    // From here on the program works in the copy: the new text goes there, and the first file
    // keeps what was written before the copy was made.
    type(details->box(QStringLiteral("txtSuit")), QStringLiteral("After"));
    QCOMPARE(stored(copy, QStringLiteral("Suit"), 1), QVariant(QStringLiteral("After")));
    QCOMPARE(stored(fixture.logbookPath(), QStringLiteral("Suit"), 1),
             QVariant(QStringLiteral("Typed before saving")));
}

void TestDetailsWindow::secondWindowShowsDetailsButTakesNoTyping()
{
    AppFixture fixture;
    TestLogbook::create(fixture.logbookPath(), TestLogbook::numberedDives(2));
    auto first = fixture.startWindow();
    DiveDetailsWindow* writer = openDetails(*first);
    QVERIFY(writer);
    // Finished with Return, so it is in the file before the second window opens it.
    type(writer->box(QStringLiteral("txtSuit")), QStringLiteral("Drysuit"));

    // One writer per logbook: the second program shows, and writes nothing.
    auto second = fixture.startWindow();
    QVERIFY(second->orvaneData().isReadOnly());
    DiveDetailsWindow* reader = openDetails(*second);
    QVERIFY(reader);
    QCOMPARE(reader->box(QStringLiteral("txtSuit"))->text(), QStringLiteral("Drysuit"));
    // The boxes and buttons are disabled outright, so nothing can be typed that would be refused
    // later.
    QVERIFY(!reader->box(QStringLiteral("txtSuit"))->isEnabled());
    QVERIFY(!reader->findChild<QPushButton*>(QStringLiteral("cmdAddCylinder"))->isEnabled());
    QVERIFY(fixture.errors.isEmpty());
    QCOMPARE(stored(fixture.logbookPath(), QStringLiteral("Suit"), 1),
             QVariant(QStringLiteral("Drysuit")));
}

// Unlike a test without a GUI, this one needs the QApplication that QTEST_MAIN creates, as it
// works with widgets.
QTEST_MAIN(TestDetailsWindow)
#include "tst_details_window.moc"
