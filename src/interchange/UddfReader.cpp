/*
 * Reads dives from a UDDF document in one forward pass, one dive per call of next(). Buddies,
 * sites, gas mixes and the owner's dive computers met on the way are kept by id in the reader's
 * tables, and a dive's links are looked up there when the dive is read, so a definition has to
 * come before the dive that refers to it. readDive() walks the sections of a dive and passes
 * waypoints to readWaypoint() and other elements to readDiveElement(), which fill the ImportedDive
 * directly. The exact details from our own export wait in m_ownDetails and replace the gathered
 * ones at the end of the dive. Values that are present but cannot be understood are mostly named
 * in the dive's unreadable list.
 */
#include "UddfReader.h"

#include "DetailsValues.h"
#include "UddfWriter.h"
#include "ValueText.h"

#include <QStringList>
#include <utility>

namespace orvane {

namespace {

// More buddies, sites or gases than any logbook has: the rest are not kept.
constexpr qsizetype MaxDefinitions = 100000;

// UDDF keeps temperatures in Kelvin; a few producers write ºC instead.
double kelvinToCelsius(double value)
{
    // The limit lies where neither scale has dive temperatures: 150 K is about -123 ºC. So 285.15
    // becomes 12, while 12 is taken as Celsius and stays 12.
    return value > 150.0 ? value - 273.15 : value;
}

} // namespace

UddfReader::UddfReader(QIODevice* device)
    : XmlDiveReader(device)
{
}

bool UddfReader::next(ImportedDive* dive)
{
    // Definitions are read whole and the walk goes on; a dive stops it, so that the caller gets
    // the dive before the next one is touched. Other elements are descended into, as definitions
    // and dives lie inside sections and groups.
    const auto visit = [&](QStringView name, int) {
        if (is(name, "dive")) {
            startDive(dive);
            readDive(dive);
            return Visit::Stop;
        }
        if (is(name, "generator"))
            readGenerator();
        else if (is(name, "owner"))
            readPerson(true);
        else if (is(name, "buddy"))
            readPerson(false);
        else if (is(name, "site"))
            readSite();
        else if (is(name, "mix"))
            readMix();
        else
            return Visit::Descend;
        return Visit::ReadThrough;
    };
    return walkLog(QStringLiteral("uddf"), visit, [](QStringView) {});
}

void UddfReader::readGenerator()
{
    QString name;
    QString version;
    while (m_xml.readNextStartElement()) {
        if (is(m_xml.name(), "name"))
            name = elementText().trimmed();
        else if (is(m_xml.name(), "version"))
            version = elementText().trimmed();
        else
            m_xml.skipCurrentElement();
    }
    // readNextStartElement() returns false at the closing tag and on an XML error alike, so after
    // such a loop the error has to be asked for.
    checkError();
    m_generator = version.isEmpty() ? name : name + QLatin1Char(' ') + version;
}

// A person: a buddy's name by id; the owner's dive computers by id.
void UddfReader::readPerson(bool owner)
{
    // The id is taken before the walk, since the attributes belong to the current element and are
    // gone once the reader moves on.
    const QString id = m_xml.attributes().value(QStringLiteral("id")).toString();
    QStringList names;
    walkElement([&](QStringView name, int) {
        if (is(name, "firstname") || is(name, "middlename") || is(name, "lastname")) {
            const QString part = elementText().trimmed();
            if (!part.isEmpty())
                names << part;
        } else if (is(name, "divecomputer") && owner) {
            const QString computerId = m_xml.attributes().value(QStringLiteral("id")).toString();
            QStringList parts;
            while (m_xml.readNextStartElement()) {
                if (is(m_xml.name(), "name") || is(m_xml.name(), "model")) {
                    const QString part = elementText().trimmed();
                    // Name and model are often the same text; a repeated part is left out, so "X1"
                    // and "X1" give "X1" and not "X1 X1".
                    if (!part.isEmpty() && !parts.contains(part))
                        parts << part;
                } else {
                    m_xml.skipCurrentElement();
                }
            }
            if (m_equipment.size() < MaxDefinitions)
                m_equipment.insert(computerId, parts.join(QLatin1Char(' ')));
        } else {
            return Visit::Descend;
        }
        return Visit::ReadThrough;
    });
    // Persons without an id are dropped because no link could name them. An id defined again
    // replaces the earlier entry, as long as the table is below its limit.
    if (!owner && !id.isEmpty() && m_buddies.size() < MaxDefinitions)
        m_buddies.insert(id, names.join(QLatin1Char(' ')));
}

void UddfReader::readSite()
{
    const QString id = m_xml.attributes().value(QStringLiteral("id")).toString();
    Site site;
    QString latitude;
    QString longitude;
    QStringList address;
    // Address and coordinates are found at any depth inside the site. Notes, ecology and rating
    // are skipped whole, so that nothing within them is taken for one of the site's own values.
    walkElement([&](QStringView name, int depth) {
        // Only the site's own name, not the names of a wreck or a shore in it.
        if (is(name, "name") && depth == 1)
            site.name = elementText().trimmed();
        else if (is(name, "location"))
            site.location = elementText().trimmed();
        else if (is(name, "city") || is(name, "province") || is(name, "country")) {
            const QString part = elementText().trimmed();
            if (!part.isEmpty())
                address << part;
        } else if (is(name, "latitude"))
            latitude = elementText().trimmed();
        else if (is(name, "longitude"))
            longitude = elementText().trimmed();
        else if (is(name, "density"))
            site.density = ValueText::number(elementText());
        else if (is(name, "notes") || is(name, "ecology") || is(name, "rating"))
            m_xml.skipCurrentElement();
        else
            return Visit::Descend;
        return Visit::ReadThrough;
    });
    for (const QString& part : std::as_const(address)) {
        // City, province and country are appended unless the location already contains them: "Blue
        // Hole, Dahab" with the city "Dahab" and the country "Egypt" becomes "Blue Hole, Dahab,
        // Egypt".
        if (!site.location.contains(part))
            site.location += (site.location.isEmpty() ? QString() : QStringLiteral(", ")) + part;
    }
    // One coordinate without the other is no position. The pair stays text here and is interpreted
    // when a dive links to the site.
    if (!latitude.isEmpty() && !longitude.isEmpty())
        site.gps = latitude + QStringLiteral(", ") + longitude;
    if (!id.isEmpty() && m_sites.size() < MaxDefinitions)
        m_sites.insert(id, site);
}

void UddfReader::readMix()
{
    const QString id = m_xml.attributes().value(QStringLiteral("id")).toString();
    QString name;
    std::optional<double> o2;
    std::optional<double> he;
    while (m_xml.readNextStartElement()) {
        if (is(m_xml.name(), "name"))
            name = elementText().trimmed();
        else if (is(m_xml.name(), "o2"))
            o2 = ValueText::number(elementText());
        else if (is(m_xml.name(), "he"))
            he = ValueText::number(elementText());
        else
            m_xml.skipCurrentElement();
    }
    checkError();
    // The description joins the name and the percentages: "Travel" with fractions 0.21 and 0.35
    // becomes "Travel (21% O2, 35% He)". Helium of zero is not mentioned, and without oxygen the
    // name stands alone.
    QString text = name;
    if (o2) {
        QString fractions = QStringLiteral("%1% O2").arg(ValueText::shortest(*o2 * 100.0));
        if (he && *he > 0)
            fractions += QStringLiteral(", %1% He").arg(ValueText::shortest(*he * 100.0));
        text = text.isEmpty() ? fractions : text + QStringLiteral(" (") + fractions + u')';
    }
    if (!id.isEmpty() && m_mixes.size() < MaxDefinitions) {
        // Both tables are filled together under the same id: readLink() asks the first whether a
        // link means a gas, readTank() takes a cylinder's fractions from the second.
        m_mixes.insert(id, text);
        m_mixFractions.insert(id, {o2, he});
    }
}

void UddfReader::readDive(ImportedDive* dive)
{
    // Cleared for each dive, so that details from a dive whose reading broke off cannot reach this
    // one.
    m_ownDetails.reset();
    std::optional<double> lowestSampleTemperature;
    // The three section elements are only descended into, so their children arrive here one by
    // one. Whatever else stands in the dive goes to readDiveElement(), which skips what it does
    // not know.
    walkElement([&](QStringView name, int) {
        if (is(name, "waypoint"))
            readWaypoint(dive, &lowestSampleTemperature);
        else if (!is(name, "informationbeforedive") && !is(name, "informationafterdive")
                 && !is(name, "samples") && !is(name, "surfaceintervalbeforedive"))
            readDiveElement(dive);
        else if (is(name, "surfaceintervalbeforedive")) {
            while (m_xml.readNextStartElement()) {
                if (is(m_xml.name(), "passedtime")) {
                    if (const auto s = readNumber(dive, QStringLiteral("surface interval")))
                        dive->surfaceIntervalSeconds = *s;
                } else {
                    m_xml.skipCurrentElement();
                }
            }
        } else {
            return Visit::Descend;
        }
        return Visit::ReadThrough;
    });
    // The coldest waypoint is a fallback and does not override a lowest temperature that the dive
    // states itself.
    if (!dive->waterCelsius && lowestSampleTemperature)
        dive->waterCelsius = lowestSampleTemperature;
    // Done after the walk because links, tanks and weights write into dive->details as they come,
    // before or after the application data. The replacement is complete: cylinders gathered from
    // tankdata do not remain beside our own. The exchange also empties m_ownDetails.
    if (m_ownDetails)
        dive->details = *std::exchange(m_ownDetails, std::nullopt);
}

// One element of a dive, whatever section it stands in: UDDF 2 and 3 put
// the same values in different places.
void UddfReader::readDiveElement(ImportedDive* dive)
{
    // The name is a view into the reader's own data and holds only until the reader advances, so
    // the comparisons come before the chosen branch reads anything.
    const QStringView name = m_xml.name();
    if (is(name, "link")) {
        readLink(dive);
    } else if (is(name, "divenumber")) {
        if (const auto n = readNumber(dive, QStringLiteral("dive number")))
            dive->number = *n;
    } else if (is(name, "datetime")) {
        const QString text = elementText().trimmed();
        dive->date = ValueText::date(text);
        if (!dive->date.isValid()) {
            dive->unreadable << QStringLiteral("date");
            return;
        }
        // In "2019-07-14T09:30:00" the T is at index 10, and the time is parsed from index 11 on.
        // Without a T the dive gets its date alone.
        const qsizetype split = text.indexOf(u'T');
        if (split > 0)
            dive->time = ValueText::time(QStringView(text).sliced(split + 1));
    } else if (is(name, "date")) {
        readDate(dive);
    } else if (is(name, "time")) {
        readTime(dive);
    } else if (is(name, "airtemperature")) {
        if (const auto t = readNumber(dive, QStringLiteral("air temperature")))
            dive->airCelsius = kelvinToCelsius(*t);
    } else if (is(name, "lowesttemperature")) {
        if (const auto t = readNumber(dive, QStringLiteral("water temperature")))
            dive->waterCelsius = kelvinToCelsius(*t);
    } else if (is(name, "greatestdepth")) {
        if (const auto d = readNumber(dive, QStringLiteral("depth")))
            dive->maxDepthMetres = *d;
    } else if (is(name, "density")) {
        if (const auto d = readNumber(dive, QStringLiteral("water density")))
            dive->waterDensity = *d;
    } else if (is(name, "diveduration")) {
        if (const auto s = readNumber(dive, QStringLiteral("duration")))
            dive->durationSeconds = *s;
    } else if (is(name, "notes")) {
        readNotes(dive);
    } else if (is(name, "tankdata")) {
        readTank(dive);
    } else if (is(name, "leadquantity")) {
        // Several weights add up: 2 kg and then 3 kg give 5 kg. An unreadable one leaves the sum
        // as it was.
        if (const auto kg = readNumber(dive, QStringLiteral("weight")))
            dive->details.weight = dive->details.weight.value_or(0.0) + *kg;
    } else if (is(name, "ratingvalue")) {
        dive->addExtra(
            {QStringLiteral("Rating"), elementText().trimmed() + QStringLiteral(" of 10")});
    } else if (is(name, "visibility")) {
        if (const auto m = readNumber(dive, QStringLiteral("visibility")))
            dive->details.visibility = *m;
    } else if (is(name, "current")) {
        QString text = elementText().trimmed();
        text.replace(QLatin1Char('-'), QLatin1Char(' '));
        if (!text.isEmpty())
            dive->textFields.insert(QStringLiteral("Current"), text);
    } else if (is(name, "averagedepth")) {
        if (const auto d = readNumber(dive, QStringLiteral("mean depth")))
            dive->details.meanDepth = *d;
    } else if (is(name, "equipmentused") || is(name, "rating") || is(name, "applicationdata")
               || is(name, "observations")) {
        // Containers: their children are read as they come.
        walkElement([&](QStringView child, int) {
            if (is(child, "details")) {
                readOwnDetails();
                return Visit::ReadThrough;
            }
            // These few go back to readDiveElement(); the rest is descended into. Handing
            // everything over would skip unknown wrappers along with the values inside them, and
            // would let a date or density within another program's application data overwrite the
            // dive's own.
            if (!is(child, "link") && !is(child, "leadquantity") && !is(child, "ratingvalue")
                && !is(child, "notes"))
                return Visit::Descend;
            readDiveElement(dive);
            return Visit::ReadThrough;
        });
    } else {
        m_xml.skipCurrentElement();
    }
    checkError();
}

// Finds out what a link means by looking its id up among buddies, then sites, then computers; the
// first table that has it decides. A gas is passed over silently here, since cylinders take theirs
// in readTank().
void UddfReader::readLink(ImportedDive* dive)
{
    const QString ref = m_xml.attributes().value(QStringLiteral("ref")).toString();
    m_xml.skipCurrentElement();
    if (const auto buddy = m_buddies.constFind(ref); buddy != m_buddies.cend()) {
        if (!buddy->isEmpty())
            dive->addBuddy(*buddy);
    } else if (const auto site = m_sites.constFind(ref); site != m_sites.cend()) {
        // The site sets the dive's water density as the dive's own density element does, so
        // whichever comes later in the file stands. A position that takePosition() does not accept
        // is kept as text among the extras.
        dive->siteName = site->name;
        dive->location = site->location;
        if (!site->gps.isEmpty() && !DetailsValues::takePosition(site->gps, &dive->details))
            dive->addExtra({QStringLiteral("GPS"), site->gps});
        if (site->density)
            dive->waterDensity = site->density;
    } else if (const auto computer = m_equipment.constFind(ref); computer != m_equipment.cend()) {
        // There is room for one computer model; further computers are listed as extras.
        if (dive->details.computerModel.isEmpty())
            dive->details.computerModel = *computer;
        else
            dive->addExtra({QStringLiteral("Dive computer"), *computer});
    } else if (!m_mixes.contains(ref) && !ref.isEmpty()) {
        // Owner, trips and the like are fine to pass over; anything else is
        // a buddy or site defined where we do not look.
        if (!ref.contains(QLatin1String("owner"), Qt::CaseInsensitive))
            dive->unreadable << QStringLiteral("link \"%1\"").arg(ref.left(40));
    }
}

// A date or time written as text, or (UDDF 2) in parts: <year>, <month>,
// <day> or <hour>, <minute>. Returns the text; the pieces by lower-case name.
QString UddfReader::readParts(QHash<QString, int>* parts)
{
    QString text;
    while (!m_xml.atEnd()) {
        const auto token = m_xml.readNext();
        // elementText() reads each child through its closing tag, so the first end tag seen here
        // is that of the date or time itself.
        if (token == QXmlStreamReader::EndElement)
            break;
        if (token == QXmlStreamReader::Characters)
            text += m_xml.text().left(64);
        if (token == QXmlStreamReader::StartElement) {
            const QString name = m_xml.name().toString().toLower();
            // A part that is no number becomes 0. For a month or day this makes the date invalid,
            // and readDate() then reports it.
            parts->insert(name, elementText().trimmed().toInt());
        }
    }
    checkError();
    return text.trimmed();
}

void UddfReader::readDate(ImportedDive* dive)
{
    QHash<QString, int> parts;
    const QString text = readParts(&parts);
    // The year decides which form is used. A missing month or day counts as 0, which is no valid
    // date, so half a date is reported and not filled in.
    const QDate date = parts.contains(QStringLiteral("year"))
        ? QDate(parts.value(QStringLiteral("year")), parts.value(QStringLiteral("month")),
                parts.value(QStringLiteral("day")))
        : ValueText::date(text);
    if (date.isValid())
        dive->date = date;
    else
        dive->unreadable << QStringLiteral("date");
}

void UddfReader::readTime(ImportedDive* dive)
{
    QHash<QString, int> parts;
    const QString text = readParts(&parts);
    // A missing minute counts as 0, so an hour of 9 alone gives 09:00. If no valid time results,
    // the dive keeps the time it had, without a notice.
    const QTime time = parts.contains(QStringLiteral("hour"))
        ? QTime(parts.value(QStringLiteral("hour")), parts.value(QStringLiteral("minute")))
        : ValueText::time(text);
    if (time.isValid())
        dive->time = time;
}

// Adds a point to the profile only when the waypoint has both a time and a depth; its temperature
// counts towards the lowest either way. Numbers are read with elementNumber() and not
// readNumber(), so a bad one does not add an entry to the unreadable list for every waypoint.
void UddfReader::readWaypoint(ImportedDive* dive, std::optional<double>* lowestSampleTemperature)
{
    std::optional<double> time;
    std::optional<double> depth;
    while (m_xml.readNextStartElement()) {
        const QStringView name = m_xml.name();
        if (is(name, "divetime"))
            time = elementNumber();
        else if (is(name, "depth"))
            depth = elementNumber();
        else if (is(name, "temperature")) {
            if (const auto t = elementNumber()) {
                const double c = kelvinToCelsius(*t);
                if (!*lowestSampleTemperature || c < **lowestSampleTemperature)
                    *lowestSampleTemperature = c;
            }
        } else
            m_xml.skipCurrentElement();
    }
    checkError();
    if (time && depth)
        dive->addSample({*time, *depth});
}

void UddfReader::readTank(ImportedDive* dive)
{
    Cylinder cylinder;
    while (m_xml.readNextStartElement()) {
        const QStringView name = m_xml.name();
        if (is(name, "link")) {
            const QString ref = m_xml.attributes().value(QStringLiteral("ref")).toString();
            m_xml.skipCurrentElement();
            // Only gases matter in a tank. A link to anything else is ignored without a notice,
            // and the cylinder then has no fractions.
            if (const auto mix = m_mixFractions.constFind(ref); mix != m_mixFractions.cend()) {
                cylinder.oxygen = mix->first;
                cylinder.helium = mix->second;
            }
        } else if (is(name, "tankvolume")) {
            cylinder.volume = readNumber(dive, QStringLiteral("tank volume"));
        } else if (is(name, "tankpressurebegin")) {
            cylinder.startPressure = readNumber(dive, QStringLiteral("tank pressure"));
        } else if (is(name, "tankpressureend")) {
            cylinder.endPressure = readNumber(dive, QStringLiteral("tank pressure"));
        } else {
            m_xml.skipCurrentElement();
        }
    }
    checkError();
    // A tank without a single usable value is not added. The first one kept is marked as breathed
    // first, and the mark is set after the comparison, which therefore sees just the values read.
    if (cylinder != Cylinder() && dive->details.cylinders.size() < ImportedDive::MaxEntries) {
        cylinder.breathedFirst = dive->details.cylinders.isEmpty();
        dive->details.cylinders << cylinder;
    }
}

void UddfReader::readNotes(ImportedDive* dive)
{
    QStringList paragraphs;
    while (m_xml.readNextStartElement()) {
        if (is(m_xml.name(), "para") || is(m_xml.name(), "text")) {
            const QString text = elementText();
            // A paragraph of our own fields goes into textFields and stays out of the notes, or
            // exporting and importing again would pile up copies in them.
            if (!readFieldsParagraph(text, dive))
                paragraphs << text;
        } else if (is(m_xml.name(), "link")) {
            readLink(dive);
        } else {
            m_xml.skipCurrentElement();
        }
    }
    checkError();
    if (!paragraphs.isEmpty()) {
        const QString text = paragraphs.join(QLatin1Char('\n'));
        dive->appendNotes(text);
    }
}

// Our own fields that UDDF has no element for come back from the paragraph
// our export writes them in; any other paragraph is notes, whatever its
// lines look like.
bool UddfReader::readFieldsParagraph(const QString& text, ImportedDive* dive)
{
    if (!text.startsWith(UddfWriter::fieldsHeading() + u'\n'))
        return false;
    const QStringList lines = text.sliced(UddfWriter::fieldsHeading().size() + 1).split(u'\n');
    QString field;
    // A line that starts with a known field name and ": " opens that field, and lines that do not
    // are added to the open one: "F: one" followed by "two" gives F the two lines "one" and "two".
    // Lines before the first field are dropped.
    for (const QString& line : lines) {
        bool started = false;
        for (const QString& name : UddfWriter::paragraphFields()) {
            if (line.startsWith(name + QStringLiteral(": "))) {
                field = name;
                dive->textFields.insert(name, line.mid(name.size() + 2));
                started = true;
                break;
            }
        }
        // A value of several lines goes on below its first.
        if (!started && !field.isEmpty())
            dive->textFields[field] += u'\n' + line;
    }
    return true;
}

// Our own export's application data: every detail, exactly.
void UddfReader::readOwnDetails()
{
    DiveDetails details = DetailsValues::fromXmlAttributes(m_xml.attributes());
    while (m_xml.readNextStartElement()) {
        // Reading attributes does not move the reader, so the cylinder element still has to be
        // skipped to its end. Entries beyond MaxEntries fall through to the last branch and are
        // passed over.
        if (is(m_xml.name(), "cylinder") && details.cylinders.size() < ImportedDive::MaxEntries) {
            details.cylinders << DetailsValues::cylinderFromXmlAttributes(m_xml.attributes());
            m_xml.skipCurrentElement();
        } else if (is(m_xml.name(), "tag") && details.tags.size() < ImportedDive::MaxEntries) {
            details.tags << elementText();
        } else {
            m_xml.skipCurrentElement();
        }
    }
    checkError();
    m_ownDetails = details;
}

// Returns nothing both for an empty element and for one that is no number, but lists only the
// latter under the given name. Most callers assign only when there is a value, so a bad element
// does not wipe out a good one read earlier.
std::optional<double> UddfReader::readNumber(ImportedDive* dive, const QString& what)
{
    bool blank = false;
    const auto value = elementNumber(&blank);
    if (!value && !blank)
        dive->unreadable << what;
    return value;
}

} // namespace orvane
