#include "Fixtures.h"
#include "InterchangeFixture.h"

#include "DiveFiles.h"
#include "DiveMapper.h"
#include "DiveProfile.h"
#include "InterchangeErrors.h"
#include "LogbookImport.h"
#include "RuntimeError.h"
#include "SafetyFixture.h"

#include <QTemporaryDir>
#include <QTest>

using namespace orvane;

namespace {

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

private:
    QString importFile(const QString& logbook, const QByteArray& bytes, bool metric,
                       ImportSummary* summary, const LogbookImport::Progress& progress = {});
    QTemporaryDir m_dir;
};

QString TestImport::importFile(const QString& logbook, const QByteArray& bytes, bool metric,
                               ImportSummary* summary, const LogbookImport::Progress& progress)
{
    const QString file = m_dir.filePath(QStringLiteral("in.ssrf"));
    InterchangeFixture::writeFile(file, bytes);
    const LogbookUnits units(metric);
    auto reader = DiveFiles::openForImport(file, units);
    *summary = LogbookImport(logbook, units).run(*reader, progress);
    return file;
}

void TestImport::importsInDateOrderAndNumbersTheRest()
{
    const QString logbook = m_dir.filePath(QStringLiteral("order.mdb"));
    InterchangeFixture::createLogbook(logbook, {{{"Dive Number", 40}, {"Date", "2019-01-01"}}});
    ImportSummary summary;
    importFile(logbook, Fixtures::OutOfOrderDivelog, true, &summary);
    QCOMPARE(summary.imported, 3);
    QCOMPARE(summary.duplicates, 1);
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
    QCOMPARE(
        SafetyFixture::rows(logbook,
                            QStringLiteral(
                                R"(SELECT "Entry Time", "Computer Model", "Duration s"
        FROM "Orvane Dive Details" WHERE "Dive" = 7)")),
        (QList<QVariantList>{{QStringLiteral("09:00:00"), QStringLiteral("Wrist"), qint64(2400)}}));
    const auto profile = DiveProfile::parse(third.value("Dive Proffile").toByteArray());
    QVERIFY(profile);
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
    InterchangeFixture::createLogbook(logbook);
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
    QCOMPARE(row.value("Time (TBT)").toDouble(), 45.5);
    QCOMPARE(text(row, "Date"), QStringLiteral("2021-02-03"));
    // Midnight is what programs write when no time was logged.
    QVERIFY(!text(row, "Memo").contains(QLatin1String("Time of entry")));
    const auto profile = DiveProfile::parse(row.value("Dive Proffile").toByteArray());
    QCOMPARE(profile->points().first(), (ProfilePoint{1.5, depth}));
}

void TestImport::importingTwiceAddsNothing()
{
    const QString logbook = m_dir.filePath(QStringLiteral("twice.mdb"));
    InterchangeFixture::createLogbook(logbook);
    ImportSummary first;
    importFile(logbook, Fixtures::OutOfOrderDivelog, false, &first);
    ImportSummary second;
    importFile(logbook, Fixtures::OutOfOrderDivelog, false, &second);
    QCOMPARE(second.imported, 0);
    QCOMPARE(second.duplicates, 4);
    QCOMPARE(InterchangeFixture::rows(logbook).size(), 3);
    QCOMPARE(second.firstRowId, qint64(0));
}

void TestImport::cancelLeavesTheLogbookAsItWas()
{
    const QString logbook = m_dir.filePath(QStringLiteral("cancel.mdb"));
    InterchangeFixture::createLogbook(logbook, {{{"Dive Number", 1}}});
    const auto before = InterchangeFixture::rows(logbook);
    int calls = 0;
    ImportSummary summary;
    importFile(logbook, Fixtures::OutOfOrderDivelog, true, &summary,
               [&](double) { return ++calls < 2; });
    QVERIFY(summary.cancelled);
    QCOMPARE(summary.text(), QStringLiteral("Import cancelled; nothing was imported."));
    QCOMPARE(InterchangeFixture::rows(logbook), before);
}

void TestImport::damagedFileLeavesTheLogbookAsItWas()
{
    const QString logbook = m_dir.filePath(QStringLiteral("damaged.mdb"));
    InterchangeFixture::createLogbook(logbook, {{{"Dive Number", 1}}});
    const auto before = InterchangeFixture::rows(logbook);
    QByteArray damaged = Fixtures::OutOfOrderDivelog;
    damaged.replace("<dive date='2020-05-02'", "<dive date='2020-05-02'<"); // after two dives
    ImportSummary summary;
    try {
        importFile(logbook, damaged, true, &summary);
        QFAIL("no error");
    } catch (const RuntimeError& error) {
        QCOMPARE(error.number(), InterchangeErrors::Malformed);
        QVERIFY2(error.text().contains(QLatin1String("line 12, column")), qPrintable(error.text()));
        QVERIFY(error.text().contains(QLatin1String("Nothing was imported")));
    }
    QCOMPARE(InterchangeFixture::rows(logbook), before);
}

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

QTEST_GUILESS_MAIN(TestImport)
#include "tst_import.moc"
