// CExplorerTreeModel: rebuilds and branch refreshes, the saved expansion state, lookups, the item
// walk, the selection and the proposal for a new folder's name.
#include "explorer/model/ExplorerTreeModel.h"

#include <algorithm>
#include <cstdint>
#include <mutex>

#include "explorer/model/SearchHelper.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/NumberText.h"
#include "kestrelCore/TextLists.h"

namespace {

// Rebuilds the tree or parts of it without losing which folders are open, and answers lookups over
// its items. Item pointers do not survive a rebuild, so UpdateView, RebuildBranch and
// UpdateServerTree save the expansion by key in m_treeState, empty and refill, then restore by
// key. UpdateBranch lets networkBranchOf choose how much to rebuild, and GetBranchReads uses the
// same choice to name the documents needed. State, index and most lookups share one walk,
// GetNextItem, which goes parent before children and depends on each node's row number.
constexpr const char16_t* kViewClass = u"CExplorerTreeCtrl";

// Whether the item is what findItemPath looks for: the path (A-Z folded) on the server, of the kind.
bool matchesPath(const ExplorerTreeNode* at, const kestrel::WideString& wanted, const CQNServerConnection* server,
                 CExplorerTreeModel::Match match) {
    const ComponentDefStruct* record = at->record.get();
    // Placeholders have no record and so never match, whichever kind is asked for.
    if (record == nullptr || (match == CExplorerTreeModel::FoldersOnly && !record->isFolder) ||
        (match == CExplorerTreeModel::ItemsOnly && record->isFolder)) {
        return false;
    }
    // The connection is compared as an object, which keeps equal paths such as "Protocols" on two
    // servers apart.
    return record->path.equalsNoCase(wanted) && record->connection.get() == server;
}

// The path without a leading "All\".
kestrel::WideString withoutAllPrefix(const kestrel::WideString& path) {
    constexpr std::uint32_t length = 4;
    // "All\Protocols" becomes "Protocols", while "All" alone has only 3 characters and stays as it
    // is.
    if (path.getLength() >= length) {
        kestrel::WideString head;
        path.mid(0, length, head);
        if (head.equalsNoCase(u"All\\")) {
            kestrel::WideString rest;
            path.mid(length, path.getLength() - length, rest);
            return rest;
        }
    }
    return path;
}

// A number per connection object for the Network tree's state keys: stable while the object
// lives, different between the objects alive at once.
int connectionIdentity(const CQNServerConnection* server) {
    // One list serves the trees of the whole process, hence the lock around search and insertion.
    static std::mutex lock;
    static std::vector<const CQNServerConnection*> seen;
    const std::lock_guard<std::mutex> hold(lock);
    const auto found = std::find(seen.begin(), seen.end(), server);
    if (found != seen.end()) {
        // The number is the place in the list plus one, so the first connection gets 1. Taking an
        // entry out would renumber those after it.
        return static_cast<int>(found - seen.begin()) + 1;
    }
    seen.push_back(server);
    return static_cast<int>(seen.size());
}

bool isFolder(const ExplorerTreeNode& node) { return node.record != nullptr && node.record->isFolder; }

}  // namespace

// ---- Rebuilds

void CExplorerTreeModel::OnCreate(int stamp) {
    kestrel::guarded(kViewClass, u"OnCreate", [&] {
        // The order matters: UpdateView saves the current expansion and thereby clears
        // m_treeState, so the text of the last run may be read only after it. The All tab gets its
        // top folders from ResetTree alone, as UpdateView leaves that kind at once.
        ResetTree();
        UpdateView(stamp < 0 ? -1 : stamp);
        LoadInitialState();
        RestoreState(m_treeState);
    });
}

void CExplorerTreeModel::UpdateView(int stamp) {
    kestrel::guarded(kViewClass, u"UpdateView", [&] {
        if (m_kind == All) {
            // The All tab's folders are filled through the three folder tabs.
            return;
        }
        ChangeScope change(*this);
        std::unique_ptr<ChangeScope> mirrorChange;
        if (m_allTree != nullptr) {
            // The rebuild also changes the linked All tree, which has its own window and index, so
            // it needs its own scope for the same length of time.
            mirrorChange = std::make_unique<ChangeScope>(*m_allTree);
        }
        // Has to come before ResetTree: the keys are taken from the records of the items about to
        // go.
        SaveState(m_treeState);
        ResetTree();
        if (m_kind == Network) {
            for (std::size_t row = 0; row < m_rows.size(); ++row) {
                if (m_rows[row].server.get() != nullptr) {
                    buildServerTree(row, m_rows[row].server.get());
                }
            }
        } else {
            if (ExplorerTreeNode* mirror = GetTabRootItem()) {
                // BuildTree without a parent fills this root and the mirror alike, so the mirror
                // must be empty first or it would show old and new items side by side.
                m_allTree->ClearTree(mirror);
            }
            BuildTree(m_server.get(), m_tabName, nullptr);
            SortBranch(nullptr);
            if (m_allTree != nullptr && m_allTree->m_componentsRoot != nullptr) {
                m_allTree->SortBranch(m_allTree->m_componentsRoot);
            }
        }
        RestoreState(m_treeState);
        // A caller that has already read the stamp passes it and saves a request; -1 has it asked
        // here. A folder tab without a server keeps its old stamp.
        if (stamp != -1) {
            m_lastModifiedStamp = stamp;
        } else if (m_kind != Network) {
            if (m_server.get() != nullptr) {
                m_lastModifiedStamp = m_host.GetLastModifiedStamp(*m_server, m_tabName);
            }
        } else {
            int latest = -1;
            for (const ServerBranch& row : m_rows) {
                if (row.server.get() == nullptr || row.server->GetState() != CQNServerConnection::StateLoggedOn) {
                    continue;
                }
                latest = -1;
                for (const kestrel::WideString& top :
                     {row.server->GetUserName(), kestrel::WideString(u"Protocols"), kestrel::WideString(u"Components")}) {
                    latest = std::max(latest, m_host.GetLastModifiedStamp(*row.server, top));
                }
            }
            m_lastModifiedStamp = latest;
        }
    });
}

void CExplorerTreeModel::RebuildBranch(ExplorerTreeNode* item, const kestrel::WideString& path,
                                       CQNServerConnection* server) {
    if (item == nullptr || server == nullptr || path.isEmpty()) {
        return;
    }
    kestrel::guarded(kViewClass, u"RebuildBranch", [&] {
        ChangeScope change(*this);
        // The whole tree is saved although one branch is rebuilt, because RestoreState works on
        // the whole tree and would not know about open folders elsewhere.
        SaveState(m_treeState);
        // Only the children go. The item and its record stay, which matters because the path may
        // be a reference into that very record, as when UpdateBranch rebuilds user folders.
        ClearTree(item);
        BuildTree(server, path, item);
        RestoreState(m_treeState);
    });
}

void CExplorerTreeModel::UpdateBranch(const kestrel::WideString& path, CQNServerConnection* server) {
    if (path.isEmpty()) {
        return;
    }
    if (server == nullptr) {
        server = m_server.get();
    }
    kestrel::guarded(kViewClass, u"UpdateBranch", [&] {
        if (m_kind == All) {
            // The All tab shows one server, so a change on another one does not concern it.
            if (server != m_server.get() || m_server.get() == nullptr) {
                return;
            }
            const kestrel::WideString userName = m_server->GetUserName();
            // "All" stands for the three top folders, rebuilt one after another. A path below one
            // of them, such as "Protocols\Sub", matches neither test and changes nothing here.
            if (path.equalsNoCase(u"All")) {
                for (const kestrel::WideString& tab : {kestrel::WideString(u"Protocols"), kestrel::WideString(u"Components"), userName}) {
                    m_host.RebuildFolderTab(tab);
                }
            } else if (path.equalsNoCase(u"Protocols") || path.equalsNoCase(u"Components") || path.equalsNoCase(userName)) {
                m_host.RebuildFolderTab(path);
            }
            return;
        }
        if (m_kind != Network) {
            // A folder tab is rebuilt as a whole or not at all: only its own folder's path on its
            // own server counts.
            if (server == m_server.get() && path.equalsNoCase(m_tabName)) {
                UpdateView(-1);
            }
            return;
        }
        const BranchTarget target = networkBranchOf(path, server);
        if (target.kind == BranchTarget::ServerRow) {
            // Used when the path names no single folder of the row, so the server's part of the
            // tree is made again.
            UpdateServerTree(server);
            return;
        }
        // For a target of kind Nothing the list is empty and nothing happens. The pointers stay
        // good through the loop because each rebuild clears only what lies below its own folder.
        for (ExplorerTreeNode* folder : target.folders) {
            RebuildBranch(folder, target.ownPaths ? folder->record->path : path, server);
        }
    });
}

CExplorerTreeModel::BranchTarget CExplorerTreeModel::networkBranchOf(const kestrel::WideString& path,
                                                                     CQNServerConnection* server) const {
    BranchTarget target;
    const int index = rowOf(server);
    // A server without a row, or another kind of tree, gives the target Nothing.
    if (m_kind != Network || index < 0 || server == nullptr) {
        return target;
    }
    const ServerBranch& row = m_rows[static_cast<std::size_t>(index)];
    ExplorerTreeNode* item = nullptr;
    if (path.equalsNoCase(u"Protocols")) {
        item = row.protocolsItem;
    } else if (path.equalsNoCase(u"Components")) {
        item = row.componentsItem;
    } else if (!server->IsAdminMode()) {
        // Whole paths are compared, so for a user "kim" the path "kim" gives the user folder,
        // while "kim\Sub" gives the complete server row.
        if (!path.equalsNoCase(server->GetUserName())) {
            target.kind = BranchTarget::ServerRow;
            return target;
        }
        item = row.userItem;
    } else {
        // The row's user folders are the viewable users it was built with, each named by its user.
        if (row.userItems.empty()) {
            return target;
        }
        if (path.equalsNoCase(u"Users")) {
            target.kind = BranchTarget::Folders;
            target.folders = row.userItems;
            // "Users" names none of the folders listed, so each one must be read by the path in
            // its own record.
            target.ownPaths = true;
            return target;
        }
        for (ExplorerTreeNode* user : row.userItems) {
            if (user->record != nullptr && user->record->path.equalsNoCase(path)) {
                item = user;
            }
        }
    }
    if (item != nullptr) {
        target.kind = BranchTarget::Folders;
        target.folders.push_back(item);
    } else {
        // Reached when the row has no item for the folder named or no user folder has that path;
        // building the row again covers both.
        target.kind = BranchTarget::ServerRow;
    }
    return target;
}

std::vector<CExplorerTreeModel::FolderRead> CExplorerTreeModel::GetBranchReads(const kestrel::WideString& path,
                                                                               CQNServerConnection* server) const {
    std::vector<FolderRead> reads;
    if (server == nullptr) {
        server = m_server.get();
    }
    if (path.isEmpty() || server == nullptr) {
        return reads;
    }
    const kestrel::Ptr<CQNServerConnection> held(server);
    // A top folder can be named twice, once because the pane shows and once because it is open.
    // The check, which ignores case, keeps its document from being read twice.
    const auto add = [&](const kestrel::WideString& folder) {
        for (const FolderRead& read : reads) {
            if (read.path.equalsNoCase(folder)) {
                return;
            }
        }
        reads.push_back({held, folder});
    };
    const BranchTarget target = networkBranchOf(path, server);
    if (target.kind == BranchTarget::Folders) {
        for (const ExplorerTreeNode* folder : target.folders) {
            add(target.ownPaths ? folder->record->path : path);
        }
        return reads;
    }
    // Only a logged-on server has its row filled with folder content, so for any other there is
    // nothing to read.
    if (target.kind != BranchTarget::ServerRow || server->GetState() != CQNServerConnection::StateLoggedOn) {
        return reads;
    }
    // As buildServerTree reads them.
    if (server == m_server.get() && m_host.IsPaneVisible()) {
        if (!server->IsAdminMode()) {
            add(server->GetUserName());
        }
        add(kestrel::WideString(u"Protocols"));
        add(kestrel::WideString(u"Components"));
    }
    // The restored expansion opens these again.
    const ServerBranch& row = m_rows[static_cast<std::size_t>(rowOf(server))];
    std::vector<const ExplorerTreeNode*> tops = {row.userItem, row.protocolsItem, row.componentsItem};
    tops.insert(tops.end(), row.userItems.begin(), row.userItems.end());
    for (const ExplorerTreeNode* top : tops) {
        // The row has null pointers for folders it was built without, such as the user's own or
        // the user folders.
        if (top != nullptr && top->expanded && top->record != nullptr) {
            add(top->record->path);
        }
    }
    return reads;
}

void CExplorerTreeModel::UpdateServerTree(CQNServerConnection* server) {
    // Unlike rowOf this falls back to the server's place in the application's list, so a row still
    // holding an earlier connection object is found too.
    const int index = serverRowOf(server);
    if (index < 0) {
        return;
    }
    kestrel::guarded(kViewClass, u"UpdateServerTree", [&] {
        const std::size_t row = static_cast<std::size_t>(index);
        ChangeScope change(*this);
        ExplorerTreeNode* serverItem = m_rows[row].serverItem;
        // Noted before the refill changes it. A row with nothing below it has no expansion to
        // carry over, so the save, which clears the map, and the restore are both skipped.
        const bool filled = serverItem != nullptr && !serverItem->children.empty();
        if (filled) {
            SaveState(m_treeState);
        }
        refillServerRow(row, server);
        if (filled) {
            RestoreState(m_treeState);
        }
    });
}

bool CExplorerTreeModel::RefreshIfStampChanged() {
    if (m_kind == Network || m_server.get() == nullptr) {
        return false;
    }
    return kestrel::guarded(kViewClass, u"UpdateChanges", [&] {
        const int stamp = m_host.GetLastModifiedStamp(*m_server, m_tabName);
        // Any difference counts, a smaller stamp as well as a larger one. A tree whose stamp is
        // still -1 is rebuilt as soon as the server answers another value.
        if (stamp == m_lastModifiedStamp) {
            return false;
        }
        // The stamp just read is the one the rebuilt tree answers to.
        UpdateView(stamp);
        return true;
    });
}

int CExplorerTreeModel::IsSearchable() {
    if (m_kind != Network || m_fullyLoaded || m_rows.empty()) {
        return 0;
    }
    const auto stateOf = [](const ServerBranch& row) {
        // The live connection is asked first; the state noted in the row serves only rows without
        // a connection.
        return row.server.get() != nullptr ? row.server->GetState() : row.state;
    };
    const bool admin = m_server.get() != nullptr && m_server->IsAdminMode();
    if (m_rows.size() > 1) {
        // Two passes give a connecting server precedence: with the second row logged on and the
        // third still connecting the answer is 4, not 2. States above StateLoggedOn count in
        // neither pass.
        for (std::size_t i = 1; i < m_rows.size(); ++i) {
            if (stateOf(m_rows[i]) < CQNServerConnection::StateLoggedOn) {
                return 4;
            }
        }
        for (std::size_t i = 1; i < m_rows.size(); ++i) {
            if (stateOf(m_rows[i]) == CQNServerConnection::StateLoggedOn) {
                return 2;
            }
        }
        return admin ? 3 : 0;
    }
    if (admin) {
        return 3;
    }
    const ServerBranch& primary = m_rows.front();
    // One unread top folder is enough for 1, since a search over the loaded items would miss its
    // content.
    if (IsVirtualFolder(primary.protocolsItem) || IsVirtualFolder(primary.componentsItem) ||
        IsVirtualFolder(primary.userItem)) {
        return 1;
    }
    // Remembered only for a single server with all its top folders read, so later calls end at the
    // first test. AddNewServer and SwapServers take it back when rows change.
    m_fullyLoaded = true;
    return 0;
}

// ---- View state

kestrel::WideString CExplorerTreeModel::GenerateTreeStateMapKey(const ComponentDefStruct& record) const {
    // The other kinds show one server, where the path alone tells folders apart.
    if (m_kind != Network) {
        return record.path;
    }
    kestrel::WideString key;
    // The connection's number keeps equal paths of two servers apart: "Protocols" gives
    // "1/Protocols" on the first connection numbered and "2/Protocols" on the second.
    key.format(u"%d/%ls", connectionIdentity(record.connection.get()), record.path.c_str());
    return key;
}

void CExplorerTreeModel::SaveState(StateMap& map) const {
    if (m_kind == All) {
        return;
    }
    // The map is a snapshot: a key left over from an earlier save would open a folder again that
    // has been closed since.
    map.clear();
    if (m_firstVisible != nullptr && m_firstVisible->record != nullptr) {
        // The bits are combined because one item can have both: a first visible folder that is
        // also open ends with 4 + 2 = 6. A new key starts at 0.
        map[GenerateTreeStateMapKey(*m_firstVisible->record).c_str()] |= StateFirstVisible;
    }
    for (ExplorerTreeNode* at = GetNextItem(nullptr); at != nullptr; at = GetNextItem(at)) {
        // The walk also reaches items below closed folders, so an open folder inside a closed one
        // keeps its mark.
        if (at->expanded && isFolder(*at)) {
            map[GenerateTreeStateMapKey(*at->record).c_str()] |= StateExpanded;
        }
    }
}

void CExplorerTreeModel::RestoreState(const StateMap& map) {
    if (m_kind == All) {
        return;
    }
    kestrel::guardedCatch(kViewClass, u"RestoreState", [&] {
        ChangeScope change(*this);
        OnTreeCloseAll(false);
        ExplorerTreeNode* top = nullptr;
        for (ExplorerTreeNode* at = GetNextItem(nullptr); at != nullptr; at = GetNextItem(at)) {
            if (at->record == nullptr) {
                continue;
            }
            const auto found = map.find(GenerateTreeStateMapKey(*at->record).c_str());
            // An item without a key is left alone, and a key whose folder no longer exists is
            // simply never asked for.
            if (found == map.end()) {
                continue;
            }
            if ((found->second & StateFirstVisible) != 0) {
                top = at;
            }
            if ((found->second & StateExpanded) != 0 && isFolder(*at)) {
                // The loop takes its next step after this call, so items that opening the folder
                // puts below it are walked and matched too, and nested folders open in the same
                // pass.
                SetExpanded(at, true);
            }
        }
        // When no item has the mark, the previous first visible item is kept.
        if (top != nullptr) {
            m_firstVisible = top;
        }
    });
}

kestrel::WideString CExplorerTreeModel::SaveStateText() const {
    kestrel::WideString text(u"");
    kestrel::guardedCatch(kViewClass, u"SaveState", [&] {
        // A map of its own, so that writing the text leaves m_treeState as it is.
        StateMap map;
        SaveState(map);
        // The map's order is arbitrary; the text is kept in key order so that it reads the same.
        std::vector<std::pair<std::u16string, int>> entries(map.begin(), map.end());
        std::sort(entries.begin(), entries.end());
        kestrel::Array<kestrel::WideString> items;
        for (const auto& [key, value] : entries) {
            kestrel::WideString item;
            // The value comes first, so that a path with spaces can follow: an open "Protocols"
            // that is also the first visible item is written as "6 Protocols", and entries are
            // joined by "*".
            item.format(u"%d %ls", value, key.c_str());
            items.add(item);
        }
        text = kestrel::util::multipleStringsToSingleString(items, u"*");
    });
    return text;
}

void CExplorerTreeModel::ParseStateText(const kestrel::WideString& text, StateMap& map) {
    kestrel::Array<kestrel::WideString> items;
    // Entries are added to the map without clearing it; a key that is already there takes the new
    // value.
    kestrel::util::singleStringToMultipleStrings(text.c_str() != nullptr ? text.c_str() : u"", u"*", items, false);
    for (std::uint32_t i = 0; i < items.getSize(); ++i) {
        const char16_t* entry = items[i].c_str();
        if (entry == nullptr) {
            continue;
        }
        const char16_t* end = nullptr;
        // For "6 Protocols" the value is 6 and end points to the space behind it; the loop below
        // skips the space and leaves "Protocols" as the key.
        const int value = kestrel::util::stringToInt(entry, &end);
        // An entry that does not begin with a number is passed over, and the rest of the text is
        // still read.
        if (end == nullptr || end == entry) {
            continue;
        }
        while (*end == u' ') {
            ++end;
        }
        // A number without a path has no item to apply to.
        if (*end != 0) {
            map[end] = value;
        }
    }
}

void CExplorerTreeModel::LoadInitialState() {
    kestrel::guardedCatch(kViewClass, u"LoadInitialState", [&] {
        int index = 0;
        if (m_kind == All || m_kind == Network) {
            // The Network tree shares the text of the "All" pane. The user tab is not named in
            // these branches and keeps index 0.
            index = 3;
        } else if (m_kind == ProtocolsTab) {
            index = 1;
        } else if (m_kind == ComponentsTab) {
            index = 2;
        }
        ParseStateText(m_host.GetSavedStateText(index), m_treeState);
    });
}

// ---- Lookups

ExplorerTreeNode* CExplorerTreeModel::findItemPath(const kestrel::WideString& path, CQNServerConnection* server,
                                                   Match match) const {
    if (path.isEmpty()) {
        return nullptr;
    }
    return kestrel::guarded(kViewClass, u"findItemPath", [&]() -> ExplorerTreeNode* {
        const kestrel::WideString wanted = withoutAllPrefix(path);
        if (server == nullptr) {
            server = m_server.get();
        }
        ExplorerTreeNode* start = nullptr;
        if (m_kind != Network) {
            // A tab tree has items of its own server only, so another server is answered without a
            // search.
            if (server != m_server.get()) {
                return nullptr;
            }
            if (match == FoldersOnly && m_kind != All && wanted.equalsNoCase(m_tabName)) {
                // A folder tab shows the folder's content at its root and has no item for the
                // folder itself. The matching item of the linked All tree is the answer, and null
                // without such a tree.
                return GetTabRootItem();
            }
            start = m_roots.empty() ? nullptr : m_roots.front().get();
        } else {
            const int row = rowOf(server);
            if (row < 0) {
                return nullptr;
            }
            // The search begins at the server's row and may run on into later rows, whose records
            // fail the comparison of connections.
            start = m_rows[static_cast<std::size_t>(row)].serverItem;
        }
        if (ExplorerTreeNode* found = indexedItemPath(wanted, start, server, match)) {
            return found;
        }
        // Not among the indexed items: the walk answers, which also sees a record whose path was
        // changed in place since the index was made.
        for (ExplorerTreeNode* at = start; at != nullptr; at = GetNextItem(at)) {
            if (matchesPath(at, wanted, server, match)) {
                return at;
            }
        }
        return nullptr;
    });
}

std::u16string CExplorerTreeModel::pathKey(const kestrel::WideString& path) {
    std::u16string key(path.c_str() != nullptr ? path.c_str() : u"", path.getLength());
    for (char16_t& unit : key) {
        // Folded in the same way as the comparison in matchesPath ignores case, so paths differing
        // only in A-Z case share one key.
        unit = kestrel::foldAscii(unit);
    }
    return key;
}

const CExplorerTreeModel::PathIndex& CExplorerTreeModel::pathIndex() const {
    if (m_pathIndex.built) {
        return m_pathIndex;
    }
    std::size_t order = 0;
    for (ExplorerTreeNode* at = GetNextItem(nullptr); at != nullptr; at = GetNextItem(at), ++order) {
        if (at->parent == nullptr) {
            // Top-level items are met in row order, so the list grows by one each time and
            // rootOrders[row] holds the item's place in the walk.
            m_pathIndex.rootOrders.resize(at->row + 1, 0);
            m_pathIndex.rootOrders[at->row] = order;
        }
        if (at->record != nullptr) {
            // Entries are added as the walk meets them, so each key's list is already in walk
            // order; indexedItemPath relies on this to return the first match.
            m_pathIndex.byPath[pathKey(at->record->path)].push_back({order, at});
        }
    }
    m_pathIndex.built = true;
    return m_pathIndex;
}

ExplorerTreeNode* CExplorerTreeModel::indexedItemPath(const kestrel::WideString& wanted, const ExplorerTreeNode* start,
                                                      CQNServerConnection* server, Match match) const {
    // A change under way may have the items half made: the walk alone answers then.
    if (start == nullptr || m_changeDepth > 0) {
        return nullptr;
    }
    const PathIndex& index = pathIndex();
    const auto found = index.byPath.find(pathKey(wanted));
    // Only top-level items have a recorded place, so a deeper start cannot be served from the
    // index.
    if (found == index.byPath.end() || start->parent != nullptr || start->row >= index.rootOrders.size()) {
        return nullptr;
    }
    // Matches before the start are passed over: with server rows at places 0 and 40, a search from
    // the second row ignores an entry at place 12.
    const std::size_t from = index.rootOrders[start->row];
    for (const PathIndex::Entry& entry : found->second) {
        // Each item is checked as it is now, as the walk would check it.
        if (entry.order >= from && matchesPath(entry.node, wanted, server, match)) {
            return entry.node;
        }
    }
    return nullptr;
}

ExplorerTreeItem CExplorerTreeModel::findItemPath(const kestrel::WideString& path, const CQNServerConnection* server,
                                                  bool foldersOnly) const {
    return findItemPath(path, const_cast<CQNServerConnection*>(server), foldersOnly ? FoldersOnly : AnyItem);
}

ExplorerTreeNode* CExplorerTreeModel::findItemPathByGuid(const kestrel::WideString& guid) const {
    const kestrel::WideString wanted = withoutAllPrefix(guid);
    for (ExplorerTreeNode* at = GetNextItem(nullptr); at != nullptr; at = GetNextItem(at)) {
        // Records without a GUID are skipped, so an empty text finds nothing. The search covers
        // the rows of all servers, and the first match in the walk wins.
        if (at->record != nullptr && !at->record->guid.isEmpty() && at->record->guid.equalsNoCase(wanted)) {
            return at;
        }
    }
    return nullptr;
}

ExplorerTreeNode* CExplorerTreeModel::findItem(ExplorerTreeNode* parent, const kestrel::WideString& path) const {
    const kestrel::WideString wanted = withoutAllPrefix(path);
    for (const auto& child : childrenOf(parent)) {
        if (child->record == nullptr || child->record->isFolder) {
            // Goes down into each folder before looking at its next sibling. Folders not read yet
            // are not loaded, so an item inside one is not found.
            if (ExplorerTreeNode* found = findItem(child.get(), wanted)) {
                return found;
            }
        } else if (child->record->path.equalsNoCase(wanted)) {
            return child.get();
        }
    }
    return nullptr;
}

ExplorerTreeNode* CExplorerTreeModel::findItem(CSearchHelper& helper, bool forward, ExplorerTreeNode* start) {
    ExplorerTreeNode* candidate = nullptr;
    if (start != nullptr) {
        candidate = forward ? GetNextItem(start) : GetPrevItem(start);
    } else {
        candidate = forward ? GetNextItem(nullptr) : GetLastItem();
    }
    // Without search tokens there is nothing to match, and the neighbouring item is the answer,
    // whatever it is.
    if (helper.GetTokens().empty()) {
        return candidate;
    }
    for (; candidate != nullptr; candidate = forward ? GetNextItem(candidate) : GetPrevItem(candidate)) {
        SearchHitInfo info;
        if (candidate->record != nullptr && helper.IsSearchHit(candidate->record.get(), info)) {
            return candidate;
        }
    }
    return nullptr;
}

ExplorerTreeItem CExplorerTreeModel::FindNextSearchHit(CSearchHelper& helper, ExplorerTreeItem after,
                                                       SearchHitInfo& info) {
    // The walk starts behind the item given, so passing the last hit again moves on to the next;
    // null starts at the first item.
    for (ExplorerTreeNode* at = GetNextItem(Node(after)); at != nullptr; at = GetNextItem(at)) {
        // Reset for each item so that details noted for an item that was no hit do not mix with
        // those of the hit. Folders are passed over here, unlike in findItem.
        info = SearchHitInfo();
        if (at->record != nullptr && !at->record->isFolder && helper.IsSearchHit(at->record.get(), info)) {
            return at;
        }
    }
    return nullptr;
}

bool CExplorerTreeModel::GetChildren(ExplorerTreeNode* item, std::vector<ComponentDefStruct*>& records) {
    if (item == nullptr) {
        return false;
    }
    return kestrel::guarded(kViewClass, u"GetChildren", [&] {
        if (IsVirtualFolder(item)) {
            // Replaces the placeholder before the loop below; otherwise an unread folder would
            // give no records at all.
            LoadVirtualFolder(item);
        }
        for (const auto& child : item->children) {
            if (child->record != nullptr) {
                // Added behind whatever the caller's list already holds. The records still belong
                // to the items, so the pointers last no longer than those do.
                records.push_back(child->record.get());
            }
        }
        return true;
    });
}

void CExplorerTreeModel::GetChildrenComponents(ExplorerTreeNode* item, std::vector<ComponentDefStruct*>& records,
                                               bool recurse, bool includeFolders) const {
    for (const auto& child : childrenOf(item)) {
        // This method is const and loads nothing: an unread folder has just its placeholder, which
        // is skipped here.
        if (child->record == nullptr) {
            continue;
        }
        if (!child->record->isFolder) {
            records.push_back(child->record.get());
            continue;
        }
        if (includeFolders) {
            // A folder's record comes before those of its content, so the list follows the order
            // of the tree.
            records.push_back(child->record.get());
        }
        if (recurse) {
            GetChildrenComponents(child.get(), records, recurse, includeFolders);
        }
    }
}

bool CExplorerTreeModel::GetSelectedTreeItems(std::vector<ExplorerTreeNode*>& items) const {
    items = m_selection;
    for (const ExplorerTreeNode* item : items) {
        // Top-level items share the parent null and so count as siblings, even when they belong to
        // different servers.
        if (item->parent != items.front()->parent) {
            items.clear();
            return false;
        }
    }
    return !items.empty();
}

bool CExplorerTreeModel::GetSelectedItems(std::vector<ComponentDefStruct*>& records) const {
    records.clear();
    std::vector<ExplorerTreeNode*> items;
    if (!GetSelectedTreeItems(items)) {
        return false;
    }
    for (const ExplorerTreeNode* item : items) {
        if (item->record != nullptr) {
            records.push_back(item->record.get());
        }
    }
    // Also false when the selection is valid but holds only placeholders, which have no records.
    return !records.empty();
}

// ---- The walk

ExplorerTreeNode* CExplorerTreeModel::GetNextItem(const ExplorerTreeNode* item) const {
    if (item == nullptr) {
        return m_roots.empty() ? nullptr : m_roots.front().get();
    }
    if (!item->children.empty()) {
        return item->children.front().get();
    }
    // Climbs until a level has a further sibling. For A with children A1 and A2, followed by B,
    // the step from A2 finds no third child, goes up to A and answers B. After the last item the
    // climb passes the top level and gives null.
    for (const ExplorerTreeNode* at = item; at != nullptr; at = at->parent) {
        const auto& siblings = childrenOf(at->parent);
        if (at->row + 1 < siblings.size()) {
            return siblings[at->row + 1].get();
        }
    }
    return nullptr;
}

ExplorerTreeNode* CExplorerTreeModel::GetPrevItem(const ExplorerTreeNode* item) const {
    if (item == nullptr) {
        return nullptr;
    }
    if (item->row > 0) {
        // The exact reverse of GetNextItem: the item before B is the deepest last item below its
        // previous sibling A, not A itself. A first child is preceded by its parent, and the first
        // top-level item by null.
        return GetLastItemOnBranch(childrenOf(item->parent)[item->row - 1].get());
    }
    return item->parent;
}

ExplorerTreeNode* CExplorerTreeModel::GetLastItemOnBranch(const ExplorerTreeNode* item) const {
    if (item == nullptr) {
        item = m_roots.empty() ? nullptr : m_roots.front().get();
    }
    // An item without children is its own last item; for null the branch of the first top-level
    // item is taken.
    while (item != nullptr && !item->children.empty()) {
        item = item->children.back().get();
    }
    return const_cast<ExplorerTreeNode*>(item);
}

ExplorerTreeNode* CExplorerTreeModel::GetLastItem() const {
    return m_roots.empty() ? nullptr : m_roots.back().get();
}

kestrel::WideString CExplorerTreeModel::GenerateUniqueName(ExplorerTreeNode* parent) {
    constexpr std::uint32_t prefixLength = 10;
    if (IsVirtualFolder(parent)) {
        std::vector<ComponentDefStruct*> loaded;
        // The folder has to be read first, or a name already used in it would be proposed. The
        // records returned are not needed, only the loading.
        GetChildren(parent, loaded);
    }
    int largest = 0;
    for (const auto& child : childrenOf(parent)) {
        if (!isFolder(*child) || child->record->name.getLength() < prefixLength) {
            continue;
        }
        kestrel::WideString head;
        child->record->name.mid(0, prefixLength, head);
        if (!head.equalsNoCase(u"New Folder")) {
            continue;
        }
        // The largest number counts, not the first gap: with "New Folder2" and "New Folder7" the
        // proposal is "New Folder8", and without such folders it is "New Folder1".
        largest = std::max(largest, kestrel::util::stringToInt(child->record->name.c_str() + prefixLength));
    }
    kestrel::WideString name;
    name.format(u"New Folder%d", largest + 1);
    return name;
}

CExplorerTreeModel::OpenAction CExplorerTreeModel::ActionFor(const ComponentDefStruct* record, int how) {
    if (record == nullptr || record->isFolder) {
        return OpenNothing;
    }
    // A subprotocol is opened for 2 and inserted for 0, 1 and 3; any other protocol is opened for
    // 0, 1 and 2 and inserted for 3.
    if (record->isProtocol && (record->isSubprotocol ? how == 2 : how != 3)) {
        return OpenProtocol;
    }
    return InsertItem;
}

void CExplorerTreeModel::OnTreeCloseAll(bool wholeTree) {
    ChangeScope change(*this);
    const auto close = [](ExplorerTreeNode* item) {
        // Items without children keep their image, so components and protocols are not given the
        // folder image 0.
        if (!item->children.empty()) {
            item->expanded = false;
            item->image = item->selectedImage = 0;
        }
    };
    if (!wholeTree && !m_selection.empty()) {
        // Only the first selected item is closed; folders below it keep their own flag and appear
        // open again when it is opened.
        close(m_selection.front());
        return;
    }
    // The walk does not depend on what is open, so folders hidden inside closed ones are closed as
    // well.
    for (ExplorerTreeNode* at = GetNextItem(nullptr); at != nullptr; at = GetNextItem(at)) {
        close(at);
    }
}

kestrel::WideString CExplorerTreeModel::ToolTipOf(const ExplorerTreeNode& node) {
    const ComponentDefStruct* record = node.record.get();
    if (record == nullptr) {
        return kestrel::WideString(u"");
    }
    if (!record->isFolder) {
        return record->GetToolTipText(255);
    }
    const CQNServerConnection* server = record->connection.get();
    // A server row is a top-level item; each other folder, and the row of a logged-on server, has
    // no tip.
    if (node.parent != nullptr || record->treeItemKind != ComponentDefStruct::KindServer || server == nullptr ||
        server->GetState() == CQNServerConnection::StateLoggedOn) {
        return kestrel::WideString(u"");
    }
    constexpr std::uint32_t kTipLimit = 256;
    kestrel::WideString tip = server->GetLastError().isEmpty() ? kestrel::WideString(u"Connection failed for unknown reason!")
                                                               : server->GetLastError();
    if (tip.getLength() > kTipLimit) {
        kestrel::WideString cut;
        // A text of 300 characters is cut to 253, and the three dots bring it to exactly 256; one
        // of 256 is left whole.
        cut.assign(tip.c_str(), kTipLimit - 3);
        cut.append(u"...", 3);
        tip = cut;
    }
    return tip;
}
