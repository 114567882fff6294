/*
 * Drives AutomaticBackups through a real DataControl and then examines the shelf folder and the
 * copies with plain SQLite. A case ties the backups to a DataControl, sets the clock, pace or
 * start gate it needs, and only then names the logbook and calls Refresh(), because that opening
 * is what asks for a backup. The copy runs in the background, so a case that wants it finished
 * calls waitUntilIdle() before looking at the shelf; others close the logbook or cancel while it
 * is under way.
 */
#include "SafetyFixture.h"
#include "StoreFixture.h"
#include "TestConfig.h"

#include "AutomaticBackups.h"
#include "BackupShelf.h"
#include "DataControl.h"
#include "OnlineBackup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <csignal>
#include <linux/ioprio.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

using orvane::AutomaticBackups;
using orvane::BackupShelf;
using orvane::DataControl;

// Automatic backups of the logbook a record set opens: made in the
// background through SQLite's backup API, complete, at most one a day and
// only after a change, the last seven kept.
class TestBackups : public QObject
{
    Q_OBJECT

private slots:
    void backupIsACompleteLogbook();
    void madeOnlyWhenChangedAndNotToday_data();
    void madeOnlyWhenChangedAndNotToday();
    void keepsTheLastSeven();
    void yieldsToTheProgramsWrites();
    void closingStopsTheBackupAndLeavesTheFileComplete();
    void backupsAreNotBackedUp();
    void copiesCutShortAreClearedAway();
    void waitsAtItsGate_data();
    void waitsAtItsGate();
    void copiesAtTheLowestPriority();

private:
    static const QDateTime& day1();
    // Opens the logbook as the program does at start, on the given day, and
    // waits for the backup, if any.
    static void open(const QString& path, const QString& shelf, const QDateTime& now);
    static void changeADive(const QString& path, const QString& site);
};

const QDateTime& TestBackups::day1()
{
    // The backups' file names are made from this time, so the names ending in 2026-12-15 2214 in
    // the tests below change with it.
    static const QDateTime day(QDate(2026, 12, 15), QTime(22, 14));
    return day;
}

// Returning destroys the backups and then the DataControl, as at the end of a program run, so each
// call counts as one start. A failing QVERIFY leaves only this helper: the test is marked as
// failed, but its caller goes on.
void TestBackups::open(const QString& path, const QString& shelf, const QDateTime& now)
{
    DataControl data;
    AutomaticBackups backups(data, shelf);
    backups.setClock([now] { return now; });
    data.setDatabaseName(path);
    data.Refresh();
    QVERIFY(backups.waitUntilIdle(30000));
}

void TestBackups::changeADive(const QString& path, const QString& site)
{
    // Taken before the write, as the time the changed file has to end up later than.
    const QDateTime before = QFileInfo(path).lastModified();
    {
        DataControl data;
        data.setDatabaseName(path);
        data.Refresh();
        data.recordset().Edit();
        data.recordset().Fields(QStringLiteral("Site Name")).setValue(site);
        data.recordset().Update();
    }
    // A file's time has a resolution: move it on, so the change shows in it
    // even when it came within the same tick as the one before.
    QFile file(path);
    // setFileTime needs an open file, and WriteOnly alone would empty the logbook.
    QVERIFY(file.open(QIODevice::ReadWrite));
    // The later of the two times wins, so the file's time never goes back: with 10:00:00 before, a
    // write in that same second gives 10:00:01, while one at 10:00:05 keeps its own time.
    QVERIFY(file.setFileTime(
        std::max(file.fileTime(QFileDevice::FileModificationTime), before.addSecs(1)),
        QFileDevice::FileModificationTime));
}

void TestBackups::backupIsACompleteLogbook()
{
    TestConfig config;
    QTemporaryDir folder;
    const QString path
        = StoreFixture::createLogbook(folder.path(), 500, QStringLiteral("orvane.mdb"));
    // Memos and profiles, so the file spans many pages.
    TestLogbook::execute(path,
                         QStringLiteral("UPDATE \"Orvane Fields Table\" SET \"Memo\" = "
                                        "printf('%.*c', 900, 'm'), \"Dive Proffile\" = "
                                        "randomblob(1500)"));
    {
        DataControl data;
        AutomaticBackups backups(data);
        // No shelf was passed in, so the default one is used; it must lie below the test's data
        // home and not the user's.
        QVERIFY(backups.shelf().folder().startsWith(config.dataHome()
                                                    + QStringLiteral("/orvane/backups")));
        backups.setClock([] { return day1(); });
        data.setDatabaseName(path);
        data.Refresh();
        // Opening does not wait for the copy.
        QVERIFY(backups.waitUntilIdle(30000));
    }

    const QString backup
        = BackupShelf::defaultFolder() + QStringLiteral("/orvane 2026-12-15 2214.mdb");
    QVERIFY(QFileInfo::exists(backup));
    QCOMPARE(BackupShelf().backups(path).size(), 1);
    QCOMPARE(SafetyFixture::integrityCheck(backup), QStringLiteral("ok"));
    QCOMPARE(SafetyFixture::rowCount(backup), 500);
    // Compares rowids, values and storage classes dive by dive, which the count alone would not.
    QCOMPARE(SafetyFixture::diveRows(backup), SafetyFixture::diveRows(path));
    // Nothing of the copy's making is left beside it.
    QCOMPARE(QDir(BackupShelf::defaultFolder()).entryList(QDir::Files),
             QStringList{QFileInfo(backup).fileName()});

    // It opens as a logbook of its own.
    DataControl reopened;
    reopened.setDatabaseName(backup);
    reopened.Refresh();
    reopened.recordset().MoveLast();
    QCOMPARE(reopened.recordset().Fields(QStringLiteral("Site Name")).Value(),
             QVariant(QStringLiteral("Site 500")));
}

void TestBackups::madeOnlyWhenChangedAndNotToday_data()
{
    QTest::addColumn<int>("daysLater");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<int>("backups");
    // A change alone is not enough while the day already has its backup, and in the next row a new
    // day alone is not enough either. Only both together give a second one.
    QTest::newRow("same day, changed") << 0 << true << 1;
    QTest::newRow("next day, unchanged") << 1 << false << 1;
    QTest::newRow("next day, changed") << 1 << true << 2;
    QTest::newRow("a week later, unchanged") << 7 << false << 1;
}

void TestBackups::madeOnlyWhenChangedAndNotToday()
{
    QFETCH(int, daysLater);
    QFETCH(bool, changed);
    QFETCH(int, backups);
    TestConfig config;
    QTemporaryDir folder;
    const QString shelf = folder.path() + QStringLiteral("/backups");
    const QString path = StoreFixture::createLogbook(folder.path(), 5);

    open(path, shelf, day1());
    QCOMPARE(BackupShelf(shelf).backups(path).size(), 1);
    // Kept from before the change, because the logbook itself no longer shows what the first
    // backup should hold.
    const QList<QVariantList> firstBackedUp = SafetyFixture::diveRows(path);
    // Opening and closing alone changes nothing.
    open(path, shelf, day1().addDays(daysLater).addSecs(60));
    QCOMPARE(BackupShelf(shelf).backups(path).size(), 1);

    if (changed)
        changeADive(path, QStringLiteral("Changed"));
    // Two minutes after 22:14 is still the same day, so daysLater alone decides whether the day is
    // new.
    open(path, shelf, day1().addDays(daysLater).addSecs(120));
    const QList<BackupShelf::Backup> made = BackupShelf(shelf).backups(path);
    QCOMPARE(made.size(), backups);
    // The list runs from oldest to newest. For a change on the same day, the last backup is still
    // the first one and must hold the rows from before the change.
    QCOMPARE(SafetyFixture::diveRows(made.last().file),
             backups == 2 ? SafetyFixture::diveRows(path) : firstBackedUp);
}

void TestBackups::keepsTheLastSeven()
{
    TestConfig config;
    QTemporaryDir folder;
    const QString shelf = folder.path() + QStringLiteral("/backups");
    const QString path = StoreFixture::createLogbook(folder.path(), 3);
    // Another logbook of the same name elsewhere keeps its own backups.
    QTemporaryDir elsewhere;
    // Both logbooks have the fixture's default file name, and both get their first backup at the
    // same minute of day1(), so neither name nor time tells their backups apart.
    const QString namesake = StoreFixture::createLogbook(elsewhere.path(), 1);
    open(namesake, shelf, day1());

    // Every round changes a dive first, since an unchanged logbook would get no new backup however
    // many days pass.
    for (int day = 0; day < 10; ++day) {
        changeADive(path, QStringLiteral("Day %1").arg(day));
        open(path, shelf, day1().addDays(day));
    }
    const QList<BackupShelf::Backup> kept = BackupShelf(shelf).backups(path);
    QCOMPARE(kept.size(), BackupShelf::Kept);
    // Ten backups, of 15 to 24 December, less the seven kept leave three to drop: the 15th, 16th
    // and 17th. The oldest left is that of the 18th, day1() plus 3. These offsets and the two
    // names below hold only while Kept is 7.
    QCOMPARE(kept.first().made.date(), day1().date().addDays(3));
    QCOMPARE(kept.last().made.date(), day1().date().addDays(9));
    QCOMPARE(BackupShelf(shelf).backups(namesake).size(), 1);
    // Only the kept files and the namesake's remain.
    QCOMPARE(QDir(shelf).entryList(QDir::Files).size(), BackupShelf::Kept + 1);
    QVERIFY(QFileInfo::exists(shelf + QStringLiteral("/logbook 2026-12-18 2214.mdb")));
    QVERIFY(!QFileInfo::exists(shelf + QStringLiteral("/logbook 2026-12-17 2214.mdb")));
}

void TestBackups::yieldsToTheProgramsWrites()
{
    TestConfig config;
    QTemporaryDir folder;
    const QString shelf = folder.path() + QStringLiteral("/backups");
    // With the memos set below, some 1.8 million characters have to be copied, enough to keep the
    // slowed copy busy during the edits.
    const QString path = StoreFixture::createLogbook(folder.path(), 2000);
    TestLogbook::execute(path,
                         QStringLiteral("UPDATE \"Orvane Fields Table\" SET \"Memo\" = "
                                        "printf('%.*c', 900, 'm')"));

    DataControl data;
    AutomaticBackups backups(data, shelf);
    backups.setClock([] { return day1(); });
    // A slow copy, so that the writes below fall while it runs.
    backups.setPace({1, 1, 5});
    data.setDatabaseName(path);
    data.Refresh();
    orvane::Recordset& set = data.recordset();
    for (int n = 0; n < 20; ++n) {
        set.Edit();
        set.Fields(QStringLiteral("Site Name")).setValue(QStringLiteral("Edited %1").arg(n));
        set.Update(); // would throw 3218 if the copy kept the file locked
        set.MoveNext();
    }
    QVERIFY(backups.waitUntilIdle(120000));
    const QList<BackupShelf::Backup> made = BackupShelf(shelf).backups(path);
    QCOMPARE(made.size(), 1);
    // Which of the twenty edits the copy caught depends on timing, so only its soundness and its
    // number of dives are checked.
    QCOMPARE(SafetyFixture::integrityCheck(made.first().file), QStringLiteral("ok"));
    QCOMPARE(SafetyFixture::rowCount(made.first().file), 2000);
}

void TestBackups::closingStopsTheBackupAndLeavesTheFileComplete()
{
    TestConfig config;
    QTemporaryDir folder;
    const QString shelf = folder.path() + QStringLiteral("/backups");
    const QString path = StoreFixture::createLogbook(folder.path(), 2000);

    DataControl data;
    AutomaticBackups backups(data, shelf);
    backups.setPace({1, 1, 5});
    data.setDatabaseName(path);
    data.Refresh();
    data.recordset().Edit();
    data.recordset().Fields(QStringLiteral("Site Name")).setValue(QStringLiteral("Kept"));
    data.recordset().Update();
    // Nothing waits after this, so Close() itself must have ended the copy and cleared up its
    // files by the time it returns.
    data.Database().Close();

    // The file alone, copied as File > Save copies it, holds the edit.
    const QString alone = folder.path() + QStringLiteral("/alone.mdb");
    // Only the one file is copied: an edit still held in a journal or log beside it would be
    // missing from the copy.
    QVERIFY(QFile::copy(path, alone));
    // Index 0 is the rowid that diveRows() puts in front, so 4 is the table's fourth column, Site
    // Name.
    QCOMPARE(SafetyFixture::diveRows(alone).first().at(4), QVariant(QStringLiteral("Kept")));
    // The unfinished backup left nothing.
    QVERIFY(BackupShelf(shelf).backups(path).isEmpty());
    // A folder that was never made lists as empty too, so this holds whether or not the copy got
    // as far as making the shelf.
    QCOMPARE(QDir(shelf).entryList(QDir::Files), QStringList());
}

void TestBackups::backupsAreNotBackedUp()
{
    TestConfig config;
    QTemporaryDir folder;
    const QString shelf = folder.path() + QStringLiteral("/backups");
    const QString path = StoreFixture::createLogbook(folder.path(), 2);
    open(path, shelf, day1());
    const QString backup = BackupShelf(shelf).backups(path).first().file;
    // A day later, so that the limit of one a day cannot be what prevents a backup here.
    open(backup, shelf, day1().addDays(1));
    QCOMPARE(QDir(shelf).entryList(QDir::Files).size(), 1);
}

void TestBackups::copiesCutShortAreClearedAway()
{
    TestConfig config;
    QTemporaryDir folder;
    QTemporaryDir shelf;
    const QString path
        = StoreFixture::createLogbook(folder.path(), 300, QStringLiteral("orvane.mdb"));
    TestLogbook::execute(path,
                         QStringLiteral("UPDATE \"Orvane Fields Table\" SET \"Memo\" = "
                                        "printf('%.*c', 2000, 'm')"));
    const QString cut = shelf.path() + QStringLiteral("/orvane 2026-12-14 0800.mdb");

    // A backup killed part-way, as by kill -9 or a power cut.
    std::fflush(nullptr);
    // Buffered output has to be flushed before the fork, or the child would hold a second copy of
    // it.
    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        std::atomic<bool> never{false};
        QString error;
        // The pace keeps the copy unfinished long enough for the parent to see its files and kill
        // it.
        orvane::OnlineBackup::copy(path, cut, never, &error, {16, 600000, 600000});
        // _exit skips the exit handlers and buffers inherited from the test. Getting here means
        // the copy ended by itself, which the WIFSIGNALED check below reports as a failure.
        _exit(1);
    }
    // If the wait below fails it returns from the test at once; the guard then kills and reaps the
    // child, which would otherwise go on copying.
    auto killChild = qScopeGuard([child] {
        ::kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    });
    // Both files together show that the child is in the middle of its copy: the data goes to the
    // .partial name, with a lock beside it.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(cut + QStringLiteral(".partial"))
                                 && QFileInfo::exists(cut + QStringLiteral(".partial.lock")),
                             30000);
    // From here the test kills the child itself, because it needs the exit status. Left armed, the
    // guard would later signal a process number that is already reaped and may belong to another
    // process.
    killChild.dismiss();
    ::kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    QVERIFY(WIFSIGNALED(status));
    // SIGKILL gives the child no chance to tidy up, so its partial copy is there for the next
    // opening to find.
    QVERIFY(QFileInfo::exists(cut + QStringLiteral(".partial")));

    // Left by an older version, with no lock beside it.
    const QByteArray pages(256 * 1024, 'p');
    // The file is closed when the lambda returns, so its bytes are written before the shelf is
    // looked through.
    const auto leave = [&pages](const QString& file) {
        QFile left(file);
        QVERIFY(left.open(QIODevice::WriteOnly));
        QCOMPARE(left.write(pages), pages.size());
    };
    const QString older = shelf.path() + QStringLiteral("/orvane 2026-12-13 0700 (2).mdb.partial");
    leave(older);
    // SQLite names a rollback journal after its database with -journal added; the leftover one has
    // to go along with its copy.
    leave(older + QStringLiteral("-journal"));
    // Not this logbook's, and one that a live program is making now.
    const QString otherLogbook
        = shelf.path() + QStringLiteral("/other 2026-12-13 0700.mdb.partial");
    leave(otherLogbook);
    const QString live = shelf.path() + QStringLiteral("/orvane 2026-12-15 0600.mdb.partial");
    leave(live);
    // Must stay locked until open() has returned: the held lock is what marks this copy as still
    // being made, unlike the older one without a lock.
    QLockFile making(live + QStringLiteral(".lock"));
    QVERIFY(making.tryLock(0));

    open(path, shelf.path(), day1());

    // Hidden files are listed as well, so a leftover with a leading dot would not go unnoticed.
    QStringList left = QDir(shelf.path()).entryList(QDir::Files | QDir::Hidden);
    left.sort();
    QCOMPARE(left,
             QStringList({QStringLiteral("orvane 2026-12-15 0600.mdb.partial"),
                          QStringLiteral("orvane 2026-12-15 0600.mdb.partial.lock"),
                          QStringLiteral("orvane 2026-12-15 2214.mdb"),
                          QStringLiteral("other 2026-12-13 0700.mdb.partial")}));
    QCOMPARE(SafetyFixture::rowCount(shelf.path() + QStringLiteral("/orvane 2026-12-15 2214.mdb")),
             300);
}

// What happens between opening the logbook and waiting for its backup. It stands outside the
// unnamed namespace and the class because Q_DECLARE_METATYPE, needed to use it as a test column,
// belongs at global scope.
enum class AtTheGate { Started, WaitedFor, ClosedFirst, OtherOpenedFirst };
Q_DECLARE_METATYPE(AtTheGate)

void TestBackups::waitsAtItsGate_data()
{
    QTest::addColumn<AtTheGate>("next");
    QTest::addColumn<int>("backups");
    QTest::newRow("let through") << AtTheGate::Started << 1;
    // Waiting for the backup means wanting it now.
    QTest::newRow("waited for") << AtTheGate::WaitedFor << 1;
    QTest::newRow("logbook closed first") << AtTheGate::ClosedFirst << 0;
    // The first logbook's start is stale; the other waits at the gate anew.
    QTest::newRow("another opened first") << AtTheGate::OtherOpenedFirst << 0;
}

void TestBackups::waitsAtItsGate()
{
    QFETCH(AtTheGate, next);
    QFETCH(int, backups);
    TestConfig config;
    QTemporaryDir folder;
    const QString shelf = folder.path() + QStringLiteral("/backups");
    const QString path = StoreFixture::createLogbook(folder.path(), 50);

    DataControl data;
    AutomaticBackups automatic(data, shelf);
    automatic.setClock([] { return day1(); });
    QList<std::function<void()>> held;
    // Keeps each start instead of running it, so the test decides when, or whether, a backup may
    // begin.
    automatic.setStartGate([&held](std::function<void()> start) { held.append(start); });
    data.setDatabaseName(path);
    data.Refresh();
    QCOMPARE(held.size(), 1);
    // While the start is held, not even the shelf's folder may be made.
    QVERIFY(!QFileInfo::exists(shelf));

    QTemporaryDir elsewhere;
    const QString other = StoreFixture::createLogbook(elsewhere.path(), 2);
    switch (next) {
    case AtTheGate::Started:
        held.first()();
        break;
    // Nothing is let through here; waitUntilIdle() below has to begin the held backup by itself.
    case AtTheGate::WaitedFor:
        break;
    case AtTheGate::ClosedFirst:
        data.Database().Close();
        // The start outlives the opening it was made for, so calling it now must do nothing.
        held.first()();
        break;
    case AtTheGate::OtherOpenedFirst:
        data.setDatabaseName(other);
        data.Refresh();
        // Each opening hands over a start of its own. Only the first, now stale, is called; the
        // second logbook's backup comes from waitUntilIdle() below, which is why the other logbook
        // ends with one and this one with none.
        QCOMPARE(held.size(), 2);
        held.first()();
        break;
    }
    QVERIFY(automatic.waitUntilIdle(30000));
    QCOMPARE(BackupShelf(shelf).backups(path).size(), backups);
    QCOMPARE(BackupShelf(shelf).backups(other).size(), next == AtTheGate::OtherOpenedFirst ? 1 : 0);
    if (backups == 1)
        QCOMPARE(SafetyFixture::rowCount(BackupShelf(shelf).backups(path).first().file), 50);
}

namespace {

// The threads of this process whose disk and processor priorities are the
// lowest there are.
QList<int> threadsAtTheLowestPriority()
{
    QList<int> lowest;
    // Linux keeps one directory here for each thread, named by its number. The listing also holds
    // . and .., which fail the conversion to a number and are skipped.
    const QStringList threads = QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs);
    for (const QString& name : threads) {
        bool number = false;
        const int thread = name.toInt(&number);
        if (!number)
            continue;
        // getpriority may return -1 as a real nice value, so only errno tells an error. It is
        // cleared for each thread, and one that ended since the listing is passed over.
        errno = 0;
        const int nice = getpriority(PRIO_PROCESS, id_t(thread));
        // The C library has no wrapper for this call. Given a thread's number, it answers for that
        // thread alone.
        const long io = syscall(SYS_ioprio_get, IOPRIO_WHO_PROCESS, thread);
        // Both have to hold: 19 is the weakest nice value, and the idle class gets the disk only
        // when no one else wants it.
        if (errno == 0 && nice == 19 && io >= 0 && IOPRIO_PRIO_CLASS(io) == IOPRIO_CLASS_IDLE)
            lowest.append(thread);
    }
    return lowest;
}

} // namespace

void TestBackups::copiesAtTheLowestPriority()
{
    TestConfig config;
    QTemporaryDir folder;
    const QString shelf = folder.path() + QStringLiteral("/backups");
    const QString path = StoreFixture::createLogbook(folder.path(), 2000);

    // Linux keeps nice values per thread, and 0 means the calling one. Read before the copy
    // begins, for comparison while it runs.
    const int ownNice = getpriority(PRIO_PROCESS, 0);
    DataControl data;
    AutomaticBackups backups(data, shelf);
    backups.setClock([] { return day1(); });
    // A copy slow enough to be looked at while it runs.
    backups.setPace({1, 200, 200});
    data.setDatabaseName(path);
    data.Refresh();
    // The copying thread starts in its own time, so the count is tried again until exactly one
    // shows.
    QTRY_COMPARE_WITH_TIMEOUT(threadsAtTheLowestPriority().size(), 1, 30000);
    // The window's thread keeps its own.
    QVERIFY(!threadsAtTheLowestPriority().contains(int(syscall(SYS_gettid))));
    QCOMPARE(getpriority(PRIO_PROCESS, 0), ownNice);
    backups.cancel();
    // Checked once, without retrying: cancel() must not return while the copying thread still runs
    // at that priority.
    QCOMPARE(threadsAtTheLowestPriority().size(), 0);
}

QTEST_MAIN(TestBackups)
#include "tst_backups.moc"
