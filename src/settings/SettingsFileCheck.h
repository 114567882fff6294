#pragma once

#include <QString>

namespace orvane::SettingsFileCheck {

// Looks at the settings file of the root the program keeps its settings
// under ("HKLM") before the settings are read, and repairs a damaged one:
// what could be read of it stays. Returns what the diver needs to know
// (a damaged file and where it was kept, a folder where the file should be),
// empty when the file is sound or not there yet.
QString atStartup();

// Whether the named value of the program's key is stored as something other
// than text, which a read of it as text would turn into nonsense.
bool isStoredAsNonText(const QString& valueName);

} // namespace orvane::SettingsFileCheck
