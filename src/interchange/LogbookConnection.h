#pragma once

#include "SqliteStatement.h"

#include <QString>
#include <memory>
#include <vector>

struct sqlite3;

namespace orvane {

// A connection of import's or export's own to a logbook file, beside the
// record store's. Whatever it has not committed is rolled back when it
// closes. Errors are the record store's RuntimeErrors.
class LogbookConnection
{
public:
    enum class Mode { ReadOnly, ReadWrite };

    LogbookConnection(const QString& path, Mode mode);
    ~LogbookConnection();
    LogbookConnection(const LogbookConnection&) = delete;
    LogbookConnection& operator=(const LogbookConnection&) = delete;

    sqlite3* db() const { return m_db; }
    void exec(const char* sql);
    // A statement that lives as long as the connection.
    SqliteStatement& prepare(const QString& sql);
    // Steps a statement that gives no rows, then resets it.
    void run(SqliteStatement& statement);
    qint64 lastInsertRowId() const;
    [[noreturn]] void fail() const;

private:
    QString m_path;
    sqlite3* m_db = nullptr;
    std::vector<std::unique_ptr<SqliteStatement>> m_statements;
};

} // namespace orvane
