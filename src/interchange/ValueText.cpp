#include "ValueText.h"

#include <QLocale>
#include <QStringList>
#include <cmath>

namespace orvane::ValueText {

std::optional<double> number(QStringView text)
{
    QString plain = text.trimmed().toString();
    if (plain.isEmpty() || plain.size() > 64)
        return std::nullopt;
    if (!plain.contains(QLatin1Char('.')) && plain.count(QLatin1Char(',')) == 1)
        plain.replace(QLatin1Char(','), QLatin1Char('.'));
    if (plain.startsWith(QLatin1Char('+')))
        plain.remove(0, 1);
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = c.toDouble(plain, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<Quantity> quantity(QStringView text)
{
    const QStringView trimmed = text.trimmed();
    qsizetype end = 0;
    while (end < trimmed.size()) {
        const QChar c = trimmed.at(end);
        if (!(c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char(',')
              || ((c == QLatin1Char('-') || c == QLatin1Char('+')) && end == 0)))
            break;
        ++end;
    }
    const auto value = number(trimmed.first(end));
    if (!value)
        return std::nullopt;
    QString unit = trimmed.sliced(end).toString().toLower();
    unit.remove(QLatin1Char(' '));
    unit.remove(QChar(0x00b0)); // degree sign
    unit.remove(QChar(0x00ba)); // ordinal indicator, as the window writes ºC
    return Quantity{*value, unit};
}

std::optional<double> metres(QStringView text, const QString& defaultUnit)
{
    const auto q = quantity(text);
    if (!q)
        return std::nullopt;
    const QString unit = q->unit.isEmpty() ? defaultUnit : q->unit;
    if (unit == QLatin1String("m"))
        return q->value;
    if (unit == QLatin1String("ft") || unit == QLatin1String("feet"))
        return q->value * 0.3048;
    return std::nullopt;
}

std::optional<double> celsius(QStringView text, const QString& defaultUnit)
{
    const auto q = quantity(text);
    if (!q)
        return std::nullopt;
    const QString unit = q->unit.isEmpty() ? defaultUnit : q->unit;
    if (unit == QLatin1String("c"))
        return q->value;
    if (unit == QLatin1String("f"))
        return (q->value - 32.0) * 5.0 / 9.0;
    if (unit == QLatin1String("k"))
        return q->value - 273.15;
    return std::nullopt;
}

std::optional<double> seconds(QStringView text, const QString& plainUnit)
{
    QString plain = text.trimmed().toString().toLower();
    QString unit = plainUnit;
    for (const char* suffix : {"min", "sec", "s", "h"}) {
        const QString s = QString::fromLatin1(suffix);
        if (plain.endsWith(s)) {
            plain.chop(s.size());
            plain = plain.trimmed();
            unit = s == QLatin1String("sec") ? QStringLiteral("s") : s;
            break;
        }
    }
    if (plain.contains(QLatin1Char(':'))) {
        const QStringList parts = plain.split(QLatin1Char(':'));
        if (parts.size() > 3)
            return std::nullopt;
        double total = 0.0;
        for (const QString& part : parts) {
            const auto value = number(part);
            if (!value || *value < 0)
                return std::nullopt;
            total = total * 60.0 + *value;
        }
        // "mm:ss" unless marked as hours; "h:mm:ss" always.
        if (parts.size() == 2 && unit == QLatin1String("h"))
            total *= 60.0;
        return total;
    }
    const auto value = number(plain);
    if (!value)
        return std::nullopt;
    if (unit == QLatin1String("s"))
        return *value;
    if (unit == QLatin1String("h"))
        return *value * 3600.0;
    return *value * 60.0;
}

QString shortest(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

double clean(double value)
{
    if (value == 0.0 || !std::isfinite(value))
        return value;
    const int digits = 12 - int(std::ceil(std::log10(std::fabs(value))));
    if (digits > 300 || digits < -300)
        return value;
    const double scale = std::pow(10.0, digits);
    const double result = std::round(value * scale) / scale;
    return std::isfinite(result) ? result : value;
}

double rounded(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}

} // namespace orvane::ValueText
