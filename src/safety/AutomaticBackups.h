#pragma once

#include "BackupShelf.h"
#include "LogbookObserver.h"
#include "OnlineBackup.h"

#include <QDateTime>
#include <QString>
#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

namespace orvane {

class DataControl;

// Makes a backup of each logbook the data control opens for writing, when
// one is due (BackupShelf), in a thread of its own so that opening never
// waits for it; the thread reads and writes at the lowest priority the
// system offers, behind everything the diver does. One backup runs at a
// time; closing the logbook (also to open another) cancels the one under
// way or waiting to start, and so does destruction.
class AutomaticBackups : public LogbookObserver
{
public:
    explicit AutomaticBackups(DataControl& data, QString folder = BackupShelf::defaultFolder());
    ~AutomaticBackups() override;

    AutomaticBackups(const AutomaticBackups&) = delete;
    AutomaticBackups& operator=(const AutomaticBackups&) = delete;

    const BackupShelf& shelf() const { return m_shelf; }

    // Told, on the backup's thread, when a backup could not be made: the
    // text says which logbook and why. Nothing is told for a success or a
    // skip.
    void setFailureHandler(std::function<void(const QString& text)> handler);

    // For tests and benchmarks: the clock that names backups and decides
    // whether one was made today, and the pace of the copy.
    void setClock(std::function<QDateTime()> clock);
    void setPace(const OnlineBackup::Pace& pace) { m_pace = pace; }

    // Decides when a backup begins: given the start, it calls it then (on
    // this object's thread), or never. Without one a backup begins as the
    // logbook opens; the window holds it back until it is up and idle, so
    // that the copy's reading never slows the start.
    using StartGate = std::function<void(std::function<void()> start)>;
    void setStartGate(StartGate gate) { m_gate = std::move(gate); }

    // Waits for the backup under way, if any; one waiting at the gate begins
    // at once. Returns false on timeout.
    bool waitUntilIdle(int timeoutMs);
    // Stops the backup under way, leaving nothing of it.
    void cancel();

    void logbookOpened(const QString& path) override;
    // The copy's own connection would keep the logbook's write-ahead log
    // from being merged into it as it closes (File > Save copies the file
    // then): the backup under way stops, to be made at a later open.
    void logbookClosing() override { cancel(); }

private:
    void begin(QString logbook);
    void run(const QString& logbook, const QDateTime& now);

    DataControl& m_data;
    BackupShelf m_shelf;
    std::function<QDateTime()> m_clock;
    StartGate m_gate;
    QString m_waiting; // the logbook whose backup waits at the gate
    quint64 m_opening = 0; // tells a start at the gate whether it is still wanted
    OnlineBackup::Pace m_pace;
    std::mutex m_failureMutex;
    std::function<void(const QString&)> m_failure;
    std::thread m_worker;
    std::atomic<bool> m_cancel{false};
    std::atomic<bool> m_running{false};
};

} // namespace orvane
