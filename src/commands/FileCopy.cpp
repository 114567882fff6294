/*
 * Copies a whole file block by block through a temporary file, so that a failure on the way leaves
 * the old destination in place. Both ends are opened before the first byte moves, and failures are
 * thrown as RuntimeError with a number for their kind.
 */
#include "FileCopy.h"

#include "RuntimeError.h"
#include "SaveFileCommit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace orvane::FileCopy {

bool sameFile(const QString& first, const QString& second)
{
    const QString a = QFileInfo(first).canonicalFilePath();
    const QString b = QFileInfo(second).canonicalFilePath();
    // A path that names no existing file has an empty canonical path. Without the first test two
    // missing files would compare equal.
    return !a.isEmpty() && a == b;
}

void copyWhole(const QString& from, const QString& to)
{
    QFile source(from);
    if (!source.exists())
        throw RuntimeError(ErrFileNotFound,
                           QStringLiteral("The file \"%1\" does not exist.").arg(from));
    if (!source.open(QIODevice::ReadOnly))
        throw RuntimeError(
            ErrFileAccess,
            QStringLiteral("The file \"%1\" cannot be read: %2").arg(from, source.errorString()));

    const QString folder = QFileInfo(to).absolutePath();
    if (!QDir(folder).exists())
        throw RuntimeError(ErrPathNotFound,
                           QStringLiteral("The folder \"%1\" does not exist.").arg(folder));

    QSaveFile destination(to);
    if (!destination.open(QIODevice::WriteOnly))
        throw RuntimeError(ErrFileAccess,
                           QStringLiteral("The file \"%1\" cannot be written: %2")
                               .arg(to, destination.errorString()));

    // Blocks of 65536 bytes bound the memory used: a file of 150000 bytes goes over as 65536,
    // 65536 and 18928.
    constexpr qint64 chunkSize = 1 << 16;
    while (!source.atEnd()) {
        const QByteArray chunk = source.read(chunkSize);
        // An empty block alone does not mean failure; the file's error state must be set as well.
        // Cancelling keeps the partial copy from replacing the destination.
        if (chunk.isEmpty() && source.error() != QFileDevice::NoError) {
            destination.cancelWriting();
            throw RuntimeError(ErrFileAccess,
                               QStringLiteral("The file \"%1\" cannot be read: %2")
                                   .arg(from, source.errorString()));
        }
        if (destination.write(chunk) != chunk.size())
            break; // commit() below reports the failed write
    }
    if (!commitFlushed(destination))
        throw RuntimeError(ErrFileAccess,
                           QStringLiteral("The copy \"%1\" could not be written: %2")
                               .arg(to, destination.errorString()));
}

} // namespace orvane::FileCopy
