#pragma once

#include "ImportedDive.h"

#include <QByteArray>
#include <optional>

namespace orvane {

// The profiles Suunto Dive Manager keeps in its databases' blobs, decoded
// into a dive's samples (bounded by ImportedDive::addSample).
namespace SuuntoDmProfile {

struct Decoded
{
    bool readable = true; // false: a layout we do not know, nothing taken
    std::optional<double> lowestCelsius; // of the samples' temperatures
    bool pressures = false; // the samples hold tank pressures
    bool otherValues = false; // and values of their own we have no place for
};

// Dive Manager 5: a version byte, then one record per sample: the seconds
// since the last sample (16 bits), depth in metres, tank pressure in
// millibar (32 bits), temperature in ºC, and three values of the
// computer's own (floats); little-endian, the float's largest value where
// there is none.
Decoded fromSampleBlob(const QByteArray& blob, ImportedDive* dive);

// Dive Manager 4: the depths in metres (little-endian floats), one at each
// sample interval from the start.
Decoded fromProfileBlob(const QByteArray& blob, double intervalSeconds, ImportedDive* dive);

} // namespace SuuntoDmProfile
} // namespace orvane
