/*
 * Turns a zip archive of XML files, one per dive, into ImportedDive records. The constructor loads
 * the archive into memory and opens it. Each call to next() goes on from entry m_next, parses
 * entries with readDive until one is a dive, and keeps the names of the others for notices().
 * Within an entry, SAMPLE and CYLINDER elements go to helpers of their own, while the flat
 * elements fill the dive's fields and one more cylinder. Values that depend on several elements,
 * such as sample times, the coldest water and the position, are settled after the last element.
 */
#include "DivelogsDeReader.h"

#include "InterchangeErrors.h"
#include "LogbookUnits.h"
#include "ValueText.h"

#include <QIODevice>
#include <algorithm>
#include <cmath>

namespace orvane {

namespace {

// Ignores case, so <Depth> and <DEPTH> both match; expected must be Latin-1.
bool is(QStringView name, const char* expected)
{
    return name.compare(QLatin1String(expected), Qt::CaseInsensitive) == 0;
}

// divelogs.de writes 0.0 for a temperature the diver left empty.
std::optional<double> temperature(const QString& text)
{
    // Negative readings pass: -1.5 stays, while 0.0 and text that is no number both come back
    // empty.
    const auto celsius = ValueText::number(text);
    return celsius && *celsius != 0.0 ? celsius : std::nullopt;
}

std::optional<double> positive(const QString& text)
{
    // Zero, negative and unreadable values all come back empty, so callers can assign the result
    // straight to an optional field.
    const auto n = ValueText::number(text);
    return n && *n > 0.0 ? n : std::nullopt;
}

// The values of one cylinder, from the elements that name them.
struct CylinderValues
{
    Cylinder cylinder;
    bool doubled = false;
    // Kept apart from cylinder.volume because DBLTANK may come before or after CYLINDERSIZE;
    // result() combines the two.
    std::optional<double> litres;

    // Whether the element is one of a cylinder's; takes its value.
    bool take(QStringView name, const QString& text)
    {
        // The return value tells whether the name belongs to a cylinder, not whether its text was
        // usable. An empty O2PCT still returns true, so the caller neither tries the name
        // elsewhere nor reports it as left out.
        if (is(name, "CYLINDERDESCRIPTION"))
            cylinder.description = text.trimmed();
        else if (is(name, "DBLTANK"))
            doubled = ValueText::number(text).value_or(0.0) != 0.0;
        else if (is(name, "CYLINDERSIZE"))
            litres = positive(text);
        else if (is(name, "CYLINDERSTARTPRESSURE"))
            set(&cylinder.startPressure, positive(text), LogbookUnits::pascalsFromBar);
        else if (is(name, "CYLINDERENDPRESSURE"))
            set(&cylinder.endPressure, positive(text), LogbookUnits::pascalsFromBar);
        else if (is(name, "WORKINGPRESSURE") || is(name, "CYLINDERWORKINGPRESSURE"))
            set(&cylinder.workingPressure, positive(text), LogbookUnits::pascalsFromBar);
        else if (is(name, "O2PCT"))
            set(&cylinder.oxygen, positive(text), [](double p) { return p / 100.0; });
        else if (is(name, "HEPCT"))
            set(&cylinder.helium, positive(text), [](double p) { return p / 100.0; });
        else
            return false;
        return true;
    }

    Cylinder result() const
    {
        // Works on a copy, so the collected values stay as read. A size of 12 with DBLTANK set
        // gives 24 litres, stored as 0.024 cubic metres.
        Cylinder c = cylinder;
        if (litres)
            c.volume = LogbookUnits::cubicMetresFromLitres(*litres) * (doubled ? 2.0 : 1.0);
        // Fractions above 1 cannot be a share of the gas: an O2PCT of 32 was stored as 0.32 and
        // stays, 320 became 3.2 and is dropped.
        if (c.oxygen && *c.oxygen > 1.0)
            c.oxygen.reset();
        if (c.helium && *c.helium > 1.0)
            c.helium.reset();
        return c;
    }

private:
    template <typename Convert>
    static void set(std::optional<double>* into, std::optional<double> value, Convert convert)
    {
        // An empty value leaves the field alone. Two element names write workingPressure, and a
        // blank one must not erase what the other gave.
        if (value)
            *into = convert(*value);
    }
};

} // namespace

DivelogsDeReader::DivelogsDeReader(QIODevice* device, const QString& path)
    : m_path(path)
{
    // One byte more than the limit is requested, so that an archive of exactly MaxArchive bytes
    // passes and a larger one is noticed without reading it whole.
    const QByteArray bytes = device->read(MaxArchive + 1);
    if (bytes.size() > MaxArchive)
        throw InterchangeErrors::damagedFile(
            path, formatName(),
            QStringLiteral("it is larger than %1 MB").arg(MaxArchive / (1024 * 1024)));
    if (!ZipArchive::isZip(bytes))
        throw InterchangeErrors::notExpectedFile(path, formatName(),
                                                 QStringLiteral("it is not a zip archive"));
    // Set last, after both checks. The other methods use m_zip without a null test, which holds
    // because the constructor throws before an object without it can exist.
    m_zip = std::make_unique<ZipArchive>(bytes, path, formatName());
}

bool DivelogsDeReader::recognises(const QByteArray& archiveHead)
{
    // The first entry's local header: its name, then (stored or deflated)
    // its bytes; a divelogs.de export names its entries "1.xml", "2.xml"...
    if (!archiveHead.startsWith(QByteArrayLiteral("PK\x03\x04")) || archiveHead.size() < 30)
        return false;
    // The length is stored low byte first: 05 00 means 5, as for "1.xml". Without the casts to
    // quint8, a byte above 127 could turn negative where char is signed.
    const int nameLength = quint8(archiveHead[26]) | (quint8(archiveHead[27]) << 8);
    const QByteArray name = archiveHead.mid(30, nameLength).toLower();
    // Only the ending of the name is tested here; whether the entry really is a dive is decided by
    // its root element in readDive.
    return name.endsWith(".xml");
}

double DivelogsDeReader::progress() const
{
    // Counts entries passed, including directories and skipped files: 3 of 12 gives 0.25. An
    // archive without entries reports 1.0 instead of dividing by zero.
    return m_zip->count() > 0 ? std::min(1.0, double(m_next) / double(m_zip->count())) : 1.0;
}

QStringList DivelogsDeReader::notices() const
{
    // The list grows while next() runs, so it is complete only once next() has returned false.
    if (m_skipped.isEmpty())
        return {};
    // The count covers the full list but at most ten names follow it: 14 skipped files give "14"
    // and ten names.
    return {QStringLiteral("%1 file(s) in the archive are not divelogs.de dives and were "
                           "skipped: %2")
                .arg(m_skipped.size())
                .arg(m_skipped.mid(0, 10).join(QStringLiteral(", ")))};
}

bool DivelogsDeReader::next(ImportedDive* dive)
{
    while (m_next < m_zip->count()) {
        // Advanced before the entry is read, so that if reading or parsing throws, a further call
        // goes on with the following entry instead of failing on the same one.
        const qint64 index = m_next++;
        if (m_zip->isDirectory(index))
            continue;
        const QByteArray xml = m_zip->read(index, MaxEntry);
        *dive = ImportedDive();
        // Numbers dives, not entries: m_dives grows only on success, so a skipped entry leaves no
        // gap.
        dive->ordinal = m_dives + 1;
        if (readDive(xml, dive)) {
            ++m_dives;
            return true;
        }
        m_skipped << m_zip->name(index).left(80);
    }
    // Reached when the entries have run out. An archive that gave no dive at all is an error,
    // while after at least one dive this is the normal end.
    if (m_dives == 0)
        throw InterchangeErrors::notExpectedFile(
            m_path, formatName(), QStringLiteral("the archive holds no divelogs.de dive"));
    return false;
}

bool DivelogsDeReader::readDive(const QByteArray& bytes, ImportedDive* dive)
{
    QXmlStreamReader xml(bytes);
    // False means "not such a dive" and makes next() skip the entry. XML that breaks before its
    // root element also ends here; after the root, broken XML throws.
    if (!xml.readNextStartElement() || !is(xml.name(), "DIVELOGSDATA"))
        return false;
    CylinderValues first;
    std::optional<double> interval;
    std::optional<double> lowestSample;
    int samples = 0;
    QList<std::optional<double>> waterTemperatures;
    // Each branch has to consume its element up to the end tag, or the next call would step into
    // that element's children.
    while (xml.readNextStartElement()) {
        const QString name = xml.name().toString();
        if (is(name, "SAMPLE")) {
            // Numbered here, timed once the interval is known.
            readSample(xml, double(samples++), dive, &lowestSample);
            continue;
        }
        if (is(name, "CYLINDER")) {
            readCylinder(xml, dive);
            continue;
        }
        // SkipChildElements keeps the element's own text and passes over nested markup, which the
        // default mode would treat as an error.
        const QString text
            = xml.readElementText(QXmlStreamReader::SkipChildElements).left(ImportedDive::MaxNotes);
        // The text may be cut short by the error, so it is not stored; the check after the loop
        // throws.
        if (xml.hasError())
            break;
        if (first.take(name, text))
            continue;
        if (is(name, "DIVELOGSDIVENUMBER"))
            dive->number = positive(text);
        else if (is(name, "DATE"))
            dive->date = QDate::fromString(text.trimmed(), QStringLiteral("dd.MM.yyyy"));
        else if (is(name, "TIME"))
            dive->time = ValueText::time(text.trimmed());
        else if (is(name, "DIVETIMESEC"))
            dive->durationSeconds = positive(text);
        else if (is(name, "DIVETIME") && !dive->durationSeconds) {
            // Minutes count only while no duration is set, and a later DIVETIMESEC assigns over
            // them. 45 minutes become 2700 seconds.
            if (const auto minutes = positive(text))
                dive->durationSeconds = LogbookUnits::secondsFromMinutes(*minutes);
        } else if (is(name, "SURFACETIME"))
            dive->surfaceIntervalSeconds = positive(text);
        else if (is(name, "MAXDEPTH"))
            dive->maxDepthMetres = positive(text);
        else if (is(name, "MEANDEPTH"))
            dive->details.meanDepth = positive(text);
        else if (is(name, "LOCATION"))
            dive->location = text.trimmed();
        else if (is(name, "SITE"))
            dive->siteName = text.trimmed();
        else if (is(name, "WEATHER") && !text.trimmed().isEmpty())
            dive->textFields.insert(QStringLiteral("Weather"), text.trimmed());
        else if (is(name, "WATERVIZIBILITY") || is(name, "WATERVISIBILITY")) {
            if (!text.trimmed().isEmpty())
                dive->addExtra({QStringLiteral("Visibility"), text.trimmed()});
        } else if (is(name, "AIRTEMP"))
            dive->airCelsius = temperature(text);
        else if (is(name, "WATERTEMPMAXDEPTH") || is(name, "WATERTEMPATEND")
                 || is(name, "WATERTEMP"))
            waterTemperatures << temperature(text);
        else if (is(name, "PARTNER")) {
            for (const QString& buddy : text.split(u',', Qt::SkipEmptyParts)) {
                // SkipEmptyParts drops "" but not " ", so a list such as "A, ,B" needs this second
                // test.
                if (!buddy.trimmed().isEmpty())
                    dive->addBuddy(buddy.trimmed());
            }
        } else if (is(name, "BOATNAME")) {
            if (!text.trimmed().isEmpty())
                dive->addExtra({QStringLiteral("Boat"), text.trimmed()});
        } else if (is(name, "WEIGHT"))
            dive->details.weight = positive(text);
        else if (is(name, "LOGNOTES"))
            dive->notes = text;
        else if (is(name, "LAT"))
            dive->details.latitude = ValueText::number(text);
        else if (is(name, "LNG") || is(name, "LON"))
            dive->details.longitude = ValueText::number(text);
        else if (is(name, "SAMPLEINTERVAL"))
            interval = positive(text);
        else if (is(name, "GOOGLEMAPSZOOMLEVEL"))
            ; // how the site's map was shown, not a value of the dive
        else if (!text.trimmed().isEmpty() && ValueText::number(text) != 0.0)
            dive->addNotCarried(name.toLower().left(40));
    }
    // The loop above ends the same way at the closing root tag and on broken XML; this tells the
    // two apart.
    if (xml.hasError())
        throw InterchangeErrors::malformed(QStringLiteral("divelogs.de"), xml.lineNumber(),
                                           xml.columnNumber(), xml.errorString());

    const Cylinder cylinder = first.result();
    // Equality with a default Cylinder means nothing usable was read. DBLTANK alone does not
    // count, since it only scales a given size.
    if (cylinder != Cylinder() && dive->details.cylinders.size() < ImportedDive::MaxEntries) {
        // Cylinders from CYLINDER elements were appended during the loop, so the flat one has to
        // be put in front of them and the breathedFirst marks set anew.
        dive->details.cylinders.prepend(cylinder);
        for (int i = 0; i < dive->details.cylinders.size(); ++i)
            dive->details.cylinders[i].breathedFirst = i == 0;
    }
    for (const auto& water : std::as_const(waterTemperatures)) {
        if (water && (!dive->waterCelsius || *water < *dive->waterCelsius))
            dive->waterCelsius = water;
    }
    // The coldest value wins, stated or sampled: 24 and 19 stated with a sample of 18 give 18.
    if (lowestSample && (!dive->waterCelsius || *lowestSample < *dive->waterCelsius))
        dive->waterCelsius = lowestSample;
    // Without an interval the samples hold only their index, which is no time, so the profile is
    // dropped and reported.
    if (samples > 0 && !interval) {
        dive->samples.clear();
        dive->unreadable << QStringLiteral("profile (no sample interval)");
    }
    // Turns the index into seconds: the third sample holds 2, which at an interval of 10 becomes
    // 20. The fallback 0.0 never reaches a sample, because the list is empty when the interval is
    // missing.
    for (DiveSample& sample : dive->samples)
        sample.seconds *= interval.value_or(0.0);
    // A position needs both coordinates in range. The pair 0, 0 counts as not given, but a single
    // zero, such as a dive on the equator, is kept.
    const bool positioned = dive->details.latitude && dive->details.longitude
        && std::fabs(*dive->details.latitude) <= 90.0
        && std::fabs(*dive->details.longitude) <= 180.0
        && (*dive->details.latitude != 0.0 || *dive->details.longitude != 0.0);
    // Both are cleared together, so no lone latitude or longitude stays behind.
    if (!positioned) {
        dive->details.latitude.reset();
        dive->details.longitude.reset();
    }
    return true;
}

// Here `at` is the sample's index, not seconds. A sample without a usable depth adds nothing but
// has used up its index, so the samples after it keep their right times.
void DivelogsDeReader::readSample(QXmlStreamReader& xml, double at, ImportedDive* dive,
                                  std::optional<double>* lowest)
{
    while (xml.readNextStartElement()) {
        const QString name = xml.name().toString();
        const QString text = xml.readElementText(QXmlStreamReader::SkipChildElements);
        if (is(name, "DEPTH")) {
            const auto depth = ValueText::number(text);
            // Zero is a valid depth here, the surface, so positive() would not do.
            if (depth && *depth >= 0.0)
                dive->addSample({at, *depth});
        } else if (is(name, "TEMPERATURE") || is(name, "TEMP")) {
            dive->addNotCarried(QStringLiteral("temperature samples"));
            const auto celsius = temperature(text);
            // `lowest` is shared by the samples of a dive and carries the minimum from call to
            // call.
            if (celsius && (!*lowest || *celsius < **lowest))
                *lowest = celsius;
        } else if (!text.trimmed().isEmpty()) {
            dive->addNotCarried(QStringLiteral("sample values (%1)").arg(name.toLower().left(40)));
        }
    }
}

void DivelogsDeReader::readCylinder(QXmlStreamReader& xml, ImportedDive* dive)
{
    // Fresh for each element, so a DBLTANK or gas of one cylinder cannot leak into the next.
    CylinderValues values;
    while (xml.readNextStartElement()) {
        const QString name = xml.name().toString();
        const QString text = xml.readElementText(QXmlStreamReader::SkipChildElements);
        if (!values.take(name, text) && !text.trimmed().isEmpty())
            dive->addNotCarried(
                QStringLiteral("cylinder values (%1)").arg(name.toLower().left(40)));
    }
    const Cylinder cylinder = values.result();
    if (cylinder != Cylinder() && dive->details.cylinders.size() < ImportedDive::MaxEntries)
        dive->details.cylinders << cylinder;
}

} // namespace orvane
