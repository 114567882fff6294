/*
 * Opens a zip archive from bytes in memory through libzip and unpacks its entries on request. The
 * constructor either leaves an open archive with its entry count or throws, so the other methods
 * can count on m_zip. Failures in opening and reading all go through damaged(), which throws, so
 * whatever libzip handed out is released before it is called.
 */
#include "ZipArchive.h"

#include "InterchangeErrors.h"

#include <zip.h>

namespace orvane {

namespace {

QString megabytes(qint64 bytes)
{
    return QStringLiteral("%1 MB").arg(bytes / (1024 * 1024));
}

} // namespace

bool ZipArchive::isZip(const QByteArray& head)
{
    // The first signature opens an archive with entries, the second is the end record with which
    // an empty archive begins.
    return head.startsWith(QByteArrayLiteral("PK\x03\x04"))
        || head.startsWith(QByteArrayLiteral("PK\x05\x06"));
}

ZipArchive::ZipArchive(QByteArray bytes, const QString& path, const QString& format)
    : m_bytes(std::move(bytes))
    , m_path(path)
    , m_format(format)
{
    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to free the buffer, which stays m_bytes' own and must not change
    // while the archive is open.
    zip_source_t* source
        = zip_source_buffer_create(m_bytes.constData(), zip_uint64_t(m_bytes.size()), 0, &error);
    if (source)
        m_zip = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!m_zip) {
        const QString reason = QString::fromUtf8(zip_error_strerror(&error));
        // libzip takes over the source only when opening succeeds. The destructor does not run
        // after a throwing constructor, so it is freed here.
        if (source)
            zip_source_free(source);
        zip_error_fini(&error);
        damaged(reason);
    }
    zip_error_fini(&error);
    const zip_int64_t entries = zip_get_num_entries(m_zip, 0);
    m_count = entries < 0 ? 0 : entries;
}

ZipArchive::~ZipArchive()
{
    if (m_zip)
        zip_discard(m_zip);
}

QString ZipArchive::name(qint64 index) const
{
    const char* name = zip_get_name(m_zip, zip_uint64_t(index), ZIP_FL_ENC_GUESS);
    return name ? QString::fromUtf8(name) : QString();
}

bool ZipArchive::isDirectory(qint64 index) const
{
    return name(index).endsWith(u'/');
}

QByteArray ZipArchive::read(qint64 index, qint64 maxBytes)
{
    zip_file_t* file = zip_fopen_index(m_zip, zip_uint64_t(index), 0);
    if (!file)
        damaged(QString::fromUtf8(zip_strerror(m_zip)));
    // The sizes an archive states may lie: the bound holds on what is
    // actually unpacked.
    QByteArray bytes;
    char buffer[64 * 1024];
    for (;;) {
        const zip_int64_t got = zip_fread(file, buffer, sizeof buffer);
        if (got < 0) {
            const QString reason = QString::fromUtf8(zip_file_strerror(file));
            zip_fclose(file);
            damaged(reason);
        }
        if (got == 0)
            break;
        // Adds up over all calls, so an entry read twice counts twice towards MaxTotal.
        m_unpacked += got;
        // Checked before the piece is appended, so bytes never grows beyond maxBytes.
        if (bytes.size() + got > maxBytes || m_unpacked > MaxTotal) {
            zip_fclose(file);
            // When both bounds are passed, the message names the entry.
            const bool entry = bytes.size() + got > maxBytes;
            damaged(QStringLiteral("%1 unpacks to more than %2, more than any dive log holds")
                        .arg(entry ? QStringLiteral("its entry \"%1\"").arg(name(index).left(80))
                                   : QStringLiteral("it"),
                             megabytes(entry ? maxBytes : MaxTotal)));
        }
        bytes.append(buffer, qsizetype(got));
    }
    zip_fclose(file);
    return bytes;
}

void ZipArchive::damaged(const QString& reason) const
{
    throw InterchangeErrors::damagedFile(m_path, m_format, reason);
}

} // namespace orvane
