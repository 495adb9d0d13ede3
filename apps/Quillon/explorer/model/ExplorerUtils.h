// CExplorerUtils: what an explorer item is (folder types, branches, areas, path names) and the
// rules that guard renaming, overwriting and moving items, with their refusal texts.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <vector>

#include "explorer/model/ExplorerTree.h"
#include "kestrel/BaseString.h"

class CQNServerConnection;
class iExplorerPrompter;
struct ComponentDefStruct;

// Folder types kept in a record's treeItemKind; NoFolderType is never stored as a result.
enum TreeFolderType : int {
    ServerFolder = 0,
    UsersFolder = 1,
    RootFolder = 2,
    PackageFolder = 3,
    CustomFolder = 4,
    NoFolderType = 5,
};

// Why a move or delete of an item was refused; the refusal dialog words each code.
enum OpFailureReason : int {
    MoveExclusiveOwner = 0,
    MovePrivateVersions = 1,
    MovePackageItem = 2,
    OverwritePackageItem = 3,
    OverwriteExclusiveOwner = 4,
    OverwritePrivateVersions = 5,
    DeletePackageFolder = 6,
    DeleteExclusiveOwner = 7,
    DeletePackageItem = 8,
    DeletePrivateVersions = 9,
    NoPermission = 10,
};

// What a move or a deletion keeps over its items: whether several items are concerned, the show
// flags of the refusal codes, whether the database changed, and where the user is asked.
struct CExplorerOpState {
    bool several = false;
    bool changed = false;
    std::map<int, bool> show;
    iExplorerPrompter* prompter = nullptr;

    // The show flag of the code, true when the code is new.
    bool& ShowFlag(int code) { return show.try_emplace(code, true).first->second; }
};

// One deletion: the tree and the first item's server.
struct CExplorerDeleteState : CExplorerOpState {
    iExplorerTree* tree = nullptr;
    CQNServerConnection* server = nullptr;
};

// One move: the trees, the source server (the first item's) and the target folder with its server.
struct CExplorerMoveState : CExplorerOpState {
    iExplorerTree* sourceTree = nullptr;
    iExplorerTree* targetTree = nullptr;
    CQNServerConnection* sourceServer = nullptr;
    CQNServerConnection* targetServer = nullptr;
    ExplorerTreeItem targetItem = nullptr;
    ComponentDefStruct* targetRecord = nullptr;
    std::vector<ComponentDefStruct*> items;
    bool crossServer = false;
    bool validate = false;
    bool cancel = false;
    bool overwriteAll = false;
};

class CExplorerUtils {
public:
    using DeleteState = CExplorerDeleteState;
    using MoveState = CExplorerMoveState;

    // ---- Classification and paths (ExplorerUtils.cpp). Missing arguments give the neutral answer.
    static int FindTreeFolderType(const iExplorerTree* tree, ComponentDefStruct* item, CQNServerConnection* server,
                                  ExplorerTreeItem treeItem);
    static bool IsServerFolder(const iExplorerTree* tree, ExplorerTreeItem treeItem);
    static bool IsSpecialFolder(const iExplorerTree* tree, ComponentDefStruct* item, CQNServerConnection* server,
                                ExplorerTreeItem treeItem);
    static bool IsNotCustomSubFolder(const iExplorerTree* tree, ExplorerTreeItem treeItem);
    // A package-owned item lies somewhere below.
    static bool IsVeltraneSubFolder(const iExplorerTree* tree, ExplorerTreeItem treeItem);
    // The records of every non-folder selected or below a selected folder, and every folder
    // selected or below.
    static void GetAllComponentsRecursive(const iExplorerTree* tree, const std::vector<ExplorerTreeItem>& selection,
                                          std::vector<ComponentDefStruct*>& records,
                                          std::vector<ExplorerTreeItem>& folders);
    static void GetFolderContentsRecursive(const iExplorerTree* tree, ExplorerTreeItem treeItem,
                                           std::vector<ComponentDefStruct*>& records,
                                           std::vector<ExplorerTreeItem>& folders);
    static bool FolderHasLeafChildren(const iExplorerTree* tree, ExplorerTreeItem treeItem,
                                      std::vector<ComponentDefStruct*>& records);
    // False, with the failure logged, when the tree cannot tell.
    static bool IsFolderExpanded(const iExplorerTree* tree, ExplorerTreeItem treeItem);
    // The names of a path split at "\" (or "/" when it holds no "\"); a final separator stays on
    // the last name.
    static std::vector<kestrel::WideString> ParsePathName(const kestrel::WideString& path);
    static kestrel::WideString GetBranchName(const iExplorerTree* tree, ExplorerTreeItem treeItem);
    static kestrel::WideString GetBranchName(const iExplorerTree* tree, const kestrel::WideString& path,
                                             CQNServerConnection* server);
    static bool IsInPublicTab(const kestrel::WideString& path, CQNServerConnection* server);
    static bool IsInPrimaryTab(const kestrel::WideString& path, CQNServerConnection* server);
    // The tree of the user (0), Protocols (1) and Components (2) panes that shows the path, and the
    // path rewritten for it; null when that pane is missing.
    static iExplorerTree* FindPrimaryTree(const kestrel::WideString& path, const std::array<iExplorerTree*, 3>& panes,
                                          kestrel::WideString& rewritten);
    // "LockGreen" when the private versions are the login user's, else "LockRed"; empty for an item
    // without private versions.
    static kestrel::WideString GetLockOverlayKind(const ComponentDefStruct& item);
    // The registered owner equals the text (A-Z folded; empty equals only empty).
    static bool IsOwnedBy(const ComponentDefStruct& item, const kestrel::WideString& owner);

    // ---- Item rules (ExplorerUtilsRules.cpp). Refusals are told through the prompter.
    static bool ValidateRename(ComponentDefStruct* item, const kestrel::WideString& name, const iExplorerTree* tree,
                               iExplorerPrompter& prompter);
    static bool IsFolderNameValid(const kestrel::WideString& name);
    static bool CheckCanOverwrite(const ComponentDefStruct* existing, int& code);
    // False when the target's server is not the primary one and its validation rule 0 covers the
    // path.
    static bool IsActionSecuritySafe(CQNServerConnection* server, const kestrel::WideString& path);
    static void GetSecurityUnsageMessage(const kestrel::WideString& operation, const kestrel::WideString& server,
                                         kestrel::WideString& message);
    // When the server's rule covers the item, its latest version is fetched and validated (the
    // validator reports its findings itself).
    static void ValidateSingleItem(CQNServerConnection* server, const ComponentDefStruct& item, int ruleId);
    // Shows the refusal while show is set; show becomes false once the user chose "OK to All".
    static void InformOpFailure(const kestrel::WideString& operation, int code, const ComponentDefStruct& item,
                                bool several, bool& show, iExplorerPrompter& prompter);

    // ---- Deletion (ExplorerDelete.cpp). Server failures pass on, with changed already set.
    // What deletion asks of the application: whether a path is a template protocol, and the
    // removal of a server from the designer (with its explorer's listing run again). Unset, no
    // item is a template and no server is removed.
    struct DeleteServices {
        std::function<bool(const kestrel::WideString& path)> isTemplateProtocol;
        std::function<void(CQNServerConnection* server, iExplorerTree* tree)> removeServer;
    };
    static void SetDeleteServices(DeleteServices services);
    // Deletes the items (folders with what they hold) on their servers, asking as the selection
    // needs; refusals of single items are told and the rest goes on. False when nothing ran.
    static bool DoDelete(iExplorerTree* tree, const std::vector<ComponentDefStruct*>& items, bool& changed,
                         iExplorerPrompter& prompter);
    static bool DoDeleteFolder(ComponentDefStruct* folder, DeleteState& state, bool ask);
    static bool DoDeleteComponent(ComponentDefStruct* item, DeleteState& state, bool ask, bool single);

    // ---- Moves (ExplorerMove.cpp). Server failures pass on, with changed already set.
    // Moves the items into the folder of the target tree item, on its server (across servers the
    // latest version is copied and the source stays). False when the move did not run.
    static bool DoMove(iExplorerTree* sourceTree, const std::vector<ComponentDefStruct*>& items, iExplorerTree* targetTree,
                       ExplorerTreeItem targetItem, bool& changed, iExplorerPrompter& prompter);
    static bool CanMove(MoveState& state);
    static bool DoMoveComponent(ComponentDefStruct* item, const kestrel::WideString& targetPath, MoveState& state);
    static bool DoMoveFolder(ComponentDefStruct* folder, const kestrel::WideString& targetPath, MoveState& state);
    static bool ConfirmOverwrite(const ComponentDefStruct& moved, const ComponentDefStruct& existing, MoveState& state);
};
