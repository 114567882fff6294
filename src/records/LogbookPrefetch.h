#pragma once

#include "EarlyReading.h"
#include "LogbookFile.h"

#include <QString>
#include <functional>
#include <memory>

namespace orvane {

// A logbook opened for reading and writing, with its first dive read.
struct OpenedLogbook
{
    std::unique_ptr<LogbookFile> file;
    bool hasFirst = false;
    LogbookRow first;
};

// Opens a logbook and reads its first dive on a worker thread while the
// window is being built, so that the start does not wait for the file.
// Nothing is asked of the diver and nothing is written: the right to write
// is still asked for when the record set opens, which takes this early
// opening only if it may write and the file is the one opened here,
// unchanged since. Whatever goes wrong here is left for that opening to
// find again and report.
class LogbookPrefetch
{
public:
    // On the given worker, after what it was given before; on a thread of
    // its own without one.
    explicit LogbookPrefetch(const QString& path, SerialWorker* worker = nullptr);
    // The same, for the logbook that path() names when the worker gets to
    // it: reading the name (a setting) is then the worker's work too. path
    // runs on the worker and must not throw.
    explicit LogbookPrefetch(std::function<QString()> path, SerialWorker* worker = nullptr);

    // Whether the worker is through with the file.
    bool isRead() const;

    // The logbook at path as the worker opened it; nothing when the worker
    // opened another file or failed, or the file has changed since.
    std::unique_ptr<OpenedLogbook> take(const QString& path);

private:
    EarlyReading<std::unique_ptr<OpenedLogbook>> m_opening;
};

} // namespace orvane
