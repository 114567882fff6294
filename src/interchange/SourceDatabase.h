#pragma once

#include "SqliteStatement.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

struct sqlite3;

namespace orvane {

// Another program's SQLite database, opened only to read: the file is
// opened immutable, so that nothing (not a lock, not a journal) is written
// beside it or into it. Checks that it is the database a reader expects
// before anything is read; every failure is a RuntimeError that names the
// file and the format.
class SourceDatabase
{
public:
    // The first bytes of every SQLite database.
    static bool isSqlite(const QByteArray& head);

    // Throws when the file cannot be opened or is not SQLite.
    SourceDatabase(const QString& path, const QString& format);
    ~SourceDatabase();
    SourceDatabase(const SourceDatabase&) = delete;
    SourceDatabase& operator=(const SourceDatabase&) = delete;

    const QString& path() const { return m_path; }
    const QString& format() const { return m_format; }
    sqlite3* db() const { return m_db; }

    // The tables the file holds, and a table's columns, as spelled there;
    // matched without regard to case.
    bool hasTable(const QString& table) const;
    bool hasColumn(const QString& table, const QString& column) const;
    // Refuses the file unless the table has each of these columns.
    void require(const QString& table, const QStringList& columns) const;
    // The column quoted for a query, or NULL when the table lacks it, so
    // that one query reads every version of a schema.
    QString columnOrNull(const QString& table, const QString& column) const;

    // A statement that lives as long as the database; throws on failure.
    SqliteStatement& prepare(const QString& sql);
    // Steps a statement: true at a row, false at its end; throws on an error.
    bool step(SqliteStatement& statement) const;

    // The size of the file, for progress.
    qint64 fileSize() const { return m_size; }

    [[noreturn]] void fail() const;
    [[noreturn]] void refuse(const QString& detail) const;

private:
    QStringList columns(const QString& table) const;

    QString m_path;
    QString m_format;
    sqlite3* m_db = nullptr;
    qint64 m_size = 0;
    QHash<QString, QStringList> m_columns; // folded table name → columns
    std::vector<std::unique_ptr<SqliteStatement>> m_statements;
};

// Values as other programs' databases store them: numbers as numbers or
// as text, 0 or an empty text where nothing was given.
namespace StoredValue {
std::optional<double> number(const QVariant& value);
// A number above 0.
std::optional<double> positive(const QVariant& value);
// Whether a column holds something: a number other than 0, or a text
// (or blob) with more than zeros, spaces and separators.
bool isSet(const QVariant& value);
} // namespace StoredValue

} // namespace orvane
