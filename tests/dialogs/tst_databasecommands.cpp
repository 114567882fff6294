#include "ChildProcess.h"
#include "CommonDialog.h"
#include "CommonDialogStandIn.h"
#include "DataControl.h"
#include "DatabaseCommands.h"
#include "DialogsFixture.h"
#include "FileCopy.h"
#include "RuntimeError.h"
#include "ScratchDisk.h"
#include "StoreFixture.h"
#include "TestConfig.h"

#include "RecordErrors.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>

#include <memory>
#include <unistd.h>

using namespace orvane;

namespace {

// Another program with the logbook open, as a database browser holds it.
class OtherProgram
{
public:
    // Opens a second connection to the same file, which SQLite treats like one from another
    // program for the purpose of locking.
    OtherProgram(const QString& path, bool readTransaction)
    {
        sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
        if (readTransaction) {
            // A plain BEGIN takes no lock yet. The SELECT after it takes the read lock, which then
            // stays until the transaction ends.
            sqlite3_exec(m_db, "BEGIN", nullptr, nullptr, nullptr);
            sqlite3_exec(m_db, "SELECT count(*) FROM \"Orvane Fields Table\"", nullptr, nullptr,
                         nullptr);
        }
    }
    ~OtherProgram()
    {
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(m_db);
    }

private:
    sqlite3* m_db = nullptr;
};

// Everything in a folder but the given names.
QStringList leftovers(const QString& folder, const QStringList& expected)
{
    // Hidden files are listed too, so a temporary file whose name begins with a dot is not
    // overlooked.
    QStringList found = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    // A given name that is not in the folder is no error. The list says what may be there, not
    // what must be.
    for (const QString& name : expected)
        found.removeAll(name);
    return found;
}

} // namespace

class DatabaseCommandsTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void openRemembersAndOpensTheLogbook();
    void openRemembersAFileThatFailsToOpen();
    void openCancelledChangesNothing();
    void saveAfterOpenShowsTheOpenTitleAndFilter();

    void saveCopiesAndWorksInTheCopy();
    void saveOntoTheOpenFileIsRefused_data();
    void saveOntoTheOpenFileIsRefused();
    void failedCopyKeepsEverything_data();
    void failedCopyKeepsEverything();
    void saveCancelledChangesNothing();
    void copyWhileAnotherProgramHoldsTheLogbook_data();
    void copyWhileAnotherProgramHoldsTheLogbook();
    void editBlockedByAReaderIsKept();
    void staleSideFilesAreNotReplayed_data();
    void staleSideFilesAreNotReplayed();
    void fullDiskKeepsTheOriginal();

private:
    // Reads the value by file path and not through m_data, so it shows what was really written.
    QString siteName(const QString& path, qint64 rowId)
    {
        return StoreFixture::rawValue(path, rowId, QStringLiteral("Site Name")).value.toString();
    }
    // Opens a logbook without the Open command, so no dialog is recorded and no file name is
    // remembered.
    void openLogbook(const QString& path)
    {
        m_data->setDatabaseName(path);
        m_data->Refresh();
    }
    // Types a site name into the first dive and saves as `destination` in
    // a child process. Returns what Save reported ("no error" or the number
    // and text), then where the store stands afterwards: its logbook, the
    // number of dives and the first dive's site name.
    QList<QByteArray> saveOutcomeInChild(const QString& destination,
                                         const ChildProcess::Options& options)
    {
        // Queued before the child starts, so that the child finds the answer when Save As shows
        // its dialog.
        m_standIn->acceptFile(destination);
        const QByteArray outcome = ChildProcess::runForText(
            [&] {
                // The control is created in the child's memory. The parent's m_site stays empty,
                // and the outcome can come back only as text.
                openWithTypedSite(QStringLiteral("Blue Hole"));
                QByteArray said = "no error";
                try {
                    DatabaseCommands::SaveAs(m_dlg, *m_data, nullptr);
                } catch (const RuntimeError& error) {
                    said = QByteArray::number(error.number()) + ' ' + error.text().toUtf8();
                }
                Recordset& set = m_data->recordset();
                // Goes through to the last record before counting, then back to the first, so that
                // the site name read below is that of dive 1.
                set.MoveLast();
                const int count = set.RecordCount();
                set.MoveFirst();
                return said + '\n' + m_data->DatabaseName().toUtf8() + '\n'
                    + QByteArray::number(count) + '\n'
                    + set.Fields(QStringLiteral("Site Name")).Value().toString().toUtf8();
            },
            options);
        // Splitting gives four parts. An error text with a line break of its own would give more,
        // so callers check the size before they use an index.
        return outcome.split('\n');
    }
    // Leaves a typed but unwritten edit behind, so it is up to the command under test to bring it
    // into the file.
    void openWithTypedSite(const QString& text)
    {
        openLogbook(m_logbook);
        m_site = std::make_unique<FakeControl>(QStringLiteral("Site Name"));
        m_data->addBoundControl(m_site.get());
        m_site->type(text);
    }

    std::unique_ptr<TestConfig> m_config;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<CommonDialogStandIn> m_standIn;
    std::unique_ptr<DataControl> m_data;
    std::unique_ptr<FakeControl> m_site;
    CommonDialog m_dlg;
    QString m_logbook;
};

void DatabaseCommandsTest::init()
{
    m_config = std::make_unique<TestConfig>();
    m_dir = std::make_unique<QTemporaryDir>();
    m_standIn = std::make_unique<CommonDialogStandIn>();
    m_data = std::make_unique<DataControl>();
    // The dialog object keeps title, filter and file name between commands, so a new one is needed
    // to keep the tests apart.
    m_dlg = CommonDialog();
    m_logbook = StoreFixture::createLogbook(m_dir->path(), 2);
}

void DatabaseCommandsTest::cleanup()
{
    // The DataControl was given a plain pointer to the control, so the control is unbound first
    // and destroyed after it. The folder goes later still, when the logbook in it is no longer
    // open.
    if (m_site)
        m_data->removeBoundControl(m_site.get());
    m_data.reset();
    m_site.reset();
    m_standIn.reset();
    m_dir.reset();
    m_config.reset();
}

void DatabaseCommandsTest::openRemembersAndOpensTheLogbook()
{
    m_standIn->acceptFile(m_logbook);
    DatabaseCommands::Open(m_dlg, *m_data, nullptr);

    QCOMPARE(m_standIn->shown().size(), 1);
    QCOMPARE(m_standIn->shown()[0].kind, CommonDialog::Kind::Open);
    QCOMPARE(m_standIn->shown()[0].title, QStringLiteral("Open Orvane Database"));
    QCOMPARE(m_standIn->shown()[0].filter,
             QStringLiteral("Database files (*.mdb)|*.mdb|All Files (*.*)|*.*"));

    QCOMPARE(m_data->DatabaseName(), m_logbook);
    QVERIFY(m_data->isOpen());
    QCOMPARE(m_data->recordset().Fields(QStringLiteral("Site Name")).Value().toString(),
             QStringLiteral("Site 1"));
    QCOMPARE(DialogsFixture::storedSetting(QStringLiteral("OrvaneFileName"), QStringLiteral("S")),
             QVariant(m_logbook));
}

// The name is remembered before the file is opened.
void DatabaseCommandsTest::openRemembersAFileThatFailsToOpen()
{
    const QString notALogbook = m_dir->filePath(QStringLiteral("notes.txt"));
    QFile file(notALogbook);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("These are not dives.\n");
    file.close();

    m_standIn->acceptFile(notALogbook);
    // The exception is noted and not checked inside the handler, because the state after the
    // failure is what matters here.
    bool threw = false;
    try {
        DatabaseCommands::Open(m_dlg, *m_data, nullptr);
    } catch (const RuntimeError&) {
        threw = true;
    }
    QVERIFY(threw);
    QVERIFY(!m_data->isOpen());
    QCOMPARE(DialogsFixture::storedSetting(QStringLiteral("OrvaneFileName"), QStringLiteral("S")),
             QVariant(notALogbook));
    // The refused file must come out byte for byte as it was, with no database header written into
    // it.
    QCOMPARE(StoreFixture::fileBytes(notALogbook), QByteArray("These are not dives.\n"));
}

void DatabaseCommandsTest::openCancelledChangesNothing()
{
    openLogbook(m_logbook);
    m_standIn->cancel();
    DatabaseCommands::Open(m_dlg, *m_data, nullptr);

    QCOMPARE(m_standIn->shown().size(), 1);
    QCOMPARE(m_data->DatabaseName(), m_logbook);
    QVERIFY(m_data->isOpen());
    // An invalid value means that nothing was stored: a cancelled dialog does not even remember
    // the current logbook.
    QVERIFY(!DialogsFixture::storedSetting(QStringLiteral("OrvaneFileName"), QStringLiteral("S"))
                 .isValid());
}

void DatabaseCommandsTest::saveAfterOpenShowsTheOpenTitleAndFilter()
{
    // Save As sets no title or filter of its own, so its dialog shows what Open left in the shared
    // dialog object.
    m_standIn->acceptFile(m_logbook);
    DatabaseCommands::Open(m_dlg, *m_data, nullptr);
    m_standIn->cancel();
    DatabaseCommands::SaveAs(m_dlg, *m_data, nullptr);

    QCOMPARE(m_standIn->shown().size(), 2);
    QCOMPARE(m_standIn->shown()[1].kind, CommonDialog::Kind::Save);
    QCOMPARE(m_standIn->shown()[1].title, QStringLiteral("Open Orvane Database"));
    QCOMPARE(m_standIn->shown()[1].filter,
             QStringLiteral("Database files (*.mdb)|*.mdb|All Files (*.*)|*.*"));
}

void DatabaseCommandsTest::saveCopiesAndWorksInTheCopy()
{
    // Stored beforehand so that the end of the test can show that Save As leaves the remembered
    // name on the original.
    DialogsFixture::storeSetting(QStringLiteral("OrvaneFileName"), QStringLiteral("S"), m_logbook);
    openLogbook(m_logbook);
    FakeControl site(QStringLiteral("Site Name"));
    m_data->addBoundControl(&site);
    site.type(QStringLiteral("Blue Hole"));

    const QString copy = m_dir->filePath(QStringLiteral("copy.mdb"));
    m_standIn->acceptFile(copy);
    DatabaseCommands::SaveAs(m_dlg, *m_data, nullptr);

    QCOMPARE(m_data->DatabaseName(), copy);
    QVERIFY(m_data->isOpen());
    QCOMPARE(siteName(copy, 1), QStringLiteral("Blue Hole"));
    QCOMPARE(siteName(copy, 2), QStringLiteral("Site 2"));
    // Taken after the save, because the pending edit is written into the original as well before
    // it is copied.
    const QByteArray sourceAfterSave = StoreFixture::fileBytes(m_logbook);

    // From now on every change goes to the copy.
    Recordset& records = m_data->recordset();
    records.Edit();
    records.Fields(QStringLiteral("Site Name")).setValue(QStringLiteral("Shark Point"));
    records.Update();
    QCOMPARE(siteName(copy, 1), QStringLiteral("Shark Point"));
    QCOMPARE(StoreFixture::fileBytes(m_logbook), sourceAfterSave);

    QCOMPARE(DialogsFixture::storedSetting(QStringLiteral("OrvaneFileName"), QStringLiteral("S")),
             QVariant(m_logbook));
    // The control lives on this function's stack and has to be unbound before it goes away.
    m_data->removeBoundControl(&site);
}

void DatabaseCommandsTest::saveOntoTheOpenFileIsRefused_data()
{
    QTest::addColumn<QString>("spelling"); // relative to the temporary folder
    QTest::newRow("same path") << "logbook.mdb";
    QTest::newRow("through a dot folder") << "./logbook.mdb";
    // Name and path both differ here, so the refusal has to rest on which file is meant and not on
    // comparing the texts.
    QTest::newRow("through a link") << "link.mdb";
}

void DatabaseCommandsTest::saveOntoTheOpenFileIsRefused()
{
    QFETCH(QString, spelling);
    QVERIFY(QFile::link(m_logbook, m_dir->filePath(QStringLiteral("link.mdb"))));
    openLogbook(m_logbook);
    const QByteArray before = StoreFixture::fileBytes(m_logbook);

    m_standIn->acceptFile(m_dir->path() + QLatin1Char('/') + spelling);
    try {
        DatabaseCommands::SaveAs(m_dlg, *m_data, nullptr);
        QFAIL("saving onto the open file was not refused");
    } catch (const RuntimeError& error) {
        QCOMPARE(error.number(), FileCopy::ErrFileAccess);
    }
    // Copying a file onto itself could empty it first, so the refusal has to come before anything
    // is written.
    QCOMPARE(StoreFixture::fileBytes(m_logbook), before);
    QCOMPARE(m_data->DatabaseName(), m_logbook);
    QVERIFY(m_data->isOpen());
    QCOMPARE(m_data->recordset().Fields(QStringLiteral("Site Name")).Value().toString(),
             QStringLiteral("Site 1"));
}

void DatabaseCommandsTest::failedCopyKeepsEverything_data()
{
    QTest::addColumn<bool>("readOnlyFolder");
    QTest::addColumn<int>("error");
    QTest::newRow("destination folder missing") << false << int(FileCopy::ErrPathNotFound);
    QTest::newRow("destination folder read-only") << true << int(FileCopy::ErrFileAccess);
}

void DatabaseCommandsTest::failedCopyKeepsEverything()
{
    QFETCH(bool, readOnlyFolder);
    QFETCH(int, error);

    QString destination = m_dir->filePath(QStringLiteral("missing/copy.mdb"));
    QByteArray existing;
    if (readOnlyFolder) {
        const QString folder = m_dir->filePath(QStringLiteral("locked"));
        QVERIFY(QDir().mkdir(folder));
        destination = folder + QStringLiteral("/copy.mdb");
        // An earlier file of the same name must survive a failed save, which rules out deleting it
        // before the new copy is complete.
        existing = "an older copy";
        QFile old(destination);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(existing);
        old.close();
        // Read and enter, but not write: inside such a folder no file can be created, renamed or
        // removed.
        QFile::setPermissions(folder,
                              QFileDevice::ReadOwner | QFileDevice::ExeOwner
                                  | QFileDevice::ReadOther | QFileDevice::ExeOther);
    }
    ChildProcess::shareWithNobody(m_dir->path());
    // A failed check returns from the slot early, so a guard makes the folder writable again
    // before cleanup deletes it.
    auto unlock = qScopeGuard([&] {
        if (readOnlyFolder)
            ChildProcess::shareWithNobody(QFileInfo(destination).absolutePath());
    });

    // As nobody, since folder permissions do not bind the superuser.
    const QList<QByteArray> outcome = saveOutcomeInChild(destination, {true});
    QCOMPARE(outcome.size(), 4);
    // The space after the number keeps a longer number with the same first digits from matching.
    QVERIFY2(outcome[0].startsWith(QByteArray::number(error) + ' '), outcome[0].constData());

    if (readOnlyFolder)
        QCOMPARE(StoreFixture::fileBytes(destination), existing);
    else
        QVERIFY(!QFile::exists(destination));
    // The diver keeps working in the original, with the edit kept.
    QCOMPARE(QString::fromUtf8(outcome[1]), m_logbook);
    QCOMPARE(outcome[2], QByteArray("2"));
    QCOMPARE(outcome[3], QByteArray("Blue Hole"));
    // The edit went into the original before the copying failed, so it is in the file and not just
    // on the screen.
    QCOMPARE(siteName(m_logbook, 1), QStringLiteral("Blue Hole"));
}

void DatabaseCommandsTest::saveCancelledChangesNothing()
{
    openLogbook(m_logbook);
    FakeControl site(QStringLiteral("Site Name"));
    m_data->addBoundControl(&site);
    site.type(QStringLiteral("Blue Hole"));
    // Leaves a file name in the dialog from before. A command that looked at the name and not at
    // the answer would save there.
    m_dlg.setFileName(m_dir->filePath(QStringLiteral("earlier.mdb")));

    m_standIn->cancel();
    DatabaseCommands::SaveAs(m_dlg, *m_data, nullptr);

    QCOMPARE(m_standIn->shown().size(), 1);
    QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("earlier.mdb"))));
    QCOMPARE(m_data->DatabaseName(), m_logbook);
    QVERIFY(m_data->isOpen());
    // Not even the pending edit was written: the logbook was never closed.
    QVERIFY(site.hasPendingChange());
    QCOMPARE(siteName(m_logbook, 1), QStringLiteral("Site 1"));
    m_data->removeBoundControl(&site);
}

void DatabaseCommandsTest::copyWhileAnotherProgramHoldsTheLogbook_data()
{
    // The case of the rollback journal with an active reader is not among these rows, since it
    // blocks the writing and has its own test.
    QTest::addColumn<QByteArray>("mode");
    QTest::addColumn<bool>("readTransaction");
    QTest::newRow("open elsewhere") << QByteArray("delete") << false;
    QTest::newRow("write-ahead log, open elsewhere") << QByteArray("wal") << false;
    QTest::newRow("write-ahead log, read elsewhere") << QByteArray("wal") << true;
}

void DatabaseCommandsTest::copyWhileAnotherProgramHoldsTheLogbook()
{
    QFETCH(QByteArray, mode);
    QFETCH(bool, readTransaction);
    // The mode is set before the other connection opens, because SQLite cannot switch to or from
    // the write-ahead log while the file is in use elsewhere.
    StoreFixture::setJournalMode(m_logbook, mode);
    // Lives until the end of the slot, so the logbook is held during the whole save and all the
    // checks.
    OtherProgram other(m_logbook, readTransaction);
    openWithTypedSite(QStringLiteral("Blue Hole"));

    const QString copy = m_dir->filePath(QStringLiteral("copy.mdb"));
    m_standIn->acceptFile(copy);
    DatabaseCommands::SaveAs(m_dlg, *m_data, nullptr);

    QCOMPARE(m_data->DatabaseName(), copy);
    // In write-ahead mode the edit may still be in the log and not in the main file, so copying
    // the main file alone could miss it.
    QCOMPARE(siteName(copy, 1), QStringLiteral("Blue Hole"));
    QCOMPARE(StoreFixture::diveNumbers(copy), (QList<int>{1, 2}));
    QCOMPARE(m_data->recordset().Fields(QStringLiteral("Site Name")).Value().toString(),
             QStringLiteral("Blue Hole"));
    // The copy is one file in the rollback journal, whatever the original kept.
    m_data->Database().Close();
    QCOMPARE(StoreFixture::journalMode(copy), QStringLiteral("delete"));
    // The original's log files may remain, as the other program still has it open. Side files of
    // the copy, or temporary files, may not.
    QCOMPARE(leftovers(m_dir->path(),
                       {QStringLiteral("logbook.mdb"), QStringLiteral("copy.mdb"),
                        QStringLiteral("logbook.mdb-wal"), QStringLiteral("logbook.mdb-shm")}),
             QStringList());
}

void DatabaseCommandsTest::editBlockedByAReaderIsKept()
{
    // With the rollback journal a reader keeps every writer out: the edit
    // cannot go into the logbook, so the copy is not made without it.
    auto other = std::make_unique<OtherProgram>(m_logbook, true);
    openWithTypedSite(QStringLiteral("Blue Hole"));
    const QString copy = m_dir->filePath(QStringLiteral("copy.mdb"));
    m_standIn->acceptFile(copy);
    try {
        DatabaseCommands::SaveAs(m_dlg, *m_data, nullptr);
        QFAIL("saved without the pending edit");
    } catch (const RuntimeError& error) {
        QCOMPARE(error.number(), RecordErrors::FileLocked);
        QVERIFY(error.text().contains(QStringLiteral("logbook.mdb")));
    }
    QCOMPARE(m_data->DatabaseName(), m_logbook);
    QVERIFY(m_data->isOpen());
    // The typed text still counts as unsaved, so a later save or move tries to write it again.
    QVERIFY(m_site->hasPendingChange());
    QCOMPARE(m_site->typed().toString(), QStringLiteral("Blue Hole"));
    QVERIFY(!QFile::exists(copy));

    // Once the other program lets go, the same Save works.
    other.reset();
    // The first attempt used up its answer, so the second dialog needs a new one.
    m_standIn->acceptFile(copy);
    DatabaseCommands::SaveAs(m_dlg, *m_data, nullptr);
    QCOMPARE(siteName(copy, 1), QStringLiteral("Blue Hole"));
    QCOMPARE(siteName(m_logbook, 1), QStringLiteral("Blue Hole"));
}

void DatabaseCommandsTest::staleSideFilesAreNotReplayed_data()
{
    QTest::addColumn<bool>("oldFileStays");
    QTest::newRow("older logbook still there") << true;
    QTest::newRow("only its log left") << false;
}

void DatabaseCommandsTest::staleSideFilesAreNotReplayed()
{
    QFETCH(bool, oldFileStays);
    // An older logbook of the destination's name, in write-ahead mode, whose
    // program crashed with a change still in its log.
    QTemporaryDir elsewhere;
    const QString copy
        = StoreFixture::createLogbook(elsewhere.path(), 2, QStringLiteral("copy.mdb"));
    // Leaves a log that still holds the change STALE LOG. SQLite looks for a log by the database's
    // name and would apply it to whatever file now has that name.
    StoreFixture::leaveCrashedLog(copy, "STALE LOG");
    // Makes sure the log is there, since without it the test would pass and prove nothing.
    QVERIFY(QFile::exists(copy + QStringLiteral("-wal")));
    // The second case keeps the log but not its database, so looking for an existing destination
    // file is not enough to notice it.
    if (!oldFileStays)
        QVERIFY(QFile::remove(copy));

    openWithTypedSite(QStringLiteral("Blue Hole"));
    m_standIn->acceptFile(copy);
    DatabaseCommands::SaveAs(m_dlg, *m_data, nullptr);

    QCOMPARE(m_data->recordset().Fields(QStringLiteral("Site Name")).Value().toString(),
             QStringLiteral("Blue Hole"));
    m_data->recordset().MoveNext();
    QCOMPARE(m_data->recordset().Fields(QStringLiteral("Site Name")).Value().toString(),
             QStringLiteral("Site 2"));
    // Closed first, because an open connection may have side files of its own, which would be
    // counted below.
    m_data->Database().Close();
    QCOMPARE(siteName(copy, 1), QStringLiteral("Blue Hole"));
    QCOMPARE(siteName(copy, 2), QStringLiteral("Site 2"));
    QCOMPARE(StoreFixture::sideFiles(copy), QStringList());
}

void DatabaseCommandsTest::fullDiskKeepsTheOriginal()
{
    // A logbook larger than the room left where the copy goes.
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(m_logbook).constData(), &db);
    // Adds dives 3 to 200, which makes 200 with the two already there. Each memo is 1000 random
    // bytes as 2000 hex digits, so the new rows hold about 396,000 bytes, three times the 131,072
    // that the disk offers.
    sqlite3_exec(db,
                 "WITH RECURSIVE n(i) AS (SELECT 3 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
                 "INSERT INTO \"Orvane Fields Table\" (\"Dive Number\", \"Memo\") "
                 "SELECT i, hex(randomblob(1000)) FROM n",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
    const QList<int> numbers = StoreFixture::diveNumbers(m_logbook);
    QCOMPARE(numbers.size(), 200);

    ScratchDisk disk(128 * 1024);
    const QString copy = disk.folder() + QStringLiteral("/copy.mdb");

    // The child meets the full disk.
    const QList<QByteArray> lines = saveOutcomeInChild(copy, disk.childOptions(128 * 1024));
    QCOMPARE(lines.size(), 4);
    QVERIFY2(lines[0].startsWith("3026 "), lines[0].constData());
    // The message has to name the copy, so the diver knows which disk ran out of room.
    QVERIFY2(lines[0].contains(copy.toUtf8()), lines[0].constData());
    QCOMPARE(QString::fromUtf8(lines[1]), m_logbook);
    QCOMPARE(lines[2], QByteArray("200"));
    QCOMPARE(lines[3], QByteArray("Blue Hole"));

    // Nothing of the attempt is left, and the original has every dive.
    QCOMPARE(leftovers(disk.folder(), {}), QStringList());
    // Comparing the whole list of dive numbers, not just its length, shows that no dive was lost
    // or doubled.
    QCOMPARE(StoreFixture::diveNumbers(m_logbook), numbers);
    QCOMPARE(siteName(m_logbook, 1), QStringLiteral("Blue Hole"));
}

// This main creates a QCoreApplication without a GUI, so no test here may create a widget; the
// commands get a null parent window.
QTEST_GUILESS_MAIN(DatabaseCommandsTest)
#include "tst_databasecommands.moc"
