#include "SortOrder.h"

#include "DiveListColumns.h"
#include "ReadOnlyLogbook.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QString>
#include <algorithm>
#include <numeric>
#include <sqlite3.h>
#include <string>
#include <unordered_map>

namespace orvane {

namespace {

std::vector<qint64> sortedBySql(const ReadOnlyLogbook& logbook, const QString& orderBy)
{
    StatementGuard query{logbook.prepare(
        QStringLiteral("SELECT rowid FROM %1 ORDER BY %2").arg(logbook.table(), orderBy))};
    std::vector<qint64> ids;
    int rc;
    while ((rc = sqlite3_step(query.statement)) == SQLITE_ROW)
        ids.push_back(sqlite3_column_int64(query.statement, 0));
    if (rc != SQLITE_DONE)
        logbook.fail(rc);
    return ids;
}

QString numberOrder(const QString& c)
{
    return QStringLiteral("CASE WHEN orvane_number(%1) IS NOT NULL THEN 0 "
                          "WHEN %1 IS NULL OR trim(%1) = '' THEN 2 ELSE 1 END, "
                          "orvane_number(%1), CAST(%1 AS TEXT), rowid")
        .arg(c);
}

QString dateOrder(const QString& c)
{
    // Dates are kept as ISO text, which sorts as the dates do.
    return QStringLiteral("CASE WHEN %1 GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*' "
                          "THEN 0 WHEN %1 IS NULL OR trim(%1) = '' THEN 2 ELSE 1 END, "
                          "CAST(%1 AS TEXT), rowid")
        .arg(c);
}

// Text in the locale's collation. A logbook holds few distinct sites, places
// and buddies, so each distinct text is collated once and the rows are
// sorted by its rank.
std::vector<qint64> sortedByText(const ReadOnlyLogbook& logbook, const QString& c)
{
    StatementGuard query{
        logbook.prepare(QStringLiteral("SELECT rowid, trim(%1) FROM %2").arg(c, logbook.table()))};
    std::unordered_map<std::string, int> distinct;
    std::vector<std::string> texts;
    struct Row
    {
        qint64 rowId;
        int text; // -1: empty
    };
    std::vector<Row> rows;
    int rc;
    while ((rc = sqlite3_step(query.statement)) == SQLITE_ROW) {
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(query.statement, 1));
        const int size = sqlite3_column_bytes(query.statement, 1);
        int index = -1;
        if (bytes && size > 0) {
            auto [it, added]
                = distinct.try_emplace(std::string(bytes, size_t(size)), int(texts.size()));
            if (added)
                texts.push_back(it->first);
            index = it->second;
        }
        rows.push_back({sqlite3_column_int64(query.statement, 0), index});
    }
    if (rc != SQLITE_DONE)
        logbook.fail(rc);

    QCollator collator;
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<QCollatorSortKey> keys;
    keys.reserve(texts.size());
    for (const std::string& text : texts)
        keys.push_back(collator.sortKey(QString::fromUtf8(text.data(), qsizetype(text.size()))));
    std::vector<int> byKey(texts.size());
    std::iota(byKey.begin(), byKey.end(), 0);
    std::stable_sort(byKey.begin(), byKey.end(),
                     [&](int a, int b) { return keys[size_t(a)].compare(keys[size_t(b)]) < 0; });
    std::vector<int> rank(texts.size());
    for (size_t i = 0; i < byKey.size(); ++i)
        rank[size_t(byKey[i])] = int(i);
    const int emptyRank = int(texts.size());

    std::sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) {
        const int ra = a.text < 0 ? emptyRank : rank[size_t(a.text)];
        const int rb = b.text < 0 ? emptyRank : rank[size_t(b.text)];
        return ra != rb ? ra < rb : a.rowId < b.rowId;
    });
    std::vector<qint64> ids;
    ids.reserve(rows.size());
    for (const Row& row : rows)
        ids.push_back(row.rowId);
    return ids;
}

} // namespace

std::vector<qint64> sortedRowIds(const ReadOnlyLogbook& logbook, int column)
{
    const QString c = logbook.column(DiveListColumns::fields().value(column));
    if (c.isEmpty())
        return logbook.rowIds();
    switch (DiveListColumns::kindOf(column)) {
    case FieldKind::Number:
        return sortedBySql(logbook, numberOrder(c));
    case FieldKind::Date:
        return sortedBySql(logbook, dateOrder(c));
    default:
        return sortedByText(logbook, c);
    }
}

} // namespace orvane
