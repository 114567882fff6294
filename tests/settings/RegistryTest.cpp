/*
 * Checks the registry calls against the hive file that backs them: a test writes through the Reg
 * functions or puts hive text on disk, then compares status codes, returned bytes and often the
 * exact file text. createKey, setValue and queryValue carry the common path, opening and closing a
 * handle within one call, while tests about handles, access or buffer sizes call the functions
 * directly. A new TestConfig surrounds each test, so a test starts without a hive and must create
 * the keys it wants to read. The later tests feed in hand-written, damaged or misplaced hives and
 * check what is read, what is set aside and what stays untouched.
 */
#include "SettingsTests.h"
#include "TestConfig.h"
#include "TestFiles.h"

#include "Registry.h"
#include "RegistryHive.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

using namespace orvane;

namespace {

const char* const orvaneKey = "Software\\Orvane";

// Opens the key, creating it and its parents if needed, and gives 0 on failure. The handle carries
// write rights only, so reading goes through a second handle, as queryValue does. The caller has
// to close it.
HKEY createKey(const char* path = orvaneKey)
{
    HKEY key = 0;
    DWORD disposition = 0;
    const SECURITY_ATTRIBUTES security{0, nullptr, 0};
    const LONG status
        = RegCreateKeyExA(HKEY_LOCAL_MACHINE, path, 0, "", REG_OPTION_NON_VOLATILE,
                          KEY_CREATE_SUB_KEY | KEY_SET_VALUE, &security, &key, &disposition);
    return status == ERROR_SUCCESS ? key : 0;
}

// Stores exactly data.size() bytes. The hidden NUL that QByteArray keeps behind its data is not
// counted, so text has to bring its own: "1" is passed as QByteArray("1\0", 2).
LONG setValue(const char* name, DWORD type, const QByteArray& data)
{
    const HKEY key = createKey();
    const LONG status = RegSetValueExA(
        key, name, 0, type, reinterpret_cast<const quint8*>(data.constData()), DWORD(data.size()));
    RegCloseKey(key);
    return status;
}

// Outcome of queryValue. The type and data mean something only when status is ERROR_SUCCESS; if
// the key does not open they are 0 and empty.
struct Stored
{
    LONG status;
    DWORD type;
    QByteArray data;
};

// Reads a value of any length in two calls, first for its size and then for its bytes. An error
// from opening the key is passed on as the status, so a test can tell it from a wrong value.
Stored queryValue(const char* path, const char* name)
{
    HKEY key = 0;
    const LONG opened = RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, KEY_QUERY_VALUE, &key);
    if (opened != ERROR_SUCCESS)
        return {opened, 0, {}};
    DWORD type = REG_NONE;
    DWORD size = 0;
    // A null buffer asks for the size alone and succeeds, unlike a buffer that is too small, which
    // gives ERROR_MORE_DATA.
    LONG status = RegQueryValueExA(key, name, nullptr, &type, nullptr, &size);
    QByteArray data(qsizetype(size), '\0');
    // Here size goes in as the room in the buffer, which the first call has just measured. A value
    // of no bytes takes this path too and yields empty data.
    if (status == ERROR_SUCCESS)
        status = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<quint8*>(data.data()),
                                  &size);
    RegCloseKey(key);
    return {status, type, data};
}

} // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in _data fills the rows for the
// slot of the same name without that ending.
class RegistryTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test and again before each data row, so a value stored by one row cannot
    // satisfy the next.
    void init() { m_config = std::make_unique<TestConfig>(); }
    void cleanup() { m_config.reset(); }

    // Follows one hive through three creations: a new path, the same path in other letters, and a
    // longer path below it. The file text is compared whole, so extra or reordered sections fail.
    void createdKeysAreWrittenWithTheirParents()
    {
        DWORD disposition = 0;
        HKEY key = 0;
        const SECURITY_ATTRIBUTES security{0, nullptr, 0};
        QCOMPARE(RegCreateKeyExA(HKEY_LOCAL_MACHINE, orvaneKey, 0, "", 0, KEY_SET_VALUE, &security,
                                 &key, &disposition),
                 ERROR_SUCCESS);
        QCOMPARE(disposition, REG_CREATED_NEW_KEY);
        QCOMPARE(RegCloseKey(key), ERROR_SUCCESS);
        // Only the full path was asked for, yet Software gets a section of its own, ahead of its
        // child.
        QCOMPARE(readTestFile(m_config->hivePath()),
                 QByteArray("REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software]\n\n"
                            "[HKEY_LOCAL_MACHINE\\Software\\Orvane]\n\n"));

        // Key names match without regard to case. The spelling first stored stays, as the
        // comparison at the end of this test shows.
        QCOMPARE(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\orvane", 0, "", 0, KEY_SET_VALUE,
                                 &security, &key, &disposition),
                 ERROR_SUCCESS);
        QCOMPARE(disposition, REG_OPENED_EXISTING_KEY);
        RegCloseKey(key);
        // Roots have separate files, and work below HKEY_LOCAL_MACHINE must not bring the one for
        // HKCU into being.
        QVERIFY(!QFile::exists(m_config->hivePath(QStringLiteral("HKCU"))));

        // Below a key that is there, only the missing keys are added, in
        // order; empty names between separators are dropped.
        QCOMPARE(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Orvane\\\\Deep\\er\\", 0, "", 0,
                                 KEY_SET_VALUE, &security, &key, &disposition),
                 ERROR_SUCCESS);
        QCOMPARE(disposition, REG_CREATED_NEW_KEY);
        RegCloseKey(key);
        QCOMPARE(readTestFile(m_config->hivePath()),
                 QByteArray("REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software]\n\n"
                            "[HKEY_LOCAL_MACHINE\\Software\\Orvane]\n\n"
                            "[HKEY_LOCAL_MACHINE\\Software\\Orvane\\Deep]\n\n"
                            "[HKEY_LOCAL_MACHINE\\Software\\Orvane\\Deep\\er]\n\n"));
    }

    // Gives the bytes to store and the line they must become. Text takes the quoted form only if
    // that form can give back the same bytes: valid UTF-8 on one line with a single NUL, at the
    // end. Other text falls back to hex(1), where 1 is the number of REG_SZ.
    void valuesAreStoredExactly_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<DWORD>("type");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QByteArray>("line");

        // The length 15 counts the closing NUL. It has to be given, as QByteArray would otherwise
        // stop at the first NUL and drop it. Backslashes are doubled in the file.
        QTest::newRow("text") << QByteArray("Path") << REG_SZ
                              << QByteArray("C:\\Orvane Web\\\0", 15)
                              << QByteArray("\"Path\"=\"C:\\\\Orvane Web\\\\\"");
        QTest::newRow("text with quotes")
            << QByteArray("Say") << REG_SZ << QByteArray("a \"b\"\0", 6)
            << QByteArray("\"Say\"=\"a \\\"b\\\"\"");
        QTest::newRow("UTF-8 text")
            << QByteArray("Site") << REG_SZ << QByteArray("Z\xc3\xbcrich\0", 8)
            << QByteArray("\"Site\"=\"Z\xc3\xbcrich\"");
        // One NUL is an empty string and is written as such. The row for text of no bytes shows
        // the other case, which needs hex to stay distinct.
        QTest::newRow("empty text")
            << QByteArray("Empty") << REG_SZ << QByteArray("\0", 1) << QByteArray("\"Empty\"=\"\"");
        // Quoted text reads back with a NUL added, so these two bytes would return as three if
        // they were written as "ab".
        QTest::newRow("text without NUL") << QByteArray("Raw") << REG_SZ << QByteArray("ab")
                                          << QByteArray("\"Raw\"=hex(1):61,62");
        QTest::newRow("text of no bytes")
            << QByteArray("None") << REG_SZ << QByteArray() << QByteArray("\"None\"=hex(1):");
        QTest::newRow("text with inner NUL")
            << QByteArray("Two") << REG_SZ << QByteArray("a\0b\0", 4)
            << QByteArray("\"Two\"=hex(1):61,00,62,00");
        // A raw line break inside quotes would split the entry, since the hive is read line by
        // line.
        QTest::newRow("text over two lines")
            << QByteArray("Memo") << REG_SZ << QByteArray("a\nb\0", 4)
            << QByteArray("\"Memo\"=hex(1):61,0a,62,00");
        // The byte e9 opens a longer UTF-8 sequence that the NUL then breaks off, so the text is
        // kept as bytes.
        QTest::newRow("text not UTF-8") << QByteArray("Latin") << REG_SZ << QByteArray("\xe9\0", 2)
                                        << QByteArray("\"Latin\"=hex(1):e9,00");
        // The bytes are stored lowest first but written as one number, highest digit first: 0c 00
        // 00 00 becomes 0000000c.
        QTest::newRow("dword") << QByteArray("Twelve") << REG_DWORD << QByteArray("\x0c\0\0\0", 4)
                               << QByteArray("\"Twelve\"=dword:0000000c");
        QTest::newRow("dword -5") << QByteArray("Minus") << REG_DWORD
                                  << QByteArray("\xfb\xff\xff\xff", 4)
                                  << QByteArray("\"Minus\"=dword:fffffffb");
        // The dword form stands for exactly four bytes. Three bytes go out as hex(4), which keeps
        // both the type number and the length.
        QTest::newRow("dword of 3 bytes")
            << QByteArray("Short") << REG_DWORD << QByteArray("\1\2\3", 3)
            << QByteArray("\"Short\"=hex(4):01,02,03");
        QTest::newRow("binary") << QByteArray("metric") << REG_BINARY << QByteArray("\xff\xff", 2)
                                << QByteArray("\"metric\"=hex:ff,ff");
        QTest::newRow("empty binary") << QByteArray("Nothing") << REG_BINARY << QByteArray()
                                      << QByteArray("\"Nothing\"=hex:");
        QTest::newRow("other type") << QByteArray("Expand") << DWORD(2) << QByteArray("%a%\0", 4)
                                    << QByteArray("\"Expand\"=hex(2):25,61,25,00");
        // The type number in the brackets is itself hexadecimal, so 11 appears as b.
        QTest::newRow("type above 9") << QByteArray("Big") << DWORD(11) << QByteArray("\1", 1)
                                      << QByteArray("\"Big\"=hex(b):01");
        // The empty name is the default value of the key, written as a bare @ without quotes.
        QTest::newRow("default value")
            << QByteArray() << REG_SZ << QByteArray("x\0", 2) << QByteArray("@=\"x\"");
        // Names are escaped in the same way as text, or the quote inside would end the name early.
        QTest::newRow("name with quote") << QByteArray("a\"b\\") << REG_SZ << QByteArray("x\0", 2)
                                         << QByteArray("\"a\\\"b\\\\\"=\"x\"");
    }

    // Checks both directions for each row: the line in the file, then the bytes and type that come
    // back from it.
    void valuesAreStoredExactly()
    {
        QFETCH(QByteArray, name);
        QFETCH(DWORD, type);
        QFETCH(QByteArray, data);
        QFETCH(QByteArray, line);

        QCOMPARE(setValue(name.constData(), type, data), ERROR_SUCCESS);
        // Splitting first makes contains compare whole lines, so a line with something extra at
        // its end does not pass. On failure the hive text is printed.
        const QList<QByteArray> lines = readTestFile(m_config->hivePath()).split('\n');
        QVERIFY2(lines.contains(line), readTestFile(m_config->hivePath()).constData());

        const Stored stored = queryValue(orvaneKey, name.constData());
        QCOMPARE(stored.status, ERROR_SUCCESS);
        QCOMPARE(stored.type, type);
        QCOMPARE(stored.data, data);
    }

    // Walks one four-byte value through buffers that are too small, then large enough, and ends
    // with a closed handle.
    void queryReportsTheSizeNeeded()
    {
        QCOMPARE(setValue("Path", REG_SZ, QByteArray("abc\0", 4)), ERROR_SUCCESS);
        HKEY key = 0;
        QCOMPARE(RegOpenKeyExA(HKEY_LOCAL_MACHINE, orvaneKey, 0, KEY_QUERY_VALUE, &key),
                 ERROR_SUCCESS);

        // Filled with a marker so that a partial copy would show: a call that reports too little
        // room must leave the first byte as z.
        char buffer[8] = "zzzzzzz";
        auto* data = reinterpret_cast<quint8*>(buffer);
        DWORD type = REG_NONE;
        DWORD size = 0;
        // A size of 0 with a real buffer counts as too small, and the size needed is still
        // reported.
        QCOMPARE(RegQueryValueExA(key, "Path", nullptr, &type, data, &size), ERROR_MORE_DATA);
        QCOMPARE(size, DWORD(4));
        QCOMPARE(buffer[0], 'z');
        // The previous call left 4 in size, so it has to be set again. Three bytes would hold the
        // letters but not the NUL, which counts as part of the value.
        size = 3;
        QCOMPARE(RegQueryValueExA(key, "Path", nullptr, &type, data, &size), ERROR_MORE_DATA);
        QCOMPARE(size, DWORD(4));
        size = 8;
        // Value names match without regard to case as well. The size shrinks from the room given,
        // 8, to the bytes used, 4.
        QCOMPARE(RegQueryValueExA(key, "PATH", nullptr, &type, data, &size), ERROR_SUCCESS);
        QCOMPARE(size, DWORD(4));
        QCOMPARE(type, REG_SZ);
        QCOMPARE(QByteArray(buffer, 4), QByteArray("abc\0", 4));
        QCOMPARE(RegQueryValueExA(key, "Missing", nullptr, &type, data, &size),
                 ERROR_FILE_NOT_FOUND);
        QCOMPARE(RegCloseKey(key), ERROR_SUCCESS);
        // Closing ends the handle for good: a second close and a later read both report it as
        // invalid.
        QCOMPARE(RegCloseKey(key), ERROR_INVALID_HANDLE);
        QCOMPARE(RegQueryValueExA(key, "Path", nullptr, &type, data, &size), ERROR_INVALID_HANDLE);
    }

    // Covers three ways to be missing: no hive at all, a hive without the key, and a key that
    // exists only below another root.
    void missingKeysAreNotFound()
    {
        HKEY key = 0;
        QCOMPARE(RegOpenKeyExA(HKEY_LOCAL_MACHINE, orvaneKey, 0, KEY_QUERY_VALUE, &key),
                 ERROR_FILE_NOT_FOUND);
        // Makes the hive exist, so that the next failures come from the key and not from a missing
        // file.
        QCOMPARE(setValue("x", REG_SZ, QByteArray("1\0", 2)), ERROR_SUCCESS);
        QCOMPARE(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Other", 0, KEY_QUERY_VALUE, &key),
                 ERROR_FILE_NOT_FOUND);
        QCOMPARE(RegOpenKeyExA(HKEY_CURRENT_USER, orvaneKey, 0, KEY_QUERY_VALUE, &key),
                 ERROR_FILE_NOT_FOUND);
    }

    // The rights asked for at opening bind the handle, even though the same caller could open the
    // key for writing.
    void writingNeedsWriteAccess()
    {
        // The key has to exist before the open below, which does not create anything.
        RegCloseKey(createKey());
        HKEY key = 0;
        QCOMPARE(RegOpenKeyExA(HKEY_LOCAL_MACHINE, orvaneKey, 0, KEY_QUERY_VALUE, &key),
                 ERROR_SUCCESS);
        const quint8 data[2] = {0, 0};
        QCOMPARE(RegSetValueExA(key, "metric", 0, REG_BINARY, data, 2), ERROR_ACCESS_DENIED);
        RegCloseKey(key);
    }

    // Another running copy of the program may have changed the hive.
    void everyCallReadsTheHiveAfresh()
    {
        QCOMPARE(setValue("Color", REG_SZ, QByteArray("1\0", 2)), ERROR_SUCCESS);
        HKEY key = 0;
        QCOMPARE(RegOpenKeyExA(HKEY_LOCAL_MACHINE, orvaneKey, 0, KEY_QUERY_VALUE, &key),
                 ERROR_SUCCESS);
        // Replaces the file behind the open handle. The new text is one byte longer, so a
        // remembered size would show up as well as remembered data.
        QVERIFY(writeTestFile(m_config->hivePath(),
                              "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Orvane]\n"
                              "\"Color\"=\"22\"\n"));
        char buffer[8] = {};
        DWORD size = sizeof buffer;
        QCOMPARE(RegQueryValueExA(key, "Color", nullptr, nullptr, reinterpret_cast<quint8*>(buffer),
                                  &size),
                 ERROR_SUCCESS);
        // The file holds two digits, and the third byte is the NUL that reading quoted text adds.
        QCOMPARE(QByteArray(buffer, int(size)), QByteArray("22\0", 3));
        RegCloseKey(key);
    }

    // Accepts what an editor may leave: a byte order mark, CRLF line ends, other letter case in
    // root and key, blanks around the equals sign, and hex data carried on by a backslash at the
    // line end.
    void handWrittenHiveIsRead()
    {
        QVERIFY(writeTestFile(m_config->hivePath(),
                              "\xef\xbb\xbfREGEDIT4\r\n\r\n"
                              "[hkey_local_machine\\software\\orvane]\r\n"
                              "\"Data\"=hex:01,02,\\\r\n"
                              "  03,04\r\n"
                              "\"metric\" = dword:00000001\r\n"));
        const Stored data = queryValue(orvaneKey, "Data");
        QCOMPARE(data.status, ERROR_SUCCESS);
        QCOMPARE(data.data, QByteArray("\1\2\3\4", 4));
        // Written highest digit first, the dword comes back lowest byte first, so 00000001 gives
        // 1, 0, 0, 0.
        QCOMPARE(queryValue(orvaneKey, "metric").data, QByteArray("\1\0\0\0", 4));
    }

    // Each row joins a readable key, holding Kept, with one kind of damage. Where the damage has a
    // value named a, that value must not turn up in the key.
    void damagedHiveKeepsWhatCanBeRead_data()
    {
        QTest::addColumn<QByteArray>("text");
        const QByteArray key("[HKEY_LOCAL_MACHINE\\Software\\Orvane]\n\"Kept\"=\"yes\"\n");
        QTest::newRow("no header") << key;
        // Lengths are given where the literal holds a NUL byte, which would otherwise cut the junk
        // short.
        QTest::newRow("binary junk")
            << QByteArray("REGEDIT4\n", 9) + key + QByteArray("\x00\x01\x02 garbage\n", 12);
        QTest::newRow("binary header") << QByteArray("\x00\x01REGEDIT4\n", 11) + key;
        QTest::newRow("unknown data") << "REGEDIT4\n" + key + "\"a\"=qword:1\n";
        QTest::newRow("bad escape") << "REGEDIT4\n" + key + "\"a\"=\"C:\\x\"\n";
        // A value ahead of the first key line has no key to belong to, and must not be given to
        // the key that follows.
        QTest::newRow("value before any key") << "REGEDIT4\n\"a\"=\"1\"\n" + key;
        // This hive holds HKEY_LOCAL_MACHINE, so a section of another root is skipped together
        // with its values.
        QTest::newRow("key of another root") << "REGEDIT4\n[HKEY_USERS\\S]\n\"a\"=\"1\"\n" + key;
        // A dword needs its eight digits. A single 1 may be the start of a longer number, so it is
        // not read as 1.
        QTest::newRow("short dword") << "REGEDIT4\n" + key + "\"a\"=dword:1\n";
        QTest::newRow("bad hex byte") << "REGEDIT4\n" + key + "\"a\"=hex:1g\n";
        QTest::newRow("cut last line") << "REGEDIT4\n" + key + "\"a\"=\"/home/diver/We";
        QTest::newRow("cut key line") << "REGEDIT4\n" + key + "[HKEY_LOCAL_MACHINE\\Software\\Or";
        // The broken key line has to end the key before it. Otherwise the value a would be added
        // to Software\Orvane, where the test looks for it.
        QTest::newRow("values of a cut key line")
            << "REGEDIT4\n" + key + "[HKEY_LOCAL_MACHINE\\Softw\n\"a\"=\"1\"\n";
    }

    // Reads first, then writes, because only the write may replace the file. The order lets the
    // test compare the untouched damaged text in between.
    void damagedHiveKeepsWhatCanBeRead()
    {
        QFETCH(QByteArray, text);
        QVERIFY(writeTestFile(m_config->hivePath(), text));

        // Reads take what can be read and leave the file as it is.
        const Stored kept = queryValue(orvaneKey, "Kept");
        QCOMPARE(kept.status, ERROR_SUCCESS);
        QCOMPARE(kept.data, QByteArray("yes\0", 4));
        // An entry that cannot be read looks like one that was never stored, and does not spoil
        // its neighbours.
        QCOMPARE(queryValue(orvaneKey, "a").status, ERROR_FILE_NOT_FOUND);
        QCOMPARE(readTestFile(m_config->hivePath()), text);

        // A write keeps the damaged file aside and the readable values.
        QCOMPARE(setValue("Color", REG_SZ, QByteArray("7\0", 2)), ERROR_SUCCESS);
        QCOMPARE(queryValue(orvaneKey, "Color").data, QByteArray("7\0", 2));
        QCOMPARE(queryValue(orvaneKey, "Kept").data, QByteArray("yes\0", 4));
        // After the write the hive must parse again, so the damage was not carried over into the
        // new file.
        QVERIFY(RegistryHive::parse(HKEY_LOCAL_MACHINE, readTestFile(m_config->hivePath())));

        const QDir folder(QFileInfo(m_config->hivePath()).absolutePath());
        // The end of the name varies, hence the wildcard. Exactly one copy is expected, although
        // several reads and one write met the damage.
        const QStringList aside = folder.entryList({QStringLiteral("HKLM.reg.corrupt-*")});
        QCOMPARE(aside.size(), 1);
        QCOMPARE(readTestFile(folder.filePath(aside.first())), text);
    }

    // Pairs hive texts with whether repair should count them as damaged. A missing file is not
    // damage, but an existing file without a header is.
    void repairAtStartup_data()
    {
        QTest::addColumn<QByteArray>("text"); // empty: no file
        QTest::addColumn<bool>("damaged");
        QTest::newRow("no file") << QByteArray() << false;
        QTest::newRow("sound") << QByteArray("REGEDIT4\n[HKEY_LOCAL_MACHINE\\S]\n\"a\"=\"1\"\n")
                               << false;
        // The second value breaks off inside its quotes, as when writing stopped midway.
        QTest::newRow("cut") << QByteArray(
            "REGEDIT4\n[HKEY_LOCAL_MACHINE\\S]\n\"a\"=\"1\"\n\"b\"=\"")
                             << true;
        QTest::newRow("emptied by a crash") << QByteArray("\n") << true;
    }

    // One path for both outcomes: damaged hives are moved aside and replaced, others must be left
    // exactly as they were.
    void repairAtStartup()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, damaged);
        if (!text.isEmpty())
            QVERIFY(writeTestFile(m_config->hivePath(), text));

        const HiveRepair repair = repairDamagedHive(HKEY_LOCAL_MACHINE);
        // Having found and repaired damage still counts as success. Whether there was any is told
        // by the damaged flag alone.
        QCOMPARE(repair.status, ERROR_SUCCESS);
        QCOMPARE(repair.damaged, damaged);
        // A path is given exactly when a copy was kept.
        QCOMPARE(repair.keptAs.isEmpty(), !damaged);
        if (damaged) {
            // The copy has to match the old file byte for byte, while the usual path now holds a
            // hive that parses.
            QCOMPARE(readTestFile(repair.keptAs), text);
            QVERIFY(RegistryHive::parse(HKEY_LOCAL_MACHINE, readTestFile(m_config->hivePath())));
        } else {
            // A sound or missing hive is only read: not even its folder is made.
            QCOMPARE(QFileInfo::exists(QFileInfo(m_config->hivePath()).path()), !text.isEmpty());
            QCOMPARE(QFileInfo::exists(m_config->hivePath()), !text.isEmpty());
            if (!text.isEmpty())
                QCOMPARE(readTestFile(m_config->hivePath()), text);
        }
    }

    // A folder in place of the hive is neither missing nor damaged, so reading, creating and
    // repairing all report it with its own status.
    void hiveThatIsAFolderIsSaidToBeOne()
    {
        // Makes a folder under the very name of the hive file.
        QVERIFY(QDir().mkpath(m_config->hivePath()));
        QCOMPARE(queryValue(orvaneKey, "Kept").status, ERROR_DIRECTORY);
        HKEY key = 0;
        const SECURITY_ATTRIBUTES security{0, nullptr, 0};
        QCOMPARE(RegCreateKeyExA(HKEY_LOCAL_MACHINE, orvaneKey, 0, "", 0, KEY_SET_VALUE, &security,
                                 &key, nullptr),
                 ERROR_DIRECTORY);
        QCOMPARE(repairDamagedHive(HKEY_LOCAL_MACHINE).status, ERROR_DIRECTORY);
        // Repair must not move the folder aside or put a file in its place.
        QVERIFY(QFileInfo(m_config->hivePath()).isDir());
    }

private:
    // Held by pointer so that it can be built and destroyed around each test, while the test
    // object itself lives through the whole run.
    std::unique_ptr<TestConfig> m_config;
};

static RegisterSettingsTest<RegistryTest> registerRegistryTest;

#include "RegistryTest.moc"
