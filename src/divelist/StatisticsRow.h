#pragma once

#include "DiveDetails.h"

#include <QByteArray>
#include <QList>
#include <optional>
#include <string_view>

struct sqlite3_stmt;

namespace orvane {

class DiveProfile;

// What the statistics count of one dive, worked out once when the list's
// slim copy is written, so that counting 100,000 dives reads a few numbers
// a dive and never parses a text or a drawn profile.
struct StatisticsRow
{
    std::optional<double> depth; // the logbook's unit
    std::optional<double> minutes; // bottom time
    std::optional<double> water; // water temperature
    int year = 0; // of an ISO date, else 0
    int month = 0;
    QByteArray site; // UTF-8, blanks around it dropped; empty counts nowhere
    QByteArray buddy;
    std::optional<double> durationSeconds; // the details' exact duration
    std::optional<double> meanDepth; // m, the details' own
    std::optional<double> drawnMeanDepth; // the profile's, in the unit it is drawn in
    QList<Cylinder> cylinders;

    // The time its gas use is spread over: the exact duration, else the
    // bottom time.
    std::optional<double> gasSeconds() const;
};

// How the statistics read a dive's stored values, the same whether from the
// logbook or while writing the copy, so that both give the same figures.
namespace StatisticsValues {

// A number field's value as a number, by the one rule for stored values;
// read here rather than through SQL, which would call a function per value.
std::optional<double> numberAt(sqlite3_stmt* statement, int column);
// The year and month of a date as the logbook stores them, "2019-03-02" and
// anything after it; false for any other value.
bool yearAndMonthAt(sqlite3_stmt* statement, int column, int* year, int* month);
// A name as a diver tells them apart: blanks around a name do not make
// another one. Points into the statement's row.
std::string_view nameAt(sqlite3_stmt* statement, int column);
// The time-weighted mean depth of a stored profile, in the unit it is drawn
// in; nothing for a profile that cannot be read, of fewer than two points
// or of no time.
std::optional<double> drawnMeanDepth(const QByteArray& storedProfile);

} // namespace StatisticsValues
} // namespace orvane
