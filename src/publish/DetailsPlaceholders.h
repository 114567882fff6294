#pragma once

#include <QString>
#include <QStringList>

namespace orvane {

class DetailsReport;

// The site's optional placeholders for a dive's details. Each is filled
// wherever it occurs, with the dive's values as HTML text, and with nothing
// for a dive that lacks them; a template without them is published as it is.
//   <!--Cylinders-->    one line a cylinder, joined by <br>
//   <!--Gases-->        the mixes breathed: "Air, EAN32"
//   <!--SAC-->          the dive's SAC with its working
//   <!--Position-->     latitude and longitude in decimal degrees
//   <!--Computer-->     the dive computer's model and serial
//   <!--DiveDetails-->  every detail under a heading "Details", as a table
//                       of caption and value
namespace DetailsPlaceholders {

QStringList all();
QString fill(QString page, const DetailsReport& report);

} // namespace DetailsPlaceholders
} // namespace orvane
