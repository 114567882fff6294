#pragma once

#include <QString>
#include <QVariantList>

namespace orvane {

class LogbookUnits;

namespace DiveListCells {

// The text of a column's cell, from a dive's values as the list's slim copy
// keeps them (DiveListColumns::storedValues() order): fields as the main
// window shows them, details in the window's units.
QString text(const QVariantList& values, int column, const LogbookUnits& units);

// A first cylinder's gas: "Air", "EAN32", "Tx 18/45"; empty without one.
QString gasName(const QVariant& oxygen, const QVariant& helium);

} // namespace DiveListCells
} // namespace orvane
