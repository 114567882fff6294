#include "SaveFileCommit.h"

namespace orvane {

bool writeAndCommit(QSaveFile& file, const QByteArray& bytes)
{
    // Left uncommitted, the temporary file is removed with the QSaveFile,
    // and the error of the failed write stays readable.
    if (file.write(bytes) != bytes.size() || !file.flush())
        return false;
    return file.commit();
}

} // namespace orvane
