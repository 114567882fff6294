#pragma once

#include <optional>
#include <string_view>

struct sqlite3;

namespace orvane::SqlNumbers {

// A stored value as a number, by the rule of StoredNumbers.
std::optional<double> parse(std::string_view text);

// Adds orvane_number(value) to a connection of ours: the value as REAL, or
// NULL when it is empty or not a number. Lives on the connection only; the
// file knows nothing of it.
void registerFunctions(sqlite3* db);

} // namespace orvane::SqlNumbers
