#pragma once

#include "DiveProfile.h"

#include <QList>
#include <cmath>

// A believable multilevel dive with the given number of points: descent,
// a wavy bottom phase, a slow ascent with a safety stop, back at the surface.
inline orvane::DiveProfile sampleProfile(int pointCount)
{
    QList<orvane::ProfilePoint> points;
    const double duration = 52.0;
    for (int i = 0; i < pointCount; ++i) {
        const double t = duration * i / (pointCount - 1);
        double depth;
        if (t < 4.0)
            depth = t * 6.0;
        else if (t < 36.0)
            depth = 20.0 + 4.0 * std::sin(t / 3.0);
        else if (t < 45.0)
            depth = std::max(5.0, 20.0 - (t - 36.0) * 2.0);
        else
            depth = std::max(0.0, 5.0 - (t - 45.0) * 2.0);
        points.append({std::round(t * 10.0) / 10.0, std::round(depth * 10.0) / 10.0});
    }
    points.last().depth = 0.0;
    return orvane::DiveProfile(points);
}
