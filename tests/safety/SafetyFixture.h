#pragma once

#include "TestLogbook.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// Looks at logbook files with plain SQLite, so that what the safety code
// did is checked by something other than itself.
namespace SafetyFixture {

// Every row of the dive table in rowid order: the rowid, then each column
// as stored, with its storage class kept (qint64, double, QString,
// QByteArray, null).
QList<QVariantList> diveRows(const QString& path);
// The rows a query gives, each value with its storage class kept as above.
QList<QVariantList> rows(const QString& path, const QString& sql);
// The CREATE statement of a table, empty when there is none.
QString tableSql(const QString& path, const QString& table);
qint64 rowCount(const QString& path, const QString& table = QStringLiteral("Orvane Fields Table"));
// "ok" for a sound file, else SQLite's first complaint.
QString integrityCheck(const QString& path);

// A profile of a few points in the stored form, different for each n.
QByteArray profileBytes(int n);

} // namespace SafetyFixture
