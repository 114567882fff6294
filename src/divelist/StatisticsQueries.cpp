#include "StatisticsQueries.h"

#include "ListCache.h"
#include "LogbookTotals.h"
#include "ReadOnlyLogbook.h"
#include "RecordErrors.h"
#include "RuntimeError.h"
#include "StatisticsRow.h"

#include <QDebug>
#include <QFileInfo>
#include <QMap>
#include <algorithm>
#include <cmath>
#include <future>
#include <limits>
#include <map>
#include <sqlite3.h>
#include <string>
#include <unordered_map>

namespace orvane::StatisticsQueries {

namespace {

// The columns the counting reads of the logbook's dive table, in this order.
enum Column { RowId, Date, Site, Buddy, Depth, Time, Water };

namespace Values = StatisticsValues;

std::optional<double> unlessNaN(double value)
{
    return std::isnan(value) ? std::nullopt : std::optional<double>(value);
}

// Names as a diver tells them apart (StatisticsValues::nameAt), an empty
// name counts nowhere. Counted on their bytes, so that a name is made into
// text once, not once a dive.
class NameCounts
{
public:
    void add(std::string_view name)
    {
        if (name.empty())
            return;
        m_key.assign(name);
        ++m_counts[m_key];
    }

    void add(const NameCounts& other)
    {
        for (const auto& [name, dives] : other.m_counts)
            m_counts[name] += dives;
    }

    // The most frequent, most first, then by name.
    QList<LogbookStatistics::Named> top(int count) const
    {
        std::vector<std::pair<const std::string*, qint64>> all;
        all.reserve(m_counts.size());
        for (const auto& [name, dives] : m_counts)
            all.emplace_back(&name, dives);
        const auto order = [](const auto& a, const auto& b) {
            return a.second != b.second ? a.second > b.second : *a.first < *b.first;
        };
        const size_t kept = std::min(all.size(), size_t(count));
        std::partial_sort(all.begin(), all.begin() + qsizetype(kept), all.end(), order);
        QList<LogbookStatistics::Named> names;
        for (size_t i = 0; i < kept; ++i)
            names.append({QString::fromStdString(*all[i].first), all[i].second});
        return names;
    }

private:
    std::unordered_map<std::string, qint64> m_counts;
    std::string m_key;
};

// The dive with the highest or lowest value so far; the first of equals.
struct Extreme
{
    bool highest;
    qint64 rowId = 0;
    double value = NAN;

    void add(std::optional<double> v, qint64 at)
    {
        if (!v)
            return;
        if (std::isnan(value) || (highest ? *v > value : *v < value)) {
            value = *v;
            rowId = at;
        }
    }
    // The extreme of dives counted after these.
    void add(const Extreme& later)
    {
        if (!std::isnan(later.value))
            add(later.value, later.rowId);
    }
    StatisticsDive dive(const ReadOnlyLogbook& logbook) const
    {
        return std::isnan(value) ? StatisticsDive() : recordDive(logbook, rowId, value);
    }
};

// The counting source: a column of the dive table, or NULL when the file
// has none; the dives of a range of rowids (?1 to ?2).
QString source(const ReadOnlyLogbook& logbook, bool onlyShown)
{
    QStringList columns{QStringLiteral("rowid")};
    for (const char* field :
         {"Date", "Site Name", "Dive Buddy", "Depth", "Time (TBT)", "Water Temperature"})
        columns << logbook.columnOrNull(QLatin1String(field));
    return QStringLiteral("SELECT %1 FROM main.%2 WHERE rowid BETWEEN ?1 AND ?2%3")
        .arg(columns.join(u','), logbook.table(),
             onlyShown ? QStringLiteral(" AND orvane_shown(rowid)") : QString());
}

// The same of the slim copy, worked out when it was written.
QString copySource(bool onlyShown)
{
    return QStringLiteral(
               R"(SELECT "Row", "Dive" FROM main."Statistics" WHERE "Row" BETWEEN ?1 AND ?2%1)")
        .arg(onlyShown ? QStringLiteral(R"( AND orvane_shown("Row"))") : QString());
}

// orvane_shown(rowid): whether a list shows that dive. Lives on the
// connection while the dives are counted.
class ShownDives
{
public:
    ShownDives(const ReadOnlyLogbook& logbook, const std::vector<qint64>* shown)
        : m_logbook(logbook)
    {
        if (!shown)
            return;
        m_rowIds = *shown;
        std::sort(m_rowIds.begin(), m_rowIds.end());
        sqlite3_create_function_v2(logbook.handle(), "orvane_shown", 1,
                                   SQLITE_UTF8 | SQLITE_DETERMINISTIC, &m_rowIds, isShown, nullptr,
                                   nullptr, nullptr);
        m_registered = true;
    }
    ~ShownDives()
    {
        if (m_registered)
            sqlite3_create_function_v2(m_logbook.handle(), "orvane_shown", 1, SQLITE_UTF8, nullptr,
                                       nullptr, nullptr, nullptr, nullptr);
    }

private:
    static void isShown(sqlite3_context* context, int, sqlite3_value** arguments)
    {
        const auto* rowIds = static_cast<const std::vector<qint64>*>(sqlite3_user_data(context));
        sqlite3_result_int(
            context,
            std::binary_search(rowIds->begin(), rowIds->end(), sqlite3_value_int64(arguments[0])));
    }

    const ReadOnlyLogbook& m_logbook;
    std::vector<qint64> m_rowIds;
    bool m_registered = false;
};

// A year without dives between two with dives counts as zero, so that a
// break shows as one; a stray year far off ("0219" for "2019") would make
// hundreds of empty ones, and then only the years with dives stay.
QList<LogbookStatistics::Year> withYearsBetween(const QList<LogbookStatistics::Year>& years)
{
    constexpr int MostYears = 100;
    if (years.isEmpty() || years.last().year - years.first().year >= MostYears)
        return years;
    QList<LogbookStatistics::Year> every;
    auto next = years.begin();
    for (int year = years.first().year; year <= years.last().year; ++year) {
        if (next != years.end() && next->year == year)
            every.append(*next++);
        else
            every.append({year, 0, 0});
    }
    return every;
}

// Bins by floor(depth / width), negative depths included; every bin from the
// shallowest to the deepest, unless a stray value far off would make
// thousands of empty ones.
QList<LogbookStatistics::Bin> depthBins(const std::map<qint64, qint64>& bins, double width)
{
    constexpr qint64 MostBins = 200;
    QList<LogbookStatistics::Bin> depths;
    if (bins.empty())
        return depths;
    const qint64 first = bins.begin()->first;
    const qint64 last = bins.rbegin()->first;
    if (last - first < MostBins) {
        for (qint64 b = first; b <= last; ++b) {
            const auto found = bins.find(b);
            depths.append({double(b) * width, found == bins.end() ? 0 : found->second});
        }
    } else {
        for (const auto& [bin, dives] : bins)
            depths.append({double(bin) * width, dives});
    }
    return depths;
}

qint64 binOf(double depth, double width)
{
    constexpr double Most = double(std::numeric_limits<qint64>::max() / 2);
    return qint64(std::clamp(std::floor(depth / width), -Most, Most));
}

// What one pass over a range of dives counts; the counts of consecutive
// ranges add up to those of the whole.
struct Tally
{
    LogbookTotals summary;
    Extreme longest{true};
    Extreme coldest{false};
    qint64 watered = 0;
    qint64 dated = 0;
    NameCounts sites;
    NameCounts buddies;
    std::map<int, LogbookStatistics::Year> years;
    std::map<qint64, qint64> bins;
    CountedDives counted;

    // The gas use of the copy's dives, counted with them.
    std::optional<StatisticsGasUse::Counter> gasUse;

    // Counts the dives of read with rowids first to last; read is the
    // logbook, or the slim copy when gasUse is set.
    void count(const ReadOnlyLogbook& read, const std::vector<qint64>* shown, qint64 first,
               qint64 last, double binWidth)
    {
        const bool fromCopy = gasUse.has_value();
        const ShownDives shownDives(read, shown);
        StatementGuard query{
            read.prepare(fromCopy ? copySource(shown != nullptr) : source(read, shown != nullptr))};
        sqlite3_stmt* s = query.statement;
        sqlite3_bind_int64(s, 1, first);
        sqlite3_bind_int64(s, 2, last);
        StatisticsGasUse::Dive gasDive;
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            CountedDive dive;
            dive.rowId = sqlite3_column_int64(s, RowId);
            if (!fromCopy) {
                Values::yearAndMonthAt(s, Date, &dive.year, &dive.month);
                add(dive, Values::numberAt(s, Depth), Values::numberAt(s, Time),
                    Values::numberAt(s, Water), Values::nameAt(s, Site), Values::nameAt(s, Buddy),
                    binWidth);
                counted.push_back(dive);
                continue;
            }
            StatisticsView view;
            if (!view.read(sqlite3_column_blob(s, 1), sqlite3_column_bytes(s, 1)))
                throw RecordErrors::databaseFailure(
                    read.path(), QStringLiteral("a dive's statistics cannot be read"));
            dive.year = view.year;
            dive.month = view.month;
            add(dive, unlessNaN(view.depth), unlessNaN(view.minutes), unlessNaN(view.water),
                view.site, view.buddy, binWidth);
            if (view.cylinderCount > 0) {
                dive.drawnMeanDepth = view.drawnMeanDepth;
                gasDive.counted = &dive;
                gasDive.seconds = unlessNaN(view.gasSeconds);
                gasDive.meanDepth = unlessNaN(view.meanDepth);
                view.cylindersInto(gasDive.cylinders);
                gasUse->add(gasDive);
            }
        }
        if (rc != SQLITE_DONE)
            read.fail(rc);
    }

    // Read alike from either source.
    void add(CountedDive& dive, std::optional<double> depth, std::optional<double> minutes,
             std::optional<double> water, std::string_view site, std::string_view buddy,
             double binWidth)
    {
        summary.add(depth, minutes, dive.rowId);
        longest.add(minutes, dive.rowId);
        coldest.add(water, dive.rowId);
        watered += water.has_value();

        if (dive.year > 0) {
            ++dated;
            LogbookStatistics::Year& year = years[dive.year];
            year.year = dive.year;
            ++year.dives;
            year.minutes += minutes.value_or(0.0);
        }
        sites.add(site);
        buddies.add(buddy);
        if (depth) {
            ++bins[binOf(*depth, binWidth)];
            dive.depth = *depth;
        }
        if (minutes)
            dive.minutes = *minutes;
    }

    // The tally of the dives after these.
    void add(Tally&& later)
    {
        summary.add(later.summary);
        longest.add(later.longest);
        coldest.add(later.coldest);
        watered += later.watered;
        dated += later.dated;
        sites.add(later.sites);
        buddies.add(later.buddies);
        for (const auto& [number, year] : later.years) {
            LogbookStatistics::Year& sum = years[number];
            sum.year = number;
            sum.dives += year.dives;
            sum.minutes += year.minutes;
        }
        for (const auto& [bin, dives] : later.bins)
            bins[bin] += dives;
        counted.insert(counted.end(), later.counted.begin(), later.counted.end());
        if (gasUse && later.gasUse)
            gasUse->add(*later.gasUse);
    }
};

// Below this many dives one pass is quick enough on its own.
constexpr qint64 DivesForTwoPasses = 20000;

} // namespace

LogbookStatistics compute(const ReadOnlyLogbook& logbook, bool metric,
                          const std::vector<qint64>* shown, const ReadOnlyLogbook* fields)
{
    LogbookStatistics stats;
    stats.binWidth = metric ? 10 : 30;
    const ReadOnlyLogbook& read = fields ? *fields : logbook;
    const bool fromCopy = fields != nullptr;

    // The copy's dives bring their gas use along: counted with them. The
    // dives holding a record are named from read, whichever half counted them.
    const auto newTally = [&] {
        Tally tally;
        if (fromCopy)
            tally.gasUse.emplace(read, metric);
        return tally;
    };

    // A large logbook is counted in two halves of its rowids at once, the
    // second on a connection of its own, so that both cores count.
    Tally tally = newTally();
    const qint64 last = read.maxRowId();
    if (last < DivesForTwoPasses) {
        tally.count(read, shown, std::numeric_limits<qint64>::min(), last, stats.binWidth);
    } else {
        const qint64 middle = last / 2;
        const QString path = read.path();
        auto secondHalf = std::async(std::launch::async, [&] {
            Tally later = newTally();
            later.count(ReadOnlyLogbook(path), shown, middle + 1, last, stats.binWidth);
            return later;
        });
        tally.count(read, shown, std::numeric_limits<qint64>::min(), middle, stats.binWidth);
        tally.add(secondHalf.get());
    }

    stats.dives = tally.summary.dives();
    stats.bottomMinutes = tally.summary.bottomMinutes();
    stats.lackingTime = tally.summary.lackingTime();
    stats.lackingDepth = tally.summary.lackingDepth();
    stats.lackingWaterTemperature = stats.dives - tally.watered;
    stats.lackingDate = stats.dives - tally.dated;
    if (tally.summary.hasDeepest())
        stats.deepest = recordDive(read, tally.summary.deepestAt(), tally.summary.deepestDepth());
    stats.longest = tally.longest.dive(read);
    stats.coldest = tally.coldest.dive(read);
    stats.sites = tally.sites.top(TopCount);
    stats.buddies = tally.buddies.top(TopCount);
    QList<LogbookStatistics::Year> dividedYears;
    for (const auto& [number, year] : tally.years)
        dividedYears.append(year);
    stats.years = withYearsBetween(dividedYears);
    stats.depths = depthBins(tally.bins, stats.binWidth);

    if (tally.gasUse) {
        stats.gasUse = tally.gasUse->result();
        return stats;
    }
    // A scan of a rowid table runs in rowid order; the gas use walks the
    // dives in that order alongside the cylinders.
    CountedDives& counted = tally.counted;
    if (!std::is_sorted(
            counted.begin(), counted.end(),
            [](const CountedDive& a, const CountedDive& b) { return a.rowId < b.rowId; }))
        std::sort(counted.begin(), counted.end(),
                  [](const CountedDive& a, const CountedDive& b) { return a.rowId < b.rowId; });
    stats.gasUse = StatisticsGasUse::compute(logbook, counted, metric);
    return stats;
}

LogbookStatistics compute(const QString& logbookPath, bool metric, const std::vector<qint64>* shown)
{
    const ReadOnlyLogbook logbook(logbookPath);
    std::unique_ptr<ReadOnlyLogbook> slim;
    const QString slimPath = ListCache::pathFor(logbookPath);
    if (QFileInfo::exists(slimPath)) {
        try {
            // Read through a connection that only reads, once the copy has
            // said it holds the logbook as it is now.
            if (ListCache(slimPath).isCurrent(logbookPath))
                slim = std::make_unique<ReadOnlyLogbook>(slimPath);
        } catch (const RuntimeError& error) {
            // The copy is only a cache: the logbook itself gives the figures.
            qWarning("The statistics read the logbook itself: %s", error.what());
            slim.reset();
        }
    }
    if (slim) {
        try {
            return compute(logbook, metric, shown, slim.get());
        } catch (const RuntimeError& error) {
            qWarning("The statistics read the logbook itself: %s", error.what());
        }
    }
    return compute(logbook, metric, shown);
}

} // namespace orvane::StatisticsQueries
