#pragma once

#include "DiveDetails.h"

#include <QByteArray>
#include <QList>
#include <cmath>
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

    // As the list's slim copy keeps it: one value a dive, so that counting
    // steps through one short column per dive (StatisticsView reads it).
    // The machine's own byte order: the copy never leaves it.
    QByteArray packed() const;
};

// A packed StatisticsRow read in place; NaN for a number it lacks.
struct StatisticsView
{
    double depth = NAN;
    double minutes = NAN;
    double water = NAN;
    double gasSeconds = NAN;
    double meanDepth = NAN;
    double drawnMeanDepth = NAN;
    int year = 0;
    int month = 0;
    std::string_view site;
    std::string_view buddy;
    int cylinderCount = 0;

    // False for a value that is not one packed whole.
    bool read(const void* packed, int bytes);
    // Replaces cylinders with the dive's.
    void cylindersInto(QList<Cylinder>& cylinders) const;

private:
    const char* m_cylinders = nullptr;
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
