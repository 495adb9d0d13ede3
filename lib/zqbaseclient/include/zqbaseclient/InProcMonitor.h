// InProcMonitor: the monitor of jobs run inside this process, which keeps no jobs here.
#pragma once

#include <cstdint>

#include "kestrel/Object.h"
#include "kestrel/Ptr.h"

// No job runs in this client's own process, so registration does nothing, every job counts as
// finished at once and GetMonitor hands out no monitor. Runners ask for it and go on without one.
class InProcMonitor : public virtual kestrel::CountedObject {
    KESTREL_CLASS(InProcMonitor, kestrel::kNoPool)

    // Releases what the pointer holds and leaves it empty.
    static void GetMonitor(kestrel::Ptr<InProcMonitor>& monitor);
    static void CreateMonitor() {}
    static void DestroyMonitor() {}

    virtual void Start(const char16_t* /*jobId*/) {}
    virtual void Finish(const char16_t* /*jobId*/) {}
    virtual void RemoveJob(const char16_t* /*jobId*/) {}
    virtual bool IsFinished(const char16_t* /*jobId*/) { return true; }
    virtual bool AllFinished() { return true; }
    virtual bool Wait(const char16_t* /*jobId*/, std::int32_t /*timeoutMs*/) { return true; }
    virtual bool WaitAll(std::int32_t /*timeoutMs*/) { return true; }

    InProcMonitor(const InProcMonitor& other) : kestrel::CountedObject(other) {}
    InProcMonitor& operator=(const InProcMonitor& other) {
        kestrel::CountedObject::operator=(other);
        return *this;
    }

protected:
    InProcMonitor() = default;
    ~InProcMonitor() override = default;
};
