#include "FieldKinds.h"

#include "RecordErrors.h"

#include <QDate>
#include <QLocale>
#include <QStringList>

#include <cmath>

namespace orvane::FieldKinds {

namespace {

const QString& dateField()
{
    static const QString name = QStringLiteral("Date");
    return name;
}

const QString& profileField()
{
    // Spelled so on purpose: the column's name in every logbook.
    static const QString name = QStringLiteral("Dive Proffile");
    return name;
}

const QStringList& numberFields()
{
    static const QStringList names = {
        QStringLiteral("Dive Number"),       QStringLiteral("Outside Temperature"),
        QStringLiteral("Water Temperature"), QStringLiteral("Depth"),
        QStringLiteral("Time (TBT)"),        QStringLiteral("Surface interval"),
    };
    return names;
}

QString numberText(double number)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    // Whole numbers keep no decimals; anything else shows as few digits as
    // read back to the same value.
    if (std::trunc(number) == number && std::fabs(number) < 1e15)
        return locale.toString(static_cast<qlonglong>(number));
    return locale.toString(number, 'f', QLocale::FloatingPointShortest);
}

// Every decimal digit of any script as its ASCII digit. Many locales show
// numbers in digits of their own script (Arabic, Persian, Burmese,
// Devanagari...); Qt writes dates in some locales with digits outside the
// Basic Multilingual Plane (Chakma, Adlam) that its own date parser then
// refuses. Superscripts and other digit-like signs stay as they are, so "1²"
// is not read as 12.
QString withAsciiDigits(const QString& text)
{
    QString plain;
    plain.reserve(text.size());
    for (const char32_t c : text.toUcs4()) {
        if (QChar::category(c) == QChar::Number_DecimalDigit)
            plain += QChar(u'0' + QChar::digitValue(c));
        else
            plain += QString::fromUcs4(&c, 1);
    }
    return plain;
}

// Without the invisible direction marks that right-to-left locales put
// around a number and its sign.
QString withoutFormatMarks(QString text)
{
    text.removeIf([](QChar c) { return c.category() == QChar::Other_Format; });
    return text;
}

// The locale's own separator and "." are both decimal points; group
// separators are never accepted, so "1.234" can only mean one thing.
bool parseNumber(const QString& text, double* number)
{
    const QLocale locale;
    QString plain = withoutFormatMarks(text);
    plain.replace(withoutFormatMarks(locale.decimalPoint()), QStringLiteral("."));
    plain.replace(withoutFormatMarks(locale.negativeSign()), QStringLiteral("-"));
    plain.replace(withoutFormatMarks(locale.positiveSign()), QStringLiteral("+"));
    plain.replace(QChar(0x2212), QLatin1Char('-')); // the minus sign
    plain = withAsciiDigits(plain);
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    *number = c.toDouble(plain, &ok);
    return ok && std::isfinite(*number);
}

QDate parseDate(const QString& text)
{
    const QLocale locale;
    const QString format = shortDateFormat();
    QDate date = locale.toDate(text, format);
    if (!date.isValid())
        date = locale.toDate(withAsciiDigits(text), format);
    if (!date.isValid())
        date = QDate::fromString(withAsciiDigits(text), Qt::ISODate);
    return date;
}

} // namespace

const QStringList& fieldNames()
{
    static const QStringList names = {
        QStringLiteral("Dive Number"),
        QStringLiteral("Date"),
        QStringLiteral("Dive Buddy"),
        QStringLiteral("Site Name"),
        QStringLiteral("Location"),
        QStringLiteral("Weather"),
        QStringLiteral("Outside Temperature"),
        QStringLiteral("Water"),
        QStringLiteral("Water Temperature"),
        QStringLiteral("Surface"),
        QStringLiteral("Surf"),
        QStringLiteral("Current"),
        QStringLiteral("Depth"),
        QStringLiteral("Time (TBT)"),
        QStringLiteral("Surface interval"),
        QStringLiteral("Link to Pictures"),
        QStringLiteral("Memo"),
        QStringLiteral("Dive Proffile"),
    };
    return names;
}

QString canonicalName(const QString& fieldName)
{
    for (const QString& name : fieldNames()) {
        if (name.compare(fieldName, Qt::CaseInsensitive) == 0)
            return name;
    }
    return QString();
}

FieldKind kindOf(const QString& fieldName)
{
    const QString name = canonicalName(fieldName);
    if (numberFields().contains(name))
        return FieldKind::Number;
    if (name == dateField())
        return FieldKind::Date;
    if (name == profileField())
        return FieldKind::Blob;
    return FieldKind::Text;
}

QString shortDateFormat()
{
    // Every run of "y" becomes four: a two-digit year would lose the century.
    // Walked by hand, as a regular expression costs the first dive shown its
    // compilation.
    const QString format = QLocale().dateFormat(QLocale::ShortFormat);
    QString fourDigitYears;
    fourDigitYears.reserve(format.size() + 2);
    for (qsizetype i = 0; i < format.size();) {
        if (format.at(i) != u'y') {
            fourDigitYears += format.at(i++);
            continue;
        }
        while (i < format.size() && format.at(i) == u'y')
            ++i;
        fourDigitYears += QStringLiteral("yyyy");
    }
    return fourDigitYears;
}

QString toDisplayText(FieldKind kind, const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    switch (kind) {
    case FieldKind::Number: {
        bool ok = false;
        const double number = value.toDouble(&ok);
        return ok ? numberText(number) : value.toString();
    }
    case FieldKind::Date: {
        const QDate date = value.toDate();
        return date.isValid() ? QLocale().toString(date, shortDateFormat()) : value.toString();
    }
    case FieldKind::Blob:
        return QString::fromUtf8(value.toByteArray());
    case FieldKind::Text:
        break;
    }
    return value.toString();
}

QVariant fromDisplayText(const QString& fieldName, const QString& text)
{
    const FieldKind kind = kindOf(fieldName);
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() && (kind == FieldKind::Number || kind == FieldKind::Date))
        return QVariant();
    if (text.isEmpty())
        return QVariant();

    switch (kind) {
    case FieldKind::Number: {
        double number = 0;
        if (!parseNumber(trimmed, &number))
            throw RecordErrors::notANumber(fieldName, text);
        return number;
    }
    case FieldKind::Date: {
        const QDate date = parseDate(trimmed);
        if (!date.isValid())
            throw RecordErrors::notADate(fieldName, text, shortDateFormat());
        return date;
    }
    case FieldKind::Blob:
        return text.toUtf8();
    case FieldKind::Text:
        break;
    }
    return text;
}

} // namespace orvane::FieldKinds
