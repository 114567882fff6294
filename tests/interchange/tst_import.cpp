/*
 * Runs dive files through LogbookImport into logbooks in a temporary directory, then compares both
 * the returned ImportSummary and the rows read back from the logbook. The XML cases go through
 * importFile, which writes the bytes to disk, opens a reader on them and runs the import;
 * importIntoNew puts a newly created logbook in front of that. The last two tests skip parsing and
 * hand ImportedDive values to the import through a ListReader. The slots share one temporary
 * directory and nothing else, so each works on a logbook file name of its own or removes the old
 * file first.
 */
#include "Fixtures.h"
#include "InterchangeFixture.h"

#include "DiveFiles.h"
#include "DiveMapper.h"
#include "DiveProfile.h"
#include "InterchangeErrors.h"
#include "LogbookImport.h"
#include "RuntimeError.h"
#include "SafetyFixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace orvane;

// Test data columns keep their values as QVariant, so addColumn and QFETCH need ImportedDive known
// as a metatype. The macro has to stand outside any namespace and ahead of the first use of the
// type in a column.
Q_DECLARE_METATYPE(orvane::ImportedDive)

namespace {

// A missing column and a null one both come back as an empty string, so comparing with QString()
// means "nothing stored" without telling the two apart.
QString text(const QVariantMap& row, const char* field)
{
    return row.value(QLatin1String(field)).toString();
}

} // namespace

// The batch import into a logbook file: values and units, the memo block,
// duplicates, order and numbering, and a logbook left as it was when
// anything goes wrong.
class TestImport : public QObject
{
    Q_OBJECT

private slots:
    void importsInDateOrderAndNumbersTheRest();
    void convertsIntoTheShownUnits_data();
    void convertsIntoTheShownUnits();
    void importingTwiceAddsNothing();
    void cancelLeavesTheLogbookAsItWas();
    void damagedFileLeavesTheLogbookAsItWas();
    void summaryText_data();
    void summaryText();
    void sameDiveOnlyWhenNothingTellsThemApart_data();
    void sameDiveOnlyWhenNothingTellsThemApart();
    void numbersSharedWithDivesHereAreNamed();
    void valuesNoDiveCanHaveAreLeftEmpty();
    void entriesWithNothingOfADiveAreLeftOut();
    void whatTheFileImpliesIsFilledIn();
    void overlongTextIsCutAndNamed();
    void downloadedDiveIsKnownByComputerAndStart_data();
    void downloadedDiveIsKnownByComputerAndStart();
    void valuesLeftBehindAndOtherActivitiesAreNamed();

private:
    // Imports into a new logbook of this name; *path gets its path.
    ImportSummary importIntoNew(const char* name, const QByteArray& bytes, QString* path,
                                const QList<QVariantMap>& rows = {});
    // Writes the bytes to a file, imports it into an existing logbook and fills *summary. An
    // exception from opening or importing passes through to the caller and leaves *summary
    // untouched. Leaving out the progress callback passes an empty function.
    QString importFile(const QString& logbook, const QByteArray& bytes, bool metric,
                       ImportSummary* summary, const LogbookImport::Progress& progress = {});
    // Removed with its contents when the test object goes, so logbooks outlive the single slot or
    // data row that made them.
    QTemporaryDir m_dir;
};

QString TestImport::importFile(const QString& logbook, const QByteArray& bytes, bool metric,
                               ImportSummary* summary, const LogbookImport::Progress& progress)
{
    // One name serves all imports and is overwritten each time. UDDF text is written under it too,
    // so these tests depend on the format being recognised by more than the suffix.
    const QString file = m_dir.filePath(QStringLiteral("in.ssrf"));
    InterchangeFixture::writeFile(file, bytes);
    // The reader and the import get the same units; metric decides whether the logbook's columns
    // hold metres and Celsius or feet and Fahrenheit.
    const LogbookUnits units(metric);
    auto reader = DiveFiles::openForImport(file, units);
    *summary = LogbookImport(logbook, units).run(*reader, progress);
    return file;
}

// Imports in metric units. The rows, if given, are in the logbook before the import starts and act
// as the dives already here.
ImportSummary TestImport::importIntoNew(const char* name, const QByteArray& bytes, QString* path,
                                        const QList<QVariantMap>& rows)
{
    *path = m_dir.filePath(QString::fromLatin1(name));
    // Data rows of one test reuse a name, such as duplicates.mdb, and the directory is still there
    // from the row before. Without the removal, a logbook of an earlier row would be in the way.
    QFile::remove(*path);
    TestLogbook::create(*path, rows);
    ImportSummary summary;
    importFile(*path, bytes, true, &summary);
    return summary;
}

// The fixture yields four dives for a logbook that holds one from 2019: three are added and one is
// skipped as a duplicate. Row order, numbers and row ids are then read back together, because
// sorting and numbering both touch the rows just written.
void TestImport::importsInDateOrderAndNumbersTheRest()
{
    const QString logbook = m_dir.filePath(QStringLiteral("order.mdb"));
    TestLogbook::create(logbook, {{{"Dive Number", 40}, {"Date", "2019-01-01"}}});
    ImportSummary summary;
    importFile(logbook, Fixtures::OutOfOrderDivelog, true, &summary);
    QCOMPARE(summary.imported, 3);
    QCOMPARE(summary.duplicates, 1);
    // A value that cannot be read costs the dive only that value: dive 12 is still imported, and
    // its air temperature is null in the row checked below.
    QCOMPARE(summary.unreadable, QStringList{"dive 12: air temperature"});

    const auto rows = InterchangeFixture::rows(logbook);
    QCOMPARE(rows.size(), 4);
    QStringList dates;
    QList<double> numbers;
    for (const auto& row : rows) {
        dates << text(row, "Date");
        numbers << row.value("Dive Number").toDouble();
    }
    QCOMPARE(dates, QStringList({"2019-01-01", "2020-05-01", "2020-05-02", "2020-05-03"}));
    // The dive without a number follows the highest of the logbook and file.
    QCOMPARE(numbers, QList<double>({40, 10, 41, 12}));
    // Moved into date order behind the rows they were first written as.
    QCOMPARE(summary.firstRowId, qint64(5));

    const QVariantMap third = rows.last();
    QCOMPARE(third.value("Depth").toDouble(), 20.0);
    QCOMPARE(third.value("Water Temperature").toDouble(), -1.5);
    QVERIFY(third.value("Outside Temperature").isNull());
    QCOMPARE(third.value("Time (TBT)").toDouble(), 40.0);
    // Time of entry and computer are details, written with the dive.
    QCOMPARE(text(third, "Memo"), QStringLiteral("Third"));
    // Details are keyed by the row id of the dive, so they must follow it to its final row: the
    // third dive ends as 7, the last of 5 to 7. The duration is kept here in whole seconds, 2400
    // for the 40 minutes in the row.
    QCOMPARE(
        SafetyFixture::rows(logbook,
                            QStringLiteral(
                                R"(SELECT "Entry Time", "Computer Model", "Duration s"
        FROM "Orvane Dive Details" WHERE "Dive" = 7)")),
        (QList<QVariantList>{{QStringLiteral("09:00:00"), QStringLiteral("Wrist"), qint64(2400)}}));
    const auto profile = DiveProfile::parse(third.value("Dive Proffile").toByteArray());
    QVERIFY(profile);
    // Points are minutes and depth: 20 m at 10 minutes, back at the surface after 40.
    QCOMPARE(profile->points(), (QList<ProfilePoint>{{0, 0}, {10, 20}, {40, 0}}));
}

void TestImport::convertsIntoTheShownUnits_data()
{
    QTest::addColumn<bool>("metric");
    QTest::addColumn<double>("depth");
    QTest::addColumn<double>("water");
    QTest::addColumn<double>("air");
    QTest::newRow("metric") << true << 18.5 << 12.0 << 25.0;
    QTest::newRow("imperial") << false << 60.6955380577 << 53.6 << 77.0;
}

void TestImport::convertsIntoTheShownUnits()
{
    QFETCH(bool, metric);
    QFETCH(double, depth);
    QFETCH(double, water);
    QFETCH(double, air);
    const QString logbook = m_dir.filePath(QStringLiteral("units.mdb"));
    TestLogbook::create(logbook);
    ImportSummary summary;
    importFile(
        logbook,
        "<uddf><profiledata><repetitiongroup><dive><informationbeforedive>"
        "<datetime>2021-02-03T00:00:00</datetime><airtemperature>298.15</airtemperature>"
        "</informationbeforedive><samples><waypoint><depth>18.5</depth><divetime>90"
        "</divetime></waypoint></samples><informationafterdive><greatestdepth>18.5"
        "</greatestdepth><lowesttemperature>285.15</lowesttemperature><diveduration>2730"
        "</diveduration></informationafterdive></dive></repetitiongroup></profiledata></uddf>",
        metric, &summary);
    QCOMPARE(summary.imported, 1);
    const QVariantMap row = InterchangeFixture::rows(logbook).first();
    QCOMPARE(row.value("Depth").toDouble(), depth);
    QCOMPARE(row.value("Water Temperature").toDouble(), water);
    QCOMPARE(row.value("Outside Temperature").toDouble(), air);
    // 2730 s / 60 = 45.5 minutes; time does not depend on the metric setting.
    QCOMPARE(row.value("Time (TBT)").toDouble(), 45.5);
    QCOMPARE(text(row, "Date"), QStringLiteral("2021-02-03"));
    // Midnight is what programs write when no time was logged.
    QVERIFY(!text(row, "Memo").contains(QLatin1String("Time of entry")));
    const auto profile = DiveProfile::parse(row.value("Dive Proffile").toByteArray());
    // The profile is converted along with the row: the waypoint at 90 s becomes minute 1.5, and
    // its depth is in the logbook's unit, not in metres as in the file.
    QCOMPARE(profile->points().first(), (ProfilePoint{1.5, depth}));
}

// Run in imperial units, so the second pass has to match metres from the file with feet in the
// logbook. A comparison without conversion would take each dive for a new one.
void TestImport::importingTwiceAddsNothing()
{
    const QString logbook = m_dir.filePath(QStringLiteral("twice.mdb"));
    TestLogbook::create(logbook);
    ImportSummary first;
    importFile(logbook, Fixtures::OutOfOrderDivelog, false, &first);
    ImportSummary second;
    importFile(logbook, Fixtures::OutOfOrderDivelog, false, &second);
    QCOMPARE(second.imported, 0);
    // All four dives of the file count now: the three the first run added and the one it had
    // already skipped.
    QCOMPARE(second.duplicates, 4);
    QCOMPARE(InterchangeFixture::rows(logbook).size(), 3);
    // Zero stands for "no row added"; there is no first new row to point to.
    QCOMPARE(second.firstRowId, qint64(0));
}

// The progress callback returns true to go on and false to stop. Cancelling is an ordinary result,
// reported through summary.cancelled and its own text, not an exception.
void TestImport::cancelLeavesTheLogbookAsItWas()
{
    const QString logbook = m_dir.filePath(QStringLiteral("cancel.mdb"));
    TestLogbook::create(logbook, {{{"Dive Number", 1}}});
    const auto before = InterchangeFixture::rows(logbook);
    int calls = 0;
    ImportSummary summary;
    importFile(logbook, Fixtures::OutOfOrderDivelog, true, &summary,
               [&](double) { return ++calls < 2; });
    QVERIFY(summary.cancelled);
    QCOMPARE(summary.text(), QStringLiteral("Import cancelled; nothing was imported."));
    QCOMPARE(InterchangeFixture::rows(logbook), before);
}

// Malformed XML is met only while the dives are being read, so good dives come before the error.
// None of them may stay in the logbook when the exception leaves the import.
void TestImport::damagedFileLeavesTheLogbookAsItWas()
{
    const QString logbook = m_dir.filePath(QStringLiteral("damaged.mdb"));
    TestLogbook::create(logbook, {{{"Dive Number", 1}}});
    const auto before = InterchangeFixture::rows(logbook);
    QByteArray damaged = Fixtures::OutOfOrderDivelog;
    // The stray '<' inside the start tag breaks the XML at that dive. The search text has to match
    // the fixture letter for letter; if it does not, nothing is replaced, the import succeeds and
    // QFAIL below reports it.
    damaged.replace("<dive date='2020-05-02'", "<dive date='2020-05-02'<"); // after two dives
    ImportSummary summary;
    try {
        importFile(logbook, damaged, true, &summary);
        // Reached only when the import did not throw. QFAIL returns from the function, so the
        // comparison after the try block is not run in that case.
        QFAIL("no error");
    } catch (const RuntimeError& error) {
        QCOMPARE(error.number(), InterchangeErrors::Malformed);
        // The position is part of the message so that the user can find the spot in the file; the
        // text is printed on failure because the line depends on the fixture's layout.
        QVERIFY2(error.text().contains(QLatin1String("line 12, column")), qPrintable(error.text()));
        QVERIFY(error.text().contains(QLatin1String("Nothing was imported")));
    }
    QCOMPARE(InterchangeFixture::rows(logbook), before);
}

// The imported count is shown even at 0, while the other parts appear only when they have
// something to say. The nouns follow the count, as in "1 value" and "2 values".
void TestImport::summaryText_data()
{
    QTest::addColumn<int>("imported");
    QTest::addColumn<int>("duplicates");
    QTest::addColumn<QStringList>("unreadable");
    QTest::addColumn<QString>("expected");
    QTest::newRow("all parts") << 29 << 2 << QStringList{"dive 17: water temperature"}
                               << "Imported 29 dives; 2 already in the logbook; 1 value could not "
                                  "be read (dive 17: water temperature)";
    QTest::newRow("one dive") << 1 << 0 << QStringList() << "Imported 1 dive";
    QTest::newRow("two values") << 0 << 3 << QStringList{"dive 1: depth", "dive 2: date"}
                                << "Imported 0 dives; 3 already in the logbook; 2 values could "
                                   "not be read (dive 1: depth; dive 2: date)";
}

// Fills a summary by hand and asks for its text, so wording and plurals are covered without an
// import.
void TestImport::summaryText()
{
    QFETCH(int, imported);
    QFETCH(int, duplicates);
    QFETCH(QStringList, unreadable);
    QFETCH(QString, expected);
    ImportSummary summary;
    summary.imported = imported;
    summary.duplicates = duplicates;
    summary.unreadable = unreadable;
    QCOMPARE(summary.text(), expected);
}

namespace {

// An XML dive log of these <dive> elements.
QByteArray divelog(const QByteArray& dives)
{
    return "<divelog program='other' version='3'><dives>\n" + dives + "</dives></divelog>\n";
}

// A UDDF file of these <dive> elements.
QByteArray uddf(const QByteArray& dives)
{
    return "<uddf><profiledata><repetitiongroup>" + dives
        + "</repetitiongroup></profiledata></uddf>";
}

// A row as an earlier import left it, with the start time only as a memo line and no entry in the
// details table. The values given replace the defaults of the same name; an invalid QVariant()
// makes a column empty.
QVariantMap loggedDive(const QVariantMap& values)
{
    QVariantMap row = {{"Dive Number", 7},
                       {"Date", "2020-05-01"},
                       {"Depth", 10.0},
                       {"Time (TBT)", 30.0},
                       {"Memo", "Imported details:\nTime of entry: 09:00"}};
    // insert() overwrites an existing key, which is what lets a case change or blank one default.
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        row.insert(it.key(), it.value());
    return row;
}

} // namespace

// A dive is skipped only when the logbook holds the same one; a value
// missing on either side never makes two dives the same.
void TestImport::sameDiveOnlyWhenNothingTellsThemApart_data()
{
    QTest::addColumn<QList<QVariantMap>>("logbook");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("imported");
    QTest::addColumn<int>("duplicates");
    QTest::addColumn<QString>("possible");

    const QList<QVariantMap> one = {loggedDive({})};
    // The cases change copies of this dive, since replace() works in place. Each search text must
    // occur here exactly, trailing space included, or the case would quietly test the unchanged
    // dive.
    const QByteArray dive = "<dive number='7' date='2020-05-01' time='09:00:00' duration='30:00 "
                            "min'><divecomputer><depth max='10.0 m' /></divecomputer></dive>";
    QTest::newRow("the very same dive") << one << divelog(dive) << 0 << 1 << QString();
    // The logbook row holds 09:00 only in its memo, so this difference is seen only if the import
    // reads the time of entry from there.
    QTest::newRow("same day, other time")
        << one << divelog(QByteArray(dive).replace("09:00:00", "14:30:00")) << 1 << 0 << QString();
    QTest::newRow("same time, other depth")
        << one << divelog(QByteArray(dive).replace("10.0 m", "18.0 m")) << 1 << 0 << QString();
    QTest::newRow("same time, other duration")
        << one << divelog(QByteArray(dive).replace("30:00", "42:00")) << 1 << 0 << QString();
    // 10.04 m against 10.0 m and 30:20 against 30:00 (1820 s and 1800 s) are still one dive. The
    // 42:00 in the case before is not.
    QTest::newRow("depth and duration within rounding")
        << one << divelog(QByteArray(dive).replace("10.0 m", "10.04 m").replace("30:00", "30:20"))
        << 0 << 1 << QString();
    QTest::newRow("no number in the file")
        << one << divelog(QByteArray(dive).replace("number='7' ", "")) << 0 << 1 << QString();
    QTest::newRow("no time in the logbook") << QList<QVariantMap>{loggedDive({{"Memo", "Sharks"}})}
                                            << divelog(dive) << 0 << 1 << QString();
    QTest::newRow("no time in the file")
        << one << divelog(QByteArray(dive).replace("time='09:00:00' ", "")) << 0 << 1 << QString();
    QTest::newRow("no depth in the file: imported, named")
        << one
        << divelog(
               QByteArray(dive).replace("<divecomputer><depth max='10.0 m' /></divecomputer>", ""))
        << 1 << 0 << "dive 7: possible duplicate of dive 7";
    QTest::newRow("no duration in the logbook: imported, named")
        << QList<QVariantMap>{loggedDive({{"Time (TBT)", QVariant()}})} << divelog(dive) << 1 << 0
        << "dive 7: possible duplicate of dive 7";
    QTest::newRow("another number: imported, named")
        << one << divelog(QByteArray(dive).replace("number='7'", "number='8'")) << 1 << 0
        << "dive 8: possible duplicate of dive 7";
    // Without a date there is no day on which to compare, so equal number, depth and duration are
    // not enough even to name it as a possible duplicate.
    QTest::newRow("no date on either side")
        << QList<QVariantMap>{loggedDive({{"Date", QVariant()}})}
        << divelog(QByteArray(dive).replace("date='2020-05-01' ", "")) << 1 << 0 << QString();
    // Seen on a real file: a second dive of the day to the same depth, no
    // numbers, into an empty logbook.
    QTest::newRow("two dives of a day in one file")
        << QList<QVariantMap>()
        << divelog("<dive date='2020-05-01' time='09:00:00' duration='30:00 min'><divecomputer>"
                   "<depth max='10.0 m' /></divecomputer></dive>\n"
                   "<dive date='2020-05-01' time='13:00:00' duration='30:00 min'><divecomputer>"
                   "<depth max='10.0 m' /></divecomputer></dive>")
        << 2 << 0 << QString();
}

void TestImport::sameDiveOnlyWhenNothingTellsThemApart()
{
    QFETCH(QList<QVariantMap>, logbook);
    QFETCH(QByteArray, file);
    QFETCH(int, imported);
    QFETCH(int, duplicates);
    QFETCH(QString, possible);
    QString path;
    const ImportSummary summary = importIntoNew("duplicates.mdb", file, &path, logbook);
    QCOMPARE(summary.imported, imported);
    QCOMPARE(summary.duplicates, duplicates);
    QCOMPARE(summary.possibleDuplicates,
             possible.isEmpty() ? QStringList() : QStringList{possible});
    // Counts what is really in the file, so a summary that claims a skip while the row was
    // written, or the other way round, does not pass.
    QCOMPARE(InterchangeFixture::rows(path).size(), logbook.size() + imported);
}

// Numbers from the file are kept even when taken. The logbook's 2 and 5 belong to dives of 2019,
// far from the file's dates, so nothing is skipped as a duplicate and only the numbers clash; 9 is
// free and stays out of the list.
void TestImport::numbersSharedWithDivesHereAreNamed()
{
    QString logbook;
    const ImportSummary summary = importIntoNew(
        "numbers.mdb",
        divelog("<dive number='5' date='2021-03-05' duration='40:00 min'><divecomputer>"
                "<depth max='12.0 m' /></divecomputer></dive>\n"
                "<dive number='2' date='2021-03-02' duration='40:00 min'><divecomputer>"
                "<depth max='12.0 m' /></divecomputer></dive>\n"
                "<dive number='9' date='2021-03-09' duration='40:00 min'><divecomputer>"
                "<depth max='12.0 m' /></divecomputer></dive>"),
        &logbook,
        {{{"Dive Number", 2}, {"Date", "2019-01-02"}},
         {{"Dive Number", 5}, {"Date", "2019-01-05"}}});
    QCOMPARE(summary.imported, 3);
    QCOMPARE(summary.text(),
             QStringLiteral("Imported 3 dives; 2 imported dives share a number with dives already "
                            "here: 2, 5"));
}

void TestImport::valuesNoDiveCanHaveAreLeftEmpty()
{
    QString logbook;
    const ImportSummary summary = importIntoNew(
        "absurd.mdb",
        uddf("<dive><informationbeforedive>"
             "<divenumber>1</divenumber><datetime>2021-02-03T10:00:00</datetime>"
             "<airtemperature>253.15</airtemperature></informationbeforedive>"
             "<informationafterdive><greatestdepth>1e308</greatestdepth>"
             "<lowesttemperature>360.15</lowesttemperature><diveduration>-60</diveduration>"
             "</informationafterdive></dive>"
             "<dive><informationbeforedive><divenumber>2</divenumber>"
             "<datetime>2021-02-04T10:00:00</datetime></informationbeforedive>"
             "<informationafterdive><greatestdepth>1000</greatestdepth>"
             "<lowesttemperature>268.15</lowesttemperature><diveduration>700000</diveduration>"
             "</informationafterdive></dive>"),
        &logbook);
    QCOMPARE(summary.imported, 2);
    QCOMPARE(summary.outOfRange,
             QStringList({"dive 1: depth 1e+308 m", "dive 1: duration -60 s",
                          "dive 1: water temperature 87 \u00baC", "dive 2: duration 700000 s"}));
    const auto rows = InterchangeFixture::rows(logbook);
    QVERIFY(rows[0].value("Depth").isNull());
    QVERIFY(rows[0].value("Time (TBT)").isNull());
    QVERIFY(rows[0].value("Water Temperature").isNull());
    // Air over an ice hole is colder than any water.
    QCOMPARE(rows[0].value("Outside Temperature").toDouble(), -20.0);
    // The limits themselves are a dive's.
    QCOMPARE(rows[1].value("Depth").toDouble(), 1000.0);
    QCOMPARE(rows[1].value("Water Temperature").toDouble(), -5.0);
    QVERIFY(summary.text().contains(
        QLatin1String("4 values beyond what a dive can be left empty (dive 1: depth 1e+308 m; ")));
}

void TestImport::entriesWithNothingOfADiveAreLeftOut()
{
    // A vendor's placeholder before the real dive, and a dive made only of
    // nested elements. (Nested deeper than a parser follows, the file is
    // damaged: see the readers' test.)
    QByteArray nested;
    // 200 levels are deep enough to matter for code that recurses, yet must still be read as an
    // ordinary, empty dive.
    for (int i = 0; i < 200; ++i)
        nested += "<a>";
    for (int i = 0; i < 200; ++i)
        nested += "</a>";
    QString logbook;
    const ImportSummary summary = importIntoNew(
        "placeholder.mdb",
        uddf("<dive id='placeholder'><informationbeforedive><link ref='owner'/>"
             "</informationbeforedive></dive>"
             "<dive><informationbeforedive><datetime>2021-02-03T10:00:00</datetime>"
             "</informationbeforedive><informationafterdive><greatestdepth>12</greatestdepth>"
             "</informationafterdive></dive>"
             "<dive><informationbeforedive><divenumber>3</divenumber></informationbeforedive>"
             + nested + "</dive>"),
        &logbook);
    QCOMPARE(summary.imported, 1);
    // An entry with a number can be named, as dive 3 is; those without one are only counted. A
    // number alone does not make a dive: without date, depth, duration or profile the entry is
    // left out.
    QCOMPARE(summary.emptyEntries, QStringList({"1 in the file", "dive 3"}));
    QCOMPARE(summary.text(),
             QStringLiteral("Imported 1 dive; 2 entries without date, depth, duration or profile "
                            "left out (1 in the file; dive 3)"));
    QCOMPARE(InterchangeFixture::rows(logbook).size(), 1);
}

// Two kinds of inference: depth, duration and water type from other data of the dive, and the
// place from the trip around it, which depends on the version of the format.
void TestImport::whatTheFileImpliesIsFilledIn()
{
    // No duration but samples; the water's density given with the dive.
    QString logbook;
    importIntoNew("implied.mdb",
                  uddf("<dive><informationbeforedive>"
                       "<datetime>2021-02-03T10:00:00</datetime></informationbeforedive>"
                       "<samples><waypoint><depth>0</depth><divetime>0</divetime></waypoint>"
                       "<waypoint><depth>9</depth><divetime>600</divetime></waypoint>"
                       "<waypoint><depth>0</depth><divetime>2430</divetime></waypoint></samples>"
                       "<informationafterdive><density>1000</density></informationafterdive>"
                       "</dive>"),
                  &logbook);
    const QVariantMap row = InterchangeFixture::rows(logbook).first();
    // Taken from the samples: the last waypoint is at 2430 s, which is 40.5 minutes, and the
    // deepest is 9 m. The density of 1000 gives "Fresh" below.
    QCOMPARE(row.value("Time (TBT)").toDouble(), 40.5);
    QCOMPARE(row.value("Depth").toDouble(), 9.0);
    QCOMPARE(text(row, "Water"), QStringLiteral("Fresh"));
    // The time of entry is a detail of the dive, not a memo line.
    QCOMPARE(text(row, "Memo"), QString());
    QCOMPARE(SafetyFixture::rows(logbook, QStringLiteral(R"(SELECT "Entry Time", "Duration s"
        FROM "Orvane Dive Details")")),
             (QList<QVariantList>{{QStringLiteral("10:00:00"), qint64(2430)}}));

    // A trip's name is no place from version 3 on; in version 2 it is.
    for (const char* version : {"3", "2"}) {
        // The two versions go into separate logbooks and differ in nothing but the version
        // attribute, so the difference in Location can come only from that.
        QString path;
        importIntoNew(qstrcmp(version, "3") == 0 ? "trip3.mdb" : "trip2.mdb",
                      QByteArray("<divelog program='other' version='") + version
                          + "'><dives><trip date='2015-07-01' location='Summer 2015'>"
                            "<dive date='2015-07-02' duration='30:00 min'><divecomputer>"
                            "<depth max='8.0 m' /></divecomputer></dive></trip></dives></divelog>",
                      &path);
        QCOMPARE(text(InterchangeFixture::rows(path).first(), "Location"),
                 qstrcmp(version, "3") == 0 ? QString() : QStringLiteral("Summer 2015"));
    }
}

// Text has an upper limit of 4 * 1024 * 1024 characters here. Of the 6 MB of notes the first 4 are
// kept and the summary reports the other 2, so the loss is not silent.
void TestImport::overlongTextIsCutAndNamed()
{
    const QByteArray notes = QByteArray(6 * 1024 * 1024, 'x');
    QString logbook;
    const ImportSummary summary = importIntoNew(
        "long.mdb",
        uddf("<dive><informationbeforedive>"
             "<divenumber>4</divenumber><datetime>2021-02-03T10:00:00</datetime>"
             "</informationbeforedive><informationafterdive><greatestdepth>12</greatestdepth>"
             "<notes><para>"
             + notes + "</para></notes></informationafterdive></dive>"),
        &logbook);
    QCOMPARE(summary.imported, 1);
    QCOMPARE(summary.cut, QStringList{"dive 4: notes, 2 MB left out"});
    const QString memo = text(InterchangeFixture::rows(logbook).first(), "Memo");
    // Checks the beginning only, which leaves room for anything the import may put after the text
    // that was kept.
    QVERIFY(memo.startsWith(QString(4 * 1024 * 1024, u'x')));
    QVERIFY(summary.text().endsWith(QLatin1String("1 text cut (dive 4: notes, 2 MB left out)")));
}

// Needs no GUI, only a QCoreApplication. The macro just defines main(), so slots defined further
// down run as well; what counts is their declaration in the class. The moc file has to be included
// because the Q_OBJECT class lives in a .cpp file.
QTEST_GUILESS_MAIN(TestImport)
#include "tst_import.moc"

namespace {

// A dive as a dive computer's download gives it.
ImportedDive downloaded(const QString& serial, const QTime& start, double depth, double minutes)
{
    ImportedDive dive;
    dive.date = QDate(2023, 8, 17);
    dive.time = start;
    dive.maxDepthMetres = depth;
    dive.durationSeconds = minutes * 60;
    dive.details.computerSerial = serial;
    return dive;
}

} // namespace

// The watch's own file and the vendor app's export of the same dive differ
// in rounding; the computer's serial number and the start tell it is one
// dive. The other rules still hold where these do not decide.
void TestImport::downloadedDiveIsKnownByComputerAndStart_data()
{
    QTest::addColumn<ImportedDive>("again");
    QTest::addColumn<int>("imported");

    const QTime start(8, 51, 59);
    // Minus 59 s gives 08:51:00, the start with its seconds dropped. The next row, 61 s later,
    // falls outside what is taken as one start.
    QTest::newRow("same computer, the start rounded otherwise, depth and time rounded otherwise")
        << downloaded("3341204719", start.addSecs(-59), 27.3, 44.0) << 0;
    QTest::newRow("same computer, a minute and more later")
        << downloaded("3341204719", start.addSecs(61), 27.3, 44.0) << 1;
    QTest::newRow("another computer at the same start")
        << downloaded("87011", start, 27.3, 44.0) << 1;
    QTest::newRow("no serial: the other rules, which tell them apart")
        << downloaded(QString(), start, 27.3, 44.0) << 1;
    // 0.01 m and 0.2 minutes (12 s) off, close enough for the rules that compare depth and
    // duration.
    QTest::newRow("no serial: the other rules, which find the same dive")
        << downloaded(QString(), start, 26.81, 42.8) << 0;
}

// Two separate LogbookImport objects share only the logbook file, so the serial and the start of
// the first dive must have been stored there for the second run to find them.
void TestImport::downloadedDiveIsKnownByComputerAndStart()
{
    QFETCH(ImportedDive, again);
    QFETCH(int, imported);
    const QString logbook = m_dir.filePath(QStringLiteral("downloads.mdb"));
    QFile::remove(logbook);
    TestLogbook::create(logbook);
    const LogbookUnits units(true);
    InterchangeFixture::ListReader watch({downloaded("3341204719", QTime(8, 51, 59), 26.8, 42.6)});
    QCOMPARE(LogbookImport(logbook, units).run(watch).imported, 1);

    InterchangeFixture::ListReader app({again});
    const ImportSummary summary = LogbookImport(logbook, units).run(app);
    QCOMPARE(summary.imported, imported);
    // One dive goes in, so it is either imported or a duplicate; the two counts add up to 1.
    QCOMPARE(summary.duplicates, 1 - imported);
    QCOMPARE(InterchangeFixture::rows(logbook).size(), 1 + imported);
}

// What a file holds that has no place here is named per dive, once; a dive
// already here names nothing; activities that are not dives are counted.
void TestImport::valuesLeftBehindAndOtherActivitiesAreNamed()
{
    const QString logbook = m_dir.filePath(QStringLiteral("left-behind.mdb"));
    TestLogbook::create(logbook);
    ImportedDive dive = downloaded("771", QTime(10, 4, 0), 18.2, 51.0);
    dive.number = 12;
    for (const char* what :
         {"3 tank pressure sensors", "deco model settings", "3 tank pressure sensors"})
        dive.addNotCarried(QString::fromLatin1(what));
    const QStringList runs{"a run of 2023-08-16 07:12"};
    const LogbookUnits units(false);

    InterchangeFixture::ListReader first({dive}, runs);
    const ImportSummary summary = LogbookImport(logbook, units).run(first);
    QCOMPARE(summary.notCarried,
             QStringList{"dive 12: 3 tank pressure sensors, deco model settings"});
    QCOMPARE(summary.notDives, runs);
    QVERIFY2(summary.text().contains(
                 "1 activity that is not a dive skipped (a run of 2023-08-16 07:12)"),
             qPrintable(summary.text()));
    QVERIFY2(summary.text().contains("dive 12: 3 tank pressure sensors, deco model settings"),
             qPrintable(summary.text()));

    // The same dive again, still with its list of things not carried over. As a duplicate it adds
    // nothing to the logbook, so there is nothing to report as left behind.
    InterchangeFixture::ListReader second({dive});
    const ImportSummary again = LogbookImport(logbook, units).run(second);
    QCOMPARE(again.duplicates, 1);
    QVERIFY(again.notCarried.isEmpty());
}
