// CExplorerPane: what a drop on the tree does: local files and folders imported into the folder
// the drop went to, explorer items moved there.
#include <QtCore/QFileInfo>
#include <QtCore/QMimeData>
#include <QtWidgets/QApplication>

#include <fstream>

#include "appframe/MessageBox.h"
#include "appframe/Text.h"
#include "appframe/WaitCursor.h"
#include "connection/model/ComponentDefStruct.h"
#include "connection/model/ProtocolValidator.h"
#include "connection/model/ServerConnection.h"
#include "connection/model/ServerList.h"
#include "connection/model/ValidationResults.h"
#include "dialogs/ui/ClientErrorReport.h"
#include "document/model/DragFormats.h"
#include "document/model/DropDecisions.h"
#include "document/model/ExplorerEvent.h"
#include "document/ui/DragMimeData.h"
#include "explorer/model/ExplorerImport.h"
#include "explorer/model/ExplorerUtils.h"
#include "explorer/ui/ExplorerDialogPrompter.h"
#include "explorer/ui/ExplorerPane.h"
#include "frame/ui/MainFrame.h"
#include "kestrelCore/Exception.h"
#include "nodes/ui/ImportExportHelper.h"
#include "zqcore/FileName.h"

namespace {

constexpr const char16_t* kExplorerDropClass = u"COleDropTargetExplorer";
// The file kinds an import reads: the protocol and component files of the standard XML extensions.
constexpr int kImportedKinds = 23;

void showDropBox(QWidget* parent, const kestrel::WideString& text) {
    appframe::MessageBox box(QString(), appframe::toQString(text), QMessageBox::Ok, appframe::MessageIcon::Warning);
    box.setTextFormat(Qt::PlainText);
    box.exec(parent);
}

bool readWholeFile(const kestrel::WideString& path, kestrel::Array<unsigned char>& bytes) {
    std::ifstream in(appframe::toQString(path).toStdString(), std::ios::binary);
    if (!in) {
        return false;
    }
    char block[1024];
    while (in.read(block, sizeof block) || in.gcount() > 0) {
        for (std::streamsize i = 0; i < in.gcount(); ++i) {
            bytes.add(static_cast<unsigned char>(block[i]));
        }
    }
    return true;
}

kestrel::WideString failureText(const kestrel::Exception& error) {
    return kestrel::WideString(error.getMessageTotal() > 0 ? error.getErrorMessage(0) : u"");
}

}  // namespace

void CExplorerPane::DropOnTree(const QMimeData& dropped, ExplorerTreeNode* highlighted) {
    catchForWindow(kExplorerDropClass, u"OnDrop", [&] { dropOnTree(dropped, highlighted); });
}

void CExplorerPane::dropOnTree(const QMimeData& dropped, ExplorerTreeNode* highlighted) {
    std::vector<ComponentDefStruct> items;
    if (const std::vector<ComponentDefStruct>* one = dragformats::TokenRecords(dropped, dragformats::TreeElementType())) {
        if (!one->empty()) {
            items.push_back(one->front());
        }
    } else if (const std::vector<ComponentDefStruct>* all = dragformats::TokenRecords(dropped, dragformats::TreeElementsType())) {
        items = *all;
    }
    const std::vector<kestrel::WideString> paths = dragformats::LocalFilePaths(dropped);
    // Favourites are the toolbar's own; they are never moved into the database.
    if ((items.empty() && paths.empty()) || (!items.empty() && items.front().fromFavourites != 0)) {
        return;
    }
    ExplorerTreeNode* target = highlighted;
    if (target == nullptr) {
        const CQNServerConnection* server = m_tree->GetServer();
        const kestrel::WideString root = docdrop::ExplorerEmptySpaceRoot(
            !m_tree->IsTabTree(), m_tree->GetTabName().c_str(), server != nullptr ? server->GetUserName().c_str() : u"");
        target = root.isEmpty() ? nullptr : m_tree->findItemPath(root, nullptr, CExplorerTreeModel::FoldersOnly);
    }
    if (target == nullptr || target->record == nullptr || !target->record->isFolder ||
        target->record->connection.get() == nullptr) {
        return;
    }
    const kestrel::WideString targetPath = target->record->path;
    CQNServerConnection* connection = target->record->connection.get();
    if (connection->IsBackwardSupport()) {
        showDropBox(this, kestrel::WideString(u"You cannot save protocols to protocol databases with an older version."));
        return;
    }
    if (!CExplorerUtils::IsActionSecuritySafe(connection, targetPath)) {
        kestrel::WideString host;
        connection->GetServerHostAndPort(host);
        kestrel::WideString message;
        CExplorerUtils::GetSecurityUnsageMessage(kestrel::WideString(u"save"), host, message);
        showDropBox(this, message);
        return;
    }
    const appframe::WaitCursor wait;
    kestrel::WideString failure;
    bool refresh = true;
    CExplorerTreeModel* sourceTree = m_tree.get();
    if (!paths.empty()) {
        refresh = importDropped(paths, target, connection, failure);
    } else {
        // Items of another tree are moved from the All pane's tree, or from the Network pane's for
        // another server or a path outside the primary's tabs.
        const ComponentDefStruct& first = items.front();
        if (m_tree->findItemPath(first.path, first.connection.get(), CExplorerTreeModel::AnyItem) == nullptr) {
            const bool primary = CQNServerList::GetInstance().IsPrimary(first.connection.get()) &&
                                 CExplorerUtils::IsInPrimaryTab(first.path, first.connection.get());
            auto* source = dynamic_cast<CExplorerPane*>(m_frame.GetExplorerPane(primary ? 3 : 4));
            sourceTree = source != nullptr ? &source->GetTree() : nullptr;
        }
        // The records of the source tree, found again by their paths: the drag carried copies.
        std::vector<ComponentDefStruct*> moved;
        for (const ComponentDefStruct& item : items) {
            ExplorerTreeNode* found =
                sourceTree == nullptr ? nullptr
                                      : sourceTree->findItemPath(item.path, item.connection.get(),
                                                                 item.isFolder ? CExplorerTreeModel::FoldersOnly
                                                                               : CExplorerTreeModel::ItemsOnly);
            if (found != nullptr && found->record != nullptr) {
                moved.push_back(found->record.get());
            }
        }
        if (!moved.empty()) {
            try {
                CExplorerDialogPrompter prompter(this);
                CExplorerUtils::DoMove(sourceTree, moved, m_tree.get(), target, refresh, prompter);
            } catch (const kestrel::Exception& error) {
                failure = failureText(error);
                refresh = true;
            } catch (...) {
                failure = u"Unknown exception caught in moving.";
                refresh = true;
            }
        }
    }
    if (refresh) {
        ExplorerEvent event;
        event.senderPane = this;
        event.code = ExplorerEvent::Moved;
        event.server = kestrel::Ptr<CQNServerConnection>(connection);
        event.path = CExplorerUtils::GetBranchName(m_tree.get(), targetPath, connection);
        m_tree->UpdateBranch(event.path, connection);
        if (paths.empty() && sourceTree != nullptr) {
            const ComponentDefStruct& first = items.front();
            const kestrel::WideString sourceBranch = CExplorerUtils::GetBranchName(sourceTree, first.path, first.connection.get());
            if (!sourceBranch.equalsNoCase(event.path) || first.connection.get() != connection) {
                sourceTree->UpdateBranch(sourceBranch, first.connection.get());
                event.secondPath = sourceBranch;
                event.secondServer = first.connection;
            }
        }
        m_frame.GetExplorerEventHandler().HandleEvent(event);
    }
    if (!failure.isEmpty()) {
        throw kestrel::Exception(u"%ls", failure.c_str());
    }
}

// Each path in order: a folder with everything below it, a protocol or component file, or a message
// for a file of another kind. Validation under the server's rule for saving comes first; a
// cancelled validation ends the import. A failing file is told once the drop ends; the rest go on.
bool CExplorerPane::importDropped(const std::vector<kestrel::WideString>& paths, ExplorerTreeNode* target,
                                  CQNServerConnection* connection, kestrel::WideString& failure) {
    const kestrel::WideString targetPath = target->record->path;
    int mode = ImportMode::Ask;
    std::vector<kestrel::WideString> files;
    kestrel::Array<unsigned char> bytes;
    docdrop::ImportSteps steps;
    steps.isDirectory = [](const kestrel::WideString& path) { return QFileInfo(appframe::toQString(path)).isDir(); };
    steps.isProtocolFile = [](const kestrel::WideString& path) {
        return zqFileName::HasStandardXmlExtension(path.c_str(), kImportedKinds);
    };
    steps.importFolder = [&](const kestrel::WideString& path) {
        CImportExportHelper::ImportFolder(m_tree.get(), targetPath, path, connection);
    };
    if (connection->GetValidator().IsRuleEnabled(CValidationResults::ActionSave, targetPath.c_str(), connection)) {
        steps.validate = [&](const kestrel::WideString& path) -> std::int32_t {
            bytes = kestrel::Array<unsigned char>();
            if (!readWholeFile(path, bytes)) {
                return CProtocolValidator::ResultFailed;
            }
            const kestrel::WideString name = QFileInfo(appframe::toQString(path)).fileName().isEmpty()
                                                 ? path
                                                 : appframe::toWideString(QFileInfo(appframe::toQString(path)).fileName());
            return connection->GetValidator().Validate(connection, name.c_str(), CValidationResults::ActionSave, bytes,
                                                       false);
        };
    }
    steps.importFile = [&](const kestrel::WideString& path) {
        try {
            if (!steps.validate) {
                bytes = kestrel::Array<unsigned char>();
                if (!readWholeFile(path, bytes)) {
                    throw kestrel::Exception(u"Unable to open file %ls", path.c_str());
                }
            }
            return m_tree->RegisterXML(bytes, targetPath, path, mode, connection);
        } catch (const kestrel::Exception& error) {
            failure = failureText(error);
        } catch (...) {
            failure = u"Unknown exception caught.";
        }
        return true;
    };
    steps.showMessage = [this](const kestrel::WideString& text) { showDropBox(this, text); };
    return docdrop::ImportDroppedPaths(paths, steps);
}
