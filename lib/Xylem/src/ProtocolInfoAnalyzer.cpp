// CProtocolInfoAnalyzer and CProtocolInfo::AnalyzeProtocolNetwork: where a partial rerun starts.
#include "ProtocolInfoAnalyzer.h"
#include "XylemCommon.h"

#include <algorithm>

#include "Xylem/ComponentInfo.h"
#include "Xylem/ComponentReferenceSet.h"
#include "Xylem/ProtocolInfo.h"
#include "Xylem/ProtocolStateInfo.h"
#include "kestrelCore/CatchProtocol.h"

namespace kestrel {

namespace {

// Works out where a partial rerun of a protocol can begin after some components changed, and which
// nodes then have to run. The changed components and what follows them form the affected set, and
// the start nodes above that set give the branches to examine. Each round picks the last runnable
// point of a branch, then checks whether the network run from there reaches back to earlier start
// nodes; if so, the search goes on with that network as the affected set. Affected set, start
// entries, closed branch nodes and examined pairs are members of the analyzer and carry over from
// round to round. What the last run left behind is asked of the protocol state, by local ID as
// text.
constexpr const char16_t* kClass = u"CProtocolInfoAnalyzer";
using kestrel::xylem_common::kBuckets;

// Flags of the walks: keep the set's content and skip what it holds.
constexpr std::uint32_t kKeepAndSkipHeld = CComponentInfo::kKeepSetContent | CComponentInfo::kSkipComponentsHeld;
// Add flags: only absent members; only absent members, then sorted by location, descending.
constexpr int kAddAbsent = kComponentSetUnique;
constexpr int kAddAbsentSortedDescending = kComponentSetUnique | kComponentSetSortDescending;

// The result of getAs is dereferenced unchecked, so the set has to support the editable interface.
// For a set that comes from the caller, AnalyzeProtocolNetwork tests this with findAs first.
iEditableComponentReferenceSet& editable(const Ptr<iComponentReferenceSet>& set) {
    return *static_cast<iEditableComponentReferenceSet*>(set->getAs(iEditableComponentReferenceSet::Tag()));
}

const iComponentReferenceSet& readable(const Ptr<iEditableComponentReferenceSet>& set) {
    return *static_cast<const iComponentReferenceSet*>(set->getAs(iComponentReferenceSet::Tag()));
}

// The members of a set in its own order, taken out first so that callers may query the set (and
// move its single cursor) while they walk them.
std::vector<iComponentInfo*> membersOf(const iComponentReferenceSet& set) {
    std::vector<iComponentInfo*> members;
    members.reserve(set.getSize());
    for (iComponentInfo* member = set.iterFirst(); member != nullptr; member = set.iterNext()) {
        members.push_back(member);
    }
    return members;
}

void addAll(const iComponentReferenceSet& from, iEditableComponentReferenceSet& to, int flags) {
    // The members are copied out before the first add, so changes to the target cannot disturb the
    // walk.
    for (iComponentInfo* member : membersOf(from)) {
        to.add(member, flags);
    }
}

// Compares addresses, not local IDs. Null entries in the array are harmless, as they match only a
// null component.
bool isChanged(const Array<iComponentInfo*>& changed, const iComponentInfo* component) {
    for (std::uint32_t i = 0; i < changed.getSize(); ++i) {
        if (changed[i] == component) {
            return true;
        }
    }
    return false;
}

bool holds(const std::vector<iComponentInfo*>& list, const iComponentInfo* component) {
    return std::find(list.begin(), list.end(), component) != list.end();
}

// Everything downstream of the component on both ports, into a new hashed set.
Ptr<iEditableComponentReferenceSet> allDownstream(const iComponentInfo* component, std::uint32_t flags) {
    Ptr<iEditableComponentReferenceSet> set(CComponentSetHash::newInstance());
    component->getDownstreamComponents(set, flags, CComponentInfo::kBothPorts, CComponentInfo::kDownstreamAll);
    return set;
}

// The component's neighbours on both ports, in list order.
std::vector<iComponentInfo*> adjacentDownstream(const iComponentInfo* component) {
    Ptr<iEditableComponentReferenceSet> set(CComponentSetOrdered::newInstance());
    component->getDownstreamComponents(set, CComponentInfo::kSkipComponentsHeld, CComponentInfo::kBothPorts,
                                       CComponentInfo::kDownstreamAdjacent);
    return membersOf(readable(set));
}

}  // namespace

// ---- The protocol's entry

bool CProtocolInfo::AnalyzeProtocolNetwork(const Array<iComponentInfo*>& components, const CProtocolStateInfo& state,
                                           iComponentInfo** startComponent, bool& startAfter,
                                           Ptr<iComponentReferenceSet>& toRun) {
    return guarded(u"CProtocolInfo", u"AnalyzeProtocolNetwork", [&] {
        // The pointer itself is required, while the component it points to may be null, meaning
        // that the caller proposes no start.
        if (startComponent == nullptr) {
            throwNullDereference();
        }
        // A new analyzer for each call means that the affected set, closed nodes and examined
        // pairs of an earlier analysis cannot leak into this one.
        CProtocolInfoAnalyzer analyzer(this, state);
        return analyzer.AnalyzeProtocolNetwork(components, startComponent, startAfter, toRun);
    });
}

// ---- The analyzer

CProtocolInfoAnalyzer::CProtocolInfoAnalyzer(const iProtocolInfo* protocol, const CProtocolStateInfo& state)
    : m_protocol(protocol), m_state(state) {
    guarded(kClass, u"CProtocolInfoAnalyzer", [&] {
        if (m_protocol == nullptr) {
            throwNullDereference();
        }
        m_protocol->getStartNodes(m_startNodes);
    });
}

CProtocolInfoAnalyzer::~CProtocolInfoAnalyzer() = default;

// The text lives in one shared member that the next call overwrites. Pass the result straight to a
// state query, and do not keep it or use two of them in one expression.
const char16_t* CProtocolInfoAnalyzer::idOf(const iComponentInfo* component) {
    m_idText.format(u"%d", component->getLocalID(false));
    return m_idText.c_str();
}

Ptr<iComponentReferenceSet> CProtocolInfoAnalyzer::subsequentNodes(const iComponentInfo* component,
                                                                   bool includeSelf) const {
    Ptr<iComponentReferenceSet> set;
    m_protocol->getSubsequentNodes(component, includeSelf, set, CComponentInfo::kDownstreamAll,
                                   CProtocolInfo::kSubsequentAllBranches);
    return set;
}

// Before the first CompleteAllChangedComps there is no affected set, and then no component counts
// as affected.
bool CProtocolInfoAnalyzer::affects(const iComponentInfo* component) const {
    return m_affected.get() != nullptr && m_affected->contains(component);
}

// The start component is both input and output. Returning true with a null start means that no
// start was chosen, and toRun is then left as it was. If no analysis is needed, or the affected
// set is empty, a start given by the caller is used together with the caller's startAfter.
bool CProtocolInfoAnalyzer::AnalyzeProtocolNetwork(const Array<iComponentInfo*>& changed,
                                                   iComponentInfo** startComponent, bool& startAfter,
                                                   Ptr<iComponentReferenceSet>& toRun) {
    return guarded(kClass, u"AnalyzeProtocolNetwork", [&] {
        if (NeedAnalysis(changed)) {
            CompleteAllChangedComps(changed, *startComponent, m_affected);
            if (m_affected->getSize() != 0) {
                if (!FindRerunStartComps(*startComponent, startAfter) || *startComponent == nullptr) {
                    return false;
                }
            } else if (*startComponent == nullptr) {
                return true;
            }
        } else if (*startComponent == nullptr) {
            return true;
        }
        // The caller's set is reused when it can be edited, so that others holding it see the
        // result; otherwise a new hashed set takes its place.
        if (toRun.get() == nullptr || toRun->findAs(iEditableComponentReferenceSet::Tag()) == nullptr) {
            toRun = CComponentSetHash::newInstance();
        } else {
            editable(toRun).clear();
        }
        // With startAfter the start node keeps its results and is left out. In a chain 1, 2, 3, 4
        // with start 2, the set is 3 and 4 when startAfter is true, and 2, 3 and 4 when it is
        // false.
        addAll(*subsequentNodes(*startComponent, !startAfter), editable(toRun), 0);
        return true;
    });
}

// Take one changed component with a single direct input. An input that is neither changed nor
// affected gives true, one that is unchanged but affected gives false, and one that is itself
// changed gives true. A protocol without start nodes is never analysed.
bool CProtocolInfoAnalyzer::NeedAnalysis(const Array<iComponentInfo*>& changed) {
    return guarded(kClass, u"NeedAnalysis", [&] {
        if (m_startNodes->getSize() == 0) {
            return false;
        }
        Ptr<iEditableComponentReferenceSet> inputs;
        for (std::uint32_t i = 0; i < changed.getSize(); ++i) {
            if (changed[i] != nullptr) {
                // The keep flag lets the inputs of all changed components gather in one set.
                changed[i]->getUpstreamComponents(inputs, kKeepAndSkipHeld, CComponentInfo::kUpstreamAdjacent);
            }
        }
        // The set is still null when the array holds no component at all, and that case ends in an
        // exception.
        if (inputs.get() == nullptr) {
            throwNullDereference();
        }
        // Analysis pays only when some direct input of a change kept its state from the last run.
        for (iComponentInfo* input : membersOf(readable(inputs))) {
            if (!isChanged(changed, input) && !m_state.IsNodeStateAffected(idOf(input))) {
                return true;
            }
        }
        // No input, or only inputs that are changed or affected themselves.
        for (iComponentInfo* input : membersOf(readable(inputs))) {
            if (!isChanged(changed, input)) {
                return false;
            }
        }
        return true;
    });
}

// Fills the set with each changed component and what follows it. The set object is reused if there
// is one, so anyone else holding it sees its content replaced.
void CProtocolInfoAnalyzer::CompleteAllChangedComps(const Array<iComponentInfo*>& changed,
                                                    const iComponentInfo* start, Ptr<iComponentReferenceSet>& set) {
    guarded(kClass, u"CompleteAllChangedComps", [&] {
        if (set.get() == nullptr) {
            set = CComponentSetHash::newInstance();
        } else {
            editable(set).clear();
        }
        iEditableComponentReferenceSet& target = editable(set);
        for (std::uint32_t i = 0; i < changed.getSize(); ++i) {
            if (changed[i] != nullptr) {
                addAll(*subsequentNodes(changed[i], true), target, kAddAbsent);
            }
        }
        // An unchanged start adds only its successors, because its own results are still good. A
        // start that is among the changed ones was already added with its successors in the loop
        // above.
        if (start != nullptr && !isChanged(changed, start)) {
            addAll(*subsequentNodes(start, false), target, kAddAbsent);
        }
    });
}

// Collects the start nodes above the given members, each once and in the order of the ordered set.
// That order matters: FindRerunStartComps compares the first entries of two such lists. An empty
// or null set gives an empty list.
void CProtocolInfoAnalyzer::FindAllStartNodesInAffectedNetwork(const iComponentReferenceSet* set,
                                                               StartEntries& entries) {
    guarded(kClass, u"FindAllStartNodesInAffectedNetwork", [&] {
        entries.clear();
        if (set == nullptr || set->getSize() == 0) {
            return;
        }
        Ptr<iEditableComponentReferenceSet> starts(CComponentSetOrdered::newInstance());
        for (iComponentInfo* member : membersOf(*set)) {
            member->getUpstreamComponents(starts, kKeepAndSkipHeld, CComponentInfo::kUpstreamStartComponents);
        }
        for (iComponentInfo* start : membersOf(readable(starts))) {
            const bool listed = std::any_of(entries.begin(), entries.end(),
                                            [&](const StartEntry& entry) { return entry.node == start; });
            if (!listed) {
                entries.push_back(StartEntry{start, false});
            }
        }
    });
}

// Marks branches that can be skipped but does not remove them, so the first entry stays the first
// and the list does not become empty.
void CProtocolInfoAnalyzer::QuickExamineSubNetwork(StartEntries& entries) {
    guarded(kClass, u"QuickExamineSubNetwork", [&] {
        for (StartEntry& entry : entries) {
            if (CanBeRerunStartNode(entry.node) == kSkipBranch) {
                entry.done = true;
            }
        }
    });
}

// Classifies a node against the current affected set, so the answer can change between rounds. In
// a chain 1, 2, 3 with only 3 affected and nothing skippable, node 3 cannot start, node 2 is a
// checkpoint if the state calls it runnable, and node 1 without runnable state starts from
// scratch. Callers compare the result with kSkipBranch, so the numeric order of the codes matters.
int CProtocolInfoAnalyzer::CanBeRerunStartNode(iComponentInfo* node) {
    return guarded(kClass, u"CanBeRerunStartNode", [&]() -> int {
        if (node == nullptr) {
            return kCannotStart;
        }
        const bool inA = affects(node);
        bool covers = false;
        if (!inA) {
            if (m_state.CanSkipThisBranch(idOf(node))) {
                return kSkipBranch;
            }
            const Ptr<iComponentReferenceSet> later = subsequentNodes(node, false);
            const std::uint32_t affectedCount = m_affected.get() == nullptr ? 0 : m_affected->getSize();
            if (affectedCount == 0) {
                return kSkipBranch;
            }
            // A node covers the affected set when every affected member comes after it. The sizes
            // are compared first as a cheap way out: five affected members cannot all be among
            // three later ones.
            covers = affectedCount <= later->getSize();
            for (iComponentInfo* member : membersOf(*m_affected)) {
                if (!covers) {
                    break;
                }
                covers = later->contains(member);
            }
        }
        const bool isStart = node->getAdjacentUpstreamComponentCount() == 0;
        // An affected node has no usable results to resume from, so it can start only when it
        // needs no input, which means from scratch.
        if (inA && !isStart) {
            return kCannotStart;
        }
        if (!inA && m_state.CanSkipThisComp(idOf(node))) {
            return kSkipNode;
        }
        const bool runnable = m_state.IsRunnableCP(idOf(node));
        // An affected node that gets this far has no upstream neighbour, so it always ends as a
        // start from scratch. An unaffected one needs both cover and runnable state to serve as a
        // checkpoint.
        if (inA || !covers || !runnable) {
            return isStart ? kStartFromScratch : kCannotStart;
        }
        return kRunnableCheckpoint;
    });
}

// Moves the start until the network run from it no longer reaches back to earlier start nodes.
// Returns false when a round finds no start or no start nodes above it; the start and startAfter
// may have been changed by then.
bool CProtocolInfoAnalyzer::FindRerunStartComps(iComponentInfo*& startComponent, bool& startAfter) {
    return guarded(kClass, u"FindRerunStartComps", [&] {
        FindAllStartNodesInAffectedNetwork(m_affected.get(), m_startEntries);
        if (m_startEntries.empty()) {
            return false;
        }
        // Every start chosen so far. Each round moves the start; one chosen before would only lead
        // round the same circle again, so a repeat ends the search as a repeat of the last one does.
        std::vector<iComponentInfo*> chosen{startComponent};
        for (;;) {
            StartEntries& entries = m_startEntries;
            if (!AnalyzeSubNetwork(entries, startComponent, startAfter) || startComponent == nullptr) {
                return false;
            }
            // The network that runs from the new start, and the start branches above it.
            const Array<iComponentInfo*> startOnly(&startComponent, 1);
            Ptr<iComponentReferenceSet> fromStart;
            // The new start counts as the changed component here, so the set holds the start
            // itself and everything after it.
            CompleteAllChangedComps(startOnly, startComponent, fromStart);
            StartEntries next;
            FindAllStartNodesInAffectedNetwork(fromStart.get(), next);
            QuickExamineSubNetwork(next);
            if (next.empty()) {
                return false;
            }

            // Whether the start branches above the new start begin earlier than those above A.
            bool earlier = false;
            if (next.front().node != entries.front().node) {
                // Picks the first branch that is not done, or the first entry when all are done.
                // Neither list can be empty here: next was just tested, and the entries are tested
                // before the first round and before each later replacement.
                auto firstOpen = [](const StartEntries& list) {
                    const auto open = std::find_if(list.begin(), list.end(),
                                                   [](const StartEntry& entry) { return !entry.done; });
                    return open == list.end() ? list.front().node : open->node;
                };
                earlier = firstOpen(next)->getLocationMetric() < firstOpen(entries)->getLocationMetric();
            }
            // Nodes after the start may also be fed by other branches. If the start is 5 and a
            // later node 8 also draws on a branch beginning at 1, the start nodes above the later
            // nodes include 1, which may lie earlier than the current first entry.
            if (!earlier) {
                const Ptr<iComponentReferenceSet> later = subsequentNodes(startComponent, false);
                if (later->getSize() != 0) {
                    FindAllStartNodesInAffectedNetwork(later.get(), next);
                    QuickExamineSubNetwork(next);
                    if (next.empty()) {
                        return false;
                    }
                    if (next.front().node != entries.front().node) {
                        earlier = next.front().node->getLocationMetric() < entries.front().node->getLocationMetric();
                    }
                }
            }
            if (!earlier) {
                // With no earlier branch found, the start is accepted as soon as one affected
                // member lies downstream of it.
                const Ptr<iEditableComponentReferenceSet> below = allDownstream(startComponent, kKeepAndSkipHeld);
                for (iComponentInfo* member : membersOf(*m_affected)) {
                    if (readable(below).contains(member)) {
                        return true;
                    }
                }
                // No affected member lies below the start. It is still accepted if the start nodes
                // above it have none in common with the current entries; a shared one sends the
                // search into another round.
                const Ptr<iComponentReferenceSet> self(CComponentSetOrdered::newInstance());
                editable(self).add(startComponent, 0);
                FindAllStartNodesInAffectedNetwork(self.get(), next);
                if (next.empty()) {
                    return false;
                }
                const bool shared = std::any_of(next.begin(), next.end(), [&](const StartEntry& candidate) {
                    return std::any_of(entries.begin(), entries.end(),
                                       [&](const StartEntry& entry) { return entry.node == candidate.node; });
                });
                if (!shared) {
                    return true;
                }
            }
            if (m_state.GetPipeStartIndex(idOf(startComponent)) == 1 && !startAfter) {
                return true;
            }
            if (holds(chosen, startComponent)) {
                return true;
            }
            chosen.push_back(startComponent);
            // The reference named entries is an alias of this member, so the replacement has to
            // come after the comparisons of the round. The list taken over is the one filled last,
            // which may be that of the start alone.
            m_startEntries = next;
            // From now on nodes are judged against the network of the new start, so a node that
            // was a checkpoint in this round may be an affected one in the next.
            m_affected = fromStart;
        }
    });
}

// Takes the entries in order and stops at the first branch that yields a runnable point. A branch
// without one lets the search go on only if its start node is marked as skippable itself; any
// other code ends it with false.
bool CProtocolInfoAnalyzer::AnalyzeSubNetwork(StartEntries& entries, iComponentInfo*& startComponent,
                                              bool& startAfter) {
    return guarded(kClass, u"AnalyzeSubNetwork", [&] {
        for (StartEntry& entry : entries) {
            const int code = CanBeRerunStartNode(entry.node);
            if (code == kSkipBranch) {
                entry.done = true;
                continue;
            }
            // Only a provisional choice for a caller that gave no start; a runnable point found
            // below replaces it.
            if (code > kSkipBranch && startComponent == nullptr) {
                startComponent = entry.node;
                startAfter = code == kRunnableCheckpoint;
            }
            iComponentInfo* last = AnalyzeBranch(entry, code);
            if (entry.done) {
                continue;
            }
            if (last != nullptr) {
                startComponent = last;
                // Suppose the entry is node 1, to be started from scratch. If 1 is also the last
                // point, startAfter is false and 1 runs again. If the last point is 3, startAfter
                // is true and the run begins behind 3.
                startAfter = last != entry.node || code == kRunnableCheckpoint;
                return true;
            }
            if (code != kSkipNode) {
                return false;
            }
        }
        return false;
    });
}

// Returns the latest point of the branch from which a rerun can begin, or null if there is none.
// The later the point, the fewer nodes have to run again.
iComponentInfo* CProtocolInfoAnalyzer::AnalyzeBranch(StartEntry& entry, int code) {
    return guarded(kClass, u"AnalyzeBranch", [&]() -> iComponentInfo* {
        if (entry.node == nullptr) {
            return nullptr;
        }
        const Ptr<iComponentReferenceSet> runnable(CComponentSetOrdered::newInstance());
        // The walk below covers only nodes downstream of the entry, so the entry itself has to be
        // added here.
        if (code > kSkipBranch) {
            editable(runnable).add(entry.node, kAddAbsentSortedDescending);
        }
        FindRunnableNodesInBranch(entry.node, editable(runnable));
        const std::vector<iComponentInfo*> points = membersOf(*runnable);
        if (points.size() <= 1) {
            return points.empty() ? nullptr : points.front();
        }
        // The last runnable point: none of the others runs after it.
        for (iComponentInfo* point : points) {
            const Ptr<iComponentReferenceSet> later = subsequentNodes(point, false);
            const bool last = std::none_of(points.begin(), points.end(), [&](iComponentInfo* other) {
                return other != point && later->contains(other);
            });
            // Of the points 2, 3 and 4 in a chain, 2 and 3 have another point after them and 4
            // does not, so 4 is returned. If the points form a loop, each is followed by another
            // and the result is null.
            if (last) {
                return point;
            }
        }
        return nullptr;
    });
}

// Adds the possible starts below the node, then takes out those on parallel paths that join again.
// If 1 feeds 2 and 3 and both feed 4, resuming behind 2 would leave out 3, so neither 2 nor 3 can
// be the start.
void CProtocolInfoAnalyzer::FindRunnableNodesInBranch(iComponentInfo* node, iEditableComponentReferenceSet& runnable) {
    guarded(kClass, u"FindRunnableNodesInBranch", [&] {
        const Ptr<iEditableComponentReferenceSet> below = allDownstream(node, kKeepAndSkipHeld);
        std::vector<iComponentInfo*> mergeNodes;
        for (iComponentInfo* member : membersOf(readable(below))) {
            if (CanBeRerunStartNode(member) > kSkipBranch) {
                runnable.add(member, kAddAbsentSortedDescending);
            }
            if (member->getAdjacentUpstreamComponentCount() > 1) {
                mergeNodes.push_back(member);
            }
        }
        const auto& found = *static_cast<const iComponentReferenceSet*>(runnable.getAs(iComponentReferenceSet::Tag()));
        if (found.getSize() == 0 || mergeNodes.empty()) {
            return;
        }
        FindNodesInClosedBranches(mergeNodes);
        // The list grows over the whole analysis, so it can name nodes of other branches as well
        // as those found just now.
        for (iComponentInfo* closed : m_closedBranchNodes) {
            runnable.remove(closed);
        }
    });
}

// Pairs each node above a merge that has more than one way out with each merge node. Pairs that
// are not connected do no harm, as they give empty paths.
void CProtocolInfoAnalyzer::FindNodesInClosedBranches(const std::vector<iComponentInfo*>& mergeNodes) {
    guarded(kClass, u"FindNodesInClosedBranches", [&] {
        Ptr<iEditableComponentReferenceSet> above(CComponentSetHash::newInstance());
        for (iComponentInfo* merge : mergeNodes) {
            merge->getUpstreamComponents(above, kKeepAndSkipHeld, CComponentInfo::kUpstreamAll);
        }
        for (iComponentInfo* branch : membersOf(readable(above))) {
            if (branch->getAdjacentDownstreamComponentCount(CComponentInfo::kBothPorts) <= 1) {
                continue;
            }
            for (iComponentInfo* merge : mergeNodes) {
                FindBranchedNodesClosedInBetween(branch, merge);
            }
        }
    });
}

void CProtocolInfoAnalyzer::FindBranchedNodesClosedInBetween(iComponentInfo* branch, iComponentInfo* merge) {
    guarded(kClass, u"FindBranchedNodesClosedInBetween", [&] {
        const std::pair<iComponentInfo*, iComponentInfo*> pair(branch, merge);
        // A pair examined before has already put its nodes into the closed list, so a second pass
        // would only repeat costly walks.
        if (std::find(m_examinedPairs.begin(), m_examinedPairs.end(), pair) != m_examinedPairs.end()) {
            return;
        }
        m_examinedPairs.push_back(pair);
        const std::vector<iComponentInfo*> next = adjacentDownstream(branch);
        // The caller counted neighbours with another method; this list leaves out held components
        // and may be shorter, so the number of ways out is tested again.
        if (next.size() <= 1) {
            return;
        }
        // One path per way out of the branch node. A path whose first node skips its branch, or
        // whose every node skips itself, carries nothing that a rerun would run.
        std::vector<PathRecord> paths;
        for (iComponentInfo* first : next) {
            PathRecord path;
            GetNodesInBetween(first, merge, path);
            const auto size = static_cast<int>(path.nodes.size());
            // A path of three nodes with a skip count of 3 is dropped, and one with a count of 2
            // is kept. A pipe straight from the branch to the merge gives an empty path, which
            // does not count either.
            if (path.skipCount < kSkippedBranch && path.skipCount != size && size > 0) {
                paths.push_back(std::move(path));
            }
        }
        // With fewer than two paths left nothing runs in parallel, so a start on the remaining one
        // leaves no other path behind.
        if (paths.size() < 2) {
            return;
        }
        // What lies on every path runs whichever way the data goes; the rest lies on one path only.
        std::vector<iComponentInfo*> common;
        // A node common to all paths must be on the first, so searching that one is enough. Paths
        // 2, 5 and 3, 5 have 5 in common, which stays a possible start, while 2 and 3 are closed.
        for (iComponentInfo* node : paths.front().nodes) {
            const bool everywhere = std::all_of(paths.begin(), paths.end(),
                                                [&](const PathRecord& path) { return holds(path.nodes, node); });
            if (everywhere) {
                common.push_back(node);
            }
        }
        for (const PathRecord& path : paths) {
            // Being common takes every path, so a node on two out of three paths is closed as
            // well.
            for (iComponentInfo* node : path.nodes) {
                if (!holds(common, node) && !holds(m_closedBranchNodes, node)) {
                    m_closedBranchNodes.push_back(node);
                }
            }
        }
    });
}

// Collects the nodes from which the target can be reached, starting with the first node and
// leaving out the target itself. If the first node is the target or cannot reach it, the path
// stays empty.
void CProtocolInfoAnalyzer::GetNodesInBetween(iComponentInfo* from, iComponentInfo* to, PathRecord& path) {
    guarded(kClass, u"GetNodesInBetween", [&] {
        // A depth-first walk from `from`, kept on an explicit stack so that a long chain cannot
        // exhaust the call stack. Each frame holds a node's successors and the next one to visit.
        // Meeting a successor that was visited before ends the walk over that node's remaining
        // successors.
        struct Frame {
            std::vector<iComponentInfo*> successors;
            std::size_t next = 0;
        };
        std::vector<Frame> stack;
        // One visited set serves the whole walk, which is what makes it end when the network
        // contains a loop.
        CComponentSetHash::Members visited(kBuckets);
        auto enter = [&](iComponentInfo* node, bool topLevel) {
            if (node == nullptr || to == nullptr || node == to) {
                return;
            }
            // Side branches that never reach the target are cut off here: the node is not recorded
            // and its successors are not walked.
            if (!readable(allDownstream(node, CComponentInfo::kSkipComponentsHeld)).contains(to)) {
                return;
            }
            if (!holds(path.nodes, node)) {
                path.nodes.push_back(node);
                // Counts nodes that need not run. Among 2, 3 and 4 with 2 and 3 skippable, the
                // count ends at 2 for a path of three. If the first node lets its whole branch be
                // skipped, the count becomes the marker kSkippedBranch, which later nodes must not
                // change.
                if (m_state.CanSkipThisComp(idOf(node))) {
                    if (path.skipCount != kSkippedBranch) {
                        ++path.skipCount;
                    }
                } else if (m_state.CanSkipThisBranch(idOf(node))) {
                    if (topLevel) {
                        path.skipCount = kSkippedBranch;
                    } else if (path.skipCount != kSkippedBranch) {
                        ++path.skipCount;
                    }
                }
            }
            stack.push_back(Frame{adjacentDownstream(node), 0});
        };
        enter(from, true);
        while (!stack.empty()) {
            Frame& frame = stack.back();
            if (frame.next == frame.successors.size()) {
                stack.pop_back();
                continue;
            }
            // The position is advanced before enter is called, because enter may push a frame and
            // reallocate the stack. The reference to the current frame must not be used after that
            // call.
            iComponentInfo* node = frame.successors[frame.next++];
            if (visited.find(node) != visited.end()) {
                frame.next = frame.successors.size();
                continue;
            }
            // Marked before it is entered, so a node that turns out not to reach the target is not
            // tested a second time.
            visited.put(node, true);
            enter(node, false);
        }
    });
}

}  // namespace kestrel
