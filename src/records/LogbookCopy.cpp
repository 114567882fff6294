/*
 * Copies a logbook through SQLite's online backup into a temporary file, then renames that over
 * the target. copy checks both paths, opens the source for reading only and owns the temporary;
 * backUp fills the copy and closes it, so that the file is finished before the rename. Failures on
 * the way become RuntimeErrors that name the target, with a full disk told apart from the rest.
 */
#include "LogbookCopy.h"

#include "RecordErrors.h"
#include "RuntimeError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace orvane::LogbookCopy {

namespace {

constexpr int ErrFileAccess = 75;
constexpr int ErrPathNotFound = 76;
// How long the copy waits for another program to finish writing the source.
constexpr int BusyTimeoutMs = 5000;

const char* const SideFileSuffixes[] = {"-journal", "-wal", "-shm"};

struct Closer
{
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Connection = std::unique_ptr<sqlite3, Closer>;

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

RuntimeError cannotWrite(const QString& to, const QString& cause)
{
    return RuntimeError(
        ErrFileAccess,
        QStringLiteral("The logbook could not be saved as '%1': %2").arg(shown(to), cause));
}

bool outOfSpace(int rc, sqlite3* db)
{
    const int cause = sqlite3_system_errno(db);
    return (rc & 0xff) == SQLITE_FULL
        || ((rc & 0xff) == SQLITE_IOERR && (cause == ENOSPC || cause == EDQUOT || cause == EFBIG));
}

RuntimeError copyFailure(int rc, sqlite3* db, const QString& to)
{
    if (outOfSpace(rc, db))
        return RuntimeError(
            RecordErrors::DiskFull,
            QStringLiteral("Not enough space on disk to save the logbook as '%1'.").arg(shown(to)));
    return cannotWrite(to, QString::fromUtf8(sqlite3_errmsg(db)));
}

// Returns the handle even when opening failed, so that the caller can still read the error message
// from it.
Connection open(const QString& path, int flags, int* rc)
{
    sqlite3* db = nullptr;
    *rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr);
    Connection connection(db);
    if (db) {
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, BusyTimeoutMs);
    }
    return connection;
}

void removeSideFiles(const QString& path)
{
    for (const char* suffix : SideFileSuffixes)
        QFile::remove(path + QLatin1String(suffix));
}

// Makes the rename itself survive a power cut.
void syncFolder(const QString& folder)
{
    // The copy is already in place by now, so a folder that cannot be opened is passed over.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Runs the online backup from `source` into the file `copyPath`.
void backUp(sqlite3* source, const QString& copyPath, const QString& to)
{
    int rc = SQLITE_OK;
    // No CREATE flag is needed: the temporary already exists, and SQLite takes an empty file as an
    // empty database.
    Connection copy = open(copyPath, SQLITE_OPEN_READWRITE, &rc);
    if (rc != SQLITE_OK)
        throw copyFailure(rc, copy.get(), to);
    sqlite3_exec(copy.get(), "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
    sqlite3_backup* backup = sqlite3_backup_init(copy.get(), "main", source, "main");
    if (!backup)
        throw copyFailure(sqlite3_errcode(copy.get()), copy.get(), to);
    // -1 copies all remaining pages in one step, so success is SQLITE_DONE, not SQLITE_OK.
    rc = sqlite3_backup_step(backup, -1);
    // Finished before rc is looked at, so that no throw leaves the backup behind.
    // sqlite3_backup_finish does not report a step that was merely busy or locked, so both results
    // are needed.
    const int finished = sqlite3_backup_finish(backup);
    if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED)
        throw cannotWrite(to, QStringLiteral("another program kept the logbook locked."));
    if (rc != SQLITE_DONE)
        throw copyFailure(rc, copy.get(), to);
    if (finished != SQLITE_OK)
        throw copyFailure(finished, copy.get(), to);
    // The copy is one self-contained file, even of a logbook that another
    // program put in write-ahead mode.
    rc = sqlite3_exec(copy.get(), "PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throw copyFailure(rc, copy.get(), to);
    // Released to be closed by hand, because Closer drops the result of closing. When
    // sqlite3_close fails the handle is still open, so the message is read from it before
    // sqlite3_close_v2 lets it go.
    sqlite3* db = copy.release();
    rc = sqlite3_close(db);
    if (rc != SQLITE_OK) {
        const RuntimeError error = copyFailure(rc, db, to);
        sqlite3_close_v2(db);
        throw error;
    }
}

} // namespace

void copy(const QString& from, const QString& to)
{
    const QFileInfo source(from);
    if (!source.isFile())
        throw RecordErrors::fileNotFound(from);
    const QFileInfo target(to);
    const QString folder = target.absolutePath();
    if (!QDir(folder).exists())
        throw RuntimeError(ErrPathNotFound,
                           QStringLiteral("The logbook could not be saved as '%1': the folder "
                                          "'%2' does not exist.")
                               .arg(shown(to), shown(folder)));

    int rc = SQLITE_OK;
    Connection reader = open(from, SQLITE_OPEN_READONLY, &rc);
    if (rc != SQLITE_OK)
        throw RuntimeError(ErrFileAccess,
                           QStringLiteral("The logbook '%1' could not be read: %2")
                               .arg(shown(from), QString::fromUtf8(sqlite3_errstr(rc))));

    // Made in the target's own folder, because rename cannot cross file systems. For a target
    // dives.db the name is .dives.db- followed by six characters in place of the X's.
    QTemporaryFile temporary(folder + QStringLiteral("/.") + target.fileName()
                             + QStringLiteral("-XXXXXX"));
    if (!temporary.open())
        throw cannotWrite(to, temporary.errorString());
    temporary.close();
    const QString copyPath = temporary.fileName();
    // A logbook is an ordinary file, readable as its original is.
    temporary.setPermissions(source.permissions());
    try {
        backUp(reader.get(), copyPath, to);
    } catch (...) {
        // The temporary's destructor removes only the file itself, not what SQLite put beside it.
        removeSideFiles(copyPath);
        throw;
    }
    reader.reset();

    removeSideFiles(to);
    if (::rename(QFile::encodeName(copyPath).constData(), QFile::encodeName(to).constData()) != 0)
        throw cannotWrite(to, QString::fromLocal8Bit(strerror(errno)));
    // Turned off only after the rename, so that an earlier throw still removes the temporary.
    temporary.setAutoRemove(false);
    syncFolder(folder);
}

} // namespace orvane::LogbookCopy
