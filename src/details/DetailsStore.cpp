/*
 * Maps the details of a dive to rows in the SQLite tables and back, with the dive's rowid as the
 * key. Reading starts from an empty DiveDetails and fills it in three steps: the single values
 * with the trip's name, then cylinders, then tags. Writing deletes the dive's old rows before it
 * inserts the new ones, so that the plain inserts meet no row with the same key. Writer carries
 * its prepared statements and its knowledge of whether the tables exist from one dive to the next;
 * the free functions look for the tables on each call.
 */
#include "DetailsStore.h"

#include "DetailsTables.h"
#include "SqlSteps.h"

#include <QVariant>

namespace orvane::DetailsStore {

namespace {

// An unset optional becomes an invalid QVariant, to be stored as NULL, so that a stored 0 stays
// different from no value; realOf() and integerOf() undo this.
template <typename T> QVariant orNull(const std::optional<T>& value)
{
    return value ? QVariant::fromValue(*value) : QVariant();
}

// Empty text goes in as a null QVariant too. It reads back through toString() as an empty QString,
// which compares equal to what was written.
QVariant orNull(const QString& text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

std::optional<double> realOf(const QVariant& value)
{
    if (value.isNull())
        return std::nullopt;
    return value.toDouble();
}

std::optional<qint64> integerOf(const QVariant& value)
{
    if (value.isNull())
        return std::nullopt;
    return value.toLongLong();
}

// The rowid goes to ?1, so the SQL passed in must use ?1 for the dive and have no other parameter
// to bind.
SqliteStatement forDive(sqlite3* db, const QString& sql, qint64 rowId)
{
    SqliteStatement statement = SqlSteps::prepare(db, sql);
    statement.bind(1, QVariant(rowId));
    return statement;
}

} // namespace

// The write statements, prepared on first use and kept for the next dive.
SqliteStatement& Writer::statement(const QString& sql)
{
    // The SQL text is the key, so the same text gives the same statement. The returned reference
    // stays valid when more statements are added, because std::unordered_map does not move its
    // elements; writeValues() depends on this, holding its insert while tripNumber() asks for two
    // others.
    auto found = m_statements.find(sql);
    if (found == m_statements.end())
        return m_statements.emplace(sql, SqlSteps::prepare(m_db, sql)).first->second;
    // SQLite refuses new bindings on a statement that has been stepped and not reset, so it is
    // reset before it is handed out again.
    found->second.reset();
    return found->second;
}

namespace {

void readValues(sqlite3* db, qint64 rowId, DiveDetails& d)
{
    // The LEFT JOIN keeps the row of a dive without a trip; the name then comes back as NULL and
    // ends as an empty string.
    SqliteStatement row
        = forDive(db, QStringLiteral(R"(SELECT v."Entry Time", v."Duration s", v."Mean Depth m",
            v."Latitude deg", v."Longitude deg", v."Computer Model", v."Computer Serial",
            v."Suit", v."Weight kg", v."Visibility m", v."Rating", t."Name"
            FROM "Orvane Dive Details" v LEFT JOIN "Orvane Trips" t ON t."Trip" = v."Trip"
            WHERE v."Dive" = ?1)"),
                  rowId);
    // No row is an ordinary case: writeValues() stores none for a dive that has only cylinders or
    // tags, and read() still goes on to those.
    if (!SqlSteps::step(db, row))
        return;
    d.entryTime = row.column(0).toString();
    d.durationSeconds = integerOf(row.column(1));
    d.meanDepth = realOf(row.column(2));
    d.latitude = realOf(row.column(3));
    d.longitude = realOf(row.column(4));
    d.computerModel = row.column(5).toString();
    d.computerSerial = row.column(6).toString();
    d.suit = row.column(7).toString();
    d.weight = realOf(row.column(8));
    d.visibility = realOf(row.column(9));
    if (const auto rating = integerOf(row.column(10)))
        d.rating = int(*rating);
    d.trip = row.column(11).toString();
}

void readCylinders(sqlite3* db, qint64 rowId, DiveDetails& d)
{
    // Position is the index in the list at the time of writing, so sorting by it gives the
    // cylinders back in their order.
    SqliteStatement rows
        = forDive(db, QStringLiteral(R"(SELECT "Description", "Volume m3", "Working Pressure Pa",
            "Start Pressure Pa", "End Pressure Pa", "O2 Fraction", "He Fraction",
            "Breathed First" FROM "Orvane Cylinders" WHERE "Dive" = ?1 ORDER BY "Position")"),
                  rowId);
    while (SqlSteps::step(db, rows)) {
        Cylinder c;
        c.description = rows.column(0).toString();
        c.volume = realOf(rows.column(1));
        c.workingPressure = realOf(rows.column(2));
        c.startPressure = realOf(rows.column(3));
        c.endPressure = realOf(rows.column(4));
        c.oxygen = realOf(rows.column(5));
        c.helium = realOf(rows.column(6));
        c.breathedFirst = rows.columnInt64(7) != 0;
        d.cylinders << c;
    }
}

void readTags(sqlite3* db, qint64 rowId, DiveDetails& d)
{
    SqliteStatement rows = forDive(
        db,
        QStringLiteral(
            R"(SELECT "Tag" FROM "Orvane Dive Tags" WHERE "Dive" = ?1 ORDER BY "Position")"),
        rowId);
    while (SqlSteps::step(db, rows))
        d.tags << rows.column(0).toString();
}

} // namespace

// The trip's number, made when no dive has named it before.
QVariant Writer::tripNumber(const QString& name)
{
    if (name.isEmpty())
        return QVariant();
    // Name is UNIQUE, so OR IGNORE leaves a known trip as it is. The number is looked up by name
    // in both cases, since an ignored insert yields no new rowid to use.
    SqliteStatement& add
        = statement(QStringLiteral(R"(INSERT OR IGNORE INTO "Orvane Trips" ("Name") VALUES (?1))"));
    add.bind(1, name);
    SqlSteps::step(m_db, add);
    SqliteStatement& find
        = statement(QStringLiteral(R"(SELECT "Trip" FROM "Orvane Trips" WHERE "Name" = ?1)"));
    find.bind(1, name);
    SqlSteps::step(m_db, find);
    return find.column(0);
}

void Writer::writeValues(qint64 rowId, const DiveDetails& d)
{
    // valuesEmpty() leaves out the trip, so that is asked separately: a dive with nothing but a
    // trip still needs a row to hold the trip's number.
    if (d.valuesEmpty() && d.trip.isEmpty())
        return;
    SqliteStatement& put = statement(
        QStringLiteral(R"(INSERT INTO "Orvane Dive Details" ("Dive", "Entry Time", "Duration s",
            "Mean Depth m", "Latitude deg", "Longitude deg", "Computer Model", "Computer Serial",
            "Suit", "Weight kg", "Visibility m", "Rating", "Trip")
            VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13))"));
    // The order must follow the column list above, as the loop binds by place: rowId goes to ?1,
    // the rating to ?12 and the trip to ?13. tripNumber() runs while the array is built, so the
    // trip's row exists before the insert that refers to it.
    const QVariant values[] = {rowId,
                               orNull(d.entryTime),
                               orNull(d.durationSeconds),
                               orNull(d.meanDepth),
                               orNull(d.latitude),
                               orNull(d.longitude),
                               orNull(d.computerModel),
                               orNull(d.computerSerial),
                               orNull(d.suit),
                               orNull(d.weight),
                               orNull(d.visibility),
                               orNull(d.rating),
                               tripNumber(d.trip)};
    int index = 1;
    for (const QVariant& value : values)
        put.bind(index++, value);
    SqlSteps::step(m_db, put);
}

void Writer::writeCylinders(qint64 rowId, const DiveDetails& d)
{
    SqliteStatement& put = statement(
        QStringLiteral(R"(INSERT INTO "Orvane Cylinders" ("Dive", "Position", "Description",
            "Volume m3", "Working Pressure Pa", "Start Pressure Pa", "End Pressure Pa",
            "O2 Fraction", "He Fraction", "Breathed First")
            VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10))"));
    for (int position = 0; position < d.cylinders.size(); ++position) {
        const Cylinder& c = d.cylinders.at(position);
        const QVariant values[] = {rowId,
                                   position,
                                   orNull(c.description),
                                   orNull(c.volume),
                                   orNull(c.workingPressure),
                                   orNull(c.startPressure),
                                   orNull(c.endPressure),
                                   orNull(c.oxygen),
                                   orNull(c.helium),
                                   int(c.breathedFirst)};
        int index = 1;
        for (const QVariant& value : values)
            put.bind(index++, value);
        SqlSteps::step(m_db, put);
        // put is fetched once before the loop, so statement() does not reset it between rows;
        // without this the second cylinder could not be bound.
        put.reset();
    }
}

void Writer::writeTags(qint64 rowId, const DiveDetails& d)
{
    SqliteStatement& put = statement(QStringLiteral(
        R"(INSERT INTO "Orvane Dive Tags" ("Dive", "Position", "Tag") VALUES (?1, ?2, ?3))"));
    for (int position = 0; position < d.tags.size(); ++position) {
        put.bind(1, QVariant(rowId));
        put.bind(2, position);
        // Bound without orNull(), as the Tag column does not accept NULL.
        put.bind(3, d.tags.at(position));
        SqlSteps::step(m_db, put);
        put.reset();
    }
}

Writer::Writer(sqlite3* db)
    : m_db(db)
    , m_tablesExist(DetailsTables::exist(db))
{
}

Writer::~Writer() = default;

void Writer::write(qint64 rowId, const DiveDetails& details)
{
    // Without tables there is nothing to delete either, so empty details can stop here. Once the
    // tables exist, empty details go on to the deletes below and so clear the dive.
    if (!m_tablesExist) {
        if (details.isEmpty())
            return;
        DetailsTables::create(m_db);
        m_tablesExist = true;
    }
    // Each table gives a different SQL text and thus its own kept statement. Dive is the primary
    // key of the values table and part of the key in the other two, so old rows left in place
    // would collide with the inserts.
    for (const QString& table : DetailsTables::perDive()) {
        SqliteStatement& drop = statement(QStringLiteral("DELETE FROM ") + quotedIdentifier(table)
                                          + QStringLiteral(R"( WHERE "Dive" = ?1)"));
        drop.bind(1, QVariant(rowId));
        SqlSteps::step(m_db, drop);
    }
    writeValues(rowId, details);
    if (!details.cylinders.isEmpty())
        writeCylinders(rowId, details);
    if (!details.tags.isEmpty())
        writeTags(rowId, details);
}

DiveDetails read(sqlite3* db, qint64 rowId)
{
    DiveDetails details;
    // Preparing a SELECT on a table that does not exist is an error in SQLite, so a logbook
    // without the tables has to be caught here.
    if (!DetailsTables::exist(db))
        return details;
    readValues(db, rowId, details);
    readCylinders(db, rowId, details);
    readTags(db, rowId, details);
    return details;
}

void write(sqlite3* db, qint64 rowId, const DiveDetails& details)
{
    // The Writer lasts for this call only, so its statements are prepared anew for each dive.
    Writer(db).write(rowId, details);
}

void remove(sqlite3* db, qint64 rowId)
{
    if (!DetailsTables::exist(db))
        return;
    for (const QString& table : DetailsTables::perDive()) {
        SqliteStatement drop = forDive(db,
                                       QStringLiteral("DELETE FROM ") + quotedIdentifier(table)
                                           + QStringLiteral(R"( WHERE "Dive" = ?1)"),
                                       rowId);
        SqlSteps::step(db, drop);
    }
}

void move(sqlite3* db, qint64 from, qint64 to)
{
    if (!DetailsTables::exist(db))
        return;
    // Rows already at the target would break the primary keys and make the UPDATE fail, for
    // instance two cylinders that both have Position 0.
    for (const QString& table : DetailsTables::perDive()) {
        SqliteStatement update
            = SqlSteps::prepare(db,
                                QStringLiteral("UPDATE ") + quotedIdentifier(table)
                                    + QStringLiteral(R"( SET "Dive" = ?2 WHERE "Dive" = ?1)"));
        update.bind(1, QVariant(from));
        update.bind(2, QVariant(to));
        SqlSteps::step(db, update);
    }
}

QStringList tripNames(sqlite3* db)
{
    QStringList names;
    if (!DetailsTables::exist(db))
        return names;
    // The column has SQLite's default binary collation, so capitals sort before small letters:
    // "Zanzibar" comes before "azores".
    SqliteStatement rows = SqlSteps::prepare(
        db, QStringLiteral(R"(SELECT "Name" FROM "Orvane Trips" ORDER BY "Name")"));
    while (SqlSteps::step(db, rows))
        names << rows.column(0).toString();
    return names;
}

} // namespace orvane::DetailsStore
