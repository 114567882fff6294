/*
 * Puts a print entry in the File menu and, when chosen, passes the logbook to the print command.
 */
#include "FeatureCommands.h"

#include "FeatureHost.h"
#include "PrintCommand.h"

#include <QAction>
#include <QWidget>

namespace orvane {

void installPrintCommands(FeatureHost& window)
{
    QAction* print = window.addMenuEntry(FeatureHost::Menu::File, FeatureHost::Place::Print,
                                         QStringLiteral("&Print..."));
    print->setObjectName(QStringLiteral("mnuPrint"));
    print->setShortcut(QKeySequence::fromString(QStringLiteral("Ctrl+P")));
    // Records and units are fetched at each trigger, so a later change of units is followed.
    QObject::connect(print, &QAction::triggered, &window.widget(), [&window] {
        PrintCommand::run(&window.widget(), window.records(), window.showsMetricUnits());
    });
}

} // namespace orvane
