// kestrel::Condition over an automatic-reset event, with a gate that broadcast holds while it
// signals the waiters one by one.
#include "kestrelCore/Condition.h"

#include <atomic>
#include <new>

#include "LocalEvent.h"
#include "kestrel/Guard.h"
#include "kestrel/OnFailure.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Interlocked.h"

namespace kestrel {

const char16_t* const Condition::ClassName = u"Condition";

namespace {
constexpr unsigned int kSectionLockWait = 60000;
constexpr int kBroadcastPause = 10;
}  // namespace

Condition::Condition(ForcedCriticalSection& externalLock) : m_external(externalLock) {
    guarded(ClassName, u"Condition()", [this] { createCondition(); });
}

Condition::~Condition() {
    guardedDestructor(ClassName, [this] { closeCondition(); });
}

void Condition::createCondition() {
    guarded(ClassName, u"createCondition", [this] {
        auto* event = new (std::nothrow) detail::LocalEvent;
        if (event == nullptr || event->create() != 0) {
            delete event;
            throw Exception(u"Failed to create condition.");
        }
        m_event = event;
    });
}

void Condition::closeCondition() {
    guarded(ClassName, u"closeCondition", [this] {
        if (m_event != nullptr) {
            m_event->destroy();
            delete m_event;
            m_event = nullptr;
        }
    });
}

void Condition::signal() {
    guarded(ClassName, u"signal", [this] {
        if (m_event->set() != 0) {
            throw Exception(u"Failed to set event.");
        }
    });
}

// Each signal releases one waiter, which takes itself off the count once awake, so the loop
// ends when every waiter of the moment has woken.
void Condition::broadcast() {
    guarded(ClassName, u"broadcast", [this] {
        Guard<ForcedCriticalSection> gate(m_gate);
        while (std::atomic_ref<std::int32_t>(m_waiters).load() > 0) {
            signal();
            Sleep(kBroadcastPause);
        }
    });
}

// The waiter counts itself while it still holds the external lock: a thread that changes the state
// under that lock and then broadcasts finds it counted, so the wake-up cannot fall between the
// waiter letting the lock go and its count. A broadcast wakes only counted waiters.
bool Condition::wait(int milliseconds) {
    return guarded(ClassName, u"wait", [&] {
        // Passing the gate waits for a broadcast in progress to end; the broadcast needs neither
        // the external lock nor this waiter to finish.
        m_gate.lock(kSectionLockWait, true);
        m_gate.unlock();
        forced::VltInterlockedIncrement(m_waiters);
        m_external.unlock();
        bool signalled = false;
        {
            OnFailure relock([this] { m_external.lock(kSectionLockWait, true); });
            OnFailure uncount([this] { forced::VltInterlockedDecrement(m_waiters); });
            signalled = m_event->wait(milliseconds);
        }
        forced::VltInterlockedDecrement(m_waiters);
        m_external.lock(kSectionLockWait, true);
        return signalled;
    });
}

}  // namespace kestrel
