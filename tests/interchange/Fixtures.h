#pragma once

#include <QByteArray>

// Small dive logs the tests read. Kept apart from the test classes: the
// meta-object compiler does not read raw string literals.
namespace Fixtures {

// UDDF 3.2 as a vendor app writes it: namespaced, links to a buddy, a site
// and a gas, temperatures in Kelvin, notes as paragraphs.
extern const QByteArray Uddf3;
// UDDF 2 without a namespace: date and time in parts, notes as <text>.
extern const QByteArray Uddf2;
// The open XML dive log, version 3: sites apart, dives in a trip, and a
// version 2 dive with its place in <location>.
extern const QByteArray Divelog3;
// Three dives out of date order, one without a number, one logged twice.
extern const QByteArray OutOfOrderDivelog;
// Two dives, the later one first.
extern const QByteArray TwoDives;

} // namespace Fixtures
