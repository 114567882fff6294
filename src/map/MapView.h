#pragma once

#include "GeoPoint.h"

#include <QPointF>
#include <QRectF>
#include <QSize>
#include <vector>

namespace orvane {

// Web Mercator, as tile services draw the world: a world square with
// (0,0) at 180 W, 85.05 N and (1,1) at 180 E, 85.05 S. Latitudes nearer the
// poles are drawn at the edge.
namespace Mercator {

constexpr double MaxLatitude = 85.0511287798066;

QPointF toWorld(const GeoPoint& point);
GeoPoint toGeo(const QPointF& world);
// The smallest rectangle holding every point (of no size for one point);
// an empty one when there are none.
QRectF bounds(const std::vector<QPointF>& points);

} // namespace Mercator

// What part of the world a map shows: the world point at its centre and a
// zoom level, where level z draws the world 256 x 2^z pixels wide (the
// levels of map tiles). Turns world points into pixels of the view and back.
class MapView
{
public:
    static constexpr double TileSize = 256;
    static constexpr double MinZoom = 0;
    static constexpr double MaxZoom = 18;

    void setViewport(const QSize& size) { m_viewport = size; }
    QSize viewport() const { return m_viewport; }

    double zoom() const { return m_zoom; }
    void setZoom(double zoom);
    QPointF center() const { return m_center; }
    void setCenter(const QPointF& world);

    // Width of the whole world in pixels at this zoom.
    double worldSize() const;
    QPointF toScreen(const QPointF& world) const;
    QPointF toWorld(const QPointF& screen) const;
    QPointF toScreen(const GeoPoint& point) const { return toScreen(Mercator::toWorld(point)); }
    GeoPoint toGeo(const QPointF& screen) const { return Mercator::toGeo(toWorld(screen)); }
    // The world rectangle the view shows.
    QRectF visibleWorld() const;

    // Zooms by steps (positive is closer), keeping the world point under
    // anchor (a pixel of the view) where it is.
    void zoomBy(double steps, const QPointF& anchor);
    void panBy(const QPointF& pixels);
    // Shows every point of worldBounds with a margin of pixels around them;
    // a single point is shown at maxZoom.
    void fit(const QRectF& worldBounds, double margin = 32, double maxZoom = 12);
    // The whole world, as large as the view holds it.
    void fitWorld();

private:
    QSize m_viewport{640, 480};
    QPointF m_center{0.5, 0.5};
    double m_zoom = 1;
};

} // namespace orvane
