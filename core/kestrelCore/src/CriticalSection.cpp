// The critical sections: recursive process mutexes on the heap, the thread-safety switch, and the
// pool lock's wait.
#include "kestrelCore/CriticalSection.h"

#include <sched.h>

#include <cstdio>
#include <new>

#include "kestrelCore/AllocBase.h"
#include "kestrelCore/CatchProtocol.h"

namespace kestrel {

std::atomic<std::uint32_t> ThreadSafetyEnabledCount{1};

namespace {

// The threads of the process as the kernel counts them; 0 when that cannot be read.
unsigned int runningThreads() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr) {
        return 0;
    }
    unsigned int threads = 0;
    char line[256];
    while (std::fgets(line, sizeof line, status) != nullptr) {
        if (std::sscanf(line, "Threads: %u", &threads) == 1) {
            break;
        }
    }
    std::fclose(status);
    return threads;
}

}  // namespace

void EnableThreadSafety(bool enable) {
    if (enable) {
        ThreadSafetyEnabledCount.fetch_add(1);
        return;
    }
    // Switched off, every AutoCriticalSection of the process stops locking at once, also one that
    // another thread is inside: only a process that runs one thread (a count it cannot read counts
    // as more) may do without its locks.
    if (const unsigned int threads = runningThreads(); threads != 1) {
        throw Exception(u"Thread safety cannot be switched off while %u threads run", threads);
    }
    std::uint32_t count = ThreadSafetyEnabledCount.load();
    while (count > 0 && !ThreadSafetyEnabledCount.compare_exchange_weak(count, count - 1)) {
    }
}

namespace {

// A recursive mutex in a block of its own, as a system critical section is.
pthread_mutex_t* createSection() {
    void* block = AllocBase::_alloc(sizeof(pthread_mutex_t));
    if (block == nullptr) {
        throw Exception(u"malloc failed");
    }
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    auto* section = new (block) pthread_mutex_t;
    const int result = pthread_mutex_init(section, &attributes);
    pthread_mutexattr_destroy(&attributes);
    if (result != 0) {
        AllocBase::_free(block);
        throw Exception(u"malloc failed");
    }
    return section;
}

// A section that some thread still holds is left allocated: a waiter may still be inside it.
void destroySection(pthread_mutex_t* section) {
    if (section != nullptr && pthread_mutex_destroy(section) == 0) {
        AllocBase::_free(section);
    }
}

bool enterSection(pthread_mutex_t* section, unsigned int timeout) {
    if (section == nullptr) {
        return true;
    }
    return (timeout == 0 ? pthread_mutex_trylock(section) : pthread_mutex_lock(section)) == 0;
}

// A recursive mutex refuses (EPERM) to be left by a thread that does not hold it, so such a call
// changes nothing instead of corrupting the owner's count.
void leaveSection(pthread_mutex_t* section) {
    if (section != nullptr) {
        pthread_mutex_unlock(section);
    }
}

}  // namespace

AutoCriticalSection::AutoCriticalSection() : m_section(createSection()) {}

AutoCriticalSection::~AutoCriticalSection() {
    guardedDestructor(u"AutoCriticalSection", [this] { destroySection(m_section); });
}

bool AutoCriticalSection::lockImpl(unsigned int timeout, bool) {
    return enterSection(m_section, timeout);
}

void AutoCriticalSection::unlockImpl() {
    leaveSection(m_section);
}

void PoolLock::waitUntilFree() const {
    constexpr int kSpins = 64;
    for (int spin = 0; m_held.load(std::memory_order_relaxed); ++spin) {
        if (spin >= kSpins) {
            sched_yield();
        }
    }
}

ForcedCriticalSection::ForcedCriticalSection() : m_section(createSection()) {}

ForcedCriticalSection::~ForcedCriticalSection() {
    guardedDestructor(u"ForcedCriticalSection", [this] { destroySection(m_section); });
}

bool ForcedCriticalSection::lock(unsigned int timeout, bool) {
    return enterSection(m_section, timeout);
}

void ForcedCriticalSection::unlock() {
    leaveSection(m_section);
}

}  // namespace kestrel
