#pragma once

#include <QString>
#include <functional>

namespace orvane {

class Recordset;

// Tools > Generate HTML: the web page of the dive the window shows, filled
// from its fields, written with its profile picture into the web output
// folder. Errors are thrown as RuntimeError; the window reports them.
namespace GenerateHtmlCommand {

// exportProfileImage writes the dive's profile picture beside the page, as
// the window draws it.
void run(Recordset& dive, const QString& htmlPath, const std::function<void()>& exportProfileImage);

} // namespace GenerateHtmlCommand
} // namespace orvane
