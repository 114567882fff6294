#pragma once

#include <QColor>
#include <QImage>
#include <QPolygonF>
#include <QRect>

class QPainter;

namespace orvane {

// The part of a chart that shows the dive, in pixels: the water the diver
// passed through, a polygon from the surface down along the line and back up
// to the surface, and the line itself.
struct ProfileShape
{
    QPolygonF water;
    QPolygonF line;
    QColor waterColour;
    QColor lineColour;
};

namespace ProfileLine {

// The width of the line, in pixels; its ends and corners are round.
constexpr double Width = 2.0;

// With any painter, smoothed or not: one filled polygon, one stroked line.
void paintWithPainter(QPainter& painter, const ProfileShape& shape);

// With any painter, for the screen: where the times never go back, the
// water column by column (its edge lies under the line, which hides the
// difference a smoothed edge would make) and the line as round-ended
// segments, each smoothed on its own; Qt smooths a saw-tooth line drawn
// whole many times slower. The joins of the segments are smoothed twice, a
// shade no eye tells from a smoothed corner, and the water's upright edges
// at the first and last minute are not smoothed. Otherwise as
// paintWithPainter.
void paintSmoothed(QPainter& painter, const QRect& clip, const ProfileShape& shape);

// Straight into the pixels of an unsmoothed picture, inside clip: the water
// column by column (a pixel is water when its centre is inside the polygon,
// as for Qt's own unsmoothed fills) and the line as round-ended segments
// (every pixel whose centre is within half the width of the line). A saw-tooth
// line crosses each pixel row hundreds of times, which makes one big shape
// slow for Qt's scanline rasterizer; the pixels are the same but for a few on
// the outer edge of the line, where Qt's round corners are polygons.
// Draws nothing and returns false for a single point, for a line whose times
// go back, and for pictures whose pixels are not 32-bit colours.
bool paintIntoImage(QImage& image, const QRect& clip, const ProfileShape& shape);

} // namespace ProfileLine

} // namespace orvane
