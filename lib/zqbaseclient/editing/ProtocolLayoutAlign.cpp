// CProtocolLayoutUtils: the initial grid of a network, the alignment of each stack with the next,
// and the finishing of the network (start-node order, widened columns, offsets, corner, folding).
#include <algorithm>
#include <cmath>
#include <span>
#include <utility>
#include <vector>

#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "LayoutTrace.h"
#include "zqbaseclient/MetricOrder.h"
#include "ProtocolSets.h"
#include "zqbaseclient/ProtocolLayoutUtils.h"

using kestrel::Array;
using kestrel::guarded;
using kestrel::WideString;
using protocol_sets::forEachBitOn;
using protocol_sets::forEachMember;

namespace {

constexpr const char16_t* kClass = u"CProtocolLayoutUtils";
// The top-left corner of a laid-out network.
constexpr int kLeft = 90;
constexpr int kTop = 95;

// The component numbers of a set of entries of the network, ascending.
ComponentLists::List membersOf(const CProtocolLayoutUtils::Network& network, std::span<const unsigned int> entries) {
    ComponentLists::List members;
    forEachBitOn(entries, [&](std::uint32_t r) { members.push_back(network.memberList[r]); });
    return members;
}

}  // namespace

// ---- Initial grid

void CProtocolLayoutUtils::InitialLayoutUsingDistanceFromStart(std::uint32_t i) {
    guarded(kClass, u"InitialLayoutUsingDistanceFromStart", [&] {
        const Network& network = m_networks[i];
        // Traced before any stack is placed, so the members appear in the stack's own order, not
        // yet in the vertical order the grid gives them.
        if (layout_trace::initialStack()) {
            for (std::uint32_t s = 0; s < network.stacks.getSize(); ++s) {
                const Array<std::uint32_t>& stack = network.stacks[s].items;
                kestrel::Exception::debug(u"LayoutInitialStack", u"NET %d STACK %d has %d members", static_cast<int>(i),
                                          static_cast<int>(s), static_cast<int>(stack.getSize()));
                for (std::uint32_t k = 0; k < stack.getSize(); ++k) {
                    kestrel::Exception::debug(u"LayoutInitialStack", u"NET %d STACK %d member %d: \"%ls\"",
                                              static_cast<int>(i), static_cast<int>(s), static_cast<int>(k + 1),
                                              DisplayNameOf(stack[k]).c_str());
                }
            }
        }
        for (std::uint32_t s = 0; s < network.stacks.getSize(); ++s) {
            InitialLayoutUsingDistanceFromStartForStack(i, s);
        }
    });
}

// Puts member j of the vertical ranking at column number stack and row j, counted from the corner.
// With a column width of 100 and a row height of 60, the third member of stack 2 lands at x 90 +
// 200 = 290 and y 95 + 120 = 215.
void CProtocolLayoutUtils::InitialLayoutUsingDistanceFromStartForStack(std::uint32_t i, std::uint32_t stack) {
    const Array<std::uint32_t>& members = m_networks[i].stacks[stack].items;
    // A stack keeps its positions only when each member is fixed. One free member puts the whole
    // stack on the grid, fixed members included.
    bool allFixed = true;
    for (std::uint32_t k = 0; k < members.getSize(); ++k) {
        allFixed = allFixed && m_fixed[members[k]];
    }
    if (members.getSize() == 0 || allFixed) {
        return;
    }
    // The vertical order the members had before the layout is kept.
    std::vector<metric_order::Keyed>& ranked = m_scratch.ranked;
    // The buffer is shared between calls, so members ranked for an earlier stack have to go first.
    ranked.clear();
    // The metrics are all taken before the placing loop below overwrites the points they come
    // from.
    for (std::uint32_t k = 0; k < members.getSize(); ++k) {
        ranked.emplace_back(getLocationMetric(m_points[members[k]]), members[k]);
    }
    metric_order::sortByMetric(ranked, m_scratch.rankedSpare);
    for (std::uint32_t j = 0; j < ranked.size(); ++j) {
        const std::uint32_t c = ranked[j].second;
        m_points[c] = Point{kLeft + static_cast<int>(stack) * m_columnWidth, kTop + static_cast<int>(j) * m_rowHeight};
        if (layout_trace::initialStack()) {
            kestrel::Exception::debug(u"LayoutInitialStack", u"XY %d %d \"%ls\"", m_points[c].x, m_points[c].y,
                                      DisplayNameOf(c).c_str());
        }
    }
}

// ---- Alignment

void CProtocolLayoutUtils::ProcessAllStacks(std::uint32_t i) {
    // The order of these steps matters: start nodes are ordered before the stacks are aligned,
    // widening measures the aligned positions, offsets come after that measurement, and the shift
    // to the corner comes after the offsets because they can push a member left of it or above it.
    guarded(kClass, u"ProcessAllStacks", [&] {
        const Network& network = m_networks[i];
        FixStartNodes(network);
        // Each step aligns stack s with stack s + 1, so the last stack has no step of its own.
        // Writing s + 1 on the left keeps the unsigned comparison right for a network without
        // stacks, where getSize() - 1 would wrap.
        for (std::uint32_t s = 0; s + 1 < network.stacks.getSize(); ++s) {
            ProcessStack(network, s);
        }
        // Aligning the stacks moves start nodes together with what they feed, which can undo the
        // order set before the loop, so it is set again.
        FixStartNodes(network);
        WidenStackSeparation(network);
        AddComponentOffsets(network.memberList);
        ShiftToStartingLeftTop(network.memberList);
        // Zero or a negative value turns folding off. Folding comes last because it works from the
        // final x positions of the stacks.
        if (m_wrapLongPipelines > 0) {
            WrapLongPipelinesAfterLayout(network, m_wrapLongPipelines);
        }
    });
}

// Treats each member together with its group (its successors in the next stack) and the feeders of
// that group. The higher of the two sides is moved down to the other, then the group is pushed
// further where a constraint or an ambiguous line calls for it. Only y values change, and each
// step reads the positions the steps before it left, so stacks have to be processed from left to
// right.
void CProtocolLayoutUtils::ProcessStack(const Network& network, std::uint32_t stack) {
    guarded(kClass, u"ProcessStack", [&] {
        const Array<std::uint32_t>& members = network.stacks[stack].items;
        if (layout_trace::processStack()) {
            kestrel::Exception::debug(u"LayoutProcessStack", u"stack %d size %d", static_cast<int>(stack),
                                      static_cast<int>(members.getSize()));
            for (std::uint32_t k = 0; k < members.getSize(); ++k) {
                kestrel::Exception::debug(u"LayoutProcessStack", u"stack %d: entry %d: %ls", static_cast<int>(stack),
                                          static_cast<int>(k), DisplayNameOf(members[k]).c_str());
            }
        }
        const bool trace = layout_trace::moveUpY();
        // The members still to treat are those this pass has not marked.
        const std::uint32_t pass = ++m_stackPass;
        // A fresh pass number makes the marks of earlier passes stale at once, so m_treatedInPass
        // needs no clearing between stacks.
        const auto markTreated = [&](ComponentLists::Members set) {
            for (const std::uint32_t u : set) {
                m_treatedInPass[u] = pass;
            }
        };
        // Both lists are shared buffers that stay in use for the whole loop body.
        // MoveComponentsDown collects its set in m_scratch.moved instead; a helper that filled one
        // of these two would change the sides in the middle of the alignment.
        ComponentLists::List& group = m_scratch.group;
        ComponentLists::List& feeders = m_scratch.feeders;
        for (std::uint32_t k = 0; k < members.getSize(); ++k) {
            const std::uint32_t c = members[k];
            if (m_treatedInPass[c] == pass) {
                continue;
            }
            GetDownstreamAndDownstreamUpstream(network, c, group, feeders);
            // Without a successor in the next stack there is nothing to align. Feeders can be
            // missing beside a non-empty group when each input of the group is a loop connection
            // or comes from the group itself.
            if (group.empty() || feeders.empty()) {
                markTreated(feeders);
                continue;
            }
            // One free component on either side is enough for the alignment to go on. The feeders
            // are not marked here, so another feeder with a different group still gets its turn.
            if (EveryoneFixed(group) && EveryoneFixed(feeders)) {
                continue;
            }
            if (trace) {
                const auto sides = [&](ComponentLists::Members set) {
                    WideString text;
                    forEachMember(set, [&](std::uint32_t m) {
                        WideString one;
                        one.format(u"\"%ls\" Y%d ", DisplayNameOf(m).c_str(), m_points[m].y);
                        text += one;
                    });
                    return text;
                };
                kestrel::Exception::debug(u"LayoutMoveComponentsUpY", u"LEFT %ls RIGHT %ls", sides(feeders).c_str(),
                                          sides(group).c_str());
            }
            int leftY = 0;
            int rightY = 0;
            // Tops and centers give different results when the sides differ in size. Feeders at y
            // 95 and 155 with a single successor at y 95 have equal tops, so nothing moves; by
            // centers it is 125 against 95, and the successor goes down by 30.
            if (!m_alignCenter || SimpleBranchOutBranchIn(feeders, group)) {
                leftY = GetTopY(feeders);
                rightY = GetTopY(group);
            } else {
                leftY = GetCenterY(feeders);
                rightY = GetCenterY(group);
            }
            if (leftY != rightY && trace) {
                WideString left;
                WideString right;
                ComponentListText(feeders, left);
                ComponentListText(group, right);
                if (leftY < rightY) {
                    kestrel::Exception::debug(u"LayoutMoveComponentsUpY",
                                              u"MOVE: moving %d [L%d R%d] leftside components %ls (rightside %ls)",
                                              rightY - leftY, leftY, rightY, left.c_str(), right.c_str());
                } else {
                    kestrel::Exception::debug(u"LayoutMoveComponentsUpY",
                                              u"MOVE: moving %d [L%d R%d] rightside components %ls (leftside %ls)",
                                              leftY - rightY, leftY, rightY, right.c_str(), left.c_str());
                }
            }
            // The side that stands higher goes down, so neither side is ever pulled up into
            // members already placed above it. With feeders at 95 and the group at 155 the feeders
            // move by 60 using the moveWith sets; the other way round the group moves using
            // stackMoveWith.
            if (leftY < rightY) {
                MoveComponentsDown(network, feeders, rightY - leftY, true);
            } else if (rightY < leftY) {
                MoveComponentsDown(network, group, leftY - rightY, false);
            }
            int dy = 0;
            // Tested after the sides are level, since that move changes the y values the
            // constraint compares. The call sets dy only when it returns true.
            if (NeedToMoveDown(group, dy)) {
                if (layout_trace::mustBeAbove()) {
                    WideString text;
                    ComponentListText(group, text);
                    kestrel::Exception::debug(u"LayoutMustBeAbove", u"CONSTRAINT: moving down %d components %ls", dy,
                                              text.c_str());
                }
                MoveComponentsDown(network, group, dy, false);
            }
            // Comes after the two moves above because it compares the resulting y of c and of its
            // single successor.
            ClearFailComponentAwayFromPassPort(c, group);
            // Looks at the y values last, after each other adjustment of the group, since any of
            // those can bring a successor onto the line of two of its inputs. A hit gives a dy of
            // one row.
            if (DisambiguateLinearConnections(group, dy)) {
                if (trace) {
                    WideString text;
                    ComponentListText(group, text);
                    kestrel::Exception::debug(u"LayoutMoveComponentsUpY", u"FIX: linear components %d downstream is %ls",
                                              dy, text.c_str());
                }
                if (dy >= 1) {
                    MoveComponentsDown(network, group, dy, false);
                } else {
                    MoveComponentsDown(network, feeders, -dy, false);
                }
            }
            // The other members that feed the same group are not treated again.
            markTreated(feeders);
        }
    });
}

// The group holds the pass and fail successors that stand exactly one stack further on; successors
// in later stacks are left to other steps. The feeders are the inputs of that group from whatever
// stack. If 3 in stack 1 feeds 5 in stack 2 and 8 in stack 4, and 4 also feeds 5, the group is {5}
// and the feeders are {3, 4}.
void CProtocolLayoutUtils::GetDownstreamAndDownstreamUpstream(const Network& network, std::uint32_t component,
                                                              ComponentLists::List& group,
                                                              ComponentLists::List& feeders) const {
    group.clear();
    feeders.clear();
    const int next = network.stackOf(component) + 1;
    // The successors come ascending, so the group does too.
    forEachMember(m_adjacent[AdjacentPassOrFail].of(component), [&](std::uint32_t d) {
        if (network.stackOf(d) == next) {
            group.push_back(d);
        }
    });
    // An input that is itself in the group is left out, as it would otherwise stand on both sides
    // of the alignment and be moved against itself. The binary search depends on the ascending
    // group.
    forEachMember(group, [&](std::uint32_t d) {
        forEachMember(m_adjacent[AdjacentInput].of(d), [&](std::uint32_t u) {
            if (!(m_hasLoopConnections && IsLoopConnection(u, d)) &&
                !std::binary_search(group.begin(), group.end(), u)) {
                feeders.push_back(u);
            }
        });
    });
    // A component that feeds two members of the group was added twice. The duplicate would count
    // double in GetCenterY and spoil the size test in SimpleBranchOutBranchIn, which also relies
    // on the ascending order.
    std::sort(feeders.begin(), feeders.end());
    feeders.erase(std::unique(feeders.begin(), feeders.end()), feeders.end());
}

void CProtocolLayoutUtils::ComponentListText(ComponentLists::Members list, WideString& out) const {
    ComponentSetText(protocol_sets::setOf(list, m_numComponents), out);
}

// The top is the smallest y, since y grows downward. An empty set gives 0, which looks like a real
// position, so callers test for emptiness first.
int CProtocolLayoutUtils::GetTopY(ComponentLists::Members set) const {
    bool any = false;
    int top = 0;
    forEachMember(set, [&](std::uint32_t c) {
        if (!any || m_points[c].y < top) {
            top = m_points[c].y;
        }
        any = true;
    });
    return top;
}

// The sum is kept in 64 bits so that many large y values cannot overflow it. The division drops
// the fraction: 95 and 156 give 125. An empty set gives 0 instead of dividing by zero.
int CProtocolLayoutUtils::GetCenterY(ComponentLists::Members set) const {
    std::int64_t sum = 0;
    std::int64_t count = 0;
    forEachMember(set, [&](std::uint32_t c) {
        sum += m_points[c].y;
        ++count;
    });
    return count == 0 ? 0 : static_cast<int>(sum / count);
}

// Recognizes two feeders of a single successor where the lower-numbered feeder is an input of the
// other. With 3 feeding 4 and both feeding 6, the group {6} has the feeders {3, 4}, and
// ProcessStack then aligns by tops, so 6 lines up with the higher feeder rather than halfway
// between the two.
bool CProtocolLayoutUtils::SimpleBranchOutBranchIn(ComponentLists::Members feeders,
                                                    ComponentLists::Members group) const {
    if (group.size() != 1 || feeders.size() != 2) {
        return false;
    }
    return m_adjacent[AdjacentInput].contains(feeders[1], feeders[0]);
}

// Moves the union of the members' move-with rows by dy. A component carried by several members of
// the set is in the union once and so moves once, where adding dy row by row would move it
// repeatedly. A member moves itself only by being in its own row, and m_fixed is not consulted
// here.
void CProtocolLayoutUtils::MoveComponentsDown(const Network& network, ComponentLists::Members set, int dy,
                                              bool withUpstream) {
    // Entries of the network, as the move-with sets hold them; a feeder outside the network moves
    // nothing with it.
    const EntrySets& sets = withUpstream ? network.moveWith : network.stackMoveWith;
    std::vector<unsigned int>& full = m_scratch.moved;
    // Cleared and sized to the chosen sets on each call, since the buffer still holds the union of
    // the call before.
    full.assign(sets.words(), 0u);
    forEachMember(set, [&](std::uint32_t c) {
        const int member = network.rankOf(c);
        if (member >= 0) {
            const std::span<const unsigned int> row = sets.row(static_cast<std::uint32_t>(member));
            for (std::size_t w = 0; w < full.size(); ++w) {
                full[w] |= row[w];
            }
        }
    });
    if (layout_trace::moveUpY()) {
        WideString text;
        ComponentListText(set, text);
        kestrel::Exception::debug(u"LayoutMoveComponentsUpY", u"MOVE %ls: Ymove %d incl %d", text.c_str(), dy,
                                  withUpstream ? 1 : 0);
        ComponentListText(membersOf(network, full), text);
        kestrel::Exception::debug(u"LayoutMoveComponentsUpY", u"MOVE: full set: %ls", text.c_str());
    }
    forEachBitOn(full, [&](std::uint32_t r) { m_points[network.memberList[r]].y += dy; });
}

// Looks for components that must stand above a member of the set but are level with it or lower,
// and takes the largest such gap. dy is left as it was when there is none.
bool CProtocolLayoutUtils::NeedToMoveDown(ComponentLists::Members set, int& dy) const {
    bool noted = false;
    int largest = 0;
    forEachMember(set, [&](std::uint32_t c) {
        forEachMember(m_mustBeAbove.of(c), [&](std::uint32_t a) {
            // Being level already breaks the rule, and then the gap is 0.
            if (m_points[a].y >= m_points[c].y) {
                const int gap = m_points[a].y - m_points[c].y;
                largest = noted ? std::max(largest, gap) : gap;
                noted = true;
            }
        });
    });
    if (!noted) {
        return false;
    }
    // The lower limit of half a row gives a real move even for a gap of 0: with a row height of
    // 60, two components on the same y give a dy of 30.
    dy = std::max(largest, m_rowHeight / 2);
    return true;
}

// Lowers a single successor that is reached by the fail port and not by the pass port, when it
// stands level with the component and at most one column away. Only the successor itself moves,
// not the components that would go with it in MoveComponentsDown.
void CProtocolLayoutUtils::ClearFailComponentAwayFromPassPort(std::uint32_t component,
                                                              ComponentLists::Members group) {
    if (group.size() != 1) {
        return;
    }
    const std::uint32_t d = group[0];
    const Point& c = m_points[component];
    // The x difference is taken in 64 bits, so neither the subtraction nor std::abs can overflow.
    if (!m_adjacent[AdjacentFail].contains(component, d) || m_adjacent[AdjacentPass].contains(component, d) ||
        m_points[d].y != c.y || std::abs(static_cast<std::int64_t>(c.x) - m_points[d].x) > m_columnWidth) {
        return;
    }
    // The amount depends on whether the component has any pass successor at all: without one it is
    // m_failOnlyOffset, otherwise half a row.
    m_points[d].y += m_adjacent[AdjacentPass].isEmpty(component) ? m_failOnlyOffset : m_rowHeight / 2;
}

// True when some member of the set is on the same y as two of its inputs, so that all three stand
// on one horizontal line. The answer is a full row as soon as one member qualifies; dy is set to 0
// otherwise, so unlike NeedToMoveDown it is written in either case.
bool CProtocolLayoutUtils::DisambiguateLinearConnections(ComponentLists::Members set, int& dy) const {
    bool found = false;
    forEachMember(set, [&](std::uint32_t d) {
        std::uint32_t first = 0;
        std::uint32_t second = 0;
        if (!found && HasSameYValues(d, m_adjacent[AdjacentInput].of(d), first, second)) {
            found = true;
        }
    });
    dy = found ? m_rowHeight : 0;
    return found;
}

// Finds the first two inputs level with the component, leaving out the component itself and loop
// connections. One match is not enough for true, though first is already written by then, so the
// outputs mean something only on true.
bool CProtocolLayoutUtils::HasSameYValues(std::uint32_t component, ComponentLists::Members set, std::uint32_t& first,
                                          std::uint32_t& second) const {
    bool haveFirst = false;
    bool haveSecond = false;
    forEachMember(set, [&](std::uint32_t u) {
        if (haveSecond || u == component || IsLoopConnection(u, component) || m_points[u].y != m_points[component].y) {
            return;
        }
        if (!haveFirst) {
            first = u;
            haveFirst = true;
        } else {
            second = u;
            haveSecond = true;
        }
    });
    return haveSecond;
}

// Only the connections that end at to can run from from to it, so only those are looked at, not
// every loop connection of the protocol.
bool CProtocolLayoutUtils::IsLoopConnection(std::uint32_t from, std::uint32_t to) const {
    if (!m_hasLoopConnections) {
        return false;
    }
    // The list also holds connections that start at this component, which is why both ends are
    // compared below. Two components can be joined by several connections, and one marked as a
    // loop is enough.
    const ComponentLists::Members touching = m_connectionsOfComponent.of(to);
    for (std::uint32_t j = 0; j < touching.size(); ++j) {
        const std::uint32_t k = touching[j];
        if (m_loopConnections.isOn(k) && m_connectionSourceIndex[k] == static_cast<int>(from) &&
            m_connectionDestinationIndex[k] == static_cast<int>(to)) {
            return true;
        }
    }
    return false;
}

// An empty set counts as fixed, so ProcessStack tests for empty sides before it asks.
bool CProtocolLayoutUtils::EveryoneFixed(ComponentLists::Members set) const {
    bool all = true;
    forEachMember(set, [&](std::uint32_t c) { all = all && m_fixed[c]; });
    return all;
}

// ---- Finishing

void CProtocolLayoutUtils::FixStartNodes(const Network& network) {
    guarded(kClass, u"FixStartNodes", [&] {
        const bool trace = layout_trace::fixStartNodes();
        forEachMember(network.networkStartNodes, [&](std::uint32_t a) {
            // This stays right through the inner loop, because the moves there touch only b and
            // components numbered higher than b, never a. The metric of b has to be read afresh
            // for each a, since an earlier a may have moved it.
            const std::int64_t metricA = getLocationMetric(m_points[a]);
            forEachMember(network.networkStartNodes, [&](std::uint32_t b) {
                if (b <= a) {
                    return;
                }
                const std::int64_t metricB = getLocationMetric(m_points[b]);
                if (trace) {
                    kestrel::Exception::debug(u"LayoutFixStartNodes", u"comparing %ls XY %d %d to \"%ls\" XY %d %d",
                                              DisplayNameOf(a).c_str(), m_points[a].x, m_points[a].y,
                                              DisplayNameOf(b).c_str(), m_points[b].x, m_points[b].y);
                }
                if (metricA < metricB && m_points[a].y != m_points[b].y) {
                    return;
                }
                // The target is a fixed drop below a, wherever b stood before. With a drop of 40,
                // a at y 95 and b at y 35, dy is 100 and b lands at 135.
                const int dy = m_points[a].y + m_startNodeDrop - m_points[b].y;
                // A view into the network's own sets, which the move leaves alone as it changes
                // points only. The rank is used without a check, so each start node has to be in
                // memberList.
                const std::span<const unsigned int> below =
                    network.stackMoveWith.row(static_cast<std::uint32_t>(network.rankOf(b)));
                if (trace) {
                    WideString text;
                    ComponentListText(membersOf(network, below), text);
                    kestrel::Exception::debug(u"LayoutFixStartNodes",
                                              u"moving %ls (with %ls) from XY %d %d to %d %d to preserve order with %ls",
                                              DisplayNameOf(b).c_str(), text.c_str(), m_points[b].x, m_points[b].y,
                                              m_points[b].x, m_points[a].y + m_startNodeDrop,
                                              DisplayNameOf(a).c_str());
                }
                MoveComponentAvoidingOthers(network, b, below, dy);
            });
        });
    });
}

// Pushes the chain of later members that would come closer than a row below each other; written as
// a loop, since a long stack would make the chain deep.
void CProtocolLayoutUtils::MoveComponentAvoidingOthers(const Network& network, std::uint32_t component,
                                                       std::span<const unsigned int> below, int dy) {
    // With a row height of 60, a component at 95 moved by 60 lands at 155. A next one at 185 is
    // closer than 215, so it is moved by 30 to 215, and one at 300 is already beyond 275 and ends
    // the chain.
    std::uint32_t c = component;
    for (;;) {
        const int placed = m_points[c].y + dy;
        m_points[c].y = placed;
        int next = -1;
        forEachBitOn(below, [&](std::uint32_t r) {
            const std::uint32_t m = network.memberList[r];
            // Picks the topmost of the members numbered above c. The number rises with each step,
            // so the loop comes to an end and no member is pushed twice.
            if (m > c && (next < 0 || m_points[m].y < m_points[static_cast<std::uint32_t>(next)].y)) {
                next = static_cast<int>(m);
            }
        });
        if (next < 0) {
            return;
        }
        const auto n = static_cast<std::uint32_t>(next);
        if (m_points[n].y >= placed + m_rowHeight) {
            return;
        }
        dy = placed + m_rowHeight - m_points[n].y;
        c = n;
    }
}

// Looks for a component that has a pass or fail port but no successor on either and stands close
// to a member of the next stack. One such pair is enough to move that stack and those after it to
// the right.
void CProtocolLayoutUtils::WidenStackSeparation(const Network& network) {
    guarded(kClass, u"WidenStackSeparation", [&] {
        // Ten percent more than a column, cut to a whole number: a width of 75 gives 82.
        const double threshold = static_cast<int>(m_columnWidth * 1.1);
        const std::uint32_t count = network.stacks.getSize();
        for (std::uint32_t s = 1; s < count; ++s) {
            const Array<std::uint32_t>& before = network.stacks[s - 1].items;
            const Array<std::uint32_t>& here = network.stacks[s].items;
            bool widen = false;
            for (std::uint32_t k = 0; k < before.getSize() && !widen; ++k) {
                const std::uint32_t d = before[k];
                if (!m_adjacent[AdjacentPassOrFail].isEmpty(d) || (m_ports[d] & (PortPass | PortFail)) == 0) {
                    continue;
                }
                for (std::uint32_t e = 0; e < here.getSize() && !widen; ++e) {
                    widen = m_points[d].Distance(m_points[here[e]]) < threshold;
                }
            }
            if (!widen) {
                continue;
            }
            // Later stacks move along, so the distances among them stay as they were. Widenings
            // add up: if stacks 2 and 4 both need one, stack 3 moves once and stack 4 twice.
            for (std::uint32_t t = s; t < count; ++t) {
                const Array<std::uint32_t>& moving = network.stacks[t].items;
                for (std::uint32_t k = 0; k < moving.getSize(); ++k) {
                    m_points[moving[k]].x += m_stackWidening;
                }
            }
        }
    });
}

// Adds to the points in place, so a second call for the same members would apply the offsets
// twice.
void CProtocolLayoutUtils::AddComponentOffsets(const Array<std::uint32_t>& members) {
    forEachMember(members, [&](std::uint32_t c) {
        const Point& offset = m_offsets[c];
        if (offset.x == 0 && offset.y == 0) {
            return;
        }
        m_points[c].x += offset.x;
        m_points[c].y += offset.y;
        if (layout_trace::moveUpY()) {
            kestrel::Exception::debug(u"LayoutMoveComponentsUpY", u"OFFSET %ls by %d %d: new XY %d %d",
                                      DisplayNameOf(c).c_str(), offset.x, offset.y, m_points[c].x, m_points[c].y);
        }
    });
}

// Moves the set as a whole, so relative positions stay. Smallest values of x 60 and y 125 give a
// shift of 30 and -30.
void CProtocolLayoutUtils::ShiftToStartingLeftTop(const Array<std::uint32_t>& set) {
    if (set.getSize() == 0) {
        return;
    }
    bool first = true;
    int minX = 0;
    int minY = 0;
    forEachMember(set, [&](std::uint32_t c) {
        minX = first ? m_points[c].x : std::min(minX, m_points[c].x);
        minY = first ? m_points[c].y : std::min(minY, m_points[c].y);
        first = false;
    });
    const auto shift = [&](int dx, int dy) {
        forEachMember(set, [&](std::uint32_t c) {
            m_points[c].x += dx;
            m_points[c].y += dy;
        });
    };
    shift(kLeft - minX, kTop - minY);
    if (!m_considerStickyNotes) {
        return;
    }
    // No component note may reach left of or above the corner either.
    int dx = 0;
    int dy = 0;
    // Measured after the first shift, because NoteOrigin reads the moved points. The largest
    // overhang decides: a note whose left edge is at 70 asks for 20 more to the right, and the
    // components then stand that much beyond the corner.
    forEachMember(set, [&](std::uint32_t c) {
        const Array<std::uint32_t>& notes = m_componentNotes[c].items;
        const Point origin = NoteOrigin(c);
        for (std::uint32_t k = 0; k < notes.getSize(); ++k) {
            const StickyNote& note = m_stickyNotes[notes[k]];
            if (origin.x + note.left < kLeft) {
                dx = std::max(dx, kLeft - (origin.x + note.left));
            }
            if (origin.y + note.top < kTop) {
                dy = std::max(dy, kTop - (origin.y + note.top));
            }
        }
    });
    if (dx > 0 || dy > 0) {
        shift(dx, dy);
    }
}

// Stacks without members (a relative position that no member holds) have nothing to fold and are
// passed over.
void CProtocolLayoutUtils::WrapLongPipelinesAfterLayout(const Network& network, int wrap) {
    guarded(kClass, u"WrapLongPipelinesAfterLayout", [&] {
        const int k = static_cast<int>(network.stacks.getSize());
        const auto size = [&](int s) { return network.stacks[static_cast<std::uint32_t>(s)].items.getSize(); };
        // The stack numbered wrap has to exist, and it may not branch, since the rows are built
        // from a run of single-member stacks that ends there.
        if (wrap >= k || size(wrap) > 1) {
            return;
        }
        int i = wrap;
        // Walks back to the last stack before the run that does not have exactly one member. If
        // stack 2 has two members and stacks 3 to 9 have one each, a wrap of 9 ends with i at 2.
        while (i > 0 && size(i) == 1) {
            --i;
        }
        // The folded rows begin under this stack, never further left than stack 4. In the example
        // above start is 4 and a row holds 9 - 4 + 1 = 6 stacks; fewer than 3 are not worth a row
        // and leave the network unfolded.
        const int start = std::max(i + 1, 4);
        const int len = wrap - start + 1;
        if (len < 3 || size(start) == 0) {
            return;
        }
        const int startX = m_points[network.stacks[static_cast<std::uint32_t>(start)].items[0]].x;
        int row = 0;
        int dy = 0;
        int dx = 0;
        // Starting at the full length makes the first stack after the run open a new row at once.
        int j = len;
        for (int t = wrap + 1; t < k; ++t) {
            if (size(t) == 0) {
                continue;
            }
            const std::uint32_t m = network.stacks[static_cast<std::uint32_t>(t)].items[0];
            if (++j >= len) {
                ++row;
                // Each row lies one and a half row heights below the one before: with a row height
                // of 60 the first fold goes down by 90 and the second by 180.
                dy = row * (m_rowHeight * 3 / 2);
                j = 0;
                // Taken once per row and before the point changes, so the row starts exactly at
                // startX and the others keep their distance. With startX 490 and a first stack at
                // 1090, dx is 600 and the next stack at 1190 goes to 590.
                dx = m_points[m].x - startX;
            }
            m_points[m].y += dy;
            m_points[m].x -= dx;
        }
    });
}
