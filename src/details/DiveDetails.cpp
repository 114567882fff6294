/*
 * Compares dive details field by field, using std::tie to build tuples of references instead of
 * copies.
 */
#include "DiveDetails.h"

#include <tuple>

namespace orvane {

bool Cylinder::operator==(const Cylinder& other) const
{
    return std::tie(description, volume, workingPressure, startPressure, endPressure, oxygen,
                    helium, breathedFirst)
        == std::tie(other.description, other.volume, other.workingPressure, other.startPressure,
                    other.endPressure, other.oxygen, other.helium, other.breathedFirst);
}

namespace {
// valuesEmpty() and operator== both rest on this list, so a single value missing here would be
// ignored by both.
auto singleValues(const DiveDetails& d)
{
    return std::tie(d.entryTime, d.durationSeconds, d.meanDepth, d.latitude, d.longitude,
                    d.computerModel, d.computerSerial, d.suit, d.weight, d.visibility, d.rating);
}
} // namespace

bool DiveDetails::valuesEmpty() const
{
    // The temporary lives until the comparison ends, so the references in its tuple stay valid.
    return singleValues(*this) == singleValues(DiveDetails());
}

bool DiveDetails::operator==(const DiveDetails& other) const
{
    return singleValues(*this) == singleValues(other) && trip == other.trip && tags == other.tags
        && cylinders == other.cylinders;
}

} // namespace orvane
