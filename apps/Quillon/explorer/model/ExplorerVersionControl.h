// CExplorerVersionControl: an explorer tree's version commands (lock, publish and revert over the
// selection, the versions dialog of one item), the refresh of items after version changes, their
// lock images, and the owner and owner-access changes. The version rules are the tree's
// CComponentVersionMgr's.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "browser/model/ComponentVersionMgr.h"
#include "document/model/ExplorerEvent.h"
#include "explorer/model/ExplorerTree.h"
#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

class CExplorerTreeModel;
class CQNServerConnection;
class CXmldbSoap;
class iExplorerPrompter;
struct ComponentDefStruct;
struct ExplorerTreeNode;

// What the commands ask of the pane around the tree.
class iExplorerVersionHost {
public:
    virtual ~iExplorerVersionHost() = default;
    // Hands the event to every pane (the main frame's explorer event handler).
    virtual void PostEvent(const ExplorerEvent& event) = 0;
    // The pane's refresh of its tab, which shows the database's state again.
    virtual void RefreshTab() = 0;
    // The versions dialog on the manager, modal.
    virtual void ShowVersions(CComponentVersionMgr& versions) = 0;
    // The tree that shows the same items as this one (a folder tab's All tab, the All tab's folder
    // tab of the branch); null for none.
    virtual CExplorerTreeModel* GetLinkedTree(const kestrel::WideString& /*branch*/) { return nullptr; }
    // An item's images changed (its lock image).
    virtual void OnItemImageChanged(ExplorerTreeNode* /*item*/) {}
    virtual ExplorerPaneId GetPaneId() { return nullptr; }
};

class CExplorerVersionControl {
public:
    // Actions of DoVersionControl: the check-in, check-out and undo-check-out commands.
    enum Action { Publish = 0, Lock = 1, Revert = 2 };
    static constexpr int kMaxListedRefusals = 10;

    CExplorerVersionControl(CExplorerTreeModel& tree, iExplorerPrompter& prompter, iExplorerVersionHost& host);

    // The command over the selection, which must share one parent: a single component or protocol,
    // or every component and protocol in and below the selected items.
    void DoVersionControl(int action);
    // The action on each record it can be done to; one refresh and one event for all of them, or
    // one report of the items the user may not write.
    void DoVersionControl(const std::vector<ComponentDefStruct*>& records, int action, ExplorerTreeNode* item);
    // The versions dialog of one item, its versions loaded first (the tab refreshed and the item
    // looked up again while they do not load, at most three times).
    void DoVersions(ComponentDefStruct* record, ExplorerTreeNode* item);
    // The record (and the item of the linked tree) takes the manager's committed state; the lock
    // images and the event follow.
    void AdaptVersionControlChanges(ComponentDefStruct& record, ExplorerTreeNode* item, bool postEvent);
    void DisplayLockStatus(ExplorerTreeNode* item, const kestrel::WideString& iconName);
    void DisplayLockStatus(const ComponentDefStruct& record);
    // The new owner chosen for the server's user names and the one collected component (null for
    // several); empty when the user cancels.
    using OwnerChooser =
        std::function<kestrel::WideString(const kestrel::Array<kestrel::WideString>& users, const ComponentDefStruct* single)>;
    // The administrator's change of the owner of every component in and below the items (which
    // share one parent); several components are confirmed first. Failures are collected, the
    // branch rebuilt and their texts thrown together after the event.
    void ChangeOwner(const std::vector<ExplorerTreeNode*>& items, const OwnerChooser& choose);
    // The question before several components change owner; empty when none of them may be
    // changed.
    static kestrel::WideString OwnerChangeQuestion(const std::vector<ComponentDefStruct*>& records,
                                                   const kestrel::WideString& owner);
    // Put back into the record when the server refuses it.
    void ChangeComponentOwner(CXmldbSoap& database, ComponentDefStruct* record, const kestrel::WideString& owner);
    // The administrator's switch of the flag over every qualifying protocol in and below the items.
    void ChangeOwnerAccessOnly(const std::vector<ExplorerTreeNode*>& items, bool set);
    void ChangeOwnerAccessOnly(CXmldbSoap& database, ComponentDefStruct& record, bool set);
    // A protocol used as a component, not a package's, whose flag is not the wanted state.
    static bool QualifiesForOwnerAccess(const ComponentDefStruct& record, bool set);

    CComponentVersionMgr& GetVersionMgr();

private:
    ExplorerEvent makeEvent(int code, const ComponentDefStruct& record) const;
    static CQNServerConnection* adminServerOf(const std::vector<ExplorerTreeNode*>& items);
    std::vector<ComponentDefStruct*> componentsUnder(const std::vector<ExplorerTreeNode*>& items);
    bool applyAction(int action);
    void updateLinkedTree(const ComponentDefStruct& record);

    CExplorerTreeModel& m_tree;
    iExplorerPrompter& m_prompter;
    iExplorerVersionHost& m_host;
    std::unique_ptr<CComponentVersionMgr> m_versions;
};
