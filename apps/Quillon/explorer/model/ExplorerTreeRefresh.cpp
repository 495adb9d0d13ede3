// CExplorerTreeModel: the refresh command of an explorer pane's tree, and the Network tree
// following the application's server list.
#include "explorer/model/ExplorerTreeModel.h"

#include <vector>

#include "connection/model/ServerConnection.h"
#include "explorer/model/ExplorerUtils.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/CatchProtocol.h"

namespace {
// Carries out a pane's refresh command and keeps the Network tree's rows in step with the
// application's server list. A refresh goes to UpdateView, UpdateBranch or UpdateServerTree
// according to the kind of tree and the first selected item, and answers the event to post. The
// server methods match m_rows, the top-level items and the host's list by index, so an insertion
// or removal has to touch rows and items together. Their edits run inside a ChangeScope, so the
// window reads the tree again only when both agree.
constexpr const char16_t* kRefreshClass = u"CExplorerTreeCtrl";
constexpr const char16_t* kWholeTree = u"All";
}  // namespace

ExplorerEvent CExplorerTreeModel::RefreshTab(ExplorerPaneId pane) {
    return kestrel::guarded(kRefreshClass, u"RefreshTab", [&] {
        ExplorerEvent event;
        event.senderPane = pane;
        event.senderKind = ExplorerEvent::FromTree;
        event.code = ExplorerEvent::TabRefreshed;
        // Stays the event's server unless an item of the Network tree is selected; its own
        // connection then replaces it below.
        event.server = m_server;
        if (m_kind == All) {
            if (m_server.get() != nullptr) {
                for (const kestrel::WideString& tab :
                     {kestrel::WideString(u"Protocols"), kestrel::WideString(u"Components"), m_server->GetUserName()}) {
                    // For this kind UpdateBranch reads nothing itself; it passes the name on to
                    // the host, which has the folder tab rebuild and so refill this tree.
                    UpdateBranch(tab, m_server.get());
                }
            }
            event.path = kWholeTree;
            return event;
        }
        if (m_kind != Network) {
            // With -1 the stamp is unknown, so UpdateView asks the server for it after the
            // rebuild.
            UpdateView(-1);
            event.path = m_tabName;
            return event;
        }
        ExplorerTreeNode* selected = m_selection.empty() ? nullptr : m_selection.front();
        ComponentDefStruct* record = selected != nullptr ? selected->record.get() : nullptr;
        // A selected placeholder has no record and counts as no selection: the whole tree is
        // refreshed.
        if (record == nullptr) {
            UpdateView(-1);
            event.path = kWholeTree;
            return event;
        }
        CQNServerConnection* server = record->connection.get();
        int folderType = record->treeItemKind;
        if (folderType == ComponentDefStruct::KindOther) {
            folderType = CExplorerUtils::FindTreeFolderType(this, record, server, selected);
        }
        // Copied before the rebuild, which can free the selected item and its record.
        event.server = record->connection;
        if (folderType == ComponentDefStruct::KindServer || folderType == ComponentDefStruct::KindUsers) {
            UpdateServerTree(server);
            event.path = kWholeTree;
        } else {
            // The name has to be taken while the selected item still exists; the next call may
            // free it.
            event.path = CExplorerUtils::GetBranchName(this, selected);
            UpdateBranch(event.path, server);
        }
        return event;
    });
}

bool CExplorerTreeModel::AddNewServer(int index) {
    if (m_kind != Network) {
        return false;
    }
    return kestrel::guarded(kRefreshClass, u"AddNewServer", [&]() -> bool {
        const std::vector<CQNServerConnection*> servers = m_host.GetServers();
        if (index < 0 || static_cast<std::size_t>(index) >= servers.size() || servers[static_cast<std::size_t>(index)] == nullptr) {
            return false;
        }
        CQNServerConnection* server = servers[static_cast<std::size_t>(index)];
        kestrel::WideString hostAndPort;
        server->GetServerHostAndPort(hostAndPort);
        int existing = -1;
        for (std::size_t row = 0; row < m_rows.size(); ++row) {
            // Rows are recognised by address, not by connection object, so a new connection to the
            // same host and port finds its old row.
            if (!m_rows[row].hostAndPort.equalsNoCase(hostAndPort.c_str())) {
                continue;
            }
            if (static_cast<int>(row) != index) {
                throw kestrel::Exception(u"Servers mismatch in tree and app.");
            }
            existing = index;
        }
        const std::size_t at = static_cast<std::size_t>(index);
        // The same state is not enough: a different connection object at this address also has the
        // row built again, since its records point to the old one.
        if (existing >= 0 && m_rows[at].state == server->GetState() && m_rows[at].server.get() == server) {
            return false;
        }
        // With three rows, index 3 appends a fourth, while index 4 would leave a gap and is
        // refused. Both refusals come before the change scope opens, so they leave the tree
        // untouched.
        if (existing < 0 && m_rows.size() < at) {
            throw kestrel::Exception(u"Mismatching numbers of servers in App and tree!");
        }
        ChangeScope change(*this);
        if (existing < 0) {
            // A row in the middle of the list (a server whose connection came back at its place)
            // goes before the rows after it.
            m_rows.insert(m_rows.begin() + index, ServerBranch{});
            createServerTreeStructure(at, server);
            ExplorerTreeNode* made = m_rows[at].serverItem;
            // The new item belongs at the row's index. With items A, B, C, a new item N at place 3
            // and index 1, the order becomes A, N, B, C. Moving the owning pointer leaves the
            // node's address alone, so the pointers kept in m_rows stay good.
            if (made != nullptr && made->row != at) {
                std::unique_ptr<ExplorerTreeNode> moved = std::move(m_roots[made->row]);
                m_roots.erase(m_roots.begin() + static_cast<std::ptrdiff_t>(made->row));
                m_roots.insert(m_roots.begin() + index, std::move(moved));
                // GetNextItem and GetPrevItem step by these numbers, so they must match the new
                // places.
                for (std::size_t i = 0; i < m_roots.size(); ++i) {
                    m_roots[i]->row = i;
                }
            }
            if (server->GetState() == CQNServerConnection::StateLoggedOn) {
                buildServerTree(at, server);
            }
        } else {
            UpdateServerTree(server);
        }
        // Makes IsSearchable look at the rows again instead of answering from its remembered
        // result.
        m_fullyLoaded = false;
        return true;
    });
}

int CExplorerTreeModel::FollowServerConnections() {
    if (m_kind != Network) {
        return 0;
    }
    return kestrel::guarded(kRefreshClass, u"UpdateChanges", [&] {
        const std::size_t count = m_host.GetServers().size();
        int changed = 0;
        // The upward order lets several new servers join in one pass: with one row and three
        // servers, index 1 makes the second row and index 2 can then follow it.
        for (std::size_t index = 1; index < count; ++index) {
            changed += AddNewServer(static_cast<int>(index)) ? 1 : 0;
        }
        return changed;
    });
}

void CExplorerTreeModel::SwapServers(int first, int second) {
    if (m_kind != Network) {
        return;
    }
    kestrel::guarded(kRefreshClass, u"SwapServers", [&] {
        const std::vector<CQNServerConnection*> servers = m_host.GetServers();
        const auto inRows = [&](int index) {
            return index >= 0 && static_cast<std::size_t>(index) < m_rows.size() &&
                   static_cast<std::size_t>(index) < servers.size() && servers[static_cast<std::size_t>(index)] != nullptr;
        };
        // Both places are checked before anything changes, so a swap is done for two usable rows
        // or not at all. It also proves that servers and m_rows are not empty for the front()
        // calls below.
        if (!inRows(first) || !inRows(second)) {
            return;
        }
        ChangeScope change(*this);
        // The Network tree's server is the primary: its row is the bold one.
        SetServer(servers.front());
        // One save and one restore for both rows: each server's folders open again in its new row.
        SaveState(m_treeState);
        for (const int index : {first, second}) {
            refillServerRow(static_cast<std::size_t>(index), servers[static_cast<std::size_t>(index)]);
        }
        RestoreState(m_treeState);
        // The old selection may point to items that the refill removed, so it is replaced, not
        // kept.
        m_selection.clear();
        if (ExplorerTreeNode* primary = m_rows.front().serverItem) {
            m_selection.push_back(primary);
            m_firstVisible = primary;
        }
        m_fullyLoaded = false;
    });
}

void CExplorerTreeModel::RemoveServer(int index) {
    if (m_kind != Network || index <= 0 || static_cast<std::size_t>(index) >= m_rows.size()) {
        return;
    }
    kestrel::guarded(kRefreshClass, u"RemoveServer", [&] {
        ChangeScope change(*this);
        // The item goes first because the row holds the pointer to it; erasing the row then moves
        // each later row down one index.
        Delete(m_rows[static_cast<std::size_t>(index)].serverItem);
        m_rows.erase(m_rows.begin() + index);
    });
}
