#pragma once

#include "RuntimeError.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

struct sqlite3;

namespace orvane {

class LogbookConnection;
class SqliteStatement;

// One row of the dive table: its rowid and its values in column order, as
// stored.
struct LogbookRow
{
    qint64 rowId = 0;
    QList<QVariant> values;
};

// An open logbook file and its dive table. Every step is one indexed lookup
// on rowid through a statement prepared once, when first used; nothing is
// scanned except by count(). Every write is a transaction of its own, and once it returns
// the logbook file alone holds it. Errors are RuntimeError with the record
// store's numbers.
class LogbookFile
{
public:
    static const QString& tableName();

    enum class Access { ReadWrite, ReadOnly };

    // Opens an existing logbook for reading and writing. Never creates a file
    // or a table: a file that is not a logbook is reported and left alone.
    // Opened ReadOnly, the file is not changed in any way.
    explicit LogbookFile(const QString& path, Access access = Access::ReadWrite);
    ~LogbookFile();

    LogbookFile(const LogbookFile&) = delete;
    LogbookFile& operator=(const LogbookFile&) = delete;

    const QString& path() const { return m_path; }
    // The dive table's name as the file spells it.
    const QString& table() const { return m_table; }
    const QStringList& columns() const { return m_columns; }
    // Column index of a field name given in any case; -1 if the table has none.
    int columnIndex(const QString& fieldName) const;

    bool first(LogbookRow* row);
    bool last(LogbookRow* row);
    bool after(qint64 rowId, LogbookRow* row);
    bool atOrAfter(qint64 rowId, LogbookRow* row);
    bool before(qint64 rowId, LogbookRow* row);
    bool row(qint64 rowId, LogbookRow* row);
    bool isEmpty();
    qint64 count();

    // Values by column index. Returns the new row's rowid.
    qint64 insert(const QMap<int, QVariant>& values);
    void update(qint64 rowId, const QMap<int, QVariant>& values);
    // A step of a capability that keeps data of its own in the logbook file,
    // run on this connection inside a write transaction.
    using WriteStep = std::function<void(sqlite3* db)>;
    // Removes a row; alongside, when given, runs first in the same
    // transaction, so that what it writes commits or rolls back with the
    // removal. A step that throws leaves the row where it is.
    void remove(qint64 rowId, const WriteStep& alongside = {});
    // Runs step in one write transaction of its own.
    void write(const WriteStep& step);
    // Runs step on this connection outside any transaction, for reading
    // tables kept beside the dive table; it must reset what it prepares.
    void read(const WriteStep& step);

private:
    struct Statements;
    struct LazyStatement;

    bool fetch(SqliteStatement& statement, qint64 key, bool bindKey, LogbookRow* row);
    void runWrite(SqliteStatement& statement);
    void step(SqliteStatement& statement);
    void inTransaction(const std::function<void()>& steps);
    SqliteStatement prepare(const QString& sql);
    SqliteStatement& prepared(LazyStatement& lazy);
    RuntimeError readError(int rc) const;
    RuntimeError openError(int rc) const;
    void checkpoint();
    void openConnection();
    void checkTable();
    void readColumns();

    QString m_path;
    Access m_access = Access::ReadWrite;
    std::unique_ptr<LogbookConnection> m_connection;
    sqlite3* m_db = nullptr; // the connection's, for the statements
    QString m_table;
    QStringList m_columns;
    QMap<QString, int> m_columnByFoldedName;
    std::unique_ptr<Statements> m_statements;
    bool m_writeAheadLog = false;
};

} // namespace orvane
