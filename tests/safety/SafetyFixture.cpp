#include "SafetyFixture.h"

#include "DiveProfile.h"

#include <QFile>
#include <sqlite3.h>

namespace SafetyFixture {

namespace {

sqlite3* openRaw(const QString& path, int flags = SQLITE_OPEN_READONLY)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr) != SQLITE_OK)
        qFatal("cannot open %s: %s", qPrintable(path), sqlite3_errmsg(db));
    return db;
}

QVariant columnValue(sqlite3_stmt* stmt, int i)
{
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_NULL:
        return QVariant();
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(stmt, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, i));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, i)),
                                   sqlite3_column_bytes(stmt, i)));
    default:
        return QVariant(
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)),
                              sqlite3_column_bytes(stmt, i)));
    }
}

QList<QVariantList> query(const QString& path, const QString& sql)
{
    sqlite3* db = openRaw(path);
    sqlite3_stmt* stmt = nullptr;
    QList<QVariantList> rows;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK)
        qFatal("cannot run %s: %s", qPrintable(sql), sqlite3_errmsg(db));
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        QVariantList row;
        for (int i = 0; i < sqlite3_column_count(stmt); ++i)
            row << columnValue(stmt, i);
        rows << row;
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows;
}

} // namespace

QList<QVariantList> rows(const QString& path, const QString& sql)
{
    return query(path, sql);
}

QList<QVariantList> diveRows(const QString& path)
{
    return query(path,
                 QStringLiteral("SELECT rowid, * FROM \"Orvane Fields Table\" ORDER BY rowid"));
}

QString tableSql(const QString& path, const QString& table)
{
    const QList<QVariantList> rows
        = query(path,
                QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND "
                               "name = '%1'")
                    .arg(table));
    return rows.isEmpty() ? QString() : rows.first().first().toString();
}

qint64 rowCount(const QString& path, const QString& table)
{
    return query(path, QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table))
        .first()
        .first()
        .toLongLong();
}

QString integrityCheck(const QString& path)
{
    return query(path, QStringLiteral("PRAGMA integrity_check")).first().first().toString();
}

void execute(const QString& path, const QString& sql)
{
    sqlite3* db = openRaw(path, SQLITE_OPEN_READWRITE);
    char* message = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK)
        qFatal("cannot run %s: %s", qPrintable(sql), message);
    sqlite3_close(db);
}

QByteArray profileBytes(int n)
{
    return orvane::DiveProfile({{0.0, 0.0}, {3.0, 10.0 + n}, {30.0 + n, 12.5}, {45.0, 0.0}})
        .serialize();
}

} // namespace SafetyFixture
