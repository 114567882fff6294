/*
 * Checks the map's building blocks by calling them directly, without a window. Many tests are
 * tables: a function ending in _data fills the rows and its namesake runs once for each. The
 * projection ties several of them together, because views, clusters and land shapes all work on
 * the points that Mercator::toWorld() makes from a latitude and a longitude. The tests near the
 * end write real logbook files and compare the sites read from them with those kept in the dive
 * list's copy.
 */
#include "AppFixture.h"

#include "CountryBorders.h"
#include "DetailsFixture.h"
#include "DetailsValues.h"
#include "DiveSites.h"
#include "LandShapes.h"
#include "ListCache.h"
#include "LogbookFingerprint.h"
#include "MapImages.h"
#include "MapView.h"
#include "PositionText.h"
#include "ReadOnlyLogbook.h"
#include "RuntimeError.h"
#include "SiteClusters.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <numeric>

using namespace orvane;

namespace {

// Gives the dive a position and no other details; either half may be
// missing.
void writePosition(const QString& logbook, qint64 rowId, std::optional<double> latitude,
                   std::optional<double> longitude)
{
    // Starts from empty details, so whatever else was stored for the dive is not carried over. A
    // half passed as nullopt stays unset.
    DiveDetails details;
    details.latitude = latitude;
    details.longitude = longitude;
    DetailsFixture::write(logbook, rowId, details);
}

} // namespace

// The map's parts without a window: positions as divers type them, the
// projection and its views, clusters, the land and country data that ship
// with the program, the sites of a logbook, offline pictures.
class TestMapCore : public QObject
{
    Q_OBJECT

private slots:
    void positionsInEveryForm_data();
    void positionsInEveryForm();
    void refusedPositions_data();
    void refusedPositions();
    void projection_data();
    void projection();
    void zoomKeepsThePointUnderTheAnchor();
    void fitShowsEverySite();
    void clustering_data();
    void clustering();
    void topologyArcsJoinIntoRings();
    void shippedLandCoversLandOnly_data();
    void shippedLandCoversLandOnly();
    void countries_data();
    void countries();
    void sitesGroupDivesByNameAndPosition();
    void sitesFromTheListsCopyWhileItIsCurrent();
    void sitePictureHasItsPinInTheMiddle();
};

void TestMapCore::positionsInEveryForm_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("longitude");
    // Without letters the sign decides: plus is north and east, minus south and west.
    QTest::newRow("decimal pair, XML log") << "47.400200 -123.142299" << 47.4002 << -123.142299;
    QTest::newRow("decimal pair with comma") << "-8.2745, 115.5934" << -8.2745 << 115.5934;
    QTest::newRow("letters after") << "8.2745 S 115.5934 E" << -8.2745 << 115.5934;
    QTest::newRow("letters before") << "S 8.2745 E 115.5934" << -8.2745 << 115.5934;
    QTest::newRow("degrees and minutes") << QStringLiteral("8\u00b016.47'S 115\u00b035.604'E")
                                         << -(8 + 16.47 / 60) << 115 + 35.604 / 60;
    // 51 minutes are 0.85 and 30 seconds 0.00833, giving 27.85833; 18 minutes and 36 seconds give
    // 34.31.
    QTest::newRow("degrees minutes seconds")
        << QStringLiteral("27\u00b051'30\"N, 34\u00b018'36\"E") << 27 + 51 / 60.0 + 30 / 3600.0
        << 34 + 18 / 60.0 + 36 / 3600.0;
    // No signs between the numbers: the letters show where each half ends. The result is 20.42 and
    // -86.93.
    QTest::newRow("spaces only, west")
        << "20 25.2 N 86 55.8 W" << 20 + 25.2 / 60 << -(86 + 55.8 / 60);
    QTest::newRow("lower case letters") << "33.9 s, 18.4 e" << -33.9 << 18.4;
    // The limits themselves are still valid; the refused rows further down start beyond them.
    QTest::newRow("poles and date line") << "-90 180" << -90.0 << 180.0;
}

void TestMapCore::positionsInEveryForm()
{
    QFETCH(QString, text);
    QFETCH(double, latitude);
    QFETCH(double, longitude);
    const GeoPoint point = PositionText::takePair(text);
    // Imports take the same forms.
    DiveDetails imported;
    // Besides giving the values, this has to report that the text was taken.
    QVERIFY(DetailsValues::takePosition(text, &imported));
    // First the two ways are compared with each other, then the result with the table, so a form
    // understood differently by imports shows up here.
    QCOMPARE(imported.latitude, point.latitude);
    QCOMPARE(imported.longitude, point.longitude);
    // Degrees added up from minutes and seconds need not match to the last bit. 1e-9 degrees of
    // latitude is about a tenth of a millimetre.
    QVERIFY2(qAbs(point.latitude - latitude) < 1e-9,
             qPrintable(QString::number(point.latitude, 'g', 12)));
    QVERIFY2(qAbs(point.longitude - longitude) < 1e-9,
             qPrintable(QString::number(point.longitude, 'g', 12)));
}

void TestMapCore::refusedPositions_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("axis"); // -1: a pair
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("named"); // what the message quotes
    // Each row names a piece of the reason and a piece of the text quoted, so a message that is
    // right but does not show the diver's own entry fails as well.
    QTest::newRow("latitude beyond the pole") << "91.5" << 0 << "between 90 S and 90 N"
                                              << "91.5";
    QTest::newRow("longitude beyond the date line") << "-180.25" << 1 << "between 180 W and 180 E"
                                                    << "-180.25";
    // 12.5 would be a fine latitude; the letter of the other axis alone makes it refused.
    QTest::newRow("east on a latitude") << "12.5 E" << 0 << "needs N or S"
                                        << "12.5 E";
    // Sixty minutes are not carried over into 13 degrees: minutes have to stay below 60.
    QTest::newRow("sixty minutes") << "12 60.0 N" << 0 << "minutes of 60"
                                   << "12 60.0 N";
    QTest::newRow("words") << "near the jetty" << 1 << "is not a position"
                           << "near the jetty";
    // In a pair the message has to point at the half that is wrong, here the latitude, and not
    // quote the whole text.
    QTest::newRow("pair out of range") << "95.1 12.2" << -1 << "between 90 S and 90 N"
                                       << "Latitude \"95.1\"";
    QTest::newRow("one number for a pair") << "12.5" << -1 << "not a latitude and a longitude"
                                           << "12.5";
}

// Expects an exception for every row. The axis column chooses the call: -1 reads a pair, 0 a
// latitude and 1 a longitude.
void TestMapCore::refusedPositions()
{
    QFETCH(QString, text);
    QFETCH(int, axis);
    QFETCH(QString, reason);
    QFETCH(QString, named);
    try {
        if (axis < 0)
            PositionText::takePair(text);
        else
            PositionText::takeCoordinate(
                text, axis == 0 ? PositionText::Axis::Latitude : PositionText::Axis::Longitude);
        // Reached only when nothing was thrown, which means the text was accepted.
        QFAIL("taken");
    } catch (const RuntimeError& error) {
        QVERIFY2(error.text().contains(reason), qPrintable(error.text()));
        QVERIFY2(error.text().contains(named), qPrintable(error.text()));
    }
}

void TestMapCore::projection_data()
{
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("longitude");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    // The world is a square with sides of 1: x grows from west to east and y from north down to
    // south, so the equator at 0 degrees is the exact middle.
    QTest::newRow("null island") << 0.0 << 0.0 << 0.5 << 0.5;
    // At this latitude the Mercator map is as high as it is wide, which makes it the upper edge, y
    // = 0.
    QTest::newRow("date line, top edge") << 85.0511287798066 << 180.0 << 1.0 << 0.0;
    QTest::newRow("west, bottom edge") << -85.0511287798066 << -180.0 << 0.0 << 1.0;
    // Tile 0/0/0 split in four: 66.51326 N is the edge of the upper quarter.
    QTest::newRow("quarter") << 66.51326044311186 << -90.0 << 0.25 << 0.25;
    // The true projection runs off to infinity towards the pole, so latitudes beyond the edge are
    // held at y = 0.
    QTest::newRow("past the pole is drawn at the edge") << 89.9 << 0.0 << 0.5 << 0.0;
}

void TestMapCore::projection()
{
    QFETCH(double, latitude);
    QFETCH(double, longitude);
    QFETCH(double, x);
    QFETCH(double, y);
    const QPointF world = Mercator::toWorld({latitude, longitude});
    QVERIFY2(
        qAbs(world.x() - x) < 1e-9 && qAbs(world.y() - y) < 1e-9,
        qPrintable(QStringLiteral("%1, %2").arg(world.x(), 0, 'g', 12).arg(world.y(), 0, 'g', 12)));
    // The way back is tried only inside the map. 89.9 was held at the edge, and from there no
    // calculation can find it again.
    if (qAbs(latitude) <= Mercator::MaxLatitude) {
        const GeoPoint back = Mercator::toGeo(world);
        QVERIFY(qAbs(back.latitude - latitude) < 1e-9);
        QVERIFY(qAbs(back.longitude - longitude) < 1e-9);
    }
}

// Zooming must leave the place under the anchor where it is, and panning must move a place by just
// the vector given.
void TestMapCore::zoomKeepsThePointUnderTheAnchor()
{
    MapView view;
    view.setViewport(QSize(800, 600));
    view.setZoom(3);
    view.setCenter(Mercator::toWorld({20, 30}));
    // Far from the middle of the 800 by 600 view, at 400, 300: about the middle itself, any zoom
    // would pass.
    const QPointF anchor(613, 97);
    const GeoPoint before = view.toGeo(anchor);
    view.zoomBy(2.5, anchor);
    // 3 + 2.5: zoom levels need not be whole numbers.
    QCOMPARE(view.zoom(), 5.5);
    const GeoPoint after = view.toGeo(anchor);
    QVERIFY(qAbs(after.latitude - before.latitude) < 1e-9);
    QVERIFY(qAbs(after.longitude - before.longitude) < 1e-9);
    // Dragging by a vector moves what was under the mouse with it.
    const QPointF shown = view.toScreen(Mercator::toWorld({21, 31}));
    // Negative x moves the picture to the left and positive y moves it down, as the signs in the
    // check below show.
    view.panBy(QPointF(-40, 25));
    const QPointF moved = view.toScreen(Mercator::toWorld({21, 31}));
    QVERIFY(qAbs(moved.x() - (shown.x() - 40)) < 1e-6 && qAbs(moved.y() - (shown.y() + 25)) < 1e-6);
}

// A fit has to satisfy two demands: every site lies inside the margin, and the view is no farther
// out than needed.
void TestMapCore::fitShowsEverySite()
{
    MapView view;
    view.setViewport(QSize(640, 400));
    const QList<GeoPoint> sites = {{-8.27, 115.59}, {27.86, 34.31}, {20.42, -86.92}};
    std::vector<QPointF> points;
    for (const GeoPoint& site : sites)
        points.push_back(Mercator::toWorld(site));
    // The margin of 32 on each side leaves 576 by 336 pixels of the 640 by 400 for the sites.
    view.fit(Mercator::bounds(points), 32);
    for (const GeoPoint& site : sites) {
        // The margins end at 640 - 32 = 608 and 400 - 32 = 368; the extra 0.1 allows for rounding.
        const QPointF at = view.toScreen(site);
        QVERIFY(at.x() >= 31.9 && at.x() <= 608.1 && at.y() >= 31.9 && at.y() <= 368.1);
    }
    // Tight: one of them touches the margin.
    bool touches = false;
    // Only left and right are looked at, because the width sets the limit here: the sites span
    // 202.51 degrees of longitude, over half the world, but only about a tenth of its height.
    // Without this check a view zoomed far out would pass too.
    for (const GeoPoint& site : sites) {
        const QPointF at = view.toScreen(site);
        touches = touches || qAbs(at.x() - 32) < 0.5 || qAbs(at.x() - 608) < 0.5;
    }
    QVERIFY(touches);
}

void TestMapCore::clustering_data()
{
    QTest::addColumn<QList<GeoPoint>>("sites");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<QList<int>>("sizes"); // sites per cluster, largest first
    QTest::addColumn<int>("dives"); // of the largest cluster
    // The same three sites serve at several zooms, so the changing number of clusters comes from
    // the zoom alone.
    const QList<GeoPoint> bali = {{-8.2745, 115.5934}, {-8.3392, 115.6960}, {-8.6780, 115.4530}};
    const QList<GeoPoint> withCozumel = bali + QList<GeoPoint>{{20.42, -86.92}};
    QTest::newRow("world view: one cluster and a pin")
        << withCozumel << 2.0 << QList<int>{3, 1} << 3;
    // Sixteen times the distances of zoom 8, so even the two closest are some 350 pixels apart.
    QTest::newRow("island view: three pins") << bali << 12.0 << QList<int>{1, 1, 1} << 1;
    // With a world of 256 pixels at zoom 0, the first two sites are about 22 pixels apart here,
    // and the third is over 75 from either.
    QTest::newRow("between: two close, one apart") << bali << 8.0 << QList<int>{2, 1} << 2;
    // A hair apart on either side of a grid line: still one marker.
    QTest::newRow("either side of a square's edge")
        << QList<GeoPoint>{{0.0, -0.00001}, {0.0, 0.00001}} << 10.0 << QList<int>{2} << 2;
    // No sites give no clusters at all, not one empty cluster.
    QTest::newRow("none") << QList<GeoPoint>{} << 4.0 << QList<int>{} << 0;
}

void TestMapCore::clustering()
{
    QFETCH(QList<GeoPoint>, sites);
    QFETCH(double, zoom);
    QFETCH(QList<int>, sizes);
    QFETCH(int, dives);
    std::vector<QPointF> points;
    std::vector<int> weights;
    for (const GeoPoint& site : sites) {
        points.push_back(Mercator::toWorld(site));
        // One dive for each site, so a cluster's dives must equal its number of sites.
        weights.push_back(1);
    }
    MapView view;
    // Clusters depend on the size of the world alone, so this view needs neither a viewport nor a
    // centre.
    view.setZoom(zoom);
    const std::vector<SiteCluster> clusters
        = SiteClusters::gather(points, weights, view.worldSize());
    QList<int> found;
    int most = 0;
    int largest = 0;
    for (const SiteCluster& cluster : clusters) {
        found << int(cluster.sites.size());
        // Only a larger cluster replaces the one found before. Among equals the first stays, which
        // does not matter here as all weigh the same.
        if (int(cluster.sites.size()) > largest) {
            largest = int(cluster.sites.size());
            most = cluster.dives;
        }
    }
    // Largest first, as in the table, so the order in which gather() returns its clusters is left
    // open.
    std::sort(found.begin(), found.end(), std::greater<int>());
    QCOMPARE(found, sizes);
    QCOMPARE(most, dives);
    // Every site is in exactly one cluster.
    std::vector<int> seen;
    for (const SiteCluster& cluster : clusters)
        seen.insert(seen.end(), cluster.sites.begin(), cluster.sites.end());
    // All site numbers in a row, sorted, must read 0, 1, 2 and so on. A site left out or put in
    // two clusters breaks the sequence.
    std::sort(seen.begin(), seen.end());
    std::vector<int> all(sites.size());
    std::iota(all.begin(), all.end(), 0);
    QCOMPARE(seen, all);
}

void TestMapCore::topologyArcsJoinIntoRings()
{
    // A square of two arcs, the second walked backwards (~1), quantized with
    // a scale of 10 degrees and the origin at 40 W, 30 S.
    const QByteArray json = R"({"type":"Topology",
        "transform":{"scale":[10,10],"translate":[-40,-30]},
        "objects":{"land":{"type":"GeometryCollection","geometries":[
            {"type":"Polygon","arcs":[[0,-2]]}]}},
        "arcs":[[[0,0],[8,0],[0,6]],[[0,0],[0,6],[8,0]]]})";
    // Points in an arc are steps from the one before. Arc 0 runs (0,0), (8,0), (8,6), which scaled
    // and shifted is 40 W 30 S, 40 E 30 S, 40 E 30 N. Arc 1 walked backwards starts at that last
    // corner and goes by 40 W 30 N to the first. The index -2 stands for ~1, since plain -1 is
    // already ~0.
    const LandShapes land = LandShapes::fromTopoJson(json, QStringLiteral("land"));
    QCOMPARE(land.shapes().size(), size_t(1));
    // Three points from each arc less the corner they share: 3 + 3 - 1 = 5. The closing point,
    // equal to the first, is counted.
    QCOMPARE(land.pointCount(), 5);
    // From the north-west corner to the south-east one: world y grows southwards, so 30 N is the
    // top.
    const QRectF expected(Mercator::toWorld({30, -40}), Mercator::toWorld({-30, 40}));
    const QRectF bounds = land.shapes().front().bounds;
    QVERIFY(qAbs(bounds.left() - expected.left()) < 1e-12);
    QVERIFY(qAbs(bounds.bottom() - expected.bottom()) < 1e-12);
    // The middle of the square has to be inside, which bounds alone would not show.
    QVERIFY(land.shapes().front().outline.contains(Mercator::toWorld({0, 0})));

    // An arc number that the list does not have and text that is no JSON must both end in an
    // exception, not in an empty or half-built shape.
    QVERIFY_THROWS_EXCEPTION(RuntimeError,
                             LandShapes::fromTopoJson(R"({"type":"Topology","arcs":[],
        "objects":{"land":{"type":"Polygon","arcs":[[3]]}}})",
                                                      QStringLiteral("land")));
    QVERIFY_THROWS_EXCEPTION(RuntimeError, LandShapes::fromTopoJson("{]", QStringLiteral("land")));
}

void TestMapCore::shippedLandCoversLandOnly_data()
{
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("longitude");
    QTest::addColumn<bool>("land");
    QTest::newRow("Paris") << 48.8566 << 2.3522 << true;
    QTest::newRow("Alice Springs") << -23.698 << 133.8807 << true;
    QTest::newRow("Lake Titicaca shore, Puno") << -15.84 << -70.02 << true;
    QTest::newRow("mid Pacific") << 0.0 << -140.0 << false;
    QTest::newRow("Red Sea") << 22.0 << 38.0 << false;
    // Inland water with land all round it still has to count as water.
    QTest::newRow("Caspian Sea") << 42.0 << 51.0 << false;
}

void TestMapCore::shippedLandCoversLandOnly()
{
    QFETCH(double, latitude);
    QFETCH(double, longitude);
    QFETCH(bool, land);
    const QPointF world = Mercator::toWorld({latitude, longitude});
    // Both sets must give the same answer for each place, so these places lie clear of coasts that
    // are drawn differently.
    for (const LandShapes* shapes : {&LandShapes::coarse(), &LandShapes::detailed()}) {
        bool inside = false;
        // The bounds are asked first, since they are cheap and spare the outline test for shapes
        // far from the point.
        for (const LandShapes::Shape& shape : shapes->shapes())
            inside = inside || (shape.bounds.contains(world) && shape.outline.contains(world));
        QCOMPARE(inside, land);
    }
    // Guards against both names leading to the same data: the detailed set must have more than
    // five times as many points.
    QVERIFY(LandShapes::detailed().pointCount() > 5 * LandShapes::coarse().pointCount());
}

void TestMapCore::countries_data()
{
    QTest::addColumn<GeoPoint>("position");
    QTest::addColumn<QString>("described");
    QTest::newRow("Tulamben, Bali, a region of its country")
        << GeoPoint{-8.2745, 115.5934} << "Indonesia (ID)";
    QTest::newRow("Hood Canal, Washington")
        << GeoPoint{47.400200, -123.142299} << "United States of America (US)";
    // Position off the coast, where a country is still expected.
    QTest::newRow("Cozumel, off the coast") << GeoPoint{20.42, -86.98} << "Mexico (MX)";
    QTest::newRow("Scapa Flow") << GeoPoint{58.90, -3.10} << "United Kingdom (GB)";
    // Far from any land there is no country, and the description is an empty text, not an error.
    QTest::newRow("open Pacific") << GeoPoint{0.0, -140.0} << "";
}

void TestMapCore::countries()
{
    QFETCH(GeoPoint, position);
    QFETCH(QString, described);
    QCOMPARE(CountryBorders::shipped().describe(position), described);
}

// Follows positions from a logbook to sites, through the filter for the dives shown and on to the
// lines that describe single dives, then makes sure that reading changed nothing in the file.
void TestMapCore::sitesGroupDivesByNameAndPosition()
{
    AppFixture fixture;
    QList<QVariantMap> rows = TestLogbook::numberedDives(6);
    // Dive 1 is called Site 1 already, so three dives now share a name and only their places can
    // tell them apart.
    rows[1][QStringLiteral("Site Name")] = QStringLiteral("Site 1");
    rows[2][QStringLiteral("Site Name")] = QStringLiteral("Site 1");
    // Date and depth of dive 2 are set for the description checked further down.
    rows[1][QStringLiteral("Date")] = QDate(2019, 5, 3);
    rows[1][QStringLiteral("Depth")] = 18.5;
    TestLogbook::create(fixture.logbookPath(), rows);
    const auto place = [&](qint64 rowId, std::optional<double> lat, std::optional<double> lon) {
        writePosition(fixture.logbookPath(), rowId, lat, lon);
    };
    place(1, -8.2745, 115.5934);
    place(2, -8.2745, 115.5934); // same name, same place: one site
    place(3, 27.8, 34.3); // same name elsewhere: a site of its own
    place(4, std::nullopt, 12.0); // half a position: none
    place(5, 91.0, 10.0); // out of range: never drawn
    QFile file(fixture.logbookPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file's content before any reading, kept to compare with the content at the end.
    const QByteArray before = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1);
    file.close();

    const ReadOnlyLogbook logbook(fixture.logbookPath());
    const std::vector<DiveSite> sites = DiveSites::read(logbook);
    // Six dives make two sites: 1 and 2 share one, 3 has its own, and 4, 5 and 6 have no usable
    // position.
    QCOMPARE(sites.size(), size_t(2));
    QCOMPARE(sites[0].name, QStringLiteral("Site 1"));
    QCOMPARE(sites[0].dives, (std::vector<qint64>{1, 2}));
    QCOMPARE(sites[1].dives, (std::vector<qint64>{3}));
    QCOMPARE(sites[1].position, (GeoPoint{27.8, 34.3}));

    // Only the dives shown count.
    const std::vector<DiveSite> shown = DiveSites::only(sites, {2, 6});
    QCOMPARE(shown.size(), size_t(1));
    QCOMPARE(shown[0].dives, (std::vector<qint64>{2}));

    // Asked for as 2, 1 and answered in that order, not sorted by row.
    const std::vector<SiteDive> dives = DiveSites::describe(logbook, {2, 1});
    QCOMPARE(dives.size(), size_t(2));
    QCOMPARE(dives[0].rowId, 2);
    QCOMPARE(dives[0].number, QStringLiteral("2"));
    QCOMPARE(dives[1].number, QStringLiteral("1"));
    // Only the year is looked for, which leaves the form of the date open.
    QVERIFY2(dives[0].date.contains(QStringLiteral("2019")), qPrintable(dives[0].date));
    QCOMPARE(dives[0].depth, QStringLiteral("18.5"));

    // Looking leaves the file as it was.
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1), before);

    // A logbook without details has no sites, and gets no tables.
    TestLogbook::create(fixture.programFolder() + QStringLiteral("/plain.mdb"),
                        TestLogbook::numberedDives(2));
    QVERIFY(DiveSites::read(ReadOnlyLogbook(fixture.programFolder() + QStringLiteral("/plain.mdb")))
                .empty());
}

void TestMapCore::sitePictureHasItsPinInTheMiddle()
{
    const QImage picture = MapImages::site({-8.2745, 115.5934}, QSize(300, 200), 7);
    QCOMPARE(picture.size(), QSize(300, 200));
    // The pin's head stands just above the middle, in the pin's red.
    const QColor head = picture.pixelColor(150, 100 - 12);
    QVERIFY2(head.red() > 180 && head.green() < 90, qPrintable(head.name()));
    // Land (Bali) and sea both show around it.
    QSet<QRgb> colours;
    // Every tenth pixel each way makes 30 by 20 samples, plenty to meet more than one colour.
    for (int y = 0; y < 200; y += 10)
        for (int x = 0; x < 300; x += 10)
            colours.insert(picture.pixel(x, y));
    QVERIFY(colours.size() >= 2);

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("site.png"));
    MapImages::writePng(picture, file);
    // Read back from disk, so the file has to be a whole picture and not merely exist.
    QCOMPARE(QImage(file).size(), picture.size());
    // The folder does not exist and is not made on the way: the failure has to reach the caller as
    // an exception.
    QVERIFY_THROWS_EXCEPTION(
        RuntimeError,
        MapImages::writePng(picture, dir.filePath(QStringLiteral("no/such/folder.png"))));
}

// The dive list's slim copy gives the very sites the logbook gives, and is
// not believed once the logbook changed after it was made.
void TestMapCore::sitesFromTheListsCopyWhileItIsCurrent()
{
    AppFixture fixture;
    QList<QVariantMap> rows = TestLogbook::numberedDives(5);
    rows[0][QStringLiteral("Site Name")] = QStringLiteral("Blue Hole");
    // Blanks around a name must not split a site, so this dive joins dive 1.
    rows[1][QStringLiteral("Site Name")] = QStringLiteral(" Blue Hole ");
    TestLogbook::create(fixture.logbookPath(), rows);
    const auto place = [&](qint64 rowId, std::optional<double> lat, std::optional<double> lon) {
        writePosition(fixture.logbookPath(), rowId, lat, lon);
    };
    place(1, 27.5717, 34.5373);
    place(2, 27.5717, 34.5373); // the name with blanks around: the same site
    place(3, std::nullopt, 34.0); // half a position: none
    place(4, -33.9, 18.4);
    // Writes each site as one line of name, place and dives, so that whole lists can be compared
    // and a failure can be read. arg() gives six significant digits, just enough for 27.5717.
    const auto described = [](const std::vector<DiveSite>& sites) {
        QStringList lines;
        for (const DiveSite& site : sites) {
            QStringList dives;
            for (const qint64 dive : site.dives)
                dives << QString::number(dive);
            lines << QStringLiteral("%1 @ %2,%3: %4")
                         .arg(site.name)
                         .arg(site.position.latitude)
                         .arg(site.position.longitude)
                         .arg(dives.join(u' '));
        }
        return lines;
    };

    QTemporaryDir cache;
    const QString copyPath = cache.filePath(QStringLiteral("logbook.list"));
    // Taken before the copy is made: it names the state of the logbook that the copy will stand
    // for.
    const QByteArray made = LogbookFingerprint::of(fixture.logbookPath());
    {
        ListCache copy(copyPath);
        const ReadOnlyLogbook logbook(fixture.logbookPath());
        // The copy has been opened but never filled, so nothing may be read from it, even though
        // the fingerprint asked for is the right one.
        QVERIFY(!DiveSites::readCopy(ReadOnlyLogbook(copyPath), made)); // never completed
        QVERIFY(copy.refresh(logbook, made));
    }
    // Read after the block above has let go of the copy, so the sites come from what was left in
    // the file.
    const std::optional<std::vector<DiveSite>> fromCopy
        = DiveSites::readCopy(ReadOnlyLogbook(copyPath), made);
    QVERIFY(fromCopy);
    QCOMPARE(described(*fromCopy),
             (QStringList{QStringLiteral("Blue Hole @ 27.5717,34.5373: 1 2"),
                          QStringLiteral("Site 4 @ -33.9,18.4: 4")}));
    // The same sites in the same order from both sources, so a caller may use either.
    QCOMPARE(described(*fromCopy),
             described(DiveSites::read(ReadOnlyLogbook(fixture.logbookPath()))));

    // Dive 5 placed since: the copy is out of date.
    place(5, 20.423, -86.988);
    const QByteArray now = LogbookFingerprint::of(fixture.logbookPath());
    // Placing a dive changes the file and with it the fingerprint, which is all that tells an old
    // copy from a current one.
    QVERIFY(now != made);
    // The copy still holds readable sites, but they were stored under the earlier fingerprint, so
    // the result is empty and dive 5 is not silently left out.
    QVERIFY(!DiveSites::readCopy(ReadOnlyLogbook(copyPath), now));
}

QTEST_MAIN(TestMapCore)
#include "tst_map_core.moc"
