// CWebServicePane and CWebServiceInfoView: the Web Service pane and its page.
#include "frame/ui/WebServicePane.h"

#include <QtWidgets/QMenu>

#include "core/model/HtmlSanitizer.h"
#include "frame/model/WebServiceInfo.h"
#include "frame/model/WyvNetPaneTable.h"
#include "frame/ui/MainFrame.h"
#include "grids/ui/LinkGridNode.h"
#include "nodes/ui/LinkNode.h"
#include "view/ui/WyvNetView.h"
#include "nodes/ui/ViewCommands.h"
#include "appframe/CommandTable.h"
#include "appframe/MessageBox.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

// Shows a node's inputs, result files and exports as three tables in a page, and opens the
// matching editors from the page's buttons. The pane takes the selected node, decides whether its
// tab shows, and hands the node to the view, which reads its data and writes the tables only if
// they differ from the data it kept. Refreshes and a completed page load write that kept data
// again without reading the node. Pane and view each hold the node with its live serial, so that a
// node that has gone is treated as none.
constexpr const char16_t* kWebServicePaneClass = u"CWebServicePane";
constexpr const char16_t* kWebServiceViewClass = u"CWebServiceInfoView";
constexpr appframe::CommandId kWebServiceEditInput = viewcommands::NodeEditComponent.id;

}  // namespace

// ---- CWebServiceInfoView

CWebServiceInfoView::CWebServiceInfoView(QWidget* parent) : CHtmlPaneWnd(parent) { SetLinksNeedUserGesture(true); }

bool CWebServiceInfoView::GetInitialResourceId(int& id) {
    id = kPageResource;
    return true;
}

CLinkNode* CWebServiceInfoView::LiveNode() const { return CLinkNode::IsLive(m_node, m_nodeSerial) ? m_node : nullptr; }

// A null node is remembered as such, so the edit buttons no longer have a target, but the kept
// cells stay and are written again.
void CWebServiceInfoView::LoadWSInformation(CLinkNode* node) {
    kestrel::guarded(kWebServiceViewClass, u"LoadWSInformation", [&] {
        // Stored before the comparison below: two nodes with equal data cause no new write, yet
        // the edit buttons must act on the one selected now.
        m_node = node;
        m_nodeSerial = node != nullptr ? node->GetLiveSerial() : 0;
        if (node == nullptr) {
            Refresh();
            return;
        }
        const kestrel::Array<kestrel::WideString> cells =
            webservice::InputCells(node->GetParameters(), node->GetServerConnection());
        CWSResultSpecGUI spec;
        CLinkGridNode gridNode(*node);
        spec.LoadResultSpecFromNode(&gridNode);
        if (!IsDataTheSame(cells, spec)) {
            // The kept data is replaced before the write, since WriteProtocolDataToWindow reads
            // only these members.
            m_inputCells = cells;
            m_spec = spec;
            WriteProtocolDataToWindow();
        }
    });
}

void CWebServiceInfoView::Refresh() {
    kestrel::guarded(kWebServiceViewClass, u"Refresh", [&] { WriteProtocolDataToWindow(); });
}

void CWebServiceInfoView::SetEditMode(bool editable) {
    kestrel::guarded(kWebServiceViewClass, u"SetEditMode", [&] {
        CallJSScript(kestrel::WideString(u"win_setEditMode"), kestrel::WideString(editable ? u"true" : u"false"));
    });
}

// Builds the three tables from the kept data alone. tables and ids are matched by index, so an
// entry added to one needs its partner in the other and a higher loop limit.
void CWebServiceInfoView::WriteProtocolDataToWindow() {
    kestrel::guarded(kWebServiceViewClass, u"WriteProtocolDataToWindow", [&] {
        ++m_writes;
        const webservice::TableCells tables[] = {webservice::InputTable(m_inputCells), webservice::FileTable(m_spec),
                                                 webservice::ExportTable(m_spec)};
        const char16_t* ids[] = {webservice::kInputTable, webservice::kFileTable, webservice::kExportTable};
        for (int i = 0; i < 3; ++i) {
            SetTextToTable(ids[i], tables[i].cells, tables[i].columns);
        }
    });
}

void CWebServiceInfoView::SetTextToTable(const char16_t* tableId, const kestrel::Array<kestrel::WideString>& cells,
                                         std::uint32_t columns) {
    kestrel::guarded(kWebServiceViewClass, u"SetTextToTable", [&] {
        ClearTable(tableId);
        // A table without columns ends up cleared and empty; the return also keeps the division
        // below from dividing by zero.
        if (columns == 0) {
            return;
        }
        // The page writes each cell as markup: the protocol's names and values, escaped when the
        // cells were made, still reach it only through the sanitizer.
        kestrel::Array<kestrel::WideString> shown;
        for (std::uint32_t i = 0; i < cells.getSize(); ++i) {
            shown.add(HtmlSanitizer::Clean(cells[i]));
        }
        // Cells lie row after row in one flat array, and only full rows are written. With 3
        // columns, 6 cells give 2 rows, the second starting at index 3; a seventh cell would be
        // left out.
        const std::uint32_t rows = shown.getSize() / columns;
        for (std::uint32_t row = 0; row < rows; ++row) {
            CallJSScript(kestrel::WideString(u"win_AddItemToTable"),
                         std::vector<kestrel::WideString>{kestrel::WideString(tableId),
                                                          webservice::RowItems(shown, row * columns, columns)});
        }
    });
}

void CWebServiceInfoView::ClearTable(const char16_t* tableId) {
    kestrel::guarded(kWebServiceViewClass, u"ClearTable",
                     [&] { CallJSScript(kestrel::WideString(u"win_ClearTable"), kestrel::WideString(tableId)); });
}

// One cell in one column gives a single row reading "None". The kept cells are not touched, so the
// next Refresh writes over it.
void CWebServiceInfoView::MarkTableAsEmpty(const char16_t* tableId) {
    kestrel::guarded(kWebServiceViewClass, u"MarkTableAsEmpty", [&] {
        kestrel::Array<kestrel::WideString> none;
        none.add(kestrel::WideString(u"None"));
        SetTextToTable(tableId, none, 1);
    });
}

// Compares with the data kept from the last load, not with the page itself.
bool CWebServiceInfoView::IsDataTheSame(const kestrel::Array<kestrel::WideString>& cells, const CWSResultSpecGUI& spec) const {
    return kestrel::guarded(kWebServiceViewClass, u"IsDataTheSame",
                            [&] { return webservice::IsDataTheSame(m_inputCells, m_spec, cells, spec); });
}

void CWebServiceInfoView::OnDocumentComplete(const kestrel::WideString& url) {
    kestrel::guardedCatch(kWebServiceViewClass, u"OnDocumentComplete", [&] {
        CHtmlPaneWnd::OnDocumentComplete(url);
        // A node may have been loaded before the page was ready. Loading it again would find equal
        // data and write nothing, so the kept tables are written here without a comparison.
        Refresh();
    });
}

// True tells the caller that the action was one of the page's buttons; any other action is left to
// the caller.
bool CWebServiceInfoView::ProcessLinkAction(const kestrel::WideString& action) {
    if (action.equalsNoCase(u"EditInput")) {
        OnEditInput();
        return true;
    }
    if (action.equalsNoCase(u"EditOutput")) {
        OnEditOutput();
        return true;
    }
    return false;
}

void CWebServiceInfoView::OnBeforeContextMenu(QMenu& menu) { menu.clear(); }

void CWebServiceInfoView::OnEditInput() {
    kestrel::guardedCatch(kWebServiceViewClass, u"OnEditInput", [&] {
        if (CWyvNetView* view = EditingView()) {
            // EditingView has already hooked the node in this view, so the command finds it there.
            view->GetViewCommands().execute(kWebServiceEditInput);
        }
    });
}

void CWebServiceInfoView::OnEditOutput() {
    kestrel::guardedCatch(kWebServiceViewClass, u"OnEditOutput", [&] {
        if (CWyvNetView* view = EditingView()) {
            view->OnInterfaceBuilderResults();
        }
    });
}

// Checks the node first, then the view, and tells the user which one is missing. The view is the
// frame's active protocol view, reached through the owning pane, so a view without a pane also
// ends in the second message.
CWyvNetView* CWebServiceInfoView::EditingView() {
    CLinkNode* node = LiveNode();
    if (node == nullptr) {
        appframe::MessageBox(QString(), QStringLiteral("Protocol details not found")).exec(this);
        return nullptr;
    }
    CHtmlPane* pane = GetPane();
    CMainFrame* frame = pane != nullptr ? CMainFrame::Of(*pane) : nullptr;
    CWyvNetView* view = frame != nullptr ? frame->GetActiveProtocolView() : nullptr;
    if (view == nullptr) {
        appframe::MessageBox(QString(), QStringLiteral("Protocol view not found")).exec(this);
        return nullptr;
    }
    // Hooked only after both checks have passed, so a failed attempt leaves no view changed.
    view->SetHookedNode(node);
    return view;
}

// ---- CWebServicePane

CWebServicePane::CWebServicePane(kestrel::WideString helpTopic)
    : CHtmlPane(WyvNetPanes::WebService, [](QWidget* parent) { return new CWebServiceInfoView(parent); },
                WyvNetPanes::Parameters, std::move(helpTopic)) {
    setObjectName(QStringLiteral("CWebServicePane"));
}

CWebServiceInfoView* CWebServicePane::GetView() const { return dynamic_cast<CWebServiceInfoView*>(GetHtmlWnd()); }

CLinkNode* CWebServicePane::GetCurrentNode() const { return CLinkNode::IsLive(m_node, m_nodeSerial) ? m_node : nullptr; }

void CWebServicePane::OnInitialUpdate() {
    kestrel::guardedCatch(kWebServicePaneClass, u"OnInitialUpdate", [this] {
        if (m_initialized) {
            return;
        }
        // Set before OnCreate and SetLinkNode, so a call that comes in meanwhile does not create
        // the page again.
        m_initialized = true;
        OnCreate();
        SetLinkNode(CMainFrame::Of(*this) != nullptr ? CMainFrame::Of(*this)->GetLinkNode() : nullptr);
    });
}

// Null gives false, which Refresh relies on when its node has gone: the tab is then hidden.
bool CWebServicePane::ShowTab(CLinkNode* node) {
    return kestrel::guarded(kWebServicePaneClass, u"ShowTab",
                            [&] { return node != nullptr && webservice::ShowTab(node->GetComponentInfo()); });
}

bool CWebServicePane::SetLinkNode(CLinkNode* node) { return SetLinkNodeInternal(node, false); }

bool CWebServicePane::ResetLinkNode() { return SetLinkNodeInternal(nullptr, true); }

// Three cases. A node is stored and its component decides whether the tab shows. Null without keep
// forgets the node and hides the tab. Null with keep, from ResetLinkNode, leaves the stored node,
// shows the tab and writes the kept tables again. The result says only whether a node was given,
// so ResetLinkNode returns false and a node whose tab is hidden still returns true.
bool CWebServicePane::SetLinkNodeInternal(CLinkNode* node, bool keep) {
    kestrel::guardedCatch(kWebServicePaneClass, u"SetLinkNodeInternal", [&] {
        bool visible = keep;
        if (node != nullptr) {
            visible = ShowTab(node);
            // Stored even when the tab will be hidden, so that a later Refresh can test the same
            // node again.
            m_node = node;
            m_nodeSerial = node->GetLiveSerial();
        } else if (!keep) {
            m_node = nullptr;
            m_nodeSerial = 0;
        }
        SetVisible(visible);
        if (!visible) {
            return;
        }
        if (GetCurrentNode() != nullptr && node != nullptr && !keep) {
            ShowNode(GetCurrentNode());
        } else {
            UpdateView();
        }
    });
    return node != nullptr;
}

void CWebServicePane::ShowNode(CLinkNode* node) {
    kestrel::guarded(kWebServicePaneClass, u"ShowNode", [&] {
        CWebServiceInfoView* view = GetView();
        if (view == nullptr) {
            return;
        }
        view->LoadWSInformation(node);
        if (node != nullptr) {
            CLinkGridNode gridNode(*node);
            // Set on each call, also when the tables were not rewritten: a node in a diff view may
            // have the same data as the one before it, but must not offer the edit buttons.
            view->SetEditMode(!gridNode.IsInDiffView());
        }
    });
}

void CWebServicePane::UpdateView() {
    kestrel::guarded(kWebServicePaneClass, u"UpdateView", [&] {
        if (CWebServiceInfoView* view = GetView()) {
            view->Refresh();
        }
    });
}

// Tests the current node again for the tab, then writes the kept tables; the node's inputs are not
// read here, as they are in ShowNode.
void CWebServicePane::Refresh() {
    kestrel::guarded(kWebServicePaneClass, u"Refresh", [&] {
        SetVisible(ShowTab(GetCurrentNode()));
        UpdateView();
    });
}

void CWebServicePane::focusInEvent(QFocusEvent* event) {
    CHtmlPane::focusInEvent(event);
    kestrel::guardedCatch(kWebServicePaneClass, u"OnSetFocus", [this] {
        CMainFrame* frame = CMainFrame::Of(*this);
        CLinkNode* node = GetCurrentNode();
        // Taking the focus loads the node again, which picks up inputs changed in the meantime;
        // with equal data the tables are not rewritten. A node the frame no longer has selected is
        // not reloaded.
        if (GetView() != nullptr && frame != nullptr && node != nullptr && node == frame->GetLinkNode()) {
            SetLinkNode(node);
        }
    });
}
