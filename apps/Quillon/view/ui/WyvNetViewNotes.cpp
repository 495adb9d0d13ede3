// CWyvNetView: the floating objects shown above the diagram and the sticky-note commands.
#include <QtGui/QFont>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QGraphicsObject>
#include <QtWidgets/QGraphicsScene>
#include <QtWidgets/QGraphicsView>

#include <vector>

#include "lists/ui/TabbedColorDlg.h"
#include "view/ui/WyvNetViewPrivate.h"
#include "nodes/ui/CommentNode.h"
#include "nodes/ui/LinkNode.h"
#include "nodes/ui/ProtocolNode.h"
#include "document/ui/WyvNetUiUtils.h"
#include "nodes/model/StickyNoteStore.h"
#include "nodes/ui/ViewCommands.h"
#include "appframe/CommandTable.h"
#include "appframe/CommandUpdate.h"
#include "diagram/GoDocument.h"
#include "diagram/GoSelection.h"
#include "diagram/GoText.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"

// The connecting lines of a view's notes as one item of the diagram's scene, so that they stand above
// the diagram's objects and below every note. It takes no clicks and leaves the scene's extent alone.
class CNoteLinesItem : public QGraphicsObject {
public:
    // The item keeps only a reference to its view and no lines of its own, so it must be gone
    // before the view is; DetachFloatingObjects deletes it.
    explicit CNoteLinesItem(CWyvNetView& view) : m_view(view) {
        setZValue(CCommentNode::FloatingZ - 1);
        setAcceptedMouseButtons(Qt::NoButton);
    }
    // The rectangle is fixed, 2.0e7 units each way around the origin, so notes can move without
    // the item having to announce a new geometry to the scene. Lines drawn outside it could be
    // left unpainted.
    QRectF boundingRect() const override { return QRectF(-1.0e7, -1.0e7, 2.0e7, 2.0e7); }
    // An empty shape means that hit tests by shape never meet this item, although its bounding
    // rectangle covers the whole diagram.
    QPainterPath shape() const override { return QPainterPath(); }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override {
        m_view.drawConnectingLines(*painter);
    }

private:
    CWyvNetView& m_view;
};

namespace {
const char16_t* const kClass = u"CWyvNetView";
const char16_t* const kAddStep = u"Add Sticky Note";
const char16_t* const kColourStep = u"Set Sticky Note Color";
constexpr int kAddNoteCommand = viewcommands::NodeAddNote.id;
constexpr int kShowNotesCommand = viewcommands::StickyNotes.id;
// InstallNoteCommands walks from this id to kLastColourCommand one by one, so the fixed colours
// must keep consecutive ids. The custom colour is installed apart from that range.
constexpr int kFirstColourCommand = viewcommands::NoteYellow.id;
constexpr int kLastColourCommand = viewcommands::NoteBlue.id;
constexpr int kCustomColourCommand = viewcommands::NoteCustom.id;
}  // namespace

// Null and objects already listed are ignored, so an object stands in the array at most once.
// Objects are added at the end, and PickFloatingNote relies on that order to let the latest note
// win. The array holds bare pointers; an object that goes must be taken out through
// ForgetFloatingObject.
void CWyvNetView::AddFloatingObject(CGoObject* object) {
    if (object != nullptr && GetFloatingObjectIndex(object) < 0) {
        d->m_floatingObjects.add(object);
        // A note shows while its document shows notes.
        const CWyvNetDoc* doc = GetWyvNetDoc();
        // Only notes follow the document's setting; other floating objects, and notes added while
        // there is no document, keep the visibility they came with.
        if (dynamic_cast<CCommentNode*>(object) != nullptr && doc != nullptr) {
            object->SetVisible(doc->AreStickyNotesShown());
            showConnectingLines();
        }
    }
}

// Makes sure that the current document's scene has one lines item. An item already in that scene
// is kept; one left in another scene is replaced, so the call can be repeated for every note
// added.
void CWyvNetView::showConnectingLines() {
    CGoDocument* document = GetDocument();
    auto* lines = dynamic_cast<CNoteLinesItem*>(d->m_noteLines.data());
    if (document == nullptr || (lines != nullptr && lines->scene() == &document->scene())) {
        return;
    }
    // Deleting a graphics item also takes it out of its scene, and deleting null does nothing. The
    // new item belongs to the scene once it is added.
    delete lines;
    lines = new CNoteLinesItem(*this);
    document->scene().addItem(lines);
    d->m_noteLines = lines;
}

// Toggles the notes: if they are shown, show becomes false, and each note ends its edit, leaves
// the selection and is hidden. The document's flag is changed before the loop, so picking and
// IsViewObject already answer by the new state while the notes are being changed.
void CWyvNetView::OnStickyNotes() {
    kestrel::guardedCatch(kClass, u"OnStickyNotes", [&] {
        CWyvNetDoc* doc = GetWyvNetDoc();
        if (doc == nullptr) {
            return;
        }
        const bool show = !doc->AreStickyNotesShown();
        doc->SetStickyNotesShown(show);
        for (std::uint32_t i = 0; i < d->m_floatingObjects.getSize(); ++i) {
            if (auto* note = dynamic_cast<CCommentNode*>(d->m_floatingObjects[i])) {
                if (!show) {
                    // The edit and the selection end while the note is still visible; otherwise a
                    // hidden note could stay selected and be hit by DeleteSelectedNotes.
                    note->EndEdit(this);
                    GetSelection()->Unselect(note);
                }
                note->SetVisible(show);
            }
        }
        widget()->update();
        canvas().viewport()->update();
    });
}

void CWyvNetView::OnUpdateStickyNotes(appframe::CommandUpdate& update) {
    const CWyvNetDoc* doc = GetWyvNetDoc();
    // Without a root node the command is disabled and also unchecked, whatever the document's flag
    // says, because shown depends on enabled.
    const bool enabled = doc != nullptr && doc->GetRootNode() != nullptr;
    const bool shown = enabled && doc->AreStickyNotesShown();
    update.enable(enabled);
    update.setCheck(shown);
    CWyvNetUiUtils::UpdateCmdUITooltipTitle(&update, enabled, shown);
}

// Takes the object out of the view's records without deleting it. An object that is not listed is
// no error; then only the hooked note is checked.
void CWyvNetView::ForgetFloatingObject(const CGoObject* object) {
    const int index = GetFloatingObjectIndex(object);
    if (index >= 0) {
        // The kit hears of document objects that go, never of the view's own: a selected note
        // leaves the selection here.
        GetSelection()->Unselect(d->m_floatingObjects[static_cast<std::uint32_t>(index)]);
        d->m_floatingObjects.remove(static_cast<std::uint32_t>(index));
    }
    // This stands outside the index test, so that even a note no longer listed cannot stay behind
    // as the hooked one, which SetCommentColor and OnCommentColor would use.
    if (object != nullptr && object == d->m_hookedNote) {
        d->m_hookedNote = nullptr;
    }
}

// Compares addresses only and never reads the object, so it can be asked about any pointer. The
// result is -1 for null and for an object not listed.
int CWyvNetView::GetFloatingObjectIndex(const CGoObject* object) const {
    if (object == nullptr) {
        return -1;
    }
    for (std::uint32_t i = 0; i < d->m_floatingObjects.getSize(); ++i) {
        if (d->m_floatingObjects[i] == object) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void CWyvNetView::AddFloatingObjects() {
    kestrel::guarded(kClass, u"AddFloatingObjects", [&] {
        CWyvNetDoc* doc = GetWyvNetDoc();
        if (doc == nullptr || doc->GetRootNode() == nullptr) {
            return;
        }
        // The protocol's own objects are asked for first and those of the nodes after them. Notes
        // added later are picked first where notes overlap.
        doc->GetRootNode()->AddProtocolFloatingObjects(this);
        for (GoPosition pos = doc->GetFirstObjectPos(); pos;) {
            // GetNextObjectAtTop also moves pos on, so it has to run for each object, including
            // those that turn out not to be link nodes.
            if (auto* node = dynamic_cast<CLinkNode*>(doc->GetNextObjectAtTop(pos))) {
                node->AddFloatingObjects(this);
            }
        }
    });
}

void CWyvNetView::DetachFloatingObjects() {
    kestrel::guarded(kClass, u"DetachFloatingObjects", [&] {
        delete d->m_noteLines.data();
        // Each object leaves the array as it leaves the view.
        while (d->m_floatingObjects.getSize() > 0) {
            // Taken from the end until the array is empty. The loop ends only because
            // ForgetFloatingObject removes the object it is given; the objects themselves are not
            // deleted, and notes are told that they have no view any more.
            CGoObject* object = d->m_floatingObjects[d->m_floatingObjects.getSize() - 1];
            if (auto* note = dynamic_cast<CCommentNode*>(object)) {
                note->SetView(nullptr);
            }
            ForgetFloatingObject(object);
        }
    });
}

void CWyvNetView::EndFloatingObjectsEdits() {
    kestrel::guardedCatch(kClass, u"EndFloatingObjectsEdits", [&] {
        // Walks a copy, so that an object added to or taken from the view's array while an edit
        // ends does not shift the indexes of this loop.
        const kestrel::Array<CGoObject*> objects(d->m_floatingObjects);
        for (std::uint32_t i = 0; i < objects.getSize(); ++i) {
            if (auto* note = dynamic_cast<CCommentNode*>(objects[i])) {
                note->EndEdit(this);
            }
        }
    });
}

// Searches from the last added note to the first and returns null when no visible note is hit.
// With three objects, i runs 3, 2, 1 and the indexes tested are 2, 1, 0; counting this way keeps
// the unsigned i from passing below zero.
CCommentNode* CWyvNetView::PickFloatingNote(QPoint documentPoint) const {
    for (std::uint32_t i = d->m_floatingObjects.getSize(); i > 0; --i) {
        auto* note = dynamic_cast<CCommentNode*>(d->m_floatingObjects[i - 1]);
        // The qualified call uses the base class's hit test even if the note overrides PtInObject.
        if (note != nullptr && note->IsVisible() && note->CGoObject::PtInObject(documentPoint)) {
            return note;
        }
    }
    return nullptr;
}

bool CWyvNetView::IsViewObject(const CGoObject* object) const {
    const CWyvNetDoc* doc = GetWyvNetDoc();
    // All three conditions are needed: a listed note does not count while notes are hidden, nor
    // does a floating object of another kind.
    return doc != nullptr && doc->AreStickyNotesShown() && dynamic_cast<const CCommentNode*>(object) != nullptr &&
           GetFloatingObjectIndex(object) >= 0;
}

// The notes stand above the diagram, so they are picked before it, while they are shown: the
// note's part under the point, or the note itself when what a click selects is asked.
CGoObject* CWyvNetView::DoPickInDocument(QPoint document, bool selectableOnly) {
    CWyvNetDoc* doc = GetWyvNetDoc();
    if (doc != nullptr && doc->AreStickyNotesShown()) {
        if (CCommentNode* note = PickFloatingNote(document)) {
            if (selectableOnly) {
                // A note that cannot be selected gives null instead of falling through to the
                // diagram, so a click on it does not select what lies underneath.
                return note->IsSelectable() ? note : nullptr;
            }
            // Its text takes the clicks on it; elsewhere the note itself (its frame and images
            // are only drawn).
            CGoText* text = note->GetTextChild();
            return text != nullptr && text->IsVisible() && text->PtInObject(document) ? static_cast<CGoObject*>(text)
                                                                                       : note;
        }
    }
    return CGoGridView::DoPickInDocument(document, selectableOnly);
}

void CWyvNetView::DeleteSelectedNotes() {
    kestrel::guarded(kClass, u"DeleteSelectedNotes", [&] {
        // The list is a copy because each deleted note leaves the selection during the loop.
        // Selected objects that are not notes of this view are passed over.
        const std::vector<CGoObject*> selected = GetSelection()->GetObjects();
        for (CGoObject* object : selected) {
            auto* note = dynamic_cast<CCommentNode*>(object);
            if (note == nullptr || GetFloatingObjectIndex(note) < 0) {
                continue;
            }
            if (note == d->m_hookedNote) {
                d->m_hookedNote = nullptr;
            }
            // The note leaves the selection, the view and its node as it goes; the node's stored
            // notes follow when the document updates its protocol.
            delete note;
        }
    });
}

CCommentNode* CWyvNetView::AddComment(QPoint documentPoint) {
    CCommentNode* made = nullptr;
    kestrel::guardedCatch(kClass, u"AddComment", [&] {
        CWyvNetDoc* doc = GetWyvNetDoc();
        CLinkNode* hooked = GetHookedNode();
        // Without a node to pin it to nothing is recorded or marked modified.
        if (doc == nullptr || hooked == nullptr || !doc->PreCheckPoint(kAddStep, false)) {
            return;
        }
        // A new note is meant to be seen: hidden notes are shown first.
        if (!doc->AreStickyNotesShown()) {
            // OnStickyNotes toggles, so it may be called only when the notes are hidden; otherwise
            // it would hide them.
            OnStickyNotes();
        }
        // On the canvas the note is the protocol's own.
        CProtocolNode* root = doc->GetRootNode();
        made = hooked == root ? root->AddProtocolComment(documentPoint, this) : hooked->AddComment(documentPoint, this);
        widget()->update();
        doc->SetModifiedFlag(true);
        doc->PostCheckPoint(kAddStep);
        // Selecting and editing start after the step is closed, so neither falls inside it. If no
        // note was made, both are skipped and the caller gets null.
        if (made != nullptr) {
            GetSelection()->SelectObject(made);
            made->StartEdit(this, documentPoint);
        }
    });
    return made;
}

// Colours the hooked note and then unhooks it, so one hooking serves one colour change. If
// PreCheckPoint refuses, the note keeps its colour and stays hooked.
void CWyvNetView::SetCommentColor(std::uint32_t colour) {
    kestrel::guardedCatch(kClass, u"SetCommentColor", [&] {
        CWyvNetDoc* doc = GetWyvNetDoc();
        CCommentNode* note = d->m_hookedNote;
        if (doc == nullptr || note == nullptr || !doc->PreCheckPoint(kColourStep, true)) {
            return;
        }
        note->SetColor(colour);
        d->m_hookedNote = nullptr;
        doc->SetModifiedFlag(true);
        doc->PostCheckPoint(kColourStep);
    });
}

// The designer's colour dialog, opened on the note's colour.
void CWyvNetView::OnCommentColor() {
    kestrel::guardedCatch(kClass, u"OnCommentColor", [&] {
        if (d->m_hookedNote == nullptr) {
            return;
        }
        CWyvNetDoc* doc = GetWyvNetDoc();
        CTabbedColorDlg dialog(doc != nullptr ? doc->GetServerConnection() : nullptr, d->m_hookedNote->GetColor(), widget());
        if (dialog.DoModal() != CQuillonBaseDlg::IDOK) {
            return;
        }
        // The note may have gone while the dialog was up; the hooked note is then forgotten.
        SetCommentColor(dialog.GetSelectedColor());
    });
}

// Called by CNoteLinesItem at each repaint, so the lines follow the notes' current places. Hidden
// notes are skipped, which is why the lines item can stay in the scene while notes are hidden.
void CWyvNetView::drawConnectingLines(QPainter& painter) {
    kestrel::guardedCatch(kClass, u"DoDrawConnectingLines", [&] {
        // Printouts and the print preview show the notes without their lines.
        if (IsPrinting()) {
            return;
        }
        for (std::uint32_t i = 0; i < d->m_floatingObjects.getSize(); ++i) {
            if (const auto* note = dynamic_cast<const CCommentNode*>(d->m_floatingObjects[i]); note != nullptr && note->IsVisible()) {
                note->DoDrawConnectingLines(painter);
            }
        }
    });
}

void CWyvNetView::OnProtocolDocAddComment() {
    kestrel::guardedCatch(kClass, u"OnProtocolDocAddComment", [&] {
        CWyvNetDoc* doc = GetWyvNetDoc();
        // With no node hooked the root node is hooked, which AddComment takes to mean a note of
        // the protocol itself.
        if (doc != nullptr && GetHookedNode() == nullptr) {
            SetHookedNode(doc->GetRootNode());
        }
        AddComment(GetContextPoint());
    });
}

void CWyvNetView::InstallNoteCommands(appframe::CommandTable& commands) {
    commands.onCommand(kAddNoteCommand, [this] { OnProtocolDocAddComment(); });
    commands.onCommand(kShowNotesCommand, [this] { OnStickyNotes(); });
    commands.onUpdate(kShowNotesCommand, [this](appframe::CommandUpdate& u) { OnUpdateStickyNotes(u); });
    for (int command = kFirstColourCommand; command <= kLastColourCommand; ++command) {
        std::uint32_t colour = 0;
        // The colour is looked up once, at installation, and captured by value, so each command
        // keeps its own. The handlers also hold this view, which must outlive their use by the
        // table.
        CStickyNoteStore::ColourOfCommand(command, colour);
        commands.onCommand(command, [this, colour] { SetCommentColor(colour); });
    }
    commands.onCommand(kCustomColourCommand, [this] { OnCommentColor(); });
}

void CWyvNetView::DrawDoSomethingPrompt(QPainter& painter) {
    kestrel::guardedCatch(kClass, u"DrawDoSomethingPrompt", [&] {
        if (d->m_promptRule.IsDone()) {
            return;
        }
        if (!IsShowingEmptyViewPrompt()) {
            CWyvNetDoc* doc = GetWyvNetDoc();
            // Once the document has content the prompt is done and later calls return at the first
            // test. If the document is still empty, the prompt is only skipped this time and can
            // appear later.
            if (doc != nullptr && !doc->IsEmptyDocument()) {
                d->m_promptRule.SetDone();
            }
            return;
        }
        const GoRect shown = GetClientRectLP();
        int x = 0;
        int y = 0;
        if (!d->m_promptRule.Place(shown.left, shown.top, shown.right, shown.bottom, x, y)) {
            return;
        }
        // Place gives y growing upwards while the painter's y grows downwards, hence the sign: x =
        // 40 and y = -30 put the box's top left corner at (40, 30).
        const QRectF box(x, -y, CCanvasPromptRule::Width, CCanvasPromptRule::Height);
        // Saved and restored so that the prompt's pen and font do not carry over into what is
        // drawn next.
        painter.save();
        painter.setPen(QColor(180, 180, 180));
        QFont font(CGoText::DefaultFaceName());
        font.setPixelSize(CGoText::DefaultLineHeight() + 3);
        painter.setFont(font);
        painter.drawText(box, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, QString::fromLatin1(EmptyViewPrompt));
        painter.restore();
    });
}
