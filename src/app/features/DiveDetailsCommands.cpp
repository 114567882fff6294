#include "FeatureCommands.h"

#include "DataControl.h"
#include "DetailsStore.h"
#include "DiveDetailsWindow.h"
#include "frmOrvane.h"

#include <QAction>
#include <QMenu>

namespace orvane {

void installDiveDetailsCommands(frmOrvane& window)
{
    // A dive's details go with it, also when no window shows them.
    window.orvaneData().setRowRemovalStep(DetailsStore::remove);

    QAction* details = window.toolsMenu()->addAction(QStringLiteral("Dive &details..."));
    details->setObjectName(QStringLiteral("mnuDiveDetails"));
    QObject::connect(details, &QAction::triggered, &window, [&window] {
        auto* shown = window.findChild<DiveDetailsWindow*>(QString(), Qt::FindDirectChildrenOnly);
        if (!shown)
            shown = new DiveDetailsWindow(
                window.orvaneData(), [&window] { return window.showsMetricUnits(); }, &window);
        shown->showAndRaise();
    });
}

} // namespace orvane
