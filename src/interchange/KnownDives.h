#pragma once

#include <QDate>
#include <QHash>
#include <QString>
#include <optional>
#include <vector>

namespace orvane {

// The dives a logbook holds, for telling an imported dive that is already
// there from one that only looks like it. Values are as the logbook keeps
// them: depth in its unit, duration in minutes.
//
// A dive is the same as one already there only when both have a date and it
// is the same, the times of entry agree to the minute where both have one,
// both have a depth and a duration and these agree within rounding, and
// their numbers agree where both have one. A value missing on either side
// never makes two dives the same: a dive of the same day that nothing tells
// apart from one already there is imported and named as a possible
// duplicate.
//
// A dive downloaded from a computer is also known by the computer's serial
// number and the second it started: the same dive read from the watch and
// from the vendor app's export is one dive, whatever each rounds.
class KnownDives
{
public:
    struct Dive
    {
        QDate date;
        std::optional<int> minuteOfDay; // the time of entry
        std::optional<double> depth;
        std::optional<double> minutes;
        std::optional<double> number;
        QString computerSerial;
        std::optional<int> secondOfDay; // the time of entry to the second
    };

    enum class Match { None, Possible, Same };
    struct Found
    {
        Match match = Match::None;
        std::optional<double> number; // the number of the dive found, if it has one
    };

    // Depths within SameDepth (in the logbook's unit) and durations within
    // SameMinutes are the same: programs round both.
    static constexpr double SameDepth = 0.05;
    static constexpr double SameMinutes = 0.5;
    // Starts of one computer's dives this close are one start: sources
    // round the start differently, and no computer logs two dives a
    // minute apart.
    static constexpr int SameStartSeconds = 60;

    void add(const Dive& dive);
    Found find(const Dive& dive) const;

    static Match compare(const Dive& known, const Dive& imported);

private:
    QHash<QDate, std::vector<Dive>> m_byDate;
};

} // namespace orvane
