/*
 * Checks the list model without a window: it opens temporary logbooks directly or follows a data
 * control, sorts and searches, and compares the row ids shown with expected ones. Most
 * expectations rest on the five dives made by dives(), whose gaps, ties, accents and text values
 * give the edge cases. Search results need the index, which arrives later than the rows, so tests
 * that search either wait for it or check what is shown until it comes. writtenRowTakesItsPlace()
 * differs in taking its expected order from a second, freshly sorted model.
 */
#include "DataControl.h"
#include "DiveListFixture.h"
#include "DiveListModel.h"
#include "SearchIndex.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>

using orvane::DataControl;
using orvane::DiveListModel;

// Lets a QVariant hold a sort order, which the test table needs for its column of that type.
Q_DECLARE_METATYPE(Qt::SortOrder)

// The dive list's model over temporary logbooks: sort orders per kind of
// column, search words, the count line, and following the data control.
class TestDiveListModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sortOrders_data();
    void sortOrders();
    void search_data();
    void search();
    void countLineGroupsDigits();
    void searchWaitsForTheIndexWithoutBlocking();
    void followsAddsEditsAndDeletes();
    void writtenRowTakesItsPlace_data();
    void writtenRowTakesItsPlace();
    void reloadsWhenAnotherLogbookOpens();
    void indexNoticesChangesBehindTheProgramsBack();
    void leavesTheLogbookAsItWas();
    void unreadableLogbookIsReported();

private:
    static QList<QVariantMap> dives(bool numbersAsText = false);
    static QList<qint64> shownRowIds(const DiveListModel& model);
    static QStringList column(const DiveListModel& model, int column);
};

void TestDiveListModel::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
}

// Rowids 1 to 5, in this order.
QList<QVariantMap> TestDiveListModel::dives(bool numbersAsText)
{
    // With numbersAsText a value such as 30.5 is stored as the text "30.5", so the same dives can
    // test both kinds of storage.
    const auto n = [numbersAsText](double value) {
        return numbersAsText ? QVariant(QString::number(value)) : QVariant(value);
    };
    // Dive 3 has no number, date, site or buddy and a depth that is a word. Dives 2 and 5 share
    // the depth 30.5, and dive 5 has neither buddy nor temperature. The sort and search tables
    // below depend on these gaps and ties.
    return {
        {{"Dive Number", n(3)},
         {"Date", "2021-05-01"},
         {"Site Name", QStringLiteral("\u00c9den Rock")},
         {"Location", "Dahab"},
         {"Dive Buddy", "anna"},
         {"Depth", n(18)},
         {"Time (TBT)", n(40)},
         {"Water Temperature", n(24)},
         {"Memo", "Saw a turtle"}},
        {{"Dive Number", n(1)},
         {"Date", "2019-07-14"},
         {"Site Name", "wreck of the Thistlegorm"},
         {"Dive Buddy", "Tom"},
         {"Depth", n(30.5)},
         {"Time (TBT)", n(35)},
         {"Water Temperature", n(22)},
         {"Memo", QStringLiteral("Strong current near the caf\u00e9")}},
        {{"Depth", "deep"}, {"Memo", "Night dive"}},
        {{"Dive Number", n(10)},
         {"Date", "2019-01-02"},
         {"Site Name", "Blue Hole"},
         {"Location", QStringLiteral("Stra\u00dfe von Tiran")},
         {"Dive Buddy", "Anna Keller"},
         {"Depth", n(9)},
         {"Time (TBT)", n(62)},
         {"Water Temperature", n(8.5)}},
        {{"Dive Number", n(2)},
         {"Date", "2020-12-31"},
         {"Site Name", "canyon"},
         {"Location", QStringLiteral("\u00c6r\u00f8")},
         {"Depth", n(30.5)},
         {"Time (TBT)", n(50)}},
    };
}

// Gives the row ids in the order shown, so comparing the lists checks both the filter and the
// sort.
QList<qint64> TestDiveListModel::shownRowIds(const DiveListModel& model)
{
    QList<qint64> ids;
    for (int row = 0; row < model.rowCount(); ++row)
        ids << model.rowIdAt(row);
    return ids;
}

QStringList TestDiveListModel::column(const DiveListModel& model, int column)
{
    QStringList texts;
    for (int row = 0; row < model.rowCount(); ++row)
        texts << model.data(model.index(row, column)).toString();
    return texts;
}

void TestDiveListModel::sortOrders_data()
{
    QTest::addColumn<bool>("numbersAsText");
    QTest::addColumn<int>("column");
    QTest::addColumn<Qt::SortOrder>("order");
    QTest::addColumn<QList<qint64>>("rowIds");

    const auto up = Qt::AscendingOrder;
    const auto down = Qt::DescendingOrder;
    using L = QList<qint64>;
    // Column -1 means no sort.
    QTest::newRow("logbook order") << false << -1 << up << L{1, 2, 3, 4, 5};
    // The numbers of dives 1 to 5 are 3, 1, none, 10 and 2, so by value the order is 2, 5, 1, 4,
    // and dive 3 comes last.
    QTest::newRow("dive number, empty last") << false << 0 << up << L{2, 5, 1, 4, 3};
    // The exact reverse of the row above, so the empty number comes first here.
    QTest::newRow("dive number reversed") << false << 0 << down << L{3, 4, 1, 5, 2};
    // Compared as text, "10" would come before "2" and dive 4 would move ahead of dive 5.
    QTest::newRow("dive numbers kept as text sort as numbers")
        << true << 0 << up << L{2, 5, 1, 4, 3};
    QTest::newRow("date by date") << false << 1 << up << L{4, 2, 5, 1, 3};
    // Blue Hole, canyon, Éden Rock, wreck: compared by character code, the lower-case names would
    // come after Blue Hole and É after them all.
    QTest::newRow("site in the locale's collation") << false << 2 << up << L{4, 5, 1, 2, 3};
    // "anna" comes before "Anna Keller", then Tom; dives 3 and 5 have no buddy and keep their
    // logbook order.
    QTest::newRow("buddy, case aside") << false << 4 << up << L{1, 4, 2, 3, 5};
    // 9, 18, then 30.5 twice with dive 2 before dive 5, and the word "deep" after the numbers.
    QTest::newRow("depth: ties in logbook order, text after numbers")
        << false << 5 << up << L{4, 1, 2, 5, 3};
    QTest::newRow("depth kept as text") << true << 5 << up << L{4, 1, 2, 5, 3};
    QTest::newRow("time") << false << 6 << up << L{2, 1, 5, 4, 3};
    // 8.5, 22 and 24, then dives 3 and 5, both without a temperature, in logbook order.
    QTest::newRow("water temperature, two empty") << false << 7 << up << L{4, 2, 1, 3, 5};
}

void TestDiveListModel::sortOrders()
{
    QFETCH(bool, numbersAsText);
    QFETCH(int, column);
    QFETCH(Qt::SortOrder, order);
    QFETCH(QList<qint64>, rowIds);

    DiveListFixture fixture;
    TestLogbook::create(fixture.path(), dives(numbersAsText), numbersAsText);
    DiveListModel model;
    model.open(fixture.path());
    // Sorting needs only the rows, so nothing waits for the search index here.
    model.sort(column, order);
    QCOMPARE(shownRowIds(model), rowIds);
}

void TestDiveListModel::search_data()
{
    QTest::addColumn<QString>("words");
    QTest::addColumn<QList<qint64>>("rowIds");

    using L = QList<qint64>;
    // Blanks hold no word, so they filter nothing rather than match nothing.
    QTest::newRow("nothing typed shows every dive") << "  " << L{1, 2, 3, 4, 5};
    QTest::newRow("any case") << "ANNA" << L{1, 4};
    // Dive 1 has "anna" but not "keller", so only dive 4 passes.
    QTest::newRow("every word must match") << "anna keller" << L{4};
    // The word found is "Thistlegorm", the last in its site name: a match may begin at any word,
    // not just at the start of the field.
    QTest::newRow("beginning of a word") << "thistle" << L{2};
    QTest::newRow("accents aside: cafe finds caf\u00e9") << "cafe" << L{2};
    QTest::newRow("accent typed finds the plain word") << QStringLiteral("\u00e9den") << L{1};
    // The ß is matched as ss, whichever of the two was typed; the next rows do the same for Æ as
    // ae and ø as o.
    QTest::newRow("strasse finds Stra\u00dfe") << "strasse" << L{4};
    QTest::newRow("\u00df typed finds it too") << QStringLiteral("STRA\u00dfE") << L{4};
    QTest::newRow("aero finds \u00c6r\u00f8") << "aero" << L{5};
    QTest::newRow("\u00e6r\u00f8 typed finds it too") << QStringLiteral("\u00e6r\u00f8") << L{5};
    QTest::newRow("a word only in the memo") << "turtle" << L{1};
    QTest::newRow("the dive number") << "10" << L{4};
    QTest::newRow("the year of the date") << "2019" << L{2, 4};
    // Dive 2 has "wreck" in its site, 2019 in its date and Tom as buddy; the words need not share
    // a field.
    QTest::newRow("words from several fields") << "wreck 2019 tom" << L{2};
    QTest::newRow("no dive matches") << "manta" << L{};
    // Characters that have a meaning in search syntax must not cause an error; with no word left
    // the list stays whole.
    QTest::newRow("punctuation is no word") << "\" * ( )" << L{1, 2, 3, 4, 5};
}

void TestDiveListModel::search()
{
    QFETCH(QString, words);
    QFETCH(QList<qint64>, rowIds);

    DiveListFixture fixture;
    TestLogbook::create(fixture.path(), dives());
    DiveListModel model;
    model.open(fixture.path());
    model.waitForSearchIndex();
    QVERIFY(model.searchReady());
    model.setSearchText(words);
    QCOMPARE(shownRowIds(model), rowIds);

    // A sort keeps the search, and clearing it shows every dive again.
    model.sort(0, Qt::DescendingOrder);
    QCOMPARE(model.rowCount(), int(rowIds.size()));
    model.setSearchText(QString());
    QCOMPARE(model.rowCount(), 5);
}

void TestDiveListModel::countLineGroupsDigits()
{
    DiveListFixture fixture;
    QList<QVariantMap> many;
    // Numbers divisible by 32 get the other site: 1204 / 32 is 37.6, so 37 dives match "manta"
    // below.
    for (int n = 1; n <= 1204; ++n)
        many.append({{"Dive Number", n}, {"Site Name", n % 32 == 0 ? "Manta Point" : "Reef"}});
    TestLogbook::create(fixture.path(), many);
    DiveListModel model;
    model.open(fixture.path());
    // The comma comes from the UK locale set in initTestCase().
    QCOMPARE(model.countText(), QStringLiteral("1,204 of 1,204 dives"));
    model.waitForSearchIndex();
    model.setSearchText(QStringLiteral("manta"));
    QCOMPARE(model.countText(), QStringLiteral("37 of 1,204 dives"));

    // One dive is "1 dive".
    const QString single = fixture.path(QStringLiteral("single.mdb"));
    TestLogbook::create(single, {{{"Dive Number", 1}}});
    // Opening a second file on the same model replaces the first one's dives and counts.
    model.open(single);
    QCOMPARE(model.countText(), QStringLiteral("1 of 1 dive"));
}

void TestDiveListModel::searchWaitsForTheIndexWithoutBlocking()
{
    DiveListFixture fixture;
    TestLogbook::create(fixture.path(), dives());
    DiveListModel model;
    // The spy has to exist before open(), or an early signal would be missed.
    QSignalSpy ready(&model, &DiveListModel::searchReadyChanged);
    model.open(fixture.path());
    // The index is handed over through the event loop, never while opening.
    QVERIFY(!model.searchReady());
    model.setSearchText(QStringLiteral("turtle"));
    // Until the index is there, the words are kept but hide nothing, so all five dives remain.
    QCOMPARE(model.rowCount(), 5);
    QVERIFY(ready.wait(10000));
    // The waiting words take effect once the index is ready, without being set again.
    QCOMPARE(shownRowIds(model), QList<qint64>{1});
}

void TestDiveListModel::followsAddsEditsAndDeletes()
{
    DiveListFixture fixture;
    TestLogbook::create(fixture.path(), dives());
    DataControl data;
    data.setDatabaseName(fixture.path());
    data.Refresh();
    DiveListModel model;
    // follow() takes the logbook and the current dive from the data control, so no call to open()
    // is needed.
    model.follow(data);
    model.waitForSearchIndex();
    QCOMPARE(model.currentDive(), 1);
    QVERIFY(model.data(model.index(0, 0), DiveListModel::CurrentDiveRole).toBool());

    // Kept by reference: the edits must go through the control's own recordset for the model to
    // follow them.
    orvane::Recordset& set = data.recordset();
    set.AddNew();
    set.Fields(QStringLiteral("Dive Number")).setValue(6);
    set.Fields(QStringLiteral("Site Name")).setValue(QStringLiteral("Manta Point"));
    set.Update();
    QCOMPARE(model.rowCount(), 6);
    QCOMPARE(column(model, 2).last(), QStringLiteral("Manta Point"));
    model.setSearchText(QStringLiteral("manta"));
    // The new dive got rowid 6 and is found at once, with no second wait for the index.
    QCOMPARE(shownRowIds(model), QList<qint64>{6});

    // An edit, once written, shows and is found; the search follows it.
    set.MoveFirst();
    set.Edit();
    set.Fields(QStringLiteral("Site Name")).setValue(QStringLiteral("Manta Reef"));
    set.Update();
    // Dive 1 joins the result although the search words were not set again.
    QCOMPARE(shownRowIds(model), (QList<qint64>{1, 6}));
    QCOMPARE(column(model, 2).first(), QStringLiteral("Manta Reef"));

    model.setSearchText(QString());
    model.sort(0, Qt::DescendingOrder);
    set.MoveTo(6);
    QCOMPARE(model.currentDive(), 6);
    set.Delete();
    QCOMPARE(model.rowCount(), 5);
    // Numbers from high to low, with the empty one first: none, 10, 3, 2, 1. The deleted dive 6 is
    // gone.
    QCOMPARE(shownRowIds(model), (QList<qint64>{3, 4, 1, 5, 2}));
    model.setSearchText(QStringLiteral("manta"));
    // Dive 6 must be gone from the search too, which leaves dive 1 under its new name.
    QCOMPARE(shownRowIds(model), QList<qint64>{1});
}

void TestDiveListModel::writtenRowTakesItsPlace_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<Qt::SortOrder>("order");
    QTest::addColumn<qint64>("rowId"); // 0: a new dive
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("value");

    const auto up = Qt::AscendingOrder;
    const auto down = Qt::DescendingOrder;
    // 0.5 is below the lowest number, 1, so dive 4 goes from last of the numbered dives to first.
    QTest::newRow("number moves up") << 0 << up << qint64(4) << "Dive Number" << QVariant(0.5);
    QTest::newRow("number moves down, reversed")
        << 0 << down << qint64(2) << "Dive Number" << QVariant(7);
    QTest::newRow("number emptied goes last")
        << 0 << up << qint64(1) << "Dive Number" << QVariant();
    // Dive 5 also has the number 2; on a tie the lower rowid, dive 4, comes first.
    QTest::newRow("number ties with another: logbook order")
        << 0 << up << qint64(4) << "Dive Number" << QVariant(2);
    QTest::newRow("date to the front")
        << 1 << up << qint64(1) << "Date" << QVariant(QStringLiteral("2018-02-03"));
    QTest::newRow("date emptied goes last")
        << 1 << up << qint64(4) << "Date" << QVariant(QString());
    // "école" belongs between canyon and Éden Rock, and dive 3 had no site before, so it leaves
    // the empty ones at the end.
    QTest::newRow("site in the collation")
        << 2 << up << qint64(3) << "Site Name" << QVariant(QStringLiteral("\u00e9cole"));
    // Dive 5 is already "canyon", so only the case tells the two names apart.
    QTest::newRow("site differing in case only")
        << 2 << up << qint64(2) << "Site Name" << QVariant(QStringLiteral("Canyon"));
    QTest::newRow("site, reversed")
        << 2 << down << qint64(5) << "Site Name" << QVariant(QStringLiteral("Alpha"));
    // The depth keeps its value, so the row must stay where it is.
    QTest::newRow("depth stays") << 5 << up << qint64(1) << "Depth" << QVariant(18.0);
    // 20 falls between dive 1 at 18 and the two dives at 30.5.
    QTest::newRow("new dive in a sort") << 5 << up << qint64(0) << "Depth" << QVariant(20.0);
    QTest::newRow("new dive, reversed")
        << 2 << down << qint64(0) << "Site Name" << QVariant(QStringLiteral("Blue Lagoon"));
    QTest::newRow("logbook order")
        << -1 << up << qint64(3) << "Site Name" << QVariant(QStringLiteral("Zenobia"));
}

// With a sort shown, a written row moves to its place: the order is the one
// a fresh sort gives, and the list is not made anew (the view keeps its
// selection and scroll position).
void TestDiveListModel::writtenRowTakesItsPlace()
{
    QFETCH(int, column);
    QFETCH(Qt::SortOrder, order);
    QFETCH(qint64, rowId);
    QFETCH(QString, field);
    QFETCH(QVariant, value);

    DiveListFixture fixture;
    // The dives are stored as text while some rows write numbers, so the sort has to cope with
    // both in one column.
    TestLogbook::create(fixture.path(), dives(true), true);
    DataControl data;
    data.setDatabaseName(fixture.path());
    data.Refresh();
    DiveListModel model;
    model.follow(data);
    model.sort(column, order);
    // Watches from after the first sort, so only a reset caused by the write is counted.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);

    orvane::Recordset& set = data.recordset();
    if (rowId) {
        set.MoveTo(rowId);
        set.Edit();
    } else {
        set.AddNew();
    }
    set.Fields(field).setValue(value);
    set.Update();

    // Reads the file anew, so it gives the expected order and also shows that the write reached
    // the logbook.
    DiveListModel fresh;
    fresh.open(fixture.path());
    fresh.sort(column, order);
    QCOMPARE(model.rowCount(), fresh.rowCount());
    QCOMPARE(shownRowIds(model), shownRowIds(fresh));
    QCOMPARE(resets.count(), 0);
}

void TestDiveListModel::reloadsWhenAnotherLogbookOpens()
{
    DiveListFixture fixture;
    TestLogbook::create(fixture.path(), dives());
    const QString other = fixture.path(QStringLiteral("other.mdb"));
    TestLogbook::create(other, {{{"Dive Number", 1}, {"Site Name", "Shark Reef"}}});
    DataControl data;
    data.setDatabaseName(fixture.path());
    data.Refresh();
    DiveListModel model;
    model.follow(data);
    // Set while the first logbook, which has no shark in it, is open; the words are still set when
    // the second one replaces it.
    model.setSearchText(QStringLiteral("shark"));

    data.setDatabaseName(other);
    data.Refresh();
    // The total comes with the rows and needs no index, so it is checked before waiting.
    QCOMPARE(model.totalDives(), 1);
    model.waitForSearchIndex();
    QCOMPARE(column(model, 2), QStringList{"Shark Reef"});

    data.Database().Close();
    // Closing the database from the control's side must empty the model that follows it.
    QCOMPARE(model.rowCount(), 0);
    QVERIFY(!model.isOpen());
}

void TestDiveListModel::indexNoticesChangesBehindTheProgramsBack()
{
    DiveListFixture fixture;
    TestLogbook::create(fixture.path(), dives());
    {
        // The first model builds the index file and is destroyed before the logbook changes, so
        // the second one finds an index that is out of date.
        DiveListModel model;
        model.open(fixture.path());
        model.waitForSearchIndex();
    }
    QVERIFY(QFile::exists(orvane::SearchIndex::pathFor(fixture.path())));
    QVERIFY(orvane::SearchIndex::pathFor(fixture.path())
                .startsWith(qEnvironmentVariable("XDG_CACHE_HOME")));

    // Both statements change the file while no model is open, so nothing can tell the program
    // about them.
    TestLogbook::execute(fixture.path(),
                         QStringLiteral("UPDATE \"Orvane Fields Table\" SET Memo = 'Manta "
                                        "cleaning station' WHERE rowid = 3;"
                                        "DELETE FROM \"Orvane Fields Table\" WHERE rowid = 1"));
    DiveListModel model;
    model.open(fixture.path());
    model.waitForSearchIndex();
    model.setSearchText(QStringLiteral("manta"));
    // The new memo is found, and the next two searches check that the old memo of dive 3 and the
    // deleted dive 1 are forgotten.
    QCOMPARE(shownRowIds(model), QList<qint64>{3});
    model.setSearchText(QStringLiteral("night"));
    QCOMPARE(shownRowIds(model), QList<qint64>{});
    model.setSearchText(QStringLiteral("turtle"));
    QCOMPARE(shownRowIds(model), QList<qint64>{});
}

void TestDiveListModel::leavesTheLogbookAsItWas()
{
    DiveListFixture fixture;
    TestLogbook::create(fixture.path(), dives());
    const QByteArray before = DiveListFixture::contents(fixture.path());
    // An empty name gives the folder itself. Only files are listed, so the cache subfolder doesn't
    // count, but a file left beside the logbook would.
    const QStringList filesBefore = QDir(fixture.path(QString())).entryList(QDir::Files);
    {
        DiveListModel model;
        model.open(fixture.path());
        model.waitForSearchIndex();
        // Runs through opening, indexing, sorting by each column, searching and reading a cell
        // before the file is compared again.
        for (int column = 0; column < model.columnCount(); ++column)
            model.sort(column, Qt::AscendingOrder);
        model.setSearchText(QStringLiteral("anna"));
        QCOMPARE(model.rowCount(), 2);
        model.data(model.index(0, 0));
    }
    QCOMPARE(DiveListFixture::contents(fixture.path()), before);
    QCOMPARE(QDir(fixture.path(QString())).entryList(QDir::Files), filesBefore);
}

void TestDiveListModel::unreadableLogbookIsReported()
{
    DiveListFixture fixture;
    QFile junk(fixture.path(QStringLiteral("junk.mdb")));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    // The bytes lack the header of an SQLite file. SQLite may open such a file without complaint
    // and report the error only when it is first read.
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    DiveListModel model;
    try {
        model.open(junk.fileName());
        // Reached only if open() does not throw; without it the test would go on as if the error
        // had come.
        QFAIL("a file that is no logbook was opened");
    } catch (const orvane::RuntimeError& error) {
        // The message has to name the file.
        QVERIFY(error.text().contains(QStringLiteral("junk.mdb")));
    }
    // After the failure the model is empty but usable, and its count line says "dives" for zero.
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.countText(), QStringLiteral("0 of 0 dives"));
}

// As this class too is declared in a .cpp file, its moc output is included below.
QTEST_MAIN(TestDiveListModel)
#include "tst_divelist_model.moc"
