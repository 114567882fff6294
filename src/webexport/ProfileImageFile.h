#pragma once

#include <QImage>
#include <QString>

namespace orvane {

// Writes a dive's profile picture as a GIF under exactly fileName. An
// earlier file of that name is deleted first, so a failed write leaves no
// picture rather than a stale one. Throws RuntimeError: 75 when the old file
// cannot be deleted, otherwise what the GIF writer throws.
void replaceWithGif(const QImage& image, const QString& fileName);

} // namespace orvane
