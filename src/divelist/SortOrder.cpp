/*
 * Sorts a logbook's rowids by a column, and finds where a single changed row belongs in such a
 * list. Numbers and dates are sorted by SQLite with the terms of sqlOrderTerms, other text here
 * with a collator. RowSortKeys reads the same terms, or the same trimmed text, for one row at a
 * time and compares them in C++ by the rules of the full sort. The two paths have to stay in
 * agreement: a rule changed in one must change in the other, or a row lands in a different place
 * than a new sort would give it.
 */
#include "SortOrder.h"

#include "DiveListColumns.h"
#include "ReadOnlyLogbook.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QString>
#include <QStringList>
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
    // The loop also ends on an error, so a list cut short is thrown away, not returned.
    if (rc != SQLITE_DONE)
        logbook.fail(rc);
    return ids;
}

// The ORDER BY terms of a column of numbers or dates, before the rowid that
// breaks ties. Both the whole sort and the placing of one changed row use
// them, so that the two agree.
QStringList sqlOrderTerms(FieldKind kind, const QString& c)
{
    // The first term makes three groups: values that read as numbers (0), other text (1), and NULL
    // or blank (2). The second orders group 0 by value and is NULL throughout the others. The text
    // then decides within group 1, and between equal numbers written differently, such as "7" and
    // "7.0".
    if (kind == FieldKind::Number)
        return {QStringLiteral("CASE WHEN orvane_number(%1) IS NOT NULL THEN 0 "
                               "WHEN %1 IS NULL OR trim(%1) = '' THEN 2 ELSE 1 END")
                    .arg(c),
                QStringLiteral("orvane_number(%1)").arg(c),
                QStringLiteral("CAST(%1 AS TEXT)").arg(c)};
    // Dates are kept as ISO text, which sorts as the dates do.
    return {QStringLiteral("CASE WHEN %1 GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*' "
                           "THEN 0 WHEN %1 IS NULL OR trim(%1) = '' THEN 2 ELSE 1 END")
                .arg(c),
            QStringLiteral("CAST(%1 AS TEXT)").arg(c)};
}

// Asked by the full sort and by RowSortKeys, so that both take the same path for a column.
bool usesSqlOrder(FieldKind kind)
{
    return kind == FieldKind::Number || kind == FieldKind::Date;
}

QCollator textCollator()
{
    QCollator collator;
    // Digits compare by value: "Wreck 9" comes before "Wreck 10".
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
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
            // A new text gets the next index, a known one keeps its own: "Anna", "Ben", "Anna"
            // give 0, 1, 0.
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

    // The costly collation happens once for each distinct text; the sort then only compares
    // finished keys.
    const QCollator collator = textCollator();
    std::vector<QCollatorSortKey> keys;
    keys.reserve(texts.size());
    for (const std::string& text : texts)
        keys.push_back(collator.sortKey(QString::fromUtf8(text.data(), qsizetype(text.size()))));
    std::vector<int> byKey(texts.size());
    std::iota(byKey.begin(), byKey.end(), 0);
    // Texts the collation holds equal ("anna", "Anna") go by their bytes.
    std::sort(byKey.begin(), byKey.end(), [&](int a, int b) {
        const int order = keys[size_t(a)].compare(keys[size_t(b)]);
        // Without the second comparison, "anna" and "Anna" could come out either way round, and
        // placing a row could disagree.
        return order != 0 ? order < 0 : texts[size_t(a)] < texts[size_t(b)];
    });
    // Turns the order around, from place to text into text to place. For "Carl", "Anna", "Ben",
    // byKey is 1, 2, 0 and rank is 2, 0, 1.
    std::vector<int> rank(texts.size());
    for (size_t i = 0; i < byKey.size(); ++i)
        rank[size_t(byKey[i])] = int(i);
    // One above the highest rank, which puts empty values last.
    const int emptyRank = int(texts.size());

    std::sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) {
        const int ra = a.text < 0 ? emptyRank : rank[size_t(a.text)];
        const int rb = b.text < 0 ? emptyRank : rank[size_t(b.text)];
        // Distinct texts have distinct ranks, so only rows with the same text get here. std::sort
        // is not stable, so the rowid has to settle it.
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
    const QString c = logbook.column(DiveListColumns::name(column));
    // A column the logbook lacks cannot be sorted by; its own order stands in, as in RowSortKeys.
    if (c.isEmpty())
        return logbook.rowIds();
    const FieldKind kind = DiveListColumns::kindOf(column);
    // The rowid as last term leaves no ties, so the result is the same on each run.
    if (usesSqlOrder(kind))
        return sortedBySql(
            logbook, sqlOrderTerms(kind, c).join(QStringLiteral(", ")) + QStringLiteral(", rowid"));
    return sortedByText(logbook, c);
}

// ---- placing one row ----

namespace {

// A value of a sort term as SQLite orders it: NULL, then numbers, then text
// by its bytes.
struct TermValue
{
    int type = SQLITE_NULL;
    double number = 0;
    QByteArray text;
};

// Integers and floats share a rank because SQLite compares them with each other by value: 7 and
// 7.5 are ordered as numbers, and both come before text.
int typeRank(int type)
{
    switch (type) {
    case SQLITE_NULL:
        return 0;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return 1;
    default:
        return 2;
    }
}

// Returns a negative, zero or positive number. Two NULLs count as equal, as they do in ORDER BY,
// so that the next term decides.
int compareTerm(const TermValue& a, const TermValue& b)
{
    const int ra = typeRank(a.type);
    const int rb = typeRank(b.type);
    if (ra != rb)
        return ra < rb ? -1 : 1;
    if (ra == 1 && a.number != b.number)
        return a.number < b.number ? -1 : 1;
    if (ra == 2)
        return a.text < b.text ? -1 : (b.text < a.text ? 1 : 0);
    return 0;
}

} // namespace

// What is known of one row. Numbers and dates fill terms; text fills empty, text and bytes; in the
// logbook's own order only rowId is set.
struct RowSortKeys::Key
{
    qint64 rowId = 0;
    std::vector<TermValue> terms; // numbers and dates
    bool empty = false; // text: empty values come last
    QString text;
    QByteArray bytes;
};

RowSortKeys::RowSortKeys(const ReadOnlyLogbook& logbook, int column)
    : m_kind(DiveListColumns::kindOf(column))
    , m_collator(std::make_unique<QCollator>(textCollator()))
{
    const QString c = logbook.column(DiveListColumns::name(column));
    m_logbookOrder = c.isEmpty();
    // No statement is prepared in this case, so m_statement and m_logbook stay null and read must
    // return before using them.
    if (m_logbookOrder)
        return;
    const QString terms = usesSqlOrder(m_kind) ? sqlOrderTerms(m_kind, c).join(u',')
                                               : QStringLiteral("trim(%1)").arg(c);
    // One statement serves each lookup, bound to another rowid every time. The rowid is not among
    // the terms; before compares it last.
    m_statement = logbook.prepare(
        QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?1").arg(terms, logbook.table()));
    // Only a pointer is kept, so the logbook has to outlive this object, whose statement also
    // belongs to its connection.
    m_logbook = &logbook;
}

RowSortKeys::~RowSortKeys()
{
    sqlite3_finalize(m_statement);
}

RowSortKeys::Key RowSortKeys::read(qint64 rowId) const
{
    Key key;
    key.rowId = rowId;
    if (m_logbookOrder)
        return key;
    sqlite3_bind_int64(m_statement, 1, rowId);
    const int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_ROW) {
        const int terms = sqlite3_column_count(m_statement);
        for (int i = 0; i < terms; ++i) {
            TermValue value;
            // Taken before the text is fetched, since a conversion may leave the type undefined.
            value.type = sqlite3_column_type(m_statement, i);
            if (value.type == SQLITE_INTEGER || value.type == SQLITE_FLOAT)
                value.number = sqlite3_column_double(m_statement, i);
            else if (value.type != SQLITE_NULL)
                value.text
                    = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(m_statement, i)),
                                 sqlite3_column_bytes(m_statement, i));
            key.terms.push_back(std::move(value));
        }
    }
    // Done before a possible throw, so that the statement does not hold its read transaction open
    // and can be bound again.
    sqlite3_reset(m_statement);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        m_logbook->fail(rc);
    // Text has a single term, the trimmed value. It is kept decoded for the collator and as raw
    // bytes for breaking ties. NULL, a blank value and a row that is not there all count as empty.
    if (!usesSqlOrder(m_kind)) {
        key.bytes = key.terms.empty() ? QByteArray() : key.terms.front().text;
        key.empty = key.bytes.isEmpty();
        key.text = QString::fromUtf8(key.bytes);
        key.terms.clear();
    }
    return key;
}

// Whether a goes before b in ascending order. The rowid comes last, so two different rows are
// never equal and the halving in placeOf has one answer.
bool RowSortKeys::before(const Key& a, const Key& b) const
{
    if (usesSqlOrder(m_kind)) {
        for (size_t i = 0; i < a.terms.size() && i < b.terms.size(); ++i) {
            if (const int order = compareTerm(a.terms[i], b.terms[i]))
                return order < 0;
        }
    } else if (a.empty != b.empty) {
        // They differ, so a goes first exactly when b is the empty one. Two empty values fall
        // through to the rowid.
        return b.empty;
    } else if (!a.empty) {
        if (const int order = m_collator->compare(a.text, b.text))
            return order < 0;
        if (a.bytes != b.bytes)
            return a.bytes < b.bytes;
    }
    return a.rowId < b.rowId;
}

size_t RowSortKeys::placeOf(qint64 rowId, const std::vector<qint64>& order, bool descending) const
{
    // Here the list is plain ascending rowids, so the place is found without reading the logbook.
    if (m_logbookOrder && !descending)
        return size_t(std::lower_bound(order.begin(), order.end(), rowId) - order.begin());
    const Key key = read(rowId);
    // The first place whose row the changed one goes before.
    size_t low = 0;
    // The place lies between low and high, both included. Each round halves that range at the cost
    // of one row read: about 17 for 100,000 dives.
    size_t high = order.size();
    while (low < high) {
        const size_t middle = low + (high - low) / 2;
        const Key other = read(order[middle]);
        // A descending list is the exact reverse, ties included, so the arguments swap: of two
        // rows with the same value, the higher rowid stands first.
        const bool goesBefore = descending ? before(other, key) : before(key, other);
        if (goesBefore)
            high = middle;
        else
            low = middle + 1;
    }
    // Equals order.size() when the row goes last, and 0 for an empty list.
    return low;
}

} // namespace orvane
