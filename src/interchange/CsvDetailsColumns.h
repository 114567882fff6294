#pragma once

#include "DiveDetails.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace orvane {

class LogbookUnits;

// The columns of a CSV dive list that carry a dive's details, after the
// fields' own columns. Numbers are in the exporting logbook's units, named in
// the header ("Weight (lb)", "Cylinder 2 start pressure (bar)"), written so
// that a logbook in the same units reads back exactly the values it wrote;
// a file from a logbook in the other units is converted on reading.
// Cylinders take one group of columns each: "Cylinder 1", "Cylinder 1
// volume (l)", ... "Cylinder 1 breathed first".
namespace CsvDetailsColumns {

// The header for dives with up to `cylinders` cylinders.
QStringList header(int cylinders, const LogbookUnits& units);
// A dive's values under that header.
QStringList values(const DiveDetails& details, int cylinders, const LogbookUnits& units);

// A column of ours, read from its header.
struct Column
{
    int value = -1; // which value; see the .cpp's tables
    int cylinder = -1; // from 0, for a cylinder's column
    std::optional<bool> metric; // the unit the header names; unset: none
};
// Unset when the header is not one of these columns.
std::optional<Column> classify(const QString& header);

// Puts a cell's text into the details, in the header's unit, or the
// logbook's (`logbook`) when the header names none, then sets
// *unitAssumed. Returns what could not be read ("cylinder 2 start
// pressure"), or an empty text.
QString take(const Column& column, const QString& text, const LogbookUnits& logbook,
             DiveDetails* details, bool* unitAssumed);

} // namespace CsvDetailsColumns
} // namespace orvane
