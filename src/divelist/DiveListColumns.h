#pragma once

#include "FieldKinds.h"

#include <QString>
#include <QStringList>

namespace orvane::DiveListColumns {

// How a column's cell is shown from the values the list keeps of a dive.
enum class Shown {
    Field, // a field of the dive table, as the main window shows it
    Text,
    Duration, // seconds, as minutes and seconds
    Depth, // metres, in the window's depth unit
    Degrees, // latitude or longitude
    Mass, // kilograms
    Volume, // cubic metres of water volume
    Rating,
    Gas, // the first cylinder's oxygen (and helium beside it)
    Sac, // the dive's surface air consumption (or pressure use beside it)
};

// Every column the list can show, in column order: the dive table's fields
// first, then the dive's details. A column's name is its column in the
// list's slim copy of the logbook.
int count();
QString name(int column);
// The dive table's fields among them, in column order.
const QStringList& fields();
int fieldCount();
bool isField(int column);
// The kind a column sorts by: numbers, dates or text.
FieldKind kindOf(int column);
Shown shownAs(int column);

// The header of a column, with the units the main window shows:
// "Depth (m)", "Water Temperature (ºF)", "Time (TBT) (min)", "Weight (lb)".
QString header(int column, bool metric);

// The values the slim copy keeps beside those shown: the helium fraction
// beside the oxygen one, pressure use per second where no volume is known,
// the depth read as a number, each buddy on a line of its own and the year
// of the date, for the filters and the statistics.
const QStringList& extraValues();
// Every value the slim copy keeps, the columns' first, then extraValues().
QStringList storedValues();

} // namespace orvane::DiveListColumns
