#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace orvane {

// One cylinder a dive used, in SI: cubic metres of water volume, pascals,
// and gas fractions between 0 and 1. A value not known is empty.
struct Cylinder
{
    QString description;
    std::optional<double> volume; // m3, water volume
    std::optional<double> workingPressure; // Pa
    std::optional<double> startPressure; // Pa
    std::optional<double> endPressure; // Pa
    std::optional<double> oxygen; // fraction; empty is air
    std::optional<double> helium; // fraction
    bool breathedFirst = false;

    bool operator==(const Cylinder& other) const;
    bool operator!=(const Cylinder& other) const { return !(*this == other); }
};

// What a dive holds beside the fields of its row in the dive table: kept in
// tables of their own, keyed by the dive's rowid, numbers in SI units.
struct DiveDetails
{
    QString entryTime; // local time of entry, "HH:mm:ss"
    std::optional<qint64> durationSeconds;
    std::optional<double> meanDepth; // m
    std::optional<double> latitude; // decimal degrees, WGS 84
    std::optional<double> longitude;
    QString computerModel;
    QString computerSerial;
    QString suit;
    std::optional<double> weight; // kg
    std::optional<double> visibility; // m
    std::optional<int> rating; // 0..5
    QString trip;
    QStringList tags;
    QList<Cylinder> cylinders;

    // Whether nothing is set: such a dive needs no row in the details tables.
    bool isEmpty() const { return *this == DiveDetails(); }
    // Whether the single values (not cylinders, tags or trip) are all empty.
    bool valuesEmpty() const;
    bool hasPosition() const { return latitude.has_value() && longitude.has_value(); }

    bool operator==(const DiveDetails& other) const;
    bool operator!=(const DiveDetails& other) const { return !(*this == other); }
};

} // namespace orvane
