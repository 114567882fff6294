#pragma once

#include <QImage>
#include <QString>

namespace orvane {

// Loads a BMP, GIF or JPEG picture. Throws RuntimeError 76 when the picture's
// folder does not exist, 53 when the file is missing and 481 when the file is
// not a picture.
QImage loadPictureFile(const QString& fileName);

} // namespace orvane
