// CExplorerUtils: folder types, branches, areas and path names of the explorer's items.
#include "explorer/model/ExplorerUtils.h"

#include <string_view>

#include "connection/model/ComponentDefStruct.h"
#include "connection/model/ServerConnection.h"
#include "explorer/model/ExplorerText.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

using explorertext::SameName;
using explorertext::StartsExact;
using explorertext::StartsNoCase;

constexpr const char16_t* kUtilsClass = u"CExplorerUtils";

kestrel::WideString hostAndPort(CQNServerConnection* server) {
    kestrel::WideString text;
    server->GetServerHostAndPort(text);
    return text;
}

int store(ComponentDefStruct* item, int type) {
    item->treeItemKind = type;
    return type;
}

// The stored type of a child folder, worked out when not yet known.
int storedType(const iExplorerTree* tree, ExplorerTreeItem child) {
    ComponentDefStruct* record = tree->GetItemRecord(child);
    return record == nullptr ? NoFolderType : record->treeItemKind;
}

}  // namespace

int CExplorerUtils::FindTreeFolderType(const iExplorerTree* tree, ComponentDefStruct* item, CQNServerConnection* server,
                                       ExplorerTreeItem treeItem) {
    return kestrel::guarded(kUtilsClass, u"FindTreeFolderType", [&]() -> int {
        if (tree == nullptr || item == nullptr || server == nullptr || !item->isFolder) {
            return NoFolderType;
        }
        if (item->treeItemKind != NoFolderType) {
            return item->treeItemKind;
        }
        if (treeItem == nullptr) {
            treeItem = tree->findItemPath(item->path, item->connection.get(), true);
            if (treeItem == nullptr) {
                return NoFolderType;
            }
        }
        const bool serverTree = !tree->IsTabTree();
        if (serverTree && IsServerFolder(tree, treeItem)) {
            return store(item, ServerFolder);
        }
        const ExplorerTreeItem parent = tree->GetParentItem(treeItem);
        const bool adminUsers = server->IsAdminMode() && item->name == kestrel::WideString(u"Users");
        if (parent == nullptr || IsServerFolder(tree, parent)) {
            const kestrel::WideString& text = parent != nullptr ? item->name : item->path;
            if (text == kestrel::WideString(u"Protocols") || text == kestrel::WideString(u"Components") ||
                (!server->GetUserName().isEmpty() && text == server->GetUserName())) {
                return store(item, RootFolder);
            }
            if (parent != nullptr || serverTree) {
                return serverTree && adminUsers ? store(item, UsersFolder) : NoFolderType;
            }
            if (tree->ShowsAllBranches()) {
                return NoFolderType;  // the "All" tab's top holds only the roots
            }
        } else if (serverTree && server->IsAdminMode()) {
            const ExplorerTreeItem grandparent = tree->GetParentItem(parent);
            const ComponentDefStruct* parentRecord = tree->GetItemRecord(parent);
            if (grandparent != nullptr && IsServerFolder(tree, grandparent) && parentRecord != nullptr &&
                parentRecord->path == kestrel::WideString(u"Users")) {
                return store(item, RootFolder);
            }
        }
        return store(item, IsVeltraneSubFolder(tree, treeItem) ? PackageFolder : CustomFolder);
    });
}

bool CExplorerUtils::IsServerFolder(const iExplorerTree* tree, ExplorerTreeItem treeItem) {
    return kestrel::guarded(kUtilsClass, u"IsServerFolder", [&] {
        return tree != nullptr && treeItem != nullptr && !tree->IsTabTree() && tree->GetParentItem(treeItem) == nullptr;
    });
}

bool CExplorerUtils::IsSpecialFolder(const iExplorerTree* tree, ComponentDefStruct* item, CQNServerConnection* server,
                                     ExplorerTreeItem treeItem) {
    return kestrel::guarded(kUtilsClass, u"IsSpecialFolder", [&] {
        const int type = FindTreeFolderType(tree, item, server, treeItem);
        return type == ServerFolder || type == UsersFolder || type == RootFolder;
    });
}

bool CExplorerUtils::IsNotCustomSubFolder(const iExplorerTree* tree, ExplorerTreeItem treeItem) {
    return kestrel::guarded(kUtilsClass, u"IsNotCustomSubFolder", [&] {
        if (tree == nullptr || treeItem == nullptr) {
            return true;
        }
        ComponentDefStruct* record = tree->GetItemRecord(treeItem);
        if (record == nullptr) {
            return true;
        }
        return FindTreeFolderType(tree, record, record->connection.get(), treeItem) != CustomFolder;
    });
}

bool CExplorerUtils::IsVeltraneSubFolder(const iExplorerTree* tree, ExplorerTreeItem treeItem) {
    return kestrel::guarded(kUtilsClass, u"IsVeltraneSubFolder", [&] {
        if (tree == nullptr || treeItem == nullptr) {
            return false;
        }
        const ComponentDefStruct* record = tree->GetItemRecord(treeItem);
        if (record != nullptr && !record->isFolder) {
            return false;
        }
        for (ExplorerTreeItem child : tree->GetChildItems(treeItem)) {
            const ComponentDefStruct* childRecord = tree->GetItemRecord(child);
            if (childRecord == nullptr) {
                continue;
            }
            if (!childRecord->isFolder) {
                if (childRecord->IsPackageOwned()) {
                    return true;
                }
            } else if (storedType(tree, child) == PackageFolder || IsVeltraneSubFolder(tree, child)) {
                return true;
            }
        }
        return false;
    });
}

void CExplorerUtils::GetAllComponentsRecursive(const iExplorerTree* tree, const std::vector<ExplorerTreeItem>& selection,
                                               std::vector<ComponentDefStruct*>& records,
                                               std::vector<ExplorerTreeItem>& folders) {
    kestrel::guarded(kUtilsClass, u"GetAllComponentsRecursive", [&] {
        if (tree == nullptr) {
            return;
        }
        std::vector<ExplorerTreeItem> selectedFolders;
        for (ExplorerTreeItem selected : selection) {
            ComponentDefStruct* record = tree->GetItemRecord(selected);
            if (record == nullptr) {
                continue;
            }
            if (record->isFolder) {
                folders.push_back(selected);
                selectedFolders.push_back(selected);
            } else {
                records.push_back(record);
            }
        }
        for (ExplorerTreeItem folder : selectedFolders) {
            GetFolderContentsRecursive(tree, folder, records, folders);
        }
    });
}

void CExplorerUtils::GetFolderContentsRecursive(const iExplorerTree* tree, ExplorerTreeItem treeItem,
                                                std::vector<ComponentDefStruct*>& records,
                                                std::vector<ExplorerTreeItem>& folders) {
    kestrel::guarded(kUtilsClass, u"GetFolderContentsRecursive", [&] {
        if (tree == nullptr || treeItem == nullptr) {
            return;
        }
        for (ExplorerTreeItem child : tree->GetChildItems(treeItem)) {
            ComponentDefStruct* record = tree->GetItemRecord(child);
            if (record == nullptr) {
                continue;
            }
            if (record->isFolder) {
                folders.push_back(child);
                GetFolderContentsRecursive(tree, child, records, folders);
            } else {
                records.push_back(record);
            }
        }
    });
}

bool CExplorerUtils::FolderHasLeafChildren(const iExplorerTree* tree, ExplorerTreeItem treeItem,
                                           std::vector<ComponentDefStruct*>& records) {
    return kestrel::guarded(kUtilsClass, u"FolderHasLeafChildren", [&] {
        if (tree == nullptr || treeItem == nullptr) {
            return false;
        }
        const std::size_t before = records.size();
        for (ExplorerTreeItem child : tree->GetChildItems(treeItem)) {
            ComponentDefStruct* record = tree->GetItemRecord(child);
            if (record != nullptr && !record->isFolder) {
                records.push_back(record);
            }
        }
        return records.size() > before;
    });
}

bool CExplorerUtils::IsFolderExpanded(const iExplorerTree* tree, ExplorerTreeItem treeItem) {
    bool expanded = false;
    kestrel::guardedCatch(kUtilsClass, u"IsFolderExpanded", [&] {
        expanded = tree != nullptr && treeItem != nullptr && tree->IsItemExpanded(treeItem);
    });
    return expanded;
}

std::vector<kestrel::WideString> CExplorerUtils::ParsePathName(const kestrel::WideString& path) {
    return kestrel::guarded(kUtilsClass, u"ParsePathName", [&] {
        std::vector<kestrel::WideString> names;
        std::u16string_view rest(path.isEmpty() ? u"" : path.c_str(), path.getLength());
        if (rest.empty()) {
            return names;
        }
        const char16_t separator = rest.find(u'\\') != std::u16string_view::npos ? u'\\' : u'/';
        while (!rest.empty()) {
            const std::size_t at = rest.find(separator);
            if (at == std::u16string_view::npos || at + 1 == rest.size()) {
                // The last name; a final separator stays on it.
                names.emplace_back(std::u16string(rest).c_str());
                break;
            }
            if (at > 0) {
                names.emplace_back(std::u16string(rest.substr(0, at)).c_str());
            }
            rest.remove_prefix(at + 1);
        }
        return names;
    });
}

kestrel::WideString CExplorerUtils::GetBranchName(const iExplorerTree* tree, ExplorerTreeItem treeItem) {
    return kestrel::guarded(kUtilsClass, u"GetBranchName", [&]() -> kestrel::WideString {
        if (tree == nullptr || treeItem == nullptr) {
            return {};
        }
        if (tree->IsTabTree() && !tree->ShowsAllBranches()) {
            return tree->GetTabText();
        }
        ComponentDefStruct* special = nullptr;
        int type = NoFolderType;
        for (ExplorerTreeItem at = treeItem; at != nullptr && special == nullptr; at = tree->GetParentItem(at)) {
            ComponentDefStruct* record = tree->GetItemRecord(at);
            if (record == nullptr) {
                return {};
            }
            type = FindTreeFolderType(tree, record, record->connection.get(), at);
            if (type == ServerFolder || type == UsersFolder || type == RootFolder) {
                special = record;
            }
        }
        if (special == nullptr) {
            return {};
        }
        const std::vector<kestrel::WideString> names = ParsePathName(special->path);
        if (names.empty()) {
            return {};
        }
        if (names.size() == 1) {
            return names.front();
        }
        if (tree->IsTabTree()) {
            return names.front().equalsNoCase(u"All") ? names[1] : names.front();
        }
        return type == RootFolder ? names.back() : kestrel::WideString();
    });
}

kestrel::WideString CExplorerUtils::GetBranchName(const iExplorerTree* tree, const kestrel::WideString& path,
                                                  CQNServerConnection* server) {
    return kestrel::guarded(kUtilsClass, u"GetBranchName", [&]() -> kestrel::WideString {
        if (tree == nullptr || path.isEmpty()) {
            return {};
        }
        const ExplorerTreeItem found = tree->findItemPath(path, server, false);
        if (found != nullptr) {
            return GetBranchName(tree, found);
        }
        return path.equalsNoCase(tree->GetTabText()) ? path : kestrel::WideString();
    });
}

bool CExplorerUtils::IsInPublicTab(const kestrel::WideString& path, CQNServerConnection* server) {
    return kestrel::guarded(kUtilsClass, u"IsInPublicTab", [&] {
        if (path.isEmpty() || server == nullptr) {
            return false;
        }
        const kestrel::WideString host = hostAndPort(server);
        for (const char16_t* root : {u"Protocols", u"Components"}) {
            kestrel::WideString onServer;
            onServer.format(u"%ls\\%ls", host.c_str(), root);
            if (StartsNoCase(path, kestrel::WideString(root)) || (!host.isEmpty() && StartsNoCase(path, onServer))) {
                return true;
            }
        }
        return false;
    });
}

bool CExplorerUtils::IsInPrimaryTab(const kestrel::WideString& path, CQNServerConnection* server) {
    return kestrel::guarded(kUtilsClass, u"IsInPrimaryTab", [&] {
        if (IsInPublicTab(path, server)) {
            return true;
        }
        if (path.isEmpty() || server == nullptr || server->GetUserName().isEmpty()) {
            return false;
        }
        kestrel::WideString onServer;
        onServer.format(u"%ls\\%ls", hostAndPort(server).c_str(), server->GetUserName().c_str());
        return StartsNoCase(path, server->GetUserName()) || StartsNoCase(path, onServer);
    });
}

iExplorerTree* CExplorerUtils::FindPrimaryTree(const kestrel::WideString& path, const std::array<iExplorerTree*, 3>& panes,
                                               kestrel::WideString& rewritten) {
    return kestrel::guarded(kUtilsClass, u"FindPrimaryTree", [&]() -> iExplorerTree* {
        rewritten = path;
        rewritten.replace(u"/", u"\\");
        if (StartsExact(rewritten, kestrel::WideString(u"Protocols\\"))) {
            return panes[1];
        }
        if (StartsExact(rewritten, kestrel::WideString(u"Components\\"))) {
            return panes[2];
        }
        iExplorerTree* user = panes[0];
        if (user == nullptr) {
            return nullptr;
        }
        kestrel::WideString own;
        own.format(u"%ls\\", user->GetTabText().c_str());
        kestrel::WideString underUsers;
        underUsers.format(u"Users\\%ls", own.c_str());
        if (!StartsExact(rewritten, own) && StartsExact(rewritten, underUsers)) {
            kestrel::WideString rest;
            rewritten.mid(6, rewritten.getLength() - 6, rest);
            rewritten = rest;
        }
        return user;
    });
}

kestrel::WideString CExplorerUtils::GetLockOverlayKind(const ComponentDefStruct& item) {
    return kestrel::guarded(kUtilsClass, u"GetImageIndex", [&]() -> kestrel::WideString {
        if (!item.IsLocked()) {
            return {};
        }
        if (item.connection.get() == nullptr) {
            kestrel::throwNullDereference();
        }
        return kestrel::WideString(item.IsNamed(item.connection->GetUserName()) ? u"LockGreen" : u"LockRed");
    });
}

bool CExplorerUtils::IsOwnedBy(const ComponentDefStruct& item, const kestrel::WideString& owner) {
    return SameName(item.owner, owner);
}
