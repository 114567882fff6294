/*
 * Opens a logbook for reading only and finds its dive table and columns, whose names may differ in
 * case from the expected ones. The constructor looks them up once, and table() and column() then
 * hand out the file's own spelling, quoted for use in SQL. Callers build their queries from these
 * and pass them to prepare(); SQLite errors go through fail() to the connection.
 */
#include "ReadOnlyLogbook.h"

#include "FieldKinds.h"
#include "LogbookConnection.h"
#include "LogbookFile.h"
#include "RecordErrors.h"
#include "SqlNumbers.h"
#include "SqliteStatement.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <sqlite3.h>

namespace orvane {

namespace {
// Reading the dive table through the page cache of the system: a scan for a
// sort or a figure touches the few bytes it needs of each row, not copies of
// whole pages.
constexpr qint64 MapBytes = qint64(1) << 30;
} // namespace

// Integers come out as doubles too, so that a caller meets just three cases: null, double or text.
// A blob is read as text.
QVariant storedValue(sqlite3_stmt* statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_NULL:
        return QVariant();
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return sqlite3_column_double(statement, column);
    default:
        return columnText(statement, column);
    }
}

// The length is passed along, so the text does not end at a zero byte within it; a NULL column
// gives an empty string.
QString columnText(sqlite3_stmt* statement, int column)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)),
                             sqlite3_column_bytes(statement, column));
}

// Runs on every way out of a scope, a throw included, so that no statement outlives its use.
StatementGuard::~StatementGuard()
{
    sqlite3_finalize(statement);
}

ReadOnlyLogbook::ReadOnlyLogbook(const QString& path)
    : m_path(path)
{
    const QFileInfo info(path);
    if (!info.exists())
        throw RecordErrors::fileNotFound(path);
    if (!info.isFile())
        throw RecordErrors::notALogbook(path);
    // Reading while the main window writes waits for its commit rather than
    // fails.
    m_connection = std::make_unique<LogbookConnection>(path, LogbookConnection::Mode::ReadOnly,
                                                       SQLITE_OPEN_NOMUTEX);
    m_db = m_connection->db();
    const QByteArray mapping = "PRAGMA mmap_size = " + QByteArray::number(MapBytes);
    // The result is not checked: where the mapping is refused, SQLite reads the file the ordinary
    // way.
    sqlite3_exec(m_db, mapping.constData(), nullptr, nullptr, nullptr);
    SqlNumbers::registerFunctions(m_db);
    try {
        // Matches the table name in any case; m_table then keeps the name as the file spells it.
        StatementGuard lookup{prepare(QStringLiteral(
            "SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE"))};
        const QByteArray wanted = LogbookFile::tableName().toUtf8();
        sqlite3_bind_text(lookup.statement, 1, wanted.constData(), int(wanted.size()),
                          SQLITE_TRANSIENT);
        const int step = sqlite3_step(lookup.statement);
        if (step == SQLITE_DONE)
            throw RecordErrors::tableMissing(path, LogbookFile::tableName());
        if (step != SQLITE_ROW)
            fail(step);
        m_table = QString::fromUtf8(
            reinterpret_cast<const char*>(sqlite3_column_text(lookup.statement, 0)));

        StatementGuard names{prepare(QStringLiteral("SELECT name FROM pragma_table_info(?1)"))};
        const QByteArray table = m_table.toUtf8();
        sqlite3_bind_text(names.statement, 1, table.constData(), int(table.size()),
                          SQLITE_TRANSIENT);
        while (sqlite3_step(names.statement) == SQLITE_ROW)
            m_columns << QString::fromUtf8(
                reinterpret_cast<const char*>(sqlite3_column_text(names.statement, 0)));
    } catch (...) {
        // The guards above have finalized their statements by now, so the connection closes with
        // none of them open.
        m_connection.reset();
        m_db = nullptr;
        throw;
    }
}

ReadOnlyLogbook::~ReadOnlyLogbook() = default;

QString ReadOnlyLogbook::table() const
{
    return quotedIdentifier(m_table);
}

// Empty when the logbook has no such column. Callers that need an expression in any case use
// columnOrNull(), so that their query keeps its shape.
QString ReadOnlyLogbook::column(const QString& fieldName) const
{
    for (const QString& name : m_columns) {
        if (name.compare(fieldName, Qt::CaseInsensitive) == 0)
            return quotedIdentifier(name);
    }
    return QString();
}

QString ReadOnlyLogbook::columnOrNull(const QString& fieldName) const
{
    const QString c = column(fieldName);
    return c.isEmpty() ? QStringLiteral("NULL") : c;
}

// The caller owns the statement and must finalize it, through a StatementGuard or by hand, before
// the logbook goes.
sqlite3_stmt* ReadOnlyLogbook::prepare(const QString& sql) const
{
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* statement = nullptr;
    const int rc
        = sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &statement, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(statement);
        fail(rc);
    }
    return statement;
}

void ReadOnlyLogbook::fail(int rc) const
{
    m_connection->fail(rc);
}

qint64 ReadOnlyLogbook::count() const
{
    StatementGuard query{prepare(QStringLiteral("SELECT count(*) FROM %1").arg(table()))};
    // An aggregate gives one row even for an empty table, so anything but a row is an error.
    const int rc = sqlite3_step(query.statement);
    if (rc != SQLITE_ROW)
        fail(rc);
    return sqlite3_column_int64(query.statement, 0);
}

qint64 ReadOnlyLogbook::maxRowId() const
{
    StatementGuard query{prepare(QStringLiteral("SELECT max(rowid) FROM %1").arg(table()))};
    const int rc = sqlite3_step(query.statement);
    if (rc != SQLITE_ROW)
        fail(rc);
    // For an empty table the maximum is NULL, which reads as 0 here.
    return sqlite3_column_int64(query.statement, 0);
}

std::vector<qint64> ReadOnlyLogbook::rowIds() const
{
    // Without ORDER BY SQLite reads the rowids from the slimmest index, a few
    // pages, instead of every row; sorting them here is cheaper.
    StatementGuard query{prepare(QStringLiteral("SELECT rowid FROM %1").arg(table()))};
    std::vector<qint64> ids;
    int rc;
    while ((rc = sqlite3_step(query.statement)) == SQLITE_ROW)
        ids.push_back(sqlite3_column_int64(query.statement, 0));
    // The loop ends on an error as well as at the end of the table; only SQLITE_DONE means the
    // list is complete.
    if (rc != SQLITE_DONE)
        fail(rc);
    std::sort(ids.begin(), ids.end());
    return ids;
}

} // namespace orvane
