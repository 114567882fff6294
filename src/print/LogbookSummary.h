#pragma once

#include "DiveSnapshot.h"

#include <QList>
#include <QStringList>

class QPagedPaintDevice;

namespace orvane {

// The compact layout: a logbook summary table, many dives a sheet, for a
// dive centre or an instructor. One line per dive (number, date, site,
// location, buddy, depth, bottom time, water temperature) with a column for
// a signature; the column headings on every sheet, totals after the last
// dive, and "Page n of m" at the foot of each sheet.
namespace LogbookSummary {

// The fields the summary shows; the rest need not be read.
QStringList fields();

// Prints the dives at the given indexes of the snapshot, in that order, onto
// a device whose page size and margins are already set. metricUnits: the
// units the logbook's numbers are in. Returns the number of sheets. Throws
// RuntimeError 75 when the device cannot be opened.
int print(QPagedPaintDevice& device, const DiveSnapshot& snapshot, const QList<int>& dives,
          bool metricUnits);

} // namespace LogbookSummary
} // namespace orvane
