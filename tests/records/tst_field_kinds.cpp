// How typed text becomes a field's value and how values are shown.

#include "FieldKinds.h"
#include "RuntimeError.h"

#include "RecordErrors.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>
#include <QTest>

using namespace orvane;

// Most tests set the process-wide default locale, because FieldKinds is given no locale in its
// calls. Conversions are checked in both directions where a value can be shown and typed again.
class FieldKindsTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this after each data row too, also after a failed one, so a locale set by one
    // row can't leak into the next.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void namesMatchInAnyCase_data();
    void namesMatchInAnyCase();
    void kinds();
    void numbersFromText_data();
    void numbersFromText();
    void numbersShown_data();
    void numbersShown();
    void dates_data();
    void dates();
    void newDiveDateReadsBackInEveryLocale();
    void numbersShownReadBackInEveryLocale();
    void shortDateFormatHasFourDigitYears_data();
    void shortDateFormatHasFourDigitYears();
    void textIsKeptAsTyped();
};

// The canonical name is the spelling the field list uses, capitals included: "Surface Interval"
// comes back as "Surface interval".
void FieldKindsTest::namesMatchInAnyCase_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("canonical");
    QTest::newRow("web export's Surface Interval") << "Surface Interval"
                                                   << "Surface interval";
    QTest::newRow("web export's Link To Pictures") << "Link To Pictures"
                                                   << "Link to Pictures";
    QTest::newRow("all lower case") << "dive proffile"
                                    << "Dive Proffile";
    // Only letter case may differ. The field is spelled "Dive Proffile", so this spelling with one
    // f matches nothing.
    QTest::newRow("unknown") << "Dive Profile"
                             << "";
}

void FieldKindsTest::namesMatchInAnyCase()
{
    QFETCH(QString, given);
    QFETCH(QString, canonical);
    QCOMPARE(FieldKinds::canonicalName(given), canonical);
}

// The count catches a field added to or dropped from the list. "Surface Interval" is asked for
// here in a different case from its canonical name, so kindOf has to ignore case as well.
void FieldKindsTest::kinds()
{
    QCOMPARE(FieldKinds::fieldNames().size(), 18);
    QCOMPARE(FieldKinds::kindOf(QStringLiteral("Surface Interval")), FieldKind::Number);
    QCOMPARE(FieldKinds::kindOf(QStringLiteral("Time (TBT)")), FieldKind::Number);
    QCOMPARE(FieldKinds::kindOf(QStringLiteral("Date")), FieldKind::Date);
    QCOMPARE(FieldKinds::kindOf(QStringLiteral("Dive Proffile")), FieldKind::Blob);
    QCOMPARE(FieldKinds::kindOf(QStringLiteral("Memo")), FieldKind::Text);
    QCOMPARE(FieldKinds::kindOf(QStringLiteral("Weather")), FieldKind::Text);
}

// The value column has three states: a number to compare with, a valid variant that is null for a
// field to be set to Null, and an invalid variant for text that must raise an error.
void FieldKindsTest::numbersFromText_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("value"); // invalid: refused with 3421

    // Default-constructed and so invalid, unlike the nullptr_t variants below, which are valid but
    // null. The test tells the two apart with isValid before it looks at isNull.
    const QVariant refused;
    QTest::newRow("whole") << "en_US"
                           << "12" << QVariant(12.0);
    QTest::newRow("point") << "en_US"
                           << "12.5" << QVariant(12.5);
    QTest::newRow("negative") << "en_US"
                              << "-3.5" << QVariant(-3.5);
    QTest::newRow("blanks around") << "en_US"
                                   << " 7 " << QVariant(7.0);
    QTest::newRow("empty is Null") << "en_US"
                                   << "" << QVariant(QMetaType::fromType<std::nullptr_t>());
    QTest::newRow("blank is Null") << "en_US"
                                   << "   " << QVariant(QMetaType::fromType<std::nullptr_t>());
    QTest::newRow("German comma") << "de_DE"
                                  << "12,5" << QVariant(12.5);
    // The decimal point is accepted beside the locale's own comma, so both spellings give 12.5.
    QTest::newRow("German, point too") << "de_DE"
                                       << "12.5" << QVariant(12.5);
    // German writes 1234 as 1.234 when it groups digits. Here the point must still be read as a
    // decimal point, giving 1.234 and not a value a thousand times larger.
    QTest::newRow("German, point is never grouping") << "de_DE"
                                                     << "1.234" << QVariant(1.234);
    QTest::newRow("letters") << "en_US"
                             << "deep" << refused;
    QTest::newRow("number then letters") << "en_US"
                                         << "12m" << refused;
    // The comma counts as a decimal sign only where the locale uses it as one; in English 12,5
    // must not turn into 125 or 12.5.
    QTest::newRow("comma in English") << "en_US"
                                      << "12,5" << refused;
    // Grouped digits are refused and not read as 1234, which fits numbersShown, where 12345 is
    // shown without grouping.
    QTest::newRow("grouping") << "en_US"
                              << "1,234" << refused;
    QTest::newRow("not a number") << "en_US"
                                  << "nan" << refused;
    QTest::newRow("infinite") << "en_US"
                              << "inf" << refused;
    // The largest double is about 1.8e308, so this text has no finite value and must not end up as
    // infinity.
    QTest::newRow("overflow") << "en_US"
                              << "1e400" << refused;
    // Unicode gives the superscript two a digit value of 2, but it is no decimal digit, so this
    // must not be read as 12.
    QTest::newRow("superscript is no digit") << "en_US"
                                             << "1\u00b2" << refused;
    // Locales whose numbers are shown in digits of their own script.
    QTest::newRow("Arabic") << "ar_EG"
                            << "\u0661\u0662\u066b\u0665" << QVariant(12.5);
    QTest::newRow("Persian") << "fa_IR"
                             << "\u06f1\u06f2\u066b\u06f5" << QVariant(12.5);
    // A left-to-right mark and the Unicode minus sign U+2212 stand before the digit three; both
    // have to be understood for the result to be -3.
    QTest::newRow("Pashto, negative") << "ps_AF"
                                      << "\u200e\u2212\u06f3" << QVariant(-3.0);
    QTest::newRow("Burmese") << "my_MM"
                             << "\u1041\u1042.\u1045" << QVariant(12.5);
    QTest::newRow("Bengali") << "bn_BD"
                             << "\u09e7\u09e8.\u09eb" << QVariant(12.5);
    QTest::newRow("Marathi") << "mr_IN"
                             << "\u0967\u0968.\u096b" << QVariant(12.5);
    QTest::newRow("Nepali") << "ne_NP"
                            << "\u0967\u0968" << QVariant(12.0);
    QTest::newRow("Dzongkha") << "dz_BT"
                              << "\u0f21\u0f22.\u0f25" << QVariant(12.5);
    // A locale with digits of its own still takes ASCII digits and a point.
    QTest::newRow("ASCII digits in Arabic") << "ar_EG"
                                            << "12.5" << QVariant(12.5);
}

// Converts through the "Depth" field, since fromDisplayText takes a field name and finds the kind
// from it.
void FieldKindsTest::numbersFromText()
{
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(QVariant, value);
    QLocale::setDefault(QLocale(locale));

    if (!value.isValid()) {
        // QFAIL leaves the function when nothing was thrown. For a refusal the message must name
        // both the field and the typed text, so that the diver can tell which box is meant.
        try {
            FieldKinds::fromDisplayText(QStringLiteral("Depth"), text);
            QFAIL("accepted");
        } catch (const RuntimeError& e) {
            QCOMPARE(e.number(), RecordErrors::ConversionRefused);
            QVERIFY2(e.text().contains(QStringLiteral("Depth")), qPrintable(e.text()));
            QVERIFY2(e.text().contains(text), qPrintable(e.text()));
        }
        return;
    }
    const QVariant result = FieldKinds::fromDisplayText(QStringLiteral("Depth"), text);
    if (value.isNull())
        QVERIFY(result.isNull());
    else
        QCOMPARE(result.toDouble(), value.toDouble());
}

void FieldKindsTest::numbersShown_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("shown");
    QTest::newRow("whole without decimals") << "en_US" << QVariant(13.0) << "13";
    QTest::newRow("fraction") << "en_US" << QVariant(12.5) << "12.5";
    QTest::newRow("German fraction") << "de_DE" << QVariant(12.5) << "12,5";
    QTest::newRow("no grouping") << "en_US" << QVariant(12345.0) << "12345";
    // The sign of a negative zero is dropped in the text. Reading "0" back still passes the
    // comparison below, because 0.0 and -0.0 compare equal.
    QTest::newRow("negative zero") << "en_US" << QVariant(-0.0) << "0";
    QTest::newRow("Null") << "en_US" << QVariant() << "";
}

// Each row is a round trip under one locale: 12.5 is shown as "12,5" in German and must be read
// back as 12.5. A row that shows no text has nothing to read back and skips that half.
void FieldKindsTest::numbersShown()
{
    QFETCH(QString, locale);
    QFETCH(QVariant, value);
    QFETCH(QString, shown);
    QLocale::setDefault(QLocale(locale));
    QCOMPARE(FieldKinds::toDisplayText(FieldKind::Number, value), shown);
    // What is shown reads back as the same value.
    if (!shown.isEmpty())
        QCOMPARE(FieldKinds::fromDisplayText(QStringLiteral("Depth"), shown).toDouble(),
                 value.toDouble());
}

// The ISO form is accepted in a locale that writes dates differently, and dates that don't exist
// are refused in either form, not moved to a neighbouring day.
void FieldKindsTest::dates_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date"); // invalid: refused with 3421
    QTest::newRow("US short date") << "en_US"
                                   << "3/5/2024" << QDate(2024, 3, 5);
    QTest::newRow("German short date") << "de_DE"
                                       << "05.03.2024" << QDate(2024, 3, 5);
    QTest::newRow("ISO typed") << "de_DE"
                               << "2024-03-05" << QDate(2024, 3, 5);
    QTest::newRow("impossible day") << "en_US"
                                    << "2/30/2024" << QDate();
    QTest::newRow("impossible ISO day") << "en_US"
                                        << "2024-02-30" << QDate();
    // Refused, so no century is ever guessed for the diver.
    QTest::newRow("two-digit year") << "en_US"
                                    << "3/5/24" << QDate();
    QTest::newRow("words") << "en_US"
                           << "yesterday" << QDate();
}

// An invalid expected date selects the refusal branch. For an accepted one, the text that
// toDisplayText makes of it must also convert back to the same date under the same locale.
void FieldKindsTest::dates()
{
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(QDate, date);
    QLocale::setDefault(QLocale(locale));

    if (!date.isValid()) {
        try {
            FieldKinds::fromDisplayText(QStringLiteral("Date"), text);
            QFAIL("accepted");
        } catch (const RuntimeError& e) {
            QCOMPARE(e.number(), RecordErrors::ConversionRefused);
            QVERIFY(e.text().contains(text));
        }
        return;
    }
    QCOMPARE(FieldKinds::fromDisplayText(QStringLiteral("Date"), text).toDate(), date);
    const QString shown = FieldKinds::toDisplayText(FieldKind::Date, date);
    QCOMPARE(FieldKinds::fromDisplayText(QStringLiteral("Date"), shown).toDate(), date);
}

// Writes each day in the form a new dive gets and reads it back, under every locale Qt knows.
void FieldKindsTest::newDiveDateReadsBackInEveryLocale()
{
    // Today as a new dive gets it, and days and months of one and two digits.
    const QList<QDate> days
        = {QDate::currentDate(), QDate(2026, 1, 5), QDate(2026, 12, 31), QDate(1999, 10, 9)};
    // Failures are collected and reported together at the end, so one run names every locale that
    // fails and not just the first.
    QStringList refused;
    const QList<QLocale> locales
        = QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    // Guards against a Qt build with few locales, where the loop would pass while checking next to
    // nothing.
    QVERIFY(locales.size() > 100);
    for (const QLocale& locale : locales) {
        QLocale::setDefault(locale);
        for (const QDate& day : days) {
            const QString typed = QLocale().toString(day, FieldKinds::shortDateFormat());
            // Stays invalid when the conversion throws, so a refusal is caught by the same
            // comparison as a wrong date.
            QDate back;
            try {
                back = FieldKinds::fromDisplayText(QStringLiteral("Date"), typed).toDate();
            } catch (const RuntimeError&) {
            }
            if (back != day)
                refused << QStringLiteral("%1: \"%2\"").arg(locale.name(), typed);
        }
    }
    QVERIFY2(refused.isEmpty(), qPrintable(refused.join(QStringLiteral(", "))));
}

void FieldKindsTest::numbersShownReadBackInEveryLocale()
{
    const QList<double> values = {12.5, -3.25, 1234.0, 0.125, -40.0};
    QStringList refused;
    int nativeDigits = 0;
    const QList<QLocale> locales
        = QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    for (const QLocale& locale : locales) {
        QLocale::setDefault(locale);
        for (const double value : values) {
            const QString shown = FieldKinds::toDisplayText(FieldKind::Number, value);
            // Adds one for each shown text with a character outside ASCII, be it a digit, a
            // separator or a minus sign. A locale adds at most five, one per value, so passing ten
            // takes at least three such locales.
            nativeDigits += shown.contains(QRegularExpression(QStringLiteral("[^\\x00-\\x7f]")));
            QVariant back;
            try {
                back = FieldKinds::fromDisplayText(QStringLiteral("Depth"), shown);
            } catch (const RuntimeError&) {
            }
            if (back.toDouble() != value)
                refused << QStringLiteral("%1: \"%2\"").arg(locale.name(), shown);
        }
    }
    // The case that matters is there: numbers in a script of their own.
    QVERIFY(nativeDigits > 10);
    QVERIFY2(refused.isEmpty(), qPrintable(refused.join(QStringLiteral(", "))));
}

// Day, month and separators follow the locale, while the year must have four digits, since dates
// refuses "3/5/24".
void FieldKindsTest::shortDateFormatHasFourDigitYears_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("format");
    QTest::newRow("en_US") << "en_US"
                           << "M/d/yyyy";
    QTest::newRow("de_DE") << "de_DE"
                           << "dd.MM.yyyy";
    QTest::newRow("en_GB already four") << "en_GB"
                                        << "dd/MM/yyyy";
}

void FieldKindsTest::shortDateFormatHasFourDigitYears()
{
    QFETCH(QString, locale);
    QFETCH(QString, format);
    QLocale::setDefault(QLocale(locale));
    QCOMPARE(FieldKinds::shortDateFormat(), format);
}

// Blanks around text are part of the value, unlike those around a number, where " 7 " gives 7.
void FieldKindsTest::textIsKeptAsTyped()
{
    QCOMPARE(FieldKinds::fromDisplayText(QStringLiteral("Site Name"), QStringLiteral(" Blue Hole "))
                 .toString(),
             QStringLiteral(" Blue Hole "));
    QVERIFY(FieldKinds::fromDisplayText(QStringLiteral("Site Name"), QString()).isNull());
}

QTEST_GUILESS_MAIN(FieldKindsTest)
#include "tst_field_kinds.moc"
