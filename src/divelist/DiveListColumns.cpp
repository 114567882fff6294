/*
 * Describes the columns of the dive list in one table, from which names, sort kinds, cell formats
 * and headers are read. A column's number is its place in that table, and also the place of its
 * value in a stored row. The extra values come after the columns in that row. Reordering the table
 * or the extra names therefore changes the layout that storedValues() gives to its users.
 */
#include "DiveListColumns.h"

#include "LogbookUnits.h"

#include <QCoreApplication>
#include <array>

namespace orvane::DiveListColumns {

namespace {

// One row of the table. A null header marks a dive table field, whose header comes from its name;
// a detail needs a header text, because header() passes it on for translation.
struct Column
{
    const char* name;
    FieldKind kind;
    Shown shown;
    const char* header; // details only: the text before any unit
};

// The dive table's fields keep the headers their captions give them.
constexpr std::array<Column, 23> Columns{{
    {"Dive Number", FieldKind::Number, Shown::Field, nullptr},
    {"Date", FieldKind::Date, Shown::Field, nullptr},
    {"Site Name", FieldKind::Text, Shown::Field, nullptr},
    {"Location", FieldKind::Text, Shown::Field, nullptr},
    {"Dive Buddy", FieldKind::Text, Shown::Field, nullptr},
    {"Depth", FieldKind::Number, Shown::Field, nullptr},
    {"Time (TBT)", FieldKind::Number, Shown::Field, nullptr},
    {"Water Temperature", FieldKind::Number, Shown::Field, nullptr},
    {"Entry Time", FieldKind::Text, Shown::Text,
     QT_TRANSLATE_NOOP("DiveListColumns", "Entry time")},
    {"Duration s", FieldKind::Number, Shown::Duration,
     QT_TRANSLATE_NOOP("DiveListColumns", "Duration")},
    {"Mean Depth m", FieldKind::Number, Shown::Depth,
     QT_TRANSLATE_NOOP("DiveListColumns", "Mean depth")},
    {"Trip", FieldKind::Text, Shown::Text, QT_TRANSLATE_NOOP("DiveListColumns", "Trip")},
    {"Tags", FieldKind::Text, Shown::Text, QT_TRANSLATE_NOOP("DiveListColumns", "Tags")},
    {"Latitude deg", FieldKind::Number, Shown::Degrees,
     QT_TRANSLATE_NOOP("DiveListColumns", "Latitude")},
    {"Longitude deg", FieldKind::Number, Shown::Degrees,
     QT_TRANSLATE_NOOP("DiveListColumns", "Longitude")},
    {"Computer", FieldKind::Text, Shown::Text, QT_TRANSLATE_NOOP("DiveListColumns", "Computer")},
    {"Suit", FieldKind::Text, Shown::Text, QT_TRANSLATE_NOOP("DiveListColumns", "Suit")},
    {"Weight kg", FieldKind::Number, Shown::Mass, QT_TRANSLATE_NOOP("DiveListColumns", "Weight")},
    {"Visibility m", FieldKind::Number, Shown::Depth,
     QT_TRANSLATE_NOOP("DiveListColumns", "Visibility")},
    {"Rating", FieldKind::Number, Shown::Rating, QT_TRANSLATE_NOOP("DiveListColumns", "Rating")},
    {"O2 Fraction", FieldKind::Number, Shown::Gas, QT_TRANSLATE_NOOP("DiveListColumns", "Gas")},
    {"Cylinder Volume m3", FieldKind::Number, Shown::Volume,
     QT_TRANSLATE_NOOP("DiveListColumns", "Cylinder")},
    {"SAC m3/s", FieldKind::Number, Shown::Sac, QT_TRANSLATE_NOOP("DiveListColumns", "SAC")},
}};

constexpr int ColumnCount = int(Columns.size());
// The number of leading table rows that are dive table fields. It is not derived from the table,
// so adding or removing a field means changing it too, and fields must stay ahead of the details.
constexpr int FieldCount = 8;

// Looks up a text marked with QT_TRANSLATE_NOOP in the table. The context must be the same in both
// places, or the translation is not found.
QString tr(const char* text)
{
    return QCoreApplication::translate("DiveListColumns", text);
}

} // namespace

int count()
{
    return ColumnCount;
}

QString name(int column)
{
    // The range check comes before the cast to size_t, which would turn -1 into a huge index.
    return column >= 0 && column < ColumnCount ? QString::fromLatin1(Columns[size_t(column)].name)
                                               : QString();
}

const QStringList& fields()
{
    // Built on the first call and kept, so the returned reference stays valid.
    static const QStringList names = [] {
        QStringList list;
        for (int i = 0; i < FieldCount; ++i)
            list << name(i);
        return list;
    }();
    return names;
}

int fieldCount()
{
    return FieldCount;
}

bool isField(int column)
{
    return column >= 0 && column < FieldCount;
}

// A column out of range counts as text, here and in shownAs().
FieldKind kindOf(int column)
{
    return column >= 0 && column < ColumnCount ? Columns[size_t(column)].kind : FieldKind::Text;
}

Shown shownAs(int column)
{
    return column >= 0 && column < ColumnCount ? Columns[size_t(column)].shown : Shown::Text;
}

// Fields and details get their headers in different ways. Three fields have fixed texts with a
// unit, and the others show their name as it is. Details show their translated text, with a unit
// for depths, masses and volumes: column 17 is "Weight" with the mass unit.
QString header(int column, bool metric)
{
    const QString field = name(column);
    // U+00BA, as the main window's unit labels spell it.
    if (field == QLatin1String("Depth"))
        return metric ? QStringLiteral("Depth (m)") : QStringLiteral("Depth (ft)");
    if (field == QLatin1String("Water Temperature"))
        return metric ? QStringLiteral("Water Temperature (\u00baC)")
                      : QStringLiteral("Water Temperature (\u00baF)");
    // Minutes in both unit systems, so metric plays no part.
    if (field == QLatin1String("Time (TBT)"))
        return QStringLiteral("Time (TBT) (min)");
    // Must come before the table is read below: fields have no header text there, and a column out
    // of range has no row.
    if (isField(column) || column < 0 || column >= ColumnCount)
        return field;
    const QString text = tr(Columns[size_t(column)].header);
    const LogbookUnits units(metric);
    switch (shownAs(column)) {
    // Covers visibility as well as mean depth, since both are stored in metres and shown as
    // depths.
    case Shown::Depth:
        return QStringLiteral("%1 (%2)").arg(text, units.depthUnit());
    case Shown::Mass:
        return QStringLiteral("%1 (%2)").arg(text, units.massUnit());
    case Shown::Volume:
        return QStringLiteral("%1 (%2)").arg(text, units.volumeUnit());
    // Durations, degrees and SAC, among others, get no unit in the header.
    default:
        return text;
    }
}

// The order fixes where each value is stored, as DiveListCells finds them by their index here.
const QStringList& extraValues()
{
    static const QStringList names = {
        QStringLiteral("He Fraction"), QStringLiteral("SAC Pa/s"), QStringLiteral("Depth Number"),
        QStringLiteral("Buddies"),     QStringLiteral("Year"),
    };
    return names;
}

// Gives 28 names: the 23 columns at 0 to 22, then the five extra values, so that "Year" is at 27.
QStringList storedValues()
{
    QStringList names;
    for (int i = 0; i < ColumnCount; ++i)
        names << name(i);
    return names + extraValues();
}

} // namespace orvane::DiveListColumns
