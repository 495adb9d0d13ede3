// CProtocolNode: the node as the internal-shortcut rules see it, and the protocol's own sticky notes.
#include "InternalShortcutPropertyHelper.h"
#include "ProtocolNode.h"
#include "WyvNetDoc.h"
#include "kestrel/Constants.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

const char16_t* const kClass = u"CProtocolNode";

}  // namespace

iShortcutNode* CProtocolNode::GetParentShortcutNode() const {
    return dynamic_cast<CProtocolNode*>(GetParentNode());
}

iShortcutNode* CProtocolNode::GetEnclosingNode() const {
    CWyvNetDoc* containing = GetWyvNetDoc();
    return containing != nullptr && containing->IsSubprotocolDocument() ? containing->GetRootNode() : nullptr;
}

void CProtocolNode::UpdateDocumentProtocol() {
    kestrel::guarded(kClass, u"UpdateDocumentProtocol", [&] {
        if (m_owner != nullptr && m_owner->GetRootNode() == this) {
            m_owner->UpdateProtocol();
        }
    });
}

const std::vector<StickyNoteRecord>& CProtocolNode::GetProtocolComments() {
    if (!m_protocolNotesRead) {
        ReadProtocolComments();
    }
    return m_protocolNotes;
}

std::size_t CProtocolNode::AddProtocolComment(NodePoint position) {
    return kestrel::guarded(kClass, u"AddProtocolComment", [&] {
        // The stored notes first, so that the new one joins them instead of replacing them.
        GetProtocolComments();
        StickyNoteRecord note;
        note.position = position;
        note.text = GetDisplayName();
        m_protocolNotes.push_back(note);
        if (IsInternalShortcut()) {
            UpdateAddProtocolShickyNote(this);
        }
        return m_protocolNotes.size() - 1;
    });
}

void CProtocolNode::RemoveProtocolComment(std::size_t index) {
    kestrel::guarded(kClass, u"RemoveComment", [&] {
        GetProtocolComments();
        if (index >= m_protocolNotes.size()) {
            return;
        }
        m_protocolNotes.erase(m_protocolNotes.begin() + static_cast<std::ptrdiff_t>(index));
        if (IsInternalShortcut()) {
            UpdateAddProtocolShickyNote(this);
        }
    });
}

void CProtocolNode::ClearProtocolComments() {
    m_protocolNotes.clear();
    m_protocolNotesRead = true;
}

void CProtocolNode::SaveComments() {
    CLinkNode::SaveComments();
    kestrel::guarded(kClass, u"SaveComments", [&] {
        kestrel::iPropertyCollection* parameters = GetParameters();
        kestrel::iProperty* stored = parameters != nullptr ? parameters->find(VLT_ProtocolStickyNotes) : nullptr;
        // Notes never read are still exactly what the list holds.
        if (stored == nullptr || !m_protocolNotesRead) {
            return;
        }
        kestrel::Array<kestrel::WideString> items;
        CStickyNoteStore::SaveAll(m_protocolNotes, items);
        stored->setValue(kestrel::StringArrayValue(items));
    });
}

void CProtocolNode::AddComments() {
    CLinkNode::AddComments();
    ReadProtocolComments();
}

void CProtocolNode::ReadProtocolComments() {
    kestrel::guarded(kClass, u"ReadProtocolComments", [&] {
        const kestrel::iPropertyCollection* parameters = GetParameters();
        const kestrel::iProperty* stored = parameters != nullptr ? parameters->find(VLT_ProtocolStickyNotes) : nullptr;
        kestrel::Array<kestrel::WideString> items;
        if (stored != nullptr) {
            stored->getRawValue().getArray(items);
        }
        AddProtocolComments(items);
    });
}

void CProtocolNode::AddProtocolComments(const kestrel::Array<kestrel::WideString>& items) {
    kestrel::guarded(kClass, u"AddProtocolComments", [&] {
        // Until the whole list is read the notes count as unread, so that a list this client cannot
        // read is never written over by the part of it that was read.
        m_protocolNotes.clear();
        m_protocolNotesRead = false;
        int version = 0;
        std::uint32_t index = 0;
        if (items.getSize() >= 2) {
            CStickyNoteStore::DeserializeVersionString(items, version, index);
        }
        // Each read leaves the index on the last element it used.
        for (; index > 0 && index < items.getSize(); ++index) {
            StickyNoteRecord note;
            if (CStickyNoteStore::DeserializeComment(items, version, index, note)) {
                m_protocolNotes.push_back(note);
            }
        }
        m_protocolNotesRead = true;
    });
}
