/*
 * Fills in a dive's greatest depth and duration from its samples where they are not stated, then
 * empties each value outside its limits. The order matters: values taken from the profile go
 * through the same limits as stated ones.
 */
#include "DiveChecks.h"

#include "ValueText.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace orvane::DiveChecks {

namespace {

// "700000", not "7e+05"; an absurd value keeps its exponent.
QString plain(double value)
{
    const double cleaned = ValueText::clean(value);
    return std::fabs(cleaned) < 1e9 ? QString::number(cleaned, 'f', QLocale::FloatingPointShortest)
                                    : ValueText::shortest(cleaned);
}

void limit(ImportedDive* dive, std::optional<double>* value, double lowest, double highest,
           const char* what, const char* unit)
{
    // Written as "inside the limits" so that NaN, which fails both comparisons, is emptied too.
    if (!*value || (**value >= lowest && **value <= highest))
        return;
    // The text is made before the reset, which discards the value it names.
    dive->outOfRange << QStringLiteral("%1 %2 %3")
                            .arg(QLatin1String(what), plain(**value), QString::fromUtf8(unit));
    value->reset();
}

} // namespace

void complete(ImportedDive* dive)
{
    if (!dive->samples.isEmpty()) {
        if (!dive->maxDepthMetres) {
            // Starting from 0 means that samples all above the surface give a depth of 0, never a
            // negative one.
            double deepest = 0.0;
            for (const DiveSample& sample : std::as_const(dive->samples))
                deepest = std::max(deepest, sample.metres);
            dive->maxDepthMetres = deepest;
        }
        if (!dive->durationSeconds && dive->samples.last().seconds > 0)
            dive->durationSeconds = dive->samples.last().seconds;
    }
    limit(dive, &dive->maxDepthMetres, 0.0, MaxDepthMetres, "depth", "m");
    limit(dive, &dive->durationSeconds, 0.0, MaxDurationSeconds, "duration", "s");
    limit(dive, &dive->surfaceIntervalSeconds, 0.0, 1e9, "surface interval", "s");
    limit(dive, &dive->waterCelsius, MinCelsius, MaxCelsius, "water temperature", "\u00baC");
    limit(dive, &dive->airCelsius, MinAirCelsius, MaxAirCelsius, "air temperature", "\u00baC");
}

} // namespace orvane::DiveChecks
