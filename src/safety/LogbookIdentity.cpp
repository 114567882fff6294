#include "LogbookIdentity.h"

#include <QCryptographicHash>
#include <QFileInfo>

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

} // namespace orvane::LogbookIdentity
