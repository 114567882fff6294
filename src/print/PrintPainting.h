#pragma once

#include <QFont>

class QPagedPaintDevice;
class QPainter;

namespace orvane::PrintPainting {

// Begins painting on the printer or PDF file. Throws RuntimeError 75 with the
// likely causes when it cannot be opened.
void begin(QPainter& painter, QPagedPaintDevice& device);

// The printed pages' face: DejaVu Sans, without ligatures, so that a PDF's
// text reads back as it was written ("fi" stays two letters).
QFont font(double points, bool bold = false);

} // namespace orvane::PrintPainting
