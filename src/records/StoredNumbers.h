#pragma once

#include <QVariant>
#include <optional>
#include <string_view>

namespace orvane::StoredNumbers {

// The one rule for what counts as a number among the values a logbook
// stores: a number, or text that is a number in the C notation as a whole,
// blanks and a leading "+" aside (as the record store reads it back).
// Empty values, "12,5" and "deep" are no numbers.
std::optional<double> parse(std::string_view text);
std::optional<double> of(const QVariant& stored);

} // namespace orvane::StoredNumbers
