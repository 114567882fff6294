/*
 * Reads dives from a Suunto Dive Manager database, one for each call of next(). The constructor
 * checks the schema and prepares the main query and, where their tables exist, the queries on
 * mixtures, gas changes, tags and marks; next() then steps the main query and runs the others with
 * the dive's id. Values are taken over into the ImportedDive, while data that has no place there
 * is only noted by name. Each side query is reset after use, because SQLite refuses to bind a
 * statement that is still being stepped.
 */
#include "SuuntoDmReader.h"

#include "LogbookUnits.h"
#include "SuuntoDmProfile.h"
#include "ValueText.h"

#include <QDateTime>
#include <algorithm>

namespace orvane {

namespace {

const QString DiveTable = QStringLiteral("Dive");

// The columns read from the table Dive, in this order; a column a version
// of the database lacks reads as NULL.
enum Column {
    Id,
    StartTime,
    Duration,
    MaxDepth,
    SampleInterval,
    Note,
    StartTemperature,
    BottomTemperature,
    CylinderVolume,
    CylinderWorkPressure,
    StartPressure,
    EndPressure,
    ProfileBlob,
    SampleBlob,
    AvgDepth,
    Source,
    SerialNumber,
    SourceSerialNumber,
    Partner,
    Master,
    Boat,
    Weight,
    SurfaceTime,
    Deleted,
    Weather,
    Visibility,
    DiveNumberInSerie,
    CnsStart,
    CnsEnd,
    TissueStart,
    TissueEnd,
    Algorithm,
    MinGf,
    PersonalMode,
    AltitudeMode,
    SurfacePressure,
    SetPoint,
    Battery,
    DivePlanId,
    TemperatureBlob,
    PressureBlob,
    Software,
};
// The entry at each position must name the column of the enumerator with the same value, since the
// query is built from this list and its results are read by enumerator. A new column has to go
// into both at the same place.
const char* const ColumnNames[] = {
    "DiveId",
    "StartTime",
    "Duration",
    "MaxDepth",
    "SampleInterval",
    "Note",
    "StartTemperature",
    "BottomTemperature",
    "CylinderVolume",
    "CylinderWorkPressure",
    "StartPressure",
    "EndPressure",
    "ProfileBlob",
    "SampleBlob",
    "AvgDepth",
    "Source",
    "SerialNumber",
    "SourceSerialNumber",
    "Partner",
    "Master",
    "Boat",
    "Weight",
    "SurfaceTime",
    "Deleted",
    "Weather",
    "Visibility",
    "DiveNumberInSerie",
    "CnsStart",
    "CnsEnd",
    "TissuePressuresNitrogenStartBlob",
    "TissuePressuresNitrogenEndBlob",
    "Algorithm",
    "MinGf",
    "PersonalMode",
    "AltitudeMode",
    "SurfacePressure",
    "SetPoint",
    "Battery",
    "DivePlanId",
    "TemperatureBlob",
    "PressureBlob",
    "Software",
};

// .NET ticks (100 ns since 0001-01-01, local time) as Dive Manager stores
// its start times; older files may hold them as text.
QDateTime startTime(const QVariant& value)
{
    if (value.typeId() == QMetaType::LongLong) {
        constexpr qint64 TicksPerSecond = 10'000'000;
        constexpr qint64 SecondsPerDay = 86'400;
        // For example, 630823194000000000 ticks are 63082319400 s, or 730119 whole days and 37800
        // s: 2000-01-01 at 10:30. Fractions of a second are dropped.
        const qint64 ticks = value.toLongLong();
        // Before year 9999.
        if (ticks <= 0 || ticks >= 3'155'378'975'999'999'999)
            return {};
        const qint64 seconds = ticks / TicksPerSecond;
        const QDate date = QDate(1, 1, 1).addDays(seconds / SecondsPerDay);
        return QDateTime(date, QTime(0, 0).addSecs(int(seconds % SecondsPerDay)));
    }
    const QString text = value.toString().trimmed();
    // A NULL or unreadable text ends up as an invalid date, which next() reports as unreadable
    // while it still imports the dive.
    QDateTime parsed = QDateTime::fromString(text, Qt::ISODate);
    if (!parsed.isValid())
        parsed = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return parsed;
}

using namespace StoredValue;

} // namespace

bool SuuntoDmReader::recognises(SourceDatabase& database)
{
    // Looks at fewer columns than the constructor requires, so a file recognised here can still be
    // refused there with a message that names what it lacks.
    return database.hasTable(DiveTable) && database.hasColumn(DiveTable, QStringLiteral("DiveId"))
        && database.hasColumn(DiveTable, QStringLiteral("ProfileBlob"));
}

SuuntoDmReader::SuuntoDmReader(const QString& path)
    : m_db(path, formatName())
{
    m_db.require(DiveTable,
                 {QStringLiteral("DiveId"), QStringLiteral("StartTime"), QStringLiteral("Duration"),
                  QStringLiteral("MaxDepth"), QStringLiteral("SampleInterval"),
                  QStringLiteral("ProfileBlob")});
    QStringList columns;
    // A missing column still takes up its position as NULL, which keeps the later ones lined up
    // with the enum.
    for (const char* name : ColumnNames)
        columns << m_db.columnOrNull(DiveTable, QString::fromLatin1(name));
    // Counts deleted dives as well, as m_read does, so that progress reaches the end.
    SqliteStatement& count = m_db.prepare(QStringLiteral("SELECT count(*) FROM Dive"));
    if (m_db.step(count))
        m_total = count.columnInt64(0);
    count.reset();
    // The id breaks ties between equal start times. The pointer remains usable because m_db owns
    // the statement.
    m_dives = &m_db.prepare(
        QStringLiteral("SELECT %1 FROM Dive ORDER BY StartTime, DiveId").arg(columns.join(u',')));
    if (m_db.hasTable(QStringLiteral("DiveMixture"))) {
        const auto column = [&](const char* name) {
            return m_db.columnOrNull(QStringLiteral("DiveMixture"), QString::fromLatin1(name));
        };
        // The mixture table may be absent, but one without these two columns makes the whole file
        // refused.
        m_db.require(QStringLiteral("DiveMixture"),
                     {QStringLiteral("DiveId"), QStringLiteral("Oxygen")});
        // readMixtures() reads the results by position: oxygen 0, helium 1, size 2, start pressure
        // 3, end pressure 4, name 5, transmitter 6. Without an id column the rows are ordered by
        // NULL, that is, in no set order.
        m_mixtures = &m_db.prepare(
            QStringLiteral("SELECT Oxygen, %1, %2, %3, %4, %5, %6 FROM DiveMixture WHERE DiveId = "
                           "?1 ORDER BY %7")
                .arg(column("Helium"), column("Size"), column("StartPressure"),
                     column("EndPressure"), column("Name"), column("TransmitterID"),
                     column("DiveMixtureId")));
        // These three checks keep the join from failing on a database that lacks the parts it
        // needs; m_gasChanges then stays null and readCounts() takes it as no changes. Changes at
        // time 0 are not counted.
        if (m_db.hasTable(QStringLiteral("DiveGasChange"))
            && m_db.hasColumn(QStringLiteral("DiveGasChange"), QStringLiteral("GasChangeTime"))
            && m_db.hasColumn(QStringLiteral("DiveMixture"), QStringLiteral("DiveMixtureId")))
            m_gasChanges = &m_db.prepare(QStringLiteral(
                "SELECT count(*) FROM DiveGasChange JOIN DiveMixture USING (DiveMixtureId) "
                "WHERE DiveId = ?1 AND GasChangeTime > 0"));
    }
    if (m_db.hasTable(QStringLiteral("DiveTag"))
        && m_db.hasColumn(QStringLiteral("DiveTag"), QStringLiteral("Text")))
        m_tags = &m_db.prepare(
            QStringLiteral("SELECT Text FROM DiveTag WHERE DiveId = ?1 ORDER BY Text"));
    if (m_db.hasTable(QStringLiteral("Mark")))
        m_marks = &m_db.prepare(QStringLiteral("SELECT count(*) FROM Mark WHERE DiveId = ?1"));
}

double SuuntoDmReader::progress() const
{
    // A database without dives counts as complete, which also avoids dividing by zero.
    return m_total > 0 ? std::min(1.0, double(m_read) / double(m_total)) : 1.0;
}

QStringList SuuntoDmReader::notices() const
{
    // The count grows while next() runs, so the notice is complete only once next() has returned
    // false.
    if (m_deleted == 0)
        return {};
    return {QStringLiteral("%1 dive(s) deleted in Suunto Dive Manager were not imported")
                .arg(m_deleted)};
}

bool SuuntoDmReader::next(ImportedDive* dive)
{
    // Deleted rows are passed over within the same call. Once the end is reached m_done has to
    // stop further steps, because the reset statement would start again at the first dive.
    while (!m_done) {
        if (!m_db.step(*m_dives)) {
            m_done = true;
            m_dives->reset();
            break;
        }
        ++m_read;
        const auto value = [&](Column column) { return m_dives->column(int(column)); };
        if (isSet(value(Deleted))) {
            ++m_deleted;
            continue;
        }
        *dive = ImportedDive();
        // Numbers only the dives that are kept: if the second of three rows is deleted, the third
        // row gets ordinal 2.
        dive->ordinal = int(m_read - m_deleted);
        const qint64 id = value(Id).toLongLong();

        const QDateTime start = startTime(value(StartTime));
        if (start.isValid()) {
            dive->date = start.date();
            dive->time = start.time();
        } else {
            dive->unreadable << QStringLiteral("date");
        }
        // In these fields 0 stands for nothing given, so positive() leaves them empty instead of
        // storing a zero.
        dive->durationSeconds = positive(value(Duration));
        dive->maxDepthMetres = positive(value(MaxDepth));
        dive->details.meanDepth = positive(value(AvgDepth));
        dive->surfaceIntervalSeconds = positive(value(SurfaceTime));
        dive->notes = value(Note).toString().left(ImportedDive::MaxNotes);
        // The temperature at the start is taken at the surface.
        dive->airCelsius = number(value(StartTemperature));
        // Temperatures go through number() rather than positive(), since 0 ºC and below are real
        // readings.
        dive->waterCelsius = number(value(BottomTemperature));
        dive->details.computerModel = value(Source).toString().trimmed();
        dive->details.computerSerial = value(SerialNumber).toString().trimmed();
        // The second serial number steps in only when the first is empty, and isSet() keeps a mere
        // "0" from being taken for one.
        if (dive->details.computerSerial.isEmpty() && isSet(value(SourceSerialNumber)))
            dive->details.computerSerial = value(SourceSerialNumber).toString();
        const QString partner = value(Partner).toString().trimmed();
        if (!partner.isEmpty())
            dive->addBuddy(partner);
        dive->details.weight = positive(value(Weight));
        for (const auto& [column, label] :
             {std::pair{Master, "Divemaster"}, std::pair{Boat, "Boat"}}) {
            const QString text = value(column).toString().trimmed();
            if (!text.isEmpty())
                dive->addExtra({QString::fromLatin1(label), text});
        }

        // The profile: version 5's records, else version 4's depths.
        SuuntoDmProfile::Decoded profile
            = SuuntoDmProfile::fromSampleBlob(value(SampleBlob).toByteArray(), dive);
        // The older blob is tried only when the newer one is readable but gave no samples; a newer
        // one of unknown layout is reported instead of being replaced. Without an interval, 0 is
        // passed on, which makes a blob with content unreadable and leaves an empty one as no
        // profile.
        if (dive->samples.isEmpty() && profile.readable) {
            const auto interval = positive(value(SampleInterval));
            profile = SuuntoDmProfile::fromProfileBlob(value(ProfileBlob).toByteArray(),
                                                       interval.value_or(0.0), dive);
        }
        if (!profile.readable)
            dive->unreadable << QStringLiteral("profile");
        // The computer's own bottom temperature, as the dive states it;
        // without one, the coldest sample.
        if (!dive->waterCelsius)
            dive->waterCelsius = profile.lowestCelsius;
        if (profile.pressures || isSet(value(PressureBlob)))
            dive->addNotCarried(QStringLiteral("tank pressure samples"));
        if (profile.lowestCelsius || isSet(value(TemperatureBlob)))
            dive->addNotCarried(QStringLiteral("temperature samples"));
        if (profile.otherValues)
            dive->addNotCarried(QStringLiteral("other sample values"));

        readMixtures(id, dive);
        // The dive row's own cylinder values are used only when the mixture table gave no
        // cylinder, so that the same tank is not entered twice.
        if (dive->details.cylinders.isEmpty()) {
            Cylinder cylinder;
            if (const auto litres = positive(value(CylinderVolume)))
                cylinder.volume = LogbookUnits::cubicMetresFromLitres(*litres);
            if (const auto pressure = positive(value(StartPressure)))
                cylinder.startPressure = LogbookUnits::pascalsFromMillibar(*pressure);
            if (const auto end = positive(value(EndPressure)))
                cylinder.endPressure = LogbookUnits::pascalsFromMillibar(*end);
            // Comparing with a fresh Cylinder tells whether any value was found; a dive with none
            // gets no empty cylinder.
            if (cylinder != Cylinder()) {
                cylinder.breathedFirst = true;
                dive->details.cylinders << cylinder;
            }
        }
        // The working pressure is stored with the dive, not with its mixtures, so it goes to the
        // first cylinder, whichever source that came from. It has to follow both ways of filling
        // the list.
        if (const auto working = positive(value(CylinderWorkPressure));
            working && !dive->details.cylinders.isEmpty())
            dive->details.cylinders.first().workingPressure
                = LogbookUnits::pascalsFromMillibar(*working);
        readTags(id, dive);
        readCounts(id, dive);

        // Notes a group of columns once, at the first that holds something: a CnsStart of 0 with a
        // CnsEnd of 12 gives a single entry.
        const auto notCarried = [&](std::initializer_list<Column> columns, const char* what) {
            for (Column column : columns) {
                if (isSet(value(column))) {
                    dive->addNotCarried(QString::fromLatin1(what));
                    return;
                }
            }
        };
        notCarried({CnsStart, CnsEnd}, "CNS and OTU");
        notCarried({TissueStart, TissueEnd}, "tissue saturation");
        notCarried({Algorithm, MinGf, PersonalMode, AltitudeMode}, "deco model settings");
        notCarried({SetPoint}, "set points");
        notCarried({SurfacePressure}, "surface pressure");
        notCarried({Battery}, "battery level");
        notCarried({Weather}, "weather");
        notCarried({Visibility}, "visibility");
        notCarried({DiveNumberInSerie}, "number in the day's series");
        notCarried({DivePlanId}, "dive plan");
        notCarried({Software}, "computer software version");
        return true;
    }
    return false;
}

// Adds a cylinder for each mixture row of the dive, in the order of the query. Without a mixture
// table it adds nothing, and next() falls back to the dive row's values.
void SuuntoDmReader::readMixtures(qint64 id, ImportedDive* dive)
{
    if (!m_mixtures)
        return;
    m_mixtures->bind(1, id);
    bool transmitters = false;
    while (m_db.step(*m_mixtures)) {
        Cylinder cylinder;
        // Percentages; 21 % oxygen without helium is air.
        const auto oxygen = number(m_mixtures->column(0));
        const auto helium = number(m_mixtures->column(1));
        // A percentage becomes a fraction, so 32 is stored as 0.32. A missing value, or one
        // outside the range above 0 up to 100, leaves the field as a new Cylinder has it.
        if (oxygen && *oxygen > 0.0 && *oxygen <= 100.0)
            cylinder.oxygen = *oxygen / 100.0;
        if (helium && *helium > 0.0 && *helium <= 100.0)
            cylinder.helium = *helium / 100.0;
        if (const auto litres = positive(m_mixtures->column(2)))
            cylinder.volume = LogbookUnits::cubicMetresFromLitres(*litres);
        if (const auto start = positive(m_mixtures->column(3)))
            cylinder.startPressure = LogbookUnits::pascalsFromMillibar(*start);
        if (const auto end = positive(m_mixtures->column(4)))
            cylinder.endPressure = LogbookUnits::pascalsFromMillibar(*end);
        cylinder.description = m_mixtures->column(5).toString().trimmed();
        transmitters = transmitters || isSet(m_mixtures->column(6));
        // Rows past the limit are still stepped through, so a transmitter in one of them is noted
        // too. Only the cylinder that finds the list empty is marked as breathed first.
        if (dive->details.cylinders.size() < ImportedDive::MaxEntries) {
            cylinder.breathedFirst = dive->details.cylinders.isEmpty();
            dive->details.cylinders << cylinder;
        }
    }
    m_mixtures->reset();
    if (transmitters)
        dive->addNotCarried(QStringLiteral("tank transmitter IDs"));
}

void SuuntoDmReader::readTags(qint64 id, ImportedDive* dive)
{
    if (!m_tags)
        return;
    m_tags->bind(1, id);
    // Stepping goes on to the last row even when the list is full; the surplus tags are dropped.
    while (m_db.step(*m_tags)) {
        const QString tag = m_tags->column(0).toString().trimmed();
        if (!tag.isEmpty() && dive->details.tags.size() < ImportedDive::MaxEntries)
            dive->details.tags << tag;
    }
    m_tags->reset();
}

void SuuntoDmReader::readCounts(qint64 id, ImportedDive* dive)
{
    // Runs a counting query for this dive. A null statement, left by the constructor when its
    // table is absent, counts as 0, and for 0 no entry is made below.
    const auto count = [&](SqliteStatement* statement) -> qint64 {
        if (!statement)
            return 0;
        statement->bind(1, id);
        const qint64 n = m_db.step(*statement) ? statement->columnInt64(0) : 0;
        // The statement still stands at its only row, so the count is taken out first and the
        // reset makes it ready for the next dive's id.
        statement->reset();
        return n;
    };
    if (const qint64 changes = count(m_gasChanges))
        dive->addNotCarried(QStringLiteral("%1 gas switch(es)").arg(changes));
    if (const qint64 marks = count(m_marks))
        dive->addNotCarried(QStringLiteral("%1 mark(s) in the profile").arg(marks));
}

} // namespace orvane
