/*
 * Opens the dive map from the Tools menu and keeps it in step with the dive list. The map pulls
 * the keys of the listed dives through a callback, while an event filter on the main window finds
 * the list and connects its change signal to the map's refresh. Either window may be made first.
 */
#include "FeatureCommands.h"

#include "DiveListWindow.h"
#include "DiveMapWindow.h"
#include "FeatureHost.h"

#include <QAction>
#include <QEvent>

namespace orvane {

namespace {

DiveListWindow* diveListOf(QWidget& main)
{
    return main.findChild<DiveListWindow*>(QString(), Qt::FindDirectChildrenOnly);
}

// The map follows the dive list's search and filters: it learns of the list
// when the list first shows (made later than the map, or before it).
class MapFollowsList : public QObject
{
public:
    MapFollowsList(QWidget& main, DiveMapWindow& map)
        : QObject(&map)
        , m_main(main)
        , m_map(map)
    {
        main.installEventFilter(this);
        // A list made and shown before the map sends no further polish event, so it is looked for
        // right away.
        follow();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Qt sends this to the parent once a child widget is polished, which happens by its first
        // show; by then the child is fully constructed and findChild can match its type.
        if (watched == &m_main && event->type() == QEvent::ChildPolished)
            follow();
        return false;
    }

private:
    void follow()
    {
        DiveListWindow* list = diveListOf(m_main);
        // Other children get polished too; without this check each of them would connect the same
        // list again and multiply the refreshes.
        if (!list || list == m_followed)
            return;
        m_followed = list;
        QObject::connect(list, &DiveListWindow::shownDivesChanged, &m_map, &DiveMapWindow::refresh);
        if (m_map.isVisible())
            m_map.refresh();
    }

    QWidget& m_main;
    DiveMapWindow& m_map;
    DiveListWindow* m_followed = nullptr;
};

DiveMapWindow& mapBeside(FeatureHost& window)
{
    QWidget& main = window.widget();
    if (auto* existing = main.findChild<DiveMapWindow*>(QString(), Qt::FindDirectChildrenOnly))
        return *existing;
    auto shown = [&main]() -> std::optional<std::vector<qint64>> {
        // Looked up at each call, so a list made later counts. No list gives nullopt, whereas a
        // list that shows no dives gives an empty vector: the two must stay distinct.
        const DiveListWindow* list = diveListOf(main);
        if (!list)
            return std::nullopt;
        const QVector<qint64> keys = list->shownDiveKeys();
        return std::vector<qint64>(keys.begin(), keys.end());
    };
    auto* map = new DiveMapWindow(window.records(), shown, &main);
    // Owned by the map, so the filter goes when the map does.
    new MapFollowsList(main, *map);
    return *map;
}

} // namespace

void installDiveMapCommands(FeatureHost& window)
{
    QAction* map = window.addMenuEntry(FeatureHost::Menu::Tools, FeatureHost::Place::DiveMap,
                                       QObject::tr("Dive &map"));
    map->setObjectName(QStringLiteral("mnuDiveMap"));
    QObject::connect(map, &QAction::triggered, &window.widget(),
                     [&window] { mapBeside(window).showAndRaise(); });
}

} // namespace orvane
