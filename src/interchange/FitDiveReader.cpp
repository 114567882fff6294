/*
 * Reads a whole FIT file in the constructor and turns its diving sessions into a list of dives,
 * which next() hands out one by one. FitFile::decode() passes each message to Activity::add(),
 * which gathers sessions, summaries, records, gases and tank data without linking them, so their
 * order in the file matters little. Once decoding is done, the constructor joins summaries to
 * sessions by index and records to sessions by time. Gases, water density, tank data and event
 * counts are kept per file and go to each of its dives. Errors in the file therefore surface on
 * construction, not in next().
 */
#include "FitDiveReader.h"

#include "FitFile.h"
#include "InterchangeErrors.h"

#include <QDateTime>
#include <QHash>
#include <QIODevice>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace orvane {

namespace {

// Global message numbers and field numbers of the FIT profile.
namespace Mesg {
constexpr int FileId = 0, Session = 18, Record = 20, Event = 21, DeviceInfo = 23,
              Activity = 34, DiveSettings = 258, DiveGas = 259, DiveSummary = 268, TankUpdate = 319,
              TankSummary = 323;
}
// This field number holds a message's own index in messages of several kinds; summaries refer to
// sessions by it.
constexpr int MessageIndex = 254;
constexpr int SportDiving = 53;
constexpr int FileTypeActivity = 4;
constexpr int EventDiveAlert = 56, EventGasSwitch = 57;

// Records kept for the profiles: beyond this a file is no dive any more.
constexpr qsizetype MaxRecords = 4 * ImportedDive::MaxSamples;

struct Record
{
    // Seconds on the FIT clock in UTC, not Unix time; the constructor's localTime converts them.
    quint32 time;
    std::optional<double> metres;
    std::optional<double> celsius;
};

// One session message of any sport. Other sports are kept too, because their start marks where the
// records of a dive before them end.
struct Session
{
    int index = 0;
    std::optional<quint32> start;
    std::optional<double> elapsed; // s
    int sport = -1;
    std::optional<double> latitude, longitude; // degrees
    std::optional<double> minCelsius;
};

// Figures of one dive summary, in metres and seconds. They are kept apart from Session because the
// two arrive as separate messages and are matched after decoding.
struct Summary
{
    std::optional<double> meanDepth, maxDepth, surfaceInterval, bottomTime, number;
};

// A breathing gas with its shares as fractions from 0 to 1. A message that names no oxygen share
// leaves the 21 % of air.
struct Gas
{
    int index = 0;
    double oxygen = 0.21;
    double helium = 0.0;
    bool diluent = false;
};

// What a FIT file holds of the dives, gathered message by message.
struct Activity
{
    int fileType = -1;
    int manufacturer = -1;
    int product = -1;
    QString productName;
    QString serial;
    std::optional<qint64> localOffset; // local time minus UTC, s
    std::vector<Record> records;
    // Set once MaxRecords has stopped the collecting; the dives then name their samples as
    // unreadable.
    bool recordsCut = false;
    QList<Session> sessions;
    QHash<int, Summary> summaries; // by session index
    QList<Gas> gases;
    std::optional<double> waterDensity;
    QStringList notCarried;
    QSet<quint64> tankSensors;
    std::optional<double> tankStart, tankEnd; // Pa, when one sensor
    int alerts = 0;
    int gasSwitches = 0;
    bool heartRate = false, decoStatus = false, tissueLoading = false, track = false,
         temperatures = false;

    void add(const FitMessage& m);
    // Keeps each note once, however many messages give rise to it.
    void leftBehind(const QString& what)
    {
        if (!notCarried.contains(what))
            notCarried << what;
    }
};

// FIT stores angles as 32-bit integers in which 2^31 stands for 180 degrees: 1073741824, or 2^30,
// gives 90 degrees.
double semicircles(qint64 value)
{
    return double(value) * 180.0 / 2147483648.0;
}

// Copies what is wanted out of one message, as the message points into decode()'s buffers and must
// not be kept. Values marked invalid arrive as empty optionals, so a field not given leaves the
// earlier value or the default in place.
void Activity::add(const FitMessage& m)
{
    switch (m.global) {
    case Mesg::FileId:
        if (const auto type = m.unsignedValue(0))
            fileType = int(*type);
        if (const auto maker = m.unsignedValue(1))
            manufacturer = int(*maker);
        if (const auto id = m.unsignedValue(2))
            product = int(*id);
        if (const auto number = m.unsignedValue(3))
            serial = QString::number(*number);
        // The name is filled in just while it is empty, so one already found, from either kind of
        // message, is not overwritten.
        if (productName.isEmpty())
            productName = m.text(8);
        break;
    case Mesg::DeviceInfo:
        // The watch itself is device 0, the creator of the file.
        if (m.unsignedValue(0).value_or(0) != 0)
            break;
        if (serial.isEmpty())
            if (const auto number = m.unsignedValue(3))
                serial = QString::number(*number);
        if (productName.isEmpty())
            productName = m.text(27);
        break;
    case Mesg::Activity:
        // Both values are the same moment, once on the local clock and once in UTC. For a watch
        // two hours ahead of UTC the difference is 7200 s.
        if (const auto local = m.unsignedValue(5); local && m.timestamp)
            localOffset = qint64(*local) - qint64(*m.timestamp);
        break;
    case Mesg::Session: {
        Session s;
        // A session without an index takes its position in the list, so the first becomes 0, which
        // is also what a summary without a reference points to.
        s.index = int(m.unsignedValue(MessageIndex).value_or(quint64(sessions.size())));
        if (const auto start = m.unsignedValue(2))
            s.start = quint32(*start);
        s.elapsed = m.number(7, 1000.0);
        s.sport = int(m.unsignedValue(5).value_or(0));
        const auto latitude = m.signedValue(3);
        const auto longitude = m.signedValue(4);
        // One coordinate alone is no position, so both are set together; the constructor relies on
        // that when it checks the latitude alone.
        if (latitude && longitude) {
            s.latitude = semicircles(*latitude);
            s.longitude = semicircles(*longitude);
        }
        s.minCelsius = m.number(150);
        sessions << s;
        break;
    }
    case Mesg::Record: {
        if (!m.timestamp)
            break;
        // Depth is stored in millimetres: 18500 becomes 18.5 m.
        const auto metres = m.number(92, 1000.0);
        const auto celsius = m.number(13);
        // Records with neither depth nor temperature would add nothing to a dive and are not
        // counted against the limit.
        if (metres || celsius) {
            if (qsizetype(records.size()) < MaxRecords)
                records.push_back({*m.timestamp, metres, celsius});
            else
                recordsCut = true;
        }
        // Noted per file, named once at the end.
        heartRate = heartRate || m.number(3).has_value();
        // These tests ask whether a value was given, so a reading of 0 counts as present.
        decoStatus = decoStatus || m.number(93) || m.number(94) || m.number(95) || m.number(96);
        tissueLoading = tissueLoading || m.number(97) || m.number(98);
        track = track || (m.number(0) && m.number(1));
        temperatures = temperatures || celsius.has_value();
        break;
    }
    case Mesg::DiveSettings:
        // Densities outside 900 to 1100 kg/m3 are no plausible water and leave the value unset;
        // sea water at about 1025 passes.
        if (const auto density = m.number(5); density && *density > 900 && *density < 1100)
            waterDensity = density;
        if (m.unsignedValue(2) || m.unsignedValue(3))
            leftBehind(QStringLiteral("deco model settings (gradient factors %1/%2)")
                           .arg(m.unsignedValue(2).value_or(0))
                           .arg(m.unsignedValue(3).value_or(0)));
        if (m.unsignedValue(6) || m.unsignedValue(7))
            leftBehind(QStringLiteral("oxygen partial pressure limits"));
        break;
    case Mesg::DiveGas: {
        // Status 0: switched off on the watch, no gas of this dive.
        if (m.unsignedValue(2).value_or(1) == 0)
            break;
        Gas gas;
        gas.index = int(m.unsignedValue(MessageIndex).value_or(quint64(gases.size())));
        // Percentages above 100 are ignored: 32 becomes 0.32, while 120 leaves the default share
        // in place.
        if (const auto oxygen = m.unsignedValue(1); oxygen && *oxygen <= 100)
            gas.oxygen = double(*oxygen) / 100.0;
        if (const auto helium = m.unsignedValue(0); helium && *helium <= 100)
            gas.helium = double(*helium) / 100.0;
        gas.diluent = m.unsignedValue(3).value_or(0) == 1;
        if (gases.size() < ImportedDive::MaxEntries)
            gases << gas;
        break;
    }
    case Mesg::DiveSummary: {
        // Summaries of laps repeat the session's; the session's is the dive's.
        if (m.unsignedValue(0).value_or(0) != Mesg::Session)
            break;
        // Creates the entry when the index is new; a second summary for the same session replaces
        // the figures of the first.
        Summary& s = summaries[int(m.unsignedValue(1).value_or(0))];
        s.meanDepth = m.number(2, 1000.0);
        s.maxDepth = m.number(3, 1000.0);
        s.surfaceInterval = m.number(4);
        s.number = m.number(10);
        s.bottomTime = m.number(11, 1000.0);
        if (m.unsignedValue(5) || m.unsignedValue(6) || m.unsignedValue(9))
            leftBehind(QStringLiteral("CNS and oxygen toxicity"));
        break;
    }
    case Mesg::Event:
        // An optional without a value equals no number, so events lacking their type are not
        // counted.
        if (m.unsignedValue(0) == quint64(EventDiveAlert))
            ++alerts;
        else if (m.unsignedValue(0) == quint64(EventGasSwitch))
            ++gasSwitches;
        break;
    case Mesg::TankUpdate:
    case Mesg::TankSummary:
        // A set counts each sensor once, however many updates it sends, and the limit of 64 bounds
        // it for a file with endless sensor numbers.
        if (const auto sensor = m.unsignedValue(0); sensor && tankSensors.size() < 64)
            tankSensors.insert(*sensor);
        if (m.global == Mesg::TankSummary) {
            // Pressures are stored in hundredths of a bar: 20000 is 200 bar, or 2e7 Pa. A later
            // summary overwrites an earlier one, so these are used just when the file has a single
            // sensor.
            if (const auto bar = m.number(1, 100.0))
                tankStart = *bar * 1e5;
            if (const auto bar = m.number(2, 100.0))
                tankEnd = *bar * 1e5;
        }
        break;
    default:
        break;
    }
}

QString sportName(int sport)
{
    switch (sport) {
    case 1:
        return QStringLiteral("running");
    case 2:
        return QStringLiteral("cycling");
    case 5:
        return QStringLiteral("swimming");
    case 11:
        return QStringLiteral("walking");
    case 17:
        return QStringLiteral("hiking");
    default:
        return QStringLiteral("sport %1").arg(sport);
    }
}

QString fileTypeName(int type)
{
    switch (type) {
    case 1:
        return QStringLiteral("device description");
    case 2:
        return QStringLiteral("settings");
    case 3:
        return QStringLiteral("sport settings");
    case 5:
        return QStringLiteral("workout");
    case 6:
        return QStringLiteral("course");
    case 9:
        return QStringLiteral("weight");
    case 10:
        return QStringLiteral("totals");
    case 11:
        return QStringLiteral("goals");
    case 15:
        return QStringLiteral("monitoring");
    default:
        return QStringLiteral("type %1").arg(type);
    }
}

// Stands in for the computer's model when the file gives no product name; the product number is
// added to it where known.
QString makerName(int manufacturer)
{
    switch (manufacturer) {
    case 1:
        return QStringLiteral("Garmin");
    case 23:
        return QStringLiteral("Suunto");
    default:
        return QStringLiteral("Maker %1").arg(manufacturer);
    }
}

} // namespace

FitDiveReader::FitDiveReader(QIODevice* device)
{
    // A device that knows its size is refused before anything is read into memory.
    if (!device->isSequential() && device->size() > FitFile::MaxBytes)
        throw InterchangeErrors::damaged(
            QStringLiteral("FIT"),
            QStringLiteral("it holds %1 MB, more than any dive computer's file (at most %2 MB)")
                .arg(device->size() / (1024 * 1024))
                .arg(FitFile::MaxBytes / (1024 * 1024)));
    // The extra byte matters for sequential devices, whose size was not checked above: with it,
    // decode() sees that the limit is passed instead of taking the cut data for a whole file.
    const QByteArray bytes = device->read(FitFile::MaxBytes + 1);
    Activity activity;
    const int developer
        = FitFile::decode(bytes, [&activity](const FitMessage& m) { activity.add(m); });
    // Turns the flags gathered over thousands of records into one note each, after decoding, when
    // the number of messages with developer fields is known as well.
    const std::pair<bool, const char*> seen[]
        = {{activity.heartRate, "heart rate"},
           {activity.decoStatus, "decompression status (no-stop time, stops, time to surface)"},
           {activity.tissueLoading, "CNS and tissue loading"},
           {activity.track, "position track"},
           {activity.temperatures, "temperatures along the profile"},
           {developer > 0, "values of apps on the watch (developer fields)"}};
    for (const auto& [found, what] : seen)
        if (found)
            activity.leftBehind(QString::fromLatin1(what));

    const qint64 offset = activity.localOffset.value_or(0);
    if (!activity.localOffset)
        m_notices << QStringLiteral("the FIT file gives no local time; its times were read as "
                                    "UTC");
    // The offset is added to the seconds and the result labelled UTC, so that the zone of the
    // machine running this cannot shift it. With an offset of 7200, 08:00 UTC reads as 10:00.
    const auto localTime = [offset](quint32 fit) {
        return QDateTime::fromSecsSinceEpoch(qint64(fit) + FitFile::SecondsBefore1970 + offset,
                                             Qt::UTC);
    };

    // A dive file without a session (cut short by a flat battery) still
    // has its records: one dive from its first record.
    QList<Session> sessions = activity.sessions;
    if (sessions.isEmpty() && activity.fileType == FileTypeActivity && !activity.records.empty()) {
        Session s;
        s.start = activity.records.front().time;
        s.sport = SportDiving;
        sessions << s;
    }
    // With no session there is nothing to read as a dive: the file is named in m_notDives and the
    // dive list stays empty. An unknown file type is worded like an activity.
    if (sessions.isEmpty()) {
        m_notDives
            << (activity.fileType == FileTypeActivity || activity.fileType < 0
                    ? QStringLiteral("a FIT activity without any session")
                    : QStringLiteral("a FIT file of %1").arg(fileTypeName(activity.fileType)));
        return;
    }
    // Samples are added in this order, and the last one may give the duration, so the records must
    // ascend in time. The stable sort keeps records of the same second in file order.
    std::stable_sort(activity.records.begin(), activity.records.end(),
                     [](const Record& a, const Record& b) { return a.time < b.time; });

    for (qsizetype i = 0; i < sessions.size(); ++i) {
        const Session& s = sessions.at(i);
        const QDateTime start = s.start ? localTime(*s.start) : QDateTime();
        if (s.sport != SportDiving) {
            m_notDives << QStringLiteral("a %1 activity%2")
                              .arg(sportName(s.sport),
                                   start.isValid()
                                       ? start.toString(QStringLiteral(" 'of' yyyy-MM-dd HH:mm"))
                                       : QString());
            continue;
        }
        ImportedDive dive;
        // Counts dives alone, so sessions of other sports leave no gaps in the numbering.
        dive.ordinal = int(m_dives.size() + 1);
        if (start.isValid()) {
            dive.date = start.date();
            dive.time = start.time();
        }
        // A session without a summary gets an empty one, and the fallbacks further down fill in
        // what they can.
        const Summary summary = activity.summaries.value(s.index);
        dive.number = summary.number;
        dive.maxDepthMetres = summary.maxDepth;
        // The summary's bottom time comes first, then the session's elapsed time; if both are
        // missing, the last sample decides below.
        dive.durationSeconds = summary.bottomTime ? summary.bottomTime : s.elapsed;
        dive.surfaceIntervalSeconds = summary.surfaceInterval;
        dive.details.meanDepth = summary.meanDepth;
        dive.waterDensity = activity.waterDensity;
        if (s.latitude && std::abs(*s.latitude) <= 90 && std::abs(*s.longitude) <= 180) {
            dive.details.latitude = s.latitude;
            dive.details.longitude = s.longitude;
        }

        // The session's records: from its start to the next session's.
        const quint32 from = s.start.value_or(0);
        // The next session's start is excluded, so with starts at 1000 and 5000 the first dive
        // takes records from 1000 to 4999. The last session runs to the end of the file.
        const quint32 until = i + 1 < sessions.size() && sessions.at(i + 1).start
            ? *sessions.at(i + 1).start
            : std::numeric_limits<quint32>::max();
        std::optional<double> coldest = s.minCelsius;
        double deepest = 0.0;
        for (const Record& r : activity.records) {
            if (r.time < from || r.time >= until)
                continue;
            if (r.metres) {
                // Sample times count from the start of the session: a record at 1090 in a session
                // begun at 1000 lies at 90 s.
                dive.addSample({double(r.time - from), *r.metres});
                deepest = std::max(deepest, *r.metres);
            }
            // The session's own minimum is the starting point, and a colder record replaces it.
            // The result becomes the dive's water temperature.
            if (r.celsius && (!coldest || *r.celsius < *coldest))
                coldest = r.celsius;
        }
        if (activity.recordsCut && !dive.unreadable.contains(QStringLiteral("samples")))
            dive.unreadable << QStringLiteral("samples");
        // The profile's depth steps in when the summary gave none; a stated maximum is kept even
        // if a sample is deeper.
        if (!dive.maxDepthMetres && !dive.samples.isEmpty())
            dive.maxDepthMetres = deepest;
        if (!dive.durationSeconds && !dive.samples.isEmpty())
            dive.durationSeconds = dive.samples.last().seconds;
        dive.waterCelsius = coldest;

        dive.details.computerSerial = activity.serial;
        dive.details.computerModel = !activity.productName.isEmpty() ? activity.productName
            : activity.manufacturer >= 0 ? makerName(activity.manufacturer)
                + (activity.product >= 0 ? QStringLiteral(" product %1").arg(activity.product)
                                         : QString())
                                         : QString();

        for (const Gas& gas : std::as_const(activity.gases)) {
            Cylinder cylinder;
            cylinder.oxygen = gas.oxygen;
            // Helium stays unset, not 0, for mixes without it.
            if (gas.helium > 0)
                cylinder.helium = gas.helium;
            if (gas.diluent)
                cylinder.description = QStringLiteral("diluent");
            // True for the first gas listed, since the list is still empty at that point.
            cylinder.breathedFirst = dive.details.cylinders.isEmpty();
            dive.details.cylinders << cylinder;
        }
        // A pressure belongs to a cylinder only when nothing else can be meant.
        if (activity.tankSensors.size() == 1 && dive.details.cylinders.size() == 1) {
            dive.details.cylinders[0].startPressure = activity.tankStart;
            dive.details.cylinders[0].endPressure = activity.tankEnd;
        } else if (!activity.tankSensors.isEmpty()) {
            // With several sensors, or a number of gases other than one, the pressures are not
            // guessed at but named as left out.
            dive.addNotCarried(
                activity.tankSensors.size() == 1
                    ? QStringLiteral("1 tank pressure sensor")
                    : QStringLiteral("%1 tank pressure sensors").arg(activity.tankSensors.size()));
        }
        for (const QString& what : std::as_const(activity.notCarried))
            dive.addNotCarried(what);
        if (activity.gasSwitches > 0)
            dive.addNotCarried(activity.gasSwitches == 1
                                   ? QStringLiteral("1 gas switch")
                                   : QStringLiteral("%1 gas switches").arg(activity.gasSwitches));
        if (activity.alerts > 0)
            dive.addNotCarried(activity.alerts == 1
                                   ? QStringLiteral("1 dive alert")
                                   : QStringLiteral("%1 dive alerts").arg(activity.alerts));
        m_dives << dive;
    }
}

bool FitDiveReader::next(ImportedDive* dive)
{
    // An empty list, as a file without dives leaves it, ends here at the first call.
    if (m_next >= m_dives.size())
        return false;
    *dive = m_dives.at(m_next++);
    return true;
}

double FitDiveReader::progress() const
{
    // The share of dives handed out, as the file itself was read on construction. Without dives it
    // is 1, which also avoids dividing zero by zero.
    return m_dives.isEmpty() ? 1.0 : double(m_next) / double(m_dives.size());
}

} // namespace orvane
