#pragma once

#include <QPainterPath>
#include <QString>

// Capital letters drawn as strokes, so pictures with lettering can be made
// without any font installed. Knows the letters A D E G I L N O R V and the
// blank.
namespace StrokeLettering {

// The centre lines of text set from the point origin: letters are capHeight
// high, tracked by spacing (a fraction of capHeight). Stroke it with a pen.
QPainterPath textPath(const QString& text, QPointF origin, qreal capHeight, qreal spacing = 0.3);

// The width textPath() takes for text.
qreal textWidth(const QString& text, qreal capHeight, qreal spacing = 0.3);

} // namespace StrokeLettering
