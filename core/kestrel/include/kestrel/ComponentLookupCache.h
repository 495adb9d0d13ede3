// kestrel::ComponentLookupCache: component definitions found by path through a provider, reused
// until the wall-clock second changes.
//
// Info is the counted definition type and Provider anything with
// findComponentInfo(const char16_t* path, Ptr<Info>& out, int flags), which leaves out null for a
// path it does not know. The cache is keyed by the path alone (case-sensitive), whichever provider
// filled an entry, and a null answer is kept like any other for the rest of the second.
#pragma once

#include <cstdint>
#include <ctime>

#include "kestrel/BaseString.h"
#include "kestrel/Guard.h"
#include "kestrel/HashMap.h"
#include "kestrel/Ptr.h"
#include "kestrelCore/CriticalSection.h"

namespace kestrel {

template <class Info, class Provider>
class ComponentLookupCache {
public:
    // Whole seconds of the clock that decides when entries expire.
    using Clock = std::int64_t (*)();

    explicit ComponentLookupCache(Clock now = &wallClockSeconds) : m_entries(31), m_now(now) {}
    ComponentLookupCache(const ComponentLookupCache&) = delete;
    ComponentLookupCache& operator=(const ComponentLookupCache&) = delete;

    // The definition of the path, asking the provider on a miss. The caller gets its own counted
    // reference: another thread may empty the cache as soon as the lock is let go. The provider is
    // asked under the cache's lock, so other threads' look-ups wait for it; on its own thread it
    // may use the cache again.
    Ptr<Info> find(const char16_t* path, Provider& provider) {
        Guard<AutoCriticalSection> guard(m_lock);
        const std::int64_t now = m_now();
        if (now > m_lastClearing) {
            m_entries.freeAll();
            m_lastClearing = now;
        }
        auto found = m_entries.find(path);
        if (found != m_entries.end()) {
            return found->getValue();
        }
        Ptr<Info> answer;
        provider.findComponentInfo(path, answer, 0);
        // The provider may have looked the same path up through this cache meanwhile.
        found = m_entries.find(path);
        if (found == m_entries.end()) {
            m_entries.put(WideString(path), answer);
        } else {
            found->getValue() = answer;
        }
        return answer;
    }

    // Drops every entry and the definitions they hold.
    void clear() {
        Guard<AutoCriticalSection> guard(m_lock);
        m_entries.freeAll();
    }

    static std::int64_t wallClockSeconds() { return static_cast<std::int64_t>(std::time(nullptr)); }

private:
    AutoCriticalSection m_lock;
    HashMap<WideString, Ptr<Info>> m_entries;
    std::int64_t m_lastClearing = 0;
    Clock m_now;
};

}  // namespace kestrel
