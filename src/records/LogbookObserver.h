#pragma once

#include <QString>
#include <QStringList>

namespace orvane {

struct LogbookRow;

// Told what the data control does to its logbook, so that windows beside the
// main one (the dive list, the undo store) can follow it. Calls come on the
// thread that drives the data control, after the step succeeded, except
// rowDeleting, which comes before the row goes.
class LogbookObserver
{
public:
    virtual ~LogbookObserver() = default;

    // A logbook was opened (Refresh) or closed (Close, Refresh, destruction).
    virtual void logbookOpened(const QString& path) { Q_UNUSED(path); }
    virtual void logbookClosed() { }
    // The logbook is about to be closed, its pending changes written: the
    // last chance to let go of connections of one's own, so that the file is
    // complete and free once it is closed.
    virtual void logbookClosing() { }
    // A row was appended or changed.
    virtual void rowWritten(qint64 rowId) { Q_UNUSED(rowId); }
    // A row is about to be removed; row holds its stored values in the order
    // of columns.
    virtual void rowDeleting(const LogbookRow& row, const QStringList& columns)
    {
        Q_UNUSED(row);
        Q_UNUSED(columns);
    }
    virtual void rowDeleted(qint64 rowId) { Q_UNUSED(rowId); }
    // The cursor stands on another row (0: no row current).
    virtual void currentRowChanged(qint64 rowId) { Q_UNUSED(rowId); }
    // The data control is being destroyed: an observer that outlives it must
    // not call it again, not even to remove itself.
    virtual void dataControlDestroyed() {}
};

} // namespace orvane
