/*
 * Keeps a cursor over a logbook's rows, shows the current row in the bound controls and writes
 * back what they and Fields() hold. A move first calls flush(), which collects and writes the
 * pending values, then changes the cursor, and showAll() finally refreshes the controls and tells
 * the observers. Recordset and DataControl both work on the one Impl, so a change through either
 * is seen by the other. Refresh() has to open the file before the record set is used, as
 * requireOpen() throws without one.
 */
#include "DataControl.h"

#include "FieldKinds.h"
#include "LogbookFile.h"
#include "LogbookPrefetch.h"
#include "RecordErrors.h"
#include "StoredValues.h"

#include <QDebug>
#include <QMap>
#include <QSet>

#include <exception>
#include <limits>
#include <optional>

namespace orvane {

// The state behind both public classes. enterRow() and leaveRow() set position, flags and row
// together; use them rather than setting the position alone, or BOF and Eof will disagree with it.
struct DataControl::Impl
{
    // Where the cursor stands. Deleted keeps the removed row's rowid so that
    // the next move steps from where it was.
    enum class Position { Bof, Row, Deleted, Eof };

    QString databaseName;
    std::unique_ptr<LogbookFile> file;
    WriterLeaseSource leaseSource;
    std::unique_ptr<WriterLease> lease;
    std::unique_ptr<OpenedLogbook> openedAhead; // for the next open only
    QString readOnlyReason; // empty while the logbook may be written
    DeletedRowKeeper keeper;
    DataControl::RowRemovalStep removalStep;
    QList<BoundControl*> controls;
    QList<LogbookObserver*> observers;
    // -1 is neither a rowid told before nor the 0 that stands for no row, so the first showAll()
    // after an open reports even an empty logbook.
    qint64 toldRowId = -1; // the current row observers were last told of

    Position position = Position::Bof;
    // Kept beside the position because an empty table sets both flags, which one position cannot
    // express.
    bool bof = true;
    bool eof = true;
    LogbookRow row; // the current row; rowId also marks a deleted row
    Recordset::EditMode mode = Recordset::EditMode::None;
    // Column index to stored value, already converted by setValue().
    QMap<int, QVariant> fieldSets; // set through Fields() since Edit/AddNew
    // Empty means not counted yet. Inserts, deletes and restores adjust it only once it has a
    // value.
    std::optional<qint64> count; // counted on first use, then kept current

    LogbookFile& requireOpen() const
    {
        if (!file)
            throw RecordErrors::noLogbookOpen();
        return *file;
    }

    LogbookFile& requireWritable() const
    {
        // The open check comes first, so a closed logbook is reported as closed and not as
        // read-only.
        LogbookFile& open = requireOpen();
        if (!readOnlyReason.isEmpty())
            throw RecordErrors::openedReadOnly(open.path(), readOnlyReason);
        return open;
    }

    int requireColumn(const QString& fieldName) const
    {
        const int column = requireOpen().columnIndex(fieldName);
        if (column < 0)
            throw RecordErrors::unknownField(fieldName);
        return column;
    }

    bool rowCurrent() const { return position == Position::Row; }

    // ---- showing ----

    QVariant shownValue(const BoundControl& control) const
    {
        // While a row is being added, the cursor and its row stay as they were underneath; the
        // controls must show Null instead of that row's values.
        if (!rowCurrent() || mode == Recordset::EditMode::Adding)
            return QVariant();
        const int column = file->columnIndex(control.boundField());
        if (column < 0)
            return QVariant();
        return StoredValues::toFieldValue(FieldKinds::kindOf(control.boundField()),
                                          row.values.value(column));
    }

    // Controls in keep are not shown their stored value again, so text that was refused stays in
    // its box for the diver to correct.
    void show(BoundControl* control, const QSet<BoundControl*>& keep = {}) const
    {
        const bool shown = file && (rowCurrent() || mode == Recordset::EditMode::Adding);
        // A logbook open read-only is shown, but takes no typing; nor does a
        // control whose field the table lacks, as nothing typed there could
        // ever be stored.
        control->setRowAvailable(shown && readOnlyReason.isEmpty()
                                 && file->columnIndex(control->boundField()) >= 0);
        if (!keep.contains(control))
            control->showFieldValue(shown ? shownValue(*control) : QVariant());
    }

    void showAll(const QSet<BoundControl*>& keep = {})
    {
        // A copy is walked, so a control that is added or removed during the loop does not upset
        // it.
        const QList<BoundControl*> snapshot = controls;
        for (BoundControl* control : snapshot)
            show(control, keep);
        // An unwritten new row does not count as a change: the row under it is still the current
        // one for observers.
        const qint64 current = file && rowCurrent() ? row.rowId : 0;
        if (current != toldRowId) {
            toldRowId = current;
            tell([current](LogbookObserver* o) { o->currentRowChanged(current); });
        }
    }

    template <typename Call> void tell(Call call) const
    {
        // A copy again, as an observer may remove itself while being told.
        const QList<LogbookObserver*> snapshot = observers;
        for (LogbookObserver* observer : snapshot)
            call(observer);
    }

    // ---- writing ----

    struct Pending
    {
        // What can be written, by column.
        QMap<int, QVariant> values;
        // Controls whose content could not be converted.
        QSet<BoundControl*> refused;
        // The first such failure, the one that gets thrown.
        std::optional<RuntimeError> refusal;
    };

    // Whether a control holds the very text of a value assigned through
    // Fields() since Edit/AddNew. The assignment is kept then: it tells the
    // empty text from Null, which an empty box cannot.
    bool showsAssignedValue(const BoundControl& control, int column) const
    {
        if (mode == Recordset::EditMode::None || !fieldSets.contains(column))
            return false;
        const QVariant typed = control.pendingValue();
        if (typed.typeId() != QMetaType::QString)
            return false;
        const FieldKind kind = FieldKinds::kindOf(control.boundField());
        const QVariant assigned = StoredValues::toFieldValue(kind, fieldSets.value(column));
        return FieldKinds::toDisplayText(kind, assigned) == typed.toString();
    }

    // Gathers the values assigned through Fields() and lays the changed controls over them, so
    // typed text wins over an assignment to the same column unless both say the same. It writes
    // nothing and does not throw for a refused value; flush() decides what becomes of it.
    Pending collectPending() const
    {
        Pending pending;
        if (mode != Recordset::EditMode::None)
            pending.values = fieldSets;
        const QList<BoundControl*> snapshot = controls;
        for (BoundControl* control : snapshot) {
            if (!control->hasPendingChange())
                continue;
            const QString field = control->boundField();
            const int column = file->columnIndex(field);
            if (showsAssignedValue(*control, column))
                continue;
            try {
                // Thrown inside the try, so a control without a column is refused like a value
                // that does not convert, and the other controls are still collected.
                if (column < 0)
                    throw RecordErrors::unknownField(field);
                pending.values.insert(column,
                                      StoredValues::fromControl(field, control->pendingValue()));
            } catch (const RuntimeError& error) {
                // The field keeps its stored value; the text stays in its box.
                pending.values.remove(column);
                pending.refused.insert(control);
                if (!pending.refusal)
                    pending.refusal = error;
            }
        }
        return pending;
    }

    // Reads the current row back as it is stored. If it has gone from the file, the cursor becomes
    // Deleted instead of showing stale values.
    void reloadRow()
    {
        if (rowCurrent() && !file->row(row.rowId, &row))
            leaveRow(Position::Deleted);
    }

    // Takes the cursor off its row. For Deleted the row is kept and neither flag is set, so a move
    // in either direction is still possible.
    void leaveRow(Position to)
    {
        position = to;
        bof = false;
        eof = false;
        if (to != Position::Deleted)
            row = LogbookRow();
        if (to == Position::Bof || to == Position::Eof) {
            (to == Position::Bof ? bof : eof) = true;
            // At either end of an empty table both flags are set.
            if (file->isEmpty())
                bof = eof = true;
        }
    }

    void enterRow(const LogbookRow& found)
    {
        row = found;
        position = Position::Row;
        bof = false;
        eof = false;
    }

    // Forgets the edit. Call it only once the assigned values are written or meant to be dropped.
    void endChange()
    {
        mode = Recordset::EditMode::None;
        fieldSets.clear();
    }

    // Writes what is pending on the row being left: the row being added, or
    // the current row with its Edit values and every bound control that
    // differs from it. Values that cannot become their field's kind stay
    // pending in their controls and are reported after the rest is written.
    // A new row with such a value is kept open, unwritten, unless the record
    // set is closing and it would otherwise be lost. Returns whether a row was
    // written.
    bool flush(bool closing, bool explicitUpdate)
    {
        Pending pending = collectPending();
        bool written = false;
        if (mode == Recordset::EditMode::Adding) {
            // Thrown before anything is inserted. The mode and the assigned values are untouched,
            // so the diver can correct the box and go on with the same new row.
            if (pending.refusal && !closing)
                throw *pending.refusal;
            // A new row left empty is dropped when the cursor moves on, but an explicit Update
            // writes it even without values.
            if (!pending.values.isEmpty() || explicitUpdate) {
                const qint64 added = file->insert(pending.values);
                tell([added](LogbookObserver* o) { o->rowWritten(added); });
                if (count)
                    ++*count;
                if (bof && eof) {
                    // The table is no longer empty; the cursor stands after
                    // its one row, so MovePrevious reaches it.
                    bof = false;
                    position = Position::Eof;
                }
                // In this branch the cursor does not go to the new row; it stays where it stood
                // before AddNew.
                written = true;
            }
        } else if (rowCurrent() && !pending.values.isEmpty()) {
            // Needs no Edit first: text typed into a control is written in the plain mode too.
            file->update(row.rowId, pending.values);
            const qint64 changed = row.rowId;
            tell([changed](LogbookObserver* o) { o->rowWritten(changed); });
            written = true;
        }
        // Reached only when the write did not throw. After a failed insert or update the mode and
        // the assigned values are still there for another try.
        endChange();
        if (pending.refusal) {
            if (!closing) {
                // The accepted values are already stored, so the row is read back and shown,
                // except in the refused boxes.
                reloadRow();
                showAll(pending.refused);
            }
            // The callers flush before they move, so this exception leaves the cursor on the row
            // with the refused value.
            throw *pending.refusal;
        }
        return written;
    }

    // Closes the record set, writing what is pending first. The file is
    // closed even when that write fails; the failure is reported afterwards.
    void close()
    {
        if (!file)
            return;
        std::exception_ptr failure;
        try {
            flush(true, false);
        } catch (...) {
            failure = std::current_exception();
        }
        // Told while the file is still open, so observers can use it one last time;
        // logbookClosed() follows when it is gone.
        tell([](LogbookObserver* o) { o->logbookClosing(); });
        file.reset();
        // The lease is given up after the file, so it covers the whole time the file is open.
        lease.reset();
        readOnlyReason.clear();
        tell([](LogbookObserver* o) { o->logbookClosed(); });
        endChange();
        position = Position::Bof;
        bof = eof = true;
        row = LogbookRow();
        count.reset();
        toldRowId = -1;
        // The boxes keep their text: a refused value stays where the diver
        // can see it.
        const QList<BoundControl*> snapshot = controls;
        for (BoundControl* control : snapshot)
            control->setRowAvailable(false);
        // By now everything is closed and reset, so a caller that catches this has a closed record
        // set.
        if (failure)
            std::rethrow_exception(failure);
    }

    void open()
    {
        // Taken out at once, so an offered logbook serves one open at most, even when this one
        // fails.
        std::unique_ptr<OpenedLogbook> ahead = std::move(openedAhead);
        try {
            QString refusal;
            if (leaseSource) {
                lease = leaseSource(databaseName, &refusal);
                // The reason must not stay empty: isReadOnly() and requireWritable() recognise a
                // read-only logbook by that text alone.
                if (!lease && refusal.isEmpty())
                    refusal = QStringLiteral("it may not be written.");
            }
            // Without a lease source no permission is asked for and the file is opened for
            // writing.
            const bool writable = !leaseSource || lease;
            // An offered logbook is used only when writing is allowed and its path is exactly the
            // wanted name; otherwise the file is opened here.
            if (!writable || !ahead || ahead->file->path() != databaseName)
                ahead.reset();
            // Only the file is moved out. The offer itself stays, and its first row is used
            // further down.
            file = ahead ? std::move(ahead->file)
                         : std::make_unique<LogbookFile>(databaseName,
                                                         writable ? LogbookFile::Access::ReadWrite
                                                                  : LogbookFile::Access::ReadOnly);
            readOnlyReason = writable ? QString() : refusal;
        } catch (const RuntimeError&) {
            lease.reset();
            const QList<BoundControl*> snapshot = controls;
            for (BoundControl* control : snapshot)
                control->setRowAvailable(false);
            throw;
        }
        // Observers hear of the logbook before showAll() tells them its first current row.
        tell([this](LogbookObserver* o) { o->logbookOpened(file->path()); });
        LogbookRow found;
        if (ahead ? ahead->hasFirst : file->first(&found))
            enterRow(ahead ? ahead->first : found);
        else
            leaveRow(Position::Bof);
        showAll();
    }

    void moveTo(qint64 rowId)
    {
        requireOpen();
        // The pending write comes before the lookup, so it is kept even when the wanted row does
        // not exist.
        flush(false, false);
        LogbookRow found;
        if (!file->row(rowId, &found)) {
            reloadRow();
            showAll();
            throw RecordErrors::noCurrentRecord();
        }
        enterRow(found);
        showAll();
    }

    enum class Move { First, Last, Next, Previous };

    // Writes what is pending, then steps. Running off an end is no error the first time: from the
    // last row, Next sets Eof and returns. A second Next finds eof set, leaves ok false and
    // throws. Previous does the same at the other end, while First and Last throw on an empty
    // table.
    void move(Move where)
    {
        requireOpen();
        flush(false, false);

        LogbookRow found;
        bool ok = false;
        switch (where) {
        case Move::First:
            ok = file->first(&found);
            break;
        case Move::Last:
            ok = file->last(&found);
            break;
        case Move::Next:
            if (eof)
                break;
            if (position == Position::Bof)
                ok = file->first(&found);
            else if (position == Position::Deleted)
                // SQLite may give a row added since the delete the freed
                // rowid; it still comes after the deleted one.
                ok = file->atOrAfter(row.rowId, &found);
            else
                ok = file->after(row.rowId, &found);
            if (!ok) {
                leaveRow(Position::Eof);
                showAll();
                return;
            }
            break;
        case Move::Previous:
            if (bof)
                break;
            // After a delete the step starts from the removed rowid: with rows 3, 5 and 8 and 5
            // deleted, Previous goes to 3 and Next to 8.
            ok = position == Position::Eof ? file->last(&found) : file->before(row.rowId, &found);
            if (!ok) {
                leaveRow(Position::Bof);
                showAll();
                return;
            }
            break;
        }
        if (!ok) {
            // Nothing to move to; show what the pending write left behind.
            reloadRow();
            showAll();
            throw RecordErrors::noCurrentRecord();
        }
        // Only a successful lookup gets here, so a failed move does not replace the row.
        enterRow(found);
        showAll();
    }
};

// ---- Recordset::Field ----

Recordset::Field::Field(Recordset& set, QString name)
    : m_set(set)
    , m_name(std::move(name))
{
}

QVariant Recordset::Field::Value() const
{
    DataControl::Impl& d = *m_set.m_owner.d;
    const int column = d.requireColumn(m_name);
    const FieldKind kind = FieldKinds::kindOf(m_name);
    // A value assigned since Edit or AddNew is read back before it is written. Text typed into a
    // control is not seen here until it has been flushed.
    if (d.mode != EditMode::None && d.fieldSets.contains(column))
        return StoredValues::toFieldValue(kind, d.fieldSets.value(column));
    // A field not yet assigned on a new row is Null, not the value of the row underneath.
    if (d.mode == EditMode::Adding)
        return QVariant();
    if (!d.rowCurrent())
        throw RecordErrors::noCurrentRecord();
    return StoredValues::toFieldValue(kind, d.row.values.value(column));
}

void Recordset::Field::setValue(const QVariant& value)
{
    DataControl::Impl& d = *m_set.m_owner.d;
    const int column = d.requireColumn(m_name);
    if (d.mode == EditMode::None)
        throw RecordErrors::notEditing();
    // Converted before it is stored in the map, so if the conversion throws, the earlier
    // assignment remains.
    d.fieldSets.insert(column, StoredValues::toStored(m_name, value));
}

// ---- Recordset ----

Recordset::Recordset(DataControl& owner)
    : m_owner(owner)
{
}

bool Recordset::BOF() const
{
    m_owner.d->requireOpen();
    return m_owner.d->bof;
}

bool Recordset::Eof() const
{
    m_owner.d->requireOpen();
    return m_owner.d->eof;
}

Recordset::EditMode Recordset::editMode() const
{
    return m_owner.d->mode;
}

void Recordset::MoveFirst()
{
    m_owner.d->move(DataControl::Impl::Move::First);
}

void Recordset::MoveLast()
{
    m_owner.d->move(DataControl::Impl::Move::Last);
}

void Recordset::MoveNext()
{
    m_owner.d->move(DataControl::Impl::Move::Next);
}

void Recordset::MovePrevious()
{
    m_owner.d->move(DataControl::Impl::Move::Previous);
}

void Recordset::AddNew()
{
    DataControl::Impl& d = *m_owner.d;
    d.requireWritable();
    // The row being left, or a new row still open from an earlier AddNew, is written before the
    // next one begins.
    d.flush(false, false);
    // Set before showAll(), which then empties the controls.
    d.mode = EditMode::Adding;
    d.showAll();
}

void Recordset::Edit()
{
    DataControl::Impl& d = *m_owner.d;
    d.requireWritable();
    if (d.mode == EditMode::Adding) {
        // Leaving the new row writes it, as any other step away would.
        d.flush(false, false);
        d.reloadRow();
        d.showAll();
    }
    if (!d.rowCurrent())
        throw RecordErrors::noCurrentRecord();
    // A second Edit on the same row keeps the values assigned so far, as nothing is cleared here.
    d.mode = EditMode::Editing;
}

void Recordset::Update()
{
    DataControl::Impl& d = *m_owner.d;
    d.requireOpen();
    if (d.mode == EditMode::None)
        throw RecordErrors::notEditing();
    // The true makes a new row count even when no field was filled.
    d.flush(false, true);
    // A new row goes to the end; the cursor stays where it stood.
    d.reloadRow();
    d.showAll();
}

void Recordset::Delete()
{
    DataControl::Impl& d = *m_owner.d;
    LogbookFile& file = d.requireWritable();
    // A new row is written, not deleted: the delete applies to the row the cursor stood on before
    // AddNew.
    if (d.mode == EditMode::Adding) {
        d.flush(false, false);
        d.reloadRow();
    }
    if (!d.rowCurrent())
        throw RecordErrors::noCurrentRecord();
    // What was typed on the row goes with it.
    const LogbookRow removed = d.row;
    // Told before the removal, with a copy of the row, so observers can still save what it held.
    d.tell([&](LogbookObserver* o) { o->rowDeleting(removed, file.columns()); });
    // The keeper runs before the removal step, so it sees the tables before that step changes
    // them.
    const LogbookFile::WriteStep keep = [&](sqlite3* db) {
        if (d.keeper)
            d.keeper(db, file.table(), removed.rowId);
        if (d.removalStep)
            d.removalStep(db, removed.rowId);
    };
    // If this throws, the mode, the count and the cursor stay as they were, because they are
    // updated only afterwards.
    file.remove(removed.rowId, keep);
    d.tell([&](LogbookObserver* o) { o->rowDeleted(removed.rowId); });
    d.endChange();
    if (d.count)
        --*d.count;
    d.leaveRow(DataControl::Impl::Position::Deleted);
    d.showAll();
}

qint32 Recordset::RecordCount()
{
    DataControl::Impl& d = *m_owner.d;
    LogbookFile& file = d.requireOpen();
    if (!d.count)
        d.count = file.count();
    // Held at 2147483647, the largest value the return type can take.
    return qint32(qMin<qint64>(*d.count, std::numeric_limits<qint32>::max()));
}

bool Recordset::hasRows()
{
    DataControl::Impl& d = *m_owner.d;
    LogbookFile& file = d.requireOpen();
    // Uses a count that is already known, else asks only whether the table is empty and leaves the
    // rows uncounted.
    return d.count ? *d.count != 0 : !file.isEmpty();
}

Recordset::Field Recordset::Fields(const QString& name)
{
    // An unknown name throws here, before a Field is made.
    m_owner.d->requireColumn(name);
    return Field(*this, name);
}

qint64 Recordset::currentRowId() const
{
    // 0 stands for no current row, which includes a deleted one. While a row is being added, this
    // is still the row underneath.
    return m_owner.d->file && m_owner.d->rowCurrent() ? m_owner.d->row.rowId : 0;
}

void Recordset::MoveTo(qint64 rowId)
{
    m_owner.d->moveTo(rowId);
}

// ---- DataControl ----

DataControl::DataControl()
    : d(std::make_unique<Impl>())
    , m_recordset(*this)
{
}

DataControl::~DataControl()
{
    // A destructor must not let an exception out, so a failed last write is only logged.
    try {
        d->close();
    } catch (const RuntimeError& error) {
        qWarning("Closing the logbook: %s", error.what());
    } catch (const std::exception& error) {
        qWarning("Closing the logbook: %s", error.what());
    }
    // Last of all, while the observer list still exists.
    d->tell([](LogbookObserver* o) { o->dataControlDestroyed(); });
}

QString DataControl::DatabaseName() const
{
    return d->databaseName;
}

void DataControl::setDatabaseName(const QString& path)
{
    // Only noted; a logbook already open stays open until Refresh().
    d->databaseName = path;
}

void DataControl::Refresh()
{
    // When the last write fails, close() throws after closing and open() is not reached, so the
    // record set stays closed.
    d->close();
    d->open();
}

bool DataControl::isOpen() const
{
    return d->file != nullptr;
}

void DataControl::writePending()
{
    d->requireOpen();
    d->flush(false, false);
    // Read back so that the controls show the values as stored, not as typed.
    d->reloadRow();
    d->showAll();
}

QStringList DataControl::missingBoundFields() const
{
    QStringList missing;
    if (!d->file)
        return missing;
    for (const BoundControl* control : std::as_const(d->controls)) {
        const QString field = control->boundField();
        // Several controls may share a field; its name is listed once.
        if (d->file->columnIndex(field) < 0 && !missing.contains(field))
            missing << field;
    }
    return missing;
}

void DataControl::DatabaseHandle::Close()
{
    m_owner.d->close();
}

DataControl::DatabaseHandle DataControl::Database()
{
    return DatabaseHandle(*this);
}

Recordset& DataControl::recordset()
{
    d->requireOpen();
    return m_recordset;
}

void DataControl::addBoundControl(BoundControl* control)
{
    if (!control || d->controls.contains(control))
        return;
    d->controls.append(control);
    // A control that joins an open logbook is filled at once and need not wait for the next move.
    if (d->file)
        d->show(control);
    else
        control->setRowAvailable(false);
}

void DataControl::removeBoundControl(BoundControl* control)
{
    d->controls.removeAll(control);
}

void DataControl::addObserver(LogbookObserver* observer)
{
    if (observer && !d->observers.contains(observer))
        d->observers.append(observer);
}

void DataControl::removeObserver(LogbookObserver* observer)
{
    d->observers.removeAll(observer);
}

void DataControl::offerOpened(std::unique_ptr<OpenedLogbook> opened)
{
    d->openedAhead = std::move(opened);
}

void DataControl::setWriterLeaseSource(WriterLeaseSource source)
{
    d->leaseSource = std::move(source);
}

bool DataControl::isReadOnly() const
{
    return d->file && !d->readOnlyReason.isEmpty();
}

QString DataControl::readOnlyReason() const
{
    return d->file ? d->readOnlyReason : QString();
}

void DataControl::setDeletedRowKeeper(DeletedRowKeeper keeper)
{
    d->keeper = std::move(keeper);
}

qint64 DataControl::restoreRow(const RowRestorer& put)
{
    LogbookFile& file = d->requireWritable();
    // What is pending on the current row is written first; if that fails, nothing is restored.
    d->flush(false, false);
    qint64 restored = 0;
    file.write([&](sqlite3* db) { restored = put(db, file.table()); });
    if (d->count)
        ++*d->count;
    d->tell([restored](LogbookObserver* o) { o->rowWritten(restored); });
    // The restored row becomes the current one.
    d->moveTo(restored);
    return restored;
}

void DataControl::setRowRemovalStep(RowRemovalStep step)
{
    d->removalStep = std::move(step);
}

void DataControl::readBeside(const std::function<void(sqlite3* db)>& read)
{
    d->requireOpen().read(read);
}

void DataControl::writeBeside(qint64 rowId, const std::function<void(sqlite3* db)>& write)
{
    LogbookFile& file = d->requireWritable();
    // Passing no row to fill makes this a plain test that the row exists.
    if (rowId <= 0 || !file.row(rowId, nullptr))
        throw RecordErrors::noCurrentRecord();
    // Nothing is flushed or read back here, so typing in progress on the current row stays
    // pending.
    file.write(write);
    d->tell([rowId](LogbookObserver* o) { o->rowWritten(rowId); });
}

} // namespace orvane
