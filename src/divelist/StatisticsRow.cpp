/*
 * Turns what the statistics count of one dive into a single block of bytes and reads it back
 * without copying the names. packed() writes a fixed head, the two names and five doubles per
 * cylinder; StatisticsView::read() checks the block's length against the head and keeps pointers
 * into it, and cylindersInto() decodes the cylinders on request. Missing numbers travel as NaN.
 * The functions in StatisticsValues take the raw values out of an SQLite row or a stored profile.
 */
#include "StatisticsRow.h"

#include "DiveProfile.h"
#include "GasUse.h"
#include "LogbookUnits.h"
#include "StoredNumbers.h"

#include <cmath>
#include <cstring>
#include <sqlite3.h>

namespace orvane {

// Tests whether a duration is there, not its value: a stored duration of 0 still wins over the
// bottom time.
std::optional<double> StatisticsRow::gasSeconds() const
{
    if (durationSeconds)
        return durationSeconds;
    if (minutes)
        return LogbookUnits::secondsFromMinutes(*minutes);
    return std::nullopt;
}

namespace {

// The numbers of a packed dive, then its site and buddy, then five numbers
// for each cylinder.
struct PackedHead
{
    double depth, minutes, water, gasSeconds, meanDepth, drawnMeanDepth;
    qint32 year, month;
    quint32 siteBytes, buddyBytes, cylinders;
};
constexpr int NumbersPerCylinder = 5;
constexpr qsizetype CylinderBytes = NumbersPerCylinder * qsizetype(sizeof(double));

double orNaN(const std::optional<double>& number)
{
    return number.value_or(NAN);
}

std::optional<double> unlessNaN(double value)
{
    return std::isnan(value) ? std::nullopt : std::optional<double>(value);
}

} // namespace

QByteArray StatisticsRow::packed() const
{
    // The view gets the outcome of gasSeconds(), not the duration itself, so it cannot tell which
    // of the two times was used. The three sizes let read() find where each part starts.
    PackedHead head{orNaN(depth),
                    orNaN(minutes),
                    orNaN(water),
                    orNaN(gasSeconds()),
                    orNaN(meanDepth),
                    orNaN(drawnMeanDepth),
                    year,
                    month,
                    quint32(site.size()),
                    quint32(buddy.size()),
                    quint32(cylinders.size())};
    QByteArray bytes;
    bytes.reserve(qsizetype(sizeof head) + site.size() + buddy.size()
                  + cylinders.size() * CylinderBytes);
    bytes.append(reinterpret_cast<const char*>(&head), sizeof head);
    bytes.append(site);
    bytes.append(buddy);
    for (const Cylinder& c : cylinders) {
        const double numbers[NumbersPerCylinder]
            = {orNaN(c.volume), orNaN(c.startPressure), orNaN(c.endPressure), orNaN(c.oxygen),
               orNaN(c.helium)};
        bytes.append(reinterpret_cast<const char*>(numbers), sizeof numbers);
    }
    return bytes;
}

// Sets the fields only after both length checks, so a refused value leaves the view as it was. On
// success site, buddy and m_cylinders point into packed, which must stay unchanged in memory for
// as long as they are used.
bool StatisticsView::read(const void* packed, int bytes)
{
    PackedHead head;
    if (!packed || bytes < int(sizeof head))
        return false;
    const auto* at = static_cast<const char*>(packed);
    memcpy(&head, at, sizeof head);
    // The length must fit exactly. With a head of 72 bytes, a site of 4, a buddy of 3 and one
    // cylinder of 5 * 8, only 72 + 4 + 3 + 40 = 119 bytes are accepted.
    if (qsizetype(bytes)
        != qsizetype(sizeof head) + qsizetype(head.siteBytes) + qsizetype(head.buddyBytes)
            + qsizetype(head.cylinders) * CylinderBytes)
        return false;
    depth = head.depth;
    minutes = head.minutes;
    water = head.water;
    gasSeconds = head.gasSeconds;
    meanDepth = head.meanDepth;
    drawnMeanDepth = head.drawnMeanDepth;
    year = head.year;
    month = head.month;
    at += sizeof head;
    site = std::string_view(at, head.siteBytes);
    at += head.siteBytes;
    buddy = std::string_view(at, head.buddyBytes);
    at += head.buddyBytes;
    cylinderCount = int(head.cylinders);
    m_cylinders = at;
    return true;
}

void StatisticsView::cylindersInto(QList<Cylinder>& cylinders) const
{
    cylinders.resize(cylinderCount);
    const char* at = m_cylinders;
    for (Cylinder& c : cylinders) {
        double numbers[NumbersPerCylinder];
        // The names before them can have any length, so the doubles may not be aligned in the
        // block and are copied out rather than read there directly.
        memcpy(numbers, at, sizeof numbers);
        at += CylinderBytes;
        // resize() keeps elements from the list's previous use, so each is cleared before it is
        // filled.
        c = Cylinder();
        c.volume = unlessNaN(numbers[0]);
        c.startPressure = unlessNaN(numbers[1]);
        c.endPressure = unlessNaN(numbers[2]);
        c.oxygen = unlessNaN(numbers[3]);
        c.helium = unlessNaN(numbers[4]);
    }
}

namespace StatisticsValues {

namespace {

bool isDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

int digits(const unsigned char* text, int count)
{
    int value = 0;
    for (int i = 0; i < count; ++i)
        value = value * 10 + (text[i] - '0');
    return value;
}

} // namespace

std::optional<double> numberAt(sqlite3_stmt* s, int column)
{
    switch (sqlite3_column_type(s, column)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT: {
        const double value = sqlite3_column_double(s, column);
        return std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
    }
    case SQLITE_TEXT: {
        // The text is fetched before its byte count, since fetching may convert the value to UTF-8
        // and the count is of the converted text.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
        return StoredNumbers::parse(
            std::string_view(text, size_t(sqlite3_column_bytes(s, column))));
    }
    default:
        return std::nullopt;
    }
}

// Writes year and month only on success: "2019-03-02T10:15" gives 2019 and 3, while "02.03.2019"
// fails at its fifth character.
bool yearAndMonthAt(sqlite3_stmt* s, int column, int* year, int* month)
{
    if (sqlite3_column_type(s, column) != SQLITE_TEXT)
        return false;
    const unsigned char* text = sqlite3_column_text(s, column);
    const int size = sqlite3_column_bytes(s, column);
    if (!text || size < 10 || text[4] != '-' || text[7] != '-')
        return false;
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        if (!isDigit(text[i]))
            return false;
    }
    *year = digits(text, 4);
    *month = digits(text + 5, 2);
    return true;
}

// Only the space character is trimmed; a name of spaces alone, like NULL, comes back empty.
std::string_view nameAt(sqlite3_stmt* s, int column)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
    if (!text)
        return {};
    int begin = 0;
    int end = sqlite3_column_bytes(s, column);
    while (begin < end && text[begin] == ' ')
        ++begin;
    while (end > begin && text[end - 1] == ' ')
        --end;
    return std::string_view(text + begin, size_t(end - begin));
}

std::optional<double> drawnMeanDepth(const QByteArray& storedProfile)
{
    if (storedProfile.isEmpty())
        return std::nullopt;
    const std::optional<DiveProfile> profile = DiveProfile::parse(storedProfile);
    return profile ? GasUse::drawnMeanDepthOf(*profile) : std::nullopt;
}

} // namespace StatisticsValues
} // namespace orvane
