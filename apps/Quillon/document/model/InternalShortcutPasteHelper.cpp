// CInternalShortcutPasteHelper: one paste command's pasted subprotocol nodes and their groups.
#include "document/model/InternalShortcutPasteHelper.h"

#include "document/model/ShortcutNode.h"
#include "Xylem/ComponentIdentity.h"
#include "kestrel/iComponentInfo.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

constexpr const char16_t* kPasteHelperClass = u"CInternalShortcutPasteHelper";

// The first member takes lists of its own under the new GUID; the others share them.
void separatePastedGroup(const ProtocolList& members) {
    const kestrel::WideString guid = kestrel::CreateNewComponentGuid();
    kestrel::iProtocolInfo* first = members[0].get();
    first->unshareComponentInfo();
    kestrel::SetComponentGuid(first, guid.c_str());
    for (std::uint32_t i = 1; i < members.getSize(); ++i) {
        members[i]->shareComponentInfo(first->getComponentList(), first->getConnectionList());
        kestrel::SetComponentGuid(members[i].get(), guid.c_str());
    }
}

}  // namespace

void CInternalShortcutPasteHelper::AddPastee(iShortcutNode* node) {
    kestrel::guarded(kPasteHelperClass, u"AddPastee", [&] {
        if (m_target == nullptr || node == nullptr) {
            return;
        }
        CShortcutPasteeData& pastee = m_pastees.add(CShortcutPasteeData());
        m_flags |= pastee.SetPastee(m_target, node);
    });
}

void CInternalShortcutPasteHelper::UpdatePastedShortcuts(iShortcutNode* root, bool cross) {
    kestrel::guarded(kPasteHelperClass, u"UpdatePastedShortcuts", [&] {
        if (m_target == nullptr || root == nullptr) {
            return;
        }
        if (cross) {
            UpdateCrossProtocolShortcuts(root);
            return;
        }
        for (std::uint32_t i = 0; i < m_pastees.getSize(); ++i) {
            m_pastees[i].CopyRecursiveShortcuts();
        }
    });
}

void CInternalShortcutPasteHelper::UpdateCrossProtocolShortcuts(iShortcutNode* root) {
    kestrel::guarded(kPasteHelperClass, u"UpdateCrossProtocolShortcuts", [&] {
        if (m_target == nullptr || root == nullptr) {
            return;
        }
        root->UpdateDocumentProtocol();
        ShortcutGuidSet guids;
        for (std::uint32_t i = 0; i < m_pastees.getSize(); ++i) {
            m_pastees[i].GetShortcutGuids(guids);
        }
        for (auto it = guids.begin(); it != guids.end(); ++it) {
            ProtocolList members;
            FindAllLinkedInternalShortcuts(m_target->GetProtocolInfo(), it->getKey(), members);
            if (members.getSize() > 0) {
                separatePastedGroup(members);
            }
        }
    });
}
