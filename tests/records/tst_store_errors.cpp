// What the store reports, by number, when a logbook cannot be used, and that
// it leaves such a file as it found it.

#include "ChildProcess.h"
#include "DataControl.h"
#include "RuntimeError.h"
#include "ScratchDisk.h"
#include "StoreFixture.h"

#include "RecordErrors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>

#include <csignal>

namespace RecordErrors = orvane::RecordErrors;

using orvane::DataControl;
using orvane::RuntimeError;

namespace {

// Makes opening or writing a logbook fail in several ways and checks the error number, the text
// and the state left behind. refreshError turns the RuntimeError from Refresh into its number,
// with 0 for success. Cases that need another user or a limit on disk space go through
// refreshOutcomeInChild, which sends number and text back from a child process as one string.
// OtherProgram holds a lock through its own SQLite connection, and a bound FakeControl holds typed
// text that a failure must not lose.
int refreshError(DataControl& data, QString* text = nullptr)
{
    try {
        data.Refresh();
    } catch (const RuntimeError& e) {
        if (text)
            *text = e.text();
        return e.number();
    }
    return 0;
}

// The error number and text of opening a logbook in a child process.
QByteArray refreshOutcomeInChild(const QString& path, const ChildProcess::Options& options)
{
    return ChildProcess::runForText(
        [&] {
            DataControl data;
            data.setDatabaseName(path);
            QString text;
            const int error = refreshError(data, &text);
            // Only bytes come back from the child, so number and text are joined with a space.
            // Callers look for "3051 " with that space, so that a longer number cannot match.
            return QByteArray::number(error) + ' ' + text.toUtf8();
        },
        options);
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Another program holding the logbook with a write lock of its own.
class OtherProgram
{
public:
    explicit OtherProgram(const QString& path)
    {
        sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
        // EXCLUSIVE takes the lock at once, where a plain BEGIN would wait until the file is first
        // used.
        sqlite3_exec(m_db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
    }
    ~OtherProgram() { release(); }
    // The rollback ends the transaction, and with it the lock, with nothing written. m_db becomes
    // null, so the destructor can call this again after an explicit release.
    void release()
    {
        if (m_db) {
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(m_db);
            m_db = nullptr;
        }
    }

private:
    sqlite3* m_db = nullptr;
};

} // namespace

class StoreErrorsTest : public QObject
{
    Q_OBJECT

private slots:
    void unusableFiles_data();
    void unusableFiles();
    void readOnlyPlaces_data();
    void readOnlyPlaces();
    void diskFullAtOpen();
    void noLogbookOpen();
    void lockedWhileWriting();
    void failedRefreshLeavesNothingOpen();
};

void StoreErrorsTest::unusableFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("error");
    // A missing folder and a missing file in an existing folder are told apart: InvalidPath
    // against FileNotFound. A folder in the file's place does exist, so it gives DatabaseFailure.
    QTest::newRow("missing folder") << "missing folder" << RecordErrors::InvalidPath;
    QTest::newRow("empty name") << "empty name" << RecordErrors::InvalidPath;
    QTest::newRow("missing file") << "missing file" << RecordErrors::FileNotFound;
    QTest::newRow("not SQLite") << "not SQLite" << RecordErrors::DatabaseFailure;
    QTest::newRow("no dive table") << "no table" << RecordErrors::TableNotFound;
    QTest::newRow("a folder") << "folder" << RecordErrors::DatabaseFailure;
}

void StoreErrorsTest::unusableFiles()
{
    QFETCH(QString, kind);
    QFETCH(int, error);

    QTemporaryDir dir;
    // The kind "missing file" has no branch below: nothing is created at this path.
    QString path = dir.filePath(QStringLiteral("logbook.mdb"));
    if (kind == QLatin1String("missing folder")) {
        path = dir.filePath(QStringLiteral("gone/logbook.mdb"));
    } else if (kind == QLatin1String("empty name")) {
        path.clear();
    } else if (kind == QLatin1String("not SQLite")) {
        // The length is given because a plain char pointer would end at the first null byte, after
        // 15 characters. 42 covers the 41 characters and the closing null.
        writeFile(path, QByteArray("Standard Jet DB\0\0\0 this is no SQLite file", 42));
    } else if (kind == QLatin1String("no table")) {
        sqlite3* db = nullptr;
        sqlite3_open(QFile::encodeName(path).constData(), &db);
        // This is a valid SQLite file whose one table is not the dive table, so the failure must
        // come from the table and not from the file format.
        sqlite3_exec(db, "CREATE TABLE dives (depth REAL)", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("logbook.mdb")));
    }
    const QByteArray before = StoreFixture::fileBytes(path);

    DataControl data;
    data.setDatabaseName(path);
    QString text;
    QCOMPARE(refreshError(data, &text), error);
    QVERIFY(!data.isOpen());
    if (!path.isEmpty())
        QVERIFY2(text.contains(QStringLiteral("logbook.mdb")), qPrintable(text));

    // Reported, not repaired: nothing created, nothing changed.
    QCOMPARE(StoreFixture::fileBytes(path), before);
    // The two missing kinds and the empty name must still not exist, which catches an open that
    // creates the file.
    QCOMPARE(QFileInfo::exists(path),
             kind != QLatin1String("missing folder") && kind != QLatin1String("missing file")
                 && kind != QLatin1String("empty name"));
    // Hidden files count too, so a journal left behind would show. Cases with a real file expect
    // 1; with nothing or a folder at the path, 0.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(),
             QFileInfo(path).isFile() ? 1 : 0);
}

void StoreErrorsTest::readOnlyPlaces_data()
{
    QTest::addColumn<bool>("fileReadOnly");
    QTest::addColumn<bool>("folderReadOnly");
    QTest::addColumn<QString>("cause");
    QTest::newRow("read-only file") << true << false << "the file is read-only";
    // SQLite could read it but never write its journal there: every change
    // typed would be lost.
    QTest::newRow("read-only folder") << false << true << "is read-only";
}

void StoreErrorsTest::readOnlyPlaces()
{
    QFETCH(bool, fileReadOnly);
    QFETCH(bool, folderReadOnly);
    QFETCH(QString, cause);

    QTemporaryDir dir;
    const QString path = StoreFixture::createLogbook(dir.path(), 2);
    // The child runs as another user, while a temporary folder is open to its owner alone, so
    // access is shared first.
    ChildProcess::shareWithNobody(dir.path());
    const auto readOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    if (fileReadOnly)
        QFile::setPermissions(path, readOnly);
    // The execute bits stay, since without them the file in the folder could not be reached at all
    // and the test would not be about writing.
    if (folderReadOnly)
        QFile::setPermissions(dir.path(),
                              readOnly | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
    // Declared after dir, so it runs before dir's destructor: a folder without write permission
    // could not be emptied when dir removes it.
    auto restore = qScopeGuard([&] { ChildProcess::shareWithNobody(dir.path()); });
    const QByteArray before = StoreFixture::fileBytes(path);

    // File permissions do not bind the superuser, so the store runs as nobody.
    const QByteArray outcome = refreshOutcomeInChild(path, {true});
    QVERIFY2(outcome.startsWith("3051 "), outcome.constData());
    QVERIFY2(outcome.contains(path.toUtf8()), outcome.constData());
    QVERIFY2(outcome.contains(cause.toUtf8()), outcome.constData());
    QCOMPARE(StoreFixture::fileBytes(path), before);
    QCOMPARE(StoreFixture::sideFiles(path), QStringList());
}

void StoreErrorsTest::diskFullAtOpen()
{
    // A logbook in write-ahead mode left by a crash: opening it must write
    // the log's index beside it, and the disk has no room for that.
    ScratchDisk disk(256 * 1024);
    const QString path = StoreFixture::createLogbook(disk.folder(), 2);
    StoreFixture::leaveCrashedLog(path, "crashed");
    QVERIFY(QFile::exists(path + QStringLiteral("-wal")));
    // Without the -shm file, opening has to build the log's index anew, which is the write that
    // must fail.
    QVERIFY(QFile::remove(path + QStringLiteral("-shm")));
    // Filled last, since the logbook and its log need room to be made.
    disk.fill();

    // The log index grows in steps of 32 KiB: a smaller limit stops it.
    const QByteArray outcome = refreshOutcomeInChild(path, disk.childOptions(16 * 1024));
    QVERIFY2(outcome.startsWith("3026 "), outcome.constData());
    QVERIFY2(outcome.contains("Not enough space on disk"), outcome.constData());
    QVERIFY2(outcome.contains(path.toUtf8()), outcome.constData());
}

void StoreErrorsTest::noLogbookOpen()
{
    DataControl data;
    QString text;
    try {
        data.recordset();
        QFAIL("a record set without a logbook");
    } catch (const RuntimeError& e) {
        QCOMPARE(e.number(), RecordErrors::NoLogbookOpen);
        text = e.text();
    }
    QVERIFY(text.contains(QStringLiteral("File > Open")));

    QTemporaryDir dir;
    data.setDatabaseName(StoreFixture::createLogbook(dir.path(), 1));
    data.Refresh();
    // The reference is taken before Close and used after it: a record set kept by a caller must
    // then raise NoLogbookOpen.
    orvane::Recordset& set = data.recordset();
    data.Database().Close();
    QVERIFY(!data.isOpen());
    try {
        set.MoveNext();
        QFAIL("moved in a closed record set");
    } catch (const RuntimeError& e) {
        QCOMPARE(e.number(), RecordErrors::NoLogbookOpen);
    }
    data.Database().Close(); // closing twice is harmless
}

void StoreErrorsTest::lockedWhileWriting()
{
    QTemporaryDir dir;
    const QString path = StoreFixture::createLogbook(dir.path(), 2);
    DataControl data;
    FakeControl site(QStringLiteral("Site Name"));
    data.addBoundControl(&site);
    // Locals are destroyed in reverse order of declaration, so the control is unbound while site
    // and data both still exist.
    auto unbind = qScopeGuard([&] { data.removeBoundControl(&site); });
    data.setDatabaseName(path);
    data.Refresh();

    site.type(QStringLiteral("Thistlegorm"));
    {
        OtherProgram other(path);
        try {
            // A move first writes the pending change of the current row. The lock stops that
            // write, so the move must fail as a whole.
            data.recordset().MoveNext();
            QFAIL("wrote through another program's lock");
        } catch (const RuntimeError& e) {
            QCOMPARE(e.number(), RecordErrors::FileLocked);
            QVERIFY(e.text().contains(QStringLiteral("logbook.mdb")));
        }
        // Nothing typed is lost and the cursor has not moved.
        QVERIFY(site.hasPendingChange());
        QCOMPARE(data.recordset().currentRowId(), 1);
    }
    // The block has ended and with it the lock. The same move now succeeds and writes the kept
    // text to row 1.
    data.recordset().MoveNext();
    QCOMPARE(StoreFixture::rawValue(path, 1, QStringLiteral("Site Name")).value.toString(),
             QStringLiteral("Thistlegorm"));
}

void StoreErrorsTest::failedRefreshLeavesNothingOpen()
{
    QTemporaryDir dir;
    DataControl data;
    FakeControl site(QStringLiteral("Site Name"));
    data.addBoundControl(&site);
    auto unbind = qScopeGuard([&] { data.removeBoundControl(&site); });
    const QString path = StoreFixture::createLogbook(dir.path(), 1);
    data.setDatabaseName(path);
    data.Refresh();
    // Typed but not written; no move or Update follows, so the next Refresh has to save it.
    site.type(QStringLiteral("typed before opening another file"));

    // The folder does not exist, so Refresh saves and closes the old logbook and then fails to
    // open this one.
    data.setDatabaseName(dir.filePath(QStringLiteral("nowhere/else.mdb")));
    QCOMPARE(refreshError(data), RecordErrors::InvalidPath);
    QVERIFY(!data.isOpen());
    // Bound controls must learn of the failure too: with no logbook open, the control is no longer
    // available.
    QVERIFY(!site.available);
    // The old logbook got what was typed before it closed.
    QCOMPARE(StoreFixture::rawValue(path, 1, QStringLiteral("Site Name")).value.toString(),
             QStringLiteral("typed before opening another file"));
}

QTEST_GUILESS_MAIN(StoreErrorsTest)
#include "tst_store_errors.moc"
