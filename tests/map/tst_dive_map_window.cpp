/*
 * Drives the real main window over a logbook file written for the test, and checks the map window,
 * the details window and the tile download against that file. A test usually fills the logbook,
 * starts the window, opens the map through its menu action and waits until isReadingSites() turns
 * false, because the sites are read on another thread. Until that wait ends, the canvas has no
 * pins to compare or click. The tile tests also run a small HTTP server in the same process and
 * point the cache at a temporary folder, and both must be set up before the window starts.
 */
#include "AppFixture.h"
#include "InterchangeFixture.h"
#include "MapFixture.h"
#include "ScopedEnvironment.h"

#include "DataControl.h"
#include "DiveDetailsWindow.h"
#include "DiveFiles.h"
#include "DiveListModel.h"
#include "DiveListWindow.h"
#include "DiveMapWindow.h"
#include "LogbookImport.h"
#include "LogbookUnits.h"
#include "MapCanvas.h"
#include "PlaceOnMapDialog.h"
#include "SiteReader.h"
#include "TileSource.h"
#include "frmOrvane.h"
#include "ui_frmOrvane.h"

#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTreeWidget>
#include <QWheelEvent>

using namespace orvane;

namespace {

// Latitude comes first, then longitude, with south and west negative: 8.2745 S, 115.5934 E.
const GeoPoint Tulamben{-8.2745, 115.5934};
const GeoPoint Cozumel{20.4230, -86.9880};

// Opens the map the way a diver does, through the menu action. The result is null if the action is
// missing or no map window appears, so callers check it. It returns without waiting for the sites,
// which leaves a test free to look at the window while they are still being read.
DiveMapWindow* openMap(frmOrvane& window)
{
    auto* entry = window.findChild<QAction*>(QStringLiteral("mnuDiveMap"));
    if (!entry)
        return nullptr;
    entry->trigger();
    // trigger() runs its slots before it returns, and findChild() searches the whole tree of
    // children, so the window need not be a direct child.
    auto* map = window.findChild<DiveMapWindow*>();
    if (map && !QTest::qWaitForWindowExposed(map))
        qWarning("map window not exposed");
    return map;
}

// Gives the first site of that name as an index into canvas.sites(), or -1. The index counts only
// for the sites the canvas holds now: a new reading or a search in the dive list may shift it.
int siteNamed(const MapCanvas& canvas, const QString& name)
{
    for (int i = 0; i < int(canvas.sites().size()); ++i) {
        if (canvas.sites()[size_t(i)].name == name)
            return i;
    }
    return -1;
}

QStringList siteNames(const MapCanvas& canvas)
{
    QStringList names;
    for (const DiveSite& site : canvas.sites())
        names << site.name;
    // Sorted, so that comparisons do not hang on the order in which the canvas keeps its sites.
    names.sort();
    return names;
}

// Four dives: two at Tulamben (one site), one at Cozumel, one without a place.
void writeLogbook(const QString& path)
{
    // Rows count from 0 and row ids from 1: rows[2] is the dive that place() knows as 3.
    QList<QVariantMap> rows = TestLogbook::numberedDives(4);
    rows[0][QStringLiteral("Site Name")] = QStringLiteral("Tulamben");
    rows[1][QStringLiteral("Site Name")] = QStringLiteral("Tulamben");
    rows[2][QStringLiteral("Site Name")] = QStringLiteral("Cozumel Reef");
    // Sets dive 2 apart from dive 1 at the same site, so a test can tell which of them a list row
    // shows.
    rows[1][QStringLiteral("Depth")] = 27.5;
    TestLogbook::create(path, rows);
    // The positions go into the details of dives that already exist, so the file has to be created
    // first.
    MapFixture::place(path, 1, Tulamben);
    MapFixture::place(path, 2, Tulamben);
    MapFixture::place(path, 3, Cozumel);
}

// Serves one plain-coloured PNG for every request, and counts them and
// keeps the paths asked for.
class LoopbackTiles : public QTcpServer
{
public:
    // Encodes the tile once, starts listening and answers from lambdas that run in the test's own
    // event loop. Nothing is served while a test blocks; the QTRY_ macros keep the loop turning.
    explicit LoopbackTiles(const QColor& colour)
    {
        QImage tile(256, 256, QImage::Format_RGB32);
        tile.fill(colour);
        QBuffer buffer(&m_png);
        buffer.open(QIODevice::WriteOnly);
        tile.save(&buffer, "PNG");
        // With no port given the system picks a free one, which urlTemplate() reads back, so tests
        // running side by side do not collide.
        listen(QHostAddress::LocalHost);
        connect(this, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal may stand for several waiting sockets, so the queue is
            // emptied each time.
            while (QTcpSocket* socket = nextPendingConnection()) {
                ++connections;
                // Each connection's own request text: several arrive at once.
                auto* request = new QByteArray;
                // The text lives exactly as long as its socket, and the readyRead handler below
                // uses it until then.
                connect(socket, &QObject::destroyed, socket, [request] { delete request; });
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request] {
                    *request += socket->readAll();
                    // TCP keeps no message borders: a request may come in pieces, or several in
                    // one read. A piece without its blank line waits for the next readyRead, and a
                    // second request behind the first is answered in the next round.
                    while (request->contains("\r\n\r\n")) {
                        const QByteArray head = request->left(request->indexOf("\r\n\r\n"));
                        // The 4 is the blank line's "\r\n\r\n": after a head of 60 bytes, 64 are
                        // taken off and what follows stays.
                        request->remove(0, head.size() + 4);
                        ++requests;
                        // The request line "GET /3/4/2.png HTTP/1.1" split at its blanks has the
                        // path at index 1. value() gives an empty array where there is no such
                        // part.
                        paths << head.split(' ').value(1);
                        // The connection stays open after the answer, so the client knows the end
                        // of the picture only by Content-Length.
                        socket->write(
                            "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: "
                            + QByteArray::number(m_png.size()) + "\r\n\r\n" + m_png);
                    }
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    QString urlTemplate() const
    {
        // Only %1 is filled in here; {z}, {x} and {y} stay in the text for the tile source to
        // replace.
        return QStringLiteral("http://127.0.0.1:%1/{z}/{x}/{y}.png").arg(serverPort());
    }
    // Counted apart from requests, as one connection may carry many. Zero here says more than zero
    // requests: nobody even connected.
    int connections = 0;
    int requests = 0;
    // In order of arrival and with repeats kept, so a test can note the length and later look at
    // what came after it.
    QByteArrayList paths;

private:
    // Filled in the constructor and unchanged after it; each answer sends these same bytes.
    QByteArray m_png;
};

// Counts at every depth below the folder. A folder that does not exist counts as 0, so this may be
// asked before anything was cached.
int pngFilesUnder(const QString& folder)
{
    int count = 0;
    QDirIterator it(folder, {QStringLiteral("*.png")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        ++count;
    }
    return count;
}

} // namespace

// Tools > "Dive map" on the real window over the real file.
class TestDiveMapWindow : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs these slots in the order they are declared. Each builds its own AppFixture, so
    // none leans on what another left behind.
    void sitesShowAndChoosingADiveMovesTheMainWindow();
    void zoomPanAndHome();
    void mapShowsWhatTheDiveListShows();
    void windowShowsBeforeItsSitesAreRead();
    void sitesThatCannotBeReadAreReported();
    void positionSetWithAClickStaysAfterARestart();
    void typedPositionsInOtherForms();
    void tilesFromALoopbackServerAreDrawnAndCached();
    void noRequestLeavesWhileTilesAreOff();
    void importedSampleLogbookShowsItsSites();
};

// Follows one dive from its pin to the main window: the click lists the site's dives, Return on a
// row moves the main window there, and the move must not lose an edit still open on the dive it
// leaves.
void TestDiveMapWindow::sitesShowAndChoosingADiveMovesTheMainWindow()
{
    AppFixture fixture;
    writeLogbook(fixture.logbookPath());
    auto window = fixture.startWindow();
    const QList<QAction*> tools = window->toolsMenu()->actions();
    // The map has to be the last entry of the menu; an action added after it fails here.
    QCOMPARE(tools.last()->objectName(), QStringLiteral("mnuDiveMap"));
    QCOMPARE(tools.last()->text(), QStringLiteral("Dive &map"));

    // Something typed on dive 1 and not yet written.
    window->ui()->txtDiveBuddy->setFocus();
    QTest::keyClicks(window->ui()->txtDiveBuddy, QStringLiteral("Made Sukerta"));

    DiveMapWindow* map = openMap(*window);
    QVERIFY(map);
    // Turns the event loop until the reading thread has delivered, and fails if that takes longer
    // than the macro's time limit.
    QTRY_VERIFY(!map->isReadingSites());
    QCOMPARE(map->windowTitle(), QStringLiteral("Dive map"));
    MapCanvas& canvas = *map->canvas();
    // Three dives have a place but only two names come back, as both Tulamben dives share one
    // site.
    QCOMPARE(siteNames(canvas),
             (QStringList{QStringLiteral("Cozumel Reef"), QStringLiteral("Tulamben")}));
    QCOMPARE(canvas.clusters().size(), size_t(2));
    // Each pin lies inside the window.
    for (int site = 0; site < 2; ++site)
        QVERIFY(canvas.rect().contains(canvas.markerPoint(canvas.clusterOfSite(site))));

    // Fills the dive list that the next lines read; before a click it has nothing to show.
    MapFixture::clickSite(canvas, siteNamed(canvas, QStringLiteral("Tulamben")));
    QTreeWidget* dives = map->diveList();
    QCOMPARE(dives->topLevelItemCount(), 2);
    // Column 0 holds the dive's number and column 2 its depth. Index 1 is the second row, dive 2,
    // with the 27.5 from writeLogbook().
    QCOMPARE(dives->topLevelItem(1)->text(0), QStringLiteral("2"));
    QCOMPARE(dives->topLevelItem(1)->text(2), QStringLiteral("27.5"));
    QVERIFY2(map->siteLine()->text().contains(QStringLiteral("Indonesia (ID)")),
             qPrintable(map->siteLine()->text()));

    dives->setFocus();
    // Return acts on the current row, so dive 2 is made current first. Dive 1 would prove nothing,
    // as the main window already stands on it.
    dives->setCurrentItem(dives->topLevelItem(1));
    QTest::keyClick(dives, Qt::Key_Return);
    QTRY_COMPARE(window->ui()->txtDiveNumber->text(), QStringLiteral("2"));
    // The edit pending on dive 1 was written before the move.
    QCOMPARE(AppFixture::value(fixture.logbookPath(), 1, QStringLiteral("Dive Buddy")),
             QVariant(QStringLiteral("Made Sukerta")));
    // Collects what the program reported to the diver; empty means that the whole run raised no
    // message.
    QVERIFY(fixture.errors.isEmpty());
}

// Takes the canvas away from its fitted view by keys, wheel and drag, checking each step by
// number, and then expects Home to undo them all.
void TestDiveMapWindow::zoomPanAndHome()
{
    AppFixture fixture;
    writeLogbook(fixture.logbookPath());
    auto window = fixture.startWindow();
    DiveMapWindow* map = openMap(*window);
    QVERIFY(map);
    QTRY_VERIFY(!map->isReadingSites());
    MapCanvas& canvas = *map->canvas();
    // The view as the map fitted it to its pins. Both values are needed again at the end, to
    // compare with what Home gives.
    const double fitted = canvas.view().zoom();
    const QPointF centre = canvas.view().center();

    canvas.setFocus();
    QTest::keyClick(&canvas, Qt::Key_Plus);
    QCOMPARE(canvas.view().zoom(), fitted + 1);
    QTest::keyClick(&canvas, Qt::Key_Minus);
    // Two steps down from fitted + 1 end at fitted - 1, which leaves the wheel one level to climb
    // back.
    QTest::keyClick(&canvas, Qt::Key_Minus);
    QCOMPARE(canvas.view().zoom(), fitted - 1);

    // The wheel zooms about the mouse: the place under it stays put.
    const QPointF at(canvas.width() * 0.25, canvas.height() * 0.7);
    const GeoPoint under = canvas.view().toGeo(at);
    // A usual wheel notch is 120 units, so 240 is two notches, and the check below takes them as
    // one whole zoom level.
    QWheelEvent wheel(at, canvas.mapToGlobal(at), QPoint(), QPoint(0, 240), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&canvas, &wheel);
    QCOMPARE(canvas.view().zoom(), fitted);
    QVERIFY(qAbs(canvas.view().toGeo(at).longitude - under.longitude) < 1e-9);

    // A drag moves the map with the mouse and opens no site.
    const QPoint from(canvas.width() / 2, canvas.height() / 2);
    // A fixed place on earth serves as the mark: its screen position before and after shows how
    // far the map itself moved.
    const QPointF before = canvas.view().toScreen(Tulamben);
    QTest::mousePress(&canvas, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(&canvas, from + QPoint(30, 10));
    // The second offset is also measured from the start, not from the first move. The map must end
    // 70 right and 40 down, not 100 and 50.
    QTest::mouseMove(&canvas, from + QPoint(70, 40));
    QTest::mouseRelease(&canvas, Qt::LeftButton, Qt::NoModifier, from + QPoint(70, 40));
    const QPointF after = canvas.view().toScreen(Tulamben);
    QVERIFY2(qAbs(after.x() - before.x() - 70) < 1e-6 && qAbs(after.y() - before.y() - 40) < 1e-6,
             qPrintable(
                 QStringLiteral("%1,%2").arg(after.x() - before.x()).arg(after.y() - before.y())));
    // A press and release with a drag between them must not count as a click, so no dives are
    // listed.
    QCOMPARE(map->diveList()->topLevelItemCount(), 0);

    QTest::keyClick(&canvas, Qt::Key_Home);
    // Zoom alone would not show that the drag was undone; the centre is compared for that.
    QCOMPARE(canvas.view().zoom(), fitted);
    QCOMPARE(canvas.view().center(), centre);
}

// The map follows the dive list's search in both directions: sites vanish as the text narrows the
// list and return when it is cleared.
void TestDiveMapWindow::mapShowsWhatTheDiveListShows()
{
    AppFixture fixture;
    writeLogbook(fixture.logbookPath());
    auto window = fixture.startWindow();
    DiveMapWindow* map = openMap(*window);
    QVERIFY(map);
    QTRY_VERIFY(!map->isReadingSites());
    // With no dive list open yet, both sites are there.
    QCOMPARE(map->canvas()->sites().size(), size_t(2));

    // The list is made after the map: the map learns of it.
    window->findChild<QAction*>(QStringLiteral("mnuDiveList"))->trigger();
    auto* list = window->findChild<DiveListWindow*>();
    QVERIFY(list);
    // Waiting before the typing keeps the result from hanging on how far the index has come.
    list->model()->waitForSearchIndex();
    QTest::keyClicks(list->searchBox(), QStringLiteral("cozumel"));
    // The keys arrive one by one and the map may pass through other states; only the one it
    // settles in counts.
    QTRY_COMPARE(siteNames(*map->canvas()), QStringList{QStringLiteral("Cozumel Reef")});
    QCOMPARE(list->shownDiveKeys(), QVector<qint64>{3});

    // A site keeps only the dives the list shows.
    list->searchBox()->setText(QStringLiteral("tulamben 2"));
    QTRY_COMPARE(siteNames(*map->canvas()), QStringList{QStringLiteral("Tulamben")});
    QCOMPARE(map->canvas()->sites().front().dives, std::vector<qint64>{2});

    list->searchBox()->clear();
    // Two, not three: dive 4 is back in the list as well, but has no place to draw.
    QTRY_COMPARE(map->canvas()->sites().size(), size_t(2));
    QVERIFY(fixture.errors.isEmpty());
}

// The sites are read on a thread of their own: the window is there, and
// answers, before its pins; they come fitted into it, with what was written
// meanwhile.
void TestDiveMapWindow::windowShowsBeforeItsSitesAreRead()
{
    AppFixture fixture;
    writeLogbook(fixture.logbookPath());
    auto window = fixture.startWindow();
    // Taken before the map opens, because opening starts the reading. The optional lets the test
    // drop the hold at a chosen moment, and in_place builds it right inside, with nothing to copy
    // or move.
    std::optional<SiteReader::HoldForTesting> hold(std::in_place);
    DiveMapWindow* map = openMap(*window);
    QVERIFY(map);
    QVERIFY(map->isVisible());
    QVERIFY(map->isReadingSites());
    MapCanvas& canvas = *map->canvas();
    QVERIFY(canvas.sites().empty());
    // grab() makes the canvas paint itself, so this also shows that it can draw while it has no
    // sites at all.
    QVERIFY(!canvas.grab().isNull());

    // Dive 4 gets a place in the Red Sea while the map waits for its sites.
    window->orvaneData().recordset().MoveLast();
    window->findChild<QAction*>(QStringLiteral("mnuDiveDetails"))->trigger();
    auto* details = window->findChild<DiveDetailsWindow*>();
    QVERIFY(details);
    for (const auto& [box, text] :
         {std::pair{"txtLatitude", "27.5717"}, {"txtLongitude", "34.5373"}}) {
        QLineEdit* edit = details->box(QString::fromLatin1(box));
        edit->setFocus();
        QTest::keyClicks(edit, QString::fromLatin1(text));
        // Return ends the entry. Both boxes need it, since a stored position counts only when both
        // halves are there.
        QTest::keyClick(edit, Qt::Key_Return);
    }
    // Read from the file itself: the position is on disk while the map is still held back.
    QVERIFY(MapFixture::storedPosition(fixture.logbookPath(), 4));
    QVERIFY(canvas.sites().empty());
    map->resize(map->width() - 80, map->height() - 40); // as a window manager may
    // The view has to know the new size before the pins come, or the fit checked below could
    // belong to the old one.
    QTRY_VERIFY(canvas.view().viewport() == canvas.size());

    // Lets the waiting reader go on; from here the sites may arrive.
    hold.reset();
    QTRY_VERIFY(!map->isReadingSites());
    // The two sites of writeLogbook() and dive 4's, so the reading took in what was written during
    // the hold.
    QCOMPARE(canvas.sites().size(), size_t(3));
    // Searched by place, as the test gave this dive no site name. World x runs from 0 at 180 W to
    // 1 at 180 E: (34.5373 + 180) / 360 is about 0.5959, while Cozumel lies near 0.258 and
    // Tulamben near 0.821.
    const auto redSea
        = std::find_if(canvas.sites().begin(), canvas.sites().end(),
                       [](const DiveSite& site) { return qAbs(site.world.x() - 0.596) < 0.001; });
    QVERIFY(redSea != canvas.sites().end());
    QCOMPARE(redSea->dives, std::vector<qint64>{4});
    // The pins came after the window was laid out, and are fitted into it
    // as Home fits them.
    for (int site = 0; site < 3; ++site)
        QVERIFY(canvas.rect().contains(canvas.markerPoint(canvas.clusterOfSite(site))));
    // Noted before the key is pressed: if Home changes neither value, the map had already fitted
    // itself.
    const double zoom = canvas.view().zoom();
    const QPointF centre = canvas.view().center();
    QTest::keyClick(&canvas, Qt::Key_Home);
    QCOMPARE(canvas.view().zoom(), zoom);
    QCOMPARE(canvas.view().center(), centre);
    QVERIFY(fixture.errors.isEmpty());
}

// A logbook gone from its folder while the map reads it: the diver is told
// why the pins are missing, and the program goes on.
void TestDiveMapWindow::sitesThatCannotBeReadAreReported()
{
    AppFixture fixture;
    writeLogbook(fixture.logbookPath());
    auto window = fixture.startWindow();
    const QString away = fixture.logbookPath() + QStringLiteral(".away");
    {
        // The hold keeps the reader from the file until the rename is done, so the reading surely
        // meets a missing logbook. It ends with this block.
        SiteReader::HoldForTesting hold;
        DiveMapWindow* map = openMap(*window);
        QVERIFY(map);
        QVERIFY(QFile::rename(fixture.logbookPath(), away));
    }
    // Looked up again, as the pointer above ended with its block; the window itself belongs to the
    // main window.
    auto* map = window->findChild<DiveMapWindow*>();
    QTRY_VERIFY(!map->isReadingSites());
    // Exactly one message for one failed reading, and its text has to name the logbook's file.
    QCOMPARE(fixture.errors.size(), 1);
    QVERIFY2(fixture.errors.first().second.contains(QFileInfo(fixture.logbookPath()).fileName()),
             qPrintable(fixture.errors.first().second));
    QVERIFY(map->canvas()->sites().empty());
    QVERIFY(map->isVisible());

    // Back in its place, the next change brings the pins.
    QVERIFY(QFile::rename(away, fixture.logbookPath()));
    // Called by hand in place of a real change to dive 1: no row is written, but the map is told
    // of one and reads its sites again.
    map->rowWritten(1);
    QTRY_COMPARE(map->canvas()->sites().size(), size_t(2));
}

// Sets a position by clicking in the dialog, then ends the window and starts a second one, so that
// the later checks can only be met from what was stored.
void TestDiveMapWindow::positionSetWithAClickStaysAfterARestart()
{
    AppFixture fixture;
    writeLogbook(fixture.logbookPath());
    const GeoPoint blueHole{27.5717, 34.5373}; // off Dahab
    {
        // The block destroys the first window before the second is started on the same file.
        auto window = fixture.startWindow();
        window->orvaneData().recordset().MoveLast(); // dive 4, without a place
        window->findChild<QAction*>(QStringLiteral("mnuDiveDetails"))->trigger();
        auto* details = window->findChild<DiveDetailsWindow*>();
        QVERIFY(details);
        // Shows that dive 4 starts without a place, so what is found later came from the click.
        QCOMPARE(details->box(QStringLiteral("txtLatitude"))->text(), QString());
        QTest::mouseClick(details->findChild<QPushButton*>(QStringLiteral("cmdSetOnMap")),
                          Qt::LeftButton);
        PlaceOnMapDialog* dialog = nullptr;
        // The assignment sits inside the condition so that each retry searches anew; when it
        // holds, dialog points to the visible window.
        QTRY_VERIFY((dialog = details->findChild<PlaceOnMapDialog*>()) && dialog->isVisible());
        // toScreen() depends on the size of the canvas, so the click is worked out only once the
        // dialog stands on the screen.
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        MapCanvas& canvas = *dialog->canvas();
        canvas.view().setZoom(14);
        // Near the target but not on it. With a world of 256 pixels at zoom 0 the target lies
        // about 31 pixels left and 22 up from the middle, so storing the centre instead of the
        // clicked point would fail.
        canvas.view().setCenter(Mercator::toWorld({27.57, 34.54}));
        // toPoint() rounds by at most half a pixel on each axis. At zoom 14 the world is 4194304
        // pixels wide, so a pixel is about 0.000086 degrees and the rounding costs about 0.000043,
        // inside the 1e-4 allowed below.
        const QPoint click = canvas.view().toScreen(blueHole).toPoint();
        QTest::mouseClick(&canvas, Qt::LeftButton, Qt::NoModifier, click);
        // One click is enough: the dialog closes by itself, with no further button.
        QTRY_VERIFY(!dialog->isVisible());
        const std::optional<GeoPoint> stored = MapFixture::storedPosition(fixture.logbookPath(), 4);
        QVERIFY(stored);
        // A pixel at zoom 14 is under ten metres.
        QVERIFY2(qAbs(stored->latitude - blueHole.latitude) < 1e-4
                     && qAbs(stored->longitude - blueHole.longitude) < 1e-4,
                 qPrintable(QStringLiteral("%1 %2").arg(stored->latitude).arg(stored->longitude)));
        QCOMPARE(details->findChild<QLabel*>(QStringLiteral("lblCountry"))->text(),
                 QStringLiteral("Egypt (EG)"));
        window->close();
    }
    // After a restart the window shows it, and the map has the new site.
    auto window = fixture.startWindow();
    // The new window has to be brought to dive 4 again before its details are opened.
    window->orvaneData().recordset().MoveLast();
    window->findChild<QAction*>(QStringLiteral("mnuDiveDetails"))->trigger();
    auto* details = window->findChild<DiveDetailsWindow*>();
    QVERIFY(details);
    // Only the first digits are compared, since the stored value carries the rounding of the click
    // to a whole pixel.
    QVERIFY(
        details->box(QStringLiteral("txtLatitude"))->text().startsWith(QStringLiteral("27.57")));
    QCOMPARE(details->findChild<QLabel*>(QStringLiteral("lblCountry"))->text(),
             QStringLiteral("Egypt (EG)"));
    DiveMapWindow* map = openMap(*window);
    QVERIFY(map);
    QTRY_VERIFY(!map->isReadingSites());
    QCOMPARE(map->canvas()->sites().size(), size_t(3));
    QVERIFY(fixture.errors.isEmpty());
}

// Degrees with minutes, the letter before or behind, are typed into the details window and checked
// as decimal degrees in the file. A refused entry must leave the stored value alone.
void TestDiveMapWindow::typedPositionsInOtherForms()
{
    AppFixture fixture;
    writeLogbook(fixture.logbookPath());
    auto window = fixture.startWindow();
    window->orvaneData().recordset().MoveLast();
    window->findChild<QAction*>(QStringLiteral("mnuDiveDetails"))->trigger();
    auto* details = window->findChild<DiveDetailsWindow*>();
    QVERIFY(details);
    QLineEdit* latitude = details->box(QStringLiteral("txtLatitude"));
    QLineEdit* longitude = details->box(QStringLiteral("txtLongitude"));
    // Empties the box by keys first, as the new text would otherwise be added to what is there.
    // Return then hands the entry over.
    const auto type = [](QLineEdit* box, const QString& text) {
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    };
    // 25.38 minutes are 25.38 / 60 = 0.423 degrees, so 20.423 is expected.
    type(latitude, QStringLiteral("20 25.38 N"));
    // 59.28 / 60 = 0.988, and W makes the sum negative: -86.988.
    type(longitude, QStringLiteral("W 86 59.28"));
    std::optional<GeoPoint> stored = MapFixture::storedPosition(fixture.logbookPath(), 4);
    QVERIFY(stored);
    QVERIFY(qAbs(stored->latitude - 20.423) < 1e-9);
    QVERIFY(qAbs(stored->longitude - -86.988) < 1e-9);
    QCOMPARE(details->findChild<QLabel*>(QStringLiteral("lblCountry"))->text(),
             QStringLiteral("Mexico (MX)"));

    // A latitude beyond the pole is refused with the reason and stays to be mended.
    type(latitude, QStringLiteral("120.5"));
    // Still 1 in all, so the two entries before were taken without a message.
    QCOMPARE(fixture.errors.size(), 1);
    QVERIFY2(fixture.errors.first().second.contains(QStringLiteral("between 90 S and 90 N")),
             qPrintable(fixture.errors.first().second));
    QCOMPARE(latitude->text(), QStringLiteral("120.5"));
    // The box and the file now differ: the box shows 120.5 and the file keeps 20.423.
    stored = MapFixture::storedPosition(fixture.logbookPath(), 4);
    QVERIFY(stored && qAbs(stored->latitude - 20.423) < 1e-9);
}

void TestDiveMapWindow::tilesFromALoopbackServerAreDrawnAndCached()
{
    AppFixture fixture;
    QTemporaryDir cache;
    // In force while this object lives, and set before the window starts so that the tiles land in
    // the temporary folder.
    const ScopedEnvironment cacheHome("XDG_CACHE_HOME", cache.path());
    writeLogbook(fixture.logbookPath());
    // A colour picked for the tiles: finding it on the canvas shows that a served tile was drawn
    // there.
    const QColor tileColour(0x12, 0x9e, 0x47);
    LoopbackTiles server(tileColour);
    QVERIFY(server.isListening());
    // Saved before the window starts, so that the map finds the address and the credit line when
    // it opens.
    TileSource::save({server.urlTemplate(), QStringLiteral("Tiles by the loopback test")});

    auto window = fixture.startWindow();
    DiveMapWindow* map = openMap(*window);
    QVERIFY(map);
    QTRY_VERIFY(!map->isReadingSites());
    QCOMPARE(map->attributionLine()->text(), QStringLiteral("Tiles by the loopback test"));
    QVERIFY(map->attributionLine()->isVisible());
    MapCanvas& canvas = *map->canvas();
    // Each retry grabs and paints the canvas anew, while tiles come in between. The pixel lies in
    // the corner, where a tile reaches but the fitted pins do not.
    QTRY_COMPARE(canvas.grab().toImage().pixelColor(3, 3), tileColour);
    // Makes sure the counts below look at the temporary folder and not at a diver's own cache.
    QVERIFY(TileSource::cacheRoot().startsWith(cache.path()));
    QTRY_VERIFY(pngFilesUnder(TileSource::cacheRoot()) > 0);
    // Every tile asked for is in the cache before the window goes, the last
    // ones too: the window may ask for more as its pins come in.
    QTRY_COMPARE(pngFilesUnder(TileSource::cacheRoot()), server.requests);
    // A copy, since the server's own list goes on growing with the second window.
    const QByteArrayList fetched = server.paths;
    QVERIFY(!fetched.isEmpty());

    // A second window draws from the cache: no tile is asked for again.
    window->close();
    // Destroyed as well as closed, so the second window cannot take tiles from the first one.
    window.reset();
    window = fixture.startWindow();
    map = openMap(*window);
    QVERIFY(map);
    QTRY_VERIFY(!map->isReadingSites());
    QTRY_COMPARE(map->canvas()->grab().toImage().pixelColor(3, 3), tileColour);
    // Looks only at what came after the first window: with 12 paths fetched and 14 now, at the
    // last two. New tiles are allowed, repeats are not.
    for (const QByteArray& path : server.paths.mid(fetched.size()))
        QVERIFY2(!fetched.contains(path), path.constData());
}

void TestDiveMapWindow::noRequestLeavesWhileTilesAreOff()
{
    AppFixture fixture;
    QTemporaryDir cache;
    const ScopedEnvironment cacheHome("XDG_CACHE_HOME", cache.path());
    writeLogbook(fixture.logbookPath());
    LoopbackTiles server(Qt::magenta);
    // A template was given once and then cleared: off again.
    TileSource::save({server.urlTemplate(), QStringLiteral("x")});
    // Two empty texts take the place of the saved template, which turns the tiles off.
    TileSource::save({QString(), QString()});

    auto window = fixture.startWindow();
    DiveMapWindow* map = openMap(*window);
    QVERIFY(map);
    QTRY_VERIFY(!map->isReadingSites());
    MapCanvas& canvas = *map->canvas();
    // Painting is when missing tiles would be wanted. The zoom below asks for another set, which
    // gives a second chance for a request to slip out.
    canvas.grab();
    QTest::keyClick(&canvas, Qt::Key_Plus);
    canvas.grab();
    // The server runs in this same thread, so a connection would be noticed only once events are
    // handled.
    QCoreApplication::processEvents();
    // Nothing that could send a request exists, and nothing reached the server.
    QVERIFY(!map->tiles()->findChild<QNetworkAccessManager*>());
    QVERIFY(!map->attributionLine()->isVisible());
    QCOMPARE(server.connections, 0);
    // Covers a connection that arrived but was not yet taken up, which the counter above would
    // miss.
    QVERIFY(!server.hasPendingConnections());
    // Counts below the whole temporary folder, not only the tile cache's own place in it.
    QCOMPARE(pngFilesUnder(cache.path()), 0);

    // A template that is no tile address is refused with the reason.
    QVERIFY_THROWS_EXCEPTION(RuntimeError, TileSource::save({QStringLiteral("ftp://x/{z}"), {}}));
}

void TestDiveMapWindow::importedSampleLogbookShowsItsSites()
{
    // The sample files are not present everywhere; without them the test is reported as skipped,
    // not failed.
    if (InterchangeFixture::samplesFolder().isEmpty())
        QSKIP("the folder of real files from other programs (../shared/interop-samples) is absent");
    AppFixture fixture;
    // Made without rows, so every dive on the map comes from the import.
    TestLogbook::create(fixture.logbookPath());
    auto reader = DiveFiles::openForImport(
        QDir(InterchangeFixture::samplesFolder()).filePath(QStringLiteral("SampleDivesV2.ssrf")),
        LogbookUnits(true));
    // Reader and import are given the same units, so both sides take the numbers alike.
    const ImportSummary summary
        = LogbookImport(fixture.logbookPath(), LogbookUnits(true)).run(*reader);
    QVERIFY(summary.imported > 0);

    auto window = fixture.startWindow();
    DiveMapWindow* map = openMap(*window);
    QVERIFY(map);
    QTRY_VERIFY(!map->isReadingSites());
    MapCanvas& canvas = *map->canvas();
    QVERIFY(!canvas.sites().empty());
    int dives = 0;
    for (const DiveSite& site : canvas.sites()) {
        QVERIFY(site.position.isValid());
        // Zeros for a missing position would put a pin in the Gulf of Guinea, so that point is
        // ruled out on its own.
        QVERIFY(!(site.position.latitude == 0 && site.position.longitude == 0));
        dives += int(site.dives.size());
    }
    // Every pin is inside the window after Home, and a click lists its dives.
    QTest::keyClick(&canvas, Qt::Key_Home);
    for (int site = 0; site < int(canvas.sites().size()); ++site)
        QVERIFY(canvas.rect().contains(canvas.markerPoint(canvas.clusterOfSite(site))));
    MapFixture::clickSite(canvas, 0);
    // At least, not exactly: the marker may hold several sites close together, and a click lists
    // the dives of them all.
    QVERIFY(map->diveList()->topLevelItemCount() >= int(canvas.sites()[0].dives.size()));
    QVERIFY(dives > 0);
    QVERIFY(fixture.errors.isEmpty());
}

QTEST_MAIN(TestDiveMapWindow)
#include "tst_dive_map_window.moc"
