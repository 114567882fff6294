#include "GifPalette.h"

#include <QHash>
#include <algorithm>
#include <gif_lib.h>

namespace orvane {

namespace {

constexpr int MaxColours = 256;

const QRgb* rowOf(const QImage& image, int y)
{
    return reinterpret_cast<const QRgb*>(image.constScanLine(y));
}

// Every colour of the image, or an empty list when there are too many.
QList<QRgb> exactPalette(const QImage& image)
{
    QHash<QRgb, bool> seen;
    const int width = image.width();
    const int height = image.height();
    for (int y = 0; y < height; ++y) {
        const QRgb* row = rowOf(image, y);
        for (int x = 0; x < width; ++x) {
            const QRgb colour = qRgb(qRed(row[x]), qGreen(row[x]), qBlue(row[x]));
            // Charts run in long stretches of one colour.
            if (x > 0 && colour == qRgb(qRed(row[x - 1]), qGreen(row[x - 1]), qBlue(row[x - 1])))
                continue;
            if (!seen.contains(colour)) {
                if (seen.size() == MaxColours)
                    return {};
                seen.insert(colour, true);
            }
        }
    }
    QList<QRgb> palette = seen.keys();
    std::sort(palette.begin(), palette.end());
    return palette;
}

IndexedPixels withExactPalette(const QImage& image, QList<QRgb> palette)
{
    QHash<QRgb, unsigned char> indexOf;
    for (int i = 0; i < palette.size(); ++i)
        indexOf.insert(palette[i], static_cast<unsigned char>(i));

    IndexedPixels out;
    out.palette = std::move(palette);
    out.indices.reserve(static_cast<size_t>(image.width()) * image.height());
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* row = rowOf(image, y);
        QRgb last = 0;
        unsigned char lastIndex = indexOf.value(qRgb(0, 0, 0));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb colour = qRgb(qRed(row[x]), qGreen(row[x]), qBlue(row[x]));
            // Charts run in long stretches of one colour.
            if (x == 0 || colour != last) {
                last = colour;
                lastIndex = indexOf.value(colour);
            }
            out.indices.push_back(lastIndex);
        }
    }
    return out;
}

IndexedPixels quantized(const QImage& image)
{
    const size_t count = static_cast<size_t>(image.width()) * image.height();
    std::vector<GifByteType> red(count), green(count), blue(count);
    size_t i = 0;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* row = rowOf(image, y);
        for (int x = 0; x < image.width(); ++x, ++i) {
            red[i] = static_cast<GifByteType>(qRed(row[x]));
            green[i] = static_cast<GifByteType>(qGreen(row[x]));
            blue[i] = static_cast<GifByteType>(qBlue(row[x]));
        }
    }
    IndexedPixels out;
    out.indices.resize(count);
    int size = MaxColours;
    GifColorType map[MaxColours] = {};
    if (GifQuantizeBuffer(static_cast<unsigned>(image.width()),
                          static_cast<unsigned>(image.height()), &size, red.data(), green.data(),
                          blue.data(), out.indices.data(), map)
        == GIF_ERROR)
        return {};
    for (int c = 0; c < size; ++c)
        out.palette.append(qRgb(map[c].Red, map[c].Green, map[c].Blue));
    return out;
}

} // namespace

IndexedPixels indexPixels(const QImage& image)
{
    QList<QRgb> palette = exactPalette(image);
    if (!palette.isEmpty())
        return withExactPalette(image, std::move(palette));
    return quantized(image);
}

} // namespace orvane
