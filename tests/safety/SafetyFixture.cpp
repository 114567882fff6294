/*
 * Runs plain SQL on a logbook through TestLogbook::query and passes on the bare rows, or the first
 * cell of the first row where one value is wanted. Only tableSql allows for a result without rows.
 */
#include "SafetyFixture.h"

#include "DiveProfile.h"
#include "TestLogbook.h"

namespace SafetyFixture {

namespace {

QList<QVariantList> query(const QString& path, const QString& sql)
{
    return TestLogbook::query(path, sql).values;
}

} // namespace

QList<QVariantList> rows(const QString& path, const QString& sql)
{
    return query(path, sql);
}

QList<QVariantList> diveRows(const QString& path)
{
    // With rowid in front, the table's first column is at index 1 of each row.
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

QByteArray profileBytes(int n)
{
    // Only the two middle points depend on n: for n = 2 they are {3, 12} and {32, 12.5}.
    return orvane::DiveProfile({{0.0, 0.0}, {3.0, 10.0 + n}, {30.0 + n, 12.5}, {45.0, 0.0}})
        .serialize();
}

} // namespace SafetyFixture
