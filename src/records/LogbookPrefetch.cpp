#include "LogbookPrefetch.h"

#include "SerialWorker.h"

namespace orvane {

LogbookPrefetch::LogbookPrefetch(const QString& path, SerialWorker* worker)
    : m_path(path)
    , m_stamp(FileStamp::of(path))
{
    if (!m_stamp.exists())
        return;
    auto open = [path]() -> std::unique_ptr<OpenedLogbook> {
        try {
            auto opened = std::make_unique<OpenedLogbook>();
            opened->file = std::make_unique<LogbookFile>(path, LogbookFile::Access::ReadWrite);
            opened->hasFirst = opened->file->first(&opened->first);
            return opened;
        } catch (const RuntimeError&) {
            return nullptr;
        }
    };
    m_opened = SerialWorker::runOn(worker, std::move(open));
}

LogbookPrefetch::~LogbookPrefetch()
{
    if (m_opened.valid())
        m_opened.wait();
}

bool LogbookPrefetch::isRead() const
{
    return SerialWorker::isDone(m_opened);
}

std::unique_ptr<OpenedLogbook> LogbookPrefetch::take(const QString& path)
{
    if (!m_opened.valid())
        return nullptr;
    std::unique_ptr<OpenedLogbook> opened = m_opened.get();
    if (!opened || path != m_path || FileStamp::of(path) != m_stamp)
        return nullptr;
    return opened;
}

} // namespace orvane
