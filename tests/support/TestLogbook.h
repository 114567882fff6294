#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

// Logbook files made, changed and read back with the plain sqlite3 library,
// so that what the program did is checked by something other than itself.
namespace TestLogbook {

// A logbook made from the shipped schema, with one row per map: whole
// numbers and truth values as integers, other numbers as reals, byte arrays
// as blobs, null as NULL, anything else as text. With textColumns every REAL column is declared
// TEXT, as in a logbook written by another program, so that numbers stay text. Any file at the path
// is replaced.
void create(const QString& path, const QList<QVariantMap>& rows = {}, bool textColumns = false);
// Dives numbered 1..count, with a site name "Site n".
QList<QVariantMap> numberedDives(int count);

// Runs SQL on the file, from outside the program; a failure ends the test
// program with SQLite's complaint.
void execute(const QString& path, const QString& sql);

// How a query hands back numbers: with their storage class (qint64 for
// integers, double for reals), or every number as a double.
enum class Numbers { AsStored, AsDouble };

// What a query gives: its column names and its rows, each value as stored
// (numbers as asked, QString, QByteArray, or null).
struct Rows
{
    QStringList columns;
    QList<QVariantList> values;
};
Rows query(const QString& path, const QString& sql, Numbers numbers = Numbers::AsStored);

} // namespace TestLogbook
