/*
 * Names a logbook in two ways: by its path with links resolved, hashed for key(), or by the device
 * and inode that stat() finds behind it.
 */
#include "LogbookIdentity.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace orvane::LogbookIdentity {

QString canonicalPath(const QString& path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

QString key(const QString& path)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(canonicalPath(path).toUtf8(), QCryptographicHash::Sha1).toHex());
}

QString fileKey(const QString& path)
{
    struct stat status
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return key(path);
    // Both numbers are in hex: device 2049 and inode 255 give "file-801-ff".
    return QStringLiteral("file-%1-%2")
        .arg(quint64(status.st_dev), 0, 16)
        .arg(quint64(status.st_ino), 0, 16);
}

} // namespace orvane::LogbookIdentity
