#pragma once

#include "SiteClusters.h"

#include <QColor>
#include <QRectF>
#include <vector>

class QPainter;

namespace orvane {

class MapView;
class TileSource;

// Draws the offline map: sea, land with its coasts, and the sites' pins and
// numbered clusters. The window, the published pages and the benchmarks
// all draw through here.
namespace MapPainter {

void drawSeaAndLand(QPainter& painter, const MapView& view);

// The online tiles at hand for the view, over the offline map; tiles not
// yet at hand are asked for and leave the offline map showing.
void drawTiles(QPainter& painter, const MapView& view, TileSource& tiles);

// A single site is a pin; a cluster a disc with its number of sites.
void drawClusters(QPainter& painter, const MapView& view, const std::vector<SiteCluster>& clusters,
                  int highlighted = -1);

// Where a cluster is drawn, in pixels of the view: what a click hits.
QRectF markerRect(const MapView& view, const SiteCluster& cluster);

} // namespace MapPainter
} // namespace orvane
