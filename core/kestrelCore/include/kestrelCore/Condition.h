// kestrel::Condition: a condition that the threads of one process wait on while holding an
// external lock.
#pragma once

#include <cstdint>

#include "kestrelCore/CriticalSection.h"

namespace kestrel {

namespace detail {
class LocalEvent;
}

class Condition {
public:
    static const char16_t* const ClassName;  // "Condition"

    // Waiters hold externalLock when they call wait, and hold it again when wait returns.
    explicit Condition(ForcedCriticalSection& externalLock);
    ~Condition();
    Condition(const Condition&) = delete;
    Condition& operator=(const Condition&) = delete;

    // Releases one waiter; with none waiting, the next wait returns at once.
    void signal();
    // Releases every thread that was waiting when it began; threads that start waiting meanwhile
    // wait for the next signal.
    void broadcast();
    // Lets the external lock go, waits at most that long (negative: without limit) and takes
    // the lock again. Answers whether it was signalled.
    bool wait(int milliseconds);

private:
    void createCondition();
    void closeCondition();

    ForcedCriticalSection& m_external;
    ForcedCriticalSection m_gate;  // held by broadcast, so that no new waiter slips in
    detail::LocalEvent* m_event = nullptr;
    std::int32_t m_waiters = 0;  // changed only by interlocked operations
};

}  // namespace kestrel
