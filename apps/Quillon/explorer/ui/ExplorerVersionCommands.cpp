// CExplorerVersionCommands: the tree's version commands with the designer's dialogs.
#include "explorer/ui/ExplorerVersionCommands.h"

#include "appframe/MessageBox.h"
#include "appframe/Text.h"
#include "compare/ui/ProtocolDiffHelper.h"
#include "connection/model/ServerConnection.h"
#include "dialogs/ui/ChangeOwnerDlg.h"
#include "dialogs/ui/ClientErrorReport.h"
#include "explorer/model/ExplorerTreeModel.h"
#include "kestrel/iComponentInfo.h"

namespace {

namespace ids = ExplorerMenuIds;

// Runs the version and owner commands of an explorer tree and supplies the windows they need.
// OnCommand reads the tree's selection where a command needs it here and passes the work to
// m_control, which was given this object as its host and reaches the pane through the overrides at
// the end. Those overrides forward to the pane's hooks, and a hook left empty has a fallback or
// does nothing. ShowVersions completes the dialog's actions from the program-wide opener kept here
// and from CompareVersions.
CExplorerVersionCommands::VersionOpener& versionOpener() {
    static CExplorerVersionCommands::VersionOpener opener;
    return opener;
}

// Plain text is forced because the message contains item paths and server names, and Qt's
// automatic detection would render anything resembling markup as formatting.
void showVersionError(QWidget* parent, const kestrel::WideString& text) {
    appframe::MessageBox box(QString(), appframe::toQString(text), QMessageBox::Ok, appframe::MessageIcon::Error);
    box.setTextFormat(Qt::PlainText);
    box.exec(parent);
}

}  // namespace

// Replaces the opener for every pane at once. With an empty function, ShowVersions leaves the
// dialog's open action unset unless the pane brings its own.
void CExplorerVersionCommands::SetVersionOpener(VersionOpener opener) { versionOpener() = std::move(opener); }

// Loads and checks both versions before anything is compared, and stops at the first one that
// fails. Index 0 is the newer side and index 1 the older, in the numbers, the loaded objects and
// the titles alike.
bool CExplorerVersionCommands::CompareVersions(CComponentVersionMgr& versions, int newer, int older, QWidget* parent) {
    const ComponentDefStruct& item = versions.Item();
    // The connection is dereferenced for the error text and handed to the comparison, so it has to
    // be tested before either.
    if (item.connection.get() == nullptr) {
        return false;
    }
    kestrel::WideString path;
    versions.GetCompFullName(path);
    kestrel::Ptr<kestrel::iComponentInfo> sides[2];
    const int numbers[2] = {newer, older};
    for (int side = 0; side < 2; ++side) {
        // A load that reports success but leaves no object counts as a failure too, since the next
        // step calls into the object.
        if (!versions.LoadVersionFromDB(numbers[side], 0, sides[side]) || sides[side].get() == nullptr) {
            kestrel::WideString server;
            item.connection->GetServerHostAndPort(server);
            kestrel::WideString text;
            text.format(u"Unable to load protocol %ls - version %d from the protocol database %ls", path.c_str(),
                        numbers[side], server.c_str());
            showVersionError(parent, text);
            return false;
        }
        // Checked inside the loop, so when the newer version is a regular component the older one
        // is not loaded at all.
        if (sides[side]->findAs(kestrel::iProtocolInfo::Tag()) == nullptr) {
            kestrel::WideString text;
            text.format(u"Protocol comparison can only be used for protocols and for subprotocol components. version "
                        u"%i of '%ls' is a regular component.",
                        numbers[side], path.c_str());
            showVersionError(parent, text);
            return false;
        }
    }
    // For the path Lib\Wash with versions 7 and 4, the titles are "Lib\Wash;7" and "Lib\Wash;4".
    kestrel::WideString firstTitle;
    firstTitle.format(u"%ls;%d", path.c_str(), newer);
    kestrel::WideString secondTitle;
    secondTitle.format(u"%ls;%d", path.c_str(), older);
    kestrel::WideString error;
    if (!CProtocolDiffHelper::CompareProtocols(sides[0].get(), firstTitle.c_str(), sides[1].get(), secondTitle.c_str(),
                                               item.connection.get(), 0, &error)) {
        // The comparison can fail without giving a text; the caller then gets false and no empty
        // box appears.
        if (!error.isEmpty()) {
            showVersionError(parent, error);
        }
        return false;
    }
    return true;
}

// m_control receives the prompter and this object by reference, so m_prompter must stay declared
// before it.
CExplorerVersionCommands::CExplorerVersionCommands(CExplorerTreeModel& tree, QWidget* parent, Hooks hooks)
    : m_tree(tree), m_parent(parent), m_hooks(std::move(hooks)), m_prompter(parent), m_control(tree, m_prompter, *this) {}

// True means that the command belongs to this class, not that it changed something: Show Versions
// with two items selected does nothing and still returns true.
bool CExplorerVersionCommands::OnCommand(int command) {
    switch (command) {
        case ids::MakePrivateVersion:
            catchForWindow(u"CExplorerTreeCtrl", u"OnCheckOut",
                           [&] { m_control.DoVersionControl(CExplorerVersionControl::Lock); });
            return true;
        case ids::MakePublic:
            catchForWindow(u"CExplorerTreeCtrl", u"OnCheckIn",
                           [&] { m_control.DoVersionControl(CExplorerVersionControl::Publish); });
            return true;
        case ids::DiscardPrivateVersions:
            catchForWindow(u"CExplorerTreeCtrl", u"OnUndoCheckOut",
                           [&] { m_control.DoVersionControl(CExplorerVersionControl::Revert); });
            return true;
        case ids::ShowVersions:
            catchForWindow(u"CExplorerTreeCtrl", u"OnShowVersions", [&] {
                std::vector<ExplorerTreeNode*> selected;
                // Needs exactly one selected node, with a record that is not a folder. The size is
                // tested before front(), which must not be called on an empty vector.
                if (!m_tree.GetSelectedTreeItems(selected) || selected.size() != 1 ||
                    selected.front()->record == nullptr || selected.front()->record->isFolder) {
                    return;
                }
                m_control.DoVersions(selected.front()->record.get(), selected.front());
            });
            return true;
        case ids::ChangeOwner:
            catchForWindow(u"CExplorerTreeCtrl", u"OnTreeChangeOwner", [&] {
                std::vector<ExplorerTreeNode*> selected;
                if (!m_tree.GetSelectedTreeItems(selected) || selected.empty()) {
                    return;
                }
                // The dialog is created only when the control calls back with the user list.
                // Cancelling returns an empty name, as the callback has no other way to say that
                // nobody was chosen.
                m_control.ChangeOwner(selected, [this](const kestrel::Array<kestrel::WideString>& users,
                                                       const ComponentDefStruct* single) {
                    CChangeOwnerDlg dialog(users, single, m_parent);
                    return dialog.DoModal() == CQuillonBaseDlg::IDOK ? dialog.GetUserName() : kestrel::WideString();
                });
            });
            return true;
        case ids::SetOwnerAccessOnly:
        case ids::RemoveOwnerAccessOnly:
            catchForWindow(u"CExplorerTreeCtrl",
                           command == ids::SetOwnerAccessOnly ? u"OnSetOwnerAccessOnly" : u"OnUnsetOwnerAccessOnly",
                           [&] {
                               std::vector<ExplorerTreeNode*> selected;
                               if (!m_tree.GetSelectedTreeItems(selected) || selected.empty()) {
                                   return;
                               }
                               // Both commands share this path; the flag is true for setting the
                               // restriction and false for removing it.
                               m_control.ChangeOwnerAccessOnly(selected, command == ids::SetOwnerAccessOnly);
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

// Without a hook only this command's own tree is updated.
void CExplorerVersionCommands::RefreshTab() {
    if (m_hooks.refreshTab) {
        m_hooks.refreshTab();
    } else {
        m_tree.UpdateView(-1);
    }
}

void CExplorerVersionCommands::ShowVersions(CComponentVersionMgr& versions) {
    // Works on a copy because the defaults below capture the manager of this one call. Stored in
    // m_hooks, they would be reused for the next item with a reference to the previous manager.
    VersionDLG::Actions actions = m_hooks.versionActions;
    if (!actions.open && versionOpener()) {
        // The opener is looked up again when the user opens a version. The manager is held by
        // reference, so it must outlive every use of these actions.
        actions.open = [&versions](int version) { versionOpener()(versions.Item(), version); };
    }
    if (!actions.compare) {
        actions.compare = [&versions, this](int newer, int older) {
            return CompareVersions(versions, newer, older, m_parent);
        };
    }
    ShowVersionsDialog(versions, m_parent, std::move(actions));
}

CExplorerTreeModel* CExplorerVersionCommands::GetLinkedTree(const kestrel::WideString& branch) {
    return m_hooks.linkedTree ? m_hooks.linkedTree(branch) : nullptr;
}

void CExplorerVersionCommands::OnItemImageChanged(ExplorerTreeNode* item) {
    if (m_hooks.imageChanged) {
        m_hooks.imageChanged(item);
    }
}
