/*
 * Moves details between the per-dive tables and their twins with INSERT ... SELECT, so the values
 * pass through no C++ type. keep() creates the twins on demand, copies the rows under the entry's
 * number and then deletes the originals; restore() clears the target rowid, copies the rows back
 * and removes them from the twins. dropForgotten() compares the twins with the undo store's table
 * as it stands, so it belongs after the entries have been removed there.
 */
#include "DetailsUndo.h"

#include "DetailsStore.h"
#include "DetailsTables.h"
#include "SqlSteps.h"

#include <QVariant>

namespace orvane::DetailsUndo {

namespace {

const QString EntryColumn = QStringLiteral("Undo Entry");

QString twinOf(const QString& table)
{
    // The prefix is cut by length and not checked, so the table's name must begin with "Orvane ":
    // "Orvane Cylinders" becomes "Orvane Deleted Cylinders".
    return QStringLiteral("Orvane Deleted ") + table.mid(QStringLiteral("Orvane ").size());
}

// The table's columns but "Dive", quoted and joined.
QString otherColumns(sqlite3* db, const QString& table)
{
    QStringList quoted;
    for (const QString& column : SqlSteps::columns(db, table)) {
        // Left out because restore() puts a new rowid there.
        if (column != QLatin1String("Dive"))
            quoted << quotedIdentifier(column);
    }
    return quoted.join(u',');
}

void run(sqlite3* db, const QString& sql, qint64 first, qint64 second)
{
    // first goes to ?1 and second to ?2: keep() passes the rowid and then the entry, restore() the
    // entry and then the rowid.
    SqliteStatement statement = SqlSteps::prepare(db, sql);
    statement.bind(1, QVariant(first));
    statement.bind(2, QVariant(second));
    SqlSteps::step(db, statement);
}

} // namespace

void keep(sqlite3* db, qint64 rowId, qint64 entry)
{
    if (!DetailsTables::exist(db))
        return;
    for (const QString& table : DetailsTables::perDive()) {
        // CREATE TABLE AS carries over no primary key, so a twin can hold the same dive and
        // position under several entries.
        const QString twin = quotedIdentifier(twinOf(table));
        const QString columns = otherColumns(db, table);
        // The twin takes its column kinds from the table itself, so each
        // value keeps its storage class.
        SqlSteps::exec(db,
                       QStringLiteral("CREATE TABLE IF NOT EXISTS ") + twin
                           + QStringLiteral(" AS SELECT 0 AS ") + quotedIdentifier(EntryColumn)
                           + QStringLiteral(", * FROM ") + quotedIdentifier(table)
                           + QStringLiteral(" WHERE 0"));
        run(db,
            QStringLiteral("INSERT INTO ") + twin + QStringLiteral(" (")
                + quotedIdentifier(EntryColumn) + QStringLiteral(", \"Dive\", ") + columns
                + QStringLiteral(") SELECT ?2, \"Dive\", ") + columns + QStringLiteral(" FROM ")
                + quotedIdentifier(table) + QStringLiteral(" WHERE \"Dive\" = ?1"),
            rowId, entry);
    }
    // Comes after the loop because it deletes the dive's rows from all the tables, which must have
    // been copied by then.
    DetailsStore::remove(db, rowId);
}

void restore(sqlite3* db, qint64 entry, qint64 rowId)
{
    // Whatever a program that knew nothing of details left at this rowid
    // belongs to no dive: the kept details replace it.
    DetailsStore::remove(db, rowId);
    for (const QString& table : DetailsTables::perDive()) {
        const QString twin = twinOf(table);
        // The twins are made by the first keep(), so a missing one means that nothing was kept.
        if (!SqlSteps::tableExists(db, twin))
            continue;
        const QString columns = otherColumns(db, table);
        // ?2 takes the place of the kept Dive number, as the dive may come back at another rowid.
        run(db,
            QStringLiteral("INSERT INTO ") + quotedIdentifier(table)
                + QStringLiteral(" (\"Dive\", ") + columns + QStringLiteral(") SELECT ?2, ")
                + columns + QStringLiteral(" FROM ") + quotedIdentifier(twin)
                + QStringLiteral(" WHERE ") + quotedIdentifier(EntryColumn)
                + QStringLiteral(" = ?1 ORDER BY rowid"),
            entry, rowId);
        SqliteStatement drop = SqlSteps::prepare(
            db,
            QStringLiteral("DELETE FROM ") + quotedIdentifier(twin) + QStringLiteral(" WHERE ")
                + quotedIdentifier(EntryColumn) + QStringLiteral(" = ?1"));
        drop.bind(1, QVariant(entry));
        SqlSteps::step(db, drop);
    }
}

void dropForgotten(sqlite3* db, const QString& entryTable, const QString& entryColumn)
{
    for (const QString& table : DetailsTables::perDive()) {
        const QString twin = twinOf(table);
        if (!SqlSteps::tableExists(db, twin))
            continue;
        // An empty entryTable clears the twins completely. entryColumn must hold no NULL: NOT IN
        // would then never be true, and nothing would be deleted.
        SqlSteps::exec(db,
                       QStringLiteral("DELETE FROM ") + quotedIdentifier(twin)
                           + QStringLiteral(" WHERE ") + quotedIdentifier(EntryColumn)
                           + QStringLiteral(" NOT IN (SELECT ") + quotedIdentifier(entryColumn)
                           + QStringLiteral(" FROM ") + quotedIdentifier(entryTable)
                           + QStringLiteral(")"));
    }
}

} // namespace orvane::DetailsUndo
