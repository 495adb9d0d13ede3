// CLinkNode: the node's sticky notes as a group: made, read, saved, moved with the node, shown in a view.
#include "nodes/ui/CommentNode.h"
#include "nodes/ui/LinkNode.h"
#include "nodes/model/NodeText.h"
#include "core/ui/DiagramView.h"
#include "nodes/ui/NodeDocument.h"
#include "diagram/GoDocument.h"
#include "diagram/GoSelection.h"
#include "diagram/GoGridView.h"
#include "kestrel/Constants.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"

namespace {
// Keeps a node's sticky notes in m_comments, an array of pointers the node owns, and carries them
// between the diagram and the VLT_ComponentStickyNotes parameter. SaveComments turns the notes
// into one list of strings, led by a version element, and skips the write when that list equals
// the one last written; AddComments reads the same list back and rebuilds the notes. A note's
// place is held as an offset from the node: UpdateOffset follows each change made here to who
// holds the note, and GeometryChange uses the stored offset to bring the note along when the node
// moves. The notes' view follows the document, so SetDocument and ResetComments hand it out again.
const char16_t* const kClass = u"CLinkNode";
}

// Goes from the node's document to its diagram view to the Go view, and gives null as soon as one
// step is missing. Callers hand that null on to SetView, so a node without a shown document gets
// notes without a view.
CGoView* CLinkNode::documentView() const {
    iProtocolDocument* doc = GetProtocolDoc();
    iDiagramView* view = doc != nullptr ? doc->GetDiagramView() : nullptr;
    return view != nullptr ? view->GetGoView() : nullptr;
}

CCommentNode* CLinkNode::AddComment(QPoint location, CGoView* view) {
    return kestrel::guarded(kClass, u"AddComment", [&] {
        auto* note = new CCommentNode(GetDisplayName());
        // The note is tied to its node and view before Initialize places it. UpdateOffset comes
        // last, once the note has both a node and a location to measure between.
        note->SetLinkNode(this);
        note->SetView(view);
        note->Initialize(location, QSize(0, 0));
        m_comments.add(note);
        note->UpdateOffset();
        return note;
    });
}

// Takes the pointer out of the array without deleting the note; a note that is not in the array is
// ignored.
void CLinkNode::RemoveComment(CCommentNode* note) {
    // ClearComments is walking the same array by index. Removing an entry now would shift the
    // later ones down, and the loop would pass over a note without deleting it.
    if (m_clearingComments) {
        return;
    }
    for (std::uint32_t i = 0; i < m_comments.getSize(); ++i) {
        if (m_comments[i] == note) {
            m_comments.remove(i);
            return;
        }
    }
}

void CLinkNode::ClearComments() {
    // The flag covers the whole delete loop, so a RemoveComment call that arrives while a note is
    // being destroyed returns at once. It is lowered only after the array has been emptied.
    m_clearingComments = true;
    for (std::uint32_t i = 0; i < m_comments.getSize(); ++i) {
        delete m_comments[i];
    }
    m_comments.deallocate();
    m_clearingComments = false;
}

namespace {

// Order counts: the same strings in another sequence are a different list. The size test comes
// first, so b is not indexed past its end.
bool sameItems(const kestrel::Array<kestrel::WideString>& a, const kestrel::Array<kestrel::WideString>& b) {
    bool same = a.getSize() == b.getSize();
    for (std::uint32_t i = 0; same && i < a.getSize(); ++i) {
        same = a[i] == b[i];
    }
    return same;
}

}  // namespace

kestrel::Array<kestrel::WideString> CLinkNode::commentItems() const {
    kestrel::Array<kestrel::WideString> items;
    // A node without notes gives an empty list, not a lone version element, so removing the last
    // note also empties the stored parameter.
    if (m_comments.getSize() > 0) {
        items.add(CStickyNoteStore::VersionElement());
    }
    for (std::uint32_t i = 0; i < m_comments.getSize(); ++i) {
        m_comments[i]->SaveComment(items);
    }
    return items;
}

// Leaves the freshly built list in items for the caller, whatever the answer is.
bool CLinkNode::notesStoredAsWritten(kestrel::Array<kestrel::WideString>& items) const {
    items = commentItems();
    const kestrel::iPropertyCollection* parameters = GetParameters();
    const kestrel::iProperty* stored = parameters != nullptr ? parameters->find(VLT_ComponentStickyNotes) : nullptr;
    // Without the parameter SaveComments writes nothing.
    return stored == nullptr || NodeText::HoldsList(*stored, items);
}

void CLinkNode::SaveComments() {
    kestrel::guarded(kClass, u"SaveComments", [&] {
        // Runs before the comparison below, which relies on what m_writtenBack says about the last
        // write.
        checkWrittenBack();
        // The list is written whole at the end, so a failure part-way leaves the stored notes.
        const kestrel::Array<kestrel::WideString> items = commentItems();
        if (m_writtenBack.notesKnown && sameItems(m_writtenBack.notes, items)) {
            return;
        }
        // The record is dropped before the parameter is touched and set again after the write. If
        // SetList throws in between, notesKnown stays false and the next save writes the list
        // again instead of taking it for stored.
        m_writtenBack.notesKnown = false;
        kestrel::iPropertyCollection* parameters = GetParameters();
        if (kestrel::iProperty* property =
                parameters != nullptr ? parameters->find(VLT_ComponentStickyNotes) : nullptr) {
            NodeText::SetList(*property, items);
        }
        // The written list counts as known only when a stamp already exists; with a stamp of 0 the
        // next save does not take the short way out. The stamp is renewed after both fields are
        // set.
        m_writtenBack.notesKnown = m_writtenBack.stamp != 0;
        m_writtenBack.notes = items;
        stampWrittenBack();
    });
}

void CLinkNode::AddComments() {
    kestrel::guarded(kClass, u"AddComments", [&] {
        kestrel::Array<kestrel::WideString> items;
        NodeText::ListOf(GetParameters(), VLT_ComponentStickyNotes, items);
        AddComments(items);
    });
}

void CLinkNode::AddComments(const kestrel::Array<kestrel::WideString>& items) {
    kestrel::guarded(kClass, u"AddComments", [&] {
        // The node's own notes only: a protocol's own notes are read apart from them.
        CLinkNode::ClearComments();
        // The first element is the version, so a list of one element holds no note. The old notes
        // are already gone by then, which makes reading an empty list the way to clear the node.
        if (items.getSize() < 2) {
            return;
        }
        int version = 0;
        std::uint32_t index = 0;
        CCommentNode::DeserializeVersionString(items, version, index);
        CGoView* view = documentView();
        // Goes on from the index the version call leaves. An element that yields no note is
        // stepped over, and the ones after it are still read.
        while (index < items.getSize()) {
            if (CCommentNode* note = CCommentNode::AddComment(items, version, index, this, view)) {
                m_comments.add(note);
                note->UpdateOffset();
            }
            ++index;
        }
    });
}

void CLinkNode::AddFloatingObjects(iDiagramView* view) {
    kestrel::guarded(kClass, u"AddFloatingObjects", [&] {
        if (view == nullptr) {
            return;
        }
        for (std::uint32_t i = 0; i < m_comments.getSize(); ++i) {
            view->AddFloatingObject(m_comments[i]);
        }
    });
}

void CLinkNode::DetachFloatingObjects(CGoView* view) {
    for (std::uint32_t i = 0; i < m_comments.getSize(); ++i) {
        // Only notes shown in the given view lose it; a note that has since been given another
        // view keeps that one.
        if (m_comments[i]->GetNoteView() == view) {
            m_comments[i]->SetView(nullptr);
        }
    }
}

void CLinkNode::SetUpdateCommentsNeeded() {
    for (std::uint32_t i = 0; i < m_comments.getSize(); ++i) {
        m_comments[i]->update();
    }
}

void CLinkNode::AutoLayoutComments() {
    kestrel::guarded(kClass, u"AutoLayoutComments", [&] {
        iProtocolDocument* doc = GetProtocolDoc();
        iDiagramView* view = doc != nullptr ? doc->GetDiagramView() : nullptr;
        if (view == nullptr) {
            return;
        }
        const QPoint origin = view->GetGoView()->GetGridOrigin();
        for (std::uint32_t i = 0; i < m_comments.getSize(); ++i) {
            QPoint at = m_comments[i]->GetTopLeft();
            const QPoint before = at;
            // Document y grows upwards, so the allowed area lies right of and below the grid
            // origin. With the origin at (0, 0), a note at (-20, 35) goes to (0, 0), while one at
            // (50, -10) stays.
            at.setX(std::max(at.x(), origin.x()));
            at.setY(std::min(at.y(), origin.y()));
            // SetLocation is called only for a note that really moved.
            if (at != before) {
                m_comments[i]->SetLocation(at);
            }
        }
    });
}

// Moves the notes rather than duplicating them: this node's own notes are deleted, those of the
// other node change owner, and the other node ends up with none.
void CLinkNode::CopyComments(CLinkNode* from) {
    kestrel::guarded(kClass, u"CopyComments", [&] {
        ClearComments();
        if (from == nullptr || from == this) {
            return;
        }
        m_comments = std::move(from->m_comments);
        // The source must hold no pointers to the moved notes, or its own ClearComments would
        // delete notes that belong to this node.
        from->m_comments.deallocate();
        for (std::uint32_t i = 0; i < m_comments.getSize(); ++i) {
            // The note must know its new node before its offset is taken again, because the old
            // offset was measured from the other node.
            m_comments[i]->SetLinkNode(this);
            m_comments[i]->LayoutChildren();
            m_comments[i]->UpdateOffset();
        }
    });
}

void CLinkNode::ResetComments() {
    CGoView* view = documentView();
    for (std::uint32_t i = 0; i < m_comments.getSize(); ++i) {
        m_comments[i]->SetView(view);
    }
}

bool CLinkNode::IsProtocolComment(const CCommentNode*) const { return false; }

// The note passed as skip does not count, so a caller can ask whether a note other than that one
// is selected. A null node or selection gives false.
bool CLinkNode::AnyCommentsSelected(const CLinkNode* node, const CGoSelection* selection, const CCommentNode* skip) {
    if (node == nullptr || selection == nullptr) {
        return false;
    }
    for (std::uint32_t i = 0; i < node->m_comments.getSize(); ++i) {
        const CCommentNode* note = node->m_comments[i];
        if (note != skip && selection->Find(note)) {
            return true;
        }
    }
    return false;
}

void CLinkNode::GeometryChange(const GoRect& oldBounds) {
    // The base class goes first, and the notes are then placed from the node's top left as it
    // stands after the change. The offsets are only read here, so repeated moves do not make the
    // notes drift.
    CGoArea::GeometryChange(oldBounds);
    const QPoint topLeft = GetTopLeft();
    for (std::uint32_t i = 0; i < m_comments.getSize(); ++i) {
        const QPoint offset = m_comments[i]->GetOffset();
        m_comments[i]->SetLocationOffset(topLeft, offset.x(), offset.y());
    }
}

void CLinkNode::SetDocument(CGoDocument* document) {
    // Only a diagram's top-level nodes count: the nodes its run looks at.
    leaveRunCount();
    // leaveRunCount has to come before this line, which overwrites the document the node was
    // counted in. A node inside a parent, or one being taken out of its document, gets null and is
    // not counted.
    m_runCountedIn = GetParent() == nullptr ? dynamic_cast<iNodeRunDocument*>(document) : nullptr;
    if (m_runCountedIn != nullptr && StopsRun()) {
        m_runCountedIn->NoteNodeStoppingRun(true);
    }
    CGoArea::SetDocument(document);
    kestrel::guardedCatch(kClass, u"SetDocument", [&] {
        auto* doc = dynamic_cast<iProtocolDocument*>(document);
        // The view is taken from the document passed in. With a null document the notes are given
        // a null view and so let go of the old one.
        iDiagramView* shown = doc != nullptr ? doc->GetDiagramView() : nullptr;
        CGoView* view = shown != nullptr ? shown->GetGoView() : nullptr;
        for (std::uint32_t i = 0; i < m_comments.getSize(); ++i) {
            m_comments[i]->SetView(view);
        }
    });
}
