#include "LogbookPrefetch.h"

#include "SerialWorker.h"

namespace orvane {

LogbookPrefetch::LogbookPrefetch(const QString& path, SerialWorker* worker)
    : LogbookPrefetch([path] { return path; }, worker)
{
}

LogbookPrefetch::LogbookPrefetch(std::function<QString()> path, SerialWorker* worker)
{
    auto open = [path = std::move(path)] {
        Opening opening;
        opening.path = path();
        // Stamped before it is opened: a change made while it is read
        // shows as a change.
        opening.stamp = FileStamp::of(opening.path);
        if (!opening.stamp.exists())
            return opening;
        try {
            auto opened = std::make_unique<OpenedLogbook>();
            opened->file
                = std::make_unique<LogbookFile>(opening.path, LogbookFile::Access::ReadWrite);
            opened->hasFirst = opened->file->first(&opened->first);
            opening.opened = std::move(opened);
        } catch (const RuntimeError&) {
            // Left for the record set to find again, and to report.
        }
        return opening;
    };
    m_opening = SerialWorker::runOn(worker, std::move(open));
}

LogbookPrefetch::~LogbookPrefetch()
{
    if (m_opening.valid())
        m_opening.wait();
}

bool LogbookPrefetch::isRead() const
{
    return SerialWorker::isDone(m_opening);
}

std::unique_ptr<OpenedLogbook> LogbookPrefetch::take(const QString& path)
{
    if (!m_opening.valid())
        return nullptr;
    Opening opening = m_opening.get();
    if (!opening.opened || path != opening.path || FileStamp::of(path) != opening.stamp)
        return nullptr;
    return std::move(opening.opened);
}

} // namespace orvane
