#pragma once

#include <QImage>
#include <QString>

namespace orvane::GifWriter {

// The error for a file that cannot be created or written.
constexpr int PathFileAccessError = 75;

// Writes an image as a GIF89a file under exactly the given name. An image of
// at most 256 colours keeps them exactly; a richer one is reduced to a
// 256-colour palette. Transparent parts are laid on white.
//
// Throws RuntimeError naming the file: 76 when its folder does not exist,
// 75 when it cannot be created or written, 481 for an image GIF cannot hold
// (null, or wider or higher than 65535 pixels).
void writeGif(const QImage& image, const QString& fileName);

// The bytes writeGif() would write; the file name only names the picture in
// what is thrown (481 and 75 as above).
QByteArray gifBytes(const QImage& image, const QString& fileName);

} // namespace orvane::GifWriter
