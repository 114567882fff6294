/*
 * Drives the dive list and statistics windows through the real main window, using key clicks,
 * mouse clicks and menu actions as a diver would. A test that needs particular dives writes them
 * to the fixture's logbook before startWindow(), then opens a window through openList() or
 * openStatistics() and compares what it shows with figures known in advance. The tests also check
 * the ties between the windows: a jump from the list moves the main window's record, and the
 * list's search narrows what the statistics count. Each test declares its cache, its fixture and
 * its window in that order, so the window is destroyed first and the fixtures outlive it.
 */
#include "AppFixture.h"
#include "CommonDialogStandIn.h"
#include "DiveListFixture.h"
#include "DiveListModel.h"
#include "DiveListWindow.h"
#include "InterchangeDialogs.h"
#include "StatisticsCharts.h"
#include "StatisticsWindow.h"
#include "TestLogbook.h"
#include "frmOrvane.h"
#include "ui_frmOrvane.h"

#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

using orvane::DiveListModel;
using orvane::DiveListWindow;
using orvane::StatisticsWindow;

// Both windows from the real main window's Tools menu and keyboard.
class TestDiveListWindow : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls initTestCase() once before the rest and then runs the slots in the order
    // declared. A slot whose name ends in _data is not run as a test; it supplies the rows for the
    // slot of the same name.
    void initTestCase();
    void menuEntriesAtTheEndOfTools();
    void keyboardFindsAndJumps();
    void jumpWritesThePendingEdit();
    void thirdHeaderClickGoesBackToTheLogbooksOrder();
    void columnsTakeTheWidthOfTheirContent();
    void headersCarryTheUnits_data();
    void headersCarryTheUnits();
    void statisticsFromTheMenu();
    void chartsSavedAsPng();
    void statisticsFitsTheScreenAndReadsWell();
    void statisticsCountTheListedDives();
    void selectedDivesExported();

private:
    // These are plain private functions, not slots, so Qt Test does not take them for tests.
    static QAction* action(frmOrvane& window, const char* name);
    static DiveListWindow* openList(frmOrvane& window);
    static StatisticsWindow* openStatistics(frmOrvane& window);
};

void TestDiveListWindow::initTestCase()
{
    // The expected texts hold formatted numbers such as "17.4 l/min". Fixing the default locale
    // keeps them from depending on the language of the machine that runs the test.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
}

QAction* TestDiveListWindow::action(frmOrvane& window, const char* name)
{
    // The lookup goes by object name, so a changed menu text does not break it. It gives null when
    // the Tools menu has no such action.
    return window.toolsMenu()->findChild<QAction*>(QLatin1String(name));
}

// Returns null when the shortcut opened no list. QVERIFY can't be used in a function that returns
// a value, so callers check the pointer themselves before they use it.
DiveListWindow* TestDiveListWindow::openList(frmOrvane& window)
{
    // The shortcut, as the diver presses it on the main window.
    window.activateWindow();
    QTest::keyClick(&window, Qt::Key_L, Qt::ControlModifier);
    auto* list = window.findChild<DiveListWindow*>();
    // The tests compare the count line straight after typing, without retrying. Waiting for the
    // index here keeps those comparisons from depending on how quickly it is built.
    if (list)
        list->model()->waitForSearchIndex();
    return list;
}

// Serves to open the window and also to ask an open one for fresh figures. Tests that call it a
// second time ignore the result and go on with the pointer they already hold.
StatisticsWindow* TestDiveListWindow::openStatistics(frmOrvane& window)
{
    // The action is used unchecked, so "mnuStatistics" has to be in the Tools menu;
    // menuEntriesAtTheEndOfTools() is the test that pins that name.
    action(window, "mnuStatistics")->trigger();
    return window.findChild<StatisticsWindow*>();
}

void TestDiveListWindow::menuEntriesAtTheEndOfTools()
{
    DiveListFixture cache;
    AppFixture fixture;
    auto window = fixture.startWindow();
    const QList<QAction*> actions = window->toolsMenu()->actions();
    const int list = int(actions.indexOf(action(*window, "mnuDiveList")));
    // indexOf() gives -1 for a missing action, and the checks below index the list with this
    // value, so it has to be verified first.
    QVERIFY(list >= 0);
    QCOMPARE(actions[list]->text(), QStringLiteral("Dive &list"));
    QCOMPARE(actions[list]->shortcut(), QKeySequence(QStringLiteral("Ctrl+L")));
    // What is pinned is that the statistics entry comes directly after the dive list, not that
    // nothing follows it.
    QCOMPARE(actions.value(list + 1)->text(), QStringLiteral("&Statistics"));
    QCOMPARE(actions.value(list + 1)->objectName(), QStringLiteral("mnuStatistics"));
}

void TestDiveListWindow::keyboardFindsAndJumps()
{
    DiveListFixture cache;
    AppFixture fixture;
    TestLogbook::create(fixture.logbookPath(), TestLogbook::numberedDives(40));
    auto window = fixture.startWindow();
    DiveListWindow* list = openList(*window);
    QVERIFY(list);
    QVERIFY(list->isVisible());
    QCOMPARE(list->windowTitle(), QStringLiteral("Dive list"));
    // The search box must have the focus as soon as the list opens, so that a diver can type a
    // search without clicking first.
    QCOMPARE(list->focusWidget(), list->searchBox());
    QCOMPARE(list->countLine()->text(), QStringLiteral("40 of 40 dives"));

    QTest::keyClicks(list->searchBox(), QStringLiteral("site 3"));
    // "3" is the dive number or begins a word: Site 3 and Site 30 to 39.
    QCOMPARE(list->countLine()->text(), QStringLiteral("11 of 40 dives"));

    // Down leaves the search box for the table and lands on the first match, so a search can be
    // finished without the mouse.
    QTest::keyClick(list->searchBox(), Qt::Key_Down);
    QCOMPARE(list->focusWidget(), list->table());
    QCOMPARE(list->table()->currentIndex().row(), 0);
    // The 11 matches are rows 0 to 10: Site 3, then Site 30 to 39. End has to reach row 10, Site
    // 39, for Up to land on row 9, Site 38. If End only moved along the row, Up would stay at row
    // 0.
    QTest::keyClick(list->table(), Qt::Key_End);
    QTest::keyClick(list->table(), Qt::Key_Up);
    QCOMPARE(list->table()->currentIndex().row(), 9);
    QTest::keyClick(list->table(), Qt::Key_Return);
    QCOMPARE(window->ui()->txtDiveNumber->text(), QStringLiteral("38"));
    // The dives were written in number order to a new logbook, so row id and dive number are the
    // same here.
    QCOMPARE(window->orvaneData().recordset().currentRowId(), 38);

    // The dive the main window shows is marked in the list.
    const int marked = list->model()->rowOf(38);
    // rowOf() turns the row id into a row of the list as it is now filtered, so the mark is looked
    // up where the dive stands at present and not at a fixed row.
    QVERIFY(list->model()
                ->data(list->model()->index(marked, 0), DiveListModel::CurrentDiveRole)
                .toBool());

    // Home comes first so that Page Down starts from the top; any move downwards from there
    // satisfies the check.
    QTest::keyClick(list->table(), Qt::Key_Home);
    QTest::keyClick(list->table(), Qt::Key_PageDown);
    QVERIFY(list->table()->currentIndex().row() > 0);

    // A double click jumps as well.
    const QModelIndex first = list->model()->index(0, 2);
    const QRect cell = list->table()->visualRect(first);
    // A single click only selects: the main window must still show dive 38. The double click on
    // the same cell then brings up dive 3, the first match.
    QTest::mouseClick(list->table()->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(window->ui()->txtDiveNumber->text(), QStringLiteral("38"));
    QTest::mouseDClick(list->table()->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(window->ui()->txtDiveNumber->text(), QStringLiteral("3"));

    QTest::keyClick(list->table(), Qt::Key_Escape);
    QVERIFY(!list->isVisible());
    QVERIFY(fixture.errors.isEmpty());
}

void TestDiveListWindow::jumpWritesThePendingEdit()
{
    DiveListFixture cache;
    AppFixture fixture;
    TestLogbook::create(fixture.logbookPath(), TestLogbook::numberedDives(5));
    auto window = fixture.startWindow();
    DiveListWindow* list = openList(*window);
    QVERIFY(list);

    // Typed on dive 1, not yet written.
    window->ui()->txtSiteName->setFocus();
    window->ui()->txtSiteName->selectAll();
    QTest::keyClicks(window->ui()->txtSiteName, QStringLiteral("Shark Reef"));
    // Reads the logbook file and not the window, to prove that the edit is still pending. Without
    // this, the same check after the jump could pass for an edit that had been written earlier.
    QCOMPARE(AppFixture::value(fixture.logbookPath(), 1, "Site Name").toString(),
             QStringLiteral("Site 1"));

    // Row 3 is dive 4, since rows count from 0. Enter on the number pad is a different key code
    // from Return, which keyboardFindsAndJumps() uses, so both are covered.
    list->table()->setCurrentIndex(list->model()->index(3, 0));
    QTest::keyClick(list->table(), Qt::Key_Enter);
    QCOMPARE(window->ui()->txtDiveNumber->text(), QStringLiteral("4"));
    QCOMPARE(AppFixture::value(fixture.logbookPath(), 1, "Site Name").toString(),
             QStringLiteral("Shark Reef"));
    // The list shows the written dive, and finds it.
    QCOMPARE(list->model()->data(list->model()->index(0, 2)).toString(),
             QStringLiteral("Shark Reef"));
    // Finding the new name shows that the search follows the write too, not just the cell's text:
    // the list was opened, and its index waited for, while the site was still "Site 1".
    QTest::keyClicks(list->searchBox(), QStringLiteral("shark"));
    QCOMPARE(list->countLine()->text(), QStringLiteral("1 of 5 dives"));
    QVERIFY(fixture.errors.isEmpty());
}

void TestDiveListWindow::thirdHeaderClickGoesBackToTheLogbooksOrder()
{
    DiveListFixture cache;
    AppFixture fixture;
    QList<QVariantMap> dives = TestLogbook::numberedDives(4);
    // The names are deliberately out of alphabetical order, so that ascending, descending and
    // logbook order give three different results: Arch, Bells, Canyon, Drop-off is 2, 4, 1, 3.
    const QStringList sites{"Canyon", "Arch", "Drop-off", "Bells"};
    for (int i = 0; i < dives.size(); ++i)
        dives[i].insert(QStringLiteral("Site Name"), sites[i]);
    TestLogbook::create(fixture.logbookPath(), dives);
    auto window = fixture.startWindow();
    DiveListWindow* list = openList(*window);
    QVERIFY(list);
    QHeaderView* header = list->table()->horizontalHeader();
    // Reads the row ids from the top row down, so a comparison covers both which dives are listed
    // and their order.
    const auto shown = [list] {
        QList<qint64> ids;
        for (int row = 0; row < list->model()->rowCount(); ++row)
            ids << list->model()->rowIdAt(row);
        return ids;
    };
    const auto clickSite = [header] {
        // Aims at the middle of the Site Name section. Near its edges a press would take hold of
        // the resize handle and sort nothing.
        const int x = header->sectionViewportPosition(2) + header->sectionSize(2) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    };
    clickSite();
    QCOMPARE(shown(), (QList<qint64>{2, 4, 1, 3}));
    clickSite();
    QCOMPARE(shown(), (QList<qint64>{3, 1, 4, 2}));
    clickSite();
    QCOMPARE(shown(), (QList<qint64>{1, 2, 3, 4}));
    // Both the header's arrow and the model's sort column must be cleared; -1 stands for no column
    // in each.
    QCOMPARE(header->sortIndicatorSection(), -1);
    QCOMPARE(list->model()->sortColumn(), -1);

    // Back in the logbook's order, a dive added in the main window comes last.
    window->ui()->cmdMoveLast->click();
    // Moving forward from the last dive starts a new one, which is how the fifth row id comes
    // about.
    window->ui()->cmdMoveForward->click();
    QCOMPARE(shown(), (QList<qint64>{1, 2, 3, 4, 5}));
}

void TestDiveListWindow::columnsTakeTheWidthOfTheirContent()
{
    DiveListFixture cache;
    AppFixture fixture;
    QList<QVariantMap> dives = TestLogbook::numberedDives(3);
    const QString site = QStringLiteral("Hoodsport, Sund Rock Marine Preserve, WA, USA");
    dives[1].insert(QStringLiteral("Site Name"), site);
    TestLogbook::create(fixture.logbookPath(), dives);
    auto window = fixture.startWindow();
    DiveListWindow* list = openList(*window);
    QVERIFY(list);
    QVERIFY(QTest::qWaitForWindowExposed(list));
    QTableView* table = list->table();
    const QFontMetrics metrics(table->font());
    // The comparison is strict because a cell needs some margin beyond the bare text, or the name
    // would be cut short.
    QVERIFY2(table->columnWidth(2) > metrics.horizontalAdvance(site),
             qPrintable(QString::number(table->columnWidth(2))));

    // The diver's own width stays when the window is shown again.
    table->setColumnWidth(2, 60);
    // 60 pixels is far too narrow for this site name, so a list that fitted its columns again on
    // being shown would fail here.
    list->close();
    list->showAndRaise();
    QCOMPARE(table->columnWidth(2), 60);
}

void TestDiveListWindow::headersCarryTheUnits_data()
{
    QTest::addColumn<bool>("metric");
    QTest::addColumn<QStringList>("headers");
    // The trailing bar joins the common part to the unit columns, so that one split gives all
    // eight headers. Only depth and temperature differ between the two rows.
    const QString common = QStringLiteral("Dive Number|Date|Site Name|Location|Dive Buddy|");
    QTest::newRow("metric") << true
                            << (common
                                + QStringLiteral("Depth (m)|Time (TBT) (min)|Water Temperature "
                                                 "(\u00baC)"))
                                   .split(u'|');
    QTest::newRow("imperial") << false
                              << (common
                                  + QStringLiteral("Depth (ft)|Time (TBT) (min)|Water "
                                                   "Temperature (\u00baF)"))
                                     .split(u'|');
}

void TestDiveListWindow::headersCarryTheUnits()
{
    QFETCH(bool, metric);
    QFETCH(QStringList, headers);
    DiveListFixture cache;
    AppFixture fixture;
    // The setting has to be in place before startWindow(), so that the window starts with these
    // units.
    fixture.writeSetting(QStringLiteral("metric"), QStringLiteral("B"), metric);
    auto window = fixture.startWindow();
    DiveListWindow* list = openList(*window);
    QVERIFY(list);
    // The columns shown until the diver chooses others.
    QStringList shown;
    for (int c = 0; c < list->model()->columnCount(); ++c) {
        // The model offers more columns than the table shows, so hidden ones are skipped and only
        // what the diver sees is compared.
        if (!list->table()->isColumnHidden(c))
            shown << list->model()->headerData(c, Qt::Horizontal).toString();
    }
    QCOMPARE(shown, headers);
}

void TestDiveListWindow::statisticsFromTheMenu()
{
    DiveListFixture cache;
    AppFixture fixture;
    QList<QVariantMap> dives = TestLogbook::numberedDives(3);
    // Dive 1 gets a depth but no time, dive 2 both, and dive 3 neither. That gives two dives
    // without a time and one without a depth, and the 95 minutes of dive 2 are the whole total, 1
    // h 35 min.
    dives[0].insert(QStringLiteral("Depth"), 18.0);
    dives[0].insert(QStringLiteral("Date"), QStringLiteral("2019-04-01"));
    dives[1].insert(QStringLiteral("Depth"), 31.0);
    dives[1].insert(QStringLiteral("Time (TBT)"), 95.0);
    TestLogbook::create(fixture.logbookPath(), dives);
    auto window = fixture.startWindow();

    StatisticsWindow* stats = openStatistics(*window);
    QVERIFY(stats);
    QVERIFY(stats->isVisible());
    QCOMPARE(stats->windowTitle(), QStringLiteral("Statistics"));
    const QStringList lines = stats->figureLines();
    QVERIFY2(lines.contains(QStringLiteral("Dives: 3")), qPrintable(lines.join('\n')));
    QVERIFY(lines.contains(QStringLiteral("Total bottom time: 1 h 35 min")));
    QVERIFY(lines.contains(QStringLiteral("Deepest dive: 31 m: dive 2, Site 2")));
    QVERIFY(lines.contains(QStringLiteral("2 dives lacked a bottom time")));
    QVERIFY(lines.contains(QStringLiteral("1 dive lacked a depth")));
    // Only dive 1 has a date, so the table has the single year 2019.
    QCOMPARE(stats->yearTable()->rowCount(), 1);

    // A dive added in the main window counts when the window is asked again.
    window->ui()->cmdMoveLast->click();
    window->ui()->cmdMoveForward->click();
    QCOMPARE(window->orvaneData().recordset().RecordCount(), 4);
    openStatistics(*window);
    QVERIFY(stats->figureLines().contains(QStringLiteral("Dives: 4")));

    stats->copyButton()->click();
    QCOMPARE(QGuiApplication::clipboard()->image().size(), orvane::StatisticsCharts::size());
    QVERIFY(fixture.errors.isEmpty());
}

void TestDiveListWindow::chartsSavedAsPng()
{
    DiveListFixture cache;
    AppFixture fixture;
    TestLogbook::create(fixture.logbookPath(), TestLogbook::numberedDives(3));
    auto window = fixture.startWindow();
    StatisticsWindow* stats = openStatistics(*window);
    QVERIFY(stats);

    const QString saved = cache.path(QStringLiteral("charts"));
    // The answer has to be set before the click, because the dialog is answered while click()
    // runs. The name has no extension; the picture is looked for under ".png" below, so saving
    // must add it.
    fixture.dialogs().acceptFile(saved);
    stats->saveButton()->click();
    QCOMPARE(fixture.dialogs().shown().size(), 1);
    QCOMPARE(fixture.dialogs().shown().first().kind, orvane::CommonDialog::Kind::Save);
    const QImage image(saved + QStringLiteral(".png"));
    QCOMPARE(image.size(), orvane::StatisticsCharts::size());
    // The totals go with the picture.
    QVERIFY(image.text(QStringLiteral("Description")).contains(QStringLiteral("Dives: 3")));

    // A folder that does not exist: the diver is told, nothing is written.
    const QString nowhere = cache.path(QStringLiteral("missing/charts.png"));
    fixture.dialogs().acceptFile(nowhere);
    stats->saveButton()->click();
    QCOMPARE(fixture.errors.size(), 1);
    // The message must name the file, so that the diver can tell which save failed.
    QVERIFY(fixture.errors.first().second.contains(QStringLiteral("charts.png")));
    QVERIFY(!QFile::exists(nowhere));
}

// On a screen smaller than the window would like (the test screen is
// 800 x 600), every button is on it; long site names leave the count
// columns whole; Escape closes the window.
void TestDiveListWindow::statisticsFitsTheScreenAndReadsWell()
{
    DiveListFixture cache;
    AppFixture fixture;
    QList<QVariantMap> dives = TestLogbook::numberedDives(12);
    // Twelve long site names, three long buddy names that repeat, and one dive in each year from
    // 2010 to 2021 fill the tables with wide and numerous rows.
    for (int i = 0; i < dives.size(); ++i) {
        dives[i].insert(
            QStringLiteral("Site Name"),
            QStringLiteral("Sund Rock Marine Preserve, Hoodsport, Washington %1").arg(i));
        dives[i].insert(QStringLiteral("Dive Buddy"),
                        QStringLiteral("Maximiliane Alexandra von Hohenberg %1").arg(i % 3));
        dives[i].insert(QStringLiteral("Date"), QStringLiteral("20%1-05-01").arg(10 + i));
    }
    TestLogbook::create(fixture.logbookPath(), dives);
    auto window = fixture.startWindow();
    StatisticsWindow* stats = openStatistics(*window);
    QVERIFY(stats);
    QVERIFY(QTest::qWaitForWindowExposed(stats));

    // The available area leaves out taskbars and the like, and the frame geometry takes in the
    // title bar and borders, so the whole window has to fit.
    const QRect screen = stats->screen()->availableGeometry();
    QVERIFY2(screen.contains(stats->frameGeometry()),
             qPrintable(QStringLiteral("%1 x %2 on %3 x %4")
                            .arg(stats->frameGeometry().width())
                            .arg(stats->frameGeometry().height())
                            .arg(screen.width())
                            .arg(screen.height())));
    for (QPushButton* button : stats->findChildren<QPushButton*>()) {
        // A button's own position is relative to its parent, so it is mapped to the screen before
        // it is compared.
        const QRect onScreen(button->mapToGlobal(QPoint(0, 0)), button->size());
        QVERIFY2(screen.contains(onScreen), qPrintable(button->text()));
    }

    for (QTableWidget* table : stats->findChildren<QTableWidget*>()) {
        const QHeaderView* header = table->horizontalHeader();
        // Column 0 holds the names and may be cut short. The columns after it must end inside the
        // viewport, so that no sideways scrolling is needed, and be at least as wide as their
        // header text.
        for (int column = 1; column < table->columnCount(); ++column) {
            const int right = header->sectionViewportPosition(column) + header->sectionSize(column);
            QVERIFY2(right <= table->viewport()->width(), qPrintable(table->objectName()));
            const QString headerText = table->horizontalHeaderItem(column)->text();
            QVERIFY2(header->sectionSize(column)
                         >= table->fontMetrics().horizontalAdvance(headerText),
                     qPrintable(table->objectName() + QLatin1Char(' ') + headerText));
        }
    }

    QTest::keyClick(stats, Qt::Key_Escape);
    QVERIFY(!stats->isVisible());
}

// While the list's search leaves dives out, the statistics count the dives
// it shows, gas use included, and say so; they follow the search as it
// changes and count every dive again when the list closes.
void TestDiveListWindow::statisticsCountTheListedDives()
{
    DiveListFixture cache;
    AppFixture fixture;
    QList<QVariantMap> dives = TestLogbook::numberedDives(4);
    dives[0].insert(QStringLiteral("Site Name"), QStringLiteral("Zenobia"));
    dives[2].insert(QStringLiteral("Site Name"), QStringLiteral("Zenobia wreck"));
    TestLogbook::create(fixture.logbookPath(), dives);
    // Takes litres, bar and seconds as a diver would give them and stores SI units: 12 l becomes
    // 0.012 cubic metres and 200 bar becomes 20,000,000 pascal. No oxygen value means air.
    const auto withCylinder = [](double litres, double startBar, double endBar,
                                 std::optional<double> oxygen, qint64 seconds, double meanDepth) {
        orvane::Cylinder c;
        c.volume = litres / 1000.0;
        c.startPressure = startBar * 1e5;
        c.endPressure = endBar * 1e5;
        c.oxygen = oxygen;
        orvane::DiveDetails d;
        d.cylinders = {c};
        d.durationSeconds = seconds;
        d.meanDepth = meanDepth;
        return d;
    };
    // 12 x 120 / 40 / 2 = 18, 10 x 100 / 30 / 1.5 = 22.2, 15 x 100 / 50 / 2.5 = 12 l/min
    DetailsFixture::write(fixture.logbookPath(), 1,
                          withCylinder(12, 200, 80, std::nullopt, 2400, 10));
    DetailsFixture::write(fixture.logbookPath(), 2, withCylinder(10, 200, 100, 0.32, 1800, 5));
    DetailsFixture::write(fixture.logbookPath(), 3,
                          withCylinder(15, 200, 100, std::nullopt, 3000, 15));
    // Taken after the last set-up write and before the program starts, so any later difference
    // would come from the windows.
    const QByteArray before = DiveListFixture::contents(fixture.logbookPath());
    auto window = fixture.startWindow();

    StatisticsWindow* stats = openStatistics(*window);
    QVERIFY(stats);
    QVERIFY(stats->figureLines().contains(QStringLiteral("Dives: 4")));
    // (18 + 22.2 + 12) / 3 = 17.4. Dive 4 has no cylinder, so it counts among the dives but not in
    // the mean.
    QCOMPARE(stats->gasUseLines().value(0), QStringLiteral("Mean SAC: 17.4 l/min over 3 dives"));
    QCOMPARE(stats->gasTable()->rowCount(), 2);
    QVERIFY(stats->scopeText().isEmpty());

    DiveListWindow* list = openList(*window);
    QVERIFY(list);
    QTest::keyClicks(list->searchBox(), QStringLiteral("zenobia"));
    QCOMPARE(list->countLine()->text(), QStringLiteral("2 of 4 dives"));
    // The statistics may follow the search a little later than the list does, so this check
    // retries while the count line above is compared at once.
    QTRY_VERIFY2(stats->figureLines().contains(QStringLiteral("Dives: 2")),
                 qPrintable(stats->figureLines().join('\n')));
    // Dives 1 and 3 remain: (18 + 12) / 2 = 15. Both are on air, from a 12 l and a 15 l cylinder,
    // hence one gas row but two size rows.
    QCOMPARE(stats->gasUseLines().value(0), QStringLiteral("Mean SAC: 15 l/min over 2 dives"));
    QCOMPARE(stats->gasTable()->rowCount(), 1);
    QCOMPARE(stats->gasTable()->item(0, 0)->text(), QStringLiteral("Air"));
    QCOMPARE(stats->gasTable()->item(0, 1)->text(), QStringLiteral("2"));
    QCOMPARE(stats->sacOverTimeTable()->rowCount(), 0); // the dives have no dates
    QCOMPARE(stats->sacBySizeTable()->rowCount(), 2);
    QVERIFY2(stats->scopeText().contains(QStringLiteral("2 dives the dive list shows")),
             qPrintable(stats->scopeText()));
    QVERIFY(stats->scopeText().contains(QStringLiteral("zenobia")));

    // Asked again from the menu, the same dives.
    openStatistics(*window);
    QVERIFY(stats->figureLines().contains(QStringLiteral("Dives: 2")));

    // Adds to the text already in the box, making "zenobia wreck". Only dive 3 matches, with its
    // 12 l/min.
    QTest::keyClicks(list->searchBox(), QStringLiteral(" wreck"));
    QTRY_VERIFY(stats->figureLines().contains(QStringLiteral("Dives: 1")));
    QCOMPARE(stats->gasUseLines().value(0), QStringLiteral("Mean SAC: 12 l/min over 1 dive"));

    list->close();
    QTRY_VERIFY(stats->figureLines().contains(QStringLiteral("Dives: 4")));
    QVERIFY(stats->scopeText().isEmpty());
    QVERIFY(fixture.errors.isEmpty());
    // The window is destroyed before the last comparison, so that anything written while closing
    // would show as well. Looking at lists and statistics must leave the logbook byte for byte as
    // it was.
    window.reset();
    QCOMPARE(DiveListFixture::contents(fixture.logbookPath()), before);
}

void TestDiveListWindow::selectedDivesExported()
{
    DiveListFixture cache;
    AppFixture fixture;
    TestLogbook::create(fixture.logbookPath(), TestLogbook::numberedDives(6));
    auto window = fixture.startWindow();
    DiveListWindow* list = openList(*window);
    QVERIFY(list);

    // Dives 2 and 5, picked with Ctrl as a diver would.
    QItemSelectionModel* selection = list->table()->selectionModel();
    // Select adds to the selection without clearing it, and Rows widens it to the full row. Rows 1
    // and 4 hold the row ids 2 and 5.
    selection->select(list->model()->index(1, 0),
                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
    selection->select(list->model()->index(4, 0),
                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QCOMPARE(list->selectedRowIds(), (QList<qint64>{2, 5}));

    const QString file = fixture.programFolder() + QStringLiteral("/picked.csv");
    QStringList titles;
    QStringList summaries;
    // Answers the file dialog with a fixed path and notes its title. The lambdas capture by
    // reference, so the path and both lists are declared before these objects and outlive them.
    const orvane::InterchangeDialogs::StandInForTesting fileDialogs(
        [&](const QString& title, const QString&, QString*) {
            titles << title;
            return file;
        });
    const orvane::InterchangeDialogs::SummarySinkForTesting summarySink(
        [&](const QString& text) { summaries << text; });
    QAction* exportSelected = nullptr;
    // With the ActionsContextMenu policy Qt builds the context menu from the table's own actions,
    // so finding the entry here and checking the policy shows that a right click offers it.
    for (QAction* action : list->table()->actions())
        if (action->objectName() == QLatin1String("mnuExportSelected"))
            exportSelected = action;
    QVERIFY(exportSelected);
    QCOMPARE(list->table()->contextMenuPolicy(), Qt::ActionsContextMenu);
    exportSelected->trigger();

    // value(0) gives an empty pair when there are no errors, so the message can be built even when
    // the check passes.
    QVERIFY2(fixture.errors.isEmpty(), qPrintable(fixture.errors.value(0).second));
    QCOMPARE(titles, QStringList{"Export dives"});
    QCOMPARE(summaries.size(), 1);
    QVERIFY(summaries.first().startsWith(QLatin1String("Exported 2 dives to ")));
    QFile written(file);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    // With only six dives no site name is the beginning of another, so a plain text search is
    // exact; with twenty, "Site 2" would also be found in "Site 20".
    QVERIFY(bytes.contains("Site 2"));
    QVERIFY(bytes.contains("Site 5"));
    QVERIFY(!bytes.contains("Site 3"));
}

// Provides main() with an application object. The moc output is included after it because the
// Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestDiveListWindow)
#include "tst_divelist_window.moc"
