/*
 * Groups points in two passes: first by grid square, then by joining close clusters from adjoining
 * squares. A hash maps each occupied square to an index in the cluster list, and that list keeps
 * its order and length during the second pass so the indexes stay valid. The result depends on
 * nothing but the arguments, and its clusters come in the order of their lowest site index.
 */
#include "SiteClusters.h"

#include <QHash>
#include <QLineF>
#include <algorithm>
#include <cmath>

namespace orvane::SiteClusters {

namespace {

quint64 cellKey(qint64 column, qint64 row)
{
    // The row takes the upper 32 bits and the column the lower. Neighbour lookups may pass -1,
    // which sets all bits of its part and so matches no stored square on any grid narrower than
    // that.
    return (quint64(row) << 32) | quint64(column);
}

} // namespace

std::vector<SiteCluster> gather(const std::vector<QPointF>& points, const std::vector<int>& weights,
                                double worldSize, double cellPixels)
{
    // At zoom 1 the world is 512 pixels, so there are 512 / 48 = 10.67 squares a side and x = 0.3
    // falls into column 3.
    const double cells = std::max(1.0, worldSize / cellPixels);
    QHash<quint64, int> byCell;
    byCell.reserve(qsizetype(points.size()));
    std::vector<SiteCluster> clusters;
    std::vector<std::pair<qint64, qint64>> cellOf;
    for (int i = 0; i < int(points.size()); ++i) {
        const QPointF& p = points[size_t(i)];
        const auto column = qint64(std::clamp(std::floor(p.x() * cells), 0.0, cells));
        const auto row = qint64(std::clamp(std::floor(p.y() * cells), 0.0, cells));
        auto found = byCell.constFind(cellKey(column, row));
        if (found == byCell.cend()) {
            found = byCell.insert(cellKey(column, row), int(clusters.size()));
            clusters.emplace_back();
            cellOf.emplace_back(column, row);
        }
        SiteCluster& cluster = clusters[size_t(*found)];
        // Holds the sum of the positions until the loop below divides it by the count.
        cluster.world += p;
        cluster.sites.push_back(i);
        // Sites without a weight count as one dive.
        cluster.dives += i < int(weights.size()) ? weights[size_t(i)] : 1;
    }
    for (SiteCluster& cluster : clusters)
        cluster.world /= double(cluster.sites.size());

    // Two sites a pixel apart may fall on either side of a square's edge:
    // a cluster joins a neighbouring square's when their pins would touch.
    const double touching = cellPixels / 2 / worldSize;
    std::vector<bool> merged(clusters.size(), false);
    for (size_t i = 0; i < clusters.size(); ++i) {
        if (merged[i])
            continue;
        const auto [column, row] = cellOf[i];
        for (qint64 dy = -1; dy <= 1; ++dy) {
            for (qint64 dx = -1; dx <= 1; ++dx) {
                const auto other = byCell.constFind(cellKey(column + dx, row + dy));
                // Looking only at later clusters tries each pair once and passes over the cluster
                // itself.
                if (other == byCell.cend() || size_t(*other) <= i || merged[size_t(*other)])
                    continue;
                SiteCluster& a = clusters[i];
                SiteCluster& b = clusters[size_t(*other)];
                if (QLineF(a.world, b.world).length() > touching)
                    continue;
                const double na = double(a.sites.size());
                const double nb = double(b.sites.size());
                // Weighted by sites, so it stays the mean of all: three at 0.2 and one at 0.24
                // give 0.21. Neighbours still to come are measured from this new centre.
                a.world = (a.world * na + b.world * nb) / (na + nb);
                a.sites.insert(a.sites.end(), b.sites.begin(), b.sites.end());
                a.dives += b.dives;
                merged[size_t(*other)] = true;
            }
        }
    }
    std::vector<SiteCluster> result;
    result.reserve(clusters.size());
    for (size_t i = 0; i < clusters.size(); ++i) {
        if (!merged[i]) {
            // Joining appended the other cluster's indexes, so ascending order has to be restored.
            std::sort(clusters[i].sites.begin(), clusters[i].sites.end());
            result.push_back(std::move(clusters[i]));
        }
    }
    return result;
}

} // namespace orvane::SiteClusters
