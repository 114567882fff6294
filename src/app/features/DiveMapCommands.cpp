#include "FeatureCommands.h"

#include "DiveListWindow.h"
#include "DiveMapWindow.h"
#include "frmOrvane.h"

#include <QAction>
#include <QEvent>
#include <QMenu>

namespace orvane {

namespace {

DiveListWindow* diveListOf(frmOrvane& main)
{
    return main.findChild<DiveListWindow*>(QString(), Qt::FindDirectChildrenOnly);
}

// The map follows the dive list's search and filters: it learns of the list
// when the list first shows (made later than the map, or before it).
class MapFollowsList : public QObject
{
public:
    MapFollowsList(frmOrvane& main, DiveMapWindow& map)
        : QObject(&map)
        , m_main(main)
        , m_map(map)
    {
        main.installEventFilter(this);
        follow();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &m_main && event->type() == QEvent::ChildPolished)
            follow();
        return false;
    }

private:
    void follow()
    {
        DiveListWindow* list = diveListOf(m_main);
        if (!list || list == m_followed)
            return;
        m_followed = list;
        QObject::connect(list, &DiveListWindow::shownDivesChanged, &m_map, &DiveMapWindow::refresh);
        if (m_map.isVisible())
            m_map.refresh();
    }

    frmOrvane& m_main;
    DiveMapWindow& m_map;
    DiveListWindow* m_followed = nullptr;
};

DiveMapWindow& mapBeside(frmOrvane& main)
{
    if (auto* existing = main.findChild<DiveMapWindow*>(QString(), Qt::FindDirectChildrenOnly))
        return *existing;
    auto shown = [&main]() -> std::optional<std::vector<qint64>> {
        const DiveListWindow* list = diveListOf(main);
        if (!list)
            return std::nullopt;
        const QVector<qint64> keys = list->shownDiveKeys();
        return std::vector<qint64>(keys.begin(), keys.end());
    };
    auto* map = new DiveMapWindow(main.orvaneData(), shown, &main);
    new MapFollowsList(main, *map);
    return *map;
}

} // namespace

void installDiveMapCommands(frmOrvane& window)
{
    QAction* map = window.toolsMenu()->addAction(QObject::tr("Dive &map"));
    map->setObjectName(QStringLiteral("mnuDiveMap"));
    QObject::connect(map, &QAction::triggered, &window,
                     [&window] { mapBeside(window).showAndRaise(); });
}

} // namespace orvane
