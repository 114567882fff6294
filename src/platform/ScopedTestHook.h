#pragma once

#include <utility>

namespace orvane {

// A test's stand-in for a dialog or a setting of the system, installed into
// its slot for as long as the object lives; the one it replaced comes back
// when it goes, however the test ends. Each hook is a small class of this
// kind beside the code it stands in for, constructed with that code's slot.
template <typename Hook> class ScopedTestHook
{
public:
    ScopedTestHook(const ScopedTestHook&) = delete;
    ScopedTestHook& operator=(const ScopedTestHook&) = delete;

protected:
    ScopedTestHook(Hook& slot, Hook hook)
        : m_slot(slot)
        , m_previous(std::exchange(slot, std::move(hook)))
    {
    }
    ~ScopedTestHook() { m_slot = std::move(m_previous); }

private:
    Hook& m_slot;
    Hook m_previous;
};

} // namespace orvane
