/*
 * Builds lettering as centre lines to be stroked, not as filled outlines. Each letter is drawn in
 * a box one unit high, then scaled to the cap height and moved to its place in the text. Drawing
 * and measuring take their widths from the same table, so they agree as long as both get the same
 * cap height and spacing.
 */
#include "StrokeLettering.h"

#include <QTransform>

namespace StrokeLettering {

namespace {

// Letter widths as fractions of the cap height.
qreal letterWidth(QChar letter)
{
    switch (letter.unicode()) {
    case 'I':
        return 0.0;
    case 'O':
    case 'G':
        return 0.9;
    case ' ':
        return 0.45;
    case 'L':
    case 'E':
        return 0.55;
    default:
        // Also applies to characters without a shape, which leave a gap this wide.
        return 0.7;
    }
}

// One letter in a box of width w and height 1, y growing downwards.
QPainterPath letterPath(QChar letter, qreal w)
{
    QPainterPath p;
    switch (letter.unicode()) {
    case 'A':
        p.moveTo(0, 1);
        p.lineTo(w / 2, 0);
        p.lineTo(w, 1);
        p.moveTo(w * 0.2, 0.62);
        p.lineTo(w * 0.8, 0.62);
        break;
    case 'D':
        p.moveTo(0, 0);
        p.lineTo(0, 1);
        p.lineTo(w * 0.45, 1);
        // The arc's box is centred at 0.45 w, where the bottom line ends. It runs from the bottom
        // through the right side to the top, and closing the path adds the top edge.
        p.arcTo(QRectF(-w * 0.1, 0, w * 1.1, 1), -90, 180);
        p.closeSubpath();
        break;
    case 'E':
        p.moveTo(w, 0);
        p.lineTo(0, 0);
        p.lineTo(0, 1);
        p.lineTo(w, 1);
        p.moveTo(0, 0.5);
        p.lineTo(w * 0.8, 0.5);
        break;
    case 'G':
        p.arcMoveTo(QRectF(0, 0, w, 1), 40);
        p.arcTo(QRectF(0, 0, w, 1), 40, 280);
        p.lineTo(w, 0.58);
        p.lineTo(w * 0.55, 0.58);
        break;
    case 'I':
        p.moveTo(0, 0);
        p.lineTo(0, 1);
        break;
    case 'L':
        p.moveTo(0, 0);
        p.lineTo(0, 1);
        p.lineTo(w, 1);
        break;
    case 'N':
        p.moveTo(0, 1);
        p.lineTo(0, 0);
        p.lineTo(w, 1);
        p.lineTo(w, 0);
        break;
    case 'O':
        p.addEllipse(QRectF(0, 0, w, 1));
        break;
    case 'R':
        p.moveTo(0, 1);
        p.lineTo(0, 0);
        p.lineTo(w * 0.62, 0);
        // The negative sweep goes clockwise, from the top of the bowl round the right to its
        // bottom.
        p.arcTo(QRectF(w * 0.38, 0, w * 0.5, 0.52), 90, -180);
        p.lineTo(0, 0.52);
        p.moveTo(w * 0.5, 0.52);
        p.lineTo(w, 1);
        break;
    case 'V':
        p.moveTo(0, 0);
        p.lineTo(w / 2, 1);
        p.lineTo(w, 0);
        break;
    default:
        break;
    }
    return p;
}

} // namespace

qreal textWidth(const QString& text, qreal capHeight, qreal spacing)
{
    qreal width = 0;
    for (const QChar letter : text)
        width += (letterWidth(letter) + spacing) * capHeight;
    // No spacing follows the last letter: "ORVANE" at height 1 and spacing 0.3 gives 6.05 - 0.3 =
    // 5.75. Empty text would otherwise come out negative.
    return text.isEmpty() ? 0 : width - spacing * capHeight;
}

QPainterPath textPath(const QString& text, QPointF origin, qreal capHeight, qreal spacing)
{
    QPainterPath path;
    qreal x = 0;
    for (const QChar letter : text) {
        const qreal w = letterWidth(letter);
        QTransform place;
        // Translating before scaling keeps the offset in picture units; the other order would
        // multiply it by capHeight again.
        place.translate(origin.x() + x * capHeight, origin.y());
        place.scale(capHeight, capHeight);
        path.addPath(place.map(letterPath(letter, w)));
        x += w + spacing;
    }
    return path;
}

} // namespace StrokeLettering
