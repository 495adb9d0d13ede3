// Named mutexes and events over per-user shared memory, and the administrator check.
//
// A named mutex is a process-shared, robust, recursive mutex: when its owner ends while holding
// it, the next locker is told (the abandoned case) and owns it. A named event is a word in
// shared memory that waiters sleep on with futex calls; a waiter that is killed leaves nothing
// behind, which a process-shared condition variable cannot promise (a killed waiter there can
// stall every later signal).
#include "kestrelCore/NamedObjects.h"

#include <linux/futex.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "Deadline.h"
#include "NamedObject.h"
#include "SharedMemoryObject.h"
#include "SystemErrorText.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Interlocked.h"

namespace kestrel {

namespace {

constexpr char kMutexKind = 'm';
constexpr char kEventKind = 'e';
// Marks of a block that has been set up; they change with the layout of the block.
constexpr std::uint32_t kMutexMark = 0x564C4D31;  // "VLM1"
constexpr std::uint32_t kEventMark = 0x564C4531;  // "VLE1"

struct MutexBlock {
    std::uint32_t mark;
    pthread_mutex_t mutex;
};

struct EventBlock {
    std::uint32_t mark;
    std::uint32_t manualReset;
    std::uint32_t state;  // 1 set, 0 clear; the futex word
};

// One NamedObject per name in a process, so that every thread reaches a mutex at one address.
struct OpenObjects {
    std::mutex lock;
    std::map<std::string, NamedObject*> byName;
};

OpenObjects& openObjects() {
    static OpenObjects* objects = new OpenObjects;  // never destroyed: handles may outlive statics
    return *objects;
}

int initialiseMutex(void* memory) {
    auto* block = static_cast<MutexBlock*>(memory);
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_setpshared(&attributes, PTHREAD_PROCESS_SHARED);
    pthread_mutexattr_setrobust(&attributes, PTHREAD_MUTEX_ROBUST);
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    const int result = pthread_mutex_init(&block->mutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
    return result;
}

std::function<int(void*)> eventInitialiser(int manualReset, int initialState) {
    return [manualReset, initialState](void* memory) {
        auto* block = static_cast<EventBlock*>(memory);
        block->manualReset = manualReset != 0 ? 1 : 0;
        block->state = initialState != 0 ? 1 : 0;
        return 0;
    };
}

// An unnamed object: anonymous shared memory, so that the futex and mutex work as for named ones.
NamedHandle openUnnamed(char kind, std::size_t size, const std::function<int(void*)>& initialise) {
    void* memory = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) {
        return nullptr;
    }
    const int error = initialise(memory);
    if (error != 0) {
        munmap(memory, size);
        errno = error;
        return nullptr;
    }
    auto* object = new NamedObject;
    object->kind = kind;
    object->mapping.memory = memory;
    object->mapping.size = size;
    object->references = 1;
    return object;
}

// The object of that kind and name, opened or created; null with errno set on failure.
NamedHandle openObject(char kind, const char16_t* name, std::size_t size, std::uint32_t mark,
                       const std::function<int(void*)>& initialise, bool& created) {
    created = false;
    if (name == nullptr || name[0] == 0) {
        NamedHandle object = openUnnamed(kind, size, initialise);
        created = object != nullptr;
        return object;
    }
    const std::string sharedName = detail::sharedObjectName(kind, name);
    OpenObjects& objects = openObjects();
    std::lock_guard<std::mutex> guard(objects.lock);
    auto found = objects.byName.find(sharedName);
    if (found != objects.byName.end()) {
        ++found->second->references;
        return found->second;
    }
    detail::SharedMapping mapping;
    const int error = detail::openSharedBlock(sharedName, size, mark, initialise, mapping, created);
    if (error != 0) {
        errno = error;
        return nullptr;
    }
    auto* object = new NamedObject;
    object->kind = kind;
    object->sharedName = sharedName;
    object->mapping = mapping;
    object->references = 1;
    objects.byName.emplace(sharedName, object);
    return object;
}

// A mutex that a thread of this process still holds keeps its block (see NamedObject::holds);
// a named one stays registered, so that opening the name again finds it.
int closeObject(NamedObject* object) {
    if (object->kind == detail::kMappingKind) {
        return detail::closeFileMapping(object);
    }
    if (object->sharedName.empty()) {
        if (object->holds.load() > 0) {
            return 0;
        }
        const int error = munmap(object->mapping.memory, object->mapping.size) != 0 ? errno : 0;
        delete object;
        return error;
    }
    OpenObjects& objects = openObjects();
    std::lock_guard<std::mutex> guard(objects.lock);
    if (--object->references > 0 || object->holds.load() > 0) {
        return 0;
    }
    objects.byName.erase(object->sharedName);
    const int error = detail::closeSharedBlock(object->sharedName, object->mapping);
    delete object;
    return error;
}

MutexBlock* mutexBlock(NamedHandle handle) {
    return handle != nullptr && handle->kind == kMutexKind
               ? static_cast<MutexBlock*>(handle->mapping.memory)
               : nullptr;
}

EventBlock* eventBlock(NamedHandle handle) {
    return handle != nullptr && handle->kind == kEventKind
               ? static_cast<EventBlock*>(handle->mapping.memory)
               : nullptr;
}

std::atomic_ref<std::uint32_t> eventState(EventBlock* block) {
    return std::atomic_ref<std::uint32_t>(block->state);
}

// An automatic-reset event is taken by exactly one waiter; a manual-reset one by all.
bool takeEvent(EventBlock* block) {
    if (block->manualReset != 0) {
        return eventState(block).load(std::memory_order_acquire) == 1;
    }
    std::uint32_t expected = 1;
    return eventState(block).compare_exchange_strong(expected, 0, std::memory_order_acquire);
}

// A timed lock on the monotonic clock, so that a change of the wall clock neither stretches nor
// cuts the wait. ThreadSanitizer does not see pthread_mutex_clocklock, so the lock is announced to
// it by hand; otherwise it takes the later unlock for a bug and loses what the mutex orders.
int lockBefore(pthread_mutex_t* mutex, const timespec& deadline) {
#if defined(__SANITIZE_THREAD__)
    __tsan_mutex_pre_lock(mutex, __tsan_mutex_try_lock);
    const int result = pthread_mutex_clocklock(mutex, CLOCK_MONOTONIC, &deadline);
    const bool locked = result == 0 || result == EOWNERDEAD;
    __tsan_mutex_post_lock(mutex, __tsan_mutex_try_lock | (locked ? 0U : __tsan_mutex_try_lock_failed), 0);
    return result;
#else
    return pthread_mutex_clocklock(mutex, CLOCK_MONOTONIC, &deadline);
#endif
}

// Shared (not process-private) futex operations: the word may be mapped by other processes.
long futexWait(std::uint32_t* word, const timespec* deadline) {
    return syscall(SYS_futex, word, FUTEX_WAIT_BITSET, 0u, deadline, nullptr,
                   FUTEX_BITSET_MATCH_ANY);
}

void futexWake(std::uint32_t* word, int count) {
    syscall(SYS_futex, word, FUTEX_WAKE, count, nullptr, nullptr, 0);
}

}  // namespace

NamedHandle ObtainAccessableMutex(int initialOwner, const char16_t* name, int retries,
                                  int waitMilliseconds, int* created) {
    NamedHandle handle = nullptr;
    if (created != nullptr) {
        *created = 0;
    }
    try {
        for (int attempt = 0; attempt <= std::max(retries, 0) && handle == nullptr; ++attempt) {
            if (attempt > 0) {
                Sleep(waitMilliseconds);
            }
            bool isNew = false;
            handle = openObject(kMutexKind, name, sizeof(MutexBlock), kMutexMark, initialiseMutex,
                                isNew);
            if (handle != nullptr && created != nullptr) {
                *created = isNew ? 1 : 0;
            }
            // Taken just after creation: a process that opens the new mutex in between may
            // take it first, and then the creator does not own it.
            if (handle != nullptr && isNew && initialOwner != 0) {
                WaitForNamedMutex(handle, 0);
            }
        }
        if (handle == nullptr) {
            const int code = errno;
            Exception::warn(u"ObtainAccessableMutex warning: OpenMutex %ls: %ls", name,
                            detail::systemErrorText(code).c_str());
            errno = code;
        }
    } catch (...) {
        const int code = errno;
        Exception::warn(u"Error ObtainAccessableMutex %ls, %ls", name,
                        detail::systemErrorText(code).c_str());
        errno = code;
    }
    return handle;
}

NamedHandle ObtainAccessableEvent(int manualReset, int initialState, const char16_t* name,
                                  int retries, int waitMilliseconds, WideString& error) {
    NamedHandle handle = nullptr;
    try {
        const std::function<int(void*)> initialise = eventInitialiser(manualReset, initialState);
        for (int attempt = 0; attempt <= std::max(retries, 0) && handle == nullptr; ++attempt) {
            if (attempt > 0) {
                Sleep(waitMilliseconds);
            }
            bool isNew = false;
            handle = openObject(kEventKind, name, sizeof(EventBlock), kEventMark, initialise, isNew);
        }
        if (handle == nullptr) {
            Accessable::GetErrorMessage(u"OpenEvent failed", error);
        }
    } catch (...) {
        try {
            Accessable::GetErrorMessage(u"ObtainAccessableMutex failed with unknown exception",
                                        error);
        } catch (...) {
            // The reason cannot be written; the null handle still tells the caller.
        }
    }
    return handle;
}

NamedWaitResult WaitForNamedMutex(NamedHandle mutex, unsigned int milliseconds) {
    MutexBlock* block = mutexBlock(mutex);
    if (block == nullptr) {
        errno = EINVAL;
        return NamedWaitResult::Failed;
    }
    int result = 0;
    if (milliseconds == 0) {
        result = pthread_mutex_trylock(&block->mutex);
    } else if (milliseconds == NamedWaitInfinite) {
        result = pthread_mutex_lock(&block->mutex);
    } else {
        result = lockBefore(&block->mutex, detail::monotonicDeadline(milliseconds));
    }
    switch (result) {
    case 0:
        mutex->holds.fetch_add(1);
        return NamedWaitResult::Signalled;
    case EOWNERDEAD:
        // The data it guards is the callers' matter; the mutex itself is sound again.
        pthread_mutex_consistent(&block->mutex);
        mutex->holds.fetch_add(1);
        return NamedWaitResult::Abandoned;
    case EBUSY:
    case ETIMEDOUT:
        return NamedWaitResult::TimedOut;
    default:
        errno = result;
        return NamedWaitResult::Failed;
    }
}

bool ReleaseNamedMutex(NamedHandle mutex) {
    MutexBlock* block = mutexBlock(mutex);
    if (block == nullptr) {
        errno = EINVAL;
        return false;
    }
    const int result = pthread_mutex_unlock(&block->mutex);
    if (result != 0) {
        errno = result;
        return false;
    }
    mutex->holds.fetch_sub(1);
    return true;
}

bool SetNamedEvent(NamedHandle event) {
    EventBlock* block = eventBlock(event);
    if (block == nullptr) {
        errno = EINVAL;
        return false;
    }
    eventState(block).store(1, std::memory_order_release);
    futexWake(&block->state, block->manualReset != 0 ? INT_MAX : 1);
    return true;
}

bool ResetNamedEvent(NamedHandle event) {
    EventBlock* block = eventBlock(event);
    if (block == nullptr) {
        errno = EINVAL;
        return false;
    }
    eventState(block).store(0, std::memory_order_release);
    return true;
}

NamedWaitResult WaitForNamedEvent(NamedHandle event, unsigned int milliseconds) {
    EventBlock* block = eventBlock(event);
    if (block == nullptr) {
        errno = EINVAL;
        return NamedWaitResult::Failed;
    }
    const bool limited = milliseconds != NamedWaitInfinite;
    const timespec deadline = limited ? detail::monotonicDeadline(milliseconds) : timespec{};
    for (;;) {
        if (takeEvent(block)) {
            return NamedWaitResult::Signalled;
        }
        if (milliseconds == 0) {
            return NamedWaitResult::TimedOut;
        }
        // Sleeps only while the word is still 0, so a set between the check and here is not lost.
        if (futexWait(&block->state, limited ? &deadline : nullptr) != 0) {
            if (errno == ETIMEDOUT) {
                return takeEvent(block) ? NamedWaitResult::Signalled : NamedWaitResult::TimedOut;
            }
            if (errno != EAGAIN && errno != EINTR) {
                return NamedWaitResult::Failed;
            }
        }
    }
}

bool CloseNamedHandle(NamedHandle handle) {
    if (handle == nullptr) {
        errno = EINVAL;
        return false;
    }
    const int error = closeObject(handle);
    if (error != 0) {
        errno = error;
        return false;
    }
    return true;
}

bool IsAdmin() {
    return geteuid() == 0;
}

void Accessable::GetErrorMessage(const char16_t* text, WideString& out) {
    const int code = errno;
    guarded(u"Accessable", u"GetErrorMessage",
            [&] { out.format(u"%ls: %ls", text, detail::systemErrorText(code).c_str()); });
}

}  // namespace kestrel
