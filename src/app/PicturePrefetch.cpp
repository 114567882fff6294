#include "PicturePrefetch.h"

#include "PictureFile.h"
#include "RuntimeError.h"

#include <QFileInfo>
#include <chrono>

namespace orvane {

PicturePrefetch::PicturePrefetch(const QString& fileName)
    : m_fileName(fileName)
    , m_stamp(stampOf(fileName))
{
    if (m_stamp.size < 0)
        return;
    m_picture = std::async(std::launch::async, [fileName] {
        try {
            return loadPictureFile(fileName);
        } catch (const RuntimeError&) {
            // Read again when asked for, to report it then.
            return QImage();
        }
    });
}

PicturePrefetch::~PicturePrefetch()
{
    if (m_picture.valid())
        m_picture.wait();
}

PicturePrefetch::Stamp PicturePrefetch::stampOf(const QString& fileName)
{
    const QFileInfo info(fileName);
    if (fileName.isEmpty() || !info.isFile())
        return {};
    return {info.size(), info.lastModified()};
}

bool PicturePrefetch::isRead() const
{
    return !m_picture.valid()
        || m_picture.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

QImage PicturePrefetch::take(const QString& fileName)
{
    if (m_picture.valid()) {
        QImage early = m_picture.get();
        if (!early.isNull() && fileName == m_fileName && stampOf(fileName) == m_stamp)
            return early;
    }
    return loadPictureFile(fileName);
}

} // namespace orvane
