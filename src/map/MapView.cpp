/*
 * Converts between geographic positions, the unit world square and pixels of a view. The Mercator
 * functions do the projection, while MapView keeps a centre, a zoom and a viewport size, from
 * which toScreen and toWorld are computed afresh on each call. Changes of centre and zoom go
 * through setCenter and setZoom, which clamp them. The fitting methods depend on the viewport, so
 * it has to be set before them.
 */
#include "MapView.h"

#include <algorithm>
#include <cmath>

namespace orvane {

namespace Mercator {

QPointF toWorld(const GeoPoint& point)
{
    // At a pole the sine is 1 or -1 and the logarithm below has no finite value; the clamp avoids
    // that. Longitude is not clamped, so 190 gives an x just above 1.
    const double latitude = std::clamp(point.latitude, -MaxLatitude, MaxLatitude);
    const double sine = std::sin(latitude * M_PI / 180);
    const double x = (point.longitude + 180) / 360;
    const double y = 0.5 - std::log((1 + sine) / (1 - sine)) / (4 * M_PI);
    return {x, y};
}

GeoPoint toGeo(const QPointF& world)
{
    const double longitude = world.x() * 360 - 180;
    const double latitude = std::atan(std::sinh(M_PI * (1 - 2 * world.y()))) * 180 / M_PI;
    return {latitude, longitude};
}

QRectF bounds(const std::vector<QPointF>& points)
{
    // Not QRectF::united: it passes over rectangles of no size, as one
    // point is.
    if (points.empty())
        return QRectF();
    double left = points.front().x(), right = left;
    double top = points.front().y(), bottom = top;
    for (const QPointF& p : points) {
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    }
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

} // namespace Mercator

void MapView::setZoom(double zoom)
{
    m_zoom = std::clamp(zoom, MinZoom, MaxZoom);
}

void MapView::setCenter(const QPointF& world)
{
    m_center = QPointF(std::clamp(world.x(), 0.0, 1.0), std::clamp(world.y(), 0.0, 1.0));
}

double MapView::worldSize() const
{
    return TileSize * std::exp2(m_zoom);
}

// At the default centre, zoom 1 and 640 x 480, world (0.75, 0.5) is 0.25 * 512 = 128 pixels right
// of the middle, at (448, 240).
QPointF MapView::toScreen(const QPointF& world) const
{
    return (world - m_center) * worldSize()
        + QPointF(m_viewport.width() / 2.0, m_viewport.height() / 2.0);
}

QPointF MapView::toWorld(const QPointF& screen) const
{
    return (screen - QPointF(m_viewport.width() / 2.0, m_viewport.height() / 2.0)) / worldSize()
        + m_center;
}

// May reach outside 0 to 1: the default view is 640 pixels wide on a 512 pixel world and shows x
// from -0.125 to 1.125.
QRectF MapView::visibleWorld() const
{
    return QRectF(toWorld(QPointF(0, 0)),
                  toWorld(QPointF(m_viewport.width(), m_viewport.height())));
}

void MapView::zoomBy(double steps, const QPointF& anchor)
{
    // Has to be taken before the zoom changes, while the anchor still maps to the old scale.
    const QPointF under = toWorld(anchor);
    setZoom(m_zoom + steps);
    // The centre moves so that `under` stays below the anchor.
    setCenter(under
              - (anchor - QPointF(m_viewport.width() / 2.0, m_viewport.height() / 2.0))
                  / worldSize());
}

void MapView::panBy(const QPointF& pixels)
{
    // Subtracted so that the map follows the drag: a pull to the right moves the centre left.
    setCenter(m_center - pixels / worldSize());
}

void MapView::fitWorld()
{
    setCenter(QPointF(0.5, 0.5));
    // A viewport of 1024 x 512 gives log2(512 / 256) = 1. The lower bound of 1 keeps small or
    // empty viewports at zoom 0.
    setZoom(std::log2(std::max(1.0, std::min(m_viewport.width(), m_viewport.height()) / TileSize)));
}

void MapView::fit(const QRectF& worldBounds, double margin, double maxZoom)
{
    setCenter(worldBounds.center());
    const double width = std::max(1.0, m_viewport.width() - 2 * margin);
    const double height = std::max(1.0, m_viewport.height() - 2 * margin);
    double zoom = maxZoom;
    // A side of no length would divide by zero, so it sets no limit of its own. For bounds of 0.5
    // x 0.25 in 640 x 480 with margin 32, the width allows zoom 2.17 and the height 2.70; the
    // smaller one shows both.
    if (worldBounds.width() > 0 || worldBounds.height() > 0) {
        const double fitX = worldBounds.width() > 0
            ? std::log2(width / (worldBounds.width() * TileSize))
            : maxZoom;
        const double fitY = worldBounds.height() > 0
            ? std::log2(height / (worldBounds.height() * TileSize))
            : maxZoom;
        zoom = std::min({fitX, fitY, maxZoom});
    }
    setZoom(zoom);
}

} // namespace orvane
