#include "InterchangeFixture.h"

#include "DiveFiles.h"
#include "LogbookImport.h"

#include <QDir>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

using namespace orvane;

namespace {

QList<ImportedDive> readFile(const QString& name)
{
    const QString path = QDir(InterchangeFixture::samplesFolder()).filePath(name);
    auto reader = DiveFiles::openForImport(path, LogbookUnits(true));
    QList<ImportedDive> dives;
    ImportedDive dive;
    while (reader->next(&dive))
        dives << dive;
    return dives;
}

#define REQUIRE_SAMPLES()                                                                          \
    if (InterchangeFixture::samplesFolder().isEmpty())                                             \
        QSKIP("the folder of real files from other programs (../shared/interop-samples) is "       \
              "absent");

} // namespace

// The importers on real files written by other dive log programs.
class TestSamples : public QObject
{
    Q_OBJECT

private slots:
    void uddfMatchesWhatItsWriterReadBack();
    void xmlLogbooks_data();
    void xmlLogbooks();
    void csvDiveList();
    void csvProfile();
};

// test42.uddf against what the program that wrote it read back from it.
void TestSamples::uddfMatchesWhatItsWriterReadBack()
{
    REQUIRE_SAMPLES();
    const auto uddf = readFile(QStringLiteral("test42.uddf"));
    const auto reference = readFile(QStringLiteral("test-42-uddf-import-reference.xml"));
    QCOMPARE(uddf.size(), 1);
    QCOMPARE(reference.size(), 1);
    const ImportedDive& a = uddf.first();
    const ImportedDive& b = reference.first();
    QCOMPARE(*a.number, *b.number);
    QCOMPARE(a.date, b.date);
    QCOMPARE(a.date, QDate(2014, 4, 2));
    QCOMPARE(a.time, b.time);
    QCOMPARE(*a.durationSeconds, *b.durationSeconds);
    QCOMPARE(*a.maxDepthMetres, *b.maxDepthMetres);
    QCOMPARE(*a.maxDepthMetres, 38.99);
    QVERIFY(qAbs(*a.airCelsius - *b.airCelsius) < 1e-9);
    QVERIFY(qAbs(*a.waterCelsius - *b.waterCelsius) < 1e-9);
    QCOMPARE(a.buddies, b.buddies);
    QCOMPARE(a.buddies, QStringList{"Michael"});
    QCOMPARE(a.siteName, b.siteName);
    QCOMPARE(a.notes, b.notes);
    QCOMPARE(a.samples.size(), b.samples.size());
    QCOMPARE(a.samples.size(), 2485);
    for (int i = 0; i < a.samples.size(); ++i) {
        QCOMPARE(a.samples[i].seconds, b.samples[i].seconds);
        QCOMPARE(a.samples[i].metres, b.samples[i].metres);
    }
    QVERIFY(a.unreadable.isEmpty());

    // The three cylinders, field by field: a trimix, oxygen and air.
    QCOMPARE(a.details.cylinders.size(), 3);
    QCOMPARE(b.details.cylinders.size(), 3);
    for (int i = 0; i < 3; ++i) {
        const Cylinder& ca = a.details.cylinders.at(i);
        const Cylinder& cb = b.details.cylinders.at(i);
        QCOMPARE(*ca.volume, *cb.volume);
        QCOMPARE(*ca.startPressure, *cb.startPressure);
        QCOMPARE(*ca.endPressure, *cb.endPressure);
        // The XML log leaves out air and a zero helium share.
        QCOMPARE(ca.oxygen.value_or(0.21), cb.oxygen.value_or(0.21));
        QCOMPARE(ca.helium.value_or(0.0), cb.helium.value_or(0.0));
        QCOMPARE(ca.breathedFirst, i == 0);
        QCOMPARE(cb.breathedFirst, i == 0);
    }
    QCOMPARE(*a.details.cylinders.at(0).oxygen, 0.16);
    QCOMPARE(*a.details.cylinders.at(0).helium, 0.45);
    QCOMPARE(*a.details.cylinders.at(1).oxygen, 1.0);
    QCOMPARE(*a.details.cylinders.at(2).volume, 0.0111);
    QCOMPARE(*a.details.cylinders.at(2).startPressure, 2.07e7);
    QCOMPARE(*a.details.latitude, -43.342295);
    QCOMPARE(*a.details.longitude, 171.545936);
    QCOMPARE(*b.details.latitude, *a.details.latitude);
    QCOMPARE(*b.details.longitude, *a.details.longitude);
}

void TestSamples::xmlLogbooks_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("dives");
    QTest::newRow("SampleDivesV2") << "SampleDivesV2.ssrf" << 29;
    QTest::newRow("TwoTimesTwo") << "TwoTimesTwo.ssrf" << 4;
}

void TestSamples::xmlLogbooks()
{
    REQUIRE_SAMPLES();
    QFETCH(QString, file);
    QFETCH(int, dives);
    const auto read = readFile(file);
    QCOMPARE(read.size(), dives);
    if (file.startsWith(QLatin1String("SampleDives"))) {
        const ImportedDive& first = read.first();
        QCOMPARE(*first.number, 2.0);
        QCOMPARE(first.date, QDate(2010, 12, 4));
        QCOMPARE(*first.durationSeconds, 870.0);
        QCOMPARE(*first.maxDepthMetres, 10.97);
        QCOMPARE(first.siteName, QStringLiteral("Sund Rock"));
        QCOMPARE(first.location, QStringLiteral("Hoodsport, WA, USA"));
        QCOMPARE(first.buddies, QStringList{"David"});
        QCOMPARE(*first.waterCelsius, 10.0);
        QCOMPARE(*first.airCelsius, 9.0);
        QCOMPARE(first.samples.size(), 30);
        QCOMPARE(first.details.suit, QStringLiteral("wet, 7mm, farmer John & jacket"));
        QCOMPARE(*first.details.meanDepth, 6.768);
        QCOMPARE(first.details.cylinders.size(), 1);
        const Cylinder& lp85 = first.details.cylinders.first();
        QCOMPARE(lp85.description, QStringLiteral("LP85"));
        QCOMPARE(*lp85.volume, 0.013399);
        QCOMPARE(*lp85.workingPressure, 182.022e5);
        QVERIFY(!lp85.startPressure && !lp85.oxygen);
        int positions = 0;
        for (const ImportedDive& dive : read)
            positions += dive.details.hasPosition() ? 1 : 0;
        QVERIFY(positions > 0);
    }

    // The whole file into a logbook, twice: the second time adds nothing.
    QTemporaryDir dir;
    const QString logbook = dir.filePath(QStringLiteral("log.mdb"));
    InterchangeFixture::createLogbook(logbook);
    for (int round = 0; round < 2; ++round) {
        auto reader = DiveFiles::openForImport(
            QDir(InterchangeFixture::samplesFolder()).filePath(file), LogbookUnits(true));
        const ImportSummary summary = LogbookImport(logbook, LogbookUnits(true)).run(*reader);
        QCOMPARE(summary.imported, round == 0 ? dives : 0);
        QCOMPARE(summary.duplicates, round == 0 ? 0 : dives);
    }
    QCOMPARE(InterchangeFixture::rows(logbook).size(), dives);
}

void TestSamples::csvDiveList()
{
    REQUIRE_SAMPLES();
    // "10/1/13" and "10/1/14" read three ways; without the diver's choice,
    // in the order of the system's dates: here month first, as the program
    // that wrote the file meant them.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const auto dives = readFile(QStringLiteral("test41.csv"));
    QLocale::setDefault(before);
    QCOMPARE(dives.size(), 4);
    QCOMPARE(*dives[0].number, 1.0);
    QCOMPARE(dives[0].date, QDate(2013, 10, 1));
    QCOMPARE(dives[2].date, QDate(2014, 10, 1));
    QCOMPARE(dives[0].time, QTime(10, 34));
    QCOMPARE(*dives[0].durationSeconds, 2700.0);
    QCOMPARE(*dives[0].maxDepthMetres, 18.0);
    QCOMPARE(dives[0].buddies, QStringList{"Dirk, Linus"});
    QCOMPARE(dives[1].notes, QStringLiteral("- sharks\n- stone fish \"fred\"\n- turtle"));
    QCOMPARE(*dives[3].maxDepthMetres, 24.9);
    // The suit has a place among the dive's details.
    QCOMPARE(dives[1].details.suit, QStringLiteral("wet, 3mm \"shorty\""));
}

void TestSamples::csvProfile()
{
    REQUIRE_SAMPLES();
    const auto dives = readFile(QStringLiteral("TestComma.csv"));
    QCOMPARE(dives.size(), 1);
    const ImportedDive& dive = dives.first();
    QVERIFY(dive.samples.size() > 10);
    QCOMPARE(dive.samples[1].seconds, 60.0);
    QCOMPARE(dive.samples[1].metres, 2.5);
    QVERIFY(dive.maxDepthMetres);
    QVERIFY(dive.waterCelsius);
    QVERIFY(dive.unreadable.isEmpty());
}

QTEST_GUILESS_MAIN(TestSamples)
#include "tst_samples.moc"
