#pragma once

#include <QList>

class QWidget;

namespace orvane {

class CommonDialog;
class DataControl;

// The File menu's Import and Export: ask for a file, run with a progress
// dialog that can be cancelled, then say what was done. What the diver typed
// on the current dive is written first. Failures reach the diver through
// the error reporter; the logbook is then unchanged.
namespace InterchangeCommands {

// Imports a file into the open logbook; the window then shows the first
// imported dive. metric: the units the window shows.
void importDives(QWidget* parent, DataControl& data, bool metric);

// Imports every dive log in a folder the diver picks in the shared dialog
// ("Import from folder") that is not in the logbook yet. The dialog's
// title, filter and file name are left as the other commands set them.
void importFolder(QWidget* parent, DataControl& data, CommonDialog& dialog, bool metric);

// Exports the dives with these rowids (every dive when empty).
void exportDives(QWidget* parent, DataControl& data, bool metric, const QList<qint64>& rowIds = {});

} // namespace InterchangeCommands
} // namespace orvane
