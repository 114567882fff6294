#pragma once

#include <QString>

namespace orvane {

// Where Orvane keeps what it remembers between runs: "orvane/" under the
// user's configuration folder ($XDG_CONFIG_HOME or ~/.config).
namespace ConfigFolder {
QString path(); // .../orvane
QString registryFolder(); // .../orvane/registry
QString windowsFolder(); // .../orvane/windows, where bare INI file names live
} // namespace ConfigFolder

} // namespace orvane
