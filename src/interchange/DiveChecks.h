#pragma once

#include "ImportedDive.h"

namespace orvane {

// What the import makes of a dive before it is mapped: the values a file
// implies without stating them are filled in, and values no dive can have
// are left empty and named, so that neither is stored without a word.
namespace DiveChecks {

// Beyond these a value is no dive's: the deepest dives on open circuit stay
// well above MaxDepthMetres, the longest well below a week.
constexpr double MaxDepthMetres = 1000.0;
constexpr double MaxDurationSeconds = 7 * 24 * 3600.0;
constexpr double MinCelsius = -5.0; // water: sea water freezes near -2 ºC
constexpr double MaxCelsius = 50.0;
// Air above an ice hole is colder than any water; these are beyond the
// coldest and hottest air ever measured where people dive.
constexpr double MinAirCelsius = -60.0;
constexpr double MaxAirCelsius = 60.0;

// Without a stated greatest depth or duration, the profile's deepest point
// and last sample time; then every value outside the limits above is
// emptied and listed in dive->outOfRange.
void complete(ImportedDive* dive);

} // namespace DiveChecks
} // namespace orvane
