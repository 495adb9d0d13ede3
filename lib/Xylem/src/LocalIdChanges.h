// The process-wide counts of changes to components' local ids, so that a component list can tell
// that none of its members' ids has changed since it last looked at them all, of changes to the
// networks (which members component lists hold, connection lists and members' neighbour lists),
// and of changes to the order of component lists' members, so that a caller can tell that no
// protocol's network or order has changed since it last compared one (NetworkChangeCount and
// MemberOrderChangeCount of CProtocolInfo).
#pragma once

#include <atomic>
#include <cstdint>

namespace kestrel::xylem_common {

// Components and their lists are used by one thread at a time; the counts are atomic only so that
// components on different threads never race on them, and a change on another thread that was
// handed over with the component is seen as a change.
inline std::atomic<std::uint64_t>& localIdChanges() {
    static std::atomic<std::uint64_t> count{0};
    return count;
}

// Called wherever a component's kept local id may take another value.
inline void noteLocalIdChange() { localIdChanges().fetch_add(1, std::memory_order_relaxed); }

inline std::uint64_t localIdChangeCount() { return localIdChanges().load(std::memory_order_relaxed); }

inline std::atomic<std::uint64_t>& networkChanges() {
    static std::atomic<std::uint64_t> count{0};
    return count;
}

// Called wherever which members a component list holds, or their places other than by a reorder,
// a connection list's records or a component's neighbour lists may change, and wherever such a
// list is made.
inline void noteNetworkChange() { networkChanges().fetch_add(1, std::memory_order_relaxed); }

inline std::uint64_t networkChangeCount() { return networkChanges().load(std::memory_order_relaxed); }

inline std::atomic<std::uint64_t>& memberOrderChanges() {
    static std::atomic<std::uint64_t> count{0};
    return count;
}

// Called wherever a component list puts the members it holds in another order.
inline void noteMemberOrderChange() { memberOrderChanges().fetch_add(1, std::memory_order_relaxed); }

inline std::uint64_t memberOrderChangeCount() { return memberOrderChanges().load(std::memory_order_relaxed); }

}  // namespace kestrel::xylem_common
