// CWyvNetView: the floating objects shown above the diagram and the sticky-note commands.
#include <QtGui/QFont>
#include <QtGui/QPainter>

#include "CommentNode.h"
#include "LinkNode.h"
#include "ProtocolNode.h"
#include "WyvNetDoc.h"
#include "WyvNetView.h"
#include "StickyNoteStore.h"
#include "appframe/CommandTable.h"
#include "diagram/GoText.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"

namespace {
const char16_t* const kClass = u"CWyvNetView";
const char16_t* const kAddStep = u"Add Sticky Note";
const char16_t* const kColourStep = u"Set Sticky Note Color";
constexpr int kAddNoteCommand = 33564;
constexpr int kFirstColourCommand = 33569;
constexpr int kLastColourCommand = 33572;
}  // namespace

void CWyvNetView::AddFloatingObject(CGoObject* object) {
    if (object != nullptr && GetFloatingObjectIndex(object) < 0) {
        m_floatingObjects.add(object);
    }
}

void CWyvNetView::ForgetFloatingObject(const CGoObject* object) {
    const int index = GetFloatingObjectIndex(object);
    if (index >= 0) {
        m_floatingObjects.remove(static_cast<std::uint32_t>(index));
    }
    if (object != nullptr && object == m_hookedNote) {
        m_hookedNote = nullptr;
    }
}

int CWyvNetView::GetFloatingObjectIndex(const CGoObject* object) const {
    if (object == nullptr) {
        return -1;
    }
    for (std::uint32_t i = 0; i < m_floatingObjects.getSize(); ++i) {
        if (m_floatingObjects[i] == object) {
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
        for (GoPosition pos = doc->GetFirstObjectPos(); pos;) {
            if (auto* node = dynamic_cast<CLinkNode*>(doc->GetNextObjectAtTop(pos))) {
                node->AddFloatingObjects(this);
            }
        }
    });
}

void CWyvNetView::DetachFloatingObjects() {
    kestrel::guarded(kClass, u"DetachFloatingObjects", [&] {
        // Each object leaves the array as it leaves the view.
        while (m_floatingObjects.getSize() > 0) {
            CGoObject* object = m_floatingObjects[m_floatingObjects.getSize() - 1];
            if (auto* note = dynamic_cast<CCommentNode*>(object)) {
                note->SetView(nullptr);
            }
            ForgetFloatingObject(object);
        }
    });
}

void CWyvNetView::EndFloatingObjectsEdits() {
    kestrel::guardedCatch(kClass, u"EndFloatingObjectsEdits", [&] {
        const kestrel::Array<CGoObject*> objects(m_floatingObjects);
        for (std::uint32_t i = 0; i < objects.getSize(); ++i) {
            if (auto* note = dynamic_cast<CCommentNode*>(objects[i])) {
                note->EndEdit(this);
            }
        }
    });
}

CCommentNode* CWyvNetView::PickFloatingNote(QPoint documentPoint) const {
    for (std::uint32_t i = m_floatingObjects.getSize(); i > 0; --i) {
        auto* note = dynamic_cast<CCommentNode*>(m_floatingObjects[i - 1]);
        if (note != nullptr && note->IsVisible() && note->CGoObject::PtInObject(documentPoint)) {
            return note;
        }
    }
    return nullptr;
}

CCommentNode* CWyvNetView::AddComment(QPoint documentPoint) {
    CCommentNode* made = nullptr;
    kestrel::guardedCatch(kClass, u"AddComment", [&] {
        CWyvNetDoc* doc = GetWyvNetDoc();
        CLinkNode* hooked = GetHookedNode();
        // The protocol's own notes are not drawn yet: a note needs a node of the diagram, and
        // without one nothing is recorded or marked modified.
        if (doc == nullptr || hooked == nullptr || hooked == doc->GetRootNode() ||
            !doc->PreCheckPoint(kAddStep, false)) {
            return;
        }
        made = hooked->AddComment(documentPoint, this);
        widget()->update();
        doc->SetModifiedFlag(true);
        doc->PostCheckPoint(kAddStep);
        if (made != nullptr) {
            made->StartEdit(this, documentPoint);
        }
    });
    return made;
}

void CWyvNetView::SetCommentColor(std::uint32_t colour) {
    kestrel::guardedCatch(kClass, u"SetCommentColor", [&] {
        CWyvNetDoc* doc = GetWyvNetDoc();
        CCommentNode* note = m_hookedNote;
        if (doc == nullptr || note == nullptr || !doc->PreCheckPoint(kColourStep, true)) {
            return;
        }
        note->SetColor(colour);
        m_hookedNote = nullptr;
        doc->SetModifiedFlag(true);
        doc->PostCheckPoint(kColourStep);
    });
}

void CWyvNetView::drawConnectingLines(QPainter& painter) {
    kestrel::guardedCatch(kClass, u"DoDrawConnectingLines", [&] {
        for (std::uint32_t i = 0; i < m_floatingObjects.getSize(); ++i) {
            if (const auto* note = dynamic_cast<const CCommentNode*>(m_floatingObjects[i]); note != nullptr && note->IsVisible()) {
                note->DoDrawConnectingLines(painter);
            }
        }
    });
}

void CWyvNetView::OnProtocolDocAddComment() {
    kestrel::guardedCatch(kClass, u"OnProtocolDocAddComment", [&] {
        CWyvNetDoc* doc = GetWyvNetDoc();
        if (doc != nullptr && GetHookedNode() == nullptr) {
            SetHookedNode(doc->GetRootNode());
        }
        AddComment(GetContextPoint());
    });
}

void CWyvNetView::InstallNoteCommands(appframe::CommandTable& commands) {
    commands.onCommand(kAddNoteCommand, [this] { OnProtocolDocAddComment(); });
    for (int command = kFirstColourCommand; command <= kLastColourCommand; ++command) {
        std::uint32_t colour = 0;
        CStickyNoteStore::ColourOfCommand(command, colour);
        commands.onCommand(command, [this, colour] { SetCommentColor(colour); });
    }
}

void CWyvNetView::DrawDoSomethingPrompt(QPainter& painter) {
    kestrel::guardedCatch(kClass, u"DrawDoSomethingPrompt", [&] {
        if (m_promptRule.IsDone()) {
            return;
        }
        if (!IsShowingEmptyViewPrompt()) {
            CWyvNetDoc* doc = GetWyvNetDoc();
            if (doc != nullptr && !doc->IsEmptyDocument()) {
                m_promptRule.SetDone();
            }
            return;
        }
        const GoRect shown = GetClientRectLP();
        int x = 0;
        int y = 0;
        if (!m_promptRule.Place(shown.left, shown.top, shown.right, shown.bottom, x, y)) {
            return;
        }
        const QRectF box(x, -y, CCanvasPromptRule::Width, CCanvasPromptRule::Height);
        painter.save();
        painter.setPen(QColor(180, 180, 180));
        QFont font(CGoText::DefaultFaceName());
        font.setPixelSize(CGoText::DefaultLineHeight() + 3);
        painter.setFont(font);
        painter.drawText(box, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, QString::fromLatin1(EmptyViewPrompt));
        painter.restore();
    });
}
