#include "AutomaticBackups.h"

#include "DataControl.h"
#include "RuntimeError.h"

#include <QDir>
#include <QElapsedTimer>
#include <chrono>

#ifdef Q_OS_LINUX
#include <linux/ioprio.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace orvane {

namespace {

// The calling thread reads and writes only when no one else wants the disk,
// and computes only when no one else wants the processor.
void lowestPriorityForThisThread()
{
#ifdef Q_OS_LINUX
    const auto thread = static_cast<int>(syscall(SYS_gettid));
    syscall(SYS_ioprio_set, IOPRIO_WHO_PROCESS, thread, IOPRIO_PRIO_VALUE(IOPRIO_CLASS_IDLE, 0));
    setpriority(PRIO_PROCESS, static_cast<id_t>(thread), 19);
#endif
}

} // namespace

AutomaticBackups::AutomaticBackups(DataControl& data, QString folder)
    : m_data(data)
    , m_shelf(std::move(folder))
    , m_clock([] { return QDateTime::currentDateTime(); })
{
    m_data.addObserver(this);
}

AutomaticBackups::~AutomaticBackups()
{
    m_data.removeObserver(this);
    cancel();
}

void AutomaticBackups::setFailureHandler(std::function<void(const QString&)> handler)
{
    const std::lock_guard<std::mutex> guard(m_failureMutex);
    m_failure = std::move(handler);
}

void AutomaticBackups::setClock(std::function<QDateTime()> clock)
{
    m_clock = std::move(clock);
}

void AutomaticBackups::cancel()
{
    ++m_opening;
    m_waiting.clear();
    m_cancel = true;
    if (m_worker.joinable())
        m_worker.join();
    m_cancel = false;
}

bool AutomaticBackups::waitUntilIdle(int timeoutMs)
{
    if (!m_waiting.isEmpty())
        begin(m_waiting);
    QElapsedTimer timer;
    timer.start();
    while (m_running) {
        if (timer.elapsed() > timeoutMs)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (m_worker.joinable())
        m_worker.join();
    return true;
}

void AutomaticBackups::logbookOpened(const QString& path)
{
    // A logbook that another Orvane writes is backed up there; a backup
    // opened as a logbook needs no backup of its own.
    if (m_data.isReadOnly() || m_shelf.holds(path))
        return;
    cancel();
    if (!m_gate) {
        begin(path);
        return;
    }
    m_waiting = path;
    m_gate([this, opening = m_opening] {
        if (opening == m_opening && !m_waiting.isEmpty())
            begin(m_waiting);
    });
}

void AutomaticBackups::begin(QString logbook)
{
    m_waiting.clear();
    m_running = true;
    m_worker = std::thread([this, logbook = std::move(logbook), now = m_clock()] {
        lowestPriorityForThisThread();
        run(logbook, now);
        m_running = false;
    });
}

void AutomaticBackups::run(const QString& logbook, const QDateTime& now)
{
    QString failure;
    try {
        if (!m_shelf.isDue(logbook, now))
            return;
        if (!QDir().mkpath(m_shelf.folder())) {
            failure = QStringLiteral("the folder '%1' cannot be made")
                          .arg(QDir::toNativeSeparators(m_shelf.folder()));
        } else {
            // Copies cut short by a crash or a power cut would fill the disk
            // over the months: they go before a new one is made.
            for (const QString& partial : m_shelf.partialCopies(logbook))
                OnlineBackup::removeIfStale(partial);
            // Taken before the copy: a change made while it runs makes the
            // next open back up again.
            BackupShelf::Backup backup{m_shelf.newBackupPath(logbook, now), now,
                                       BackupShelf::fingerprint(logbook)};
            QString error;
            switch (OnlineBackup::copy(logbook, backup.file, m_cancel, &error, m_pace)) {
            case OnlineBackup::Outcome::Done:
                m_shelf.record(logbook, backup);
                break;
            case OnlineBackup::Outcome::Cancelled:
                break;
            case OnlineBackup::Outcome::Failed:
                failure = error;
                break;
            }
        }
    } catch (const RuntimeError& error) {
        failure = error.text();
    }
    if (failure.isEmpty())
        return;
    const QString text = QStringLiteral("No backup of '%1' could be made today: %2.")
                             .arg(QDir::toNativeSeparators(logbook), failure);
    qWarning("%s", qPrintable(text));
    const std::lock_guard<std::mutex> guard(m_failureMutex);
    if (m_failure)
        m_failure(text);
}

} // namespace orvane
