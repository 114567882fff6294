/*
 * Keeps the SQLite files that cache what was read from a logbook, and the helpers that bring them
 * up to date. A CacheFile opens its connection, runs the caller's schema step and turns SQLite
 * errors into exceptions through fail(). An update loads the cached hashes into KnownRows, passes
 * each row read to changed(), and asks gone() for the rows to drop once the reading is complete.
 * WriteBatches splits the writing into transactions on the same connection. Storing the
 * fingerprint belongs at the end, since it marks the cache as complete.
 */
#include "CacheFile.h"

#include "RecordErrors.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

namespace orvane {

// setUp runs a second time, on an empty file, when the first attempt throws a RuntimeError. A
// failure of the second attempt goes to the caller.
CacheFile::CacheFile(const QString& path, const std::function<void(CacheFile&)>& setUp)
    : m_path(path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    try {
        open();
        setUp(*this);
    } catch (const RuntimeError&) {
        // A cache that cannot be read is made again from the logbook.
        close();
        // SQLite keeps a WAL database's log and shared memory beside it under these suffixes. They
        // go with the main file, so that no old log is met by the new database.
        for (const char* suffix : {"", "-wal", "-shm"})
            QFile::remove(path + QLatin1String(suffix));
        open();
        setUp(*this);
    }
}

CacheFile::~CacheFile()
{
    close();
}

QString CacheFile::pathFor(const QString& logbookPath, const QString& suffix)
{
    // The canonical path resolves symbolic links, so a logbook opened through a link finds the
    // same cache. It is empty for a file that does not exist, and the absolute path stands in.
    const QFileInfo info(logbookPath);
    const QString canonical
        = info.canonicalFilePath().isEmpty() ? info.absoluteFilePath() : info.canonicalFilePath();
    const QByteArray key
        = QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha1).toHex();
    QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    if (cache.isEmpty())
        cache = QDir::homePath() + QStringLiteral("/.cache");
    return cache + QStringLiteral("/orvane/search/") + QString::fromLatin1(key) + suffix;
}

void CacheFile::open()
{
    // NOMUTEX leaves out SQLite's lock on the connection, so two threads must not use one
    // CacheFile at the same time.
    if (sqlite3_open_v2(QFile::encodeName(m_path).constData(), &m_db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr)
        != SQLITE_OK)
        fail();
    sqlite3_busy_timeout(m_db, 2000);
    exec("PRAGMA journal_mode = WAL");
    exec("PRAGMA synchronous = OFF");
    // The check allows a single row, with id 1, which setFingerprint() replaces each time.
    exec("CREATE TABLE IF NOT EXISTS fingerprint (id INTEGER PRIMARY KEY CHECK (id = 1), value "
         "BLOB)");
}

QByteArray CacheFile::fingerprint() const
{
    sqlite3_stmt* query = prepare(QStringLiteral("SELECT value FROM fingerprint WHERE id = 1"));
    QByteArray stored;
    // The bytes are copied here because SQLite's pointer is no longer valid once the statement is
    // finalized.
    if (sqlite3_step(query) == SQLITE_ROW)
        stored = QByteArray(static_cast<const char*>(sqlite3_column_blob(query, 0)),
                            sqlite3_column_bytes(query, 0));
    sqlite3_finalize(query);
    return stored;
}

void CacheFile::setFingerprint(const QByteArray& fingerprint) const
{
    sqlite3_stmt* update
        = prepare(QStringLiteral("INSERT OR REPLACE INTO fingerprint (id, value) VALUES (1, ?1)"));
    // SQLITE_STATIC makes SQLite read the caller's bytes in place, so they must stay unchanged
    // until the statement is finalized.
    sqlite3_bind_blob(update, 1, fingerprint.constData(), int(fingerprint.size()), SQLITE_STATIC);
    const int rc = sqlite3_step(update);
    sqlite3_finalize(update);
    if (rc != SQLITE_DONE)
        fail();
}

void CacheFile::close()
{
    // Closing a null handle does nothing, so this can follow a failed open or an earlier close.
    sqlite3_close_v2(m_db);
    m_db = nullptr;
}

void CacheFile::exec(const char* sql) const
{
    char* message = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        // Freed before fail() throws; fail() takes its text from the connection instead.
        sqlite3_free(message);
        fail();
    }
}

void CacheFile::exec(const QString& sql) const
{
    exec(sql.toUtf8().constData());
}

// The caller owns the statement and must finalize it.
sqlite3_stmt* CacheFile::prepare(const QString& sql) const
{
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &statement, nullptr)
        != SQLITE_OK) {
        sqlite3_finalize(statement);
        fail();
    }
    return statement;
}

void CacheFile::fail() const
{
    throw RecordErrors::databaseFailure(
        m_path, m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("out of memory"));
}

// The statement needs its parameters bound beforehand, and remains the caller's to finalize.
std::vector<qint64> CacheFile::rowIds(sqlite3_stmt* statement) const
{
    std::vector<qint64> ids;
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
        ids.push_back(sqlite3_column_int64(statement, 0));
    if (rc != SQLITE_DONE)
        fail();
    return ids;
}

KnownRows::KnownRows(const CacheFile& file, const QString& hashesSql)
{
    sqlite3_stmt* hashes = file.prepare(hashesSql);
    // SQLite integers are signed; the cast restores the unsigned hash, so a stored -1 compares as
    // 18446744073709551615.
    while (sqlite3_step(hashes) == SQLITE_ROW)
        m_known.emplace(sqlite3_column_int64(hashes, 0), quint64(sqlite3_column_int64(hashes, 1)));
    sqlite3_finalize(hashes);
    m_seen.reserve(m_known.size());
}

// Call this for unchanged rows too: it also marks the row as seen, and gone() reports each known
// row that was not.
bool KnownRows::changed(qint64 rowId, quint64 hash)
{
    m_seen.insert(rowId);
    const auto it = m_known.find(rowId);
    return it == m_known.end() || it->second != hash;
}

// Meaningful only after a complete reading. With rows 1, 2 and 3 known and 1, 3 and 4 read, it
// gives 2.
std::vector<qint64> KnownRows::gone() const
{
    std::vector<qint64> rows;
    for (const auto& [rowId, hash] : m_known) {
        Q_UNUSED(hash);
        if (!m_seen.count(rowId))
            rows.push_back(rowId);
    }
    return rows;
}

// The transaction begun here stays open until commit() or rollback() is called; destroying the
// object does not end it. rowsPerCommit is a divisor and must not be zero.
WriteBatches::WriteBatches(const CacheFile& file, int rowsPerCommit)
    : m_file(file)
    , m_rowsPerCommit(rowsPerCommit)
{
    m_file.exec("BEGIN");
}

void WriteBatches::wrote()
{
    // With 1000 rows per commit, the 1000th and 2000th calls commit. A later rollback() takes back
    // only the rows written since the last of these.
    if (++m_written % m_rowsPerCommit == 0) {
        m_file.exec("COMMIT");
        m_file.exec("BEGIN");
    }
}

void WriteBatches::commit()
{
    m_file.exec("COMMIT");
}

void WriteBatches::rollback()
{
    // Bypasses exec() so that a failure here does not throw, for instance when SQLite has already
    // rolled the transaction back itself.
    sqlite3_exec(m_file.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

} // namespace orvane
