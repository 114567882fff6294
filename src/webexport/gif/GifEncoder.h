#pragma once

#include "GifPalette.h"

#include <QByteArray>

namespace orvane {

// A GIF89a file of one image in the palette's colours, without
// interlacing, transparency or extensions: the very bytes giflib writes for
// it (a global colour table padded to a power of two, clear codes where its
// code table fills up), so pictures stay the same files they always were.
// The work per pixel is one table look-up. The indices must lie within the
// palette, which holds 1 to 256 colours.
QByteArray encodeGif(const IndexedPixels& pixels, int width, int height);

} // namespace orvane
