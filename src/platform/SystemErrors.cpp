/*
 * Turns a failed write into one of a few system error codes, and such codes into English text. A
 * telling errno decides at once; otherwise the folder, or its nearest existing parent, is probed
 * for free space and then for write permission. The probes run after the failure, so they see the
 * disk as it is by then.
 */
#include "SystemErrors.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <sys/statvfs.h>
#include <unistd.h>

namespace orvane {

namespace {

// The folder itself, or the nearest folder above it that exists.
QString existingFolder(const QString& folder)
{
    // cleanPath drops ".." parts and a trailing slash, so each step below goes up one real level:
    // with only /a present, /a/b/c becomes /a/b, then /a.
    QString path = QDir::cleanPath(QDir(folder).absolutePath());
    while (!QFileInfo(path).isDir() && path != QLatin1String("/"))
        path = QFileInfo(path).path();
    return path;
}

bool diskIsFull(const QString& folder)
{
    struct statvfs info = {};
    if (statvfs(QFile::encodeName(folder).constData(), &info) != 0)
        return false;
    // A disk can run out of inodes with blocks to spare. File systems that keep no inode count
    // report f_files as 0, and there a zero f_favail means nothing.
    return info.f_bavail == 0 || (info.f_files > 0 && info.f_favail == 0);
}

bool mayWrite(const QString& folder)
{
    // Creating an entry in a folder takes search permission (X_OK) as well as write permission.
    return access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0;
}

} // namespace

LONG writeFailureCause(const QString& folder, int savedErrno)
{
    switch (savedErrno) {
    case ENOSPC:
    case EDQUOT:
        return ERROR_DISK_FULL;
    case EACCES:
    case EPERM:
    case EROFS:
        return ERROR_ACCESS_DENIED;
    default:
        break;
    }
    const QString existing = existingFolder(folder);
    if (diskIsFull(existing))
        return ERROR_DISK_FULL;
    if (!mayWrite(existing))
        return ERROR_ACCESS_DENIED;
    // Comes after the probes of the nearest existing folder, so a missing folder below a
    // write-protected one gives ERROR_ACCESS_DENIED, not this code.
    if (savedErrno == ENOENT || !QFileInfo(folder).isDir())
        return ERROR_PATH_NOT_FOUND;
    return ERROR_WRITE_FAULT;
}

QString systemErrorText(LONG code)
{
    switch (code) {
    case ERROR_SUCCESS:
        return QStringLiteral("The operation completed successfully.");
    case ERROR_FILE_NOT_FOUND:
        return QStringLiteral("The system cannot find the file specified.");
    case ERROR_PATH_NOT_FOUND:
        return QStringLiteral("The system cannot find the path specified.");
    case ERROR_ACCESS_DENIED:
        return QStringLiteral("Access is denied.");
    case ERROR_INVALID_HANDLE:
        return QStringLiteral("The handle is invalid.");
    case ERROR_WRITE_FAULT:
        return QStringLiteral("The system cannot write to the specified device.");
    case ERROR_LOCK_VIOLATION:
        return QStringLiteral("The process cannot access the file because another process has "
                              "locked a portion of the file.");
    case ERROR_INVALID_PARAMETER:
        return QStringLiteral("The parameter is incorrect.");
    case ERROR_DISK_FULL:
        return QStringLiteral("There is not enough space on the disk.");
    case ERROR_INVALID_NAME:
        return QStringLiteral("The filename, directory name, or volume label syntax is "
                              "incorrect.");
    case ERROR_MORE_DATA:
        return QStringLiteral("More data is available.");
    case ERROR_DIRECTORY:
        return QStringLiteral("The directory name is invalid.");
    case ERROR_BADDB:
        return QStringLiteral("The configuration registry database is corrupt.");
    default:
        break;
    }
    return QStringLiteral("System error %1.").arg(code);
}

} // namespace orvane
