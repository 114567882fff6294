#pragma once

#include <QVariant>

namespace orvane {

// The text the web export gives a number, a date or an empty field:
//  - a number (double, integer or numeric text) gets one sign position, a
//    blank for zero and up, "-" below zero; "." separates the decimals
//    whatever the locale, whole numbers have no decimal point and other
//    numbers take their shortest exact digits (18.5 gives " 18.5");
//  - a date gives the short date text with a four-digit year;
//  - Null gives Null.
// Anything else throws RuntimeError 13 (type mismatch) naming the value.
QVariant NumberText(const QVariant& value);

} // namespace orvane
