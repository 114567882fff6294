/*
 * Builds, changes and reads logbook files through the SQLite C interface. Each public function
 * that takes a path opens its own connection and closes it before returning, so nothing is shared
 * between calls except the file. Failures to open a file, prepare a statement or run SQL end the
 * program through qFatal, so callers get no error to check.
 */
#include "TestLogbook.h"

#include <QFile>
#include <sqlite3.h>

namespace TestLogbook {

namespace {

sqlite3* openFile(const QString& path, int flags)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr) != SQLITE_OK)
        qFatal("cannot open %s: %s", qPrintable(path), sqlite3_errmsg(db));
    return db;
}

void run(sqlite3* db, const QString& sql)
{
    char* message = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK)
        qFatal("cannot run %s: %s", qPrintable(sql), message);
}

QString schemaText(bool textColumns)
{
    QFile schema(QStringLiteral(ORVANE_LOGBOOK_SCHEMA));
    if (!schema.open(QIODevice::ReadOnly))
        qFatal("cannot read the logbook schema");
    QString text = QString::fromUtf8(schema.readAll());
    // The pattern takes in the blank and the comma, so only a type directly between them is
    // changed. TEXT affinity makes SQLite turn a bound number into text as it is stored.
    if (textColumns)
        text.replace(QStringLiteral(" REAL,"), QStringLiteral(" TEXT,"));
    return text;
}

// Parameters count from 1 in SQLite. The variant's type picks the storage class, which the
// column's affinity may still change.
void bind(sqlite3_stmt* stmt, int i, const QVariant& value)
{
    if (value.isNull()) {
        sqlite3_bind_null(stmt, i);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        // SQLITE_TRANSIENT makes SQLite take its own copy; the local byte array is gone before the
        // statement is stepped.
        sqlite3_bind_blob(stmt, i, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        return;
    }
    case QMetaType::Double:
    case QMetaType::Float:
        sqlite3_bind_double(stmt, i, value.toDouble());
        return;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Bool:
        sqlite3_bind_int64(stmt, i, value.toLongLong());
        return;
    default: {
        const QByteArray text = value.toString().toUtf8();
        sqlite3_bind_text(stmt, i, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }
    }
}

// Columns count from 0 here, unlike the parameters of bind(). The type is asked for each value,
// since one SQLite column can hold different storage classes in different rows.
QVariant columnValue(sqlite3_stmt* stmt, int i, Numbers numbers)
{
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_NULL:
        return QVariant();
    case SQLITE_INTEGER:
        if (numbers == Numbers::AsStored)
            return QVariant(qint64(sqlite3_column_int64(stmt, i)));
        // A stored integer 12 comes back as 12.0 with AsDouble, so a test can compare numbers
        // without caring whether they were stored as integers or reals.
        return QVariant(sqlite3_column_double(stmt, i));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, i));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, i)),
                                   sqlite3_column_bytes(stmt, i)));
    default:
        // The length comes from SQLite, so text with a zero character inside is not cut short.
        return QVariant(
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)),
                              sqlite3_column_bytes(stmt, i)));
    }
}

} // namespace

void create(const QString& path, const QList<QVariantMap>& rows, bool textColumns)
{
    // Removed first, so that the schema runs on an empty database and no earlier rows remain.
    QFile::remove(path);
    sqlite3* db = openFile(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    // One transaction, so that thousands of rows take no longer than one.
    run(db, QStringLiteral("BEGIN"));
    run(db, schemaText(textColumns));
    for (const QVariantMap& row : rows) {
        // Each row gets its own statement with just the columns its map names; the others take the
        // schema's default or NULL.
        QStringList columns, marks;
        for (auto it = row.begin(); it != row.end(); ++it) {
            QString name = it.key();
            // A quote inside a name is doubled, as SQL asks: a"b becomes "a""b". The replacement
            // works on a copy, so the map's key stays as it was.
            columns << QLatin1Char('"') + name.replace(QLatin1Char('"'), QStringLiteral("\"\""))
                    + QLatin1Char('"');
            // The size is read before the mark is added, so the marks run ?1, ?2 and so on.
            marks << QStringLiteral("?%1").arg(marks.size() + 1);
        }
        const QString sql = QStringLiteral("INSERT INTO \"Orvane Fields Table\" (%1) VALUES (%2)")
                                .arg(columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
        sqlite3_stmt* insert = nullptr;
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &insert, nullptr) != SQLITE_OK)
            qFatal("cannot run %s: %s", qPrintable(sql), sqlite3_errmsg(db));
        // Walks the map in the same key order as the loop above, which is what matches values to
        // columns. For a row of numberedDives(), ?1 is "Dive Number" and ?2 is "Site Name".
        int i = 1;
        for (const QVariant& value : row)
            bind(insert, i++, value);
        if (sqlite3_step(insert) != SQLITE_DONE)
            qFatal("cannot run %s: %s", qPrintable(sql), sqlite3_errmsg(db));
        sqlite3_finalize(insert);
    }
    run(db, QStringLiteral("COMMIT"));
    sqlite3_close(db);
}

QList<QVariantMap> numberedDives(int count)
{
    QList<QVariantMap> rows;
    for (int n = 1; n <= count; ++n)
        rows.append({{QStringLiteral("Dive Number"), n},
                     {QStringLiteral("Site Name"), QStringLiteral("Site %1").arg(n)}});
    return rows;
}

void execute(const QString& path, const QString& sql)
{
    // Opened without the create flag, so a wrong path ends the program and does not leave a new
    // empty database behind.
    sqlite3* db = openFile(path, SQLITE_OPEN_READWRITE);
    run(db, sql);
    sqlite3_close(db);
}

Rows query(const QString& path, const QString& sql, Numbers numbers)
{
    sqlite3* db = openFile(path, SQLITE_OPEN_READONLY);
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK)
        qFatal("cannot run %s: %s", qPrintable(sql), sqlite3_errmsg(db));
    Rows rows;
    // Names are read before the first step, so they are filled in even when the query gives no
    // rows.
    for (int i = 0; i < sqlite3_column_count(stmt); ++i)
        rows.columns << QString::fromUtf8(sqlite3_column_name(stmt, i));
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        QVariantList row;
        for (int i = 0; i < rows.columns.size(); ++i)
            row << columnValue(stmt, i, numbers);
        rows.values << row;
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows;
}

} // namespace TestLogbook
