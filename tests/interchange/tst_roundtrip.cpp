/*
 * Exports sample logbooks to UDDF and CSV, imports the files into empty logbooks and compares what
 * comes back with what went in. Fixture calls build a logbook from sampleDives, LogbookExport
 * writes it out, DiveFiles opens a reader on the result and LogbookImport runs that reader into a
 * second logbook. Along the way the tests look into the raw bytes for units, quoting and element
 * values that a round trip alone would not pin down. The last tests cover writes that fail, are
 * cancelled or run out of space. Logbooks and files live in one temporary folder shared by the
 * tests, and the expected literals are derived from the sample dives, so both must change
 * together.
 */
#include "ChildProcess.h"
#include "InterchangeFixture.h"

#include "DetailsFixture.h"
#include "DiveFiles.h"
#include "DiveProfile.h"
#include "FieldKinds.h"
#include "LogbookExport.h"
#include "LogbookImport.h"
#include "RuntimeError.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace orvane;

// Lets the format travel as a column of the fullDiskIsReported data table.
Q_DECLARE_METATYPE(orvane::LogbookExport::Format)

namespace {

QList<QVariantMap> sampleDives()
{
    return {
        {{"Dive Number", 1},
         {"Date", "2013-10-01"},
         {"Dive Buddy", "Dirk, Linus"},
         {"Site Name", "Blue Corner"},
         {"Location", "Koror, Palau"},
         {"Weather", "Sunny"},
         {"Outside Temperature", 31.5},
         {"Water", "Salt"},
         {"Water Temperature", 28},
         {"Surface", "Calm"},
         {"Surf", "Small"},
         {"Current", "Fast"},
         {"Depth", 18.5},
         {"Time (TBT)", 45.5},
         {"Surface interval", 90},
         {"Link to Pictures", "www.example.org/dives/1"},
         {"Memo",
          "Sharks, \"big\" ones & a <turtle>\nsecond line\r\nÅland ºC\n\n"
          "Imported details:\nTime of entry: 10:05\nDive computer: Wrist X1"},
         {"Dive Proffile",
          QByteArray("orvane-profile 1\n0 0\n0.016666666666666666 1.25\n3 12.5\n38.25 5\n41 0\n")}},
        // A memo line that looks like one of our fields stays a memo line.
        {{"Dive Number", 2},
         {"Date", "2013-10-02"},
         {"Depth", 7},
         {"Memo", "Water: murky after the storm"}},
        {{"Dive Number", 3.5},
         {"Date", "2013-10-03"},
         {"Site Name", "Only a site"},
         {"Water Temperature", 29.75}, // -1.25 ºC in an imperial logbook
         {"Dive Proffile", QByteArray("orvane-profile 1\n")}},
    };
}

// Compares one field of a dive before and after the trip, by the kind of field: profiles point by
// point, numbers within a tolerance, the rest as text.
bool sameValue(const QVariant& a, const QVariant& b, const QString& field)
{
    if (field == QLatin1String("Dive Proffile")) {
        // An empty chart and no chart hold the same points: none.
        const DiveProfile pa = DiveProfile::parse(a.toByteArray()).value_or(DiveProfile());
        // Data that does not parse also counts as a profile without points, just like a missing
        // one.
        const DiveProfile pb = DiveProfile::parse(b.toByteArray()).value_or(DiveProfile());
        if (pa.size() != pb.size())
            return false;
        // Sizes are equal by now, so one index serves both lists. Times get the wider tolerance
        // because UDDF counts in seconds: the point at 0.016666666666666666 minutes is 1 second,
        // and converting back may not give the same last digits.
        for (int i = 0; i < pa.size(); ++i) {
            if (qAbs(pa.points()[i].minutes - pb.points()[i].minutes) > 1e-6
                || qAbs(pa.points()[i].depth - pb.points()[i].depth) > 1e-9)
                return false;
        }
        return true;
    }
    // A null and an empty string both mean that nothing was entered, so a field that was never set
    // may come back as either. A number 0 is not empty.
    const bool nullA = a.isNull() || (a.typeId() == QMetaType::QString && a.toString().isEmpty());
    const bool nullB = b.isNull() || (b.typeId() == QMetaType::QString && b.toString().isEmpty());
    // With one side empty the values match only if the other is empty too; otherwise a lost number
    // would go on to be compared as 0.
    if (nullA || nullB)
        return nullA == nullB;
    // The tolerance grows with the value but does not shrink below 1e-9: 29.75 may be off by about
    // 3e-8, while 0.5 may be off by 1e-9. This absorbs rounding from unit conversion there and
    // back.
    if (FieldKinds::kindOf(field) == FieldKind::Number)
        return qAbs(a.toDouble() - b.toDouble()) <= 1e-9 * qMax(1.0, qAbs(a.toDouble()));
    return a.toString() == b.toString();
}

} // namespace

// Export then import into an empty logbook gives the same values and the
// same profile points; the UDDF is well-formed, namespaced XML.
class TestRoundTrip : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs the private slots as tests and finds the rows of a test by its name plus _data,
    // so the two names of a pair must be changed together.
    void exportThenImport_data();
    void exportThenImport();
    void uddfCarriesEveryDetail_data();
    void uddfCarriesEveryDetail();
    void csvCarriesEveryDetail_data();
    void csvCarriesEveryDetail();
    void csvIsUtf8WithHeaderAndQuotes();
    void csvCarriesItsUnits();
    void exportsChosenDivesInOrder();
    void failedWriteLeavesNoFile();
    void fullDiskIsReported_data();
    void fullDiskIsReported();

private:
    // A logbook of the sample dives, details on the first and the last.
    QList<DiveDetails> createLogbookWithDetails(const QString& source);
    // Imports the file into an empty logbook and compares the details.
    void importHasTheSameDetails(const QString& file, const LogbookUnits& units,
                                 const QString& source, const QList<DiveDetails>& written);

    // One folder for the whole run, deleted with the test object. Files outlive the row that made
    // them, which is why the details helpers remove their logbooks before creating them again.
    QTemporaryDir m_dir;
};

void TestRoundTrip::exportThenImport_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<bool>("metric");
    QTest::newRow("uddf metric") << "uddf" << true;
    QTest::newRow("uddf imperial") << "uddf" << false;
    QTest::newRow("csv metric") << "csv" << true;
    QTest::newRow("csv imperial") << "csv" << false;
}

// The logbook's units decide what its plain numbers mean, so the same units go to the export, the
// reader and the import. The sample numbers are stored unchanged in both cases: a depth of 18.5 is
// metres in one row and feet in the other.
void TestRoundTrip::exportThenImport()
{
    QFETCH(QString, suffix);
    QFETCH(bool, metric);
    const LogbookUnits units(metric);
    const QString source = m_dir.filePath(QStringLiteral("source.mdb"));
    TestLogbook::create(source, sampleDives());
    const QString file = m_dir.filePath(QStringLiteral("out.") + suffix);
    // The format follows from the file name here, and the result is the number of dives written.
    QCOMPARE(LogbookExport(source, units).write(file, LogbookExport::formatFor(file)), 3);

    if (suffix == QLatin1String("uddf")) {
        // Only the well-formedness check needs xmllint; the rest of the round
        // trip runs without it.
        const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
        // A missing tool gives a warning and not a failure, so the test still passes on a machine
        // without it.
        if (xmllint.isEmpty()) {
            qWarning("xmllint (libxml2-utils) is not installed: well-formedness not checked");
        } else {
            QProcess check;
            check.start(xmllint, {QStringLiteral("--noout"), file});
            QVERIFY(check.waitForFinished(30000));
            QVERIFY2(check.exitCode() == 0, check.readAllStandardError().constData());
        }
        const QByteArray bytes = InterchangeFixture::fileBytes(file);
        QVERIFY(
            bytes.contains("<uddf xmlns=\"http://www.streit.cc/uddf/3.2/\" version=\"3.2.0\">"));
        QVERIFY(bytes.contains("<name>Orvane</name>"));
        // The surface interval is 90 minutes in the logbook and seconds in UDDF: 90 * 60 = 5400.
        QVERIFY(bytes.contains("<passedtime>5400</passedtime>"));
        // The time of entry the memo keeps goes out with the date.
        QVERIFY(bytes.contains("<datetime>2013-10-01T10:05:00</datetime>"));
        // The second dive's memo holds no time of entry, so its date goes out with midnight.
        QVERIFY(bytes.contains("<datetime>2013-10-02T00:00:00</datetime>"));
        // UDDF temperatures are in kelvin: 28 + 273.15 = 301.15. In the imperial row the same 28
        // is in ºF and gives another number, so the check is for metric only.
        if (metric)
            QVERIFY(bytes.contains("<lowesttemperature>301.15</lowesttemperature>"));
    }

    const QString target = m_dir.filePath(QStringLiteral("target.mdb"));
    TestLogbook::create(target);
    auto reader = DiveFiles::openForImport(file, units);
    const ImportSummary summary = LogbookImport(target, units).run(*reader);
    QCOMPARE(summary.imported, 3);
    QVERIFY2(summary.unreadable.isEmpty(), qPrintable(summary.unreadable.join("; ")));

    const auto before = InterchangeFixture::rows(source);
    const auto after = InterchangeFixture::rows(target);
    // Must come before the loop, which uses the same index for both lists and relies on the import
    // keeping the order of the dives.
    QCOMPARE(after.size(), before.size());
    for (int i = 0; i < before.size(); ++i) {
        for (const QString& field : FieldKinds::fieldNames()) {
            if (suffix == QLatin1String("csv") && field == QLatin1String("Dive Proffile"))
                continue; // a CSV dive list has no profile
            QVERIFY2(sameValue(before[i].value(field), after[i].value(field), field),
                     qPrintable(QStringLiteral("dive %1, %2: %3 became %4")
                                    .arg(i + 1)
                                    .arg(field, before[i].value(field).toString(),
                                         after[i].value(field).toString())));
        }
    }
}

void TestRoundTrip::uddfCarriesEveryDetail_data()
{
    QTest::addColumn<bool>("metric");
    QTest::newRow("metric") << true;
    QTest::newRow("imperial") << false;
}

// Returns the details as they were written, which the tests later hold against what the import
// stored. List index i belongs to dive i + 1.
QList<DiveDetails> TestRoundTrip::createLogbookWithDetails(const QString& source)
{
    // The tests call this once for each row with the same path, so the logbook of the row before
    // has to go first.
    QFile::remove(source);
    TestLogbook::create(source, sampleDives());
    // The middle dive gets empty details, so the export also has to cope with a dive that has none
    // between two that do.
    QList<DiveDetails> written{DetailsFixture::fullDetails(1, 3), DiveDetails(),
                               DetailsFixture::fullDetails(2, 1)};
    // A cylinder of air with nothing else known, and one of a gas alone.
    written[2].cylinders << Cylinder{};
    written[2].cylinders.last().endPressure = 3.5e6;
    // Two dives share one trip, so the file has to give the same trip back to both.
    written[2].trip = written[0].trip;
    for (int i = 0; i < written.size(); ++i)
        DetailsFixture::write(source, i + 1, written.at(i));
    return written;
}

// A failed check in here returns from this helper only, not from the test that called it. Both
// callers therefore make it their last step; code placed after the call would still run on a
// failure.
void TestRoundTrip::importHasTheSameDetails(const QString& file, const LogbookUnits& units,
                                            const QString& source,
                                            const QList<DiveDetails>& written)
{
    const QString target = m_dir.filePath(QStringLiteral("details-target.mdb"));
    QFile::remove(target);
    TestLogbook::create(target);
    auto reader = DiveFiles::openForImport(file, units);
    const ImportSummary summary = LogbookImport(target, units).run(*reader);
    QCOMPARE(summary.imported, 3);
    QVERIFY2(summary.unreadable.isEmpty(), qPrintable(summary.unreadable.join("; ")));
    for (int i = 0; i < written.size(); ++i) {
        // Only the first sample dive has a time: 45.5 minutes * 60 = 2730 seconds. The others have
        // none, so nothing is added to what is expected of them.
        DiveDetails expected = written.at(i);
        // The import also keeps the dive's time as its exact duration.
        if (!expected.durationSeconds && i == 0)
            expected.durationSeconds = 2730;
        const DiveDetails back = DetailsFixture::read(target, i + 1);
        QVERIFY2(back == expected, qPrintable(QStringLiteral("dive %1").arg(i + 1)));
    }
    // The memo gains no lines for what the details hold.
    const auto before = InterchangeFixture::rows(source);
    // The details must land in their own place: a value the import also noted in the memo would
    // show here as a changed text.
    const auto after = InterchangeFixture::rows(target);
    for (int i = 0; i < before.size(); ++i)
        QCOMPARE(after.at(i).value(QStringLiteral("Memo")).toString(),
                 before.at(i).value(QStringLiteral("Memo")).toString());
}

void TestRoundTrip::uddfCarriesEveryDetail()
{
    QFETCH(bool, metric);
    const LogbookUnits units(metric);
    const QString source = m_dir.filePath(QStringLiteral("details-source.mdb"));
    const QList<DiveDetails> written = createLogbookWithDetails(source);

    const QString file = m_dir.filePath(QStringLiteral("details.uddf"));
    QCOMPARE(LogbookExport(source, units).write(file, LogbookExport::Format::Uddf), 3);
    // Other programs find the standard elements.
    const QByteArray bytes = InterchangeFixture::fileBytes(file);
    // These numbers are the same for both rows, because UDDF fixes its units whatever the logbook
    // uses: 0.012 cubic metres is a 12 litre cylinder, and 0.32 is a fraction, not a percentage.
    QVERIFY(bytes.contains("<tankvolume>0.012</tankvolume>"));
    QVERIFY(bytes.contains("<o2>0.32</o2>"));
    // Written with all its digits: shortened to -8.271 it would read back as a different double,
    // and the exact comparison of the details would fail.
    QVERIFY(bytes.contains("<latitude>-8.270999999999999</latitude>"));
    QVERIFY(bytes.contains("<leadquantity>7.5</leadquantity>"));

    importHasTheSameDetails(file, units, source, written);
}

void TestRoundTrip::csvCarriesEveryDetail_data()
{
    QTest::addColumn<bool>("metric");
    QTest::addColumn<QByteArray>("shown"); // what a diver reads in the file
    // The start of a cylinder's cells as they stand in the file, from its name onwards.
    QTest::addColumn<QByteArray>("firstCylinder");
    QTest::newRow("metric") << true
                            << QByteArray("Weight (kg),Visibility (m),Rating,Trip,Tags,Cylinder 1,"
                                          "Cylinder 1 volume (l),Cylinder 1 working pressure (bar)")
                            << QByteArray(",Cylinder 0 of dive 1,12,232,201,50,21,,yes,");
    // The cells are the metric amounts converted: 12 l is about 0.42378 cuft, 232 bar is about
    // 3364.8755 psi and 50 bar is about 725.1887 psi. The many digits are what lets them convert
    // back exactly.
    QTest::newRow("imperial")
        << false
        << QByteArray("Weight (lb),Visibility (ft),Rating,Trip,Tags,Cylinder 1,"
                      "Cylinder 1 volume (cuft),Cylinder 1 working pressure (psi)")
        // 202 bar is no number of psi that converts back to it exactly: the
        // cell names its unit.
        << QByteArray(",Cylinder 0 of dive 2,0.4237760006578631,3364.8755153360003,202 bar,"
                      "725.18868865,21,,yes,");
}

// Every value comes back exactly into a logbook of the same units, though the
// file shows them in that logbook's units.
void TestRoundTrip::csvCarriesEveryDetail()
{
    QFETCH(bool, metric);
    QFETCH(QByteArray, shown);
    const LogbookUnits units(metric);
    const QString source = m_dir.filePath(QStringLiteral("details-source.mdb"));
    const QList<DiveDetails> written = createLogbookWithDetails(source);

    const QString file = m_dir.filePath(QStringLiteral("details.csv"));
    QCOMPARE(LogbookExport(source, units).write(file, LogbookExport::Format::Csv), 3);
    const QByteArray bytes = InterchangeFixture::fileBytes(file);
    QVERIFY2(bytes.contains(shown), bytes.constData());
    // The line ending right after the name shows that this is the last column of the header. The
    // number of cylinder columns follows the dives in the file, so with these details there is a
    // third cylinder but no fourth.
    QVERIFY(bytes.contains(",Cylinder 3 breathed first\r\n"));
    QVERIFY(!bytes.contains("Cylinder 4"));
    // Values the diver typed in these units read as typed.
    QFETCH(QByteArray, firstCylinder);
    QVERIFY2(bytes.contains(firstCylinder), bytes.constData());

    importHasTheSameDetails(file, units, source, written);
}

// Uses the first dive alone and without details, so the header has to end at Memo with no columns
// for weights, tags or cylinders.
void TestRoundTrip::csvIsUtf8WithHeaderAndQuotes()
{
    const QString source = m_dir.filePath(QStringLiteral("csv.mdb"));
    TestLogbook::create(source, sampleDives().mid(0, 1));
    const QString file = m_dir.filePath(QStringLiteral("out.csv"));
    LogbookExport(source, LogbookUnits(true)).write(file, LogbookExport::Format::Csv);
    const QByteArray bytes = InterchangeFixture::fileBytes(file);
    // The file opens with a UTF-8 byte order mark. The literals are split after the hex escapes on
    // purpose: an escape takes in as many hex digits as follow, so a C or D straight after it
    // would become part of the number.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"
                             "Dive Number,Date,Dive Buddy,Site Name,Location,Weather,"
                             "Outside Temperature (\xC2\xB0"
                             "C),Water,Water Temperature (\xC2\xB0"
                             "C),Surface,Surf,Current,Depth (m),Time (TBT),Surface interval,"
                             "Link to Pictures,Memo\r\n"));
    // Only values that need quotes get them: the buddies and the location contain a comma, the
    // site does not. The decimal sign is a point, so 31.5 does not split into two cells.
    QVERIFY(
        bytes.contains("1,2013-10-01,\"Dirk, Linus\",Blue Corner,\"Koror, Palau\",Sunny,31.5,"));
    // Quotes inside a quoted cell are doubled, and line endings stay as they were, a bare \n next
    // to a \r\n. The memo's own ordinal sign, C2 BA, is not turned into the degree sign, C2 B0,
    // that the header uses.
    QVERIFY(bytes.contains(
        "\"Sharks, \"\"big\"\" ones & a <turtle>\nsecond line\r\n\xC3\x85land \xC2\xBA"
        "C\n"));
    // The profile is left out of the CSV altogether, not written as a raw cell.
    QVERIFY(!bytes.contains("orvane-profile"));
}

// A CSV from an imperial logbook comes into a metric one in metres and ºC;
// a CSV that names no units is read in the logbook's, and the summary says so.
void TestRoundTrip::csvCarriesItsUnits()
{
    const QString source = m_dir.filePath(QStringLiteral("imperial.mdb"));
    TestLogbook::create(
        source,
        {{{"Dive Number", 1}, {"Date", "2013-10-01"}, {"Depth", 60}, {"Water Temperature", 54}}});
    const QString file = m_dir.filePath(QStringLiteral("imperial.csv"));
    LogbookExport(source, LogbookUnits(false)).write(file, LogbookExport::Format::Csv);
    QVERIFY(InterchangeFixture::fileBytes(file).contains("Water Temperature (\xC2\xB0"
                                                         "F),Surface,Surf,Current,Depth (ft),"));

    const QString metric = m_dir.filePath(QStringLiteral("metric.mdb"));
    TestLogbook::create(metric);
    // The reader is told metric, yet the ft and F in the header must win over it; the units passed
    // here matter only for columns that name none.
    auto reader = DiveFiles::openForImport(file, LogbookUnits(true));
    ImportSummary summary = LogbookImport(metric, LogbookUnits(true)).run(*reader);
    // The whole text is compared, so this also shows that no note about units is added when the
    // file names them.
    QCOMPARE(summary.text(), QStringLiteral("Imported 1 dive"));
    const QVariantMap row = InterchangeFixture::rows(metric).first();
    // 60 ft * 0.3048 = 18.288 m, and (54 - 32) / 1.8 = 12.2222222222 ºC.
    QCOMPARE(row.value("Depth").toDouble(), 18.288);
    QCOMPARE(row.value("Water Temperature").toDouble(), 12.2222222222);

    const QString bare = m_dir.filePath(QStringLiteral("bare.csv"));
    // No column names a unit, and the temperature column has a shorter name than the export gives
    // it.
    InterchangeFixture::writeFile(bare, "Date,Depth,Water Temp\n2013-10-02,60,54\n");
    const QString imperial = m_dir.filePath(QStringLiteral("imperial-target.mdb"));
    TestLogbook::create(imperial);
    reader = DiveFiles::openForImport(bare, LogbookUnits(false));
    summary = LogbookImport(imperial, LogbookUnits(false)).run(*reader);
    QCOMPARE(summary.text(),
             QStringLiteral("Imported 1 dive; the file names no unit, so depths in ft and "
                            "temperatures in \u00baF were read as this logbook keeps them"));
    // The file is read in the logbook's own unit, so 60 stays 60 with no conversion.
    QCOMPARE(InterchangeFixture::rows(imperial).first().value("Depth").toDouble(), 60.0);
}

// The rowids given to write decide both which dives go out and in what order, here the third
// before the first.
void TestRoundTrip::exportsChosenDivesInOrder()
{
    const QString source = m_dir.filePath(QStringLiteral("chosen.mdb"));
    TestLogbook::create(source, sampleDives());
    const QString file = m_dir.filePath(QStringLiteral("chosen.csv"));
    // A rowid that is gone is passed over.
    QCOMPARE(LogbookExport(source, LogbookUnits(true))
                 .write(file, LogbookExport::Format::Csv, {3, 99, 1}),
             2);
    const QList<QByteArray> lines = InterchangeFixture::fileBytes(file).split('\n');
    QVERIFY(lines.value(1).startsWith("3.5,2013-10-03"));
    QVERIFY(lines.value(2).startsWith("1,2013-10-01"));
}

void TestRoundTrip::failedWriteLeavesNoFile()
{
    const QString source = m_dir.filePath(QStringLiteral("fail.mdb"));
    TestLogbook::create(source, sampleDives());
    // The folder is never created, so the file cannot be opened for writing.
    const QString file = m_dir.filePath(QStringLiteral("no such folder/out.uddf"));
    QVERIFY_THROWS_EXCEPTION(
        RuntimeError,
        LogbookExport(source, LogbookUnits(true)).write(file, LogbookExport::Format::Uddf));
    QVERIFY(!QFile::exists(file));

    // Cancelled: no file, and an existing one is left alone.
    const QString kept = m_dir.filePath(QStringLiteral("kept.uddf"));
    InterchangeFixture::writeFile(kept, "old");
    // The callback answers false to stop the export, and write then returns -1 instead of a count,
    // without throwing. The list names the three dives repeatedly to give the export more to do
    // than one pass over the logbook.
    QCOMPARE(LogbookExport(source, LogbookUnits(true))
                 .write(kept, LogbookExport::Format::Uddf,
                        {1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2},
                        [](double) { return false; }),
             -1);
    QCOMPARE(InterchangeFixture::fileBytes(kept), QByteArray("old"));
}

void TestRoundTrip::fullDiskIsReported_data()
{
    QTest::addColumn<LogbookExport::Format>("format");
    // A positive number is how many bytes too few there are; a negative one divides the full size,
    // so -2 leaves room for half the file.
    QTest::addColumn<int>("bytesShort");
    // The last piece is written only when the file is committed; a disk
    // that fills up then must not pass for a written file.
    QTest::newRow("UDDF, last byte") << LogbookExport::Format::Uddf << 1;
    QTest::newRow("UDDF, half") << LogbookExport::Format::Uddf << -2;
    QTest::newRow("CSV, last byte") << LogbookExport::Format::Csv << 1;
}

// An export that meets a full disk says so, and the file that was there
// stays as it was.
void TestRoundTrip::fullDiskIsReported()
{
    QFETCH(LogbookExport::Format, format);
    QFETCH(int, bytesShort);

    const QString source = m_dir.filePath(QStringLiteral("full.mdb"));
    QList<QVariantMap> dives;
    // Repeats the three samples 100 times for 300 dives, enough to make a large file.
    for (int i = 0; i < 100; ++i)
        for (QVariantMap dive : sampleDives()) {
            // Replaces the sample's number with the next free one, 1 to 300, since the copies
            // would otherwise share their dive numbers.
            dive.insert(QStringLiteral("Dive Number"), dives.size() + 1);
            dives << dive;
        }
    TestLogbook::create(source, dives);
    // A folder of its own, so that the listing at the end sees nothing from the other tests.
    QTemporaryDir folder(m_dir.filePath(QStringLiteral("fullXXXXXX")));
    const QString file = folder.filePath(QStringLiteral("out"));
    // A complete export comes first to measure the size that the limit is worked out from.
    QCOMPARE(LogbookExport(source, LogbookUnits(true)).write(file, format), dives.size());
    const qint64 size = QFileInfo(file).size();
    // With a smaller file the write might fail only at the commit, and the half-size row would
    // test the same thing as the last-byte rows.
    QVERIFY2(size > 16 * 1024, "the export should fill more than one buffer");
    // Stands in for an earlier export that the failed one must not touch.
    InterchangeFixture::writeFile(file, "old");

    ChildProcess::Options disk;
    // For a file of 100000 bytes, 1 gives a limit of 99999 and -2 gives 100000 / 2 = 50000.
    disk.fileSizeLimit = bytesShort > 0 ? size - bytesShort : size / -bytesShort;
    // The limit is set for a child process, so this process can still write its own files. What
    // the child finds out comes back as text.
    const QByteArray outcome = ChildProcess::runForText(
        [&] {
            // The exception is caught inside the child, since it cannot cross into this process.
            // If the export wrongly succeeds, the word returned fails the check on the message
            // below.
            try {
                LogbookExport(source, LogbookUnits(true)).write(file, format);
                return QByteArray("written");
            } catch (const RuntimeError& error) {
                return error.text().toUtf8();
            }
        },
        disk);
    QVERIFY2(outcome.startsWith("Cannot write") && outcome.endsWith("Nothing was exported."),
             outcome.constData());
    QCOMPARE(InterchangeFixture::fileBytes(file), QByteArray("old"));
    // Also shows that no half-written temporary file is left next to the old one.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("out")});
}

// The tests need an event loop and application object but no windows, so they run without a
// display. The moc include has to stay because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestRoundTrip)
#include "tst_roundtrip.moc"
