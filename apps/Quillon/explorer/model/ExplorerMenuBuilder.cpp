// CExplorerMenuBuilder: what a right click in an explorer tree or the flat list offers, built from
// the item's kind, the tree's kind and the server's and the item's rules.
#include "explorer/model/ExplorerMenuBuilder.h"

#include <algorithm>
#include <utility>

#include "connection/model/ComponentDefStruct.h"
#include "connection/model/PublicationEndpoints.h"
#include "connection/model/ServerConnection.h"
#include "connection/model/ServerList.h"
#include "explorer/model/ExplorerText.h"
#include "explorer/model/ExplorerUtils.h"
#include "kestrel/Array.h"
#include "kestrel/Constants.h"
#include "kestrel/Throw.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"

namespace {

// Menus are assembled as plain item lists in a caller-owned ExplorerMenu: a public build method
// looks at what was clicked and hands on to the builder for a folder, a server folder, a component
// or a multiple selection. These share one running position, which each insertion moves on, so the
// order of the Add calls is the order on screen. The tree's menu is expected to arrive holding the
// single "Delete..." of TreeContext, which a builder either drops or keeps as its first item.
// Commands that a rule excludes are left out or greyed, depending on the rule.
constexpr const char16_t* kMenuBuilderClass = u"CExplorerMenuBuilder";

namespace ids = ExplorerMenuIds;

// For callers that cannot go on without a server: a record that has no connection ends in a throw
// here, so the reference returned is never null.
CQNServerConnection& recordServer(const ComponentDefStruct& record) {
    if (record.connection.get() == nullptr) {
        kestrel::throwNullDereference();
    }
    return *record.connection.get();
}

bool isOlder(const CQNServerConnection& server) { return server.IsBackwardSupport(); }
// Both a read-only database and an older server count as not writable. The folder menu tells them
// apart: read-only leaves the changing commands out, while an older server shows most of them
// greyed.
bool isWritable(const CQNServerConnection& server) { return !server.IsXMLDBReadOnly() && !isOlder(server); }

// Below "Protocols" or "Components", on any server.
bool inSharedArea(const ComponentDefStruct& record) { return record.GetItemKind() < ComponentDefStruct::ItemOther; }

bool startsWithProtocols(const kestrel::WideString& path) {
    return explorertext::StartsNoCase(path, kestrel::WideString(u"Protocols"));
}

// The owner-access-only rule as the menus ask it: no such flag, or the owner is the user.
bool ownerMayUse(const ComponentDefStruct& record, const CQNServerConnection& server) {
    // Without the flag the owner's name is not looked at. With it, only a record whose owner
    // matches the server's user name passes, administrator mode or not.
    return !record.ownerAccessOnly || explorertext::SameName(record.owner, server.GetUserName());
}

// Used as a component: every component, and a protocol that is used as one.
bool hasComponentFlag(const ComponentDefStruct& record) { return !record.isProtocol || record.isSubprotocol; }

// Compares addresses, so the argument has to be the connection object itself and not another one
// to the same server.
bool isPrimary(const CQNServerConnection& server) {
    // The application's first server; none throws as the list says.
    return CQNServerList::GetInstance().GetServerConnection(0).get() == &server;
}

}  // namespace

// ---- ExplorerMenu

ExplorerMenu ExplorerMenu::TreeContext() {
    // The tree builders count on this one item at position 0: the multiple selection keeps it and
    // inserts behind it, the others remove it before adding their own "Delete".
    ExplorerMenu menu;
    ExplorerMenuItem item;
    item.id = ids::Delete;
    item.text = u"Delete...";
    menu.m_items.push_back(std::move(item));
    return menu;
}

ExplorerMenu ExplorerMenu::TabContext(bool readOnlyDatabase, bool networkPane) {
    ExplorerMenu menu;
    // Appends straight to the list, so these ids do not pass the check against OfferedCommands
    // that InsertMenuItem makes.
    const auto add = [&menu](int id, const char16_t* text) {
        ExplorerMenuItem item;
        item.id = id;
        item.text = text;
        menu.m_items.push_back(std::move(item));
    };
    if (networkPane) {
        add(ids::AddDatabase, u"Add Protocol Database...");
    } else if (!readOnlyDatabase) {
        add(ids::TabImport, u"Import...");
        add(ids::TabImportFolder, u"Import Folder...");
        add(ids::TabNewFolder, u"New Folder");
    }
    add(ids::TabCollapseAll, u"Collapse All");
    add(ids::TabRefresh, u"Refresh");
    return menu;
}

void ExplorerMenu::Insert(int position, ExplorerMenuItem item) {
    // Clamps the position into 0..Count(): with three items, -1 inserts at 0 and 7 inserts at 3.
    // An iterator outside that range would be undefined behaviour.
    const int at = position < 0 ? 0 : (position > Count() ? Count() : position);
    m_items.insert(m_items.begin() + at, std::move(item));
}

void ExplorerMenu::DeleteAt(int position) {
    // A position outside the list is ignored, so an empty menu can be passed through without a
    // check by the caller.
    if (position >= 0 && position < Count()) {
        m_items.erase(m_items.begin() + position);
    }
}

bool ExplorerMenu::DeleteCommand(int id) {
    for (auto it = m_items.begin(); it != m_items.end(); ++it) {
        // Separators are passed over because their id stays 0 and says nothing about a command.
        if (!it->separator && it->id == id) {
            // Erasing invalidates the iterator, so the loop must end here; a second item with the
            // same id would stay.
            m_items.erase(it);
            return true;
        }
    }
    return false;
}

// The pointer leads into the vector: the next insertion or removal can invalidate it, so it should
// be used at once and not kept.
ExplorerMenuItem* ExplorerMenu::Find(int id) {
    for (ExplorerMenuItem& item : m_items) {
        if (!item.separator && item.id == id) {
            return &item;
        }
    }
    return nullptr;
}

// Dropping const is harmless here, as the other overload only searches and the result is const
// again.
const ExplorerMenuItem* ExplorerMenu::Find(int id) const { return const_cast<ExplorerMenu*>(this)->Find(id); }

void ExplorerMenu::RemoveExtraSeparators() {
    std::vector<ExplorerMenuItem> kept;
    for (ExplorerMenuItem& item : m_items) {
        // A separator is kept only behind a command. For example "-, A, -, -, B, -" becomes "A, -,
        // B, -" in this loop, and the loop below takes the last one off.
        if (item.separator && (kept.empty() || kept.back().separator)) {
            continue;
        }
        kept.push_back(std::move(item));
    }
    while (!kept.empty() && kept.back().separator) {
        kept.pop_back();
    }
    m_items = std::move(kept);
}

kestrel::WideString ExplorerMenu::Describe() const {
    kestrel::WideString text;
    for (const ExplorerMenuItem& item : m_items) {
        // The bar goes in front of every entry but the first, which gives texts such as "*Open|Add
        // To Protocol(x)|-|Delete".
        if (!text.isEmpty()) {
            text += u"|";
        }
        if (item.separator) {
            text += u"-";
            continue;
        }
        if (item.isDefault) {
            text += u"*";
        }
        text += item.text;
        if (!item.enabled) {
            text += u"(x)";
        }
    }
    return text;
}

// ---- CExplorerMenuBuilder

CExplorerMenuBuilder::CExplorerMenuBuilder(iExplorerTree* tree, TreeSelection selection, ExplorerMenu* menu)
    : m_treeView(true), m_tree(tree), m_selection(std::move(selection)), m_menu(menu) {
    // The tree methods use both pointers without checking them again, so this is the place where
    // null has to be stopped. The builder stores the pointers only; tree and menu must outlive it.
    if (tree == nullptr || menu == nullptr) {
        throw kestrel::Exception(u"Invalid arguments to instantiate CExplorerMenuBuilder!");
    }
}

// Leaves m_treeView false and m_tree null, which makes InTreeNotTab false and drops "Move" in
// favour of "Locate". The methods that ask the tree directly need the other constructor.
CExplorerMenuBuilder::CExplorerMenuBuilder(ExplorerMenu* menu) : m_menu(menu) {
    if (menu == nullptr) {
        throw kestrel::Exception(u"Invalid arguments to instantiate CExplorerMenuBuilder!");
    }
}

const std::vector<int>& CExplorerMenuBuilder::OfferedCommands() {
    // Filled once, on the first call, and shared by all builders. A command that a menu is to
    // offer must be entered here first, or InsertMenuItem throws for it.
    static const std::vector<int> offered = [] {
        std::vector<int> ids{ids::AddDatabase, ids::CollapseAll, ids::Refresh, ids::Import, ids::ImportFolder,
                             ids::NewFolder, ids::Delete, ids::Export, ids::Rename, ids::Move, ids::ChangeOwner,
                             ids::RemoveOwnerAccessOnly, ids::SetOwnerAccessOnly, ids::MakePrivateVersion,
                             ids::MakePublic, ids::DiscardPrivateVersions, ids::InspectWebService,
                             ids::ChangeLoginUser, ids::RemoveDatabase, ids::SetActiveServer, ids::AdministratorMode,
                             ids::AddToProtocol, ids::Open, ids::ShowVersions, ids::MailTo, ids::ContributeToExchange,
                             ids::FindUsage, ids::Locate, ids::CreateProtocolLink, ids::ScheduleProtocol, ids::Help,
                             ids::TabImport, ids::TabImportFolder, ids::TabNewFolder, ids::TabCollapseAll,
                             ids::TabRefresh};
        // Both ends are included, so an endpoint's id is accepted up to and including kLastMenuId.
        for (int endpoint = CPublicationEndpoints::kFirstMenuId; endpoint <= CPublicationEndpoints::kLastMenuId; ++endpoint) {
            ids.push_back(endpoint);
        }
        return ids;
    }();
    return offered;
}

void CExplorerMenuBuilder::InsertMenuItem(int position, int id, const char16_t* text, bool enabled) {
    const std::vector<int>& offered = OfferedCommands();
    // Checked before anything is inserted, so a refused command leaves the menu and the running
    // position as they were.
    if (std::find(offered.begin(), offered.end(), id) == offered.end()) {
        throw kestrel::Exception(u"The explorer's menus offer no command %d", id);
    }
    ExplorerMenuItem item;
    item.id = id;
    item.text = text;
    item.enabled = enabled;
    m_menu->Insert(position, std::move(item));
    // The position moves on from the one asked for, not from the clamped one in Insert. Callers
    // must stay within Count(), otherwise m_position no longer stands right behind the new item.
    m_position = position + 1;
}

void CExplorerMenuBuilder::InsertSeparator(int position) {
    ExplorerMenuItem item;
    item.separator = true;
    m_menu->Insert(position, std::move(item));
    m_position = position + 1;
}

void CExplorerMenuBuilder::Add(int id, const char16_t* text, bool enabled) { InsertMenuItem(m_position, id, text, enabled); }

void CExplorerMenuBuilder::AddSeparator() { InsertSeparator(m_position); }

void CExplorerMenuBuilder::BuildGeneralContextMenuForTreeView() {
    kestrel::guarded(kMenuBuilderClass, u"BuildGeneralContextMenuForTreeView", [&] {
        if (m_selection.selectOnly) {
            // Empty space was clicked, so the selection is cleared first; the function is optional
            // and is tested before the call.
            m_selection.selectOnly(nullptr);
        }
        // Removes the item the popup came with by its place, not by its id. It must happen before
        // the first Add, which would put a new item at 0.
        m_menu->DeleteAt(0);
        m_position = 0;
        if (!m_tree->IsTabTree()) {
            Add(ids::AddDatabase, u"Add Protocol Database...");
            Add(ids::CollapseAll, u"Collapse All");
            Add(ids::Refresh, u"Refresh");
            return;
        }
        Add(ids::CollapseAll, u"Collapse All");
        // The import and folder commands need one definite tab server that is not read-only; a tab
        // that shows all branches gets just "Collapse All" and "Refresh".
        if (!m_tree->ShowsAllBranches()) {
            AddSeparator();
            const CQNServerConnection* server = m_tree->GetTabServer();
            if (server != nullptr && !server->IsXMLDBReadOnly()) {
                Add(ids::Import, u"Import...");
                Add(ids::ImportFolder, u"Import Folder...");
                Add(ids::NewFolder, u"New Folder...");
            }
        }
        Add(ids::Refresh, u"Refresh");
    });
}

void CExplorerMenuBuilder::BuildContextMenuForTreeView(ExplorerTreeItem item) {
    kestrel::guarded(kMenuBuilderClass, u"BuildContextMenuForTreeView", [&] {
        if (item == nullptr) {
            return;
        }
        std::vector<ExplorerTreeItem> selected = m_selection.selected ? m_selection.selected() : std::vector<ExplorerTreeItem>();
        // With nothing reported as selected, the clicked item becomes the selection. The local
        // list stays empty, so the single-item path below is taken.
        if (selected.empty() && m_selection.selectOnly) {
            m_selection.selectOnly(item);
        }
        // From two items on, the whole selection decides the menu. With one or none it is built
        // for the clicked item, whatever the list held.
        if (selected.size() >= 2) {
            BuildMenuForMultiSel(selected);
            return;
        }
        ComponentDefStruct* record = m_tree->GetItemRecord(item);
        // The builders below take their rules from the record's server, and recordServer would
        // throw in the folder's case, so such an item is left out here.
        if (record == nullptr || record->connection.get() == nullptr) {
            return;
        }
        if (record->isFolder) {
            BuildMenuForFolder(record, item);
        } else {
            BuildMenuForComponent(record);
        }
    });
}

void CExplorerMenuBuilder::BuildMenuForFolder(ComponentDefStruct* folder, ExplorerTreeItem item) {
    kestrel::guarded(kMenuBuilderClass, u"BuildMenuForFolder", [&] {
        // The popup's own "Delete..." goes before anything is added. Done later, this could remove
        // the "Delete" inserted below, as both carry the same id and the first match goes.
        m_menu->DeleteCommand(ids::Delete);
        m_position = 0;
        CQNServerConnection& server = recordServer(*folder);
        const bool readOnly = server.IsXMLDBReadOnly();
        const bool writable = isWritable(server);
        // The folder's type picks one of four layouts: server folder, users folder, root or
        // package folder, and ordinary folder at the end. Each of the first three returns early.
        const int type = CExplorerUtils::FindTreeFolderType(m_tree, folder, &server, item);
        if (type == ServerFolder) {
            BuildMenuForServerFolder(&server);
            return;
        }
        if (type == UsersFolder) {
            Add(ids::Refresh, u"Refresh");
            return;
        }
        // Root and package folders themselves are not offered for renaming, moving or deleting;
        // import, export and new folders work on what lies below them.
        if (type == RootFolder || type == PackageFolder) {
            if (!readOnly) {
                // Inside the read-only check, writable comes down to "not an older server": the
                // item is shown in any case and greyed on an older one.
                Add(ids::Import, u"Import...", writable);
                Add(ids::ImportFolder, u"Import Folder...", writable);
            }
            Add(ids::Export, u"Export Folder...");
            if (!readOnly) {
                Add(ids::NewFolder, u"New Folder...", writable);
            }
            if (type == RootFolder) {
                AddSeparator();
                Add(ids::Refresh, u"Refresh");
            }
            AddWebServiceItem(*folder, item);
            return;
        }
        if (!readOnly) {
            Add(ids::Rename, u"Rename", !isOlder(server));
            Add(ids::Move, u"Move");
            Add(ids::Delete, u"Delete");
            if (InTreeNotTab() && server.IsAdminMode()) {
                Add(ids::ChangeOwner, u"Change Owner...");
                Add(ids::RemoveOwnerAccessOnly, u"Remove Owner Access Only");
                Add(ids::SetOwnerAccessOnly, u"Set Owner Access Only");
            }
        }
        // Over a read-only database nothing stands before this separator, so the menu begins with
        // it until RemoveExtraSeparators is run.
        AddSeparator();
        if (!readOnly) {
            Add(ids::Import, u"Import...", writable);
            Add(ids::ImportFolder, u"Import Folder...", writable);
        }
        Add(ids::Export, u"Export Folder...");
        if (!readOnly) {
            Add(ids::NewFolder, u"New Folder...", writable);
        }
        AddWebServiceItem(*folder, item);
        // A folder gets all three commands at once, whereas a single component gets those that fit
        // its lock state.
        if (writable && inSharedArea(*folder)) {
            AddSeparator();
            Add(ids::MakePrivateVersion, u"Make Private Version");
            Add(ids::MakePublic, u"Make Public");
            Add(ids::DiscardPrivateVersions, u"Discard Private Versions");
        }
    });
}

void CExplorerMenuBuilder::AddWebServiceItem(ComponentDefStruct& folder, ExplorerTreeItem item) {
    CQNServerConnection& server = recordServer(folder);
    // These two tests need only the record and its server and come before the search through the
    // folder's children.
    if (isOlder(server) || !startsWithProtocols(folder.path)) {
        return;
    }
    std::vector<ComponentDefStruct*> leaves;
    // The item appears only for a folder with leaf children on a server whose publication server
    // is empty. The list of leaves is a by-product of the call and is not used further.
    if (CExplorerUtils::FolderHasLeafChildren(m_tree, item, leaves) && server.GetNBPublicationServer().isEmpty()) {
        AddSeparator();
        Add(ids::InspectWebService, u"Inspect Web Service");
    }
}

// Appends at the running position without resetting it or removing the popup's item;
// BuildMenuForFolder has done both before it calls this.
void CExplorerMenuBuilder::BuildMenuForServerFolder(CQNServerConnection* server) {
    kestrel::guarded(kMenuBuilderClass, u"BuildMenuForServerFolder", [&] {
        if (server == nullptr) {
            kestrel::throwNullDereference();
        }
        const int state = server->GetState();
        const bool connected = state == CQNServerConnection::StateLoggedOn;
        // One command id serves two texts. While connecting, "Change Login User..." is shown
        // greyed; logged on, it is enabled if the server requires authentication; in every other
        // state it reads "Reconnect..." and is enabled.
        if (state == CQNServerConnection::StateConnecting || connected) {
            Add(ids::ChangeLoginUser, u"Change Login User...", server->RequiresAuthentication() && connected);
        } else {
            Add(ids::ChangeLoginUser, u"Reconnect...");
        }
        const bool primary = CQNServerList::GetInstance().IsPrimary(server);
        Add(ids::RemoveDatabase, u"Remove Protocol Database", !primary);
        // The id is shared here too: on the primary server the item is "Change Active Server..."
        // and always enabled, on another one it needs a logged-on server that is not older.
        if (!primary) {
            Add(ids::SetActiveServer, u"Set as Active Server", connected && !isOlder(*server));
        } else {
            Add(ids::SetActiveServer, u"Change Active Server...");
        }
        if (InTreeNotTab() && server->IsClientAdmin(true)) {
            Add(ids::AdministratorMode, server->IsAdminMode() ? u"Disable Administrator Mode" : u"Enable Administrator Mode",
                !isOlder(*server));
        }
        AddSeparator();
        Add(ids::Refresh, u"Refresh");
    });
}

void CExplorerMenuBuilder::BuildMenuForComponent(ComponentDefStruct* record) {
    kestrel::guarded(kMenuBuilderClass, u"BuildMenuForComponent", [&] {
        // The flat list passes its record in without checking it, so null, folders and records
        // without a server are turned away here, with the menu left as it is.
        if (record == nullptr || record->isFolder || record->connection.get() == nullptr) {
            return;
        }
        CQNServerConnection& server = *record->connection.get();
        const bool primary = isPrimary(server);
        const bool older = isOlder(server);
        const bool readOnly = server.IsXMLDBReadOnly();
        const bool package = record->IsPackageOwned();

        // In administrator mode another user's area is every branch but the shared two and the
        // user's own.
        bool otherUsersArea = false;
        if (server.IsAdminMode()) {
            kestrel::WideString branch = CExplorerUtils::GetBranchName(m_tree, record->path, &server);
            // When the tree names no branch, the first part of the record's path stands in for it.
            // An empty path leaves the branch empty, which then counts as another user's area
            // unless the user name matches.
            if (branch.isEmpty()) {
                const std::vector<kestrel::WideString> names = CExplorerUtils::ParsePathName(record->path);
                branch = names.empty() ? kestrel::WideString() : names.front();
            }
            otherUsersArea = !branch.equalsNoCase(kestrel::WideString(u"Protocols")) &&
                             !branch.equalsNoCase(kestrel::WideString(u"Components")) &&
                             !explorertext::SameName(branch, server.GetUserName());
        }
        m_position = 0;
        const bool canAdd = !older && !otherUsersArea;
        const bool canOpen = server.CanOpen(record, -1);
        // The order decides the default: whatever is used as a component starts with "Add To
        // Protocol", a protocol that is not starts with "Open". A plain component gets no "Open"
        // at all.
        if (hasComponentFlag(*record)) {
            Add(ids::AddToProtocol, u"Add To Protocol", canAdd);
            if (record->isProtocol) {
                Add(ids::Open, u"Open", canOpen);
            }
        } else {
            Add(ids::Open, u"Open", canOpen);
            Add(ids::AddToProtocol, u"Add To Protocol", canAdd);
        }
        // Position 0 holds the first item added above, as the popup's "Delete..." was pushed down.
        // It becomes the default even when greyed, for example "*Add To Protocol(x)".
        m_menu->At(0).isDefault = true;
        AddSeparator();
        // Has to come before the "Delete" added below, which has the same id. In the flat list the
        // item is already gone and the call does nothing.
        m_menu->DeleteCommand(ids::Delete);
        // Sets the position to the end, so that from here on m_position - 1 is the item just
        // added; the icon and picture lines below depend on it.
        m_position = m_menu->Count();

        bool added = false;
        const bool canDelete = server.CanDelete(record, true);
        const bool canModify = server.CanModify(record);
        // A package's item gets this group only if it can be deleted. Any other item gets it even
        // when canDelete is false, and then shows "Delete" greyed.
        if (!readOnly && (canDelete || !package)) {
            Add(ids::Rename, u"Rename", canModify && !older);
            if (m_treeView) {
                Add(ids::Move, u"Move", canModify);
            }
            Add(ids::Delete, u"Delete", canDelete);
            added = true;
        }
        if (InTreeNotTab() && !readOnly && server.IsAdminMode() && !package) {
            // For a protocol used as a component the flag steers all three: with owner access only
            // set, just "Remove Owner Access Only" is enabled; without it, the other two are.
            if (record->isProtocol && hasComponentFlag(*record)) {
                Add(ids::ChangeOwner, u"Change Owner...", !record->ownerAccessOnly);
                Add(ids::RemoveOwnerAccessOnly, u"Remove Owner Access Only", record->ownerAccessOnly);
                Add(ids::SetOwnerAccessOnly, u"Set Owner Access Only", !record->ownerAccessOnly);
            } else {
                Add(ids::ChangeOwner, u"Change Owner...");
            }
            added = true;
        }
        // If neither group was added, the separator behind the opening items is still the last
        // entry, and a second one would double it.
        if (added) {
            AddSeparator();
        }
        const bool ownerMay = ownerMayUse(*record, server);
        Add(ids::ShowVersions, u"Show Versions...", !older && ownerMay);
        if (!older && !readOnly && inSharedArea(*record) && !package) {
            // A locked record can be made public or its private versions discarded; an unlocked
            // one can only be given a private version.
            if (record->IsLocked()) {
                Add(ids::MakePublic, u"Make Public", canModify);
                Add(ids::DiscardPrivateVersions, u"Discard Private Versions", canModify);
            } else {
                Add(ids::MakePrivateVersion, u"Make Private Version", canModify);
            }
        }
        AddSeparator();
        Add(ids::MailTo, u"Mail To...", canOpen && ownerMay);
        Add(ids::Export, u"Export...", canOpen && ownerMay);

        CPublicationEndpoints& endpoints = server.GetPublicationEndpoints();
        if (primary && !package && endpoints.GetEndpointTotal() > 0) {
            kestrel::Array<kestrel::WideString> matching;
            endpoints.GetMatchingEndpointIds(record->path.c_str(), matching);
            for (std::uint32_t i = 0; i < matching.getSize(); ++i) {
                PublishInfo info;
                // An id without an endpoint is skipped. Otherwise the command id is 300 plus the
                // endpoint's index, so index 2 gives 302, and it must lie in the range entered in
                // OfferedCommands.
                if (endpoints.GetEndpoint(matching[i].c_str(), info)) {
                    Add(ids::FirstEndpoint + info.index, info.name.c_str());
                    m_menu->At(m_position - 1).icon = info.icon;
                }
            }
        }
        if (record->isProtocol && !package && !server.GetNBExchangeServerHost().isEmpty()) {
            Add(ids::ContributeToExchange, u"Contribute to Exchange...");
            m_menu->At(m_position - 1).picture = u"exchange";
        }
        Add(ids::FindUsage, u"Find Usage");
        if (!m_treeView) {
            Add(ids::Locate, u"Locate");
        }
        // Links and schedules are for protocols not used as components, on the primary server and
        // not an older one.
        if (!hasComponentFlag(*record) && primary && !older) {
            // The separator depends on the path alone. For a protocol outside "Protocols" the link
            // item follows "Find Usage" in the same group.
            if (startsWithProtocols(record->path)) {
                AddSeparator();
                if (server.GetNBPublicationServer().isEmpty()) {
                    Add(ids::InspectWebService, u"Inspect Web Service");
                }
            }
            Add(ids::CreateProtocolLink, u"Create Protocol Link...");
            // All three must hold: the server has scheduled tasks, the user's permissions include
            // scheduling, and the log-on is not an integrated one. Otherwise the item is missing,
            // not greyed.
            if (server.HasScheduledTasks() &&
                server.GetPermissionSet().find(kestrel::WideString(VLT_ScheduleJobsPermission)) !=
                    server.GetPermissionSet().end() &&
                !server.IsIntegratedLogOn()) {
                Add(ids::ScheduleProtocol, u"Schedule Protocol...");
            }
        }
        AddSeparator();
        Add(ids::Help, u"Help");
    });
}

void CExplorerMenuBuilder::BuildMenuForMultiSel(const std::vector<ExplorerTreeItem>& items) {
    kestrel::guarded(kMenuBuilderClass, u"BuildMenuForMultiSel", [&] {
        // One server, users or root folder in the selection is enough to reduce the menu to
        // "Refresh".
        if (AnySpecialFolders(items)) {
            InsertMenuItem(0, ids::Refresh, u"Refresh");
            m_menu->DeleteCommand(ids::Delete);
            return;
        }
        std::vector<ComponentDefStruct*> records;
        std::vector<ExplorerTreeItem> folders;
        CExplorerUtils::GetAllComponentsRecursive(m_tree, items, records, folders);
        bool readOnly = false;
        bool packageFolder = false;
        for (ExplorerTreeItem folder : folders) {
            ComponentDefStruct* record = m_tree->GetItemRecord(folder);
            if (record == nullptr) {
                continue;
            }
            // A single read-only server or package folder settles it for the whole selection; a
            // record without a connection does not count as read-only.
            readOnly = readOnly || (record->connection.get() != nullptr && record->connection->IsXMLDBReadOnly());
            packageFolder = packageFolder || CExplorerUtils::FindTreeFolderType(m_tree, record, record->connection.get(),
                                                                                 folder) == PackageFolder;
        }
        for (const ComponentDefStruct* record : records) {
            readOnly = readOnly || (record->connection.get() != nullptr && record->connection->IsXMLDBReadOnly());
        }
        if (readOnly || packageFolder) {
            // Inserted behind the popup's "Delete...", which is then removed, so "Export To
            // Folder..." remains as the only item.
            InsertMenuItem(1, ids::Export, u"Export To Folder...");
            m_menu->DeleteCommand(ids::Delete);
            return;
        }
        // The first component found, or else the first folder, stands for the whole selection: its
        // server's mode and age and its own area decide the items below.
        ComponentDefStruct* reference = !records.empty() ? records.front()
                                        : !folders.empty() ? m_tree->GetItemRecord(folders.front())
                                                           : nullptr;
        if (reference == nullptr) {
            return;
        }
        CQNServerConnection& server = recordServer(*reference);
        const bool movable = !AnyPackageComponent(records);
        // Here the popup's "Delete..." stays and is only greyed when a package's component is
        // among the records.
        if (ExplorerMenuItem* remove = m_menu->Find(ids::Delete)) {
            remove->enabled = movable;
        }
        // Position 1 is right behind the "Delete..." that was kept at 0.
        m_position = 1;
        Add(ids::Move, u"Move", movable);
        Add(ids::Export, u"Export To Folder...");
        if (InTreeNotTab() && server.IsAdminMode() && movable) {
            Add(ids::ChangeOwner, u"Change Owner...");
            Add(ids::RemoveOwnerAccessOnly, u"Remove Owner Access Only");
            Add(ids::SetOwnerAccessOnly, u"Set Owner Access Only");
        }
        if (!isOlder(server) && inSharedArea(*reference) && movable) {
            AddSeparator();
            Add(ids::MakePrivateVersion, u"Make Private Version");
            Add(ids::MakePublic, u"Make Public");
            Add(ids::DiscardPrivateVersions, u"Discard Private Versions");
        }
    });
}

void CExplorerMenuBuilder::BuildContextMenuForFlatView(const std::vector<ComponentDefStruct*>& records) {
    kestrel::guarded(kMenuBuilderClass, u"BuildContextMenuForFlatView", [&] {
        m_menu->DeleteCommand(ids::Delete);
        m_position = 0;
        if (records.empty()) {
            return;
        }
        // A single record gets the full component menu, in its flat form because m_treeView is
        // false.
        if (records.size() == 1) {
            BuildMenuForComponent(records.front());
            return;
        }
        const CQNServerConnection* first = records.front()->connection.get();
        bool spread = false;
        for (const ComponentDefStruct* record : records) {
            // Compares each record's server with the first one's. With servers A, A, B the result
            // is true, and both "Delete" and "Export To Folder..." are greyed.
            spread = spread || record->connection.get() != first;
        }
        // Only the first record's server is asked: if it is missing or read-only, "Delete" is left
        // out.
        if (first != nullptr && !first->IsXMLDBReadOnly()) {
            Add(ids::Delete, u"Delete", !AnyPackageComponent(records) && !spread);
        }
        Add(ids::Export, u"Export To Folder...", !spread);
    });
}

bool CExplorerMenuBuilder::AnySpecialFolders(const std::vector<ExplorerTreeItem>& items) const {
    return kestrel::guarded(kMenuBuilderClass, u"AnySpecialFolders", [&] {
        for (ExplorerTreeItem item : items) {
            ComponentDefStruct* record = m_tree->GetItemRecord(item);
            if (record == nullptr || !record->isFolder) {
                continue;
            }
            const int type = CExplorerUtils::FindTreeFolderType(m_tree, record, record->connection.get(), item);
            // Package folders are not counted here; BuildMenuForMultiSel looks for them itself and
            // offers an export instead of "Refresh".
            if (type == ServerFolder || type == UsersFolder || type == RootFolder) {
                return true;
            }
        }
        return false;
    });
}

bool CExplorerMenuBuilder::AnyPackageComponent(const std::vector<ComponentDefStruct*>& records) {
    for (const ComponentDefStruct* record : records) {
        // Null entries are passed over, and an empty list gives false, so a selection of folders
        // without components counts as movable.
        if (record != nullptr && record->IsPackageOwned()) {
            return true;
        }
    }
    return false;
}
