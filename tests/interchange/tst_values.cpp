/*
 * Checks conversion between stored metric values and the units a logbook shows, and the reading of
 * quantities, durations, numbers, dates and times from text. Qt Test runs a slot once for each row
 * of the slot named like it with `_data` added, so the two names must stay in step, as must the
 * column names and types used with QFETCH. Refused input is part of the tables: a reader must
 * return an empty optional or an invalid date or time, not a guess. Tests share no state, so rows
 * can be added or run alone.
 */
#include "LogbookUnits.h"
#include "ValueText.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>
#include <charconv>
#include <cstring>

using namespace orvane;

// The one place units are converted, and the texts numbers arrive in.
class TestValues : public QObject
{
    Q_OBJECT

private slots:
    void unitsConvertBothWays_data();
    void unitsConvertBothWays();
    void quantitiesWithUnits_data();
    void quantitiesWithUnits();
    void durations_data();
    void durations();
    void cleanDropsConversionNoise();
    void plainNumbers_data();
    void plainNumbers();
    void decimalsReadExactly_data();
    void decimalsReadExactly();
    void datesAndTimes_data();
    void datesAndTimes();
};

// The imperial figures can be checked by hand: 30.48 / 0.3048 = 100 ft, and 10 * 9 / 5 + 32 = 50
// F. In the metric row, shown and stored values are the same.
void TestValues::unitsConvertBothWays_data()
{
    QTest::addColumn<bool>("metric");
    QTest::addColumn<double>("metres");
    QTest::addColumn<double>("shownDepth");
    QTest::addColumn<double>("celsius");
    QTest::addColumn<double>("shownTemperature");
    QTest::newRow("metric") << true << 18.5 << 18.5 << 12.0 << 12.0;
    QTest::newRow("imperial") << false << 30.48 << 100.0 << 10.0 << 50.0;
    // The two temperature scales meet at -40, so a wrong offset or a wrong sign shows here. The
    // zero depth is strict too, because QCOMPARE's tolerance for doubles is relative and shrinks
    // to nothing at 0.
    QTest::newRow("imperial below zero") << false << 0.0 << 0.0 << -40.0 << -40.0;
}

void TestValues::unitsConvertBothWays()
{
    QFETCH(bool, metric);
    QFETCH(double, metres);
    QFETCH(double, shownDepth);
    QFETCH(double, celsius);
    QFETCH(double, shownTemperature);
    const LogbookUnits units(metric);
    QCOMPARE(units.depthFromMetres(metres), shownDepth);
    QCOMPARE(units.depthToMetres(shownDepth), metres);
    QCOMPARE(units.temperatureFromCelsius(celsius), shownTemperature);
    QCOMPARE(units.temperatureToCelsius(shownTemperature), celsius);
    // Kelvin is reached from the shown value, for example 50 F to 10 C to 283.15 K. Both sides are
    // cleaned because adding 273.15 in binary can leave different last digits.
    QCOMPARE(ValueText::clean(units.temperatureToKelvin(shownTemperature)),
             ValueText::clean(celsius + 273.15));
    QCOMPARE(units.depthUnit(), metric ? QStringLiteral("m") : QStringLiteral("ft"));
}

void TestValues::quantitiesWithUnits_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("readable");
    // Ignored where `readable` is false; the 0.0 in those rows is only a filler.
    QTest::addColumn<double>("expected");
    QTest::newRow("metres") << "18.5 m"
                            << "depth" << true << 18.5;
    // 62 * 0.3048 = 18.8976 m.
    QTest::newRow("feet") << "62 ft"
                          << "depth" << true << 62 * 0.3048;
    QTest::newRow("no unit is metres") << "7"
                                       << "depth" << true << 7.0;
    QTest::newRow("decimal comma") << "12,5"
                                   << "depth" << true << 12.5;
    QTest::newRow("celsius") << "12.0 C"
                             << "temperature" << true << 12.0;
    QTest::newRow("fahrenheit") << "50 F"
                                << "temperature" << true << 10.0;
    // Kelvin comes down to Celsius by 283.15 - 273.15 = 10.
    QTest::newRow("kelvin") << "283.15 K"
                            << "temperature" << true << 10.0;
    QTest::newRow("degree sign") << "-2 \u00b0C"
                                 << "temperature" << true << -2.0;
    // A unit that isn't known makes the whole text unreadable; keeping the 18 as metres would
    // store a wrong depth.
    QTest::newRow("unknown unit") << "18 yards"
                                  << "depth" << false << 0.0;
    QTest::newRow("words") << "deep"
                           << "depth" << false << 0.0;
    QTest::newRow("empty") << ""
                           << "temperature" << false << 0.0;
    QTest::newRow("two numbers") << "1.2.3 m"
                                 << "depth" << false << 0.0;
}

void TestValues::quantitiesWithUnits()
{
    QFETCH(QString, text);
    QFETCH(QString, kind);
    QFETCH(bool, readable);
    QFETCH(double, expected);
    // Any kind other than "depth" is read as a temperature, so a misspelt kind in a row would pick
    // the wrong reader.
    const auto value
        = kind == QLatin1String("depth") ? ValueText::metres(text) : ValueText::celsius(text);
    QCOMPARE(value.has_value(), readable);
    // The check on `readable` keeps an empty optional from being dereferenced. The absolute
    // tolerance absorbs the rounding of the conversions.
    if (readable)
        QVERIFY(qAbs(*value - expected) < 1e-9);
}

void TestValues::durations_data()
{
    QTest::addColumn<QString>("text");
    // The unit for a bare number: "45" with "min" is 45 * 60 = 2700 s, while "90" with "s" stays
    // 90 s.
    QTest::addColumn<QString>("plainUnit");
    QTest::addColumn<double>("seconds"); // -1: unreadable
    QTest::newRow("min:sec with unit") << "45:00 min"
                                       << "min" << 2700.0;
    QTest::newRow("min:sec") << "0:02"
                             << "min" << 2.0;
    // Three parts count as hours, minutes and seconds: 3600 + 2 * 60 + 3 = 3723.
    QTest::newRow("h:min:sec") << "1:02:03"
                               << "min" << 3723.0;
    QTest::newRow("plain minutes") << "45"
                                   << "min" << 2700.0;
    QTest::newRow("plain seconds") << "90"
                                   << "s" << 90.0;
    // A unit in the text wins over the plain unit: 52 * 60 = 3120 s although "s" is passed.
    QTest::newRow("minutes word") << "52 min"
                                  << "s" << 3120.0;
    QTest::newRow("negative") << "-1:00"
                              << "min" << -1.0;
    QTest::newRow("too many parts") << "1:2:3:4"
                                    << "min" << -1.0;
    QTest::newRow("garbage") << "long"
                             << "min" << -1.0;
}

void TestValues::durations()
{
    QFETCH(QString, text);
    QFETCH(QString, plainUnit);
    QFETCH(double, seconds);
    const auto value = ValueText::seconds(text, plainUnit);
    // A negative expectation is a marker, not a duration to compare. The return is needed because
    // `value` is then empty and must not be dereferenced below.
    if (seconds < 0) {
        QVERIFY(!value);
        return;
    }
    QVERIFY(value);
    QCOMPARE(*value, seconds);
}

void TestValues::cleanDropsConversionNoise()
{
    QCOMPARE(ValueText::clean(285.35 - 273.15), 12.2);
    // 60 ft goes to 18.288 m and back, and must show as 60 again.
    QCOMPARE(ValueText::clean(LogbookUnits(false).depthFromMetres(60 * 0.3048)), 60.0);
    QCOMPARE(ValueText::clean(0.0), 0.0);
    // Values without noise stay as they are.
    QCOMPARE(ValueText::clean(18.456), 18.456);
}

void TestValues::plainNumbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<double>("expected");
    QTest::newRow("decimal") << " 12.5 " << true << 12.5;
    QTest::newRow("decimal comma") << "12,5" << true << 12.5;
    QTest::newRow("plus") << "+3" << true << 3.0;
    QTest::newRow("minus") << "-60" << true << -60.0;
    QTest::newRow("exponent") << "1e308" << true << 1e308;
    // Just past the range of a double (about 1.8e308), so the text is refused instead of becoming
    // infinity.
    QTest::newRow("beyond double") << "1e309" << false << 0.0;
    // A comma is a decimal mark only when it is the single mark. With a point as well, or a second
    // comma, the text is refused.
    QTest::newRow("group separator") << "1,234.5" << false << 0.0;
    QTest::newRow("two commas") << "1,2,3" << false << 0.0;
    // This row and the next two hold forms that C's strtod accepts but a logbook number must not.
    QTest::newRow("infinity") << "inf" << false << 0.0;
    QTest::newRow("not a number") << "nan" << false << 0.0;
    QTest::newRow("hex") << "0x10" << false << 0.0;
    // Arabic-Indic digits, which Unicode classes as decimal digits; only 0 to 9 count here.
    QTest::newRow("other digits") << "\u0661\u0662" << false << 0.0;
    QTest::newRow("words") << "twelve" << false << 0.0;
}

void TestValues::plainNumbers()
{
    QFETCH(QString, text);
    QFETCH(bool, readable);
    QFETCH(double, expected);
    const auto value = ValueText::number(text);
    QCOMPARE(value.has_value(), readable);
    if (readable)
        QCOMPARE(*value, expected);
}

void TestValues::decimalsReadExactly_data()
{
    // Each row carries a whole list, so 100000 texts make one test row, not 100000.
    QTest::addColumn<QStringList>("texts");

    // Builds a list by calling `text` with 0 to count - 1.
    const auto series = [](int count, auto text) {
        QStringList texts;
        for (int i = 0; i < count; ++i)
            texts << text(i);
        return texts;
    };
    // 0.00 to 999.99 in steps of a hundredth. The padding to two digits matters: 1205 must give
    // "12.05", not "12.5".
    QTest::newRow("centimetres") << series(100000, [](int i) {
        return QStringLiteral("%1.%2").arg(i / 100).arg(i % 100, 2, 10, QLatin1Char('0'));
    });
    // Runs from "-0.0" to "-99.9", so it starts with a negative zero.
    QTest::newRow("negative") << series(
        1000, [](int i) { return QStringLiteral("-%1.%2").arg(i / 10).arg(i % 10); });
    // 15 digits are read directly, more by the general reader: both ways
    // give the nearest double.
    QTest::newRow("long") << QStringList{"0.1",
                                         "0.30000000000000004",
                                         "123456789012345",
                                         "1234567890123456",
                                         "12345678901234567890",
                                         "0.000000000000001",
                                         "9007199254740993",
                                         "999999999999999.9",
                                         "2.675",
                                         "-0",
                                         "-0.0",
                                         "007.50",
                                         "5.",
                                         ".5",
                                         "1e3"};
    // The fixed seed makes a failure repeatable. Values below 1000 with 0 to 15 decimals have up
    // to 18 digits, which puts them on both sides of the 15-digit border.
    QRandomGenerator random(11);
    QTest::newRow("random") << series(20000, [&](int) {
        return QString::number(random.generateDouble() * 1000.0, 'f', random.bounded(16));
    });
}

void TestValues::decimalsReadExactly()
{
    QFETCH(QStringList, texts);

    for (const QString& text : std::as_const(texts)) {
        const QByteArray latin = text.toLatin1();
        double expected = 0.0;
        const auto parsed = std::from_chars(latin.cbegin(), latin.cend(), expected);
        // std::from_chars gives the reference value and must consume the whole text. It takes no
        // leading plus, blank or decimal comma, so such texts belong in plainNumbers_data instead.
        QVERIFY2(parsed.ec == std::errc() && parsed.ptr == latin.cend(), latin);
        const auto value = ValueText::number(QByteArrayView(latin));
        QVERIFY2(value.has_value(), latin);
        // Bit for bit: the sign of a zero too.
        QVERIFY2(std::memcmp(&*value, &expected, sizeof expected) == 0, latin);
        // The QString overload must agree with the byte overload checked above.
        QCOMPARE(ValueText::number(text), value);
    }
}

// An invalid QDate or QTime as expectation means that part must be refused.
void TestValues::datesAndTimes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QTime>("time");
    QTest::newRow("ISO") << "2014-04-01T10:05:00" << QDate(2014, 4, 1) << QTime(10, 5);
    QTest::newRow("no leading zeros") << "2014-4-1T9:5" << QDate(2014, 4, 1) << QTime(9, 5);
    QTest::newRow("slashes and a blank")
        << "2014/4/1 9:05:30" << QDate(2014, 4, 1) << QTime(9, 5, 30);
    // The clock time is kept as written: the +02:00 doesn't shift it, and the fraction is dropped.
    QTest::newRow("zone and fraction")
        << "2014-04-01T10:05:00.250+02:00" << QDate(2014, 4, 1) << QTime(10, 5);
    QTest::newRow("day first is no ISO date") << "01-04-2014" << QDate() << QTime();
    QTest::newRow("no such day") << "2014-02-30" << QDate() << QTime();
    // The parts are judged separately, so a bad hour doesn't cost the date.
    QTest::newRow("no such hour") << "2014-02-03T25:00" << QDate(2014, 2, 3) << QTime();
}

void TestValues::datesAndTimes()
{
    QFETCH(QString, text);
    QFETCH(QDate, date);
    QFETCH(QTime, time);
    QCOMPARE(ValueText::date(text), date);
    // The date reader gets the whole text, the time reader only what follows the first T or blank:
    // "2014/4/1 9:05:30" splits at 8 and leaves "9:05:30". Without a separator the time reader
    // gets an empty view and must return an invalid time.
    const qsizetype split = text.indexOf(QRegularExpression(QStringLiteral("[T ]")));
    QCOMPARE(ValueText::time(split < 0 ? QStringView() : QStringView(text).sliced(split + 1)),
             time);
}

QTEST_GUILESS_MAIN(TestValues)
#include "tst_values.moc"
