/*
 * Paints the scene from back to front on one image: water, light rays, seabed, fish, bubbles. A
 * single generator with a fixed seed is handed from layer to layer, so adding, removing or
 * reordering a random draw changes whatever is painted after it. Large shapes scale with the
 * image, while fish, bubbles and the spread of the rays are sized in pixels.
 */
#include "Pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>

#include <cmath>

namespace Pictures {

namespace {

// The same picture on every build.
constexpr quint32 sceneSeed = 20240501;

void paintWater(QPainter& painter, QSize size)
{
    QLinearGradient water(0, 0, 0, size.height());
    water.setColorAt(0, QColor(214, 243, 250));
    water.setColorAt(0.6, QColor(160, 218, 234));
    water.setColorAt(1, QColor(132, 198, 218));
    painter.fillRect(QRect(QPoint(0, 0), size), water);
}

void paintLightRays(QPainter& painter, QSize size, QRandomGenerator& random)
{
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 7; ++i) {
        // At width 656 the rays start about 92 pixels apart, the first at 32.8 plus 0 to 29. Each
        // widens downwards, from 0.4 of its spread to the full spread, and leans right.
        const qreal top = size.width() * (0.05 + 0.14 * i) + random.bounded(30);
        const qreal spread = 30 + random.bounded(50);
        const qreal slant = size.width() * 0.12;
        QPolygonF ray({{top, 0},
                       {top + spread * 0.4, 0},
                       {top + slant + spread, qreal(size.height())},
                       {top + slant, qreal(size.height())}});
        painter.setBrush(QColor(255, 255, 255, 22 + random.bounded(18)));
        painter.drawPolygon(ray);
    }
}

void paintSeabed(QPainter& painter, QSize size, QRandomGenerator& random)
{
    const qreal w = size.width();
    const qreal h = size.height();
    QPainterPath sand;
    sand.moveTo(0, h * 0.88);
    sand.cubicTo(w * 0.3, h * 0.82, w * 0.55, h * 0.93, w, h * 0.86);
    sand.lineTo(w, h);
    sand.lineTo(0, h);
    sand.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(232, 221, 184));
    painter.drawPath(sand);

    // Sea grass swaying from the sand.
    for (int i = 0; i < 26; ++i) {
        const qreal x = random.bounded(size.width());
        // bounded() excludes its limit and needs a positive one, so the height must be at least
        // 13. At 452 the blades start at 406.8 plus 0 to 35, within the sand or close to its edge.
        const qreal base = h * 0.9 + random.bounded(int(h * 0.08));
        const qreal height = h * (0.08 + random.bounded(14) / 100.0);
        const qreal sway = random.bounded(40) - 20;
        QPainterPath blade;
        blade.moveTo(x, base);
        blade.quadTo(x + sway, base - height * 0.6, x + sway * 0.4, base - height);
        painter.setPen(QPen(QColor(92, 160, 118, 150), 3, Qt::SolidLine, Qt::RoundCap));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(blade);
    }
}

// Draws in the fish's own coordinates, with the origin at its centre and the nose towards positive
// x. A positive heading turns it clockwise, nose down; save() and restore() keep the shift and
// turn from reaching the next fish.
void paintFish(QPainter& painter, QPointF centre, qreal length, qreal heading, const QColor& body)
{
    painter.save();
    painter.translate(centre);
    painter.rotate(heading);
    const qreal half = length / 2;
    QPainterPath fish;
    fish.moveTo(half, 0);
    fish.quadTo(0, -length * 0.28, -half * 0.7, 0);
    fish.quadTo(0, length * 0.28, half, 0);
    QPainterPath tail;
    tail.moveTo(-half * 0.6, 0);
    tail.lineTo(-half * 1.05, -length * 0.2);
    tail.lineTo(-half * 0.95, 0);
    tail.lineTo(-half * 1.05, length * 0.2);
    tail.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(body);
    // Body and tail overlap, and the colour is translucent; filled separately, they would show a
    // darker patch where they meet.
    painter.drawPath(fish.united(tail));
    painter.setBrush(QColor(255, 255, 255, 120));
    painter.drawEllipse(QPointF(half * 0.55, -length * 0.04), length * 0.05, length * 0.05);
    painter.restore();
}

// A school drifting along a gentle curve across the picture.
void paintSchool(QPainter& painter, QSize size, QRandomGenerator& random)
{
    const qreal w = size.width();
    const qreal h = size.height();
    for (int i = 0; i < 90; ++i) {
        const qreal t = random.generateDouble();
        const qreal x = w * (0.05 + 0.9 * t);
        // The school's middle line starts at 0.42 of the height, rises to 0.26 near t = 0.36 and
        // sinks to about 0.57 at t = 1. Each fish then strays by up to 0.14 of the height either
        // way.
        const qreal curve = h * (0.42 - 0.16 * std::sin(t * M_PI * 1.4));
        const qreal y = curve + (random.generateDouble() - 0.5) * h * 0.28;
        // The cosine follows the slope of that curve: about -12 degrees at the left, where the
        // line climbs, level at its top and slightly nose down at the right, with -5 to 4 degrees
        // of variation.
        const qreal heading = -12 * std::cos(t * M_PI * 1.4) + random.bounded(10) - 5;
        const qreal length = 16 + random.bounded(12);
        const int shade = 95 + random.bounded(45);
        paintFish(painter, {x, y}, length, heading,
                  QColor(shade - 30, shade + 20, shade + 45, 120));
    }
}

void paintBubbles(QPainter& painter, QSize size, QRandomGenerator& random)
{
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(255, 255, 255, 140), 1.2));
    for (int i = 0; i < 30; ++i) {
        const qreal x = size.width() * 0.78 + random.bounded(40);
        const qreal y = random.bounded(size.height() * 8 / 10);
        const qreal r = 2 + random.bounded(5);
        painter.drawEllipse(QPointF(x, y), r, r);
    }
}

} // namespace

QImage schoolOfFish(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QRandomGenerator random(sceneSeed);
    // Has to come first, because it covers every pixel of an image that starts out undefined.
    paintWater(painter, size);
    paintLightRays(painter, size, random);
    paintSeabed(painter, size, random);
    paintSchool(painter, size, random);
    paintBubbles(painter, size, random);
    return image;
}

} // namespace Pictures
