/*
 * Converts between text and the values of a dive log: numbers, depths, temperatures, durations,
 * dates and times. number() is the base of the numeric side: quantity() splits off a unit and
 * passes the rest to it, metres() and celsius() convert what quantity() returns, and seconds()
 * reads its parts with it. Dates and times share a splitter of their own for whole numbers. Text
 * that does not fit gives an empty optional or an invalid date or time, never a partial value.
 * Nothing here keeps state or depends on the user's locale.
 */
#include "ValueText.h"

#include <QLocale>
#include <QStringList>
#include <charconv>
#include <cmath>

namespace orvane::ValueText {

namespace {

// Two overloads let one template read bytes and UTF-16 alike. The cast keeps a byte such as 0xC3
// at 195 where char is signed, instead of extending its sign.
char16_t unitOf(char c)
{
    return static_cast<unsigned char>(c);
}
char16_t unitOf(char16_t c)
{
    return c;
}

bool isBlank(char16_t c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Reads the characters of a number, given one at a time (a UTF-16 or UTF-8
// unit), into a small buffer: no string, no locale.
template <typename Text> std::optional<double> readNumber(const Text& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && isBlank(unitOf(text[first])))
        ++first;
    while (last > first && isBlank(unitOf(text[last - 1])))
        --last;
    // The limit is the size of the buffer below, counted after the blanks are off, so the copying
    // loop cannot overrun it.
    if (first == last || last - first > 64)
        return std::nullopt;
    char buffer[64] = {};
    qsizetype size = 0;
    bool point = false;
    qsizetype commas = 0;
    qsizetype commaAt = -1;
    for (qsizetype i = first; i < last; ++i) {
        const char16_t u = unitOf(text[i]);
        // Refusing these units here also makes the narrowing to char below lossless.
        if (u >= 128)
            return std::nullopt;
        point = point || u == '.';
        if (u == ',') {
            ++commas;
            commaAt = size;
        }
        buffer[size++] = char(u);
    }
    // A decimal comma, when the text has no point and only the one comma.
    if (commas == 1 && !point)
        buffer[commaAt] = '.';
    // from_chars does not accept a leading plus, so it is stepped over. Before this, "12,5" has
    // become "12.5" and "1,234" has become 1.234, while "1,234.5" keeps its comma and is refused
    // by the loop below.
    const char* begin = buffer[0] == '+' ? buffer + 1 : buffer;
    // Digits, a point, an exponent: nothing else ("inf", "nan" and hex are
    // not numbers a dive log writes).
    for (const char* c = begin; c < buffer + size; ++c) {
        if (!((*c >= '0' && *c <= '9') || *c == '.' || *c == '-' || *c == 'e' || *c == 'E'))
            return std::nullopt;
    }
    double value = 0.0;
    const auto result = std::from_chars(begin, buffer + size, value);
    // The whole text has to be used up: "1-2" passes the character check, but parsing stops after
    // the 1, so it is refused. A number too large for a double, like 1e999, comes back as an
    // error.
    if (result.ec != std::errc() || result.ptr != buffer + size || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

std::optional<double> number(QStringView text)
{
    // Unicode blanks beyond ASCII are trimmed too.
    const QStringView plain = text.trimmed();
    // Gives the view the size and index access the template expects, with plain char16_t units in
    // place of QChar.
    struct Units
    {
        QStringView view;
        qsizetype size() const { return view.size(); }
        char16_t operator[](qsizetype i) const { return view[i].unicode(); }
    };
    return readNumber(Units{plain});
}

std::optional<double> number(QByteArrayView text)
{
    // Bytes of multi-byte characters are >= 128 and refused as such.
    return readNumber(text);
}

std::optional<Quantity> quantity(QStringView text)
{
    const QStringView trimmed = text.trimmed();
    qsizetype end = 0;
    while (end < trimmed.size()) {
        const QChar c = trimmed.at(end);
        // A sign counts only as the first character. For "18.5 m" the loop stops at the blank,
        // leaving "18.5" as the number and " m" as the unit. Text that starts with a letter leaves
        // an empty number, which number() refuses.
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
    // The default applies only when no unit is written; an unknown unit is refused rather than
    // taken for the default. As the comparison is with lower-case names, "62FT" works and gives
    // 18.8976, but defaultUnit itself must be lower-case.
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
    // 50 F gives (50 - 32) * 5 / 9 = 10.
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
    // A unit in the text overrides plainUnit. Only one suffix is taken off, and "sec" is folded
    // into "s" for the comparisons below.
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
        // Each part is worth sixty of the next: "1:02:03" runs 1, 62, 3723. Parts above 59 are
        // accepted, so "90:00" is 5400 seconds. "1:30 h" comes to 90 here and needs one more
        // factor of sixty.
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
    // Whatever is neither "s" nor "h" counts as minutes, an unknown plainUnit included.
    return *value * 60.0;
}

namespace {

// Up to three numbers of digits, between separators; false when anything
// else is there.
bool splitNumbers(QStringView text, QChar separator, int* parts, int* found)
{
    *found = 0;
    // -1 means no digit since the last separator, which tells a missing part from a real 0.
    // "2014--1" and a separator at the end are refused this way.
    int value = -1;
    int digits = 0;
    for (const QChar c : text) {
        if (c.isDigit() && c.unicode() < 128) {
            // Four digits for each part, leading zeros included, keep the value far from
            // overflowing.
            if (++digits > 4)
                return false;
            value = (value < 0 ? 0 : value * 10) + (c.unicode() - '0');
        } else if (c == separator || (separator == u'-' && c == u'/')) {
            // The last part is stored after the loop, so with two already stored another separator
            // would mean a fourth part, beyond the end of the callers' arrays.
            if (value < 0 || *found == 2)
                return false;
            parts[(*found)++] = value;
            value = -1;
            digits = 0;
        } else {
            return false;
        }
    }
    if (value < 0)
        return false;
    parts[(*found)++] = value;
    return true;
}

} // namespace

QDate date(QStringView text)
{
    QStringView plain = text.trimmed();
    for (qsizetype i = 0; i < plain.size(); ++i) {
        if (plain[i] == u'T' || plain[i] == u' ') {
            plain = plain.first(i);
            break;
        }
    }
    int parts[3];
    int found = 0;
    // The first separator must come at position 4, which forces a four-digit year in front:
    // "2014-4-1" passes, "1-4-2014" does not. A date not in the calendar, such as 2014-2-30, comes
    // back as an invalid QDate.
    if (!splitNumbers(plain, u'-', parts, &found) || found != 3
        || (plain.indexOf(u'-') != 4 && plain.indexOf(u'/') != 4))
        return {};
    return QDate(parts[0], parts[1], parts[2]);
}

QTime time(QStringView text)
{
    // Fractions of a second and a time zone ("10:05:00.5+02:00") are passed over.
    QStringView plain = text.trimmed();
    // A minus can only begin a time zone here, as in "10:05-03:00", so the text is cut there too.
    for (qsizetype i = 0; i < plain.size(); ++i) {
        if (plain[i] == u'.' || plain[i] == u'+' || plain[i] == u'-' || plain[i] == u'Z') {
            plain = plain.first(i);
            break;
        }
    }
    int parts[3] = {0, 0, 0};
    int found = 0;
    // Hours and minutes are required, seconds count as 0 when absent, and a bare "10" is refused.
    if (!splitNumbers(plain, u':', parts, &found) || found < 2)
        return {};
    return QTime(parts[0], parts[1], found == 3 ? parts[2] : 0);
}

QString shortest(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

double clean(double value)
{
    // Zero has no logarithm, and infinities and NaN have no digits to round.
    if (value == 0.0 || !std::isfinite(value))
        return value;
    // The number of decimals that leaves twelve significant digits. For 12.200000000000045 the
    // logarithm is about 1.09, rounded up to 2, so ten decimals are kept and the result is 12.2.
    // Large values give a negative count and are rounded left of the point.
    const int digits = 12 - int(std::ceil(std::log10(std::fabs(value))));
    // Near these exponents the power of ten would leave the range of a double, so such extreme
    // values pass unchanged.
    if (digits > 300 || digits < -300)
        return value;
    const double scale = std::pow(10.0, digits);
    const double result = std::round(value * scale) / scale;
    return std::isfinite(result) ? result : value;
}

double rounded(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    // Halves go away from zero. With six decimals, 1.23456789 becomes 1.234568.
    return std::round(value * scale) / scale;
}

} // namespace orvane::ValueText
