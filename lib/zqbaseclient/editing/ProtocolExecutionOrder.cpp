// CProtocolUtils: the location metric, sorting component numbers in execution order and whether
// proposed moves change that order.
#include <algorithm>
#include <utility>
#include <vector>

#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "zqbaseclient/ProtocolUtils.h"
#include "zqbaseclient/MetricOrder.h"

using kestrel::Array;
using kestrel::BitsetValue;
using kestrel::guarded;
using kestrel::WideString;

namespace {

// Positions become single 64-bit keys, so sorting numbers by key gives the execution order. The
// same keys serve two uses: reordering a caller's list in place, and building one sorted list from
// the current points and one from the points plus offsets, to see whether they name the same
// components in the same sequence. The offset checks choose which components to compare (the given
// set, those without inputs, or the siblings of one component) and leave the comparison to
// OrderChanges. They leave m_points as it is, so a caller can try offsets before applying them.
constexpr const char16_t* kClass = u"CProtocolUtils";

using Keyed = std::vector<metric_order::Keyed>;
using metric_order::sortByMetric;

}  // namespace

// The row decides first and x only breaks ties within it: (300, 0) gives 300 and (5, 1) gives
// 16777221, so the second sorts later although it lies further left. This holds as long as the x
// values compared differ by less than 16777216.
std::int64_t CProtocolUtils::getLocationMetric(int x, int y) {
    // Widening y before the multiplication matters: in 32 bits the product would already overflow
    // at y = 128.
    return static_cast<std::int64_t>(y) * 16777216 + x;
}

std::int64_t CProtocolUtils::getLocationMetric(const Point& point) { return getLocationMetric(point.x, point.y); }

void CProtocolUtils::SortInExecutionOrder(Array<std::uint32_t>& numbers) const {
    guarded(kClass, u"SortInExecutionOrder", [&] {
        // A list of none or one is left as it is, and its number is not checked.
        if (numbers.getSize() < 2) {
            return;
        }
        // The keys and the spare are members that keep their room between calls. Although the
        // method is const, two calls on one object must therefore not overlap.
        Keyed& keyed = m_sortKeys;
        keyed.clear();
        for (std::uint32_t i = 0; i < numbers.getSize(); ++i) {
            // Every number is checked before the second loop writes any, so a bad number that
            // makes the check throw leaves the caller's list untouched.
            CheckNumber(numbers[i]);
            keyed.emplace_back(getLocationMetric(m_points[numbers[i]]), numbers[i]);
        }
        sortByMetric(keyed, m_sortSpare);
        for (std::uint32_t i = 0; i < numbers.getSize(); ++i) {
            numbers[i] = keyed[i].second;
        }
    });
}

// The offsets are indexed by component number, not by place in members, so dx and dy must reach
// the highest number listed. k only names the component in the trace and has no effect on the
// result.
bool CProtocolUtils::OrderChanges(std::uint32_t k, const Array<std::uint32_t>& members, const Array<int>& dx,
                                  const Array<int>& dy) const {
    static const bool trace = kestrel::Exception::isDebugTargetActive(u"LayoutMoveComponents");
    Keyed before;
    Keyed after;
    for (std::uint32_t m = 0; m < members.getSize(); ++m) {
        const std::uint32_t i = members[m];
        CheckNumber(i);
        const Point& point = m_points[i];
        const Point moved{point.x + dx[i], point.y + dy[i]};
        before.emplace_back(getLocationMetric(point), i);
        after.emplace_back(getLocationMetric(moved), i);
        if (trace) {
            WideString metric;
            WideString movedMetric;
            // Printed as unsigned, so a negative metric shows as a huge number: y = -1 with x = 0
            // appears as 18446744073692774400.
            metric.format(u"%I64u", static_cast<std::uint64_t>(before.back().first));
            movedMetric.format(u"%I64u", static_cast<std::uint64_t>(after.back().first));
            kestrel::Exception::debug(u"LayoutMoveComponents",
                                      u"OCEO: %ls: before XY %d %d metric %ls after XY %d %d metric %ls",
                                      DisplayNameOf(i).c_str(), point.x, point.y, metric.c_str(), moved.x, moved.y,
                                      movedMetric.c_str());
        }
    }
    sortByMetric(before);
    sortByMetric(after);
    if (trace) {
        WideString text(u"OCEO: for component ");
        text += DisplayNameOf(k);
        text += u": before ";
        for (std::size_t m = 0; m < before.size(); ++m) {
            text += m == 0 ? u"" : u" ";
            text += DisplayNameOf(before[m].second);
        }
        text += u" after ";
        for (std::size_t m = 0; m < after.size(); ++m) {
            text += m == 0 ? u"" : u" ";
            text += DisplayNameOf(after[m].second);
        }
        text += u"\"";
        kestrel::Exception::debug(u"LayoutMoveComponents", u"%ls", text.c_str());
    }
    // Only the sequence of numbers counts, not the metrics. With members at (0, 0) and (0, 300),
    // moving the first down by 100 changes its metric but returns false; moving it by 400 puts it
    // behind the second and returns true. Both lists have one entry per member, so one index
    // serves both.
    for (std::size_t m = 0; m < before.size(); ++m) {
        if (before[m].second != after[m].second) {
            return true;
        }
    }
    return false;
}

bool CProtocolUtils::OffsetChangesExecutionOrder(std::uint32_t k, const BitsetValue& set, const Array<int>& dx,
                                                 const Array<int>& dy) const {
    return guarded(kClass, u"OffsetChangesExecutionOrder", [&] {
        CheckNumber(k);
        Array<std::uint32_t> members;
        // The search starts from -1, one before the first position, so that component 0 can be
        // found too.
        int position = -1;
        while (set.getNext(position)) {
            members.add(static_cast<std::uint32_t>(position));
        }
        return OrderChanges(k, members, dx, dy);
    });
}

bool CProtocolUtils::OffsetChangesExecutionOrder(std::uint32_t k, const Array<int>& dx, const Array<int>& dy) const {
    return guarded(kClass, u"OffsetChangesExecutionOrder", [&] {
        static const bool trace = kestrel::Exception::isDebugTargetActive(u"OffsetChangesExecutionOrder");
        const auto note = [&](const char16_t* text) {
            if (trace) {
                kestrel::Exception::debug(u"OffsetChangesExecutionOrder", u"%ls", text);
            }
        };
        CheckNumber(k);
        if (IsStartNode(m_components[k])) {
            note(u"found StartNode");
            // A start node is compared with every component of the protocol that has no input, not
            // just with those near it.
            BitsetValue starts(m_numComponents);
            for (std::uint32_t i = 0; i < m_numComponents; ++i) {
                if (m_adjacent[AdjacentInput].isEmpty(i)) {
                    starts.setOn(i);
                }
            }
            const bool changed = OffsetChangesExecutionOrder(k, starts, dx, dy);
            note(changed ? u"start node order CHANGED" : u"start node order unchanged");
            return changed;
        }
        note(u"found non-StartNode");
        // The siblings of k: what its feeders feed, and what feeds what it feeds.
        const auto orderChangesAmong = [&](ComponentLists::Members members) {
            Array<std::uint32_t> list;
            for (const std::uint32_t member : members) {
                list.add(member);
            }
            return OrderChanges(k, list, dx, dy);
        };
        // Each feeder's outputs are compared as a separate group, k among them, and the first
        // group whose order changes settles the answer. Two components that share no feeder and no
        // target with each other are never compared here, even if they swap places.
        for (const std::uint32_t u : m_adjacent[AdjacentInput].of(k)) {
            if (orderChangesAmong(m_adjacent[AdjacentPassOrFail].of(u))) {
                note(u"execution order CHANGED downstream");
                return true;
            }
        }
        for (const std::uint32_t d : m_adjacent[AdjacentPassOrFail].of(k)) {
            if (orderChangesAmong(m_adjacent[AdjacentInput].of(d))) {
                note(u"execution order CHANGED upstream");
                return true;
            }
        }
        note(u"execution order unchanged");
        return false;
    });
}
