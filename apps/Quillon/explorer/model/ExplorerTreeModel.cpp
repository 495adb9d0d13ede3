// CExplorerTreeModel: items, building from folder-state documents, server rows and sorting.
#include "explorer/model/ExplorerTreeModel.h"

#include <algorithm>
#include <iterator>

#include "Farwire2/XmldbSoap.h"
#include "connection/model/RemoteSoapHolder.h"
#include "document/model/GUIXMLTreeReader.h"
#include "explorer/model/XmlDBLoader.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/TextLists.h"

namespace {

// Holds an explorer tree's items in memory and fills them from folder-state documents. An unread
// folder has one placeholder child; opening it or loading all branches clears that child and calls
// BuildTree, which finds the document and lets a reader insert its items through the Sink before
// the branch is sorted. Nodes own their children, while the selection, the roots and the server
// rows only point at them, so removal goes through Delete or ClearTree. Changes run inside a
// ChangeScope, which holds back painting and tells the observer. A node's row equals its position
// among its siblings.
constexpr const char16_t* kTreeClass = u"CExplorerTreeCtrl";

// The folders of "Components" that come first, in this order.
constexpr const char16_t* kComponentsFolderOrder[] = {
    u"Data Access and Manipulation", u"Database and Application Integration", u"Analysis and Statistics",
    u"Reporting and Visualization",  u"Document Search and Analysis",          u"Chemistry",
    u"Biology",                      u"Laboratory",                            u"Imaging",
    u"Third-Party"};

// The position in kComponentsFolderOrder, or the list's length for a name not in it, which puts
// unlisted folders behind all listed ones: "Chemistry" gives 5, "Third-Party" 9 and an unlisted
// name 10.
std::size_t wellKnownFolderRank(const kestrel::WideString& name) {
    const std::size_t count = std::size(kComponentsFolderOrder);
    for (std::size_t i = 0; i < count; ++i) {
        if (name.equalsNoCase(kComponentsFolderOrder[i])) {
            return i;
        }
    }
    return count;
}

// A placeholder child has no record, so it does not count as a folder.
bool isFolderNode(const ExplorerTreeNode& node) { return node.record != nullptr && node.record->isFolder; }

bool namesInOrder(const ExplorerTreeNode& a, const ExplorerTreeNode& b) {
    using namespace kestrel::util;
    return strcmpAdvanced(a.text.c_str(), b.text.c_str(), strcmpAdvIgnoreCase | strcmpAdvNumeric) < 0;
}

// The version text without its last "."-separated part; "Unknown" when empty.
kestrel::WideString shortVersion(const kestrel::WideString& version) {
    if (version.isEmpty()) {
        return kestrel::WideString(u"Unknown");
    }
    // Cuts at the last dot only: "4.2.7" gives "4.2", while "4" has no dot and comes back whole.
    const std::uint32_t dot = version.findLast(u".");
    if (dot == kestrel::WideString::npos) {
        return version;
    }
    kestrel::WideString cut;
    version.mid(0, dot, cut);
    return cut;
}

}  // namespace

// ---- The host's defaults: the server's own answers.

void iExplorerTreeHost::GetFolderState(CQNServerConnection& server, const kestrel::WideString& path, Bytes& bytes) {
    RemoteXmldbHolder client(&server);
    client->GetFolderStateTree(path.c_str(), bytes);
}

int iExplorerTreeHost::GetLastModifiedStamp(CQNServerConnection& server, const kestrel::WideString& path) {
    RemoteXmldbHolder client(&server);
    // Stays -1 if the call leaves the stamp untouched.
    int stamp = -1;
    client->GetLastModifiedStamp(path.c_str(), stamp);
    return stamp;
}

// The redraw suspension is a member, so it begins before this body and ends after the destructor's
// body: the observer gets BeginChange and EndChange while it still holds. Scopes nest, with
// m_changeDepth counting them, and each one notifies the observer.
CExplorerTreeModel::ChangeScope::ChangeScope(CExplorerTreeModel& tree) : m_tree(tree), m_redraw(tree) {
    ++m_tree.m_changeDepth;
    // Paths indexed earlier could lead to items that this change moves or frees.
    m_tree.m_pathIndex = PathIndex();
    if (m_tree.m_observer != nullptr) {
        m_tree.m_observer->BeginChange();
    }
}

CExplorerTreeModel::ChangeScope::~ChangeScope() {
    --m_tree.m_changeDepth;
    if (m_tree.m_observer != nullptr) {
        // An exception leaving a destructor would end the program, so the observer is called under
        // a guard.
        kestrel::guardedDestructor(kTreeClass, [this] { m_tree.m_observer->EndChange(); });
    }
}

CExplorerTreeModel::CExplorerTreeModel(Kind kind, const kestrel::WideString& tabName, iExplorerTreeHost& host,
                                       iExplorerItemLookups& lookups)
    : m_kind(kind), m_tabName(tabName), m_host(host), m_lookups(lookups) {}

CExplorerTreeModel::~CExplorerTreeModel() = default;

// Only stores the connection. The roots and the bold server caption follow when ResetTree or
// updateServerHostDisplay next runs.
void CExplorerTreeModel::SetServer(CQNServerConnection* server) { m_server = kestrel::Ptr<CQNServerConnection>(server); }

// Kept as a plain pointer, so the linked tree has to outlive its use here. BuildTreeFromDocument
// fills it along with this tree.
void CExplorerTreeModel::LinkAllTree(CExplorerTreeModel* allTree) { m_allTree = allTree; }

// ---- Items

ExplorerTreeNode* CExplorerTreeModel::append(ExplorerTreeNode* parent, std::unique_ptr<ExplorerTreeNode> node) {
    node->parent = parent;
    ExplorerTreeNode* made = node.get();
    auto& siblings = childrenOf(parent);
    // Taken before the push, the old size is the new node's index: the fourth child gets row 3.
    // Delete relies on this number to find the node.
    made->row = siblings.size();
    siblings.push_back(std::move(node));
    return made;
}

// The name serves as the record's path as well, and LoadVirtualFolder later asks for the folder's
// document by that path. The item therefore has to be named just as its database folder is.
ExplorerTreeNode* CExplorerTreeModel::AddCategory(const kestrel::WideString& name, ExplorerTreeNode* parent,
                                                  CQNServerConnection* server, int folderType) {
    ChangeScope change(*this);
    auto node = std::make_unique<ExplorerTreeNode>();
    node->text = name;
    node->record = std::make_unique<ComponentDefStruct>();
    node->record->name = name;
    node->record->path = name;
    node->record->isFolder = true;
    node->record->comment = u"";
    node->record->imageIndex = 0;
    node->record->connection = kestrel::Ptr<CQNServerConnection>(server);
    node->record->treeItemKind = folderType;
    return append(parent, std::move(node));
}

ExplorerTreeNode* CExplorerTreeModel::InsertNewFolder(ExplorerTreeNode* parent, const kestrel::WideString& name,
                                                     const kestrel::WideString& path, CQNServerConnection* server) {
    ChangeScope change(*this);
    auto node = std::make_unique<ExplorerTreeNode>();
    node->text = name;
    node->record = std::make_unique<ComponentDefStruct>();
    node->record->name = name;
    node->record->path = path;
    node->record->isFolder = true;
    node->record->imageIndex = 0;
    node->record->connection = kestrel::Ptr<CQNServerConnection>(server);
    node->record->treeItemKind = ComponentDefStruct::KindNewFolder;
    node->parent = parent;
    ExplorerTreeNode* made = node.get();
    // The new folder goes to the front without sorting, so every sibling's row shifts by one and
    // all are numbered again. The raw pointer taken above stays valid, since moving the owning
    // pointer does not move the node.
    auto& siblings = childrenOf(parent);
    siblings.insert(siblings.begin(), std::move(node));
    for (std::size_t row = 0; row < siblings.size(); ++row) {
        siblings[row]->row = row;
    }
    if (parent != nullptr) {
        SetExpanded(parent, true);
    }
    return made;
}

// Adds the single child that marks a folder as unread. It has no record, and the folder is left
// closed so that the next SetExpanded reads the content.
void CExplorerTreeModel::BuildVirtualFolder(ExplorerTreeNode* item) {
    ChangeScope change(*this);
    auto placeholder = std::make_unique<ExplorerTreeNode>();
    placeholder->text = Placeholder;
    append(item, std::move(placeholder));
    item->expanded = false;
}

// Only the first child is looked at. Null and childless items give false, which lets callers pass
// branch pointers that may be null.
bool CExplorerTreeModel::IsVirtualFolder(const ExplorerTreeNode* item) {
    return item != nullptr && !item->children.empty() && item->children.front()->text.equalsNoCase(Placeholder);
}

namespace {
// Climbs from the node to the root, so the subtree's own top item counts as within it and a null
// node never does.
bool isWithin(const ExplorerTreeNode* node, const ExplorerTreeNode* subtree) {
    for (; node != nullptr; node = node->parent) {
        if (node == subtree) {
            return true;
        }
    }
    return false;
}
}  // namespace

// What points into the subtree lets go before it is freed: the selection, the top item, the rows.
void CExplorerTreeModel::Delete(ExplorerTreeNode* item) {
    if (item == nullptr) {
        return;
    }
    kestrel::guardedCatch(kTreeClass, u"Delete", [&] {
        ChangeScope change(*this);
        m_selection.erase(std::remove_if(m_selection.begin(), m_selection.end(),
                                         [&](const ExplorerTreeNode* selected) { return isWithin(selected, item); }),
                          m_selection.end());
        if (isWithin(m_firstVisible, item)) {
            m_firstVisible = nullptr;
        }
        // Loops over the addresses of the members, so that the model's own pointers are cleared
        // and not copies of them.
        for (ExplorerTreeNode** root : {&m_userRoot, &m_protocolsRoot, &m_componentsRoot}) {
            if (isWithin(*root, item)) {
                *root = nullptr;
            }
        }
        for (ServerBranch& row : m_rows) {
            for (ExplorerTreeNode** kept :
                 {&row.serverItem, &row.userItem, &row.protocolsItem, &row.componentsItem, &row.usersItem}) {
                if (isWithin(*kept, item)) {
                    *kept = nullptr;
                }
            }
            row.userItems.erase(std::remove_if(row.userItems.begin(), row.userItems.end(),
                                               [&](const ExplorerTreeNode* user) { return isWithin(user, item); }),
                                row.userItems.end());
        }
        auto& siblings = childrenOf(item->parent);
        // Copied first, because the erase frees the item. Only the siblings behind it need new
        // numbers: deleting row 2 of five turns rows 3 and 4 into 2 and 3.
        const std::size_t row = item->row;
        siblings.erase(siblings.begin() + static_cast<std::ptrdiff_t>(row));
        for (std::size_t i = row; i < siblings.size(); ++i) {
            siblings[i]->row = i;
        }
    });
}

// With an item, empties that item but keeps it; with null, empties the whole tree. The server rows
// themselves remain in both cases and only lose their item pointers.
void CExplorerTreeModel::ClearTree(ExplorerTreeNode* item) {
    ChangeScope change(*this);
    if (item != nullptr) {
        // Taking children from the back leaves no later siblings to renumber in Delete.
        while (!item->children.empty()) {
            Delete(item->children.back().get());
        }
        return;
    }
    // All plain pointers into the tree are dropped before m_roots frees the nodes they refer to.
    m_selection.clear();
    m_firstVisible = nullptr;
    m_userRoot = m_protocolsRoot = m_componentsRoot = nullptr;
    for (ServerBranch& row : m_rows) {
        row.serverItem = row.userItem = row.protocolsItem = row.componentsItem = row.usersItem = nullptr;
        row.userItems.clear();
    }
    m_roots.clear();
}

void CExplorerTreeModel::SetExpanded(ExplorerTreeNode* item, bool expanded) {
    if (item == nullptr) {
        return;
    }
    ChangeScope change(*this);
    // Reading comes first, because whether the folder may open depends on the children it ends up
    // with. An empty result leaves it closed, with the closed image.
    if (expanded && IsVirtualFolder(item)) {
        LoadVirtualFolder(item);
    }
    // A folder whose content is still to be read stays closed.
    item->expanded = expanded && !item->children.empty() && !IsVirtualFolder(item);
    if (isFolderNode(*item)) {
        item->image = item->selectedImage = item->expanded ? 1 : 0;
    }
}

// The record's path changes together with the text, since later reads take the folder's path from
// the record. Gives false when this is not the "All" tree or it has no user root yet.
bool CExplorerTreeModel::RenameUserRoot(const kestrel::WideString& userName) {
    if (m_kind != All || m_userRoot == nullptr) {
        return false;
    }
    ChangeScope change(*this);
    m_userRoot->text = userName;
    if (m_userRoot->record != nullptr) {
        m_userRoot->record->name = userName;
        m_userRoot->record->path = userName;
    }
    return true;
}

// Maps a tab's name to the top-level item that holds the same branch in the "All" tree. Other tree
// kinds, a missing server and unknown names give null.
ExplorerTreeNode* CExplorerTreeModel::GetAllTreeRoot(const kestrel::WideString& tabName) const {
    if (m_kind != All || m_server.get() == nullptr) {
        return nullptr;
    }
    if (tabName.equalsNoCase(u"Protocols")) {
        return m_protocolsRoot;
    }
    if (tabName.equalsNoCase(u"Components")) {
        return m_componentsRoot;
    }
    return tabName.equalsNoCase(m_server->GetUserName()) ? m_userRoot : nullptr;
}

// The item of the linked "All" tree that corresponds to this tab's invisible root; null for the
// server tree, the "All" tree itself and a tab without a link.
ExplorerTreeNode* CExplorerTreeModel::GetTabRootItem() const {
    if (m_allTree == nullptr || m_kind == Network || m_kind == All) {
        return nullptr;
    }
    return m_allTree->GetAllTreeRoot(m_tabName);
}

// Tab trees are only emptied here, the "All" tree also gets its three top-level categories back,
// and the server tree is rebuilt from the host's current list.
void CExplorerTreeModel::ResetTree() {
    kestrel::guarded(kTreeClass, u"ResetTree", [&] {
        ChangeScope change(*this);
        if (m_kind != Network) {
            ClearTree(nullptr);
            if (m_kind == All && m_server.get() != nullptr) {
                m_protocolsRoot = AddCategory(kestrel::WideString(u"Protocols"), nullptr, m_server.get(), ComponentDefStruct::KindCategory);
                m_componentsRoot =
                    AddCategory(kestrel::WideString(u"Components"), nullptr, m_server.get(), ComponentDefStruct::KindCategory);
                m_userRoot = AddCategory(m_server->GetUserName(), nullptr, m_server.get(),
                                         ComponentDefStruct::KindCategory);
            }
            return;
        }
        // The items go while the rows still exist, because Delete clears the pointers held in
        // m_rows. Clearing the rows first would lose the only route from here to the server items.
        for (ServerBranch& row : m_rows) {
            Delete(row.serverItem);
        }
        m_rows.clear();
        resetServersTree();
    });
}

// ---- Server rows

void CExplorerTreeModel::resetServersTree() {
    const std::vector<CQNServerConnection*> servers = m_host.GetServers();
    // Sized once before filling, so references to rows stay valid during the loop. Row i belongs
    // to entry i of the host's list, which serverRowOf depends on.
    m_rows.resize(servers.size());
    for (std::size_t i = 0; i < servers.size(); ++i) {
        createServerTreeStructure(i, servers[i]);
    }
    m_serversBuilt = true;
    m_fullyLoaded = false;
}

// Host and port must be read before the item is made, as they become its record's name and path.
// The caption is then replaced by the longer display text, while the record keeps the short form.
void CExplorerTreeModel::createServerTreeStructure(std::size_t row, CQNServerConnection* server) {
    ServerBranch& branch = m_rows[row];
    branch.server = kestrel::Ptr<CQNServerConnection>(server);
    server->GetServerHostAndPort(branch.hostAndPort);
    branch.state = server->GetState();
    branch.serverItem = AddCategory(branch.hostAndPort, nullptr, server, ComponentDefStruct::KindServer);
    updateServerHostDisplay(row);
    createServerTreeBranches(row, server);
}

// Makes the empty categories below a server item; buildServerTree gives them content. A server
// that is not logged on gets none, so its branch pointers stay null.
void CExplorerTreeModel::createServerTreeBranches(std::size_t row, CQNServerConnection* server) {
    ServerBranch& branch = m_rows[row];
    if (branch.serverItem == nullptr || server->GetState() != CQNServerConnection::StateLoggedOn) {
        return;
    }
    const bool admin = server->IsAdminMode();
    // An administrator gets no branch of their own but a "Users" item with one category for each
    // viewable user. Other users get their own branch, placed first.
    if (!admin) {
        branch.userItem =
            AddCategory(server->GetUserName(), branch.serverItem, server, ComponentDefStruct::KindCategory);
    }
    branch.protocolsItem = AddCategory(kestrel::WideString(u"Protocols"), branch.serverItem, server, ComponentDefStruct::KindCategory);
    branch.componentsItem = AddCategory(kestrel::WideString(u"Components"), branch.serverItem, server, ComponentDefStruct::KindCategory);
    if (admin) {
        branch.usersItem = AddCategory(kestrel::WideString(u"Users"), branch.serverItem, server, ComponentDefStruct::KindUsers);
        CQNServerConnection::Texts users;
        server->GetAllViewableUsers(users);
        for (std::uint32_t i = 0; i < users.getSize(); ++i) {
            branch.userItems.push_back(
                AddCategory(users[i], branch.usersItem, server, ComponentDefStruct::KindCategory));
        }
    }
}

// Expects the branches made by createServerTreeBranches, still empty. Only the current server's
// main branches are read at once, and only while the pane is visible; the others get a placeholder
// and are read when opened.
void CExplorerTreeModel::buildServerTree(std::size_t row, CQNServerConnection* server) {
    ServerBranch& branch = m_rows[row];
    server->GetServerHostAndPort(branch.hostAndPort);
    if (server == m_server.get() && m_host.IsPaneVisible()) {
        if (branch.userItem != nullptr) {
            BuildTree(server, server->GetUserName(), branch.userItem);
        }
        if (branch.protocolsItem != nullptr) {
            BuildTree(server, kestrel::WideString(u"Protocols"), branch.protocolsItem);
        }
        if (branch.componentsItem != nullptr) {
            BuildTree(server, kestrel::WideString(u"Components"), branch.componentsItem);
        }
    } else {
        for (ExplorerTreeNode* item : {branch.userItem, branch.protocolsItem, branch.componentsItem}) {
            if (item != nullptr) {
                BuildVirtualFolder(item);
                m_fullyLoaded = false;
            }
        }
    }
    if (server->IsAdminMode()) {
        // Users' folders are left unread even on the current server, so the cost of building does
        // not grow with the content of every user's folder.
        for (ExplorerTreeNode* user : branch.userItems) {
            BuildVirtualFolder(user);
            m_fullyLoaded = false;
        }
    }
}

void CExplorerTreeModel::updateServerHostDisplay(std::size_t row) {
    ServerBranch& branch = m_rows[row];
    if (branch.serverItem == nullptr || branch.server.get() == nullptr) {
        return;
    }
    CQNServerConnection& server = *branch.server;
    kestrel::WideString text;
    // With "lab:80" and version "4.2.7", an administrator named ann gets "lab:80 (4.2) - ann
    // (administrator)". A state without a case below leaves the text ending after the dash.
    text.format(u"%ls (%ls) - ", branch.hostAndPort.c_str(), shortVersion(server.GetServerVersion()).c_str());
    switch (server.GetState()) {
    case CQNServerConnection::StateConnecting:
        text += u"Connecting...";
        break;
    case CQNServerConnection::StateLoggedOn:
        text += server.GetUserName();
        if (server.IsAdminMode()) {
            text += u" (administrator)";
        }
        break;
    case CQNServerConnection::StateNotReachable:
        text += u"Failed to connect";
        break;
    case CQNServerConnection::StateNotCompatible:
        text += u"Incompatible protocol database version";
        break;
    case CQNServerConnection::StateLogOnFailed:
        text += u"Failed to login";
        break;
    default:
        break;
    }
    ChangeScope change(*this);
    branch.serverItem->text = text;
    branch.serverItem->bold = &server == m_server.get();
    // After a reconnect the row may hold another connection object than the one the item was made
    // with, so the record is brought in line.
    branch.serverItem->record->connection = branch.server;
}

void CExplorerTreeModel::cleanServerTree(std::size_t row) {
    ServerBranch& branch = m_rows[row];
    // Delete removes each user from branch.userItems, so looping over that vector itself would
    // invalidate the iteration. The copy keeps its pointers until each has been deleted.
    const std::vector<ExplorerTreeNode*> users = branch.userItems;
    for (ExplorerTreeNode* item : {branch.userItem, branch.protocolsItem, branch.componentsItem}) {
        Delete(item);
    }
    for (ExplorerTreeNode* user : users) {
        Delete(user);
    }
    Delete(branch.usersItem);
    branch.userItem = branch.protocolsItem = branch.componentsItem = branch.usersItem = nullptr;
    branch.userItems.clear();
}

// Brings a row up to date after its connection or state changed. The server item stays and only
// what is below it is replaced, so its place in the tree is kept.
void CExplorerTreeModel::refillServerRow(std::size_t row, CQNServerConnection* server) {
    ServerBranch& branch = m_rows[row];
    branch.server = kestrel::Ptr<CQNServerConnection>(server);
    branch.state = server->GetState();
    server->GetServerHostAndPort(branch.hostAndPort);
    // Old branches must go before new ones are made, or the server would show both. The row's
    // connection is already set, because the caption is built from it.
    cleanServerTree(row);
    updateServerHostDisplay(row);
    if (server->GetState() == CQNServerConnection::StateLoggedOn) {
        createServerTreeBranches(row, server);
        buildServerTree(row, server);
    }
}

// A connection made anew for an entry of the list (a reconnected server) takes that entry's row.
int CExplorerTreeModel::serverRowOf(CQNServerConnection* server) const {
    const int row = rowOf(server);
    if (row >= 0 || server == nullptr) {
        return row;
    }
    // The connection is unknown to the rows, so its position in the host's list is used instead;
    // rows were created in that order.
    const std::vector<CQNServerConnection*> servers = m_host.GetServers();
    const auto found = std::find(servers.begin(), servers.end(), server);
    const std::size_t index = static_cast<std::size_t>(found - servers.begin());
    // The list may have grown since the rows were built: with two rows, a server at index 2 gives
    // -1 and not a row that does not exist.
    return found != servers.end() && index < m_rows.size() ? static_cast<int>(index) : -1;
}

// Compares connection objects, not addresses or names, so a new connection to the same server is
// not found here. Gives -1 for no match.
int CExplorerTreeModel::rowOf(const CQNServerConnection* server) const {
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].server.get() == server) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// ---- Building

void CExplorerTreeModel::BuildTree(CQNServerConnection* server, const kestrel::WideString& path,
                                   ExplorerTreeNode* parent) {
    if (server == nullptr) {
        return;
    }
    kestrel::guarded(kTreeClass, u"BuildTree", [&] {
        m_host.OnItemsChanging();
        iExplorerTreeHost::Bytes fetched;
        const iExplorerTreeHost::Bytes* bytes = nullptr;
        // Documents handed in beforehand come first, then the loader's state, and the server is
        // asked last. A handed-in document is used up by its first match.
        for (auto at = m_fetched.begin(); at != m_fetched.end(); ++at) {
            if (at->server == server && at->path.equalsNoCase(path)) {
                // The bytes are moved out before the erase destroys their entry, and the loop is
                // left at once because the erase invalidates the iterator.
                fetched = std::move(at->bytes);
                m_fetched.erase(at);
                bytes = &fetched;
                break;
            }
        }
        if (bytes == nullptr) {
            bytes = CXmlDBLoader::GetInstance().GetXmlDBState(server, path);
        }
        // While ApplyWithDocuments runs, the server is not asked: a folder without a document gets
        // its placeholder back. With a null parent nothing is built.
        if (bytes == nullptr && m_documentsOnly) {
            // Read when it is opened, off the UI thread like the rest.
            if (parent != nullptr) {
                BuildVirtualFolder(parent);
                m_fullyLoaded = false;
            }
            return;
        }
        if (bytes == nullptr) {
            m_host.GetFolderState(*server, path, fetched);
            bytes = &fetched;
        }
        BuildTreeFromDocument(server, path, parent, *bytes);
    });
}

void CExplorerTreeModel::BuildTreeFromDocument(CQNServerConnection* server, const kestrel::WideString& path,
                                               ExplorerTreeNode* parent, const kestrel::Array<unsigned char>& bytes) {
    // Held across parsing and sorting, because the Sink's insertions open no scope of their own.
    ChangeScope change(*this);
    GUIXMLTreeBuildContext context;
    context.secondTree = &m_sink;
    context.secondTreePath = path;
    context.secondTreeItem = parent;
    context.connection = kestrel::Ptr<CQNServerConnection>(server);
    // Only a tab filling its top level has a mirror. One parse then fills both this tree and the
    // matching branch of the "All" tree; a parent within this tree leaves the other alone.
    ExplorerTreeNode* mirror = parent == nullptr ? GetTabRootItem() : nullptr;
    // The second scope is needed only with a mirror, yet must last until the method returns, which
    // a scope object inside the if block would not.
    std::unique_ptr<ChangeScope> mirrorChange;
    if (mirror != nullptr) {
        mirrorChange = std::make_unique<ChangeScope>(*m_allTree);
        context.firstTree = &m_allTree->m_sink;
        context.firstTreePath = path;
        context.firstTreeItem = mirror;
    }
    GUIXMLTreeReader reader(m_lookups);
    reader.ParseBytes(context, bytes);
    if (mirror != nullptr) {
        mirror->record->connection = context.connection;
    }
    SortBranch(parent);
}

void CExplorerTreeModel::UseDocument(CQNServerConnection* server, const kestrel::WideString& path,
                                     kestrel::Array<unsigned char> bytes) {
    // Kept until a BuildTree for the same server and path takes it; paths are matched without
    // regard to case.
    m_fetched.push_back({server, path, std::move(bytes)});
}

void CExplorerTreeModel::ApplyWithDocuments(std::vector<FolderDocument> documents, const std::function<void()>& change) {
    std::vector<FetchedDocument> before = std::move(m_fetched);
    // A moved-from vector has no guaranteed content, so it is emptied before the new documents go
    // in.
    m_fetched.clear();
    for (FolderDocument& document : documents) {
        m_fetched.push_back({document.server.get(), document.path, std::move(document.bytes)});
    }
    // Restoring in a destructor covers an exception from change() as well. Documents that were not
    // used are dropped, and those set aside before the call return.
    struct Restore {
        CExplorerTreeModel& tree;
        std::vector<FetchedDocument> kept;
        ~Restore() {
            tree.m_documentsOnly = false;
            tree.m_fetched = std::move(kept);
        }
    } restore{*this, std::move(before)};
    m_documentsOnly = true;
    change();
}

// Null stands for the top level, which in the components tab is the content of "Components". In
// the "All" and server trees that content lies below a folder of this name.
bool CExplorerTreeModel::usesFolderOrder(const ExplorerTreeNode* item) const {
    if (item == nullptr) {
        return m_kind == ComponentsTab;
    }
    return (m_kind == All || m_kind == Network) && isFolderNode(*item) && item->text.equalsNoCase(u"Components");
}

void CExplorerTreeModel::sortChildren(ExplorerTreeNode* item, bool recurse) {
    auto& children = childrenOf(item);
    const bool folderOrder = usesFolderOrder(item);
    // Folders come before other items, then the ranks decide where the folder order applies, then
    // the names. "Chemistry" (5) thus precedes "Biology" (6) against the alphabet, and unlisted
    // folders, all ranked 10, follow by name.
    const auto inOrder = [folderOrder](const std::unique_ptr<ExplorerTreeNode>& a,
                                       const std::unique_ptr<ExplorerTreeNode>& b) {
        const bool aFolder = isFolderNode(*a);
        const bool bFolder = isFolderNode(*b);
        if (aFolder != bFolder) {
            return aFolder;
        }
        if (aFolder && folderOrder) {
            const std::size_t aRank = wellKnownFolderRank(a->text);
            const std::size_t bRank = wellKnownFolderRank(b->text);
            if (aRank != bRank) {
                return aRank < bRank;
            }
        }
        return namesInOrder(*a, *b);
    };
    // A folder's document mostly lists its items in this order already: one pass tells, where the
    // sort would compare each item a dozen times to leave them where they are.
    if (!std::is_sorted(children.begin(), children.end(), inOrder)) {
        // Items that compare equal keep the order in which they were inserted.
        std::stable_sort(children.begin(), children.end(), inOrder);
    }
    // Sorting moves the owning pointers and not the nodes, so pointers held elsewhere stay good
    // while the row numbers go stale.
    for (std::size_t i = 0; i < children.size(); ++i) {
        children[i]->row = i;
    }
    if (recurse) {
        for (const auto& child : children) {
            if (!child->children.empty()) {
                sortChildren(child.get(), true);
            }
        }
    }
}

// Sorts the item's children and everything below them under one change scope; null sorts the whole
// tree.
void CExplorerTreeModel::SortBranch(ExplorerTreeNode* item) {
    ChangeScope change(*this);
    sortChildren(item, true);
}

// Does nothing for a folder that is already read, so it can be called repeatedly without reading
// the content twice.
void CExplorerTreeModel::LoadVirtualFolder(ExplorerTreeNode* item) {
    if (!IsVirtualFolder(item) || item->record == nullptr) {
        return;
    }
    ChangeScope change(*this);
    // The placeholder has to go before the content comes, since as first child it would keep the
    // folder counted as unread.
    ClearTree(item);
    BuildTree(item->record->connection.get(), item->record->path, item);
}

std::vector<ExplorerTreeNode*> CExplorerTreeModel::branchesToLoad(const ServerBranch& row) {
    // The protocols item stands for all branches of the row: without it the server was not logged
    // on when the row was built.
    if (row.protocolsItem == nullptr || row.protocolsItem->record == nullptr) {
        return {};
    }
    CQNServerConnection* server = row.protocolsItem->record->connection.get();
    if (server == nullptr || server->GetState() != CQNServerConnection::StateLoggedOn) {
        return {};
    }
    // May contain null, for instance the user item of an administrator. Callers filter with
    // IsVirtualFolder, which is false for null.
    std::vector<ExplorerTreeNode*> items = {row.protocolsItem, row.componentsItem, row.userItem};
    items.insert(items.end(), row.userItems.begin(), row.userItems.end());
    return items;
}

// Lists the folders LoadAllBranches would still read, without changing the tree. Server and path
// are the same pair by which BuildTree finds a handed-in document, so the list tells which
// documents to get for ApplyWithDocuments.
std::vector<CExplorerTreeModel::PendingFolder> CExplorerTreeModel::GetPendingBranches() const {
    std::vector<PendingFolder> pending;
    if (m_fullyLoaded) {
        return pending;
    }
    for (const ServerBranch& row : m_rows) {
        for (ExplorerTreeNode* item : branchesToLoad(row)) {
            if (IsVirtualFolder(item) && item->record != nullptr) {
                pending.push_back({item->record->connection, item->record->path, row.hostAndPort});
            }
        }
    }
    return pending;
}

void CExplorerTreeModel::LoadAllBranches() {
    if (m_fullyLoaded) {
        return;
    }
    ChangeScope change(*this);
    for (ServerBranch& row : m_rows) {
        const std::vector<ExplorerTreeNode*> items = branchesToLoad(row);
        try {
            for (ExplorerTreeNode* item : items) {
                if (IsVirtualFolder(item)) {
                    LoadVirtualFolder(item);
                }
            }
        } catch (const kestrel::Exception& error) {
            // Only the first message is passed on, and an error without text reads "because of
            // unknown reason". The host and port tell which of several servers failed.
            const kestrel::WideString reason(error.getMessageTotal() > 0 ? error.getErrorMessage(0) : u"");
            throw kestrel::Exception(u"Failed to load protocol database %ls because %ls", row.hostAndPort.c_str(),
                                     reason.isEmpty() ? u"of unknown reason" : reason.c_str());
        } catch (...) {
            throw kestrel::Exception(u"Failed to load protocol database %ls because of unknown reason",
                                     row.hostAndPort.c_str());
        }
    }
    m_fullyLoaded = true;
}

// ---- The reader's insertions

iExplorerTreeSink::Item CExplorerTreeModel::Sink::InsertItem(Item parent, const kestrel::WideString& text,
                                                             std::int32_t image, std::int32_t selectedImage,
                                                             std::unique_ptr<ComponentDefStruct> record) {
    auto node = std::make_unique<ExplorerTreeNode>();
    node->text = text;
    node->image = image;
    node->selectedImage = selectedImage;
    node->record = std::move(record);
    // A null parent adds a top-level item. Items are appended in the reader's order, and sorting
    // waits until the whole document is in.
    return m_tree.append(static_cast<ExplorerTreeNode*>(parent), std::move(node));
}

iExplorerTreeSink::Item CExplorerTreeModel::Sink::GetParentItem(Item item) {
    return item == nullptr ? nullptr : static_cast<ExplorerTreeNode*>(item)->parent;
}

ComponentDefStruct* CExplorerTreeModel::Sink::GetItemRecord(Item item) {
    return item == nullptr ? nullptr : static_cast<ExplorerTreeNode*>(item)->record.get();
}

void CExplorerTreeModel::Sink::DisplayLockStatus(Item item) {
    auto* node = static_cast<ExplorerTreeNode*>(item);
    if (node != nullptr && node->record != nullptr) {
        // Both images are set alike, so the item does not change its picture when selected.
        node->image = node->selectedImage = node->record->GetImageIndex(nullptr);
    }
}

// ---- iExplorerTree

ExplorerTreeItem CExplorerTreeModel::GetParentItem(ExplorerTreeItem item) const {
    // Null means a top-level item, but also the answer for null itself, so walks upward end in
    // either case.
    return item == nullptr ? nullptr : Node(item)->parent;
}

std::vector<ExplorerTreeItem> CExplorerTreeModel::GetChildItems(ExplorerTreeItem item) const {
    // A new list on each call: later insertions do not show in it, and its pointers dangle once
    // their items are deleted.
    std::vector<ExplorerTreeItem> items;
    for (const auto& child : childrenOf(static_cast<const ExplorerTreeNode*>(item))) {
        items.push_back(child.get());
    }
    return items;
}

ComponentDefStruct* CExplorerTreeModel::GetItemRecord(ExplorerTreeItem item) const {
    return item == nullptr ? nullptr : Node(item)->record.get();
}

bool CExplorerTreeModel::IsItemExpanded(ExplorerTreeItem item) const { return item != nullptr && Node(item)->expanded; }

int CExplorerTreeModel::GetConnectedServerCount() const {
    // The first row counts as connected whatever its state, so the result is at least 1 even
    // without rows. The others count by the state stored in the row, not by asking the server.
    int count = 1;
    for (std::size_t i = 1; i < m_rows.size(); ++i) {
        if (m_rows[i].state == CQNServerConnection::StateLoggedOn) {
            ++count;
        }
    }
    return count;
}

// ExplorerRedrawScope calls this while holding the redraw lock, which is not recursive. An
// observer must therefore not open another redraw or change scope on the same tree from here.
void CExplorerTreeModel::SetRedraw(bool on) {
    if (m_observer != nullptr) {
        m_observer->SetRedraw(on);
    }
}
