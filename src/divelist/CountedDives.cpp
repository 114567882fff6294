/*
 * Looks up the number, date and site of one dive, to describe a record whose value is already
 * known.
 */
#include "CountedDives.h"

#include "ReadOnlyLogbook.h"

#include <sqlite3.h>

namespace orvane {

StatisticsDive recordDive(const ReadOnlyLogbook& logbook, qint64 rowId, double value)
{
    StatisticsDive dive;
    // Set before the query, so a rowid without a row still gives a found record with its value,
    // but without number, date or site.
    dive.found = true;
    dive.value = value;
    StatementGuard query{logbook.prepare(
        QStringLiteral("SELECT %1, %2, %3 FROM main.%4 WHERE rowid = ?1")
            .arg(logbook.columnOrNull(QStringLiteral("Dive Number")),
                 logbook.columnOrNull(QStringLiteral("Date")),
                 logbook.columnOrNull(QStringLiteral("Site Name")), logbook.table()))};
    sqlite3_bind_int64(query.statement, 1, rowId);
    const int rc = sqlite3_step(query.statement);
    if (rc == SQLITE_ROW) {
        dive.number = storedValue(query.statement, 0);
        dive.date = columnText(query.statement, 1);
        dive.site = columnText(query.statement, 2);
    } else if (rc != SQLITE_DONE) {
        // SQLITE_DONE only means that no row matched; other results are errors.
        logbook.fail(rc);
    }
    return dive;
}

} // namespace orvane
