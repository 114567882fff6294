/*
 * Wraps SQLite calls so that a failure leaves as the exception thrown by fail(). The lookups are
 * built on prepare() and step(), and their statements are finalized on return or throw.
 */
#include "SqlSteps.h"

#include "RecordErrors.h"

#include <sqlite3.h>

namespace orvane::SqlSteps {

// Reads the connection's latest error, so call it before anything else on db can replace that
// error.
void fail(sqlite3* db)
{
    throw RecordErrors::databaseFailure(QString::fromUtf8(sqlite3_db_filename(db, "main")),
                                        QString::fromUtf8(sqlite3_errmsg(db)));
}

SqliteStatement prepare(sqlite3* db, const QString& sql)
{
    int rc = SQLITE_OK;
    SqliteStatement statement(db, sql, &rc);
    if (rc != SQLITE_OK)
        fail(db);
    return statement;
}

bool step(sqlite3* db, SqliteStatement& statement)
{
    const int rc = statement.step();
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        // Ends the failed run and clears its bindings before the throw; sqlite3_reset() keeps the
        // step's error for fail() to read.
        statement.reset();
        fail(db);
    }
    return rc == SQLITE_ROW;
}

void exec(sqlite3* db, const QString& sql)
{
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        fail(db);
}

bool tableExists(sqlite3* db, const QString& table)
{
    SqliteStatement lookup
        = prepare(db,
                  QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1 "
                                 "COLLATE NOCASE"));
    lookup.bind(1, table);
    return step(db, lookup);
}

QStringList columns(sqlite3* db, const QString& table)
{
    SqliteStatement info = prepare(db, QStringLiteral("SELECT name FROM pragma_table_info(?1)"));
    info.bind(1, table);
    QStringList names;
    while (step(db, info))
        names << info.column(0).toString();
    return names;
}

} // namespace orvane::SqlSteps
