#include "FeatureCommands.h"

#include "DiveListWindow.h"
#include "InterchangeCommands.h"
#include "StatisticsWindow.h"
#include "frmOrvane.h"

#include <QAction>
#include <QMenu>
#include <QTableView>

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

// The list's own command: the dives selected in it go out as Export would
// write the whole logbook.
void addExportSelected(frmOrvane& main, DiveListWindow& list)
{
    auto* exportSelected = new QAction(QObject::tr("&Export selected dives..."), &list);
    exportSelected->setObjectName(QStringLiteral("mnuExportSelected"));
    QObject::connect(exportSelected, &QAction::triggered, &list, [&main, &list] {
        const QList<qint64> rowIds = list.selectedRowIds();
        if (!rowIds.isEmpty())
            InterchangeCommands::exportDives(&list, main.orvaneData(), main.showsMetricUnits(),
                                             rowIds);
    });
    list.table()->addAction(exportSelected);
    list.table()->setContextMenuPolicy(Qt::ActionsContextMenu);
}

} // namespace

void installDiveListCommands(frmOrvane& window)
{
    QMenu* tools = window.toolsMenu();

    QAction* list = tools->addAction(QObject::tr("Dive &list"));
    list->setObjectName(QStringLiteral("mnuDiveList"));
    list->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    QObject::connect(list, &QAction::triggered, &window,
                     [&window] {
                         const bool first = !window.findChild<DiveListWindow*>(
                             QString(), Qt::FindDirectChildrenOnly);
                         DiveListWindow& list = windowBeside<DiveListWindow>(window);
                         if (first)
                             addExportSelected(window, list);
                         list.showAndRaise();
                     });

    QAction* statistics = tools->addAction(QObject::tr("&Statistics"));
    statistics->setObjectName(QStringLiteral("mnuStatistics"));
    QObject::connect(statistics, &QAction::triggered, &window,
                     [&window] { windowBeside<StatisticsWindow>(window).refreshAndRaise(); });
}

} // namespace orvane
