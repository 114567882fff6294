/*
 * Streams the dives of an XML file whose root is "divelog", one for each call of next. walkLog
 * moves through the elements and next decides what to do with each: sites and trips are remembered
 * in m_sites and m_trips, which live on between calls, and a dive is read by readDive and ends the
 * call. Dives refer back to those two stores, so a site must come before the dives that name it.
 * The helpers share the one stream reader m_xml, so each must copy the attributes it needs before
 * moving on, and must leave its element fully read.
 */
#include "DivelogXmlReader.h"

#include "DetailsValues.h"
#include "ValueText.h"

#include <QStringList>
#include <cmath>

namespace orvane {

namespace {

QString attribute(const QXmlStreamAttributes& attributes, const char* name)
{
    // A missing attribute and a blank one both come out as an empty string, so callers need a
    // single isEmpty test for "not given".
    return attributes.value(QLatin1String(name)).toString().trimmed();
}

// Where the geography categories of a site go, local first.
int geoOrder(int category)
{
    // Lower ranks come first in the location text. A category not listed here, or a missing one,
    // which toInt reads as 0, goes last.
    switch (category) {
    case 5: // local name
        return 0;
    case 6: // third administrative level
        return 1;
    case 4:
        return 2;
    case 3:
        return 3;
    case 2: // country
        return 4;
    default:
        return 5;
    }
}

} // namespace

DivelogXmlReader::DivelogXmlReader(QIODevice* device)
    : XmlDiveReader(device)
{
}

bool DivelogXmlReader::next(ImportedDive* dive)
{
    // The answer tells walkLog how to go on: Stop once a dive is filled, ReadThrough when the
    // element has been consumed here, Descend when dives may lie inside it.
    const auto visit = [&](QStringView name, int) {
        if (is(name, "dive")) {
            startDive(dive);
            readDive(dive);
            return Visit::Stop;
        }
        if (is(name, "site")) {
            readSite();
        } else if (is(name, "trip")) {
            // Trips do not nest; a file that nests them keeps only the innermost.
            m_trips.append({attribute(m_xml.attributes(), "location"), QString()});
            // Keeps at most 64 open trips: a 65th pushes out the outermost, so deep nesting cannot
            // use up memory.
            if (m_trips.size() > 64)
                m_trips.removeFirst();
            return Visit::Descend;
        } else if (is(name, "notes") && !m_trips.isEmpty()) {
            // These are the trip's own notes; those of a dive never get here, because readDive
            // consumes them.
            readTripNotes();
        } else if (is(name, "settings")) {
            // Skipped whole, so that nothing inside the settings is taken for a site or a dive.
            m_xml.skipCurrentElement();
        } else {
            return Visit::Descend;
        }
        return Visit::ReadThrough;
    };
    // A trip stays on the list until its end, which may be many calls of next later, so all its
    // dives find it. The test for an empty list is needed because the limit above may have dropped
    // entries whose ends still come.
    const auto leave = [&](QStringView name) {
        if (is(name, "trip") && !m_trips.isEmpty())
            m_trips.removeLast();
    };
    return walkLog(QStringLiteral("divelog"), visit, leave);
}

bool DivelogXmlReader::isVersion2() const
{
    // Any version below 3 counts; a missing or unreadable one does not.
    const auto version = ValueText::number(m_rootAttributes.value(QLatin1String("version")));
    return version && *version < 3;
}

void DivelogXmlReader::readSite()
{
    // Taken before the loop, which moves the reader on to the children and away from the site's
    // attributes.
    const QXmlStreamAttributes attributes = m_xml.attributes();
    Site site;
    site.name = attribute(attributes, "name");
    site.gps = attribute(attributes, "gps");
    const QString uuid = attribute(attributes, "uuid");
    QList<QPair<int, QString>> geography;
    while (m_xml.readNextStartElement()) {
        if (is(m_xml.name(), "geo")) {
            const QXmlStreamAttributes geo = m_xml.attributes();
            const QString value = attribute(geo, "value");
            if (!value.isEmpty())
                geography.append({geoOrder(attribute(geo, "cat").toInt()), value});
        }
        m_xml.skipCurrentElement();
    }
    checkError();
    // Local names come first, and names of equal rank keep the file's order. Categories 2 "Egypt",
    // 3 "Red Sea" and 5 "Dahab" become "Dahab, Red Sea, Egypt". A name given twice is listed once.
    std::stable_sort(geography.begin(), geography.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    QStringList parts;
    for (const auto& part : std::as_const(geography)) {
        if (!parts.contains(part.second))
            parts << part.second;
    }
    site.location = parts.join(QStringLiteral(", "));
    // Dives find a site by its uuid, so one without it is of no use here. The limit bounds memory;
    // a dive naming a site beyond it reports its dive site as unreadable.
    if (!uuid.isEmpty() && m_sites.size() < 100000)
        m_sites.insert(uuid, site);
}

void DivelogXmlReader::readTripNotes()
{
    const QString notes = elementText().trimmed();
    // Later notes of the same trip replace earlier ones.
    if (!m_trips.isEmpty())
        m_trips.last().notes = notes;
}

// Fills the dive from its attributes, then its child elements, then the trip around it. The order
// matters: the trip's place is used only when nothing before it gave a location. A number, date or
// duration that is absent is passed over silently, while one that is present but cannot be read is
// named in unreadable.
void DivelogXmlReader::readDive(ImportedDive* dive)
{
    const QXmlStreamAttributes attributes = m_xml.attributes();
    const QString number = attribute(attributes, "number");
    if (!number.isEmpty()) {
        dive->number = ValueText::number(number);
        if (!dive->number)
            dive->unreadable << QStringLiteral("dive number");
    }
    const QString date = attribute(attributes, "date");
    if (!date.isEmpty()) {
        dive->date = ValueText::date(date);
        if (!dive->date.isValid())
            dive->unreadable << QStringLiteral("date");
    }
    const QString time = attribute(attributes, "time");
    if (!time.isEmpty())
        dive->time = ValueText::time(time);
    const QString duration = attribute(attributes, "duration");
    if (!duration.isEmpty()) {
        dive->durationSeconds = ValueText::seconds(duration);
        if (!dive->durationSeconds)
            dive->unreadable << QStringLiteral("duration");
    }
    const QString siteId = attribute(attributes, "divesiteid");
    if (!siteId.isEmpty()) {
        const auto site = m_sites.constFind(siteId);
        if (site != m_sites.cend()) {
            dive->siteName = site->name;
            dive->location = site->location;
            // A position that cannot be read as coordinates is kept as text, so it is not lost.
            if (!site->gps.isEmpty() && !DetailsValues::takePosition(site->gps, &dive->details))
                dive->addExtra({QStringLiteral("GPS"), site->gps});
        } else {
            dive->unreadable << QStringLiteral("dive site");
        }
    }
    const QString rating = attribute(attributes, "rating");
    // Only whole stars from 0 to 5 fit the details.
    if (const auto stars = ValueText::number(rating);
        stars && *stars >= 0 && *stars <= 5 && *stars == std::floor(*stars))
        dive->details.rating = int(*stars);
    const QString tags = attribute(attributes, "tags");
    for (const QString& tag : tags.split(u',', Qt::SkipEmptyParts)) {
        if (!tag.trimmed().isEmpty() && dive->details.tags.size() < ImportedDive::MaxEntries)
            dive->details.tags << tag.trimmed();
    }
    // What found no place in the details goes to the extras as text. A rating of "4" was taken
    // above and is skipped here, "4.5" becomes "Rating: 4.5", and the visibility is added whenever
    // it is given.
    for (const char* name : {"rating", "visibility"}) {
        const QString value = attribute(attributes, name);
        if (!value.isEmpty() && !(dive->details.rating && QLatin1String(name) == "rating")) {
            QString label = QString::fromLatin1(name);
            label[0] = label[0].toUpper();
            dive->addExtra({label, value});
        }
    }

    std::optional<double> lowestSampleTemperature;
    // Only the first computer gives samples, depths and temperatures. Samples of a second one
    // would mix two recordings of the same dive into one profile.
    bool firstComputer = true;
    QStringList computers;
    while (m_xml.readNextStartElement()) {
        const QStringView name = m_xml.name();
        if (is(name, "buddy")) {
            const QString buddy = elementText().trimmed();
            if (!buddy.isEmpty())
                dive->addBuddy(buddy);
        } else if (is(name, "notes")) {
            dive->notes = elementText();
        } else if (is(name, "location")) {
            // Version 2 names the site in the dive itself.
            const QString gps = attribute(m_xml.attributes(), "gps");
            // The attribute has to be read before elementText below, which moves the reader past
            // the start tag.
            if (!gps.isEmpty() && !DetailsValues::takePosition(gps, &dive->details))
                dive->addExtra({QStringLiteral("GPS"), gps});
            dive->siteName = elementText().trimmed();
        } else if (is(name, "suit") && dive->details.suit.isEmpty()) {
            // The first suit that is not blank goes to the details; further ones fall to the next
            // branch and become extras.
            dive->details.suit = elementText().trimmed();
        } else if (is(name, "divemaster") || is(name, "suit")) {
            QString label = name.toString();
            label[0] = label[0].toUpper();
            const QString text = elementText().trimmed();
            if (!text.isEmpty())
                dive->addExtra({label, text});
        } else if (is(name, "cylinder")) {
            readCylinder(dive);
        } else if (is(name, "weightsystem")) {
            readWeight(dive);
        } else if (is(name, "divetemperature")) {
            readTemperatures(dive, true);
        } else if (is(name, "divecomputer")) {
            const QXmlStreamAttributes computer = m_xml.attributes();
            const QString model = attribute(computer, "model");
            // Models are listed once each, so two computers of the same model show as one.
            if (!model.isEmpty() && computers.size() < ImportedDive::MaxEntries
                && !computers.contains(model))
                computers << model;
            readDiveComputer(dive, firstComputer, &lowestSampleTemperature);
            firstComputer = false;
        } else {
            m_xml.skipCurrentElement();
        }
    }
    checkError();
    // takeFirst removes the model it returns, so the next test asks whether there are others. With
    // models A, B and C, A goes to the details and "B, C" to the front of the extras.
    if (!computers.isEmpty())
        dive->details.computerModel = computers.takeFirst();
    if (!computers.isEmpty())
        dive->extras.prepend(
            {QStringLiteral("Dive computer"), computers.join(QStringLiteral(", "))});
    // The coldest sample stands in only when no water temperature was stated.
    if (!dive->waterCelsius && lowestSampleTemperature)
        dive->waterCelsius = lowestSampleTemperature;

    if (!m_trips.isEmpty()) {
        // The innermost open trip.
        const Trip& trip = m_trips.last();
        // Version 2: "Site, Place, Country" in a trip to "Place, Country".
        // From version 3 on sites carry their own places, and a trip's name
        // is only a name ("Summer 2015").
        const QString suffix = QStringLiteral(", ") + trip.location;
        // In a trip to "Dahab, Egypt", the site "Blue Hole, Dahab, Egypt" becomes "Blue Hole" with
        // the location "Dahab, Egypt". The suffix starts with a comma, so a site named just
        // "Dahab, Egypt" keeps its name.
        if (dive->location.isEmpty() && !trip.location.isEmpty() && isVersion2()) {
            if (dive->siteName.endsWith(suffix))
                dive->siteName.chop(suffix.size());
            dive->location = trip.location;
        }
        dive->details.trip = trip.location;
        // Each dive of the trip gets a copy of the notes, as dives are handed out singly.
        if (!trip.notes.isEmpty())
            dive->addExtra({QStringLiteral("Trip"), trip.notes});
    }
}

void DivelogXmlReader::readDiveComputer(ImportedDive* dive, bool first,
                                        std::optional<double>* lowestSampleTemperature)
{
    // Runs for later computers too, as their elements must be consumed in any case; first decides
    // what is taken from them. The water's density is the exception: the first computer that gives
    // a usable one supplies it.
    while (m_xml.readNextStartElement()) {
        const QStringView name = m_xml.name();
        const QXmlStreamAttributes attributes = m_xml.attributes();
        if (is(name, "sample")) {
            readSample(dive, first, lowestSampleTemperature);
            // readSample has already consumed its element. A second skip would run on to the end
            // of the computer and lose everything after this sample.
            continue;
        }
        if (first && is(name, "depth")) {
            const QString max = attribute(attributes, "max");
            if (!max.isEmpty())
                takeAttributeNumber(dive, QStringLiteral("depth"), ValueText::metres(max), max,
                                    &dive->maxDepthMetres);
            const QString mean = attribute(attributes, "mean");
            if (!mean.isEmpty())
                takeAttributeNumber(dive, QStringLiteral("mean depth"), ValueText::metres(mean),
                                    mean, &dive->details.meanDepth);
        } else if (is(name, "temperature")) {
            readTemperatures(dive, first);
            continue;
        } else if (is(name, "water") && !dive->waterDensity) {
            // Older versions write the salinity in grams per ten litres.
            const auto salinity = ValueText::quantity(attribute(attributes, "salinity"));
            // A salinity of 10300 becomes 1030, while 1025 stays as it is; DiveMapper files both
            // as salt water. Zero and negative values are ignored, so a later computer may still
            // give the density.
            if (salinity && salinity->value > 0)
                dive->waterDensity
                    = salinity->value > 5000 ? salinity->value / 10.0 : salinity->value;
        }
        m_xml.skipCurrentElement();
    }
    checkError();
}

void DivelogXmlReader::readTemperatures(ImportedDive* dive, bool takeValues)
{
    const QXmlStreamAttributes attributes = m_xml.attributes();
    // Done before the early return, so that the element is consumed even when its values are not
    // wanted.
    m_xml.skipCurrentElement();
    if (!takeValues)
        return;
    const QString air = attribute(attributes, "air");
    // The first air temperature read stays, unlike the water temperature below, of which the
    // lowest is kept.
    if (!air.isEmpty() && !dive->airCelsius)
        takeAttributeNumber(dive, QStringLiteral("air temperature"), ValueText::celsius(air), air,
                            &dive->airCelsius);
    const QString water = attribute(attributes, "water");
    if (!water.isEmpty()) {
        std::optional<double> value;
        takeAttributeNumber(dive, QStringLiteral("water temperature"), ValueText::celsius(water),
                            water, &value);
        // With 18 degrees from one element and 16 from another, 16 is kept whatever their order.
        if (value && (!dive->waterCelsius || *value < *dive->waterCelsius))
            dive->waterCelsius = value;
    }
}

void DivelogXmlReader::readCylinder(ImportedDive* dive)
{
    const QXmlStreamAttributes a = m_xml.attributes();
    m_xml.skipCurrentElement();
    Cylinder cylinder;
    cylinder.description = attribute(a, "description");
    // Reads one attribute through the given conversion. An absent attribute leaves its value empty
    // without being reported.
    const auto take
        = [&](const char* name, const QString& what, auto convert, std::optional<double>* into) {
              const QString text = attribute(a, name);
              if (!text.isEmpty())
                  takeAttributeNumber(dive, what, convert(text), text, into);
          };
    take("size", QStringLiteral("cylinder size"), DetailsValues::cubicMetres, &cylinder.volume);
    take("workpressure", QStringLiteral("working pressure"), DetailsValues::pascals,
         &cylinder.workingPressure);
    take("start", QStringLiteral("start pressure"), DetailsValues::pascals,
         &cylinder.startPressure);
    take("end", QStringLiteral("end pressure"), DetailsValues::pascals, &cylinder.endPressure);
    take("o2", QStringLiteral("oxygen"), DetailsValues::fraction, &cylinder.oxygen);
    take("he", QStringLiteral("helium"), DetailsValues::fraction, &cylinder.helium);
    // A cylinder of which nothing could be read equals a new one and is dropped. It must not enter
    // the list, or it would count as the one breathed first.
    if (cylinder == Cylinder() || dive->details.cylinders.size() >= ImportedDive::MaxEntries)
        return;
    cylinder.breathedFirst = dive->details.cylinders.isEmpty();
    dive->details.cylinders << cylinder;
}

void DivelogXmlReader::readWeight(ImportedDive* dive)
{
    const QXmlStreamAttributes a = m_xml.attributes();
    m_xml.skipCurrentElement();
    const QString weight = attribute(a, "weight");
    if (!weight.isEmpty()) {
        std::optional<double> kilograms;
        takeAttributeNumber(dive, QStringLiteral("weight"), DetailsValues::kilograms(weight),
                            weight, &kilograms);
        // The weight systems of a dive add up: 2 kg and 4 kg give 6. If none can be read, the
        // weight stays empty rather than zero.
        if (kilograms)
            dive->details.weight = dive->details.weight.value_or(0.0) + *kilograms;
    }
    // What the weight was has no place of its own.
    const QString description = attribute(a, "description");
    if (!description.isEmpty())
        dive->addExtra({QStringLiteral("Weight"), description});
}

void DivelogXmlReader::readSample(ImportedDive* dive, bool keep,
                                  std::optional<double>* lowestSampleTemperature)
{
    const QXmlStreamAttributes a = m_xml.attributes();
    m_xml.skipCurrentElement();
    if (!keep)
        return;
    const auto time = ValueText::seconds(a.value(QLatin1String("time")));
    const auto depth = ValueText::metres(a.value(QLatin1String("depth")));
    // A profile point needs both values. A sample without a depth or time can still supply a
    // temperature below.
    if (time && depth)
        dive->addSample({*time, *depth});
    const QStringView temp = a.value(QLatin1String("temp"));
    if (!temp.isEmpty()) {
        if (const auto c = ValueText::celsius(temp)) {
            // The first reading is taken as it is and later ones only when colder. The value
            // belongs to readDive, which compares across all samples of the dive.
            if (!*lowestSampleTemperature || *c < **lowestSampleTemperature)
                *lowestSampleTemperature = c;
        }
    }
}

void DivelogXmlReader::takeAttributeNumber(ImportedDive* dive, const QString& what,
                                           const std::optional<double>& value, QStringView text,
                                           std::optional<double>* into)
{
    Q_UNUSED(text);
    // On failure the target keeps what it had, and the dive notes what could not be read. Callers
    // test for empty text first, so that an absent attribute is not reported as unreadable.
    if (value)
        *into = value;
    else
        dive->unreadable << what;
}

} // namespace orvane
