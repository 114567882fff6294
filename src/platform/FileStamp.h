#pragma once

#include <QDateTime>
#include <QString>
#include <QtGlobal>

namespace orvane {

// A file's size and last change, for telling whether a file read earlier is
// still the one on disk. A file that is not there has no stamp (size -1).
struct FileStamp
{
    qint64 size = -1;
    QDateTime modified;

    static FileStamp of(const QString& path);

    bool exists() const { return size >= 0; }
    bool operator==(const FileStamp& other) const
    {
        return size == other.size && modified == other.modified;
    }
    bool operator!=(const FileStamp& other) const { return !(*this == other); }
};

} // namespace orvane
