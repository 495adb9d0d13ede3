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

// A count that only grows. Components and their lists are used by one thread at a time; the count
// is atomic only so that components on different threads never race on it, and a change on
// another thread that was handed over with the component is seen as a change.
class ChangeCount {
public:
    void note() { m_count.fetch_add(1, std::memory_order_relaxed); }
    std::uint64_t value() const { return m_count.load(std::memory_order_relaxed); }

private:
    std::atomic<std::uint64_t> m_count{0};
};

// Noted wherever a component's kept local id may take another value.
inline ChangeCount localIdChanges;
// Noted wherever which members a component list holds, or their places other than by a reorder, a
// connection list's records or a component's neighbour lists may change, and wherever such a list
// is made.
inline ChangeCount networkChanges;
// Noted wherever a component list puts the members it holds in another order.
inline ChangeCount memberOrderChanges;

}  // namespace kestrel::xylem_common
