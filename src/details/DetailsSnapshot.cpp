/*
 * Reads the details of many dives into a hash keyed by row id, over a read-only connection of its
 * own. The row ids are settled first, either as given or collected from the tables, and then each
 * dive is read through DetailsStore.
 */
#include "DetailsSnapshot.h"

#include "DetailsStore.h"
#include "DetailsTables.h"
#include "LogbookConnection.h"
#include "SqlSteps.h"

namespace orvane::DetailsSnapshot {

QHash<qint64, DiveDetails> read(const QString& logbookPath,
                                const std::optional<QList<qint64>>& rowIds)
{
    QHash<qint64, DiveDetails> details;
    const LogbookConnection connection(logbookPath, LogbookConnection::Mode::ReadOnly);
    if (!DetailsTables::exist(connection.db()))
        return details;

    QList<qint64> wanted;
    // An empty list reads nothing, while no list at all means every dive found in the per-dive
    // tables.
    if (rowIds) {
        wanted = *rowIds;
    } else {
        QStringList selects;
        // UNION drops duplicates, so a dive with rows in three tables is read once.
        for (const QString& table : DetailsTables::perDive())
            selects << QStringLiteral(R"(SELECT "Dive" FROM )") + quotedIdentifier(table);
        SqliteStatement dives = SqlSteps::prepare(connection.db(),
                                                  selects.join(QStringLiteral(" UNION "))
                                                      + QStringLiteral(" ORDER BY 1"));
        while (SqlSteps::step(connection.db(), dives))
            wanted << dives.columnInt64(0);
    }
    for (const qint64 rowId : std::as_const(wanted)) {
        DiveDetails dive = DetailsStore::read(connection.db(), rowId);
        // Dives without details are left out, so a caller must allow for a missing key.
        if (!dive.isEmpty())
            details.insert(rowId, std::move(dive));
    }
    return details;
}

} // namespace orvane::DetailsSnapshot
