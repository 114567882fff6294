/*
 * Runs generateWebPage on temporary folders and checks the page bytes, the picture, the copied
 * shared images and the errors. For each test and data row, init makes a fresh WebFixture with a
 * template holding the placeholders; request then turns a FixtureDive and an output path into a
 * WebPageRequest whose picture step draws a small one-colour image and counts its runs. The usual
 * course is to change the dive, the template, the colour or the folders, generate, and read the
 * results back from disk.
 */
#include "ProfileImageFile.h"
#include "RuntimeError.h"
#include "WebExportErrors.h"
#include "WebFileNames.h"
#include "WebFixture.h"
#include "WebPageGenerator.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLocale>
#include <QTest>

using namespace orvane;

namespace {

// The closing dashes and bracket are part of each entry, so a search for Surf does not also hit
// Surface, nor one for Water hit WaterTemperature.
const QStringList allPlaceholders = {
    QStringLiteral("<!--DiveNumber-->"),
    QStringLiteral("<!--Date-->"),
    QStringLiteral("<!--DiveBuddy-->"),
    QStringLiteral("<!--SiteName-->"),
    QStringLiteral("<!--Location-->"),
    QStringLiteral("<!--Weather-->"),
    QStringLiteral("<!--OutsideTemperature-->"),
    QStringLiteral("<!--Water-->"),
    QStringLiteral("<!--WaterTemperature-->"),
    QStringLiteral("<!--Surface-->"),
    QStringLiteral("<!--Surf-->"),
    QStringLiteral("<!--Current-->"),
    QStringLiteral("<!--Depth-->"),
    QStringLiteral("<!--Time-->"),
    QStringLiteral("<!--SurfaceInterval-->"),
    QStringLiteral("<!--LinkToPictures-->"),
    QStringLiteral("<!--Memo-->"),
    QStringLiteral("<!--DiveProfile-->"),
    QStringLiteral("<!--TodayDate-->"),
};

// Every placeholder once, "<!--Date-->" twice, the rest in a line each.
QString fixtureTemplate()
{
    // Memo stands before DiveProfile and TodayDate, so text inserted for the memo lies in front of
    // placeholders still to be filled; fillsTheDiveIntoThePage and
    // longMemoLeavesLaterPlaceholdersFound depend on that order. The template declares no charset
    // and does not end in a line break.
    return QStringLiteral("<h1><!--DiveNumber--></h1><p><!--Date--> (again: <!--Date-->)</p>\n"
                          "<p><!--DiveBuddy-->|<!--SiteName-->|<!--Location-->|<!--Weather-->|"
                          "<!--OutsideTemperature-->|<!--Water-->|<!--WaterTemperature-->|"
                          "<!--Surface-->|<!--Surf-->|<!--Current-->|<!--Depth-->|<!--Time-->|"
                          "<!--SurfaceInterval--></p>\n"
                          "<p><!--LinkToPictures--></p>\n"
                          "<div><!--Memo--></div>\n"
                          "<!--DiveProfile-->\n"
                          "<p>generated <!--TodayDate--></p>");
}

QImage filledImage(const QColor& colour)
{
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Ways to make one step of generation fail. failureStopsAtItsStep turns each into a spoiled input,
// folder or callback; the order here says nothing about the order of the steps.
enum class Fault {
    OutputFolderMissing,
    TemplateMissing,
    EarlyPlaceholderMissing,
    ProfilePlaceholderMissing,
    EmptyHtmlPath,
    NullDiveNumber,
    PictureExportFails,
    PagePathTaken,
    SharedImageMissing,
};

} // namespace

// Lets QTest carry a Fault in a data column. The macro specialises a global template, so it stands
// outside the unnamed namespace and before the first use in addColumn.
Q_DECLARE_METATYPE(Fault)

// Tools > Generate HTML without its window: the page, the picture step and
// the shared images.
class TestWebPageGenerator : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QStringLiteral("en_US"))); }
    void init();
    void cleanup();

    void fillsTheDiveIntoThePage();
    void namesFilesAfterTheDiveNumber();
    void longMemoLeavesLaterPlaceholdersFound();
    void shippedTemplateHoldsEveryPlaceholderOnce();
    void copiesSharedImagesOnlyWithoutBackground_data();
    void copiesSharedImagesOnlyWithoutBackground();
    void secondRunReplacesPageAndPicture();
    void failureStopsAtItsStep_data();
    void failureStopsAtItsStep();
    void failureKeepsTheEarlierPageWhole();
    void replaceWithGifDeletesTheOldPictureFirst();
    void linkAddressCannotLeaveItsAttribute_data();
    void linkAddressCannotLeaveItsAttribute();
    void refusesDiveNumberWithPathSeparator_data();
    void refusesDiveNumberWithPathSeparator();
    void readsWindows1252Template();

private:
    WebPageRequest request(const FixtureDive& dive, const QString& htmlPath);
    // The space before 12 is the place of a positive number's sign, which file names share with
    // the page text. Both helpers assume dive number 12 in the fixture's output folder; tests
    // writing elsewhere build their own paths.
    QString pictureFile() const
    {
        return m_fixture->outputFolder() + QStringLiteral("dive_profile_ 12.gif");
    }
    QString pageFile() const
    {
        return m_fixture->outputFolder() + QStringLiteral("orvane_web_page_ 12.htm");
    }

    std::unique_ptr<WebFixture> m_fixture;
    // The picture step reads the colour when it runs, not when the request is built, so a change
    // made in between still counts.
    QColor m_pictureColour = Qt::red;
    int m_pictureExports = 0;
};

// QTest calls this before each test and each data row. The fixture is rebuilt and the colour and
// counter are reset, so no row sees files or counts from the one before.
void TestWebPageGenerator::init()
{
    m_fixture = std::make_unique<WebFixture>();
    QVERIFY(m_fixture->isValid());
    m_fixture->writeTemplate(fixtureTemplate());
    m_pictureColour = Qt::red;
    m_pictureExports = 0;
}

void TestWebPageGenerator::cleanup()
{
    m_fixture.reset();
}

WebPageRequest TestWebPageGenerator::request(const FixtureDive& dive, const QString& htmlPath)
{
    WebPageRequest request;
    request.programFolder = m_fixture->programFolder();
    request.htmlPath = htmlPath;
    request.today = QDate(2026, 12, 15);
    request.fieldValue = dive.source();
    // Path and dive are captured by copy, so the callback stays usable after the arguments of this
    // function are gone. The count goes up before the write, so a run that throws is counted too.
    request.exportProfileImage = [this, htmlPath, dive] {
        ++m_pictureExports;
        replaceWithGif(filledImage(m_pictureColour),
                       profileImageFileName(htmlPath, dive.value(QStringLiteral("Dive Number"))));
    };
    return request;
}

void TestWebPageGenerator::fillsTheDiveIntoThePage()
{
    FixtureDive dive = FixtureDive::ordinary();
    // A null buddy and an empty, non-null site name are different inputs: in the expected text the
    // null one becomes a single space and the empty one nothing.
    dive.set(QStringLiteral("Dive Buddy"), QVariant())
        .set(QStringLiteral("Site Name"), QString(QLatin1String("")))
        .set(QStringLiteral("Location"), QStringLiteral("Ærø"))
        .set(QStringLiteral("Outside Temperature"), -3.0)
        .set(QStringLiteral("Water Temperature"), 22.0)
        .set(QStringLiteral("Surface Interval"), QVariant())
        .set(QStringLiteral("Link To Pictures"), QStringLiteral("http://example.org/pics"))
        .set(QStringLiteral("Memo"), QStringLiteral("<b>Octopus</b>\r\nseen <!--TodayDate-->"));

    QCOMPARE(generateWebPage(request(dive, m_fixture->outputFolder())), pageFile());

    // Each placeholder is replaced once, at its first occurrence in the text as it stands by then.
    // The memo brings its own TodayDate in front of the template's, so the memo's becomes
    // 12/15/2026 and the template's stays, as does the second Date. Positive numbers keep a sign
    // space (22 gives " 22") while -3 has none, and the null surface interval leaves one space. A
    // line break is added at the end.
    const QString expected = QStringLiteral(
        "<h1> 12</h1><p>5/1/2024 (again: <!--Date-->)</p>\n"
        "<p> ||Ærø|Sunny|-3|Salt| 22|Calm|Small|Slow| 18.5| 45| </p>\n"
        "<p><a HREF=\"http://http://example.org/pics\">http://example.org/pics</a></p>\n"
        "<div><b>Octopus</b>\r\nseen 12/15/2026</div>\n"
        "<img src=\"dive_profile_ 12.gif\">\n"
        "<p>generated <!--TodayDate--></p>\r\n");
    // fromUtf8 drops a leading byte order mark, so this comparison mainly gives a readable
    // difference; the byte comparison after it also proves that no mark was written.
    QCOMPARE(QString::fromUtf8(WebFixture::readFile(pageFile())), expected);
    QCOMPARE(WebFixture::readFile(pageFile()), expected.toUtf8());
    QCOMPARE(m_pictureExports, 1);
}

void TestWebPageGenerator::namesFilesAfterTheDiveNumber()
{
    const QString out = m_fixture->outputFolder();
    QCOMPARE(pageFileName(out, 12), out + QStringLiteral("orvane_web_page_ 12.htm"));
    QCOMPARE(profileImageFileName(out, 12.0), out + QStringLiteral("dive_profile_ 12.gif"));

    generateWebPage(request(FixtureDive::ordinary(), out));

    QVERIFY(QFile::exists(out + QStringLiteral("orvane_web_page_ 12.htm")));
    QVERIFY(QFile::exists(out + QStringLiteral("dive_profile_ 12.gif")));
    QVERIFY(QImage(out + QStringLiteral("dive_profile_ 12.gif")).size() == QSize(20, 10));
    QVERIFY(WebFixture::readFile(pageFile()).contains("<img src=\"dive_profile_ 12.gif\">"));
}

void TestWebPageGenerator::longMemoLeavesLaterPlaceholdersFound()
{
    FixtureDive dive = FixtureDive::ordinary();
    // 200,000 characters push the later placeholders past position 65,535, the limit of a 16-bit
    // count, so the search must go on through the whole text.
    dive.set(QStringLiteral("Memo"), QString(200000, QLatin1Char('m')));

    generateWebPage(request(dive, m_fixture->outputFolder()));

    const QString page = QString::fromUtf8(WebFixture::readFile(pageFile()));
    QVERIFY(page.contains(QStringLiteral("<img src=\"dive_profile_ 12.gif\">")));
    QVERIFY(page.contains(QStringLiteral("generated 12/15/2026")));
}

void TestWebPageGenerator::shippedTemplateHoldsEveryPlaceholderOnce()
{
    m_fixture->installShippedTemplate();
    const QString shipped = QString::fromUtf8(
        WebFixture::readFile(m_fixture->templateFolder() + "orvane_web_page.htm"));
    // Exactly once matters in both directions: generation fails on a missing placeholder, as the
    // rows for Weather and DiveProfile show, and a second copy would stay in the page because only
    // the first is replaced.
    for (const QString& placeholder : allPlaceholders)
        QVERIFY2(shipped.count(placeholder, Qt::CaseInsensitive) == 1, qPrintable(placeholder));
    QVERIFY(shipped.contains(QStringLiteral("<meta charset=\"utf-8\">"), Qt::CaseInsensitive));
    QVERIFY(shipped.contains(QStringLiteral("orvane_web_background.gif")));
    QVERIFY(shipped.contains(QStringLiteral("orvane_web_title.gif")));

    generateWebPage(request(FixtureDive::ordinary(), m_fixture->outputFolder()));

    const QString page = QString::fromUtf8(WebFixture::readFile(pageFile()));
    for (const QString& placeholder : allPlaceholders)
        QVERIFY2(!page.contains(placeholder, Qt::CaseInsensitive), qPrintable(placeholder));
    QVERIFY(page.contains(QStringLiteral("Blue Hole")));
    QVERIFY(page.endsWith(QStringLiteral("</html>\r\n")));
}

// Whether the background already exists in the output folder decides for both images. With no
// background, an old title is overwritten; with one, a missing title stays missing. In the last
// row the template folder is the output, so the fixture's own images count as present though both
// "before" columns are empty.
void TestWebPageGenerator::copiesSharedImagesOnlyWithoutBackground_data()
{
    QTest::addColumn<bool>("intoTemplateFolder");
    QTest::addColumn<QByteArray>("backgroundBefore"); // empty: no file
    QTest::addColumn<QByteArray>("titleBefore");
    // Empty here means that the file must not exist afterwards.
    QTest::addColumn<QByteArray>("backgroundAfter");
    QTest::addColumn<QByteArray>("titleAfter");

    const QByteArray background = WebFixture::backgroundBytes();
    const QByteArray title = WebFixture::titleBytes();
    QTest::newRow("neither there: both copied")
        << false << QByteArray() << QByteArray() << background << title;
    QTest::newRow("old title only: both copied, title replaced")
        << false << QByteArray() << QByteArrayLiteral("old title") << background << title;
    QTest::newRow("background only: nothing copied")
        << false << QByteArrayLiteral("my background") << QByteArray()
        << QByteArrayLiteral("my background") << QByteArray();
    QTest::newRow("output is the template folder: nothing copied")
        << true << QByteArray() << QByteArray() << background << title;
}

void TestWebPageGenerator::copiesSharedImagesOnlyWithoutBackground()
{
    QFETCH(bool, intoTemplateFolder);
    QFETCH(QByteArray, backgroundBefore);
    QFETCH(QByteArray, titleBefore);
    QFETCH(QByteArray, backgroundAfter);
    QFETCH(QByteArray, titleAfter);

    const QString out
        = intoTemplateFolder ? m_fixture->templateFolder() : m_fixture->outputFolder();
    const QString background = out + QStringLiteral("orvane_web_background.gif");
    const QString title = out + QStringLiteral("orvane_web_title.gif");
    if (!backgroundBefore.isEmpty())
        WebFixture::writeFile(background, backgroundBefore);
    if (!titleBefore.isEmpty())
        WebFixture::writeFile(title, titleBefore);

    generateWebPage(request(FixtureDive::ordinary(), out));

    QVERIFY(QFile::exists(out + QStringLiteral("orvane_web_page_ 12.htm")));
    QCOMPARE(QFile::exists(background), !backgroundAfter.isEmpty());
    QCOMPARE(QFile::exists(title), !titleAfter.isEmpty());
    if (!backgroundAfter.isEmpty())
        QCOMPARE(WebFixture::readFile(background), backgroundAfter);
    if (!titleAfter.isEmpty())
        QCOMPARE(WebFixture::readFile(title), titleAfter);
}

void TestWebPageGenerator::secondRunReplacesPageAndPicture()
{
    const QString out = m_fixture->outputFolder();
    FixtureDive dive = FixtureDive::ordinary();
    generateWebPage(request(dive.set(QStringLiteral("Memo"), QStringLiteral("first run")), out));
    m_pictureColour = Qt::blue;
    generateWebPage(request(dive.set(QStringLiteral("Memo"), QStringLiteral("second run")), out));

    // Sorted by name so that the list can be compared whole. Four files after two runs mean that
    // the second run replaced its files and added none beside them.
    const QStringList files = QDir(out).entryList(QDir::Files, QDir::Name);
    QCOMPARE(files,
             QStringList({QStringLiteral("dive_profile_ 12.gif"),
                          QStringLiteral("orvane_web_background.gif"),
                          QStringLiteral("orvane_web_page_ 12.htm"),
                          QStringLiteral("orvane_web_title.gif")}));
    const QByteArray page = WebFixture::readFile(pageFile());
    QVERIFY(page.contains("second run"));
    QVERIFY(!page.contains("first run"));
    QCOMPARE(QImage(pictureFile()).pixelColor(0, 0), QColor(Qt::blue));
}

void TestWebPageGenerator::failureStopsAtItsStep_data()
{
    // The last two columns show how far generation got. Output folder, dive number, template and
    // the placeholders ahead of the picture come first, with nothing written; then the picture is
    // exported, and only after that is its placeholder looked for. The page is written next and
    // the shared images come last, so a later fault moves a row from false, false through true,
    // false to true, true.
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("named"); // part of the message
    QTest::addColumn<bool>("pictureWritten");
    QTest::addColumn<bool>("pageWritten");

    const QString templateName = QStringLiteral("orvane_web_page.htm");
    QTest::newRow("output folder missing") << Fault::OutputFolderMissing << Err::PathNotFound
                                           << QStringLiteral("/nowhere") << false << false;
    QTest::newRow("template missing")
        << Fault::TemplateMissing << Err::FileNotFound << templateName << false << false;
    QTest::newRow("placeholder before the picture missing")
        << Fault::EarlyPlaceholderMissing << WebErr::InvalidArgument
        << QStringLiteral("\"<!--Weather-->\"") << false << false;
    QTest::newRow("image placeholder missing")
        << Fault::ProfilePlaceholderMissing << WebErr::InvalidArgument
        << QStringLiteral("\"<!--DiveProfile-->\"") << true << false;
    QTest::newRow("no web output folder chosen")
        << Fault::EmptyHtmlPath << WebErr::NoWebFolder << QStringLiteral("Setup > HTML Path")
        << false << false;
    QTest::newRow("dive without a number") << Fault::NullDiveNumber << Err::InvalidUseOfNull
                                           << QStringLiteral("dive number") << false << false;
    QTest::newRow("picture step fails") << Fault::PictureExportFails << Err::InvalidPicture
                                        << QStringLiteral("no chart") << false << false;
    QTest::newRow("page name taken by a folder")
        << Fault::PagePathTaken << WebErr::FileAccess << QStringLiteral("orvane_web_page_ 12.htm")
        << true << false;
    // Page and picture stay in place although an error is reported, because the shared images are
    // copied after both.
    QTest::newRow("shared image missing from the template folder")
        << Fault::SharedImageMissing << Err::FileNotFound << QStringLiteral("orvane_web_title.gif")
        << true << true;
}

void TestWebPageGenerator::failureStopsAtItsStep()
{
    QFETCH(Fault, fault);
    QFETCH(int, number);
    QFETCH(QString, named);
    QFETCH(bool, pictureWritten);
    QFETCH(bool, pageWritten);

    QString out = m_fixture->outputFolder();
    FixtureDive dive = FixtureDive::ordinary();
    const QString templateFile
        = m_fixture->templateFolder() + QStringLiteral("orvane_web_page.htm");
    // Each case spoils one thing, and has to do so before request takes over the path and the dive
    // below.
    switch (fault) {
    case Fault::OutputFolderMissing:
        out = m_fixture->outputFolder() + QStringLiteral("nowhere/");
        break;
    case Fault::TemplateMissing:
        QVERIFY(QFile::remove(templateFile));
        break;
    case Fault::EarlyPlaceholderMissing:
        m_fixture->writeTemplate(fixtureTemplate().remove(QStringLiteral("<!--Weather-->")));
        break;
    case Fault::ProfilePlaceholderMissing:
        m_fixture->writeTemplate(fixtureTemplate().remove(QStringLiteral("<!--DiveProfile-->")));
        break;
    case Fault::EmptyHtmlPath:
        out.clear();
        break;
    case Fault::NullDiveNumber:
        dive.set(QStringLiteral("Dive Number"), QVariant());
        break;
    // Handled after the switch, since it replaces the callback of a request that does not exist
    // yet.
    case Fault::PictureExportFails:
        break;
    case Fault::PagePathTaken:
        // A folder with the page's name makes the path exist without being a file; that is why the
        // checks at the end ask isFile rather than exists.
        QVERIFY(QDir().mkpath(pageFile()));
        break;
    case Fault::SharedImageMissing:
        QVERIFY(
            QFile::remove(m_fixture->templateFolder() + QStringLiteral("orvane_web_title.gif")));
        break;
    }
    WebPageRequest req = request(dive, out);
    if (fault == Fault::PictureExportFails)
        req.exportProfileImage = [] { throw RuntimeError(481, QStringLiteral("no chart")); };

    try {
        generateWebPage(req);
        QFAIL("the failure was not reported");
    } catch (const RuntimeError& error) {
        QCOMPARE(error.number(), number);
        QVERIFY2(error.text().contains(named), qPrintable(error.text()));
        if (fault == Fault::EarlyPlaceholderMissing || fault == Fault::ProfilePlaceholderMissing)
            QVERIFY2(error.text().contains(templateFile), qPrintable(error.text()));
    }

    // With an empty or missing output path the fixture's own output folder is still the one
    // examined, and nothing may have appeared there.
    QCOMPARE(QFileInfo(pictureFile()).isFile(), pictureWritten);
    QCOMPARE(QFileInfo(pageFile()).isFile(), pageWritten);
    // No half-written page or temporary file is left behind.
    for (const QString& name : QDir(m_fixture->outputFolder()).entryList(QDir::Files))
        QVERIFY2(name.endsWith(QLatin1String(".gif")) || name.endsWith(QLatin1String(".htm")),
                 qPrintable(name));
}

void TestWebPageGenerator::failureKeepsTheEarlierPageWhole()
{
    const QString out = m_fixture->outputFolder();
    generateWebPage(request(FixtureDive::ordinary(), out));
    const QByteArray firstPage = WebFixture::readFile(pageFile());

    // TodayDate is the template's last placeholder, so this run fails late, after the picture step
    // has already replaced the red picture with a blue one.
    m_fixture->writeTemplate(fixtureTemplate().remove(QStringLiteral("<!--TodayDate-->")));
    m_pictureColour = Qt::blue;
    QVERIFY_THROWS_EXCEPTION(RuntimeError, generateWebPage(request(FixtureDive::ordinary(), out)));

    // The old page survives byte for byte while the picture is the new one: only the page is held
    // back until everything is filled in.
    QCOMPARE(WebFixture::readFile(pageFile()), firstPage);
    QCOMPARE(QImage(pictureFile()).pixelColor(0, 0), QColor(Qt::blue));
}

void TestWebPageGenerator::replaceWithGifDeletesTheOldPictureFirst()
{
    WebFixture::writeFile(pictureFile(), QByteArrayLiteral("old picture"));

    // A picture GIF cannot hold: the write fails after the old file is gone.
    QVERIFY_THROWS_EXCEPTION(RuntimeError, replaceWithGif(QImage(), pictureFile()));
    // The old bytes are gone even though nothing replaced them, so a failed picture cannot be
    // mistaken for the earlier one.
    QVERIFY(!QFile::exists(pictureFile()));

    replaceWithGif(filledImage(Qt::green), pictureFile());
    QCOMPARE(QImage(pictureFile()).pixelColor(0, 0), QColor(Qt::green));
}

void TestWebPageGenerator::linkAddressCannotLeaveItsAttribute_data()
{
    QTest::addColumn<QString>("link");
    // The markup expected inside the paragraph. Within HREF the ampersand, the angle brackets and
    // the double quote become entities, which the browser turns back into the stored characters
    // when it reads the address.
    QTest::addColumn<QString>("markup");

    QTest::newRow("plain address")
        << QStringLiteral("pics.example/x?a=1")
        << QStringLiteral("<a HREF=\"http://pics.example/x?a=1\">pics.example/x?a=1</a>");
    // A raw quote would end HREF and let the rest become a new attribute; as an entity it keeps
    // the whole string one address.
    QTest::newRow("quote adding an attribute")
        << QStringLiteral("pics.example/x\" onmouseover=\"alert(2)")
        << QStringLiteral("<a HREF=\"http://pics.example/x&quot; onmouseover=&quot;alert(2)\">"
                          "pics.example/x\" onmouseover=\"alert(2)</a>");
    QTest::newRow("angle brackets ending the tag")
        << QStringLiteral("x\"><script>alert(1)</script>")
        << QStringLiteral("<a HREF=\"http://x&quot;&gt;&lt;script&gt;alert(1)&lt;/script&gt;\">"
                          "x\"><script>alert(1)</script></a>");
    // The browser follows exactly the stored address, a reference included.
    QTest::newRow("ampersands") << QStringLiteral("pics.example/?a=1&b=2&amp;")
                                << QStringLiteral(
                                       "<a HREF=\"http://pics.example/?a=1&amp;b=2&amp;amp;\">"
                                       "pics.example/?a=1&b=2&amp;</a>");
}

void TestWebPageGenerator::linkAddressCannotLeaveItsAttribute()
{
    QFETCH(QString, link);
    QFETCH(QString, markup);

    FixtureDive dive = FixtureDive::ordinary();
    dive.set(QStringLiteral("Link To Pictures"), link);
    generateWebPage(request(dive, m_fixture->outputFolder()));

    const QString page = QString::fromUtf8(WebFixture::readFile(pageFile()));
    QVERIFY2(page.contains(QStringLiteral("<p>") + markup + QStringLiteral("</p>\n")),
             qPrintable(page));
}

void TestWebPageGenerator::refusesDiveNumberWithPathSeparator_data()
{
    // Both rows arrive at the text 5/4/2019: a date value is written in the default locale, and
    // text that reads as a date takes the same form. Its slashes would split a file name into
    // folders.
    QTest::addColumn<QVariant>("diveNumber");

    // en_US writes dates as 5/4/2019.
    QTest::newRow("date") << QVariant(QDate(2019, 5, 4));
    QTest::newRow("date stored as text") << QVariant(QStringLiteral("2019-05-04"));
}

void TestWebPageGenerator::refusesDiveNumberWithPathSeparator()
{
    QFETCH(QVariant, diveNumber);

    FixtureDive dive = FixtureDive::ordinary();
    dive.set(QStringLiteral("Dive Number"), diveNumber);
    const QString out = m_fixture->outputFolder();
    try {
        generateWebPage(request(dive, out));
        QFAIL("the dive number was not refused");
    } catch (const RuntimeError& error) {
        QCOMPARE(error.number(), int(Err::BadFileName));
        QVERIFY2(error.text().contains(QStringLiteral("\"5/4/2019\"")), qPrintable(error.text()));
        QVERIFY2(error.text().contains(QStringLiteral("path separator")), qPrintable(error.text()));
    }
    // The number is refused before the picture step runs, and the output folder stays empty;
    // AllEntries makes the listing cover subfolders as well as files.
    QCOMPARE(m_pictureExports, 0);
    QCOMPARE(QDir(out).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
    QVERIFY_THROWS_EXCEPTION(RuntimeError, profileImageFileName(out, diveNumber));
}

// A template that is not valid UTF-8 is read as Windows-1252; byte FC cannot occur in UTF-8. It
// becomes U+00FC, written as C3 BC, and 80 becomes the euro sign, E2 82 AC. Byte 81 has no
// character in that code page and passes through as U+0081, written as C2 81, instead of being
// lost.
void TestWebPageGenerator::readsWindows1252Template()
{
    // "Müller €" in Windows-1252, with no charset of its own.
    WebFixture::writeFile(m_fixture->templateFolder() + QStringLiteral("orvane_web_page.htm"),
                          "<p>M\xFCller \x80 \x81</p>" + fixtureTemplate().toUtf8());

    generateWebPage(request(FixtureDive::ordinary(), m_fixture->outputFolder()));

    const QByteArray page = WebFixture::readFile(pageFile());
    // UTF-8, marked as such so that no browser guesses another code page.
    QVERIFY2(page.startsWith("\xEF\xBB\xBF<p>M\xC3\xBCller \xE2\x82\xAC \xC2\x81</p><h1> 12</h1>"),
             page.left(60).toHex(' ').constData());
    // A replacement character would mean that a byte had been decoded as broken UTF-8.
    QVERIFY(!QString::fromUtf8(page).contains(QChar::ReplacementCharacter));
}

QTEST_GUILESS_MAIN(TestWebPageGenerator)
#include "tst_webpagegenerator.moc"
