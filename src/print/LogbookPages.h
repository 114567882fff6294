#pragma once

#include "DiveDetails.h"
#include "DiveSnapshot.h"

#include <QHash>
#include <QList>

class QPagedPaintDevice;

namespace orvane {

// Logbook pages: one page per dive, never two dives on a sheet, so each page
// can be signed and stamped for its own dive. A page holds the dive's number
// and date as its heading, every field with its caption and unit, the profile
// chart drawn as vectors, the memo, and a box for a buddy's or instructor's
// signature and stamp with the dive buddy's name printed under it, and the
// map of the dive's site where it has a position. A memo
// too long for its page goes on over further sheets of the same dive.
namespace LogbookPages {

// Prints the dives at the given indexes of the snapshot, in that order, onto
// a device whose page size and margins are already set. metricUnits: the
// units the logbook's numbers are in. A dive with details (by rowid) gets
// them under the fields, with its SAC worked out, and a small map of its site
// beside the signature box when they hold a position; a dive without prints
// as it always has. Returns the number of sheets.
int print(QPagedPaintDevice& device, const DiveSnapshot& snapshot, const QList<int>& dives,
          bool metricUnits, const QHash<qint64, DiveDetails>& details = {});

// The caption over the signature box.
QString signatureCaption();

} // namespace LogbookPages
} // namespace orvane
