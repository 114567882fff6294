#include "SiteReader.h"

#include "ListCache.h"
#include "LogbookFingerprint.h"
#include "ReadOnlyLogbook.h"

#include <QFileInfo>
#include <QMutex>
#include <QThread>
#include <QWaitCondition>

namespace orvane {

namespace {

// Readings held by a test wait here before they open the logbook.
QMutex holdLock;
QWaitCondition holdReleased;
int holds = 0;

void waitWhileHeld(const std::atomic_bool& cancel)
{
    QMutexLocker locker(&holdLock);
    while (holds > 0 && !cancel.load())
        holdReleased.wait(&holdLock, 20);
}

// The sites from the dive list's slim copy when it holds the logbook as it
// is now; nothing when it does not, or cannot be read (it is only a cache).
std::optional<std::vector<DiveSite>> fromListCopy(const QString& logbookPath,
                                                  const std::atomic_bool& cancel)
{
    try {
        const QString copyPath = ListCache::pathFor(logbookPath);
        if (!QFileInfo::exists(copyPath))
            return std::nullopt;
        const ReadOnlyLogbook copy(copyPath);
        return DiveSites::readCopy(copy, LogbookFingerprint::of(logbookPath), &cancel);
    } catch (const RuntimeError&) {
        return std::nullopt;
    }
}

} // namespace

SiteReader::HoldForTesting::HoldForTesting()
{
    QMutexLocker locker(&holdLock);
    ++holds;
}

SiteReader::HoldForTesting::~HoldForTesting()
{
    QMutexLocker locker(&holdLock);
    --holds;
    holdReleased.wakeAll();
}

SiteReader::SiteReader(QObject* parent)
    : QObject(parent)
{
}

SiteReader::~SiteReader()
{
    if (!m_thread)
        return;
    m_cancel->store(true);
    m_thread->wait();
    delete m_thread;
}

void SiteReader::read(const QString& logbookPath)
{
    m_path = logbookPath;
    if (m_thread) {
        // What is being read may already be out of date.
        m_again = true;
        return;
    }
    start();
}

void SiteReader::start()
{
    m_again = false;
    m_cancel = std::make_shared<std::atomic_bool>(false);
    m_sites = std::make_shared<std::vector<DiveSite>>();
    m_failure = std::make_shared<std::unique_ptr<RuntimeError>>();
    m_thread
        = QThread::create([path = m_path, cancel = m_cancel, sites = m_sites, failure = m_failure] {
              waitWhileHeld(*cancel);
              if (cancel->load())
                  return;
              try {
                  if (auto copied = fromListCopy(path, *cancel)) {
                      *sites = std::move(*copied);
                      return;
                  }
                  const ReadOnlyLogbook logbook(path);
                  *sites = DiveSites::read(logbook, cancel.get());
              } catch (const RuntimeError& error) {
                  *failure = std::make_unique<RuntimeError>(error);
              }
          });
    connect(m_thread, &QThread::finished, this, &SiteReader::finished);
    m_thread->start();
}

void SiteReader::finished()
{
    m_thread->deleteLater();
    m_thread = nullptr;
    if (m_again) {
        start();
        return;
    }
    if (*m_failure)
        emit failed(**m_failure);
    else
        emit sitesRead(*m_sites);
}

} // namespace orvane
