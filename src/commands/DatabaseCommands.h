#pragma once

#include "SettingsWriteReport.h"

class QWidget;

namespace orvane {

class CommonDialog;
class DataControl;

// The File menu's Open and Save commands. Store and copy failures come out
// as RuntimeError; a cancelled dialog changes nothing.
namespace DatabaseCommands {

// Asks for a logbook, remembers it for the next start and opens it. The name
// is remembered before the file is opened, so a file that fails to open is
// still the one tried at the next start; a name that cannot be remembered
// goes to the report. True when a logbook was opened, false when the dialog
// was cancelled.
bool Open(CommonDialog& dlg, DataControl& data, QWidget* parent,
          const SettingsWriteReport& report = {});

// Copies the open logbook, pending edits included, to a file the diver picks
// and goes on working in the copy. The remembered logbook stays as it is.
void SaveAs(CommonDialog& dlg, DataControl& data, QWidget* parent);

} // namespace DatabaseCommands
} // namespace orvane
