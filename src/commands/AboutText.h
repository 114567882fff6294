#pragma once

#include <QString>

namespace orvane {

// The About window's text: twelve lines joined by CR LF, none after the last.
QString AboutText();

} // namespace orvane
