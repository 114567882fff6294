#include "DiveProfile.h"
#include "ProfileImageFile.h"
#include "ProfileRenderer.h"
#include "WebFileNames.h"
#include "WebFixture.h"
#include "WebPageGenerator.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace orvane;

namespace {

const QString chromium = QStringLiteral("/usr/bin/chromium");

// Loads the page in a frame once it and its pictures have loaded and writes
// what it found as JSON into its own document.
QString checkerPage(const QString& pageName)
{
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

QString htmlUnescaped(QString text)
{
    return text.replace(QLatin1String("&lt;"), QLatin1String("<"))
        .replace(QLatin1String("&gt;"), QLatin1String(">"))
        .replace(QLatin1String("&quot;"), QLatin1String("\""))
        .replace(QLatin1String("&amp;"), QLatin1String("&"));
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
    if (!QFileInfo(chromium).isExecutable()) {
        if (qEnvironmentVariableIsSet("CI"))
            QFAIL("/usr/bin/chromium is missing; scripts/install-deps.sh --with-test-tools "
                  "installs it");
        QSKIP("/usr/bin/chromium is not installed (scripts/install-deps.sh --with-test-tools)");
    }
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
}

void TestWebPageBrowser::pageShowsTheDiveAndItsProfile()
{
    WebFixture fixture;
    QVERIFY(fixture.isValid());
    fixture.installShippedTemplate();
    for (const QString& name :
         {WebFileNames::titleImageName(), WebFileNames::backgroundImageName()})
        WebFixture::writeFile(fixture.templateFolder() + name,
                              WebFixture::readFile(QStringLiteral(ORVANE_PICTURES_DIR "/") + name));

    FixtureDive dive = FixtureDive::ordinary();
    dive.set(QStringLiteral("Memo"), QStringLiteral("Saw an <b>octopus</b>\nunder the arch."));
    const QByteArray profile
        = DiveProfile({{0, 0}, {3, 12}, {10, 18.5}, {35, 15}, {42, 5}, {45, 0}}).serialize();

    WebPageRequest request;
    request.programFolder = fixture.programFolder();
    request.htmlPath = fixture.outputFolder();
    request.today = QDate(2026, 12, 15);
    request.fieldValue = dive.source();
    request.exportProfileImage = [&] {
        replaceWithGif(
            renderProfileImage(profile, QSize(500, 400), QStringLiteral("M")),
            profileImageFileName(request.htmlPath, dive.value(QStringLiteral("Dive Number"))));
    };
    const QString page = generateWebPage(request);

    const QString checker = fixture.outputFolder() + QStringLiteral("check.html");
    WebFixture::writeFile(checker, checkerPage(QFileInfo(page).fileName()).toUtf8());

    QTemporaryDir profileDir;
    QProcess browser;
    browser.start(chromium,
                  {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"),
                   QStringLiteral("--disable-gpu"), QStringLiteral("--no-first-run"),
                   QStringLiteral("--disable-background-networking"),
                   QStringLiteral("--disable-component-update"), QStringLiteral("--disable-sync"),
                   QStringLiteral("--allow-file-access-from-files"),
                   QStringLiteral("--user-data-dir=") + profileDir.path(),
                   QStringLiteral("--virtual-time-budget=5000"), QStringLiteral("--dump-dom"),
                   QUrl::fromLocalFile(checker).toString()});
    QVERIFY2(browser.waitForFinished(120000), "the browser did not finish");
    const QString dom = QString::fromUtf8(browser.readAllStandardOutput());
    QCOMPARE(browser.exitCode(), 0);

    static const QRegularExpression result(QStringLiteral("<pre id=\"result\">(.*?)</pre>"),
                                           QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch found = result.match(dom);
    QVERIFY2(found.hasMatch(), qPrintable(dom.left(2000)));
    const QJsonObject report
        = QJsonDocument::fromJson(htmlUnescaped(found.captured(1)).toUtf8()).object();
    QVERIFY2(!report.isEmpty(), qPrintable(found.captured(1)));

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

QTEST_MAIN(TestWebPageBrowser)
#include "tst_webpagebrowser.moc"
