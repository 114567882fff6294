#pragma once

#include <QString>

namespace orvane {

// Where the diver's own logbook and web pages live when the program is
// installed where the diver may not write: "orvane/" under the user's data
// folder ($XDG_DATA_HOME or ~/.local/share).
namespace DataFolder {

QString path(); // .../orvane

// The folder whose logbook and "Orvane Web/" folder the load step takes by
// default: the program folder when it may be written, as it always was;
// otherwise the data folder, made on first use with copies of the program
// folder's empty logbook "orvane.mdb" and its "Orvane Web/" folder. A file
// already there is never replaced.
QString forDefaults(const QString& programFolder);

} // namespace DataFolder
} // namespace orvane
