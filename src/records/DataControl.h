#pragma once

#include "BoundControl.h"
#include "LogbookObserver.h"
#include "WriterLease.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

struct sqlite3;

namespace orvane {

class DataControl;
struct OpenedLogbook;

// The record set of the data control: one cursor over every row of
// "Orvane Fields Table" in rowid order. Errors are RuntimeError.
class Recordset
{
public:
    // A field of the current row (or of the row being added/edited).
    class Field
    {
    public:
        QVariant Value() const;
        void setValue(const QVariant& value); // needs Edit or AddNew first (else 3020)

    private:
        friend class Recordset;
        Field(Recordset& set, QString name);
        Recordset& m_set;
        QString m_name;
    };

    enum class EditMode { None, Editing, Adding };

    bool BOF() const;
    bool Eof() const;
    EditMode editMode() const;

    void MoveFirst();
    void MoveLast();
    void MoveNext();
    void MovePrevious();
    void AddNew();
    void Edit();
    void Update();
    void Delete();
    qint32 RecordCount();
    // Whether the table holds a row at all. It looks at one row where
    // RecordCount, the first time, reads through every one.
    bool hasRows();
    Field Fields(const QString& name);

    // Rowid of the current row, 0 when no row is current (for tests and tools).
    qint64 currentRowId() const;

    // Moves to the row with this rowid, writing what is pending on the row
    // being left first, as any other move does. 3021 when there is no such row.
    void MoveTo(qint64 rowId);

private:
    friend class DataControl;
    explicit Recordset(DataControl& owner);
    DataControl& m_owner;
};

// The data control "orvaneData": a logbook file and a record set over it.
class DataControl
{
public:
    DataControl();
    ~DataControl(); // closes the record set, writing pending changes when it can

    DataControl(const DataControl&) = delete;
    DataControl& operator=(const DataControl&) = delete;

    QString DatabaseName() const;
    void setDatabaseName(const QString& path); // takes effect at the next Refresh

    // Writes pending changes of the open record set, then opens DatabaseName
    // anew with the first row current.
    void Refresh();

    // Whether a record set is open.
    bool isOpen() const;

    // Writes what is pending on the current row (typed, set with Edit, or a
    // row being added) and stays where it is. When the write fails the
    // record set stays open and nothing pending is lost.
    void writePending();

    class DatabaseHandle
    {
    public:
        // Writes pending changes, then closes the file so it can be copied.
        void Close();

    private:
        friend class DataControl;
        explicit DatabaseHandle(DataControl& owner)
            : m_owner(owner)
        {
        }
        DataControl& m_owner;
    };
    DatabaseHandle Database();

    // Throws 3420 "no logbook open" when no record set is open.
    Recordset& recordset();

    // The fields of bound controls that the open logbook's dive table does
    // not have, in the order the controls were added.
    QStringList missingBoundFields() const;

    void addBoundControl(BoundControl* control);
    void removeBoundControl(BoundControl* control);

    void addObserver(LogbookObserver* observer);
    void removeObserver(LogbookObserver* observer);

    // Given a source, every Refresh asks it for the right to write the
    // logbook; refused, the logbook opens read-only: the bound controls take
    // no typing and every write is refused with the reason. Without a source
    // every logbook opens for writing.
    void setWriterLeaseSource(WriterLeaseSource source);
    // A logbook opened ahead of time (LogbookPrefetch). The next Refresh
    // takes it in place of opening the file again when it is the file the
    // record set names and the logbook may be written; any other Refresh
    // drops it.
    void offerOpened(std::unique_ptr<OpenedLogbook> opened);
    bool isReadOnly() const;
    QString readOnlyReason() const;

    // Keeps a copy of each row the record set deletes (the undo store). It
    // runs on the logbook's own connection inside the delete's transaction,
    // so the copy and the removal commit together; a throw leaves the row
    // where it was. table is the dive table's name as the file spells it.
    using DeletedRowKeeper = std::function<void(sqlite3* db, const QString& table, qint64 rowId)>;
    void setDeletedRowKeeper(DeletedRowKeeper keeper);

    // Puts a row back through the logbook's own connection: what is pending
    // is written first, put runs in a write transaction of its own and
    // returns the rowid it wrote, observers are told, and the cursor moves to
    // that row. Returns the rowid.
    using RowRestorer = std::function<qint64(sqlite3* db, const QString& table)>;
    qint64 restoreRow(const RowRestorer& put);

    // Data a capability keeps beside each row, in tables of its own, goes
    // with its row: removing runs inside each delete's transaction, after
    // the deleted-row keeper, so the row and what is kept beside it commit
    // or roll back together.
    using RowRemovalStep = std::function<void(sqlite3* db, qint64 rowId)>;
    void setRowRemovalStep(RowRemovalStep step);

    // Reads tables kept beside the dive table on the logbook's own
    // connection. Throws 3420 when no logbook is open.
    void readBeside(const std::function<void(sqlite3* db)>& read);
    // Writes beside the row at rowId in one transaction of its own on the
    // logbook's own connection (the one-writer rule holds), then tells the
    // observers that the row was written. Refused like any write when the
    // logbook is open read-only; 3021 when there is no such row.
    void writeBeside(qint64 rowId, const std::function<void(sqlite3* db)>& write);

private:
    friend class Recordset;
    friend class Recordset::Field;
    struct Impl;
    std::unique_ptr<Impl> d;
    Recordset m_recordset;
};

} // namespace orvane
