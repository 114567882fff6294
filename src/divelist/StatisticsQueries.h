#pragma once

#include "StatisticsGasUse.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <vector>

namespace orvane {

class ReadOnlyLogbook;

// The figures of a logbook's dives, in the units its numbers are stored in.
// A value that is empty or not a number counts nowhere; the "lacking" counts
// say how many dives had none.
struct LogbookStatistics
{
    using Dive = StatisticsDive; // the dive that holds a record
    struct Named
    {
        QString name;
        qint64 dives = 0;
    };
    struct Year
    {
        int year = 0;
        qint64 dives = 0;
        double minutes = 0;
    };
    struct Bin
    {
        double from = 0; // lower edge; the bin holds from <= depth < from + width
        qint64 dives = 0;
    };

    qint64 dives = 0;
    double bottomMinutes = 0;
    qint64 lackingTime = 0;
    Dive deepest;
    qint64 lackingDepth = 0;
    Dive longest;
    Dive coldest;
    qint64 lackingWaterTemperature = 0;
    QList<Named> sites; // the ten most dived, most dives first
    QList<Named> buddies;
    QList<Year> years; // ascending, years without dives between as zero
    qint64 lackingDate = 0;
    double binWidth = 10;
    QList<Bin> depths; // ascending, every bin from the first to the last
    GasUseStatistics gasUse;
};

namespace StatisticsQueries {

// Number of names in the top lists.
constexpr int TopCount = 10;

// Depth bins are 10 m, or 30 ft when the logbook is kept in feet. With
// shown, only the dives of those rowids count (the dives a list shows);
// without, every dive. Everything is read from `fields` when given (the
// list's slim copy of the logbook, which has the dive table's names and
// what the statistics count of each dive worked out), else from the
// logbook, its drawn profiles included.
LogbookStatistics compute(const ReadOnlyLogbook& logbook, bool metric,
                          const std::vector<qint64>* shown = nullptr,
                          const ReadOnlyLogbook* fields = nullptr);

// The statistics of the logbook at logbookPath: its fields from the list's
// slim copy when that holds the logbook as it is now, else from the
// logbook itself, which gives the same figures, only slower.
LogbookStatistics compute(const QString& logbookPath, bool metric,
                          const std::vector<qint64>* shown = nullptr);

} // namespace StatisticsQueries
} // namespace orvane
