#include "MapFixture.h"
#include "PublishFixture.h"

#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTest>
#include <QUrl>

using namespace orvane;

// The maps of a published site: a small map on the page of each dive with
// a position, one map of every site on the index with links that resolve.
class TestMapPublish : public QObject
{
    Q_OBJECT

private slots:
    void pagesAndIndexCarryTheirMaps();
};

void TestMapPublish::pagesAndIndexCarryTheirMaps()
{
    PublishFixture fixture;
    QList<QVariantMap> dives = PublishFixture::dives(4);
    dives[0][QStringLiteral("Site Name")] = QStringLiteral("Tulamben");
    dives[1][QStringLiteral("Site Name")] = QStringLiteral("Tulamben");
    dives[2][QStringLiteral("Site Name")] = QStringLiteral("Cozumel <Reef>");
    TestLogbook::create(fixture.logbookPath(), dives);
    MapFixture::place(fixture.logbookPath(), 1, {-8.2745, 115.5934});
    MapFixture::place(fixture.logbookPath(), 2, {-8.2745, 115.5934});
    MapFixture::place(fixture.logbookPath(), 3, {20.423, -86.988});

    const PublishResult first = fixture.publish();
    QCOMPARE(first.failed, 0);
    QCOMPARE(first.written, 4);

    // Dive 3's page shows its site's map; dive 4, without a place, none.
    const QString page3 = fixture.read(QStringLiteral("orvane_web_page_ 3.htm"));
    QVERIFY2(page3.contains(QStringLiteral("<img src=\"site_map_%203.png\"")),
             qPrintable(page3.right(600)));
    const QImage map3(fixture.outputFolder() + QStringLiteral("site_map_ 3.png"));
    QCOMPARE(map3.size(), QSize(360, 240));
    QVERIFY(!fixture.read(QStringLiteral("orvane_web_page_ 4.htm"))
                 .contains(QStringLiteral("site_map")));
    QVERIFY(!fixture.exists(QStringLiteral("site_map_ 4.png")));

    // The index: one map, a link per site to the latest dive there.
    const QString index = fixture.read(QStringLiteral("index.html"));
    QVERIFY(index.contains(QStringLiteral("usemap=\"#dive-sites\"")));
    QVERIFY(!QImage(fixture.outputFolder() + QStringLiteral("site_map_all.png")).isNull());
    QVERIFY(index.indexOf(QStringLiteral("site_map_all.png"))
            < index.indexOf(QStringLiteral("<table class=\"dives\"")));
    static const QRegularExpression area(
        QStringLiteral("<area [^>]*href=\"([^\"]+)\" title=\"([^\"]+)\""));
    QStringList links;
    QStringList titles;
    for (auto it = area.globalMatch(index); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        links << QUrl::fromPercentEncoding(match.captured(1).toUtf8());
        titles << match.captured(2);
    }
    QCOMPARE(links,
             (QStringList{QStringLiteral("orvane_web_page_ 2.htm"),
                          QStringLiteral("orvane_web_page_ 3.htm")}));
    QCOMPARE(titles,
             (QStringList{QStringLiteral("Tulamben (2 dives)"),
                          QStringLiteral("Cozumel &lt;Reef&gt; (1 dive)")}));
    for (const QString& link : links)
        QVERIFY2(fixture.exists(link), qPrintable(link));

    // Nothing changed: nothing is written again. A moved site rewrites its page.
    QCOMPARE(fixture.publish().written, 0);
    MapFixture::place(fixture.logbookPath(), 3, {-33.9, 18.4});
    const PublishResult moved = fixture.publish();
    QCOMPARE(moved.written, 1);
    QImage after(fixture.outputFolder() + QStringLiteral("site_map_ 3.png"));
    QVERIFY(after != map3);
}

QTEST_MAIN(TestMapPublish)
#include "tst_map_publish.moc"
