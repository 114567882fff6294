#pragma once

#include "DiveSites.h"
#include "LogbookObserver.h"

#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

namespace orvane {

class DataControl;
class MapCanvas;
class SiteReader;
class TileSource;

// The "Dive map" window: every site with a position as a pin on the
// offline world map, and the dives of the site clicked (number, date,
// depth). Choosing a dive shows it in the main window, as the dive list
// does. When the dive list is there, the map shows the sites of the dives it
// shows; otherwise every dive's.
class DiveMapWindow : public QWidget, public LogbookObserver
{
    Q_OBJECT

public:
    // shownDives gives the rowids the dive list shows, or nothing when every
    // dive counts.
    using ShownDives = std::function<std::optional<std::vector<qint64>>()>;

    DiveMapWindow(DataControl& logbook, ShownDives shownDives, QWidget* parent = nullptr);
    ~DiveMapWindow() override;

    void showAndRaise();
    // Shows the sites of the dives shown (they changed), reading them again
    // first when the logbook changed. The window shows at once: the sites
    // are read on a thread of their own and the pins come when they are read.
    void refresh();
    // Whether the pins wait for sites being read.
    bool isReadingSites() const;

    MapCanvas* canvas() const { return m_canvas; }
    QTreeWidget* diveList() const { return m_dives; }
    QLabel* siteLine() const { return m_site; }
    QLabel* attributionLine() const { return m_attribution; }
    TileSource* tiles() const { return m_tiles; }

    // LogbookObserver
    void logbookOpened(const QString& path) override;
    void logbookClosed() override;
    void rowWritten(qint64 rowId) override;
    void rowDeleted(qint64 rowId) override;
    void dataControlDestroyed() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void scheduleRefresh();
    void sitesRead(const std::vector<DiveSite>& sites);
    void showShownSites();
    void showSites(const std::vector<int>& sites);
    void chooseDive(QTreeWidgetItem* item);
    void editTileSettings();
    void applyTileSettings();

    DataControl* m_data;
    ShownDives m_shownDives;
    MapCanvas* m_canvas;
    QLabel* m_site;
    QTreeWidget* m_dives;
    QLabel* m_attribution;
    TileSource* m_tiles;
    SiteReader* m_reader;
    std::vector<DiveSite> m_allSites;
    bool m_sitesRead = false; // m_allSites holds the logbook as it is
    bool m_logbookChanged = true; // since the last reading began
    bool m_refreshPending = false;
};

} // namespace orvane
