#pragma once

#include "ImportedDive.h"
#include "LogbookUnits.h"

#include <QMap>
#include <QString>
#include <QVariant>

namespace orvane {

// Turns an imported dive into the values of a logbook row, in the units the
// logbook shows and the forms the store keeps (numbers, ISO dates, the
// profile's text), and a row back into a dive for the writers. The memo
// gets the notes, then a short block of what has no field here.
namespace DiveMapper {

// Field name → stored value; fields the dive does not have are left out.
QMap<QString, QVariant> toRow(const ImportedDive& dive, const LogbookUnits& units);

// The details the dive takes into the details tables: the file's, with the
// time of entry and the exact duration, which have no field of their own.
DiveDetails toDetails(const ImportedDive& dive);

// The memo block's heading.
QString detailsHeading();

// The time of entry a memo's block of imported details gives; invalid when
// it gives none.
QTime timeOfEntry(QStringView memo);

// A row (field name → stored value, any case) and its details as a dive in
// SI units.
ImportedDive fromRow(const QMap<QString, QVariant>& row, const LogbookUnits& units,
                     const DiveDetails& details = {});

} // namespace DiveMapper
} // namespace orvane
