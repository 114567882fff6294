#include "FeatureCommands.h"

#include "FeatureHost.h"
#include "InterchangeCommands.h"

#include <QAction>
#include <QWidget>

namespace orvane {

void installImportExportCommands(FeatureHost& window)
{
    QAction* importAction = window.addMenuEntry(FeatureHost::Menu::File, FeatureHost::Place::Import,
                                                QStringLiteral("&Import..."));
    importAction->setObjectName(QStringLiteral("mnuImportDives"));
    importAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+I")));
    QObject::connect(importAction, &QAction::triggered, &window.widget(), [&window] {
        InterchangeCommands::importDives(&window.widget(), window.records(),
                                         window.showsMetricUnits());
    });

    QAction* exportAction = window.addMenuEntry(FeatureHost::Menu::File, FeatureHost::Place::Export,
                                                QStringLiteral("&Export..."));
    exportAction->setObjectName(QStringLiteral("mnuExportDives"));
    exportAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+E")));
    QObject::connect(exportAction, &QAction::triggered, &window.widget(), [&window] {
        InterchangeCommands::exportDives(&window.widget(), window.records(),
                                         window.showsMetricUnits());
    });
}

} // namespace orvane
