#include "SettingsTests.h"
#include "TestConfig.h"
#include "TestFiles.h"

#include "ConfigFolder.h"
#include "modRegistry.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

using namespace modRegistry;

namespace {

enum class Trouble { ReadOnlyFolder, FullDisk };

// A small file system of its own (tmpfs), mounted over a temporary folder
// for as long as it lives. Root alone may mount; others get a folder whose
// write permission is taken away, which root would ignore.
class TroubledFolder
{
public:
    explicit TroubledFolder(Trouble trouble)
        : m_trouble(trouble)
    {
        if (geteuid() != 0) {
            m_ready = trouble == Trouble::ReadOnlyFolder;
            return;
        }
        m_mounted = QProcess::execute(QStringLiteral("mount"),
                                      {QStringLiteral("-t"), QStringLiteral("tmpfs"),
                                       QStringLiteral("-o"), QStringLiteral("size=256k"),
                                       QStringLiteral("orvane-test"), m_dir.path()})
            == 0;
        m_ready = m_mounted;
    }
    ~TroubledFolder()
    {
        QFile::setPermissions(path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), {m_dir.path()});
    }

    bool isReady() const { return m_ready; }
    QString path() const { return m_dir.path(); }

    // Lays the files down, then brings the trouble on.
    bool arm()
    {
        if (m_trouble == Trouble::ReadOnlyFolder) {
            if (!m_mounted)
                return QFile::setPermissions(path(), QFile::ReadOwner | QFile::ExeOwner);
            return QProcess::execute(QStringLiteral("mount"),
                                     {QStringLiteral("-o"), QStringLiteral("remount,ro"), path()})
                == 0;
        }
        // Fills the disk to the last byte.
        QFile filler(path() + QStringLiteral("/filler"));
        if (!filler.open(QIODevice::WriteOnly))
            return false;
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size() && filler.flush()) { }
        const QByteArray byte(1, 'x');
        while (filler.write(byte) == 1 && filler.flush()) { }
        return true;
    }

private:
    QTemporaryDir m_dir;
    Trouble m_trouble;
    bool m_mounted = false;
    bool m_ready = false;
};

} // namespace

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
        QTest::newRow("read-only folder, registry")
            << Trouble::ReadOnlyFolder << false << 5 << denied;
        QTest::newRow("read-only folder, INI file")
            << Trouble::ReadOnlyFolder << true << 5 << denied;
        QTest::newRow("full disk, registry") << Trouble::FullDisk << false << 112 << full;
        QTest::newRow("full disk, INI file") << Trouble::FullDisk << true << 112 << full;
    }

    void reportsTheCause()
    {
        QFETCH(Trouble, trouble);
        QFETCH(bool, toFile);
        QFETCH(qint32, status);
        QFETCH(QString, text);

        TestConfig config;
        TroubledFolder folder(trouble);
        if (!folder.isReady())
            QSKIP("This trouble needs a file system of its own, which only root may mount.");
        qputenv("XDG_CONFIG_HOME", folder.path().toLocal8Bit());

        const QString hklm = QStringLiteral("HKLM");
        const QString ini = folder.path() + QStringLiteral("/orvane.ini");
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
        QVERIFY(!before.isEmpty());
        QVERIFY(folder.arm());

        const qint32 got = WriteSettingValue(root, section, QStringLiteral("Color"),
                                             QStringLiteral("S"), QString(500, QLatin1Char('c')));
        QCOMPARE(got, status);
        QCOMPARE(StatusText(got), text);
        QCOMPARE(readTestFile(written), before);
        QVariant read;
        ReadSettingValue(root, section, QStringLiteral("Color"), QStringLiteral("S"), QString(),
                         read);
        QCOMPARE(read, QVariant(QStringLiteral("red")));
    }
};

static RegisterSettingsTest<FailedWritesTest> registerFailedWritesTest;

#include "FailedWritesTest.moc"
