/*
 * Converts loosely typed setting values to text, Booleans and whole numbers, or throws a numbered
 * RuntimeError. The numeric conversions meet in toNumber(), which settles Null, Empty, Booleans
 * and text; toWhole() adds rounding and the range check, and takes a direct path for integers.
 * Null is refused before anything else is looked at, while Empty converts to a blank, false or 0.
 */
#include "VariantConversion.h"

#include "RuntimeError.h"

#include <QRegularExpression>
#include <cmath>
#include <limits>
#include <optional>

namespace orvane::Variant {

namespace {

// Being [[noreturn]] lets toNumber() and toText() end in this call without returning a value.
[[noreturn]] void typeMismatch()
{
    throw RuntimeError(Err::TypeMismatch, QStringLiteral("Type mismatch"));
}

[[noreturn]] void overflow()
{
    throw RuntimeError(Err::Overflow, QStringLiteral("Overflow"));
}

void rejectNull(const QVariant& value)
{
    if (isNull(value))
        throw RuntimeError(Err::InvalidUseOfNull, QStringLiteral("Invalid use of Null"));
}

bool isText(const QVariant& value)
{
    return value.typeId() == QMetaType::QString;
}

bool isWholeNumber(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

bool isFraction(const QVariant& value)
{
    return value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float;
}

std::optional<bool> textAsBoolean(const QString& text)
{
    if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    return std::nullopt;
}

// Sign, digits with an optional decimal point, optional exponent.
std::optional<double> textAsNumber(const QString& text)
{
    static const QRegularExpression numeric(
        QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$)"));
    if (!numeric.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double number = text.toDouble(&ok);
    return ok ? std::optional<double>(number) : std::nullopt;
}

// The value as a number; texts and Booleans as Basic reads them.
double toNumber(const QVariant& value)
{
    rejectNull(value);
    if (isEmpty(value))
        return 0;
    // True counts as -1, not 1, and the text "True" below is given the same value.
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? -1 : 0;
    if (isWholeNumber(value) || isFraction(value))
        return value.toDouble();
    if (isText(value)) {
        const QString text = value.toString().trimmed();
        if (const auto flag = textAsBoolean(text))
            return *flag ? -1 : 0;
        if (const auto number = textAsNumber(text))
            return *number;
    }
    typeMismatch();
}

template <typename Whole> Whole toWhole(const QVariant& value)
{
    // Unsigned 64-bit values take the path through double instead, since those above the signed
    // range would turn negative in toLongLong() and could slip past the check.
    if (isWholeNumber(value) && value.typeId() != QMetaType::ULongLong) {
        const qint64 number = value.toLongLong();
        if (number < std::numeric_limits<Whole>::min()
            || number > std::numeric_limits<Whole>::max())
            overflow();
        return Whole(number);
    }
    const double rounded = std::nearbyint(toNumber(value)); // ties to even
    // The check follows the rounding: for qint16, 32767.4 becomes 32767 and fits, while 32767.5
    // becomes 32768 and overflows. Written as a negated "in range" test, it also catches NaN, for
    // which both comparisons are false.
    if (!(rounded >= std::numeric_limits<Whole>::min()
          && rounded <= std::numeric_limits<Whole>::max()))
        overflow();
    return Whole(rounded);
}

QString fractionText(double number)
{
    // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 gives "0.3". Large values
    // get an exponent, 1e20 becoming "1E+20".
    QString text = QString::number(number, 'g', 15);
    text.replace(QLatin1Char('e'), QLatin1Char('E'));
    return text;
}

} // namespace

QVariant null()
{
    // A variant holding nullptr is still valid, so isEmpty() is false for it and the two states
    // stay distinct.
    return QVariant::fromValue(nullptr);
}

bool isEmpty(const QVariant& value)
{
    return !value.isValid();
}

bool isNull(const QVariant& value)
{
    // Tests the type because QVariant::isNull() is also true for an invalid variant, which here
    // means Empty.
    return value.typeId() == QMetaType::Nullptr;
}

QString toText(const QVariant& value)
{
    rejectNull(value);
    if (isEmpty(value))
        return QString();
    if (isText(value))
        return value.toString();
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    if (isWholeNumber(value))
        return value.toString();
    if (isFraction(value))
        return fractionText(value.toDouble());
    typeMismatch();
}

bool toBoolean(const QVariant& value)
{
    rejectNull(value);
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    // No rounding takes place, so 0.4 is true here although toInteger() makes it 0.
    return toNumber(value) != 0;
}

qint16 toInteger(const QVariant& value)
{
    return toWhole<qint16>(value);
}

qint32 toLong(const QVariant& value)
{
    return toWhole<qint32>(value);
}

} // namespace orvane::Variant
