// CExplorerVersionCommands: the tree's version commands with the designer's dialogs.
#include "explorer/ui/ExplorerVersionCommands.h"

#include "dialogs/ui/ClientErrorReport.h"
#include "explorer/model/ExplorerTreeModel.h"

CExplorerVersionCommands::CExplorerVersionCommands(CExplorerTreeModel& tree, QWidget* parent, Hooks hooks)
    : m_tree(tree), m_parent(parent), m_hooks(std::move(hooks)), m_prompter(parent), m_control(tree, m_prompter, *this) {}

bool CExplorerVersionCommands::OnCommand(int command) {
    switch (command) {
        case kMakePrivateVersion:
            catchForWindow(u"CExplorerTreeCtrl", u"OnCheckOut",
                           [&] { m_control.DoVersionControl(CExplorerVersionControl::Lock); });
            return true;
        case kMakePublic:
            catchForWindow(u"CExplorerTreeCtrl", u"OnCheckIn",
                           [&] { m_control.DoVersionControl(CExplorerVersionControl::Publish); });
            return true;
        case kDiscardPrivateVersions:
            catchForWindow(u"CExplorerTreeCtrl", u"OnUndoCheckOut",
                           [&] { m_control.DoVersionControl(CExplorerVersionControl::Revert); });
            return true;
        case kShowVersions:
            catchForWindow(u"CExplorerTreeCtrl", u"OnShowVersions", [&] {
                std::vector<ExplorerTreeNode*> selected;
                if (!m_tree.GetSelectedTreeItems(selected) || selected.size() != 1 ||
                    selected.front()->record == nullptr || selected.front()->record->isFolder) {
                    return;
                }
                m_control.DoVersions(selected.front()->record.get(), selected.front());
            });
            return true;
        default:
            return false;
    }
}

void CExplorerVersionCommands::PostEvent(const ExplorerEvent& event) {
    if (m_hooks.post) {
        m_hooks.post(event);
    }
}

void CExplorerVersionCommands::RefreshTab() {
    if (m_hooks.refreshTab) {
        m_hooks.refreshTab();
    } else {
        m_tree.UpdateView(-1);
    }
}

void CExplorerVersionCommands::ShowVersions(CComponentVersionMgr& versions) {
    ShowVersionsDialog(versions, m_parent, m_hooks.versionActions);
}

CExplorerTreeModel* CExplorerVersionCommands::GetLinkedTree(const kestrel::WideString& branch) {
    return m_hooks.linkedTree ? m_hooks.linkedTree(branch) : nullptr;
}

void CExplorerVersionCommands::OnItemImageChanged(ExplorerTreeNode* item) {
    if (m_hooks.imageChanged) {
        m_hooks.imageChanged(item);
    }
}
