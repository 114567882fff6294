/*
 * Draws the flag in proportion to the requested side and leaves its surroundings transparent, so
 * it serves as an icon and can be laid over another picture.
 */
#include "Pictures.h"

#include <QPainter>
#include <QPolygonF>

namespace Pictures {

QImage diverFlag(int side)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    const qreal s = side;
    const qreal margin = s / 16;
    const QRectF flag(margin, margin * 2, s - 2 * margin, s - 4 * margin);
    painter.setPen(QPen(QColor(110, 0, 0), qMax<qreal>(1, s / 32)));
    painter.setBrush(QColor(214, 20, 28));
    painter.drawRoundedRect(flag, s / 20, s / 20);

    // The stripe runs from the upper left corner to the lower right one.
    const qreal stripe = flag.height() * 0.22;
    // The stripe's width is measured along the horizontal edges: side 32 gives a 28 by 24 flag and
    // a stripe of 5.28.
    const QPolygonF band({flag.topLeft(), flag.topLeft() + QPointF(stripe, 0), flag.bottomRight(),
                          flag.bottomRight() - QPointF(stripe, 0)});
    painter.setClipRect(flag.adjusted(1, 1, -1, -1));
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawPolygon(band);
    return image;
}

} // namespace Pictures
