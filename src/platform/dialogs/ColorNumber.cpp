#include "ColorNumber.h"

namespace orvane::ColorNumber {

quint32 fromColor(const QColor& color)
{
    const QColor rgb = color.toRgb();
    return quint32(rgb.red()) | (quint32(rgb.green()) << 8) | (quint32(rgb.blue()) << 16);
}

QColor toColor(quint32 number)
{
    // The high byte carries no colour; it is ignored.
    return QColor(int(number & 0xFF), int((number >> 8) & 0xFF), int((number >> 16) & 0xFF));
}

} // namespace orvane::ColorNumber
