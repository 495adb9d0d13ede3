// CExplorerTreeModel::RefreshTab: the refresh command of an explorer pane's tree.
#include "explorer/model/ExplorerTreeModel.h"

#include "connection/model/ServerConnection.h"
#include "explorer/model/ExplorerUtils.h"
#include "kestrelCore/CatchProtocol.h"

namespace {
constexpr const char16_t* kRefreshClass = u"CExplorerTreeCtrl";
constexpr const char16_t* kWholeTree = u"All";
}  // namespace

ExplorerEvent CExplorerTreeModel::RefreshTab(ExplorerPaneId pane) {
    return kestrel::guarded(kRefreshClass, u"RefreshTab", [&] {
        ExplorerEvent event;
        event.senderPane = pane;
        event.senderKind = ExplorerEvent::FromTree;
        event.code = ExplorerEvent::TabRefreshed;
        event.server = m_server;
        if (m_kind == All) {
            event.path = kWholeTree;
            return event;
        }
        if (m_kind != Network) {
            UpdateView(-1);
            event.path = m_tabName;
            return event;
        }
        ExplorerTreeNode* selected = m_selection.empty() ? nullptr : m_selection.front();
        ComponentDefStruct* record = selected != nullptr ? selected->record.get() : nullptr;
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
        event.server = record->connection;
        if (folderType == ComponentDefStruct::KindServer || folderType == ComponentDefStruct::KindUsers) {
            UpdateServerTree(server);
            event.path = kWholeTree;
        } else {
            event.path = CExplorerUtils::GetBranchName(this, selected);
            UpdateBranch(event.path, server);
        }
        return event;
    });
}
