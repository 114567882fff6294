#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace orvane {

class LogbookConnection;

// A connection to a logbook that only ever reads: opened read-only, so that
// nothing the list, the search or the statistics do can add to or change the
// diver's file. Errors are RuntimeError with the record store's numbers.
class ReadOnlyLogbook
{
public:
    explicit ReadOnlyLogbook(const QString& path);
    ~ReadOnlyLogbook();

    ReadOnlyLogbook(const ReadOnlyLogbook&) = delete;
    ReadOnlyLogbook& operator=(const ReadOnlyLogbook&) = delete;

    const QString& path() const { return m_path; }
    sqlite3* handle() const { return m_db; }

    // The dive table and a column as the file spells them, quoted for SQL;
    // an empty text when the table has no such column.
    QString table() const;
    QString column(const QString& fieldName) const;
    bool hasColumn(const QString& fieldName) const { return !column(fieldName).isEmpty(); }
    // The column, or NULL in SQL when the table has none.
    QString columnOrNull(const QString& fieldName) const;

    // A statement on this connection; throws when SQLite refuses it.
    sqlite3_stmt* prepare(const QString& sql) const;
    // Throws the error a failed step stands for.
    [[noreturn]] void fail(int rc) const;

    qint64 count() const;
    qint64 maxRowId() const;
    // Every rowid in the logbook's own order.
    std::vector<qint64> rowIds() const;

private:
    QString m_path;
    std::unique_ptr<LogbookConnection> m_connection;
    sqlite3* m_db = nullptr; // the connection's
    QString m_table;
    QStringList m_columns;
};

// A column of the row a statement stands on: as stored (null, double, text),
// or as text (empty for NULL).
QVariant storedValue(sqlite3_stmt* statement, int column);
QString columnText(sqlite3_stmt* statement, int column);

// Finalizes a statement when it goes out of scope.
struct StatementGuard
{
    sqlite3_stmt* statement;
    ~StatementGuard();
};

} // namespace orvane
