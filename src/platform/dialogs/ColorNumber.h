#pragma once

#include <QColor>
#include <QtGlobal>

namespace orvane {

// Colours as the settings and the label painting keep them: one 32-bit number
// with red in the low byte, then green, then blue (0x00BBGGRR). Black is 0.
namespace ColorNumber {

quint32 fromColor(const QColor& color);
QColor toColor(quint32 number);

} // namespace ColorNumber
} // namespace orvane
