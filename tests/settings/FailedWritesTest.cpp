/*
 * Stores a setting, takes away the means to write, tries to replace it and checks the status, its
 * text and the stored bytes. The same steps run for the registry store and for an INI file, each
 * on a read-only folder and on a full disk. The order matters: the first write has to succeed
 * before the trouble begins, or there would be no earlier setting to protect.
 */
#include "ScopedEnvironment.h"
#include "ScratchDisk.h"
#include "SettingsTests.h"
#include "TestConfig.h"
#include "TestFiles.h"

#include "ConfigFolder.h"
#include "modRegistry.h"

#include <QTemporaryDir>
#include <QTest>

using namespace modRegistry;

enum class Trouble { ReadOnly, Full };

// Lets the test table carry the enum as a column type.
Q_DECLARE_METATYPE(Trouble)

// A settings write that cannot be made says why: access denied, disk full;
// the settings already stored stay as they were.
class FailedWritesTest : public QObject
{
    Q_OBJECT

private slots:
    void reportsTheCause_data()
    {
        QTest::addColumn<Trouble>("trouble");
        QTest::addColumn<bool>("toFile");
        QTest::addColumn<qint32>("status");
        QTest::addColumn<QString>("text");

        const QString denied = QStringLiteral("Access is denied. (error 5)");
        const QString full = QStringLiteral("There is not enough space on the disk. (error 112)");
        QTest::newRow("read-only folder, registry") << Trouble::ReadOnly << false << 5 << denied;
        QTest::newRow("read-only folder, INI file") << Trouble::ReadOnly << true << 5 << denied;
        QTest::newRow("full disk, registry") << Trouble::Full << false << 112 << full;
        QTest::newRow("full disk, INI file") << Trouble::Full << true << 112 << full;
    }

    void reportsTheCause()
    {
        QFETCH(Trouble, trouble);
        QFETCH(bool, toFile);
        QFETCH(qint32, status);
        QFETCH(QString, text);

        TestConfig config;
        ScratchDisk folder;
        // Asks only for the ability this row needs, so a machine that can do one of the two still
        // runs those rows.
        if (trouble == Trouble::Full ? !folder.canFill() : !folder.canMakeReadOnly())
            QSKIP("This trouble needs a file system of its own, which only root may mount.");
        // Set before the first write, so that the registry file is made inside the folder that is
        // later filled or locked.
        const ScopedEnvironment configHome("XDG_CONFIG_HOME", folder.folder());

        const QString hklm = QStringLiteral("HKLM");
        const QString ini = folder.folder() + QStringLiteral("/orvane.ini");
        const QString root = toFile ? ini : hklm;
        // File mode needs the file to exist.
        if (toFile)
            QVERIFY(writeTestFile(ini, QByteArray()));
        const QString section
            = toFile ? QStringLiteral("Orvane") : QStringLiteral("Software\\Orvane");
        QCOMPARE(WriteSettingValue(root, section, QStringLiteral("Color"), QStringLiteral("S"),
                                   QStringLiteral("red")),
                 0);
        const QString written
            = toFile ? ini : orvane::ConfigFolder::registryFolder() + QStringLiteral("/HKLM.reg");
        const QByteArray before = readTestFile(written);
        // Without this check, two failed reads would compare as equal and empty below.
        QVERIFY(!before.isEmpty());
        QVERIFY(trouble == Trouble::Full ? folder.fill() : folder.makeReadOnly());

        // The new value is 500 characters against the 3 of "red", so the file would have to grow
        // for the write to succeed.
        const qint32 got = WriteSettingValue(root, section, QStringLiteral("Color"),
                                             QStringLiteral("S"), QString(500, QLatin1Char('c')));
        QCOMPARE(got, status);
        QCOMPARE(StatusText(got), text);
        QCOMPARE(readTestFile(written), before);
        QVariant read;
        // The default is an empty string, so "red" can only come from the store.
        ReadSettingValue(root, section, QStringLiteral("Color"), QStringLiteral("S"), QString(),
                         read);
        QCOMPARE(read, QVariant(QStringLiteral("red")));
    }
};

static RegisterSettingsTest<FailedWritesTest> registerFailedWritesTest;

#include "FailedWritesTest.moc"
