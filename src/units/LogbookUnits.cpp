/*
 * Converts between SI or bar values and the logbook's units, choosing on m_metric either directly
 * or through another method. Each opposite pair shares one constant, multiplying one way and
 * dividing the other, so a value survives the round trip except for floating-point rounding.
 * Results are not rounded for display, and ranges are not checked.
 */
#include "LogbookUnits.h"

namespace orvane {

// In imperial, 30.48 m / 0.3048 gives 100 ft.
double LogbookUnits::depthFromMetres(double metres) const
{
    return m_metric ? metres : metres / MetresPerFoot;
}

double LogbookUnits::depthToMetres(double depth) const
{
    return m_metric ? depth : depth * MetresPerFoot;
}

double LogbookUnits::temperatureFromCelsius(double celsius) const
{
    return m_metric ? celsius : celsiusToFahrenheit(celsius);
}

double LogbookUnits::temperatureToCelsius(double temperature) const
{
    return m_metric ? temperature : fahrenheitToCelsius(temperature);
}

// Goes through Celsius, so the choice of unit is made there: 293.15 K is 20 ºC, which imperial
// turns into 68 ºF.
double LogbookUnits::temperatureFromKelvin(double kelvin) const
{
    return temperatureFromCelsius(kelvin - KelvinAtZeroCelsius);
}

double LogbookUnits::temperatureToKelvin(double temperature) const
{
    return temperatureToCelsius(temperature) + KelvinAtZeroCelsius;
}

double LogbookUnits::pressureFromBar(double bar) const
{
    return m_metric ? bar : bar * PsiPerBar;
}

double LogbookUnits::massFromKilograms(double kilograms) const
{
    return m_metric ? kilograms : kilograms * PoundsPerKilogram;
}

double LogbookUnits::pressureFromPascals(double pascals) const
{
    return pressureFromBar(pascals / PascalsPerBar);
}

// Brings the value to bar first, then to pascals: 200 bar gives 20,000,000 Pa.
double LogbookUnits::pressureToPascals(double pressure) const
{
    return (m_metric ? pressure : pressure / PsiPerBar) * PascalsPerBar;
}

// Metric converts here too, as litres are not SI: 0.012 cubic metres give 12 l.
double LogbookUnits::volumeFromCubicMetres(double cubicMetres) const
{
    return m_metric ? cubicMetres * LitresPerCubicMetre : cubicMetres / CubicMetresPerCubicFoot;
}

double LogbookUnits::volumeToCubicMetres(double volume) const
{
    return m_metric ? volume / LitresPerCubicMetre : volume * CubicMetresPerCubicFoot;
}

double LogbookUnits::massToKilograms(double mass) const
{
    return m_metric ? mass : mass / PoundsPerKilogram;
}

// Lower case, unlike the window captions "M" and "Ft", so the two cannot be compared with each
// other.
QString LogbookUnits::depthUnit() const
{
    return m_metric ? QStringLiteral("m") : QStringLiteral("ft");
}

QString LogbookUnits::temperatureUnit() const
{
    return m_metric ? QStringLiteral("\u00baC") : QStringLiteral("\u00baF");
}

QString LogbookUnits::pressureUnit() const
{
    return m_metric ? QStringLiteral("bar") : QStringLiteral("psi");
}

QString LogbookUnits::massUnit() const
{
    return m_metric ? QStringLiteral("kg") : QStringLiteral("lb");
}

QString LogbookUnits::volumeUnit() const
{
    return m_metric ? QStringLiteral("l") : QStringLiteral("cuft");
}

} // namespace orvane
