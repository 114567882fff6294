#include "FeatureCommands.h"

#include "InterchangeCommands.h"
#include "frmOrvane.h"

#include <QAction>
#include <QMenu>

namespace orvane {

void installImportExportCommands(frmOrvane& window)
{
    QMenu* menu = window.fileMenu();
    QAction* importAction = menu->addAction(QStringLiteral("&Import..."));
    importAction->setObjectName(QStringLiteral("mnuImportDives"));
    importAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+I")));
    QObject::connect(importAction, &QAction::triggered, &window, [&window] {
        InterchangeCommands::importDives(&window, window.orvaneData(), window.showsMetricUnits());
    });

    QAction* exportAction = menu->addAction(QStringLiteral("&Export..."));
    exportAction->setObjectName(QStringLiteral("mnuExportDives"));
    exportAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+E")));
    QObject::connect(exportAction, &QAction::triggered, &window, [&window] {
        InterchangeCommands::exportDives(&window, window.orvaneData(), window.showsMetricUnits());
    });
}

} // namespace orvane

namespace orvane {

void installFolderImportCommand(frmOrvane& window)
{
    QAction* action = window.fileMenu()->addAction(QStringLiteral("Import from &folder..."));
    action->setObjectName(QStringLiteral("mnuImportFolder"));
    QObject::connect(action, &QAction::triggered, &window, [&window] {
        InterchangeCommands::importFolder(&window, window.orvaneData(), window.dlgCommonDialog(),
                                          window.showsMetricUnits());
    });
}

} // namespace orvane
