/*
 * Checks how settings are read and written by root name, where a short name such as HKLM leads to
 * the registry and the name of an existing file leads to an INI file. Tests compare the returned
 * status, the converted value with its type, and often the text left on disk. The kind letters S,
 * B and D choose the conversion, and their rules differ between registry and files, so both sides
 * have their own tables. The registry configuration and a scratch folder are new for each test,
 * while m_files is filled once and then only looked at. The last test starts this same program
 * twice to see whether simultaneous writers lose values.
 */
#include "SettingsTests.h"
#include "TestConfig.h"
#include "TestFiles.h"

#include "ConfigFolder.h"
#include "Registry.h"
#include "VariantConversion.h"
#include "modRegistry.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace modRegistry;

namespace {

const QString hklm = QStringLiteral("HKLM");
const QString orvaneKey = QStringLiteral("Software\\Orvane");

// Status and value belong together here: several cases return status 0 and still leave the default
// as the value.
struct Read
{
    qint32 status;
    QVariant result;
};

// Turns the output parameter of ReadSettingValue into a return value, so a test can read and check
// in one expression. The key comes last because most callers use the usual one.
Read readSetting(const QString& root, const QString& name, const QString& kind,
                 const QVariant& defaultValue, const QString& key = orvaneKey)
{
    // The result starts as an invalid QVariant, so what a test sees in it was put there by the
    // call.
    Read read{0, QVariant()};
    read.status = ReadSettingValue(root, key, name, kind, defaultValue, read.result);
    return read;
}

// Stores raw bytes the store itself would never write.
void storeRaw(const char* name, orvane::DWORD type, const QByteArray& data)
{
    using namespace orvane;
    HKEY key = 0;
    DWORD disposition = 0;
    // A failed QCOMPARE leaves only this helper. The test is marked as failed, but its body
    // carries on after the call.
    QCOMPARE(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Orvane", 0, "", 0, KEY_SET_VALUE,
                             nullptr, &key, &disposition),
             ERROR_SUCCESS);
    QCOMPARE(RegSetValueExA(key, name, 0, type, reinterpret_cast<const quint8*>(data.constData()),
                            DWORD(data.size())),
             ERROR_SUCCESS);
    RegCloseKey(key);
}

// Runs a test body with the current folder set to `folder`.
class CurrentFolder
{
public:
    // The old folder is noted in the initializer, before the body changes it.
    explicit CurrentFolder(const QString& folder)
        : m_previous(QDir::currentPath())
    {
        QDir::setCurrent(folder);
    }
    // Restores the folder on any way out of the test, including the early return of a failed
    // QCOMPARE, so later tests do not run in the wrong place.
    ~CurrentFolder() { QDir::setCurrent(m_previous); }

private:
    QString m_previous;
};

} // namespace

// The slots initTestCase, init and cleanup are called by Qt Test itself, the first one once and
// the others around each test and data row.
class SettingsStoreTest : public QObject
{
    Q_OBJECT

private slots:
    // Sets up what the root name table points at: a real file, and a folder whose name looks like
    // a file.
    void initTestCase()
    {
        QVERIFY(writeTestFile(m_files.filePath(QStringLiteral("existing.ini")), "[Orvane]\n"));
        QVERIFY(QDir(m_files.path()).mkdir(QStringLiteral("folder.ini")));
    }
    // Gives each row an empty registry and an empty folder, so that files can be checked for not
    // having been created.
    void init()
    {
        m_config = std::make_unique<TestConfig>();
        m_ini = std::make_unique<QTemporaryDir>();
    }
    void cleanup()
    {
        m_ini.reset();
        m_config.reset();
    }

    // Lists root names with the handle each should give. The registry handles have the top bit
    // set, so as qint32 they are negative: 0x80000001 is -2147483647. An unusable name gives 0.
    void resolvesRootNames_data()
    {
        QTest::addColumn<QString>("rootName");
        QTest::addColumn<qint32>("handle");
        const QString dir = m_files.path() + QLatin1Char('/');
        QTest::newRow("HKCU") << "HKCU" << qint32(0x80000001);
        QTest::newRow("HKLM") << "HKLM" << qint32(0x80000002);
        QTest::newRow("hklm lower case") << "hklm" << qint32(0x80000002);
        QTest::newRow("HkLm mixed case") << "HkLm" << qint32(0x80000002);
        QTest::newRow("HKU") << "hku" << qint32(0x80000003);
        QTest::newRow("HKDD") << "HKDD" << qint32(0x80000006);
        QTest::newRow("HKCC") << "HKCC" << qint32(0x80000005);
        QTest::newRow("HKCR") << "hkcr" << qint32(0x80000000);
        // Only the short names are known. The long form is then taken for a file name, and no such
        // file exists.
        QTest::newRow("long root name") << "HKEY_LOCAL_MACHINE" << qint32(0);
        QTest::newRow("empty") << "" << qint32(0);
        QTest::newRow("existing file") << dir + "existing.ini" << FileModeRoot;
        // A pattern is enough if some file fits it: here the star stands for "ing" and the
        // question mark for "n".
        QTest::newRow("wildcard matching a file") << dir + "exist*.i?i" << FileModeRoot;
        QTest::newRow("wildcard matching nothing") << dir + "*.mdb" << qint32(0);
        QTest::newRow("missing file") << dir + "missing.ini" << qint32(0);
        // The name exists on disk, but a folder does not count as a settings file.
        QTest::newRow("folder") << dir + "folder.ini" << qint32(0);
    }

    void resolvesRootNames()
    {
        QFETCH(QString, rootName);
        QFETCH(qint32, handle);
        QCOMPARE(ResolveSettingsRoot(rootName), handle);
    }

    // A file that shares its name with a root must not hide the registry.
    void rootNamesComeBeforeFiles()
    {
        // Has to come before the file is written, because the relative name below depends on the
        // current folder.
        const CurrentFolder here(m_ini->path());
        QVERIFY(writeTestFile(QStringLiteral("hkcu"), "[Orvane]\nx=1\n"));
        QCOMPARE(ResolveSettingsRoot(QStringLiteral("hkcu")), qint32(0x80000001));
    }

    // Lists the value handed in, the value expected back, and the line in the hive. The first two
    // differ where the kind converts, as a number stored as S returns as text.
    void registryValuesRoundTrip_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QVariant>("written");
        QTest::addColumn<QVariant>("read");
        QTest::addColumn<QByteArray>("line");

        // Shortens the table by doing the conversions to QString and QByteArray in one place.
        auto row = [](const char* rowName, const char* name, const char* kind,
                      const QVariant& written, const QVariant& read, const char* line) {
            QTest::newRow(rowName) << QString::fromUtf8(name) << QString::fromUtf8(kind) << written
                                   << read << QByteArray(line);
        };
        row("text", "OrvaneFileName", "S", QStringLiteral("/logbook/orvane.mdb"),
            QStringLiteral("/logbook/orvane.mdb"), "\"OrvaneFileName\"=\"/logbook/orvane.mdb\"");
        row("kind in lower case", "HTMLPath", "s", QStringLiteral("C:\\Web\\"),
            QStringLiteral("C:\\Web\\"), "\"HTMLPath\"=\"C:\\\\Web\\\\\"");
        // The leading blank is part of the stored text and must survive both ways.
        row("colour with its blank", "Color", "S", QStringLiteral(" 255"), QStringLiteral(" 255"),
            "\"Color\"=\" 255\"");
        row("number as text", "Color", "S", qint32(0), QStringLiteral("0"), "\"Color\"=\"0\"");
        // True is stored as two bytes with all bits set and false as two zero bytes.
        row("true", "metric", "B", true, true, "\"metric\"=hex:ff,ff");
        row("false", "metric", "b", false, false, "\"metric\"=hex:00,00");
        row("true as text", "metric", "B", QStringLiteral("True"), true, "\"metric\"=hex:ff,ff");
        row("-5", "Count", "D", -5, qint32(-5), "\"Count\"=dword:fffffffb");
        // Too large for a signed 16-bit number, so this shows that D keeps 32 bits: 40000 is 9c40
        // in hexadecimal.
        row("40000", "Count", "D", 40000, qint32(40000), "\"Count\"=dword:00009c40");
        row("largest", "Count", "d", 2147483647, qint32(2147483647), "\"Count\"=dword:7fffffff");
        // A half goes to the even neighbour, so 2.5 becomes 2 and not 3.
        row("half to even", "Count", "D", 2.5, qint32(2), "\"Count\"=dword:00000002");
        row("text number", "Count", "D", QStringLiteral(" 12"), qint32(12),
            "\"Count\"=dword:0000000c");
    }

    // Writes, looks at the file, then reads back, so that two errors cancelling each other out
    // would still be seen in the stored line.
    void registryValuesRoundTrip()
    {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(QVariant, written);
        QFETCH(QVariant, read);
        QFETCH(QByteArray, line);

        // Mixed letters in the root name must reach the same hive as the plain HKLM used for
        // reading below.
        QCOMPARE(WriteSettingValue(QStringLiteral("hKlM"), orvaneKey, name, kind, written), 0);
        const QList<QByteArray> lines = readTestFile(m_config->hivePath()).split('\n');
        QVERIFY2(lines.contains(line), readTestFile(m_config->hivePath()).constData());

        // This default equals none of the expected values, so falling back to it cannot pass as a
        // successful read.
        const Read back = readSetting(hklm, name, kind, QStringLiteral("default"));
        QCOMPARE(back.status, 0);
        QCOMPARE(back.result, read);
        // QVariants of different number types can compare equal, so the type is checked on its
        // own.
        QCOMPARE(back.result.typeId(), read.typeId());
    }

    // Crosses both ways of being absent with the three kinds, which makes six rows.
    void missingSettingsKeepTheDefault_data()
    {
        QTest::addColumn<bool>("keyExists");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QVariant>("defaultValue");
        for (bool keyExists : {false, true}) {
            const char* where = keyExists ? "missing value" : "missing key";
            QTest::addRow("%s, S", where) << keyExists << "S" << QVariant(QStringLiteral("/x.mdb"));
            QTest::addRow("%s, B", where) << keyExists << "B" << QVariant(true);
            QTest::addRow("%s, D", where) << keyExists << "D" << QVariant(qint32(0));
        }
    }

    void missingSettingsKeepTheDefault()
    {
        QFETCH(bool, keyExists);
        QFETCH(QString, kind);
        QFETCH(QVariant, defaultValue);
        // Storing a value under another name creates the key while Setting itself stays absent.
        if (keyExists)
            QCOMPARE(
                WriteSettingValue(hklm, orvaneKey, QStringLiteral("Other"), kind, defaultValue), 0);

        const Read read = readSetting(hklm, QStringLiteral("Setting"), kind, defaultValue);
        // The status is 2, that of ERROR_FILE_NOT_FOUND, whether the key or just the value is
        // absent. The default comes back unconverted.
        QCOMPARE(read.status, 2);
        QCOMPARE(read.result, defaultValue);
    }

    // Covers stored data whose length or type does not fit the kind. Status 234 is
    // ERROR_MORE_DATA, for data longer than the kind can take, and then the default stays.
    void oddStoredData_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<orvane::DWORD>("type");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<qint32>("status");
        QTest::addColumn<QVariant>("result");
        const QVariant keep(QStringLiteral("default"));
        QTest::newRow("B of 3 bytes")
            << "B" << orvane::REG_BINARY << QByteArray("\1\2\3", 3) << qint32(234) << keep;
        QTest::newRow("D of 5 bytes")
            << "D" << orvane::REG_DWORD << QByteArray("\1\2\3\4\5", 5) << qint32(234) << keep;
        // Empty data counts as found, with status 0, yet the default is kept instead of an empty
        // string.
        QTest::newRow("text of 0 bytes")
            << "S" << orvane::REG_SZ << QByteArray() << qint32(0) << keep;
        // Only a closing NUL may be cut off. Taking away the last byte regardless would turn abc
        // into ab.
        QTest::newRow("text without NUL keeps it all")
            << "S" << orvane::REG_SZ << QByteArray("abc") << qint32(0)
            << QVariant(QStringLiteral("abc"));
        // Text from the registry comes back whole, unlike text from files, which is cut at 254
        // characters.
        QTest::newRow("long text") << "S" << orvane::REG_SZ << QByteArray(1000, 'x') + '\0'
                                   << qint32(0) << QVariant(QString(1000, QLatin1Char('x')));
        // The kind asked for decides how the bytes are read, whatever type is stored: 7, 0, 0, 0
        // read as D gives 7.
        QTest::newRow("type not compared") << "D" << orvane::REG_BINARY << QByteArray("\7\0\0\0", 4)
                                           << qint32(0) << QVariant(qint32(7));
        // Shorter data is accepted for B, and a byte that is not zero makes it true.
        QTest::newRow("B of 1 byte")
            << "B" << orvane::REG_BINARY << QByteArray("\1", 1) << qint32(0) << QVariant(true);
    }

    // The data goes in through storeRaw, because WriteSettingValue would convert it to a proper
    // form first.
    void oddStoredData()
    {
        QFETCH(QString, kind);
        QFETCH(orvane::DWORD, type);
        QFETCH(QByteArray, data);
        QFETCH(qint32, status);
        QFETCH(QVariant, result);
        storeRaw("Odd", type, data);
        const Read read = readSetting(hklm, QStringLiteral("Odd"), kind, QStringLiteral("default"));
        QCOMPARE(read.status, status);
        QCOMPARE(read.result, result);
    }

    // An unknown kind still opens or creates the key but touches no value. Its status therefore
    // tells about the key alone: 2 before the key exists, 0 afterwards.
    void otherKindsInTheRegistry()
    {
        const QVariant defaultValue(QStringLiteral("default"));
        const Read beforeKey
            = readSetting(hklm, QStringLiteral("x"), QStringLiteral("Q"), defaultValue);
        QCOMPARE(beforeKey.status, 2);

        QCOMPARE(WriteSettingValue(hklm, orvaneKey, QStringLiteral("x"), QStringLiteral("Q"), 5),
                 0);
        // The write reported success, yet the file holds just the new keys and no entry for x.
        QCOMPARE(readTestFile(m_config->hivePath()),
                 QByteArray("REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software]\n\n"
                            "[HKEY_LOCAL_MACHINE\\Software\\Orvane]\n\n"));
        // Status 0 here does not mean that a value was found, and the default is what comes back.
        const Read read = readSetting(hklm, QStringLiteral("x"), QStringLiteral("Q"), defaultValue);
        QCOMPARE(read.status, 0);
        QCOMPARE(read.result, defaultValue);
    }

    // A value that does not convert is never stored, and the failure is never
    // reported as done.
    void conversionErrorsStoreNothing_data()
    {
        // The status tells the cause: 6 for a number out of range, 13 for text that is not of the
        // kind, 94 for Null.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<qint32>("status");
        // One above the largest 32-bit number, 2147483647; the next row is one below the smallest.
        QTest::newRow("D beyond 32 bits") << "D" << QVariant(2147483648.0) << qint32(6);
        QTest::newRow("D below 32 bits") << "D" << QVariant(qint64(-2147483649LL)) << qint32(6);
        QTest::newRow("D from a word") << "D" << QVariant(QStringLiteral("many")) << qint32(13);
        QTest::newRow("B from a word") << "B" << QVariant(QStringLiteral("maybe")) << qint32(13);
        QTest::newRow("S from Null") << "S" << orvane::Variant::null() << qint32(94);
    }

    // Stores a good value first, then tries the bad one over it. This shows that the old value
    // survives, which an empty key could not.
    void conversionErrorsStoreNothing()
    {
        QFETCH(QString, kind);
        QFETCH(QVariant, value);
        QFETCH(qint32, status);
        const QString name = QStringLiteral("Setting");
        QCOMPARE(WriteSettingValue(hklm, orvaneKey, name, kind, 1), 0);
        // Taken from the store because 1 returns in a different form for each kind: as text for S,
        // true for B and a number for D.
        const Read before = readSetting(hklm, name, kind, QVariant());

        QCOMPARE(WriteSettingValue(hklm, orvaneKey, name, kind, value), status);
        const Read after = readSetting(hklm, name, kind, QVariant());
        QCOMPARE(after.status, 0);
        QCOMPARE(after.result, before.result);
    }

    // A root that resolves to nothing gives 99 both ways. Reading hands back the default, and
    // writing must create neither the named file nor a hive.
    void unusableRootReachesNothing()
    {
        const QString missing = m_ini->filePath(QStringLiteral("missing.ini"));
        const Read read = readSetting(missing, QStringLiteral("x"), QStringLiteral("S"), 5);
        QCOMPARE(read.status, 99);
        QCOMPARE(read.result, QVariant(5));
        QCOMPARE(WriteSettingValue(missing, orvaneKey, QStringLiteral("x"), QStringLiteral("S"), 1),
                 99);
        QVERIFY(!QFile::exists(missing));
        QVERIFY(!QFile::exists(m_config->hivePath()));
    }

    // Rows give one line of an INI file and what it reads as; an empty line means the name is
    // absent. S falls back to the default, while the other kinds read a number and give 0 when
    // there is none.
    void readsFromFiles_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QVariant>("defaultValue");
        QTest::addColumn<QVariant>("expected");
        const QString a254(254, QLatin1Char('a'));
        QTest::newRow("text") << QByteArray("Name=/x.mdb") << "S" << QVariant(QStringLiteral("d"))
                              << QVariant(QStringLiteral("/x.mdb"));
        QTest::newRow("missing text gives the default")
            << QByteArray() << "s" << QVariant(QStringLiteral("d"))
            << QVariant(QStringLiteral("d"));
        // The default goes through the same conversion as a stored value, so the number 0 comes
        // back as text.
        QTest::newRow("default number as text")
            << QByteArray() << "S" << QVariant(0) << QVariant(QStringLiteral("0"));
        // Of the 300 letters the first 254 are kept. A row below shows that a long default is cut
        // in the same way.
        QTest::newRow("long text cut to 254")
            << "Name=" + QByteArray(300, 'a') << "S" << QVariant(QString()) << QVariant(a254);
        // The single byte FC is not valid UTF-8, but in Windows-1252 it is the u with two dots.
        QTest::newRow("text written in Windows-1252")
            << QByteArray("Name=M\xFCller") << "S" << QVariant(QString())
            << QVariant(QStringLiteral("M\u00FCller"));
        QTest::newRow("long default cut to 254")
            << QByteArray() << "S" << QVariant(QString(300, QLatin1Char('a'))) << QVariant(a254);
        // From a file B gives the plain number 12, not true as it would from the registry.
        QTest::newRow("B number") << QByteArray("Name=12") << "B" << QVariant(true)
                                  << QVariant(qint32(12));
        QTest::newRow("D number") << QByteArray("Name=12") << "D" << QVariant(5)
                                  << QVariant(qint32(12));
        // The default of true is passed over, in contrast to the registry, where an absent value
        // keeps it.
        QTest::newRow("missing B reads 0")
            << QByteArray() << "B" << QVariant(true) << QVariant(qint32(0));
        QTest::newRow("missing D reads 0")
            << QByteArray() << "D" << QVariant(5) << QVariant(qint32(0));
        // In a file an unknown kind is read as a number; in the registry it leaves the default
        // alone.
        QTest::newRow("other kind reads a number")
            << QByteArray("Name=-3") << "Q" << QVariant(5) << QVariant(qint32(-3));
    }

    void readsFromFiles()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, kind);
        QFETCH(QVariant, defaultValue);
        QFETCH(QVariant, expected);
        const QString file = m_ini->filePath(QStringLiteral("settings.ini"));
        QVERIFY(writeTestFile(file, "[Orvane]\n" + line + '\n'));

        // Section and name are asked for in lower case although the file has them capitalised, so
        // both must match without regard to case.
        const Read read = readSetting(file, QStringLiteral("name"), kind, defaultValue,
                                      QStringLiteral("orvane"));
        QCOMPARE(read.status, 0);
        QCOMPARE(read.result, expected);
        QCOMPARE(read.result.typeId(), expected.typeId());
    }

    // Only S can be written to a file. The other attempts give 99, and the comparison at the end
    // shows that they left no trace.
    void writesTextOnlyToFiles()
    {
        const QString file = m_ini->filePath(QStringLiteral("settings.ini"));
        // The file may be empty but has to exist, or its name would not be accepted as a root.
        QVERIFY(writeTestFile(file, QByteArray()));
        const QString section = QStringLiteral("Orvane");
        QCOMPARE(
            WriteSettingValue(file, section, QStringLiteral("Color"), QStringLiteral("S"), 255), 0);
        QCOMPARE(
            WriteSettingValue(file, section, QStringLiteral("metric"), QStringLiteral("B"), true),
            99);
        QCOMPARE(WriteSettingValue(file, section, QStringLiteral("Count"), QStringLiteral("D"), 1),
                 99);
        // Null gives 99 here, while the same value written to the registry gives 94.
        QCOMPARE(WriteSettingValue(file, section, QStringLiteral("x"), QStringLiteral("S"),
                                   orvane::Variant::null()),
                 99);
        QCOMPARE(readTestFile(file), QByteArray("[Orvane]\nColor=255\n"));
    }

    // The name is accepted as a root, and the failure comes only when the write reaches the
    // Windows folder.
    void failedFileWriteIsReported()
    {
        const CurrentFolder here(m_ini->path());
        // Put in the current folder so that the name resolves; without it the call would fail
        // earlier and for another reason.
        QVERIFY(writeTestFile(QStringLiteral("orvane.ini"), QByteArray()));
        // A plain file where the Windows folder belongs: nothing can be written there.
        QVERIFY(writeTestFile(orvane::ConfigFolder::windowsFolder(), QByteArray()));
        const qint32 status
            = WriteSettingValue(QStringLiteral("orvane.ini"), QStringLiteral("Orvane"),
                                QStringLiteral("x"), QStringLiteral("S"), 1);
        // Any status but 0 will do, since the test is about the failure not passing as success.
        QVERIFY(status != 0);
    }

    // A bare file name is looked for in the current folder but read and written in the Windows
    // folder. The two files differ in their value of Where, which shows the one used.
    void bareFileNameUsesTheWindowsFolder()
    {
        const CurrentFolder here(m_ini->path());
        QVERIFY(writeTestFile(QStringLiteral("orvane.ini"), "[Orvane]\nWhere=current\n"));
        const QString windowsFile
            = orvane::ConfigFolder::windowsFolder() + QStringLiteral("/orvane.ini");
        QVERIFY(writeTestFile(windowsFile, "[Orvane]\nWhere=windows\n"));

        const QString root = QStringLiteral("orvane.ini");
        const Read read = readSetting(root, QStringLiteral("Where"), QStringLiteral("S"), QString(),
                                      QStringLiteral("Orvane"));
        QCOMPARE(read.result, QVariant(QStringLiteral("windows")));
        QCOMPARE(WriteSettingValue(root, QStringLiteral("Orvane"), QStringLiteral("New"),
                                   QStringLiteral("S"), QStringLiteral("1")),
                 0);
        // The new entry went to the Windows file behind the existing one, and the file in the
        // current folder is unchanged.
        QCOMPARE(readTestFile(windowsFile), QByteArray("[Orvane]\nWhere=windows\nNew=1\n"));
        QCOMPARE(readTestFile(QStringLiteral("orvane.ini")),
                 QByteArray("[Orvane]\nWhere=current\n"));

        // With the current folder's file gone the root is refused, even though the Windows file is
        // still there.
        QVERIFY(QFile::remove(QStringLiteral("orvane.ini")));
        QCOMPARE(readSetting(root, QStringLiteral("Where"), QStringLiteral("S"), QString()).status,
                 99);
    }

    // The same damage handling as in the registry, seen through the settings calls: a read reports
    // failure with the default, and the next write starts a usable hive and keeps the old file.
    void corruptHiveIsKeptAside()
    {
        // There is no key line, so the Color entry belongs to no key and its 255 must not be
        // returned.
        const QByteArray junk("not a hive\n\"Color\"=\" 255\"\n");
        QVERIFY(writeTestFile(m_config->hivePath(), junk));
        const Read read = readSetting(hklm, QStringLiteral("Color"), QStringLiteral("S"), 0);
        QVERIFY(read.status != 0);
        QCOMPARE(read.result, QVariant(0));

        QCOMPARE(
            WriteSettingValue(hklm, orvaneKey, QStringLiteral("Color"), QStringLiteral("S"), 7), 0);
        QCOMPARE(readSetting(hklm, QStringLiteral("Color"), QStringLiteral("S"), 0).result,
                 QVariant(QStringLiteral("7")));
        const QDir folder(orvane::ConfigFolder::registryFolder());
        const QStringList aside = folder.entryList({QStringLiteral("HKLM.reg.corrupt-*")});
        QCOMPARE(aside.size(), 1);
        // The old bytes must be intact in the single copy set aside.
        QCOMPARE(readTestFile(folder.filePath(aside.first())), junk);
    }

    // Writers in separate processes share one hive file, and a write has to keep what the other
    // process has just stored. Sixty values from each give them many chances to collide.
    void twoRunningCopiesKeepEachOthersWrites()
    {
        const int count = 60;
        QProcess first;
        QProcess second;
        // Both processes are started before either is waited for, so that their writes can
        // overlap.
        first.start(
            QCoreApplication::applicationFilePath(),
            {QStringLiteral("--write-values"), QStringLiteral("First"), QString::number(count)});
        second.start(
            QCoreApplication::applicationFilePath(),
            {QStringLiteral("--write-values"), QStringLiteral("Second"), QString::number(count)});
        // The limit is in milliseconds, two minutes for each, and keeps a pair that blocks each
        // other from hanging the run.
        QVERIFY(first.waitForFinished(120000));
        QVERIFY(second.waitForFinished(120000));
        QCOMPARE(first.exitCode(), 0);
        QCOMPARE(second.exitCode(), 0);

        // Values are expected under First0 to First59 and Second0 to Second59, each holding its
        // own number. A lost one would show as a status other than 0.
        for (const QString& prefix : {QStringLiteral("First"), QStringLiteral("Second")}) {
            for (int i = 0; i < count; ++i) {
                // The default of -1 lies outside the range 0 to 59, so it cannot pass for a stored
                // number.
                const Read read
                    = readSetting(hklm, prefix + QString::number(i), QStringLiteral("D"), -1);
                QCOMPARE(read.status, 0);
                QCOMPARE(read.result, QVariant(qint32(i)));
            }
        }
    }

private:
    // Lives as long as the test object, since the root name rows need its path while they are
    // being built and again when they run.
    QTemporaryDir m_files;
    std::unique_ptr<TestConfig> m_config;
    // Destroying it removes the folder with its files, so an INI file from one test is gone before
    // the next.
    std::unique_ptr<QTemporaryDir> m_ini;
};

static RegisterSettingsTest<SettingsStoreTest> registerSettingsStoreTest;

#include "SettingsStoreTest.moc"
