#include "PicturePrefetch.h"

#include "PictureFile.h"
#include "RuntimeError.h"
#include "SerialWorker.h"

namespace orvane {

PicturePrefetch::PicturePrefetch(const QString& fileName, SerialWorker* worker)
    : m_fileName(fileName)
    , m_stamp(FileStamp::of(fileName))
{
    if (!m_stamp.exists())
        return;
    auto read = [fileName] {
        try {
            return loadPictureFile(fileName);
        } catch (const RuntimeError&) {
            // Read again when asked for, to report it then.
            return QImage();
        }
    };
    m_picture = SerialWorker::runOn(worker, std::move(read));
}

PicturePrefetch::~PicturePrefetch()
{
    if (m_picture.valid())
        m_picture.wait();
}

bool PicturePrefetch::isRead() const
{
    return SerialWorker::isDone(m_picture);
}

QImage PicturePrefetch::take(const QString& fileName)
{
    if (m_picture.valid()) {
        QImage early = m_picture.get();
        if (!early.isNull() && fileName == m_fileName && FileStamp::of(fileName) == m_stamp)
            return early;
    }
    return loadPictureFile(fileName);
}

} // namespace orvane
