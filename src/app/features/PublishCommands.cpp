#include "FeatureCommands.h"

#include "PublishCommand.h"
#include "frmOrvane.h"

#include <QAction>
#include <QMenu>

namespace orvane {

void installPublishCommands(frmOrvane& window)
{
    QAction* publish = window.toolsMenu()->addAction(QStringLiteral("&Publish logbook..."));
    publish->setObjectName(QStringLiteral("mnuPublishLogbook"));
    QObject::connect(publish, &QAction::triggered, &window, [&window] {
        PublishCommand::run(&window, window.orvaneData(), window.HTMLPath(),
                            window.showsMetricUnits());
    });
}

} // namespace orvane
