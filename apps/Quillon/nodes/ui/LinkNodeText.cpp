// CLinkNodeText: the in-place rename of a node.
#include "nodes/ui/LinkNodeText.h"

#include "core/ui/WindowTabs.h"
#include "dialogs/ui/ClientErrorReport.h"
#include "nodes/ui/LinkNode.h"
#include "nodes/ui/ProtocolNode.h"
#include "core/ui/CurrentNode.h"
#include "core/ui/DiagramView.h"
#include "nodes/ui/NodeDocument.h"
#include "appframe/Text.h"
#include "diagram/GoGridView.h"
#include "diagram/GoSelection.h"

namespace {

// Runs a rename from the first click to the stored name. DoStartEdit raises m_editing, and
// DoEndEdit takes the typed text over to the node and lowers it again; LostSelection ends an open
// edit through the same path. A changed name is wrapped in one undo step, opened by PreCheckPoint
// and closed by PostCheckPoint.
constexpr const char16_t* kClass = u"CLinkNodeText";

}  // namespace

CLinkNodeText::CLinkNodeText(CLinkNode* node, QPoint location, QSize size, const QString& faceName, int height)
    : CGoText(location, size, QStringLiteral(" "), faceName, height), m_node(node) {}

CGoObject* CLinkNodeText::CreateEmpty() const { return new CLinkNodeText; }

CGoObject* CLinkNodeText::Copy() const {
    auto* copy = static_cast<CLinkNodeText*>(CGoText::Copy());
    copy->m_editing = false;
    return copy;
}

// A name cannot be emptied by the label: the old text stays shown.
bool CLinkNodeText::AcceptEditedText(const QString&, const QString& newText) { return !newText.isEmpty(); }

void CLinkNodeText::DoStartEdit(CGoView* view, QPoint point) {
    catchForWindow(kClass, u"DoStartEdit", [&] {
        auto* wyv = dynamic_cast<iDiagramView*>(view);
        iProtocolDocument* doc = m_node != nullptr ? m_node->GetProtocolDoc() : nullptr;
        // A comparison's diagram is not renamed. The undo step waits for a changed name, so that
        // an edit left as it was records nothing (and the next undo undoes the edit before it).
        if (wyv == nullptr || doc == nullptr || m_editing || !wyv->Allows(DiagramAction::EditLabel) ||
            doc->GetKind() == ProtocolDocumentKind::Comparison) {
            return;
        }
        iCurrentNode::Get().SetCurrent(m_node);
        m_editing = true;
        CGoText::DoStartEdit(view, point);
        // The flag is raised before the kit starts, then corrected to what really happened: if no
        // editor opened, it falls back to false and a later click can try again.
        m_editing = IsEditing();
    });
}

void CLinkNodeText::LostSelection(CGoSelection* selection) {
    if (selection != nullptr && IsEditing()) {
        // Ended before the base class handles the loss, while the view is still at hand.
        DoEndEdit(&selection->GetView());
    }
    CGoText::LostSelection(selection);
}

int CLinkNodeText::GetMeasureScale() const {
    const int scale = CGoText::GetMeasureScale();
    iProtocolDocument* doc = m_node != nullptr ? m_node->GetProtocolDoc() : nullptr;
    iDiagramView* shown = doc != nullptr ? doc->GetDiagramView() : nullptr;
    const CGoView* view = shown != nullptr ? shown->GetGoView() : nullptr;
    // Only a base scale of 100 gives way to the view's zoom: 100 in a view at 150 measures at 150,
    // while a base scale of 80 stays 80.
    if (scale == 100 && view != nullptr && view->GetScale() > 0 && view->GetScale() != scale) {
        return view->GetScale();
    }
    return scale;
}

void CLinkNodeText::DoEndEdit(CGoView* view) {
    if (!m_editing) {
        CGoText::DoEndEdit(view);
        return;
    }
    bool renamed = false;
    catchForWindow(kClass, u"DoEndEdit", [&] {
        // The kit must finish first, since GetString below is expected to return the accepted
        // text.
        CGoText::DoEndEdit(view);
        iProtocolDocument* doc = m_node != nullptr ? m_node->GetProtocolDoc() : nullptr;
        auto* wyv = dynamic_cast<iDiagramView*>(view);
        const kestrel::WideString text = appframe::toWideString(GetString());
        const kestrel::WideString old = m_node != nullptr ? m_node->GetDisplayName() : kestrel::WideString(u"");
        // PreCheckPoint stands last so that it is reached only for a real change; if it refuses,
        // the node keeps its old name.
        if (m_node != nullptr && !text.isEmpty() && !(text == old) && doc != nullptr && doc->PreCheckPoint(RenameStep, true)) {
            // Set before the renaming itself, so the opened step is still closed below if a later
            // line throws and the exception is held here.
            renamed = true;
            m_node->SetDisplayName(text.c_str(), true);
            m_node->ClearAutoRenameNames();  // a name the user typed stops automatic renaming
            NodeDocumentOf(doc)->SetModifiedFlag(true);
            if (wyv != nullptr) {
                wyv->GetGoView()->GetSelection()->ClearSelection();
                wyv->Redraw(DiagramRedraw::Layout);
            }
            auto* protocol = dynamic_cast<CProtocolNode*>(m_node);
            // A protocol node whose subprotocol is open also passes the name to that document's
            // title and the window tabs; for other nodes this is null.
            if (iNodeDocument* inside = protocol != nullptr ? NodeDocumentOf(protocol->GetOpenSubprotocolDoc()) : nullptr) {
                inside->SetTitle(text.c_str());
                iWindowTabs::Get().UpdateTabs();
            }
        }
    });
    // Lowered outside the guarded block: a flag left up after a failure would make DoStartEdit
    // refuse every later edit.
    m_editing = false;
    catchForWindow(kClass, u"DoEndEdit", [&] {
        iProtocolDocument* doc = m_node != nullptr ? m_node->GetProtocolDoc() : nullptr;
        if (renamed && doc != nullptr) {
            doc->PostCheckPoint(RenameStep);
        }
        if (view != nullptr) {
            view->ScrollToObject(this);
        }
    });
}
