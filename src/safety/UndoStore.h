#pragma once

#include "LogbookObserver.h"

#include <QString>
#include <functional>

struct sqlite3;

namespace orvane {

class DataControl;

// Deleted dives, kept in the logbook file itself so that a delete can be
// undone after a restart and a copy of the logbook carries its history. The
// table appears with the first delete, in the same transaction as that
// delete; the dive table itself is never changed by it. A kept dive comes
// back byte for byte, at its old rowid where that is free, else at the end.
class UndoStore : public LogbookObserver
{
public:
    // How many deletions are kept; older ones are dropped as new ones come.
    static constexpr int KeptDeletions = 100;
    static const QString& tableName();

    // Keeps every row that data deletes from now on.
    explicit UndoStore(DataControl& data);
    ~UndoStore() override;

    UndoStore(const UndoStore&) = delete;
    UndoStore& operator=(const UndoStore&) = delete;

    // Whether a deleted dive can be brought back: a logbook open for writing
    // with at least one kept deletion.
    bool canUndo() const;
    int keptCount() const { return m_kept; }

    // Brings back the most recently deleted dive and makes it current.
    // Returns its rowid. Errors are RuntimeError: 3021 when nothing is kept,
    // the store's own when the logbook is read-only or refuses the write.
    qint64 undoLastDelete();

    // Data another capability keeps beside each dive, in tables of its own,
    // kept and brought back with the dive inside the same transactions.
    // entry numbers the kept deletion; entries the store lets go of are
    // those no longer in entryTable's entryColumn.
    struct Companion
    {
        std::function<void(sqlite3* db, qint64 rowId, qint64 entry)> keep;
        std::function<void(sqlite3* db, qint64 entry, qint64 rowId)> restore;
        std::function<void(sqlite3* db, const QString& entryTable, const QString& entryColumn)>
            dropForgotten;
    };
    void setCompanion(Companion companion) { m_companion = std::move(companion); }

    // Called whenever canUndo() may have changed.
    void setChangedHandler(std::function<void()> handler) { m_changed = std::move(handler); }

    void logbookOpened(const QString& path) override;
    void logbookClosed() override;
    void rowDeleted(qint64 rowId) override;

private:
    void keep(sqlite3* db, const QString& table, qint64 rowId);
    qint64 restore(sqlite3* db, const QString& table);
    void changed();

    DataControl& m_data;
    int m_kept = 0;
    int m_keptAfterDelete = 0; // counted inside the delete's transaction
    std::function<void()> m_changed;
    Companion m_companion;
};

} // namespace orvane
