/*
 * Checks the Variant conversions from a table whose rows give a value, a target type and either
 * the expected result or an error number. Qt Test runs converts() once for each row that
 * converts_data() adds, and convert() picks the conversion by the target's name. The static object
 * at the end puts the class into the list of tests before main() walks it.
 */
#include "SettingsTests.h"

#include "RuntimeError.h"
#include "VariantConversion.h"

#include <QDate>
#include <QTest>

using namespace orvane;

namespace {

// A name other than the first three falls through to Long, so a misspelt target in a row would be
// tested as Long.
QVariant convert(const QString& target, const QVariant& value)
{
    if (target == QLatin1String("Text"))
        return Variant::toText(value);
    if (target == QLatin1String("Boolean"))
        return Variant::toBoolean(value);
    if (target == QLatin1String("Integer"))
        return Variant::toInteger(value);
    return Variant::toLong(value);
}

} // namespace

class VariantConversionTest : public QObject
{
    Q_OBJECT

private slots:
    void converts_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QVariant>("expected");
        QTest::addColumn<int>("error");

        const QVariant none;
        // Error 0 means the conversion must succeed. Rows that expect an error pass `none`, which
        // is not compared once the conversion throws.
        auto row = [](const char* name, const QVariant& value, const char* target,
                      const QVariant& expected, int error = 0) {
            QTest::newRow(name) << value << QString::fromLatin1(target) << expected << error;
        };
        row("empty to text", QVariant(), "Text", QString());
        row("empty to number", QVariant(), "Long", qint32(0));
        row("empty to Boolean", QVariant(), "Boolean", false);
        row("true to text", true, "Text", QStringLiteral("True"));
        row("number to text", -5, "Text", QStringLiteral("-5"));
        row("fraction to text", 2.5, "Text", QStringLiteral("2.5"));
        row("large fraction to text", 1e20, "Text", QStringLiteral("1E+20"));
        row("date to text", QDate(2024, 1, 1), "Text", none, Err::TypeMismatch);
        row("blank and digits", QStringLiteral(" 255"), "Long", qint32(255));
        row("digits and blank", QStringLiteral("12 "), "Integer", qint16(12));
        row("exponent text", QStringLiteral("1e3"), "Long", qint32(1000));
        row("True text", QStringLiteral("True"), "Integer", qint16(-1));
        row("false text any case", QStringLiteral("fAlSe"), "Long", qint32(0));
        row("word", QStringLiteral("abc"), "Long", none, Err::TypeMismatch);
        row("empty text", QString(), "Integer", none, Err::TypeMismatch);
        row("true to number", true, "Long", qint32(-1));
        // Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and, below, -2.5 gives -2.
        row("half to even down", 2.5, "Integer", qint16(2));
        row("half to even up", 3.5, "Integer", qint16(4));
        row("negative half", -2.5, "Long", qint32(-2));
        row("40000 to 16 bits", 40000, "Integer", none, Err::Overflow);
        row("40000 to 32 bits", 40000, "Long", qint32(40000));
        // Halfway between 32767 and 32768, the even neighbour is 32768, one more than 16 bits
        // hold, so the range has to be judged on the rounded number.
        row("rounds out of range", 32767.5, "Integer", none, Err::Overflow);
        row("2^31 as fraction", 2147483648.0, "Long", none, Err::Overflow);
        row("2^31 whole", qint64(2147483648LL), "Long", none, Err::Overflow);
        row("lowest 32-bit", qint64(-2147483648LL), "Long", qint32(-2147483647 - 1));
        row("TRUE text", QStringLiteral("TRUE"), "Boolean", true);
        row("zero text", QStringLiteral(" 0 "), "Boolean", false);
        row("number text", QStringLiteral("2"), "Boolean", true);
        row("yes", QStringLiteral("yes"), "Boolean", none, Err::TypeMismatch);
        // Anything but zero is true; rounding 0.25 to a whole number first would give 0 and thus
        // false.
        row("fraction", 0.25, "Boolean", true);
        for (const char* target : {"Text", "Boolean", "Integer", "Long"})
            row(qPrintable(QStringLiteral("Null to %1").arg(QLatin1String(target))),
                Variant::null(), target, none, Err::InvalidUseOfNull);
    }

    void converts()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, target);
        QFETCH(QVariant, expected);
        QFETCH(int, error);
        try {
            const QVariant result = convert(target, value);
            // Reached only if nothing was thrown, so a row that expects an error fails here.
            QCOMPARE(error, 0);
            QCOMPARE(result, expected);
            // QVariant compares numbers of different types by value, so a qint32 2 would pass for
            // a qint16 2 without this check.
            QCOMPARE(result.typeId(), expected.typeId());
        } catch (const RuntimeError& failure) {
            QCOMPARE(failure.number(), error);
        }
    }

    void emptyAndNullAreDistinct()
    {
        QVERIFY(Variant::isEmpty(QVariant()));
        QVERIFY(!Variant::isNull(QVariant()));
        QVERIFY(Variant::isNull(Variant::null()));
        QVERIFY(!Variant::isEmpty(Variant::null()));
        // A QString without text is still a string value and must not count as Null.
        QVERIFY(!Variant::isNull(QString()));
    }
};

static RegisterSettingsTest<VariantConversionTest> registerVariantConversionTest;

#include "VariantConversionTest.moc"
