/*
 * Turns the JSON text of one exported activity into at most one dive. The constructor does the
 * whole job: it feeds the device to a yajl parser chunk by chunk, the callbacks keep an Export's
 * path in step with the place in the document, and Export::scalar() files each number or string by
 * that path. When a sample object closes, endSample() stores what was gathered and clears it for
 * the next. After the parse the values are converted (kelvin to Celsius, radians to degrees,
 * moments to seconds from the start) and the dive is queued in m_dives, from which next() hands it
 * out.
 */
#include "SuuntoJsonReader.h"

#include "DiveFormats.h"
#include "InterchangeErrors.h"

#include <QDateTime>
#include <QIODevice>
#include <QSet>
#include <cmath>
#include <memory>
#include <vector>
#include <yajl/yajl_parse.h>

namespace orvane {

namespace {

const QString Format = QStringLiteral("Suunto app JSON");
// Maps and arrays count alike: the 64th open level is accepted, the 65th makes its callback return
// 0, which cancels the parse.
constexpr int MaxNesting = 64;
constexpr double KelvinOffset = 273.15;

struct Sample
{
    qint64 msecs; // since 1970, UTC
    std::optional<double> metres;
    std::optional<double> kelvin;
};

// The values of the export, gathered as the parser walks it. Keys are
// paths below "DeviceLog" ("Header/Depth/Max"); a sample's keys are below
// "Samples" ("Cylinders/Pressure").
struct Export
{
    // A pressure inside a sample has the path DeviceLog, Samples, [], Cylinders, [], Pressure. A
    // callback that left one key too many or too few would file the values after it under the
    // wrong names.
    QStringList path; // the keys down to the current value; "[]" for an array item
    int depth = 0;
    bool tooDeep = false;

    // The header.
    QString start; // ISO 8601 with its offset
    std::optional<double> maxDepth, meanDepth, diveTime, duration;
    QString notes, serial, deviceName;
    int activityType = -1;

    // The sample being read, and those read.
    QString sampleTime;
    std::optional<double> sampleDepth, sampleKelvin, latitude, longitude;
    std::optional<double> firstLatitude, firstLongitude; // radians
    std::optional<double> firstPressure, lastPressure; // Pa, cylinder 0
    std::vector<Sample> samples;
    bool samplesCut = false;
    // A set, because the same kinds of value come back in sample after sample and are to be named
    // once.
    QSet<QString> leftBehind;
    int events = 0;

    bool inSample() const
    {
        return path.size() >= 3 && path.at(0) == QLatin1String("DeviceLog")
            && path.at(1) == QLatin1String("Samples") && path.at(2) == QLatin1String("[]");
    }
    // The path below the sample object, or below DeviceLog.
    QString key(int from) const { return path.mid(from).join(QLatin1Char('/')); }

    void scalar(const std::optional<double>& number, const QString& text);
    void endSample();
};

// Files one value under the key its path spells. A number comes with an empty text, a string
// without a number; a number that cannot be represented comes with neither, which unsets a numeric
// header field but is ignored in a sample. Nulls and booleans do not get here, so they leave
// earlier values alone.
void Export::scalar(const std::optional<double>& number, const QString& text)
{
    if (path.size() >= 2 && path.at(0) == QLatin1String("DeviceLog")
        && path.at(1) == QLatin1String("Header")) {
        const QString k = key(2);
        if (k == QLatin1String("DateTime"))
            start = text;
        else if (k == QLatin1String("Depth/Max"))
            maxDepth = number;
        else if (k == QLatin1String("DepthAverage"))
            meanDepth = number;
        else if (k == QLatin1String("DiveTime"))
            diveTime = number;
        else if (k == QLatin1String("Duration"))
            duration = number;
        else if (k == QLatin1String("Notes"))
            notes = text;
        else if (k == QLatin1String("Device/SerialNumber"))
            serial = number ? QString::number(qint64(*number)) : text;
        else if (k == QLatin1String("Device/Name"))
            deviceName = text;
        else if (k == QLatin1String("ActivityType") && number)
            activityType = int(*number);
        return;
    }
    if (!inSample() || path.size() < 4 || (!number && text.isEmpty()))
        return;
    // The array marks are taken out so that plain keys can be compared: "Cylinders/[]/Pressure"
    // becomes "Cylinders/Pressure".
    const QString k = key(3).remove(QStringLiteral("[]/"));
    if (k == QLatin1String("TimeISO8601"))
        sampleTime = text;
    else if (k == QLatin1String("Depth"))
        sampleDepth = number;
    else if (k == QLatin1String("Temperature"))
        sampleKelvin = number;
    else if (k == QLatin1String("Latitude"))
        latitude = number;
    else if (k == QLatin1String("Longitude"))
        longitude = number;
    else if (k == QLatin1String("Cylinders/Pressure") && number) {
        // The first cylinder's pressures, in pascals.
        if (path.size() >= 5 && path.at(4) == QLatin1String("[]")) {
            if (!firstPressure)
                firstPressure = number;
            lastPressure = number;
        }
    } else if (k == QLatin1String("HR"))
        leftBehind << QStringLiteral("heart rate");
    else if (k == QLatin1String("NoDecTime") || k == QLatin1String("TimeToSurface")
             || k == QLatin1String("Ceiling"))
        leftBehind << QStringLiteral("decompression status (no-stop time, ceiling, time to "
                                     "surface)");
    else if (k.startsWith(QLatin1String("RtGradientFactors")))
        leftBehind << QStringLiteral("gradient factors along the dive");
    else if (k.startsWith(QLatin1String("DiveRoute/")))
        leftBehind << QStringLiteral("dive route");
    else if (k == QLatin1String("Cylinders/Ventilation") || k == QLatin1String("Cylinders/GasTime"))
        leftBehind << QStringLiteral("gas consumption per cylinder");
}

// Keeps the sample just closed if its time can be parsed and it has a depth or a temperature.
// Beyond MaxSamples the parse goes on but samples are dropped, and samplesCut remembers it for the
// dive's list of unreadable things.
void Export::endSample()
{
    const QDateTime when = QDateTime::fromString(sampleTime, Qt::ISODateWithMs);
    if (when.isValid() && (sampleDepth || sampleKelvin)) {
        if (qsizetype(samples.size()) < ImportedDive::MaxSamples)
            samples.push_back({when.toMSecsSinceEpoch(), sampleDepth, sampleKelvin});
        else
            samplesCut = true;
    }
    // The first sample with both coordinates gives the dive's position, even if it has no time or
    // depth. Zero in both counts as no position.
    if (latitude && longitude && !firstLatitude && (*latitude != 0 || *longitude != 0)) {
        firstLatitude = latitude;
        firstLongitude = longitude;
    }
    // Without this, a sample that lacks a depth or temperature would inherit the one before it.
    sampleTime.clear();
    sampleDepth.reset();
    sampleKelvin.reset();
    latitude.reset();
    longitude.reset();
}

Export& of(void* context)
{
    return *static_cast<Export*>(context);
}

// After a value: an array item stays an array item, a map value gives
// way to the next key.
void valueDone(Export& e)
{
    if (!e.path.isEmpty() && e.path.last() != QLatin1String("[]"))
        e.path.removeLast();
}

int onNull(void* context)
{
    valueDone(of(context));
    return 1;
}

int onBoolean(void* context, int)
{
    valueDone(of(context));
    return 1;
}

int onNumber(void* context, const char* text, size_t length)
{
    Export& e = of(context);
    bool ok = false;
    // The text lies in the parser's buffer without a terminating zero, so it is wrapped with its
    // length and not copied. A number beyond the range of a double, such as 1e999, is passed on as
    // no number.
    const double value = QByteArray::fromRawData(text, qsizetype(length)).toDouble(&ok);
    e.scalar(ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt, {});
    valueDone(e);
    return 1;
}

int onString(void* context, const unsigned char* text, size_t length)
{
    Export& e = of(context);
    e.scalar(std::nullopt,
             QString::fromUtf8(reinterpret_cast<const char*>(text), qsizetype(length)));
    valueDone(e);
    return 1;
}

int onStartMap(void* context)
{
    Export& e = of(context);
    if (++e.depth > MaxNesting) {
        e.tooDeep = true;
        return 0;
    }
    return 1;
}

int onMapKey(void* context, const unsigned char* key, size_t length)
{
    Export& e = of(context);
    e.path << QString::fromUtf8(reinterpret_cast<const char*>(key), qsizetype(length));
    // Size 4 means a key directly in the sample object. The count is taken at the key because
    // scalar() has no case for what lies below it.
    if (e.path.size() == 4 && e.inSample() && e.path.last() == QLatin1String("DiveEvents"))
        ++e.events;
    return 1;
}

int onEndMap(void* context)
{
    Export& e = of(context);
    --e.depth;
    // At size 3 the sample object itself is closing. The test must come before valueDone(): at the
    // end of an object under "DiveRoute", that call shortens the path from 4 to 3, and the sample
    // would be closed too early.
    if (e.inSample() && e.path.size() == 3)
        e.endSample();
    valueDone(e);
    return 1;
}

int onStartArray(void* context)
{
    Export& e = of(context);
    if (++e.depth > MaxNesting) {
        e.tooDeep = true;
        return 0;
    }
    e.path << QStringLiteral("[]");
    return 1;
}

int onEndArray(void* context)
{
    Export& e = of(context);
    --e.depth;
    // Two steps back: the "[]" first, then in valueDone() the key the array stood under. For an
    // array within an array the second step meets the outer "[]" and leaves it.
    if (!e.path.isEmpty())
        e.path.removeLast();
    valueDone(e);
    return 1;
}

// With onNumber set, yajl passes numbers as text and needs no integer or double callback, so a
// whole number too large for 64 bits does not stop the parse.
const yajl_callbacks Callbacks
    = {onNull,     onBoolean, nullptr,  nullptr,      onNumber,  onString,
       onStartMap, onMapKey,  onEndMap, onStartArray, onEndArray};

// yajl owns the message, so it is copied and freed before the throw, after which nothing here
// would run.
[[noreturn]] void damaged(yajl_handle handle, const unsigned char* chunk, size_t size)
{
    unsigned char* message = yajl_get_error(handle, 0, chunk, size);
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(message)).trimmed();
    yajl_free_error(handle, message);
    throw InterchangeErrors::damaged(Format, text);
}

} // namespace

bool SuuntoJsonReader::recognises(const QByteArray& head)
{
    const QByteArray start = DiveFormats::textStart(head);
    return start.startsWith('{') && start.left(64).contains("\"DeviceLog\"");
}

SuuntoJsonReader::SuuntoJsonReader(QIODevice* device)
{
    // A sequential device cannot tell its size beforehand, so this early refusal does not cover it
    // and the loop below counts the bytes as well.
    if (!device->isSequential() && device->size() > MaxBytes)
        throw InterchangeErrors::damaged(
            Format,
            QStringLiteral("it holds %1 MB, far more than the export of any dive (at "
                           "most %2 MB are read)")
                .arg(device->size() / (1024 * 1024))
                .arg(MaxBytes / (1024 * 1024)));
    // The parser keeps the address of e. Declared first, e is destroyed last and outlives it.
    Export e;
    std::unique_ptr<yajl_handle_t, void (*)(yajl_handle)> parser(
        yajl_alloc(&Callbacks, nullptr, &e), yajl_free);
    qint64 read = 0;
    QByteArray chunk;
    const auto parse = [&](yajl_status status) {
        if (status == yajl_status_ok)
            return;
        // yajl knows only that a callback refused to go on, so the reason has to be looked up here
        // first.
        if (e.tooDeep)
            throw InterchangeErrors::damaged(
                Format, QStringLiteral("its values are nested deeper than any export's"));
        damaged(parser.get(), reinterpret_cast<const unsigned char*>(chunk.constData()),
                size_t(chunk.size()));
    };
    while (!device->atEnd()) {
        chunk = device->read(64 * 1024);
        if (chunk.isEmpty())
            break;
        read += chunk.size();
        if (read > MaxBytes)
            throw InterchangeErrors::damaged(
                Format,
                QStringLiteral("it goes on beyond %1 MB, far more than the export of "
                               "any dive")
                    .arg(MaxBytes / (1024 * 1024)));
        parse(yajl_parse(parser.get(), reinterpret_cast<const unsigned char*>(chunk.constData()),
                         size_t(chunk.size())));
    }
    // Announcing the end lets yajl report a text that was cut short. The chunk is emptied first
    // because damaged() passes it on as the bytes last parsed, and this step has none.
    chunk.clear();
    parse(yajl_complete_parse(parser.get()));

    const QDateTime start = QDateTime::fromString(e.start, Qt::ISODateWithMs);
    const bool hasDepth = std::any_of(e.samples.cbegin(), e.samples.cend(),
                                      [](const Sample& s) { return s.metres.has_value(); });
    // An overall duration alone does not make a dive. Without a dive m_dives stays empty, and
    // next() returns false at once.
    if (!hasDepth && !e.maxDepth && !e.diveTime) {
        m_notDives << QStringLiteral("a Suunto activity%1 that is not a dive")
                          .arg(start.isValid()
                                   ? start.toString(QStringLiteral(" 'of' yyyy-MM-dd HH:mm"))
                                   : QString());
        return;
    }

    ImportedDive dive;
    dive.ordinal = 1;
    // The time the watch showed: the local time the export gives with its offset.
    if (start.isValid()) {
        dive.date = start.date();
        dive.time = QTime(start.time().hour(), start.time().minute(), start.time().second());
    }
    dive.maxDepthMetres = e.maxDepth;
    dive.durationSeconds = e.diveTime ? e.diveTime : e.duration;
    dive.details.meanDepth = e.meanDepth;
    dive.notes = e.notes;
    dive.details.computerSerial = e.serial;
    if (!e.deviceName.isEmpty())
        dive.details.computerModel = QStringLiteral("Suunto ") + e.deviceName;
    if (e.firstLatitude) {
        const double latitude = *e.firstLatitude * 180.0 / M_PI;
        const double longitude = *e.firstLongitude * 180.0 / M_PI;
        // An angle of 1.05 radians gives about 60.2 degrees. A value already in degrees, say 60,
        // would give about 3438 and is dropped here.
        if (std::abs(latitude) <= 90 && std::abs(longitude) <= 180) {
            dive.details.latitude = latitude;
            dive.details.longitude = longitude;
        }
    }
    // Sample times count from the header's start, or from the first sample if there is none:
    // 10:00:10.500 after a start at 10:00:00 becomes 10.5 seconds. Samples before the origin stay
    // out of the profile, though their temperatures still count.
    const qint64 origin = start.isValid() ? start.toMSecsSinceEpoch()
                                          : (e.samples.empty() ? 0 : e.samples.front().msecs);
    std::optional<double> coldest;
    double deepest = 0.0;
    for (const Sample& s : e.samples) {
        if (s.metres && s.msecs >= origin) {
            dive.addSample({double(s.msecs - origin) / 1000.0, *s.metres});
            deepest = std::max(deepest, *s.metres);
        }
        if (s.kelvin) {
            const double celsius = *s.kelvin - KelvinOffset;
            if (!coldest || celsius < *coldest)
                coldest = celsius;
        }
    }
    if (e.samplesCut)
        dive.unreadable << QStringLiteral("samples");
    if (!dive.maxDepthMetres && hasDepth)
        dive.maxDepthMetres = deepest;
    // Rounding removes the noise of the subtraction: 285.37 K becomes 12.22 and not a long
    // fraction near it.
    if (coldest)
        dive.waterCelsius = std::round(*coldest * 100.0) / 100.0;
    if (e.firstPressure) {
        Cylinder cylinder;
        cylinder.startPressure = e.firstPressure;
        cylinder.endPressure = e.lastPressure;
        cylinder.breathedFirst = true;
        dive.details.cylinders << cylinder;
    }
    // A QSet has no fixed order, so sorting keeps the list the same from one import to the next.
    QStringList behind(e.leftBehind.cbegin(), e.leftBehind.cend());
    behind.sort();
    for (const QString& what : std::as_const(behind))
        dive.addNotCarried(what);
    if (e.firstPressure)
        dive.addNotCarried(QStringLiteral("tank pressures along the dive"));
    if (e.events > 0)
        dive.addNotCarried(
            QStringLiteral("%1 dive events (alarms, warnings, stops)").arg(e.events));
    m_dives << dive;
}

bool SuuntoJsonReader::next(ImportedDive* dive)
{
    // Progress goes to 1.0 with the call that finds the queue empty, not with the one that
    // delivers the dive.
    if (m_dives.isEmpty()) {
        m_done = true;
        return false;
    }
    *dive = m_dives.takeFirst();
    return true;
}

} // namespace orvane
