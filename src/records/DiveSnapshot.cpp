/*
 * Copies the dive table into memory in one pass: the table's own column list decides which fields
 * are read, a SELECT built from it fetches the rows, and each value is converted by its field's
 * kind. The column names, the folded-name index and every dive's values share one numbering, so
 * value() is a hash lookup followed by a list access. source() and chronologicalOrder() both go
 * through value(), and so work on partial snapshots too, where an unread field gives a Null.
 */
#include "DiveSnapshot.h"

#include "FieldKinds.h"
#include "LogbookConnection.h"
#include "LogbookFile.h"
#include "RuntimeError.h"
#include "SqliteStatement.h"
#include "StoredValues.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <numeric>
#include <sqlite3.h>

namespace orvane {

namespace {

constexpr int CannotOpenDatabase = 3044;
constexpr int NotALogbook = 3343;

RuntimeError notReadable(const QString& path, const QString& cause)
{
    return RuntimeError(NotALogbook,
                        QStringLiteral("The logbook \"%1\" cannot be read: %2")
                            .arg(QDir::toNativeSeparators(path), cause));
}

} // namespace

DiveSnapshot DiveSnapshot::read(const QString& logbookPath, const Selection& selection)
{
    if (!QFileInfo(logbookPath).isFile())
        throw RuntimeError(CannotOpenDatabase,
                           QStringLiteral("The logbook \"%1\" does not exist.")
                               .arg(QDir::toNativeSeparators(logbookPath)));
    const LogbookConnection connection(logbookPath, LogbookConnection::Mode::ReadOnly);

    int rc = SQLITE_OK;
    DiveSnapshot snapshot;
    QList<FieldKind> kinds;
    SqliteStatement tableInfo(
        connection.db(),
        QStringLiteral("PRAGMA table_info(%1)").arg(quotedIdentifier(LogbookFile::tableName())),
        &rc);
    QSet<QString> wanted;
    for (const QString& field : selection.fields)
        wanted.insert(field.toCaseFolded());
    bool anyColumn = false;
    while (rc == SQLITE_OK && tableInfo.step() == SQLITE_ROW) {
        const QString name = tableInfo.column(1).toString();
        // Set before the filter, so a table with none of the wanted fields still counts as a
        // logbook; its dives then carry a rowid and no values.
        anyColumn = true;
        if (!wanted.isEmpty() && !wanted.contains(name.toCaseFolded()))
            continue;
        // The index is the list's size before the append, so this must come first; kinds grows in
        // step with both.
        snapshot.m_columnByFoldedName->insert(name.toCaseFolded(), int(snapshot.m_columns->size()));
        snapshot.m_columns->append(name);
        kinds.append(FieldKinds::kindOf(name));
    }
    if (rc != SQLITE_OK || !anyColumn)
        throw notReadable(logbookPath, QStringLiteral("it holds no dive table"));

    // The rowid takes result column 0, which moves field c to result column c + 1 when the rows
    // are read.
    QStringList columns{QStringLiteral("rowid")};
    for (const QString& name : std::as_const(*snapshot.m_columns))
        columns.append(quotedIdentifier(name));
    QString sql
        = QStringLiteral("SELECT %1 FROM %2")
              .arg(columns.join(QLatin1Char(',')), quotedIdentifier(LogbookFile::tableName()));
    sql += selection.rowIds ? QStringLiteral(" WHERE rowid = ?1")
                            : QStringLiteral(" ORDER BY rowid");
    SqliteStatement select = connection.statement(sql);

    const int columnCount = int(snapshot.m_columns->size());
    const auto readRows = [&] {
        while ((rc = select.step()) == SQLITE_ROW) {
            Dive dive;
            dive.rowId = select.columnInt64(0);
            dive.values.reserve(columnCount);
            for (int c = 0; c < columnCount; ++c)
                dive.values.append(StoredValues::toFieldValue(kinds[c], select.column(c + 1)));
            snapshot.m_dives.append(std::move(dive));
        }
        if (rc != SQLITE_DONE)
            connection.fail(rc);
    };
    if (!selection.rowIds) {
        readRows();
        return snapshot;
    }
    // Sorting gives the same rowid order as a full read, and a repeated id yields one dive: 7, 3,
    // 7 is read as 3, 7. An empty list reads no dives, unlike an unset one.
    QList<qint64> rowIds = *selection.rowIds;
    std::sort(rowIds.begin(), rowIds.end());
    rowIds.erase(std::unique(rowIds.begin(), rowIds.end()), rowIds.end());
    for (const qint64 rowId : std::as_const(rowIds)) {
        // SQLite refuses to bind to a statement that has been stepped and not reset.
        select.reset();
        select.bind(1, QVariant::fromValue(rowId));
        readRows();
    }
    return snapshot;
}

QVariant DiveSnapshot::value(const Dive& dive, const QString& fieldName) const
{
    const int column = m_columnByFoldedName->value(fieldName.toCaseFolded(), -1);
    return column < 0 ? QVariant() : dive.values.value(column);
}

DiveFieldSource DiveSnapshot::source(const Dive& dive) const
{
    // The function keeps references to this snapshot and to the dive, so both must outlive it.
    return [this, &dive](const QString& fieldName) { return value(dive, fieldName); };
}

// Returns positions in dives(), not rowids. Without the Date field every date ties, and the dive
// number and then the rowid decide.
QList<int> DiveSnapshot::chronologicalOrder() const
{
    QList<int> order(m_dives.size());
    std::iota(order.begin(), order.end(), 0);
    struct Key
    {
        QDate date;
        bool numbered = false;
        double number = 0.0;
    };
    // Built once per dive, so that comparisons need no lookups or conversions.
    QList<Key> keys;
    keys.reserve(m_dives.size());
    for (const Dive& dive : m_dives) {
        const QVariant number = value(dive, QStringLiteral("Dive Number"));
        keys.append(
            {value(dive, QStringLiteral("Date")).toDate(), !number.isNull(), number.toDouble()});
    }
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const Key& ka = keys[a];
        const Key& kb = keys[b];
        if (ka.date != kb.date)
            return !ka.date.isValid() || (kb.date.isValid() && ka.date < kb.date);
        // Within one date, dives without a number come first: 12, none, 9 becomes none, 9, 12.
        if (ka.numbered != kb.numbered)
            return !ka.numbered;
        if (ka.number != kb.number)
            return ka.number < kb.number;
        return m_dives[a].rowId < m_dives[b].rowId;
    });
    return order;
}

} // namespace orvane
