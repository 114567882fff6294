/*
 * Checks the readers of other programs' dive databases and archives, the choice of a reader by
 * content, and the merging of one logbook into another. Inputs are either built on the spot from
 * SQL text and zip entries or taken from a folder of real files, and the tests that need that
 * folder skip themselves without it. Dives are drawn from a reader until it has no more, then
 * compared with known values or with a second reading of the same dives. The import tests run
 * twice with a fresh reader, to show that the second run finds only duplicates. Refusals arrive as
 * a RuntimeError, whose text is checked for its cause.
 */
#include "InterchangeFixture.h"

#include "DetailsFixture.h"
#include "DiveFiles.h"
#include "DivelogsDeReader.h"
#include "DivingLogReader.h"
#include "LogbookImport.h"
#include "OrvaneLogbookReader.h"
#include "RtfText.h"
#include "RuntimeError.h"
#include "SuuntoDmReader.h"
#include "TestLogbook.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <sqlite3.h>
#include <zip.h>

using namespace orvane;

namespace {

// Builds the path without looking whether the file exists. With no samples folder the result would
// be a bare relative name, which is why the tests that use it start with REQUIRE_SAMPLES().
QString sample(const QString& name)
{
    return QDir(InterchangeFixture::samplesFolder()).filePath(name);
}

// Reads until next() returns false. One ImportedDive is passed in again and again and copied into
// the list after each success. A RuntimeError from the reader passes straight through, and the
// refusal tests depend on that.
QList<ImportedDive> readAll(DiveReader& reader)
{
    QList<ImportedDive> dives;
    ImportedDive dive;
    while (reader.next(&dive))
        dives << dive;
    return dives;
}

// What another program read from the same file, through our XML reader.
QList<ImportedDive> reference(const QString& name)
{
    auto reader = DiveFiles::openForImport(sample(name), LogbookUnits(true));
    return readAll(*reader);
}

// This reader works on an open device, and gets the path besides. The file is declared before the
// reader, so it outlives it.
QList<ImportedDive> readDivelogsDe(const QString& path)
{
    QFile file(path);
    // qFatal() and not QVERIFY, because QVERIFY leaves with a plain return, which a function that
    // returns a list cannot have.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot open %s", qPrintable(path));
    DivelogsDeReader reader(&file, path);
    return readAll(reader);
}

// A small SQLite file made from SQL statements.
void makeDatabase(const QString& path, const QByteArray& sql)
{
    sqlite3* db = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.constData(), nullptr, nullptr, &error);
    // Copied before the next line frees the buffer. The pointer stays null when the statements
    // succeed, and freeing null does nothing.
    const QString message = QString::fromUtf8(error ? error : "");
    sqlite3_free(error);
    // Closed before the result is checked, so the file is released even when the statements
    // failed.
    sqlite3_close(db);
    QVERIFY2(rc == SQLITE_OK, qPrintable(message));
}

// A zip archive of named entries.
QByteArray makeZip(const QList<QPair<QString, QByteArray>>& entries)
{
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("a.zip")));
    int error = 0;
    zip_t* archive = zip_open(path.constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        qFatal("zip_open failed");
    for (const auto& entry : entries) {
        // The source refers to the entry's bytes and does not copy or own them, which the final 0
        // says. They must stay valid until the archive is closed; the entries belong to the caller
        // and do.
        zip_source_t* source = zip_source_buffer(archive, entry.second.constData(),
                                                 zip_uint64_t(entry.second.size()), 0);
        zip_file_add(archive, entry.first.toUtf8().constData(), source, ZIP_FL_OVERWRITE);
    }
    // libzip writes the file at this point, so errors in the data or on the disk show up here and
    // not when an entry is added.
    if (zip_close(archive) != 0)
        qFatal("zip_close failed");
    // The bytes are read before the temporary folder goes out of scope and is deleted with the
    // file.
    return InterchangeFixture::fileBytes(QFile::decodeName(path));
}

// Dive Manager 4: depths as floats at the sample interval, an older
// mixture table, and a dive the diver deleted.
const QByteArray DiveManager4 = R"(
CREATE TABLE Dive (DiveId INTEGER PRIMARY KEY AUTOINCREMENT, StartTime TIMESTAMP NOT NULL,
  Duration INT NOT NULL, Mode SMALLINT, SourceSerialNumber INTEGER, Source TEXT,
  MaxDepth DECIMAL NOT NULL, SampleInterval SMALLINT NOT NULL, Note TEXT,
  StartTemperature SMALLINT, BottomTemperature SMALLINT, EndTemperature SMALLINT,
  StartPressure INTEGER, EndPressure INTEGER, CylinderVolume DECIMAL,
  CylinderWorkPressure INTEGER, ProfileBlob BLOB, TemperatureBlob BLOB, PressureBlob BLOB,
  Deleted BOOLEAN);
CREATE TABLE DiveMixture (DiveMixtureId INTEGER PRIMARY KEY, DiveId INTEGER, Oxygen SMALLINT,
  Helium SMALLINT);
INSERT INTO Dive VALUES (1, 637591740670000000, 2710, 1, 71234, 'Cobra', 12.25, 30,
  'Kelp forest', 17, 11, 12, 198000, 61000, 15.0, 232000,
  X'000000000000b0400000444100004040', NULL, X'0102', 0);
INSERT INTO Dive VALUES (2, 637591800000000000, 600, 1, 71234, 'Cobra', 3, 30, '', 17, 11, 12,
  NULL, NULL, NULL, NULL, NULL, NULL, NULL, 1);
INSERT INTO DiveMixture VALUES (1, 1, 32, 0);
)";

// Diving Log: one dive with two tanks from the table Tank, a place with
// its position, a trip, rich-text notes and a profile of four samples.
const QByteArray DivingLog = R"(
CREATE TABLE DBInfo (PrgName TEXT, DBVersion TEXT);
INSERT INTO DBInfo VALUES ('Diving Log', '5.0');
CREATE TABLE Logbook (ID INTEGER PRIMARY KEY, Number INTEGER, Divedate TEXT, Entrytime TEXT,
  Country TEXT, City TEXT, Place TEXT, PlaceID INTEGER, Divetime REAL, Depth REAL,
  Buddy TEXT, Comments TEXT, Airtemp REAL, Watertemp REAL, ProfileInt INTEGER, Profile TEXT,
  Profile2 TEXT, Weather TEXT, Rating INTEGER, TripID INTEGER, Altitude TEXT);
CREATE TABLE Tank (ID INTEGER PRIMARY KEY, LogID INTEGER, SortOrd INTEGER, Tanksize REAL,
  PresS REAL, PresE REAL, PresW REAL, O2 REAL, He REAL, DblTank INTEGER);
CREATE TABLE Place (ID INTEGER PRIMARY KEY, Place TEXT, Lat TEXT, Lon TEXT);
CREATE TABLE Trip (ID INTEGER PRIMARY KEY, TripName TEXT);
INSERT INTO Place VALUES (4, 'Blue Hole', '27.4371', '34.5234');
INSERT INTO Trip VALUES (9, 'Dahab 2019');
INSERT INTO Logbook VALUES (7, 233, '2019-10-04', '08:47', 'Egypt', 'Dahab', 'Blue Hole', 4,
  41.5, 31.4, 'Mona, Karim',
  '{\rtf1\ansi{\fonttbl{\f0 Arial;}}\f0 Arch at 52 m\par Caf\''e9 after}',
  0, 0, 20,
  '002500000000031400000000031400010000000000000000',
  '25100000000247000000002460000000024800000000',
  'sunny', 4, 9, '');
INSERT INTO Tank VALUES (1, 7, 2, 7.0, 200, 150, 232, 50, 0, 0);
INSERT INTO Tank VALUES (2, 7, 1, 12.0, 210, 60, 232, 28, 0, 1);
)";

// One value for the names and contents of the files in a folder. A changed byte, a renamed file or
// an added one gives a different result. Sorting by name keeps the order the same from call to
// call.
QByteArray digestOfFolder(const QString& folder)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QFileInfo& info : QDir(folder).entryInfoList(QDir::Files, QDir::Name)) {
        hash.addData(info.fileName().toUtf8());
        hash.addData(InterchangeFixture::fileBytes(info.filePath()));
    }
    return hash.result();
}

// A macro and not a function, because QSKIP returns from the function it stands in. Inside a
// helper it would leave only the helper, and the test would go on without its files.
#define REQUIRE_SAMPLES()                                                                          \
    if (InterchangeFixture::samplesFolder().isEmpty())                                             \
        QSKIP("the folder of real files from other programs (../shared/interop-samples) is "       \
              "absent");

} // namespace

// The readers of other programs' databases and archives, and the merge of
// another logbook of ours.
class TestDatabases : public QObject
{
    Q_OBJECT

private slots:
    void toldApartByContent_data();
    void toldApartByContent();
    void suuntoDiveManagerMatchesItsReference();
    void suuntoDiveManager4();
    void divingLogSample();
    void divingLogFixture();
    void divelogsDeMatchesItsReference();
    void refusesWhatIsNotItsFormat_data();
    void refusesWhatIsNotItsFormat();
    void sourceFilesStayAsTheyWere();
    void mergesAnotherLogbookOnce();
    void rtfNotes_data();
    void rtfNotes();
};

// File > Import picks the reader by what a file holds, whatever its name.
void TestDatabases::toldApartByContent_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("sql"); // a database made of these statements
    QTest::addColumn<QByteArray>("bytes"); // else a file of these bytes
    QTest::addColumn<QString>("format"); // or the start of the error's text
    // An empty array for whichever of the two input columns a row does not use.
    const QByteArray nothing;
    QTest::newRow("Dive Manager named .xml")
        << "dives.xml" << DiveManager4 << nothing << "Suunto Dive Manager";
    QTest::newRow("Diving Log named .db") << "log.db" << DivingLog << nothing << "Diving Log";
    QTest::newRow("logbook named .sql")
        << "old.sql" << QByteArray("CREATE TABLE \"Orvane Fields Table\" (\"Date\" TEXT);")
        << nothing << "Orvane logbook";
    QTest::newRow("divelogs.de named .zip")
        << "export.zip" << nothing
        << makeZip({{"1.xml", "<DIVELOGSDATA><MAXDEPTH>9.4</MAXDEPTH></DIVELOGSDATA>"}})
        << "divelogs.de";
    QTest::newRow("another program's database")
        << "photos.db" << QByteArray("CREATE TABLE Albums (Id INTEGER);") << nothing
        << "\"%1\" is not a dive log database file that Orvane can read: it is an SQLite "
           "database, but not one of";
}

// One body for both outcomes. A row with a format name that throws fails in the handler, since the
// error does not start with that name. The row with an error text fails at the name comparison if
// a reader is returned after all.
void TestDatabases::toldApartByContent()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, sql);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, format);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    if (!sql.isEmpty())
        makeDatabase(path, sql);
    else
        InterchangeFixture::writeFile(path, bytes);
    try {
        auto reader = DiveFiles::openForImport(path, LogbookUnits(true));
        QCOMPARE(reader->formatName(), format);
        // The logbook row is made of an empty table, so it alone may give no dives. The other
        // formats must yield at least one, which shows that the reader works and is not merely
        // chosen.
        QVERIFY(!readAll(*reader).isEmpty() || format == QLatin1String("Orvane logbook"));
    } catch (const RuntimeError& error) {
        // The path is put in with the separators of the platform, as the message shows it.
        QVERIFY2(error.text().startsWith(format.arg(QDir::toNativeSeparators(path))),
                 qPrintable(error.text()));
    }
}

// TestDiveDM5.db against what another program read from it.
void TestDatabases::suuntoDiveManagerMatchesItsReference()
{
    REQUIRE_SAMPLES();
    SuuntoDmReader reader(sample(QStringLiteral("TestDiveDM5.db")));
    const auto dives = readAll(reader);
    const auto expected = reference(QStringLiteral("TestDiveDM5.xml"));
    QCOMPARE(dives.size(), 4);
    QCOMPARE(expected.size(), 4);
    for (int i = 0; i < dives.size(); ++i) {
        const ImportedDive& a = dives[i];
        const ImportedDive& b = expected[i];
        QCOMPARE(a.date, b.date);
        QCOMPARE(a.time, b.time);
        // The reference ends the dive at its last sample; Dive Manager's
        // own dive time runs on to the surfacing mark, less than one
        // sample interval (20 s) later.
        QVERIFY(*a.durationSeconds >= *b.durationSeconds);
        QVERIFY(*a.durationSeconds - *b.durationSeconds < 20.0);
        QCOMPARE(*a.maxDepthMetres, *b.maxDepthMetres);
        QVERIFY(qAbs(*a.details.meanDepth - *b.details.meanDepth) < 0.001);
        QCOMPARE(*a.airCelsius, *b.airCelsius);
        QCOMPARE(*a.waterCelsius, *b.waterCelsius);
        QCOMPARE(a.notes, b.notes);
        QCOMPARE(a.details.computerModel, QStringLiteral("Vyper Air"));
        QCOMPARE(a.details.computerModel, b.details.computerModel);
        // The database's own numbers count the dives of one day's series;
        // they are no logbook numbers, so the import numbers these dives.
        QVERIFY(!a.number);
        QCOMPARE(a.details.cylinders.size(), 1);
        QCOMPARE(b.details.cylinders.size(), 1);
        const Cylinder& ca = a.details.cylinders.first();
        const Cylinder& cb = b.details.cylinders.first();
        // Volumes are in cubic metres, so 1e-6 allows one millilitre. Pressures are in pascals,
        // and the 1.0 used for them below is far less than a gauge could show.
        QVERIFY(qAbs(*ca.volume - *cb.volume) < 1e-6);
        QCOMPARE(*ca.oxygen, *cb.oxygen);
        QVERIFY(qAbs(*ca.startPressure - *cb.startPressure) < 1.0);
        // The reference leaves out the end and working pressures the
        // database holds.
        QVERIFY(ca.endPressure && !cb.endPressure);
        QCOMPARE(*ca.workingPressure, 200e5);
        // The counts are compared first, since the loop uses one index for both lists.
        QCOMPARE(a.samples.size(), b.samples.size());
        for (int s = 0; s < a.samples.size(); ++s) {
            QCOMPARE(a.samples[s].seconds, b.samples[s].seconds);
            // The two depths may differ by less than half a centimetre.
            QVERIFY(qAbs(a.samples[s].metres - b.samples[s].metres) < 0.005);
        }
        // Data that has no place in a logbook is named in this list and not dropped in silence.
        // The empty list below it says that nothing in the dive was beyond reading.
        QVERIFY(a.notCarried.contains(QStringLiteral("tank pressure samples")));
        QVERIFY(a.unreadable.isEmpty());
    }
    const ImportedDive& first = dives.first();
    QCOMPARE(*first.details.cylinders.first().endPressure, 47520e2);
    QCOMPARE(first.details.computerSerial, QStringLiteral("20400612"));
    QCOMPARE(*first.surfaceIntervalSeconds, 54840.0);
    const ImportedDive& tagged = dives.at(2);
    QCOMPARE(tagged.details.tags, (QStringList{"boat", "photography", "tag"}));
    QCOMPARE(tagged.details.tags, expected.at(2).details.tags);
    // The tags are kept in their own list, and this pair of title and text is there besides.
    QVERIFY(tagged.extras.contains({QStringLiteral("Boat"), QStringLiteral("boat")}));
    QCOMPARE(*dives.last().details.weight, 4.5);
    // Asked after the last dive has been read, so the whole file counts as done.
    QCOMPARE(reader.progress(), 1.0);

    // Into a logbook, twice: the second time nothing is new.
    QTemporaryDir dir;
    const QString logbook = dir.filePath(QStringLiteral("log.mdb"));
    TestLogbook::create(logbook);
    // In round 0 the four dives are new, which gives 4 imported and 0 duplicates. In round 1 it is
    // the other way round. The reader is opened anew each time because a run reads it to its end.
    for (int round = 0; round < 2; ++round) {
        SuuntoDmReader again(sample(QStringLiteral("TestDiveDM5.db")));
        const ImportSummary summary = LogbookImport(logbook, LogbookUnits(true)).run(again);
        QCOMPARE(summary.imported, round == 0 ? 4 : 0);
        QCOMPARE(summary.duplicates, round == 0 ? 0 : 4);
    }
    const auto rows = InterchangeFixture::rows(logbook);
    QCOMPARE(rows.size(), 4);
    QCOMPARE(rows.first().value(QStringLiteral("Depth")).toDouble(), 28.84);
    QVERIFY(rows.first()
                .value(QStringLiteral("Memo"))
                .toString()
                .contains(QStringLiteral("Notes test")));
}

// The database holds two dives, and the one marked as deleted must not come out as a dive. It is
// counted in the reader's notices instead, so its absence is explained.
void TestDatabases::suuntoDiveManager4()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("dm4.db"));
    makeDatabase(path, DiveManager4);
    SuuntoDmReader reader(path);
    const auto dives = readAll(reader);
    QCOMPARE(dives.size(), 1);
    const ImportedDive& dive = dives.first();
    QCOMPARE(dive.date, QDate(2021, 6, 13));
    QCOMPARE(dive.time, QTime(9, 41, 7));
    QCOMPARE(*dive.durationSeconds, 2710.0);
    QCOMPARE(*dive.maxDepthMetres, 12.25);
    // The air temperature is the dive's start temperature, 17, and the water temperature its
    // bottom temperature, 11. The end temperature, 12, is used for neither.
    QCOMPARE(*dive.airCelsius, 17.0);
    QCOMPARE(*dive.waterCelsius, 11.0);
    QCOMPARE(dive.notes, QStringLiteral("Kelp forest"));
    QCOMPARE(dive.details.computerSerial, QStringLiteral("71234"));
    // Four depths at an interval of 30 s lie at 0, 30, 60 and 90 s, so index 2 is at 60 s and
    // index 3 at 90 s. The first sample is at zero here, unlike in Diving Log.
    QCOMPARE(dive.samples.size(), 4);
    QCOMPARE(dive.samples[2].seconds, 60.0);
    QCOMPARE(dive.samples[2].metres, 12.25);
    QCOMPARE(dive.samples[3].seconds, 90.0);
    QCOMPARE(dive.details.cylinders.size(), 1);
    const Cylinder& cylinder = dive.details.cylinders.first();
    // The mixture table stores whole percent, and 32 becomes the fraction 0.32.
    QCOMPARE(*cylinder.oxygen, 0.32);
    QVERIFY(!cylinder.volume); // the mixture table of version 4 has no size
    // The database has 232000 for a pressure of 232 bar, so the stored number is multiplied by 100
    // to give pascals.
    QCOMPARE(*cylinder.workingPressure, 232e5);
    QVERIFY(dive.notCarried.contains(QStringLiteral("tank pressure samples")));
    QCOMPARE(reader.notices().size(), 1);
    // Compared in part only, so the rest of the wording may change.
    QVERIFY(reader.notices().first().contains(QStringLiteral("1 dive(s) deleted")));
}

// TestDivingLog4.1.1.sql has no other program's reading: the values below
// were read from the file by hand with sqlite3.
void TestDatabases::divingLogSample()
{
    REQUIRE_SAMPLES();
    DivingLogReader reader(sample(QStringLiteral("TestDivingLog4.1.1.sql")));
    const auto dives = readAll(reader);
    QCOMPARE(dives.size(), 1);
    const ImportedDive& dive = dives.first();
    QCOMPARE(*dive.number, 417.0);
    QCOMPARE(dive.date, QDate(2015, 5, 23));
    QCOMPARE(dive.time, QTime(13, 23));
    QCOMPARE(*dive.durationSeconds, 6000.0);
    QCOMPARE(*dive.maxDepthMetres, 81.5);
    QVERIFY(qAbs(*dive.details.meanDepth - 22.46) < 1e-5);
    QVERIFY(qAbs(*dive.airCelsius - 11.1) < 1e-5);
    QVERIFY(qAbs(*dive.waterCelsius - 5.1) < 1e-5);
    QCOMPARE(dive.siteName, QStringLiteral("Hälvälä"));
    QCOMPARE(dive.location, QStringLiteral("Suomi"));
    QCOMPARE(dive.details.computerModel, QStringLiteral("OSTC"));
    // The notes are an empty rich-text document.
    QCOMPARE(dive.notes, QString());
    // Six tanks: trimix 16/55 and 25/26 twice, 50 % and oxygen.
    QCOMPARE(dive.details.cylinders.size(), 6);
    const double oxygen[] = {0.16, 0.25, 0.16, 0.25, 0.50, 1.0};
    const double helium[] = {0.55, 0.26, 0.55, 0.26, 0.06, 0.0};
    for (int i = 0; i < 6; ++i) {
        const Cylinder& c = dive.details.cylinders[i];
        QCOMPARE(*c.oxygen, oxygen[i]);
        // A tank without helium may leave the field unset, which counts as 0 here. The last tank,
        // pure oxygen, is such a case.
        QCOMPARE(c.helium.value_or(0.0), helium[i]);
        // Exactly one tank is marked as the one breathed first, and it is the first in the list.
        QCOMPARE(c.breathedFirst, i == 0);
    }
    // 689 samples every 10 s, the dive's ending at the 642nd; one surface
    // sample closes it.
    QCOMPARE(dive.samples.size(), 643);
    // The first sample lies one interval after the start and not at zero, so index i stands for (i
    // + 1) × 10 s. Index 143 is at 1440 s, and the closing sample, index 642, is at 6430 s.
    QCOMPARE(dive.samples.first().seconds, 10.0);
    QCOMPARE(dive.samples.first().metres, 2.68);
    QCOMPARE(dive.samples[143].metres, 79.57);
    QCOMPARE(dive.samples.last().seconds, 6430.0);
    QCOMPARE(dive.samples.last().metres, 0.0);
    QVERIFY(dive.notCarried.contains(QStringLiteral("ascent and deco marks in the profile")));
    QVERIFY(dive.notCarried.contains(QStringLiteral("tank switches in the profile")));
    QVERIFY(dive.unreadable.isEmpty());
}

// Builds a small database whose values each try one conversion, so it runs without the samples
// folder. Place, trip and tanks sit in tables of their own and must be joined to the dive by their
// ids.
void TestDatabases::divingLogFixture()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Logbook.sql"));
    makeDatabase(path, DivingLog);
    DivingLogReader reader(path);
    const auto dives = readAll(reader);
    QCOMPARE(dives.size(), 1);
    const ImportedDive& dive = dives.first();
    QCOMPARE(*dive.number, 233.0);
    QCOMPARE(dive.time, QTime(8, 47));
    // The dive time is stored in minutes: 41.5 × 60 = 2490 s.
    QCOMPARE(*dive.durationSeconds, 41.5 * 60);
    QCOMPARE(dive.siteName, QStringLiteral("Blue Hole"));
    // Put together from the city and the country, in that order.
    QCOMPARE(dive.location, QStringLiteral("Dahab, Egypt"));
    QCOMPARE(*dive.details.latitude, 27.4371);
    QCOMPARE(*dive.details.longitude, 34.5234);
    QCOMPARE(dive.details.trip, QStringLiteral("Dahab 2019"));
    // One text with a comma in it becomes two names, with the space after the comma removed.
    QCOMPARE(dive.buddies, (QStringList{"Mona", "Karim"}));
    // The stored text is rich text: \par becomes a line break, the escape \'e9 becomes é, and the
    // font table leaves no trace.
    QCOMPARE(dive.notes, QStringLiteral("Arch at 52 m\nCafé after"));
    QCOMPARE(*dive.details.rating, 4);
    QCOMPARE(dive.textFields.value(QStringLiteral("Weather")), QStringLiteral("sunny"));
    // 0.0 stands for a temperature not given; the water's is then the
    // profile's coldest.
    QVERIFY(!dive.airCelsius);
    QCOMPARE(*dive.waterCelsius, 24.6);
    // The tanks in their order, the doubled one counted twice.
    QCOMPARE(dive.details.cylinders.size(), 2);
    // The tank with sort number 1 comes first although its row was inserted second. It holds 12
    // litres and is marked as double, so its volume is 24 litres, or 0.024 cubic metres.
    QCOMPARE(*dive.details.cylinders[0].volume, 0.024);
    QCOMPARE(*dive.details.cylinders[0].oxygen, 0.28);
    // Tank pressures are stored in bar and given in pascals, so 210 becomes 210e5.
    QCOMPARE(*dive.details.cylinders[0].startPressure, 210e5);
    QCOMPARE(*dive.details.cylinders[1].endPressure, 150e5);
    QVERIFY(dive.details.cylinders[0].breathedFirst && !dive.details.cylinders[1].breathedFirst);
    QCOMPARE(dive.samples.size(), 4);
    // The interval is 20 s and the first sample lies at 20 s, which puts index 1 at 40 s.
    QCOMPARE(dive.samples[1].seconds, 40.0);
    QCOMPARE(dive.samples[1].metres, 31.4);
    QCOMPARE(dive.samples[3].metres, 0.0);
    QVERIFY(dive.notCarried.contains(QStringLiteral("ascent and deco marks in the profile")));
    QVERIFY(!dive.notCarried.contains(QStringLiteral("altitude")));
}

// TestDiveDivelogsDE.DLD against what another program read from it.
void TestDatabases::divelogsDeMatchesItsReference()
{
    REQUIRE_SAMPLES();
    const auto dives = readDivelogsDe(sample(QStringLiteral("TestDiveDivelogsDE.DLD")));
    const auto expected = reference(QStringLiteral("TestDiveDivelogsDE.xml"));
    QCOMPARE(dives.size(), 1);
    QCOMPARE(expected.size(), 1);
    const ImportedDive& a = dives.first();
    const ImportedDive& b = expected.first();
    QCOMPARE(*a.number, *b.number);
    QCOMPARE(a.date, QDate(2011, 5, 17));
    QCOMPARE(a.date, b.date);
    QCOMPARE(a.time, b.time);
    QCOMPARE(*a.durationSeconds, *b.durationSeconds);
    QCOMPARE(*a.maxDepthMetres, *b.maxDepthMetres);
    QCOMPARE(*a.airCelsius, *b.airCelsius);
    // The file's end temperature 0.0 is divelogs.de's empty field.
    QCOMPARE(*a.waterCelsius, *b.waterCelsius);
    QCOMPARE(a.buddies, b.buddies);
    QCOMPARE(a.notes, b.notes);
    QCOMPARE(*a.details.latitude, *b.details.latitude);
    QCOMPARE(*a.details.longitude, *b.details.longitude);
    QCOMPARE(*a.details.weight, *b.details.weight);
    // The file keeps site and place apart; the reference joins them.
    QCOMPARE(a.siteName, QStringLiteral("Sund Rock"));
    QCOMPARE(a.location, QStringLiteral("USA, Hoodsport, WA"));
    // Joining the two separate fields gives the reference's single one. This shows that splitting
    // them lost nothing.
    QCOMPARE(b.siteName, a.location + QStringLiteral(" / ") + a.siteName);
    // The file states its mean depth; the reference works it out from the
    // samples.
    QCOMPARE(*a.details.meanDepth, 11.7);
    QCOMPARE(a.details.cylinders.size(), 1);
    const Cylinder& ca = a.details.cylinders.first();
    const Cylinder& cb = b.details.cylinders.first();
    QCOMPARE(ca.description, cb.description);
    // A tighter limit than for the Dive Manager volumes: 1e-9 cubic metres is a thousandth of a
    // millilitre.
    QVERIFY(qAbs(*ca.volume - *cb.volume) < 1e-9);
    QCOMPARE(*ca.oxygen, *cb.oxygen);
    QVERIFY(qAbs(*ca.startPressure - *cb.startPressure) < 1.0);
    QVERIFY(qAbs(*ca.endPressure - *cb.endPressure) < 1.0);
    QCOMPARE(a.samples.size(), b.samples.size());
    for (int s = 0; s < a.samples.size(); ++s) {
        QCOMPARE(a.samples[s].seconds, b.samples[s].seconds);
        // Depths must be equal here, with no tolerance, unlike those from the Dive Manager file.
        QCOMPARE(a.samples[s].metres, b.samples[s].metres);
    }
    QVERIFY(a.notCarried.contains(QStringLiteral("divelogsid")));
}

// Names a reader, an input and a part of the message expected. The loop gives three database
// readers the same two wrong inputs, plain text and a foreign database, for six rows. The rows
// after it check the details of each message.
void TestDatabases::refusesWhatIsNotItsFormat_data()
{
    QTest::addColumn<QString>("reader");
    QTest::addColumn<QByteArray>("sql"); // a database made of these statements
    QTest::addColumn<QByteArray>("bytes"); // else a file of these bytes
    QTest::addColumn<QString>("message");

    const QByteArray text = "Date,Depth\n2020-01-01,12\n";
    // It has a table named Dive, as Dive Manager's database does, but not the columns. The name of
    // a table alone must therefore not be enough for that reader.
    const QByteArray otherSchema = "CREATE TABLE Dive (Id INTEGER, Depth REAL);";
    const QByteArray nothing;
    for (const char* reader : {"dm", "divinglog", "mdb"}) {
        QTest::addRow("%s: text", reader)
            << reader << nothing << text << "is not an SQLite database";
        QTest::addRow("%s: another database", reader)
            << reader << otherSchema << nothing << "Nothing was imported";
    }
    QTest::addRow("dm: no profile column")
        << "dm" << otherSchema << nothing << "has no column DiveId, StartTime";
    QTest::addRow("divinglog: Dive Manager's")
        << "divinglog" << DiveManager4 << nothing << "it has no table \"DBInfo\"";
    // A valid database of one program handed to the reader of another: the message has to name the
    // table that is missing.
    QTest::addRow("mdb: Diving Log's")
        << "mdb" << DivingLog << nothing << "it has no table \"Orvane Fields Table\"";
    // A real database cut short: SQLite finds it damaged.
    QTest::addRow("dm: cut short") << "dm-cut" << DiveManager4 << nothing << "cannot be read";

    QTest::addRow("dld: text") << "dld" << nothing << text << "it is not a zip archive";
    QTest::addRow("dld: no dive") << "dld" << nothing << makeZip({{"1.xml", "<other><x/></other>"}})
                                  << "the archive holds no divelogs.de dive";
    // The first 40 bytes still begin like a zip archive, but the directory at the end of the file
    // is gone. The cause is therefore "cannot be read" and not that the file is no zip archive.
    QTest::addRow("dld: broken archive")
        << "dld" << nothing << makeZip({{"1.xml", "<DIVELOGSDATA/>"}}).left(40) << "cannot be read";
    // 40 MB of spaces pack into a few kilobytes.
    QTest::addRow("dld: zip bomb")
        << "dld" << nothing << makeZip({{"1.xml", QByteArray(40 * 1024 * 1024, ' ')}})
        << "unpacks to more than 32 MB";
}

// Gives the input straight to the reader named in the row and not through the choice by content,
// which would pick another reader or refuse the file earlier.
void TestDatabases::refusesWhatIsNotItsFormat()
{
    QFETCH(QString, reader);
    QFETCH(QByteArray, sql);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("input.file"));
    if (!sql.isEmpty()) {
        makeDatabase(path, sql);
        // The ending is an instruction to the test: build the database, then cut it. It is removed
        // again afterwards, so "dm-cut" becomes "dm" and matches the reader's name below.
        if (reader.endsWith(QLatin1String("-cut"))) {
            // Pages padded out, then the second half of the file dropped.
            makeDatabase(path,
                         "CREATE TABLE Padding (x BLOB); INSERT INTO Padding VALUES "
                         "(zeroblob(200000));");
            // The start of the file, which is kept, still records the page count of the whole
            // database. With half the pages gone the two no longer agree, and SQLite reports
            // damage.
            const QByteArray whole = InterchangeFixture::fileBytes(path);
            InterchangeFixture::writeFile(path, whole.left(whole.size() / 2));
            reader.chop(4);
        }
    } else {
        InterchangeFixture::writeFile(path, bytes);
    }
    // Opening and reading are wrapped together, because a reader may refuse in its constructor or
    // only when the first dive is asked for. Either way the error ends up in the one handler
    // below.
    const std::function<void()> read = [&] {
        if (reader == QLatin1String("dm")) {
            SuuntoDmReader r(path);
            readAll(r);
        } else if (reader == QLatin1String("divinglog")) {
            DivingLogReader r(path);
            readAll(r);
        } else if (reader == QLatin1String("mdb")) {
            OrvaneLogbookReader r(path, LogbookUnits(true));
            readAll(r);
        } else {
            readDivelogsDe(path);
        }
    };
    try {
        read();
        // Reached only when nothing was thrown, so a reader that accepts the input fails the test.
        QFAIL("the file was read");
    } catch (const RuntimeError& error) {
        QVERIFY2(error.text().contains(message), qPrintable(error.text()));
        // The message must name the file as well as the cause.
        QVERIFY2(error.text().contains(QDir::toNativeSeparators(path)), qPrintable(error.text()));
    }
}

// Reading leaves the diver's file and its folder exactly as they were: no
// journal, lock or write-ahead file appears beside it.
void TestDatabases::sourceFilesStayAsTheyWere()
{
    QTemporaryDir dir;
    const QString dm = dir.filePath(QStringLiteral("dm.db"));
    const QString log = dir.filePath(QStringLiteral("Logbook.sql"));
    makeDatabase(dm, DiveManager4);
    makeDatabase(log, DivingLog);
    // A database left in write-ahead mode is read as it is too.
    makeDatabase(log, "PRAGMA journal_mode=WAL;");
    // Taken after the journal mode is switched and that connection closed, so the folder holds
    // just the two databases. The mode is recorded in the file itself and lasts until the reader
    // opens it.
    const QByteArray before = digestOfFolder(dir.path());
    const QStringList files = QDir(dir.path()).entryList(QDir::Files);
    // The logbook goes into a folder of its own. Beside the sources, its own file and its changes
    // would count as changes to their folder.
    QTemporaryDir target;
    const QString logbook = target.filePath(QStringLiteral("log.mdb"));
    TestLogbook::create(logbook);
    SuuntoDmReader first(dm);
    QCOMPARE(LogbookImport(logbook, LogbookUnits(true)).run(first).imported, 1);
    DivingLogReader second(log);
    QCOMPARE(LogbookImport(logbook, LogbookUnits(true)).run(second).imported, 1);
    // The names are compared before the digest, because a list of files says more in a failure
    // than two hashes.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), files);
    QCOMPARE(digestOfFolder(dir.path()), before);
}

// Another logbook of ours: its dives with their profiles, memos and
// details come over as they are, once.
void TestDatabases::mergesAnotherLogbookOnce()
{
    QTemporaryDir dir;
    const QString other = dir.filePath(QStringLiteral("other.mdb"));
    const QString open = dir.filePath(QStringLiteral("open.mdb"));
    const QByteArray profile = "0 0\n7.5 18.3\n31 0\n";
    TestLogbook::create(
        other,
        {{{"Dive Number", 12.0},
          {"Date", "2018-08-02"},
          {"Depth", 18.3},
          {"Time (TBT)", 31.0},
          {"Site Name", "Kittiwake"},
          {"Memo", "Wreck penetration\nImported details:\nBoat: Sea Dog"},
          {"Dive Proffile", profile},
          {"Current", "mild"}},
         {{"Dive Number", 13.0}, {"Date", "2018-08-03"}, {"Depth", 9.6}, {"Time (TBT)", 55.0}}});
    TestLogbook::create(
        open,
        {{{"Dive Number", 13.0}, {"Date", "2018-08-03"}, {"Depth", 9.6}, {"Time (TBT)", 55.0}}});
    {
        DiveDetails details;
        details.computerSerial = QStringLiteral("A91-4410");
        Cylinder cylinder;
        cylinder.volume = 0.0111;
        cylinder.oxygen = 0.36;
        cylinder.breathedFirst = true;
        details.cylinders << cylinder;
        details.tags << QStringLiteral("wreck");
        // Written to row 1, which is dive 12, the dive that will be merged. The details are read
        // back at the end from the row it gets in the target.
        DetailsFixture::write(other, 1, details);
    }
    // Read after the details are written, so the comparison below is made with the final state of
    // the source.
    const auto otherRows = InterchangeFixture::rows(other);

    for (int round = 0; round < 2; ++round) {
        OrvaneLogbookReader reader(other, LogbookUnits(true));
        const ImportSummary summary = LogbookImport(open, LogbookUnits(true)).run(reader);
        QCOMPARE(summary.imported, round == 0 ? 1 : 0);
        QCOMPARE(summary.duplicates, round == 0 ? 1 : 2);
    }
    const auto rows = InterchangeFixture::rows(open);
    QCOMPARE(rows.size(), 2);
    // Field by field as it was, the memo's block of details too.
    QCOMPARE(rows.last(), otherRows.first());
    QCOMPARE(rows.last().value(QStringLiteral("Dive Proffile")).toByteArray(), profile);
    // The merged dive was added last, so its row has the highest rowid.
    const qint64 rowId
        = TestLogbook::query(open, QStringLiteral("SELECT max(rowid) FROM \"Orvane Fields Table\""))
              .values.first()
              .first()
              .toLongLong();
    const DiveDetails merged = DetailsFixture::read(open, rowId);
    QCOMPARE(merged.computerSerial, QStringLiteral("A91-4410"));
    QCOMPARE(merged.tags, QStringList{"wreck"});
    QCOMPARE(merged.cylinders.size(), 1);
    QCOMPARE(*merged.cylinders.first().oxygen, 0.36);
    QVERIFY(merged.entryTime.isEmpty()); // nothing added that it did not have

    // The open logbook into itself: refused, and left as it was.
    const QByteArray before = InterchangeFixture::fileBytes(open);
    // Made outside the try block, since reading the open logbook is allowed. The refusal has to
    // come from the import, which knows both paths.
    OrvaneLogbookReader itself(open, LogbookUnits(true));
    try {
        LogbookImport(open, LogbookUnits(true)).run(itself);
        QFAIL("a logbook was merged into itself");
    } catch (const RuntimeError& error) {
        QVERIFY2(error.text().contains(QStringLiteral("is the logbook open here")),
                 qPrintable(error.text()));
    }
    QCOMPARE(InterchangeFixture::fileBytes(open), before);
}

// Each row holds the stored text and the plain text expected from it. Backslashes are doubled for
// C++, so \\par here is \par in the text.
void TestDatabases::rtfNotes_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("notes");
    // It has braces and a \par but does not begin with {\rtf, so it must come back unchanged.
    QTest::newRow("plain text stays") << "{not rtf} \\par"
                                      << "{not rtf} \\par";
    // The font and colour tables are left out, and so is the line break that the last \par would
    // leave at the end.
    QTest::newRow("paragraphs and hidden tables")
        << "{\\rtf1\\ansi{\\fonttbl{\\f0 Tahoma;}}{\\colortbl;\\red0\\green0\\blue0;}"
           "\\f0\\fs17 Manta\\par at 14 m\\par}"
        << "Manta\nat 14 m";
    // \' is followed by two hexadecimal digits of one byte, read as Windows-1252: f6 is ö, fc is
    // ü, df is ß and 80 is the euro sign.
    QTest::newRow("Windows-1252 escapes") << "{\\rtf1 Sch\\'f6ne Gr\\'fc\\'dfe \\'80}"
                                          << "Schöne Grüße €";
    QTest::newRow("unicode with fallback")
        << "{\\rtf1\\uc1 \\u8804? 5 m, \\u-3913? ok}" << QString::fromUtf8("≤ 5 m, \uF0B7 ok");
    // A group that starts with \* may be skipped by a program that does not know it, so the
    // generator's name must not show up in the notes. Braces and backslashes with a backslash in
    // front are text.
    QTest::newRow("ignorable destinations and escaped braces")
        << "{\\rtf1{\\*\\generator Riched20;}a \\{b\\} c\\\\d}"
        << "a {b} c\\d";
    // The x lies 5000 groups deep. A parser that called itself for each group would need as many
    // stack frames for one letter.
    QTest::newRow("deep nesting") << "{\\rtf1 " + QString(5000, u'{') + "x" + QString(5000, u'}')
            + "}"
                                  << "x";
}

void TestDatabases::rtfNotes()
{
    QFETCH(QString, stored);
    QFETCH(QString, notes);
    QCOMPARE(RtfText::plain(stored), notes);
}

// No window is opened here, so a QCoreApplication is enough and the tests run without a display.
QTEST_GUILESS_MAIN(TestDatabases)
#include "tst_databases.moc"
