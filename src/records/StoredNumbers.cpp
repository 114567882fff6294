/*
 * Decides whether a stored value is a finite number, whatever the user's locale. Numeric types are
 * converted directly and text goes through parse(); other types, blobs and booleans among them,
 * are no numbers.
 */
#include "StoredNumbers.h"

#include <charconv>
#include <cmath>

namespace orvane::StoredNumbers {

namespace {
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
} // namespace

std::optional<double> parse(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    // std::from_chars() refuses a leading plus, so it is taken off first: " +12.5 " gives 12.5.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return std::nullopt;
    double number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // Each test refuses something else: "deep" and "1e999" set error, "12,5" stops at the comma
    // before the end, and "inf" parses but is not finite.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(number))
        return std::nullopt;
    return number;
}

std::optional<double> of(const QVariant& stored)
{
    if (stored.isNull() || !stored.isValid())
        return std::nullopt;
    switch (stored.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: {
        const double number = stored.toDouble();
        return std::isfinite(number) ? std::optional<double>(number) : std::nullopt;
    }
    case QMetaType::QString: {
        const QByteArray text = stored.toString().toUtf8();
        return parse(std::string_view(text.constData(), size_t(text.size())));
    }
    default:
        return std::nullopt;
    }
}

} // namespace orvane::StoredNumbers
