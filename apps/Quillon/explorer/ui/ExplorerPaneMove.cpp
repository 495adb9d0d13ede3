// CExplorerPane: moving the tree's selection into a folder the save dialog chooses, on the same
// server or, through the All or Network pane's tree, into a folder this tree does not show.
#include <QtWidgets/QApplication>

#include <map>

#include "appframe/MessageBox.h"
#include "appframe/Text.h"
#include "connection/model/ComponentDefStruct.h"
#include "connection/model/ProtocolSaveServices.h"
#include "connection/model/ServerConnection.h"
#include "connection/model/ServerList.h"
#include "dialogs/ui/SaveComponentDLG.h"
#include "explorer/model/ExplorerUtils.h"
#include "explorer/ui/ExplorerDialogPrompter.h"
#include "explorer/ui/ExplorerPane.h"
#include "frame/ui/MainFrame.h"
#include "kestrelCore/Exception.h"

namespace {

// The save dialog's modes for a move: several items (no name), one protocol, anything else.
constexpr unsigned int kMoveSeveral = 0x9B8;
constexpr unsigned int kMoveProtocol = 0x8B8;
constexpr unsigned int kMoveOther = 0x8B0;

void showMoveBox(QWidget* parent, const kestrel::WideString& text) {
    appframe::MessageBox box(QString(), appframe::toQString(text), QMessageBox::Ok, appframe::MessageIcon::Warning);
    box.setTextFormat(Qt::PlainText);
    box.exec(parent);
}

}  // namespace

void CExplorerPane::OnMove() {
    std::vector<ComponentDefStruct*> selected;
    if (!m_tree->GetSelectedItems(selected) || selected.empty() || selected.front() == nullptr) {
        return;
    }
    const ComponentDefStruct& first = *selected.front();
    CQNServerConnection* source = first.connection.get();
    // Each path once, with whether it was an item (not a folder); the later entry counts.
    std::map<std::u16string, bool> paths;
    for (const ComponentDefStruct* record : selected) {
        if (record != nullptr) {
            paths[std::u16string(record->path.c_str(), record->path.getLength())] = !record->isFolder;
        }
    }
    SaveDialogConfig config;
    config.title = u"Move";
    config.initialName = first.path;
    config.texts[0] = first.guid;
    config.flags = selected.size() > 1 ? kMoveSeveral : (first.isProtocol && !first.isSubprotocol ? kMoveProtocol : kMoveOther);
    CQNServerConnection* dialogServer = source;
    if (source != nullptr && source->IsBackwardSupport() && CQNServerList::GetInstance().GetCount() > 0) {
        dialogServer = CQNServerList::GetInstance().GetServerConnection(0).get();
    }
    CSaveComponentDLG dialog(dialogServer, config, this);
    // The destination is the folder chosen, on the server chosen.
    if (dialog.DoModal() != CSaveComponentDLG::IDOK || dialog.GetPathOnly().isEmpty()) {
        return;
    }
    const kestrel::WideString chosen = dialog.GetPathOnly();
    // The server chosen in the dialog: a move to another server's folder is a copy there.
    CQNServerConnection* target = dialog.GetConnection();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct Restore {
        ~Restore() { QApplication::restoreOverrideCursor(); }
    } restore;

    CExplorerTreeModel* targetTree = m_tree.get();
    CExplorerPane* targetPane = this;
    ExplorerTreeNode* destination = m_tree->findItemPath(chosen, target, CExplorerTreeModel::FoldersOnly);
    if (destination == nullptr) {
        targetPane = dynamic_cast<CExplorerPane*>(m_frame.GetExplorerPane(target == m_tree->GetServer() ? 3 : 4));
        if (targetPane == nullptr) {
            return;
        }
        targetTree = &targetPane->GetTree();
        destination = targetTree->findItemPath(chosen, target, CExplorerTreeModel::FoldersOnly);
    }
    if (destination == nullptr || destination->record == nullptr) {
        return;
    }
    CQNServerConnection* destinationServer = destination->record->connection.get();
    if (destinationServer != nullptr && destinationServer->IsBackwardSupport()) {
        showMoveBox(this, kestrel::WideString(u"You cannot save protocols to protocol databases with older version."));
        return;
    }
    if (!CExplorerUtils::IsActionSecuritySafe(destinationServer, chosen)) {
        kestrel::WideString host;
        if (destinationServer != nullptr) {
            destinationServer->GetServerHostAndPort(host);
        }
        kestrel::WideString message;
        CExplorerUtils::GetSecurityUnsageMessage(kestrel::WideString(u"move"), host, message);
        showMoveBox(this, message);
        return;
    }
    // The items found again by their paths: the dialog may have changed the tree.
    std::vector<ComponentDefStruct*> items;
    for (const auto& [path, isItem] : paths) {
        const ExplorerTreeNode* found = m_tree->findItemPath(kestrel::WideString(path.c_str()), source,
                                                             isItem ? CExplorerTreeModel::ItemsOnly : CExplorerTreeModel::FoldersOnly);
        if (found != nullptr && found->record != nullptr) {
            items.push_back(found->record.get());
        }
    }
    if (items.empty()) {
        return;
    }
    ExplorerEvent event;
    event.senderPane = this;
    event.code = ExplorerEvent::Moved;
    event.server = kestrel::Ptr<CQNServerConnection>(source);
    event.path = CExplorerUtils::GetBranchName(m_tree.get(), items.front()->path, source);
    bool moved = false;
    kestrel::WideString failure;
    try {
        CExplorerDialogPrompter prompter(this);
        CExplorerUtils::DoMove(m_tree.get(), items, targetTree, destination, moved, prompter);
    } catch (const kestrel::Exception& error) {
        failure = kestrel::WideString(error.getMessageTotal() > 0 ? error.getErrorMessage(0) : u"");
        moved = true;
    } catch (...) {
        failure = u"Unknown exception caught in moving.";
        moved = true;
    }
    if (!moved) {
        return;
    }
    m_tree->UpdateBranch(event.path, source);
    const kestrel::WideString targetBranch = CExplorerUtils::GetBranchName(targetTree, chosen, destinationServer);
    event.secondPath = targetBranch;
    event.secondServer = kestrel::Ptr<CQNServerConnection>(destinationServer);
    if (!targetBranch.equalsNoCase(event.path) || destinationServer != source || targetTree != m_tree.get()) {
        targetTree->UpdateBranch(targetBranch, destinationServer);
        event.targetPane = targetPane;
    }
    m_frame.GetExplorerEventHandler().HandleEvent(event);
    if (!failure.isEmpty()) {
        throw kestrel::Exception(u"%ls", failure.c_str());
    }
}
