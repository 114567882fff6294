/*
 * Starts the main window on a small logbook, opens the dive list from it, sets filters or columns
 * as a user would, and compares the row ids shown with those worked out by hand from the six
 * dives. The tests share no state: each makes its own cache folder, application fixture and
 * logbook, in that order, before the window starts. createLogbook() is the source of the expected
 * ids, so a change to a dive there has to be carried through the tables and tests below.
 */
#include "AppFixture.h"
#include "ColumnChooser.h"
#include "DataControl.h"
#include "DetailsFixture.h"
#include "DiveListColumns.h"
#include "DiveListFixture.h"
#include "DiveListModel.h"
#include "DiveListWindow.h"
#include "FilterBar.h"
#include "ListCache.h"
#include "TestLogbook.h"
#include "frmOrvane.h"
#include "ui_frmOrvane.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <sqlite3.h>

using orvane::DiveDetails;
using orvane::DiveListWindow;
using orvane::ListCache;
using L = QList<qint64>;

// The list's filters, columns and slim copy, driven through the real main
// window and its Tools menu, on a logbook whose dives have details.
class TestDiveListFilters : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void filters_data();
    void filters();
    void filterAndSearchTogether();
    void detailsColumnsChosenAndRemembered();
    void followsEditsHereAndElsewhere();

private:
    static void createLogbook(const QString& path);
    static DiveListWindow* openList(frmOrvane& window);
    static void choose(DiveListWindow& list, const char* box, const QString& text);
    static L shown(const DiveListWindow& list);
};

void TestDiveListFilters::initTestCase()
{
    // Fixes the default locale once for all tests, so that the expected texts don't depend on the
    // machine's settings.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
}

// Six dives, rowids 1 to 6; the sixth has no details.
void TestDiveListFilters::createLogbook(const QString& path)
{
    const auto dive
        = [](int number, const char* date, const char* site, const char* buddy, double depth) {
              return QVariantMap{{"Dive Number", number}, {"Date", date},   {"Site Name", site},
                                 {"Dive Buddy", buddy},   {"Depth", depth}, {"Time (TBT)", 45}};
          };
    // The odd spellings are used by the filter rows: the blank before the second "Blue Hole",
    // buddies joined by a comma in dive 1 and by an ampersand in dive 6, and no buddy at all in
    // dive 5.
    TestLogbook::create(path,
                        {dive(1, "2019-03-02", "Blue Hole", "Anna Keller, Tom", 30),
                         dive(2, "2019-03-03", "Thistlegorm", "Tom", 28.5),
                         dive(3, "2021-07-10", " Blue Hole", "Mia", 12),
                         dive(4, "2021-07-11", "Inland Sea", "Anna Keller", 18),
                         dive(5, "2022-01-05", "Canyon", "", 41),
                         dive(6, "2022-02-01", "Shark Reef", "Tom & Mia", 9)});
    const auto details = [](const char* trip, QStringList tags) {
        DiveDetails d;
        d.trip = QString::fromUtf8(trip);
        d.tags = std::move(tags);
        d.suit = QStringLiteral("7 mm wet");
        return d;
    };
    DiveDetails first = details("Red Sea 2019", {"wreck", "night"});
    // 12 l from 200 to 50 bar over 45 min at a mean 2.5 bar: 16.0 l/min.
    orvane::Cylinder cylinder;
    // Volumes are in cubic metres and pressures in pascals, so 0.012 is 12 l and 200e5 is 200 bar.
    // 12 l times the 150 bar used makes 1800 l; over the 45 min of the dive row that is 40 l/min,
    // and divided by 2.5 bar it is 16.
    cylinder.volume = 0.012;
    cylinder.startPressure = 200e5;
    cylinder.endPressure = 50e5;
    cylinder.oxygen = 0.32;
    first.cylinders << cylinder;
    // 15 m of water adds about 1.5 bar to the 1 bar at the surface, which gives the mean 2.5 bar.
    first.meanDepth = 15.0;
    DetailsFixture::write(path, 1, first);
    DetailsFixture::write(path, 2, details("Red Sea 2019", {"wreck"}));
    DetailsFixture::write(path, 3, details("Gozo", {"cave"}));
    // Dive 4 has details with an empty trip and no tags, a different case from dive 6, which has
    // none written.
    DetailsFixture::write(path, 4, details("", {}));
    DetailsFixture::write(path, 5, details("Gozo", {"night"}));
}

// Returns null if the action brought up no list. The list is found among the window's children and
// goes with it, so the pointer must not be used once the window is destroyed. Waiting for the
// search index here lets the tests type search words straight away.
DiveListWindow* TestDiveListFilters::openList(frmOrvane& window)
{
    // Tools > Dive list.
    window.toolsMenu()->findChild<QAction*>(QStringLiteral("mnuDiveList"))->trigger();
    auto* list = window.findChild<DiveListWindow*>();
    if (list)
        list->model()->waitForSearchIndex();
    return list;
}

// Opens a filter box as the diver does and picks a choice from it.
void TestDiveListFilters::choose(DiveListWindow& list, const char* box, const QString& text)
{
    auto* combo = list.findChild<QComboBox*>(QLatin1String(box));
    // A failed check in this helper returns from the helper only: the test is marked as failed but
    // its remaining lines still run.
    QVERIFY(combo);
    combo->showPopup();
    const int at = combo->findText(text);
    // findText() gives -1 for a missing text, and entry 0 is the one that filters nothing, so a
    // real choice has an index above 0.
    QVERIFY2(at > 0, qPrintable(text));
    combo->setCurrentIndex(at);
    combo->hidePopup();
}

// Keeps the order of the list, so comparisons with the result check the order as well as the set
// of dives.
L TestDiveListFilters::shown(const DiveListWindow& list)
{
    const QVector<qint64> keys = list.shownDiveKeys();
    return L(keys.begin(), keys.end());
}

void TestDiveListFilters::filters_data()
{
    // A row uses either a box with its choice or the two depth limits; the unused cells stay empty
    // and filters() skips them.
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<L>("dives");
    QTest::newRow("trip") << "cboTrip"
                          << "Red Sea 2019"
                          << ""
                          << "" << L{1, 2};
    // Dive 1 is tagged both wreck and night, so one matching tag among several is enough.
    QTest::newRow("tag among several") << "cboTag"
                                       << "night"
                                       << ""
                                       << "" << L{1, 5};
    QTest::newRow("year") << "cboYear"
                          << "2021"
                          << ""
                          << "" << L{3, 4};
    // Dive 3 is stored as " Blue Hole" and still counts as the same site as dive 1.
    QTest::newRow("site, blanks aside") << "cboSite"
                                        << "Blue Hole"
                                        << ""
                                        << "" << L{1, 3};
    // "Tom" has to be picked out of "Anna Keller, Tom" and "Tom & Mia" as well as found alone in
    // dive 2.
    QTest::newRow("buddy named with others") << "cboBuddy"
                                             << "Tom"
                                             << ""
                                             << "" << L{1, 2, 6};
    QTest::newRow("buddy after an ampersand") << "cboBuddy"
                                              << "Mia"
                                              << ""
                                              << "" << L{3, 6};
    // The upper limit is included: dive 1 at exactly 30 stays, as does dive 2 at 28.5, while 18
    // and 41 fall outside.
    QTest::newRow("depth range") << ""
                                 << ""
                                 << "20"
                                 << "30" << L{1, 2};
    QTest::newRow("depth from, no end") << ""
                                        << ""
                                        << "40"
                                        << "" << L{5};
    // Dive 3 lies right on the limit of 12 and dive 6 at 9 below it.
    QTest::newRow("depth to, no start") << ""
                                        << ""
                                        << ""
                                        << "12" << L{3, 6};
}

void TestDiveListFilters::filters()
{
    QFETCH(QString, box);
    QFETCH(QString, choice);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(L, dives);

    // Not used by name in this test, but it must come first: its constructor points the cache
    // folder into a temporary one before the window can look for it.
    DiveListFixture cache;
    AppFixture fixture;
    createLogbook(fixture.logbookPath());
    const QByteArray before = DiveListFixture::contents(fixture.logbookPath());
    auto window = fixture.startWindow();
    DiveListWindow* list = openList(*window);
    QVERIFY(list);
    // Created after the list is open, so signals sent while opening don't count.
    QSignalSpy changed(list, &DiveListWindow::shownDivesChanged);

    if (!box.isEmpty())
        choose(*list, box.toLatin1().constData(), choice);
    // Skipping an empty limit leaves its box untouched, so the one-sided rows test a range with a
    // single end.
    for (const auto& [text, name] :
         {std::pair{from, "txtMinDepth"}, std::pair{to, "txtMaxDepth"}}) {
        if (text.isEmpty())
            continue;
        auto* depth = list->findChild<QLineEdit*>(QLatin1String(name));
        QTest::keyClicks(depth, text);
        QTest::keyClick(depth, Qt::Key_Return);
    }
    QCOMPARE(shown(*list), dives);
    QCOMPARE(list->countLine()->text(), QStringLiteral("%1 of 6 dives").arg(dives.size()));
    QVERIFY(!changed.isEmpty());

    // "Any" shows every dive again.
    if (!box.isEmpty())
        list->findChild<QComboBox*>(box)->setCurrentIndex(0);
    else
        for (QLineEdit* depth :
             {list->filterBar()->minDepthBox(), list->filterBar()->maxDepthBox()})
            depth->clear();
    // Entry 0 of a box, or two cleared depth boxes, must bring back the whole logbook in its own
    // order.
    QCOMPARE(shown(*list), (L{1, 2, 3, 4, 5, 6}));
    QVERIFY(fixture.errors.isEmpty());
    window.reset();
    // Filtering read the logbook, never wrote to it.
    QCOMPARE(DiveListFixture::contents(fixture.logbookPath()), before);
}

void TestDiveListFilters::filterAndSearchTogether()
{
    DiveListFixture cache;
    AppFixture fixture;
    createLogbook(fixture.logbookPath());
    auto window = fixture.startWindow();
    DiveListWindow* list = openList(*window);
    QVERIFY(list);

    // What the boxes offer comes from the dives: years newest first.
    auto* years = list->findChild<QComboBox*>(QStringLiteral("cboYear"));
    years->showPopup();
    QStringList offered;
    // Starts at 1 to leave out the entry that filters nothing. The six dives fall in three years,
    // each offered once.
    for (int i = 1; i < years->count(); ++i)
        offered << years->itemText(i);
    years->hidePopup();
    QCOMPARE(offered, (QStringList{"2022", "2021", "2019"}));

    QTest::keyClicks(list->searchBox(), QStringLiteral("blue"));
    QCOMPARE(shown(*list), (L{1, 3}));
    choose(*list, "cboYear", QStringLiteral("2021"));
    QCOMPARE(shown(*list), L{3});
    QCOMPARE(list->countLine()->text(), QStringLiteral("1 of 6 dives"));
    // The wreck dives, 1 and 2, are both from 2019, so with the year 2021 nothing is left.
    choose(*list, "cboTag", QStringLiteral("wreck"));
    QCOMPARE(shown(*list), L{});
    list->searchBox()->clear();
    // Clearing the words changes nothing yet, since year and tag still exclude each other; only
    // resetting the year leaves the two wreck dives.
    QCOMPARE(shown(*list), L{});
    years->setCurrentIndex(0);
    QCOMPARE(shown(*list), (L{1, 2}));
    QVERIFY(fixture.errors.isEmpty());
}

void TestDiveListFilters::detailsColumnsChosenAndRemembered()
{
    DiveListFixture cache;
    AppFixture fixture;
    createLogbook(fixture.logbookPath());
    // Goes through the columns by their index in the model, not by their position on screen, and
    // leaves out the hidden ones.
    const auto shownHeaders = [](DiveListWindow* list) {
        QStringList headers;
        for (int c = 0; c < list->model()->columnCount(); ++c) {
            if (!list->table()->isColumnHidden(c))
                headers << list->model()->headerData(c, Qt::Horizontal).toString();
        }
        return headers;
    };
    {
        // The block ends the first window's life before the second one starts; only what was saved
        // as settings carries over.
        auto window = fixture.startWindow();
        DiveListWindow* list = openList(*window);
        QVERIFY(list);
        // The menu is opened over the header, so the list has to be on screen first.
        QVERIFY(QTest::qWaitForWindowExposed(list));
        QHeaderView* header = list->table()->horizontalHeader();
        const auto pick = [&](const char* column) {
            // The header's context menu, as a right click opens it.
            const QPoint at(10, header->height() / 2);
            QContextMenuEvent click(QContextMenuEvent::Mouse, at,
                                    header->viewport()->mapToGlobal(at));
            QApplication::sendEvent(header->viewport(), &click);
            QMenu* menu = nullptr;
            // Retries for a while, as the menu need not be the active popup right after the event
            // is sent.
            QTRY_VERIFY((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())));
            QCOMPARE(menu->actions().size(), list->model()->columnCount());
            // The menu's actions are found by the stored column name, not by the heading: "O2
            // Fraction" is headed "Gas".
            auto* action = menu->findChild<QAction*>(QLatin1String(column));
            QVERIFY(action);
            action->trigger();
            menu->close();
        };
        pick("Location");
        pick("Trip");
        pick("O2 Fraction");
        pick("SAC m3/s");
        pick("Weight kg");
        // Location was picked too but is missing here: a pick turns a visible column off and a
        // hidden one on. The other four picks follow the seven columns still shown.
        QCOMPARE(shownHeaders(list),
                 (QStringList{"Dive Number", "Date", "Site Name", "Dive Buddy", "Depth (m)",
                              "Time (TBT) (min)", "Water Temperature (\u00baC)", "Trip",
                              "Weight (kg)", "Gas", "SAC"}));
        // The setting holds stored names joined by bars, so it stays the same when units change
        // the headings.
        QCOMPARE(fixture.readSetting(orvane::ColumnChooser::settingName(), "S").toString(),
                 QStringLiteral("Dive Number|Date|Site Name|Dive Buddy|Depth|Time (TBT)|"
                                "Water Temperature|Trip|Weight kg|O2 Fraction|SAC m3/s"));
    }
    // After a restart, in imperial units.
    fixture.writeSetting(QStringLiteral("metric"), QStringLiteral("B"), false);
    auto window = fixture.startWindow();
    DiveListWindow* list = openList(*window);
    QVERIFY(list);
    // Skips the seven columns that were there before the picks and checks the four picked ones;
    // the weight is now headed in pounds.
    QCOMPARE(shownHeaders(list).mid(7), (QStringList{"Trip", "Weight (lb)", "Gas", "SAC"}));
    const auto cell = [list](int row, const char* column) {
        const int c = int(orvane::DiveListColumns::storedValues().indexOf(QLatin1String(column)));
        return list->model()->data(list->model()->index(row, c)).toString();
    };
    QCOMPARE(cell(0, "Trip"), QStringLiteral("Red Sea 2019"));
    QCOMPARE(cell(0, "O2 Fraction"), QStringLiteral("EAN32"));
    // 16.0 l/min is 0.565 cubic feet a minute.
    QCOMPARE(cell(0, "SAC m3/s"), QStringLiteral("0.57 cuft/min"));
    // Row 5 is dive 6, which has no details: its trip is an empty text, not an error.
    QCOMPARE(cell(5, "Trip"), QString());
    QVERIFY(fixture.errors.isEmpty());
}

void TestDiveListFilters::followsEditsHereAndElsewhere()
{
    DiveListFixture cache;
    AppFixture fixture;
    createLogbook(fixture.logbookPath());
    auto window = fixture.startWindow();
    DiveListWindow* list = openList(*window);
    QVERIFY(list);
    choose(*list, "cboSite", QStringLiteral("Blue Hole"));
    QCOMPARE(shown(*list), (L{1, 3}));

    // Dive 1 renamed in the main window: it leaves the filter once written.
    window->ui()->txtSiteName->setFocus();
    // With the old name selected, typing replaces it instead of adding to it.
    window->ui()->txtSiteName->selectAll();
    QTest::keyClicks(window->ui()->txtSiteName, QStringLiteral("Arch"));
    // Moving on to the next dive is the step that gets the edit written.
    window->ui()->cmdMoveForward->click();
    QCOMPARE(shown(*list), L{3});
    // choose() fails unless the box offers "Arch", so this also checks that the choices follow the
    // edit.
    choose(*list, "cboSite", QStringLiteral("Arch"));
    QCOMPARE(shown(*list), L{1});

    // Another program renames dive 4 and tags it: seen when the list is
    // shown again.
    list->close();
    QVERIFY(!list->isVisible());
    // Goes straight to the file while the list is closed, so the running window takes no part in
    // the change.
    TestLogbook::execute(fixture.logbookPath(),
                         QStringLiteral("UPDATE \"Orvane Fields Table\" SET \"Site Name\" = "
                                        "'Arch' WHERE rowid = 4"));
    QCOMPARE(AppFixture::value(fixture.logbookPath(), 4, "Site Name").toString(),
             QStringLiteral("Arch"));
    DiveDetails tagged;
    tagged.tags = QStringList{QStringLiteral("reef")};
    DetailsFixture::write(fixture.logbookPath(), 4, tagged);
    list = openList(*window);
    QVERIFY(list->isVisible());
    // Retried because the change may take a moment to show. The site filter "Arch" is still set
    // from before the list was closed, so dive 4 joins dive 1.
    QTRY_COMPARE(shown(*list), (L{1, 4}));
    choose(*list, "cboTag", QStringLiteral("reef"));
    QCOMPARE(shown(*list), L{4});
    QVERIFY(QFile::exists(ListCache::pathFor(fixture.logbookPath())));
    QVERIFY(fixture.errors.isEmpty());
}

// The test class is declared in a .cpp file, so the moc output has to be included below for its
// slots to be known to Qt.
QTEST_MAIN(TestDiveListFilters)
#include "tst_divelist_filters.moc"
