#pragma once

#include <QString>
#include <QStringList>

namespace orvane {

// The dialog's filter text lists description and pattern pairs separated by
// bars: "Database files (*.mdb)|*.mdb|All Files (*.*)|*.*". The file dialog
// wants one name filter per pair, with the patterns in parentheses.
namespace NameFilters {

QStringList fromFilterText(const QString& filter);

} // namespace NameFilters
} // namespace orvane
