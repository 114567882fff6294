#pragma once

#include <cstddef>
#include <future>
#include <memory>

namespace orvane {

class SerialWorker;

// The system gives a program each new page of memory only when the program
// first writes to it, and the writing thread waits while the page is found
// and cleared: about 11 µs a page on the virtual machines we measure on,
// 300 pages while the window is built and first painted. Heap taken here,
// written once on the worker and given back there, is what the heap hands
// out next on this thread, so the window's thread finds its pages already
// in place.
class HeapWarming
{
public:
    // Below the size the C library maps on its own, so that blocks come
    // from the heap and stay in it when freed.
    static constexpr std::size_t BlockSize = 32 * 1024;

    // Takes about bytes from the heap now, on this thread, and queues on
    // worker the job that writes each of their pages and frees them.
    HeapWarming(SerialWorker& worker, std::size_t bytes);
    ~HeapWarming();

    HeapWarming(const HeapWarming&) = delete;
    HeapWarming& operator=(const HeapWarming&) = delete;

    // Waits until the worker has given the blocks back.
    void wait() const;

private:
    // One more block, kept while this lives: freed blocks at the end of
    // the heap would join its free top, which the C library hands back to
    // the system when it grows large, warmed pages and all.
    std::unique_ptr<char, void (*)(void*)> m_fence;
    std::shared_future<void> m_given;
};

} // namespace orvane
