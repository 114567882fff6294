/*
 * Layers the banner from a sea gradient, faint waves, the flag and two lines of lettering. Flag
 * and text are laid out from the height alone, so the width only sets how far the background
 * reaches, and a narrow banner cuts the text off. The second line is measured before it is drawn,
 * to end flush with the first.
 */
#include "Pictures.h"
#include "StrokeLettering.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace Pictures {

namespace {

void paintWaves(QPainter& painter, QSize size)
{
    painter.setPen(QPen(QColor(255, 255, 255, 40), 2));
    for (int row = 0; row < 4; ++row) {
        QPainterPath wave;
        const qreal y = size.height() * (0.2 + 0.22 * row);
        wave.moveTo(0, y);
        // Each step adds one full 40-pixel wave; the last may run past the right edge, where the
        // image cuts it off.
        for (qreal x = 0; x < size.width(); x += 40) {
            wave.quadTo(x + 10, y - 6, x + 20, y);
            wave.quadTo(x + 30, y + 6, x + 40, y);
        }
        painter.drawPath(wave);
    }
}

} // namespace

QImage titleBanner(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sea(0, 0, 0, size.height());
    sea.setColorAt(0, QColor(18, 104, 146));
    sea.setColorAt(1, QColor(6, 52, 86));
    painter.fillRect(image.rect(), sea);
    paintWaves(painter, size);

    // The diver's flag at the left, the name beside it.
    const int flagSide = size.height() * 7 / 10;
    // At height 96 the flag is 67 high with a margin of 14, which puts it at x = 28 and the text
    // at 109.
    const int margin = (size.height() - flagSide) / 2;
    painter.drawImage(margin * 2, margin, diverFlag(flagSide));

    const qreal capHeight = size.height() * 0.42;
    const qreal textLeft = margin * 3 + flagSide;
    const qreal nameTop = (size.height() - capHeight) / 2 - size.height() * 0.06;
    QPen letters(Qt::white, capHeight / 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(letters);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(
        StrokeLettering::textPath(QStringLiteral("ORVANE"), {textLeft, nameTop}, capHeight));

    const qreal smallHeight = capHeight * 0.36;
    letters.setWidthF(smallHeight / 6);
    letters.setColor(QColor(170, 222, 240));
    // The painter keeps its own copy of the pen, so the new width and colour need this second
    // call.
    painter.setPen(letters);
    const qreal nameWidth = StrokeLettering::textWidth(QStringLiteral("ORVANE"), capHeight);
    // The 0.45 must match the spacing passed to textPath() below, or the right edges no longer
    // line up.
    const qreal logWidth
        = StrokeLettering::textWidth(QStringLiteral("DIVE LOG"), smallHeight, 0.45);
    painter.drawPath(StrokeLettering::textPath(
        QStringLiteral("DIVE LOG"),
        {textLeft + nameWidth - logWidth, nameTop + capHeight + size.height() * 0.1}, smallHeight,
        0.45));
    return image;
}

} // namespace Pictures
