/*
 * Checks the folder, then the file, then the contents, and throws at the first failure, so a
 * missing folder is not reported as a missing file. The image returned is never null.
 */
#include "PictureFile.h"

#include "RuntimeError.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>

namespace orvane {

QImage loadPictureFile(const QString& fileName)
{
    const QFileInfo info(fileName);
    if (fileName.isEmpty() || !info.absoluteDir().exists())
        throw RuntimeError(
            Err::PathNotFound,
            QStringLiteral("Path not found: the folder of the picture \"%1\" does not exist.")
                .arg(fileName));
    if (!info.isFile())
        throw RuntimeError(Err::FileNotFound,
                           QStringLiteral("File not found: \"%1\".").arg(fileName));

    QImageReader reader(fileName);
    // The format is told from the bytes, so a JPEG named "reef.bmp" still loads.
    reader.setDecideFormatFromContent(true);
    QImage image = reader.read();
    if (image.isNull())
        throw RuntimeError(
            Err::InvalidPicture,
            QStringLiteral("Invalid picture: \"%1\" is not a picture Orvane can read (%2).")
                .arg(fileName, reader.errorString()));
    return image;
}

} // namespace orvane
