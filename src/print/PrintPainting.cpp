/*
 * Opens the painter for printed output and builds the fonts for it, turning a device that will not
 * open into an error the user can act on.
 */
#include "PrintPainting.h"

#include "RuntimeError.h"

#include <QPagedPaintDevice>
#include <QPainter>

namespace orvane::PrintPainting {

namespace {
constexpr int WriteFault = 75;
} // namespace

void begin(QPainter& painter, QPagedPaintDevice& device)
{
    if (!painter.begin(&device))
        throw RuntimeError(WriteFault,
                           QStringLiteral("The printer or the PDF file cannot be opened for "
                                          "printing. Check the printer, or that the file's "
                                          "folder exists and can be written."));
    // Set after begin, which resets the painter's settings to their defaults.
    painter.setRenderHint(QPainter::Antialiasing);
}

QFont font(double points, bool bold)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSizeF(points);
    f.setBold(bold);
    f.setStyleStrategy(QFont::PreferNoShaping);
    return f;
}

} // namespace orvane::PrintPainting
