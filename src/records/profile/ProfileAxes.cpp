/*
 * Works out where a dive profile lands inside a chart rectangle, and which values a pixel stands
 * for. The constructor cuts the margins off the bounds, then lets the remaining pixel size decide
 * how many round steps each scale aims for. toPixel and toValue use that plot and those scales in
 * opposite directions, but only toValue clamps.
 */
#include "ProfileAxes.h"

#include <algorithm>
#include <cmath>

namespace orvane {

namespace {

// Room around the plot for the depth figures (left), the time figures
// (bottom) and the axis titles.
constexpr int LeftMargin = 44;
constexpr int TopMargin = 20;
constexpr int RightMargin = 18;
constexpr int BottomMargin = 34;

// Pixels between gridlines the scales aim for.
constexpr int TimeGridSpacing = 70;
constexpr int DepthGridSpacing = 40;

// Empty and shallow charts still show a sensible frame.
constexpr double MinimumMinutes = 10.0;
constexpr double MinimumDepth = 10.0;

// Rounds the raw step up to 1, 2, 5 or 10 times a power of ten. A range of 47 in 5 steps gives raw
// 9.4 and magnitude 1, so the step is 10. The range must be above zero for the logarithm.
double roundStep(double range, int targetSteps)
{
    const double raw = range / std::max(1, targetSteps);
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    const double normalized = raw / magnitude;
    if (normalized <= 1.0)
        return magnitude;
    if (normalized <= 2.0)
        return 2.0 * magnitude;
    if (normalized <= 5.0)
        return 5.0 * magnitude;
    return 10.0 * magnitude;
}

} // namespace

AxisScale roundScale(double largest, double minimumMaximum, int targetSteps)
{
    const double range = std::max(largest, minimumMaximum);
    AxisScale scale;
    scale.step = roundStep(range, targetSteps);
    // Whole steps that cover the range: 47 with step 10 gives 50. The tiny subtraction keeps a
    // rounding error just above a whole quotient from adding an empty step.
    scale.maximum = std::max(1.0, std::ceil(range / scale.step - 1e-9)) * scale.step;
    return scale;
}

ProfileAxes::ProfileAxes(const QRect& bounds, const DiveProfile& profile, double headroom)
    : m_bounds(bounds)
{
    m_plot = QRectF(bounds).adjusted(LeftMargin, TopMargin, -RightMargin, -BottomMargin);
    // Bounds smaller than the margins leave a zero or negative size here, and toValue divides by
    // it.
    if (m_plot.width() < 1.0)
        m_plot.setWidth(1.0);
    if (m_plot.height() < 1.0)
        m_plot.setHeight(1.0);

    const auto steps = [](double pixels, int spacing) {
        return std::max(1, static_cast<int>(pixels / spacing));
    };
    m_time = roundScale(profile.duration() * headroom, MinimumMinutes,
                        steps(m_plot.width(), TimeGridSpacing));
    m_depth = roundScale(profile.maxDepth() * headroom, MinimumDepth,
                         steps(m_plot.height(), DepthGridSpacing));
}

QPointF ProfileAxes::toPixel(ProfilePoint point) const
{
    return {m_plot.left() + point.minutes / m_time.maximum * m_plot.width(),
            m_plot.top() + point.depth / m_depth.maximum * m_plot.height()};
}

ProfilePoint ProfileAxes::toValue(QPointF pixel) const
{
    const double x = std::clamp((pixel.x() - m_plot.left()) / m_plot.width(), 0.0, 1.0);
    const double y = std::clamp((pixel.y() - m_plot.top()) / m_plot.height(), 0.0, 1.0);
    return {x * m_time.maximum, y * m_depth.maximum};
}

} // namespace orvane
