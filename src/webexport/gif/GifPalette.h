#pragma once

#include <QImage>
#include <QList>
#include <QRgb>
#include <vector>

namespace orvane {

// An image as palette indices, row after row, with its palette (at most 256
// colours).
struct IndexedPixels
{
    QList<QRgb> palette;
    std::vector<unsigned char> indices;
};

// The image's own colours when there are no more than 256 of them (in a
// fixed order, so equal images give equal files); else a palette quantized
// from the image. The image must be Format_RGB32.
IndexedPixels indexPixels(const QImage& image);

} // namespace orvane
