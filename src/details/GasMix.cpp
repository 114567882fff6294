/*
 * Turns a cylinder's oxygen and helium fractions into a named gas that can be compared and sorted.
 * Both of() overloads end in the first one, which turns away impossible fractions, rounds the
 * others to whole percents and picks the kind from the rounded values. name() and the operators
 * then work on that result alone.
 */
#include "GasMix.h"

#include "DiveDetails.h"

#include <QCoreApplication>
#include <cmath>
#include <tuple>

namespace orvane {

namespace {
constexpr int AirOxygenPercent = 21;

// Rounds to the nearest percent; cutting off would turn 0.29 into 28, because 0.29 * 100 falls
// just below 29 in binary.
int percent(double fraction)
{
    return int(std::lround(fraction * 100.0));
}
} // namespace

GasMix GasMix::of(std::optional<double> oxygen, std::optional<double> helium)
{
    GasMix mix;
    const double o2 = oxygen.value_or(AirOxygenPercent / 100.0);
    const double he = helium.value_or(0.0);
    // A fraction out of range is a stored value no gas can have: it is
    // counted apart rather than named after a wrong mix.
    if (!std::isfinite(o2) || !std::isfinite(he) || o2 <= 0 || he < 0 || o2 + he > 1.0 + 1e-9) {
        mix.kind = Kind::Unknown;
        mix.oxygenPercent = 0;
        return mix;
    }
    mix.oxygenPercent = percent(o2);
    mix.heliumPercent = percent(he);
    // Helium is tested first, so 0.21 oxygen with 0.35 helium is a trimix and not air. Helium of
    // 0.004 rounds to 0 and leaves the choice to oxygen.
    if (mix.heliumPercent > 0)
        mix.kind = Kind::Trimix;
    else if (mix.oxygenPercent == AirOxygenPercent)
        mix.kind = Kind::Air;
    else if (mix.oxygenPercent == 100)
        mix.kind = Kind::Oxygen;
    else
        mix.kind = Kind::Nitrox;
    return mix;
}

GasMix GasMix::of(const Cylinder& cylinder)
{
    return of(cylinder.oxygen, cylinder.helium);
}

QString GasMix::name() const
{
    switch (kind) {
    case Kind::Air:
        return QCoreApplication::translate("GasMix", "Air");
    case Kind::Nitrox:
        return QStringLiteral("EAN%1").arg(oxygenPercent);
    case Kind::Oxygen:
        return QCoreApplication::translate("GasMix", "Oxygen");
    case Kind::Trimix:
        return QCoreApplication::translate("GasMix", "Trimix %1/%2")
            .arg(oxygenPercent)
            .arg(heliumPercent);
    case Kind::Unknown:
        break;
    }
    return QCoreApplication::translate("GasMix", "Unknown gas");
}

bool GasMix::operator<(const GasMix& other) const
{
    // Kinds sort by their order in the enum, so reordering Kind changes the order of gases.
    return std::tie(kind, oxygenPercent, heliumPercent)
        < std::tie(other.kind, other.oxygenPercent, other.heliumPercent);
}

bool GasMix::operator==(const GasMix& other) const
{
    return std::tie(kind, oxygenPercent, heliumPercent)
        == std::tie(other.kind, other.oxygenPercent, other.heliumPercent);
}

} // namespace orvane
