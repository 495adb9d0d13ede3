// kestrel::AutoMutex over the named mutexes: the system mutex counts holds per thread itself,
// and this class keeps the same count for the process so that a destroyed object can give back
// every hold its threads took.
#include "kestrelCore/AutoMutex.h"

#include <unistd.h>

#include <cerrno>

#include "SystemErrorText.h"
#include "kestrel/Guard.h"
#include "kestrel/OnFailure.h"
#include "kestrelCore/CatchProtocol.h"

namespace kestrel {

const char16_t* const AutoMutex::ClassName = u"AutoMutex";

namespace {

constexpr unsigned int kLockWait = 60000;
constexpr int kOpenRetries = 10;
constexpr int kOpenRetryWait = 100;

std::int32_t currentThreadId() {
    return static_cast<std::int32_t>(gettid());
}

}  // namespace

AutoMutex::AutoMutex(const char16_t* name, bool lockNow, bool flag) : m_flag(flag) {
    guarded(ClassName, u"AutoMutex", [&] {
        OnFailure closeHandle([this] { closeHandleQuietly(); });
        if (name != nullptr && !initialize(name, flag)) {
            throw Exception(u"AutoMutex: Failed to create mutex %ls: %ls", name,
                            m_initializeError.c_str());
        }
        if (lockNow) {
            lock(kLockWait, true, nullptr);
        }
    });
}

AutoMutex::~AutoMutex() {
    guardedDestructor(ClassName, [this] { terminate(); });
    closeHandleQuietly();
}

bool AutoMutex::initialize(const char16_t* name, bool flag) {
    return guarded(ClassName, u"initialize", [&] {
        if (name == nullptr) {
            throw Exception(u"AutoMutex::initialize: Name required for mutex");
        }
        if (m_mutex != nullptr) {
            if (m_name == name) {
                return true;
            }
            terminate();
        }
        m_name = name;
        m_flag = flag;
        WideString fullName(u"Global\\");
        fullName += name;
        m_mutex = ObtainAccessableMutex(0, fullName.c_str(), kOpenRetries, kOpenRetryWait, nullptr);
        m_initializeError = m_mutex != nullptr ? WideString(u"") : detail::systemErrorText(errno);
        return m_mutex != nullptr;
    });
}

bool AutoMutex::lock(unsigned int milliseconds, bool throwOnFailure, WideString* errorText) {
    return guarded(ClassName, u"lock", [&] {
        if (m_mutex == nullptr) {
            throw Exception(u"AutoMutex::lock: Mutex not initialized");
        }
        const NamedWaitResult result = WaitForNamedMutex(m_mutex, milliseconds);
        if (acquired(result)) {
            return true;
        }
        const WideString reason = failureReason(result);
        if (throwOnFailure) {
            throwLockFailure(reason.c_str());
        }
        if (errorText != nullptr) {
            errorText->format(u"Failed to lock mutex %ls: %ls", m_name.c_str(), reason.c_str());
        }
        if (milliseconds != 0) {
            Exception::warn(u"AutoMutex::lock: Failed to lock mutex %ls: %ls", m_name.c_str(),
                            reason.c_str());
        }
        return false;
    });
}

bool AutoMutex::tryLock() {
    return lock(0, false, nullptr);
}

void AutoMutex::unlock() {
    guarded(ClassName, u"unlock", [&] {
        if (m_mutex == nullptr) {
            throw Exception(u"AutoMutex::unlock: Mutex not initialized");
        }
        if (GetLockCount() <= 0 || GetLockingThreadID() != currentThreadId()) {
            return;
        }
        SetLockCount(false);
        if (!ReleaseNamedMutex(m_mutex)) {
            const WideString reason = detail::systemErrorText(errno);
            SetLockCount(true);
            throw Exception(u"AutoMutex::unlock: Failed to release mutex %ls: %ls", m_name.c_str(),
                            reason.c_str());
        }
    });
}

// Gives back every hold that threads of this process have, waiting for another owner thread to
// finish with the mutex first, then closes it.
void AutoMutex::terminate() {
    if (m_mutex == nullptr) {
        return;
    }
    while (GetLockCount() > 0) {
        if (GetLockingThreadID() != currentThreadId()) {
            const NamedWaitResult result = WaitForNamedMutex(m_mutex, kLockWait);
            if (!acquired(result)) {
                throwLockFailure(failureReason(result).c_str());
            }
        }
        unlock();
    }
    const bool closed = CloseNamedHandle(m_mutex);
    m_mutex = nullptr;
    if (!closed) {
        throw Exception(u"AutoMutex::terminate: Error closing mutex %ls.", m_name.c_str());
    }
}

void AutoMutex::closeHandleQuietly() noexcept {
    if (m_mutex != nullptr) {
        CloseNamedHandle(m_mutex);
        m_mutex = nullptr;
    }
}

// Records the hold of a successful wait. The system mutex is given back when the record fails,
// so that no hold is left that this object does not know of.
bool AutoMutex::acquired(NamedWaitResult result) {
    if (result != NamedWaitResult::Signalled && result != NamedWaitResult::Abandoned) {
        return false;
    }
    OnFailure giveBack([this] { ReleaseNamedMutex(m_mutex); });
    if (result == NamedWaitResult::Abandoned) {
        Exception::warn(u"AutoMutex::lock: WAIT_ABANDONED: Mutex %ls was not released by the "
                        u"owning thread before it exited",
                        m_name.c_str());
        // A thread of this process that ended while holding the mutex left its holds on the
        // record; they are gone with it.
        Guard<AutoCriticalSection> guard(m_countLock);
        m_lockCount = 0;
        m_owner = 0;
    }
    SetLockCount(true);
    return true;
}

void AutoMutex::throwLockFailure(const char16_t* reason) {
    throw Exception(u"AutoMutex::lock: Failed to lock mutex %ls: %ls", m_name.c_str(), reason);
}

WideString AutoMutex::failureReason(NamedWaitResult result) const {
    return result == NamedWaitResult::TimedOut ? WideString(u"Timed out")
                                               : detail::systemErrorText(errno);
}

// ---- The count and owner of this process's holds, each read or changed under m_countLock.

int AutoMutex::GetLockCount() {
    return guarded(ClassName, u"GetLockCount", [&] {
        Guard<AutoCriticalSection> guard(m_countLock);
        return static_cast<int>(m_lockCount);
    });
}

int AutoMutex::GetLockingThreadID() {
    return guarded(ClassName, u"GetLockingThreadID", [&] {
        Guard<AutoCriticalSection> guard(m_countLock);
        return static_cast<int>(m_owner);
    });
}

void AutoMutex::SetLockCount(bool increment) {
    guarded(ClassName, u"SetLockCount", [&] {
        Guard<AutoCriticalSection> guard(m_countLock);
        const std::int32_t self = currentThreadId();
        if (m_owner != 0 && m_owner != self) {
            throw Exception(u"Mutex %ls: Trying to %ls lock count from a thread that does not own "
                            u"the mutex.  Current owner = %i, my threadID = %i, current lock "
                            u"count = %i",
                            m_name.c_str(), increment ? u"increment" : u"decrement", m_owner, self,
                            m_lockCount);
        }
        if (increment) {
            ++m_lockCount;
            m_owner = self;
            return;
        }
        --m_lockCount;
        if (m_lockCount < 0) {
            Exception::warn(u"Mutex %ls: lockCount was decremented below 0", m_name.c_str());
        }
        if (m_lockCount <= 0) {
            m_lockCount = 0;
            m_owner = 0;
        }
    });
}

}  // namespace kestrel
