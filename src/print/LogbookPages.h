#pragma once

#include "DiveSnapshot.h"

#include <QList>

class QPagedPaintDevice;

namespace orvane {

// Logbook pages: one page per dive, never two dives on a sheet, so each page
// can be signed and stamped for its own dive. A page holds the dive's number
// and date as its heading, every field with its caption and unit, the profile
// chart drawn as vectors, the memo, and a box for a buddy's or instructor's
// signature and stamp with the dive buddy's name printed under it. A memo
// too long for its page goes on over further sheets of the same dive.
namespace LogbookPages {

// Prints the dives at the given indexes of the snapshot, in that order, onto
// a device whose page size and margins are already set. metricUnits: the
// units the logbook's numbers are in. Returns the number of sheets.
int print(QPagedPaintDevice& device, const DiveSnapshot& snapshot, const QList<int>& dives,
          bool metricUnits);

// The caption over the signature box.
QString signatureCaption();

} // namespace LogbookPages
} // namespace orvane
