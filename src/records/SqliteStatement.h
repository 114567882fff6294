#pragma once

#include <QString>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;

namespace orvane {

// One prepared statement, finalized with its owner. Values are always bound,
// never spliced into the SQL text.
class SqliteStatement
{
public:
    SqliteStatement() = default;
    // Returns the SQLite result code of the preparation in *rc.
    SqliteStatement(sqlite3* db, const QString& sql, int* rc);
    ~SqliteStatement();

    SqliteStatement(SqliteStatement&& other) noexcept;
    SqliteStatement& operator=(SqliteStatement&& other) noexcept;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    bool isValid() const { return m_stmt != nullptr; }

    // Binds by 1-based index: null QVariant as NULL, QByteArray as BLOB,
    // numbers as INTEGER/REAL, anything else as UTF-8 TEXT.
    void bind(int index, const QVariant& value);
    // Returns SQLITE_ROW, SQLITE_DONE or an error code.
    int step();
    void reset();

    int columnCount() const;
    // The column as stored: null, qint64, double, QString or QByteArray.
    QVariant column(int index) const;
    qint64 columnInt64(int index) const;

private:
    sqlite3_stmt* m_stmt = nullptr;
};

// Quotes an identifier (table or column name) for use in SQL text.
QString quotedIdentifier(const QString& name);

} // namespace orvane
