/*
 * Checks SearchAndReplace and NumberText with tables of cases: each function ending in _data fills
 * the rows, and Qt Test runs the function of the same name once per row. The number and date tests
 * switch the process-wide default locale, which cleanup() puts back. The last test has no table
 * and checks the error raised for text that is no number.
 */
#include "NumberText.h"
#include "RuntimeError.h"
#include "SearchAndReplace.h"

#include <QDate>
#include <QLocale>
#include <QTest>

using orvane::NumberText;
using orvane::SearchAndReplace;

// Placeholder filling and the number text of the web page.
class TestSubstitution : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after every row, also a failed one, so a German row can't change the
    // outcome of the next test.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void replacesFirstOccurrence_data();
    void replacesFirstOccurrence();
    void findsPlaceholderFarIntoText_data();
    void findsPlaceholderFarIntoText();

    void numberText_data();
    void numberText();
    void numberTextOfDate_data();
    void numberTextOfDate();
    void numberTextRefusesOtherText();
};

void TestSubstitution::replacesFirstOccurrence_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("placeholder");
    // A QVariant column, because the rows pass null, text and numbers.
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("expected");

    const QString date = QStringLiteral("<!--Date-->");
    // The second placeholder must survive, so a page that uses a field twice needs one call for
    // each place.
    QTest::newRow("only the first of two")
        << QStringLiteral("a<!--Date-->b<!--Date-->c") << date << QVariant(QStringLiteral("X"))
        << QStringLiteral("aXb<!--Date-->c");
    // The two edges of the text, where a position that is off by one would lose a character or
    // miss the match.
    QTest::newRow("at position 1") << QStringLiteral("<!--Date--> tail") << date
                                   << QVariant(QStringLiteral("X")) << QStringLiteral("X tail");
    QTest::newRow("at the very end") << QStringLiteral("head <!--Date-->") << date
                                     << QVariant(QStringLiteral("X")) << QStringLiteral("head X");
    // Null leaves a blank where the placeholder was, not nothing.
    QTest::newRow("Null gives one blank")
        << QStringLiteral("[<!--Date-->]") << date << QVariant() << QStringLiteral("[ ]");
    QTest::newRow("empty text removes it")
        << QStringLiteral("[<!--Date-->]") << date << QVariant(QString(QLatin1String("")))
        << QStringLiteral("[]");
    // This row and the next differ in case on opposite sides, so the match has to ignore case in
    // both the text and the placeholder.
    QTest::newRow("lower-case in the text")
        << QStringLiteral("[<!--date-->]") << date << QVariant(QStringLiteral("X"))
        << QStringLiteral("[X]");
    QTest::newRow("lower-case placeholder asked for")
        << QStringLiteral("[<!--DATE-->]") << QStringLiteral("<!--date-->")
        << QVariant(QStringLiteral("X")) << QStringLiteral("[X]");
    // Markup, the ampersand and the line break go in as they are; a caller that wants them escaped
    // has to do it first.
    QTest::newRow("value taken unescaped")
        << QStringLiteral("<p><!--Memo--></p>") << QStringLiteral("<!--Memo-->")
        << QVariant(QStringLiteral("<b>a & b</b>\r\nnext"))
        << QStringLiteral("<p><b>a & b</b>\r\nnext</p>");
    // The value is the placeholder twice over. Both copies stay in the result, and so does the
    // second placeholder of the original text.
    QTest::newRow("value holding the placeholder is not searched again")
        << QStringLiteral("<!--Date-->|<!--Date-->") << date << QVariant(date + date)
        << QStringLiteral("<!--Date--><!--Date-->|<!--Date-->");
    // No leading blank here, unlike the " 18.5" that NumberText gives for the same number.
    QTest::newRow("number value as its text")
        << QStringLiteral("[<!--Date-->]") << date << QVariant(18.5) << QStringLiteral("[18.5]");
    QTest::newRow("missing placeholder leaves the text")
        << QStringLiteral("no placeholder") << date << QVariant(QStringLiteral("X"))
        << QStringLiteral("no placeholder");
}

void TestSubstitution::replacesFirstOccurrence()
{
    QFETCH(QString, text);
    QFETCH(QString, placeholder);
    QFETCH(QVariant, value);
    QFETCH(QString, expected);

    // Kept to show that the call returns a new text and leaves its argument alone.
    const QString before = text;
    QCOMPARE(SearchAndReplace(text, placeholder, value), expected);
    QCOMPARE(text, before);
}

void TestSubstitution::findsPlaceholderFarIntoText_data()
{
    QTest::addColumn<int>("position"); // 1-based, where the placeholder begins

    // The positions lie around the limits of signed and unsigned 16-bit numbers, 32,767 and
    // 65,535, and far beyond them.
    QTest::newRow("at character 32,767") << 32767;
    QTest::newRow("at character 32,768") << 32768;
    QTest::newRow("past character 65,536") << 65537;
    QTest::newRow("past character 1,000,000") << 1000001;
}

void TestSubstitution::findsPlaceholderFarIntoText()
{
    QFETCH(int, position);

    // One character fewer than the position, which counts from 1: for 32768 there are 32767
    // letters and the placeholder starts at the 32768th character.
    const QString before(position - 1, QLatin1Char('m'));
    // Holds a second placeholder, which must still be there after the replacement.
    const QString after = QStringLiteral("</p><!--Memo-->");
    const QString text = before + QStringLiteral("<!--Memo-->") + after;

    const QString result
        = SearchAndReplace(text, QStringLiteral("<!--Memo-->"), QStringLiteral("X"));
    // The eleven characters of the placeholder become one. At position 32768 that is 32767 + 1 +
    // 15 = 32783.
    QCOMPARE(result.size(), before.size() + 1 + after.size());
    QVERIFY(result.startsWith(before));
    QCOMPARE(result.mid(before.size()), QStringLiteral("X") + after);
}

void TestSubstitution::numberText_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("expected");

    const QString c = QStringLiteral("C");
    // A number that is not negative gets a blank where the minus sign would stand, so " 12" and
    // "-3" both have a sign position.
    QTest::newRow("int 12") << c << QVariant(12) << QVariant(QStringLiteral(" 12"));
    QTest::newRow("double 12") << c << QVariant(12.0) << QVariant(QStringLiteral(" 12"));
    QTest::newRow("negative") << c << QVariant(-3) << QVariant(QStringLiteral("-3"));
    QTest::newRow("negative double") << c << QVariant(-3.25) << QVariant(QStringLiteral("-3.25"));
    QTest::newRow("zero") << c << QVariant(0.0) << QVariant(QStringLiteral(" 0"));
    // Negative zero compares equal to zero and is written without a minus sign.
    QTest::newRow("negative zero") << c << QVariant(-0.0) << QVariant(QStringLiteral(" 0"));
    QTest::newRow("18.5") << c << QVariant(18.5) << QVariant(QStringLiteral(" 18.5"));
    QTest::newRow("shortest digits") << c << QVariant(0.1) << QVariant(QStringLiteral(" 0.1"));
    // Large and small numbers are written out in full, since an exponent such as 1e+07 would show
    // up in the page.
    QTest::newRow("no exponent, large")
        << c << QVariant(1.0e7) << QVariant(QStringLiteral(" 10000000"));
    QTest::newRow("no exponent, small")
        << c << QVariant(0.00001) << QVariant(QStringLiteral(" 0.00001"));
    // This is 2^53 + 1, which a double can't hold; going through one would give a number ending in
    // 992.
    QTest::newRow("64-bit whole") << c << QVariant(qlonglong(9007199254740993LL))
                                  << QVariant(QStringLiteral(" 9007199254740993"));
    QTest::newRow("numeric text") << c << QVariant(QStringLiteral("18.5"))
                                  << QVariant(QStringLiteral(" 18.5"));
    // Blanks around the digits are dropped before the text is read as a number.
    QTest::newRow("negative numeric text")
        << c << QVariant(QStringLiteral(" -3 ")) << QVariant(QStringLiteral("-3"));
    // Null stays null and does not become text.
    QTest::newRow("Null") << c << QVariant() << QVariant();

    const QString german = QStringLiteral("de_DE");
    QTest::newRow("German locale keeps the point")
        << german << QVariant(18.5) << QVariant(QStringLiteral(" 18.5"));
    QTest::newRow("German locale, no grouping")
        << german << QVariant(12345.75) << QVariant(QStringLiteral(" 12345.75"));
    // Typed text is read by the locale's rules, with a decimal comma, while the result still has a
    // point.
    QTest::newRow("German typed text")
        << german << QVariant(QStringLiteral("18,5")) << QVariant(QStringLiteral(" 18.5"));
}

void TestSubstitution::numberText()
{
    QFETCH(QString, locale);
    QFETCH(QVariant, value);
    QFETCH(QVariant, expected);

    // NumberText takes no locale argument, so the default has to be set before the call.
    QLocale::setDefault(QLocale(locale));
    const QVariant text = NumberText(value);
    // Compared on its own because a null variant and an empty text both give an empty string
    // below.
    QCOMPARE(text.isNull(), expected.isNull());
    QCOMPARE(text.toString(), expected.toString());
}

void TestSubstitution::numberTextOfDate_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("expected");

    const QDate date(2024, 5, 1);
    QTest::newRow("US") << QStringLiteral("en_US") << QVariant(date) << QStringLiteral("5/1/2024");
    QTest::newRow("German") << QStringLiteral("de_DE") << QVariant(date)
                            << QStringLiteral("01.05.2024");
    // The time of day is dropped, even late in the evening.
    QTest::newRow("date and time")
        << QStringLiteral("de_DE") << QVariant(QDateTime(date, QTime(23, 30)))
        << QStringLiteral("01.05.2024");
    // Text in ISO form is taken as a date and written in the locale's order, not refused as a
    // non-number.
    QTest::newRow("ISO date text")
        << QStringLiteral("de_DE") << QVariant(QStringLiteral("2024-05-01"))
        << QStringLiteral("01.05.2024");
}

void TestSubstitution::numberTextOfDate()
{
    QFETCH(QString, locale);
    QFETCH(QVariant, value);
    QFETCH(QString, expected);

    QLocale::setDefault(QLocale(locale));
    QCOMPARE(NumberText(value).toString(), expected);
}

void TestSubstitution::numberTextRefusesOtherText()
{
    try {
        NumberText(QStringLiteral("deep"));
        // Reached only when the call did not throw. QFAIL records the failure and returns from the
        // test.
        QFAIL("text that is no number was accepted");
    } catch (const orvane::RuntimeError& error) {
        QCOMPARE(error.number(), orvane::Err::TypeMismatch);
        // The message has to quote the refused text, so that a user can tell which value was
        // meant.
        QVERIFY2(error.text().contains(QStringLiteral("\"deep\"")), qPrintable(error.text()));
    }
}

// Runs without a GUI application object, so the test needs no display.
QTEST_GUILESS_MAIN(TestSubstitution)
#include "tst_substitution.moc"
