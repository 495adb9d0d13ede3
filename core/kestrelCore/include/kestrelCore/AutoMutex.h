// kestrel::AutoMutex: a named mutex shared by the processes of one user, with the holds of this
// process counted per owner thread.
#pragma once

#include <cstdint>

#include "kestrel/BaseString.h"
#include "kestrelCore/CriticalSection.h"
#include "kestrelCore/NamedObjects.h"

namespace kestrel {

class AutoMutex {
public:
    static const char16_t* const ClassName;  // "AutoMutex"

    AutoMutex() : AutoMutex(nullptr, false, false) {}
    // With a name the mutex is opened at once (failure throws); lockNow then takes it as
    // lock(60000, true, nullptr) does.
    explicit AutoMutex(const char16_t* name, bool lockNow = false, bool flag = false);
    virtual ~AutoMutex();
    AutoMutex(const AutoMutex&) = delete;
    AutoMutex& operator=(const AutoMutex&) = delete;

    // Opens the mutex "Global\<name>". The same name again answers true at once; another name
    // first releases every hold on the old mutex and closes it. Answers whether it is open.
    virtual bool initialize(const char16_t* name, bool flag = false);

    // Waits at most that long (0xFFFFFFFF: no limit) and counts one hold for the calling thread.
    // On failure throws with throwOnFailure; otherwise fills errorText (when given), warns
    // unless milliseconds is 0, and answers false.
    bool lock(unsigned int milliseconds, bool throwOnFailure, WideString* errorText);
    // lock(0, false, nullptr).
    bool tryLock();
    // Gives up one hold of the calling thread; does nothing for a thread that holds none.
    void unlock();

    // Why the last initialize failed; empty after a success.
    const char16_t* getInitializeError() const { return m_initializeError.c_str(); }
    void SetUseFcntlTimeout(bool use) { m_useFcntlTimeout = use; }

private:
    void terminate();
    void closeHandleQuietly() noexcept;
    bool acquired(NamedWaitResult result);
    [[noreturn]] void throwLockFailure(const char16_t* reason);
    WideString failureReason(NamedWaitResult result) const;

    int GetLockCount();
    int GetLockingThreadID();
    void SetLockCount(bool increment);

    NamedHandle m_mutex = nullptr;
    WideString m_name;
    WideString m_initializeError;
    AutoCriticalSection m_countLock;  // guards the two fields below
    std::int32_t m_lockCount = 0;
    std::int32_t m_owner = 0;  // the owning thread's id; 0 when none
    bool m_flag = false;
    bool m_useFcntlTimeout = false;
};

}  // namespace kestrel
