#pragma once

#include "FileStamp.h"
#include "SerialWorker.h"

#include <QString>
#include <functional>
#include <future>
#include <utility>

namespace orvane {

// A file read on a worker thread before it is needed, and handed over only
// while it is still the file the reader wants: the same name, unchanged
// since (its stamp taken just before it was read). The start reads its
// logbook and its background picture this way while the window is built.
//
// Result is what a reading gives, its default value meaning nothing (a null
// pointer, a null picture); the reading gives that too when it fails, and
// leaves the failure for the ordinary reading to find again and report.
template <typename Result> class EarlyReading
{
public:
    // name gives the file's name on the worker, when the worker gets to it
    // (a setting, say); read reads the file there. Neither may throw. On
    // the given worker, after what it was given before; on a thread of its
    // own without one.
    EarlyReading(std::function<QString()> name, std::function<Result(const QString&)> read,
                 SerialWorker* worker)
    {
        auto early = [name = std::move(name), read = std::move(read)] {
            Reading reading;
            reading.name = name();
            // Stamped before it is read: a change made while it is read
            // shows as a change.
            reading.stamp = FileStamp::of(reading.name);
            if (reading.stamp.exists())
                reading.result = read(reading.name);
            return reading;
        };
        m_reading = SerialWorker::runOn(worker, std::move(early));
    }
    // Waits for the worker, if it is still reading.
    ~EarlyReading()
    {
        if (m_reading.valid())
            m_reading.wait();
    }

    EarlyReading(const EarlyReading&) = delete;
    EarlyReading& operator=(const EarlyReading&) = delete;

    // Whether the worker is through with the file.
    bool isDone() const { return SerialWorker::isDone(m_reading); }

    // What was read from name, if it is the file read early and unchanged
    // since; nothing otherwise. Only the first call may take it.
    Result take(const QString& name)
    {
        if (!m_reading.valid())
            return Result();
        Reading reading = m_reading.get();
        if (name != reading.name || FileStamp::of(name) != reading.stamp)
            return Result();
        return std::move(reading.result);
    }

private:
    struct Reading
    {
        QString name;
        FileStamp stamp;
        Result result{};
    };

    std::future<Reading> m_reading;
};

} // namespace orvane
