#pragma once

#include "DiveSites.h"
#include "MapView.h"
#include "SiteClusters.h"

#include <QPointer>
#include <QWidget>
#include <vector>

namespace orvane {

class TileSource;

// The map itself: the offline world, online tiles over it when the diver
// turned them on, and a pin for each site gathered into numbered clusters
// while they would lie on one another. The wheel and + / - zoom, dragging
// pans, Home shows every site. A click on a pin or cluster tells which sites
// it holds; a click elsewhere tells the position.
class MapCanvas : public QWidget
{
    Q_OBJECT

public:
    explicit MapCanvas(QWidget* parent = nullptr);

    void setSites(std::vector<DiveSite> sites);
    const std::vector<DiveSite>& sites() const { return m_sites; }
    void setTiles(TileSource* tiles);

    // Shows every site; the whole world when there are none.
    void showAllSites();
    void zoomBy(double steps);

    MapView& view() { return m_view; }
    const MapView& view() const { return m_view; }
    // The markers drawn at the present zoom.
    const std::vector<SiteCluster>& clusters() const;
    // The pixel of the canvas where a marker of the site is drawn, for a click.
    QPoint markerPoint(int cluster) const;
    int clusterOfSite(int site) const;

    QSize sizeHint() const override { return QSize(720, 480); }

signals:
    // The sites of the marker clicked, as indexes into sites().
    void sitesClicked(const std::vector<int>& sites);
    void positionClicked(const orvane::GeoPoint& position);
    void viewChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int clusterAt(const QPointF& point) const;
    void fitSites();
    void fitUntouched();
    // The diver moved the map: it stays where it is.
    void changed();

    MapView m_view;
    std::vector<DiveSite> m_sites;
    std::vector<QPointF> m_points;
    std::vector<int> m_weights;
    mutable std::vector<SiteCluster> m_clusters;
    mutable double m_clusteredAt = -1;
    QPointer<TileSource> m_tiles;
    QPoint m_pressedAt;
    QPoint m_lastDrag;
    bool m_dragging = false;
    bool m_pressed = false;
    bool m_fitted = false; // fitted to sites, or moved by the diver
    int m_highlighted = -1;
};

} // namespace orvane
