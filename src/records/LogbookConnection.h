#pragma once

#include "RuntimeError.h"
#include "SqliteStatement.h"

#include <QString>
#include <memory>
#include <vector>

struct sqlite3;

namespace orvane {

// The one way into a logbook file with SQLite: opened for reading only or
// for writing (never created), waiting the same while another program
// commits, and every failure turned into the record store's numbered errors
// (RecordErrors), a full disk reported as such. Whatever it has not
// committed is rolled back when it closes.
class LogbookConnection
{
public:
    enum class Mode { ReadOnly, ReadWrite };

    // How long a statement waits for another program to let go of the file.
    static constexpr int BusyTimeoutMs = 2000;

    // extraFlags are further sqlite3_open_v2 flags (SQLITE_OPEN_NOMUTEX for a
    // connection only one thread uses).
    LogbookConnection(const QString& path, Mode mode, int extraFlags = 0);
    ~LogbookConnection();
    LogbookConnection(const LogbookConnection&) = delete;
    LogbookConnection& operator=(const LogbookConnection&) = delete;

    const QString& path() const { return m_path; }
    sqlite3* db() const { return m_db; }

    void exec(const char* sql);
    // A statement that lives as long as the connection.
    SqliteStatement& prepare(const QString& sql);
    // A statement of the caller's own.
    SqliteStatement statement(const QString& sql) const;
    // Steps a statement that gives no rows, then resets it.
    void run(SqliteStatement& statement);
    qint64 lastInsertRowId() const;

    // The error a result code stands for while the file is opened and its
    // dive table looked up, and afterwards.
    RuntimeError openError(int rc) const;
    RuntimeError error(int rc) const;
    // Throws the error of the last call that failed.
    [[noreturn]] void fail() const;
    [[noreturn]] void fail(int rc) const { throw error(rc); }

private:
    bool outOfSpace(int rc) const;

    QString m_path;
    sqlite3* m_db = nullptr;
    std::vector<std::unique_ptr<SqliteStatement>> m_statements;
};

} // namespace orvane
