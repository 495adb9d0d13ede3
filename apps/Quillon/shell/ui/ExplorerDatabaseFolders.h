// CExplorerDatabaseFolders: the main window's explorer trees as the save dialog browses them and as
// the protocol templates are found in them.
#pragma once

#include "dialogs/model/SaveDialogBrowsing.h"
#include "shell/model/QNTemplates.h"

class CExplorerTreeModel;
class CMainFrame;

// Each folder comes from the pane whose tree holds it, so that the dialog shows what the explorer
// shows. A pane that is not made yet has no folders. UI thread.
class CExplorerDatabaseFolders : public savedialog::iDatabaseFolders, public iProtocolsTree {
public:
    explicit CExplorerDatabaseFolders(CMainFrame& frame) : m_frame(frame) {}

    // ---- savedialog::iDatabaseFolders
    const ComponentDefStruct* FindItemPath(const kestrel::WideString& path) override;
    const ComponentDefStruct* FindItemPathByGuid(const kestrel::WideString& guid) override;
    bool GetChildren(int pane, CQNServerConnection* connection, const kestrel::WideString& folder,
                     std::vector<const ComponentDefStruct*>& items) override;
    bool HasServersTree() override;
    bool IsFolderNameValid(const kestrel::WideString& name) override;
    const ComponentDefStruct* FolderCreated(CQNServerConnection* connection, const kestrel::WideString& parent,
                                            const kestrel::WideString& folder) override;

    // ---- iProtocolsTree (the "Protocols" pane's tree)
    bool HasFolder(const char16_t* path) override;
    int CountChildComponents(const char16_t* path) override;
    const ComponentDefStruct* FindItem(const char16_t* path) override;
    void GetChildren(const char16_t* path, kestrel::Array<const ComponentDefStruct*>& items) override;

private:
    // The tree of the pane (0 the user's, 1 "Protocols", 2 "Components", 3 "All", 4 the servers');
    // null for none.
    CExplorerTreeModel* treeOf(int pane) const;

    CMainFrame& m_frame;
};
