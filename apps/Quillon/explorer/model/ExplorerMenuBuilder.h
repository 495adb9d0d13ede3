// CExplorerMenuBuilder: the context menu of a right click in an explorer tree or in the flat result
// list, as plain data: which commands are offered for what was clicked, in which order, and which
// of them are greyed. The tree or list shows it and handles the chosen command itself.
#pragma once

#include <functional>
#include <vector>

#include "explorer/model/ExplorerTree.h"
#include "kestrel/BaseString.h"

class CQNServerConnection;
struct ComponentDefStruct;

// The commands of the explorer's context menus, and those the pane's tab menu and buttons send to
// the same handler.
namespace ExplorerMenuIds {
constexpr int CollapseAll = 32793;
constexpr int Delete = 32794;
constexpr int NewFolder = 32795;
constexpr int Export = 32798;
constexpr int Open = 32799;
constexpr int Move = 32801;
constexpr int Import = 32804;
constexpr int ImportFolder = 32805;
constexpr int InspectWebService = 32810;
constexpr int CreateProtocolLink = 32811;
constexpr int ScheduleProtocol = 32812;
constexpr int MailComponentTo = 32854;  // the pane's "Mail Selected Component" button
constexpr int MailTo = 32855;
constexpr int AddToProtocol = 32856;
constexpr int Help = 32858;
constexpr int ShowVersions = 32895;
constexpr int Rename = 32899;
constexpr int Locate = 32900;
constexpr int Refresh = 32932;
// The tab menu's.
constexpr int TabCollapseAll = 33681;
constexpr int TabImport = 33682;
constexpr int TabImportFolder = 33683;
constexpr int TabNewFolder = 33684;
constexpr int TabRefresh = 33685;
constexpr int RemoveDatabase = 33811;
constexpr int MakePrivateVersion = 33812;
constexpr int DiscardPrivateVersions = 33813;
constexpr int ChangeOwner = 33814;
constexpr int RemoveOwnerAccessOnly = 33815;
constexpr int SetActiveServer = 33816;
constexpr int ChangeLoginUser = 33822;
constexpr int RemoveUser = 33823;
constexpr int MakePublic = 33824;
constexpr int AddDatabase = 33825;
constexpr int AdministratorMode = 33826;
constexpr int SetOwnerAccessOnly = 33830;
constexpr int FindUsage = 104;
constexpr int ContributeToExchange = 111;
// 300 + n: publication endpoint n of the primary server.
constexpr int FirstEndpoint = 300;
}  // namespace ExplorerMenuIds

// One entry of a context menu: a command (id not 0) or a separator.
struct ExplorerMenuItem {
    int id = 0;
    kestrel::WideString text;
    bool enabled = true;
    bool separator = false;
    // The item a double click on the menu's owner would run; shown in bold.
    bool isDefault = false;
    // A picture: "exchange" for the exchange item; an endpoint's icon as BMP bytes.
    kestrel::WideString picture;
    std::vector<unsigned char> icon;
};

// The items of a popup menu in order.
class ExplorerMenu {
public:
    // The explorer's popup "TREECONTEXT" as its resource holds it: "Delete..." alone.
    static ExplorerMenu TreeContext();
    // The menu of a pane's tab ("TABCONTEXT"): "Import...", "Import Folder...", "New Folder",
    // "Collapse All", "Refresh"; without the first three over a read-only protocol database and in
    // the Network pane, which offers "Add Protocol Database..." first instead.
    static ExplorerMenu TabContext(bool readOnlyDatabase, bool networkPane);

    const std::vector<ExplorerMenuItem>& Items() const { return m_items; }
    int Count() const { return static_cast<int>(m_items.size()); }
    ExplorerMenuItem& At(int position) { return m_items.at(static_cast<std::size_t>(position)); }
    // Inserts before the position (at the end past it).
    void Insert(int position, ExplorerMenuItem item);
    void DeleteAt(int position);
    // The first item of the command goes; false when there is none.
    bool DeleteCommand(int id);
    ExplorerMenuItem* Find(int id);
    const ExplorerMenuItem* Find(int id) const;
    // Doubled separators, and those at the start or the end, go.
    void RemoveExtraSeparators();
    // The texts in order, "-" for a separator, "(x)" after a greyed item, "*" before the default.
    kestrel::WideString Describe() const;

private:
    std::vector<ExplorerMenuItem> m_items;
};

class CExplorerMenuBuilder {
public:
    // What a tree's menu asks of the tree window: its selected items (empty when they lie under
    // different parents), and making the clicked item the selection (null: none selected).
    struct TreeSelection {
        std::function<std::vector<ExplorerTreeItem>()> selected;
        std::function<void(ExplorerTreeItem)> selectOnly;
    };

    // For a tree; a missing tree or menu throws "Invalid arguments to instantiate CExplorerMenuBuilder!".
    CExplorerMenuBuilder(iExplorerTree* tree, TreeSelection selection, ExplorerMenu* menu);
    // For the flat result list.
    explicit CExplorerMenuBuilder(ExplorerMenu* menu);

    // Every command the menus built here offer, each as an item of its own id (the publication
    // endpoints' as many as a server may register); inserting any other throws.
    static const std::vector<int>& OfferedCommands();

    // A click on an item of the tree.
    void BuildContextMenuForTreeView(ExplorerTreeItem item);
    // A click on empty space of the tree.
    void BuildGeneralContextMenuForTreeView();
    // The selected records of the flat list.
    void BuildContextMenuForFlatView(const std::vector<ComponentDefStruct*>& records);

    void BuildMenuForMultiSel(const std::vector<ExplorerTreeItem>& items);
    void BuildMenuForFolder(ComponentDefStruct* folder, ExplorerTreeItem item);
    void BuildMenuForServerFolder(CQNServerConnection* server);
    void BuildMenuForComponent(ComponentDefStruct* record);

    bool AnySpecialFolders(const std::vector<ExplorerTreeItem>& items) const;
    static bool AnyPackageComponent(const std::vector<ComponentDefStruct*>& records);

private:
    void InsertMenuItem(int position, int id, const char16_t* text, bool enabled = true);
    void InsertSeparator(int position);
    // Appends at the running position.
    void Add(int id, const char16_t* text, bool enabled = true);
    void AddSeparator();
    void AddWebServiceItem(ComponentDefStruct& folder, ExplorerTreeItem item);
    bool InTreeNotTab() const { return m_treeView && m_tree != nullptr && !m_tree->IsTabTree(); }

    bool m_treeView = false;
    iExplorerTree* m_tree = nullptr;
    TreeSelection m_selection;
    ExplorerMenu* m_menu = nullptr;
    int m_position = 0;
};
