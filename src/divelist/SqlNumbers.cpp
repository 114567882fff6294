/*
 * Makes the number rule of StoredNumbers usable inside SQL statements, so that a query and the C++
 * code read a stored text as the same number.
 */
#include "SqlNumbers.h"

#include "StoredNumbers.h"

#include <sqlite3.h>

namespace orvane::SqlNumbers {

namespace {

void numberFunction(sqlite3_context* context, int, sqlite3_value** arguments)
{
    sqlite3_value* value = arguments[0];
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        sqlite3_result_double(context, sqlite3_value_double(value));
        return;
    case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
        // The byte count is asked for after the text, because fetching the text may convert the
        // value to UTF-8 and the count must be that of the converted bytes.
        const auto number = parse(std::string_view(text, size_t(sqlite3_value_bytes(value))));
        if (number)
            sqlite3_result_double(context, *number);
        else
            sqlite3_result_null(context);
        return;
    }
    // A blob ends up here as well as NULL.
    default:
        sqlite3_result_null(context);
    }
}
} // namespace

std::optional<double> parse(std::string_view text)
{
    return StoredNumbers::parse(text);
}

void registerFunctions(sqlite3* db)
{
    sqlite3_create_function_v2(db, "orvane_number", 1,
                               SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                               numberFunction, nullptr, nullptr, nullptr);
}

} // namespace orvane::SqlNumbers
