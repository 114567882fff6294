/*
 * Formats a value by its stored type. Integers and floating-point numbers get their digits and a
 * sign position, and dates get the short date format. Text is first read as a number, then as an
 * ISO date, and joins the same formatting; what fits neither ends in the type mismatch error.
 */
#include "NumberText.h"

#include "FieldKinds.h"
#include "RuntimeError.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>

#include <cmath>

namespace orvane {

namespace {

QString withSign(const QString& digits, bool negative)
{
    // Negative digits already carry their "-", so only the others need the blank: 3 gives " 3", -3
    // gives "-3".
    return negative ? digits : QLatin1Char(' ') + digits;
}

QString doubleText(double number)
{
    // -0.0 compares equal to 0.0, so this assignment drops its sign, which would otherwise show as
    // " -0".
    if (number == 0.0)
        number = 0.0; // -0 is written like 0
    // Fixed notation: a logbook never holds a value that wants an exponent,
    // and whole numbers come out without a decimal point.
    const QString digits = QString::number(number, 'f', QLocale::FloatingPointShortest);
    return withSign(digits, number < 0);
}

QString dateText(const QDate& date)
{
    return QLocale().toString(date, FieldKinds::shortDateFormat());
}

[[noreturn]] void throwNotANumber(const QVariant& value)
{
    throw RuntimeError(Err::TypeMismatch,
                       QStringLiteral("Type mismatch: \"%1\" is neither a number nor a date.")
                           .arg(value.toString()));
}

QString textValueText(const QVariant& value)
{
    const QString text = value.toString().trimmed();
    bool ok = false;
    double number = QLocale::c().toDouble(text, &ok);
    if (!ok)
        number = QLocale().toDouble(text, &ok); // typed with the diver's own separator
    // "inf" and "nan" can parse as numbers; they are turned away here and, being no dates either,
    // end in the error.
    if (ok && std::isfinite(number))
        return doubleText(number);
    const QDate date = QDate::fromString(text, Qt::ISODate);
    if (date.isValid())
        return dateText(date);
    throwNotANumber(value);
}

} // namespace

QVariant NumberText(const QVariant& value)
{
    // Must come before the switch: a typed Null, such as an integer without a value, would
    // otherwise read as 0.
    if (!value.isValid() || value.isNull())
        return {};

    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::SChar: {
        const qlonglong number = value.toLongLong();
        return withSign(QString::number(number), number < 0);
    }
    // Kept apart from the signed types because a value above the signed 64-bit maximum would turn
    // negative there.
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UChar:
        return withSign(QString::number(value.toULongLong()), false);
    case QMetaType::Double:
    case QMetaType::Float:
        return doubleText(value.toDouble());
    case QMetaType::QDate:
        return dateText(value.toDate());
    case QMetaType::QDateTime:
        // The time of day is dropped.
        return dateText(value.toDateTime().date());
    case QMetaType::QString:
    case QMetaType::QByteArray:
        return textValueText(value);
    // Types not listed end here, booleans among them.
    default:
        throwNotANumber(value);
    }
}

} // namespace orvane
