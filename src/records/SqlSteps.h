#pragma once

#include "SqliteStatement.h"

#include <QStringList>

struct sqlite3;

namespace orvane::SqlSteps {

// Small steps on a connection that a capability keeping tables of its own
// in the logbook is handed or opens itself; every failure becomes the store's "could not be used"
// error with SQLite's own words.
SqliteStatement prepare(sqlite3* db, const QString& sql);
// Steps once; returns whether a row came back.
bool step(sqlite3* db, SqliteStatement& statement);
void exec(sqlite3* db, const QString& sql);
bool tableExists(sqlite3* db, const QString& table);
QStringList columns(sqlite3* db, const QString& table);
[[noreturn]] void fail(sqlite3* db);

} // namespace orvane::SqlSteps
