// CAutoSaveSchedule: when each open protocol is due for its next auto-save.
#pragma once

#include <cstdint>

#include "kestrel/BaseString.h"
#include "kestrel/HashMap.h"

// Per state id, the last save and the last check, in seconds. A document first seen by the timer is
// saved one interval later; a forced save is always due. Used on the UI thread only.
class CAutoSaveSchedule {
public:
    // interval in seconds; 0 or less: never by time.
    void SetInterval(std::int64_t seconds) { m_interval = seconds > 0 ? seconds : 0; }
    std::int64_t GetInterval() const { return m_interval; }
    // Whether the id's state is due now; the id is entered when it is new.
    bool IsDue(const kestrel::WideString& id, bool force, std::int64_t now);
    // The state was queued at now.
    void Saved(const kestrel::WideString& id, std::int64_t now);
    void Remove(const kestrel::WideString& id);
    bool Contains(const kestrel::WideString& id) const;

private:
    struct Times {
        std::int64_t lastSave = 0;
        std::int64_t lastCheck = 0;
    };
    kestrel::HashMap<kestrel::WideString, Times> m_times{31};
    std::int64_t m_interval = 0;
};
