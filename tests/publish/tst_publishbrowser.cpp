/*
 * Publishes small logbooks and has a headless browser load the result, so links, pictures,
 * character sets and sorting are judged as a reader meets them. A helper page is written into the
 * output folder beside the site; it loads the site in a frame and leaves its findings as JSON in
 * its own document, which HeadlessBrowser::findings() hands back as an object. The helper has to
 * be written and closed before the browser starts, and the site has to be published before that.
 * The tests then compare the JSON with the dives they put in.
 */
#include "HeadlessBrowser.h"
#include "PublishFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>
#include <QTest>
#include <QUrl>

#include <algorithm>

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

// A field absent from the report gives an empty list, and a loop over it would check nothing. That
// is why the tests also compare sizes.
QStringList strings(const QJsonValue& value)
{
    return value.toVariant().toStringList();
}

// Opens one page of the site in a frame and reports what the script, given
// the frame's document as doc, returns.
const char* const onePageChecker = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"></head><body>
<pre id="result">not loaded</pre>
<iframe id="page" src="%1"></iframe>
<script>
const frame = document.getElementById('page');
frame.addEventListener('load', () => {
  const report = (function (doc) { %2 })(frame.contentDocument);
  document.getElementById('result').textContent = JSON.stringify(report);
});
</script>
</body></html>)";

// The script is the body of a function: it must return an object with at least one field, because
// an empty report counts as failure. The page is a bare file name in the output folder, since a
// slash would be percent-encoded too. Callers get an empty object when the helper cannot be
// written or the browser reports nothing, and must check for it.
QJsonObject inBrowser(const PublishFixture& fixture, const QString& page, const QString& script)
{
    QFile checker(fixture.outputFolder() + QStringLiteral("check-one.html"));
    if (!checker.open(QIODevice::WriteOnly))
        return {};
    // The space in a page name has to be encoded: "orvane_web_page_ 1.htm" becomes
    // "orvane_web_page_%201.htm". Both texts go in through one arg() call, which fills the markers
    // in a single pass, so percent signs within them are not taken for markers. The result is
    // written as UTF-8, as the helper page declares.
    checker.write(QString::fromLatin1(onePageChecker)
                      .arg(QString::fromLatin1(QUrl::toPercentEncoding(page, "-._~")), script)
                      .toUtf8());
    checker.close();
    QString failure;
    const QJsonObject report = HeadlessBrowser::findings(checker.fileName(), 10000, &failure);
    if (report.isEmpty())
        qWarning("%s", qPrintable(failure));
    return report;
}

// The browser reports links in absolute form, so a relative link in the site arrives here as a
// file address. toLocalFile() undoes the percent-encoding before the disk is asked.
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
    void windows1252TemplateReadsRight();
    void indexSortsDatesAsDates();
};

void TestPublishBrowser::initTestCase()
{
    REQUIRE_HEADLESS_BROWSER();
    // Fixes the default locale for all tests here, whatever the machine is set to.
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
}

// The helper page takes the first load of its frame for the index and each later one for the next
// page in the queue, and writes its result only once the queue is empty. A page that never loads
// therefore leaves no JSON at all, rather than a short report.
void TestPublishBrowser::everyLinkResolvesAndEveryPictureLoads()
{
    PublishFixture fixture;
    QList<QVariantMap> dives = PublishFixture::dives(6);
    dives[4][QStringLiteral("Dive Number")] = 4; // shares its number with the dive before
    TestLogbook::create(fixture.logbookPath(), dives);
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

    // The frame's source is the relative "index.html", so the helper must lie in the same folder
    // as the site.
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
    // The two dives numbered 4 must have a page each: the plain name and one ending in -2. Which
    // dive gets which name is not checked here.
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
        // The script reports -1 when no picture's source begins with dive_profile_, and a browser
        // gives a natural width of 0 for a picture that failed to load, so the exact size proves
        // that the profile was found and decoded.
        QCOMPARE(page.value(QStringLiteral("width")).toInt(), 500);
        QCOMPARE(page.value(QStringLiteral("height")).toInt(), 400);
        for (const QString& link : strings(page.value(QStringLiteral("links"))))
            QVERIFY2(isLocalFile(link), qPrintable(url + QStringLiteral(" links ") + link));
        for (const QString& resource : strings(page.value(QStringLiteral("resources"))))
            QVERIFY2(resource.startsWith(QLatin1String("file://")), qPrintable(resource));
        const QStringList navigation = strings(page.value(QStringLiteral("navigation")));
        QVERIFY(navigation.size() >= 2); // the index and at least one neighbour
        // One navigation link leads to the index and the others to neighbours. In a chain of six
        // pages the two ends have one neighbour and the four between have two: 1 + 1 + 4 x 2 = 10.
        previousAndNext += navigation.size() - 1;
    }
    QCOMPARE(previousAndNext, 2 * 5); // each of five neighbour pairs links both ways
}

// The degree sign and accent come both from the template's Windows-1252 bytes and from the
// logbook's memo, so one page has to bring text from two sources into one encoding.
void TestPublishBrowser::windows1252TemplateReadsRight()
{
    PublishFixture fixture;
    QList<QVariantMap> dives = PublishFixture::dives(1);
    dives[0][QStringLiteral("Memo")] = QStringLiteral("Caf\u00e9 at 18 \u00baC");
    TestLogbook::create(fixture.logbookPath(), dives);
    const QString templateFile
        = fixture.programFolder() + QStringLiteral("/Orvane Web/orvane_web_page.htm");
    QFile file(templateFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray text = file.readAll();
    // Without this check a template that declares its character set differently would pass through
    // the replacement unchanged, and the bytes below would contradict the page's own declaration.
    file.close();
    // Saved by a Windows editor: its own code page, and a page that says so.
    QVERIFY(text.contains("<meta charset=\"utf-8\">"));
    text.replace("<meta charset=\"utf-8\">", "<meta charset=\"windows-1252\">");
    // The literal is split after \xBA because the C that follows is a hexadecimal digit and would
    // become part of the escape. In Windows-1252 the bytes BA, E9 and 80 are º, é and €.
    text.replace("<body>",
                 "<body><p id=\"signs\">18 \xBA"
                 "C, caf\xE9, 5 \x80</p>");
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
    file.close();
    QCOMPARE(fixture.publish().written, 1);

    const QJsonObject report = inBrowser(
        fixture, QStringLiteral("orvane_web_page_ 1.htm"),
        QStringLiteral("return { signs: doc.getElementById('signs').textContent, "
                       "memo: doc.body.textContent.includes('Caf\u00e9 at 18 \u00baC') };"));
    QVERIFY(!report.isEmpty());
    QCOMPARE(report.value(QStringLiteral("signs")).toString(),
             QStringLiteral("18 \u00baC, caf\u00e9, 5 \u20ac"));
    QVERIFY(report.value(QStringLiteral("memo")).toBool());
}

void TestPublishBrowser::indexSortsDatesAsDates()
{
    PublishFixture fixture;
    QList<QVariantMap> dives = PublishFixture::dives(4);
    // The dates are out of order and cross two year ends. Compared as month-first text, 11/30/2005
    // would come before 2/7/2005, so sorting by such text gives a different order from sorting by
    // date.
    const QStringList dates{"2005-02-07", "2005-11-30", "2004-12-31", "2006-01-15"};
    for (int i = 0; i < dives.size(); ++i)
        dives[i][QStringLiteral("Date")] = dates[i];
    TestLogbook::create(fixture.logbookPath(), dives);
    QCOMPARE(fixture.publish().written, 4);

    // Header 1 and cell 1 are the same column, counted from zero. The first click must sort
    // upwards and the second downwards, and the order is read straight after each click, so the
    // page has to sort within its click handler. The rows are identified by their data-key, not by
    // the text shown.
    const QJsonObject report = inBrowser(
        fixture, QStringLiteral("index.html"),
        QStringLiteral("const heading = doc.querySelectorAll('table.dives th')[1];"
                       "const order = () => Array.from(doc.querySelectorAll('#dives tbody tr'))"
                       "  .map(row => row.cells[1].getAttribute('data-key'));"
                       "heading.click(); const up = order();"
                       "heading.click(); const down = order();"
                       "return { up: up, down: down };"));
    QVERIFY(!report.isEmpty());
    const QStringList up{"2004-12-31", "2005-02-07", "2005-11-30", "2006-01-15"};
    QStringList down = up;
    std::reverse(down.begin(), down.end());
    QCOMPARE(strings(report.value(QStringLiteral("up"))), up);
    QCOMPARE(strings(report.value(QStringLiteral("down"))), down);
}

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// here for the test to link.
QTEST_MAIN(TestPublishBrowser)
#include "tst_publishbrowser.moc"
