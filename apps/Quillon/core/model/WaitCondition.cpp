// WaitCondition: a condition with its own lock and a remembered signal.
#include "core/model/WaitCondition.h"

#include "kestrel/Guard.h"
#include "kestrelCore/CatchProtocol.h"

namespace {
// Pairs a condition with a flag under one lock: signal and broadcast set the flag before waking,
// and wait answers it, so a waiter learns whether it was signalled or merely woken or timed out.
// Only Reset clears the flag.
constexpr const char16_t* kWaitConditionClass = u"WaitCondition";
using LockGuard = kestrel::Guard<kestrel::ForcedCriticalSection>;
}  // namespace

WaitCondition::WaitCondition() : m_condition(m_lock) {}

WaitCondition::~WaitCondition() = default;

void WaitCondition::signal() {
    kestrel::guarded(kWaitConditionClass, u"signal", [&] {
        LockGuard guard(m_lock);
        m_signalled = true;
        m_condition.signal();
    });
}

void WaitCondition::wake() {
    kestrel::guarded(kWaitConditionClass, u"wake", [&] {
        LockGuard guard(m_lock);
        m_condition.signal();
    });
}

void WaitCondition::broadcast() {
    kestrel::guarded(kWaitConditionClass, u"broadcast", [&] {
        LockGuard guard(m_lock);
        m_signalled = true;
        m_condition.broadcast();
    });
}

bool WaitCondition::wait(int milliseconds) {
    return kestrel::guarded(kWaitConditionClass, u"wait", [&] {
        LockGuard guard(m_lock);
        // Tested under the lock, so no signal can slip in between the test and the wait. There is
        // no loop: wake() ends the wait early with false.
        if (!m_signalled && milliseconds != 0) {
            m_condition.wait(milliseconds);
        }
        return m_signalled;
    });
}

void WaitCondition::Reset() {
    LockGuard guard(m_lock);
    m_signalled = false;
}
