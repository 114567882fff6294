#pragma once

#include <QString>

namespace orvane {

// The units the logbook's numbers are kept in: what the main window shows,
// metric (m, ºC) or imperial (ft, ºF). Converts those numbers to and from SI
// (metres, degrees Celsius or Kelvin, seconds), so that everything that
// exchanges numbers with the outside world converts in one place.
class LogbookUnits
{
public:
    explicit LogbookUnits(bool metric)
        : m_metric(metric)
    {
    }

    bool isMetric() const { return m_metric; }

    // Depth in the logbook's unit from and to metres.
    double depthFromMetres(double metres) const;
    double depthToMetres(double depth) const;

    // Temperature in the logbook's unit from and to ºC and Kelvin.
    double temperatureFromCelsius(double celsius) const;
    double temperatureToCelsius(double temperature) const;
    double temperatureFromKelvin(double kelvin) const;
    double temperatureToKelvin(double temperature) const;

    // Pressure and mass for texts (bar/psi, kg/lb).
    double pressureFromBar(double bar) const;
    double massFromKilograms(double kilograms) const;

    // The dive's details are kept in SI (pascal, cubic metres, kilograms,
    // metres) and shown in bar/psi, litres/cubic feet, kg/lb and m/ft.
    double pressureFromPascals(double pascals) const;
    double pressureToPascals(double pressure) const;
    double volumeFromCubicMetres(double cubicMetres) const;
    double volumeToCubicMetres(double volume) const;
    double massToKilograms(double mass) const;

    QString depthUnit() const; // "m" or "ft"
    QString temperatureUnit() const; // "ºC" or "ºF"
    QString pressureUnit() const; // "bar" or "psi"
    QString massUnit() const; // "kg" or "lb"
    QString volumeUnit() const; // "l" or "cuft"

    // Times are kept in minutes whatever the units.
    static double minutesFromSeconds(double seconds) { return seconds / 60.0; }
    static double secondsFromMinutes(double minutes) { return minutes * 60.0; }

    // What other programs store, into the SI of the details tables.
    static double pascalsFromBar(double bar) { return bar * PascalsPerBar; }
    static double pascalsFromMillibar(double millibar) { return millibar * PascalsPerBar / 1000.0; }
    static double cubicMetresFromLitres(double litres) { return litres / LitresPerCubicMetre; }

    static constexpr double MetresPerFoot = 0.3048;
    static constexpr double KelvinAtZeroCelsius = 273.15;
    static constexpr double PsiPerBar = 14.503773773;
    static constexpr double PoundsPerKilogram = 2.2046226218;
    static constexpr double PascalsPerBar = 100000.0;
    static constexpr double LitresPerCubicMetre = 1000.0;
    static constexpr double CubicMetresPerCubicFoot = 0.028316846592;

    static double feetToMetres(double feet) { return feet * MetresPerFoot; }
    static double fahrenheitToCelsius(double f) { return (f - 32.0) * 5.0 / 9.0; }
    static double celsiusToFahrenheit(double c) { return c * 9.0 / 5.0 + 32.0; }

private:
    bool m_metric;
};

} // namespace orvane
