/*
 * Draws the map and turns mouse, wheel and key input into moves of m_view or into click signals.
 * Moves made by the diver end in changed(), which sets m_fitted so that later sites or resizes no
 * longer refit the view. Clusters are worked out when asked for and cached by zoom; painting, hit
 * testing and the click signal share that cache, so a click finds the markers as they are drawn.
 * Tiles come from a source set from outside, and each arrival causes a repaint.
 */
#include "MapCanvas.h"

#include "MapPainter.h"
#include "TileSource.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace orvane {

namespace {

// A press that moves less than this is a click, not a drag.
constexpr int ClickSlack = 4;
constexpr double KeyZoomStep = 1;

} // namespace

MapCanvas::MapCanvas(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("mapCanvas"));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(false);
    setMinimumSize(240, 160);
    // Qt does not clear the background first, so paintEvent has to cover the whole canvas.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_view.setViewport(size());
}

void MapCanvas::setSites(std::vector<DiveSite> sites)
{
    // Points and weights are rebuilt in the order of m_sites, so an index found in a cluster fits
    // all three.
    m_sites = std::move(sites);
    m_points.clear();
    m_weights.clear();
    m_points.reserve(m_sites.size());
    m_weights.reserve(m_sites.size());
    for (const DiveSite& site : m_sites) {
        m_points.push_back(site.world);
        m_weights.push_back(int(site.dives.size()));
    }
    // The cluster cache is checked by zoom alone; without this, new sites at an unchanged zoom
    // would keep the old markers.
    m_clusteredAt = -1;
    m_highlighted = -1;
    if (!m_fitted) {
        fitUntouched();
        return;
    }
    update();
}

void MapCanvas::setTiles(TileSource* tiles)
{
    // A former source would otherwise go on repainting this canvas.
    if (m_tiles)
        disconnect(m_tiles, nullptr, this, nullptr);
    m_tiles = tiles;
    if (m_tiles)
        connect(m_tiles, &TileSource::tileArrived, this, qOverload<>(&QWidget::update));
    update();
}

void MapCanvas::showAllSites()
{
    fitSites();
    changed();
}

void MapCanvas::fitSites()
{
    m_view.setViewport(size());
    if (m_sites.empty())
        m_view.fitWorld();
    else
        m_view.fit(DiveSites::bounds(m_sites));
}

void MapCanvas::fitUntouched()
{
    // Sites that come after the window showed (they are read meanwhile) are
    // fitted too, unless the diver has moved the map since.
    fitSites();
    // Fitting an empty list shows the world but does not count, so the first real sites are still
    // fitted when they come.
    m_fitted = !m_sites.empty();
    update();
    emit viewChanged();
}

void MapCanvas::zoomBy(double steps)
{
    m_view.zoomBy(steps, QPointF(width() / 2.0, height() / 2.0));
    changed();
}

void MapCanvas::changed()
{
    m_fitted = true;
    update();
    emit viewChanged();
}

const std::vector<SiteCluster>& MapCanvas::clusters() const
{
    // Panning keeps the clusters, as they depend on the world size and not on the place shown. The
    // reference returned is to the cache, whose contents are replaced by the first call after a
    // change of zoom or sites.
    if (m_clusteredAt != m_view.zoom()) {
        m_clusters = SiteClusters::gather(m_points, m_weights, m_view.worldSize());
        m_clusteredAt = m_view.zoom();
    }
    return m_clusters;
}

// The index is not checked: it must lie within clusters(), so the -1 of clusterOfSite must not be
// passed on.
QPoint MapCanvas::markerPoint(int cluster) const
{
    return MapPainter::markerRect(m_view, clusters()[size_t(cluster)]).center().toPoint();
}

int MapCanvas::clusterOfSite(int site) const
{
    const std::vector<SiteCluster>& all = clusters();
    for (int i = 0; i < int(all.size()); ++i) {
        for (const int member : all[size_t(i)].sites) {
            if (member == site)
                return i;
        }
    }
    return -1;
}

int MapCanvas::clusterAt(const QPointF& point) const
{
    const std::vector<SiteCluster>& all = clusters();
    // The marker drawn last is on top: it takes the click.
    for (int i = int(all.size()) - 1; i >= 0; --i) {
        if (MapPainter::markerRect(m_view, all[size_t(i)]).contains(point))
            return i;
    }
    return -1;
}

void MapCanvas::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Drawn from the bottom up: tiles cover the offline map, and the markers lie over both.
    MapPainter::drawSeaAndLand(painter, m_view);
    if (m_tiles)
        MapPainter::drawTiles(painter, m_view, *m_tiles);
    MapPainter::drawClusters(painter, m_view, clusters(), m_highlighted);
}

void MapCanvas::resizeEvent(QResizeEvent* event)
{
    m_view.setViewport(size());
    // Once sites were fitted or the diver moved the map, a resize changes the viewport but does
    // not refit.
    if (!m_fitted && isVisible())
        fitUntouched();
    QWidget::resizeEvent(event);
}

void MapCanvas::wheelEvent(QWheelEvent* event)
{
    // One notch of a common wheel reports 120, so it makes one step and half a zoom level,
    // anchored at the pointer.
    const double steps = event->angleDelta().y() / 120.0;
    if (steps == 0)
        return;
    m_view.zoomBy(steps * 0.5, event->position());
    changed();
    event->accept();
}

void MapCanvas::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_pressed = true;
    m_dragging = false;
    m_pressedAt = event->position().toPoint();
    m_lastDrag = m_pressedAt;
}

void MapCanvas::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressed)
        return;
    const QPoint at = event->position().toPoint();
    // 2 pixels across and 1 down make 3, still a click; 2 and 2 make 4 and start a drag. Once
    // begun, a drag stays one even if the pointer comes back to where it was pressed.
    if (!m_dragging && (at - m_pressedAt).manhattanLength() < ClickSlack)
        return;
    m_dragging = true;
    setCursor(Qt::ClosedHandCursor);
    // m_lastDrag starts at the press, so the first pan also makes up the few pixels held back by
    // the slack.
    m_view.panBy(at - m_lastDrag);
    m_lastDrag = at;
    changed();
}

void MapCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_pressed)
        return QWidget::mouseReleaseEvent(event);
    m_pressed = false;
    // A drag ends here without any click signal.
    if (m_dragging) {
        m_dragging = false;
        unsetCursor();
        return;
    }
    const QPointF at = event->position();
    const int cluster = clusterAt(at);
    if (cluster >= 0) {
        m_highlighted = cluster;
        update();
        emit sitesClicked(clusters()[size_t(cluster)].sites);
        return;
    }
    emit positionClicked(m_view.toGeo(at));
}

void MapCanvas::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Plus:
    // On many keyboards + is Shift and =, so the plain key is taken as well.
    case Qt::Key_Equal:
        zoomBy(KeyZoomStep);
        return;
    case Qt::Key_Minus:
        zoomBy(-KeyZoomStep);
        return;
    case Qt::Key_Home:
        showAllSites();
        return;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down: {
        // A quarter of the shorter side: 120 pixels on a canvas of 720 by 480. Left then pans by
        // (120, 0), as dragging the map 120 pixels to the right would.
        const double step = std::min(width(), height()) / 4.0;
        const QPointF by(event->key() == Qt::Key_Left        ? step
                             : event->key() == Qt::Key_Right ? -step
                                                             : 0,
                         event->key() == Qt::Key_Up         ? step
                             : event->key() == Qt::Key_Down ? -step
                                                            : 0);
        m_view.panBy(by);
        changed();
        return;
    }
    default:
        QWidget::keyPressEvent(event);
    }
}

} // namespace orvane
