#pragma once

#include <QtGlobal>
#include <vector>

namespace orvane {

class ReadOnlyLogbook;

// The rowids of every dive sorted by a list column, in ascending order:
// numbers as numbers (text that reads as one included), dates by date, text
// in the locale's collation. Values that are not of the column's kind follow
// those that are, empty values come last, and ties keep the logbook's order.
std::vector<qint64> sortedRowIds(const ReadOnlyLogbook& logbook, int column);

} // namespace orvane
