/*
 * Writes a UDDF document front to back in a single pass, so whatever a dive links to has to be out
 * before the dive itself. The calls go begin() once, writeDive() for each dive, then end().
 * begin() hands out the buddy and site ids and keeps them in two hashes, where writeDive() looks
 * them up; the id of a gas is not kept but computed again from its fractions. Nearly everything
 * passes through the stream writer, while the waypoints go straight to the same device. Failures
 * do not stop the writing: hasError() reports them from both routes.
 */
#include "UddfWriter.h"

#include "DetailsValues.h"
#include "ValueText.h"

#include <QDateTime>
#include <charconv>
#include <cmath>

namespace orvane {

namespace {

// XML 1.0 has no place for most control characters; a memo that somehow
// holds one loses it rather than making the whole file unreadable.
QString xmlSafe(const QString& text)
{
    QString safe;
    safe.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A proper surrogate pair is copied whole and i moves past its second half. Without this,
        // the isSurrogate() test below would drop both halves, and with them every character
        // beyond U+FFFF.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            safe += c;
            safe += text.at(++i);
            continue;
        }
        const char16_t u = c.unicode();
        // Of the control characters below 0x20 only tab, LF and CR stay. A surrogate that gets
        // this far has no partner and is dropped, as are the two noncharacters XML excludes.
        if ((u < 0x20 && u != 0x9 && u != 0xA && u != 0xD) || c.isSurrogate() || u == 0xFFFE
            || u == 0xFFFF)
            continue;
        safe += c;
    }
    return safe;
}

// The shortest text that reads back to the same double.
void appendNumber(QByteArray* out, double value)
{
    // to_chars writes no terminating zero, so the length comes from the end pointer. The shortest
    // form of a double takes at most 24 characters, so 64 bytes cannot run out.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out->append(buffer, result.ptr - buffer);
}

} // namespace

UddfWriter::UddfWriter(QIODevice* device)
    : m_xml(device)
    , m_device(device)
{
    // One blank for each level. The waypoints in writeDive() carry their indentation as literal
    // text and count on this width.
    m_xml.setAutoFormatting(true);
    m_xml.setAutoFormattingIndent(1);
}

QString UddfWriter::namespaceUri()
{
    return QStringLiteral("http://www.streit.cc/uddf/3.2/");
}

QString UddfWriter::fieldsHeading()
{
    return QStringLiteral("Logbook fields:");
}

const QStringList& UddfWriter::paragraphFields()
{
    // The names are also the keys looked up in a dive's textFields, and their order is the order
    // of the lines in the notes.
    static const QStringList names = {
        QStringLiteral("Weather"), QStringLiteral("Water"),   QStringLiteral("Surface"),
        QStringLiteral("Surf"),    QStringLiteral("Current"), QStringLiteral("Link to Pictures"),
    };
    return names;
}

// The separator U+001F keeps neighbouring fields apart: "ab" with "c" and "a" with "bc" give
// different keys. A missing coordinate becomes empty text, so it differs from a coordinate of 0.
QString UddfWriter::siteKey(const Site& site)
{
    const auto degrees = [](const std::optional<double>& value) {
        return value ? ValueText::shortest(*value) : QString();
    };
    return site.name + u'\x1f' + site.location + u'\x1f' + degrees(site.latitude) + u'\x1f'
        + degrees(site.longitude);
}

// Derived from the fractions alone, so begin() and writeDive() arrive at the same id without a
// table: 0.21 oxygen and no helium give "mix_0.21_0".
QString UddfWriter::mixId(const Mix& mix)
{
    return QStringLiteral("mix_%1_%2")
        .arg(ValueText::shortest(mix.oxygen), ValueText::shortest(mix.helium));
}

void UddfWriter::writeText(const QString& element, const QString& text)
{
    const QString safe = xmlSafe(text);
    if (!safe.contains(u'\r')) {
        m_xml.writeTextElement(element, safe);
        return;
    }
    // A reader turns a literal CR into LF; a character reference survives.
    m_xml.writeStartElement(element);
    // Splitting leaves one CR between each two parts: "a\r\nb" becomes "a" and "\nb", with one
    // reference written between them.
    const QStringList parts = safe.split(u'\r');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0)
            m_xml.writeEntityReference(QStringLiteral("#13"));
        // A CR at the start, at the end or next to another one gives an empty part; its reference
        // has been written all the same.
        if (!parts[i].isEmpty())
            m_xml.writeCharacters(parts[i]);
    }
    m_xml.writeEndElement();
}

void UddfWriter::writeNumber(const QString& element, double value)
{
    m_xml.writeTextElement(element, ValueText::shortest(value));
}

void UddfWriter::begin(const QStringList& buddies, const QList<Site>& sites,
                       const QList<Mix>& mixes)
{
    m_xml.writeStartDocument();
    // Declared ahead of the first start element, so it lands on the root, and the elements below,
    // written without a prefix, belong to the namespace.
    m_xml.writeDefaultNamespace(namespaceUri());
    m_xml.writeStartElement(QStringLiteral("uddf"));
    m_xml.writeAttribute(QStringLiteral("version"), QStringLiteral("3.2.0"));

    m_xml.writeStartElement(QStringLiteral("generator"));
    writeText(QStringLiteral("name"), QStringLiteral("Orvane"));
    writeText(QStringLiteral("type"), QStringLiteral("logbook"));
    writeText(QStringLiteral("version"), QStringLiteral(ORVANE_VERSION));
    writeText(QStringLiteral("datetime"),
              QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
    m_xml.writeEndElement();

    m_xml.writeStartElement(QStringLiteral("diver"));
    m_xml.writeStartElement(QStringLiteral("owner"));
    m_xml.writeAttribute(QStringLiteral("id"), QStringLiteral("owner"));
    m_xml.writeStartElement(QStringLiteral("personal"));
    m_xml.writeEmptyElement(QStringLiteral("firstname"));
    m_xml.writeEmptyElement(QStringLiteral("lastname"));
    m_xml.writeEndElement();
    m_xml.writeEndElement();
    for (const QString& buddy : buddies) {
        // Blank names and repeats get no element. The next id comes from the size of the hash
        // before the insertion, so the ids have no gaps: "A", "", "A", "B" give buddy1 and buddy2.
        if (buddy.isEmpty() || m_buddyIds.contains(buddy))
            continue;
        const QString id = QStringLiteral("buddy%1").arg(m_buddyIds.size() + 1);
        m_buddyIds.insert(buddy, id);
        m_xml.writeStartElement(QStringLiteral("buddy"));
        m_xml.writeAttribute(QStringLiteral("id"), id);
        m_xml.writeStartElement(QStringLiteral("personal"));
        // A buddy is a single string here, with no split into first and last name, so all of it
        // goes into firstname.
        writeText(QStringLiteral("firstname"), buddy);
        m_xml.writeEmptyElement(QStringLiteral("lastname"));
        m_xml.writeEndElement();
        m_xml.writeEndElement();
    }
    m_xml.writeEndElement(); // diver

    m_xml.writeStartElement(QStringLiteral("divesite"));
    for (const Site& site : sites) {
        const QString key = siteKey(site);
        // A site with neither name nor location is left out even if it has coordinates. As its key
        // is not stored, a dive there finds no id and gets no site link.
        if ((site.name.isEmpty() && site.location.isEmpty()) || m_siteIds.contains(key))
            continue;
        const QString id = QStringLiteral("site%1").arg(m_siteIds.size() + 1);
        m_siteIds.insert(key, id);
        m_xml.writeStartElement(QStringLiteral("site"));
        m_xml.writeAttribute(QStringLiteral("id"), id);
        writeText(QStringLiteral("name"), site.name);
        // A position needs both coordinates. The test is for presence, not value, so a latitude of
        // 0 on the equator counts.
        const bool position = site.latitude && site.longitude;
        if (!site.location.isEmpty() || position) {
            m_xml.writeStartElement(QStringLiteral("geography"));
            if (!site.location.isEmpty())
                writeText(QStringLiteral("location"), site.location);
            if (position) {
                writeNumber(QStringLiteral("latitude"), *site.latitude);
                writeNumber(QStringLiteral("longitude"), *site.longitude);
            }
            m_xml.writeEndElement();
        }
        m_xml.writeEndElement();
    }
    m_xml.writeEndElement(); // divesite

    if (!mixes.isEmpty()) {
        m_xml.writeStartElement(QStringLiteral("gasdefinitions"));
        // Mixes are written as they come, without the check for repeats that buddies and sites
        // get. The caller must pass each one once, since equal mixes would share an id.
        for (const Mix& mix : mixes) {
            m_xml.writeStartElement(QStringLiteral("mix"));
            m_xml.writeAttribute(QStringLiteral("id"), mixId(mix));
            writeNumber(QStringLiteral("o2"), mix.oxygen);
            writeNumber(QStringLiteral("he"), mix.helium);
            m_xml.writeEndElement();
        }
        m_xml.writeEndElement();
    }

    // Left open on purpose: the dives go inside it, and end() closes it.
    m_xml.writeStartElement(QStringLiteral("profiledata"));
}

void UddfWriter::writeDive(const ImportedDive& dive)
{
    // Group and dive ids count the calls from 1 and have nothing to do with the dive's own number,
    // which may be absent or repeated.
    ++m_dives;
    m_xml.writeStartElement(QStringLiteral("repetitiongroup"));
    m_xml.writeAttribute(QStringLiteral("id"), QStringLiteral("group%1").arg(m_dives));
    m_xml.writeStartElement(QStringLiteral("dive"));
    m_xml.writeAttribute(QStringLiteral("id"), QStringLiteral("dive%1").arg(m_dives));

    m_xml.writeStartElement(QStringLiteral("informationbeforedive"));
    for (const QString& buddy : dive.buddies) {
        // A buddy that was not passed to begin() has no id, and the link is left out without an
        // error.
        const QString id = m_buddyIds.value(buddy);
        if (!id.isEmpty()) {
            m_xml.writeEmptyElement(QStringLiteral("link"));
            m_xml.writeAttribute(QStringLiteral("ref"), id);
        }
    }
    // This key must equal the one begin() stored, coordinates included. The same name with a
    // slightly different latitude finds no id, and the dive goes out without a site link.
    const QString site = m_siteIds.value(
        siteKey({dive.siteName, dive.location, dive.details.latitude, dive.details.longitude}));
    if (!site.isEmpty()) {
        m_xml.writeEmptyElement(QStringLiteral("link"));
        m_xml.writeAttribute(QStringLiteral("ref"), site);
    }
    if (dive.number)
        writeNumber(QStringLiteral("divenumber"), *dive.number);
    if (dive.date.isValid()) {
        // A dive with a date but no valid time is written as starting at midnight. Without a valid
        // date there is no datetime at all, even if the time is known.
        const QTime time = dive.time.isValid() ? dive.time : QTime(0, 0);
        writeText(QStringLiteral("datetime"),
                  dive.date.toString(Qt::ISODate) + u'T'
                      + time.toString(QStringLiteral("HH:mm:ss")));
    }
    // Celsius to Kelvin. The addition can leave noise in the last digits, which clean() takes off
    // again: 12.2 goes out as 285.35.
    if (dive.airCelsius)
        writeNumber(QStringLiteral("airtemperature"), ValueText::clean(*dive.airCelsius + 273.15));
    if (dive.surfaceIntervalSeconds) {
        // The interval goes out in whole seconds, 3599.6 as 3600, and as an integer it never gets
        // an exponent.
        m_xml.writeStartElement(QStringLiteral("surfaceintervalbeforedive"));
        m_xml.writeTextElement(QStringLiteral("passedtime"),
                               QString::number(std::llround(*dive.surfaceIntervalSeconds)));
        m_xml.writeEndElement();
    }
    if (dive.details.weight) {
        m_xml.writeStartElement(QStringLiteral("equipmentused"));
        writeNumber(QStringLiteral("leadquantity"), *dive.details.weight);
        m_xml.writeEndElement();
    }
    m_xml.writeEndElement(); // informationbeforedive

    // A cylinder without an oxygen fraction links to the air mix, and one without helium counts as
    // having none. The list given to begin() must therefore hold the mix with these defaults
    // filled in, or the link points to nothing.
    for (const Cylinder& cylinder : dive.details.cylinders) {
        m_xml.writeStartElement(QStringLiteral("tankdata"));
        m_xml.writeEmptyElement(QStringLiteral("link"));
        m_xml.writeAttribute(
            QStringLiteral("ref"),
            mixId({cylinder.oxygen.value_or(AirOxygen), cylinder.helium.value_or(0.0)}));
        // Pascals run to eight digits: written out, never with an exponent.
        if (cylinder.volume)
            m_xml.writeTextElement(QStringLiteral("tankvolume"),
                                   DetailsValues::plainNumber(*cylinder.volume));
        if (cylinder.startPressure)
            m_xml.writeTextElement(QStringLiteral("tankpressurebegin"),
                                   DetailsValues::plainNumber(*cylinder.startPressure));
        if (cylinder.endPressure)
            m_xml.writeTextElement(QStringLiteral("tankpressureend"),
                                   DetailsValues::plainNumber(*cylinder.endPressure));
        m_xml.writeEndElement();
    }

    if (!dive.samples.isEmpty()) {
        m_xml.writeStartElement(QStringLiteral("samples"));
        // The waypoints are most of the file: they go out as bytes, numbers
        // and all, which the stream writer would build a string for each.
        m_xml.writeCharacters(QString()); // closes the start tag
        // From here the bytes bypass the stream writer, which must have passed on all its output
        // to the device, the end of the start tag included. Otherwise the waypoints would land
        // inside the tag. They hold only fixed tags and numbers, so nothing needs escaping.
        m_buffer.clear();
        for (const DiveSample& sample : dive.samples) {
            m_buffer.append("\n     <waypoint><depth>");
            appendNumber(&m_buffer, sample.metres);
            m_buffer.append("</depth><divetime>");
            // Minutes times sixty leaves noise in the last digits.
            appendNumber(&m_buffer, std::round(sample.seconds * 1e6) / 1e6);
            m_buffer.append("</divetime></waypoint>");
        }
        // Puts the closing tag on a line of its own, at the depth of samples.
        m_buffer.append("\n    ");
        // The stream writer knows nothing of this write, so a short or failed one is remembered
        // here for hasError(). The rest of the dive is still written.
        if (m_device->write(m_buffer) != m_buffer.size())
            m_failed = true;
        m_xml.writeEndElement();
    }

    m_xml.writeStartElement(QStringLiteral("informationafterdive"));
    if (dive.waterCelsius)
        writeNumber(QStringLiteral("lowesttemperature"),
                    ValueText::clean(*dive.waterCelsius + 273.15));
    if (dive.maxDepthMetres)
        writeNumber(QStringLiteral("greatestdepth"), *dive.maxDepthMetres);
    QStringList paragraphs;
    if (!dive.notes.isEmpty())
        paragraphs << dive.notes;
    QStringList fields;
    // Only fields with a value get a line, and without any the heading is left out too. With
    // Weather alone set to "sunny", the paragraph is the heading followed by "Weather: sunny".
    for (const QString& name : paragraphFields()) {
        const QString value = dive.textFields.value(name);
        if (!value.isEmpty())
            fields << name + QStringLiteral(": ") + value;
    }
    if (!fields.isEmpty())
        paragraphs << fieldsHeading() + u'\n' + fields.join(u'\n');
    if (!paragraphs.isEmpty()) {
        m_xml.writeStartElement(QStringLiteral("notes"));
        for (const QString& paragraph : std::as_const(paragraphs))
            writeText(QStringLiteral("para"), paragraph);
        m_xml.writeEndElement();
    }
    // Six decimals, as for the waypoint times, so that noise from a conversion does not show.
    if (dive.durationSeconds)
        writeNumber(QStringLiteral("diveduration"), ValueText::rounded(*dive.durationSeconds, 6));
    if (dive.details.meanDepth)
        writeNumber(QStringLiteral("averagedepth"), *dive.details.meanDepth);
    if (dive.details.visibility)
        writeNumber(QStringLiteral("visibility"), *dive.details.visibility);
    if (!dive.details.isEmpty()) {
        // Everything, exactly, for our own reader; other programs take the
        // elements above.
        m_xml.writeStartElement(QStringLiteral("applicationdata"));
        DetailsValues::writeXml(m_xml, dive.details);
        m_xml.writeEndElement();
    }
    m_xml.writeEndElement(); // informationafterdive

    m_xml.writeEndElement(); // dive
    m_xml.writeEndElement(); // repetitiongroup
}

void UddfWriter::end()
{
    // writeDive() closes everything it opens, so just the two elements begin() left open remain.
    // This holds after no dives at all as well.
    m_xml.writeEndElement(); // profiledata
    m_xml.writeEndElement(); // uddf
    m_xml.writeEndDocument();
}

} // namespace orvane
