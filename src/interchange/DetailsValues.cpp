/*
 * Converts dive details between text and SI numbers, and between DiveDetails and XML attributes.
 * The parsers for volume, pressure and weight each hand inSi() a table of units and factors, and
 * text they cannot use gives no value instead of an error. writeXml() leaves out what is empty,
 * and the two functions that read attributes turn a missing one back into an empty value. Both
 * sides spell the attribute names separately, so a name changed in one must be changed in the
 * other.
 */
#include "DetailsValues.h"

#include "LogbookUnits.h"
#include "PositionText.h"
#include "RuntimeError.h"
#include "ValueText.h"

#include <QLocale>
#include <QXmlStreamAttributes>
#include <QXmlStreamWriter>
#include <cmath>

namespace orvane::DetailsValues {

namespace {

struct Unit
{
    const char* name;
    double toSi;
};

// The entry with an empty name serves numbers without a unit. Names are compared exactly, so they
// must be spelled as ValueText::quantity() returns them; a unit that is not in the table gives no
// value, since its scale is unknown.
std::optional<double> inSi(QStringView text, std::initializer_list<Unit> units)
{
    const std::optional<ValueText::Quantity> q = ValueText::quantity(text);
    if (!q || !std::isfinite(q->value))
        return std::nullopt;
    for (const Unit& unit : units) {
        if (q->unit == QLatin1String(unit.name))
            return q->value * unit.toSi;
    }
    return std::nullopt;
}

QString shortest(const std::optional<double>& value)
{
    return value ? plainNumber(*value) : QString();
}

// A missing attribute and an empty one both count as no value, which matches attribute() leaving
// empty values out.
std::optional<double> numberAttribute(const QXmlStreamAttributes& a, const char* name)
{
    const QStringView text = a.value(QLatin1String(name));
    if (text.isEmpty())
        return std::nullopt;
    return ValueText::number(text);
}

void attribute(QXmlStreamWriter& xml, const char* name, const QString& value)
{
    if (!value.isEmpty())
        xml.writeAttribute(QString::fromLatin1(name), value);
}

} // namespace

QString plainNumber(double value)
{
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

std::optional<double> cubicMetres(QStringView text)
{
    return inSi(text,
                {{"", 1.0 / LogbookUnits::LitresPerCubicMetre},
                 {"l", 1.0 / LogbookUnits::LitresPerCubicMetre},
                 {"m3", 1.0},
                 {"cuft", LogbookUnits::CubicMetresPerCubicFoot}});
}

std::optional<double> pascals(QStringView text)
{
    // The psi factor goes by way of bar: 3000 psi is about 207 bar, or 2.07e7 Pa.
    return inSi(text,
                {{"", LogbookUnits::PascalsPerBar},
                 {"bar", LogbookUnits::PascalsPerBar},
                 {"pa", 1.0},
                 {"psi", LogbookUnits::PascalsPerBar / LogbookUnits::PsiPerBar}});
}

std::optional<double> kilograms(QStringView text)
{
    return inSi(text, {{"", 1.0}, {"kg", 1.0}, {"lb", 1.0 / LogbookUnits::PoundsPerKilogram}});
}

std::optional<double> fraction(QStringView text)
{
    const std::optional<ValueText::Quantity> q = ValueText::quantity(text);
    if (!q || q->value < 0)
        return std::nullopt;
    // A bare number is a percentage only above 1, so "32" is 0.32 and "1" is the whole; "1%" has
    // its unit and is 0.01.
    const bool percent = q->unit == QLatin1String("%") || (q->unit.isEmpty() && q->value > 1.0);
    if (!percent && !q->unit.isEmpty())
        return std::nullopt;
    const double value = percent ? q->value / 100.0 : q->value;
    // Checked after the division, so "150" becomes 1.5 and is refused.
    if (value > 1.0)
        return std::nullopt;
    // "32.0%" is 0.32, not 0.32000000000000001.
    return percent ? ValueText::clean(value) : value;
}

bool takePosition(QStringView text, DiveDetails* details)
{
    // Decimal degrees as most programs write them, or degrees and minutes
    // with hemisphere letters as some do; out of range is no position.
    try {
        // takePair() throws before either field is assigned, so on failure the details keep the
        // position they had.
        const GeoPoint position = PositionText::takePair(text.toString());
        details->latitude = position.latitude;
        details->longitude = position.longitude;
        return true;
    } catch (const RuntimeError&) {
        return false;
    }
}

QString xmlNamespace()
{
    return QStringLiteral("urn:orvane:dive-details:1");
}

void writeXml(QXmlStreamWriter& xml, const DiveDetails& d)
{
    xml.writeStartElement(xmlNamespace(), QStringLiteral("details"));
    attribute(xml, "entrytime", d.entryTime);
    // The test is whether a duration is set, not whether it is above zero: a stated 0 is written
    // as "0".
    attribute(xml, "duration", d.durationSeconds ? QString::number(*d.durationSeconds) : QString());
    attribute(xml, "meandepth", shortest(d.meanDepth));
    attribute(xml, "latitude", shortest(d.latitude));
    attribute(xml, "longitude", shortest(d.longitude));
    attribute(xml, "computermodel", d.computerModel);
    attribute(xml, "computerserial", d.computerSerial);
    attribute(xml, "suit", d.suit);
    attribute(xml, "weight", shortest(d.weight));
    attribute(xml, "visibility", shortest(d.visibility));
    attribute(xml, "rating", d.rating ? QString::number(*d.rating) : QString());
    attribute(xml, "trip", d.trip);
    // Child elements come after all attributes of "details", because the stream writer takes
    // attributes only directly after the start of their element.
    for (const Cylinder& c : d.cylinders) {
        xml.writeStartElement(xmlNamespace(), QStringLiteral("cylinder"));
        attribute(xml, "description", c.description);
        attribute(xml, "volume", shortest(c.volume));
        attribute(xml, "workingpressure", shortest(c.workingPressure));
        attribute(xml, "start", shortest(c.startPressure));
        attribute(xml, "end", shortest(c.endPressure));
        attribute(xml, "o2", shortest(c.oxygen));
        attribute(xml, "he", shortest(c.helium));
        // Written only when true; cylinderFromXmlAttributes() reads its absence as false.
        if (c.breathedFirst)
            attribute(xml, "first", QStringLiteral("1"));
        xml.writeEndElement();
    }
    for (const QString& tag : d.tags)
        xml.writeTextElement(xmlNamespace(), QStringLiteral("tag"), tag);
    xml.writeEndElement();
}

DiveDetails fromXmlAttributes(const QXmlStreamAttributes& a)
{
    DiveDetails d;
    d.entryTime = a.value(QLatin1String("entrytime")).toString();
    // Rounded to whole seconds: "2700.6" becomes 2701.
    if (const auto seconds = numberAttribute(a, "duration"))
        d.durationSeconds = std::llround(*seconds);
    d.meanDepth = numberAttribute(a, "meandepth");
    d.latitude = numberAttribute(a, "latitude");
    d.longitude = numberAttribute(a, "longitude");
    d.computerModel = a.value(QLatin1String("computermodel")).toString();
    d.computerSerial = a.value(QLatin1String("computerserial")).toString();
    d.suit = a.value(QLatin1String("suit")).toString();
    d.weight = numberAttribute(a, "weight");
    d.visibility = numberAttribute(a, "visibility");
    // A rating outside 0 to 5 is left unset, not clamped; a fraction is cut off, so 4.7 becomes 4.
    if (const auto rating = numberAttribute(a, "rating"); rating && *rating >= 0 && *rating <= 5)
        d.rating = int(*rating);
    d.trip = a.value(QLatin1String("trip")).toString();
    return d;
}

Cylinder cylinderFromXmlAttributes(const QXmlStreamAttributes& c)
{
    Cylinder cylinder;
    cylinder.description = c.value(QLatin1String("description")).toString();
    cylinder.volume = numberAttribute(c, "volume");
    cylinder.workingPressure = numberAttribute(c, "workingpressure");
    cylinder.startPressure = numberAttribute(c, "start");
    cylinder.endPressure = numberAttribute(c, "end");
    cylinder.oxygen = numberAttribute(c, "o2");
    cylinder.helium = numberAttribute(c, "he");
    cylinder.breathedFirst = c.value(QLatin1String("first")) == QLatin1String("1");
    return cylinder;
}

} // namespace orvane::DetailsValues
