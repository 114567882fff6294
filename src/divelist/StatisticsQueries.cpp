#include "StatisticsQueries.h"

#include "ReadOnlyLogbook.h"

#include <QMap>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <sqlite3.h>

namespace orvane::StatisticsQueries {

namespace {

const QString IsoDate = QStringLiteral("'[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*'");

// The values the figures need, one slim row a dive: the columns of the temporary
// table the queries run over.
struct Figure
{
    const char* column;
    const char* field;
    bool number;
};
const Figure Figures[] = {
    {"n", "Dive Number", false},          {"d", "Date", false},     {"s", "Site Name", false},
    {"b", "Dive Buddy", false},           {"depth", "Depth", true}, {"time", "Time (TBT)", true},
    {"water", "Water Temperature", true},
};

// The rows of a logbook are long (memo and profile), and each figure would
// read all of them again. One pass copies what the figures need into a slim
// table in the connection's own temporary database, in memory; the logbook
// file is only read. Every figure is then an aggregate over that table.
class Queries
{
public:
    Queries(const ReadOnlyLogbook& logbook, const std::vector<qint64>* shown)
        : m_logbook(logbook)
    {
        QStringList columns{QStringLiteral("rowid AS id")};
        for (const Figure& figure : Figures) {
            const QString c = logbook.columnOrNull(QLatin1String(figure.field));
            columns << (figure.number ? QStringLiteral("orvane_number(%1)").arg(c) : c)
                    + QStringLiteral(" AS ") + QLatin1String(figure.column);
        }
        run(QStringLiteral("PRAGMA temp_store = MEMORY"));
        run(QStringLiteral("DROP TABLE IF EXISTS temp.orvane_figures"));
        QString where;
        if (shown) {
            m_shown = *shown;
            std::sort(m_shown.begin(), m_shown.end());
            sqlite3_create_function_v2(logbook.handle(), "orvane_shown", 1,
                                       SQLITE_UTF8 | SQLITE_DETERMINISTIC, &m_shown, isShown,
                                       nullptr, nullptr, nullptr);
            where = QStringLiteral(" WHERE orvane_shown(rowid)");
        }
        run(QStringLiteral("CREATE TEMP TABLE orvane_figures AS SELECT %1 FROM main.%2%3")
                .arg(columns.join(u','), logbook.table(), where));
    }
    ~Queries()
    {
        sqlite3_exec(m_logbook.handle(), "DROP TABLE IF EXISTS temp.orvane_figures", nullptr,
                     nullptr, nullptr);
        // The function points into this object: it goes with it.
        sqlite3_create_function_v2(m_logbook.handle(), "orvane_shown", 1, SQLITE_UTF8, nullptr,
                                   nullptr, nullptr, nullptr, nullptr);
    }

    QString table() const { return QStringLiteral("temp.orvane_figures"); }

    // A field as SQL: its column in the slim table.
    QString field(const QString& name) const
    {
        for (const Figure& figure : Figures) {
            if (name == QLatin1String(figure.field))
                return QLatin1String(figure.column);
        }
        return QStringLiteral("NULL");
    }
    // Number fields hold numbers or NULL there already.
    QString number(const QString& name) const { return field(name); }

    void run(const QString& sql) const
    {
        each(sql, [](sqlite3_stmt*) {});
    }

    // Runs a query over the slim table ("%T"), calling back for each row.
    template <typename Row> void each(QString sql, Row row) const
    {
        sql.replace(QStringLiteral("%T"), table());
        StatementGuard query{m_logbook.prepare(sql)};
        int rc;
        while ((rc = sqlite3_step(query.statement)) == SQLITE_ROW)
            row(query.statement);
        if (rc != SQLITE_DONE)
            m_logbook.fail(rc);
    }

    // The dive with the highest (or lowest) value of a number field.
    LogbookStatistics::Dive record(const QString& name, const char* aggregate) const
    {
        LogbookStatistics::Dive dive;
        // With one min() or max(), SQLite takes the bare columns from the row
        // that holds it.
        each(QStringLiteral("SELECT %1(v), n, d, s FROM (SELECT %2 AS v, %3 AS n, %4 AS d, "
                            "%5 AS s FROM %T WHERE v IS NOT NULL)")
                 .arg(QLatin1String(aggregate), number(name), field(QStringLiteral("Dive Number")),
                      field(QStringLiteral("Date")), field(QStringLiteral("Site Name"))),
             [&](sqlite3_stmt* s) {
                 if (sqlite3_column_type(s, 0) == SQLITE_NULL)
                     return;
                 dive.found = true;
                 dive.value = sqlite3_column_double(s, 0);
                 dive.number = storedValue(s, 1);
                 dive.date = columnText(s, 2);
                 dive.site = columnText(s, 3);
             });
        return dive;
    }

    QList<LogbookStatistics::Named> top(const QString& name) const
    {
        QList<LogbookStatistics::Named> names;
        each(QStringLiteral("SELECT trim(%1) AS t, count(*) AS c FROM %T WHERE t <> '' "
                            "GROUP BY t ORDER BY c DESC, t LIMIT %2")
                 .arg(field(name))
                 .arg(TopCount),
             [&](sqlite3_stmt* s) {
                 names.append({columnText(s, 0), sqlite3_column_int64(s, 1)});
             });
        return names;
    }

private:
    // orvane_shown(rowid): whether the list shows that dive.
    static void isShown(sqlite3_context* context, int, sqlite3_value** arguments)
    {
        const auto* shown = static_cast<const std::vector<qint64>*>(sqlite3_user_data(context));
        sqlite3_result_int(
            context,
            std::binary_search(shown->begin(), shown->end(), sqlite3_value_int64(arguments[0])));
    }

    const ReadOnlyLogbook& m_logbook;
    std::vector<qint64> m_shown;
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

} // namespace

LogbookStatistics compute(const ReadOnlyLogbook& logbook, bool metric,
                          const std::vector<qint64>* shown)
{
    const Queries q(logbook, shown);
    LogbookStatistics stats;
    const QString depth = q.number(QStringLiteral("Depth"));
    const QString time = q.number(QStringLiteral("Time (TBT)"));
    const QString date = q.field(QStringLiteral("Date"));

    q.each(QStringLiteral("SELECT count(*), count(%1), count(%2), total(%2), count(%3), "
                          "total(%4 GLOB %5) FROM %T")
               .arg(depth, time, q.number(QStringLiteral("Water Temperature")), date, IsoDate),
           [&](sqlite3_stmt* s) {
               stats.dives = sqlite3_column_int64(s, 0);
               stats.lackingDepth = stats.dives - sqlite3_column_int64(s, 1);
               stats.lackingTime = stats.dives - sqlite3_column_int64(s, 2);
               stats.bottomMinutes = sqlite3_column_double(s, 3);
               stats.lackingWaterTemperature = stats.dives - sqlite3_column_int64(s, 4);
               stats.lackingDate = stats.dives - sqlite3_column_int64(s, 5);
           });
    stats.deepest = q.record(QStringLiteral("Depth"), "max");
    stats.longest = q.record(QStringLiteral("Time (TBT)"), "max");
    stats.coldest = q.record(QStringLiteral("Water Temperature"), "min");
    stats.sites = q.top(QStringLiteral("Site Name"));
    stats.buddies = q.top(QStringLiteral("Dive Buddy"));

    q.each(QStringLiteral("SELECT CAST(substr(%1, 1, 4) AS INTEGER) AS y, count(*), total(%2) "
                          "FROM %T WHERE %1 GLOB %3 GROUP BY y ORDER BY y")
               .arg(date, time, IsoDate),
           [&](sqlite3_stmt* s) {
               stats.years.append({sqlite3_column_int(s, 0), sqlite3_column_int64(s, 1),
                                   sqlite3_column_double(s, 2)});
           });
    stats.years = withYearsBetween(stats.years);

    stats.binWidth = metric ? 10 : 30;
    QMap<qint64, qint64> bins;
    // Bins by floor(depth / width), negative depths included.
    q.each(
        QStringLiteral("SELECT b - (b > v), count(*) FROM (SELECT v, CAST(v AS INTEGER) AS b "
                       "FROM (SELECT %1 / %2 AS v FROM %T WHERE v IS NOT NULL)) GROUP BY 1")
            .arg(depth)
            .arg(stats.binWidth),
        [&](sqlite3_stmt* s) { bins[sqlite3_column_int64(s, 0)] += sqlite3_column_int64(s, 1); });
    // Every bin from the shallowest to the deepest, unless a stray value far
    // off would make thousands of empty ones.
    constexpr qint64 MostBins = 200;
    const bool dense = !bins.isEmpty() && bins.lastKey() - bins.firstKey() < MostBins;
    if (dense) {
        for (qint64 b = bins.firstKey(); b <= bins.lastKey(); ++b)
            stats.depths.append({double(b) * stats.binWidth, bins.value(b)});
    } else {
        for (auto it = bins.begin(); it != bins.end(); ++it)
            stats.depths.append({double(it.key()) * stats.binWidth, it.value()});
    }
    stats.gasUse = StatisticsGasUse::compute(logbook, q.table(), metric);
    return stats;
}

} // namespace orvane::StatisticsQueries
