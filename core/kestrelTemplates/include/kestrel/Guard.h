// kestrel::Guard and kestrel::UnGuard: a scope that holds a lock, and an inner scope that lets it
// go and takes it back.
#pragma once

#include "kestrel/Throw.h"

namespace kestrel {

template <class L>
class UnGuard;

// Takes the lock (waiting as a 60000 ms lock call waits) and gives it back at the end of the
// scope if it was had. L is AutoCriticalSection, ForcedCriticalSection or PoolLock.
template <class L>
class Guard {
public:
    explicit Guard(L& lock) : m_lock(lock), m_locked(lock.lock(kWait, true)) {}
    ~Guard() {
        if (m_locked) {
            guardedDestructor(u"Guard", [this] { m_lock.unlock(); });
            m_locked = false;
        }
    }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

private:
    friend class UnGuard<L>;
    static constexpr unsigned int kWait = 60000;

    L& m_lock;
    bool m_locked;
};

// Lets a lock go for the rest of its scope and takes it back at the end, so that a call made
// inside never runs under the lock.
template <class L>
class UnGuard {
public:
    // The caller holds the lock; it is let go now.
    explicit UnGuard(L& lock) : m_lock(&lock) { lock.unlock(); }
    // The guard's lock is let go now if the guard holds it; the guard then records that it does
    // not, which is what tells the destructor to take it back for the guard.
    explicit UnGuard(Guard<L>& guard) : m_guard(&guard) {
        if (guard.m_locked) {
            guard.m_lock.unlock();
            guard.m_locked = false;
        }
    }
    ~UnGuard() {
        guardedDestructor(u"UnGuard", [this] {
            if (m_lock != nullptr) {
                m_lock->lock(Guard<L>::kWait, true);
            } else if (m_guard != nullptr && !m_guard->m_locked) {
                m_guard->m_locked = m_guard->m_lock.lock(Guard<L>::kWait, true);
            }
        });
    }
    UnGuard(const UnGuard&) = delete;
    UnGuard& operator=(const UnGuard&) = delete;

private:
    Guard<L>* m_guard = nullptr;
    L* m_lock = nullptr;
};

}  // namespace kestrel
