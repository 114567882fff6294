#pragma once

#include "DiveProfile.h"

#include <QPointF>
#include <QRect>
#include <QRectF>

namespace orvane {

// One axis: from 0 to maximum in steps of a round size (1, 2 or 5 times a
// power of ten).
struct AxisScale
{
    double maximum = 1.0;
    double step = 1.0;
};

// A scale from 0 that holds largest (but at least minimumMaximum), cut into
// about targetSteps round steps.
AxisScale roundScale(double largest, double minimumMaximum, int targetSteps);

// Where a profile goes inside a chart of a given size: the plot area inside
// the margins for the axis figures, and the scales of both axes. Time runs
// left to right, depth downwards from the surface line at the top.
class ProfileAxes
{
public:
    // headroom > 1 leaves room below the deepest point and after the last
    // one, e.g. for drawing further in the editor.
    ProfileAxes(const QRect& bounds, const DiveProfile& profile, double headroom = 1.0);

    QRect bounds() const { return m_bounds; }
    QRectF plotArea() const { return m_plot; }
    AxisScale timeScale() const { return m_time; }
    AxisScale depthScale() const { return m_depth; }

    QPointF toPixel(ProfilePoint point) const;
    // The point under a pixel, clamped to the scales.
    ProfilePoint toValue(QPointF pixel) const;

private:
    QRect m_bounds;
    QRectF m_plot;
    AxisScale m_time;
    AxisScale m_depth;
};

} // namespace orvane
