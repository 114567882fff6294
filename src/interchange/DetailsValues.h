#pragma once

#include "DiveDetails.h"

#include <QStringView>
#include <optional>

class QXmlStreamAttributes;
class QXmlStreamWriter;

namespace orvane::DetailsValues {

// The values of dive details as other programs write them, in SI.

// "12.0 l", "80 cuft", "0.012 m3"; a plain number is litres.
std::optional<double> cubicMetres(QStringView text);
// "232.0 bar", "3000 psi", "2e7 pa"; a plain number is bar.
std::optional<double> pascals(QStringView text);
// "6.0 kg", "14 lb"; a plain number is kilograms.
std::optional<double> kilograms(QStringView text);
// "32.0%", "32"; a plain number above 1 is a percentage, else a fraction.
std::optional<double> fraction(QStringView text);
// "7.13, 134.22" or "7.130000 134.220000": sets the position when both
// numbers are degrees; returns whether it did.
bool takePosition(QStringView text, DiveDetails* details);

// A number as the shortest text that reads back the same, without an
// exponent (20000000, not 2e+07): the form ValueText::number() reads.
QString plainNumber(double value);

// Every detail of a dive as one element of our own, for UDDF's
// <applicationdata>: written by our export and read back exactly.
QString xmlNamespace();
void writeXml(QXmlStreamWriter& xml, const DiveDetails& details);
// The single values of that element, and a cylinder from one of its
// "cylinder" children; its "tag" children hold the tags.
DiveDetails fromXmlAttributes(const QXmlStreamAttributes& attributes);
Cylinder cylinderFromXmlAttributes(const QXmlStreamAttributes& attributes);

} // namespace orvane::DetailsValues
