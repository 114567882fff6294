#pragma once

#include <QString>
#include <QtGlobal>

namespace orvane {

// A file's size and last change, to the nanosecond, for telling whether a
// file read earlier is still the one on disk. A file that is not there has
// no stamp (size -1).
struct FileStamp
{
    qint64 size = -1;
    qint64 modifiedNs = 0;

    static FileStamp of(const QString& path);

    bool exists() const { return size >= 0; }
    bool operator==(const FileStamp& other) const
    {
        return size == other.size && modifiedNs == other.modifiedNs;
    }
    bool operator!=(const FileStamp& other) const { return !(*this == other); }
};

} // namespace orvane
