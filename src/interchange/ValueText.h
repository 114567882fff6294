#pragma once

#include <QDate>
#include <QString>
#include <QStringView>
#include <QTime>
#include <optional>

namespace orvane::ValueText {

// A plain decimal number: "12.5", "-3", and "12,5" (decimal comma) when the
// text has no point. Surrounding blanks are allowed; nothing else is.
std::optional<double> number(QStringView text);
// The same from UTF-8 bytes, as an XML parser holds them.
std::optional<double> number(QByteArrayView text);

// A number followed by an optional unit: "18.5 m", "62ft", "12.0 C",
// "1020 g/l". The unit comes back lower-case, without blanks.
struct Quantity
{
    double value = 0.0;
    QString unit;
};
std::optional<Quantity> quantity(QStringView text);

// Depth in metres from a quantity whose unit is "m", "ft" or none (then
// defaultUnit).
std::optional<double> metres(QStringView text, const QString& defaultUnit = QStringLiteral("m"));
// Temperature in ºC from "C", "F", "K" or none (then defaultUnit).
std::optional<double> celsius(QStringView text, const QString& defaultUnit = QStringLiteral("c"));

// A duration in seconds: "45:00 min" or "45:00" (minutes:seconds),
// "1:02:03" (hours:minutes:seconds), "45 min", "2700 s", or a plain number
// in plainUnit ("min" or "s").
std::optional<double> seconds(QStringView text, const QString& plainUnit = QStringLiteral("min"));

// A date written year first, with or without leading zeros: "2014-04-01",
// "2014-4-1", "2014/4/1". A time after "T" or a blank is passed over.
QDate date(QStringView text);
// A time of day, with or without leading zeros: "10:05", "9:05:30", "9:5";
// fractions of a second and a time zone after it are passed over.
QTime time(QStringView text);

// Shortest text that reads back to the same double, without exponent for
// everyday values.
QString shortest(double value);

// Rounds to twelve significant digits: drops the noise a unit conversion
// leaves in the last digits (12.200000000000045 → 12.2).
double clean(double value);

// Rounds to a number of decimals, for values that went through a conversion.
double rounded(double value, int decimals);

} // namespace orvane::ValueText
