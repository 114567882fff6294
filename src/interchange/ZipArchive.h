#pragma once

#include <QByteArray>
#include <QString>

struct zip;

namespace orvane {

// A zip archive held in memory, its entries read one at a time with a
// bound on what each unpacks to, so that an archive whose entries unpack
// to far more than they claim (a zip bomb) is refused, not unpacked.
// Errors are RuntimeErrors naming the file and `format`.
class ZipArchive
{
public:
    static bool isZip(const QByteArray& head);

    ZipArchive(QByteArray bytes, const QString& path, const QString& format);
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    qint64 count() const { return m_count; }
    QString name(qint64 index) const;
    bool isDirectory(qint64 index) const;
    // The entry's bytes; throws when it unpacks to more than maxBytes, or
    // when the archive's entries together unpack to more than MaxTotal.
    QByteArray read(qint64 index, qint64 maxBytes);

    static constexpr qint64 MaxTotal = 512LL * 1024 * 1024;

private:
    [[noreturn]] void damaged(const QString& reason) const;

    QByteArray m_bytes; // libzip reads from these in place
    QString m_path;
    QString m_format;
    zip* m_zip = nullptr;
    qint64 m_count = 0;
    qint64 m_unpacked = 0;
};

} // namespace orvane
