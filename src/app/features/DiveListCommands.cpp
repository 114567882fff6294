#include "FeatureCommands.h"

#include "DiveListModel.h"
#include "DiveListWindow.h"
#include "InterchangeCommands.h"
#include "StatisticsWindow.h"
#include "frmOrvane.h"

#include <QAction>
#include <QEvent>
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

// The statistics count the dives the dive list shows while it is open and
// its search or filters leave out some.
std::optional<StatisticsWindow::ListedDives> listedDives(frmOrvane& main)
{
    const auto* list = main.findChild<DiveListWindow*>(QString(), Qt::FindDirectChildrenOnly);
    if (!list || !list->isVisible())
        return std::nullopt;
    const DiveListModel* model = list->model();
    if (model->rowCount() >= model->totalDives())
        return std::nullopt;
    StatisticsWindow::ListedDives listed;
    listed.search = model->searchText();
    listed.rowIds = model->shownRowIds();
    return listed;
}

StatisticsWindow& statisticsWindow(frmOrvane& main)
{
    const bool first = !main.findChild<StatisticsWindow*>(QString(), Qt::FindDirectChildrenOnly);
    StatisticsWindow& statistics = windowBeside<StatisticsWindow>(main);
    if (first)
        statistics.countListedDives([&main] { return listedDives(main); });
    return statistics;
}

void refreshShownStatistics(frmOrvane& main)
{
    auto* statistics = main.findChild<StatisticsWindow*>(QString(), Qt::FindDirectChildrenOnly);
    if (statistics && statistics->isVisible())
        statistics->refresh();
}

// Shown statistics count anew when the list's search changes what it shows,
// and when the list opens or closes.
class StatisticsFollowList : public QObject
{
public:
    StatisticsFollowList(frmOrvane& main, DiveListWindow& list)
        : QObject(&list)
        , m_main(main)
    {
        list.installEventFilter(this);
        connect(list.model(), &DiveListModel::countChanged, this,
                [this] { refreshShownStatistics(m_main); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show || event->type() == QEvent::Hide)
            refreshShownStatistics(m_main);
        return QObject::eventFilter(watched, event);
    }

private:
    frmOrvane& m_main;
};

} // namespace

void installDiveListCommands(frmOrvane& window)
{
    QMenu* tools = window.toolsMenu();

    QAction* list = tools->addAction(QObject::tr("Dive &list"));
    list->setObjectName(QStringLiteral("mnuDiveList"));
    list->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    QObject::connect(list, &QAction::triggered, &window, [&window] {
        const bool first
            = !window.findChild<DiveListWindow*>(QString(), Qt::FindDirectChildrenOnly);
        DiveListWindow& list = windowBeside<DiveListWindow>(window);
        if (first) {
            addExportSelected(window, list);
            new StatisticsFollowList(window, list);
        }
        list.showAndRaise();
    });

    QAction* statistics = tools->addAction(QObject::tr("&Statistics"));
    statistics->setObjectName(QStringLiteral("mnuStatistics"));
    QObject::connect(statistics, &QAction::triggered, &window,
                     [&window] { statisticsWindow(window).refreshAndRaise(); });
}

} // namespace orvane
