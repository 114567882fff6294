#pragma once

#include <QString>
#include <optional>

namespace orvane {

class LogbookUnits;

// The details as the diver reads and types them: SI values shown in the
// logbook's units, typed text taken back. A text left as it was shown keeps
// the stored value exactly, so that looking at a dive never rounds it.
// Refusals are RuntimeError 3421 naming the value and the text.
namespace DetailsText {

enum class Quantity {
    Depth, // m; m or ft
    Pressure, // Pa; bar or psi
    Volume, // m3; l or cuft
    Mass, // kg; kg or lb
    Fraction, // 0..1; shown as a percentage
    Degrees, // latitude or longitude, as stored
};

QString show(std::optional<double> si, Quantity quantity, const LogbookUnits& units);
// The unit shown after a value: "bar", "l", "%", ...
QString unit(Quantity quantity, const LogbookUnits& units);
std::optional<double> take(const QString& text, std::optional<double> stored, Quantity quantity,
                           const LogbookUnits& units, const QString& name);

// A number with up to `decimals` places and no trailing zeros: "12", "2.5".
QString plainNumber(double value, int decimals);

// Durations as minutes and seconds ("45:07"); a plain number is minutes.
QString showDuration(std::optional<qint64> seconds);
std::optional<qint64> takeDuration(const QString& text, const QString& name);

// Times of day as "HH:mm:ss"; "9:30" and "09:30:15" are taken.
QString takeTimeOfDay(const QString& text, const QString& name);

// Ratings 0 to 5.
std::optional<int> takeRating(const QString& text, const QString& name);

} // namespace DetailsText
} // namespace orvane
