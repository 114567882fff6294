#pragma once

#include <functional>

class QPrinter;
class QWidget;

namespace orvane {

class DataControl;

// File > Print: logbook pages for the dive shown, a range of dives or all of
// them, through the standard print dialog, which also offers a PDF file. The
// dialog's pages are the dives in the logbook's order (page n is dive n of
// the logbook, one page each); "Current page" is the dive shown.
namespace PrintCommand {

void run(QWidget* parent, DataControl& data, bool metricUnits);

// Tests stand in for the print dialog: they set the printer up (a PDF file,
// a range) and accept (true) or cancel (false).
using DialogStandIn = std::function<bool(QPrinter& printer)>;
void setDialogForTesting(DialogStandIn standIn);

} // namespace PrintCommand
} // namespace orvane
