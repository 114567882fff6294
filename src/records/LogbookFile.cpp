#include "LogbookFile.h"

#include "LogbookConnection.h"
#include "RecordErrors.h"
#include "SqliteStatement.h"

#include <QDir>
#include <QFileInfo>
#include <sqlite3.h>

namespace orvane {

namespace {
QString folded(const QString& name)
{
    return name.toCaseFolded();
}
} // namespace

// Prepared the first time it is used: showing the first dive of a logbook
// just opened needs one statement, and each costs a parse of its text.
struct LogbookFile::LazyStatement
{
    QString sql;
    SqliteStatement statement;
};

struct LogbookFile::Statements
{
    LazyStatement first;
    LazyStatement last;
    LazyStatement after;
    LazyStatement atOrAfter;
    LazyStatement before;
    LazyStatement row;
    LazyStatement any;
    LazyStatement count;
    LazyStatement remove;
};

const QString& LogbookFile::tableName()
{
    static const QString name = QStringLiteral("Orvane Fields Table");
    return name;
}

LogbookFile::LogbookFile(const QString& path, Access access)
    : m_path(path)
    , m_access(access)
{
    if (path.trimmed().isEmpty())
        throw RecordErrors::invalidPath(path);
    const QFileInfo info(path);
    if (!info.absoluteDir().exists())
        throw RecordErrors::invalidPath(path);
    if (!info.exists())
        throw RecordErrors::fileNotFound(path);
    if (!info.isFile())
        throw RecordErrors::notALogbook(path);

    try {
        openConnection();
        checkTable();
        readColumns();

        const QString table = quotedIdentifier(m_table);
        QStringList quoted;
        for (const QString& column : m_columns)
            quoted << quotedIdentifier(column);
        const QString select
            = QStringLiteral("SELECT rowid, %1 FROM %2 ").arg(quoted.join(u','), table);

        m_statements = std::make_unique<Statements>();
        m_statements->first.sql = select + QStringLiteral("ORDER BY rowid LIMIT 1");
        m_statements->last.sql = select + QStringLiteral("ORDER BY rowid DESC LIMIT 1");
        m_statements->after.sql
            = select + QStringLiteral("WHERE rowid > ?1 ORDER BY rowid LIMIT 1");
        m_statements->atOrAfter.sql
            = select + QStringLiteral("WHERE rowid >= ?1 ORDER BY rowid LIMIT 1");
        m_statements->before.sql
            = select + QStringLiteral("WHERE rowid < ?1 ORDER BY rowid DESC LIMIT 1");
        m_statements->row.sql = select + QStringLiteral("WHERE rowid = ?1");
        m_statements->any.sql = QStringLiteral("SELECT rowid FROM %1 LIMIT 1").arg(table);
        m_statements->count.sql = QStringLiteral("SELECT count(*) FROM %1").arg(table);
        m_statements->remove.sql = QStringLiteral("DELETE FROM %1 WHERE rowid = ?1").arg(table);
        // The columns read are those the table has: a statement that does not
        // prepare says so now, not at the first move.
        prepared(m_statements->first);
    } catch (...) {
        m_statements.reset();
        m_connection.reset();
        m_db = nullptr;
        throw;
    }
}

LogbookFile::~LogbookFile()
{
    m_statements.reset();
    m_connection.reset();
}

void LogbookFile::openConnection()
{
    const bool readOnly = m_access == Access::ReadOnly;
    m_connection = std::make_unique<LogbookConnection>(
        m_path, readOnly ? LogbookConnection::Mode::ReadOnly : LogbookConnection::Mode::ReadWrite);
    m_db = m_connection->db();
    // SQLite falls back to reading only when the file is write-protected.
    if (!readOnly) {
        if (sqlite3_db_readonly(m_db, "main") == 1)
            throw RecordErrors::fileReadOnly(m_path);
        // Every commit writes a journal beside the logbook. Where the folder
        // forbids that, each write would fail and what the diver typed would
        // be lost at exit, so such a logbook is refused as a read-only one.
        const QString folder = QFileInfo(m_path).absolutePath();
        if (!QFileInfo(folder).isWritable())
            throw RecordErrors::folderReadOnly(m_path);
    }
}

void LogbookFile::checkTable()
{
    // Reading the schema is the cheap proof that this is an SQLite file.
    int rc = SQLITE_OK;
    SqliteStatement lookup(m_db,
                           QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                          "AND name = ?1 COLLATE NOCASE"),
                           &rc);
    if (rc == SQLITE_OK) {
        lookup.bind(1, tableName());
        rc = lookup.step();
    }
    switch (rc & 0xff) {
    case SQLITE_ROW:
        m_table = lookup.column(0).toString();
        return;
    case SQLITE_DONE:
        throw RecordErrors::tableMissing(m_path, tableName());
    default:
        throw openError(rc);
    }
}

void LogbookFile::readColumns()
{
    SqliteStatement info = prepare(QStringLiteral("SELECT name FROM pragma_table_info(?1)"));
    info.bind(1, m_table);
    int rc;
    while ((rc = info.step()) == SQLITE_ROW) {
        const QString name = info.column(0).toString();
        m_columnByFoldedName.insert(folded(name), int(m_columns.size()));
        m_columns << name;
    }
    if (rc != SQLITE_DONE)
        throw readError(rc);
    if (m_columns.isEmpty())
        throw RecordErrors::tableMissing(m_path, tableName());
    // The journal mode is the file's own and stays as it is: with the rollback
    // journal the logbook file alone holds every committed row. A full sync
    // at every commit keeps them through a crash or a power cut.
    sqlite3_exec(m_db, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
    SqliteStatement mode = prepare(QStringLiteral("PRAGMA journal_mode"));
    m_writeAheadLog = mode.step() == SQLITE_ROW
        && mode.column(0).toString().compare(QStringLiteral("wal"), Qt::CaseInsensitive) == 0;
}

void LogbookFile::checkpoint()
{
    // A logbook that another program (or an earlier version) put in
    // write-ahead mode keeps new rows in its "-wal" file until they are
    // copied back. Copying them at once keeps the logbook file complete for
    // a diver who copies it while the program runs or after a crash. When a
    // reader elsewhere holds old pages, the rows stay safe in the log until
    // the next commit or the close.
    sqlite3_wal_checkpoint_v2(m_db, "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
}

SqliteStatement& LogbookFile::prepared(LazyStatement& lazy)
{
    if (!lazy.statement.isValid())
        lazy.statement = prepare(lazy.sql);
    return lazy.statement;
}

SqliteStatement LogbookFile::prepare(const QString& sql)
{
    int rc = SQLITE_OK;
    SqliteStatement statement(m_db, sql, &rc);
    if (rc != SQLITE_OK)
        throw readError(rc);
    return statement;
}

RuntimeError LogbookFile::openError(int rc) const
{
    return m_connection->openError(rc);
}

RuntimeError LogbookFile::readError(int rc) const
{
    return m_connection->error(rc);
}

int LogbookFile::columnIndex(const QString& fieldName) const
{
    return m_columnByFoldedName.value(folded(fieldName), -1);
}

bool LogbookFile::fetch(SqliteStatement& statement, qint64 key, bool bindKey, LogbookRow* row)
{
    if (bindKey)
        statement.bind(1, QVariant(key));
    const int rc = statement.step();
    if (rc == SQLITE_ROW && row) {
        row->rowId = statement.columnInt64(0);
        row->values.resize(m_columns.size());
        for (int i = 0; i < m_columns.size(); ++i)
            row->values[i] = statement.column(i + 1);
    }
    // Reset at once so that no read lock is held between steps.
    statement.reset();
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        throw readError(rc);
    return rc == SQLITE_ROW;
}

bool LogbookFile::first(LogbookRow* row)
{
    return fetch(prepared(m_statements->first), 0, false, row);
}

bool LogbookFile::last(LogbookRow* row)
{
    return fetch(prepared(m_statements->last), 0, false, row);
}

bool LogbookFile::after(qint64 rowId, LogbookRow* row)
{
    return fetch(prepared(m_statements->after), rowId, true, row);
}

bool LogbookFile::atOrAfter(qint64 rowId, LogbookRow* row)
{
    return fetch(prepared(m_statements->atOrAfter), rowId, true, row);
}

bool LogbookFile::before(qint64 rowId, LogbookRow* row)
{
    return fetch(prepared(m_statements->before), rowId, true, row);
}

bool LogbookFile::row(qint64 rowId, LogbookRow* row)
{
    return fetch(prepared(m_statements->row), rowId, true, row);
}

bool LogbookFile::isEmpty()
{
    return !fetch(prepared(m_statements->any), 0, false, nullptr);
}

qint64 LogbookFile::count()
{
    SqliteStatement& statement = prepared(m_statements->count);
    const int rc = statement.step();
    const qint64 rows = rc == SQLITE_ROW ? statement.columnInt64(0) : 0;
    statement.reset();
    if (rc != SQLITE_ROW)
        throw readError(rc);
    return rows;
}

void LogbookFile::runWrite(SqliteStatement& statement)
{
    inTransaction([&] { step(statement); });
}

void LogbookFile::step(SqliteStatement& statement)
{
    const int rc = statement.step();
    statement.reset();
    if (rc != SQLITE_DONE)
        throw readError(rc);
}

void LogbookFile::inTransaction(const std::function<void()>& steps)
{
    char* message = nullptr;
    int rc = sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, &message);
    sqlite3_free(message);
    if (rc != SQLITE_OK)
        throw readError(rc);

    try {
        steps();
        rc = sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            throw readError(rc);
    } catch (...) {
        if (!sqlite3_get_autocommit(m_db))
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    if (m_writeAheadLog)
        checkpoint();
}

qint64 LogbookFile::insert(const QMap<int, QVariant>& values)
{
    const QString table = quotedIdentifier(m_table);
    QString sql;
    if (values.isEmpty()) {
        sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table);
    } else {
        QStringList names;
        QStringList marks;
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            names << quotedIdentifier(m_columns.at(it.key()));
            marks << QStringLiteral("?%1").arg(marks.size() + 1);
        }
        sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(table, names.join(u','), marks.join(u','));
    }
    SqliteStatement statement = prepare(sql);
    int index = 1;
    for (const QVariant& value : values)
        statement.bind(index++, value);
    runWrite(statement);
    return sqlite3_last_insert_rowid(m_db);
}

void LogbookFile::update(qint64 rowId, const QMap<int, QVariant>& values)
{
    if (values.isEmpty())
        return;
    // Identifiers come from the file itself, so they are joined in, never
    // put through arg() where a '%' in a name could be taken for a marker.
    QStringList assignments;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        assignments << quotedIdentifier(m_columns.at(it.key())) + QStringLiteral(" = ?")
                + QString::number(assignments.size() + 1);
    SqliteStatement statement
        = prepare(QStringLiteral("UPDATE ") + quotedIdentifier(m_table) + QStringLiteral(" SET ")
                  + assignments.join(u',') + QStringLiteral(" WHERE rowid = ?")
                  + QString::number(assignments.size() + 1));
    int index = 1;
    for (const QVariant& value : values)
        statement.bind(index++, value);
    statement.bind(index, QVariant(rowId));
    runWrite(statement);
    if (sqlite3_changes(m_db) == 0)
        throw RecordErrors::noCurrentRecord();
}

void LogbookFile::remove(qint64 rowId, const WriteStep& alongside)
{
    inTransaction([&] {
        if (alongside)
            alongside(m_db);
        SqliteStatement& remove = prepared(m_statements->remove);
        remove.bind(1, QVariant(rowId));
        step(remove);
    });
}

void LogbookFile::write(const WriteStep& step)
{
    inTransaction([&] { step(m_db); });
}

void LogbookFile::read(const WriteStep& step)
{
    step(m_db);
}

} // namespace orvane
