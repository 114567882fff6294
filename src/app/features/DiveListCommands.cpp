#include "FeatureCommands.h"

#include "DiveListWindow.h"
#include "FeatureHost.h"
#include "InterchangeCommands.h"
#include "StatisticsWindow.h"

#include <QAction>
#include <QTableView>

namespace orvane {

namespace {

// The one window of its kind beside the main window, made when first asked
// for and kept (hidden when closed) so that it goes on following the logbook.
template <typename Window> Window& windowBeside(FeatureHost& main)
{
    if (auto* existing = main.widget().findChild<Window*>(QString(), Qt::FindDirectChildrenOnly))
        return *existing;
    return *new Window(
        main.records(), [&main] { return main.showsMetricUnits(); }, &main.widget());
}

// The list's own command: the dives selected in it go out as Export would
// write the whole logbook.
void addExportSelected(FeatureHost& main, DiveListWindow& list)
{
    auto* exportSelected = new QAction(QObject::tr("&Export selected dives..."), &list);
    exportSelected->setObjectName(QStringLiteral("mnuExportSelected"));
    QObject::connect(exportSelected, &QAction::triggered, &list, [&main, &list] {
        const QList<qint64> rowIds = list.selectedRowIds();
        if (!rowIds.isEmpty())
            InterchangeCommands::exportDives(&list, main.records(), main.showsMetricUnits(),
                                             rowIds);
    });
    list.table()->addAction(exportSelected);
    list.table()->setContextMenuPolicy(Qt::ActionsContextMenu);
}

} // namespace

void installDiveListCommands(FeatureHost& window)
{
    QAction* list = window.addMenuEntry(FeatureHost::Menu::Tools, FeatureHost::Place::DiveList,
                                        QObject::tr("Dive &list"));
    list->setObjectName(QStringLiteral("mnuDiveList"));
    list->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    QObject::connect(list, &QAction::triggered, &window.widget(), [&window] {
        const bool first
            = !window.widget().findChild<DiveListWindow*>(QString(), Qt::FindDirectChildrenOnly);
        DiveListWindow& list = windowBeside<DiveListWindow>(window);
        if (first)
            addExportSelected(window, list);
        list.showAndRaise();
    });

    QAction* statistics = window.addMenuEntry(
        FeatureHost::Menu::Tools, FeatureHost::Place::Statistics, QObject::tr("&Statistics"));
    statistics->setObjectName(QStringLiteral("mnuStatistics"));
    QObject::connect(statistics, &QAction::triggered, &window.widget(),
                     [&window] { windowBeside<StatisticsWindow>(window).refreshAndRaise(); });
}

} // namespace orvane
