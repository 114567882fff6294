/*
 * Works out how fast gas was breathed, brought back to surface pressure, for each cylinder and for
 * the dive as a whole. The constructor does the arithmetic once: figureFor makes one figure per
 * cylinder and sumOf combines them. rateText and working turn a finished figure into text, and
 * working reads the duration and mean depth again from the object. The static functions average a
 * profile's depth and need no GasUse object.
 */
#include "GasUse.h"

#include "DetailsText.h"
#include "DiveProfile.h"
#include "LogbookUnits.h"

#include <algorithm>

namespace orvane {

namespace {
QString number(double value, int decimals = 1)
{
    return DetailsText::plainNumber(value, decimals);
}
} // namespace

GasUse::GasUse(const QList<Cylinder>& cylinders, std::optional<double> durationSeconds,
               std::optional<double> meanDepth)
    : m_seconds(durationSeconds)
    , m_meanDepth(meanDepth)
{
    m_cylinders.reserve(cylinders.size());
    for (const Cylinder& cylinder : cylinders)
        m_cylinders << figureFor(cylinder);
    // Comes after the loop, since the dive's figure is built from the finished cylinder figures.
    m_dive = sumOf(m_cylinders);
}

std::optional<double> GasUse::meanAbsolutePressure() const
{
    if (!m_meanDepth || *m_meanDepth < 0)
        return std::nullopt;
    return SurfacePascals + *m_meanDepth * PascalsPerMetre;
}

GasUse::Figure GasUse::figureFor(const Cylinder& cylinder) const
{
    Figure figure;
    // The checks run in a fixed order, so missing names the first thing lacking. Kind stays None
    // on these early returns, which is how sumOf and working tell that there is no figure.
    if (!cylinder.startPressure || !cylinder.endPressure) {
        figure.missing = QStringLiteral("needs its start and end pressure");
        return figure;
    }
    figure.pressureDrop = *cylinder.startPressure - *cylinder.endPressure;
    if (figure.pressureDrop < 0) {
        figure.missing = QStringLiteral("ends with more pressure than it started with");
        return figure;
    }
    if (!m_seconds || *m_seconds <= 0) {
        figure.missing = QStringLiteral("needs the dive's duration");
        return figure;
    }
    const std::optional<double> ambient = meanAbsolutePressure();
    if (!ambient) {
        figure.missing = QStringLiteral("needs the mean depth");
        return figure;
    }
    if (cylinder.volume && *cylinder.volume > 0) {
        figure.kind = Figure::Kind::Volume;
        figure.volume = *cylinder.volume;
        // With 0.012 m3, a drop of 15,000,000 Pa, 2700 s and a mean depth of 15 m (250,000 Pa),
        // this gives 0.000267 m3/s, or 16.0 l/min.
        figure.perSecond = figure.volume * figure.pressureDrop / *m_seconds / *ambient;
    } else {
        figure.kind = Figure::Kind::Pressure;
        // SurfacePascals takes the place of the volume, so the result is a pressure drop per
        // second at the surface. The same dive without a volume gives 2222 Pa/s, about 1.33
        // bar/min.
        figure.perSecond = figure.pressureDrop * SurfacePascals / *m_seconds / *ambient;
    }
    return figure;
}

GasUse::Figure GasUse::sumOf(const QList<Figure>& figures) const
{
    Figure sum;
    // The figures that came out; counted first, as most dives have one.
    const auto isUsed = [](const Figure& figure) { return figure.kind != Figure::Kind::None; };
    const auto used = std::count_if(figures.cbegin(), figures.cend(), isUsed);
    if (used == 0) {
        // With several cylinders and no figure, the first cylinder's reason speaks for the dive.
        sum.missing
            = figures.isEmpty() ? QStringLiteral("needs a cylinder") : figures.constFirst().missing;
        return sum;
    }
    // Pressure drops of different cylinders do not add up; a single one
    // stands for the dive.
    if (used == 1) {
        sum = *std::find_if(figures.cbegin(), figures.cend(), isUsed);
        return sum;
    }
    // sum.volume and sum.pressureDrop stay 0, and working takes a Volume figure without a volume
    // as a total over several cylinders. Cylinders without a figure are left out of the total.
    sum.kind = Figure::Kind::Volume;
    for (const Figure& figure : figures) {
        if (!isUsed(figure))
            continue;
        if (figure.kind != Figure::Kind::Volume) {
            // Starting afresh drops the part already added and sets the kind back to None, so no
            // partial total gets out.
            sum = Figure();
            sum.missing = QStringLiteral("needs the volume of every cylinder used");
            return sum;
        }
        sum.perSecond += figure.perSecond;
    }
    return sum;
}

QString GasUse::rateText(const Figure& figure, const LogbookUnits& units)
{
    switch (figure.kind) {
    case Figure::Kind::Volume:
        return number(units.volumeFromCubicMetres(figure.perSecond * 60.0),
                      units.isMetric() ? 1 : 2)
            + u' ' + units.volumeUnit() + QStringLiteral("/min");
    case Figure::Kind::Pressure:
        return number(units.pressureFromPascals(figure.perSecond * 60.0), units.isMetric() ? 2 : 1)
            + u' ' + units.pressureUnit() + QStringLiteral("/min");
    case Figure::Kind::None:
        break;
    }
    return QString();
}

QString GasUse::working(const Figure& figure, const LogbookUnits& units) const
{
    // Besides giving the reason, this return protects the dereferences below: figureFor sets
    // another kind only once it has a duration above zero and a mean depth. The figure must
    // therefore come from this same object.
    if (figure.kind == Figure::Kind::None)
        return figure.missing;
    const QString pressureUnit = u' ' + units.pressureUnit();
    const QString minutes = number(*m_seconds / 60.0, 2) + QStringLiteral(" min");
    const QString ambient = number(units.pressureFromPascals(*meanAbsolutePressure()), 2)
        + pressureUnit + QStringLiteral(" (mean depth ")
        + number(units.depthFromMetres(*m_meanDepth)) + u' ' + units.depthUnit() + u')';
    const QString drop = number(units.pressureFromPascals(figure.pressureDrop), 1) + pressureUnit;
    QString gas;
    if (figure.kind == Figure::Kind::Volume && figure.volume > 0)
        gas = number(units.volumeFromCubicMetres(figure.volume), 2) + u' ' + units.volumeUnit()
            + QStringLiteral(" x ") + drop;
    else if (figure.kind == Figure::Kind::Volume)
        gas = QStringLiteral("the cylinders' gas");
    else
        gas = drop + QStringLiteral(" x ") + number(units.pressureFromPascals(SurfacePascals), 2)
            + pressureUnit;
    return gas + QStringLiteral(" / ") + minutes + QStringLiteral(" / ") + ambient
        + QStringLiteral(" = ") + rateText(figure, units);
}

std::optional<double> GasUse::drawnMeanDepthOf(const DiveProfile& profile)
{
    const QList<ProfilePoint>& points = profile.points();
    if (points.size() < 2)
        return std::nullopt;
    // Adds up trapezoids between neighbouring points, so unevenly spaced samples weigh by their
    // time. Points (0 min, 0), (10, 20), (30, 20), (40, 0) give 100 + 400 + 100 = 600, and over 40
    // minutes a mean of 15.
    double area = 0.0;
    for (int i = 1; i < points.size(); ++i)
        area += (points[i].minutes - points[i - 1].minutes)
            * (points[i].depth + points[i - 1].depth) / 2.0;
    const double span = points.constLast().minutes - points.constFirst().minutes;
    // Points that share one time would otherwise lead to a division by zero.
    if (span <= 0)
        return std::nullopt;
    return area / span;
}

std::optional<double> GasUse::meanDepthOf(const DiveProfile& profile, const LogbookUnits& units)
{
    const std::optional<double> drawn = drawnMeanDepthOf(profile);
    return drawn ? std::optional<double>(units.depthToMetres(*drawn)) : std::nullopt;
}

} // namespace orvane
