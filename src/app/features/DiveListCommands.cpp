#include "FeatureCommands.h"

#include "DiveListModel.h"
#include "DiveListWindow.h"
#include "FeatureHost.h"
#include "InterchangeCommands.h"
#include "StatisticsWindow.h"

#include <QAction>
#include <QEvent>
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

// The statistics count the dives the dive list shows while it is open and
// its search or filters leave out some.
std::optional<StatisticsWindow::ListedDives> listedDives(FeatureHost& main)
{
    const auto* list
        = main.widget().findChild<DiveListWindow*>(QString(), Qt::FindDirectChildrenOnly);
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

StatisticsWindow& statisticsWindow(FeatureHost& main)
{
    const bool first
        = !main.widget().findChild<StatisticsWindow*>(QString(), Qt::FindDirectChildrenOnly);
    StatisticsWindow& statistics = windowBeside<StatisticsWindow>(main);
    if (first)
        statistics.countListedDives([&main] { return listedDives(main); });
    return statistics;
}

void refreshShownStatistics(FeatureHost& main)
{
    auto* statistics
        = main.widget().findChild<StatisticsWindow*>(QString(), Qt::FindDirectChildrenOnly);
    if (statistics && statistics->isVisible())
        statistics->refresh();
}

// Shown statistics count anew when the list's search changes what it shows,
// and when the list opens or closes.
class StatisticsFollowList : public QObject
{
public:
    StatisticsFollowList(FeatureHost& main, DiveListWindow& list)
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
    FeatureHost& m_main;
};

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
        DiveListWindow& shown = windowBeside<DiveListWindow>(window);
        if (first) {
            addExportSelected(window, shown);
            new StatisticsFollowList(window, shown);
        }
        shown.showAndRaise();
    });

    QAction* statistics = window.addMenuEntry(
        FeatureHost::Menu::Tools, FeatureHost::Place::Statistics, QObject::tr("&Statistics"));
    statistics->setObjectName(QStringLiteral("mnuStatistics"));
    QObject::connect(statistics, &QAction::triggered, &window.widget(),
                     [&window] { statisticsWindow(window).refreshAndRaise(); });
}

} // namespace orvane
