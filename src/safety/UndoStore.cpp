/*
 * Keeps deleted dives in a table inside the logbook itself and puts the newest one back on
 * request. The data control calls keep() for a row about to be deleted, and undoLastDelete() hands
 * it restore() to run. Both leave the new number of entries in m_keptAfterDelete; m_kept, which
 * canUndo() reads, takes it over only in rowDeleted() or after restoreRow() has returned. A
 * restore that throws therefore leaves m_kept as it was.
 */
#include "UndoStore.h"

#include "DataControl.h"
#include "RecordErrors.h"
#include "SqlSteps.h"

#include <QFile>
#include <QSet>
#include <sqlite3.h>

namespace orvane {

namespace {

// The undo table's own columns; every other column is a dive field, kept
// without a declared type so that SQLite stores each value exactly as it was.
const QString EntryColumn = QStringLiteral("Undo Entry");
const QString DeletedAtColumn = QStringLiteral("Deleted At");
// The rowid the dive had, which restore() tries to give back.
const QString RowidColumn = QStringLiteral("Deleted Rowid");

QString quotedList(const QStringList& names)
{
    QStringList quoted;
    for (const QString& name : names)
        quoted << quotedIdentifier(name);
    return quoted.join(u',');
}

// SQLite compares column names without regard to case, so names are folded before they are looked
// up.
QSet<QString> folded(const QStringList& names)
{
    QSet<QString> set;
    for (const QString& name : names)
        set.insert(name.toCaseFolded());
    return set;
}

// The dive fields, as the dive table spells them, that the undo table holds.
QStringList sharedFields(sqlite3* db, const QString& table)
{
    // A field on one side only is left out: one since removed from the dive table has nowhere to
    // go.
    const QSet<QString> kept = folded(SqlSteps::columns(db, UndoStore::tableName()));
    const QSet<QString> own = folded({EntryColumn, DeletedAtColumn, RowidColumn});
    QStringList fields;
    for (const QString& field : SqlSteps::columns(db, table)) {
        if (kept.contains(field.toCaseFolded()) && !own.contains(field.toCaseFolded()))
            fields << field;
    }
    return fields;
}

qint64 countKept(sqlite3* db)
{
    SqliteStatement count = SqlSteps::prepare(
        db, QStringLiteral("SELECT count(*) FROM ") + quotedIdentifier(UndoStore::tableName()));
    SqlSteps::step(db, count);
    return count.columnInt64(0);
}

} // namespace

const QString& UndoStore::tableName()
{
    static const QString name = QStringLiteral("Orvane Deleted Dives");
    return name;
}

UndoStore::UndoStore(DataControl& data)
    : m_data(data)
{
    m_data.addObserver(this);
    m_data.setDeletedRowKeeper(
        [this](sqlite3* db, const QString& table, qint64 rowId) { keep(db, table, rowId); });
    // A logbook opened before this object became an observer went unnoticed, so its entries are
    // counted here.
    if (m_data.isOpen())
        logbookOpened(m_data.DatabaseName());
}

UndoStore::~UndoStore()
{
    // The keeper holds a pointer to this object, so it must be gone before the object is.
    m_data.setDeletedRowKeeper({});
    m_data.removeObserver(this);
}

bool UndoStore::canUndo() const
{
    return m_kept > 0 && m_data.isOpen() && !m_data.isReadOnly();
}

// Copies the row into the undo table while it is still in the dive table, so this must run before
// the deletion.
void UndoStore::keep(sqlite3* db, const QString& table, qint64 rowId)
{
    const QString undo = quotedIdentifier(tableName());
    const QStringList fields = SqlSteps::columns(db, table);
    if (!SqlSteps::tableExists(db, tableName())) {
        SqlSteps::exec(db,
                       QStringLiteral("CREATE TABLE %1 (%2 INTEGER PRIMARY KEY, %3 TEXT, "
                                      "%4 INTEGER, ")
                               .arg(undo, quotedIdentifier(EntryColumn),
                                    quotedIdentifier(DeletedAtColumn),
                                    quotedIdentifier(RowidColumn))
                           + quotedList(fields) + QStringLiteral(")"));
    } else {
        // A field added to the dive table since the undo table was made.
        const QSet<QString> kept = folded(SqlSteps::columns(db, tableName()));
        // Entries kept before the field existed read NULL there.
        for (const QString& field : fields) {
            if (!kept.contains(field.toCaseFolded()))
                SqlSteps::exec(db,
                               QStringLiteral("ALTER TABLE ") + undo
                                   + QStringLiteral(" ADD COLUMN ") + quotedIdentifier(field));
        }
    }

    // SQLite copies the values itself: nothing passes through a conversion.
    SqliteStatement copy = SqlSteps::prepare(
        db,
        QStringLiteral("INSERT INTO ") + undo + QStringLiteral(" (")
            + quotedList(QStringList{DeletedAtColumn, RowidColumn} + fields)
            + QStringLiteral(") SELECT strftime('%Y-%m-%d %H:%M:%S', 'now'), rowid, ")
            + quotedList(fields) + QStringLiteral(" FROM ") + quotedIdentifier(table)
            + QStringLiteral(" WHERE rowid = ?1"));
    copy.bind(1, QVariant(rowId));
    SqlSteps::step(db, copy);
    if (sqlite3_changes(db) != 1)
        throw RecordErrors::noCurrentRecord();
    // The companion gets the dive's rowid and the entry's number; the latter is read before it
    // runs, since an insert of its own would change it.
    if (m_companion.keep)
        m_companion.keep(db, rowId, sqlite3_last_insert_rowid(db));

    // SQLite normally numbers a new entry one past the largest, so the highest numbers are the
    // newest. With a limit of 3, entries 4 to 7 would lose 4.
    SqliteStatement trim = SqlSteps::prepare(
        db,
        QStringLiteral("DELETE FROM %1 WHERE %2 NOT IN (SELECT %2 FROM %1 ORDER BY %2 DESC "
                       "LIMIT ?1)")
            .arg(undo, quotedIdentifier(EntryColumn)));
    trim.bind(1, KeptDeletions);
    SqlSteps::step(db, trim);
    // sqlite3_changes() still speaks of the trim here; another INSERT or DELETE in between would
    // overwrite the count.
    if (m_companion.dropForgotten && sqlite3_changes(db) > 0)
        m_companion.dropForgotten(db, tableName(), EntryColumn);
    m_keptAfterDelete = int(countKept(db));
}

// Takes the newest entry, copies it back, lets the companion follow, then removes the entry, so
// that repeated calls go back through the deletions one by one.
qint64 UndoStore::restore(sqlite3* db, const QString& table)
{
    if (!SqlSteps::tableExists(db, tableName()))
        throw RuntimeError(RecordErrors::NoCurrentRecord,
                           QStringLiteral("There is no deleted dive to bring back."));
    const QString undo = quotedIdentifier(tableName());
    SqliteStatement newest = SqlSteps::prepare(
        db,
        QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY %1 DESC LIMIT 1")
            .arg(quotedIdentifier(EntryColumn), quotedIdentifier(RowidColumn), undo));
    if (!SqlSteps::step(db, newest))
        throw RuntimeError(RecordErrors::NoCurrentRecord,
                           QStringLiteral("There is no deleted dive to bring back."));
    // Read out before the reset, after which the columns are no longer valid.
    const qint64 entry = newest.columnInt64(0);
    const qint64 oldRowId = newest.columnInt64(1);
    newest.reset();

    // Its old place when that is free, else the end of the logbook.
    SqliteStatement taken
        = SqlSteps::prepare(db,
                            QStringLiteral("SELECT 1 FROM ") + quotedIdentifier(table)
                                + QStringLiteral(" WHERE rowid = ?1"));
    taken.bind(1, QVariant(oldRowId));
    const bool placeTaken = oldRowId <= 0 || SqlSteps::step(db, taken);
    taken.reset();

    const QStringList fields = sharedFields(db, table);
    SqliteStatement put = SqlSteps::prepare(
        db,
        QStringLiteral("INSERT INTO ") + quotedIdentifier(table) + QStringLiteral(" (rowid, ")
            + quotedList(fields) + QStringLiteral(") SELECT ?1, ") + quotedList(fields)
            + QStringLiteral(" FROM ") + undo + QStringLiteral(" WHERE ")
            + quotedIdentifier(EntryColumn) + QStringLiteral(" = ?2"));
    // For a NULL rowid SQLite normally picks one past the largest: a dive from row 12 returns to
    // 12 when that is free, else goes to 41 when the last row is 40.
    put.bind(1, placeTaken ? QVariant() : QVariant(oldRowId));
    put.bind(2, QVariant(entry));
    SqlSteps::step(db, put);
    // Read before the companion runs, as an insert of its own would change the value.
    const qint64 restored = sqlite3_last_insert_rowid(db);
    if (m_companion.restore)
        m_companion.restore(db, entry, restored);

    SqliteStatement drop
        = SqlSteps::prepare(db,
                            QStringLiteral("DELETE FROM ") + undo + QStringLiteral(" WHERE ")
                                + quotedIdentifier(EntryColumn) + QStringLiteral(" = ?1"));
    drop.bind(1, QVariant(entry));
    SqlSteps::step(db, drop);
    m_keptAfterDelete = int(countKept(db));
    return restored;
}

qint64 UndoStore::undoLastDelete()
{
    // Only an open, writable logbook is refused here for having no entries; a closed or read-only
    // one is left to restoreRow().
    if (m_kept <= 0 && m_data.isOpen() && !m_data.isReadOnly())
        throw RuntimeError(RecordErrors::NoCurrentRecord,
                           QStringLiteral("There is no deleted dive to bring back."));
    const qint64 restored = m_data.restoreRow(
        [this](sqlite3* db, const QString& table) { return restore(db, table); });
    m_kept = m_keptAfterDelete;
    changed();
    return restored;
}

void UndoStore::logbookOpened(const QString&)
{
    m_kept = 0;
    try {
        // On the logbook's own connection: a second one would cost the start
        // another opening of the file.
        m_data.readBeside([this](sqlite3* db) {
            if (SqlSteps::tableExists(db, tableName()))
                m_kept = int(countKept(db));
        });
    } catch (const RuntimeError& error) {
        // A failed count is only logged: m_kept stays 0, so canUndo() says no, and the opening
        // goes on.
        qWarning("Counting the deleted dives: %s", error.what());
    }
    changed();
}

void UndoStore::logbookClosed()
{
    m_kept = 0;
    changed();
}

void UndoStore::rowDeleted(qint64)
{
    // keep() counted before the row went; now that the deletion is done, its count holds.
    m_kept = m_keptAfterDelete;
    changed();
}

void UndoStore::changed()
{
    if (m_changed)
        m_changed();
}

} // namespace orvane
