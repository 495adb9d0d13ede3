// CLinkNodeText: the in-place rename of a node.
#include "nodes/ui/LinkNodeText.h"

#include "dialogs/ui/ClientErrorReport.h"
#include "nodes/ui/LinkNode.h"
#include "frame/ui/MainFrame.h"
#include "frame/ui/MainFrameGridLinks.h"
#include "nodes/ui/ProtocolNode.h"
#include "frame/ui/WndTabs.h"
#include "document/ui/WyvNetDoc.h"
#include "view/ui/WyvNetView.h"
#include "appframe/Text.h"
#include "diagram/GoSelection.h"

namespace {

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
        auto* wyv = dynamic_cast<CWyvNetView*>(view);
        CWyvNetDoc* doc = m_node != nullptr ? m_node->GetWyvNetDoc() : nullptr;
        // A comparison's diagram is not renamed. The undo step waits for a changed name, so that
        // an edit left as it was records nothing (and the next undo undoes the edit before it).
        if (wyv == nullptr || doc == nullptr || m_editing || !wyv->IsLabelEditingAllowed() || doc->IsDiffDocument()) {
            return;
        }
        if (CMainFrame* frame = CMainFrameGridLinks::InstalledFrame()) {
            frame->SetLinkNode(m_node);
        }
        m_editing = true;
        CGoText::DoStartEdit(view, point);
        m_editing = IsEditing();
    });
}

void CLinkNodeText::LostSelection(CGoSelection* selection) {
    if (selection != nullptr && IsEditing()) {
        DoEndEdit(&selection->GetView());
    }
    CGoText::LostSelection(selection);
}

int CLinkNodeText::GetMeasureScale() const {
    const int scale = CGoText::GetMeasureScale();
    CWyvNetDoc* doc = m_node != nullptr ? m_node->GetWyvNetDoc() : nullptr;
    CWyvNetView* view = doc != nullptr ? doc->GetView() : nullptr;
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
        CGoText::DoEndEdit(view);
        CWyvNetDoc* doc = m_node != nullptr ? m_node->GetWyvNetDoc() : nullptr;
        auto* wyv = dynamic_cast<CWyvNetView*>(view);
        const kestrel::WideString text = appframe::toWideString(GetString());
        const kestrel::WideString old = m_node != nullptr ? m_node->GetDisplayName() : kestrel::WideString(u"");
        if (m_node != nullptr && !text.isEmpty() && !(text == old) && doc != nullptr && doc->PreCheckPoint(RenameStep, true)) {
            renamed = true;
            m_node->SetDisplayName(text.c_str(), true);
            m_node->ClearAutoRenameNames();  // a name the user typed stops automatic renaming
            doc->SetModifiedFlag(true);
            if (wyv != nullptr) {
                wyv->GetSelection()->ClearSelection();
                wyv->AutoLayoutObjects();
            }
            auto* protocol = dynamic_cast<CProtocolNode*>(m_node);
            if (CWyvNetDoc* inside = protocol != nullptr ? protocol->GetOpenSubprotocolDocument() : nullptr) {
                inside->SetTitle(text.c_str());
                if (CWndTabs* tabs = CWndTabs::Get()) {
                    tabs->UpdateTabs();
                }
            }
        }
    });
    m_editing = false;
    catchForWindow(kClass, u"DoEndEdit", [&] {
        CWyvNetDoc* doc = m_node != nullptr ? m_node->GetWyvNetDoc() : nullptr;
        if (renamed && doc != nullptr) {
            doc->PostCheckPoint(RenameStep);
        }
        if (view != nullptr) {
            view->ScrollToObject(this);
        }
    });
}
