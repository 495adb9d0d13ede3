// The process-wide count of changes to components' local ids, so that a component list can tell
// that none of its members' ids has changed since it last looked at them all.
#pragma once

#include <atomic>
#include <cstdint>

namespace kestrel::xylem_common {

// Components and their lists are used by one thread at a time; the count is atomic only so that
// components on different threads never race on it, and a change on another thread that was
// handed over with the component is seen as a change.
inline std::atomic<std::uint64_t>& localIdChanges() {
    static std::atomic<std::uint64_t> count{0};
    return count;
}

// Called wherever a component's kept local id may take another value.
inline void noteLocalIdChange() { localIdChanges().fetch_add(1, std::memory_order_relaxed); }

inline std::uint64_t localIdChangeCount() { return localIdChanges().load(std::memory_order_relaxed); }

}  // namespace kestrel::xylem_common
