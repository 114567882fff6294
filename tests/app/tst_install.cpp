/*
 * Checks where the logbook and the web pages are kept when the program folder is writable, when it
 * is read-only, and when an installed program is started by a user who may not write there. The
 * first test runs the window inside the test process, with the program folder and XDG_DATA_HOME
 * pointed at temporary places; the second runs the CMake install and starts the result as a
 * process of its own. Both judge the outcome largely by folder listings from filesBelow(),
 * compared with madeDataFolder(). Folders, permissions and environment have to be ready before the
 * start, because that is when the data folder is laid out.
 */
#include "AppFixture.h"

#include "DataFolder.h"
#include "ProgramFolder.h"
#include "ScopedEnvironment.h"
#include "ScratchDisk.h"
#include "frmOrvane.h"
#include "ui_frmOrvane.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <optional>
#include <unistd.h>

namespace {

// The macro has to expand to a string literal, since the path is joined to it by the compiler.
const QString shippedLogbook
    = QStringLiteral(ORVANE_BINARY_DIR "/assets/shipped-logbooks/orvane.mdb");

// Lists files by their path relative to the folder, such as "Orvane Web/orvane_web_page.htm",
// calling itself for each subfolder. Empty subfolders leave no trace, and a folder that does not
// exist gives an empty list, so the function can be polled before the program has made its folder.
QStringList filesBelow(const QString& folder)
{
    QStringList names;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString path = dir.filePath(name);
        if (name == QLatin1String("backups"))
            continue; // the automatic backups of the logbook, made in the background
        if (QFileInfo(path).isDir())
            for (const QString& inner : filesBelow(path))
                names << name + QLatin1Char('/') + inner;
        else if (!name.endsWith(QLatin1String("-wal")) && !name.endsWith(QLatin1String("-shm")))
            names << name; // the store's side files come and go with the logbook
    }
    // The lists are compared element by element, so their order must not depend on how the
    // directory was read. This sort goes by character code, with capitals before small letters.
    names.sort();
    return names;
}

// What the first start puts into the data folder.
QStringList madeDataFolder()
{
    // Kept in the order filesBelow() sorts into: "Orvane Web/..." comes before "orvane.mdb"
    // because "O" sorts before "o". A new entry must go in its sorted place or the comparisons
    // fail.
    return {QStringLiteral("Orvane Web/orvane_web_background.gif"),
            QStringLiteral("Orvane Web/orvane_web_page.htm"),
            QStringLiteral("Orvane Web/orvane_web_title.gif"), QStringLiteral("orvane.mdb")};
}

// Whether a file begins as an SQLite logbook does.
bool startsAsALogbook(const QString& path)
{
    // An SQLite file opens with a 16-byte header string, of which the 15 visible characters are
    // compared. A missing, empty or only just begun file gives false, which lets a caller poll
    // with this.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(16).startsWith("SQLite format 3");
}

// Runs a program to its end and returns its exit code, or -1 if it did not start, crashed or took
// longer than five minutes. The output, with error messages merged in, replaces what the string
// held; after a failed start or a timeout the string is left as it was.
int run(const QString& program, const QStringList& arguments, QString* output = nullptr)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(300000))
        return -1;
    if (output)
        *output = QString::fromUtf8(process.readAll());
    // An exit code means something only after a normal exit, so a crash is turned into -1 here.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

} // namespace

// A program installed where the diver may not write keeps the diver's
// logbook and web pages in the diver's own data folder.
class TestInstall : public QObject
{
    Q_OBJECT

private slots:
    void defaultsFollowTheProgramFolder_data();
    void defaultsFollowTheProgramFolder();
    void installedProgramRunsForAUserWhoCannotWriteThere();
};

void TestInstall::defaultsFollowTheProgramFolder_data()
{
    QTest::addColumn<bool>("writable");
    QTest::newRow("writable program folder") << true;
    QTest::newRow("read-only program folder") << false;
}

void TestInstall::defaultsFollowTheProgramFolder()
{
    QFETCH(bool, writable);

    AppFixture fixture;
    ScratchDisk program;
    // Only the read-only row is skipped; the writable row uses the fixture's folder and needs no
    // mount.
    if (!writable && !program.canMakeReadOnly())
        QSKIP("A read-only folder needs a file system of its own, which only root may mount.");
    const QString programFolder = writable ? fixture.programFolder() : program.folder();
    // Stays empty in the writable row. It is declared outside the block below so that the changed
    // program folder lasts until the end of the test.
    std::optional<orvane::ProgramFolder::PathForTesting> installed;
    if (!writable) {
        // All the program's files have to be copied in before makeReadOnly(), as nothing can be
        // added afterwards.
        QVERIFY(QFile::copy(shippedLogbook, programFolder + QStringLiteral("/orvane.mdb")));
        AppFixture::writePicture(programFolder + QStringLiteral("/school of fish.jpg"));
        QDir().mkpath(programFolder + QStringLiteral("/Orvane Web"));
        for (const QString& name : QDir(QStringLiteral(ORVANE_PROGRAM_DIR "/Orvane Web"))
                                       .entryList({QStringLiteral("orvane_web_*")}, QDir::Files))
            QVERIFY(QFile::copy(QStringLiteral(ORVANE_PROGRAM_DIR "/Orvane Web/") + name,
                                programFolder + QStringLiteral("/Orvane Web/") + name));
        QVERIFY(program.makeReadOnly());
        installed.emplace(programFolder);
    }
    // Taken before the window starts and compared at the very end, to show that running the
    // program adds no file here and removes none.
    const QStringList shipped = filesBelow(programFolder);
    QTemporaryDir dataHome;
    // Set before the first call of DataFolder::path(), and the check below makes sure that the
    // test works in the temporary folder and not in the data folder of whoever runs it.
    const ScopedEnvironment data("XDG_DATA_HOME", dataHome.path());
    const QString dataFolder = dataHome.path() + QStringLiteral("/orvane");
    QCOMPARE(orvane::DataFolder::path(), dataFolder);
    // A diver's own file in the data folder is never replaced.
    const QByteArray ownPage("<p>my own page</p>");
    if (!writable) {
        QDir().mkpath(dataFolder + QStringLiteral("/Orvane Web"));
        QFile own(dataFolder + QStringLiteral("/Orvane Web/orvane_web_page.htm"));
        QVERIFY(own.open(QIODevice::WriteOnly) && own.write(ownPage) == ownPage.size());
    }

    auto window = fixture.startWindow();

    // A writable program folder keeps everything beside the program; otherwise the logbook and the
    // pages are expected in the data folder.
    const QString expectedFolder = writable ? programFolder : dataFolder;
    const QString logbook = expectedFolder + QStringLiteral("/orvane.mdb");
    QCOMPARE(window->orvaneData().DatabaseName(), logbook);
    QVERIFY(window->orvaneData().isOpen());
    QCOMPARE(window->HTMLPath(), expectedFolder + QStringLiteral("/Orvane Web/"));
    // The background picture is only read: it stays in the program folder.
    QCOMPARE(window->backgroundPath(), programFolder + QStringLiteral("/school of fish.jpg"));
    QVERIFY(!window->backgroundPicture().isNull());
    QVERIFY(fixture.errors.isEmpty());
    // Checked in both directions: the writable row must not leave a second logbook in the data
    // folder.
    QCOMPARE(QFileInfo::exists(dataFolder + QStringLiteral("/orvane.mdb")), !writable);
    if (!writable) {
        // The full list is expected although the page was there beforehand: the missing files are
        // put around the diver's own, whose content is compared next.
        QCOMPARE(filesBelow(dataFolder), madeDataFolder());
        QFile own(dataFolder + QStringLiteral("/Orvane Web/orvane_web_page.htm"));
        QVERIFY(own.open(QIODevice::ReadOnly));
        QCOMPARE(own.readAll(), ownPage);
    }

    // A new dive is saved in the diver's logbook.
    const int before = AppFixture::column(logbook, QStringLiteral("Dive Number")).size();
    // Going to the last dive first matters, because ">" makes a new dive only from there;
    // elsewhere it would move to the next one.
    QTest::mouseClick(window->ui()->cmdMoveLast, Qt::LeftButton);
    QTest::mouseClick(window->ui()->cmdMoveForward, Qt::LeftButton);
    QTest::keyClicks(window->ui()->txtSiteName, QStringLiteral("Blue Hole"));
    // The window is closed and destroyed before the file is read, so that the typed site name has
    // been written by then.
    window->close();
    window.reset();
    const QVariantList sites = AppFixture::column(logbook, QStringLiteral("Site Name"));
    QCOMPARE(sites.size(), before + 1);
    QCOMPARE(sites.last(), QVariant(QStringLiteral("Blue Hole")));
    QCOMPARE(filesBelow(programFolder), shipped);
}

void TestInstall::installedProgramRunsForAUserWhoCannotWriteThere()
{
    QTemporaryDir root;
    QVERIFY(root.isValid());
    // Another user must reach the installed program.
    QVERIFY(QFile::setPermissions(root.path(),
                                  QFile::permissions(root.path()) | QFile::ReadOther
                                      | QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup));
    // The blank in the path puts the quoting to the test, both in the desktop entry and in the
    // start through bin/orvane.
    const QString prefix = root.path() + QStringLiteral("/prefix with blank");
    QString output;
    QCOMPARE(run(QStringLiteral(ORVANE_CMAKE_COMMAND),
                 {QStringLiteral("--install"), QStringLiteral(ORVANE_BINARY_DIR),
                  QStringLiteral("--prefix"), prefix},
                 &output),
             0);

    const QString program = prefix + QStringLiteral("/lib/orvane/orvane");
    QVERIFY2(QFileInfo(program).isExecutable(), qPrintable(output));
    for (const char* file :
         {"lib/orvane/orvane.mdb", "lib/orvane/sample.mdb", "lib/orvane/school of fish.jpg",
          "lib/orvane/Orvane Web/orvane_web_page.htm", "bin/orvane",
          "share/icons/hicolor/256x256/apps/orvane.png",
          "share/metainfo/org.orvane.Orvane.metainfo.xml"})
        QVERIFY2(QFileInfo::exists(prefix + QLatin1Char('/') + QLatin1String(file)), file);

    // The desktop entry starts the program where it was installed.
    const QString desktopEntry
        = prefix + QStringLiteral("/share/applications/org.orvane.Orvane.desktop");
    QFile entry(desktopEntry);
    QVERIFY(entry.open(QIODevice::ReadOnly));
    // The line ends on both sides make this match a whole line, and the quotes keep a path with a
    // blank together as one program name.
    QVERIFY(entry.readAll().contains("\nExec=\"" + program.toUtf8() + "\"\n"));
    // The two validators are optional: where one is not installed, findExecutable() gives an empty
    // path and its check is left out.
    const QString validateDesktop
        = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    // Here a warning fails the test as well, since the tool must print nothing. run() stands first
    // because it fills the output that isEmpty() then looks at.
    if (!validateDesktop.isEmpty())
        QVERIFY2(run(validateDesktop, {desktopEntry}, &output) == 0 && output.isEmpty(),
                 qPrintable(output));
    const QString appstream = QStandardPaths::findExecutable(QStringLiteral("appstreamcli"));
    if (!appstream.isEmpty())
        QVERIFY2(run(appstream,
                     {QStringLiteral("validate"), QStringLiteral("--no-net"),
                      prefix + QStringLiteral("/share/metainfo/org.orvane.Orvane.metainfo.xml")},
                     &output)
                     == 0,
                 qPrintable(output));

    // Started by a user who may not write into the install folder.
    QTemporaryDir home;
    QStringList command;
    // Permission bits do not hold root back, so a test run as root starts the program as nobody.
    // The temporary home is handed to that user, since QTemporaryDir makes it accessible to its
    // owner alone.
    if (geteuid() == 0) {
        QVERIFY(run(QStringLiteral("chown"), {QStringLiteral("nobody:nogroup"), home.path()}) == 0);
        command << QStringLiteral("setpriv") << QStringLiteral("--reuid=nobody")
                << QStringLiteral("--regid=nogroup") << QStringLiteral("--clear-groups");
    } else {
        // Without root the user stays the same, so the write permission is taken from the
        // program's folder instead.
        QVERIFY(QFile::setPermissions(prefix + QStringLiteral("/lib/orvane"),
                                      QFile::ReadOwner | QFile::ExeOwner));
    }
    // All the folders the program might write to are moved below the temporary home, so the data
    // folder becomes data/orvane there. Coming after setpriv, env runs as the other user already,
    // and the offscreen platform needs no display.
    command << QStringLiteral("env") << QStringLiteral("HOME=") + home.path()
            << QStringLiteral("XDG_DATA_HOME=") + home.path() + QStringLiteral("/data")
            << QStringLiteral("XDG_CONFIG_HOME=") + home.path() + QStringLiteral("/config")
            << QStringLiteral("XDG_RUNTIME_DIR=") + home.path()
            << QStringLiteral("QT_QPA_PLATFORM=offscreen")
            << prefix + QStringLiteral("/bin/orvane");
    QProcess started;
    started.setProcessChannelMode(QProcess::MergedChannels);
    // The first word is the program, setpriv or env, and the rest are its arguments. The list is
    // passed by reference, so start() sees it without its first word whichever argument is
    // evaluated first.
    started.start(command.takeFirst(), command);
    QVERIFY(started.waitForStarted());
    const QString dataFolder = home.path() + QStringLiteral("/data/orvane");
    // Started once its data folder is laid out with a whole logbook in it.
    QTRY_VERIFY_WITH_TIMEOUT(filesBelow(dataFolder) == madeDataFolder()
                                 && startsAsALogbook(dataFolder + QStringLiteral("/orvane.mdb")),
                             60000);
    // A program that laid out its folder and then ended would have met the condition above too.
    QCOMPARE(started.state(), QProcess::Running);
    started.kill();
    started.waitForFinished();

    // Listed again now that the program has ended, as more files could have appeared between the
    // last poll and the kill.
    QCOMPARE(filesBelow(dataFolder), madeDataFolder());
    QFile logbook(dataFolder + QStringLiteral("/orvane.mdb"));
    QVERIFY(logbook.open(QIODevice::ReadOnly));
    QVERIFY(logbook.read(16).startsWith("SQLite format 3"));
    QVERIFY(QFileInfo(logbook.fileName()).isWritable() || geteuid() == 0);
}

QTEST_MAIN(TestInstall)
#include "tst_install.moc"
