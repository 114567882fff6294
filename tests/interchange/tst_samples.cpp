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
    void fitDiveOfAGarminWatch();
    void suuntoAppExportMatchesItsReading();
    void danDl7MatchesItsReading();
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
    TestLogbook::create(logbook);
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

// No other program's reading comes with this file: the values below were
// read from it field by field with the FIT profile, independently of the
// reader.
void TestSamples::fitDiveOfAGarminWatch()
{
    REQUIRE_SAMPLES();
    const QString path
        = QDir(InterchangeFixture::samplesFolder()).filePath("garmin_2023-08-17-08-51-59.fit");
    auto reader = DiveFiles::openForImport(path, LogbookUnits(true));
    QCOMPARE(reader->formatName(), QStringLiteral("FIT"));
    ImportedDive dive;
    QVERIFY(reader->next(&dive));
    ImportedDive more;
    QVERIFY(!reader->next(&more));
    QVERIFY(reader->notDives().isEmpty());
    // The watch's local time (12 hours ahead of the UTC the records use),
    // as the file name has it.
    QCOMPARE(dive.date, QDate(2023, 8, 17));
    QCOMPARE(dive.time, QTime(8, 51, 59));
    QCOMPARE(*dive.number, 11.0);
    QCOMPARE(*dive.maxDepthMetres, 51.765);
    QCOMPARE(*dive.details.meanDepth, 22.03);
    QCOMPARE(*dive.durationSeconds, 5573.797); // the summary's bottom time
    QCOMPARE(*dive.surfaceIntervalSeconds, 78850.0);
    QCOMPARE(*dive.waterCelsius, 29.0);
    QCOMPARE(*dive.waterDensity, 1025.0);
    QCOMPARE(dive.details.computerSerial, QStringLiteral("3991472814"));
    QCOMPARE(dive.samples.size(), 5000);
    QCOMPARE(dive.samples.first().seconds, 0.0);
    QCOMPARE(dive.samples.first().metres, 1.631);
    QCOMPARE(dive.samples.last().seconds, 5874.0);
    QCOMPARE(dive.samples.last().metres, 0.0);
    double deepest = 0;
    for (const DiveSample& sample : std::as_const(dive.samples))
        deepest = std::max(deepest, sample.metres);
    QCOMPARE(deepest, 51.765);
    // A closed-circuit dive: trimix 18/20 as diluent and for bail-out, and
    // 50 % nitrox twice, as the four gases of the watch.
    QCOMPARE(dive.details.cylinders.size(), 4);
    const QList<QPair<double, double>> gases = {{0.18, 0.20}, {0.18, 0.20}, {0.5, 0}, {0.5, 0}};
    for (int i = 0; i < 4; ++i) {
        const Cylinder& c = dive.details.cylinders.at(i);
        QCOMPARE(*c.oxygen, gases.at(i).first);
        QCOMPARE(c.helium.value_or(0.0), gases.at(i).second);
    }
    QCOMPARE(dive.details.cylinders.at(0).description, QStringLiteral("diluent"));
    QCOMPARE(dive.details.cylinders.at(1).description, QString());
    QVERIFY(dive.details.cylinders.at(0).breathedFirst);
    QVERIFY(dive.notCarried.contains("deco model settings (gradient factors 50/60)"));
    QVERIFY(dive.notCarried.contains("heart rate"));
    QVERIFY(dive.unreadable.isEmpty());
}

// The Suunto app's export against another program's reading of it.
void TestSamples::suuntoAppExportMatchesItsReading()
{
    REQUIRE_SAMPLES();
    const auto json = readFile(QStringLiteral("suunto_ocean_air.json"));
    const auto xml = readFile(QStringLiteral("suunto_ocean_air.xml"));
    QCOMPARE(json.size(), 1);
    QCOMPARE(xml.size(), 1);
    const ImportedDive& a = json.first();
    const ImportedDive& b = xml.first();
    QCOMPARE(a.date, b.date);
    // The export gives 11:05:31+05:00; the reading wrote it in UTC. The
    // logbook keeps the time the diver's watch showed.
    QCOMPARE(a.time, QTime(11, 5, 31));
    QCOMPARE(a.time, b.time.addSecs(5 * 3600));
    QCOMPARE(*a.maxDepthMetres, *b.maxDepthMetres);
    // The watch's own dive time (3011.3 s); the reading counts from its
    // profile, 50:20 min.
    QCOMPARE(*a.durationSeconds, 3011.3);
    QVERIFY(qAbs(*a.durationSeconds - *b.durationSeconds) <= 10);
    QVERIFY2(qAbs(*a.waterCelsius - *b.waterCelsius) <= 0.011,
             qPrintable(QStringLiteral("%1 %2").arg(*a.waterCelsius).arg(*b.waterCelsius)));
    QCOMPARE(a.notes, b.notes);
    QCOMPARE(a.details.computerSerial, QStringLiteral("258828934792"));

    // The reading repeats every sample; each of ours is one of its.
    QList<DiveSample> reference;
    for (const DiveSample& s : b.samples)
        if (reference.isEmpty() || reference.last().seconds != s.seconds
            || reference.last().metres != s.metres)
            reference << s;
    QCOMPARE(a.samples.size(), reference.size());
    for (int i = 0; i < a.samples.size(); ++i) {
        QVERIFY2(qAbs(a.samples[i].seconds - reference[i].seconds) < 1.0,
                 qPrintable(QString::number(i)));
        QCOMPARE(a.samples[i].metres, reference[i].metres);
    }

    // The reading has an empty cylinder (nothing to read) and switches to
    // air at the start; its pressures it keeps only along the profile. Here
    // one cylinder of air with the first and last pressure of the export.
    QCOMPARE(b.details.cylinders.size(), 0);
    QCOMPARE(a.details.cylinders.size(), 1);
    QVERIFY(!a.details.cylinders.first().oxygen);
    QCOMPARE(*a.details.cylinders.first().startPressure, 20703124.0);
    QVERIFY(a.notCarried.contains("dive route"));
    // Alarms, warnings, safety stops and the dive's states, as the export lists them.
    QVERIFY(a.notCarried.contains("15 dive events (alarms, warnings, stops)"));
}

// A DAN DL7 file against another program's reading of it.
void TestSamples::danDl7MatchesItsReading()
{
    REQUIRE_SAMPLES();
    const auto dl7 = readFile(QStringLiteral("DL7.zxu"));
    const auto xml = readFile(QStringLiteral("DL7.xml"));
    QCOMPARE(dl7.size(), 3);
    QCOMPARE(xml.size(), 3);
    for (int i = 0; i < 3; ++i) {
        const ImportedDive& a = dl7.at(i);
        const ImportedDive& b = xml.at(i);
        QCOMPARE(*a.number, *b.number);
        QCOMPARE(a.date, b.date);
        QCOMPARE(a.time, b.time);
        QCOMPARE(*a.airCelsius, *b.airCelsius);
        QCOMPARE(*a.waterCelsius, *b.waterCelsius);
        QCOMPARE(a.details.cylinders.size(), b.details.cylinders.size());
        QCOMPARE(a.samples.size(), b.samples.size());
        for (int s = 0; s < a.samples.size(); ++s) {
            QCOMPARE(a.samples[s].seconds, b.samples[s].seconds);
            QCOMPARE(a.samples[s].metres, b.samples[s].metres);
        }
        if (b.durationSeconds) {
            QCOMPARE(*a.durationSeconds, *b.durationSeconds);
            QCOMPARE(*a.maxDepthMetres, *b.maxDepthMetres);
        } else {
            // Without a profile the reading leaves depth and duration out;
            // the dive's trailer gives both: 10 m, out 10 minutes after in.
            QCOMPARE(*a.maxDepthMetres, 10.0);
            QCOMPARE(*a.durationSeconds, 600.0);
        }
    }
    QCOMPARE(*dl7.at(1).durationSeconds, 3600.0);
    QCOMPARE(*xml.at(2).airCelsius, 28.0);
}

QTEST_GUILESS_MAIN(TestSamples)
#include "tst_samples.moc"
