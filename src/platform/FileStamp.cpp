#include "FileStamp.h"

#include <QFile>
#include <sys/stat.h>

namespace orvane {

// Read with stat itself: the file's time as Qt gives it is local time, and
// the first conversion loads the time zone, which a start cannot spare.
FileStamp FileStamp::of(const QString& path)
{
    struct stat info = {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &info) != 0
        || !S_ISREG(info.st_mode))
        return {};
    return {qint64(info.st_size),
            qint64(info.st_mtim.tv_sec) * 1000000000 + qint64(info.st_mtim.tv_nsec)};
}

} // namespace orvane
