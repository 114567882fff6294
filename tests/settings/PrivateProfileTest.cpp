/*
 * Checks the INI file functions and the file search against real files in temporary folders. The
 * profile tests put exact bytes into a file, call the read or write function and compare the
 * returned text or the whole file byte for byte, so changes to untouched lines show as well. Their
 * settings folder and file path are made anew for each run, while the search tests share one
 * folder that is filled once and then only read.
 */
#include "SettingsTests.h"
#include "TestConfig.h"
#include "TestFiles.h"

#include "ConfigFolder.h"
#include "FileSearch.h"
#include "PrivateProfile.h"

#include <QTemporaryDir>
#include <QTest>

using namespace orvane;

// Covers reading text and numbers, writing and removing entries, where bare file names go, and the
// error left by a failed write.
class PrivateProfileTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and each data row, so no row sees a file
    // written by another. Only the path is made here; the file does not exist until a test writes
    // it.
    void init()
    {
        m_config = std::make_unique<TestConfig>();
        m_dir = std::make_unique<QTemporaryDir>();
        m_file = m_dir->filePath(QStringLiteral("orvane.ini")).toUtf8();
    }
    void cleanup()
    {
        m_dir.reset();
        m_config.reset();
    }

    void readsText_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QByteArray>("section");
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QByteArray>("defaultText");
        QTest::addColumn<int>("size");
        QTest::addColumn<QByteArray>("expected");

        const QByteArray ini("; settings\n[Setup]\nPath=C:/x\n\n[Other]\nOnly=1\n");
        QTest::newRow("entry") << ini << QByteArray("Setup") << QByteArray("Path")
                               << QByteArray("d") << 255 << QByteArray("C:/x");
        QTest::newRow("names in any case") << ini << QByteArray("sETUP") << QByteArray("PATH")
                                           << QByteArray("d") << 255 << QByteArray("C:/x");
        // Blanks go from around the section, the name and the value, but the one inside "a b"
        // stays.
        QTest::newRow("blanks around")
            << QByteArray("[ Setup ]\n  Path =  a b  \n") << QByteArray("Setup")
            << QByteArray("Path") << QByteArray("d") << 255 << QByteArray("a b");
        // The quotes protect the blanks inside them: only the quotes are dropped and " a " is
        // returned whole.
        QTest::newRow("quotes dropped")
            << QByteArray("[Setup]\nPath=\" a \"\n") << QByteArray("Setup") << QByteArray("Path")
            << QByteArray("d") << 255 << QByteArray(" a ");
        QTest::newRow("missing entry") << ini << QByteArray("Setup") << QByteArray("None")
                                       << QByteArray("def") << 255 << QByteArray("def");
        QTest::newRow("entry of another section")
            << ini << QByteArray("Setup") << QByteArray("Only") << QByteArray("def") << 255
            << QByteArray("def");
        QTest::newRow("missing section") << ini << QByteArray("Nope") << QByteArray("Path")
                                         << QByteArray("def") << 255 << QByteArray("def");
        QTest::newRow("comment is no entry")
            << QByteArray("[Setup]\n;Path=1\n") << QByteArray("Setup") << QByteArray(";Path")
            << QByteArray("def") << 255 << QByteArray("def");
        // Only the trailing blanks of a default go: " d  " becomes " d" with its leading blank.
        QTest::newRow("default loses trailing blanks")
            << ini << QByteArray("Setup") << QByteArray("None") << QByteArray(" d  ") << 255
            << QByteArray(" d");
        // The size counts the closing zero byte, so 3 leaves room for two bytes of "C:/x", namely
        // "C:".
        QTest::newRow("cut to size less one") << ini << QByteArray("Setup") << QByteArray("Path")
                                              << QByteArray("d") << 3 << QByteArray("C:");
        QTest::newRow("default cut too") << ini << QByteArray("Setup") << QByteArray("None")
                                         << QByteArray("default") << 4 << QByteArray("def");
        // The value is three bytes, "a" and a two-byte character. Size 3 leaves room for two
        // bytes, which would split that character, so only "a" is returned.
        QTest::newRow("cut keeps characters whole")
            << QByteArray("[Setup]\nSite=a\xc3\xa9\n") << QByteArray("Setup") << QByteArray("Site")
            << QByteArray("d") << 3 << QByteArray("a");
        // Empty contents make readsText() skip the file, so this row reads from a path where
        // nothing exists.
        QTest::newRow("no file") << QByteArray() << QByteArray("Setup") << QByteArray("Path")
                                 << QByteArray("def") << 255 << QByteArray("def");
        // The byte FC is not valid UTF-8 here; it must come back unchanged and not be converted or
        // replaced.
        QTest::newRow("Latin-1 text as stored")
            << QByteArray("[Setup]\nname=M\xFCller\n") << QByteArray("Setup") << QByteArray("name")
            << QByteArray("d") << 255 << QByteArray("M\xFCller");
        QTest::newRow("byte order mark before the first section")
            << QByteArray("\xEF\xBB\xBF[Setup]\nPath=C:/x\n") << QByteArray("Setup")
            << QByteArray("Path") << QByteArray("d") << 255 << QByteArray("C:/x");
        QTest::newRow("names asked for with blanks around")
            << ini << QByteArray(" Setup\t") << QByteArray(" Path ") << QByteArray("d") << 255
            << QByteArray("C:/x");
    }

    void readsText()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QByteArray, section);
        QFETCH(QByteArray, entry);
        QFETCH(QByteArray, defaultText);
        QFETCH(int, size);
        QFETCH(QByteArray, expected);

        if (!ini.isEmpty())
            QVERIFY(writeTestFile(QString::fromUtf8(m_file), ini));
        // Filled with 'z' so that the zero byte checked at the end of the text can only have been
        // written by the call.
        QByteArray buffer(size + 4, 'z');
        const DWORD count = GetPrivateProfileStringA(section, entry, defaultText, buffer.data(),
                                                     DWORD(size), m_file);
        // The returned count leaves out the closing zero byte: 4 for "C:/x".
        QCOMPARE(count, DWORD(expected.size()));
        QCOMPARE(buffer.left(expected.size() + 1), expected + '\0');
    }

    void readsNumbers_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<UINT>("expected");
        QTest::newRow("number") << QByteArray("n=12") << UINT(12);
        QTest::newRow("blanks") << QByteArray("n =  42 ") << UINT(42);
        // The result is unsigned, so -5 wraps round to 4294967291 when UINT has 32 bits.
        QTest::newRow("negative") << QByteArray("n=-5") << UINT(-5);
        QTest::newRow("digits then text") << QByteArray("n=12abc") << UINT(12);
        QTest::newRow("text") << QByteArray("n=abc") << UINT(0);
        // An entry without a value gives the default 7, whereas text that is no number, as in the
        // row above, gives 0.
        QTest::newRow("empty text") << QByteArray("n=") << UINT(7);
        QTest::newRow("missing") << QByteArray("m=1") << UINT(7);
    }

    void readsNumbers()
    {
        QFETCH(QByteArray, line);
        QFETCH(UINT, expected);
        QVERIFY(writeTestFile(QString::fromUtf8(m_file), "[S]\n" + line + '\n'));
        // The file has "[S]" and "n", the call asks for "s" and "N", so each row also relies on
        // names matching in any case.
        QCOMPARE(GetPrivateProfileIntA("s", "N", 7, m_file), expected);
    }

    // Every row writes to section "a". An existing "[A]" keeps its spelling, and only a section
    // that has to be added is written as "[a]".
    void writes_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("after");

        const QByteArray ini("; mine\n[A]\nx=1\n\n[B]\ny=2\n");
        QTest::newRow("new file") << QByteArray() << QByteArray("x") << QByteArray("1")
                                  << QByteArray("[a]\nx=1\n");
        // The entry goes right after x=1, before the blank line that separates the sections, not
        // after it.
        QTest::newRow("new entry after the last")
            << ini << QByteArray("z") << QByteArray("3")
            << QByteArray("; mine\n[A]\nx=1\nz=3\n\n[B]\ny=2\n");
        QTest::newRow("entry replaced, name kept") << ini << QByteArray("X") << QByteArray("9")
                                                   << QByteArray("; mine\n[A]\nx=9\n\n[B]\ny=2\n");
        // A default QByteArray is null, which writes() passes on as a null pointer: a null text
        // removes the entry.
        QTest::newRow("entry removed")
            << ini << QByteArray("x") << QByteArray() << QByteArray("; mine\n[A]\n\n[B]\ny=2\n");
        // A null entry name removes the whole section, including the blank line before the next
        // header. The comment above the section stays.
        QTest::newRow("section removed")
            << ini << QByteArray() << QByteArray() << QByteArray("; mine\n[B]\ny=2\n");
        // A section added to a file that has content is set off by a blank line.
        QTest::newRow("new section") << QByteArray("[B]\ny=2\n") << QByteArray("x")
                                     << QByteArray("1") << QByteArray("[B]\ny=2\n\n[a]\nx=1\n");
        QTest::newRow("line ends kept") << QByteArray("[A]\r\nx=1\r\n") << QByteArray("x")
                                        << QByteArray("2") << QByteArray("[A]\r\nx=2\r\n");
        // Lines the write does not change keep their bytes: code page, blanks
        // and line ends.
        const QByteArray latin1("; M\xFCller\r\n[A]\r\nname=M\xFCller\n  odd \t\r\nx=1\r\n"
                                "[B]\ny=\xE9\n");
        QTest::newRow("other lines keep their bytes")
            << latin1 << QByteArray("x") << QByteArray("2")
            << QByteArray("; M\xFCller\r\n[A]\r\nname=M\xFCller\n  odd \t\r\nx=2\r\n"
                          "[B]\ny=\xE9\n");
        // The added line ends in CR LF like its neighbours in the section, although the last
        // section uses LF alone. Its UTF-8 bytes are stored as given among the Latin-1 lines.
        QTest::newRow("new entry among Latin-1 lines")
            << latin1 << QByteArray("z") << QByteArray("\xC3\xA9")
            << QByteArray("; M\xFCller\r\n[A]\r\nname=M\xFCller\n  odd \t\r\nx=1\r\n"
                          "z=\xC3\xA9\r\n[B]\ny=\xE9\n");
        // The unfinished last line gets its line end first; otherwise the new entry would run on
        // as "x=1z=3".
        QTest::newRow("last line without a line end")
            << QByteArray("[A]\nx=1") << QByteArray("z") << QByteArray("3")
            << QByteArray("[A]\nx=1\nz=3\n");
        QTest::newRow("byte order mark kept, first section found")
            << QByteArray("\xEF\xBB\xBF[A]\r\nx=1\r\n") << QByteArray("x") << QByteArray("2")
            << QByteArray("\xEF\xBB\xBF[A]\r\nx=2\r\n");
        // The section header keeps its blanks because it is not changed, while the replaced entry
        // is written afresh as "x=2", without blanks but with the file's own lower-case name.
        QTest::newRow("name and section with blanks in the file")
            << QByteArray("[ a ]\n  x  = 1\n") << QByteArray("X") << QByteArray("2")
            << QByteArray("[ a ]\nx=2\n");
    }

    void writes()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, entry);
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, after);

        if (!before.isEmpty())
            QVERIFY(writeTestFile(QString::fromUtf8(m_file), before));
        // Tests for null and not for empty, because a null pointer asks for a removal while an
        // empty string would be a value to store.
        QVERIFY(WritePrivateProfileStringA("a", entry.isNull() ? nullptr : entry.constData(),
                                           text.isNull() ? nullptr : text.constData(), m_file));
        // Compares the whole file, so a write that also altered some other line would fail here.
        QCOMPARE(readTestFile(QString::fromUtf8(m_file)), after);
    }

    // The names given to a write match without their outer blanks, so no
    // second section or entry of the same name is added.
    void writeNamesMatchWithoutOuterBlanks_data()
    {
        QTest::addColumn<QByteArray>("section");
        QTest::addColumn<QByteArray>("entry");

        QTest::newRow("section") << QByteArray(" A ") << QByteArray("x");
        QTest::newRow("entry") << QByteArray("A") << QByteArray("\tx ");
        QTest::newRow("both") << QByteArray("  a") << QByteArray("X  ");
    }

    void writeNamesMatchWithoutOuterBlanks()
    {
        QFETCH(QByteArray, section);
        QFETCH(QByteArray, entry);

        QVERIFY(writeTestFile(QString::fromUtf8(m_file), "[A]\nx=1\n"));
        QVERIFY(WritePrivateProfileStringA(section, entry, "2", m_file));
        // The old entry is replaced under the file's own spelling, even when the call says "X  ".
        QCOMPARE(readTestFile(QString::fromUtf8(m_file)), QByteArray("[A]\nx=2\n"));

        QVERIFY(WritePrivateProfileStringA(section, " new ", "3", m_file));
        // Nothing in the file matches this section, so the name is stored as the caller spelled
        // it, less its blanks: "X  " becomes "X=4", though the first section has "x".
        QVERIFY(WritePrivateProfileStringA(" Other ", entry, "4", m_file));
        // New names are written without their blanks.
        QCOMPARE(readTestFile(QString::fromUtf8(m_file)),
                 "[A]\nx=2\nnew=3\n\n[Other]\n" + entry.trimmed() + "=4\n");
    }

    // A name without a folder is looked up in the configured Windows folder, and writing and
    // reading must agree on that place.
    void bareFileNamesLiveInTheWindowsFolder()
    {
        QVERIFY(WritePrivateProfileStringA("Setup", "Path", "w", "bare.ini"));
        const QString inWindows = ConfigFolder::windowsFolder() + QStringLiteral("/bare.ini");
        QCOMPARE(readTestFile(inWindows), QByteArray("[Setup]\nPath=w\n"));
        char buffer[8];
        QCOMPARE(GetPrivateProfileStringA("Setup", "Path", "", buffer, 8, "bare.ini"), DWORD(1));
    }

    // The numbers are Win32 error codes: 3 for a path that is not found, 123 for a name that is
    // not valid.
    void failedWritesSayWhy_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<DWORD>("error");
        QTest::newRow("missing folder") << QStringLiteral("no/such/folder/x.ini") << DWORD(3);
        QTest::newRow("wildcard") << QStringLiteral("*.ini") << DWORD(123);
    }

    void failedWritesSayWhy()
    {
        QFETCH(QString, file);
        QFETCH(DWORD, error);
        const QByteArray path = m_dir->filePath(file).toUtf8();
        QCOMPARE(WritePrivateProfileStringA("a", "b", "c", path), 0);
        // Read straight after the failed call, before another call can replace the last error.
        QCOMPARE(GetLastError(), error);
        // A Linux file system would accept "*.ini" as a plain name, so this shows that the
        // wildcard was refused and not used to create such a file.
        QVERIFY(!QFile::exists(QString::fromUtf8(path)));
    }

private:
    std::unique_ptr<TestConfig> m_config;
    std::unique_ptr<QTemporaryDir> m_dir;
    // Kept as UTF-8 bytes for the profile functions; the helpers that take a QString convert it
    // back.
    QByteArray m_file;
};

// Checks which names a search pattern finds. The result is the bare file name without its folder,
// or an empty string when nothing fits.
class FileSearchTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs once for the class, which is enough because the searches change nothing in the folder.
    void initTestCase()
    {
        for (const char* name : {"a.ini", "b.txt", ".hidden.ini", "[x].ini"})
            QVERIFY(writeTestFile(m_dir.filePath(QString::fromLatin1(name)), "x"));
        QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("dir.ini")));
    }

    void findsOrdinaryFiles_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("found");
        const QString dir = m_dir.path() + QLatin1Char('/');
        QTest::newRow("file") << dir + "a.ini" << QStringLiteral("a.ini");
        QTest::newRow("missing file") << dir + "c.ini" << QString();
        // The folder does exist, so the empty result shows that folders are passed over, unlike
        // the missing file above.
        QTest::newRow("folder") << dir + "dir.ini" << QString();
        QTest::newRow("hidden file") << dir + ".hidden.ini" << QString();
        QTest::newRow("star") << dir + "*.txt" << QStringLiteral("b.txt");
        // The question mark stands for exactly one character, so a.ini fits and [x].ini, with
        // three before the dot, does not.
        QTest::newRow("question mark") << dir + "?.ini" << QStringLiteral("a.ini");
        // Read as a character class, [x]* would look for names starting with x, and there are
        // none. Finding [x].ini shows that the brackets are taken literally.
        QTest::newRow("brackets are plain") << dir + "[x]*" << QStringLiteral("[x].ini");
        QTest::newRow("no match") << dir + "*.mdb" << QString();
        // If the wildcard in the folder part were expanded, it would match the temporary folder
        // itself and find a.ini, so the empty result shows that it is not.
        QTest::newRow("wildcard in folder") << m_dir.path() + "*/a.ini" << QString();
        QTest::newRow("folder only") << dir << QString();
        QTest::newRow("empty") << QString() << QString();
    }

    void findsOrdinaryFiles()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, found);
        QCOMPARE(findOrdinaryFile(pattern), found);
    }

private:
    QTemporaryDir m_dir;
};

// These objects are constructed during static initialisation and register both classes, so this
// file needs no main of its own.
static RegisterSettingsTest<PrivateProfileTest> registerPrivateProfileTest;
static RegisterSettingsTest<FileSearchTest> registerFileSearchTest;

#include "PrivateProfileTest.moc"
