// CBranchOrderSnapshot: the branching ports around moved components and their branch order.
#include "view/model/BranchOrderSnapshot.h"

#include "Xylem/ComponentInfo.h"
#include "Xylem/ComponentReferenceSet.h"
#include "kestrel/Throw.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

// Records which components each branching output port feeds, in branch order, so that the state
// before a move can be compared with the state after it. GetGeometryInfo finds the ports directly
// upstream of the moved components and has FillBranchStruct fill one record for each.
// ChangedComponentIds then matches two such lists by component id and port kind. Nothing is held
// between calls, so the caller keeps both lists and should start each with an empty array, since
// records are appended and the first match wins.
bool branchIsMoved(const kestrel::Array<int>& movedIds, int id) {
    for (std::uint32_t i = 0; i < movedIds.getSize(); ++i) {
        if (movedIds[i] == id) {
            return true;
        }
    }
    return false;
}

// The reference is borrowed from the set, so the pointer must be non-null and must outlive its
// use.
const kestrel::iComponentReferenceSet& branchReadable(const kestrel::Ptr<kestrel::iEditableComponentReferenceSet>& set) {
    return *static_cast<const kestrel::iComponentReferenceSet*>(set->getAs(kestrel::iComponentReferenceSet::Tag()));
}

}  // namespace

void CBranchOrderSnapshot::GetGeometryInfo(const kestrel::iProtocolInfo* protocol, const kestrel::Array<int>& movedIds,
                                           bool keep, kestrel::Array<CBranchRecord>& records) {
    kestrel::guarded(u"CWyvNetView::GetGeometryInfo", [&] {
        if (protocol == nullptr || movedIds.getSize() == 0) {
            return;
        }
        kestrel::Ptr<kestrel::iEditableComponentReferenceSet> upstream(kestrel::CComponentSetHash::newInstance());
        for (std::uint32_t i = 0; i < movedIds.getSize(); ++i) {
            if (const kestrel::iComponentInfo* moved = protocol->getComponentByLocalID(movedIds[i])) {
                // All moved components share one set that is read only after the loop, so each
                // walk has to add to what earlier walks found.
                moved->getUpstreamComponents(upstream,
                                             kestrel::CComponentInfo::kKeepSetContent |
                                                 kestrel::CComponentInfo::kSkipComponentsHeld,
                                             kestrel::CComponentInfo::kUpstreamAdjacent);
            }
        }
        const kestrel::iComponentReferenceSet& set = branchReadable(upstream);
        for (std::uint32_t i = 0; i < set.getSize(); ++i) {
            kestrel::iComponentInfo* component = set.getAt(i);
            if (component == nullptr || branchIsMoved(movedIds, component->getLocalID(false))) {
                continue;
            }
            for (int port : {kestrel::CComponentInfo::kPassPort, kestrel::CComponentInfo::kFailPort}) {
                // A port with a single pipe has no order to compare. If a move gives it a second
                // pipe, only the later list has a record for it.
                if (component->getAdjacentDownstreamComponentCount(port) > 1) {
                    // The record is added first and then filled in place through the reference
                    // that add returns.
                    FillBranchStruct(port, component, keep, records.add(CBranchRecord()));
                }
            }
        }
    });
}

void CBranchOrderSnapshot::FillBranchStruct(int portKind, kestrel::iComponentInfo* component, bool keep,
                                            CBranchRecord& record) {
    kestrel::guarded(u"CWyvNetView::FillBranchStruct", [&] {
        if (component == nullptr) {
            kestrel::throwNullDereference();
        }
        record.componentId = component->getLocalID(false);
        record.portKind = portKind;
        record.component = component;
        // The adjacent walk makes an ordered set: the fed components in the port's branch order.
        record.componentSet = kestrel::Ptr<kestrel::iEditableComponentReferenceSet>();
        component->getDownstreamComponents(record.componentSet, kestrel::CComponentInfo::kSkipComponentsHeld, portKind,
                                           kestrel::CComponentInfo::kDownstreamAdjacent);
        if (record.componentSet.get() == nullptr) {
            kestrel::throwNullDereference();
        }
        record.keep = keep;
        record.componentId = record.component->getLocalID(false);
        if (!keep) {
            record.component = nullptr;
        }
        const kestrel::iComponentReferenceSet& set = branchReadable(record.componentSet);
        // Emptying the list first lets a record be filled again without old ids staying in front.
        record.downstreamIds.resize(0);
        for (std::uint32_t i = 0; i < set.getSize(); ++i) {
            record.downstreamIds.add(set.getAt(i)->getLocalID(false));
        }
        // This must follow the copying of the ids, because set refers to the same object that is
        // cleared here.
        if (!keep && set.getSize() > 0) {
            record.componentSet->clear();
        }
    });
}

void CBranchOrderSnapshot::ChangedComponentIds(const kestrel::Array<CBranchRecord>& before,
                                               const kestrel::Array<CBranchRecord>& after, kestrel::Array<int>& ids) {
    for (std::uint32_t i = 0; i < after.getSize(); ++i) {
        const CBranchRecord& now = after[i];
        const CBranchRecord* noted = nullptr;
        for (std::uint32_t j = 0; j < before.getSize() && noted == nullptr; ++j) {
            if (before[j].componentId == now.componentId && before[j].portKind == now.portKind) {
                noted = &before[j];
            }
        }
        for (std::uint32_t k = 0; k < now.downstreamIds.getSize(); ++k) {
            const int id = now.downstreamIds[k];
            // The tests run in this order so that noted is never read when null or past its end.
            // With 4, 7, 9 noted and 4, 9, 7 now, ids 9 and 7 are added. With 4, 9 now, only 9 is
            // added, as a component no longer fed is not looked for.
            const bool changed = noted == nullptr || k >= noted->downstreamIds.getSize() || noted->downstreamIds[k] != id;
            if (changed && !branchIsMoved(ids, id)) {
                ids.add(id);
            }
        }
    }
}
