/*
 * Starts the main window on settings that are damaged, out of reach or of the wrong kind, and
 * checks what its notice tells the diver and which logbook ends up open. Each test makes an
 * AppFixture first, then puts the trouble in place, either as bytes or a folder at hivePath() or
 * through writeSetting, and only then calls startWindow(), because the start-up is what meets it.
 * The notice, the open logbook and the captions are then read from the window that comes back.
 */
#include "AppFixture.h"

#include "CommonDialogStandIn.h"
#include "DataControl.h"
#include "Registry.h"
#include "frmOrvane.h"
#include "ui_frmOrvane.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray fileBytes(const QString& path)
{
    // A file that cannot be opened gives the same empty result as an empty one. The caller
    // compares with bytes that are not empty, so it fails in both cases.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    // The folder of the settings file may not exist yet, and open() does not create it. A short
    // write counts as a failure below, since a test on half a file would prove nothing.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

QString hivePath()
{
    return orvane::hiveFilePath(orvane::HKEY_LOCAL_MACHINE);
}

} // namespace

// What a start-up that meets trouble says in the window: a damaged settings
// file (and where the old one went), a step that stopped the start-up and
// the settings it left unapplied, a setting of the wrong kind. The window
// opens the logbook the settings name whenever that can be read.
class TestStartupSaid : public QObject
{
    Q_OBJECT

private slots:
    void damagedSettingsStillOpenTheLogbook_data();
    void damagedSettingsStillOpenTheLogbook();
    void settingsFileThatIsAFolderIsSaid();
    void stoppedStartupSaysWhatItLeftUndone_data();
    void stoppedStartupSaysWhatItLeftUndone();
    void unitsComeFromTheSettingWhenStartupStopped();
    void logbookNameOfTheWrongKindIsNamed();
};

void TestStartupSaid::damagedSettingsStillOpenTheLogbook_data()
{
    QTest::addColumn<QByteArray>("damage");
    // The damage is the last thing in the file, so the sound lines before it can still be read.
    // This row is a whole line whose value has no known form; the next stops inside a quoted text
    // without a line end, as a write cut short would.
    QTest::newRow("bad value line") << QByteArray("\"Color\"=sz:255\n");
    QTest::newRow("cut last line") << QByteArray("\"HTMLPath\"=\"/home/diver/We");
    // The length is given because the bytes hold zeros: without it the array would end at the
    // first zero, here the very first byte, and the row would test no damage at all.
    QTest::newRow("binary bytes") << QByteArray("\x00\x00\x7f\xff\xfe\x00\n", 7);
}

void TestStartupSaid::damagedSettingsStillOpenTheLogbook()
{
    QFETCH(QByteArray, damage);
    AppFixture fixture;
    // The logbook lies in a folder of its own, away from the fixture's, so it can only be found
    // through the name in the damaged file.
    QTemporaryDir elsewhere;
    const QString logbook = elsewhere.filePath(QStringLiteral("my dives.mdb"));
    TestLogbook::create(logbook, TestLogbook::numberedDives(2));
    const QByteArray hive = "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Orvane]\n"
                            "\"OrvaneFileName\"=\""
        + logbook.toUtf8() + "\"\n\"metric\"=hex:00,00\n" + damage;
    writeBytes(hivePath(), hive);

    auto window = fixture.startWindow();
    QCOMPARE(window->orvaneData().DatabaseName(), logbook);
    QCOMPARE(window->ui()->txtSiteName->text(), QStringLiteral("Site 1"));
    // The two zero bytes of metric stand before the damage too, so the imperial captions show that
    // this value was also read, not replaced by a default.
    QCOMPARE(AppFixture::unitCaptions(*window), AppFixture::imperialCaptions());

    const QString notice = window->notice();
    QVERIFY2(notice.contains(QStringLiteral("damaged")), qPrintable(notice));
    // The old file is set aside next to the live one under a name that starts with
    // HKLM.reg.corrupt-. There must be exactly one, the notice must give its full path, and its
    // bytes must be those written above, damage included.
    const QStringList kept
        = QFileInfo(hivePath()).dir().entryList({QStringLiteral("HKLM.reg.corrupt-*")});
    QCOMPARE(kept.size(), 1);
    const QString keptPath = QFileInfo(hivePath()).dir().filePath(kept.first());
    QVERIFY2(notice.contains(keptPath), qPrintable(notice));
    QCOMPARE(fileBytes(keptPath), hive);
    // The live settings still name the logbook, also after the next write.
    QCOMPARE(fixture.readSetting(QStringLiteral("OrvaneFileName"), QStringLiteral("S")),
             QVariant(logbook));
    // This write goes through the live file. If that still held the damage, a second copy would be
    // set aside, and the count below would be 2.
    fixture.writeSetting(QStringLiteral("Color"), QStringLiteral("S"), QStringLiteral(" 255"));
    QCOMPARE(fixture.readSetting(QStringLiteral("OrvaneFileName"), QStringLiteral("S")),
             QVariant(logbook));
    QCOMPARE(QFileInfo(hivePath()).dir().entryList({QStringLiteral("HKLM.reg.corrupt-*")}).size(),
             1);
}

void TestStartupSaid::settingsFileThatIsAFolderIsSaid()
{
    AppFixture fixture;
    // mkpath makes a folder of the last part of the path as well, so a folder now stands under the
    // very name of the settings file.
    QVERIFY(QDir().mkpath(hivePath()));
    auto window = fixture.startWindow();
    QVERIFY(window->orvaneData().isOpen());
    QVERIFY2(window->notice().contains(QStringLiteral("is a folder")),
             qPrintable(window->notice()));
    QVERIFY(!window->notice().contains(QStringLiteral("read-only")));

    // A setup command says the same of its own write.
    whileModal([&] { window->ui()->mnuSetupUnits->trigger(); },
               [](QWidget* units) {
                   // OK is pressed with the units as they are. The dialog has to be closed in
                   // here, as trigger() does not return while it is open.
                   units->findChild<QPushButton*>(QStringLiteral("cmdUnitsOk"))->click();
               });
    QVERIFY2(window->notice().contains(QStringLiteral("is a folder")),
             qPrintable(window->notice()));
    QVERIFY(!window->notice().contains(QStringLiteral("read-only")));
}

void TestStartupSaid::stoppedStartupSaysWhatItLeftUndone_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("value"); // {folder}: the program folder
    QTest::addColumn<QString>("cause");
    QTest::addColumn<QString>("undone");
    // A text the notice must not hold, to show that a step before the stop is not listed as left
    // undone. Empty means there is nothing to check.
    QTest::addColumn<QString>("notUndone");
    // The settings are applied in a fixed order: logbook, units, background, caption colour, web
    // folder. A stop at one leaves the ones after it, so a missing logbook leaves all four and a
    // missing picture leaves the last two.
    QTest::newRow("logbook missing")
        << "OrvaneFileName"
        << "{folder}/none.mdb"
        << "none.mdb"
        << "Not applied until the next start: units, background, caption colour, web folder."
        << "";
    QTest::newRow("picture missing")
        << "Background"
        << "{folder}/none.jpg"
        << "none.jpg"
        << "Not applied until the next start: caption colour, web folder."
        << "units";
    // The comma in the last text matters: the cause itself says "caption colour", and only the
    // list of steps would follow it with a comma.
    QTest::newRow("colour not a number") << "Color"
                                         << "blue"
                                         << "The stored caption colour is not a number"
                                         << "Not applied until the next start: web folder."
                                         << "caption colour,";
}

void TestStartupSaid::stoppedStartupSaysWhatItLeftUndone()
{
    QFETCH(QString, setting);
    QFETCH(QString, value);
    QFETCH(QString, cause);
    QFETCH(QString, undone);
    QFETCH(QString, notUndone);
    AppFixture fixture;
    // The folder is known only once the fixture exists, so the rows carry {folder} and it is
    // filled in here. The copy keeps value as the row gave it, since replace() changes the string
    // it is called on.
    fixture.writeSetting(
        setting, QStringLiteral("S"),
        QString(value).replace(QStringLiteral("{folder}"), fixture.programFolder()));
    auto window = fixture.startWindow();
    const QString notice = window->notice();
    QVERIFY2(notice.contains(undone), qPrintable(notice));
    // Every string contains the empty one, so without this test the first row would fail.
    if (!notUndone.isEmpty())
        QVERIFY2(!notice.contains(notUndone), qPrintable(notice));
    // The cause comes first.
    QVERIFY2(notice.indexOf(cause) >= 0 && notice.indexOf(cause) < notice.indexOf(undone),
             qPrintable(notice));
}

void TestStartupSaid::unitsComeFromTheSettingWhenStartupStopped()
{
    AppFixture fixture;
    fixture.writeSetting(QStringLiteral("metric"), QStringLiteral("B"), false);
    // The missing logbook stops the start-up before the units step, so metric is stored as false
    // but not applied to the captions.
    fixture.writeSetting(QStringLiteral("OrvaneFileName"), QStringLiteral("S"),
                         fixture.programFolder() + QStringLiteral("/none.mdb"));
    auto window = fixture.startWindow();
    QVERIFY(!window->orvaneData().isOpen());
    // The form's captions stay, but the logbook's numbers are in feet.
    QCOMPARE(AppFixture::unitCaptions(*window), AppFixture::metricCaptions());
    QVERIFY(!window->showsMetricUnits());

    // File > Open does not change that; the diver's own choice does.
    fixture.dialogs().acceptFile(fixture.logbookPath());
    window->ui()->mnuOpenFile->trigger();
    QVERIFY(window->orvaneData().isOpen());
    QVERIFY(!window->showsMetricUnits());
    whileModal([&] { window->ui()->mnuSetupUnits->trigger(); },
               [](QWidget* units) {
                   units->findChild<QRadioButton*>(QStringLiteral("optUnitsMetric"))->click();
                   units->findChild<QPushButton*>(QStringLiteral("cmdUnitsOk"))->click();
               });
    QVERIFY(window->showsMetricUnits());
}

void TestStartupSaid::logbookNameOfTheWrongKindIsNamed()
{
    AppFixture fixture;
    // The name is stored as a number, kind D, where text is expected. The notice has to speak of
    // the kind and not of a file that could not be found, as no file name was ever read.
    fixture.writeSetting(QStringLiteral("OrvaneFileName"), QStringLiteral("D"), 1);
    auto window = fixture.startWindow();
    QVERIFY(!window->orvaneData().isOpen());
    const QString notice = window->notice();
    QVERIFY2(notice.contains(QStringLiteral("The setting OrvaneFileName is not text")),
             qPrintable(notice));
    QVERIFY2(!notice.contains(QStringLiteral("Could not find")), qPrintable(notice));
    QVERIFY2(notice.contains(QStringLiteral("File > Open")), qPrintable(notice));
}

// The test class is declared in a .cpp, so the moc output has to be included after it.
QTEST_MAIN(TestStartupSaid)
#include "tst_startup_said.moc"
