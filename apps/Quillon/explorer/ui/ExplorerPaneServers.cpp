// CExplorerPane: the server commands of the Network tree's server rows: the active server, the
// log-on, administrator mode, adding and removing a protocol database; and the Network tree
// following the application's server list.
#include <vector>

#include <QtWidgets/QApplication>

#include "appframe/MessageBox.h"
#include "connection/model/ComponentDefStruct.h"
#include "connection/model/LoginUserInfo.h"
#include "connection/model/ServerConnection.h"
#include "connection/model/ServerList.h"
#include "core/model/ShellUI.h"
#include "dialogs/ui/ClientErrorReport.h"
#include "explorer/model/ExplorerMenuBuilder.h"
#include "explorer/model/ExplorerServerServices.h"
#include "explorer/model/ExplorerUtils.h"
#include "explorer/ui/ExplorerPane.h"
#include "appframe/CommandTable.h"
#include "frame/model/ExplorerRouting.h"
#include "frame/ui/MainFrame.h"
#include "kestrel/Guard.h"
#include "kestrel/Throw.h"

namespace {

// Reported with the method name by the guarded log-on calls below. It names the tree control, not
// this pane's own class.
constexpr const char16_t* kServerClass = u"CExplorerTreeCtrl";

// Plain text format keeps characters such as < or & in a message from being read as markup, while
// the line breaks in the texts still show.
void showServerBox(QWidget* parent, const QString& text) {
    appframe::MessageBox box(QString(), text, QMessageBox::Ok, appframe::MessageIcon::Information);
    box.setTextFormat(Qt::PlainText);
    box.exec(parent);
}

// Finds a server by address, not by host or user. Gives the zero-based place in the server list,
// or -1 when the list does not hold that object.
int listIndexOf(const CQNServerConnection* server) {
    CQNServerList& servers = CQNServerList::GetInstance();
    for (std::uint32_t index = 0; index < servers.GetCount(); ++index) {
        if (servers.GetServerConnection(static_cast<int>(index)).get() == server) {
            return static_cast<int>(index);
        }
    }
    return -1;
}

}  // namespace

// Gives the connection behind the caret's row, or null when there is no caret, the row has no
// record or it is not a server row. The tests run in that order because the later ones need the
// earlier pointers. The result is a raw pointer to what the row's record holds, so a caller that
// keeps it across a change of the tree needs its own reference.
CQNServerConnection* CExplorerPane::caretServer() const {
    ExplorerTreeNode* caret = caretNode();
    if (caret == nullptr || caret->record == nullptr || !CExplorerUtils::IsServerFolder(m_tree.get(), caret)) {
        return nullptr;
    }
    return caret->record->connection.get();
}

void CExplorerPane::OnTreeSetPrimaryServer() {
    CQNServerConnection* server = caretServer();
    if (server == nullptr) {
        return;
    }
    CQNServerList& servers = CQNServerList::GetInstance();
    // An empty list is reported as an invalid index before the list is asked which server is
    // primary.
    if (servers.GetCount() == 0) {
        kestrel::throwInvalidIndex(0, -1);
    }
    ExplorerServerServices& services = ExplorerServerServices::Get();
    // On the server that is already primary the command means something else: it starts
    // changeServer and ends, without the tests for running jobs and log-on that follow.
    if (servers.IsPrimary(server)) {
        if (services.changeServer) {
            services.changeServer();
        }
        return;
    }
    // The services are optional callbacks. When isRunningJobs is not set, no job counts as running
    // and the switch goes on.
    if (services.isRunningJobs && services.isRunningJobs()) {
        showServerBox(this, QStringLiteral("Unable to switch servers while open protocol(s) are running.  To switch "
                                           "servers close down views of running protocols."));
        return;
    }
    if (server->GetState() != CQNServerConnection::StateLoggedOn) {
        showServerBox(this, QStringLiteral("Unable to set the selected server as the primary server because it is not "
                                           "connected.\nPlease use context menu \"Change Login User\" to connect to it "
                                           "first."));
        return;
    }
    if (services.changeServerToPrimary) {
        // The service takes the server's place in the list, not the connection, hence the lookup
        // by address.
        services.changeServerToPrimary(listIndexOf(server));
    }
}

void CExplorerPane::OnTreeChangeLoginUser() {
    CQNServerConnection* server = caretServer();
    ExplorerServerServices& services = ExplorerServerServices::Get();
    if (server == nullptr || !services.changeServerLoginUser) {
        return;
    }
    // Override cursors stack, so each one set needs one restore. The local object's destructor
    // does it on every way out, an exception included.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct Restore {
        ~Restore() { QApplication::restoreOverrideCursor(); }
    } restore;
    // Holds the connection to the end of the method, as caretServer gives only a raw pointer and
    // the service calls may change the tree row it came from.
    const kestrel::Ptr<CQNServerConnection> keep(server);
    LoginUserInfo request;
    server->GetServerHostAndPort(request.server);
    request.interactionLevel = 3;
    // State, user and password are taken before the attempt, since afterwards the server may
    // already carry other values and the old log-on could not be repeated.
    const int stateBefore = server->GetState();
    const kestrel::WideString userBefore = server->GetUserName();
    const kestrel::WideString passwordBefore = server->GetPassword();
    shellui::catchForUI(CClientErrorReport::Get(), kServerClass, u"OnTreeChangeLoginUser",
                        [&] { services.changeServerLoginUser(server, request); });
    // A failed change of a logged-on server's user quietly logs the old user on again.
    if (stateBefore == CQNServerConnection::StateLoggedOn && server->GetState() != CQNServerConnection::StateLoggedOn) {
        // The same request goes out again: host and port stay as filled above, and only the user,
        // the password and the interaction level are replaced.
        request.userName = userBefore;
        request.password = passwordBefore;
        request.interactionLevel = 1;
        shellui::catchForUI(CClientErrorReport::Get(), kServerClass, u"OnTreeChangeLoginUser",
                            [&] { services.changeServerLoginUser(server, request); });
    }
    // The row is refreshed whatever the outcome, with the state read after the last attempt.
    m_tree->SetServerRowState(server, server->GetState());
}

void CExplorerPane::OnTreeSwitchAdminRole() {
    CQNServerConnection* server = caretServer();
    ExplorerServerServices& services = ExplorerServerServices::Get();
    if (server == nullptr || !services.changeAdminPrivileges) {
        return;
    }
    // Works as a toggle: a server in administrator mode is asked to leave it, any other to enter
    // it.
    services.changeAdminPrivileges(server, !server->IsAdminMode(), true);
}

void CExplorerPane::OnTreeAddServer() {
    if (ExplorerServerServices::Get().addServer) {
        ExplorerServerServices::Get().addServer();
    }
}

// Only RemoveDatabase can be enabled here, and only on the Network pane (index 4) with the caret
// on a server that is not primary. Any other id gives false.
bool CExplorerPane::IsServerCommandEnabled(int id) {
    if (id != ExplorerMenuIds::RemoveDatabase || m_index != 4) {
        return false;
    }
    const CQNServerConnection* server = caretServer();
    return server != nullptr && !CQNServerList::GetInstance().IsPrimary(server);
}

// Asks for the enabled state again at the moment of execution, as the caret or the primary server
// may have changed since the command was offered.
void CExplorerPane::ExecuteServerCommand(int id) {
    if (IsServerCommandEnabled(id)) {
        m_menuCommands->execute(static_cast<appframe::CommandId>(id));
    }
}

void CExplorerPane::OnTreeRemoveServer() {
    CQNServerConnection* server = caretServer();
    ExplorerServerServices& services = ExplorerServerServices::Get();
    // The primary server is refused here too, so the handler does not depend on its caller having
    // asked IsServerCommandEnabled.
    if (server == nullptr || CQNServerList::GetInstance().IsPrimary(server) || !services.removeServer) {
        return;
    }
    services.removeServer(server);
    DoListSearch(true, true);
}

// ---- The server list's changes. A Network pane that has not read its servers yet reads the list
// as it is when first shown.

bool CExplorerPane::followsServerList() const { return m_index == 4 && m_created; }

// The search is reset before the rows change, so hits found in the old rows are not kept across
// the change. SwapServers, RemoveServer and ResetServers keep the same order.
void CExplorerPane::AddNewServer(int index) {
    if (followsServerList()) {
        ResetSearch();
        m_tree->AddNewServer(index);
    }
}

void CExplorerPane::SwapServers(int first, int second) {
    if (followsServerList()) {
        ResetSearch();
        m_tree->SwapServers(first, second);
        keepTreeFacts();
    }
}

void CExplorerPane::RemoveServer(int index) {
    if (followsServerList()) {
        ResetSearch();
        m_tree->RemoveServer(index);
    }
}

void CExplorerPane::UpdateServerTree(int index) {
    const std::vector<CQNServerConnection*> servers = GetServers();
    // The sign is tested before the cast, because -1 as std::size_t would become a huge number.
    // With three servers, 0 to 2 are taken, and -1 and 3 are ignored.
    if (followsServerList() && index >= 0 && static_cast<std::size_t>(index) < servers.size()) {
        m_tree->UpdateServerTree(servers[static_cast<std::size_t>(index)]);
    }
}

// Posted by the further servers' worker after each of its steps: the pane's own change, which only
// the Network pane takes (ExplorerEventConcerns).
void CExplorerPane::ServerConnectionsChanged() {
    ExplorerEvent event;
    event.senderPane = this;
    event.senderKind = ExplorerEvent::FromTree;
    event.code = ExplorerEvent::ConnectionsChanged;
    // The event is handled by this pane directly, within the call, and is not sent round through
    // the explorer routing.
    OnChangeEvent(event);
}

// Only the rows of servers that joined or changed state are built again; the others keep their
// expansion. The list does not change under the walk.
void CExplorerPane::followServerConnections() {
    CQNServerList& list = CQNServerList::GetInstance();
    const kestrel::Guard<kestrel::ForcedCriticalSection> hold(list.GetLock());
    // A count of zero means no row was built again, and then the user's search is left as it is.
    if (m_tree->FollowServerConnections() > 0) {
        ResetSearch();
        keepTreeFacts();
    }
}

void CExplorerPane::ResetServers() {
    if (followsServerList()) {
        ResetSearch();
        UpdateView(-1, true);
    }
}

// The All pane's folders are its folder panes' trees' mirrors: the folder pane rebuilds.
void CExplorerPane::RebuildFolderTab(const kestrel::WideString& tabName) {
    // Names are compared without regard to case: "PROTOCOLS" gives pane 1, "components" pane 2,
    // and any other name falls back to pane 0.
    int index = 0;
    if (tabName.equalsNoCase(u"Protocols")) {
        index = 1;
    } else if (tabName.equalsNoCase(u"Components")) {
        index = 2;
    }
    // There may be no pane at that index, and this pane is skipped so that it does not rebuild
    // itself through its own request.
    if (iExplorerPaneLink* pane = m_frame.GetExplorerRouting().GetPane(index); pane != nullptr && pane != this) {
        pane->UpdateView(-1, true);
    }
}
