#pragma once

#include <QString>
#include <optional>

namespace orvane {

struct Cylinder;

// What a cylinder held, as divers name it: air, nitrox by its oxygen
// percentage ("EAN32"), pure oxygen, or trimix by oxygen and helium
// ("Trimix 21/35"). A cylinder with no oxygen recorded holds air, as the
// details window shows it. Percentages are whole, so that 32.4 % and 32 %
// are one gas.
struct GasMix
{
    enum class Kind { Air, Nitrox, Oxygen, Trimix, Unknown };

    Kind kind = Kind::Air;
    int oxygenPercent = 21;
    int heliumPercent = 0;

    static GasMix of(std::optional<double> oxygen, std::optional<double> helium);
    static GasMix of(const Cylinder& cylinder);

    // "Air", "EAN32", "Oxygen", "Trimix 21/35", "Unknown gas".
    QString name() const;

    // Air first, then nitrox by oxygen, oxygen, trimix by oxygen and helium.
    bool operator<(const GasMix& other) const;
    bool operator==(const GasMix& other) const;
};

} // namespace orvane
