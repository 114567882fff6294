/*
 * Feeds one thread from a mutex-guarded queue, so jobs run singly, in the order queued. m_thread
 * must stay the last member, because work() uses the others as soon as it starts.
 */
#include "SerialWorker.h"

namespace orvane {

SerialWorker::SerialWorker()
    : m_thread([this] { work(); })
{
}

SerialWorker::~SerialWorker()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_ending = true;
    }
    m_queued.notify_one();
    m_thread.join();
}

void SerialWorker::queue(std::function<void()> job)
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    m_queued.notify_one();
}

void SerialWorker::work()
{
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_queued.wait(lock, [this] { return m_ending || !m_jobs.empty(); });
            // The ending flag alone does not stop the loop; jobs left over run first.
            if (m_jobs.empty())
                return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        // Runs with the lock released, so a long job does not block queue().
        job();
    }
}

} // namespace orvane
