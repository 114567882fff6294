#pragma once

#include <QString>

struct sqlite3;

namespace orvane::DetailsUndo {

// The details of deleted dives, kept beside the undo store's copy of each
// dive so that undoing a delete brings them back byte for byte. Each
// per-dive table has a twin named "Orvane Deleted ..." with the undo
// entry's number in front of its own columns; SQLite copies the values
// itself. All steps run inside the delete's or the undo's transaction.

// Moves the details of the dive at rowId to the twins, under entry.
void keep(sqlite3* db, qint64 rowId, qint64 entry);
// Moves the details kept under entry back to the dive now at rowId.
void restore(sqlite3* db, qint64 entry, qint64 rowId);
// Drops the kept details of entries that the undo store no longer holds:
// those not in entryTable's entryColumn.
void dropForgotten(sqlite3* db, const QString& entryTable, const QString& entryColumn);

} // namespace orvane::DetailsUndo
