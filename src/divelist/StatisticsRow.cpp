#include "StatisticsRow.h"

#include "DiveProfile.h"
#include "GasUse.h"
#include "LogbookUnits.h"
#include "StoredNumbers.h"

#include <cmath>
#include <sqlite3.h>

namespace orvane {

std::optional<double> StatisticsRow::gasSeconds() const
{
    if (durationSeconds)
        return durationSeconds;
    if (minutes)
        return LogbookUnits::secondsFromMinutes(*minutes);
    return std::nullopt;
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
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
        return StoredNumbers::parse(
            std::string_view(text, size_t(sqlite3_column_bytes(s, column))));
    }
    default:
        return std::nullopt;
    }
}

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
