/*
 * Wires three File menu entries to the interchange commands: import, export and import from a
 * folder. Each handler fetches the record set and the units when it is triggered, so a change of
 * units after the start is respected. The folder import has an install function of its own, apart
 * from the other two.
 */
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
    // The window's widget is the connection's context: Qt drops the connection when the widget is
    // destroyed, so the captured reference is not used after that.
    QObject::connect(importAction, &QAction::triggered, &window.widget(), [&window] {
        InterchangeCommands::importDives(&window.widget(), window.records(),
                                         window.showsMetricUnits());
    });

    QAction* exportAction = window.addMenuEntry(FeatureHost::Menu::File, FeatureHost::Place::Export,
                                                QStringLiteral("&Export..."));
    exportAction->setObjectName(QStringLiteral("mnuExportDives"));
    exportAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+E")));
    QObject::connect(exportAction, &QAction::triggered, &window.widget(), [&window] {
        // No row ids are passed, so the whole logbook goes out; the dive list's own export passes
        // its selection here.
        InterchangeCommands::exportDives(&window.widget(), window.records(),
                                         window.showsMetricUnits());
    });
}

void installFolderImportCommand(FeatureHost& window)
{
    QAction* action = window.addMenuEntry(FeatureHost::Menu::File, FeatureHost::Place::FolderImport,
                                          QStringLiteral("Import from &folder..."));
    action->setObjectName(QStringLiteral("mnuImportFolder"));
    QObject::connect(action, &QAction::triggered, &window.widget(), [&window] {
        // Takes the window's shared dialog, so whatever stands in for that dialog answers the
        // folder question too.
        InterchangeCommands::importFolder(&window.widget(), window.records(), window.commonDialog(),
                                          window.showsMetricUnits());
    });
}

} // namespace orvane
