// CProtocolNode: the node as the internal-shortcut rules see it, and the protocol's own sticky notes.
#include "nodes/ui/CommentNode.h"
#include "document/model/InternalShortcutPropertyHelper.h"
#include "nodes/model/NodeText.h"
#include "nodes/ui/ProtocolNode.h"
#include "nodes/model/StickyNoteStore.h"
#include "core/ui/DiagramView.h"
#include "core/ui/ProtocolDocument.h"
#include "nodes/ui/NodeDocument.h"
#include "diagram/GoGridView.h"
#include "kestrel/Constants.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"

namespace {

const char16_t* const kClass = u"CProtocolNode";

}  // namespace

// The cast gives null both when there is no parent and when the parent is some other kind of node.
iShortcutNode* CProtocolNode::GetParentShortcutNode() const {
    return dynamic_cast<CProtocolNode*>(GetParentNode());
}

// Unlike the parent, this is the root node of the document that contains the node, and only if
// that document is a subprotocol. A node placed directly in a document of another kind gets null.
iShortcutNode* CProtocolNode::GetEnclosingNode() const {
    iProtocolDocument* containing = GetProtocolDoc();
    return containing != nullptr && containing->GetKind() == ProtocolDocumentKind::Subprotocol ? containing->GetRootNode()
                                                                                      : nullptr;
}

void CProtocolNode::UpdateDocumentProtocol() {
    kestrel::guarded(kClass, u"UpdateDocumentProtocol", [&] {
        // Only the root node of the owner document may refresh it; for other nodes the call does
        // nothing. The cast is to a reference, so an owner that is no iNodeDocument raises
        // std::bad_cast instead of giving null.
        if (m_owner != nullptr && m_owner->GetRootNode() == this) {
            dynamic_cast<iNodeDocument&>(*m_owner).UpdateProtocol();
        }
    });
}

// Reads the stored notes at the first call. The flag is set only after a complete read, so a read
// that broke off is tried again at the next call. The result refers to the live list, which
// adding, removing or clearing notes changes under the caller.
const kestrel::Array<CCommentNode*>& CProtocolNode::GetProtocolComments() {
    if (!m_protocolNotesRead) {
        ReadProtocolComments();
    }
    return m_protocolNotes;
}

// Null when there is no owner document or it has no diagram view. The notes are then created or
// reset with a null view.
CGoView* CProtocolNode::ownerView() const {
    iDiagramView* view = m_owner != nullptr ? m_owner->GetDiagramView() : nullptr;
    return view != nullptr ? view->GetGoView() : nullptr;
}

CCommentNode* CProtocolNode::AddProtocolComment(QPoint position, CGoView* view) {
    return kestrel::guarded(kClass, u"AddProtocolComment", [&] {
        // The stored notes first, so that the new one joins them instead of replacing them.
        GetProtocolComments();
        auto* note = new CCommentNode(GetDisplayName());
        note->SetLinkNode(this);
        // The list holds plain pointers, and ClearProtocolComments deletes what they point to.
        m_protocolNotes.add(note);
        note->SetView(view);
        note->Initialize(position, QSize(0, 0));
        if (IsInternalShortcut()) {
            UpdateAddProtocolShickyNote(this);
        }
        return note;
    });
}

// Compares pointers with the notes already in the list and does not start a read, so before the
// first read the answer is false.
bool CProtocolNode::IsProtocolComment(const CCommentNode* note) const {
    for (std::uint32_t i = 0; i < m_protocolNotes.getSize(); ++i) {
        if (m_protocolNotes[i] == note) {
            return true;
        }
    }
    return false;
}

void CProtocolNode::RemoveComment(CCommentNode* note) {
    kestrel::guarded(kClass, u"RemoveComment", [&] {
        // Deleting a note can lead back here. Removing it from the list during
        // ClearProtocolComments would shift the rest: with three notes, dropping index 0 moves the
        // second to index 0 while the loop goes on to 1, and the second would not be deleted.
        if (m_clearingProtocolNotes) {
            return;
        }
        for (std::uint32_t i = 0; i < m_protocolNotes.getSize(); ++i) {
            if (m_protocolNotes[i] == note) {
                // Takes the note off the list without deleting it. The loop must end here, because
                // the later notes have moved down by one. A note not found in this list is passed
                // to the base class.
                m_protocolNotes.remove(i);
                if (IsInternalShortcut()) {
                    UpdateAddProtocolShickyNote(this);
                }
                return;
            }
        }
        CLinkNode::RemoveComment(note);
    });
}

void CProtocolNode::ClearComments() {
    ClearProtocolComments();
    CLinkNode::ClearComments();
}

void CProtocolNode::ClearProtocolComments() {
    m_clearingProtocolNotes = true;
    for (std::uint32_t i = 0; i < m_protocolNotes.getSize(); ++i) {
        delete m_protocolNotes[i];
    }
    m_protocolNotes.deallocate();
    m_clearingProtocolNotes = false;
    // An emptied list counts as read, so the next SaveComments stores it as empty instead of
    // leaving the old notes in the parameter.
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
        // The version element is written only in front of notes. With no notes an empty list is
        // stored, which reads back as no notes.
        if (m_protocolNotes.getSize() > 0) {
            items.add(CStickyNoteStore::VersionElement());
        }
        for (std::uint32_t i = 0; i < m_protocolNotes.getSize(); ++i) {
            m_protocolNotes[i]->SaveComment(items);
        }
        NodeText::SetList(parameters, VLT_ProtocolStickyNotes, items);
    });
}

// Reads the protocol's notes again even if they were read before. The current ones are deleted on
// the way, so changes not yet saved are lost.
void CProtocolNode::AddComments() {
    CLinkNode::AddComments();
    ReadProtocolComments();
}

void CProtocolNode::ReadProtocolComments() {
    kestrel::guarded(kClass, u"ReadProtocolComments", [&] {
        const kestrel::iPropertyCollection* parameters = GetParameters();
        const kestrel::iProperty* stored = parameters != nullptr ? parameters->find(VLT_ProtocolStickyNotes) : nullptr;
        kestrel::Array<kestrel::WideString> items;
        // A missing parameter leaves the list empty. It is still passed on, which clears the
        // current notes and marks them as read.
        if (stored != nullptr) {
            stored->getRawValue().getArray(items);
        }
        AddProtocolComments(items);
    });
}

// Replaces the current notes with those in the given list. If a read throws, the notes made so far
// stay in the list but the flag stays false, and SaveComments then leaves the parameter alone.
void CProtocolNode::AddProtocolComments(const kestrel::Array<kestrel::WideString>& items) {
    kestrel::guarded(kClass, u"AddProtocolComments", [&] {
        ClearProtocolComments();
        // Until the whole list is read the notes count as unread, so that a list this client cannot
        // read is never written over by the part of it that was read.
        m_protocolNotesRead = false;
        int version = 0;
        std::uint32_t index = 0;
        // One element could hold at most the version and no note. The index then stays 0, and the
        // loop below, which needs an index above 0, does not start.
        if (items.getSize() >= 2) {
            CCommentNode::DeserializeVersionString(items, version, index);
        }
        CGoView* view = ownerView();
        // Each read leaves the index on the last element it used.
        for (; index > 0 && index < items.getSize(); ++index) {
            // An entry that yields no note is passed over, so the list can be shorter than the
            // number of stored entries.
            if (CCommentNode* note = CCommentNode::AddComment(items, version, index, this, view)) {
                m_protocolNotes.add(note);
            }
        }
        m_protocolNotesRead = true;
    });
}

// Moves the notes already in the list to the owner's current view. Notes not yet read are not
// fetched for this.
void CProtocolNode::ResetComments() {
    CGoView* view = ownerView();
    for (std::uint32_t i = 0; i < m_protocolNotes.getSize(); ++i) {
        m_protocolNotes[i]->SetView(view);
    }
    CLinkNode::ResetComments();
}

// Puts the existing notes back to their stored places. Unlike ReadProtocolComments it neither
// deletes nor creates notes, so pointers to them stay valid.
void CProtocolNode::ResetCommentLocations() {
    kestrel::guarded(kClass, u"ResetCommentLocations", [&] {
        const kestrel::iPropertyCollection* parameters = GetParameters();
        const kestrel::iProperty* stored = parameters != nullptr ? parameters->find(VLT_ProtocolStickyNotes) : nullptr;
        kestrel::Array<kestrel::WideString> items;
        if (stored != nullptr) {
            stored->getRawValue().getArray(items);
        }
        ResetProtocolCommentLocations(items);
    });
}

void CProtocolNode::ResetProtocolCommentLocations(const kestrel::Array<kestrel::WideString>& items) {
    kestrel::guarded(kClass, u"ResetProtocolCommentLocations", [&] {
        int version = 0;
        std::uint32_t index = 0;
        if (items.getSize() > 1) {
            CStickyNoteStore::DeserializeVersionString(items, version, index);
        }
        // Stored records and notes are matched by order alone, so the list must keep the order in
        // which it was read. The loop ends with the shorter of the two, and surplus notes stay
        // where they are.
        std::uint32_t next = 0;
        for (; index > 0 && index < items.getSize() && next < m_protocolNotes.getSize(); ++index) {
            StickyNoteRecord place;
            try {
                // A false result ends the pass, while an exception skips only the record at hand.
                // The counter of notes does not move in that case: if the second of three records
                // throws, the third goes to the second note.
                if (!CStickyNoteStore::DeserializeComment(items, version, index, place)) {
                    break;
                }
            } catch (kestrel::Exception&) {
                continue;
            }
            CCommentNode* note = m_protocolNotes[next++];
            // Both measures must be above 0 for the stored size to be used. A width of 120 with a
            // height of 0 moves the note but leaves its size alone.
            const QPoint topLeft(place.position.x, place.position.y);
            // Lists of older versions hold no size: the note keeps its own.
            note->SetBoundingRect(GoRect::fromTopLeft(
                topLeft, place.width > 0 && place.height > 0 ? QSize(place.width, place.height) : note->GetSize()));
        }
    });
}

void CProtocolNode::AddProtocolFloatingObjects(iDiagramView* view) {
    kestrel::guarded(kClass, u"AddProtocolFloatingObjects", [&] {
        if (view == nullptr) {
            return;
        }
        // Goes through the getter so that notes not read yet are loaded before they are put in the
        // view.
        const kestrel::Array<CCommentNode*>& notes = GetProtocolComments();
        for (std::uint32_t i = 0; i < notes.getSize(); ++i) {
            notes[i]->SetView(view->GetGoView());
        }
    });
}

// Releases only the notes shown in this view; those in another view keep it. The notes stay in the
// list and can be put into a view again.
void CProtocolNode::DetachProtocolFloatingObjects(CGoView* view) {
    for (std::uint32_t i = 0; i < m_protocolNotes.getSize(); ++i) {
        if (m_protocolNotes[i]->GetNoteView() == view) {
            m_protocolNotes[i]->SetView(nullptr);
        }
    }
}
