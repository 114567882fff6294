#pragma once

#include "PrintChoice.h"
#include "ScopedTestHook.h"

#include <functional>

class QPrinter;
class QWidget;

namespace orvane {

class DataControl;

// File > Print: logbook pages for the dive shown, all dives, or the dives of
// a range of dive numbers or dates, one signed page per dive or as a compact
// logbook summary. The dives and the layout are chosen first, then the
// printer (or a PDF file) in the standard print dialog. Only the dives
// printed are read from the logbook, and of those only the fields printed.
namespace PrintCommand {

void run(QWidget* parent, DataControl& data, bool metricUnits);

// Tests stand in for the two dialogs: the first chooses the dives and the
// layout, the second sets the printer up (a PDF file); each accepts (true)
// or cancels (false).
using ChoiceStandIn = std::function<bool(PrintChoice& choice)>;
class ChoiceForTesting : public ScopedTestHook<ChoiceStandIn>
{
public:
    explicit ChoiceForTesting(ChoiceStandIn standIn);
};
using DialogStandIn = std::function<bool(QPrinter& printer)>;
class DialogForTesting : public ScopedTestHook<DialogStandIn>
{
public:
    explicit DialogForTesting(DialogStandIn standIn);
};

} // namespace PrintCommand
} // namespace orvane
