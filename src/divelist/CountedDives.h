#pragma once

#include <QString>
#include <QVariant>
#include <cmath>
#include <vector>

namespace orvane {

class ReadOnlyLogbook;

// The dive that holds a record among the dives counted.
struct StatisticsDive
{
    bool found = false;
    QVariant number; // as stored
    QString date; // ISO, or as stored
    QString site;
    double value = 0;
};

// A dive the statistics count, with what the gas use needs of it: a few
// numbers, so that a pass over 100,000 dives makes no texts.
struct CountedDive
{
    qint64 rowId = 0;
    double depth = NAN; // logbook's unit; NaN when it has none
    double minutes = NAN; // bottom time
    int year = 0; // of an ISO date, else 0
    int month = 0;
    // Worked out when the list's slim copy was written, in the unit it is
    // drawn in; a dive read from the logbook has its profile read instead.
    double drawnMeanDepth = NAN;
};

// Ascending by rowid.
using CountedDives = std::vector<CountedDive>;

// The dive at rowId as the holder of a record of that value: its number,
// date and site, read when the counting is done.
StatisticsDive recordDive(const ReadOnlyLogbook& logbook, qint64 rowId, double value);

} // namespace orvane
