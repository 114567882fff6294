#pragma once

#include "GeoPoint.h"

#include <QString>
#include <optional>

namespace orvane {

// Positions as divers and other programs write them: decimal degrees
// ("-8.27", "8.27 S"), degrees and minutes ("8 16.2 S", "8°16.2'S"),
// degrees, minutes and seconds ("8°16'12\" S"), a hemisphere letter before
// or after, and both halves in one text ("47.4002 -123.1423",
// "8°16.2'S, 115°35.4'E"). A text that is not a position, or one out of
// range, is refused with RuntimeError 3421 naming what is wrong: no text
// ever becomes 0,0.
namespace PositionText {

enum class Axis { Latitude, Longitude };

// One coordinate; an empty text is no value.
std::optional<double> takeCoordinate(const QString& text, Axis axis);

// Both halves, latitude first.
GeoPoint takePair(const QString& text);

// "8.27000° S, 115.59000° E", for showing beside a map.
QString show(const GeoPoint& point);

} // namespace PositionText
} // namespace orvane
