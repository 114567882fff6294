/*
 * Runs the publish command from the menu of a real window and checks the files, the logbook, the
 * messages and the errors it leaves. A test creates the logbook, starts the window, sets the
 * output path, puts its own callbacks in place of the prompts and triggers the menu entry. The
 * callbacks have to be in place before the trigger and stay alive until it returns. The tests look
 * at the results directly after trigger(), so they rely on the command having finished by then,
 * although the window handles events in the meantime.
 */
#include "DataFolder.h"
#include "ProgramFolder.h"
#include "PublishCommand.h"
#include "PublishFixture.h"
#include "ScratchDisk.h"
#include "frmOrvane.h"
#include "ui_frmOrvane.h"

#include "RuntimeError.h"
#include "WebExportErrors.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>

using namespace orvane;

// Tools > Publish logbook in the real window.
class TestPublishCommand : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void entryEndsTheToolsMenu();
    void publishesPendingEditsAfterConfirmation();
    void declinedPublishWritesNothing();
    void errorReachesTheDiver();
    void cancelStopsPromptlyAndSaysWhatWasWritten();
    void failedRunSaysWhatWasWritten();
    void windowStaysAliveWhileALargeTemplateIsRead();
    void installedProgramUsesTheDiversTemplate();
};

namespace {

// Finds the entry by object name, so its text and place in the menu may change. The result is null
// when there is no such entry; entryEndsTheToolsMenu() checks for that, the other tests use it
// directly.
QAction* publishAction(frmOrvane& window)
{
    return window.toolsMenu()->findChild<QAction*>(QStringLiteral("mnuPublishLogbook"));
}

// Relies on the order of the menu, which entryEndsTheToolsMenu() confirms by checking the first
// entry's name.
QAction* generateAction(frmOrvane& window)
{
    return window.toolsMenu()->actions().first();
}

// An unreadable template gives an empty array, so callers notice it only through what they look
// for in the text.
QByteArray shippedTemplate()
{
    QFile file(QStringLiteral(ORVANE_PROGRAM_DIR "/Orvane Web/orvane_web_page.htm"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates the parent folders as needed and replaces an existing file. A failed check in here marks
// the test as failed but returns only from this function, so the caller carries on.
void writeFile(const QString& fileName, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace

void TestPublishCommand::initTestCase()
{
    // Page counts in the messages are formatted by locale, and 1234 has to read 1,234 on every
    // machine.
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
}

void TestPublishCommand::entryEndsTheToolsMenu()
{
    PublishFixture fixture;
    auto window = fixture.startWindow();
    const QList<QAction*> actions = window->toolsMenu()->actions();
    // Only the entries of capabilities added later follow it.
    const qsizetype publish = actions.indexOf(publishAction(*window));
    // A missing entry is looked up as null and gives -1, which must stop the test before at() is
    // called with it.
    QVERIFY(publish >= 0);
    QCOMPARE(actions.at(publish)->text(), QStringLiteral("&Publish logbook..."));
    // An entry newly added below the publish entry has to be listed here by its object name, or
    // the loop fails and names it.
    const QStringList laterEntries
        = {QStringLiteral("mnuDiveDetails"), QStringLiteral("mnuDiveMap")};
    for (qsizetype later = publish + 1; later < actions.size(); ++later)
        QVERIFY2(laterEntries.contains(actions.at(later)->objectName()),
                 qPrintable(actions.at(later)->objectName()));
    QCOMPARE(actions.first()->objectName(), QStringLiteral("mnuGenerateHTML"));
}

void TestPublishCommand::publishesPendingEditsAfterConfirmation()
{
    PublishFixture fixture;
    TestLogbook::create(fixture.logbookPath(), PublishFixture::dives(3));
    auto window = fixture.startWindow();
    window->setHTMLPath(fixture.outputFolder());
    // The new name is typed but not saved, and triggering the action does not itself take the
    // focus from the field. The command therefore has to bring the edit into the logbook before it
    // publishes, which the checks of the stored value, the page and the index confirm.
    window->ui()->txtSiteName->setFocus();
    window->ui()->txtSiteName->clear();
    QTest::keyClicks(window->ui()->txtSiteName, QStringLiteral("Blue Hole"));

    QStringList questions, messages;
    // The first callback answers the confirmation and the second receives the closing message.
    // Collecting both shows that each came exactly once.
    const PublishCommand::PromptsForTesting prompts(
        {[&](const QString& q) {
             questions.append(q);
             return true;
         },
         [&](const QString& m) { messages.append(m); }});
    publishAction(*window)->trigger();

    QVERIFY2(fixture.errors.isEmpty(), qPrintable(fixture.errors.value(0).second));
    QCOMPARE(questions.size(), 1);
    QVERIFY(questions.first().contains(QLatin1String("all 3 dives")));
    QVERIFY(questions.first().contains(fixture.outputFolder()));
    QCOMPARE(messages.size(), 1);
    QCOMPARE(AppFixture::value(fixture.logbookPath(), 1, QStringLiteral("Site Name")).toString(),
             QStringLiteral("Blue Hole"));
    QVERIFY(fixture.read(QStringLiteral("orvane_web_page_ 1.htm")).contains("Blue Hole"));
    QVERIFY(fixture.read(QStringLiteral("index.html")).contains("Blue Hole"));
    // The window stays on the dive it showed.
    QCOMPARE(window->orvaneData().recordset().currentRowId(), 1);
    QCOMPARE(window->ui()->txtSiteName->text(), QStringLiteral("Blue Hole"));
}

void TestPublishCommand::declinedPublishWritesNothing()
{
    PublishFixture fixture;
    TestLogbook::create(fixture.logbookPath(), PublishFixture::dives(2));
    auto window = fixture.startWindow();
    window->setHTMLPath(fixture.outputFolder());
    const PublishCommand::PromptsForTesting prompts({[](const QString&) { return false; }, {}});
    publishAction(*window)->trigger();
    // The fixture's output folder starts out empty, so a single file of whatever kind would show
    // up here.
    QVERIFY(fixture.fileTimes().isEmpty());
    QVERIFY(fixture.errors.isEmpty());
}

void TestPublishCommand::errorReachesTheDiver()
{
    PublishFixture fixture;
    TestLogbook::create(fixture.logbookPath(), PublishFixture::dives(2));
    auto window = fixture.startWindow();
    // This folder is never created. The error must come before the confirmation, so that the diver
    // is not asked about a run that cannot start.
    window->setHTMLPath(fixture.programFolder() + QStringLiteral("/gone/"));
    bool asked = false;
    const PublishCommand::PromptsForTesting prompts(
        {[&](const QString&) { return asked = true; }, {}});
    // The assignment in the callback above both records the question and answers yes, so a
    // question asked too early would also let the run go on.
    publishAction(*window)->trigger();
    QVERIFY(!asked);
    QCOMPARE(fixture.errors.size(), 1);
    QCOMPARE(fixture.errors.first().first, Err::PathNotFound);
    QVERIFY(fixture.errors.first().second.contains(QLatin1String("gone")));
    QVERIFY(window->isVisible());
}

void TestPublishCommand::cancelStopsPromptlyAndSaysWhatWasWritten()
{
    // Enough dives that the run is still going when the timer below presses Cancel.
    const int dives = 2000;
    PublishFixture fixture;
    PublishFixture::createManyDives(fixture.logbookPath(), dives);
    auto window = fixture.startWindow();
    window->setHTMLPath(fixture.outputFolder());

    QStringList messages;
    const PublishCommand::PromptsForTesting prompts(
        {[](const QString&) { return true; },
         [&](const QString& message) { messages.append(message); }});
    // Watches from the window's own thread: this fires only while the window
    // is free to handle its events.
    int shownValue = -1;
    int presentAtCancel = -1;
    QTimer watch;
    // Runs during the trigger() call below, whenever the window handles its events. It waits until
    // the dialog is visible and has counted at least 20 pages, so that Cancel falls in the middle
    // of the writing.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* progress = window->findChild<QProgressDialog*>();
        if (!progress || !progress->isVisible() || progress->value() < 20 || shownValue >= 0)
            return;
        // Set before the click, so that a timeout arriving while the click is being handled
        // returns at the check above instead of clicking again.
        shownValue = progress->value();
        auto* cancel = progress->findChild<QPushButton*>();
        QVERIFY(cancel);
        QTest::mouseClick(cancel, Qt::LeftButton);
        // Counted after the click, so pages finished while it was handled belong to the starting
        // figure. With 40 pages here and 8 threads, up to 48 may be there at the end.
        presentAtCancel = int(fixture.pagesPresent().size());
        watch.stop();
    });
    watch.start(5);
    publishAction(*window)->trigger();

    // The value is still -1 if the timer never found the dialog far enough along, and then nothing
    // was cancelled and the checks below would mean nothing.
    QVERIFY2(shownValue >= 0, "the progress dialog never showed pages being written");
    QVERIFY(shownValue >= 20);
    QVERIFY2(fixture.errors.isEmpty(), qPrintable(fixture.errors.value(0).second));
    QCOMPARE(messages.size(), 1);
    const int written = int(fixture.pagesPresent().size());
    // Promptly: after Cancel only the pages already under way are finished,
    // one on each of the publisher's threads at most, however slow the
    // machine.
    QVERIFY2(written <= presentAtCancel + QThread::idealThreadCount(),
             qPrintable(QStringLiteral("%1 pages there at Cancel, %2 at the end")
                            .arg(presentAtCancel)
                            .arg(written)));
    // The progress shown must not run ahead of the pages that are really on disk.
    QVERIFY(written >= shownValue);
    QVERIFY2(written < dives, "every page was written despite Cancel");
    // The message has to give the number of files found in the folder, formatted as the default
    // locale writes it.
    QVERIFY2(messages.first().contains(
                 QStringLiteral("%1 pages written").arg(QLocale().toString(written))),
             qPrintable(messages.first()));
    QVERIFY(messages.first().contains(QLatin1String("cancelled")));
    // The index links what is there.
    QCOMPARE(fixture.indexLinks().size(), written);
}

// A run that fails part of the way reports through the error path alone, with the number of pages
// written in the error's text, and the closing message must not appear as well.
void TestPublishCommand::failedRunSaysWhatWasWritten()
{
    PublishFixture fixture;
    TestLogbook::create(fixture.logbookPath(), PublishFixture::dives(3));
    // A folder where dive 2's page belongs: that page cannot be written.
    QVERIFY(QDir().mkpath(fixture.outputFolder() + QStringLiteral("orvane_web_page_ 2.htm")));
    auto window = fixture.startWindow();
    window->setHTMLPath(fixture.outputFolder());
    QStringList messages;
    const PublishCommand::PromptsForTesting prompts(
        {[](const QString&) { return true; }, [&](const QString& m) { messages.append(m); }});
    publishAction(*window)->trigger();

    QVERIFY(messages.isEmpty());
    QCOMPARE(fixture.errors.size(), 1);
    QCOMPARE(fixture.errors.first().first, WebErr::FileAccess);
    const QString text = fixture.errors.first().second;
    // The folder standing in for page 2 is not counted, as pagesPresent() lists files only. How
    // many of the other two pages get written is left open, so the expected text is built from
    // what is there: "2 pages", "1 page" or "0 pages".
    const int written = int(fixture.pagesPresent().size());
    QVERIFY(written < 3);
    const QString count
        = written == 1 ? QStringLiteral("1 page") : QStringLiteral("%1 pages").arg(written);
    QVERIFY2(text.contains(QStringLiteral("1 page could not be written (%1 written)").arg(count)),
             qPrintable(text));
    QVERIFY2(text.contains(QLatin1String("orvane_web_page_ 2.htm")), qPrintable(text));
    QVERIFY(window->isVisible());
}

void TestPublishCommand::windowStaysAliveWhileALargeTemplateIsRead()
{
    PublishFixture fixture;
    TestLogbook::create(fixture.logbookPath(), PublishFixture::dives(2));
    // Thirty megabytes of comment ahead of the placeholders.
    QByteArray large = shippedTemplate();
    // indexOf() gives -1 for a template without a body tag, or for an empty one, and the comment
    // could not be inserted there.
    const qsizetype body = large.indexOf("<body>");
    QVERIFY(body > 0);
    large.insert(body, "<!--" + QByteArray(30 * 1024 * 1024, 'x') + "-->");
    writeFile(fixture.programFolder() + QStringLiteral("/Orvane Web/orvane_web_page.htm"), large);
    auto window = fixture.startWindow();
    window->setHTMLPath(fixture.outputFolder());

    // The timer can tick only when the window's thread handles events, and nothing does so between
    // its start and the trigger. A count above zero at the moment of the question therefore means
    // that events were handled while the command was preparing, which includes reading the
    // template. The count stays at -1, and the check fails, if the question never comes.
    int ticks = 0;
    int ticksWhenAsked = -1;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
    tick.start(1);
    QStringList messages;
    const PublishCommand::PromptsForTesting prompts(
        {[&](const QString&) {
             ticksWhenAsked = ticks;
             return true;
         },
         [&](const QString& m) { messages.append(m); }});
    publishAction(*window)->trigger();
    QVERIFY2(fixture.errors.isEmpty(), qPrintable(fixture.errors.value(0).second));
    QVERIFY2(ticksWhenAsked > 0, "the window's thread was busy reading the template");
    QCOMPARE(messages.size(), 1);
    QVERIFY(messages.first().contains(QLatin1String("2 pages written")));
    QCOMPARE(fixture.pagesPresent().size(), 2);
}

// Sets up a program folder that cannot be written to, with the logbook and a changed template in
// the data folder, and expects the published pages to be made from the changed template.
void TestPublishCommand::installedProgramUsesTheDiversTemplate()
{
    PublishFixture fixture;
    ScratchDisk program;
    if (!program.canMakeReadOnly())
        QSKIP("A read-only folder needs a file system of its own, which only root may mount.");
    const QByteArray shipped = shippedTemplate();
    const QString shippedWeb = QStringLiteral(ORVANE_PROGRAM_DIR "/Orvane Web/");
    // The folder has to be filled before makeReadOnly(), after which nothing more can be copied
    // into it.
    QVERIFY(QDir().mkpath(program.folder() + QStringLiteral("/Orvane Web")));
    for (const QString& name : QDir(shippedWeb).entryList(QDir::Files))
        QVERIFY(QFile::copy(shippedWeb + name,
                            program.folder() + QStringLiteral("/Orvane Web/") + name));
    QVERIFY(QFile::copy(fixture.programFolder() + QStringLiteral("/school of fish.jpg"),
                        program.folder() + QStringLiteral("/school of fish.jpg")));
    QVERIFY(program.makeReadOnly());
    // Has to be in place before the window starts, and lasts until the end of the test.
    const ProgramFolder::PathForTesting installed(program.folder());

    // The diver's own copy, as the first start made it and the diver changed it.
    const QString data = DataFolder::path();
    QByteArray own = shipped;
    // The added paragraph is the mark by which a page shows which template it was made from, as
    // the copy in the program folder lacks it.
    own.replace("<body>", "<body><p>My own template</p>");
    writeFile(data + QStringLiteral("/Orvane Web/orvane_web_page.htm"), own);
    TestLogbook::create(data + QStringLiteral("/orvane.mdb"), PublishFixture::dives(2));

    auto window = fixture.startWindow();
    // The window has to open the logbook in the data folder by itself; no path is given to it
    // here.
    QCOMPARE(window->orvaneData().DatabaseName(), data + QStringLiteral("/orvane.mdb"));
    window->setHTMLPath(fixture.outputFolder());
    // The menu's first entry is run as well, before the prompts are replaced. Its errors would
    // land in the same list that is checked below, so both commands have to cope with the
    // read-only program folder.
    generateAction(*window)->trigger();
    QStringList messages;
    const PublishCommand::PromptsForTesting prompts(
        {[](const QString&) { return true; }, [&](const QString& m) { messages.append(m); }});
    // Publishing starts with the second dive on show, and still both dives' pages have to be there
    // afterwards.
    QTest::mouseClick(window->ui()->cmdMoveForward, Qt::LeftButton);
    publishAction(*window)->trigger();

    QVERIFY2(fixture.errors.isEmpty(), qPrintable(fixture.errors.value(0).second));
    for (const QString& page :
         {QStringLiteral("orvane_web_page_ 1.htm"), QStringLiteral("orvane_web_page_ 2.htm")})
        QVERIFY2(fixture.read(page).contains(QLatin1String("My own template")), qPrintable(page));
    QVERIFY(fixture.read(QStringLiteral("index.html")).contains(QLatin1String("Site 2")));
    QCOMPARE(messages.size(), 1);
}

QTEST_MAIN(TestPublishCommand)
#include "tst_publishcommand.moc"
