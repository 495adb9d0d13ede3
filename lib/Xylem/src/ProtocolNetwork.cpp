// kestrel::CProtocolInfo: queries over the network (start nodes, subsequent nodes) and its self-check.
#include <vector>

#include "ListedWarnings.h"
#include "LocalIdChanges.h"
#include "XylemCommon.h"
#include "Xylem/ConnectionList.h"
#include "Xylem/ProtocolInfo.h"
#include "Xylem/ComponentReferenceSet.h"
#include "kestrel/HashMap.h"
#include "kestrelCore/CatchProtocol.h"

namespace kestrel {

namespace {

// Answers questions about how a protocol's components are wired together and checks that the
// wiring agrees with itself. The check indexes members by local id, lets the members' neighbour
// lists mark the connections they account for, and reports what is left unmarked. The queries
// build sets: start nodes are the members with nothing upstream, and the subsequent nodes of a
// component are its own downstream plus the start branches that come after its last start. The
// change counters belong to no single protocol, so they tell a caller that something moved but not
// where.
constexpr const char16_t* kClass = u"CProtocolInfo";
using kestrel::xylem_common::kBuckets;

// Checks the pipes against the members and their neighbour lists; every problem becomes a warning
// (the first few listed, the rest counted).
class ConsistencyChecker {
public:
    // Copies the connections into m_pipes so that index j means the same connection there and in
    // both seen lists. The member list is only referenced, so it has to outlive the checker.
    ConsistencyChecker(const iComponentList& members, const iConnectionList& pipes) : m_members(members) {
        m_pipes.resize(pipes.getConnectionCount());
        for (std::uint32_t j = 0; j < m_pipes.size(); ++j) {
            pipes.getConnection(j, m_pipes[j].source, m_pipes[j].destination, m_pipes[j].type);
        }
        m_seenFromInput.assign(m_pipes.size(), false);
        m_seenFromOutput.assign(m_pipes.size(), false);
    }

    // The order matters: checkMembers fills m_byId, which the later look-ups read, and the
    // neighbour lists must all have left their marks before checkPipesReflected looks for unmarked
    // connections. An instance serves one run, since a second would find m_byId already filled and
    // report every id as a duplicate.
    bool run() {
        checkMembers();
        checkPipeEnds();
        for (std::uint32_t i = 0; i < m_members.getComponentCount(); ++i) {
            const iComponentInfo* member = m_members.getComponentByIndex(i);
            if (const auto* info = static_cast<const CComponentInfo*>(member->findAs(CComponentInfo::Tag()));
                info != nullptr) {
                checkNeighbours(*info);
            }
        }
        checkPipesReflected();
        m_warnings.finish();
        return m_consistent;
    }

private:
    // The one place that clears m_consistent, and nothing sets it back, so a single problem
    // decides the result of run however many warnings are listed.
    template <class... A>
    void report(const char16_t* format, const A&... args) {
        m_warnings.warn(format, args...);
        m_consistent = false;
    }

    // The first member with the id, null when none has it.
    const iComponentInfo* memberOf(int id) const {
        const auto found = m_byId.find(id);
        return found == m_byId.end() ? nullptr : found->getValue();
    }
    // An unknown id gives empty text instead of null, because the result goes into a %ls field for
    // connections whose end may not be a member.
    const char16_t* nameOf(int id) const {
        const iComponentInfo* member = memberOf(id);
        return member == nullptr ? u"" : member->getName();
    }

    void checkMembers() {
        for (std::uint32_t i = 0; i < m_members.getComponentCount(); ++i) {
            const iComponentInfo* member = m_members.getComponentByIndex(i);
            const int id = member->getLocalID(false);
            // The first member keeps a shared id. If two members have id 7, the second is reported
            // and later look-ups of 7 answer the first.
            if (memberOf(id) != nullptr) {
                report(u"Found duplicate local ID %d", id);
            } else {
                m_byId.put(id, member);
            }
            const auto count = static_cast<int>(member->getRefCount());
            if (count < 1) {
                report(u"Found bad reference count for component %ls: %d", member->getName(), count);
            }
        }
    }

    void checkPipeEnds() {
        for (const ConnectionRecord& pipe : m_pipes) {
            const auto type = static_cast<int>(pipe.type);
            if (memberOf(pipe.source) == nullptr) {
                report(u"Found connection with \"source\" localId that was not in protocol: (source %d destination %d "
                       u"type %d)",
                       pipe.source, pipe.destination, type);
            }
            if (memberOf(pipe.destination) == nullptr) {
                report(u"Found connection with \"destination\" localId that was not in protocol: (source %d "
                       u"destination %d type %d)",
                       pipe.source, pipe.destination, type);
            }
        }
    }

    // Marks every pipe from source to destination (of the type, when one is given); false when
    // there is none.
    bool mark(std::vector<bool>& seen, int source, int destination, int type) {
        bool found = false;
        for (std::size_t j = 0; j < m_pipes.size(); ++j) {
            const ConnectionRecord& pipe = m_pipes[j];
            // A negative type matches any type. The loop does not stop at the first match, so one
            // neighbour entry marks all connections that fit it.
            if (pipe.source == source && pipe.destination == destination &&
                (type < 0 || pipe.type == static_cast<std::uint32_t>(type))) {
                seen[j] = true;
                found = true;
            }
        }
        return found;
    }

    void checkNeighbours(const CComponentInfo& member) {
        const int id = member.getLocalID(false);
        for (auto* node = member.GetConnectedInput().getHead(); node != nullptr; node = node->getNext()) {
            const iComponentInfo* from = node->getElement();
            const int fromId = from->getLocalID(false);
            // The input list does not say which port a connection came from, so -1 is passed. If
            // component 3 feeds component 5 through both pass and fail, one entry for 3 in the
            // input list of 5 marks both connections.
            if (!mark(m_seenFromInput, fromId, id, -1)) {
                report(u"In ConnectedInput of component \"%ls\" (localid %d) there was an input connection from "
                       u"component \"%ls\" (localid %d) that was not in connection list of protocol",
                       member.getName(), id, from->getName(), fromId);
            }
        }
        for (auto* node = member.GetConnectedPass().getHead(); node != nullptr; node = node->getNext()) {
            const iComponentInfo* to = node->getElement();
            const int toId = to->getLocalID(false);
            // Here the port has to match as well. A component listed under pass while the
            // connection has the fail type is reported here, and that connection stays unmarked
            // from the output side unless the fail list names it too.
            if (!mark(m_seenFromOutput, id, toId, CComponentInfo::kPassPort)) {
                report(u"In ConnectedPass of component \"%ls\" (localid %d), there was a Pass connection to a "
                       u"component \"%ls\" (localid %d) that was not in connection list of protocol",
                       member.getName(), id, to->getName(), toId);
            }
        }
        for (auto* node = member.GetConnectedFail().getHead(); node != nullptr; node = node->getNext()) {
            const iComponentInfo* to = node->getElement();
            const int toId = to->getLocalID(false);
            if (!mark(m_seenFromOutput, id, toId, CComponentInfo::kFailPort)) {
                report(u"In ConnectedFail of component \"%ls\" (localid %d), there was a Fail connection to a "
                       u"component \"%ls\" (localid %d) that was not in connection list of protocol",
                       member.getName(), id, to->getName(), toId);
            }
        }
    }

    // A pipe of a type other than pass or fail is never marked from the output side.
    void checkPipesReflected() {
        for (std::size_t j = 0; j < m_pipes.size(); ++j) {
            const ConnectionRecord& pipe = m_pipes[j];
            const auto index = static_cast<int>(j);
            const auto type = static_cast<int>(pipe.type);
            if (!m_seenFromInput[j]) {
                report(u"Connection %d (source %ls %d dest %ls %d type %d) was not reflected in ConnectionInput "
                       u"list of the destination component",
                       index, nameOf(pipe.source), pipe.source, nameOf(pipe.destination), pipe.destination, type);
            }
            // A connection whose source is not a member ends up here too, because no member's
            // output lists can mark it. With source 9 unknown and destination 4 known, it is
            // reported once by checkPipeEnds and again here, with an empty source name.
            if (!m_seenFromOutput[j]) {
                report(u"Connection %d (source %ls %d dest %ls %d type %d) was not reflected in ConnectionPass or "
                       u"ConnectionFail list of the destination component",
                       index, nameOf(pipe.source), pipe.source, nameOf(pipe.destination), pipe.destination, type);
            }
        }
    }

    const iComponentList& m_members;
    std::vector<ConnectionRecord> m_pipes;
    std::vector<bool> m_seenFromInput;
    std::vector<bool> m_seenFromOutput;
    HashMap<int, const iComponentInfo*> m_byId{kBuckets};
    ListedWarnings m_warnings;
    bool m_consistent = true;
};

}  // namespace

// Meant to be compared with a value read earlier: equal means nothing counted here has changed
// since. With counts 3 and 5 the sum is 8, and one more change of either kind makes it 9.
std::uint64_t CProtocolInfo::NetworkChangeCount() {
    // Both counts only grow: the sum stands only while both do.
    return xylem_common::localIdChanges.value() + xylem_common::networkChanges.value();
}

// NetworkChangeCount does not read this counter, so a result that depends on the order of the
// members has to compare this one as well.
std::uint64_t CProtocolInfo::MemberOrderChangeCount() { return xylem_common::memberOrderChanges.value(); }

// A null protocol or a protocol without one of its lists raises an error inside guarded instead of
// giving false, which is kept for a network that was examined and found inconsistent.
bool CProtocolInfo::ConsistencyCheck(iProtocolInfo* protocol) {
    return guarded(kClass, u"ConsistencyCheck", [&] {
        if (protocol == nullptr || protocol->getComponentList() == nullptr ||
            protocol->getConnectionList() == nullptr) {
            throwNullDereference();
        }
        return ConsistencyChecker(*protocol->getComponentList(), *protocol->getConnectionList()).run();
    });
}

// The set is replaced only after all members have been looked at, so an error on the way leaves
// the caller's set as it was. A protocol without members gives an empty set, not null.
void CProtocolInfo::getStartNodes(Ptr<iComponentReferenceSet>& set) const {
    guarded(kClass, u"getStartNodes", [&] {
        const Ptr<CComponentSetOrdered> starts(CComponentSetOrdered::newInstance());
        const iComponentList& list = components();
        for (std::uint32_t i = 0; i < list.getComponentCount(); ++i) {
            iComponentInfo* member = const_cast<iComponentInfo*>(list.getComponentByIndex(i));
            if (member->getAdjacentUpstreamComponentCount() == 0) {
                starts->add(member, 0);
            }
        }
        set = starts.get();
    });
}

// Collects in two stages: first what is downstream of the component, as method asks, then the
// whole branches of the start nodes that come after its own last start. With mode
// kSubsequentConnectedBranches the second stage is limited to starts in the component's own
// network.
void CProtocolInfo::getSubsequentNodes(const iComponentInfo* component, bool includeSelf,
                                       Ptr<iComponentReferenceSet>& set,
                                       iComponentInfo::GetDownstreamComponentsMethod method,
                                       GetSubsequentNodesMethod mode) const {
    guarded(kClass, u"getSubsequentNodes", [&] {
        if (component == nullptr) {
            throwNullDereference();
        }
        const Ptr<CComponentSetHash> result(CComponentSetHash::newInstance());
        // set, result and editable all refer to one object, so what is added below reaches the
        // caller even through the early return. Unlike getStartNodes, an error later on leaves the
        // caller with a partly filled set.
        set = result.get();
        Ptr<iEditableComponentReferenceSet> editable(result.get());
        auto* self = const_cast<iComponentInfo*>(component);
        if (includeSelf) {
            result->add(self, 0);
        }
        // The set already holds the component itself when includeSelf is given, so its content has
        // to be kept. The caller's method applies to this call alone; the later branches are
        // collected with kDownstreamAll.
        component->getDownstreamComponents(editable, CComponentInfo::kKeepSetContent, CComponentInfo::kBothPorts,
                                           method);

        Ptr<iComponentReferenceSet> starts;
        getStartNodes(starts);
        const bool connectedOnly = mode == kSubsequentConnectedBranches;
        const Ptr<CComponentSetHash> network(CComponentSetHash::newInstance());
        // The network is gathered only for the mode that consults it; otherwise the set stays
        // empty and is never asked.
        if (connectedOnly) {
            Ptr<iEditableComponentReferenceSet> networkSet(network.get());
            component->getNetwork(networkSet, CComponentInfo::kSkipComponentsHeld);
        }
        // The start components above this one, sorted by location: the branches after the last of
        // them run later.
        const Ptr<CComponentSetOrdered> ownStarts(CComponentSetOrdered::newInstance());
        Ptr<iEditableComponentReferenceSet> ownStartsSet(ownStarts.get());
        component->getUpstreamComponents(ownStartsSet, 0, CComponentInfo::kUpstreamStartComponents);
        // Without a start above the component there is no position to compare other branches with,
        // so the result is just what was collected so far.
        if (ownStarts->getSize() == 0) {
            return;
        }
        const iComponentInfo* last = ownStarts->getAt(ownStarts->getSize() - 1);
        bool passed = false;
        for (std::uint32_t i = 0; i < starts->getSize(); ++i) {
            iComponentInfo* start = starts->getAt(i);
            if (!passed) {
                // Starts up to and including the last own one are passed over. With starts S1, S2,
                // S3 and a component below S1 and S2, last is S2, so only S3 and its downstream
                // are added. If last is not among the starts, nothing is added.
                passed = start == last;
                continue;
            }
            if (connectedOnly && !network->contains(start)) {
                continue;
            }
            result->add(start, 0);
            // The content is kept here too, because each later branch adds to the same set.
            start->getDownstreamComponents(editable, CComponentInfo::kKeepSetContent | CComponentInfo::kSkipComponentsHeld,
                                           CComponentInfo::kBothPorts, CComponentInfo::kDownstreamAll);
        }
    });
}

}  // namespace kestrel
