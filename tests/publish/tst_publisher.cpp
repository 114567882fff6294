/*
 * Publishes small logbooks to a folder of web pages and checks the files that come out, their
 * bytes and times, and the counts reported back. A test typically makes its own PublishFixture,
 * creates a logbook there, publishes once, then changes the logbook, the template, the output
 * files or the manifest and publishes again. What the second run writes, leaves or refuses is the
 * point of most of these tests, so the first run has to come before the change. Helpers at the top
 * build the expected file names and read or edit files. Refusals arrive as a RuntimeError from the
 * constructor of LogbookPublisher, before run is called.
 */
#include "LogbookPublisher.h"
#include "PublishFixture.h"
#include "RuntimeError.h"
#include "WebExportErrors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QTest>

using namespace orvane;

namespace {

// The name holds a space before the number, so dive 2 gives "orvane_web_page_ 2.htm". Links
// between pages carry that space as %20, which is why the tests look for
// "orvane_web_page_%202.htm" in an href: %20, then the 2.
QString page(int number)
{
    return QStringLiteral("orvane_web_page_ %1.htm").arg(number);
}

QString picture(int number)
{
    return QStringLiteral("dive_profile_ %1.gif").arg(number);
}

// Keeps the order given. Callers compare the list with the index's links as they stand, so the
// numbers must be listed newest dive first.
QStringList pages(std::initializer_list<int> numbers)
{
    QStringList names;
    for (int n : numbers)
        names.append(page(n));
    return names;
}

// Replaces the whole content of a file that exists, since WriteOnly truncates. The bytes go out
// unchanged, with no line end conversion, and the file is closed when the function returns. A
// failed QVERIFY leaves only this helper: the failure is recorded, but the calling test runs on.
void writeText(const QString& fileName, const QByteArray& text)
{
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// Gives an empty array for a file that can't be opened, the same as for an empty file. A test that
// compares two results has to know that at least one of them isn't empty.
QByteArray bytesOf(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces every occurrence of the text, and an empty replacement cuts it out. The text must be
// there: if a template is reworded and no longer holds it, the test fails here instead of passing
// without having changed anything.
void replaceInFile(const QString& fileName, const QString& from, const QString& to)
{
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(file.readAll());
    // Closed first because an open QFile refuses a second open, and the file is needed again in
    // another mode.
    file.close();
    QVERIFY(text.contains(from));
    text.replace(from, to);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.toUtf8());
}

} // namespace

// Qt Test runs the private slots in the order of their declaration, except for initTestCase, which
// it calls before the tests, and the _data slots.
class TestPublisher : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void publishesEveryDiveWithItsNeighboursAndIndex();
    void republishRewritesOnlyWhatChanged();
    void templateChangeRewritesEveryPage();
    void cancelledPublishLeavesAConsistentIndex();
    void divesSharingANumberGetAPageEach();
    // A slot with the suffix _data fills a table, and the test of the same name runs once for each
    // row. The two are matched by name alone, so they have to be renamed together.
    void indexUsesTheLogbookUnits_data();
    void indexUsesTheLogbookUnits();
    void templateWithoutSitePlaceholders();
    void refusesBeforeWritingAnything_data();
    void refusesBeforeWritingAnything();
    void textInNumberFieldsIsPublishedAsWritten_data();
    void textInNumberFieldsIsPublishedAsWritten();
    void manifestNamingFilesElsewhereTouchesNothing_data();
    void manifestNamingFilesElsewhereTouchesNothing();
    void detailsFillTheirPlaceholders();
    void detailsLeaveOtherPagesAsBefore();
    void filesChangedSinceAreWrittenAgain_data();
    void filesChangedSinceAreWrittenAgain();
};

// The expected texts, such as "3.3 hours" and "1/6/2024", are written the American way. Without a
// fixed default locale the same publish could give other text on a computer set to another
// language.
void TestPublisher::initTestCase()
{
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
}

// A first publish into a folder without earlier pages: every dive is written, and each page is
// checked for its own memo, picture and links.
void TestPublisher::publishesEveryDiveWithItsNeighboursAndIndex()
{
    PublishFixture fixture;
    // Five dives are enough to have both ends, where one link is missing, and a middle, where both
    // are present.
    TestLogbook::create(fixture.logbookPath(), PublishFixture::dives(5));

    const PublishResult result = fixture.publish();
    QCOMPARE(result.dives, 5);
    QCOMPARE(result.written, 5);
    QVERIFY2(result.errors.isEmpty(), qPrintable(result.errors.join('\n')));

    QCOMPARE(fixture.indexLinks(), pages({5, 4, 3, 2, 1}));
    for (int n = 1; n <= 5; ++n) {
        const QString text = fixture.read(page(n));
        QVERIFY(text.contains(QStringLiteral("Memo of dive %1").arg(n)));
        QVERIFY(text.contains(QStringLiteral("<img src=\"%1\">").arg(picture(n))));
        QVERIFY(text.contains(QLatin1String("<a href=\"index.html\">")));
        // Compares two truths, so it checks for absence too: page 1 must have no link to a
        // previous dive and page 5 none to a next one.
        QCOMPARE(text.contains(QLatin1String("Previous dive")), n > 1);
        QCOMPARE(text.contains(QLatin1String("Next dive")), n < 5);
        // Loading the picture also proves that it can be decoded, as a QImage that failed to load
        // has an empty size.
        QCOMPARE(QImage(fixture.outputFolder() + picture(n)).size(), QSize(500, 400));
    }
    QVERIFY(fixture.read(page(3)).contains(
        QStringLiteral("<a href=\"orvane_web_page_%202.htm\">&larr; Previous dive</a>")));
    QVERIFY(fixture.read(page(3)).contains(
        QStringLiteral("<a href=\"orvane_web_page_%204.htm\">Next dive &rarr;</a>")));
    QVERIFY(fixture.exists(QStringLiteral("orvane_web_background.gif")));
    QVERIFY(fixture.exists(QStringLiteral("orvane_web_title.gif")));
    QVERIFY(fixture.exists(QStringLiteral("orvane-publish-manifest.json")));

    const QString index = fixture.read(QStringLiteral("index.html"));
    QVERIFY(index.startsWith(QLatin1String("<!DOCTYPE html>")));
    // The sum fits the 40 minutes a dive looked for below: 5 x 40 = 200 minutes, which is 3.33
    // hours and is shown as 3.3.
    QVERIFY(
        index.contains(QLatin1String("5 dives, 3.3 hours under water, deepest 15 m at Site 5.")));
    QVERIFY(index.contains(QLatin1String("1/6/2024")));
    QVERIFY(index.contains(QLatin1String(">40 min<")));
}

// Follows one changed and one deleted dive through a second publish. It checks the counts in the
// result and also the file times, so a file written again with the same content would be noticed.
void TestPublisher::republishRewritesOnlyWhatChanged()
{
    PublishFixture fixture;
    TestLogbook::create(fixture.logbookPath(), PublishFixture::dives(6));
    QCOMPARE(fixture.publish().written, 6);

    // The diver's own files, one of them named like a page.
    writeText(fixture.outputFolder() + QStringLiteral("my notes.txt"), "my notes");
    writeText(fixture.outputFolder() + page(99), "my own page");
    fixture.ageFiles();
    // Taken after the diver's own files are written and before the logbook changes. Files already
    // there that the publish leaves alone then compare equal.
    const QMap<QString, QDateTime> before = fixture.fileTimes();

    TestLogbook::execute(fixture.logbookPath(),
                         QStringLiteral("UPDATE \"Orvane Fields Table\" SET Memo = 'Changed' "
                                        "WHERE \"Dive Number\" = 2;"
                                        "DELETE FROM \"Orvane Fields Table\" "
                                        "WHERE \"Dive Number\" = 5;"));
    const PublishResult result = fixture.publish();
    QCOMPARE(result.removed, 1);
    QVERIFY(!fixture.exists(page(5)));
    QVERIFY(!fixture.exists(picture(5)));
    QVERIFY(fixture.read(page(2)).contains(QLatin1String("Changed")));
    // Dive 2 changed; 4 and 6 were the deleted dive's neighbours, whose
    // links now lead to each other.
    QCOMPARE(result.written, 3);
    QVERIFY(fixture.read(page(4)).contains(QLatin1String("orvane_web_page_%206.htm")));
    QVERIFY(fixture.read(page(6)).contains(QLatin1String("orvane_web_page_%204.htm")));

    const QMap<QString, QDateTime> after = fixture.fileTimes();
    QStringList rewritten;
    // A file missing from the earlier map gives an invalid time there, so a new file counts as
    // rewritten too. Deleted files don't show up, because only the files present afterwards are
    // walked through.
    for (auto it = after.begin(); it != after.end(); ++it)
        if (before.value(it.key()) != it.value())
            rewritten.append(it.key());
    // The order is that of the map's keys, sorted by character code: the pictures come first, and
    // "orvane-publish" precedes "orvane_web" because a hyphen sorts before an underscore.
    QCOMPARE(
        rewritten,
        (QStringList{picture(2), picture(4), picture(6), QStringLiteral("index.html"),
                     QStringLiteral("orvane-publish-manifest.json"), page(2), page(4), page(6)}));
    // Page 99 has the name of a published page but belongs to no dive. It must survive, so a
    // matching name alone is no reason to remove a file.
    QCOMPARE(fixture.read(page(99)), QStringLiteral("my own page"));
    QCOMPARE(fixture.read(QStringLiteral("my notes.txt")), QStringLiteral("my notes"));
    QCOMPARE(fixture.indexLinks(), pages({6, 4, 3, 2, 1}));

    const PublishResult again = fixture.publish();
    // Nothing changed since the last run, so all five remaining dives count as unchanged. This
    // also shows that the run before recorded what it wrote.
    QCOMPARE(again.written, 0);
    QCOMPARE(again.unchanged, 5);
}

void TestPublisher::templateChangeRewritesEveryPage()
{
    PublishFixture fixture;
    TestLogbook::create(fixture.logbookPath(), PublishFixture::dives(3));
    QCOMPARE(fixture.publish().written, 3);
    // No dive changes here, only the template. All three pages must be written again all the same,
    // so the check for changes has to take the template into account.
    replaceInFile(fixture.programFolder() + QStringLiteral("/Orvane Web/orvane_web_page.htm"),
                  QStringLiteral("<h2>Memo</h2>"), QStringLiteral("<h2>Notes</h2>"));
    QCOMPARE(fixture.publish().written, 3);
    QVERIFY(fixture.read(page(2)).contains(QLatin1String("<h2>Notes</h2>")));
}

// Stops a publish partway. Whatever was finished by then has to be a usable site: the index links
// exactly the pages that exist, with no dead links and no pages left out.
void TestPublisher::cancelledPublishLeavesAConsistentIndex()
{
    PublishFixture fixture;
    TestLogbook::create(fixture.logbookPath(), PublishFixture::dives(30));

    LogbookPublisher publisher(fixture.request());
    // The callback asks for the stop from within run, on the same publisher. The reference stays
    // valid because the publisher outlives the call.
    const PublishResult result = publisher.run([&publisher](int done) {
        if (done == 5)
            publisher.stop();
    });
    QVERIFY(result.stopped);
    // The count may be anything from 5 to 29, so dives finished after the request are allowed. The
    // checks below use the count reported, not a fixed 5.
    QVERIFY(result.written >= 5);
    QVERIFY(result.written < 30);
    QVERIFY(result.errors.isEmpty());

    QStringList linked = fixture.indexLinks();
    QStringList present = fixture.pagesPresent();
    // Sorted because only the sets of names matter here, not the order in the index or in the
    // folder.
    linked.sort();
    present.sort();
    QCOMPARE(linked, present);
    QCOMPARE(present.size(), result.written);

    // The next publish finishes the work.
    const PublishResult rest = fixture.publish();
    // If the stopped run wrote 7 dives, this one must write 23. Pages finished earlier are kept,
    // not done again.
    QCOMPARE(rest.written, 30 - result.written);
    QCOMPARE(fixture.indexLinks().size(), 30);
}

void TestPublisher::divesSharingANumberGetAPageEach()
{
    PublishFixture fixture;
    QList<QVariantMap> dives = PublishFixture::dives(3);
    // The third dive takes the second one's number, giving 1, 2, 2. The earlier of the two keeps
    // the plain name and the later one gets "2-2", for its page and its picture alike, so neither
    // overwrites the other.
    dives[2][QStringLiteral("Dive Number")] = 2;
    TestLogbook::create(fixture.logbookPath(), dives);
    QCOMPARE(fixture.publish().written, 3);

    const QString second = QStringLiteral("orvane_web_page_ 2-2.htm");
    QCOMPARE(fixture.indexLinks(), (QStringList{second, page(2), page(1)}));
    QVERIFY(fixture.read(page(2)).contains(QLatin1String("Site 2")));
    QVERIFY(fixture.read(second).contains(QLatin1String("Site 3")));
    QVERIFY(fixture.read(second).contains(QLatin1String("<img src=\"dive_profile_ 2-2.gif\">")));
    QVERIFY(fixture.exists(QStringLiteral("dive_profile_ 2-2.gif")));
}

void TestPublisher::indexUsesTheLogbookUnits_data()
{
    QTest::addColumn<bool>("metric");
    QTest::addColumn<QString>("deepest");
    QTest::addColumn<QString>("depthHeading");
    // Both rows expect the number 12. The setting changes only the unit shown and converts
    // nothing: the depth is taken to be in the logbook's units already.
    QTest::newRow("metric") << true << "deepest 12 m"
                            << "Depth (m)";
    QTest::newRow("imperial") << false << "deepest 12 ft"
                              << "Depth (ft)";
}

void TestPublisher::indexUsesTheLogbookUnits()
{
    QFETCH(bool, metric);
    QFETCH(QString, deepest);
    QFETCH(QString, depthHeading);
    PublishFixture fixture;
    QList<QVariantMap> dives = PublishFixture::dives(2);
    // The name holds characters that mean something in HTML. The index must show them escaped, or
    // "<Reef>" would be read as a tag and vanish from the page.
    dives[0][QStringLiteral("Site Name")] = QStringLiteral("Rocks & <Reef>");
    TestLogbook::create(fixture.logbookPath(), dives);
    PublishRequest request = fixture.request();
    request.metricUnits = metric;
    LogbookPublisher(request).run();

    const QString index = fixture.read(QStringLiteral("index.html"));
    QVERIFY(index.contains(deepest));
    QVERIFY(index.contains(depthHeading));
    QVERIFY(index.contains(QLatin1String("Rocks &amp; &lt;Reef&gt;")));
}

// The placeholders for the links between pages are optional: a template without them still
// publishes, just with no links on the pages. Others are required, such as the one cut out in the
// refusal test below. The index links every page either way.
void TestPublisher::templateWithoutSitePlaceholders()
{
    PublishFixture fixture;
    TestLogbook::create(fixture.logbookPath(), PublishFixture::dives(2));
    const QString templateFile
        = fixture.programFolder() + QStringLiteral("/Orvane Web/orvane_web_page.htm");
    replaceInFile(templateFile,
                  QStringLiteral("<span><!--PreviousPage--></span><span><!--IndexPage--></span>"
                                 "<span><!--NextPage--></span>"),
                  QString());
    const PublishResult result = fixture.publish();
    QCOMPARE(result.written, 2);
    QVERIFY(result.errors.isEmpty());
    QVERIFY(!fixture.read(page(1)).contains(QLatin1String("index.html")));
    QCOMPARE(fixture.indexLinks(), pages({2, 1}));
}

void TestPublisher::refusesBeforeWritingAnything_data()
{
    // What is wrong, one column a way it can be: the output folder ("-" keeps
    // the fixture's, {program} stands for the program folder), text cut from
    // the page template, the template removed, an index.html of the diver's
    // own in the output folder, an empty publish manifest there.
    QTest::addColumn<QString>("outputFolder");
    QTest::addColumn<QString>("cutFromTemplate");
    QTest::addColumn<bool>("templateRemoved");
    QTest::addColumn<QByteArray>("ownIndex");
    QTest::addColumn<bool>("emptyManifest");
    QTest::addColumn<int>("number");
    QTest::newRow("no folder set") << ""
                                   << "" << false << QByteArray() << false << WebErr::NoWebFolder;
    QTest::newRow("folder missing") << "{program}/nowhere/"
                                    << "" << false << QByteArray() << false << Err::PathNotFound;
    QTest::newRow("template lacks a placeholder")
        << "-"
        << "<!--Surf-->" << false << QByteArray() << false << WebErr::InvalidArgument;
    QTest::newRow("template missing") << "-"
                                      << "" << true << QByteArray() << false << Err::FileNotFound;
    QTest::newRow("diver's own index")
        << "-"
        << "" << false << QByteArray("<p>my own site</p>") << false << WebErr::FileAlreadyExists;
    QTest::newRow("damaged manifest") << "-"
                                      << "" << false << QByteArray() << true << WebErr::FileAccess;
}

// Each row spoils one thing before the publisher is made, then expects the constructor to throw
// the row's error number with a text. Comparing the file times shows that the fixture's files are
// as they were.
void TestPublisher::refusesBeforeWritingAnything()
{
    QFETCH(QString, outputFolder);
    QFETCH(QString, cutFromTemplate);
    QFETCH(bool, templateRemoved);
    QFETCH(QByteArray, ownIndex);
    QFETCH(bool, emptyManifest);
    QFETCH(int, number);
    PublishFixture fixture;
    TestLogbook::create(fixture.logbookPath(), PublishFixture::dives(2));
    PublishRequest request = fixture.request();
    const QString templateFile
        = fixture.programFolder() + QStringLiteral("/Orvane Web/orvane_web_page.htm");
    if (outputFolder != QLatin1String("-"))
        request.outputFolder
            = QString(outputFolder).replace(QLatin1String("{program}"), fixture.programFolder());
    if (!cutFromTemplate.isEmpty())
        replaceInFile(templateFile, cutFromTemplate, QString());
    if (templateRemoved)
        QVERIFY(QFile::remove(templateFile));
    if (!ownIndex.isEmpty())
        writeText(fixture.outputFolder() + QStringLiteral("index.html"), ownIndex);
    // Opening for writing creates the file with no content, and the temporary QFile closes it at
    // once. An empty manifest isn't the same as none: the publish must refuse it and not start
    // afresh.
    if (emptyManifest)
        QVERIFY(QFile(fixture.outputFolder() + QStringLiteral("orvane-publish-manifest.json"))
                    .open(QIODevice::WriteOnly));

    // Has to come after all the preparations above, or the test's own changes would look like the
    // publisher's.
    const QMap<QString, QDateTime> before = fixture.fileTimes();
    try {
        LogbookPublisher publisher(request);
        // Reached only if the constructor didn't throw. QFAIL records the failure and returns from
        // the test.
        QFAIL("the publish began");
    } catch (const RuntimeError& error) {
        QCOMPARE(error.number(), number);
        QVERIFY(!error.text().isEmpty());
    }
    QCOMPARE(fixture.fileTimes(), before);
}

// A logbook may hold text where a number is expected. The expected page matters in the last row:
// without a usable dive number the page can't be named after it and becomes
// "orvane_web_page_unnumbered.htm".
void TestPublisher::textInNumberFieldsIsPublishedAsWritten_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("page"); // the dive's page, named after its number
    QTest::newRow("depth") << "Depth"
                           << "deep"
                           << "orvane_web_page_ 2.htm";
    QTest::newRow("depth with a decimal comma") << "Depth"
                                                << "12,5 m"
                                                << "orvane_web_page_ 2.htm";
    QTest::newRow("date") << "Date"
                          << "last summer"
                          << "orvane_web_page_ 2.htm";
    QTest::newRow("water temperature") << "Water Temperature"
                                       << "warm"
                                       << "orvane_web_page_ 2.htm";
    QTest::newRow("dive number") << "Dive Number"
                                 << "second"
                                 << "orvane_web_page_unnumbered.htm";
}

void TestPublisher::textInNumberFieldsIsPublishedAsWritten()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    // From here on, page is the row's text and hides the helper function of that name.
    QFETCH(QString, page);
    PublishFixture fixture;
    TestLogbook::create(fixture.logbookPath(), PublishFixture::dives(3));
    // The row is picked by rowid because one of the cases overwrites the dive number itself. The
    // text goes into the SQL between single quotes as it is, so a new case must not contain an
    // apostrophe.
    TestLogbook::execute(fixture.logbookPath(),
                         QStringLiteral("UPDATE \"Orvane Fields Table\" SET \"%1\" = '%2' "
                                        "WHERE rowid = 2;")
                             .arg(field, text));
    const PublishResult result = fixture.publish();
    QVERIFY2(result.errors.isEmpty(), qPrintable(result.errors.join('\n')));
    QCOMPARE(result.written, 3);
    QCOMPARE(result.failed, 0);
    QVERIFY2(fixture.read(page).contains(text), qPrintable(page));
    QVERIFY(fixture.read(page).contains(QLatin1String("Site 2")));
    QVERIFY(fixture.indexLinks().contains(page));
    if (field != QLatin1String("Water Temperature")) // not a column of the index
        QVERIFY(fixture.read(QStringLiteral("index.html")).contains(text));
    // Nothing left to do the next time.
    QCOMPARE(fixture.publish().written, 0);
}

// The manifest says which files a publish may remove, so a name in it that leads out of the output
// folder could cost the diver a file. Each row puts such a name in the page's key or in its image,
// and names the file that would be hit.
void TestPublisher::manifestNamingFilesElsewhereTouchesNothing_data()
{
    // An entry of a dive deleted since: a publish would remove its files.
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("image");
    QTest::addColumn<QString>("victim"); // relative to the output folder
    QTest::newRow("page above the folder") << "../notes.txt"
                                           << "dive_profile_ 77.gif"
                                           << "../notes.txt";
    QTest::newRow("picture above the folder") << "orvane_web_page_ 77.htm"
                                              << "../notes.txt"
                                              << "../notes.txt";
    QTest::newRow("page in a folder below") << "trip/notes.txt"
                                            << "dive_profile_ 77.gif"
                                            << "trip/notes.txt";
    QTest::newRow("absolute path") << "@/notes.txt"
                                   << "dive_profile_ 77.gif"
                                   << "../notes.txt";
    // On Windows the backslash separates folders, so this leads to the folder above. Elsewhere it
    // is an ordinary character, and the victim is a file of that odd name in the output folder.
    // The entry must be refused in both cases.
    QTest::newRow("backslash") << "orvane_web_page_ 77.htm"
                               << "..\\notes.txt"
                               << "..\\notes.txt";
}

void TestPublisher::manifestNamingFilesElsewhereTouchesNothing()
{
    QFETCH(QString, page);
    QFETCH(QString, image);
    QFETCH(QString, victim);
    PublishFixture fixture;
    TestLogbook::create(fixture.logbookPath(), PublishFixture::dives(2));
    // A real publish comes first, so that the manifest is valid except for the one entry added
    // below.
    QCOMPARE(fixture.publish().written, 2);

    const QString outside = QDir::cleanPath(fixture.outputFolder() + victim);
    // The @ becomes the absolute folder of the victim, which isn't known when the rows are
    // written. Only the row with the absolute path contains one.
    page.replace(QLatin1Char('@'), QFileInfo(outside).absolutePath());
    // Needed for "trip/notes.txt", whose folder doesn't exist yet. For the others the folder is
    // there and the call does nothing.
    QDir().mkpath(QFileInfo(outside).absolutePath());
    writeText(outside, "the diver's notes");
    const QString manifestFile
        = fixture.outputFolder() + QStringLiteral("orvane-publish-manifest.json");
    QFile manifest(manifestFile);
    QVERIFY(manifest.open(QIODevice::ReadOnly));
    QJsonObject root = QJsonDocument::fromJson(manifest.readAll()).object();
    manifest.close();
    QJsonObject pages = root.value(QStringLiteral("pages")).toObject();
    pages.insert(page,
                 QJsonObject{{QStringLiteral("image"), image},
                             {QStringLiteral("hash"), QStringLiteral("0")}});
    // The object taken out of the root is a copy, so the new entry reaches the file only when the
    // object is put back.
    root.insert(QStringLiteral("pages"), pages);
    writeText(manifestFile, QJsonDocument(root).toJson());
    const QMap<QString, QDateTime> before = fixture.fileTimes();

    try {
        LogbookPublisher publisher(fixture.request());
        QFAIL("the publish began");
    } catch (const RuntimeError& error) {
        // The whole publish is refused, instead of the bad entry being skipped.
        QCOMPARE(error.number(), WebErr::FileAccess);
        QVERIFY2(error.text().contains(QLatin1String("damaged")), qPrintable(error.text()));
    }
    QFile kept(outside);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("the diver's notes"));
    QCOMPARE(fixture.fileTimes(), before);
}

// The class is declared in a .cpp file, so its moc output has to be included here for Q_OBJECT to
// link. The tests defined after this point run like the others, since the slots are declared in
// the class.
QTEST_MAIN(TestPublisher)
#include "tst_publisher.moc"

void TestPublisher::detailsFillTheirPlaceholders()
{
    // Gives dive 2 details and leaves dive 1 without any, then checks what each placeholder
    // becomes on both pages.
    PublishFixture fixture;
    TestLogbook::create(fixture.logbookPath(), PublishFixture::dives(2));
    TestLogbook::execute(fixture.logbookPath(),
                         QStringLiteral("UPDATE \"Orvane Fields Table\" SET Memo = "
                                        "'Check <!--SAC-->' WHERE \"Dive Number\" = 2"));
    DetailsFixture::write(fixture.logbookPath(), 2, PublishFixture::twoCylinders());
    // A diver's own template, its placeholders in any case.
    replaceInFile(fixture.programFolder() + QStringLiteral("/Orvane Web/orvane_web_page.htm"),
                  QStringLiteral("</main>"),
                  QStringLiteral("<p id=\"c\"><!--Cylinders--></p><p id=\"g\"><!--gases--></p>"
                                 "<p id=\"s\"><!--SAC--></p><p id=\"p\"><!--Position--></p>"
                                 "<p id=\"k\"><!--COMPUTER--></p><p><!--Gases--></p></main>"));
    QCOMPARE(fixture.publish().written, 2);

    const QString page2 = fixture.read(page(2));
    // The gas used is worked out from the cylinders. The first gives 11.1 l x 150 bar = 1665 l,
    // and over 45 minutes at 2.5 bar that is 14.8 l/min. The second adds 3 l x 50 bar = 150 l, and
    // 1815 / 45 / 2.5 = 16.1 l/min for the dive.
    for (const char* shown :
         {"<p id=\"c\">AL80 &lt;b&gt;, 11.1 l, 207 bar, 200 to 50 bar, EAN32, breathed first<br>"
          "3 l, 200 to 150 bar, Oxygen</p>",
          "<p id=\"g\">EAN32, Oxygen</p>", "<p>EAN32, Oxygen</p>",
          "<p id=\"s\">the cylinders' gas / 45 min / 2.5 bar (mean depth 15 m) = 16.1 l/min</p>",
          "<p id=\"p\">7.13, 134.22</p>", "<p id=\"k\">Perdix, serial 1234</p>",
          // The shipped template's table of every detail.
          "<h2>Details</h2>",
          "<tr><th>SAC cylinder 1</th><td>11.1 l x 150 bar / 45 min / 2.5 bar (mean depth 15 m) "
          "= 14.8 l/min</td></tr>",
          "<tr><th>Duration</th><td>45:00</td></tr>",
          // A memo is the diver's text: a placeholder's name in it stays.
          "Check <!--SAC-->"})
        QVERIFY2(page2.contains(QString::fromUtf8(shown)), shown);
    const QString page1 = fixture.read(page(1));
    // Without details the placeholders become empty text. They must not stay in the page, and no
    // heading may stand over an empty table.
    QVERIFY(page1.contains(QLatin1String("<p id=\"c\"></p><p id=\"g\"></p><p id=\"s\"></p>"
                                         "<p id=\"p\"></p><p id=\"k\"></p><p></p>")));
    QVERIFY(!page1.contains(QLatin1String("Details")));

    // A changed detail writes its dive's page again, and no other.
    DiveDetails changed = PublishFixture::twoCylinders();
    // The pressure is in pascal: 1e7 Pa is 100 bar, so the second cylinder's line changes from
    // "200 to 150 bar" to "200 to 100 bar".
    changed.cylinders[1].endPressure = 1e7;
    DetailsFixture::write(fixture.logbookPath(), 2, changed);
    const PublishResult again = fixture.publish();
    QCOMPARE(again.written, 1);
    QVERIFY(fixture.read(page(2)).contains(QLatin1String("3 l, 200 to 100 bar, Oxygen")));
}

// A page with its site's map, less the map: the map's paragraph must be there.
static QByteArray withoutSiteMap(QByteArray page)
{
    // Cuts from the start of the paragraph through its line end. With the start at 100 and the
    // closing tag at 180, 180 + 6 - 100 = 86 bytes go. If there is no map, the text returned
    // matches no page, so the caller's comparison fails instead of passing by chance.
    const qsizetype start = page.indexOf("<p class=\"site-map\">");
    const qsizetype end = page.indexOf("</p>\r\n", start);
    if (start < 0 || end < 0)
        return "(no site map in the page)";
    return page.remove(start, end + qsizetype(strlen("</p>\r\n")) - start);
}

// Pages of dives without details are the very bytes they were before
// details existed, in the shipped template and in one without their
// placeholder; a dive's details add only their own block.
void TestPublisher::detailsLeaveOtherPagesAsBefore()
{
    PublishFixture fixture;
    TestLogbook::create(fixture.logbookPath(), PublishFixture::dives(3));
    const QString templateFile
        = fixture.programFolder() + QStringLiteral("/Orvane Web/orvane_web_page.htm");
    const QByteArray shipped = bytesOf(templateFile);
    QVERIFY(shipped.contains("</table><!--DiveDetails-->\n"));
    // The pages made from this cut template are the yardstick for everything below, so they are
    // published and read before any details are written.
    QByteArray withoutDetails = shipped;
    withoutDetails.replace("<!--DiveDetails-->", "");
    writeText(templateFile, withoutDetails);
    QCOMPARE(fixture.publish().written, 3);
    QList<QByteArray> before;
    for (int n = 1; n <= 3; ++n)
        before << bytesOf(fixture.outputFolder() + page(n));

    DetailsFixture::write(fixture.logbookPath(), 2, PublishFixture::twoCylinders());
    fixture.publish();
    QCOMPARE(bytesOf(fixture.outputFolder() + page(1)), before[0]);
    QCOMPARE(bytesOf(fixture.outputFolder() + page(3)), before[2]);
    // The details' position brings the site's map; the rest of the page stays.
    QCOMPARE(withoutSiteMap(bytesOf(fixture.outputFolder() + page(2))), before[1]);

    // Back to the shipped template. All three pages are written again because the template
    // changed, yet pages 1 and 3 must come out with the same bytes: the unused placeholder leaves
    // no trace, not even an empty line.
    writeText(templateFile, shipped);
    QCOMPARE(fixture.publish().written, 3);
    QCOMPARE(bytesOf(fixture.outputFolder() + page(1)), before[0]);
    QCOMPARE(bytesOf(fixture.outputFolder() + page(3)), before[2]);
    QByteArray withDetails = bytesOf(fixture.outputFolder() + page(2));
    // The block starts with the line break before its heading and ends with its own closing table
    // tag. The line break after the placeholder belongs to the template and stays, so cutting the
    // block gives the page as it was.
    const qsizetype block = withDetails.indexOf("\n<h2>Details</h2>\n<table");
    QVERIFY(block > 0);
    const qsizetype end = withDetails.indexOf("</table>", block) + qsizetype(strlen("</table>"));
    QVERIFY(withDetails.mid(block, end - block).contains("<th>Dive computer</th>"));
    withDetails.remove(block, end - block);
    QCOMPARE(withoutSiteMap(withDetails), before[1]);
}

// Each row names one file of dive 2, what is done to it, and whether the next publish must write
// the dive again. Changed content or a missing file counts, but a changed time alone doesn't.
void TestPublisher::filesChangedSinceAreWrittenAgain_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("writtenAgain");
    QTest::newRow("page deleted") << page(2) << "delete" << true;
    QTest::newRow("picture deleted") << picture(2) << "delete" << true;
    QTest::newRow("site map deleted") << QStringLiteral("site_map_ 2.png") << "delete" << true;
    QTest::newRow("page edited") << page(2) << "append" << true;
    // The same size, and a time of its own: only its bytes tell.
    QTest::newRow("picture's bytes edited") << picture(2) << "flip" << true;
    QTest::newRow("page edited, its time put back") << page(2) << "flip, old time" << true;
    // As a copy of the folder leaves them: nothing to write.
    QTest::newRow("page's time changed") << page(2) << "touch" << false;
    QTest::newRow("site map's time changed")
        << QStringLiteral("site_map_ 2.png") << "touch" << false;
}

// Damages one published file, publishes again and expects the original bytes back. The counts are
// of dives, not files: losing only the picture still gives one dive written and two unchanged.
void TestPublisher::filesChangedSinceAreWrittenAgain()
{
    QFETCH(QString, file);
    QFETCH(QString, change);
    QFETCH(bool, writtenAgain);
    PublishFixture fixture;
    TestLogbook::create(fixture.logbookPath(), PublishFixture::dives(3));
    DetailsFixture::write(fixture.logbookPath(), 2, PublishFixture::twoCylinders());
    QCOMPARE(fixture.publish().written, 3);
    const QString fileName = fixture.outputFolder() + file;
    const QByteArray published = bytesOf(fileName);
    // Without this check a wrong file name in a row would compare empty with empty at the end and
    // pass.
    QVERIFY(!published.isEmpty());
    // Read before the change, so that the "old time" row can put back exactly this time and hide
    // the edit from a check of size and time.
    const QDateTime writtenAt = QFileInfo(fileName).lastModified();

    if (change == QLatin1String("delete")) {
        QVERIFY(QFile::remove(fileName));
    } else if (change == QLatin1String("append")) {
        writeText(fileName, published + "<p>my own words</p>");
    } else if (change.startsWith(QLatin1String("flip"))) {
        QByteArray edited = published;
        // Flips a single bit in the middle byte, as from "a" to "A". The content differs while the
        // size stays the same.
        edited[edited.size() / 2] = char(edited[edited.size() / 2] ^ 0x20);
        writeText(fileName, edited);
    }
    // A deleted file is left out because opening it for reading and writing would create it again,
    // empty. The time is set after any edit, as writing would change it once more.
    if (change != QLatin1String("delete")) {
        QFile touched(fileName);
        QVERIFY(touched.open(QIODevice::ReadWrite));
        QVERIFY(touched.setFileTime(change.endsWith(QLatin1String("old time"))
                                        ? writtenAt
                                        : QDateTime::currentDateTime().addDays(-3),
                                    QFile::FileModificationTime));
    }

    const PublishResult result = fixture.publish();
    QCOMPARE(result.written, writtenAgain ? 1 : 0);
    QCOMPARE(result.unchanged, writtenAgain ? 2 : 3);
    QCOMPARE(bytesOf(fileName), published);
    // Looked at once more, a file whose time alone changed stays as it is,
    // and a publish with nothing to do leaves the record as it was.
    const QString record = fixture.outputFolder() + QStringLiteral("orvane-publish-manifest.json");
    const QDateTime past = QDateTime::currentDateTime().addDays(-5);
    {
        QFile manifest(record);
        QVERIFY(manifest.open(QIODevice::ReadWrite));
        QVERIFY(manifest.setFileTime(past, QFile::FileModificationTime));
    }
    QCOMPARE(fixture.publish().written, 0);
    QCOMPARE(QFileInfo(record).lastModified(), past);
}
