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

// "Mean SAC: 16.2 l/min over 12 dives", and how many dives with cylinders
// gave no figure.
QStringList gasUseLines(const LogbookStatistics& stats, bool metric);

// Rows of the gas use tables, texts as shown. Over time: each year, then
// its months ("2019", "2019-03"), with dives and mean SAC.
QList<QStringList> sacOverTime(const LogbookStatistics& stats, bool metric);
// Cylinder size ("12 l"), cylinders and their mean SAC.
QList<QStringList> sacBySize(const LogbookStatistics& stats, bool metric);
// Gas ("EAN32"), dives that carried it, the deepest of them ("31.5 m").
QList<QStringList> gases(const LogbookStatistics& stats, bool metric);

} // namespace StatisticsFigures
} // namespace orvane
