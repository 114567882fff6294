#pragma once

#include "FieldKinds.h"

#include <QtGlobal>
#include <memory>
#include <vector>

class QCollator;
struct sqlite3_stmt;

namespace orvane {

class ReadOnlyLogbook;

// The rowids of every dive sorted by a list column, in ascending order:
// numbers as numbers (text that reads as one included), dates by date, text
// in the locale's collation. Values that are not of the column's kind follow
// those that are, empty values come last, and ties keep the logbook's order.
std::vector<qint64> sortedRowIds(const ReadOnlyLogbook& logbook, int column);

// Where one written row goes in a list already in sortedRowIds' order (or in
// its reverse): the row's value and those of a handful of others, found by
// halving, are read, so that a write at 100,000 dives costs a few lookups
// instead of a sort. Column -1, or one the logbook lacks, is the logbook's
// own order. Errors are RuntimeError.
class RowSortKeys
{
public:
    RowSortKeys(const ReadOnlyLogbook& logbook, int column);
    ~RowSortKeys();

    RowSortKeys(const RowSortKeys&) = delete;
    RowSortKeys& operator=(const RowSortKeys&) = delete;

    // The index in order (which must not hold the row) at which the row
    // belongs.
    size_t placeOf(qint64 rowId, const std::vector<qint64>& order, bool descending) const;

private:
    struct Key;
    Key read(qint64 rowId) const;
    bool before(const Key& a, const Key& b) const;

    FieldKind m_kind;
    bool m_logbookOrder = false;
    const ReadOnlyLogbook* m_logbook = nullptr;
    sqlite3_stmt* m_statement = nullptr;
    std::unique_ptr<QCollator> m_collator;
};

} // namespace orvane
