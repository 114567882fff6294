/*
 * Turns the stored values of a dive into the text of one list cell. text() picks the format from
 * the column's Shown kind, and takes the value at the column's own position. Gas and SAC cells
 * also need a value stored after the columns, which extra() finds by name. Missing values give
 * empty text rather than a zero.
 */
#include "DiveListCells.h"

#include "DetailsText.h"
#include "DiveListColumns.h"
#include "GasUse.h"
#include "LogbookUnits.h"
#include "StoredValues.h"

#include <cmath>

namespace orvane::DiveListCells {

namespace {

using DetailsText::Quantity;
using DiveListColumns::Shown;

std::optional<double> numberOf(const QVariant& value)
{
    if (value.isNull())
        return std::nullopt;
    return value.toDouble();
}

// Extra values follow the columns: with 23 columns, "He Fraction" is at 23 and "SAC Pa/s" at 24.
// The name must be one of extraValues(), since an unknown one gives index -1 and so the last
// column's value.
QVariant extra(const QVariantList& values, const char* name)
{
    return values.value(DiveListColumns::count()
                        + int(DiveListColumns::extraValues().indexOf(QString::fromLatin1(name))));
}

QString sacText(const QVariantList& values, int column, const LogbookUnits& units)
{
    GasUse::Figure figure;
    // A volume rate wins; the pressure rate is used only when there is none.
    if (const auto volume = numberOf(values.value(column))) {
        figure.kind = GasUse::Figure::Kind::Volume;
        figure.perSecond = *volume;
    } else if (const auto pressure = numberOf(extra(values, "SAC Pa/s"))) {
        figure.kind = GasUse::Figure::Kind::Pressure;
        figure.perSecond = *pressure;
    } else {
        return QString();
    }
    return GasUse({}, std::nullopt, std::nullopt).rateText(figure, units);
}

int percent(double fraction)
{
    // Rounds because fractions are not exact in binary: 0.29 * 100 falls just below 29 and would
    // be cut to 28.
    return int(std::lround(fraction * 100.0));
}

} // namespace

// Compares rounded percentages, so oxygen of 0.209 is still "Air", and helium below half a percent
// does not make a trimix. Fractions 0.18 and 0.45 give "Tx 18/45".
QString gasName(const QVariant& oxygen, const QVariant& helium)
{
    if (oxygen.isNull())
        return QString();
    const int o2 = percent(oxygen.toDouble());
    const int he = helium.isNull() ? 0 : percent(helium.toDouble());
    if (he > 0)
        return QStringLiteral("Tx %1/%2").arg(o2).arg(he);
    if (o2 == 21)
        return QStringLiteral("Air");
    return QStringLiteral("EAN%1").arg(o2);
}

QString text(const QVariantList& values, int column, const LogbookUnits& units)
{
    const QVariant value = values.value(column);
    switch (DiveListColumns::shownAs(column)) {
    case Shown::Field: {
        const FieldKind kind = DiveListColumns::kindOf(column);
        return FieldKinds::toDisplayText(kind, StoredValues::toFieldValue(kind, value));
    }
    case Shown::Text:
        // A value of several lines must fit one row: "reef" and "night" on two lines become "reef,
        // night".
        return value.toString().replace(u'\n', QStringLiteral(", "));
    case Shown::Duration:
        return value.isNull() ? QString() : DetailsText::showDuration(value.toLongLong());
    case Shown::Depth:
        return DetailsText::show(numberOf(value), Quantity::Depth, units);
    case Shown::Degrees:
        return DetailsText::show(numberOf(value), Quantity::Degrees, units);
    case Shown::Mass:
        return DetailsText::show(numberOf(value), Quantity::Mass, units);
    case Shown::Volume:
        return DetailsText::show(numberOf(value), Quantity::Volume, units);
    case Shown::Rating:
        return value.isNull() ? QString() : QString::number(value.toInt());
    case Shown::Gas:
        return gasName(value, extra(values, "He Fraction"));
    case Shown::Sac:
        return sacText(values, column, units);
    }
    return QString();
}

} // namespace orvane::DiveListCells
