#pragma once

#include "DiveDetails.h"

// Dives' details for the tests, with every value set and values chosen so
// that a value written to the wrong place shows.
namespace DetailsFixture {

// A dive with every value set and n cylinders; different for each seed.
orvane::DiveDetails fullDetails(int seed, int cylinders = 2);

} // namespace DetailsFixture
