#include "FeatureCommands.h"

#include "DiveListWindow.h"
#include "StatisticsWindow.h"
#include "frmOrvane.h"

#include <QAction>
#include <QMenu>

namespace orvane {

namespace {

// The one window of its kind beside the main window, made when first asked
// for and kept (hidden when closed) so that it goes on following the logbook.
template <typename Window> Window& windowBeside(frmOrvane& main)
{
    if (auto* existing = main.findChild<Window*>(QString(), Qt::FindDirectChildrenOnly))
        return *existing;
    return *new Window(
        main.orvaneData(), [&main] { return main.showsMetricUnits(); }, &main);
}

} // namespace

void installDiveListCommands(frmOrvane& window)
{
    QMenu* tools = window.toolsMenu();

    QAction* list = tools->addAction(QObject::tr("Dive &list"));
    list->setObjectName(QStringLiteral("mnuDiveList"));
    list->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    QObject::connect(list, &QAction::triggered, &window,
                     [&window] { windowBeside<DiveListWindow>(window).showAndRaise(); });

    QAction* statistics = tools->addAction(QObject::tr("&Statistics"));
    statistics->setObjectName(QStringLiteral("mnuStatistics"));
    QObject::connect(statistics, &QAction::triggered, &window,
                     [&window] { windowBeside<StatisticsWindow>(window).refreshAndRaise(); });
}

} // namespace orvane
