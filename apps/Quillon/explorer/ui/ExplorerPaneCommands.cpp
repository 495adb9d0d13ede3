// CExplorerPane: the main window's explorer commands routed to the tree or the flat list, their
// enable rules, and the tree's editing commands that are built here (new folder, delete).
#include <functional>
#include <initializer_list>
#include <vector>

#include <QtCore/QTimer>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QTreeWidget>

#include "Farwire2/XmldbSoap.h"
#include "appframe/CommandTable.h"
#include "appframe/Text.h"
#include "browser/model/ComponentVersionMgr.h"
#include "connection/model/ComponentDefStruct.h"
#include "connection/model/PublicationEndpoints.h"
#include "connection/model/PublicationRequest.h"
#include "connection/model/RemoteSoapHolder.h"
#include "connection/model/ServerConnection.h"
#include "connection/model/ServerList.h"
#include "connection/model/ShellOpenHelper.h"
#include "connection/model/WyvNetUtils.h"
#include "core/model/ShellUI.h"
#include "core/model/UserPreferences.h"
#include "dialogs/ui/ClientErrorReport.h"
#include "explorer/model/ExplorerCommandRules.h"
#include "explorer/model/ExplorerMenuBuilder.h"
#include "explorer/model/ExplorerText.h"
#include "explorer/model/ExplorerUtils.h"
#include "explorer/model/ResultListCommands.h"
#include "explorer/ui/ExplorerDialogPrompter.h"
#include "explorer/ui/ExplorerPane.h"
#include "core/ui/ExplorerLookup.h"
#include "explorer/ui/ExplorerSearchCombo.h"
#include "explorer/ui/SearchResultList.h"
#include "frame/model/WyvNetPaneTable.h"
#include "frame/ui/MainFrame.h"
#include "frame/ui/ParamHelpPane.h"
#include "jobs/ui/ShareToExchangeDialog.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

namespace ids = ExplorerMenuIds;

// The class label passed to the catch helpers with a handler name. Handlers that act for the tree
// control or the flat list pass those classes' names instead, so a report tells where the failure
// arose.
constexpr const char16_t* kCommandClass = u"ExplorerPane";

// A wait cursor for the scope's length.
struct PaneWaitCursor {
    // Qt keeps override cursors on a stack: the constructor pushes one and the destructor pops it,
    // so nested scopes work and an exception that unwinds the scope still restores the pointer.
    PaneWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~PaneWaitCursor() { QApplication::restoreOverrideCursor(); }
    // A copy would pop a cursor that it had never pushed, so copying is ruled out.
    PaneWaitCursor(const PaneWaitCursor&) = delete;
    PaneWaitCursor& operator=(const PaneWaitCursor&) = delete;
};

// Only protocols and folders have an address to open here. A subprotocol is refused even when its
// protocol flag is set, and a plain component falls out at the first test.
void openWebService(QWidget* window, const ComponentDefStruct& record) {
    if ((!record.isProtocol && !record.isFolder) || record.isSubprotocol) {
        return;
    }
    // Kept in a local so that the pointer from c_str() stays valid for the whole call.
    const kestrel::WideString address = record.GetWsdlUrl();
    CShellOpenHelper::GetInstance().OpenContentInWebBrowser(window, address.c_str(), false, true);
}

}  // namespace

// Connects the tree control to this pane. Delete and rename go through ExecuteCommand, so the keys
// obey the same enable rules as the menu, while open and copy call their handlers directly and
// rely on the checks made there.
void CExplorerPane::installTreeHooks() {
    CExplorerTreeCtrl::PaneHooks hooks;
    hooks.openSelected = [this] { OpenSelectedItem(); };
    hooks.deleteSelected = [this] { ExecuteCommand(explorerrules::CmdDelete); };
    hooks.rename = [this] { ExecuteCommand(explorerrules::CmdRename); };
    hooks.copy = [this] { OnCopyItem(); };
    hooks.contextMenu = [this](const QPoint& point) { ShowContextMenu(point); };
    hooks.focused = [this] {
        m_frame.SetLastActiveExplorerPane(GetId());
        EnsureFindListClosed();
    };
    hooks.expandedByUser = [this] { ResetSearch(); };
    hooks.readFolder = [this](ExplorerTreeNode* folder) { readFolder(folder); };
    hooks.drop = [this](const QMimeData& dropped, ExplorerTreeNode* target) { DropOnTree(dropped, target); };
    hooks.selected = [this] { onTreeSelected(); };
    // The end of a label edit does not come through ExecuteCommand, so it needs its own catch.
    // OnEndLabelEdit guards only its server call; this one covers the validation, the branch
    // refresh and the event as well.
    hooks.renamed = [this](ExplorerTreeNode* node, const QString& text) {
        shellui::catchForUI(CClientErrorReport::Get(), u"CExplorerTreeCtrl", u"OnEndLabelEdit",
                            [&] { OnEndLabelEdit(node, text); });
    };
    m_ctrl->SetPaneHooks(std::move(hooks));
    // Mouse events of a Qt item view arrive at its viewport, not at the view itself. The filter
    // keeps m_treePressed, which onTreeSelected reads to tell a click from a keyboard or
    // programmed selection.
    m_ctrl->viewport()->installEventFilter(this);
    m_clickTimer = new QTimer(this);
    m_clickTimer->setSingleShot(true);
    m_clickTimer->setTimerType(Qt::PreciseTimer);
    connect(m_clickTimer, &QTimer::timeout, this, [this] {
        // An exception must not escape from a slot into Qt's event loop, hence the guard.
        kestrel::guardedCatch(u"CExplorerTreeCtrl", u"OnTimer", [&] { showClickedHelp(); });
    });
    // The second click of a double click opens the item: the first one's help is not wanted.
    connect(m_ctrl, &QAbstractItemView::doubleClicked, this, [this] {
        // The path is emptied as well as the timer stopped: showClickedHelp does nothing with an
        // empty path, so no late timeout can bring the help back.
        m_clickTimer->stop();
        m_clickPath = u"";
        m_clickServer = kestrel::Ptr<CQNServerConnection>();
    });
}

// Watches the tree's mouse buttons without consuming anything, since the base class still decides
// the result. The filter sees a press before the tree handles it, so the flag is already set when
// the press changes the selection.
bool CExplorerPane::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_ctrl->viewport()) {
        const QEvent::Type type = event->type();
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
            // A press of another button sets the flag to false, so a selection made by a right
            // click counts as not clicked and its help is shown without delay.
            m_treePressed = static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
        } else if (type == QEvent::MouseButtonRelease) {
            m_treePressed = false;
        }
    }
    return iWyvNetCaptionPane::eventFilter(watched, event);
}

// Chooses between help now and help after a delay. The delay applies only to a left click on an
// item with a record, when the primary server names an NB publication server. Every other
// selection, including an empty one, goes to ShowItemHelp at once.
void CExplorerPane::onTreeSelected() {
    ExplorerTreeNode* caret = caretNode();
    const ComponentDefStruct* record = caret != nullptr ? caret->record.get() : nullptr;
    const bool clicked = m_treePressed;
    CQNServerList& servers = CQNServerList::GetInstance();
    // The first server in the list is the primary one. With an empty list the pointer stays null
    // and the test below takes the immediate way.
    const kestrel::Ptr<CQNServerConnection> primary =
        servers.GetCount() > 0 ? servers.GetServerConnection(0) : kestrel::Ptr<CQNServerConnection>();
    if (!clicked || record == nullptr || primary.get() == nullptr || primary->GetNBPublicationServer().isEmpty()) {
        // A click still waiting must not replace the help shown now with that of the earlier item.
        m_clickTimer->stop();
        ShowItemHelp(record);
        return;
    }
    // The same item reported again while its timer runs leaves the timer alone, so the help is not
    // put off further. Path and connection must both match, as two servers can hold the same path.
    if (m_clickTimer->isActive() && m_clickPath == record->path && m_clickServer.get() == record->connection.get()) {
        return;
    }
    m_clickPath = record->path;
    m_clickServer = record->connection;
    // Half as long again as the double-click time.
    m_clickTimer->start(QApplication::doubleClickInterval() * 3 / 2);
}

// The clicked item is found again by its path: the tree may have been rebuilt meanwhile.
void CExplorerPane::showClickedHelp() {
    if (m_clickPath.isEmpty()) {
        return;
    }
    ExplorerTreeNode* node = m_tree->findItemPath(m_clickPath, m_clickServer.get(), CExplorerTreeModel::AnyItem);
    // The pending click is used up before the help is loaded. If the item has gone from the tree
    // meanwhile, the Help pane simply keeps what it shows.
    m_clickPath = u"";
    m_clickServer = kestrel::Ptr<CQNServerConnection>();
    if (node != nullptr) {
        ShowItemHelp(node->record.get());
    }
}

void CExplorerPane::installListHooks() {
    CSearchResultList::Hooks hooks;
    hooks.openSelected = [this] { openFromList(); };
    hooks.deleteSelected = [this] { ExecuteCommand(explorerrules::CmdDelete); };
    hooks.rename = [this] { ExecuteCommand(explorerrules::CmdRename); };
    hooks.step = [this](bool down, bool extend) { FindNextItem(down, extend); };
    hooks.locate = [this] { ExecuteCommand(explorerrules::CmdLocate); };
    // A double click while the worker applies a change would open what is about to go.
    hooks.doubleClicked = [this] {
        if (!ReadyForOperation(100)) {
            return;
        }
        m_list->setFocus(Qt::MouseFocusReason);
        const ComponentDefStruct* record = listSelectedRecord();
        // The second argument tells the open action how it was asked. This pane passes 0 for a
        // double click in the list, 1 from OpenSelectedItem and openFromList, 2 for the Open
        // commands and 3 for the add-to-protocol ones.
        if (record != nullptr && m_actions.open) {
            m_actions.open(*record, 0);
        }
    };
    // A tab without a server may be edited; one whose server is in a load balancer may not.
    // renameListItem tests this again when the edit ends.
    hooks.mayEdit = [this] {
        const CQNServerConnection* server = m_tree->GetServer();
        return server == nullptr || !server->IsInLoadBalancer();
    };
    hooks.renamed = [this](ComponentDefStruct& item, const QString& text) { return renameListItem(item, text); };
    m_list->SetHooks(std::move(hooks));
}

ExplorerTreeNode* CExplorerPane::caretNode() const { return m_ctrl->CaretNode(); }

// A snapshot for the enable and help rules. The records point into the tree's own nodes, so the
// result must be used at once and not kept over a rebuild.
ExplorerTreeSelection CExplorerPane::TreeSelection() const {
    ExplorerTreeSelection selection;
    selection.count = static_cast<int>(m_tree->GetSelection().size());
    std::vector<ComponentDefStruct*> records;
    // The result of the collection is kept beside the node count, so the rules see both how many
    // nodes are selected and whether their records could be gathered.
    selection.recordsCollected = m_tree->GetSelectedItems(records);
    selection.records.assign(records.begin(), records.end());
    ExplorerTreeNode* caret = caretNode();
    selection.hasCaret = caret != nullptr;
    selection.caret = caret != nullptr ? caret->record.get() : nullptr;
    return selection;
}

// Walks the rows from top to bottom, so the records come in the order shown. A selected row
// without a record is left out, so there may be fewer records than selected rows.
ExplorerListSelection CExplorerPane::ListSelection() const {
    ExplorerListSelection selection;
    for (int row = 0; row < m_list->topLevelItemCount(); ++row) {
        if (m_list->topLevelItem(row)->isSelected()) {
            if (const ComponentDefStruct* record = m_list->GetRowItem(row)) {
                selection.records.push_back(record);
            }
        }
    }
    return selection;
}

// Gives a record only when exactly one was collected: none or two give null, but two selected rows
// of which one has no record give the other's. The pointer comes from the list's row, not from the
// local selection, so it outlives this call.
const ComponentDefStruct* CExplorerPane::listSelectedRecord() const {
    const ExplorerListSelection selection = ListSelection();
    return selection.records.size() == 1 ? selection.records.front() : nullptr;
}

// Answers by the view that is showing. The result starts as false and is set only after the rules
// have run, so a rule that throws leaves the command disabled.
bool CExplorerPane::IsCommandEnabled(int id) {
    bool enabled = false;
    kestrel::guardedCatch(kCommandClass, u"OnUpdateFileExplorerMenu", [&] {
        if (m_flatView) {
            // The id is tested first, so the selection is not gathered for a command that the list
            // does not handle.
            enabled = explorerrules::ListHandles(id) &&
                      explorerrules::ListCommandEnabled(id, ListSelection());
        } else {
            enabled = explorerrules::TreeHandles(id) &&
                      explorerrules::TreeCommandEnabled(id, TreeSelection());
        }
    });
    return enabled;
}

// The common way in for menu, keys and hooks. The enable rule is asked again because a key press
// does not pass through a menu that could have greyed the command. Exceptions from the handlers,
// such as the failure thrown at the end of a deletion, are reported here.
void CExplorerPane::ExecuteCommand(int id) {
    shellui::catchForUI(CClientErrorReport::Get(), kCommandClass, u"OnFileExplorerMenu", [&] {
        if (!IsCommandEnabled(id)) {
            return;
        }
        if (m_flatView) {
            executeListCommand(id);
        } else {
            executeTreeCommand(id);
        }
    });
}

void CExplorerPane::executeTreeCommand(int id) {
    using namespace explorerrules;
    // The single-item commands act on the caret's record, not on the whole selection. The pointer
    // belongs to the tree node, so it must not be used after a command that rebuilds the branch.
    ExplorerTreeNode* caret = caretNode();
    const ComponentDefStruct* record = caret != nullptr ? caret->record.get() : nullptr;
    switch (id) {
    case CmdExport:
        OnExport();
        break;
    case CmdImport:
    case CmdImportFolder:
        OnImport(id == CmdImportFolder);
        break;
    case CmdOpen:
    case CmdAddToProtocol:
        if (record != nullptr && m_actions.open) {
            const PaneWaitCursor wait;
            m_actions.open(*record, id == CmdOpen ? 2 : 3);
        }
        break;
    case CmdMail:
        OnMailItem();
        break;
    case CmdDelete:
        OnTreeDelete();
        break;
    case CmdNewFolder:
        OnTreeNewFolder();
        break;
    case CmdRename:
        OnRename();
        break;
    case CmdMove:
        OnMove();
        break;
    case CmdRefresh: {
        const PaneWaitCursor wait;
        UpdateView(-1, false);
        break;
    }
    case CmdInspectWebService:
        if (record != nullptr) {
            openWebService(&m_frame, *record);
        }
        break;
    case CmdProtocolLink:
        if (record != nullptr && m_actions.createProtocolLink) {
            m_actions.createProtocolLink(*record);
        }
        break;
    case CmdVersions:
        OnShowVersions();
        break;
    case CmdCloseAll:
        m_tree->OnTreeCloseAll(false);
        break;
    case CmdHelp:
        treeHelp();
        break;
    default:
        break;
    }
}

void CExplorerPane::executeListCommand(int id) {
    using namespace explorerrules;
    const ComponentDefStruct* record = listSelectedRecord();
    switch (id) {
    case CmdExport:
        OnExport();
        break;
    case CmdOpen:
    case CmdAddToProtocol:
        if (record != nullptr && m_actions.open) {
            m_actions.open(*record, id == CmdOpen ? 2 : 3);
        }
        break;
    case CmdMail:
        OnMailItem();
        break;
    case CmdDelete:
        OnListDelete();
        break;
    case CmdRename:
        OnListRename();
        break;
    case CmdVersions:
        OnShowVersions();
        break;
    case CmdLocate:
        // Not while a label is being edited, as the switch of view would take the list away from
        // its open editor. The path is copied first, so it stays valid whatever the switch does to
        // the list's records.
        if (record != nullptr && !m_list->IsEditingLabel()) {
            const kestrel::WideString path = record->path;
            OnToggleFlatView();
            LocateItem(path);
        }
        break;
    case CmdInspectWebService:
        if (record != nullptr) {
            openWebService(&m_frame, *record);
        }
        break;
    case CmdProtocolLink:
        if (record != nullptr && m_actions.createProtocolLink) {
            m_actions.createProtocolLink(*record);
        }
        break;
    case CmdHelp:
        // The whole selection is passed rather than the single record, so the rule itself decides
        // what help several rows or none get.
        askHelp(explorerrules::ListHelpRequest(ListSelection()));
        break;
    default:
        break;
    }
}

// The one gate to the help action: a request of kind None is dropped, and so is any request while
// no action is installed.
void CExplorerPane::askHelp(const ExplorerHelpRequest& request) {
    if (request.kind != ExplorerHelpRequest::None && m_actions.help) {
        m_actions.help(request);
    }
}

// The caret's record counts only when exactly one node is selected. With none or several, the rule
// gets a null record, the shown flag still true and an empty branch name.
void CExplorerPane::treeHelp() {
    const ComponentDefStruct* record = nullptr;
    if (m_tree->GetSelection().size() == 1) {
        ExplorerTreeNode* caret = caretNode();
        record = caret != nullptr ? caret->record.get() : nullptr;
    }
    bool shown = true;
    kestrel::WideString branch;
    if (record != nullptr && !record->isFolder) {
        // Looked up through the frame rather than in this pane's tree. Folders skip this, so their
        // flag stays true and their branch empty.
        shown = m_frame.ExplorerFindItemPath(record->path.c_str()) != nullptr;
        branch = CExplorerUtils::GetBranchName(m_tree.get(), record->path, record->connection.get());
    }
    askHelp(explorerrules::TreeHelpRequest(record, shown, branch));
}

// Item help needs the visible view to have the keyboard focus. With the focus elsewhere, in the
// search box for example, the general help is asked for, whatever is selected.
void CExplorerPane::DoHelp() {
    shellui::catchForUI(CClientErrorReport::Get(), kCommandClass, u"DoHelp", [&] {
        if (m_flatView && m_list->hasFocus()) {
            askHelp(explorerrules::ListHelpRequest(ListSelection()));
        } else if (!m_flatView && m_ctrl->hasFocus()) {
            treeHelp();
        } else {
            ExplorerHelpRequest general;
            general.kind = ExplorerHelpRequest::General;
            askHelp(general);
        }
    });
}

// The control and the tree model are told separately, and both must be emptied: OnTreeNewFolder,
// which the tab menu calls next, tests the selection held by m_tree.
void CExplorerPane::clearTreeSelection() {
    m_ctrl->clearSelection();
    m_tree->SetSelection({});
}

void CExplorerPane::InstallTreeCommands(appframe::CommandTable& commands) {
    // Each runs as the tree's UI handlers do: a failure is shown, an invalid session reported.
    const auto add = [this, &commands](std::initializer_list<int> ids, std::function<void(int)> run) {
        for (const int id : ids) {
            commands.onCommand(static_cast<appframe::CommandId>(id), [run, id] {
                shellui::catchForUI(CClientErrorReport::Get(), u"CExplorerTreeCtrl", u"OnCommand", [&] { run(id); });
            });
        }
    };
    // Asks for the caret when the command runs, not when it is installed. The handlers below
    // capture this lambda by copy, since the local ends with this method.
    const auto caretRecord = [this]() -> const ComponentDefStruct* {
        ExplorerTreeNode* caret = caretNode();
        return caret != nullptr ? caret->record.get() : nullptr;
    };
    add({ids::TabCollapseAll}, [this](int) { m_tree->OnTreeCloseAll(true); });
    add({ids::TabNewFolder}, [this](int) {  // the tab menu's commands go to the tab's root
        clearTreeSelection();
        OnTreeNewFolder();
    });
    add({ids::NewFolder}, [this](int) { OnTreeNewFolder(); });
    add({ids::Open, ids::AddToProtocol}, [this, caretRecord](int id) {
        const ComponentDefStruct* record = caretRecord();
        if (record != nullptr && m_actions.open) {
            const PaneWaitCursor wait;
            m_actions.open(*record, id == ids::Open ? 2 : 3);
        }
    });
    add({ids::TabImport, ids::TabImportFolder}, [this](int id) {
        clearTreeSelection();
        OnImport(id == ids::TabImportFolder);
    });
    add({ids::InspectWebService}, [this, caretRecord](int) {
        if (const ComponentDefStruct* record = caretRecord()) {
            openWebService(&m_frame, *record);
        }
    });
    // This and the next three item commands use menuRecord, which prefers the one selected item to
    // the caret; open and the web service command above go by the caret alone.
    add({ids::CreateProtocolLink}, [this](int) {
        if (const ComponentDefStruct* item = menuRecord(); item != nullptr && m_actions.createProtocolLink) {
            m_actions.createProtocolLink(*item);
        }
    });
    add({ids::ScheduleProtocol}, [this](int) {
        if (const ComponentDefStruct* item = menuRecord(); item != nullptr && m_actions.scheduleProtocol) {
            m_actions.scheduleProtocol(*item, this);
        }
    });
    add({ids::ContributeToExchange}, [this](int) {
        if (const ComponentDefStruct* item = menuRecord()) {
            CShareToExchangeDialog::ShareToExchange(item->connection.get(), item->path, &m_frame);
        }
    });
    add({ids::FindUsage}, [this](int) {
        if (const ComponentDefStruct* item = menuRecord()) {
            FindUsage(*item);
        }
    });
    add({explorerrules::ValidateCommand}, [this](int) {
        // The first selected item, on the primary server.
        const PaneWaitCursor wait;
        std::vector<ComponentDefStruct*> records;
        m_tree->GetSelectedItems(records);
        if (!records.empty() && records.front() != nullptr) {
            // A copy, so the validation does not depend on the tree's record staying alive while
            // it runs.
            const ComponentDefStruct item = *records.front();
            ValidateItem(CQNServerList::GetInstance().GetServerConnection(0).get(), item);
        }
    });
    add({ids::MailComponentTo, ids::MailTo}, [this](int) { OnMailItem(); });
    add({ids::Rename}, [this](int) { OnRename(); });
    add({ids::Help}, [this](int) { treeHelp(); });
    add({ids::Move}, [this](int) { OnMove(); });
    add({ids::TabRefresh}, [this](int) {
        const PaneWaitCursor wait;
        UpdateView(-1, false);
    });
    add({ids::RemoveDatabase}, [this](int) { OnTreeRemoveServer(); });
    add({ids::SetActiveServer}, [this](int) { OnTreeSetPrimaryServer(); });
    add({ids::ChangeLoginUser}, [this](int) { OnTreeChangeLoginUser(); });
    add({ids::AddDatabase}, [this](int) { OnTreeAddServer(); });
    add({ids::AdministratorMode}, [this](int) { OnTreeSwitchAdminRole(); });
    // One handler serves the whole run of publication ids, both ends included. PublishItem turns
    // the id it gets back into an endpoint index.
    commands.onCommandRange(static_cast<appframe::CommandId>(CPublicationEndpoints::kFirstMenuId),
                            static_cast<appframe::CommandId>(CPublicationEndpoints::kLastMenuId),
                            [this](appframe::CommandId id) {
                                shellui::catchForUI(CClientErrorReport::Get(), u"CExplorerTreeCtrl", u"OnCommand", [&] {
                                    if (const ComponentDefStruct* item = menuRecord()) {
                                        PublishItem(static_cast<int>(id), *item);
                                    }
                                });
                            });
}

// The selected item wins when there is exactly one record. With none or several, three selected
// items for example, the caret's record is taken, and null if there is no caret.
const ComponentDefStruct* CExplorerPane::menuRecord() const {
    const ExplorerTreeSelection selection = TreeSelection();
    if (selection.records.size() == 1) {
        return selection.records.front();
    }
    ExplorerTreeNode* caret = caretNode();
    return caret != nullptr ? caret->record.get() : nullptr;
}

void CExplorerPane::FindUsage(const ComponentDefStruct& item) {
    if (item.connection.get() == nullptr) {
        return;
    }
    iExplorerLookup::Get().FindReferences(item.name.c_str());
}

void CExplorerPane::ValidateItem(CQNServerConnection* server, const ComponentDefStruct& item) {
    CExplorerUtils::ValidateSingleItem(server, item, explorerrules::ValidateRule);
}

void CExplorerPane::PublishItem(int menuId, const ComponentDefStruct& item) {
    // The menu id becomes an index into the endpoints of the item's own connection; a negative
    // index means that the id is no publication entry. Only a protocol with a connection goes
    // further.
    const int index = explorerrules::PublicationIndexOf(menuId);
    if (index < 0 || !item.isProtocol || item.connection.get() == nullptr) {
        return;
    }
    PublishInfo endpoint;
    // The index is looked up now, not remembered from when the menu was built, so an endpoint that
    // cannot be found ends the command quietly.
    if (!item.connection->GetPublicationEndpoints().GetEndpoint(index, endpoint)) {
        return;
    }
    // A copy: the version comment's commit may rebuild the tree that holds the record.
    const ComponentDefStruct record = item;
    CComponentVersionMgr versions;
    CPublicationRequest().Publish(endpoint, record, versions);
}

// In the flat view a single selected row is opened. In the tree the caret's item is opened, unless
// it is a folder.
void CExplorerPane::OpenSelectedItem() {
    kestrel::guardedCatch(kCommandClass, u"OpenSelectedItem", [&] {
        if (!m_actions.open) {
            return;
        }
        if (m_flatView) {
            if (const ComponentDefStruct* record = listSelectedRecord()) {
                m_actions.open(*record, 1);
            }
            return;
        }
        ExplorerTreeNode* caret = caretNode();
        if (caret != nullptr && caret->record != nullptr && !caret->record->isFolder) {
            m_actions.open(*caret->record, 1);
        }
    });
}

// Enter on the flat list opens its row; the search box then takes the keys again, its text
// selected, so that the next search is a keystroke away.
void CExplorerPane::openFromList() {
    const ComponentDefStruct* record = listSelectedRecord();
    if (record == nullptr || !m_actions.open) {
        return;
    }
    m_actions.open(*record, 1);
    if (!m_searchText.isEmpty()) {
        m_search->GetEdit().setFocus(Qt::OtherFocusReason);
        m_search->GetEdit().selectAll();
    }
}

// ---- New folder

void CExplorerPane::OnTreeNewFolder() {
    ExplorerTreeNode* parent = caretNode();
    if (parent != nullptr && (parent->record == nullptr || !parent->record->isFolder)) {
        return;
    }
    // Something is selected but there is no caret to say which item is meant, so the root is not
    // assumed.
    if (!m_tree->GetSelection().empty() && parent == nullptr) {
        return;
    }
    CQNServerConnection* server = parent != nullptr ? parent->record->connection.get() : m_tree->GetServer();
    if (server == nullptr) {
        return;
    }
    kestrel::WideString path;
    // The parent's path, or the tab's name at the root, plus a backslash. A parent "Lab\Assays"
    // and a proposed name "Plates" give "Lab\Assays\Plates".
    path.format(u"%ls\\", parent != nullptr ? parent->record->path.c_str() : m_tree->GetTabName().c_str());
    const kestrel::WideString name = m_tree->GenerateUniqueName(parent);
    path.append(name.c_str(), name.getLength());
    const bool created = shellui::catchForUI(CClientErrorReport::Get(), kCommandClass, u"Create Folder", [&] {
        RemoteXmldbHolder database(server);
        database->CreateFolder(path.c_str());
    });
    if (!created) {
        return;
    }
    // The node is put in directly instead of reading the branch again, which gives at once the
    // node that the label editor needs.
    ExplorerTreeNode* folder = m_tree->InsertNewFolder(parent, name, path, server);
    m_ctrl->SelectAndReveal(folder);
    m_ctrl->setFocus(Qt::OtherFocusReason);
    // The user names the folder at once; leaving the edit keeps the proposed name.
    m_ctrl->EditLabel(folder);
}

// ---- Rename

void CExplorerPane::OnRename() {
    // The tab's server decides, not the item's connection. The user is told here, before the
    // editor opens; OnEndLabelEdit makes the same test but returns silently.
    CQNServerConnection* server = m_tree->GetServer();
    if (server != nullptr && server->IsInLoadBalancer()) {
        CWyvNetUtils::PromptBlockedActionOnLoadBalancer(server, u"Rename");
        return;
    }
    m_ctrl->EditLabel(caretNode());
}

void CExplorerPane::OnListRename() {
    const QList<QTreeWidgetItem*> rows = m_list->selectedItems();
    if (rows.size() != 1) {
        return;
    }
    const int row = m_list->indexOfTopLevelItem(rows.front());
    const ComponentDefStruct* record = m_list->GetRowItem(row);
    if (record == nullptr) {
        return;
    }
    CQNServerConnection* server = m_tree->GetServer();
    if (server != nullptr && server->IsInLoadBalancer()) {
        CWyvNetUtils::PromptBlockedActionOnLoadBalancer(server, u"Rename");
        return;
    }
    m_list->EditLabel(row);
}

// The list's row renamed on the server. The branch is read again and the other panes told once
// the editor has closed: the rebuild refills the list, which still holds the edited row now.
bool CExplorerPane::renameListItem(ComponentDefStruct& item, const QString& text) {
    const CQNServerConnection* tabServer = m_tree->GetServer();
    if (tabServer != nullptr && tabServer->IsInLoadBalancer()) {
        return false;
    }
    bool renamed = false;
    CExplorerDialogPrompter prompter(this);
    shellui::catchForUI(CClientErrorReport::Get(), u"CSearchResultList", u"Move Component", [&] {
        renamed = resultlist::RenameItem(item, appframe::toWideString(text), m_tree.get(), prompter);
    });
    if (!renamed) {
        return false;
    }
    ExplorerEvent event;
    event.senderPane = this;
    event.senderKind = ExplorerEvent::FromPaneList;
    event.code = ExplorerEvent::Renamed;
    event.server = item.connection;
    // Panes 3 and 4 refresh and announce the branch "All"; the others use their tab's name.
    // OnListDelete follows the same rule, so the two must be changed together.
    event.path = m_index != 4 && m_index != 3 ? m_tree->GetTabName() : kestrel::WideString(u"All");
    // The event is captured by value, as this method has returned by the time the timer fires.
    // With the pane as context object, Qt drops the call if the pane is destroyed first.
    QTimer::singleShot(0, this, [this, event] {
        shellui::catchForUI(CClientErrorReport::Get(), u"CSearchResultList", u"OnEndlabeledit", [&] {
            m_tree->UpdateBranch(event.path, event.server.get());
            m_frame.GetExplorerEventHandler().HandleEvent(event);
        });
    });
    return true;
}

// The typed name goes to the server; the branch is read again whether or not the server agreed.
void CExplorerPane::OnEndLabelEdit(ExplorerTreeNode* node, const QString& text) {
    if (node == nullptr || node->record == nullptr || text.isEmpty()) {
        return;
    }
    CQNServerConnection* tabServer = m_tree->GetServer();
    if (tabServer != nullptr && tabServer->IsInLoadBalancer()) {
        return;
    }
    ComponentDefStruct& record = *node->record;
    const kestrel::WideString name = appframe::toWideString(text);
    CExplorerDialogPrompter prompter(this);
    // Runs before anything is sent; a name that is refused ends the rename with no server call and
    // no refresh.
    if (!CExplorerUtils::ValidateRename(&record, name, m_tree.get(), prompter)) {
        return;
    }
    // Copied, not referenced: the record belongs to a node that the refresh below may replace. The
    // server, the folder flag and the branch name are taken early for the same reason.
    const kestrel::WideString oldPath = record.path;
    const std::u16string old = explorertext::TextOf(oldPath);
    // Either slash ends the parent part. For "Lab\Assays\Elisa" the last one is at 10, so the
    // first 11 characters, "Lab\Assays\", are kept and the typed "Kinetics" makes
    // "Lab\Assays\Kinetics". A path without a slash is replaced by the name alone.
    const std::size_t delimiter = old.find_last_of(u"\\/");
    kestrel::WideString newPath(delimiter == std::u16string::npos ? u"" : old.substr(0, delimiter + 1).c_str());
    newPath.append(name.c_str(), name.getLength());
    CQNServerConnection* server = record.connection.get();
    const bool folder = record.isFolder;
    ExplorerEvent event;
    event.senderPane = this;
    event.code = ExplorerEvent::Renamed;
    event.path = CExplorerUtils::GetBranchName(m_tree.get(), node);
    event.server = kestrel::Ptr<CQNServerConnection>(server);
    // The catch encloses only the move, so that after a failure has been shown the code still goes
    // on to refresh the branch, which brings back the name that the server holds.
    shellui::catchForUI(CClientErrorReport::Get(), kCommandClass, folder ? u"Move Folder" : u"Move Component", [&] {
        RemoteXmldbHolder database(server);
        if (folder) {
            database->MoveFolder(oldPath.c_str(), newPath.c_str());
        } else {
            database->MoveComponent(oldPath.c_str(), newPath.c_str());
        }
    });
    m_tree->UpdateBranch(event.path, server);
    m_frame.GetExplorerEventHandler().HandleEvent(event);
}

// ---- Delete

// The deletion asked and done; a failure's text is kept for after the refresh. Whether something
// may have changed.
bool CExplorerPane::runDelete(const std::vector<ComponentDefStruct*>& records, kestrel::WideString& failure) {
    bool deleted = false;
    const PaneWaitCursor wait;
    CExplorerDialogPrompter prompter(this);
    try {
        CExplorerUtils::DoDelete(m_tree.get(), records, deleted, prompter);
    } catch (const kestrel::Exception& error) {
        failure = kestrel::WideString(error.getMessageTotal() > 0 ? error.getErrorMessage(0) : u"");
        // A failure counts as a change: some of the records may have gone before the error, and
        // only a refresh shows which are left.
        deleted = true;
    } catch (...) {
        failure = u"Unknown exception caught in deletion.";
        deleted = true;
    }
    return deleted;
}

// The steps depend on their order. Paths and branch name are read while the nodes exist, then come
// the deletion, the refresh, the new selection and the event to the other panes, and last the
// stored failure.
void CExplorerPane::OnTreeDelete() {
    std::vector<ComponentDefStruct*> records;
    if (!m_tree->GetSelectedItems(records)) {
        return;
    }
    // What to select afterwards: the caret's first unselected sibling after it, else before it.
    ExplorerTreeNode* caret = caretNode();
    kestrel::WideString caretPath;
    kestrel::WideString neighbourPath;
    if (caret != nullptr && caret->record != nullptr) {
        caretPath = caret->record->path;
        // A node without a parent has the tab's roots as its siblings.
        const auto& siblings = caret->parent != nullptr ? caret->parent->children : m_tree->GetRoots();
        const auto& selected = m_tree->GetSelection();
        // Selected siblings are about to be deleted, and one without a record has no path to find
        // it by, so neither can take the selection afterwards.
        auto unselected = [&](std::size_t row) {
            ExplorerTreeNode* node = siblings[row].get();
            return node->record != nullptr && std::find(selected.begin(), selected.end(), node) == selected.end();
        };
        // With siblings A, B, C, D, the caret on B and both B and C selected, this passes over C
        // and takes D. If D did not exist, the loop after it would go back to A.
        for (std::size_t row = caret->row + 1; row < siblings.size() && neighbourPath.isEmpty(); ++row) {
            if (unselected(row)) {
                neighbourPath = siblings[row]->record->path;
            }
        }
        // The test comes before the decrement, so a caret at row 2 looks at rows 1 and 0, and one
        // at row 0 ends at once without using the wrapped unsigned value.
        for (std::size_t row = caret->row; row-- > 0 && neighbourPath.isEmpty();) {
            if (unselected(row)) {
                neighbourPath = siblings[row]->record->path;
            }
        }
    }
    ExplorerEvent event;
    event.senderPane = this;
    event.code = ExplorerEvent::Nothing;
    CQNServerConnection* server = m_tree->GetServer();
    // Without a first record the event keeps its Nothing code and an empty path, and the tab's
    // server stays the one in use.
    if (!records.empty() && records.front() != nullptr) {
        event.code = ExplorerEvent::Deleted;
        server = records.front()->connection.get();
        event.server = kestrel::Ptr<CQNServerConnection>(server);
        event.path = CExplorerUtils::GetBranchName(m_tree.get(), caret);
    }
    kestrel::WideString failure;
    const bool deleted = runDelete(records, failure);
    if (deleted && server != nullptr) {
        m_tree->UpdateBranch(event.path, server);
    }
    ExplorerTreeNode* reselect = nullptr;
    // Paths are looked up afresh because the refresh may have replaced the nodes. After a
    // cancelled deletion this step is skipped and the caret's own item is selected again; it is
    // also the fallback when the neighbour cannot be found.
    if (deleted && !neighbourPath.isEmpty()) {
        reselect = m_tree->findItemPath(neighbourPath, server, CExplorerTreeModel::AnyItem);
    }
    if (reselect == nullptr && !caretPath.isEmpty()) {
        reselect = m_tree->findItemPath(caretPath, server, CExplorerTreeModel::AnyItem);
    }
    if (reselect != nullptr) {
        m_ctrl->SelectAndReveal(reselect);
        m_ctrl->setFocus(Qt::OtherFocusReason);
    }
    if (deleted) {
        m_frame.GetExplorerEventHandler().HandleEvent(event);
    }
    // Thrown only now, when the tree and the other panes are already up to date; ExecuteCommand
    // catches it and shows the text.
    if (!failure.isEmpty()) {
        throw kestrel::Exception(u"%ls", failure.c_str());
    }
}

void CExplorerPane::OnListDelete() {
    const ExplorerListSelection selection = ListSelection();
    if (selection.records.empty()) {
        return;
    }
    if (!explorerrules::ListOnOneServer(selection)) {
        CExplorerDialogPrompter(this).ShowError(kestrel::WideString(
            u"Unable to delete components/protocols from different protocol databases at the same time."));
        return;
    }
    // The first record's connection can stand for all of them, since the test above has let
    // through only a selection on one server.
    CQNServerConnection* server = selection.records.front()->connection.get();
    // The list holds copies: the tree's own records are the ones deleted.
    std::vector<ComponentDefStruct*> records;
    for (const ComponentDefStruct* record : selection.records) {
        // A row whose path the tree no longer finds is left out of the deletion.
        if (ExplorerTreeNode* node = m_tree->findItemPath(record->path, server, CExplorerTreeModel::AnyItem)) {
            records.push_back(node->record.get());
        }
    }
    kestrel::WideString failure;
    // A cancelled deletion leaves the list as it was, its selection too.
    if (!runDelete(records, failure)) {
        return;
    }
    ExplorerEvent event;
    event.senderPane = this;
    event.senderKind = ExplorerEvent::FromPaneList;
    event.code = ExplorerEvent::Deleted;
    event.server = kestrel::Ptr<CQNServerConnection>(server);
    event.path = m_index != 4 && m_index != 3 ? m_tree->GetTabName() : kestrel::WideString(u"All");
    // The refresh refills the list, so the record pointers in the selection must not be used from
    // here on; the event carries its own server and path.
    m_tree->UpdateBranch(event.path, server);
    m_frame.GetExplorerEventHandler().HandleEvent(event);
    if (!failure.isEmpty()) {
        throw kestrel::Exception(u"%ls", failure.c_str());
    }
}

// The Help pane shows the item's help; a folder, or none, clears it. Nothing on a slow network.
void CExplorerPane::ShowItemHelp(const ComponentDefStruct* item) {
    if (CQNUserPreferences::GetInstance().hasSlowNetwork) {
        return;
    }
    // The cast gives null when there is no Help pane or the pane is of another type, and then
    // there is nothing to update.
    auto* help = dynamic_cast<CParamHelpPane*>(m_frame.GetWyvNetPane(WyvNetPanes::Help, 0));
    if (help == nullptr) {
        return;
    }
    if (item == nullptr || item->isFolder) {
        help->ClearHelp();
        return;
    }
    help->LoadExplorerHelp(item->connection.get(), item->path);
}
