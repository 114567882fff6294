#include "OnlineBackup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <chrono>
#include <sqlite3.h>
#include <thread>

namespace orvane::OnlineBackup {

namespace {

// Sleeps in short slices so that a cancel is noticed at once.
void pause(int ms, const std::atomic<bool>& cancel)
{
    using namespace std::chrono;
    const auto until = steady_clock::now() + milliseconds(ms);
    while (!cancel && steady_clock::now() < until)
        std::this_thread::sleep_for(std::min<milliseconds>(milliseconds(5), milliseconds(ms)));
}

QString lastError(sqlite3* db)
{
    return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
}

void removeWithJournal(const QString& path)
{
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-journal"));
}

QString lockPath(const QString& partial)
{
    return partial + QStringLiteral(".lock");
}

} // namespace

Outcome copy(const QString& logbook, const QString& target, const std::atomic<bool>& cancel,
             QString* error, const Pace& pace)
{
    const QString partial = target + QStringLiteral(".partial");
    // Held until the copy is renamed or removed; without it (a folder that
    // takes no lock file) the copy is made all the same.
    QLockFile making(lockPath(partial));
    making.setStaleLockTime(0);
    making.tryLock(0);
    removeWithJournal(partial);

    sqlite3* source = nullptr;
    sqlite3* copy = nullptr;
    Outcome outcome = Outcome::Failed;
    QString reason;
    auto close = [&] {
        sqlite3_close_v2(source);
        sqlite3_close_v2(copy);
        source = copy = nullptr;
    };

    if (sqlite3_open_v2(QFile::encodeName(logbook).constData(), &source, SQLITE_OPEN_READONLY,
                        nullptr)
        != SQLITE_OK) {
        reason = lastError(source);
    } else if (sqlite3_open_v2(QFile::encodeName(partial).constData(), &copy,
                               SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
               != SQLITE_OK) {
        reason = lastError(copy);
    } else if (sqlite3_backup* backup = sqlite3_backup_init(copy, "main", source, "main")) {
        int rc = SQLITE_OK;
        while (!cancel) {
            rc = sqlite3_backup_step(backup, pace.pagesPerStep);
            if (rc == SQLITE_OK)
                pause(pace.pauseMs, cancel);
            else if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
                pause(pace.busyPauseMs, cancel);
            else
                break;
        }
        const int finish = sqlite3_backup_finish(backup);
        if (cancel) {
            outcome = Outcome::Cancelled;
        } else if (rc == SQLITE_DONE && finish == SQLITE_OK) {
            // The copy stands alone: no write-ahead log beside it.
            if (sqlite3_exec(copy, "PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr)
                == SQLITE_OK)
                outcome = Outcome::Done;
            else
                reason = lastError(copy);
        } else {
            reason = lastError(copy);
        }
    } else {
        reason = lastError(copy);
    }
    close();

    if (outcome == Outcome::Done) {
        if (!QFile::rename(partial, target)) {
            outcome = Outcome::Failed;
            reason = QStringLiteral("the finished copy could not be renamed to '%1'")
                         .arg(QDir::toNativeSeparators(target));
        }
    }
    if (outcome != Outcome::Done)
        removeWithJournal(partial);
    if (outcome == Outcome::Failed && error)
        *error = reason;
    return outcome;
}

bool removeIfStale(const QString& partial)
{
    QLockFile making(lockPath(partial));
    // Never stale by age: a paced copy of a large logbook takes its time. A
    // lock whose process is gone is taken over.
    making.setStaleLockTime(0);
    if (!making.tryLock(0))
        return false;
    removeWithJournal(partial);
    return !QFileInfo::exists(partial);
}

} // namespace orvane::OnlineBackup
