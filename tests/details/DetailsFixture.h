#pragma once

#include "DiveDetails.h"

// Dives' details for the tests, with every value set and values chosen so
// that a value written to the wrong place shows.
namespace DetailsFixture {

// A dive with every value set and n cylinders; different for each seed.
orvane::DiveDetails fullDetails(int seed, int cylinders = 2);

// Gives the dive at rowId these details in the logbook file, as the details
// window writes them, from outside the program; a failure ends the test
// program with SQLite's complaint.
void write(const QString& logbook, qint64 rowId, const orvane::DiveDetails& details);
// The details the logbook file holds for the dive at rowId.
orvane::DiveDetails read(const QString& logbook, qint64 rowId);

} // namespace DetailsFixture
