#pragma once

#include "GeoPoint.h"

#include <QImage>
#include <QRect>
#include <QString>
#include <vector>

namespace orvane {

// Maps drawn offline into pictures, for pages that go without the program:
// a dive's site on its page, every site on the published index.
namespace MapImages {

// The site's surroundings with its pin in the middle. A pixelRatio above 1
// draws the same map with that many pixels to each of size's, for paper.
QImage site(const GeoPoint& position, const QSize& size = QSize(360, 240), double zoom = 6,
            double pixelRatio = 1);

struct Overview
{
    QImage image;
    std::vector<QRect> markers; // one for each position given, in image pixels
};
// Every position on one map that holds them all; each gets a pin of its own.
Overview sites(const std::vector<GeoPoint>& positions, const QSize& size = QSize(720, 400));

// The picture as PNG file bytes.
QByteArray pngBytes(const QImage& image);
// Writes the picture as PNG, whole or not at all. Throws RuntimeError with
// the cause when it cannot.
void writePng(const QImage& image, const QString& fileName);

} // namespace MapImages
} // namespace orvane
