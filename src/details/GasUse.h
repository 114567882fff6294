#pragma once

#include "DiveDetails.h"

#include <QList>
#include <QString>
#include <optional>

namespace orvane {

class DiveProfile;
class LogbookUnits;

// Surface air consumption, worked out from what the diver recorded and
// never stored: the gas a cylinder gave (water volume x pressure drop),
// spread over the dive's time, brought back to the surface by the mean
// absolute pressure. Without a volume it is the pressure drop per minute at
// the surface instead. Each cylinder's figure uses the whole dive's time, so
// the cylinders' figures add up to the dive's.
class GasUse
{
public:
    // Absolute pressure at the surface and its rise per metre of sea water:
    // the diver's rule of one bar plus one bar per ten metres.
    static constexpr double SurfacePascals = 100000.0;
    static constexpr double PascalsPerMetre = 10000.0;

    struct Figure
    {
        enum class Kind { None, Volume, Pressure };
        Kind kind = Kind::None;
        double perSecond = 0.0; // m3/s of gas at the surface, or Pa/s
        double volume = 0.0; // m3, when Kind::Volume
        double pressureDrop = 0.0; // Pa
        QString missing; // why there is no figure
    };

    // durationSeconds and meanDepth (m) are the dive's; either may be unknown.
    GasUse(const QList<Cylinder>& cylinders, std::optional<double> durationSeconds,
           std::optional<double> meanDepth);

    const QList<Figure>& cylinders() const { return m_cylinders; }
    const Figure& dive() const { return m_dive; }
    std::optional<double> meanAbsolutePressure() const; // Pa

    // The figure per minute in the units shown, with its unit:
    // "16.0 l/min", "1.2 bar/min".
    static QString rateText(const Figure& figure, const LogbookUnits& units);
    // How the figure came about, in the units shown:
    // "12 l x 150 bar / 45 min / 2.5 bar = 16.0 l/min".
    QString working(const Figure& figure, const LogbookUnits& units) const;

    // The time-weighted mean depth of a drawn profile, in metres; nothing
    // for a profile of fewer than two points or no time.
    static std::optional<double> meanDepthOf(const DiveProfile& profile, const LogbookUnits& units);
    // The same in the unit the profile is drawn in, which does not depend on
    // the units shown: what a cache may keep.
    static std::optional<double> drawnMeanDepthOf(const DiveProfile& profile);

private:
    Figure figureFor(const Cylinder& cylinder) const;
    Figure sumOf(const QList<Figure>& figures) const;

    std::optional<double> m_seconds;
    std::optional<double> m_meanDepth;
    QList<Figure> m_cylinders;
    Figure m_dive;
};

} // namespace orvane
