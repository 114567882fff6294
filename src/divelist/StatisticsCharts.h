#pragma once

#include <QImage>
#include <QSize>

namespace orvane {

struct LogbookStatistics;

// The charts of the statistics, drawn with QPainter into one picture that
// needs no screen: the totals, dives and hours per year as bars, and the
// depth histogram. The totals are also the picture's "Description" text.
namespace StatisticsCharts {

QSize size();
QImage render(const LogbookStatistics& stats, bool metric);

} // namespace StatisticsCharts
} // namespace orvane
