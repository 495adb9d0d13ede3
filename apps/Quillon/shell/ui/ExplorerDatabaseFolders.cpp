// CExplorerDatabaseFolders: folders, items and new folders through the explorer panes' trees.
#include "shell/ui/ExplorerDatabaseFolders.h"

#include <algorithm>
#include <string>
#include <vector>

#include "document/model/ExplorerEvent.h"
#include "explorer/model/ExplorerTreeModel.h"
#include "explorer/model/ExplorerUtils.h"
#include "explorer/ui/ExplorerPane.h"
#include "frame/ui/MainFrame.h"

namespace {

constexpr int kProtocolsPane = 1;
constexpr int kAllPane = 3;
constexpr int kServersPane = 4;

// The path as the explorer's records spell it: "\" between the parts (documents name their
// database paths with "/").
kestrel::WideString explorerPathOf(const kestrel::WideString& path) {
    std::u16string text(path.c_str() != nullptr ? path.c_str() : u"");
    std::replace(text.begin(), text.end(), u'/', u'\\');
    return kestrel::WideString(text.c_str());
}

// The folder's node in the tree, the folders on the way read from the server first when the
// explorer has not opened them yet; null when the tree has no such folder.
ExplorerTreeNode* openedFolderOf(CExplorerTreeModel& tree, const kestrel::WideString& folder,
                                 CQNServerConnection* connection = nullptr) {
    const std::u16string text(folder.c_str() != nullptr ? folder.c_str() : u"");
    ExplorerTreeNode* node = nullptr;
    std::size_t end = text.find(u'\\');
    for (;;) {
        const kestrel::WideString prefix(text.substr(0, end).c_str());
        node = tree.findItemPath(prefix, connection, CExplorerTreeModel::FoldersOnly);
        if (node == nullptr || end == std::u16string::npos) {
            return node;
        }
        std::vector<ComponentDefStruct*> loaded;
        tree.GetChildren(node, loaded);
        end = text.find(u'\\', end + 1);
    }
}

}  // namespace

CExplorerTreeModel* CExplorerDatabaseFolders::treeOf(int pane) const {
    if (pane < 0 || pane > kServersPane) {
        return nullptr;
    }
    auto* explorer = dynamic_cast<CExplorerPane*>(m_frame.GetExplorerPane(pane));
    return explorer != nullptr ? &explorer->GetTree() : nullptr;
}

const ComponentDefStruct* CExplorerDatabaseFolders::FindItemPath(const kestrel::WideString& path) {
    const kestrel::WideString wanted = explorerPathOf(path);
    if (const ComponentDefStruct* item = m_frame.ExplorerFindItemPath(wanted.c_str())) {
        return item;
    }
    // An item in a folder the explorer has not opened yet: its folder is read as the dialog reads it.
    const std::u16string text(wanted.c_str() != nullptr ? wanted.c_str() : u"");
    const std::size_t last = text.rfind(u'\\');
    if (last == std::u16string::npos) {
        return nullptr;
    }
    const kestrel::WideString folder(text.substr(0, last).c_str());
    for (int pane = 0; pane <= kAllPane; ++pane) {
        CExplorerTreeModel* tree = treeOf(pane);
        ExplorerTreeNode* node = tree != nullptr ? openedFolderOf(*tree, folder) : nullptr;
        std::vector<ComponentDefStruct*> records;
        if (node == nullptr || !tree->GetChildren(node, records)) {
            continue;
        }
        for (const ComponentDefStruct* record : records) {
            if (!record->isFolder && record->path.equalsNoCase(wanted)) {
                return record;
            }
        }
    }
    return nullptr;
}

const ComponentDefStruct* CExplorerDatabaseFolders::FindItemPathByGuid(const kestrel::WideString& guid) {
    return m_frame.ExplorerFindItemPathByGuid(guid.c_str(), false, false);
}

bool CExplorerDatabaseFolders::HasServersTree() { return treeOf(kServersPane) != nullptr; }

bool CExplorerDatabaseFolders::GetChildren(int pane, CQNServerConnection* connection, const kestrel::WideString& folder,
                                           std::vector<const ComponentDefStruct*>& items) {
    items.clear();
    CExplorerTreeModel* tree = treeOf(pane);
    ExplorerTreeNode* node = tree != nullptr ? openedFolderOf(*tree, explorerPathOf(folder), pane == kServersPane ? connection : nullptr)
                                             : nullptr;
    std::vector<ComponentDefStruct*> records;
    if (node == nullptr || !tree->GetChildren(node, records)) {
        return false;
    }
    items.assign(records.begin(), records.end());
    return true;
}

bool CExplorerDatabaseFolders::IsFolderNameValid(const kestrel::WideString& name) {
    return CExplorerUtils::IsFolderNameValid(name);
}

const ComponentDefStruct* CExplorerDatabaseFolders::FolderCreated(CQNServerConnection* connection,
                                                                  const kestrel::WideString& parent,
                                                                  const kestrel::WideString& folder) {
    // The dialog's own pane shows the new folder at once; the others hear of it as of any change
    // made outside the explorer.
    const ComponentDefStruct* made = nullptr;
    for (int pane = 0; pane <= kAllPane && made == nullptr; ++pane) {
        CExplorerTreeModel* tree = treeOf(pane);
        if (tree == nullptr || tree->findItemPath(parent, connection, CExplorerTreeModel::FoldersOnly) == nullptr) {
            continue;
        }
        tree->UpdateBranch(parent, connection);
        if (ExplorerTreeNode* node = tree->findItemPath(folder, connection, CExplorerTreeModel::FoldersOnly)) {
            made = tree->GetItemRecord(node);
        }
    }
    ExplorerEvent event;
    event.senderKind = ExplorerEvent::FromWindow;
    event.code = ExplorerEvent::Saved;
    event.path = parent;
    event.server = connection;
    m_frame.GetExplorerEventHandler().HandleEvent(event);
    return made;
}

bool CExplorerDatabaseFolders::HasFolder(const char16_t* path) {
    CExplorerTreeModel* tree = treeOf(kProtocolsPane);
    return tree != nullptr &&
           tree->findItemPath(kestrel::WideString(path), nullptr, CExplorerTreeModel::FoldersOnly) != nullptr;
}

int CExplorerDatabaseFolders::CountChildComponents(const char16_t* path) {
    CExplorerTreeModel* tree = treeOf(kProtocolsPane);
    ExplorerTreeNode* node =
        tree != nullptr ? tree->findItemPath(kestrel::WideString(path), nullptr, CExplorerTreeModel::FoldersOnly) : nullptr;
    if (node == nullptr) {
        return 0;
    }
    std::vector<ComponentDefStruct*> records;
    tree->GetChildrenComponents(node, records, true, false);
    return static_cast<int>(records.size());
}

const ComponentDefStruct* CExplorerDatabaseFolders::FindItem(const char16_t* path) {
    CExplorerTreeModel* tree = treeOf(kProtocolsPane);
    ExplorerTreeNode* node =
        tree != nullptr ? tree->findItemPath(kestrel::WideString(path), nullptr, CExplorerTreeModel::AnyItem) : nullptr;
    return node != nullptr ? tree->GetItemRecord(node) : nullptr;
}

void CExplorerDatabaseFolders::GetChildren(const char16_t* path, kestrel::Array<const ComponentDefStruct*>& items) {
    items.resize(0);
    std::vector<const ComponentDefStruct*> children;
    if (GetChildren(kProtocolsPane, nullptr, kestrel::WideString(path), children)) {
        for (const ComponentDefStruct* child : children) {
            items.add(child);
        }
    }
}
