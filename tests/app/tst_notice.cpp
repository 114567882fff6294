/*
 * Each test arranges a failure or a state worth telling the diver about, then compares the text of
 * notice() with the cause, the path and the remedy it must name. Most go through AppFixture:
 * settings, logbook files and dialog answers are put in place first, startWindow() or a menu
 * command then runs, and the notice is read afterwards. Tests that depend on file permissions
 * first go through runAsNobody(), which starts this same program again for one test when the
 * process is root. causeOfAFailedWrite() needs no window and calls the functions that word the
 * causes directly.
 */
#include "AppFixture.h"
#include "ScopedEnvironment.h"

#include "CommonDialogStandIn.h"
#include "DataControl.h"
#include "NoticeLine.h"
#include "SettingsWriteReport.h"
#include "frmGetPath.h"
#include "frmOrvane.h"
#include "ui_frmOrvane.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <unistd.h>

namespace {

// Root ignores file permissions; as root, a test that needs them runs again
// in a child process as the user nobody. Empty when this process is not root.
struct ChildRun
{
    // True when a child process was started in place of the test. The caller must then return
    // without running its own body, and passed and output describe the child.
    bool ran = false;
    bool passed = false;
    QString output;
};

// Starts this same program under setpriv with one test function as its argument. In the child
// geteuid() gives 65534, so the same call returns there with ran still false and the test body
// runs; that is what keeps the children from starting children of their own.
ChildRun runAsNobody()
{
    ChildRun run;
    if (geteuid() != 0)
        return run;
    run.ran = true;
    // Just this function, and just this row of its data.
    QString testFunction = QString::fromLatin1(QTest::currentTestFunction());
    // Qt Test takes one row as function:tag, for example "readOnlyLogbookIsSaid:read-only file".
    // The tag is null in a test without data, and the function name then stands alone.
    if (QTest::currentDataTag())
        testFunction += QLatin1Char(':') + QString::fromLatin1(QTest::currentDataTag());
    QProcess child;
    // Qt Test messages and warnings may go to different streams; merged, both end up in the output
    // that the parent prints when the child fails.
    child.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The runtime folder belongs to the user who started the parent, and root's home is normally
    // closed to nobody. The temporary folder serves as a home the child can write to.
    environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    environment.insert(QStringLiteral("HOME"), QDir::tempPath());
    child.setProcessEnvironment(environment);
    child.start(QStringLiteral("setpriv"),
                {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                 QStringLiteral("--clear-groups"), QCoreApplication::applicationFilePath(),
                 testFunction});
    if (!child.waitForFinished(240000))
        child.kill();
    run.output = QString::fromLocal8Bit(child.readAll());
    run.passed = child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
    return run;
}

// A macro, because its return has to leave the test function that uses it. It stands before the
// test makes its AppFixture, so root creates no files for a body that runs in the child. The do
// and while make it one statement that takes a semicolon.
#define RUN_AS_NOBODY_WHEN_ROOT()                                                                  \
    do {                                                                                           \
        const ChildRun child = runAsNobody();                                                      \
        if (child.ran) {                                                                           \
            QVERIFY2(child.passed, qPrintable(child.output));                                      \
            return;                                                                                \
        }                                                                                          \
    } while (false)

// The notice's text shows whole in its place.
bool noticeFits(frmOrvane& window)
{
    const QLabel* label = window.noticeLine()->textLabel();
    const QRect place = label->contentsRect();
    // The text is measured with the label's own font, alignment and word wrap inside its contents
    // rectangle. boundingRect() grows beyond that rectangle when the text needs more lines than
    // there is room for, so contains() turns false as soon as a line would be cut off.
    return place.contains(
        QFontMetrics(label->font())
            .boundingRect(place, int(label->alignment()) | Qt::TextWordWrap, label->text()));
}

} // namespace

// Failures the quiet start-up and the setup commands used to swallow are said
// in a notice line inside the main window, never in a modal dialog.
class TestNotice : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs these slots as tests; one whose name ends in _data fills the table of rows for
    // the test of the same name and is not a test itself.
    void startupWithoutLogbookSaysWhy_data();
    void startupWithoutLogbookSaysWhy();
    void readOnlyLogbookIsSaid_data();
    void readOnlyLogbookIsSaid();
    void cancelledRecoveryIsSaid();
    void closeButtonClearsTheNotice();
    void failedSettingsWriteIsSaid_data();
    void failedSettingsWriteIsSaid();
    void readOnlySettingsFolderIsSaid();
    void causeOfAFailedWrite_data();
    void causeOfAFailedWrite();
    void emptyLogbookSaysHowToLogTheFirstDive();
    void deleteSaysHowToUndo_data();
    void deleteSaysHowToUndo();
};

void TestNotice::startupWithoutLogbookSaysWhy_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("content"); // nothing: the file is missing
    QTest::addColumn<QString>("cause");

    QTest::newRow("missing") << "diving.mdb" << QByteArray() << "Could not find";
    QTest::newRow("not a logbook")
        << "notes.mdb" << QByteArray("plain text, not a logbook\n") << "not a logbook";
    QTest::newRow("empty file") << "empty.mdb" << QByteArray("") << "";
}

// Each row starts with a stored logbook path that cannot be opened. The notice has to name the
// path, the cause and the way out, and it has to last until another logbook really opens.
void TestNotice::startupWithoutLogbookSaysWhy()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, content);
    QFETCH(QString, cause);

    // Declared before the window and so destroyed after it: the fixture's folder, dialogs and
    // error list outlast the window that uses them.
    AppFixture fixture;
    const QString path = fixture.programFolder() + QLatin1Char('/') + fileName;
    // isNull() and isEmpty() differ here. A default-constructed QByteArray is null and no file is
    // written, while content that was given, even of zero length, still makes a file.
    if (!content.isNull()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // The load step reads the settings while the window starts, so the path has to be stored
    // before startWindow().
    fixture.writeSetting(QStringLiteral("OrvaneFileName"), QStringLiteral("S"), path);
    const QByteArray before = content;
    auto window = fixture.startWindow();

    // Quiet: no dialog and no message box, and the load step stopped as before.
    QVERIFY(fixture.dialogs().shown().isEmpty());
    QVERIFY(fixture.errors.isEmpty());
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(!window->orvaneData().isOpen());

    // Kept as a copy, because the cancelled Open further down must leave exactly this text.
    const QString notice = window->notice();
    QVERIFY2(notice.contains(QDir::toNativeSeparators(path)), qPrintable(notice));
    QVERIFY2(notice.contains(cause), qPrintable(notice));
    QVERIFY2(notice.contains(QStringLiteral("File > Open")), qPrintable(notice));
    QVERIFY(window->noticeLine()->isVisible());
    QVERIFY(noticeFits(*window));
    // Looking did not change the file.
    if (!content.isNull()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
    }

    // A cancelled Open leaves it; a successful one clears it.
    fixture.dialogs().cancel();
    window->ui()->mnuOpenFile->trigger();
    QCOMPARE(window->notice(), notice);
    TestLogbook::create(fixture.logbookPath(), TestLogbook::numberedDives(2));
    fixture.dialogs().acceptFile(fixture.logbookPath());
    window->ui()->mnuOpenFile->trigger();
    QVERIFY(window->orvaneData().isOpen());
    QCOMPARE(window->notice(), QString());
    QVERIFY(!window->noticeLine()->isVisible());
    QVERIFY(fixture.errors.isEmpty());
}

void TestNotice::readOnlyLogbookIsSaid_data()
{
    QTest::addColumn<bool>("readOnlyFolder");
    QTest::newRow("read-only file") << false;
    // SQLite could not write its journal there: a typed dive would be lost.
    QTest::newRow("read-only folder") << true;
}

// The logbook can be read but not changed, once because of the file itself and once because of its
// folder. Both have to end in a notice and not in an error or a dialog.
void TestNotice::readOnlyLogbookIsSaid()
{
    QFETCH(bool, readOnlyFolder);
    RUN_AS_NOBODY_WHEN_ROOT();

    AppFixture fixture;
    // A logbook of the diver's own choosing: a read-only program folder
    // would otherwise send the default logbook to the data folder.
    const QString folder = fixture.programFolder() + QStringLiteral("/logbooks");
    QVERIFY(QDir().mkpath(folder));
    const QString logbook = folder + QStringLiteral("/orvane.mdb");
    TestLogbook::create(logbook, TestLogbook::numberedDives(1));
    fixture.writeSetting(QStringLiteral("OrvaneFileName"), QStringLiteral("S"), logbook);
    // The execute permission lets a process reach the files inside a folder. Without it the
    // logbook could not be found at all, which is a different cause from the one tested.
    const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ExeOwner;
    if (readOnlyFolder)
        QVERIFY(QFile::setPermissions(folder, readOnly));
    else
        QVERIFY(QFile::setPermissions(logbook, QFile::ReadOwner));
    auto window = fixture.startWindow();
    // The folder becomes writable again before the first check, because a failed QVERIFY returns
    // at once and would leave a folder whose files cannot be deleted. The read-only file needs no
    // such step: deleting a file takes write permission on its folder.
    if (readOnlyFolder)
        QFile::setPermissions(folder, readOnly | QFile::WriteOwner);

    QVERIFY(fixture.errors.isEmpty());
    QVERIFY(fixture.dialogs().shown().isEmpty());
    const QString notice = window->notice();
    QVERIFY2(notice.contains(logbook), qPrintable(notice));
    QVERIFY2(notice.contains(QStringLiteral("read-only")), qPrintable(notice));
    QVERIFY2(notice.contains(QStringLiteral("File > Open")), qPrintable(notice));
    QVERIFY(noticeFits(*window));
}

// Here the folder of the logbook is missing, not just the file. That brings up the Open dialog
// during the start, whereas a missing file in an existing folder, as in
// startupWithoutLogbookSaysWhy(), brings up none.
void TestNotice::cancelledRecoveryIsSaid()
{
    AppFixture fixture;
    const QString path = fixture.programFolder() + QStringLiteral("/gone/orvane.mdb");
    fixture.writeSetting(QStringLiteral("OrvaneFileName"), QStringLiteral("S"), path);
    // The dialog appears inside startWindow(), so its answer has to be waiting before the call.
    fixture.dialogs().cancel();
    auto window = fixture.startWindow();

    // The recovery's Open dialog came up as before; the notice follows it.
    QCOMPARE(fixture.dialogs().shown().size(), 1);
    QVERIFY(!window->orvaneData().isOpen());
    QVERIFY2(window->notice().contains(path), qPrintable(window->notice()));
    QVERIFY(window->notice().contains(QStringLiteral("File > Open")));
}

void TestNotice::closeButtonClearsTheNotice()
{
    AppFixture fixture;
    // A missing file in an existing folder gives a notice without any dialog, so nothing has to be
    // answered.
    const QString path = fixture.programFolder() + QStringLiteral("/none.mdb");
    fixture.writeSetting(QStringLiteral("OrvaneFileName"), QStringLiteral("S"), path);
    auto window = fixture.startWindow();
    QVERIFY(window->noticeLine()->isVisible());
    // It stays while the diver does other things.
    QTest::mouseClick(window->ui()->cmdMoveFirst, Qt::LeftButton);
    // The move has no logbook to work on, and even so it must leave the notice alone.
    QVERIFY(window->noticeLine()->isVisible());

    QTest::mouseClick(window->noticeLine()->closeButton(), Qt::LeftButton);
    QVERIFY(!window->noticeLine()->isVisible());
    // Closing empties the text as well as hiding the line, so notice() does not go on returning
    // something the diver has dismissed.
    QCOMPARE(window->notice(), QString());
}

// command picks the branch that carries out the choice; valueName is the setting which that choice
// writes and which the notice must name. The "units" row, for instance, looks for "metric" in
// quotation marks.
void TestNotice::failedSettingsWriteIsSaid_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("valueName");
    QTest::newRow("Units OK") << "units"
                              << "metric";
    QTest::newRow("Background") << "background"
                                << "Background";
    QTest::newRow("Text color") << "color"
                                << "Color";
    QTest::newRow("HTML Path OK") << "path"
                                  << "HTMLPath";
    QTest::newRow("Open") << "open"
                          << "OrvaneFileName";
}

// Carries out one choice while settings cannot be written. Each branch checks that the choice took
// effect in the window; the common end checks that the notice names the setting that was lost.
void TestNotice::failedSettingsWriteIsSaid()
{
    QFETCH(QString, command);
    QFETCH(QString, valueName);

    AppFixture fixture;
    TestLogbook::create(fixture.logbookPath(), TestLogbook::numberedDives(1));
    auto window = fixture.startWindow();
    // The start itself has to be silent, or the notice found at the end might come from it and not
    // from the command.
    QCOMPARE(window->notice(), QString());

    // A configuration folder below a regular file cannot be made, even by root.
    QTemporaryDir scratch;
    QFile blocker(scratch.filePath(QStringLiteral("file")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Set after the window has started, so only the command's own write meets the broken folder.
    // The path has the form "file/config" with "file" a regular file, so creating it fails for its
    // form and not for lack of permission. The object is named so that it lasts until the end of
    // the test.
    const ScopedEnvironment configHome("XDG_CONFIG_HOME",
                                       blocker.fileName() + QStringLiteral("/config"));

    if (command == QLatin1String("units")) {
        // Opening and clicking are passed as two functions, because a modal window holds up the
        // code that opened it until it is closed.
        whileModal([&] { window->ui()->mnuSetupUnits->trigger(); },
                   [](QWidget* units) {
                       // The buttons are found by object name. Renaming one in the form makes
                       // findChild() return null, and the test would crash here instead of
                       // failing.
                       units->findChild<QRadioButton*>(QStringLiteral("optUnitsImperial"))->click();
                       units->findChild<QPushButton*>(QStringLiteral("cmdUnitsOk"))->click();
                   });
        QCOMPARE(AppFixture::unitCaptions(*window), AppFixture::imperialCaptions());
    } else if (command == QLatin1String("background")) {
        const QString picture = fixture.programFolder() + QStringLiteral("/reef.png");
        AppFixture::writePicture(picture);
        fixture.dialogs().acceptFile(picture);
        window->ui()->mnuSetupBackground->trigger();
        QCOMPARE(window->backgroundPath(), picture);
    } else if (command == QLatin1String("color")) {
        // Red is the low byte of the colour number, so 255 means full red with no green or blue,
        // as the check on the label expects.
        fixture.dialogs().acceptColor(255);
        window->ui()->mnuSetupTextColor->trigger();
        QCOMPARE(window->ui()->Label_0->palette().color(QPalette::WindowText), QColor(Qt::red));
    } else if (command == QLatin1String("path")) {
        window->ui()->mnuSetupHTMLPath->trigger();
        QVERIFY(window->pathChooser());
        // OK is pressed without choosing anything, so the path applied is the current folder with
        // a slash added.
        window->pathChooser()->cmdSetHTMLPathOk()->click();
        QCOMPARE(window->HTMLPath(), QDir::currentPath() + QLatin1Char('/'));
    } else {
        // The "open" row ends here. The new logbook must really be open, although its path could
        // not be stored for the next start.
        const QString other = fixture.programFolder() + QStringLiteral("/other.mdb");
        TestLogbook::create(other, TestLogbook::numberedDives(3));
        fixture.dialogs().acceptFile(other);
        window->ui()->mnuOpenFile->trigger();
        QCOMPARE(window->orvaneData().DatabaseName(), other);
        QVERIFY(window->orvaneData().isOpen());
    }

    // The choice applies; the diver is told it will not last, and why.
    QVERIFY(fixture.errors.isEmpty());
    const QString notice = window->notice();
    // The quotation marks are part of the search, so a word such as "color" elsewhere in the
    // sentence does not count as naming the setting.
    QVERIFY2(notice.contains(QLatin1Char('"') + valueName + QLatin1Char('"')), qPrintable(notice));
    QVERIFY2(notice.contains(QStringLiteral("the choice applies now but will not be remembered"),
                             Qt::CaseInsensitive),
             qPrintable(notice));
    QVERIFY(window->noticeLine()->isVisible());
    QVERIFY(noticeFits(*window));
}

// The settings folder exists but takes no new files, so the notice must give that cause in
// particular. The table in failedSettingsWriteIsSaid() looks only at the name and the consequence.
void TestNotice::readOnlySettingsFolderIsSaid()
{
    RUN_AS_NOBODY_WHEN_ROOT();

    AppFixture fixture;
    auto window = fixture.startWindow();
    QTemporaryDir scratch;
    const QString config = scratch.filePath(QStringLiteral("config"));
    QVERIFY(QDir().mkpath(config));
    QVERIFY(QFile::setPermissions(config, QFile::ReadOwner | QFile::ExeOwner));
    // As in the test above, the variable changes after the start, so the read-only folder is met
    // by the colour command alone.
    const ScopedEnvironment configHome("XDG_CONFIG_HOME", config);

    fixture.dialogs().acceptColor(255);
    window->ui()->mnuSetupTextColor->trigger();
    QCOMPARE(window->ui()->Label_0->palette().color(QPalette::WindowText), QColor(Qt::red));
    const QString notice = window->notice();
    QVERIFY2(notice.contains(QStringLiteral("the settings folder is read-only")),
             qPrintable(notice));
    QVERIFY(notice.contains(QStringLiteral("will not be remembered")));
    QVERIFY(QFile::setPermissions(config, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

void TestNotice::causeOfAFailedWrite_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("cause");
    QTest::newRow("access denied") << 5 << "the settings folder is read-only";
    QTest::newRow("disk full") << 112 << "the disk is full";
    QTest::newRow("write fault") << 29 << "the system cannot write to the specified device";
    // A code without wording of its own falls back to its number, so the diver still has something
    // to quote.
    QTest::newRow("unknown code") << 4711 << "error 4711";
}

// Checks the wording for a status, the notice built from it, and that a successful write is not
// reported.
void TestNotice::causeOfAFailedWrite()
{
    QFETCH(int, status);
    QFETCH(QString, cause);
    using namespace orvane::SettingsWriteStatus;
    // The local variable cause hides the function of that name, hence the full qualification;
    // notice() and report() are found through the using directive. startsWith() allows the wording
    // to go on after the part given in the table.
    QVERIFY2(orvane::SettingsWriteStatus::cause(status).startsWith(cause),
             qPrintable(orvane::SettingsWriteStatus::cause(status)));
    QVERIFY(notice(QStringLiteral("metric"), status).contains(cause));

    // Only a failure is reported.
    QStringList reported;
    const orvane::SettingsWriteReport collect
        = [&](const QString& name, qint32) { reported << name; };
    // Status 0 is success and must not reach the callback, while the second call has a failing
    // status. The list therefore ends up holding "Color" and not "metric".
    report(collect, QStringLiteral("metric"), 0);
    report(collect, QStringLiteral("Color"), status);
    QCOMPARE(reported, QStringList{QStringLiteral("Color")});
}

// The shipped logbook has no dives: the boxes take no typing, and the notice
// line says why and what to press, until the first dive is logged.
void TestNotice::emptyLogbookSaysHowToLogTheFirstDive()
{
    {
        // The inner block destroys the first window and its fixture before the second pair is
        // made, so the two do not share any state.
        AppFixture fixture;
        auto window = fixture.startWindow();
        // The line may appear only once events have been handled, so the check waits for it.
        QTRY_VERIFY(window->noticeLine()->isVisible());
        QVERIFY2(window->notice().contains(QStringLiteral("no dives yet")),
                 qPrintable(window->notice()));
        QVERIFY(window->notice().contains(QStringLiteral("\">\"")));
        QVERIFY(noticeFits(*window));

        // This click logs the first dive. The count below is read from the file, so the dive must
        // be stored and not merely shown.
        window->ui()->cmdMoveForward->click();
        QVERIFY(window->notice().isEmpty());
        QVERIFY(!window->noticeLine()->isVisible());
        QCOMPARE(AppFixture::column(fixture.logbookPath(), QStringLiteral("Dive Number")).size(),
                 1);
    }
    // A logbook with dives says nothing.
    AppFixture fixture;
    TestLogbook::create(fixture.logbookPath(), TestLogbook::numberedDives(2));
    auto window = fixture.startWindow();
    // The notice for an empty logbook may arrive with the events. Without this call the check
    // could pass before a wrong notice had its chance to appear.
    QCoreApplication::processEvents();
    QVERIFY(window->notice().isEmpty());
}

// Each row names the action after the delete that has to clear the notice.
void TestNotice::deleteSaysHowToUndo_data()
{
    QTest::addColumn<QString>("then");
    QTest::newRow("a move clears it") << "move";
    QTest::newRow("typing clears it") << "type";
    QTest::newRow("undo clears it") << "undo";
}

// Del. deletes at once; the notice line names the dive and File > Undo
// delete, until the diver moves on, types or undoes.
void TestNotice::deleteSaysHowToUndo()
{
    QFETCH(QString, then);
    AppFixture fixture;
    QList<QVariantMap> dives = TestLogbook::numberedDives(3);
    TestLogbook::create(fixture.logbookPath(), dives);
    auto window = fixture.startWindow();
    // The last of three dives is the one deleted, so the file is left with two and the notice has
    // to say "Dive 3 (Site 3)".
    window->ui()->cmdMoveLast->click();
    window->ui()->cmdDeleteRecord->click();

    // Gone from the file at once, without a question.
    QCOMPARE(AppFixture::column(fixture.logbookPath(), QStringLiteral("Dive Number")).size(), 2);
    QVERIFY(fixture.errors.isEmpty());
    const QString notice = window->notice();
    QVERIFY2(notice.contains(QStringLiteral("Dive 3 (Site 3)")), qPrintable(notice));
    QVERIFY(notice.contains(QStringLiteral("File > Undo delete")));
    QVERIFY(window->noticeLine()->isVisible());
    QVERIFY(noticeFits(*window));

    if (then == QLatin1String("move")) {
        window->ui()->cmdMoveFirst->click();
    } else if (then == QLatin1String("type")) {
        // One typed character is enough to clear the notice; the box needs the focus to take it.
        window->ui()->txtSiteName->setFocus();
        QTest::keyClicks(window->ui()->txtSiteName, QStringLiteral("x"));
    } else {
        // Undo has to do more than clear the line: the count in the file must go from two back to
        // three.
        window->fileMenu()->findChild<QAction*>(QStringLiteral("mnuUndoDelete"))->trigger();
        QCOMPARE(AppFixture::column(fixture.logbookPath(), QStringLiteral("Dive Number")).size(),
                 3);
    }
    QVERIFY2(window->notice().isEmpty(), qPrintable(window->notice()));

    // A notice of another cause is not taken away by a move.
    window->showNotice(QStringLiteral("Something else"));
    // A move takes away the notice about the delete and no other. Clearing whatever text is
    // showing would lose messages the diver has not read yet.
    window->ui()->cmdMoveLast->click();
    QCOMPARE(window->notice(), QStringLiteral("Something else"));
}

// The class with Q_OBJECT is defined in this .cpp file, so its moc output has to be included
// below, after the class is complete.
QTEST_MAIN(TestNotice)
#include "tst_notice.moc"
