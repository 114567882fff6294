#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>

namespace orvane {

// Runs jobs one after another on a thread of its own. The start of the
// program reads its files this way while the window is built: one worker
// beside the window's own thread keeps two threads busy on two cores, where
// a thread for each job would leave the window's thread waiting its turn.
class SerialWorker
{
public:
    SerialWorker();
    // Runs every job still queued, then ends the thread.
    ~SerialWorker();

    SerialWorker(const SerialWorker&) = delete;
    SerialWorker& operator=(const SerialWorker&) = delete;

    // Queues job; its result (or what it throws) comes through the future.
    template <typename Job> auto run(Job job) -> std::future<std::invoke_result_t<Job>>
    {
        using Result = std::invoke_result_t<Job>;
        auto task = std::make_shared<std::packaged_task<Result()>>(std::move(job));
        std::future<Result> result = task->get_future();
        queue([task] { (*task)(); });
        return result;
    }

    // Runs job on worker, or on a thread of its own without one.
    template <typename Job>
    static auto runOn(SerialWorker* worker, Job job) -> std::future<std::invoke_result_t<Job>>
    {
        return worker ? worker->run(std::move(job))
                      : std::async(std::launch::async, std::move(job));
    }

    // Whether a future from run() has its result (true for one never given).
    template <typename Result> static bool isDone(const std::future<Result>& result)
    {
        return !result.valid()
            || result.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    }

private:
    void queue(std::function<void()> job);
    void work();

    std::mutex m_mutex;
    std::condition_variable m_queued;
    std::deque<std::function<void()>> m_jobs;
    bool m_ending = false;
    std::thread m_thread;
};

} // namespace orvane
