/*
 * Reads dives row by row from an SQLite logbook. The constructor prepares the main query on
 * Logbook and, where the tables exist, lookups for tanks, places, trips and pictures; a null
 * statement pointer means there is nothing to look up. next() steps the main query, fills the dive
 * through the Column positions, hands the profile to DivingLogProfile::decode and runs the lookups
 * for that row. Each lookup is bound, stepped and reset before its next use. Values without a
 * place in ImportedDive are named through addNotCarried.
 */
#include "DivingLogReader.h"

#include "DivingLogProfile.h"
#include "LogbookUnits.h"
#include "RtfText.h"
#include "ValueText.h"

#include <algorithm>
#include <cmath>

namespace orvane {

namespace {

const QString LogTable = QStringLiteral("Logbook");

using namespace StoredValue;

// The columns read from the table Logbook, in this order; a column a
// version of the database lacks reads as NULL.
enum Column {
    Id,
    Number,
    Divedate,
    Entrytime,
    Surfint,
    Country,
    City,
    Place,
    PlaceId,
    Divetime,
    Depth,
    DepthAvg,
    Buddy,
    Comments,
    Airtemp,
    Watertemp,
    Weight,
    Divesuit,
    Computer,
    ProfileInt,
    Profile,
    Profile2,
    Weather,
    UWCurrent,
    Surface,
    Divemaster,
    Boat,
    Rating,
    Divetype,
    TripId,
    Tanksize,
    PresS,
    PresE,
    PresW,
    O2,
    He,
    DblTank,
    Water,
    Entry,
    Visibility,
    Deco,
    Decostops,
    Rep,
    Altitude,
    UsedEquip,
    Cns,
    PgStart,
    PgEnd,
    SupplyType,
    ShopId,
    Signature,
    Profile3,
    Profile4,
    Profile5,
};
// Must stay in step with the enum, whose values are positions in the SELECT: Divetime is index 9
// in both. A name added to one list alone would make the columns after it read the wrong values.
const char* const ColumnNames[] = {
    "ID",       "Number",    "Divedate",  "Entrytime", "Surfint",    "Country",    "City",
    "Place",    "PlaceID",   "Divetime",  "Depth",     "DepthAvg",   "Buddy",      "Comments",
    "Airtemp",  "Watertemp", "Weight",    "Divesuit",  "Computer",   "ProfileInt", "Profile",
    "Profile2", "Weather",   "UWCurrent", "Surface",   "Divemaster", "Boat",       "Rating",
    "Divetype", "TripID",    "Tanksize",  "PresS",     "PresE",      "PresW",      "O2",
    "He",       "DblTank",   "Water",     "Entry",     "Visibility", "Deco",       "Decostops",
    "Rep",      "Altitude",  "UsedEquip", "CNS",       "PGStart",    "PGEnd",      "SupplyType",
    "ShopID",   "Signature", "Profile3",  "Profile4",  "Profile5",
};

QString text(const QVariant& value)
{
    // Trims before cutting, so leading blanks do not use up the limit.
    return value.toString().trimmed().left(ImportedDive::MaxNotes);
}

// "1:30" (hours and minutes), as Diving Log writes surface intervals.
std::optional<double> hoursAndMinutes(const QString& value)
{
    // "1:30" gives (1 * 60 + 30) * 60 = 5400 seconds. "90", "1:75" and "1:30:00" give nothing, and
    // the bound on the hours keeps out absurd values.
    const QStringList parts = value.split(u':');
    if (parts.size() != 2)
        return std::nullopt;
    bool hoursOk = false, minutesOk = false;
    const int hours = parts[0].trimmed().toInt(&hoursOk);
    const int minutes = parts[1].trimmed().toInt(&minutesOk);
    if (!hoursOk || !minutesOk || hours < 0 || minutes < 0 || minutes >= 60 || hours > 100000)
        return std::nullopt;
    return (hours * 60.0 + minutes) * 60.0;
}

Cylinder tank(const QVariant& size, const QVariant& doubled, const QVariant& start,
              const QVariant& end, const QVariant& working, const QVariant& oxygen,
              const QVariant& helium)
{
    // Serves both the rows of Tank and the tank columns of Logbook itself. Missing values stay
    // unset, so callers can compare with Cylinder() to see that nothing was given. A size of 12
    // marked as doubled gives 24 litres.
    Cylinder cylinder;
    if (const auto litres = positive(size))
        cylinder.volume
            = LogbookUnits::cubicMetresFromLitres(*litres) * (isSet(doubled) ? 2.0 : 1.0);
    if (const auto bar = positive(start))
        cylinder.startPressure = LogbookUnits::pascalsFromBar(*bar);
    if (const auto bar = positive(end))
        cylinder.endPressure = LogbookUnits::pascalsFromBar(*bar);
    if (const auto bar = positive(working))
        cylinder.workingPressure = LogbookUnits::pascalsFromBar(*bar);
    // Percentages.
    if (const auto o2 = positive(oxygen); o2 && *o2 <= 100.0)
        cylinder.oxygen = *o2 / 100.0;
    // Stored as a fraction: 35 becomes 0.35. A percentage above 100 is left unset.
    if (const auto he = positive(helium); he && *he <= 100.0)
        cylinder.helium = *he / 100.0;
    return cylinder;
}

} // namespace

// Looks at the structure alone and reads no rows. The column is asked for only after both tables
// were found.
bool DivingLogReader::recognises(SourceDatabase& database)
{
    return database.hasTable(LogTable) && database.hasTable(QStringLiteral("DBInfo"))
        && database.hasColumn(LogTable, QStringLiteral("Divedate"));
}

DivingLogReader::DivingLogReader(const QString& path)
    : m_db(path, formatName())
{
    m_db.require(QStringLiteral("DBInfo"), {QStringLiteral("PrgName")});
    // The columns a dive cannot do without; the others go through columnOrNull and may be missing.
    m_db.require(LogTable,
                 {QStringLiteral("ID"), QStringLiteral("Divedate"), QStringLiteral("Divetime"),
                  QStringLiteral("Depth")});
    QStringList columns;
    // A missing column still takes up its place in the SELECT, so the enum positions hold for
    // whichever columns the database has.
    for (const char* name : ColumnNames)
        columns << m_db.columnOrNull(LogTable, QString::fromLatin1(name));
    // The total serves progress() alone.
    SqliteStatement& count = m_db.prepare(QStringLiteral("SELECT count(*) FROM Logbook"));
    if (m_db.step(count))
        m_total = count.columnInt64(0);
    count.reset();
    // Dives of one day follow their entry time, and ID settles ties. If Entrytime is missing too,
    // its place in the ordering is NULL and ID decides within the day.
    m_dives = &m_db.prepare(
        QStringLiteral("SELECT %1 FROM Logbook ORDER BY Divedate, %2, ID")
            .arg(columns.join(u','), m_db.columnOrNull(LogTable, QStringLiteral("Entrytime"))));
    const auto column = [&](const char* table, const char* name) {
        return m_db.columnOrNull(QString::fromLatin1(table), QString::fromLatin1(name));
    };
    // LogID links a tank to its dive. Without the table or that column m_tanks stays null, and
    // next() falls back on the tank columns of Logbook.
    if (m_db.hasTable(QStringLiteral("Tank")) && m_db.hasColumn(QStringLiteral("Tank"), "LogID"))
        m_tanks = &m_db.prepare(
            QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7 FROM Tank WHERE LogID = ?1 "
                           "ORDER BY %8, ID")
                .arg(column("Tank", "Tanksize"), column("Tank", "DblTank"), column("Tank", "PresS"),
                     column("Tank", "PresE"), column("Tank", "PresW"), column("Tank", "O2"),
                     column("Tank", "He"), column("Tank", "SortOrd")));
    if (m_db.hasTable(QStringLiteral("Place")) && m_db.hasColumn(QStringLiteral("Place"), "ID"))
        m_place = &m_db.prepare(QStringLiteral("SELECT %1, %2 FROM Place WHERE ID = ?1")
                                    .arg(column("Place", "Lat"), column("Place", "Lon")));
    if (m_db.hasTable(QStringLiteral("Trip")) && m_db.hasColumn(QStringLiteral("Trip"), "ID"))
        m_trip = &m_db.prepare(
            QStringLiteral("SELECT %1 FROM Trip WHERE ID = ?1").arg(column("Trip", "TripName")));
    if (m_db.hasTable(QStringLiteral("Pictures"))
        && m_db.hasColumn(QStringLiteral("Pictures"), "LogID"))
        m_pictures
            = &m_db.prepare(QStringLiteral("SELECT count(*) FROM Pictures WHERE LogID = ?1"));
}

double DivingLogReader::progress() const
{
    // An empty logbook reports 1.0 instead of dividing by zero.
    return m_total > 0 ? std::min(1.0, double(m_read) / double(m_total)) : 1.0;
}

bool DivingLogReader::next(ImportedDive* dive)
{
    // m_done has to be remembered: a statement that was reset starts over when stepped, so another
    // call would deliver the first dive again.
    if (m_done || !m_db.step(*m_dives)) {
        m_done = true;
        m_dives->reset();
        return false;
    }
    ++m_read;
    // Reads from the row m_dives stands on, so that statement must not be stepped again until the
    // dive is filled. The lookups use statements of their own.
    const auto value = [&](Column column) { return m_dives->column(int(column)); };
    *dive = ImportedDive();
    dive->ordinal = int(m_read);
    const qint64 id = value(Id).toLongLong();

    if (const auto n = positive(value(Number)))
        dive->number = n;
    const QString date = text(value(Divedate));
    // The first ten characters are the date: "2019-06-01 00:00:00" gives 1 June 2019.
    dive->date = QDate::fromString(date.left(10), Qt::ISODate);
    // An empty date is merely absent; text that does not parse is reported.
    if (!dive->date.isValid() && !date.isEmpty())
        dive->unreadable << QStringLiteral("date");
    dive->time = ValueText::time(text(value(Entrytime)));
    if (const auto minutes = positive(value(Divetime)))
        dive->durationSeconds = LogbookUnits::secondsFromMinutes(*minutes);
    dive->maxDepthMetres = positive(value(Depth));
    dive->details.meanDepth = positive(value(DepthAvg));
    dive->surfaceIntervalSeconds = hoursAndMinutes(text(value(Surfint)));
    dive->airCelsius = number(value(Airtemp));
    dive->waterCelsius = number(value(Watertemp));
    // 0.0 is what the program stores where no temperature was given.
    if (dive->airCelsius == 0.0)
        dive->airCelsius.reset();
    // An empty optional never equals 0.0, so this touches stored zeros only.
    if (dive->waterCelsius == 0.0)
        dive->waterCelsius.reset();

    dive->siteName = text(value(Place));
    QStringList location;
    // City comes before country. Empty parts are left out before joining, so a lone country gets
    // no stray comma.
    for (Column column : {City, Country}) {
        const QString part = text(value(column));
        if (!part.isEmpty())
            location << part;
    }
    dive->location = location.join(QStringLiteral(", "));
    readPlace(value(PlaceId), dive);
    for (const QString& buddy : text(value(Buddy)).split(u',', Qt::SkipEmptyParts)) {
        if (!buddy.trimmed().isEmpty())
            dive->addBuddy(buddy.trimmed());
    }
    dive->notes = RtfText::plain(text(value(Comments))).left(ImportedDive::MaxNotes);
    dive->details.weight = positive(value(Weight));
    dive->details.suit = text(value(Divesuit));
    dive->details.computerModel = text(value(Computer));
    // Values outside 1 to 5, such as 0, leave the rating unset; a fraction is cut, so 4.5 becomes
    // 4.
    if (const auto stars = number(value(Rating)); stars && *stars >= 1 && *stars <= 5)
        dive->details.rating = int(*stars);
    if (m_trip && isSet(value(TripId))) {
        m_trip->bind(1, value(TripId));
        if (m_db.step(*m_trip))
            dive->details.trip = text(m_trip->column(0));
        // Needed before the next dive's bind, since SQLite refuses to bind a statement that is
        // still in use. The name has been copied by then.
        m_trip->reset();
    }
    for (const auto& [column, field] :
         {std::pair{Weather, "Weather"}, std::pair{UWCurrent, "Current"},
          std::pair{Surface, "Surface"}}) {
        const QString t = text(value(column));
        if (!t.isEmpty())
            dive->textFields.insert(QString::fromLatin1(field), t);
    }
    // These go in as labelled extras, unlike the three above, which are stored under text field
    // names.
    for (const auto& [column, label] :
         {std::pair{Divemaster, "Divemaster"}, std::pair{Boat, "Boat"},
          std::pair{Divetype, "Dive type"}}) {
        const QString t = text(value(column));
        if (!t.isEmpty())
            dive->addExtra({QString::fromLatin1(label), t});
    }

    const auto interval = positive(value(ProfileInt));
    // A missing interval is passed as 0.0. decode refuses it when there are depths, but returns
    // early without complaint when there are none, so a dive without a profile is not marked
    // unreadable.
    const DivingLogProfile::Decoded profile = DivingLogProfile::decode(
        value(Profile).toByteArray(), value(Profile2).toByteArray(), interval.value_or(0.0), dive);
    if (!profile.readable)
        dive->unreadable << QStringLiteral("profile");
    // The temperature the dive states; without one, the coldest sample.
    if (!dive->waterCelsius)
        dive->waterCelsius = profile.lowestCelsius;
    // Reported even when the lowest value was used above, because the readings along the profile
    // are still lost.
    if (profile.lowestCelsius)
        dive->addNotCarried(QStringLiteral("temperature samples"));
    if (profile.warnings)
        dive->addNotCarried(QStringLiteral("ascent and deco marks in the profile"));
    if (profile.tankChanges)
        dive->addNotCarried(QStringLiteral("tank switches in the profile"));

    readTanks(id, dive);
    // The tank columns of Logbook are a fallback only. Adding them next to rows from Tank could
    // list the same cylinder twice.
    if (dive->details.cylinders.isEmpty()) {
        Cylinder own = tank(value(Tanksize), value(DblTank), value(PresS), value(PresE),
                            value(PresW), value(O2), value(He));
        if (own != Cylinder()) {
            own.breathedFirst = true;
            dive->details.cylinders << own;
        }
    }

    // Stops at the first column that is set, so a group is named once: Deco and Decostops together
    // give a single "deco stops".
    const auto notCarried = [&](std::initializer_list<Column> columns, const char* what) {
        for (Column column : columns) {
            if (isSet(value(column))) {
                dive->addNotCarried(QString::fromLatin1(what));
                return;
            }
        }
    };
    notCarried({Water}, "water type");
    notCarried({Entry}, "entry type");
    notCarried({Visibility}, "visibility");
    notCarried({Deco, Decostops}, "deco stops");
    notCarried({Rep}, "repetitive dive mark");
    notCarried({Altitude}, "altitude");
    notCarried({UsedEquip}, "equipment used");
    notCarried({Cns}, "CNS");
    notCarried({PgStart, PgEnd}, "pressure groups");
    notCarried({SupplyType}, "breathing system");
    notCarried({ShopId}, "dive shop");
    notCarried({Signature}, "signature");
    notCarried({Profile3, Profile4, Profile5}, "other profile values");
    if (m_pictures) {
        m_pictures->bind(1, id);
        // The count is read before the reset, which ends the row it comes from.
        const qint64 pictures = m_db.step(*m_pictures) ? m_pictures->columnInt64(0) : 0;
        m_pictures->reset();
        if (pictures > 0)
            dive->addNotCarried(QStringLiteral("%1 picture(s)").arg(pictures));
    }
    return true;
}

void DivingLogReader::readTanks(qint64 id, ImportedDive* dive)
{
    if (!m_tanks)
        return;
    m_tanks->bind(1, id);
    while (m_db.step(*m_tanks)) {
        Cylinder cylinder
            = tank(m_tanks->column(0), m_tanks->column(1), m_tanks->column(2), m_tanks->column(3),
                   m_tanks->column(4), m_tanks->column(5), m_tanks->column(6));
        // Blank rows take no place in the list. Once MaxEntries is reached, the remaining rows are
        // stepped through and ignored.
        if (cylinder == Cylinder() || dive->details.cylinders.size() >= ImportedDive::MaxEntries)
            continue;
        // Goes to the first cylinder kept, not the first row: if row one is blank, row two gets
        // the mark.
        cylinder.breathedFirst = dive->details.cylinders.isEmpty();
        dive->details.cylinders << cylinder;
    }
    m_tanks->reset();
}

// Supplies only the coordinates; the site's name has already come from Logbook. An ID without a
// matching row leaves the dive without a position.
void DivingLogReader::readPlace(const QVariant& placeId, ImportedDive* dive)
{
    if (!m_place || !isSet(placeId))
        return;
    m_place->bind(1, placeId);
    if (m_db.step(*m_place)) {
        const auto latitude = number(m_place->column(0));
        const auto longitude = number(m_place->column(1));
        // Both values must be present and in range. The pair 0, 0 counts as not given, while 0 for
        // just one of them is accepted.
        if (latitude && longitude && std::fabs(*latitude) <= 90.0 && std::fabs(*longitude) <= 180.0
            && (*latitude != 0.0 || *longitude != 0.0)) {
            dive->details.latitude = latitude;
            dive->details.longitude = longitude;
        }
    }
    // Outside the test, so the statement is free again whether or not a row was found.
    m_place->reset();
}

} // namespace orvane
