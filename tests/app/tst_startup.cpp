/*
 * Exercises the load step of the main window and what follows it: defaults, stored settings, steps
 * that fail, recovery through a dialog, saving on exit and the first backup. Settings, files and
 * dialog answers are placed in an AppFixture before the window loads, because the load step uses
 * them at once. Most tests call startWindow(); those that must look at the window before it is
 * shown create frmOrvane themselves and call Form_Load(). Results are read from the window, from
 * the stored settings and from the logbook file.
 */
#include "AppFixture.h"

#include "BackupShelf.h"
#include "CommonDialogStandIn.h"
#include "DataControl.h"
#include "TestLogbook.h"
#include "frmOrvane.h"
#include "ui_frmOrvane.h"

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QTest>

namespace {

// The 23 labels the caption colour paints.
QList<QLabel*> paintedLabels(frmOrvane& window)
{
    QList<QLabel*> labels(window.captionLabels().begin(), window.captionLabels().end());
    labels << window.ui()->lblOutsideTemp << window.ui()->lblWaterTemp << window.ui()->lblDepth;
    return labels;
}

} // namespace

// The load step: the five settings read in order, each applied at once; the
// first failing step ends it, and two causes bring up the command that mends
// them before the window is shown.
class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void nothingStoredGivesTheDefaults();
    void storedSettingsApply_data();
    void storedSettingsApply();
    void failingStepLeavesLaterStepsUndone_data();
    void failingStepLeavesLaterStepsUndone();
    void missingLogbookFolderBringsUpOpen();
    void missingPictureFolderBringsUpBackground();
    void cancelledRecoveryLeavesNoLogbookAndCommandsSaySo();
    void exitKeepsWhatWasTyped_data();
    void exitKeepsWhatWasTyped();
    void backupWaitsUntilTheWindowIsUp();
};

// With no setting stored, the logbook, the picture and the web folder all come from the program
// folder, the units are metric and the labels black.
void TestStartup::nothingStoredGivesTheDefaults()
{
    AppFixture fixture;
    TestLogbook::create(fixture.logbookPath(), TestLogbook::numberedDives(2));
    auto window = fixture.startWindow();

    QCOMPARE(window->orvaneData().DatabaseName(), fixture.logbookPath());
    QVERIFY(window->orvaneData().isOpen());
    QCOMPARE(window->ui()->txtDiveNumber->text(), QStringLiteral("1"));
    QCOMPARE(window->ui()->txtSiteName->text(), QStringLiteral("Site 1"));
    QCOMPARE(AppFixture::unitCaptions(*window), AppFixture::metricCaptions());
    QCOMPARE(window->backgroundPath(),
             fixture.programFolder() + QStringLiteral("/school of fish.jpg"));
    QVERIFY(!window->backgroundPicture().isNull());
    for (QLabel* label : paintedLabels(*window))
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::black));
    QCOMPARE(window->HTMLPath(), fixture.programFolder() + QStringLiteral("/Orvane Web/"));
    QVERIFY(fixture.dialogs().shown().isEmpty());
    QVERIFY(fixture.errors.isEmpty());
}

// Each row stores one setting and states the one part of the window it affects. kind is the type
// it is stored under: "B" goes with a true or false value, "S" with text.
void TestStartup::storedSettingsApply_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QVariant>("stored");
    // What the stored setting shows in the window; an empty or invalid value
    // is a part the row does not look at.
    QTest::addColumn<QStringList>("unitCaptions");
    QTest::addColumn<QColor>("labelColour");
    QTest::addColumn<QString>("htmlPath");

    QTest::newRow("metric false") << "metric"
                                  << "B" << QVariant(false) << AppFixture::imperialCaptions()
                                  << QColor() << QString();
    // The number is text with a space in front, which the load step has to accept. 16777215 is 255
    // + 255 * 256 + 255 * 65536, so red, green and blue are all full.
    QTest::newRow("white") << "Color"
                           << "S" << QVariant(QStringLiteral(" 16777215")) << QStringList()
                           << QColor(255, 255, 255) << QString();
    // Red is the lowest byte, so 255 alone gives pure red; with the bytes taken in the other order
    // it would be blue.
    QTest::newRow("red") << "Color"
                         << "S" << QVariant(QStringLiteral(" 255")) << QStringList()
                         << QColor(255, 0, 0) << QString();
    QTest::newRow("web folder") << "HTMLPath"
                                << "S" << QVariant(QStringLiteral("/tmp/pages/")) << QStringList()
                                << QColor() << QStringLiteral("/tmp/pages/");
}

void TestStartup::storedSettingsApply()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QVariant, stored);
    QFETCH(QStringList, unitCaptions);
    QFETCH(QColor, labelColour);
    QFETCH(QString, htmlPath);

    AppFixture fixture;
    fixture.writeSetting(name, kind, stored);
    auto window = fixture.startWindow();

    if (!unitCaptions.isEmpty())
        QCOMPARE(AppFixture::unitCaptions(*window), unitCaptions);
    // The default QColor() of the other rows is invalid, which is how they skip this check.
    if (labelColour.isValid()) {
        for (QLabel* label : paintedLabels(*window))
            QCOMPARE(label->palette().color(QPalette::WindowText), labelColour);
        // Only the labels change colour.
        QCOMPARE(window->ui()->txtDiveNumber->palette().color(QPalette::Text),
                 QLineEdit().palette().color(QPalette::Text));
    }
    if (!htmlPath.isEmpty())
        QCOMPARE(window->HTMLPath(), htmlPath);
}

// Together the rows show the order of the steps: logbook, units, background, colour, web folder. A
// missing logbook leaves even the units untouched. A bad picture leaves the units applied but not
// the background. A bad colour comes after both and stops only the web folder.
void TestStartup::failingStepLeavesLaterStepsUndone_data()
{
    QTest::addColumn<QString>("logbook"); // "" for the default
    QTest::addColumn<QString>("background"); // "" for the default
    QTest::addColumn<QString>("color");
    QTest::addColumn<bool>("open");
    QTest::addColumn<QStringList>("units");
    QTest::addColumn<bool>("backgroundShown");
    QTest::addColumn<bool>("htmlPathEmpty");

    // "blue" cannot be read as a number, so the colour step fails after the logbook, units and
    // background have been applied.
    QTest::newRow("colour not a number")
        << ""
        << ""
        << "blue" << true << AppFixture::imperialCaptions() << true << true;
    QTest::newRow("logbook file missing")
        << "{folder}/none.mdb"
        << ""
        << " 255" << false << AppFixture::metricCaptions() << false << true;
    QTest::newRow("picture file missing")
        << ""
        << "{folder}/none.jpg"
        << " 255" << true << AppFixture::imperialCaptions() << false << true;
    QTest::newRow("picture not a picture")
        << ""
        << "{folder}/orvane.mdb"
        << " 255" << true << AppFixture::imperialCaptions() << false << true;
}

// Stores settings that differ visibly from the defaults, so that what the window shows tells which
// steps ran.
void TestStartup::failingStepLeavesLaterStepsUndone()
{
    QFETCH(QString, logbook);
    QFETCH(QString, background);
    QFETCH(QString, color);
    QFETCH(bool, open);
    QFETCH(QStringList, units);
    QFETCH(bool, backgroundShown);
    QFETCH(bool, htmlPathEmpty);

    AppFixture fixture;
    // With metric false, imperial captions mean that the units step ran, and metric captions that
    // the load ended before it.
    fixture.writeSetting(QStringLiteral("metric"), QStringLiteral("B"), false);
    fixture.writeSetting(QStringLiteral("Color"), QStringLiteral("S"), color);
    // For a row that wants the default, the setting is not written at all. replace() changes the
    // string it is called on, so it works on a copy.
    if (!logbook.isEmpty())
        fixture.writeSetting(
            QStringLiteral("OrvaneFileName"), QStringLiteral("S"),
            QString(logbook).replace(QStringLiteral("{folder}"), fixture.programFolder()));
    if (!background.isEmpty())
        fixture.writeSetting(
            QStringLiteral("Background"), QStringLiteral("S"),
            QString(background).replace(QStringLiteral("{folder}"), fixture.programFolder()));
    auto window = fixture.startWindow();

    QCOMPARE(window->orvaneData().isOpen(), open);
    QCOMPARE(AppFixture::unitCaptions(*window), units);
    QCOMPARE(!window->backgroundPicture().isNull(), backgroundShown);
    QCOMPARE(window->HTMLPath().isEmpty(), htmlPathEmpty);
    // These causes bring up no dialog.
    QVERIFY(fixture.dialogs().shown().isEmpty());
    // In the rows that store " 255", a red label would mean that the colour step ran after the
    // failure.
    for (QLabel* label : window->captionLabels())
        QVERIFY(label->palette().color(QPalette::WindowText) != QColor(Qt::red));
}

// A logbook path in a missing folder makes the load step bring up the Open command. The logbook
// chosen there is opened and remembered, but the load does not go on with the remaining steps.
void TestStartup::missingLogbookFolderBringsUpOpen()
{
    AppFixture fixture;
    const QString chosen = fixture.programFolder() + QStringLiteral("/chosen.mdb");
    TestLogbook::create(chosen, TestLogbook::numberedDives(3));
    fixture.writeSetting(QStringLiteral("OrvaneFileName"), QStringLiteral("S"),
                         fixture.programFolder() + QStringLiteral("/gone/orvane.mdb"));
    fixture.writeSetting(QStringLiteral("metric"), QStringLiteral("B"), false);
    fixture.writeSetting(QStringLiteral("Color"), QStringLiteral("S"), QStringLiteral(" 255"));
    // The dialog comes up inside Form_Load(), so the answer has to be ready before it.
    fixture.dialogs().acceptFile(chosen);

    // Created directly and not through startWindow(), so that the window can be examined between
    // loading and showing.
    frmOrvane window;
    window.Form_Load();
    // The dialog came up while the window was not yet shown.
    QCOMPARE(fixture.dialogs().shown().size(), 1);
    QCOMPARE(fixture.dialogs().shown().first().title, QStringLiteral("Open Orvane Database"));
    QVERIFY(!window.isVisible());

    // The chosen logbook is open, while units, background, colour and web folder stay as they
    // were: the captions are metric although metric false is stored.
    QVERIFY(window.orvaneData().isOpen());
    QCOMPARE(window.ui()->txtSiteName->text(), QStringLiteral("Site 1"));
    QCOMPARE(AppFixture::unitCaptions(window), AppFixture::metricCaptions());
    QVERIFY(window.backgroundPicture().isNull());
    QVERIFY(window.HTMLPath().isEmpty());
    for (QLabel* label : window.captionLabels())
        QVERIFY(label->palette().color(QPalette::WindowText) != QColor(Qt::red));
    QCOMPARE(fixture.readSetting(QStringLiteral("OrvaneFileName"), QStringLiteral("S")).toString(),
             chosen);
    // The first window is closed before the second start, which then depends on the stored setting
    // alone.
    window.close();

    // The next start opens the chosen logbook.
    auto next = fixture.startWindow();
    QCOMPARE(next->orvaneData().DatabaseName(), chosen);
    QCOMPARE(next->ui()->txtSiteName->text(), QStringLiteral("Site 1"));
}

// The same recovery for the background picture. It comes later in the load, so the logbook and the
// units are already applied when the dialog appears.
void TestStartup::missingPictureFolderBringsUpBackground()
{
    AppFixture fixture;
    TestLogbook::create(fixture.logbookPath(), TestLogbook::numberedDives(1));
    const QString picture = fixture.programFolder() + QStringLiteral("/reef.png");
    AppFixture::writePicture(picture);
    fixture.writeSetting(QStringLiteral("Background"), QStringLiteral("S"),
                         fixture.programFolder() + QStringLiteral("/gone/fish.jpg"));
    fixture.writeSetting(QStringLiteral("metric"), QStringLiteral("B"), false);
    fixture.writeSetting(QStringLiteral("Color"), QStringLiteral("S"), QStringLiteral(" 255"));
    fixture.dialogs().acceptFile(picture);

    frmOrvane window;
    window.Form_Load();
    QCOMPARE(fixture.dialogs().shown().size(), 1);
    QCOMPARE(fixture.dialogs().shown().first().title, QStringLiteral("Open Background Picture"));
    QVERIFY(window.orvaneData().isOpen());
    // Imperial captions here, unlike in the test for a missing logbook folder, since the units
    // step runs before the background.
    QCOMPARE(AppFixture::unitCaptions(window), AppFixture::imperialCaptions());
    QVERIFY(!window.backgroundPicture().isNull());
    QCOMPARE(window.backgroundPath(), picture);
    // The web folder is still empty, because a mended picture does not resume the load either.
    QVERIFY(window.HTMLPath().isEmpty());
    QCOMPARE(fixture.readSetting(QStringLiteral("Background"), QStringLiteral("S")).toString(),
             picture);
}

// Cancelling the dialog leaves a window without a logbook. That must be a state the diver can go
// on from, with plain messages instead of a crash.
void TestStartup::cancelledRecoveryLeavesNoLogbookAndCommandsSaySo()
{
    AppFixture fixture;
    fixture.writeSetting(QStringLiteral("OrvaneFileName"), QStringLiteral("S"),
                         fixture.programFolder() + QStringLiteral("/gone/orvane.mdb"));
    fixture.dialogs().cancel();
    auto window = fixture.startWindow();
    QVERIFY(!window->orvaneData().isOpen());
    QVERIFY(fixture.errors.isEmpty());

    // Each command that needs a logbook says so plainly, and the window stays.
    QTest::mouseClick(window->ui()->cmdMoveForward, Qt::LeftButton);
    QTest::mouseClick(window->ui()->cmdMoveFirst, Qt::LeftButton);
    QTest::mouseClick(window->ui()->cmdOpenMemo, Qt::LeftButton);
    window->mnuGenerateHTML_Click(5);
    // Four commands, four errors: each must report exactly once.
    QCOMPARE(fixture.errors.size(), 4);
    // as_const keeps the loop from detaching, and so copying, the shared list.
    for (const auto& error : std::as_const(fixture.errors))
        QVERIFY2(error.second.contains(QStringLiteral("logbook"), Qt::CaseInsensitive),
                 qPrintable(error.second));
    QVERIFY(window->isVisible());
}

void TestStartup::exitKeepsWhatWasTyped_data()
{
    QTest::addColumn<bool>("closeBox");
    QTest::newRow("Exit") << false;
    QTest::newRow("close box") << true;
}

// The typed values have not been followed by a move to another dive, so closing the window is what
// has to store them, by either way out.
void TestStartup::exitKeepsWhatWasTyped()
{
    QFETCH(bool, closeBox);
    AppFixture fixture;
    TestLogbook::create(fixture.logbookPath(), TestLogbook::numberedDives(2));
    auto window = fixture.startWindow();
    // Selecting the old text makes the typing replace "Site 1" instead of adding to it.
    window->ui()->txtSiteName->selectAll();
    QTest::keyClicks(window->ui()->txtSiteName, QStringLiteral("Blue Hole"));
    QTest::keyClicks(window->ui()->txtWaterTemperature, QStringLiteral("-1.5"));
    if (closeBox)
        window->close();
    else
        window->ui()->mnuExit->trigger();

    QVERIFY(!window->isVisible());
    // Read from the file, not from the window, which would show the typed text even if nothing had
    // been saved.
    QCOMPARE(AppFixture::value(fixture.logbookPath(), 1, QStringLiteral("Site Name")),
             QVariant(QStringLiteral("Blue Hole")));
    // The temperature has to come back as the number -1.5, with its sign and fraction kept.
    QCOMPARE(AppFixture::value(fixture.logbookPath(), 1, QStringLiteral("Water Temperature")),
             QVariant(-1.5));
}

// Loading must not start a backup; it may begin only once the window has been shown.
void TestStartup::backupWaitsUntilTheWindowIsUp()
{
    AppFixture fixture;
    TestLogbook::create(fixture.logbookPath(), TestLogbook::numberedDives(300));
    const QString shelf = orvane::BackupShelf::defaultFolder();
    frmOrvane window;
    window.Form_Load();
    // Lets anything that Form_Load() put in the event queue run first. Without this, a backup
    // queued too early would go unnoticed by the check below.
    QCoreApplication::processEvents();
    // Nothing of a copy yet, not even its folder: the start reads only what
    // the window shows.
    QVERIFY(!QFileInfo::exists(shelf));

    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The copy is made some time after the window appears, so the test polls for up to 30 seconds
    // and expects exactly one backup.
    QTRY_COMPARE_WITH_TIMEOUT(orvane::BackupShelf().backups(fixture.logbookPath()).size(), 1,
                              30000);
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
