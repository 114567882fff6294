/*
 * Generates a web page for one dive, opens it in a headless browser and checks what the browser
 * made of it. The page is not queried directly: checkerPage wraps it in a frame on a second page,
 * whose script collects picture sizes, links, bold text and visible text as JSON.
 * HeadlessBrowser::findings hands that back as an object, and the test compares it with the values
 * that went into the dive.
 */
#include "DiveProfile.h"
#include "HeadlessBrowser.h"
#include "ProfileImageFile.h"
#include "ProfileRenderer.h"
#include "TestGroup.h"
#include "WebFileNames.h"
#include "WebFixture.h"
#include "WebPageGenerator.h"

#include <QFileInfo>
#include <QJsonObject>
#include <QLocale>
#include <QTest>
#include <QUrl>

using namespace orvane;

namespace {

// Loads the page in a frame once it and its pictures have loaded and writes
// what it found as JSON into its own document.
QString checkerPage(const QString& pageName)
{
    // The page name is percent-encoded because it becomes a URL: the space in "orvane_web_page_
    // 12.htm" turns into %20. A picture absent from the page reports -1 and one that failed to
    // load reports 0, so the two cases can be told apart.
    return QStringLiteral(R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"></head><body>
<pre id="result">not loaded</pre>
<iframe id="page" src="%1"></iframe>
<script>
const frame = document.getElementById('page');
frame.addEventListener('load', () => {
  const doc = frame.contentDocument;
  const profile = Array.from(doc.images).find(i => i.getAttribute('src').startsWith('dive_profile_'));
  const title = Array.from(doc.images).find(i => i.getAttribute('src') === 'orvane_web_title.gif');
  document.getElementById('result').textContent = JSON.stringify({
    profileWidth: profile ? profile.naturalWidth : -1,
    profileHeight: profile ? profile.naturalHeight : -1,
    titleWidth: title ? title.naturalWidth : -1,
    links: Array.from(doc.links).map(a => a.href),
    bold: Array.from(doc.querySelectorAll('b')).map(b => b.textContent),
    text: doc.body.innerText
  });
});
</script>
</body></html>)")
        .arg(QString::fromUtf8(QUrl::toPercentEncoding(pageName)));
}

} // namespace

// A generated page as a real browser shows it.
class TestWebPageBrowser : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pageShowsTheDiveAndItsProfile();
};

void TestWebPageBrowser::initTestCase()
{
    REQUIRE_HEADLESS_BROWSER();
    // The expected texts hold dates in this locale's form, such as 12/15/2026 for 15 December
    // 2026.
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
}

void TestWebPageBrowser::pageShowsTheDiveAndItsProfile()
{
    WebFixture fixture;
    QVERIFY(fixture.isValid());
    fixture.installShippedTemplate();
    // The title must have a width above 0 in the browser, so real pictures go into the template
    // folder before generation copies them beside the page.
    for (const QString& name :
         {WebFileNames::titleImageName(), WebFileNames::backgroundImageName()})
        WebFixture::writeFile(fixture.templateFolder() + name,
                              WebFixture::readFile(QStringLiteral(ORVANE_PICTURES_DIR "/") + name));

    FixtureDive dive = FixtureDive::ordinary();
    // The memo's markup has to arrive as a real element: octopus is found by its tag, not as text
    // with brackets around it.
    dive.set(QStringLiteral("Memo"), QStringLiteral("Saw an <b>octopus</b>\nunder the arch."));
    const QByteArray profile
        = DiveProfile({{0, 0}, {3, 12}, {10, 18.5}, {35, 15}, {42, 5}, {45, 0}}).serialize();

    WebPageRequest request;
    request.programFolder = fixture.programFolder();
    request.htmlPath = fixture.outputFolder();
    request.today = QDate(2026, 12, 15);
    request.fieldValue = dive.source();
    // Captures by reference; the locals it reads outlive the generateWebPage call that runs it.
    request.exportProfileImage = [&] {
        replaceWithGif(
            renderProfileImage(profile, QSize(500, 400), QStringLiteral("M")),
            profileImageFileName(request.htmlPath, dive.value(QStringLiteral("Dive Number"))));
    };
    const QString page = generateWebPage(request);

    // The checker lies beside the page because its frame names the page without a folder.
    const QString checker = fixture.outputFolder() + QStringLiteral("check.html");
    WebFixture::writeFile(checker, checkerPage(QFileInfo(page).fileName()).toUtf8());

    QString failure;
    const QJsonObject report = HeadlessBrowser::findings(checker, 5000, &failure);
    QVERIFY2(!report.isEmpty(), qPrintable(failure));

    QCOMPARE(report.value(QStringLiteral("profileWidth")).toInt(), 500);
    QCOMPARE(report.value(QStringLiteral("profileHeight")).toInt(), 400);
    QVERIFY(report.value(QStringLiteral("titleWidth")).toInt() > 0);
    QCOMPARE(report.value(QStringLiteral("links")).toVariant().toStringList(),
             QStringList{QStringLiteral("http://example.org/gozo")});
    QCOMPARE(report.value(QStringLiteral("bold")).toVariant().toStringList(),
             QStringList{QStringLiteral("octopus")});
    const QString text = report.value(QStringLiteral("text")).toString();
    for (const char* shown :
         {"12", "5/1/2024", "Mara", "Blue Hole", "Gozo", "Sunny", "Salt", "Calm", "Small", "Slow",
          "18.5", "45", "60", "24", "19", "example.org/gozo", "under the arch.", "12/15/2026"})
        QVERIFY2(text.contains(QLatin1String(shown)), shown);
}

ORVANE_TEST_MAIN(TestWebPageBrowser)
#include "tst_webpagebrowser.moc"
