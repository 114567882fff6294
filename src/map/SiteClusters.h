#pragma once

#include <QPointF>
#include <vector>

namespace orvane {

// Pins that would lie on one another at a zoom level, gathered into one
// numbered cluster. Sites fall into squares of cellPixels on the world
// drawn at that zoom, so a pan never regroups them and each zoom level
// groups them the same way every time.
struct SiteCluster
{
    QPointF world; // the mean of its sites, Web Mercator
    std::vector<int> sites; // indexes into the points given
    int dives = 0;
};

namespace SiteClusters {

// points are the sites' world positions; weights their dive counts.
std::vector<SiteCluster> gather(const std::vector<QPointF>& points, const std::vector<int>& weights,
                                double worldSize, double cellPixels = 48);

} // namespace SiteClusters
} // namespace orvane
