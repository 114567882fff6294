/*
 * Opens one SQLite file, keeps its connection together with the statements made by prepare, and
 * turns result codes into RuntimeErrors. During opening openError chooses the error, afterwards
 * error does, and they differ: a busy file is fileInUse at first and fileLocked later.
 */
#include "LogbookConnection.h"

#include "RecordErrors.h"

#include <QFile>
#include <sqlite3.h>

#include <cerrno>

namespace orvane {

LogbookConnection::LogbookConnection(const QString& path, Mode mode, int extraFlags)
    : m_path(path)
{
    // READWRITE without CREATE: a file that is gone stays gone.
    const int flags
        = (mode == Mode::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | extraFlags;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails, and openError reads the
        // cause from it, so the error is built before the handle is closed. The destructor does
        // not run after a throw here, hence the close by hand.
        const RuntimeError failure = openError(rc);
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        throw failure;
    }
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_timeout(m_db, BusyTimeoutMs);
}

LogbookConnection::~LogbookConnection()
{
    if (m_db && !sqlite3_get_autocommit(m_db))
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    // Statements go before the connection, since sqlite3_close_v2 keeps it alive while one is
    // left.
    m_statements.clear();
    sqlite3_close_v2(m_db);
}

void LogbookConnection::exec(const char* sql)
{
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        fail();
}

SqliteStatement& LogbookConnection::prepare(const QString& sql)
{
    int rc = SQLITE_OK;
    // Held by pointer, so the reference returned stays valid when the vector grows.
    m_statements.push_back(std::make_unique<SqliteStatement>(m_db, sql, &rc));
    if (rc != SQLITE_OK)
        fail(rc);
    return *m_statements.back();
}

SqliteStatement LogbookConnection::statement(const QString& sql) const
{
    int rc = SQLITE_OK;
    SqliteStatement prepared(m_db, sql, &rc);
    if (rc != SQLITE_OK)
        fail(rc);
    return prepared;
}

void LogbookConnection::run(SqliteStatement& statement)
{
    const int rc = statement.step();
    // The reset comes before the check, so a failed statement is also ended and can be run again.
    statement.reset();
    if (rc != SQLITE_DONE && rc != SQLITE_ROW)
        fail(rc);
}

qint64 LogbookConnection::lastInsertRowId() const
{
    return sqlite3_last_insert_rowid(m_db);
}

void LogbookConnection::fail() const
{
    fail(sqlite3_extended_errcode(m_db));
}

bool LogbookConnection::outOfSpace(int rc) const
{
    // Extended codes carry the primary code in the low byte: 778, a failed write, gives 10,
    // SQLITE_IOERR. That counts as a full disk only when the system's errno says so.
    if ((rc & 0xff) == SQLITE_FULL)
        return true;
    const int cause = m_db ? sqlite3_system_errno(m_db) : 0;
    return (rc & 0xff) == SQLITE_IOERR && (cause == ENOSPC || cause == EDQUOT || cause == EFBIG);
}

RuntimeError LogbookConnection::openError(int rc) const
{
    if (outOfSpace(rc))
        return RecordErrors::diskFull(m_path);
    switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_READONLY:
        return RecordErrors::fileInUse(m_path);
    case SQLITE_NOTADB:
        return RecordErrors::notALogbook(m_path);
    case SQLITE_IOERR:
        return RecordErrors::databaseFailure(m_path, QString::fromUtf8(sqlite3_errmsg(m_db)));
    default:
        return RecordErrors::notALogbook(m_path);
    }
}

RuntimeError LogbookConnection::error(int rc) const
{
    if (outOfSpace(rc))
        return RecordErrors::diskFull(m_path);
    switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return RecordErrors::fileLocked(m_path);
    case SQLITE_NOTADB:
        return RecordErrors::notALogbook(m_path);
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
        return RecordErrors::fileInUse(m_path);
    default:
        return RecordErrors::databaseFailure(m_path, QString::fromUtf8(sqlite3_errmsg(m_db)));
    }
}

} // namespace orvane
