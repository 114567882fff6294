#pragma once

#include <QString>
#include <QStringList>

namespace orvane {

struct LogbookStatistics;

// The figures of the statistics as the diver reads them, in the window and
// in the copied or saved picture alike: counts with the locale's digit
// grouping, "1 dive" but "2 dives", units as the main window shows them.
namespace StatisticsFigures {

// "Dives: 1,204", "Total bottom time: 812 h 5 min", "Deepest dive: ...", and
// a line for each kind of value some dives lack.
QStringList lines(const LogbookStatistics& stats, bool metric);

} // namespace StatisticsFigures
} // namespace orvane
