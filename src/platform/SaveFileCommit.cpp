#include "SaveFileCommit.h"

namespace orvane {

bool commitFlushed(QSaveFile& file)
{
    // Left uncommitted, the temporary file is removed with the QSaveFile,
    // and the error of the failed write stays readable.
    if (!file.flush())
        return false;
    return file.commit();
}

bool writeAndCommit(QSaveFile& file, const QByteArray& bytes)
{
    if (file.write(bytes) != bytes.size())
        return false;
    return commitFlushed(file);
}

} // namespace orvane
