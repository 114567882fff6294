/*
 * Carries values between QVariant and SQLite through one owned statement handle. A caller
 * prepares, binds, steps until no row is left and reads columns between steps; reset() makes the
 * statement ready for another round. Types are chosen by the QVariant on the way in and by the
 * stored value on the way out.
 */
#include "SqliteStatement.h"

#include "Windows1252.h"

#include <QByteArray>
#include <sqlite3.h>

#include <utility>

namespace orvane {

SqliteStatement::SqliteStatement(sqlite3* db, const QString& sql, int* rc)
{
    // Only the first statement in sql is compiled, as no tail is asked for. Blank text gives
    // SQLITE_OK with a null handle, so isValid() is false although *rc reports no error.
    const QByteArray text = sql.toUtf8();
    *rc = sqlite3_prepare_v3(db, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT,
                             &m_stmt, nullptr);
    if (*rc != SQLITE_OK) {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
    }
}

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(m_stmt);
}

// The source is left with a null handle, which its destructor finalizes without effect, so the
// statement has one owner.
SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : m_stmt(std::exchange(other.m_stmt, nullptr))
{
}

SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) noexcept
{
    if (this != &other) {
        sqlite3_finalize(m_stmt);
        m_stmt = std::exchange(other.m_stmt, nullptr);
    }
    return *this;
}

void SqliteStatement::bind(int index, const QVariant& value)
{
    if (!value.isValid() || value.isNull()) {
        sqlite3_bind_null(m_stmt, index);
        return;
    }
    // The byte arrays made below end with their case, so SQLITE_TRANSIENT makes SQLite copy them
    // before step() needs them.
    switch (value.typeId()) {
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        // An empty blob stays an empty blob, not NULL.
        if (bytes.isEmpty())
            sqlite3_bind_zeroblob(m_stmt, index, 0);
        else
            sqlite3_bind_blob64(m_stmt, index, bytes.constData(), sqlite3_uint64(bytes.size()),
                                SQLITE_TRANSIENT);
        return;
    }
    case QMetaType::Double:
    case QMetaType::Float:
        sqlite3_bind_double(m_stmt, index, value.toDouble());
        return;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Bool:
        sqlite3_bind_int64(m_stmt, index, value.toLongLong());
        return;
    default: {
        const QByteArray text = value.toString().toUtf8();
        // constData() of an empty array is "", so '' is stored, not NULL.
        sqlite3_bind_text64(m_stmt, index, text.constData(), sqlite3_uint64(text.size()),
                            SQLITE_TRANSIENT, SQLITE_UTF8);
        return;
    }
    }
}

int SqliteStatement::step()
{
    return sqlite3_step(m_stmt);
}

// sqlite3_reset() alone keeps the bound values. Clearing them too means that a parameter not bound
// again is NULL in the next run.
void SqliteStatement::reset()
{
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

int SqliteStatement::columnCount() const
{
    return sqlite3_column_count(m_stmt);
}

QVariant SqliteStatement::column(int index) const
{
    // The type is asked for before any value is read, since a conversion by a reader would leave
    // it undefined.
    switch (sqlite3_column_type(m_stmt, index)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(m_stmt, index)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_stmt, index));
    case SQLITE_TEXT: {
        // Text written by older tools may be in a Windows code page: read as
        // UTF-8 it would lose every byte that is not, so it is read as
        // Windows-1252 instead.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, index));
        // The size is taken after sqlite3_column_text(), so that it counts the bytes of the UTF-8
        // form.
        return QVariant(
            fromUtf8OrWindows1252(QByteArrayView(text, sqlite3_column_bytes(m_stmt, index))).text);
    }
    case SQLITE_BLOB: {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(m_stmt, index));
        const int size = sqlite3_column_bytes(m_stmt, index);
        // QByteArray("") is empty but not null, so an empty blob can still be told from a missing
        // one.
        return QVariant(size > 0 ? QByteArray(data, size) : QByteArray(""));
    }
    default:
        return QVariant();
    }
}

// Converts instead of checking the type: NULL comes back as 0, so use column() where the
// difference matters.
qint64 SqliteStatement::columnInt64(int index) const
{
    return sqlite3_column_int64(m_stmt, index);
}

QString quotedIdentifier(const QString& name)
{
    // Doubling inner quotes keeps them part of the name: a"b becomes "a""b".
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace orvane
