/*
 * Shows dive sites as pins beside a list of the dives at the pin clicked. Logbook changes arrive
 * as observer calls and pass through scheduleRefresh and refresh to the SiteReader, whose signal
 * brings the sites back to sitesRead; showShownSites then filters them and hands them to the
 * canvas. A click on the canvas goes to showSites, which fills the list, and activating a row
 * there moves the logbook to that dive. The flags m_sitesRead, m_logbookChanged and
 * m_refreshPending decide whether a refresh reads again, only filters, or waits.
 */
#include "DiveMapWindow.h"

#include "CountryBorders.h"
#include "DataControl.h"
#include "ErrorReporter.h"
#include "MapCanvas.h"
#include "PositionText.h"
#include "ReadOnlyLogbook.h"
#include "SiteReader.h"
#include "TileSettingsDialog.h"
#include "TileSource.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QShortcut>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace orvane {

namespace {

// Keeps the rowid on column 0 of each list row, where chooseDive reads it back.
constexpr int RowIdRole = Qt::UserRole + 1;

QToolButton* toolButton(const QString& text, const QString& name, const QString& tip,
                        QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setObjectName(name);
    button->setToolTip(tip);
    // Clicking a button leaves the keyboard focus on the canvas, so its + and - and arrow keys go
    // on working.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

DiveMapWindow::DiveMapWindow(DataControl& logbook, ShownDives shownDives, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_data(&logbook)
    , m_shownDives(std::move(shownDives))
    , m_canvas(new MapCanvas(this))
    , m_site(new QLabel(this))
    , m_dives(new QTreeWidget(this))
    , m_attribution(new QLabel(this))
    , m_tiles(new TileSource(this))
    , m_reader(new SiteReader(this))
{
    setObjectName(QStringLiteral("frmDiveMap"));
    setWindowTitle(tr("Dive map"));
    resize(980, 600);

    m_site->setObjectName(QStringLiteral("lblSite"));
    m_site->setWordWrap(true);
    m_site->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_site->setText(tr("Click a pin to see the dives of its site."));

    m_dives->setObjectName(QStringLiteral("lstSiteDives"));
    m_dives->setRootIsDecorated(false);
    m_dives->setHeaderLabels({tr("No."), tr("Date"), tr("Depth")});
    m_dives->header()->setStretchLastSection(true);
    connect(m_dives, &QTreeWidget::itemActivated, this, &DiveMapWindow::chooseDive);

    m_attribution->setObjectName(QStringLiteral("lblAttribution"));
    // The credit is free text from the settings, so markup in it is shown as typed.
    m_attribution->setTextFormat(Qt::PlainText);
    m_attribution->setWordWrap(true);

    auto* zoomIn
        = toolButton(QStringLiteral("+"), QStringLiteral("cmdZoomIn"), tr("Zoom in (+)"), this);
    auto* zoomOut = toolButton(QStringLiteral("\u2212"), QStringLiteral("cmdZoomOut"),
                               tr("Zoom out (-)"), this);
    auto* home = toolButton(tr("All sites"), QStringLiteral("cmdAllSites"),
                            tr("Show every site (Home)"), this);
    auto* tiles = toolButton(tr("Online tiles..."), QStringLiteral("cmdTileSettings"),
                             tr("Draw the map from an online tile service"), this);
    connect(zoomIn, &QToolButton::clicked, m_canvas, [this] { m_canvas->zoomBy(1); });
    connect(zoomOut, &QToolButton::clicked, m_canvas, [this] { m_canvas->zoomBy(-1); });
    connect(home, &QToolButton::clicked, m_canvas, &MapCanvas::showAllSites);
    connect(tiles, &QToolButton::clicked, this, &DiveMapWindow::editTileSettings);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(zoomIn);
    buttons->addWidget(zoomOut);
    buttons->addWidget(home);
    buttons->addStretch(1);
    buttons->addWidget(tiles);

    auto* mapSide = new QWidget(this);
    auto* mapLayout = new QVBoxLayout(mapSide);
    mapLayout->setContentsMargins(0, 0, 0, 0);
    mapLayout->addLayout(buttons);
    mapLayout->addWidget(m_canvas, 1);
    mapLayout->addWidget(m_attribution);

    auto* listSide = new QWidget(this);
    auto* listLayout = new QVBoxLayout(listSide);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->addWidget(m_site);
    listLayout->addWidget(m_dives, 1);

    auto* splitter = new QSplitter(this);
    splitter->addWidget(mapSide);
    splitter->addWidget(listSide);
    // The map takes three parts of the room to the list's one when the window is resized.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter);

    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
    connect(m_canvas, &MapCanvas::sitesClicked, this, &DiveMapWindow::showSites);

    connect(m_reader, &SiteReader::sitesRead, this, [this](const std::vector<DiveSite>& sites) {
        // A logbook closed while it was read has no sites.
        if (m_data && m_data->isOpen())
            sitesRead(sites);
    });
    connect(m_reader, &SiteReader::failed, this,
            [this](const RuntimeError& error) { ErrorReporter::report(this, error); });

    m_canvas->setTiles(m_tiles);
    applyTileSettings();
    // Registered last, when the widgets that an observer call reaches exist. No sites are read
    // here; the first showEvent starts that.
    m_data->addObserver(this);
}

DiveMapWindow::~DiveMapWindow()
{
    // Null when the data control was destroyed before this window.
    if (m_data)
        m_data->removeObserver(this);
}

void DiveMapWindow::showAndRaise()
{
    show();
    raise();
    activateWindow();
    m_canvas->setFocus();
}

void DiveMapWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Changes made while the window was hidden were only marked by scheduleRefresh; they are
    // caught up with here.
    refresh();
}

// Marks the sites as out of date at once, but refreshes only a visible window, and only when
// control is back in the event loop. 500 rows written in one go come through here 500 times and
// lead to one refresh.
void DiveMapWindow::scheduleRefresh()
{
    m_sitesRead = false;
    m_logbookChanged = true;
    if (!isVisible() || m_refreshPending)
        return;
    // Many rows written at once (an import) read the sites once.
    m_refreshPending = true;
    QTimer::singleShot(0, this, [this] {
        m_refreshPending = false;
        refresh();
    });
}

// Takes the cheapest way that will do: sites already read are only filtered again, a closed
// logbook empties the map without a reading, and otherwise a reading starts whose result comes
// back through sitesRead. A failed reading leaves m_sitesRead false, so the next call tries again.
void DiveMapWindow::refresh()
{
    if (m_sitesRead) {
        showShownSites();
        return;
    }
    if (!m_data || !m_data->isOpen()) {
        sitesRead({});
        return;
    }
    // The list's filter changing during a reading is applied when it ends.
    if (m_reader->isReading() && !m_logbookChanged)
        return;
    // Cleared before the reading starts, so a change made during it sets the flag again and gets
    // past the test above.
    m_logbookChanged = false;
    // The pins shown stay until the new ones are read.
    m_reader->read(m_data->DatabaseName());
}

// A refresh waiting in the timer counts too, since its reading has yet to begin.
bool DiveMapWindow::isReadingSites() const
{
    return m_reader->isReading() || m_refreshPending;
}

void DiveMapWindow::sitesRead(const std::vector<DiveSite>& sites)
{
    m_allSites = sites;
    m_sitesRead = true;
    showShownSites();
}

void DiveMapWindow::showShownSites()
{
    // No value means no filter. An empty list is a filter like any other and goes to
    // DiveSites::only.
    std::optional<std::vector<qint64>> shown = m_shownDives ? m_shownDives() : std::nullopt;
    if (shown) {
        std::sort(shown->begin(), shown->end());
        m_canvas->setSites(DiveSites::only(m_allSites, *shown));
    } else {
        m_canvas->setSites(m_allSites);
    }
    // The dives listed belong to a pin of the former set, which may be gone now.
    m_dives->clear();
}

void DiveMapWindow::showSites(const std::vector<int>& sites)
{
    m_dives->clear();
    if (sites.empty() || !m_data || !m_data->isOpen())
        return;
    // The indexes count in the canvas's list, which may be filtered, and not in m_allSites: if ten
    // sites were read and only the last is shown, its index here is 0, not 9.
    const std::vector<DiveSite>& all = m_canvas->sites();
    QStringList lines;
    std::vector<qint64> rowIds;
    for (const int index : sites) {
        const DiveSite& site = all[size_t(index)];
        QString line = site.name.isEmpty() ? tr("(no site name)") : site.name;
        line += QStringLiteral(" \u2014 ") + PositionText::show(site.position);
        const QString country = CountryBorders::shipped().describe(site.position);
        if (!country.isEmpty())
            line += QStringLiteral(", ") + country;
        lines << line;
        // A cluster can hold several sites; their dives are gathered into one list, while each
        // site keeps its own line of text above it.
        rowIds.insert(rowIds.end(), site.dives.begin(), site.dives.end());
    }
    m_site->setText(lines.join(u'\n'));
    ErrorReporter::guarded(this, [&] {
        const ReadOnlyLogbook logbook(m_data->DatabaseName());
        for (const SiteDive& dive : DiveSites::describe(logbook, rowIds)) {
            // Given the tree as parent, the item belongs to it and goes with the next clear().
            auto* item = new QTreeWidgetItem(m_dives, {dive.number, dive.date, dive.depth});
            item->setData(0, RowIdRole, dive.rowId);
            item->setTextAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
            item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        }
    });
}

void DiveMapWindow::chooseDive(QTreeWidgetItem* item)
{
    // A row without a stored rowid gives 0, which is taken as no dive.
    const qint64 rowId = item ? item->data(0, RowIdRole).toLongLong() : 0;
    if (!m_data || rowId == 0)
        return;
    // Moving writes what is pending on the dive shown first.
    ErrorReporter::guarded(this, [&] { m_data->recordset().MoveTo(rowId); });
}

void DiveMapWindow::editTileSettings()
{
    // On the heap because open() returns at once; the dialog deletes itself when it closes.
    auto* dialog = new TileSettingsDialog(TileSource::load(), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The dialog is accepted only after it has saved, so loading the settings again finds the new
    // values.
    connect(dialog, &QDialog::accepted, this, &DiveMapWindow::applyTileSettings);
    dialog->open();
}

void DiveMapWindow::applyTileSettings()
{
    // Read from the stored settings both at construction and after the dialog, so the two cases
    // share one path.
    m_tiles->setSettings(TileSource::load());
    const bool on = m_tiles->isOn();
    m_attribution->setVisible(on);
    // Without a credit the template itself is shown, so the source of the tiles can still be seen.
    m_attribution->setText(on ? (m_tiles->settings().attribution.isEmpty()
                                     ? tr("Map tiles: %1").arg(m_tiles->settings().urlTemplate)
                                     : m_tiles->settings().attribution)
                              : QString());
    // setSettings emits no signal, so the repaint is asked for here.
    m_canvas->update();
}

// The observer calls below pass over the path or rowid they are given: any change leads to all
// sites being read again.
void DiveMapWindow::logbookOpened(const QString&)
{
    scheduleRefresh();
}

void DiveMapWindow::logbookClosed()
{
    scheduleRefresh();
}

void DiveMapWindow::rowWritten(qint64)
{
    scheduleRefresh();
}

void DiveMapWindow::rowDeleted(qint64)
{
    scheduleRefresh();
}

void DiveMapWindow::dataControlDestroyed()
{
    // From here on the tests of m_data keep the window off the destroyed object, and the
    // destructor skips removeObserver.
    m_data = nullptr;
}

} // namespace orvane
