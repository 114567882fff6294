#include "FileStamp.h"

#include <QFileInfo>

namespace orvane {

FileStamp FileStamp::of(const QString& path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile())
        return {};
    return {info.size(), info.lastModified()};
}

} // namespace orvane
