// CExplorerVersionCommands: the version commands of an explorer pane's tree ("Make Private
// Version", "Make Public", "Discard Private Versions", "Show Versions..."), with their questions
// and refusals in message boxes and the versions dialog, for the pane's command table to call.
#pragma once

#include <functional>

#include "explorer/model/ExplorerMenuBuilder.h"
#include "explorer/model/ExplorerVersionControl.h"
#include "explorer/ui/ExplorerDialogPrompter.h"
#include "explorer/ui/VersionDLG.h"

class QWidget;

class CExplorerVersionCommands : public iExplorerVersionHost {
public:
    // What the pane supplies: the hand-out of events (the main frame's explorer event handler),
    // its tab's refresh, the tree of the same items, the repaint of an item, its own identity and
    // what the versions dialog does with a version.
    struct Hooks {
        std::function<void(const ExplorerEvent&)> post;
        std::function<void()> refreshTab;
        std::function<CExplorerTreeModel*(const kestrel::WideString& branch)> linkedTree;
        std::function<void(ExplorerTreeNode*)> imageChanged;
        ExplorerPaneId pane = nullptr;
        VersionDLG::Actions versionActions;
    };

    CExplorerVersionCommands(CExplorerTreeModel& tree, QWidget* parent, Hooks hooks);

    // How the program opens a version of a database item (a protocol into a window of its own, a
    // component into the active protocol); installed at start-up. The versions dialog's Open
    // uses it unless the pane gives its own.
    using VersionOpener = std::function<void(const ComponentDefStruct& item, int version)>;
    static void SetVersionOpener(VersionOpener opener);
    // The comparison of two stored versions of the manager's protocol in a comparison window;
    // false, with the reason told, when a version does not load or is no protocol.
    static bool CompareVersions(CComponentVersionMgr& versions, int newer, int older, QWidget* parent);

    // Runs one of the seven commands over the tree's selection (ExplorerMenuIds: the four version
    // commands and the administrator's three owner commands); false for another command. A
    // failure is reported as the designer's windows report them.
    bool OnCommand(int command);
    CExplorerVersionControl& GetVersionControl() { return m_control; }

    // ---- iExplorerVersionHost
    void PostEvent(const ExplorerEvent& event) override;
    void RefreshTab() override;
    void ShowVersions(CComponentVersionMgr& versions) override;
    CExplorerTreeModel* GetLinkedTree(const kestrel::WideString& branch) override;
    void OnItemImageChanged(ExplorerTreeNode* item) override;
    ExplorerPaneId GetPaneId() override { return m_hooks.pane; }

private:
    CExplorerTreeModel& m_tree;
    QWidget* m_parent;
    Hooks m_hooks;
    CExplorerDialogPrompter m_prompter;
    CExplorerVersionControl m_control;
};
