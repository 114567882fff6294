/*
 * Opens an SQLite file read-only, learns which tables it holds and turns SQLite's errors into
 * exceptions that name the file and format. The constructor reads the table names at once, while
 * the columns of a table are looked up on first request and kept in the same hash. Statements from
 * prepare() belong to the database object and are advanced with step(), which leaves it to the
 * caller to reset them. The StoredValue functions at the end interpret single column values
 * without touching the database.
 */
#include "SourceDatabase.h"

#include "InterchangeErrors.h"
#include "ValueText.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>
#include <sqlite3.h>

namespace orvane {

namespace {

// No value a dive log holds comes near this; a larger one is refused by
// SQLite itself instead of being read into memory.
constexpr int MaxValueBytes = 64 * 1024 * 1024;

} // namespace

bool SourceDatabase::isSqlite(const QByteArray& head)
{
    return head.startsWith(QByteArrayLiteral("SQLite format 3\0"));
}

SourceDatabase::SourceDatabase(const QString& path, const QString& format)
    : m_path(path)
    , m_format(format)
{
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable())
        throw InterchangeErrors::cannotRead(path, QStringLiteral("the file cannot be opened"));
    m_size = info.size();
    // immutable=1: read as it is, without locks, journals or write-ahead
    // files, all of which would write beside the diver's file.
    const QByteArray uri
        = QUrl::fromLocalFile(info.absoluteFilePath()).toEncoded() + "?mode=ro&immutable=1";
    const int rc
        = sqlite3_open_v2(uri.constData(), &m_db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite can hand back a connection even when opening fails, and its message has to be
        // copied before that connection is closed.
        const QString reason = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db))
                                    : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        throw InterchangeErrors::cannotRead(path, reason);
    }
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_limit(m_db, SQLITE_LIMIT_LENGTH, MaxValueBytes);
    // A file that is not SQLite fails at its first read, here.
    SqliteStatement& tables = prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type = "
                                                     "'table'"));
    // An empty list marks a table that exists but whose columns have not been read yet; columns()
    // fills it in.
    while (step(tables))
        m_columns.insert(tables.column(0).toString().toCaseFolded(), {});
    tables.reset();
}

SourceDatabase::~SourceDatabase()
{
    // The statements go before the connection: sqlite3_close_v2 keeps a connection alive as long
    // as any of its statements is left.
    m_statements.clear();
    sqlite3_close_v2(m_db);
}

bool SourceDatabase::hasTable(const QString& table) const
{
    return m_columns.contains(table.toCaseFolded());
}

QStringList SourceDatabase::columns(const QString& table) const
{
    const QString key = table.toCaseFolded();
    const auto known = m_columns.constFind(key);
    // An unknown table yields no columns, so hasColumn() is false for it and columnOrNull() gives
    // NULL.
    if (known == m_columns.cend())
        return {};
    if (!known->isEmpty())
        return *known;
    QStringList names;
    int rc = SQLITE_OK;
    SqliteStatement info(m_db, QStringLiteral("SELECT name FROM pragma_table_info(?1)"), &rc);
    if (rc != SQLITE_OK)
        fail();
    info.bind(1, table);
    while (step(info))
        names << info.column(0).toString();
    const_cast<QHash<QString, QStringList>&>(m_columns).insert(key, names);
    return names;
}

bool SourceDatabase::hasColumn(const QString& table, const QString& column) const
{
    return columns(table).contains(column, Qt::CaseInsensitive);
}

void SourceDatabase::require(const QString& table, const QStringList& columns) const
{
    if (!hasTable(table))
        refuse(QStringLiteral("it has no table \"%1\"").arg(table));
    // The missing columns are collected first, so that one message names them all.
    QStringList missing;
    for (const QString& column : columns) {
        if (!hasColumn(table, column))
            missing << column;
    }
    if (!missing.isEmpty())
        refuse(QStringLiteral("its table \"%1\" has no column %2")
                   .arg(table, missing.join(QStringLiteral(", "))));
}

QString SourceDatabase::columnOrNull(const QString& table, const QString& column) const
{
    return hasColumn(table, column) ? quotedIdentifier(column) : QStringLiteral("NULL");
}

SqliteStatement& SourceDatabase::prepare(const QString& sql)
{
    int rc = SQLITE_OK;
    // Each statement is held through its own pointer, so the reference returned stays valid when
    // later calls make the vector grow.
    m_statements.push_back(std::make_unique<SqliteStatement>(m_db, sql, &rc));
    if (rc != SQLITE_OK)
        fail();
    return *m_statements.back();
}

bool SourceDatabase::step(SqliteStatement& statement) const
{
    const int rc = statement.step();
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    statement.reset();
    fail();
}

void SourceDatabase::fail() const
{
    // With extended result codes on, the low byte is the primary code: 266, a failed read, becomes
    // 10, the general I/O error.
    const int rc = sqlite3_errcode(m_db) & 0xff;
    if (rc == SQLITE_NOTADB)
        refuse(QStringLiteral("it is not an SQLite database"));
    if (rc == SQLITE_TOOBIG)
        throw InterchangeErrors::damagedFile(m_path, m_format,
                                             QStringLiteral("it holds a value larger than %1 MB")
                                                 .arg(MaxValueBytes / (1024 * 1024)));
    throw InterchangeErrors::damagedFile(m_path, m_format, QString::fromUtf8(sqlite3_errmsg(m_db)));
}

void SourceDatabase::refuse(const QString& detail) const
{
    throw InterchangeErrors::notExpectedFile(m_path, m_format, detail);
}

namespace StoredValue {

std::optional<double> number(const QVariant& value)
{
    if (value.isNull())
        return std::nullopt;
    if (value.typeId() == QMetaType::QString)
        return ValueText::number(value.toString());
    bool ok = false;
    const double n = value.toDouble(&ok);
    return ok ? std::optional<double>(n) : std::nullopt;
}

std::optional<double> positive(const QVariant& value)
{
    const auto n = number(value);
    // Zero and negative numbers count as not given, so this is no use for values such as
    // temperatures, where they are real.
    return n && *n > 0.0 ? n : std::nullopt;
}

bool isSet(const QVariant& value)
{
    if (value.isNull())
        return false;
    if (value.typeId() == QMetaType::QByteArray)
        return !value.toByteArray().isEmpty();
    if (value.typeId() == QMetaType::QString) {
        // One character other than a zero, a space, a point or a comma is enough: "0,00" is not
        // set, "0,50" is.
        static const QRegularExpression something(QStringLiteral("[^0\\s.,]"));
        return value.toString().contains(something);
    }
    return value.toDouble() != 0.0;
}

} // namespace StoredValue

} // namespace orvane
