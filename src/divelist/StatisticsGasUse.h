#pragma once

#include "CountedDives.h"
#include "GasMix.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

namespace orvane {

class ReadOnlyLogbook;

// What the counted dives breathed, from their cylinders in the details
// tables. SAC figures are worked out by GasUse as the details window shows
// them, kept in SI (cubic metres of surface gas a second) and converted
// only for display. Only figures by volume count: a pressure drop per minute
// depends on the cylinder and does not average across dives.
struct GasUseStatistics
{
    struct Period
    {
        int year = 0;
        int month = 0; // 1-12; 0 for a whole year
        qint64 dives = 0; // dives with a SAC
        double sac = 0; // mean of the dives' SAC, m3/s
    };
    struct Size
    {
        double volume = 0; // water volume, m3, rounded to a tenth of a litre
        qint64 cylinders = 0; // cylinders with a SAC
        double sac = 0; // mean of the cylinders' SAC, m3/s
    };
    struct Gas
    {
        GasMix mix;
        qint64 dives = 0; // dives that carried it
        StatisticsDive deepest; // in the logbook's depth unit
    };

    qint64 divesWithCylinders = 0;
    qint64 divesWithSac = 0;
    double meanSac = 0; // m3/s, over divesWithSac
    QList<Period> years; // ascending, years with a SAC only
    QList<Period> months; // ascending
    QList<Size> sizes; // ascending by volume
    QList<Gas> gases; // air, nitrox, oxygen, trimix
};

namespace StatisticsGasUse {

// The gas use of the dives counted, from the logbook's details tables. A
// dive's time is its exact duration where the details hold one, else its
// bottom time; its mean depth is the stored one, else the drawn profile's,
// read only for dives that need it.
GasUseStatistics compute(const ReadOnlyLogbook& logbook, const CountedDives& dives, bool metric);

// One dive as its gas use is counted.
struct Dive
{
    const CountedDive* counted = nullptr;
    std::optional<double> seconds;
    std::optional<double> meanDepth; // m
    QList<Cylinder> cylinders;
};

// The gas use of dives read from the list's slim copy, whose dives bring
// their drawn profile's mean depth along, counted dive by dive; the counts
// of consecutive ranges of dives add up to those of the whole. copy names
// the dives that hold a record.
class Counter
{
public:
    Counter(const ReadOnlyLogbook& copy, bool metric);
    ~Counter();
    Counter(Counter&&) noexcept;

    void add(Dive& dive);
    // The counts of the dives after these.
    void add(const Counter& later);
    GasUseStatistics result();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace StatisticsGasUse
} // namespace orvane
