/*
 * Lets one program at a time write a logbook, through a QLockFile whose name comes from the
 * logbook file. take() has three results: a lease with the lock, a lease without one when no lock
 * file can be made, and a null pointer when another program holds it. source() wraps take() for
 * callers that know only WriterLease, and destroying the lease releases the lock.
 */
#include "LogbookLock.h"

#include "LogbookIdentity.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

namespace orvane {

LogbookLock::LogbookLock(std::unique_ptr<QLockFile> file)
    : m_file(std::move(file))
{
}

LogbookLock::~LogbookLock() = default;

QString LogbookLock::lockFilePath(const QString& path)
{
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)
        + QStringLiteral("/orvane/") + LogbookIdentity::fileKey(path) + QStringLiteral(".lock");
}

std::unique_ptr<LogbookLock> LogbookLock::take(const QString& path, QString* refusal)
{
    const QString lockPath = lockFilePath(path);
    if (!QDir().mkpath(QFileInfo(lockPath).absolutePath())) {
        qWarning("No folder for the logbook lock %s; the logbook is not locked",
                 qPrintable(lockPath));
        return std::unique_ptr<LogbookLock>(new LogbookLock(nullptr));
    }
    auto file = std::make_unique<QLockFile>(lockPath);
    // A lock is never stale by age: the logbook may stay open for days. A
    // lock whose process is gone is stale all the same.
    file->setStaleLockTime(0);
    if (file->tryLock(0))
        return std::unique_ptr<LogbookLock>(new LogbookLock(std::move(file)));

    // LockFailedError means that someone else holds the lock; other errors mean that the lock file
    // could not be made.
    if (file->error() != QLockFile::LockFailedError) {
        qWarning("The logbook lock %s cannot be made; the logbook is not locked",
                 qPrintable(lockPath));
        return std::unique_ptr<LogbookLock>(new LogbookLock(nullptr));
    }
    if (refusal) {
        qint64 pid = 0;
        QString host;
        QString program;
        // The holder may have let go by now, so the message can do without the process number.
        if (file->getLockInfo(&pid, &host, &program))
            *refusal = QStringLiteral("another Orvane (process %1) is using it.").arg(pid);
        else
            *refusal = QStringLiteral("another Orvane is using it.");
    }
    return nullptr;
}

WriterLeaseSource LogbookLock::source()
{
    return [](const QString& path, QString* refusal) -> std::unique_ptr<WriterLease> {
        return take(path, refusal);
    };
}

} // namespace orvane
