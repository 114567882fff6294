/*
 * Paints the map in layers onto the caller's painter, with a MapView turning world positions into
 * pixels. drawSeaAndLand fills the whole viewport, so it has to run before the other two;
 * drawTiles then covers it where a tile is at hand, and drawClusters puts the markers on top.
 * Markers are rendered once into small pictures, cached per thread, and copied to the place
 * markerRect gives, so the drawn marker and its rectangle agree.
 */
#include "MapPainter.h"

#include "LandShapes.h"
#include "MapView.h"
#include "TileSource.h"

#include <QHash>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace orvane::MapPainter {

namespace {

const QColor Sea(0xc6, 0xdd, 0xee);
const QColor Land(0xef, 0xea, 0xdc);
const QColor Coast(0x7d, 0x93, 0xa6);
const QColor Pin(0xd2, 0x3c, 0x2a);
const QColor Cluster(0x1f, 0x5f, 0x9e);
const QColor Highlight(0xf2, 0xa9, 0x00);

// Radius of the pin's round head; the whole pin is three of these high, 18 pixels from tip to top.
constexpr double PinRadius = 6;

// The land's outlines are shared by every picture, and a QPainterPath builds
// the form the paint engine draws from on first use, unguarded: pages
// published on several threads draw their site maps one land at a time.
QMutex landLock;

// The logarithm keeps big clusters from covering the map: 10 sites give 13 pixels, 1000 sites 19.
// Needs at least one site, as the logarithm of 0 is minus infinity.
double clusterRadius(const SiteCluster& cluster)
{
    return 10 + 3 * std::log10(double(cluster.sites.size()));
}

} // namespace

void drawSeaAndLand(QPainter& painter, const MapView& view)
{
    const QRectF screen(QPointF(0, 0), QSizeF(view.viewport()));
    painter.fillRect(screen, Sea);
    const QRectF visible = view.visibleWorld();
    const LandShapes& land = LandShapes::forWorldSize(view.worldSize());

    painter.save();
    const double scale = view.worldSize();
    const QPointF origin = view.toScreen(QPointF(0, 0));
    // The outlines are in world units from 0 to 1, so the painter scales them. Combining with the
    // painter's present transform keeps whatever the caller has set.
    painter.setTransform(QTransform(scale, 0, 0, scale, origin.x(), origin.y()), true);
    painter.setRenderHint(QPainter::Antialiasing, false);
    QPen coast(Coast);
    // A cosmetic pen ignores the transform; otherwise a width of 1 would be as wide as the whole
    // world.
    coast.setCosmetic(true);
    coast.setWidthF(1);
    painter.setPen(coast);
    painter.setBrush(Land);
    // Held until the function returns, so it covers each drawPath below.
    const QMutexLocker locker(&landLock);
    for (const LandShapes::Shape& shape : land.shapes()) {
        if (!shape.bounds.intersects(visible))
            continue;
        // Islands smaller than a pixel would be a dot of coast only.
        if (shape.bounds.width() * scale < 0.5 && shape.bounds.height() * scale < 0.5)
            continue;
        painter.drawPath(shape.outline);
    }
    painter.restore();
}

void drawTiles(QPainter& painter, const MapView& view, TileSource& tiles)
{
    if (!tiles.isOn())
        return;
    // Tiles exist for whole levels only, so the nearest is taken and stretched: zoom 6.4 uses
    // level 6, whose tiles come out about 338 pixels wide instead of 256.
    const int z = int(std::lround(std::clamp(view.zoom(), MapView::MinZoom, MapView::MaxZoom)));
    const int n = 1 << z;
    const QRectF visible = view.visibleWorld();
    // The view can reach past the world's edge, where there are no tiles; clamping keeps the
    // indexes within 0 to n - 1.
    const int left = std::clamp(int(std::floor(visible.left() * n)), 0, n - 1);
    const int right = std::clamp(int(std::floor(visible.right() * n)), 0, n - 1);
    const int top = std::clamp(int(std::floor(visible.top() * n)), 0, n - 1);
    const int bottom = std::clamp(int(std::floor(visible.bottom() * n)), 0, n - 1);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            const QImage tile = tiles.tile(z, x, y);
            if (tile.isNull())
                continue;
            // Both corners go through toScreen, so neighbouring tiles compute their common edge
            // from the same world value and leave no gap.
            const QRectF target(view.toScreen(QPointF(double(x) / n, double(y) / n)),
                                view.toScreen(QPointF(double(x + 1) / n, double(y + 1) / n)));
            painter.drawImage(target, tile);
        }
    }
    painter.restore();
}

QRectF markerRect(const MapView& view, const SiteCluster& cluster)
{
    const QPointF at = view.toScreen(cluster.world);
    if (cluster.sites.size() == 1)
        // The pin's head stands above its point.
        return QRectF(at.x() - PinRadius, at.y() - 3 * PinRadius, 2 * PinRadius, 3 * PinRadius);
    const double r = clusterRadius(cluster);
    return QRectF(at.x() - r, at.y() - r, 2 * r, 2 * r);
}

namespace {

// A marker drawn once into a picture and then copied: thousands of pins
// and numbers are drawn for every step of a pan.
QImage markerPicture(const SiteCluster& cluster, bool highlighted, qreal scale)
{
    const bool pin = cluster.sites.size() == 1;
    const QColor fill = highlighted ? Highlight : pin ? Pin : Cluster;
    const QRectF box = pin
        ? QRectF(-PinRadius - 2, -3 * PinRadius - 2, 2 * PinRadius + 4, 3 * PinRadius + 4)
        : QRectF(-clusterRadius(cluster) - 2, -clusterRadius(cluster) - 2,
                 2 * clusterRadius(cluster) + 4, 2 * clusterRadius(cluster) + 4);
    // toSize rounds to the nearest pixel, so one more is added lest the last row or column be cut
    // off.
    QImage image((box.size() * scale).toSize() + QSize(1, 1), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.translate(-box.topLeft());
    painter.setBrush(fill);
    if (pin) {
        const QPointF head(0, -2 * PinRadius);
        // The tail's upper corners lie on the head's rim: 4.8 across and 3.6 down from its centre
        // is a distance of 6, the radius.
        const QPointF tail[3] = {QPointF(0, 0), head + QPointF(-PinRadius * 0.8, PinRadius * 0.6),
                                 head + QPointF(PinRadius * 0.8, PinRadius * 0.6)};
        painter.setPen(Qt::NoPen);
        painter.drawPolygon(tail, 3);
        painter.setPen(QPen(Qt::white, 1.5));
        painter.drawEllipse(head, PinRadius, PinRadius);
    } else {
        const double r = clusterRadius(cluster);
        painter.setPen(QPen(Qt::white, 1.5));
        painter.drawEllipse(QPointF(0, 0), r, r);
        QFont font = painter.font();
        font.setPixelSize(11);
        font.setBold(true);
        painter.setFont(font);
        painter.drawText(QRectF(-r, -r, 2 * r, 2 * r), Qt::AlignCenter,
                         QString::number(cluster.sites.size()));
    }
    return image;
}

} // namespace

void drawClusters(QPainter& painter, const MapView& view, const std::vector<SiteCluster>& clusters,
                  int highlighted)
{
    // Per thread: pages are published on several at once.
    thread_local QHash<quint64, QImage> pictures;
    const qreal scale = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // Markers whose point is just outside the view still reach into it, hence the 30 pixels
    // around.
    const QRectF screen = QRectF(QPointF(0, 0), QSizeF(view.viewport())).adjusted(-30, -30, 30, 30);
    for (int i = 0; i < int(clusters.size()); ++i) {
        const SiteCluster& cluster = clusters[size_t(i)];
        const QPointF at = view.toScreen(cluster.world);
        if (!screen.contains(at))
            continue;
        const bool lit = i == highlighted;
        // Holds all that a marker's look depends on: site count, highlight and scale in
        // sixteenths. Three sites at scale 1 give 768 + 32 = 800, and 801 when highlighted.
        const quint64 key = (quint64(cluster.sites.size()) << 8) | (lit ? 1 : 0)
            | (quint64(qRound(scale * 16)) << 1);
        auto picture = pictures.constFind(key);
        if (picture == pictures.cend()) {
            // Clearing comes before the insert, because it would invalidate the iterator used
            // below.
            if (pictures.size() > 4096)
                pictures.clear();
            picture = pictures.insert(key, markerPicture(cluster, lit, scale));
        }
        const QRectF box = markerRect(view, cluster);
        painter.drawImage(QPointF(std::round(box.left() - 2), std::round(box.top() - 2)), *picture);
    }
}

} // namespace orvane::MapPainter
