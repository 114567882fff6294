/*
 * Turns an RGB32 image into a palette and one index byte per pixel. indexPixels tries the image's
 * own colours first and turns to giflib's quantizer when that yields an empty palette. The empty
 * palette is the sign of failure in both helpers, so callers must test for it before using the
 * indices.
 */
#include "GifPalette.h"

#include <algorithm>
#include <gif_lib.h>

namespace orvane {

namespace {

constexpr int MaxColours = 256;

const QRgb* rowOf(const QImage& image, int y)
{
    return reinterpret_cast<const QRgb*>(image.constScanLine(y));
}

// The image in its own colours, the palette in ascending order; an empty
// palette when there are more than 256. One pass: a colour is looked for
// among the few already seen only where it differs from its left neighbour,
// which in a chart is once in a few pixels.
IndexedPixels withExactPalette(const QImage& image)
{
    const int width = image.width();
    const int height = image.height();
    // The first pixel is read below before any loop, so an image without pixels has to leave here.
    if (width <= 0 || height <= 0)
        return {};
    IndexedPixels out;
    // The cast comes before the multiplication, so the product is formed in size_t and a large
    // image does not overflow int.
    out.indices.resize(static_cast<size_t>(width) * height);
    QRgb seen[MaxColours];
    int seenCount = 0;
    unsigned char* index = out.indices.data();
    // The top byte is forced to 0xff here and for each pixel below, so that colours are compared
    // and sorted by red, green and blue alone.
    QRgb last = rowOf(image, 0)[0] | 0xff000000u;
    seen[seenCount++] = last;
    unsigned char lastIndex = 0;
    for (int y = 0; y < height; ++y) {
        const QRgb* row = rowOf(image, y);
        for (int x = 0; x < width; ++x) {
            const QRgb colour = row[x] | 0xff000000u;
            if (colour != last) {
                int found = 0;
                while (found < seenCount && seen[found] != colour)
                    ++found;
                if (found == seenCount) {
                    // The 257th colour ends the pass, as an index byte has no room for it. Up to
                    // then found is at most 255 and fits the cast below.
                    if (seenCount == MaxColours)
                        return {};
                    seen[seenCount++] = colour;
                }
                last = colour;
                lastIndex = static_cast<unsigned char>(found);
            }
            index[x] = lastIndex;
        }
        index += width;
    }

    // Numbered as first seen; renumbered in the palette's order.
    int order[MaxColours];
    for (int i = 0; i < seenCount; ++i)
        order[i] = i;
    // Example: colours first seen as white, black, red sort to black, red, white, so order is {1,
    // 2, 0}. The loop below then sets renumbered[1] = 0, renumbered[2] = 1 and renumbered[0] = 2,
    // and a white pixel's index changes from 0 to 2.
    std::sort(order, order + seenCount, [&seen](int a, int b) { return seen[a] < seen[b]; });
    unsigned char renumbered[MaxColours] = {};
    for (int i = 0; i < seenCount; ++i) {
        out.palette.append(seen[order[i]]);
        renumbered[order[i]] = static_cast<unsigned char>(i);
    }
    for (unsigned char& value : out.indices)
        value = renumbered[value];
    return out;
}

IndexedPixels quantized(const QImage& image)
{
    const size_t count = static_cast<size_t>(image.width()) * image.height();
    // giflib's quantizer wants the three colour channels as separate arrays, not as packed pixels.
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
    // Goes in as the most colours allowed and comes back as the number the quantizer made, so only
    // that many map entries are copied to the palette.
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
    IndexedPixels exact = withExactPalette(image);
    if (!exact.palette.isEmpty())
        return exact;
    return quantized(image);
}

} // namespace orvane
