#include "PicturePrefetch.h"

#include "PictureFile.h"
#include "RuntimeError.h"
#include "SerialWorker.h"

namespace orvane {

PicturePrefetch::PicturePrefetch(const QString& fileName, SerialWorker* worker)
    : PicturePrefetch([fileName] { return fileName; }, worker)
{
}

PicturePrefetch::PicturePrefetch(std::function<QString()> fileName, SerialWorker* worker)
{
    auto read = [fileName = std::move(fileName)] {
        Reading reading;
        reading.fileName = fileName();
        // Stamped before it is read: a change made while it is read shows
        // as a change.
        reading.stamp = FileStamp::of(reading.fileName);
        if (!reading.stamp.exists())
            return reading;
        try {
            reading.picture = loadPictureFile(reading.fileName);
        } catch (const RuntimeError&) {
            // Read again when asked for, to report it then.
        }
        return reading;
    };
    m_reading = SerialWorker::runOn(worker, std::move(read));
}

PicturePrefetch::~PicturePrefetch()
{
    if (m_reading.valid())
        m_reading.wait();
}

bool PicturePrefetch::isRead() const
{
    return SerialWorker::isDone(m_reading);
}

QImage PicturePrefetch::take(const QString& fileName)
{
    if (m_reading.valid()) {
        const Reading reading = m_reading.get();
        if (!reading.picture.isNull() && fileName == reading.fileName
            && FileStamp::of(fileName) == reading.stamp)
            return reading.picture;
    }
    return loadPictureFile(fileName);
}

} // namespace orvane
