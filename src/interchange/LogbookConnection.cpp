/*
 * Owns one SQLite connection and the statements prepared on it, and turns failing result codes
 * into RecordErrors exceptions. Callers prepare a statement once, keep the reference and step it
 * as often as they need. fail() reads the connection's last error, so it has to be called before
 * any other SQLite call.
 */
#include "LogbookConnection.h"

#include "RecordErrors.h"

#include <QFile>
#include <sqlite3.h>

namespace orvane {

namespace {
// How long a write waits for another program to let go of the file.
constexpr int BusyTimeoutMs = 2000;
} // namespace

LogbookConnection::LogbookConnection(const QString& path, Mode mode)
    : m_path(path)
{
    const int flags = mode == Mode::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, flags, nullptr) != SQLITE_OK) {
        // SQLite gives a handle even when opening fails, and a throwing constructor runs no
        // destructor, so it is closed here.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        throw RecordErrors::fileInUse(path);
    }
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_timeout(m_db, BusyTimeoutMs);
}

LogbookConnection::~LogbookConnection()
{
    if (m_db && !sqlite3_get_autocommit(m_db))
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    // Statements go before the handle they were prepared on.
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
    m_statements.push_back(std::make_unique<SqliteStatement>(m_db, sql, &rc));
    if (rc != SQLITE_OK)
        fail();
    return *m_statements.back();
}

void LogbookConnection::run(SqliteStatement& statement)
{
    const int rc = statement.step();
    statement.reset();
    if (rc != SQLITE_DONE && rc != SQLITE_ROW)
        fail();
}

qint64 LogbookConnection::lastInsertRowId() const
{
    return sqlite3_last_insert_rowid(m_db);
}

void LogbookConnection::fail() const
{
    // Extended codes keep the primary code in the low byte: SQLITE_BUSY_SNAPSHOT, 517, becomes 5,
    // SQLITE_BUSY.
    const int rc = sqlite3_errcode(m_db) & 0xff;
    if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
        throw RecordErrors::fileLocked(m_path);
    throw RecordErrors::databaseFailure(m_path, QString::fromUtf8(sqlite3_errmsg(m_db)));
}

} // namespace orvane
