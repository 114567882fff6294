/*
 * Turns one dive's details into captioned lines, leaving out values that are missing. The
 * constructor does all the work in one pass: it formats the simple values, builds the cylinder
 * texts and gas names, and hands the cylinders with a duration and a mean depth to GasUse for the
 * SAC. The order matters, since the gases line is read from the list that the cylinder loop fills.
 */
#include "DetailsReport.h"

#include "DetailsText.h"
#include "DiveProfile.h"
#include "GasUse.h"
#include "LogbookUnits.h"

#include <cmath>

namespace orvane {

namespace {

using Quantity = DetailsText::Quantity;

// A missing value gives an empty string rather than a bare unit, which makes the constructor's
// add() drop the line.
QString withUnit(std::optional<double> si, Quantity quantity, const LogbookUnits& units)
{
    if (!si)
        return QString();
    return DetailsText::show(si, quantity, units) + u' ' + DetailsText::unit(quantity, units);
}

// Rounds to the nearest whole percent, so a slightly uneven fraction still gets the usual name:
// 0.209 gives 20.9 and then 21.
int percent(double fraction)
{
    return int(std::lround(fraction * 100.0));
}

} // namespace

// Missing oxygen counts as 0.21 and missing helium as 0, so a cylinder without a mix is Air.
// Helium is tested first, because 21% oxygen with 35% helium would otherwise be named Air. A
// helium fraction of 0.004 rounds to 0 and makes no trimix.
QString DetailsReport::gasName(const Cylinder& cylinder)
{
    const double oxygen = cylinder.oxygen.value_or(0.21);
    const double helium = cylinder.helium.value_or(0.0);
    if (percent(helium) > 0)
        return QStringLiteral("Trimix %1/%2").arg(percent(oxygen)).arg(percent(helium));
    if (percent(oxygen) == 21)
        return QStringLiteral("Air");
    if (percent(oxygen) == 100)
        return QStringLiteral("Oxygen");
    return QStringLiteral("EAN%1").arg(percent(oxygen));
}

QString DetailsReport::cylinderText(const Cylinder& cylinder, const LogbookUnits& units) const
{
    QStringList parts;
    if (!cylinder.description.isEmpty())
        parts << cylinder.description;
    if (cylinder.volume)
        parts << withUnit(cylinder.volume, Quantity::Volume, units);
    if (cylinder.workingPressure)
        parts << withUnit(cylinder.workingPressure, Quantity::Pressure, units);
    // One known pressure is enough for this part, with a question mark for the other: an end
    // pressure of 50 bar alone gives "? to 50 bar".
    if (cylinder.startPressure || cylinder.endPressure) {
        const QString unknown = QStringLiteral("?");
        const QString start = cylinder.startPressure
            ? DetailsText::show(cylinder.startPressure, Quantity::Pressure, units)
            : unknown;
        const QString end = cylinder.endPressure
            ? DetailsText::show(cylinder.endPressure, Quantity::Pressure, units)
            : unknown;
        parts << QStringLiteral("%1 to %2 %3").arg(start, end, units.pressureUnit());
    }
    parts << gasName(cylinder);
    if (cylinder.breathedFirst)
        parts << QStringLiteral("breathed first");
    return parts.join(QStringLiteral(", "));
}

DetailsReport::DetailsReport(const DiveDetails& details, const QVariant& tableMinutes,
                             const QByteArray& profile, const LogbookUnits& units)
{
    if (details.isEmpty())
        return;
    const auto add = [this](const QString& caption, const QString& text) {
        if (!text.isEmpty())
            m_lines.append({caption, text});
    };

    add(QStringLiteral("Time of entry"), details.entryTime);
    add(QStringLiteral("Duration"), DetailsText::showDuration(details.durationSeconds));
    add(QStringLiteral("Mean depth"), withUnit(details.meanDepth, Quantity::Depth, units));

    for (int i = 0; i < details.cylinders.size(); ++i) {
        const Cylinder& cylinder = details.cylinders.at(i);
        m_cylinders << cylinderText(cylinder, units);
        const QString gas = gasName(cylinder);
        // Names are compared after rounding, so oxygen fractions of 0.32 and 0.321 count as one
        // gas, EAN32.
        if (!m_gases.contains(gas))
            m_gases << gas;
        add(QStringLiteral("Cylinder %1").arg(i + 1), m_cylinders.constLast());
    }
    if (!details.cylinders.isEmpty()) {
        std::optional<double> seconds;
        bool minutesOk = false;
        // minutesOk stays false for a null and for text that is no number, so the 0.0 is not taken
        // for a duration. The details' own duration wins whenever it is set, even at zero.
        const double minutes = tableMinutes.isNull() ? 0.0 : tableMinutes.toDouble(&minutesOk);
        if (details.durationSeconds)
            seconds = double(*details.durationSeconds);
        else if (minutesOk)
            seconds = LogbookUnits::secondsFromMinutes(minutes);
        std::optional<double> meanDepth = details.meanDepth;
        // The profile is parsed only when the details give no mean depth. If it cannot be parsed
        // either, GasUse gets an empty depth.
        if (!meanDepth) {
            if (const std::optional<DiveProfile> parsed = DiveProfile::parse(profile))
                meanDepth = GasUse::meanDepthOf(*parsed, units);
        }
        const GasUse use(details.cylinders, seconds, meanDepth);
        add(QStringLiteral("Gases"), gases());
        // With a single cylinder only the SAC line for the whole dive is added.
        if (use.cylinders().size() > 1) {
            for (int i = 0; i < use.cylinders().size(); ++i)
                add(QStringLiteral("SAC cylinder %1").arg(i + 1),
                    use.working(use.cylinders().at(i), units));
        }
        m_sac = use.working(use.dive(), units);
        add(QStringLiteral("SAC"), m_sac);
    }

    if (details.hasPosition())
        m_position = QStringLiteral("%1, %2").arg(
            DetailsText::show(details.latitude, Quantity::Degrees, units),
            DetailsText::show(details.longitude, Quantity::Degrees, units));
    add(QStringLiteral("Position"), m_position);
    // Model and serial are each optional; with neither, the joined text is empty and the line is
    // dropped.
    QStringList computer;
    if (!details.computerModel.isEmpty())
        computer << details.computerModel;
    if (!details.computerSerial.isEmpty())
        computer << QStringLiteral("serial %1").arg(details.computerSerial);
    m_computer = computer.join(QStringLiteral(", "));
    add(QStringLiteral("Dive computer"), m_computer);
    add(QStringLiteral("Suit"), details.suit);
    add(QStringLiteral("Weight"), withUnit(details.weight, Quantity::Mass, units));
    add(QStringLiteral("Visibility"), withUnit(details.visibility, Quantity::Depth, units));
    add(QStringLiteral("Rating"),
        details.rating ? QStringLiteral("%1 of 5").arg(*details.rating) : QString());
    add(QStringLiteral("Trip"), details.trip);
    add(QStringLiteral("Tags"), details.tags.join(QStringLiteral(", ")));
}

} // namespace orvane
