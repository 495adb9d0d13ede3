// CLinkNode and CLink: the comparison state of a diagram's nodes and pipes.
#include "nodes/ui/DiagramLinks.h"
#include "nodes/ui/LinkNode.h"
#include "nodes/model/LinkRouting.h"
#include "compare/model/ProtocolComparer.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

// An index the comparer gave that names an item of the level.
bool isItemOf(const CProtocolComparer& comparer, const char16_t* levelPath, int index) {
    // The sign is checked before the cast, which would turn -1 into 4294967295.
    return index >= 0 && static_cast<std::uint32_t>(index) < comparer.GetDiffItemCount(levelPath);
}

}  // namespace

bool CLinkNode::UpdateDiffState(int side, const char16_t* levelPath, const CProtocolComparer& comparer) {
    return kestrel::guarded(u"CLinkNode", u"UpdateDiffState", [&] {
        // A node without component info is looked up under -1 instead of a local id.
        const int localId = GetComponentInfo() != nullptr ? GetComponentInfo()->getLocalID(false) : -1;
        int label = 0;
        const int index = comparer.IsADifferenceNode(static_cast<CProtocolComparer::Side>(side), levelPath, localId, label);
        if (!isItemOf(comparer, levelPath, index)) {
            // With no difference to show, false from Clear ends the update here: no redraw is
            // asked for.
            if (!GetDiffState().Clear()) {
                return false;
            }
        } else {
            kestrel::WideString key;
            // The key is built from the level and the index in that level's list, so it stands for
            // one item of the comparison.
            CLinkRouting::FormatPortLabel(levelPath, index, key);
            GetDiffState().Set(key.c_str(), label);
        }
        SetUpdateNeeded(true);
        return true;
    });
}

bool CLink::UpdateDiffState(int side, const char16_t* levelPath, const CProtocolComparer& comparer) {
    return kestrel::guarded(u"CLink", u"UpdateDiffState", [&] {
        CLinkNode* from = nullptr;
        CLinkNode* to = nullptr;
        bool pass = true;
        GetLinkInfo(this, from, pass, to);
        // A pipe is looked up by the local ids of both its ends, so one with an open end cannot be
        // looked up and stays as it is.
        if (from == nullptr || to == nullptr) {
            return false;
        }
        CProtocolComparer::DiffType kind = kestrel::iProtocolDiffItem::NotSet;
        // The port is part of the lookup, 1 for pass and 2 otherwise, as two pipes may join the
        // same nodes from different ports.
        const int index = comparer.IsADifferenceLink(static_cast<CProtocolComparer::Side>(side), levelPath,
                                                     from->GetLocalID(), to->GetLocalID(), pass ? 1 : 2, kind);
        if (isItemOf(comparer, levelPath, index) && kind != kestrel::iProtocolDiffItem::NotSet) {
            kestrel::WideString key;
            CLinkRouting::FormatPortLabel(levelPath, index, key);
            SetDiffLabel(key.c_str(), kind);
            SetDiffPenColor(kind);
        } else if (m_diffKey.isEmpty()) {
            return false;
        } else {
            // The key and kind stay: only the colours go back.
            SetDiffPenColor(0);
        }
        SetUpdateNeeded(true);
        return true;
    });
}
