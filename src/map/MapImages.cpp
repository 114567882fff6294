/*
 * Paints map pictures into images without a widget: a single position at a given zoom, or a list
 * of positions fitted into one view. Both set up a MapView, draw sea and land, and then put the
 * pins on top through the cluster drawing of MapPainter. pngBytes encodes an image in memory, and
 * writePng saves those bytes to a file.
 */
#include "MapImages.h"

#include "MapPainter.h"
#include "MapView.h"
#include "RuntimeError.h"
#include "SaveFileCommit.h"

#include <QBuffer>
#include <QDir>
#include <QPainter>
#include <QSaveFile>

namespace orvane::MapImages {

namespace {

constexpr int FileAccess = 75;

// A lone position is dressed up as a cluster of one site and one dive so that drawClusters can
// paint it.
SiteCluster pinAt(const QPointF& world, int index)
{
    SiteCluster pin;
    pin.world = world;
    pin.sites = {index};
    pin.dives = 1;
    return pin;
}

} // namespace

QImage site(const GeoPoint& position, const QSize& size, double zoom, double pixelRatio)
{
    MapView view;
    view.setViewport(size);
    view.setZoom(zoom);
    view.setCenter(Mercator::toWorld(position));
    // The image is sized in device pixels: 300 by 200 at ratio 2 gives 600 by 400. The ratio is
    // set before the painter starts, so drawing still uses the 300 by 200 of the view.
    QImage image(size * pixelRatio, QImage::Format_RGB32);
    image.setDevicePixelRatio(pixelRatio);
    QPainter painter(&image);
    MapPainter::drawSeaAndLand(painter, view);
    MapPainter::drawClusters(painter, view, {pinAt(view.center(), 0)});
    return image;
}

Overview sites(const std::vector<GeoPoint>& positions, const QSize& size)
{
    MapView view;
    view.setViewport(size);
    std::vector<SiteCluster> pins;
    std::vector<QPointF> points;
    for (int i = 0; i < int(positions.size()); ++i) {
        points.push_back(Mercator::toWorld(positions[size_t(i)]));
        pins.push_back(pinAt(points.back(), i));
    }
    // Without positions there is nothing to fit, so the whole world is shown.
    if (pins.empty())
        view.fitWorld();
    else
        view.fit(Mercator::bounds(points), 40, 10);
    Overview overview;
    overview.image = QImage(size, QImage::Format_RGB32);
    QPainter painter(&overview.image);
    MapPainter::drawSeaAndLand(painter, view);
    MapPainter::drawClusters(painter, view, pins);
    // Runs in the order of positions, so markers[i] belongs to positions[i]; toAlignedRect rounds
    // outwards to whole pixels.
    for (const SiteCluster& pin : pins)
        overview.markers.push_back(MapPainter::markerRect(view, pin).toAlignedRect());
    return overview;
}

QByteArray pngBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

void writePng(const QImage& image, const QString& fileName)
{
    const QByteArray bytes = pngBytes(image);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves an earlier picture as it was.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || !writeAndCommit(file, bytes))
        throw RuntimeError(FileAccess,
                           QStringLiteral("The map picture %1 cannot be written: %2")
                               .arg(QDir::toNativeSeparators(fileName), file.errorString()));
}

} // namespace orvane::MapImages
