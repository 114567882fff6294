/*
 * Turns computed statistics into translated text: single lines for the totals and the gas use
 * summary, and rows of cells for the gas use tables. Depths and temperatures are already in the
 * logbook's unit, so for them the metric flag just picks the unit's name. SAC figures and cylinder
 * volumes come in SI, and the flag reaches their formatters as LogbookUnits to choose the unit
 * shown. Nothing is kept between calls.
 */
#include "StatisticsFigures.h"

#include "CountText.h"
#include "DetailsText.h"
#include "FieldKinds.h"
#include "GasUse.h"
#include "LogbookUnits.h"
#include "StatisticsQueries.h"
#include "StoredValues.h"

#include <QCoreApplication>

namespace orvane::StatisticsFigures {

namespace {

// These are free functions without a class to name the translation context, so it is given here;
// changing it would lose the existing translations.
QString tr(const char* text)
{
    return QCoreApplication::translate("StatisticsFigures", text);
}

QString number(double value)
{
    return FieldKinds::toDisplayText(FieldKind::Number, value);
}

QString hoursAndMinutes(double minutes)
{
    // Rounded to whole minutes before the split, so that the rest cannot show as 60: 119.7 becomes
    // 120 and reads "2 h 0 min".
    const qint64 whole = qRound64(minutes);
    return tr("%1 h %2 min").arg(CountText::number(whole / 60)).arg(whole % 60);
}

// "42.5 m: dive 118, 12/03/2019, Blue Hole"
QString recordText(const LogbookStatistics::Dive& dive, const QString& unit)
{
    if (!dive.found)
        return tr("none");
    // Number, date and site are each left out when empty, and the colon goes with them when none
    // is left.
    QStringList where;
    const QString diveNumber = FieldKinds::toDisplayText(
        FieldKind::Number, StoredValues::toFieldValue(FieldKind::Number, dive.number));
    if (!diveNumber.isEmpty())
        where << tr("dive %1").arg(diveNumber);
    const QString date = FieldKinds::toDisplayText(
        FieldKind::Date, StoredValues::toFieldValue(FieldKind::Date, dive.date));
    if (!date.isEmpty())
        where << date;
    if (!dive.site.trimmed().isEmpty())
        where << dive.site.trimmed();
    const QString value = number(dive.value) + QLatin1Char(' ') + unit;
    return where.isEmpty() ? value
                           : value + QStringLiteral(": ") + where.join(QStringLiteral(", "));
}

QString sacText(double perSecond, bool metric)
{
    // Wrapped as a figure by volume, so that GasUse formats a mean exactly as it does a single
    // dive's SAC.
    GasUse::Figure figure;
    figure.kind = GasUse::Figure::Kind::Volume;
    figure.perSecond = perSecond;
    return GasUse::rateText(figure, LogbookUnits(metric));
}

QString lacking(qint64 count, const QString& what)
{
    // The empty text tells lines() to leave the note out.
    if (count <= 0)
        return QString();
    return tr("%1 lacked %2").arg(CountText::dives(count), what);
}

} // namespace

QStringList lines(const LogbookStatistics& stats, bool metric)
{
    const QString depthUnit = metric ? QStringLiteral("m") : QStringLiteral("ft");
    const QString temperatureUnit = metric ? QStringLiteral("\u00baC") : QStringLiteral("\u00baF");
    QStringList lines;
    // These five lines are added whatever the logbook holds, a missing record reading "none". The
    // chart picture relies on it: it puts the first five lines on the left and the notes on the
    // right.
    lines << tr("Dives: %1").arg(CountText::number(stats.dives));
    lines << tr("Total bottom time: %1").arg(hoursAndMinutes(stats.bottomMinutes));
    lines << tr("Deepest dive: %1").arg(recordText(stats.deepest, depthUnit));
    lines << tr("Longest dive: %1").arg(recordText(stats.longest, tr("min")));
    lines << tr("Coldest water: %1").arg(recordText(stats.coldest, temperatureUnit));
    for (const QString& note : {lacking(stats.lackingTime, tr("a bottom time")),
                                lacking(stats.lackingDepth, tr("a depth")),
                                lacking(stats.lackingWaterTemperature, tr("a water temperature")),
                                lacking(stats.lackingDate, tr("a date"))}) {
        if (!note.isEmpty())
            lines << note;
    }
    return lines;
}

QStringList gasUseLines(const LogbookStatistics& stats, bool metric)
{
    const GasUseStatistics& gas = stats.gasUse;
    if (gas.divesWithCylinders == 0)
        return {tr("No dive has its cylinders recorded")};
    QStringList lines;
    if (gas.divesWithSac > 0)
        lines << tr("Mean SAC: %1 over %2")
                     .arg(sacText(gas.meanSac, metric), CountText::dives(gas.divesWithSac));
    // Cannot be negative, as a dive with a SAC is also counted among those with cylinders. With 15
    // dives with cylinders and 12 with a SAC, the line speaks of 3 dives.
    const qint64 without = gas.divesWithCylinders - gas.divesWithSac;
    if (without > 0)
        lines << tr("%1 with cylinders had no SAC (a volume, both pressures, the time and the "
                    "mean depth are needed)")
                     .arg(CountText::dives(without));
    return lines;
}

QList<QStringList> sacOverTime(const LogbookStatistics& stats, bool metric)
{
    QList<QStringList> rows;
    // One iterator runs through the months across all years, which works because both lists ascend
    // and a dive's SAC is counted in its year and month together. A month whose year was missing
    // from the years would stop it there and leave out every month after it.
    auto month = stats.gasUse.months.cbegin();
    for (const GasUseStatistics::Period& year : stats.gasUse.years) {
        rows.append(
            {QString::number(year.year), CountText::number(year.dives), sacText(year.sac, metric)});
        for (; month != stats.gasUse.months.cend() && month->year == year.year; ++month)
            rows.append({QStringLiteral("%1-%2")
                             .arg(month->year)
                             .arg(month->month, 2, 10, QLatin1Char('0')),
                         CountText::number(month->dives), sacText(month->sac, metric)});
    }
    return rows;
}

QList<QStringList> sacBySize(const LogbookStatistics& stats, bool metric)
{
    const LogbookUnits units(metric);
    QList<QStringList> rows;
    for (const GasUseStatistics::Size& size : stats.gasUse.sizes)
        rows.append({DetailsText::show(size.volume, DetailsText::Quantity::Volume, units)
                         + QLatin1Char(' ') + units.volumeUnit(),
                     CountText::number(size.cylinders), sacText(size.sac, metric)});
    return rows;
}

QList<QStringList> gases(const LogbookStatistics& stats, bool metric)
{
    const QString depthUnit = metric ? QStringLiteral("m") : QStringLiteral("ft");
    QList<QStringList> rows;
    // The depth cell stays empty for a gas without a deepest dive, while its dives are still
    // shown.
    for (const GasUseStatistics::Gas& gas : stats.gasUse.gases)
        rows.append({gas.mix.name(), CountText::number(gas.dives),
                     gas.deepest.found ? number(gas.deepest.value) + QLatin1Char(' ') + depthUnit
                                       : QString()});
    return rows;
}

} // namespace orvane::StatisticsFigures
