/*
 * Puts the dive details entry in the Tools menu and ties the removal of a dive's stored details to
 * the removal of its row. The details window is made on first use as a child of the main window,
 * and later triggers find and raise that same one.
 */
#include "FeatureCommands.h"

#include "DataControl.h"
#include "DetailsStore.h"
#include "DiveDetailsWindow.h"
#include "FeatureHost.h"

#include <QAction>

namespace orvane {

void installDiveDetailsCommands(FeatureHost& window)
{
    // A dive's details go with it, also when no window shows them.
    window.records().setRowRemovalStep(DetailsStore::remove);

    QAction* details
        = window.addMenuEntry(FeatureHost::Menu::Tools, FeatureHost::Place::DiveDetails,
                              QStringLiteral("Dive &details..."));
    details->setObjectName(QStringLiteral("mnuDiveDetails"));
    QObject::connect(details, &QAction::triggered, &window.widget(), [&window] {
        QWidget& main = window.widget();
        auto* shown = main.findChild<DiveDetailsWindow*>(QString(), Qt::FindDirectChildrenOnly);
        // Units are passed as a function, so the window can ask for the current ones instead of
        // keeping those of its creation.
        if (!shown)
            shown = new DiveDetailsWindow(
                window.records(), [&window] { return window.showsMetricUnits(); }, &main);
        shown->showAndRaise();
    });
}

} // namespace orvane
