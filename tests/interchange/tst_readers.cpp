/*
 * Feeds small dive logs, good and broken, to the import readers and checks what comes out. The
 * format tests build bytes in memory or take a fixture, pass them with the logbook's units to
 * readAll or DiveFiles::readerFor, and compare the resulting dives in SI units and Celsius. Bad
 * input has to end in a RuntimeError, whose number and part of its text are checked. Two made-up
 * devices stand in for input that is too large or has no end, so no such file is needed on disk.
 * Tests with many cases get them from a slot of the same name ending in _data.
 */
#include "Fixtures.h"
#include "InterchangeFixture.h"

#include "BoundedTextDevice.h"
#include "CsvTable.h"
#include "DiveFiles.h"
#include "DiveFormats.h"
#include "FitFixture.h"
#include "InterchangeErrors.h"
#include "LogbookUnits.h"
#include "RuntimeError.h"

#include <QBuffer>
#include <QTest>
#include <functional>

using namespace orvane;
using InterchangeFixture::readAll;

// Lets DiveDetails be a column of a data table. The macro has to stand outside any namespace and
// before the first addColumn or QFETCH that uses the type.
Q_DECLARE_METATYPE(orvane::DiveDetails)

namespace {

// The units that count when a file names none. With true a bare number is metric, with false
// imperial, as the test with a bare depth of 100 shows.
const LogbookUnits Metric(true);

// A stream of CSV rows that never ends, like a pipe: its size is unknown.
class EndlessCsv : public QIODevice
{
public:
    // Opened here because a QIODevice refuses reads until it is open, and the test hands the
    // stream over as it is.
    EndlessCsv() { open(QIODevice::ReadOnly); }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        // The row is 7 bytes long, and the index goes on from m_done so that a row split between
        // two reads stays whole. A first read of 10 bytes ends in "12,", and the next one starts
        // at index 10 % 7 = 3, with "3.5".
        for (qint64 i = 0; i < maxSize; ++i)
            data[i] = "12,3.5\n"[(m_done + i) % 7];
        m_done += maxSize;
        return maxSize;
    }
    // QIODevice leaves this function pure, so it must be there even for a device that is only
    // read.
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    // Bytes handed out so far. It sets where in the row the next read begins, so it may grow only
    // after the loop has used it.
    qint64 m_done = 0;
};

// A FIT file changed by a test, its checksum made right again so that the
// change itself is what the reader meets.
QByteArray fitWith(const std::function<void(QByteArray&)>& change)
{
    // The change works on a whole valid file, with its header and the two checksum bytes at the
    // end, so offsets in it count from the start of the file.
    QByteArray bytes = FitFixture::file({});
    change(bytes);
    return FitFixture::withChecksum(bytes);
}

// A file of a given size that starts with the given bytes and has spaces
// after them; counts what is read of it.
class HugeFile : public QIODevice
{
public:
    HugeFile(QByteArray head, qint64 size)
        : m_head(std::move(head))
        , m_size(size)
    {
        open(QIODevice::ReadOnly);
    }
    // The claimed size, not the length of m_head. A gigabyte can be claimed this way without
    // holding it in memory.
    qint64 size() const override { return m_size; }
    // Counts what QIODevice asks of readData. That can be more than the reader asked for, since
    // QIODevice reads ahead into its own buffer, so a test should compare it with a generous bound
    // and not an exact figure.
    qint64 delivered = 0;

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        // The bytes depend on the position alone, so reading the same place again gives the same
        // bytes: m_head first, spaces beyond it.
        const qint64 at = pos();
        // Near the end only the remaining bytes are given, and at the end none. Without this bound
        // the device would go on past the size it claims.
        const qint64 count = qMin(maxSize, m_size - at);
        for (qint64 i = 0; i < count; ++i)
            data[i] = at + i < m_head.size() ? m_head.at(at + i) : ' ';
        delivered += count;
        return count;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_head;
    qint64 m_size;
};

} // namespace

Q_DECLARE_METATYPE(FitFixture::Dive)

// Each reader on a small file of its kind, and every kind of bad input.
class TestReaders : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds these slots by name and runs them in the order declared here. A slot ending in
    // _data is not a test: it fills the table for the test it is named after, which then runs once
    // for each row. A new test that is not declared under private slots is never run.
    void uddf3WithLinksAndNamespace();
    void uddf2WithoutNamespace();
    void divelogXmlWithSitesAndTrips();
    void csvDiveListWithQuotesAndDecimalComma();
    void csvProfileBecomesOneDive();
    void csvDetailColumns_data();
    void csvDetailColumns();
    void ourFieldsComeBackOnlyFromTheirParagraph();
    void csvDateOrderFollowsTheLocaleUnlessChosen_data();
    void csvDateOrderFollowsTheLocaleUnlessChosen();
    void datesWithoutLeadingZeros();
    void elementNamesInAnyCase_data();
    void elementNamesInAnyCase();
    void longTextRunsAreCutWhereTheXmlStaysWhole_data();
    void longTextRunsAreCutWhereTheXmlStaysWhole();
    void fitDiveFromAWatch();
    void fitFileOfAnotherSportIsNoDive();
    void hugeFilesAreRefusedUnread_data();
    void hugeFilesAreRefusedUnread();
    void formatsAreToldByContent_data();
    void formatsAreToldByContent();
    void badInputIsReported_data();
    void badInputIsReported();
    void damagedInputNeverCrashes();
    void endlessCsvStreamIsRefused();
};

void TestReaders::uddf3WithLinksAndNamespace()
{
    const auto dives = readAll(Fixtures::Uddf3, Metric);
    // A failing QCOMPARE returns from the test at once, so the size has to be checked before
    // first() is called on the list.
    QCOMPARE(dives.size(), 1);
    const ImportedDive& d = dives.first();
    QCOMPARE(*d.number, 17.0);
    QCOMPARE(d.date, QDate(2014, 4, 2));
    QCOMPARE(d.time, QTime(10, 5));
    QCOMPARE(d.buddies, QStringList({"Dirk Hohndel", "Linus"}));
    QCOMPARE(d.siteName, QStringLiteral("Blue Corner"));
    QCOMPARE(d.location, QStringLiteral("Koror, Palau"));
    // Temperatures in UDDF are in kelvin. Taking 273.15 off leaves a rounding error, hence the
    // tolerance in place of an exact comparison.
    QVERIFY(qAbs(*d.airCelsius - 27.0) < 1e-9);
    QVERIFY(qAbs(*d.waterCelsius - 26.0) < 1e-9); // lowest sample temperature
    QCOMPARE(*d.waterDensity, 1030.0);
    QCOMPARE(*d.maxDepthMetres, 18.5);
    QCOMPARE(*d.durationSeconds, 2760.0);
    QCOMPARE(*d.surfaceIntervalSeconds, 5400.0);
    // A paragraph that looks like one of our fields is a vendor's notes.
    QCOMPARE(d.notes, QStringLiteral("Sharks & a turtle\nWeather: Sunny"));
    QVERIFY(d.textFields.isEmpty());
    QCOMPARE(d.samples.size(), 3);
    QCOMPARE(d.samples[1].seconds, 120.0);
    QCOMPARE(d.samples[1].metres, 18.5);
    // Gives the value of the first extra with this label, or an empty string if there is none.
    // Comparing the result with QString() below therefore checks that no such line with a value
    // went to the memo.
    const auto extra = [&](const QString& label) {
        for (const auto& e : d.extras)
            if (e.first == label)
                return e.second;
        return QString();
    };
    // Tank, position and computer are details now, not memo lines.
    QCOMPARE(d.details.cylinders.size(), 1);
    const Cylinder& tank = d.details.cylinders.first();
    // Details are kept as fractions, cubic metres and pascals: 0.32 is 32 % oxygen, 0.012 a tank
    // of 12 litres, 2e7 a pressure of 200 bar and 5e6 one of 50 bar.
    QCOMPARE(*tank.oxygen, 0.32);
    QCOMPARE(*tank.volume, 0.012);
    QCOMPARE(*tank.startPressure, 2e7);
    QCOMPARE(*tank.endPressure, 5e6);
    QVERIFY(tank.breathedFirst);
    QCOMPARE(*d.details.latitude, 7.13);
    QCOMPARE(*d.details.longitude, 134.22);
    QCOMPARE(d.details.computerModel, QStringLiteral("Wrist X1"));
    QCOMPARE(extra("Tank 1"), QString());
    QCOMPARE(extra("GPS"), QString());
    // UDDF rates out of ten: no place in a rating of 0 to 5, so it stays.
    QCOMPARE(extra("Rating"), QStringLiteral("8 of 10"));
    QVERIFY(d.unreadable.isEmpty());
}

void TestReaders::uddf2WithoutNamespace()
{
    const auto dives = readAll(Fixtures::Uddf2, Metric);
    QCOMPARE(dives.size(), 1);
    const ImportedDive& d = dives.first();
    QCOMPARE(d.date, QDate(2007, 11, 21));
    QCOMPARE(d.time, QTime(14, 7));
    QCOMPARE(*d.number, 3.0);
    // A depth that can't be read leaves the field unset, not zero, and its name goes to
    // unreadable. The rest of the dive still comes through.
    QVERIFY(!d.maxDepthMetres);
    QCOMPARE(d.unreadable, QStringList{"depth"});
    QVERIFY(qAbs(*d.waterCelsius - 8.0) < 1e-9);
    QCOMPARE(d.notes, QStringLiteral("Cold."));
    QCOMPARE(d.samples.size(), 1);
}

void TestReaders::divelogXmlWithSitesAndTrips()
{
    const auto dives = readAll(Fixtures::Divelog3, Metric);
    QCOMPARE(dives.size(), 2);
    const ImportedDive& d = dives.first();
    QCOMPARE(*d.number, 85.0);
    QCOMPARE(d.date, QDate(2011, 9, 29));
    QCOMPARE(*d.durationSeconds, 32 * 60.0 + 56);
    QCOMPARE(d.siteName, QStringLiteral("Yellow House"));
    QCOMPARE(d.location, QStringLiteral("Washington, USA"));
    // One entry, not two: the names stand in one text with a comma between them, and the reader
    // leaves that text whole.
    QCOMPARE(d.buddies, QStringList{"Linus, Justin"});
    // This fixture gives depths in feet: 62 ft are 18.8976 m. The air temperature below is 55 °F,
    // as (55 - 32) * 5 / 9 = 12.78.
    QVERIFY(qAbs(*d.maxDepthMetres - 62 * 0.3048) < 1e-9); // the first computer's
    QVERIFY(qAbs(*d.airCelsius - 12.777777777777779) < 1e-9);
    QCOMPARE(*d.waterCelsius, 10.9);
    QCOMPARE(*d.waterDensity, 1000.0);
    QCOMPARE(d.samples.size(), 2);
    QCOMPARE(d.samples[1].seconds, 60.0);
    QCOMPARE(d.notes, QStringLiteral("First dive with twins."));
    // Only the labels are gathered, since the two loops below ask just which values stayed in the
    // memo and which moved to the details.
    QStringList labels;
    for (const auto& e : d.extras)
        labels << e.first;
    // What has a place among the details goes there; the rest stays.
    for (const char* label : {"Dive computer", "Divemaster", "Trip"})
        QVERIFY2(labels.contains(QLatin1String(label)), label);
    for (const char* label : {"GPS", "Rating", "Tank 1", "Mean depth"})
        QVERIFY2(!labels.contains(QLatin1String(label)), label);
    QCOMPARE(d.details.computerModel, QStringLiteral("Uemis Zurich"));
    QCOMPARE(*d.details.latitude, 47.4002);
    QCOMPARE(*d.details.longitude, -123.1423);
    QCOMPARE(d.details.rating, std::optional<int>(3));
    QCOMPARE(d.details.trip, QStringLiteral("Hoodsport"));
    // The mean depth is in feet too: 30 ft are 9.144 m.
    QCOMPARE(*d.details.meanDepth, 30 * 0.3048);
    QCOMPARE(d.details.cylinders.size(), 1);
    QCOMPARE(*d.details.cylinders.first().volume, 0.0111);
    QCOMPARE(*d.details.cylinders.first().oxygen, 0.32);
    QCOMPARE(*d.details.cylinders.first().startPressure, 2e7);
    QCOMPARE(*d.details.cylinders.first().endPressure, 6e6);

    // Version 2 names the site in the dive; the trip gives the place.
    const ImportedDive& v2 = dives.at(1);
    QCOMPARE(v2.siteName, QStringLiteral("Green Bay, Larnaca, Cyprus"));
    // A dive without a number is still a dive. The field stays unset, and the absence isn't
    // reported as unreadable: the list below holds the duration alone.
    QVERIFY(!v2.number);
    QCOMPARE(v2.unreadable, QStringList{"duration"});
}

void TestReaders::csvDiveListWithQuotesAndDecimalComma()
{
    // One text that holds many traps: a byte order mark before the first header, semicolons
    // between cells so that a comma can be the decimal sign, and a quoted cell with the separator,
    // doubled quotes or a line break in it. The empty line must not become a third dive, and "abc"
    // must spoil only the depth of its own row.
    const QByteArray csv
        = "\xEF\xBB\xBF"
          "Nr;Date;maxdepth;Duration;Buddy;Water Temp;Notes;Weather;Suit\r\n"
          "1;2013-10-01;18,5;45:00;\"Dirk; Linus\";21,5;\"nice \"\"big\"\"\nturtle\";Sunny;wet\r\n"
          "\r\n"
          "2;2013-10-02;abc;41;Linus;;;;\r\n";
    const auto dives = readAll(csv, Metric);
    QCOMPARE(dives.size(), 2);
    // This also shows that the byte order mark was dropped: left on, it would be part of the first
    // header, which would no longer read "Nr".
    QCOMPARE(*dives[0].number, 1.0);
    QCOMPARE(dives[0].date, QDate(2013, 10, 1));
    QCOMPARE(*dives[0].maxDepthMetres, 18.5);
    // 45:00 is minutes and seconds, so 2700 s. In the second row the bare 41 is taken as minutes,
    // 2460 s.
    QCOMPARE(*dives[0].durationSeconds, 2700.0);
    QCOMPARE(dives[0].buddies, QStringList{"Dirk; Linus"});
    QCOMPARE(*dives[0].waterCelsius, 21.5);
    QCOMPARE(dives[0].notes, QStringLiteral("nice \"big\"\nturtle"));
    QCOMPARE(dives[0].textFields.value("Weather"), QStringLiteral("Sunny"));
    // A suit has a place of its own among the details, not a memo line.
    QCOMPARE(dives[0].details.suit, QStringLiteral("wet"));
    // No column is left over: each header of this file has a field, a text field or a detail that
    // takes it.
    QVERIFY(dives[0].extras.isEmpty());
    QCOMPARE(*dives[1].durationSeconds, 41 * 60.0);
    QVERIFY(!dives[1].maxDepthMetres);
    QCOMPARE(dives[1].unreadable, QStringList{"depth"});

    // Without a unit, depths are in the logbook's units.
    const auto imperial = readAll("date,depth\n2013-10-01,100\n", LogbookUnits(false));
    QVERIFY(qAbs(*imperial[0].maxDepthMetres - 30.48) < 1e-9);
}

void TestReaders::csvDetailColumns_data()
{
    // The order of these columns is the order in which each row must stream its values. A value of
    // another type than its column stops the test run.
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<bool>("metric");
    QTest::addColumn<DiveDetails>("expected");
    QTest::addColumn<QString>("unreadable");

    const LogbookUnits imperial(false);
    // One variable serves the rows in turn, and a row keeps a copy of what it held at that moment.
    // Where a row doesn't start again from DiveDetails(), as with the second one, it builds on the
    // row before.
    DiveDetails d;
    d.cylinders = {Cylinder{}};
    d.cylinders[0].startPressure = 2e7;
    QTest::newRow("bar into an imperial logbook") << "Cylinder 1 start pressure (bar)"
                                                  << "200" << false << d << QString();
    // Same header without its unit. The number is now read in the logbook's own unit, so 3000 goes
    // through the imperial conversion although the row above took bar into the same logbook.
    d.cylinders[0].startPressure = imperial.pressureToPascals(3000);
    QTest::newRow("no unit: the logbook's") << "Cylinder 1 start pressure"
                                            << "3000" << false << d << QString();
    d = DiveDetails();
    d.weight = imperial.massToKilograms(15);
    QTest::newRow("pounds into a metric logbook") << "Weight (lb)"
                                                  << "15" << true << d << QString();
    d = DiveDetails();
    // The number in the header is the cylinder's place. Naming only cylinder 2 still makes two
    // cylinders, the first one empty, so that the second keeps its number.
    d.cylinders = {Cylinder{}, Cylinder{}};
    d.cylinders[1].oxygen = 0.32;
    QTest::newRow("second cylinder alone") << "cylinder 2 o2 (%)"
                                           << "32" << true << d << QString();
    d = DiveDetails();
    d.cylinders = {Cylinder{}};
    d.cylinders[0].breathedFirst = true;
    QTest::newRow("breathed first") << "Cylinder 1 breathed first"
                                    << "Yes" << true << d << QString();
    d = DiveDetails();
    // Times are stored in one form, with two digits for the hour and with seconds: 9:05 becomes
    // 09:05:00.
    d.entryTime = QStringLiteral("09:05:00");
    QTest::newRow("time of entry") << "Time of entry"
                                   << "9:05" << true << d << QString();
    d = DiveDetails();
    d.durationSeconds = 2712;
    QTest::newRow("exact duration") << "Exact duration (s)"
                                    << "2712" << true << d << QString();
    d = DiveDetails();
    d.latitude = -8.27;
    QTest::newRow("latitude") << QString::fromUtf8("Latitude (\u00b0)") << "-8.27" << true << d
                              << QString();
    d = DiveDetails();
    // Spaces around a tag are dropped, and so are the empty pieces between and after the last
    // commas: the cell gives two tags, not four.
    d.tags = QStringList{"wreck", "night"};
    QTest::newRow("tags") << "Tags"
                          << " wreck , night ,," << true << d << QString();
    d = DiveDetails();
    d.computerSerial = QStringLiteral("A-17");
    QTest::newRow("computer serial") << "Computer serial"
                                     << "A-17" << true << d << QString();

    // A value out of range is neither stored nor clamped. The details stay empty, and the name of
    // the field is reported instead.
    QTest::newRow("rating beyond 5") << "Rating"
                                     << "7" << true << DiveDetails() << "rating";
    QTest::newRow("latitude beyond 90") << "Latitude"
                                        << "95" << true << DiveDetails() << "latitude";
    // The unit is part of what makes this column known. With minutes the header counts as an
    // unknown column, so nothing is reported as unreadable and the cell goes to the memo.
    QTest::newRow("duration in minutes is no exact duration")
        << "Exact duration (min)"
        << "45" << true << DiveDetails() << QString();
    // The header alone creates the cylinder, even when its value is refused. So the two rows below
    // expect one empty cylinder and not empty details.
    DiveDetails oneCylinder;
    oneCylinder.cylinders = {Cylinder{}};
    QTest::newRow("oxygen beyond 100 %") << "Cylinder 1 O2 (%)"
                                         << "132" << true << oneCylinder << "cylinder 1 O2";
    QTest::newRow("breathed first, maybe")
        << "Cylinder 1 breathed first"
        << "maybe" << true << oneCylinder << "cylinder 1 breathed first";
}

// Each column of the details on its own, with its unit or the logbook's.
void TestReaders::csvDetailColumns()
{
    QFETCH(QString, header);
    QFETCH(QString, cell);
    QFETCH(bool, metric);
    QFETCH(DiveDetails, expected);
    QFETCH(QString, unreadable);

    // The cell is quoted because the one with tags has commas in it. Both texts go into one arg()
    // call, which fills the markers in a single pass, so a percent sign in a header is not taken
    // for a marker.
    const QByteArray csv
        = QStringLiteral("Date,Depth (m),%1\n2020-01-02,10,\"%2\"\n").arg(header, cell).toUtf8();
    const auto dives = readAll(csv, LogbookUnits(metric));
    QCOMPARE(dives.size(), 1);
    QVERIFY2(dives[0].details == expected, qPrintable(header));
    QCOMPARE(dives[0].unreadable.join(", "), unreadable);
    // A column that is none of the details', or a value that cannot be
    // read, is kept in the memo.
    const bool inMemo = (expected.isEmpty() && unreadable.isEmpty()) || !unreadable.isEmpty();
    // value(0) gives a pair of empty strings when there are no extras, so one comparison covers
    // both cases. Kept in the memo are, for instance, "Exact duration (min)" with 45, as an
    // unknown column, and "Rating" with 7, as a refused value.
    QCOMPARE(dives[0].extras.value(0),
             inMemo ? qMakePair(header, cell) : qMakePair(QString(), QString()));
}

// Without a date column but with a time and a depth in each row, the rows are samples of a single
// dive. What the file doesn't state comes from them: the deepest sample gives 33 ft or 10.0584 m,
// the last time 120 s, the lowest temperature 41 °F or 5 °C.
void TestReaders::csvProfileBecomesOneDive()
{
    const QByteArray csv
        = "Dive Time (s)\tDepth (ft)\tTemp (F)\n0\t0\t50\n60\t33\t41\n120\t10\t45\n";
    const auto dives = readAll(csv, Metric);
    QCOMPARE(dives.size(), 1);
    const ImportedDive& d = dives.first();
    QCOMPARE(d.samples.size(), 3);
    QCOMPARE(d.samples[1].seconds, 60.0);
    QVERIFY(qAbs(d.samples[1].metres - 33 * 0.3048) < 1e-9);
    QVERIFY(qAbs(*d.maxDepthMetres - 33 * 0.3048) < 1e-9);
    QCOMPARE(*d.durationSeconds, 120.0);
    QCOMPARE(*d.waterCelsius, 5.0);
}

// The first bytes decide which reader takes a file, whatever its name; a
// folder import takes only files that say they are dive logs.
// A watch's FIT file: local time from the activity, compressed timestamps
// of the records, developer fields stepped over, the dive summary.
void TestReaders::fitDiveFromAWatch()
{
    FitFixture::Dive watch;
    watch.number = 412;
    watch.developerField = true;
    // Each pair is oxygen and helium in percent. The checks below see them as fractions, in the
    // same order: 0.32 oxygen in the first cylinder, 0.35 helium in the second.
    watch.gases = {{32, 0}, {21, 35}};
    const auto dives = readAll(FitFixture::file(watch), Metric);
    QCOMPARE(dives.size(), 1);
    const ImportedDive& dive = dives.first();
    QCOMPARE(dive.date, QDate(2024, 3, 9));
    QCOMPARE(dive.time, QTime(10, 41, 12));
    QCOMPARE(*dive.number, 412.0);
    QCOMPARE(*dive.maxDepthMetres, 17.35);
    QCOMPARE(*dive.durationSeconds, 130.0);
    QCOMPARE(*dive.waterCelsius, 14.0);
    QCOMPARE(dive.details.computerSerial, QStringLiteral("70011234"));
    // The samples are turned into plain pairs so that the whole profile can be compared in one
    // step, its length and order included.
    QList<QPair<double, double>> samples;
    for (const DiveSample& s : dive.samples)
        samples << qMakePair(s.seconds, s.metres);
    const QList<QPair<double, double>> expected
        = {{0, 0.8}, {4, 3.2}, {20, 12.4}, {60, 17.35}, {95, 6.0}, {130, 0.4}};
    QCOMPARE(samples, expected);
    QCOMPARE(dive.details.cylinders.size(), 2);
    QCOMPARE(*dive.details.cylinders.at(0).oxygen, 0.32);
    QCOMPARE(*dive.details.cylinders.at(1).helium, 0.35);
    // What the reader met but couldn't bring over is told in words. These are the exact texts, so
    // rewording them in the reader breaks this test.
    QVERIFY(dive.notCarried.contains("values of apps on the watch (developer fields)"));
    QVERIFY(dive.notCarried.contains("temperatures along the profile"));
}

void TestReaders::fitFileOfAnotherSportIsNoDive()
{
    FitFixture::Dive run;
    run.sport = 1;
    // The reader is used directly here, because notDives() has to be asked of it after next() has
    // come to the end. The buffer is declared first, so it is destroyed after the reader that was
    // given it.
    QBuffer buffer;
    buffer.setData(FitFixture::file(run));
    buffer.open(QIODevice::ReadOnly);
    auto reader = DiveFiles::readerFor(&buffer, QStringLiteral("run.fit"), Metric);
    ImportedDive dive;
    // A file without a dive is not an error: next() returns false, nothing is thrown, and the
    // activity is listed for the user.
    QVERIFY(!reader->next(&dive));
    QCOMPARE(reader->notDives(), QStringList{"a running activity of 2024-03-09 10:41"});
}

// A file far beyond any dive's is refused from its size, before reading it.
void TestReaders::hugeFilesAreRefusedUnread_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QString>("inMessage");
    // The first 14 bytes are the FIT header, enough to recognise the format. The spaces HugeFile
    // puts after them are not valid records, so a message about the size shows that the size was
    // looked at first.
    QTest::newRow("FIT") << FitFixture::file({}).left(14)
                         << "The FIT file is damaged: it holds 1024 MB";
    QTest::newRow("Suunto JSON") << QByteArray("{\"DeviceLog\": {\"Samples\": [")
                                 << "The Suunto app JSON file is damaged: it holds 1024 MB";
}

void TestReaders::hugeFilesAreRefusedUnread()
{
    QFETCH(QByteArray, head);
    QFETCH(QString, inMessage);
    // Declared outside the try block so that delivered can still be checked after the exception.
    // The size is 1024 * 1024 * 1024 bytes, the 1024 MB in the message.
    HugeFile file(head, qint64(1024) * 1024 * 1024);
    try {
        // The refusal comes from readerFor itself; next() is never called. Callers therefore need
        // their error handling around the making of the reader too.
        DiveFiles::readerFor(&file, QStringLiteral("huge"), Metric);
        QFAIL("no error");
    } catch (const RuntimeError& error) {
        QVERIFY2(error.text().startsWith(inMessage), qPrintable(error.text()));
    }
    // Some bytes must be read to recognise the format, so the bound is 1 MB and not zero.
    QVERIFY(file.delivered < 1024 * 1024);
}

void TestReaders::formatsAreToldByContent_data()
{
    // Only the beginning of a file is given, with elements left open, since recognition must work
    // without a complete document. An empty format name means that no reader takes the file.
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("inFolders");
    QTest::newRow("uddf after a byte order mark and blank lines")
        << QByteArray("\xEF\xBB\xBF\n\n  <?xml version='1.0'?>\n<UDDF version='3.2.0'>") << "UDDF"
        << true;
    QTest::newRow("xml dive log") << QByteArray("<divelog program='x' version='3'><dives>")
                                  << "XML dive log" << true;
    // CSV is recognised but not taken from folders, since a table with commas need not be a dive
    // log.
    QTest::newRow("csv") << QByteArray("date,depth\n2013-01-01,5\n") << "CSV dive list" << false;
    QTest::newRow("other xml") << QByteArray("<settings><units/></settings>") << QString() << false;
    // The length is passed because the text has zero bytes in it; without it QByteArray would stop
    // at the first one.
    QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0", 11) << QString() << false;
}

void TestReaders::formatsAreToldByContent()
{
    QFETCH(QByteArray, head);
    QFETCH(QString, format);
    QFETCH(bool, inFolders);
    const DiveFormat* found = DiveFormats::recognise(head);
    // recognise() returns null when no format fits, so both checks test the pointer before they
    // use it.
    QCOMPARE(found ? found->name : QString(), format);
    QCOMPARE(found && found->inFolders, inFolders);
}

void TestReaders::badInputIsReported_data()
{
    // Each row gives the input, the error number expected and a piece of the message. The piece is
    // chosen to tell causes apart that share one number, as Malformed stands for many kinds of
    // damage.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("inMessage");
    QTest::newRow("broken xml") << QByteArray(
        "<uddf>\n<profiledata>\n  <dive><divenumber>1</dive>\n")
                                << InterchangeErrors::Malformed << "line 3, column";
    QTest::newRow("cut short") << QByteArray("<divelog><dives><dive number='1'>")
                               << InterchangeErrors::Malformed << "ends too early";
    QTest::newRow("other xml") << QByteArray("<html><body>hello</body></html>")
                               << InterchangeErrors::NotADiveLog << "<html>";
    QTest::newRow("text") << QByteArray("Dear diver,\nthis is a letter.\n")
                          << InterchangeErrors::NotADiveLog << "not a dive log";
    QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0", 11)
                            << InterchangeErrors::NotADiveLog << "not a dive log";
    QTest::newRow("empty") << QByteArray() << InterchangeErrors::NotADiveLog << "not a dive log";
    // The message names every kind of file that is read.
    QTest::newRow("picture") << QByteArray("GIF89a\x01\0\x01\0\0\0", 12)
                             << InterchangeErrors::NotADiveLog
                             << "Orvane reads these kinds of file: FIT, Suunto app JSON, DAN DL7";
    QTest::newRow("open quote") << QByteArray("date,depth\n2013-01-01,\"5\n")
                                << InterchangeErrors::Malformed << "never closed";
    // Each of the 100000 elements is closed again, so the XML is well formed and the depth alone
    // can be what is refused.
    QTest::newRow("nested without end")
        << QByteArray("<uddf><profiledata><dive>").append(QByteArray("<a>").repeated(100000))
            + QByteArray("</a>").repeated(100000) + "</dive></profiledata></uddf>"
        << InterchangeErrors::Malformed << "nested deeper than any dive log";
    // A quote too many or too few must not join rows into one dive.
    QTest::newRow("quote missing") << QByteArray("date,depth,site\n2013-01-01,5,\"Blue Corner\n"
                                                 "2013-01-02,6,\"Reef\"\n")
                                   << InterchangeErrors::Malformed << "line 2, column 14: text";
    // The quoted cell opens at column 14, after the 13 characters of "2013-01-02,6,". It closes
    // before "Corner", and text after a closing quote is an error. In the row above, the lost
    // quote lets the cell run on to the next line, yet the message names the place where it
    // opened.
    QTest::newRow("quote too many")
        << QByteArray("date,depth,site\n2013-01-01,5,Reef\n2013-01-02,6,\"Blue \"Corner\"\n")
        << InterchangeErrors::Malformed << "line 3, column 14";

    const QByteArray fit = FitFixture::file({});
    // Bytes 4 to 7 of the header hold the size of the records, lowest byte first: 00 00 10 00 is
    // 0x100000, or 1048576. The checksum isn't made right again, so the size must be checked
    // before it.
    QTest::newRow("fit whose header promises more than it has")
        << QByteArray(fit).replace(4, 4, QByteArray("\x00\x00\x10\x00", 4))
        << InterchangeErrors::Malformed << "promises 1048576 bytes of records, but only";
    QTest::newRow("fit cut short") << fit.left(fit.size() - 40) << InterchangeErrors::Malformed
                                   << "The FIT file is damaged: its header promises";
    // One byte among the records differs and nothing else does. This row must not use fitWith,
    // which would repair the very checksum it is about.
    QTest::newRow("fit changed after writing")
        << QByteArray(fit).replace(40, 1, "\x7f") << InterchangeErrors::Malformed
        << "checksum does not match";
    // The first definition claims 200 fields more than the records hold.
    QTest::newRow("fit definition larger than the file")
        << fitWith([](QByteArray& b) { b[14 + 5] = char(200); }) << InterchangeErrors::Malformed
        << "runs past the end of the records";
    // The byte goes in before the two checksum bytes, so it is read as one more record. As a
    // record header, 0x0C announces data in layout 12, which no definition in the file has set up.
    QTest::newRow("fit record of a layout never defined")
        << fitWith([](QByteArray& b) { b.insert(b.size() - 2, char(0x0C)); })
        << InterchangeErrors::Malformed << "uses a layout never defined";
    QTest::newRow("suunto json broken")
        << QByteArray("{\"DeviceLog\": {\"Header\": {\"Depth\": {\"Max\": 12,,}}}")
        << InterchangeErrors::Malformed << "The Suunto app JSON file is damaged";
    // The brackets are never closed either, but the depth is reported first: the reader gives up
    // on its way down and doesn't go on to the missing end.
    QTest::newRow("suunto json nested without end")
        << QByteArray("{\"DeviceLog\": ").append(QByteArray("[").repeated(100000))
        << InterchangeErrors::Malformed << "nested deeper than any export's";
    // The first line is a sound header, so the file is taken for DL7. The second then holds 100000
    // digits and no line break, which is past the 64 kB a line may have.
    QTest::newRow("dl7 line without end")
        << QByteArray("FSH|^~\\&{}|X|ZXU|20180106163705|\nZDH|1|1|I|QS|20180101101000|")
               .append(QByteArray("9").repeated(100000))
        << InterchangeErrors::Malformed << "line 2 is longer than 64 kB";
}

void TestReaders::badInputIsReported()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, number);
    QFETCH(QString, inMessage);
    try {
        readAll(bytes, Metric);
        QFAIL("no error");
    } catch (const RuntimeError& error) {
        // The number is compared before the text, so an error of the wrong kind shows up as such
        // even if its message happens to fit.
        QCOMPARE(error.number(), number);
        QVERIFY2(error.text().contains(inMessage), qPrintable(error.text()));
    }
}

// Both paragraphs have a line starting with "Water:", but only the one headed "Logbook fields:" is
// taken apart; the other stays in the notes. The line "and wind" has no field name, so it is
// joined to Weather with its line break.
void TestReaders::ourFieldsComeBackOnlyFromTheirParagraph()
{
    const auto dives
        = readAll("<uddf><profiledata><repetitiongroup><dive><informationafterdive><notes>"
                  "<para>Water: murky after the storm</para>"
                  "<para>Logbook fields:\nWater: Salt\nWeather: Rain\nand wind</para>"
                  "</notes></informationafterdive></dive></repetitiongroup></profiledata></uddf>",
                  Metric);
    QCOMPARE(dives.first().notes, QStringLiteral("Water: murky after the storm"));
    QCOMPARE(dives.first().textFields.value("Water"), QStringLiteral("Salt"));
    QCOMPARE(dives.first().textFields.value("Weather"), QStringLiteral("Rain\nand wind"));
}

void TestReaders::csvDateOrderFollowsTheLocaleUnlessChosen_data()
{
    QTest::addColumn<QByteArray>("dates");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QStringList>("offered");
    QTest::addColumn<QDate>("read");
    // Each date can be read in three ways: 10/1/13 is 1 October 2013, 10 January 2013 or 13
    // January 2010. All are valid dates, so the locale decides which order comes first in the list
    // and is used.
    const QByteArray ambiguous = "10/1/13\n10/1/14\n";
    const QStringList all = {"month/day/year", "year/month/day", "day/month/year"};
    QTest::newRow("United States") << ambiguous << QLocale(QLocale::English, QLocale::UnitedStates)
                                   << all << QDate(2013, 10, 1);
    QTest::newRow("Germany") << ambiguous << QLocale(QLocale::German, QLocale::Germany)
                             << QStringList{"day/month/year", "year/month/day", "month/day/year"}
                             << QDate(2013, 1, 10);
    QTest::newRow("Sweden") << ambiguous << QLocale(QLocale::Swedish, QLocale::Sweden)
                            << QStringList{"year/month/day", "day/month/year", "month/day/year"}
                            << QDate(2010, 1, 13);
    // One reading only: nothing to ask.
    QTest::newRow("day above twelve")
        << QByteArray("25/12/2013\n3/1/2014\n") << QLocale(QLocale::English, QLocale::UnitedStates)
        << QStringList() << QDate(2013, 12, 25);
    // A year of four digits in front settles the order. In the row above it is the 25, which can't
    // be a month; that one date decides for the whole column, even for 3/1/2014, which is
    // ambiguous on its own.
    QTest::newRow("year first") << QByteArray("2013/10/1\n") << QLocale(QLocale::German)
                                << QStringList() << QDate(2013, 10, 1);
}

void TestReaders::csvDateOrderFollowsTheLocaleUnlessChosen()
{
    QFETCH(QByteArray, dates);
    QFETCH(QLocale, locale);
    QFETCH(QStringList, offered);
    QFETCH(QDate, read);
    // A QLocale made without arguments is the current default, so this keeps the one to put back.
    const QLocale before;
    QLocale::setDefault(locale);
    QBuffer buffer;
    // Each line break becomes ",10" and a line break, which gives each date a depth: "10/1/13"
    // turns into the row "10/1/13,10".
    buffer.setData("date,depth\n" + QByteArray(dates).replace("\n", ",10\n"));
    buffer.open(QIODevice::ReadOnly);
    auto reader = DiveFiles::readerFor(&buffer, QStringLiteral("dates.csv"), Metric);
    // Put back at once, since a failing check below returns from the test and would leave the
    // foreign locale to the tests after it. It also shows that the order is settled when the
    // reader is made, not at the first next().
    QLocale::setDefault(before);
    QStringList names;
    for (const DateOrder order : reader->possibleDateOrders())
        names << DateOrders::name(order);
    QCOMPARE(names, offered);
    // The preview shows what will be read, under any order offered.
    if (!offered.isEmpty()) {
        // Year first reads 10/1/14 as 14 January 2010. Up to five dates are asked for, but the
        // file has only two. The preview must not change the order in use.
        const auto preview = reader->previewDates(DateOrder::Ymd, 5);
        QCOMPARE(preview.size(), 2);
        QCOMPARE(preview[1].written, QStringLiteral("10/1/14"));
        QCOMPARE(preview[1].read, QDate(2010, 1, 14));
        // The order must be chosen before the first next(). Day first then gives 10 January 2013
        // in each locale, which the check below expects.
        reader->setDateOrder(DateOrder::Dmy);
    }
    ImportedDive dive;
    QVERIFY(reader->next(&dive));
    QCOMPARE(dive.date, offered.isEmpty() ? read : QDate(2013, 1, 10));
    if (!offered.isEmpty()) {
        // What the locale gives, before the choice.
        buffer.seek(0);
        QLocale::setDefault(locale);
        auto again = DiveFiles::readerFor(&buffer, QStringLiteral("dates.csv"), Metric);
        QLocale::setDefault(before);
        QVERIFY(again->next(&dive));
        QCOMPARE(dive.date, read);
    }
}

// Single digits for month, day and hour are accepted in both XML formats. The offset +02:00 in the
// UDDF time is not applied: 9:05 stays 9:05, the local time of the dive.
void TestReaders::datesWithoutLeadingZeros()
{
    for (const QByteArray& file :
         {QByteArray("<divelog program='old' version='2'><dives>"
                     "<dive date='2014-4-1' time='9:5:00' duration='30:00 min'/>"
                     "</dives></divelog>"),
          QByteArray("<uddf><profiledata><dive><informationbeforedive><datetime>"
                     "2014-4-1T9:05:00+02:00</datetime></informationbeforedive></dive>"
                     "</profiledata></uddf>")}) {
        // A copy and not a reference, because the list that readAll returns is gone at the end of
        // this line.
        const ImportedDive dive = readAll(file, Metric).first();
        QCOMPARE(dive.date, QDate(2014, 4, 1));
        QCOMPARE(dive.time, QTime(9, 5));
        QVERIFY(dive.unreadable.isEmpty());
    }
}

void TestReaders::elementNamesInAnyCase_data()
{
    QTest::addColumn<QString>("samplesName");
    QTest::addColumn<QString>("waypoint");
    QTest::addColumn<QString>("depth");
    QTest::addColumn<int>("samples");

    QTest::newRow("lower case") << "samples"
                                << "waypoint"
                                << "depth" << 2;
    QTest::newRow("upper case") << "SAMPLES"
                                << "WAYPOINT"
                                << "DEPTH" << 2;
    QTest::newRow("mixed case") << "Samples"
                                << "WayPoint"
                                << "Depth" << 2;
    // Case folding beyond ASCII: the long s folds to s, an accent stays.
    QTest::newRow("long s") << QStringLiteral(u"\u017Famples") << "waypoint"
                            << "depth" << 2;
    // From here on the names differ by more than case. The dive is still read, but without
    // samples: a waypoint whose depth isn't recognised gives no sample, nor does an element with
    // another name.
    QTest::newRow("accented") << "samples"
                              << "waypoint" << QStringLiteral(u"d\u00e9pth") << 0;
    QTest::newRow("a name that only starts alike") << "samples"
                                                   << "waypoints"
                                                   << "depth" << 0;
    QTest::newRow("a name cut short") << "samples"
                                      << "waypoint"
                                      << "dept" << 0;
}

void TestReaders::elementNamesInAnyCase()
{
    QFETCH(QString, samplesName);
    QFETCH(QString, waypoint);
    QFETCH(QString, depth);
    QFETCH(int, samples);

    QString points;
    for (const auto& [seconds, metres] : {std::pair{"0", "0"}, std::pair{"90", "14.25"}})
        points += QStringLiteral("<%1><DiveTime>%3</DiveTime><%2>%4</%2></%1>")
                      .arg(waypoint, depth, QLatin1String(seconds), QLatin1String(metres));
    // The outer names are in mixed case in each row, so finding the dive and its date tests case
    // folding even where no samples are expected.
    const QString file
        = QStringLiteral("<uddf><profiledata><repetitiongroup><Dive><InformationBeforeDive>"
                         "<DATETIME>2021-06-05T10:20:00</DATETIME></InformationBeforeDive>"
                         "<%1>%2</%1></Dive></repetitiongroup></profiledata></uddf>")
              .arg(samplesName, points);
    const QList<ImportedDive> dives = readAll(file.toUtf8(), Metric);
    QCOMPARE(dives.size(), 1);
    QCOMPARE(dives.first().date, QDate(2021, 6, 5));
    QCOMPARE(dives.first().samples.size(), samples);
    // The count can rightly be zero, and last() must not be called on an empty list.
    if (samples > 0)
        QCOMPARE(dives.first().samples.last().metres, 14.25);
}

void TestReaders::longTextRunsAreCutWhereTheXmlStaysWhole_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("kept");
    QTest::addColumn<qint64>("leftOut");
    // The bound is 32 bytes.
    const QByteArray a32(32, 'a');
    QTest::newRow("short") << QByteArray("abc") << QByteArray("abc") << qint64(0);
    QTest::newRow("long") << a32 + "bbbb" << a32 << qint64(4);
    // The bound gives way so that the entity stays whole: 30 letters and the 5 bytes of "&amp;"
    // make 35 bytes kept, and the 4 letters after it are left out.
    QTest::newRow("entity across the bound")
        << QByteArray(30, 'a') + "&amp;bbbb" << QByteArray(30, 'a') + "&amp;" << qint64(4);
    // The same for a character of two bytes in UTF-8: its first byte is the 32nd and its second
    // the 33rd, so 33 bytes are kept. Cutting at 32 would leave half a character and break the
    // XML.
    QTest::newRow("character across the bound")
        << QByteArray(31, 'a') + "\xC3\xA9" + "bb" << QByteArray(31, 'a') + "\xC3\xA9" << qint64(2);
}

void TestReaders::longTextRunsAreCutWhereTheXmlStaysWhole()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, kept);
    QFETCH(qint64, leftOut);
    // The text stands in two elements to show that the count starts again with each run. Tags and
    // attributes are not part of a run and come through unchanged.
    QByteArray xml = "<a><b x='1'>" + text + "</b><c>" + text + "</c></a>";
    QBuffer source(&xml);
    source.open(QIODevice::ReadOnly);
    BoundedTextDevice bounded(&source, 32);
    // Read in small pieces, so that runs and entities cross reads.
    QByteArray out;
    while (true) {
        // An empty piece means the end here. The device must therefore not return an empty read
        // while it is dropping text, or the loop would stop early and lose the closing tags.
        const QByteArray piece = bounded.read(5);
        if (piece.isEmpty())
            break;
        out += piece;
    }
    QCOMPARE(out, "<a><b x='1'>" + kept + "</b><c>" + kept + "</c></a>");
    // The count adds up over the runs: in the row "long" 4 bytes are left out of each of two
    // elements, 8 in all.
    QCOMPARE(bounded.takeLeftOut(), 2 * leftOut);
}

// Every prefix of each fixture, and bytes flipped in it, give dives or a
// numbered error; nothing else.
void TestReaders::damagedInputNeverCrashes()
{
    for (const QByteArray& fixture : {Fixtures::Uddf3, Fixtures::Uddf2, Fixtures::Divelog3}) {
        // The prefixes grow in steps of 7 bytes, starting with the empty file. Each one that isn't
        // empty also has its middle byte changed: with a cut of 14 it is byte 7, XORed with 0x5a,
        // which always gives another value.
        for (qsizetype cut = 0; cut < fixture.size(); cut += 7) {
            QByteArray damaged = fixture.left(cut);
            if (cut > 0)
                damaged[cut / 2] = char(damaged[cut / 2] ^ 0x5a);
            try {
                // The dives are not looked at, as damaged input may still give some. An exception
                // of another type is not caught here and fails the test.
                readAll(damaged, Metric);
            } catch (const RuntimeError&) {
            }
        }
    }
}

// A file whose size can't be known up front is read only up to the limit,
// then refused, not cut off and read as if it were whole.
void TestReaders::endlessCsvStreamIsRefused()
{
    EndlessCsv stream;
    try {
        // The table reader is called directly, with a stream whose size can't be asked for. If it
        // read until the end with no limit of its own, this call would not return.
        CsvTable::read(&stream, QStringLiteral("pipe.csv"));
        QFAIL("no error");
    } catch (const RuntimeError& error) {
        // The enumerator is cast because QCOMPARE wants the same type on both sides, and number()
        // gives an int.
        QCOMPARE(error.number(), int(InterchangeErrors::NotADiveLog));
        QVERIFY2(error.text().contains(QStringLiteral("too large")), qPrintable(error.text()));
    }
}

// Makes a main() with a QCoreApplication and no GUI, so the tests run without a display. The moc
// file after it is needed because a class with Q_OBJECT is defined in this source file and not in
// a header.
QTEST_GUILESS_MAIN(TestReaders)
#include "tst_readers.moc"
