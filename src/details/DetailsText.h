#pragma once

#include <QString>
#include <QStringList>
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

// The SI value in the units shown, and back, with no rounding for display.
double fromSi(double si, Quantity quantity, const LogbookUnits& units);
double toSi(double shown, Quantity quantity, const LogbookUnits& units);
// The value in the units shown as the shortest text that toSi() brings back
// to exactly the same SI value, for files that must read back as written:
// "3000" for what was typed as 3000 psi, more digits only where needed.
// Unset where no number in these units converts back to exactly this value
// (two roundings leave some values out of reach).
std::optional<QString> exactText(double si, Quantity quantity, const LogbookUnits& units);
// The unit the value is kept in: "m", "Pa", "m3", "kg"; empty for fractions
// and degrees.
QString siUnit(Quantity quantity);

// A number with up to `decimals` places and no trailing zeros: "12", "2.5".
QString plainNumber(double value, int decimals);

// Durations as minutes and seconds ("45:07"); a plain number is minutes.
QString showDuration(std::optional<qint64> seconds);
std::optional<qint64> takeDuration(const QString& text, const QString& name);

// Times of day as "HH:mm:ss"; "9:30" and "09:30:15" are taken.
QString takeTimeOfDay(const QString& text, const QString& name);

// Tags as one text, separated by commas: "wreck, night".
QString showTags(const QStringList& tags);
QStringList takeTags(const QString& text);

// Ratings 0 to 5.
std::optional<int> takeRating(const QString& text, const QString& name);

} // namespace DetailsText
} // namespace orvane
