#pragma once

#include "ImportedDive.h"

#include <QByteArray>
#include <optional>

namespace orvane {

// The profile Diving Log keeps as digits in text columns, decoded into a
// dive's samples (bounded by ImportedDive::addSample).
namespace DivingLogProfile {

struct Decoded
{
    bool readable = true; // false: not the layout below, nothing taken
    std::optional<double> lowestCelsius;
    bool warnings = false; // the computer's ascent and deco marks
    bool tankChanges = false; // the tank breathed changed during the dive
};

// `depths` (column Profile): 12 digits a sample, the depth in centimetres
// (5 digits), then the computer's marks (7 digits). `temperatures`
// (Profile2, may be empty): 11 digits a sample, tenths of ºC (3 digits),
// then the tank in use and other values. The first sample is one interval
// in; the surface records the computer adds after the dive are left out
// but one, which closes the profile at the surface.
Decoded decode(const QByteArray& depths, const QByteArray& temperatures, double intervalSeconds,
               ImportedDive* dive);

} // namespace DivingLogProfile
} // namespace orvane
