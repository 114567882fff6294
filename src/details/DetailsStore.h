#pragma once

#include "DiveDetails.h"
#include "SqliteStatement.h"

#include <QStringList>
#include <unordered_map>

struct sqlite3;

namespace orvane::DetailsStore {

// Reading and writing one dive's details on a connection to its logbook.
// Writes run inside the caller's write transaction (the one that writes the
// dive itself, where there is one). Failures are the store's RuntimeError.

// The details of the dive at rowId; empty when it has none, also in a
// logbook without the details tables.
DiveDetails read(sqlite3* db, qint64 rowId);

// Replaces the dive's details with these. The tables are created with the
// first detail a logbook gets; writing no details to a logbook without them
// changes nothing.
void write(sqlite3* db, qint64 rowId, const DiveDetails& details);

// Writes like write() for many dives on one connection, each statement
// prepared once: what an import of thousands of dives needs. Lives within
// the caller's transaction.
class Writer
{
public:
    explicit Writer(sqlite3* db);
    ~Writer();
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    void write(qint64 rowId, const DiveDetails& details);

private:
    SqliteStatement& statement(const QString& sql);
    QVariant tripNumber(const QString& name);
    void writeValues(qint64 rowId, const DiveDetails& d);
    void writeCylinders(qint64 rowId, const DiveDetails& d);
    void writeTags(qint64 rowId, const DiveDetails& d);

    sqlite3* m_db;
    bool m_tablesExist;
    std::unordered_map<QString, SqliteStatement> m_statements;
};

// Removes the dive's details (its trip stays for the other dives).
void remove(sqlite3* db, qint64 rowId);

// Gives the details of the dive at from to the dive at to (a dive moved to
// another rowid); to must have none.
void move(sqlite3* db, qint64 from, qint64 to);

// Every trip's name, sorted.
QStringList tripNames(sqlite3* db);

} // namespace orvane::DetailsStore
