/*
 * Puts a publish entry in the Tools menu and, when chosen, passes the logbook to the publish
 * command.
 */
#include "FeatureCommands.h"

#include "FeatureHost.h"
#include "PublishCommand.h"

#include <QAction>
#include <QWidget>

namespace orvane {

void installPublishCommands(FeatureHost& window)
{
    QAction* publish = window.addMenuEntry(FeatureHost::Menu::Tools, FeatureHost::Place::Publish,
                                           QStringLiteral("&Publish logbook..."));
    publish->setObjectName(QStringLiteral("mnuPublishLogbook"));
    // The web folder is asked for at each trigger, so a folder chosen after installation counts.
    QObject::connect(publish, &QAction::triggered, &window.widget(), [&window] {
        PublishCommand::run(&window.widget(), window.records(), window.webFolder(),
                            window.showsMetricUnits());
    });
}

} // namespace orvane
