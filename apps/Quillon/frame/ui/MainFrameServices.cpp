// CMainFrameServices: the main window's services, handed on to the frame.
#include "frame/ui/MainFrameServices.h"

#include "dialogs/controls/ui/HotStatusBar.h"
#include "explorer/model/ExplorerCommandRules.h"
#include "frame/model/ExplorerRouting.h"
#include "connection/model/WyvNetUtils.h"
#include "core/ui/DiagramView.h"
#include "document/ui/WyvNetDoc.h"
#include "frame/ui/MainFrame.h"
#include "frame/ui/ParamPanes.h"
#include "nodes/ui/ProtocolNode.h"
#include "appframe/ChildFrame.h"
#include "appframe/DockingPanes.h"
#include "appframe/DocumentTemplate.h"
#include "appframe/MdiArea.h"

// Makes the main window available to other parts through four interfaces, so that they need not
// know CMainFrame. The constructor registers the object as the current implementation of each
// interface and the destructor takes it out again. Most calls go straight to the frame, which
// holds the state; the rest add a null check, a cast or a small rule. The methods for the active
// window build on each other: top window, diagram view, root node, top-level document, with null
// passed along whenever a step finds nothing.
CMainFrameServices::CMainFrameServices(CMainFrame& frame) : m_frame(frame) {
    iCurrentNode::Set(this);
    iPaneHost::Set(this);
    iExplorerLookup::Set(this);
    iProtocolWindows::Set(this);
}

CMainFrameServices::~CMainFrameServices() {
    // Each interface is cleared only if it still points to this object, so an implementation
    // installed later by someone else stays in place.
    if (&iCurrentNode::Get() == this) {
        iCurrentNode::Set(nullptr);
    }
    if (&iPaneHost::Get() == this) {
        iPaneHost::Set(nullptr);
    }
    if (&iExplorerLookup::Get() == this) {
        iExplorerLookup::Set(nullptr);
    }
    if (&iProtocolWindows::Get() == this) {
        iProtocolWindows::Set(nullptr);
    }
}

CLinkNode* CMainFrameServices::Current() { return m_frame.GetLinkNode(); }
void CMainFrameServices::SetCurrent(CLinkNode* node) { m_frame.SetLinkNode(node); }
void CMainFrameServices::ClearCurrent() { m_frame.ClearLinkNode(); }
void CMainFrameServices::ShowParamTab() { m_frame.ShowParamTab(); }
void CMainFrameServices::SelectFirstParameterRow() { m_frame.SelectFirstParameterRow(); }
bool CMainFrameServices::EditFirstParameter() { return m_frame.EditFirstParameter(); }
void CMainFrameServices::NotifyWatchWindows() { m_frame.NotifyWatchWindows(); }
bool CMainFrameServices::IsWatchUpdateSuppressed() { return m_frame.IsWatchUpdateSuppressed(); }
void CMainFrameServices::SetWatchUpdateSuppressed(bool suppressed) { m_frame.SetWatchUpdateSuppressed(suppressed); }

iWyvNetPane* CMainFrameServices::GetPane(int id, unsigned int flags) { return m_frame.GetWyvNetPane(id, flags); }
void CMainFrameServices::ShowPane(int id, bool activate) { m_frame.ShowPane(id, activate); }
void CMainFrameServices::HidePane(int id) { m_frame.HidePane(id); }
bool CMainFrameServices::IsPaneClosed(int id) { return m_frame.IsPaneClosed(id); }
// Asks the docking object directly, since front or hidden behind a tab is a matter of the docking
// and not of the frame's own pane state.
bool CMainFrameServices::IsPaneInFront(int id) { return m_frame.GetDocking().isPaneInFront(id); }

void CMainFrameServices::RefreshPane(int id) {
    // No flags are passed, so the call asks for neither creating nor showing. The cast gives null
    // for a missing pane and for one that is no CParamPaneBase, and then nothing is refreshed.
    if (auto* pane = dynamic_cast<CParamPaneBase*>(m_frame.GetWyvNetPane(id, 0))) {
        pane->Refresh();
    }
}

void CMainFrameServices::ShowToggledPanes() {
    // Both conditions count: if the user has opened a pane since the toggle, not all are closed,
    // and toggling now would not be a plain way back.
    if (m_frame.ArePanesToggledOff() && m_frame.AreAllPanesClosed()) {
        m_frame.ToggleAllWindowPanes();
    }
}

void CMainFrameServices::UpdatePanes(int what, unsigned int flags) { m_frame.UpdatePanes(what, flags); }
iWyvNetPane* CMainFrameServices::FindDataWatchPane(int id) { return m_frame.FindDataWatchPane(id); }

QWidget* CMainFrameServices::GetMainWindow() { return &m_frame; }

void CMainFrameServices::SetStatusText(int pane, const char16_t* text) {
    // Without a status bar the text is dropped. A null text is shown as an empty one, which clears
    // the pane.
    if (xxHotStatusBar* bar = m_frame.GetHotStatusBar()) {
        // The message pane's texts are messages, which go again; the other panes hold state.
        const QString shown = text != nullptr ? QString::fromUtf16(text) : QString();
        if (pane == 0) {
            bar->ShowMessage(shown);
        } else {
            bar->SetPaneText(pane, shown);
        }
    }
}

ComponentDefStruct* CMainFrameServices::FindItemPath(const char16_t* path) { return m_frame.ExplorerFindItemPath(path); }

ComponentDefStruct* CMainFrameServices::FindItemPathByGuid(const char16_t* guid, bool includeNetwork, bool anyServer) {
    return m_frame.ExplorerFindItemPathByGuid(guid, includeNetwork, anyServer);
}

bool CMainFrameServices::HasPane(int index) { return m_frame.GetExplorerRouting().GetPane(index) != nullptr; }

// Answers whether the explorer knows the item. While none of the panes 0 to 2 exists there is
// nothing to search, and the answer is true, so that an item is not reported missing merely
// because the explorer is not there yet.
bool CMainFrameServices::HoldsItemOfGuid(const char16_t* guid) {
    if (!HasPane(0) && !HasPane(1) && !HasPane(2)) {
        return true;
    }
    // One existing pane is enough to get here; the search then includes the network and any
    // server.
    return m_frame.ExplorerFindItemPathByGuid(guid, true, true) != nullptr;
}

bool CMainFrameServices::LocateItemPath(const char16_t* path) { return m_frame.ExplorerFindAndSelectItem(path); }

void CMainFrameServices::SetItemSelection(const ComponentDefStruct& item, bool showHelp) {
    m_frame.SetExplorerItemSelection(&item, showHelp);
}

// A null name is treated as empty. The rule turns the name into the search text, and an empty
// result starts no search.
void CMainFrameServices::FindReferences(const char16_t* name) {
    const kestrel::WideString text = explorerrules::UsageSearchText(kestrel::WideString(name != nullptr ? name : u""));
    if (!text.isEmpty()) {
        m_frame.OnAppCatalogSearch(text);
    }
}

void CMainFrameServices::UpdateViews(int index, bool onlyIfChanged, bool useSearchState) {
    m_frame.ExplorerUpdateViews(index, onlyIfChanged, useSearchState);
}

void CMainFrameServices::UpdateFavorites() { m_frame.UpdateFavorites(); }

QWidget* CMainFrameServices::GetTopWindow() {
    // The window in front of the area also while another application has the focus; one that is
    // being destroyed is none (it is a plain widget by then).
    auto* current = qobject_cast<QMdiSubWindow*>(m_frame.GetMdiArea().currentSubWindow());
    if (current == nullptr) {
        return nullptr;
    }
    auto* frame = qobject_cast<appframe::ChildFrame*>(current);
    // A frame that has a view answers with the view, which is what GetActiveWyvNetView casts. Any
    // other window answers with its inner widget, which may be null.
    return frame != nullptr && frame->view() != nullptr ? static_cast<QWidget*>(frame->view()) : current->widget();
}

iDiagramView* CMainFrameServices::GetActiveWyvNetView() {
    // A comparison window's view is no protocol window's: it is not a diagram view.
    return dynamic_cast<iDiagramView*>(GetTopWindow());
}

// Goes from view to document to root node; a missing view or document gives null.
CProtocolNode* CMainFrameServices::GetActiveProtocolNode() {
    iDiagramView* view = GetActiveWyvNetView();
    iProtocolDocument* doc = view != nullptr ? view->GetProtocolDoc() : nullptr;
    return doc != nullptr ? doc->GetRootNode() : nullptr;
}

// Goes through the root node instead of taking the view's document, because the top-level document
// can be a different one from the document in view.
iProtocolDocument* CMainFrameServices::GetActiveRootDoc() {
    CProtocolNode* root = GetActiveProtocolNode();
    return root != nullptr ? root->GetTopLevelDocument() : nullptr;
}

// Finds the open document that contains the protocol, not only one whose own protocol it is, and
// returns the first match. Just the first template's documents are searched.
iProtocolDocument* CMainFrameServices::FindProtocolDoc(kestrel::iProtocolInfo* protocol) {
    const std::vector<appframe::DocumentTemplate*> templates = m_frame.GetDocumentTemplates();
    // The order matters: front() may be called only once the list is known not to be empty.
    if (protocol == nullptr || templates.empty() || templates.front() == nullptr) {
        return nullptr;
    }
    for (appframe::Document* document : templates.front()->documents()) {
        CWyvNetDoc* doc = CWyvNetUtils::GetCWyvNetDoc(document);
        if (CWyvNetUtils::FindProtocolInDoc(doc, protocol) != nullptr) {
            return doc;
        }
    }
    return nullptr;
}

std::vector<appframe::DocumentTemplate*> CMainFrameServices::GetDocumentTemplates() { return m_frame.GetDocumentTemplates(); }

void CMainFrameServices::ShowErrorsOnNodes(bool show, iProtocolDocument* governing) {
    m_frame.ShowErrorsOnNodes(show, governing);
}

// The frame is passed as a window as well. Path and name are references, so the chooser can write
// its results into the caller's strings.
bool CMainFrameServices::ChooseExportFile(kestrel::WideString& path, kestrel::WideString& name, bool isComponent) {
    return m_frame.ExportFileChooser(&m_frame, path, name, isComponent);
}
