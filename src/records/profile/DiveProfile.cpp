#include "DiveProfile.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace orvane {

namespace {

const QByteArray Header = QByteArrayLiteral("orvane-profile 1");

// Profiles hold no negative, infinite or undefined values.
double sanitized(double value)
{
    return std::isfinite(value) && value > 0.0 ? value : 0.0;
}

ProfilePoint sanitized(ProfilePoint point)
{
    return {sanitized(point.minutes), sanitized(point.depth)};
}

// Room for a number in fixed notation: the largest double has 309 digits.
constexpr int NumberRoom = 400;

// A value with at most three decimals (a depth in centimetres, a time in
// whole or twentieths of minutes) written directly: no other number of
// that many digits or fewer lies as close, so this is the shortest that
// reads back, and it costs a fraction of the general search. Null for any
// other value.
char* writeFewDecimals(char* out, double value)
{
    // Below a million the doubles lie far closer together than a thousandth,
    // and the scaled value is an exact integer.
    constexpr double Scale = 1000.0;
    if (!(value >= 0.0 && value < 1e6) || std::signbit(value))
        return nullptr;
    const auto thousandths = static_cast<unsigned long>(value * Scale + 0.5);
    // Division of two exact integers is correctly rounded: equal means the
    // decimal reads back to exactly this value.
    if (double(thousandths) / Scale != value)
        return nullptr;
    out = std::to_chars(out, out + NumberRoom, thousandths / 1000).ptr;
    unsigned long fraction = thousandths % 1000;
    if (fraction != 0) {
        *out++ = '.';
        int digits = 3;
        while (fraction % 10 == 0) {
            fraction /= 10;
            --digits;
        }
        for (int d = digits - 1; d >= 0; --d) {
            out[d] = char('0' + fraction % 10);
            fraction /= 10;
        }
        out += digits;
    }
    return out;
}

// Writes the number at out, which has NumberRoom bytes; returns its end.
char* writeNumber(char* out, double value)
{
    if (char* end = writeFewDecimals(out, value))
        return end;
    // Shortest fixed notation that reads back to the same double: "0",
    // "12.5", never an exponent.
    return std::to_chars(out, out + NumberRoom, value, std::chars_format::fixed).ptr;
}

// Digits, optionally a "." and more digits: the only notation the format allows.
std::optional<double> parseNumber(QByteArrayView text)
{
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    qsizetype i = 0;
    while (i < text.size() && isDigit(text[i]))
        ++i;
    if (i == 0)
        return std::nullopt;
    if (i < text.size()) {
        if (text[i] != '.')
            return std::nullopt;
        const qsizetype fractionStart = ++i;
        while (i < text.size() && isDigit(text[i]))
            ++i;
        if (i == fractionStart || i != text.size())
            return std::nullopt;
    }
    double value = 0.0;
    const auto result
        = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()
        || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<ProfilePoint> parsePoint(QByteArrayView line)
{
    const qsizetype space = line.indexOf(' ');
    if (space < 0)
        return std::nullopt;
    const auto minutes = parseNumber(line.first(space));
    const auto depth = parseNumber(line.sliced(space + 1));
    if (!minutes || !depth)
        return std::nullopt;
    return ProfilePoint{*minutes, *depth};
}

} // namespace

DiveProfile::DiveProfile(const QList<ProfilePoint>& points)
{
    m_points.reserve(points.size());
    for (const ProfilePoint& point : points)
        m_points.append(sanitized(point));
    // Points mostly come in time order already; sorting those would only
    // take a copy of them.
    const auto earlier
        = [](const ProfilePoint& a, const ProfilePoint& b) { return a.minutes < b.minutes; };
    if (!std::is_sorted(m_points.cbegin(), m_points.cend(), earlier))
        std::stable_sort(m_points.begin(), m_points.end(), earlier);
}

int DiveProfile::insertPoint(ProfilePoint point)
{
    point = sanitized(point);
    const auto at = std::upper_bound(
        m_points.begin(), m_points.end(), point,
        [](const ProfilePoint& a, const ProfilePoint& b) { return a.minutes < b.minutes; });
    const auto index = static_cast<int>(at - m_points.begin());
    m_points.insert(index, point);
    return index;
}

void DiveProfile::movePoint(int index, ProfilePoint point)
{
    if (index < 0 || index >= size())
        return;
    point = sanitized(point);
    if (index > 0)
        point.minutes = std::max(point.minutes, m_points[index - 1].minutes);
    if (index + 1 < size())
        point.minutes = std::min(point.minutes, m_points[index + 1].minutes);
    m_points[index] = point;
}

void DiveProfile::removePoint(int index)
{
    if (index >= 0 && index < size())
        m_points.removeAt(index);
}

double DiveProfile::duration() const
{
    return m_points.isEmpty() ? 0.0 : m_points.last().minutes;
}

double DiveProfile::maxDepth() const
{
    double deepest = 0.0;
    for (const ProfilePoint& point : m_points)
        deepest = std::max(deepest, point.depth);
    return deepest;
}

QByteArray DiveProfile::serialize() const
{
    QByteArray out;
    // Room for a line of two long numbers a point: growing by appending
    // costs more than the numbers themselves.
    out.reserve(Header.size() + 1 + m_points.size() * 48);
    out.append(Header);
    out.append('\n');
    // A line at a time: appending costs as much as writing a short number.
    char line[2 * NumberRoom + 2];
    for (const ProfilePoint& point : m_points) {
        char* end = writeNumber(line, point.minutes);
        *end++ = ' ';
        end = writeNumber(end, point.depth);
        *end++ = '\n';
        out.append(line, end - line);
    }
    return out;
}

std::optional<DiveProfile> DiveProfile::parse(const QByteArray& stored)
{
    // A missing final LF means the value was cut short.
    if (!stored.endsWith('\n'))
        return std::nullopt;
    const QByteArrayView body(stored.constData(), stored.size() - 1);
    const QList<QByteArrayView> lines = [&body] {
        QList<QByteArrayView> parts;
        qsizetype start = 0;
        for (qsizetype end = body.indexOf('\n'); end >= 0; end = body.indexOf('\n', start)) {
            parts.append(body.sliced(start, end - start));
            start = end + 1;
        }
        parts.append(body.sliced(start));
        return parts;
    }();
    if (lines.first() != Header)
        return std::nullopt;

    DiveProfile profile;
    profile.m_points.reserve(lines.size() - 1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const auto point = parsePoint(lines[i]);
        if (!point)
            return std::nullopt;
        // Out of time order is not something a writer of this format produces.
        if (!profile.m_points.isEmpty() && point->minutes < profile.m_points.last().minutes)
            return std::nullopt;
        profile.m_points.append(*point);
    }
    return profile;
}

QByteArray DiveProfile::emptyStoredForm()
{
    return Header + '\n';
}

} // namespace orvane
