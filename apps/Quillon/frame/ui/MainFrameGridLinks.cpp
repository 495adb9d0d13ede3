// CMainFrameGridLinks, and the main frame's entries for the parameter panes: the Parameters tab
// after an added component, the first editable row of a node, the help of an active HTML page.
#include "frame/ui/MainFrameGridLinks.h"
#include "frame/ui/MainFramePrivate.h"

#include <QtWidgets/QMdiSubWindow>

#include "connection/model/ComponentDefStruct.h"
#include "grids/ui/LinkGridNode.h"
#include "core/ui/PaneMessages.h"
#include "nodes/ui/ProtocolNode.h"
#include "grids/model/ParamPaneRules.h"
#include "frame/ui/ParamPanes.h"
#include "document/ui/WyvNetDoc.h"
#include "frame/model/WyvNetPaneTable.h"
#include "appframe/ChildFrame.h"
#include "appframe/Document.h"
#include "appframe/MdiArea.h"
#include "kestrel/Constants.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

constexpr const char16_t* kClass = u"CMainFrame";

appframe::ChildFrame* activeFrameOf(CMainFrame& frame) {
    return qobject_cast<appframe::ChildFrame*>(frame.GetMdiArea().currentSubWindow());
}

}  // namespace

CMainFrameGridLinks::CMainFrameGridLinks(CMainFrame& frame) : m_frame(frame) {
    SetGridFrame(this);
    CParamPaneBase::SetActiveDocumentQuery([this] { return ActiveDocumentOf(activeFrameOf(m_frame)); });
}

CMainFrameGridLinks::~CMainFrameGridLinks() {
    if (GetGridFrame() == this) {
        SetGridFrame(nullptr);
        CParamPaneBase::SetActiveDocumentQuery(nullptr);
    }
}

CMainFrame* CMainFrameGridLinks::InstalledFrame() {
    auto* links = dynamic_cast<CMainFrameGridLinks*>(GetGridFrame());
    return links != nullptr ? &links->Frame() : nullptr;
}

bool CMainFrameGridLinks::HasParameterHelpPane() { return m_frame.GetWyvNetPane(WyvNetPanes::Help, 0) != nullptr; }

void CMainFrameGridLinks::ShowParameterHelp(kestrel::iProperty* property, iGridNode* node) {
    iWyvNetPane* help = m_frame.GetWyvNetPane(WyvNetPanes::Help, 0);
    auto* shown = dynamic_cast<CLinkGridNode*>(node);
    if (help != nullptr && property != nullptr) {
        PaneMessages::Send(help, PaneMessages::ParameterHelp{property, shown != nullptr ? &shown->Node() : nullptr});
    }
}

void CMainFrameGridLinks::ShowCurrentNodeAgain() {
    CLinkNode* node = m_frame.GetLinkNode();
    m_frame.SetLinkNode(nullptr);
    m_frame.SetLinkNode(node);
}

void CMainFrameGridLinks::RelayFunctionKey(int virtualKey) {
    m_frame.activateWindow();
    m_frame.setFocus();
    m_frame.OnRelayFunctionKeyActionMsg(virtualKey);
}

kestrel::WideString CMainFrameGridLinks::FindLatestVersionDate(const char16_t* guid) {
    const ComponentDefStruct* item =
        guid != nullptr && *guid != 0 ? m_frame.ExplorerFindItemPathByGuid(guid, false, false) : nullptr;
    // Only an item with a version in the database has a registration date of its own.
    if (item == nullptr || item->lockLimit <= 0 || item->registrationDate.c_str() == nullptr) {
        return kestrel::WideString(u"");
    }
    return item->registrationDate;
}

parampanes::ActiveDocument CMainFrameGridLinks::ActiveDocumentOf(const appframe::ChildFrame* window) {
    if (window == nullptr || window->document() == nullptr) {
        return parampanes::ActiveDocument::None;
    }
    return dynamic_cast<const CWyvNetDoc*>(window->document()) != nullptr ? parampanes::ActiveDocument::Diagram
                                                                          : parampanes::ActiveDocument::Html;
}

// ---- The main frame's entries

void CMainFrame::ShowParamTab() {
    kestrel::guarded(kClass, u"ShowParamTab", [&] {
        if (auto* pane = dynamic_cast<CParamImplPane*>(GetWyvNetPane(WyvNetPanes::Implementation, 0))) {
            pane->ShowParamTab();
        }
    });
}

bool CMainFrame::EditFirstParameter() {
    return kestrel::guarded(kClass, u"EditFirstParameter", [&] {
        auto* pane = dynamic_cast<CParamRegularPane*>(GetWyvNetPane(WyvNetPanes::Parameters, 0));
        if (pane == nullptr) {
            return false;
        }
        for (const char16_t* type : {VLT_ExpressionType, VLT_TextExpressionType, VLT_URLType, VLT_PythonScriptType,
                                     VLT_PerlScriptType}) {
            if (pane->EditFirstParameterOfType(type)) {
                return true;
            }
        }
        return false;
    });
}

void CMainFrame::SelectFirstParameterRow() {
    kestrel::guarded(kClass, u"SelectFirstParameterRow", [&] {
        if (auto* pane = dynamic_cast<CParamRegularPane*>(GetWyvNetPane(WyvNetPanes::Parameters, 0))) {
            pane->SelectFirstRow();
        }
    });
}

void CMainFrame::UpdatePanesForActiveHtml() {
    kestrel::guarded(kClass, u"UpdatePanesForActiveHtml", [&] {
        appframe::ChildFrame* window = activeFrameOf(*this);
        iWyvNetPane* help = GetWyvNetPane(WyvNetPanes::Help, 0);
        if (help != nullptr && CMainFrameGridLinks::ActiveDocumentOf(window) == parampanes::ActiveDocument::Html) {
            PaneMessages::Send(help, PaneMessages::HtmlPageHelp{window->view()});
        }
    });
}

// New values of the automatic parameters: the protocol's panes show them when the protocol node
// is the one shown.
void CMainFrame::OnPackageParamsAvailable() {
    kestrel::guardedCatch(kClass, u"OnPackageParamsAvailable", [this] {
        CWyvNetDoc* doc = GetActiveProtocolDocument();
        if (doc == nullptr || !doc->UpdateAutoParams()) {
            return;
        }
        if (d->m_linkNode == nullptr || d->m_linkNode != doc->GetGoverningDocument()->GetRootNode()) {
            return;
        }
        for (int id : {WyvNetPanes::Parameters, WyvNetPanes::Implementation}) {
            if (auto* pane = dynamic_cast<CParamPaneBase*>(GetWyvNetPane(id, 0))) {
                pane->Refresh();
            }
        }
    });
}

