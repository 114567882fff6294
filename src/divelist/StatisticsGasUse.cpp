/*
 * Counts what the dives breathed: mean SAC overall, by year, month and cylinder size, and the
 * dives and deepest dive of each gas. Counting holds the running sums and is fed one dive at a
 * time by two routes. compute() groups the logbook's cylinder rows into dives, while Counter takes
 * dives already put together from the slim copy. Counts of separate ranges can be added up,
 * earlier range first, because the first of equally deep dives keeps the record. result() comes
 * last and once, since it appends to the lists it returns.
 */
#include "StatisticsGasUse.h"

#include "DetailsTables.h"
#include "DiveDetails.h"
#include "DiveProfile.h"
#include "GasUse.h"
#include "LogbookUnits.h"
#include "ReadOnlyLogbook.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <sqlite3.h>
#include <unordered_map>
#include <vector>

namespace orvane::StatisticsGasUse {

namespace {

// SQLite reads a NULL column as 0.0, so the type is asked first to keep a missing value apart from
// a real zero.
std::optional<double> optionalDouble(sqlite3_stmt* s, int column)
{
    if (sqlite3_column_type(s, column) == SQLITE_NULL)
        return std::nullopt;
    return sqlite3_column_double(s, column);
}

// Counted dives mark a missing value with NaN, whereas GasUse and the cylinders use an empty
// optional.
std::optional<double> unlessNaN(double value)
{
    return std::isnan(value) ? std::nullopt : std::optional<double>(value);
}

// Keeps count and sum instead of a running mean, so that two parts add up correctly. Two dives
// with sum 6 and one with sum 6 give 12 over 3, a mean of 4; averaging their means 3 and 6 would
// give 4.5.
struct Mean
{
    qint64 count = 0;
    double sum = 0;
    void add(double value)
    {
        ++count;
        sum += value;
    }
    void add(const Mean& later)
    {
        count += later.count;
        sum += later.sum;
    }
    double value() const { return count > 0 ? sum / double(count) : 0.0; }
};

// Where a gas was breathed deepest, until the dive is read.
struct GasRecord
{
    GasMix mix;
    qint64 dives = 0;
    qint64 rowId = 0;
    // NaN until a dive with a known depth carried the gas; rowId means nothing before that.
    double depth = NAN;
};

// The sums behind all gas use figures, for one range of dives.
class Counting
{
public:
    // The drawn profiles' mean depths are read from the logbook, or come
    // with the counted dives (fromCopy).
    Counting(const ReadOnlyLogbook& logbook, bool metric, bool fromCopy)
        : m_logbook(logbook)
        , m_units(metric)
        , m_fromCopy(fromCopy)
    {
    }

    // Expects a dive with at least one cylinder, as each call raises divesWithCylinders. A mean
    // depth found in the profile is written back into the dive.
    void add(Dive& dive)
    {
        ++m_stats.divesWithCylinders;
        countGases(dive);
        if (!dive.meanDepth && needsMeanDepth(dive))
            dive.meanDepth = m_fromCopy ? drawnMeanDepth(*dive.counted)
                                        : profileMeanDepth(dive.counted->rowId);
        const GasUse use(dive.cylinders, dive.seconds, dive.meanDepth);
        for (int i = 0; i < use.cylinders().size(); ++i) {
            const GasUse::Figure& figure = use.cylinders().at(i);
            // The key is the volume in tenths of a litre, so that 11.1 and 11.12 litres both fall
            // under 111 and share one row.
            if (figure.kind == GasUse::Figure::Kind::Volume)
                m_sizes[std::llround(figure.volume * LogbookUnits::LitresPerCubicMetre * 10)].add(
                    figure.perSecond);
        }
        // Without a figure by volume the dive adds nothing to the mean SAC, but its gases and any
        // cylinder figures are already counted.
        if (use.dive().kind != GasUse::Figure::Kind::Volume)
            return;
        const double sac = use.dive().perSecond;
        m_all.add(sac);
        const int year = dive.counted->year;
        // An undated dive has year 0: it counts in the overall mean but in no period.
        if (year > 0) {
            m_years[year].add(sac);
            m_months[year * 100 + dive.counted->month].add(sac);
        }
    }

    GasUseStatistics result()
    {
        m_stats.divesWithSac = m_all.count;
        m_stats.meanSac = m_all.value();
        for (const auto& [year, mean] : ascending(m_years))
            m_stats.years.append({year, 0, mean.count, mean.value()});
        // Takes the key apart again: 201903 becomes year 2019 and month 3.
        for (const auto& [month, mean] : ascending(m_months))
            m_stats.months.append({month / 100, month % 100, mean.count, mean.value()});
        for (const auto& [size, mean] : ascending(m_sizes))
            m_stats.sizes.append(
                {double(size) / 10 / LogbookUnits::LitresPerCubicMetre, mean.count, mean.value()});
        std::sort(m_gases.begin(), m_gases.end(),
                  [](const GasRecord& a, const GasRecord& b) { return a.mix < b.mix; });
        for (const GasRecord& record : std::as_const(m_gases)) {
            GasUseStatistics::Gas gas;
            gas.mix = record.mix;
            gas.dives = record.dives;
            // The record dive's details are read here, once for each gas, and not each time a
            // deeper dive turns up while counting.
            if (!std::isnan(record.depth))
                gas.deepest = recordDive(m_logbook, record.rowId, record.depth);
            m_stats.gases.append(gas);
        }
        return m_stats;
    }

    // The counts of the dives after these.
    void add(const Counting& later)
    {
        m_stats.divesWithCylinders += later.m_stats.divesWithCylinders;
        m_all.add(later.m_all);
        for (const auto& [year, mean] : later.m_years)
            m_years[year].add(mean);
        for (const auto& [month, mean] : later.m_months)
            m_months[month].add(mean);
        for (const auto& [size, mean] : later.m_sizes)
            m_sizes[size].add(mean);
        for (const GasRecord& record : later.m_gases) {
            GasRecord& gas = recordOf(record.mix);
            gas.dives += record.dives;
            // The first of equals stays.
            if (!std::isnan(record.depth) && (std::isnan(gas.depth) || record.depth > gas.depth)) {
                // Depth and row id change together, so that the record names the dive its depth
                // came from.
                gas.depth = record.depth;
                gas.rowId = record.rowId;
            }
        }
    }

private:
    // A dive counts once for each gas it carried, however many cylinders
    // held it.
    void countGases(const Dive& dive)
    {
        // Emptied for each dive but kept as a member, so that its memory is reused. Two cylinders
        // of air and one of EAN50 raise air by one and EAN50 by one.
        m_carried.clear();
        for (const Cylinder& cylinder : dive.cylinders) {
            const GasMix mix = GasMix::of(cylinder);
            if (std::find(m_carried.cbegin(), m_carried.cend(), mix) != m_carried.cend())
                continue;
            m_carried.push_back(mix);
            GasRecord& gas = recordOf(mix);
            ++gas.dives;
            const double depth = dive.counted->depth;
            if (!std::isnan(depth) && (std::isnan(gas.depth) || depth > gas.depth)) {
                gas.depth = depth;
                gas.rowId = dive.counted->rowId;
            }
        }
    }

    // The profile is read only when a figure could come of it.
    static bool needsMeanDepth(const Dive& dive)
    {
        if (!dive.seconds || *dive.seconds <= 0)
            return false;
        // One cylinder with both pressures is enough to make the profile worth reading.
        for (const Cylinder& cylinder : dive.cylinders) {
            if (cylinder.startPressure && cylinder.endPressure)
                return true;
        }
        return false;
    }

    // Worked out when the copy was written, in the profile's own unit.
    std::optional<double> drawnMeanDepth(const CountedDive& dive) const
    {
        if (std::isnan(dive.drawnMeanDepth))
            return std::nullopt;
        return m_units.depthToMetres(dive.drawnMeanDepth);
    }

    std::optional<double> profileMeanDepth(qint64 rowId)
    {
        // Prepared when the first dive needs its profile and reused for the later ones; a logbook
        // without the column gives no mean depth.
        if (!m_profile.statement) {
            const QString column = m_logbook.column(QStringLiteral("Dive Proffile"));
            if (column.isEmpty())
                return std::nullopt;
            m_profile.statement
                = m_logbook.prepare(QStringLiteral("SELECT %1 FROM main.%2 WHERE rowid = ?1")
                                        .arg(column, m_logbook.table()));
        }
        sqlite3_stmt* s = m_profile.statement;
        // SQLite refuses to bind to a statement that has been stepped and not reset, so the reset
        // comes first.
        sqlite3_reset(s);
        sqlite3_bind_int64(s, 1, rowId);
        const int rc = sqlite3_step(s);
        if (rc == SQLITE_DONE)
            return std::nullopt;
        if (rc != SQLITE_ROW)
            m_logbook.fail(rc);
        // Copies the bytes, as SQLite's pointer is good only until the statement is stepped or
        // reset again.
        const QByteArray stored(static_cast<const char*>(sqlite3_column_blob(s, 0)),
                                sqlite3_column_bytes(s, 0));
        const std::optional<DiveProfile> profile = DiveProfile::parse(stored);
        return profile ? GasUse::meanDepthOf(*profile, m_units) : std::nullopt;
    }

    // Held by reference: the logbook must outlive the counting, which still reads from it in
    // result().
    const ReadOnlyLogbook& m_logbook;
    const LogbookUnits m_units;
    const bool m_fromCopy;
    StatementGuard m_profile{nullptr};
    GasUseStatistics m_stats;
    Mean m_all;
    // A dive's gases: the few a diver breathes, found by looking at each.
    GasRecord& recordOf(const GasMix& mix)
    {
        // The returned reference holds until the next new gas, since adding one may move the
        // vector's elements.
        for (GasRecord& record : m_gases) {
            if (record.mix == mix)
                return record;
        }
        m_gases.push_back(GasRecord{mix});
        return m_gases.back();
    }

    // Looked up once a dive, in any order; sorted once at the end.
    template <typename Key>
    static std::vector<std::pair<Key, Mean>> ascending(const std::unordered_map<Key, Mean>& sums)
    {
        // A hash map has no order of its own, so the pairs are copied out and sorted by key.
        std::vector<std::pair<Key, Mean>> sorted(sums.cbegin(), sums.cend());
        std::sort(sorted.begin(), sorted.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        return sorted;
    }

    std::unordered_map<int, Mean> m_years;
    std::unordered_map<int, Mean> m_months; // year * 100 + month
    std::unordered_map<qint64, Mean> m_sizes; // tenths of a litre
    std::vector<GasRecord> m_gases;
    std::vector<GasMix> m_carried; // by the dive being counted
};

} // namespace

// Walks the cylinder rows and the counted dives side by side, which needs dives in ascending
// rowId.
GasUseStatistics compute(const ReadOnlyLogbook& logbook, const CountedDives& dives, bool metric)
{
    Counting counting(logbook, metric, false);
    if (dives.empty() || !DetailsTables::exist(logbook.handle()))
        return counting.result();

    // One row for each cylinder. The left join keeps cylinders whose dive has no details row, and
    // the order brings the rows of a dive together.
    StatementGuard query{logbook.prepare(
        QStringLiteral(R"(SELECT c."Dive", v."Duration s", v."Mean Depth m", c."Volume m3",
            c."Start Pressure Pa", c."End Pressure Pa", c."O2 Fraction", c."He Fraction"
            FROM main."Orvane Cylinders" c
            LEFT JOIN main."Orvane Dive Details" v ON v."Dive" = c."Dive"
            ORDER BY c."Dive", c."Position")"))};
    sqlite3_stmt* s = query.statement;
    // Both in rowid order: the counted dives are walked alongside.
    auto next = dives.cbegin();
    Dive dive;
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        const qint64 rowId = sqlite3_column_int64(s, 0);
        // A new dive begins, so the one gathered so far is complete and gets counted. For a dive
        // that is not counted, dive.counted stays null, and each of its rows comes through here
        // and is skipped. With counted dives 3 and 7 and rows for 3, 3, 5 and 7, the row of 5
        // closes dive 3 and moves next on to 7, where the last row finds it.
        if (!dive.counted || dive.counted->rowId != rowId) {
            if (dive.counted)
                counting.add(dive);
            dive = Dive();
            while (next != dives.cend() && next->rowId < rowId)
                ++next;
            if (next == dives.cend() || next->rowId != rowId)
                continue; // a dive not counted
            // Points into dives, which must stay unchanged while the rows are read.
            dive.counted = &*next;
            if (const std::optional<double> duration = optionalDouble(s, 1))
                dive.seconds = duration;
            else if (const std::optional<double> minutes = unlessNaN(next->minutes))
                dive.seconds = LogbookUnits::secondsFromMinutes(*minutes);
            dive.meanDepth = optionalDouble(s, 2);
        }
        Cylinder cylinder;
        cylinder.volume = optionalDouble(s, 3);
        cylinder.startPressure = optionalDouble(s, 4);
        cylinder.endPressure = optionalDouble(s, 5);
        cylinder.oxygen = optionalDouble(s, 6);
        cylinder.helium = optionalDouble(s, 7);
        dive.cylinders << cylinder;
    }
    if (rc != SQLITE_DONE)
        logbook.fail(rc);
    // The last dive has no following row to close it, so it is counted here.
    if (dive.counted)
        counting.add(dive);
    return counting.result();
}

// Wraps Counting with fromCopy set, so that a missing mean depth comes from the counted dive and
// no profile is read.
struct Counter::Private
{
    Counting counting;
};

Counter::Counter(const ReadOnlyLogbook& copy, bool metric)
    : d(new Private{Counting(copy, metric, true)})
{
}

// Defined here, where Private is complete, as destroying the unique_ptr requires. A moved-from
// Counter holds no Private and must not be used for counting.
Counter::~Counter() = default;
Counter::Counter(Counter&&) noexcept = default;

void Counter::add(Dive& dive)
{
    d->counting.add(dive);
}

void Counter::add(const Counter& later)
{
    d->counting.add(later.d->counting);
}

GasUseStatistics Counter::result()
{
    return d->counting.result();
}

} // namespace orvane::StatisticsGasUse
