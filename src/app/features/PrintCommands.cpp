#include "FeatureCommands.h"

#include "PrintCommand.h"
#include "frmOrvane.h"

#include <QAction>
#include <QMenu>

namespace orvane {

void installPrintCommands(frmOrvane& window)
{
    QAction* print = window.fileMenu()->addAction(QStringLiteral("&Print..."));
    print->setObjectName(QStringLiteral("mnuPrint"));
    print->setShortcut(QKeySequence::fromString(QStringLiteral("Ctrl+P")));
    QObject::connect(print, &QAction::triggered, &window, [&window] {
        PrintCommand::run(&window, window.orvaneData(), window.showsMetricUnits());
    });
}

} // namespace orvane
