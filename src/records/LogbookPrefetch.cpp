/*
 * Opens a logbook and reads its first row ahead of the record set. Both constructors give
 * m_opening a function for the path and openEarly to run on it; isRead and take then ask m_opening
 * for the outcome.
 */
#include "LogbookPrefetch.h"

namespace orvane {

namespace {

std::unique_ptr<OpenedLogbook> openEarly(const QString& path)
{
    try {
        auto opened = std::make_unique<OpenedLogbook>();
        opened->file = std::make_unique<LogbookFile>(path, LogbookFile::Access::ReadWrite);
        // False for a logbook without rows, which is still handed over as opened.
        opened->hasFirst = opened->file->first(&opened->first);
        return opened;
    } catch (const RuntimeError&) {
        // Left for the record set to find again, and to report.
        return nullptr;
    }
}

} // namespace

LogbookPrefetch::LogbookPrefetch(const QString& path, SerialWorker* worker)
    : LogbookPrefetch([path] { return path; }, worker)
{
}

LogbookPrefetch::LogbookPrefetch(std::function<QString()> path, SerialWorker* worker)
    : m_opening(std::move(path), openEarly, worker)
{
}

bool LogbookPrefetch::isRead() const
{
    return m_opening.isDone();
}

std::unique_ptr<OpenedLogbook> LogbookPrefetch::take(const QString& path)
{
    return m_opening.take(path);
}

} // namespace orvane
