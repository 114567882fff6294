/*
 * Replaces a picture file in two steps, deleting and then writing; a failed deletion throws before
 * the writer runs.
 */
#include "ProfileImageFile.h"

#include "GifWriter.h"
#include "WebExportErrors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace orvane {

void replaceWithGif(const QImage& image, const QString& fileName)
{
    QFile oldFile(fileName);
    // Without the isFile() test, a first export would fail, as remove() reports an error for a
    // missing file.
    if (QFileInfo(fileName).isFile() && !oldFile.remove())
        throw RuntimeError(WebErr::FileAccess,
                           QStringLiteral("Path/File access error: the old profile picture "
                                          "\"%1\" cannot be deleted: %2")
                               .arg(QDir::toNativeSeparators(fileName), oldFile.errorString()));
    GifWriter::writeGif(image, fileName);
}

} // namespace orvane
