/*
 * Groups the dives of a logbook into the sites a map shows. read and readCopy each prepare a query
 * giving rowid, site name, latitude and longitude, and collect folds its rows into sites through a
 * hash keyed by rounded position. only and bounds work on sites already in memory, while describe
 * goes back to the logbook for the texts of single dives. A cancel flag, where given, is polled
 * while the rows are read.
 */
#include "DiveSites.h"

#include "FieldKinds.h"
#include "MapView.h"
#include "ReadOnlyLogbook.h"
#include "StoredValues.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <sqlite3.h>

namespace orvane::DiveSites {

namespace {

// SQLite refuses to compile a query on a table that does not exist, so read asks here before it
// names the details table.
bool hasDetails(const ReadOnlyLogbook& logbook)
{
    sqlite3_stmt* statement = logbook.prepare(QStringLiteral(
        "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'Orvane Dive Details'"));
    StatementGuard guard{statement};
    return sqlite3_step(statement) == SQLITE_ROW;
}

// Positions within about a centimetre are one place.
qint64 grid(double degrees)
{
    // One step is 1e-7 degree, about 1.1 cm of latitude: 12.34567891 becomes 123456789. Whole
    // numbers can be compared and hashed exactly.
    return qint64(std::llround(degrees * 1e7));
}

// A site is found by its place first; names are compared as the bytes
// SQLite holds, so that a QString is made once a site, not once a dive.
struct Place
{
    qint64 latitude;
    qint64 longitude;
    bool operator==(const Place& other) const
    {
        return latitude == other.latitude && longitude == other.longitude;
    }
};

// Must cover the same fields as operator==, or equal places could land in different buckets of the
// QHash.
size_t qHash(const Place& place, size_t seed = 0)
{
    return qHashMulti(seed, place.latitude, place.longitude);
}

// One read transaction for as long as it lives.
class ReadTransaction
{
public:
    explicit ReadTransaction(const ReadOnlyLogbook& logbook)
        : m_db(logbook.handle())
    {
        // A plain BEGIN takes no snapshot yet; the first SELECT fixes the state that the following
        // ones see too.
        sqlite3_exec(m_db, "BEGIN", nullptr, nullptr, nullptr);
    }
    // readCopy declares its transaction before its statement guards, so they are destroyed first
    // and the COMMIT comes last.
    ~ReadTransaction() { sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr); }
    ReadTransaction(const ReadTransaction&) = delete;
    ReadTransaction& operator=(const ReadTransaction&) = delete;

private:
    sqlite3* m_db;
};

// The sites of the rows a statement gives: rowid, site name, latitude and
// longitude, in the logbook's order.
std::vector<DiveSite> collect(const ReadOnlyLogbook& logbook, sqlite3_stmt* statement,
                              const std::atomic_bool* cancel)
{
    std::vector<DiveSite> sites;
    // One place can hold several sites with different names, hence a list. It holds indexes rather
    // than pointers because sites moves its elements as it grows.
    QHash<Place, std::vector<size_t>> byPlace;
    // Runs parallel to sites: names[i] holds the raw bytes of the first dive put into sites[i], so
    // both must grow together.
    std::vector<QByteArray> names; // as stored, by site
    int rc;
    qint64 rows = 0;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        // The flag is read once every 1024 rows, which keeps its cost out of the loop. The caller
        // gets the sites gathered so far and must look at the flag itself to know they are
        // incomplete.
        if (cancel && (++rows & 1023) == 0 && cancel->load())
            return sites;
        const GeoPoint position{sqlite3_column_double(statement, 2),
                                sqlite3_column_double(statement, 3)};
        // SQLite turns text that is no number into 0, which would place such a dive on the equator
        // or the prime meridian, so rows with text coordinates are skipped.
        if (sqlite3_column_type(statement, 2) == SQLITE_TEXT
            || sqlite3_column_type(statement, 3) == SQLITE_TEXT || !position.isValid())
            continue;
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
        // A NULL name becomes an empty one. The length is asked after the text, so it counts the
        // UTF-8 bytes. The view points into SQLite's memory and lasts only until the next step,
        // which is why a new site stores a copy.
        const QByteArrayView stored(text ? text : "", sqlite3_column_bytes(statement, 1));
        std::vector<size_t>& here = byPlace[{grid(position.latitude), grid(position.longitude)}];
        // An index equal to sites.size() means that no site has been found yet.
        size_t site = sites.size();
        for (const size_t candidate : here) {
            if (names[candidate] == stored) {
                site = candidate;
                break;
            }
        }
        if (site == sites.size()) {
            // Names that differ in blanks only are one site; rare enough to
            // look for only when the bytes differ.
            const QString name = QString::fromUtf8(stored).trimmed();
            // For example, "Reef " at the place of a stored "Reef" fails the byte test but matches
            // here once trimmed. names keeps the first spelling only, so later dives spelled "Reef
            // " come this way again.
            for (const size_t candidate : here) {
                if (sites[candidate].name == name) {
                    site = candidate;
                    break;
                }
            }
            if (site == sites.size()) {
                here.push_back(site);
                names.emplace_back(stored.toByteArray());
                // The first dive of a site gives it its name and exact position; later ones only
                // add their rowid.
                sites.push_back({name, position, Mercator::toWorld(position), {}});
            }
        }
        sites[site].dives.push_back(sqlite3_column_int64(statement, 0));
    }
    // The loop also ends when a step fails, so anything but SQLITE_DONE is an error and not the
    // end of the rows.
    if (rc != SQLITE_DONE)
        logbook.fail(rc);
    return sites;
}

} // namespace

std::vector<DiveSite> read(const ReadOnlyLogbook& logbook, const std::atomic_bool* cancel)
{
    if (!hasDetails(logbook))
        return {};
    const QString site = logbook.columnOrNull(QStringLiteral("Site Name"));
    // When columnOrNull answers NULL it is selected bare, since "t.NULL" is not valid SQL, and
    // every site is then nameless. The join leaves out details whose dive is no longer in the
    // logbook table.
    sqlite3_stmt* statement = logbook.prepare(
        QStringLiteral("SELECT d.\"Dive\", %1, d.\"Latitude deg\", d.\"Longitude deg\" "
                       "FROM \"Orvane Dive Details\" d JOIN %2 t ON t.rowid = d.\"Dive\" "
                       "WHERE d.\"Latitude deg\" IS NOT NULL AND d.\"Longitude deg\" IS NOT NULL "
                       "ORDER BY d.\"Dive\"")
            .arg(site == QLatin1String("NULL") ? site : QStringLiteral("t.") + site,
                 logbook.table()));
    StatementGuard guard{statement};
    return collect(logbook, statement, cancel);
}

std::optional<std::vector<DiveSite>>
readCopy(const ReadOnlyLogbook& copy, const QByteArray& fingerprint, const std::atomic_bool* cancel)
{
    const QString site = copy.column(QStringLiteral("Site Name"));
    const QString latitude = copy.column(QStringLiteral("Latitude deg"));
    const QString longitude = copy.column(QStringLiteral("Longitude deg"));
    // Returning nullopt says that this copy cannot answer, which differs from an empty list: a
    // usable copy without any positioned dives.
    if (site.isEmpty() || latitude.isEmpty() || longitude.isEmpty() || fingerprint.isEmpty())
        return std::nullopt;
    // The fingerprint and the sites from one state of the copy.
    ReadTransaction transaction(copy);
    {
        sqlite3_stmt* statement
            = copy.prepare(QStringLiteral("SELECT value FROM fingerprint WHERE id = 1"));
        StatementGuard guard{statement};
        // A missing row counts as a mismatch, just like different bytes.
        if (sqlite3_step(statement) != SQLITE_ROW
            || QByteArray(static_cast<const char*>(sqlite3_column_blob(statement, 0)),
                          sqlite3_column_bytes(statement, 0))
                != fingerprint)
            return std::nullopt;
    }
    sqlite3_stmt* statement
        = copy.prepare(QStringLiteral("SELECT rowid, %1, %2, %3 FROM %4 "
                                      "WHERE %2 IS NOT NULL AND %3 IS NOT NULL ORDER BY rowid")
                           .arg(site, latitude, longitude, copy.table()));
    StatementGuard guard{statement};
    return collect(copy, statement, cancel);
}

std::vector<DiveSite> only(const std::vector<DiveSite>& sites, const std::vector<qint64>& shown)
{
    std::vector<DiveSite> kept;
    for (const DiveSite& site : sites) {
        DiveSite part{site.name, site.position, site.world, {}};
        for (const qint64 dive : site.dives) {
            // Needs shown in ascending order; with unsorted rowids the search would miss dives.
            if (std::binary_search(shown.begin(), shown.end(), dive))
                part.dives.push_back(dive);
        }
        if (!part.dives.empty())
            kept.push_back(std::move(part));
    }
    return kept;
}

QRectF bounds(const std::vector<DiveSite>& sites)
{
    std::vector<QPointF> points;
    points.reserve(sites.size());
    for (const DiveSite& site : sites)
        points.push_back(site.world);
    return Mercator::bounds(points);
}

std::vector<SiteDive> describe(const ReadOnlyLogbook& logbook, const std::vector<qint64>& rowIds)
{
    // This order fixes the selected columns, the loop index below and the meaning of texts[0] to
    // texts[2]; change them together.
    static const QStringList fields
        = {QStringLiteral("Dive Number"), QStringLiteral("Date"), QStringLiteral("Depth")};
    QStringList columns;
    for (const QString& field : fields)
        columns << logbook.columnOrNull(field);
    sqlite3_stmt* statement = logbook.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?")
                                                  .arg(columns.join(u','), logbook.table()));
    StatementGuard guard{statement};
    std::vector<SiteDive> dives;
    for (const qint64 rowId : rowIds) {
        sqlite3_bind_int64(statement, 1, rowId);
        // A rowid that finds no row is skipped, so the result can be shorter than rowIds; match
        // entries by their rowId, not by index.
        if (sqlite3_step(statement) == SQLITE_ROW) {
            QStringList texts;
            for (int i = 0; i < int(fields.size()); ++i) {
                const FieldKind kind = FieldKinds::kindOf(fields[i]);
                texts << FieldKinds::toDisplayText(
                    kind, StoredValues::toFieldValue(kind, storedValue(statement, i)));
            }
            dives.push_back({rowId, texts[0], texts[1], texts[2]});
        }
        // SQLite rejects a new binding on a statement that has been stepped and not reset, so
        // without this every dive after the first would fail to bind.
        sqlite3_reset(statement);
    }
    return dives;
}

} // namespace orvane::DiveSites
