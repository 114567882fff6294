/*
 * Passes a picture read ahead through m_reading to take(). A failed early read gives a null image,
 * which loadPictureFile() itself never returns, so take() can tell it apart and load the file
 * again, letting the RuntimeError reach its caller.
 */
#include "PicturePrefetch.h"

#include "PictureFile.h"
#include "RuntimeError.h"

namespace orvane {

namespace {

QImage readEarly(const QString& fileName)
{
    try {
        return loadPictureFile(fileName);
    } catch (const RuntimeError&) {
        // Read again when asked for, to report it then.
        return QImage();
    }
}

} // namespace

PicturePrefetch::PicturePrefetch(const QString& fileName, SerialWorker* worker)
    : PicturePrefetch([fileName] { return fileName; }, worker)
{
}

PicturePrefetch::PicturePrefetch(std::function<QString()> fileName, SerialWorker* worker)
    : m_reading(std::move(fileName), readEarly, worker)
{
}

bool PicturePrefetch::isRead() const
{
    return m_reading.isDone();
}

QImage PicturePrefetch::take(const QString& fileName)
{
    const QImage early = m_reading.take(fileName);
    return early.isNull() ? loadPictureFile(fileName) : early;
}

} // namespace orvane
