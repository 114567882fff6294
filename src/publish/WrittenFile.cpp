/*
 * Tells whether a file on disk still holds the bytes it was given, trying the cheap tests first:
 * size, then time, then a digest of the contents. of() takes the record right after a write,
 * toJson() and fromJson() carry it through JSON, and stillAsWritten() compares it with the disk.
 */
#include "WrittenFile.h"

#include <QCryptographicHash>
#include <QFile>

#include <sys/stat.h>

namespace orvane {

namespace {

struct Status
{
    // No real file has size -1, so it marks a path that is missing or not a regular file.
    qint64 size = -1;
    qint64 modified = 0;
};

Status statusOf(const QString& fileName)
{
    struct stat info = {};
    if (::stat(QFile::encodeName(fileName).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return {};
    // Both parts in one number: 5 s and 20 ns give 5000000020.
    return {qint64(info.st_size), qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

QByteArray digestOf(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex();
}

} // namespace

WrittenFile WrittenFile::of(const QString& fileName, const QByteArray& bytes)
{
    const Status status = statusOf(fileName);
    WrittenFile file;
    // Also catches the -1 of a file that could not be looked at.
    if (status.size != bytes.size())
        return file;
    file.m_size = status.size;
    file.m_modified = status.modified;
    file.m_digest = digestOf(bytes);
    return file;
}

bool WrittenFile::stillAsWritten(const QString& fileName)
{
    if (!isKnown())
        return false;
    const Status status = statusOf(fileName);
    if (status.size != m_size)
        return false;
    if (status.modified == m_modified)
        return true;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError || digestOf(bytes) != m_digest)
        return false;
    m_modified = status.modified;
    return true;
}

QJsonObject WrittenFile::toJson() const
{
    // Nanosecond times do not fit a JSON number exactly.
    return {{QStringLiteral("size"), m_size},
            {QStringLiteral("modified"), QString::number(m_modified)},
            {QStringLiteral("sha1"), QString::fromLatin1(m_digest)}};
}

WrittenFile WrittenFile::fromJson(const QJsonObject& object)
{
    WrittenFile file;
    bool valid = false;
    // A missing or non-numeric text clears valid, so an empty object gives an unknown record.
    const qint64 modified = object.value(QStringLiteral("modified")).toString().toLongLong(&valid);
    const QByteArray digest = object.value(QStringLiteral("sha1")).toString().toLatin1();
    const qint64 size = object.value(QStringLiteral("size")).toInteger(-1);
    // A SHA-1 digest is 20 bytes, so 40 hex digits.
    if (!valid || digest.size() != 40 || size < 0)
        return file;
    file.m_size = size;
    file.m_modified = modified;
    file.m_digest = digest;
    return file;
}

} // namespace orvane
