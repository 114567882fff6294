#pragma once

class QLabel;

namespace orvane {

// The captions of the three unit labels beside depth, outside temperature
// and water temperature: "M", "ºC", "ºC" for metric, "Ft", "ºF", "ºF" for
// imperial. Only captions change; no value is converted.
namespace UnitCaptions {

void apply(QLabel* lblDepth, QLabel* lblOutsideTemp, QLabel* lblWaterTemp, bool metric);

// Whether the depth label shows the metric caption.
bool showsMetric(const QLabel* lblDepth);

} // namespace UnitCaptions
} // namespace orvane
