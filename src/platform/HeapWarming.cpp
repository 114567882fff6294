#include "HeapWarming.h"

#include "SerialWorker.h"

#include <cstdlib>
#include <vector>

namespace orvane {

namespace {

constexpr std::size_t PageSize = 4096;

} // namespace

HeapWarming::HeapWarming(SerialWorker& worker, std::size_t bytes)
    : m_fence(nullptr, &std::free)
{
    // Taken in order, so that the worker gives back first what the heap
    // would have handed out first.
    auto blocks = std::make_shared<std::vector<char*>>();
    for (std::size_t taken = 0; taken < bytes; taken += BlockSize) {
        if (char* block = static_cast<char*>(std::malloc(BlockSize)))
            blocks->push_back(block);
    }
    m_fence.reset(static_cast<char*>(std::malloc(BlockSize)));
    m_given = worker.run([blocks] {
        for (char* block : *blocks) {
            // Volatile, or the compiler drops writes to memory about to be freed.
            volatile char* page = block;
            for (std::size_t offset = 0; offset < BlockSize; offset += PageSize)
                page[offset] = 0;
            std::free(block);
        }
    }).share();
}

HeapWarming::~HeapWarming() = default;

void HeapWarming::wait() const
{
    m_given.wait();
}

} // namespace orvane
