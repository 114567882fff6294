/*
 * Turns a dive's details into CSV cells and back, driven by two tables: one for the values a dive
 * has once, one for the group repeated per cylinder. Writing walks the tables in order in header()
 * and values(), so both must be given the same cylinder count and units to stay aligned. Reading
 * goes the other way: classify() turns a header into a table index, a cylinder and a unit system,
 * and take() uses these to pick the field and store the converted cell. Inside the details a
 * number is kept in one fixed unit; the logbook's units matter just at the cell.
 */
#include "CsvDetailsColumns.h"

#include "DetailsText.h"
#include "DetailsValues.h"
#include "ImportedDive.h"
#include "LogbookUnits.h"
#include "ValueText.h"

#include <QRegularExpression>
#include <cmath>

namespace orvane::CsvDetailsColumns {

namespace {

using Quantity = DetailsText::Quantity;

// Decides both how a header names its unit and how take() parses the cell.
enum class Kind { Text, Number, Seconds, TimeOfDay, Rating, Tags, Flag };

// Rows of another kind than Number carry Quantity::Depth as a filler, which is not read for them.
struct ValueColumn
{
    const char* name;
    Kind kind;
    Quantity quantity; // for Kind::Number
};

// Column::value holds these numbers, so an entry added here needs its row at the same place in
// singleColumns, and a case in number() or textOf() if values() leaves it to the default.
enum Single {
    EntryTime,
    Duration,
    MeanDepth,
    Latitude,
    Longitude,
    ComputerModel,
    ComputerSerial,
    Suit,
    Weight,
    Visibility,
    Rating,
    Trip,
    Tags
};

// In the details window's order; the enum above indexes it.
constexpr ValueColumn singleColumns[] = {
    {"Time of entry", Kind::TimeOfDay, Quantity::Depth},
    {"Exact duration", Kind::Seconds, Quantity::Depth},
    {"Mean depth", Kind::Number, Quantity::Depth},
    {"Latitude", Kind::Number, Quantity::Degrees},
    {"Longitude", Kind::Number, Quantity::Degrees},
    {"Dive computer", Kind::Text, Quantity::Depth},
    {"Computer serial", Kind::Text, Quantity::Depth},
    {"Suit", Kind::Text, Quantity::Depth},
    {"Weight", Kind::Number, Quantity::Mass},
    {"Visibility", Kind::Number, Quantity::Depth},
    {"Rating", Kind::Rating, Quantity::Depth},
    {"Trip", Kind::Text, Quantity::Depth},
    {"Tags", Kind::Tags, Quantity::Depth},
};

// Starts again at 0, so an index means nothing without the cylinder beside it: 3 is Latitude for a
// dive but StartPressure for a cylinder.
enum OfCylinder { Description, Volume, WorkingPressure, StartPressure, EndPressure, O2, He, First };

// After "Cylinder N".
constexpr ValueColumn cylinderColumns[] = {
    {"", Kind::Text, Quantity::Depth},
    {" volume", Kind::Number, Quantity::Volume},
    {" working pressure", Kind::Number, Quantity::Pressure},
    {" start pressure", Kind::Number, Quantity::Pressure},
    {" end pressure", Kind::Number, Quantity::Pressure},
    {" O2", Kind::Number, Quantity::Fraction},
    {" He", Kind::Number, Quantity::Fraction},
    {" breathed first", Kind::Flag, Quantity::Depth},
};

constexpr int SingleCount = int(std::size(singleColumns));
constexpr int CylinderCount = int(std::size(cylinderColumns));

// Fractions and degrees read the same in either unit system.
bool unitsMatter(Quantity quantity)
{
    return quantity != Quantity::Fraction && quantity != Quantity::Degrees;
}

// The unit written here is what lets classify() convert the file in a logbook of the other system.
QString headerOf(const QString& name, const ValueColumn& column, const LogbookUnits& units)
{
    if (column.kind == Kind::Seconds)
        return name + QStringLiteral(" (s)");
    if (column.kind != Kind::Number)
        return name;
    return QStringLiteral("%1 (%2)").arg(name, DetailsText::unit(column.quantity, units));
}

// In the column's units where a number there reads back exactly; otherwise
// the cell names its unit: the other system's, or the one the value is kept
// in ("202 bar" in a psi column, "20200000.5 Pa").
QString numberText(std::optional<double> si, Quantity quantity, const LogbookUnits& units)
{
    // An unset value gives an empty cell, which keeps it apart from a zero.
    if (!si)
        return QString();
    if (const std::optional<QString> text = DetailsText::exactText(*si, quantity, units))
        return *text;
    const LogbookUnits other(!units.isMetric());
    if (const std::optional<QString> text = DetailsText::exactText(*si, quantity, other))
        return *text + u' ' + DetailsText::unit(quantity, other);
    return DetailsValues::plainNumber(*si) + u' ' + DetailsText::siUnit(quantity);
}

// A number of the column, in the unit the cell names, else the column's.
// The cell's unit may be either system's or the one the value is kept in.
std::optional<double> cellValue(const QString& text, Quantity quantity,
                                const LogbookUnits& columnUnits)
{
    const std::optional<ValueText::Quantity> q = ValueText::quantity(text);
    // Infinity and NaN are refused here, because NaN would pass both comparisons in inRange().
    if (!q || !std::isfinite(q->value))
        return std::nullopt;
    if (q->unit.isEmpty())
        return DetailsText::toSi(q->value, quantity, columnUnits);
    // A value given in the unit it is kept in needs no conversion; this reads back the form
    // numberText() falls back to.
    if (unitsMatter(quantity) && q->unit == DetailsText::siUnit(quantity).toLower())
        return q->value;
    for (const bool metric : {true, false}) {
        const LogbookUnits units(metric);
        if (q->unit == DetailsText::unit(quantity, units).toLower())
            return DetailsText::toSi(q->value, quantity, units);
    }
    // A unit that fits neither system makes the cell unreadable; taking the column's unit instead
    // would store a wrong number.
    return std::nullopt;
}

// Points into d, so that callers can read or assign through it. They dereference without a check,
// so each Number row of singleColumns needs a case here.
std::optional<double>* number(DiveDetails& d, int value)
{
    switch (value) {
    case MeanDepth:
        return &d.meanDepth;
    case Latitude:
        return &d.latitude;
    case Longitude:
        return &d.longitude;
    case Weight:
        return &d.weight;
    case Visibility:
        return &d.visibility;
    }
    return nullptr;
}

// Works under the same rule as number(), for the Text rows of singleColumns.
QString* textOf(DiveDetails& d, int value)
{
    switch (value) {
    case ComputerModel:
        return &d.computerModel;
    case ComputerSerial:
        return &d.computerSerial;
    case Suit:
        return &d.suit;
    case Trip:
        return &d.trip;
    }
    return nullptr;
}

// Description and First have no case, as they are not numbers; callers handle them before coming
// here.
std::optional<double>* number(Cylinder& c, int value)
{
    switch (value) {
    case Volume:
        return &c.volume;
    case WorkingPressure:
        return &c.workingPressure;
    case StartPressure:
        return &c.startPressure;
    case EndPressure:
        return &c.endPressure;
    case O2:
        return &c.oxygen;
    case He:
        return &c.helium;
    }
    return nullptr;
}

// The column's name as the summary says it: "weight", "cylinder 2 O2".
QString label(const Column& column)
{
    if (column.cylinder < 0)
        return QString::fromLatin1(singleColumns[column.value].name).toLower();
    // Indexes start at 0 and the shown numbers at 1. The description's row has an empty name, so
    // its label is just "cylinder 2".
    return QStringLiteral("cylinder %1%2")
        .arg(column.cylinder + 1)
        .arg(QString::fromLatin1(cylinderColumns[column.value].name));
}

// Drops values below 0, fractions above 1, and positions beyond 90 or 180 degrees either way. A
// weight of -2 is refused, a latitude of -33.9 is kept.
std::optional<double> inRange(std::optional<double> si, const ValueColumn& column, int value,
                              int cylinder)
{
    if (!si)
        return std::nullopt;
    double limit = HUGE_VAL;
    double lowest = 0.0;
    if (column.quantity == Quantity::Fraction)
        limit = 1.0;
    // The cylinder check is needed because the two enums overlap: without it a start pressure,
    // also index 3, would be held to 90.
    if (cylinder < 0 && (value == Latitude || value == Longitude)) {
        limit = value == Latitude ? 90.0 : 180.0;
        lowest = -limit;
    }
    if (*si < lowest || *si > limit)
        return std::nullopt;
    return si;
}

// Another word gives no value, so that take() reports the cell instead of taking it for a "no".
std::optional<bool> flag(const QString& text)
{
    const QString plain = text.trimmed().toLower();
    if (plain == QLatin1String("yes") || plain == QLatin1String("true")
        || plain == QLatin1String("1"))
        return true;
    if (plain == QLatin1String("no") || plain == QLatin1String("false")
        || plain == QLatin1String("0"))
        return false;
    return std::nullopt;
}

} // namespace

// Gives 13 columns plus 8 per cylinder, so 29 for two cylinders, in the order in which values()
// fills them.
QStringList header(int cylinders, const LogbookUnits& units)
{
    QStringList header;
    for (const ValueColumn& column : singleColumns)
        header << headerOf(QString::fromLatin1(column.name), column, units);
    for (int c = 0; c < cylinders; ++c)
        for (const ValueColumn& column : cylinderColumns)
            header << headerOf(
                QStringLiteral("Cylinder %1%2").arg(c + 1).arg(QString::fromLatin1(column.name)),
                column, units);
    return header;
}

QStringList values(const DiveDetails& details, int cylinders, const LogbookUnits& units)
{
    // A copy, because number() and textOf() hand out pointers that are not const; nothing is
    // changed through them here.
    DiveDetails d = details;
    QStringList values;
    for (int value = 0; value < SingleCount; ++value) {
        const ValueColumn& column = singleColumns[value];
        // The named cases have formats of their own; whatever reaches the default must be known to
        // number() or textOf().
        switch (value) {
        case EntryTime:
            values << d.entryTime;
            break;
        case Duration:
            values << (d.durationSeconds ? QString::number(*d.durationSeconds) : QString());
            break;
        case Rating:
            values << (d.rating ? QString::number(*d.rating) : QString());
            break;
        case Tags:
            values << DetailsText::showTags(d.tags);
            break;
        default:
            values << (column.kind == Kind::Number
                           ? numberText(*number(d, value), column.quantity, units)
                           : *textOf(d, value));
        }
    }
    for (int c = 0; c < cylinders; ++c) {
        // A dive with fewer cylinders than the header gets empty cells for the rest, so that its
        // row keeps the full width.
        const bool there = c < d.cylinders.size();
        Cylinder cylinder = there ? d.cylinders.at(c) : Cylinder();
        for (int value = 0; value < CylinderCount; ++value) {
            const ValueColumn& column = cylinderColumns[value];
            if (!there)
                values << QString();
            else if (value == Description)
                values << cylinder.description;
            else if (value == First)
                // Written for every cylinder a dive has, so that one with no
                // other value still reads back.
                values << (cylinder.breathedFirst ? QStringLiteral("yes") : QStringLiteral("no"));
            else
                values << numberText(*number(cylinder, value), column.quantity, units);
        }
    }
    return values;
}

std::optional<Column> classify(const QString& header)
{
    // Takes the last pair of parentheses as the unit: "Cylinder 2 start pressure (bar)" splits
    // into "Cylinder 2 start pressure" and "bar".
    static const QRegularExpression withUnit(QStringLiteral("^(.*?)\\s*\\(([^()]*)\\)\\s*$"));
    // At most four digits, which keeps toInt() from overflowing.
    static const QRegularExpression cylinder(QStringLiteral("^cylinder\\s+(\\d{1,4})(.*)$"),
                                             QRegularExpression::CaseInsensitiveOption);
    QString name = header.trimmed();
    QString unit;
    const QRegularExpressionMatch unitMatch = withUnit.match(name);
    if (unitMatch.hasMatch()) {
        name = unitMatch.captured(1);
        unit = unitMatch.captured(2).trimmed();
    }

    Column found;
    const ValueColumn* table = singleColumns;
    int count = SingleCount;
    QString rest = name;
    const QRegularExpressionMatch cylinderMatch = cylinder.match(name);
    if (cylinderMatch.hasMatch()) {
        found.cylinder = cylinderMatch.captured(1).toInt() - 1;
        // The header counts from 1, so "Cylinder 0" becomes -1 and is refused. The upper bound
        // also limits how far take() can grow the list of cylinders.
        if (found.cylinder < 0 || found.cylinder >= ImportedDive::MaxEntries)
            return std::nullopt;
        table = cylinderColumns;
        count = CylinderCount;
        rest = cylinderMatch.captured(2);
    }
    // The whole rest must match, its leading space included: "Cylinder 2" leaves an empty rest and
    // finds the description, "Cylinder 2 O2" leaves " O2" and finds row 5.
    for (int value = 0; value < count; ++value) {
        if (rest.compare(QLatin1String(table[value].name), Qt::CaseInsensitive) == 0)
            found.value = value;
    }
    if (found.value < 0)
        return std::nullopt;

    const ValueColumn& column = table[found.value];
    // The unit system stays unset here, which tells take() to use the logbook's.
    if (unit.isEmpty())
        return found;
    if (column.kind == Kind::Seconds)
        return unit == QLatin1String("s") ? std::optional<Column>(found) : std::nullopt;
    // The other kinds are written without a unit, so a header such as "Suit (mm)" is not one of
    // these columns.
    if (column.kind != Kind::Number)
        return std::nullopt;
    for (const bool metric : {true, false}) {
        if (unit.compare(DetailsText::unit(column.quantity, LogbookUnits(metric)),
                         Qt::CaseInsensitive)
            == 0) {
            // Left unset for fractions and degrees: their unit is the same in both systems, so a
            // match says nothing about which one wrote the file.
            if (unitsMatter(column.quantity))
                found.metric = metric;
            return found;
        }
    }
    // A known name with a foreign unit is not claimed, so its numbers cannot be taken in the wrong
    // unit.
    return std::nullopt;
}

// For the kinds that can fail, the field is assigned only after the cell has passed its checks, so
// a refused cell leaves the earlier value alone.
QString take(const Column& column, const QString& text, const LogbookUnits& logbook,
             DiveDetails* details, bool* unitAssumed)
{
    Cylinder* cylinder = nullptr;
    if (column.cylinder >= 0) {
        // Columns may come in any order, so cylinder 3 can be the first and then creates empty
        // entries for 1 and 2. This happens before the cell is read, so even a refused cell leaves
        // its cylinder behind.
        while (details->cylinders.size() <= column.cylinder)
            details->cylinders.append(Cylinder());
        // Taken after the list has grown, since appending can move the elements.
        cylinder = &details->cylinders[column.cylinder];
    }
    const ValueColumn& kind
        = cylinder ? cylinderColumns[column.value] : singleColumns[column.value];
    switch (kind.kind) {
    case Kind::Text:
        *(cylinder ? &cylinder->description : textOf(*details, column.value)) = text;
        return QString();
    case Kind::Number: {
        // A unit in the cell itself still wins over this one, inside cellValue().
        const LogbookUnits units = column.metric ? LogbookUnits(*column.metric) : logbook;
        const std::optional<double> si
            = inRange(cellValue(text, kind.quantity, units), kind, column.value, column.cylinder);
        if (!si)
            return label(column);
        if (!column.metric && unitsMatter(kind.quantity))
            *unitAssumed = true;
        *(cylinder ? number(*cylinder, column.value) : number(*details, column.value)) = *si;
        return QString();
    }
    case Kind::Seconds: {
        const std::optional<double> seconds = ValueText::number(text);
        // The upper bound keeps the value well within what llround() can return.
        if (!seconds || *seconds < 0 || *seconds > 1e12)
            return label(column);
        details->durationSeconds = std::llround(*seconds);
        return QString();
    }
    case Kind::TimeOfDay: {
        const QTime time = ValueText::time(text);
        if (!time.isValid())
            return label(column);
        // Brought to one form with seconds, however the cell wrote it.
        details->entryTime = time.toString(QStringLiteral("HH:mm:ss"));
        return QString();
    }
    case Kind::Rating: {
        const std::optional<double> rating = ValueText::number(text);
        // Takes whole numbers from 0 to 5: 3.5 differs from its floor, 3, and is refused rather
        // than rounded.
        if (!rating || *rating < 0 || *rating > 5 || *rating != std::floor(*rating))
            return label(column);
        details->rating = int(*rating);
        return QString();
    }
    case Kind::Tags:
        details->tags = DetailsText::takeTags(text);
        return QString();
    case Kind::Flag: {
        const std::optional<bool> first = flag(text);
        if (!first)
            return label(column);
        // The pointer is set here, because Kind::Flag occurs only in cylinderColumns.
        cylinder->breathedFirst = *first;
        return QString();
    }
    }
    return QString();
}

} // namespace orvane::CsvDetailsColumns
