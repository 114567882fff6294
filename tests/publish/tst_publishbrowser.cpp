#include "HeadlessBrowser.h"
#include "PublishFixture.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>
#include <QTest>
#include <QUrl>

using namespace orvane;

namespace {

// Opens the index in a frame, then every page it links, one after another,
// and writes what each showed as JSON into its own document.
const char* const checkerPage = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"></head><body>
<pre id="result">not loaded</pre>
<iframe id="page" src="index.html"></iframe>
<script>
const frame = document.getElementById('page');
const report = { pages: [] };
let queue = null;
function resources(win) {
  return win.performance.getEntriesByType('resource').map(e => e.name);
}
frame.addEventListener('load', () => {
  const doc = frame.contentDocument;
  if (queue === null) {
    report.index = Array.from(doc.querySelectorAll('#dives a')).map(a => a.href);
    report.indexResources = resources(frame.contentWindow);
    queue = report.index.slice();
  } else {
    const profile = Array.from(doc.images).find(i => i.getAttribute('src').startsWith('dive_profile_'));
    report.pages.push({
      url: frame.contentWindow.location.href,
      links: Array.from(doc.links).map(a => a.href),
      navigation: Array.from(doc.querySelectorAll('nav.site a')).map(a => a.href),
      width: profile ? profile.naturalWidth : -1,
      height: profile ? profile.naturalHeight : -1,
      resources: resources(frame.contentWindow)
    });
  }
  if (queue.length > 0)
    frame.src = queue.shift();
  else
    document.getElementById('result').textContent = JSON.stringify(report);
});
</script>
</body></html>)";

QStringList strings(const QJsonValue& value)
{
    return value.toVariant().toStringList();
}

bool isLocalFile(const QString& url)
{
    const QUrl parsed(url);
    return parsed.isLocalFile() && QFileInfo::exists(parsed.toLocalFile());
}

} // namespace

// A published log as a real browser shows it.
class TestPublishBrowser : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyLinkResolvesAndEveryPictureLoads();
};

void TestPublishBrowser::initTestCase()
{
    REQUIRE_HEADLESS_BROWSER();
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
}

void TestPublishBrowser::everyLinkResolvesAndEveryPictureLoads()
{
    PublishFixture fixture;
    QList<QVariantMap> dives = PublishFixture::dives(6);
    dives[4][QStringLiteral("Dive Number")] = 4; // shares its number with the dive before
    AppFixture::createLogbook(fixture.logbookPath(), dives);
    const PublishResult result = fixture.publish();
    QCOMPARE(result.written, 6);

    // Nothing in the site names the network.
    for (const QString& name : QDir(fixture.outputFolder()).entryList({"*.htm", "*.html"})) {
        static const QRegularExpression network(QStringLiteral("(https?:|//)[a-z0-9]"),
                                                QRegularExpression::CaseInsensitiveOption);
        const QString text = fixture.read(name);
        QVERIFY2(!network.match(text).hasMatch(),
                 qPrintable(name + QStringLiteral(": ") + network.match(text).captured(0)));
    }

    QFile checker(fixture.outputFolder() + QStringLiteral("check.html"));
    QVERIFY(checker.open(QIODevice::WriteOnly));
    checker.write(checkerPage);
    checker.close();

    QString failure;
    const QJsonObject report = HeadlessBrowser::findings(checker.fileName(), 30000, &failure);
    QVERIFY2(!report.isEmpty(), qPrintable(failure));

    const QStringList index = strings(report.value(QStringLiteral("index")));
    QCOMPARE(index.size(), 6);
    for (const QString& link : index)
        QVERIFY2(isLocalFile(link), qPrintable(link));
    QStringList linkedFiles;
    for (const QString& link : index)
        linkedFiles.append(QFileInfo(QUrl(link).toLocalFile()).fileName());
    QVERIFY2(linkedFiles.contains(QStringLiteral("orvane_web_page_ 4-2.htm")),
             qPrintable(linkedFiles.join(',')));
    QVERIFY(linkedFiles.contains(QStringLiteral("orvane_web_page_ 4.htm")));
    for (const QString& resource : strings(report.value(QStringLiteral("indexResources"))))
        QVERIFY2(resource.startsWith(QLatin1String("file://")), qPrintable(resource));

    const QJsonArray pages = report.value(QStringLiteral("pages")).toArray();
    QCOMPARE(pages.size(), 6);
    int previousAndNext = 0;
    for (const QJsonValue& value : pages) {
        const QJsonObject page = value.toObject();
        const QString url = page.value(QStringLiteral("url")).toString();
        QCOMPARE(page.value(QStringLiteral("width")).toInt(), 500);
        QCOMPARE(page.value(QStringLiteral("height")).toInt(), 400);
        for (const QString& link : strings(page.value(QStringLiteral("links"))))
            QVERIFY2(isLocalFile(link), qPrintable(url + QStringLiteral(" links ") + link));
        for (const QString& resource : strings(page.value(QStringLiteral("resources"))))
            QVERIFY2(resource.startsWith(QLatin1String("file://")), qPrintable(resource));
        const QStringList navigation = strings(page.value(QStringLiteral("navigation")));
        QVERIFY(navigation.size() >= 2); // the index and at least one neighbour
        previousAndNext += navigation.size() - 1;
    }
    QCOMPARE(previousAndNext, 2 * 5); // each of five neighbour pairs links both ways
}

QTEST_MAIN(TestPublishBrowser)
#include "tst_publishbrowser.moc"
