#pragma once

#include <QString>
#include <QStringList>

struct sqlite3;

namespace orvane::DetailsTables {

// The tables that hold the dives' details in the logbook file. Each row of
// the per-dive tables names its dive by the dive table's rowid in "Dive".
const QString& values(); // one row per dive: the single values
const QString& cylinders(); // a row per cylinder, in order
const QString& tags(); // a row per tag, in order
const QString& trips(); // the trips, by name; a dive names its trip

// The per-dive tables, which travel with their dive.
QStringList perDive();

// Whether the logbook has its details tables. A logbook made before them has
// none until a detail is first written.
bool exist(sqlite3* db);
// Creates whichever tables are missing; runs inside the caller's write
// transaction so that they appear together with the first detail.
void create(sqlite3* db);

} // namespace orvane::DetailsTables
