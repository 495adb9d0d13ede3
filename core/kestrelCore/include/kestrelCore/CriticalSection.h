// In-process locks: the switchable and the forced critical section, the pool lock, and the do-nothing lock.
//
// A critical section is a recursive mutex of the process. Callers pass a time-out, but only 0
// means anything: it asks for a single try; every other value waits until the lock is had.
#pragma once

#include <pthread.h>

#include <atomic>
#include <cstdint>

namespace kestrel {

// While non-zero, every AutoCriticalSection locks; 1 at load and nothing in the system lowers it.
// It must not change while any AutoCriticalSection is held.
extern std::atomic<std::uint32_t> ThreadSafetyEnabledCount;

// true adds 1; false takes 1 away (never below 0), refused with an error once a second thread runs.
void EnableThreadSafety(bool enable);

// A critical section that locks only while ThreadSafetyEnabledCount is non-zero.
class AutoCriticalSection {
public:
    AutoCriticalSection();
    ~AutoCriticalSection();
    AutoCriticalSection(const AutoCriticalSection&) = delete;
    AutoCriticalSection& operator=(const AutoCriticalSection&) = delete;

    // True at once while thread safety is off; otherwise lockImpl.
    bool lock(unsigned int timeout, bool force) {
        return ThreadSafetyEnabledCount.load() == 0 ? true : lockImpl(timeout, force);
    }
    bool tryLock() { return ThreadSafetyEnabledCount.load() == 0 ? true : lockImpl(0, false); }
    void unlock() {
        if (ThreadSafetyEnabledCount.load() != 0) {
            unlockImpl();
        }
    }

    // Timeout 0 tries once and answers whether it entered; any other value waits until it enters
    // and answers true. The bool is not used.
    bool lockImpl(unsigned int timeout, bool force);
    // Leaves the section; a thread that does not hold it changes nothing.
    void unlockImpl();

    pthread_mutex_t* getHandle() const { return m_section; }

private:
    pthread_mutex_t* m_section;
};

// A critical section that always locks.
class ForcedCriticalSection {
public:
    ForcedCriticalSection();
    ~ForcedCriticalSection();
    ForcedCriticalSection(const ForcedCriticalSection&) = delete;
    ForcedCriticalSection& operator=(const ForcedCriticalSection&) = delete;

    // Timeout 0 tries once; any other value waits until the section is entered and answers true.
    bool lock(unsigned int timeout, bool force);
    bool tryLock() { return lock(0, false); }
    // Leaves the section; a thread that does not hold it changes nothing.
    void unlock();

    pthread_mutex_t* getHandle() const { return m_section; }

private:
    pthread_mutex_t* m_section;
};

// The lock of an object pool: held only for a push or a pop, never while other code runs, so it is
// not recursive and waits by spinning, giving the processor away after a few tries. Taking it is
// one atomic exchange and giving it back one store, where a mutex costs two atomic operations and
// a call each way; pools are taken and given back for every value and property made. Like
// AutoCriticalSection it locks only while ThreadSafetyEnabledCount is non-zero.
class PoolLock {
public:
    PoolLock() = default;
    PoolLock(const PoolLock&) = delete;
    PoolLock& operator=(const PoolLock&) = delete;

    // The time-out and the bool are not used: the lock is always had.
    bool lock(unsigned int, bool) {
        if (ThreadSafetyEnabledCount.load(std::memory_order_relaxed) != 0) {
            while (m_held.exchange(true, std::memory_order_acquire)) {
                waitUntilFree();
            }
        }
        return true;
    }
    void unlock() {
        if (ThreadSafetyEnabledCount.load(std::memory_order_relaxed) != 0) {
            m_held.store(false, std::memory_order_release);
        }
    }

private:
    // Reads only, so that waiting threads do not take the cache line from the holder.
    void waitUntilFree() const;

    std::atomic<bool> m_held{false};
};

// For code that is generic over its lock type and needs no lock.
class NoLock {
public:
    bool lock(unsigned int, bool) { return true; }
    bool tryLock() { return true; }
    void unlock() {}
};

}  // namespace kestrel
