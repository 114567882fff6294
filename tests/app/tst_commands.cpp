#include "AppFixture.h"
#include "RuntimeError.h"

#include "AboutText.h"
#include "CommonDialog.h"
#include "CommonDialogStandIn.h"
#include "DataControl.h"
#include "frmGetPath.h"
#include "frmOrvane.h"
#include "ui_frmOrvane.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

using Kind = orvane::CommonDialog::Kind;

// Finds a control by type and object name. A missing one ends the run, so callers may use the
// result without a null check.
template <typename T> T* child(QWidget* parent, const char* name)
{
    T* widget = parent->findChild<T*>(QString::fromLatin1(name));
    if (!widget)
        qFatal("no control %s", name);
    return widget;
}

} // namespace

// The File and Setup menus, the picture link, the memo and About on the real
// window, with the file dialog answered by a stand-in.
class TestCommands : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs the slots in this order. A slot ending in _data fills the table for the slot of
    // the same name, which then runs once for each row.
    void openIsRememberedForTheNextStart();
    void saveWorksInTheCopyWithoutRememberingIt();
    void dialogTitleAndFilterCarryOver_data();
    void dialogTitleAndFilterCarryOver();
    void cancelChangesNothing_data();
    void cancelChangesNothing();
    void backgroundPictureAppliesAndIsRemembered();
    void notAPictureKeepsTheBackground();
    void whiteCaptionsAppliedStoredAndRestored();
    void unitsDialog_data();
    void unitsDialog();
    void webFolderChooser();
    void pictureLink_data();
    void pictureLink();
    void memoWindowIsModalAndCommits();
    void aboutShowsItsText();
};

// The opened file must show its first dive at once and be the one a new window starts with,
// although the fixture's own logbook still exists.
void TestCommands::openIsRememberedForTheNextStart()
{
    AppFixture fixture;
    const QString other = fixture.programFolder() + QStringLiteral("/other.mdb");
    TestLogbook::create(other, TestLogbook::numberedDives(4));
    auto window = fixture.startWindow();
    fixture.dialogs().acceptFile(other);
    window->ui()->mnuOpenFile->trigger();
    QCOMPARE(window->orvaneData().DatabaseName(), other);
    QCOMPARE(window->ui()->txtSiteName->text(), QStringLiteral("Site 1"));
    window->close();

    auto next = fixture.startWindow();
    QCOMPARE(next->orvaneData().DatabaseName(), other);
}

// Save has three effects to check: the pending edit is written, the window moves on to the copy,
// and the next start still uses the old logbook.
void TestCommands::saveWorksInTheCopyWithoutRememberingIt()
{
    AppFixture fixture;
    TestLogbook::create(fixture.logbookPath(), TestLogbook::numberedDives(2));
    const QString copy = fixture.programFolder() + QStringLiteral("/copy.mdb");
    auto window = fixture.startWindow();
    window->ui()->txtSiteName->clear();
    // The text is typed and the box is not left, so the edit is still pending when Save is
    // triggered. Save has to write it first, or the copy would hold "Site 1".
    QTest::keyClicks(window->ui()->txtSiteName, QStringLiteral("Typed before saving"));
    fixture.dialogs().acceptFile(copy);
    window->ui()->mnuSaveFile->trigger();

    QVERIFY(fixture.errors.isEmpty());
    QCOMPARE(window->orvaneData().DatabaseName(), copy);
    QCOMPARE(AppFixture::value(copy, 1, QStringLiteral("Site Name")),
             QVariant(QStringLiteral("Typed before saving")));
    // Later changes go to the copy only.
    window->ui()->txtSiteName->clear();
    QTest::keyClicks(window->ui()->txtSiteName, QStringLiteral("After"));
    window->close();
    QCOMPARE(AppFixture::value(copy, 1, QStringLiteral("Site Name")),
             QVariant(QStringLiteral("After")));
    // The old logbook also has the text typed before saving, which shows that the edit was
    // committed there before the copy was made. "After" must not reach it.
    QCOMPARE(AppFixture::value(fixture.logbookPath(), 1, QStringLiteral("Site Name")),
             QVariant(QStringLiteral("Typed before saving")));

    auto next = fixture.startWindow();
    QCOMPARE(next->orvaneData().DatabaseName(), fixture.logbookPath());

    // Saving onto the logbook in use is refused and leaves it whole.
    fixture.dialogs().acceptFile(fixture.logbookPath());
    next->ui()->mnuSaveFile->trigger();
    // One error is expected, and both dives must still be there: a copy of a file onto itself
    // could easily leave it empty.
    QCOMPARE(fixture.errors.size(), 1);
    QCOMPARE(AppFixture::column(fixture.logbookPath(), QStringLiteral("Dive Number")).size(), 2);
}

// Each row names the command run before Save and the title and filter that Save then shows. The
// commands share one dialog, so what an earlier command set is still there, even though that
// command was cancelled.
void TestCommands::dialogTitleAndFilterCarryOver_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("filter");

    QTest::newRow("nothing before") << ""
                                    << ""
                                    << "";
    QTest::newRow("after Open") << "open"
                                << "Open Orvane Database"
                                << "Database files (*.mdb)|*.mdb|All Files (*.*)|*.*";
    QTest::newRow("after Background") << "background"
                                      << "Open Background Picture"
                                      << "Jpg files (*.jpg)|*.jpg|Bmp files (*.bmp)|*.bmp|Gif "
                                         "files (*.gif)|*.gif|All files (*.*)|*.*";
    // The colour command sets a title but no filter, so the filter is still the empty one from the
    // start.
    QTest::newRow("after Text colour") << "color"
                                       << "Chose collor for the text"
                                       << "";
}

void TestCommands::dialogTitleAndFilterCarryOver()
{
    QFETCH(QString, before);
    QFETCH(QString, title);
    QFETCH(QString, filter);

    AppFixture fixture;
    auto window = fixture.startWindow();
    if (before == QLatin1String("open")) {
        fixture.dialogs().cancel();
        window->ui()->mnuOpenFile->trigger();
    } else if (before == QLatin1String("background")) {
        fixture.dialogs().cancel();
        window->ui()->mnuSetupBackground->trigger();
    } else if (before == QLatin1String("color")) {
        fixture.dialogs().cancel();
        window->ui()->mnuSetupTextColor->trigger();
    }
    // The answer has to be set before the trigger, because the command asks for it while it runs.
    fixture.dialogs().cancel();
    window->ui()->mnuSaveFile->trigger();

    const auto& shown = fixture.dialogs().shown();
    QVERIFY(!shown.isEmpty());
    QCOMPARE(shown.last().kind, Kind::Save);
    QCOMPARE(shown.last().title, title);
    QCOMPARE(shown.last().filter, filter);
}

// The second column is the object name of the menu action, which the test looks up in the window.
void TestCommands::cancelChangesNothing_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("Open") << "mnuOpenFile";
    QTest::newRow("Save") << "mnuSaveFile";
    QTest::newRow("Background") << "mnuSetupBackground";
    QTest::newRow("Text colour") << "mnuSetupTextColor";
}

// Makes one accepted choice first and then cancels the command under test. If a command ignored
// the cancel, it would find the picture's path still in the shared dialog and act on it.
void TestCommands::cancelChangesNothing()
{
    QFETCH(QString, command);
    AppFixture fixture;
    TestLogbook::create(fixture.logbookPath(), TestLogbook::numberedDives(2));
    auto window = fixture.startWindow();
    // An earlier choice sits in the shared dialog: a cancel must not reuse it.
    const QString picture = fixture.programFolder() + QStringLiteral("/reef.png");
    AppFixture::writePicture(picture);
    fixture.dialogs().acceptFile(picture);
    window->ui()->mnuSetupBackground->trigger();
    // Taken after the picture was written and chosen, so a difference later can only come from the
    // cancelled command, such as a copy that Save made.
    const QStringList before = QDir(fixture.programFolder()).entryList(QDir::Files);

    fixture.dialogs().cancel();
    window->findChild<QAction*>(command)->trigger();

    QVERIFY(fixture.errors.isEmpty());
    QCOMPARE(window->orvaneData().DatabaseName(), fixture.logbookPath());
    QVERIFY(window->orvaneData().isOpen());
    QCOMPARE(window->backgroundPath(), picture);
    QCOMPARE(window->captionLabels()[0]->palette().color(QPalette::WindowText), QColor(Qt::black));
    // The file name and colour settings must not exist at all, as neither command was ever
    // accepted. The background is left out here because the first choice did store it.
    QVERIFY(fixture.readSetting(QStringLiteral("OrvaneFileName"), QStringLiteral("S")).isNull());
    QVERIFY(fixture.readSetting(QStringLiteral("Color"), QStringLiteral("S")).isNull());
    QCOMPARE(QDir(fixture.programFolder()).entryList(QDir::Files), before);
}

// The picture is 40 by 30, unlike the 120 by 80 one that writePicture() makes, so its size proves
// that the chosen file was loaded, both at once and after the restart.
void TestCommands::backgroundPictureAppliesAndIsRemembered()
{
    AppFixture fixture;
    auto window = fixture.startWindow();
    const QString picture = fixture.programFolder() + QStringLiteral("/reef.bmp");
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(QColor(10, 200, 30));
    QVERIFY(image.save(picture));
    fixture.dialogs().acceptFile(picture);
    window->ui()->mnuSetupBackground->trigger();

    QCOMPARE(window->backgroundPath(), picture);
    QCOMPARE(window->backgroundPicture().size(), QSize(40, 30));
    QCOMPARE(fixture.readSetting(QStringLiteral("Background"), QStringLiteral("S")).toString(),
             picture);
    window->close();
    auto next = fixture.startWindow();
    QCOMPARE(next->backgroundPath(), picture);
    QCOMPARE(next->backgroundPicture().size(), QSize(40, 30));
}

// The logbook serves as a file that exists but is no picture. The order matters to the code under
// test: the picture has to load before the path is taken over or stored, or the next start would
// meet the bad path.
void TestCommands::notAPictureKeepsTheBackground()
{
    AppFixture fixture;
    auto window = fixture.startWindow();
    const QString before = window->backgroundPath();
    fixture.dialogs().acceptFile(fixture.logbookPath());
    window->ui()->mnuSetupBackground->trigger();
    QCOMPARE(fixture.errors.size(), 1);
    QCOMPARE(fixture.errors.first().first, orvane::Err::InvalidPicture);
    QCOMPARE(window->backgroundPath(), before);
    QVERIFY(!window->backgroundPicture().isNull());
    QVERIFY(fixture.readSetting(QStringLiteral("Background"), QStringLiteral("S")).isNull());
}

// Checks a sample of the captions and the three unit labels at once, and after the restart the
// whole list of captions. The sample needs at least 20 caption labels, as it takes index 19.
void TestCommands::whiteCaptionsAppliedStoredAndRestored()
{
    AppFixture fixture;
    auto window = fixture.startWindow();
    fixture.dialogs().acceptColor(0xffffff);
    window->ui()->mnuSetupTextColor->trigger();
    QList<QLabel*> labels{window->captionLabels()[0], window->captionLabels()[19],
                          window->ui()->lblDepth, window->ui()->lblOutsideTemp,
                          window->ui()->lblWaterTemp};
    for (QLabel* label : labels)
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::white));
    // Only the colour may change; the unit labels keep their metric text.
    QCOMPARE(AppFixture::unitCaptions(*window), AppFixture::metricCaptions());
    // The colour is stored as decimal text with a leading blank: 255 * 65536 + 255 * 256 + 255 =
    // 16777215 for 0xffffff.
    QCOMPARE(fixture.readSetting(QStringLiteral("Color"), QStringLiteral("S")).toString(),
             QStringLiteral(" 16777215"));
    window->close();

    auto next = fixture.startWindow();
    for (QLabel* label : next->captionLabels())
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::white));
}

// storedBefore is the "metric" setting, true for metric. A click on a unit changes the captions at
// once and Cancel does not take that back; Cancel only leaves the setting unwritten. So "Imperial,
// Cancel" starts from true, shows Ft and ºF after the dialog, and is back to M and ºC after a
// restart.
void TestCommands::unitsDialog_data()
{
    QTest::addColumn<QString>("click"); // "metric", "imperial" or ""
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("storedBefore");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("afterRestart");

    QTest::newRow("Imperial, OK") << "imperial"
                                  << "cmdUnitsOk" << true << AppFixture::imperialCaptions()
                                  << AppFixture::imperialCaptions();
    QTest::newRow("Imperial, Cancel") << "imperial"
                                      << "cmdUnitsCancel" << true << AppFixture::imperialCaptions()
                                      << AppFixture::metricCaptions();
    QTest::newRow("Metric, Cancel") << "metric"
                                    << "cmdUnitsCancel" << false << AppFixture::metricCaptions()
                                    << AppFixture::imperialCaptions();
    // These two rows make sure that OK stores the unit in use when neither button was clicked, and
    // not a fixed default.
    QTest::newRow("OK without a click keeps metric")
        << ""
        << "cmdUnitsOk" << true << AppFixture::metricCaptions() << AppFixture::metricCaptions();
    QTest::newRow("OK without a click keeps imperial")
        << ""
        << "cmdUnitsOk" << false << AppFixture::imperialCaptions()
        << AppFixture::imperialCaptions();
}

void TestCommands::unitsDialog()
{
    QFETCH(QString, click);
    QFETCH(QString, button);
    QFETCH(bool, storedBefore);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, afterRestart);

    AppFixture fixture;
    TestLogbook::create(fixture.logbookPath(), TestLogbook::numberedDives(1));
    // The setting has to be written before the window starts, since the window takes its units
    // from it while loading.
    fixture.writeSetting(QStringLiteral("metric"), QStringLiteral("B"), storedBefore);
    auto window = fixture.startWindow();
    QTest::keyClicks(window->ui()->txtDepth, QStringLiteral("30"));
    whileModal([&] { window->ui()->mnuSetupUnits->trigger(); },
               [&](QWidget* dialog) {
                   // An empty click leaves both radio buttons as the dialog set them.
                   if (!click.isEmpty())
                       QTest::mouseClick(child<QRadioButton>(dialog,
                                                             click == QLatin1String("metric")
                                                                 ? "optUnitsMetric"
                                                                 : "optUnitsImperial"),
                                         Qt::LeftButton);
                   QTest::mouseClick(child<QPushButton>(dialog, button.toLatin1().constData()),
                                     Qt::LeftButton);
               });
    QCOMPARE(AppFixture::unitCaptions(*window), shown);
    // No value is converted.
    QCOMPARE(window->ui()->txtDepth->text(), QStringLiteral("30"));
    window->close();

    auto next = fixture.startWindow();
    QCOMPARE(AppFixture::unitCaptions(*next), afterRestart);
}

// Covers Cancel, a second trigger while the chooser is open, and OK. The working folder is moved
// to a temporary one because OK without a selection is expected to return the current folder.
void TestCommands::webFolderChooser()
{
    AppFixture fixture;
    TestLogbook::create(fixture.logbookPath(), TestLogbook::numberedDives(1));
    QTemporaryDir output;
    const QString previous = QDir::currentPath();
    QDir::setCurrent(output.path());
    auto window = fixture.startWindow();
    const QString before = window->HTMLPath();

    window->ui()->mnuSetupHTMLPath->trigger();
    QVERIFY(window->pathChooser());
    // The chooser is modeless: the main window still works meanwhile.
    QVERIFY(!QApplication::activeModalWidget());
    QTest::mouseClick(child<QPushButton>(window->pathChooser(), "cmdSetHTMLPathCancel"),
                      Qt::LeftButton);
    // The chooser may be deleted only after control returns to the event loop, so the test waits
    // for the pointer to clear instead of checking it once.
    QTRY_VERIFY(!window->pathChooser());
    QCOMPARE(window->HTMLPath(), before);

    window->ui()->mnuSetupHTMLPath->trigger();
    // QPointer turns null when the chooser is destroyed, so it can be compared now and waited on
    // later without touching a dead widget.
    QPointer<QWidget> chooser = window->pathChooser();
    window->ui()->mnuSetupHTMLPath->trigger();
    // A second trigger must bring back the open chooser and not create another one.
    QCOMPARE(static_cast<QWidget*>(window->pathChooser()), chooser.data());
    QTest::mouseClick(child<QPushButton>(window->pathChooser(), "cmdSetHTMLPathOk"),
                      Qt::LeftButton);
    QTRY_VERIFY(!chooser);
    // Read from QDir::currentPath() and not from output.path(), because the system may report the
    // same folder under a resolved path. The closing slash is part of the stored value.
    const QString chosen = QDir::currentPath() + QLatin1Char('/');
    QCOMPARE(window->HTMLPath(), chosen);
    QCOMPARE(fixture.readSetting(QStringLiteral("HTMLPath"), QStringLiteral("S")).toString(),
             chosen);
    window->close();
    // The working folder belongs to the whole process, and the temporary one is removed at the end
    // of this test, so it has to be put back.
    QDir::setCurrent(previous);

    auto next = fixture.startWindow();
    QCOMPARE(next->HTMLPath(), chosen);
}

// stored is the field in the logbook, typed is entered in the box after the start, and opened is
// the address expected at the browser. An empty opened means that nothing may open and one error
// is reported.
void TestCommands::pictureLink_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("opened");

    QTest::newRow("empty box") << QVariant() << ""
                               << "http://";
    QTest::newRow("stored address") << QVariant(QStringLiteral("example.org/dives/12")) << ""
                                    << "http://example.org/dives/12";
    QTest::newRow("stored with a scheme gets a second one")
        << QVariant(QStringLiteral("http://x")) << ""
        << "http://http://x";
    QTest::newRow("typed and not saved") << QVariant() << "photos.example.net/reef"
                                         << "http://photos.example.net/reef";
    // Text that makes no valid address is not turned into another address
    // ("http://http//%20example.org/pics"): nothing opens and the diver is told.
    QTest::newRow("leading blank") << QVariant(QStringLiteral(" example.org/pics")) << ""
                                   << "";
    QTest::newRow("blank in the host") << QVariant(QStringLiteral("exa mple.org/pics")) << ""
                                       << "";
    QTest::newRow("blank in the path") << QVariant(QStringLiteral("example.org/reef pics")) << ""
                                       << "http://example.org/reef%20pics";
}

// Takes the place of the browser and records the addresses. QDesktopServices calls the handler by
// its name, so open() has to stay a slot.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> urls;

public slots:
    void open(const QUrl& url) { urls << url; }
};

void TestCommands::pictureLink()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, typed);
    QFETCH(QString, opened);

    AppFixture fixture;
    TestLogbook::create(
        fixture.logbookPath(),
        {{{QStringLiteral("Dive Number"), 1}, {QStringLiteral("Link to Pictures"), stored}}});
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "open");
    auto window = fixture.startWindow();
    // An empty text types nothing and leaves the stored address in the box. Typed text is not
    // saved before the click, so the button has to read the box and not the logbook.
    QTest::keyClicks(window->ui()->txtLinkToPictures, typed);
    QTest::mouseClick(window->ui()->cmdLinkToPictures, Qt::LeftButton);
    // Removed before the checks, because a failed check returns from the function at once and
    // would leave a handler that points to the destroyed catcher.
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));

    if (opened.isEmpty()) {
        QVERIFY(catcher.urls.isEmpty());
        QCOMPARE(fixture.errors.size(), 1);
        // The message has to quote the address as it was built, blanks included, so that the diver
        // can see what is wrong with it.
        QVERIFY2(fixture.errors.first().second.contains(QStringLiteral("\"http://")
                                                        + stored.toString() + QLatin1Char('"')),
                 qPrintable(fixture.errors.first().second));
        return;
    }
    QCOMPARE(catcher.urls.size(), 1);
    // Compared as addresses: a URL drops the empty port of "http://http://x"
    // however the text reached it.
    QCOMPARE(catcher.urls.first(), QUrl(opened));
    QCOMPARE(catcher.urls.first().scheme(), QStringLiteral("http"));
    QVERIFY(fixture.errors.isEmpty());
}

// Opens the memo twice, closing it first with a commit and then with Cancel. The stored value is
// read from the file after each, so text that is only in the window does not count.
void TestCommands::memoWindowIsModalAndCommits()
{
    AppFixture fixture;
    TestLogbook::create(fixture.logbookPath(), TestLogbook::numberedDives(2));
    auto window = fixture.startWindow();
    whileModal([&] { QTest::mouseClick(window->ui()->cmdOpenMemo, Qt::LeftButton); },
               [&](QWidget* memo) {
                   QCOMPARE(memo->windowTitle(), QStringLiteral("Memo"));
                   // The main window takes no input meanwhile.
                   QVERIFY(!window->isActiveWindow() || QApplication::activeModalWidget() == memo);
                   auto* text = child<QPlainTextEdit>(memo, "txtMemo");
                   // numberedDives() sets no memo, so the box starts empty.
                   QCOMPARE(text->toPlainText(), QString());
                   QTest::keyClicks(text, QStringLiteral("Saw a turtle."));
                   QTest::mouseClick(child<QPushButton>(memo, "cmdCloseMemo"), Qt::LeftButton);
               });
    // The window is still open and on the same dive, so the memo must have been written by the
    // close button itself.
    QCOMPARE(AppFixture::value(fixture.logbookPath(), 1, QStringLiteral("Memo")),
             QVariant(QStringLiteral("Saw a turtle.")));

    // Cancel leaves the stored memo as it was, now and later.
    whileModal([&] { QTest::mouseClick(window->ui()->cmdOpenMemo, Qt::LeftButton); },
               [&](QWidget* memo) {
                   auto* text = child<QPlainTextEdit>(memo, "txtMemo");
                   QCOMPARE(text->toPlainText(), QStringLiteral("Saw a turtle."));
                   text->clear();
                   QTest::mouseClick(child<QPushButton>(memo, "cmdCancelMemo"), Qt::LeftButton);
               });
    // Moving to another dive and closing the window are moments when a pending edit would be
    // written. A memo cleared and cancelled must not come through then.
    QTest::mouseClick(window->ui()->cmdMoveForward, Qt::LeftButton);
    window->close();
    QCOMPARE(AppFixture::value(fixture.logbookPath(), 1, QStringLiteral("Memo")),
             QVariant(QStringLiteral("Saw a turtle.")));
}

// Shows the form twice. Text added the first time must be gone the second time, so each showing
// has to start from AboutText() again.
void TestCommands::aboutShowsItsText()
{
    AppFixture fixture;
    auto window = fixture.startWindow();
    for (int showing = 0; showing < 2; ++showing) {
        whileModal(
            [&] { window->ui()->mnuAbout->trigger(); },
            [&](QWidget* about) {
                QCOMPARE(about->windowTitle(), QStringLiteral("About the Orvane program"));
                auto* text = child<QPlainTextEdit>(about, "txtAbout");
                // QPlainTextEdit returns its lines with a plain line feed, so the CR LF pairs of
                // the source text are reduced before the comparison.
                QCOMPARE(text->toPlainText(),
                         orvane::AboutText().replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
                text->appendPlainText(QStringLiteral("typed by the diver"));
                QTest::mouseClick(child<QPushButton>(about, "cmdCloseAboutForm"), Qt::LeftButton);
            });
    }
}

// The Q_OBJECT classes are defined in this source file, so the moc output has to be included after
// them.
QTEST_MAIN(TestCommands)
#include "tst_commands.moc"
