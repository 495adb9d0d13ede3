// The explorer pane's context menu: built, shown and carried out for the tree's selection.
#include "explorer/ui/ExplorerPaneMenus.h"

#include "appframe/CommandTable.h"
#include "core/ui/PaneHost.h"
#include "nodes/ui/MenuUtils.h"
#include "explorer/model/ExplorerCommandRules.h"
#include "explorer/ui/ExplorerVersionCommands.h"
#include "explorer/ui/SearchResultList.h"

#include <initializer_list>
#include <vector>

#include <fstream>

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtGui/QClipboard>
#include <QtGui/QFont>
#include <QtGui/QKeyEvent>
#include <QtGui/QKeySequence>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMessageBox>

#include "appframe/MessageBox.h"
#include "appframe/Text.h"
#include "appframe/WaitCursor.h"
#include "connection/model/ComponentDefStruct.h"
#include "connection/model/ProtocolValidator.h"
#include "connection/model/ServerConnection.h"
#include "connection/model/ServerList.h"
#include "connection/model/ValidationResults.h"
#include "connection/model/WyvNetUtils.h"
#include "core/model/RegistryKeys.h"
#include "core/ui/FileDialogFolder.h"
#include "dialogs/ui/FileDialogs.h"
#include "core/model/WyvNetDocServices.h"
#include "dialogs/model/ExportFiles.h"
#include "dialogs/controls/ui/HotStatusBar.h"
#include "dialogs/ui/ClientErrorReport.h"
#include "dialogs/ui/ExportFolderDialog.h"
#include "dialogs/ui/FileNameConflictDlg.h"
#include "dialogs/ui/RenameDlg.h"
#include "nodes/ui/ImportExportHelper.h"
#include "document/model/ExplorerEvent.h"
#include "document/ui/WyvNetDoc.h"
#include "explorer/model/ExplorerImport.h"
#include "explorer/model/ExplorerTreeModel.h"
#include "explorer/model/ExplorerUtils.h"
#include "explorer/ui/ExplorerDialogPrompter.h"
#include "explorer/ui/ExplorerPane.h"
#include "explorer/ui/ExplorerTreeCtrl.h"
#include "kestrel/iComponentInfo.h"
#include "nodes/ui/LinkNode.h"
#include "nodes/ui/ProtocolNode.h"
#include "frame/ui/MainFrame.h"
#include "zqcore/Settings.h"

namespace explorerpanemenus {

namespace {

constexpr const char16_t* kMenusClass = u"CExplorerPane";
namespace ids = ExplorerMenuIds;

std::vector<ExplorerTreeNode*> selectedNodes(CExplorerTreeModel& tree) {
    std::vector<ExplorerTreeNode*> nodes;
    tree.GetSelectedTreeItems(nodes);
    return nodes;
}

// The selection of the model and of the window, both.
void selectOnly(CExplorerPane& pane, ExplorerTreeNode* node) {
    pane.GetTree().SetSelection(node != nullptr ? std::vector<ExplorerTreeNode*>{node} : std::vector<ExplorerTreeNode*>{});
    CExplorerTreeCtrl& ctrl = pane.GetTreeCtrl();
    auto* model = dynamic_cast<CExplorerTreeItemModel*>(ctrl.model());
    if (model == nullptr || ctrl.selectionModel() == nullptr) {
        return;
    }
    if (node == nullptr) {
        ctrl.selectionModel()->clearSelection();
    } else {
        ctrl.selectionModel()->select(model->indexOf(node), QItemSelectionModel::ClearAndSelect);
    }
}

std::vector<ComponentDefStruct*> selectedRecords(CExplorerTreeModel& tree) {
    std::vector<ComponentDefStruct*> records;
    tree.GetSelectedItems(records);
    return records;
}

// Copies of what the command acts on: the flat list's selected rows while it shows, else the
// tree's selection (the list's rows are not the tree's selection).
std::vector<ComponentDefStruct> paneSelectionCopies(CExplorerPane& pane) {
    std::vector<ComponentDefStruct> records;
    if (pane.IsFlatView()) {
        for (const ComponentDefStruct* record : pane.ListSelection().records) {
            records.push_back(*record);
        }
        return records;
    }
    for (const ComponentDefStruct* record : selectedRecords(pane.GetTree())) {
        records.push_back(*record);
    }
    return records;
}

// The pane's tree, its own pane and the other panes told of a change at the branch of the item.
void reportChange(CExplorerPane& pane, int code, const ComponentDefStruct& item) {
    CExplorerTreeModel& tree = pane.GetTree();
    kestrel::WideString branch = CExplorerUtils::GetBranchName(&tree, item.path, item.connection.get());
    if (branch.isEmpty()) {
        branch = tree.GetTabName();
    }
    tree.UpdateBranch(branch, item.connection.get());
    ExplorerEvent event;
    event.code = code;
    event.senderPane = &pane;
    event.path = branch;
    event.server = item.connection;
    pane.GetFrame().GetExplorerEventHandler().HandleEvent(event);
}

// The tree's refresh command; the other panes follow through the event it answers.
void refreshExplorerTab(CExplorerPane& pane) {
    const ExplorerEvent event = pane.GetTree().RefreshTab(&pane);
    pane.GetFrame().GetExplorerEventHandler().HandleEvent(event);
}

// Make Private Version, Make Public, Discard Private Versions and Show Versions... over the tree's
// selection; what they change reaches the other panes as the main window's explorer events.
CExplorerVersionCommands::Hooks versionHooks(CExplorerPane& pane) {
    CExplorerVersionCommands::Hooks hooks;
    hooks.post = [&pane](const ExplorerEvent& event) { pane.GetFrame().GetExplorerEventHandler().HandleEvent(event); };
    hooks.refreshTab = [&pane] { refreshExplorerTab(pane); };
    hooks.pane = &pane;
    return hooks;
}

bool runVersionCommand(CExplorerPane& pane, int id) {
    CExplorerVersionCommands commands(pane.GetTree(), &pane, versionHooks(pane));
    return commands.OnCommand(id);
}

void deleteSelection(CExplorerPane& pane) {
    std::vector<ComponentDefStruct*> records = selectedRecords(pane.GetTree());
    if (records.empty()) {
        return;
    }
    // Copied: the refresh below frees the records.
    const ComponentDefStruct first = *records.front();
    CExplorerDialogPrompter prompter(&pane);
    bool changed = false;
    CExplorerUtils::DoDelete(&pane.GetTree(), records, changed, prompter);
    if (changed) {
        reportChange(pane, ExplorerEvent::Deleted, first);
    }
}

// One item: the node it loads into, written through the export file dialog.
void exportItem(const ComponentDefStruct& record) {
    CQNServerConnection* connection = record.connection.get();
    if (connection == nullptr || !record.IsOwnerAccessAllowed(false)) {
        return;
    }
    kestrel::Ptr<kestrel::iComponentInfo> item;
    if (!iWyvNetDocServices::Get().CreateComponentByName(connection, record.path.c_str(), 0, item, false) ||
        item.get() == nullptr) {
        return;
    }
    std::unique_ptr<CLinkNode> node(record.isProtocol
                                        ? static_cast<CLinkNode*>(new CProtocolNode(connection, item.get(), true, false))
                                        : static_cast<CLinkNode*>(new CComponentNode(connection, item.get())));
    CImportExportHelper::ExportNode(record.path, node.get(), false);
}

// Folders and several items: each selected record's items (a folder's all below it) into a folder
// the user chooses, below it by their path from the record's folder.
// The records are copies: a record of the tree may go while the dialogs run.
void exportToFolder(CExplorerPane& pane, const std::vector<ComponentDefStruct>& records) {
    CExplorerTreeModel& tree = pane.GetTree();
    if (records.empty()) {
        return;
    }
    kestrel::WideString folder;
    if (!CImportExportHelper::GetExportPath(folder, &pane)) {
        return;
    }
    int answer = ExportAnswer::Ask;
    int exported = 0;
    for (const ComponentDefStruct& record : records) {
        std::vector<ComponentDefStruct*> items;
        ComponentDefStruct single = record;
        if (record.isFolder) {
            ExplorerTreeNode* node = tree.findItemPath(record.path, record.connection.get(), CExplorerTreeModel::FoldersOnly);
            if (node == nullptr) {
                continue;
            }
            tree.GetChildrenComponents(node, items, true, false);
        } else {
            items.push_back(&single);
        }
        if (!CImportExportHelper::Export(items, record.path, folder, answer, record.connection.get())) {
            return;
        }
        if (answer == ExportAnswer::Skipped) {
            answer = ExportAnswer::Ask;
        } else if (answer != ExportAnswer::SkipAll) {
            ++exported;
        }
    }
    if (exported > 0) {
        appframe::MessageBox(QString(),
                             QStringLiteral("The selected item(s) that are valid for exporting are successfully exported"),
                             QMessageBox::Ok, appframe::MessageIcon::Information)
            .exec(&pane);
    }
}

// The one selected item's XML on the clipboard, read as the UTF-8 it is.
void copySelection(CExplorerPane& pane) {
    const std::vector<ComponentDefStruct*> records = selectedRecords(pane.GetTree());
    if (records.size() != 1 || records.front()->isFolder || !records.front()->IsOwnerAccessAllowed(false)) {
        return;
    }
    const ComponentDefStruct record = *records.front();
    CQNServerConnection* connection = record.connection.get();
    kestrel::Ptr<kestrel::iComponentInfo> item;
    if (connection == nullptr ||
        !iWyvNetDocServices::Get().CreateComponentByName(connection, record.path.c_str(), 0, item, false) ||
        item.get() == nullptr) {
        return;
    }
    std::unique_ptr<CLinkNode> node(record.isProtocol
                                        ? static_cast<CLinkNode*>(new CProtocolNode(connection, item.get(), true, false))
                                        : static_cast<CLinkNode*>(new CComponentNode(connection, item.get())));
    kestrel::Array<unsigned char> bytes;
    CLinkNode::XMLOptions options;
    options.purpose = 1;
    options.format = 1;
    node->ConstructComponentXML(bytes, options, false);
    const QString text = bytes.getSize() == 0 ? QString()
                                              : QString::fromUtf8(reinterpret_cast<const char*>(&bytes[0]),
                                                                  static_cast<qsizetype>(bytes.getSize()));
    QApplication::clipboard()->setText(text);
    iPaneHost::Get().SetStatusText(0, u"Protocol XML exported to clipboard");
}

void exportSelection(CExplorerPane& pane) {
    const std::vector<ComponentDefStruct> records = paneSelectionCopies(pane);
    if (records.size() == 1 && !records.front().isFolder) {
        exportItem(records.front());
        return;
    }
    // The tree's selection shares one parent; the flat list's rows may come from several servers.
    if (pane.IsFlatView() && !explorerrules::ListOnOneServer(pane.ListSelection())) {
        CExplorerDialogPrompter(&pane).ShowError(kestrel::WideString(
            u"Unable to export components/protocols from different protocol databases at the same time."));
        return;
    }
    exportToFolder(pane, records);
}

// The import's questions through the designer's dialogs.
class ImportDialogs : public iExplorerImportPrompter {
public:
    void ShowMessage(const kestrel::WideString& text) override {
        appframe::MessageBox(QString(), appframe::toQString(text), QMessageBox::Ok, appframe::MessageIcon::Warning)
            .exec(QApplication::activeWindow());
    }
    bool AskConflict(const kestrel::WideString& existingName, const kestrel::WideString& message, bool allowOverwrite,
                     int& choice, kestrel::WideString& newName) override {
        CFileNameConflictDlg dialog(true, existingName, message, allowOverwrite, QApplication::activeWindow());
        if (dialog.DoModal() != CQuillonBaseDlg::IDOK) {
            return false;
        }
        choice = dialog.GetChoice();
        newName = dialog.GetNewName();
        return true;
    }
    bool AskNewName(const kestrel::WideString& name, const kestrel::WideString& message,
                    kestrel::WideString& newName) override {
        CRenameDlg dialog(kestrel::WideString(u"Rename"), name, name, message, false, 0, QApplication::activeWindow());
        if (dialog.DoModal() != CQuillonBaseDlg::IDOK) {
            return false;
        }
        newName = dialog.GetNewName();
        return true;
    }
    void ShowStatus(const kestrel::WideString& text) override {
        iPaneHost::Get().SetStatusText(0, text.c_str());
    }
    void ReportFailure(kestrel::Exception& failure) override { CClientErrorReport::Get().ShowExceptionDialog(failure); }
};

ImportDialogs& importDialogs() {
    static ImportDialogs dialogs;
    return dialogs;
}

QString importStartFolder() { return filedialogfolder::StartFolder(); }

void keepImportFolder(const QString& folder) { filedialogfolder::Keep(folder); }

// The folder an import goes into: the selected folder, else the tab's own folder. False with the
// refusal told when there is none.
bool importTarget(CExplorerPane& pane, kestrel::WideString& path, kestrel::Ptr<CQNServerConnection>& server) {
    CExplorerTreeModel& tree = pane.GetTree();
    const std::vector<ExplorerTreeNode*> nodes = selectedNodes(tree);
    if (nodes.size() == 1 && nodes.front()->record != nullptr && nodes.front()->record->isFolder) {
        path = nodes.front()->record->path;
        server = nodes.front()->record->connection;
    } else if (nodes.empty() && tree.IsTabTree() && !tree.ShowsAllBranches()) {
        path = tree.GetTabName();
        server = kestrel::Ptr<CQNServerConnection>(tree.GetServer());
    }
    if (path.isEmpty() || server.get() == nullptr) {
        importDialogs().ShowMessage(kestrel::WideString(u"Import Failed. Unable to import to a component"));
        return false;
    }
    if (!CExplorerUtils::IsActionSecuritySafe(server.get(), path)) {
        kestrel::WideString hostAndPort;
        server->GetServerHostAndPort(hostAndPort);
        kestrel::WideString message;
        CExplorerUtils::GetSecurityUnsageMessage(kestrel::WideString(u"import"), hostAndPort, message);
        importDialogs().ShowMessage(message);
        return false;
    }
    return true;
}

// The branch of the import's folder shown again in this pane and told to the others.
void reportImport(CExplorerPane& pane, const kestrel::WideString& path, const kestrel::Ptr<CQNServerConnection>& server) {
    ComponentDefStruct folder;
    folder.path = path;
    folder.connection = server;
    reportChange(pane, ExplorerEvent::Saved, folder);
}

void importFiles(CExplorerPane& pane) {
    kestrel::WideString path;
    kestrel::Ptr<CQNServerConnection> server;
    if (!importTarget(pane, path, server)) {
        return;
    }
    kestrel::WideString filter;
    kestrel::WideString extension;
    CWyvNetUtils::GetFileOperationTemplates(0, filter, extension);
    CImportFileDialog dialog(true, appframe::toQString(extension), QString(),
                             CImportFileDialog::OFN_FILEMUSTEXIST | CImportFileDialog::OFN_ALLOWMULTISELECT |
                                 CImportFileDialog::OFN_SHOWHELP,
                             appframe::toQString(filter), &pane);
    dialog.setWindowTitle(QStringLiteral("Import"));
    dialog.setDirectory(importStartFolder());
    if (dialog.DoModal() != 1) {
        return;
    }
    const QStringList files = dialog.GetPathNames();
    keepImportFolder(QFileInfo(files.front()).absolutePath());
    const appframe::WaitCursor wait;
    int mode = ImportMode::Ask;
    for (const QString& file : files) {
        std::ifstream in(file.toStdString(), std::ios::binary);
        if (!in) {
            kestrel::WideString message(u"Unable to open file ");
            message += appframe::toWideString(file);
            importDialogs().ShowMessage(message);
            break;
        }
        kestrel::Array<unsigned char> bytes;
        char block[1024];
        while (in.read(block, sizeof block) || in.gcount() > 0) {
            for (std::streamsize i = 0; i < in.gcount(); ++i) {
                bytes.add(static_cast<unsigned char>(block[i]));
            }
        }
        // The administrator's validation of saves covers what is imported into the folder.
        if (CQNServerList::GetInstance().IsPrimary(server.get()) &&
            server->GetValidator().IsRuleEnabled(CValidationResults::ActionSave, path.c_str(), server.get())) {
            const int result = server->GetValidator().Validate(server.get(), appframe::toWideString(file).c_str(),
                                                               CValidationResults::ActionSave, bytes, files.size() > 1);
            if (result == CProtocolValidator::ResultCancelled) {
                break;
            }
            if (result == CProtocolValidator::ResultFailed) {
                continue;
            }
        }
        if (!pane.GetTree().RegisterXML(bytes, path, appframe::toWideString(file), mode, server.get())) {
            break;
        }
    }
    reportImport(pane, path, server);
}

void importFolder(CExplorerPane& pane) {
    kestrel::WideString path;
    kestrel::Ptr<CQNServerConnection> server;
    if (!importTarget(pane, path, server)) {
        return;
    }
    const QString previous = QDir::currentPath();
    QDir::setCurrent(importStartFolder());
    CExportFolderDialog dialog(&pane);
    dialog.SetTitle(kestrel::WideString(u"Select Directory to Import"));
    const bool chosen = dialog.DoModal() == 1;
    QDir::setCurrent(previous);
    if (!chosen) {
        return;
    }
    keepImportFolder(appframe::toQString(dialog.GetFolderPath()));
    CImportExportHelper::ImportFolder(&pane.GetTree(), path, dialog.GetFolderPath(), server.get());
    reportImport(pane, path, server);
}

// The entry of the text, ignoring the "&" of a mnemonic; null when there is none.
const ExplorerMenuItem* findItem(const ExplorerMenu& menu, const QString& text) {
    for (const ExplorerMenuItem& item : menu.Items()) {
        if (!item.separator && appframe::toQString(item.text).remove(QLatin1Char('&')) == text) {
            return &item;
        }
    }
    return nullptr;
}

}  // namespace

ExplorerMenu BuildTreeMenu(CExplorerPane& pane, ExplorerTreeNode* clicked) {
    ExplorerMenu menu = ExplorerMenu::TreeContext();
    CExplorerMenuBuilder::TreeSelection selection;
    selection.selected = [&pane] {
        const std::vector<ExplorerTreeNode*> nodes = selectedNodes(pane.GetTree());
        return std::vector<ExplorerTreeItem>(nodes.begin(), nodes.end());
    };
    selection.selectOnly = [&pane](ExplorerTreeItem item) { selectOnly(pane, CExplorerTreeModel::Node(item)); };
    CExplorerMenuBuilder builder(&pane.GetTree(), std::move(selection), &menu);
    if (clicked != nullptr) {
        builder.BuildContextMenuForTreeView(clicked);
    } else {
        builder.BuildGeneralContextMenuForTreeView();
    }
    menu.RemoveExtraSeparators();
    return menu;
}

QMenu* ToPopup(const ExplorerMenu& menu, QWidget* parent) {
    auto* popup = new QMenu(parent);
    for (const ExplorerMenuItem& item : menu.Items()) {
        if (item.separator) {
            popup->addSeparator();
            continue;
        }
        QAction* action = popup->addAction(appframe::toQString(item.text));
        action->setData(item.id);
        action->setEnabled(item.enabled);
        if (item.isDefault) {
            QFont bold = action->font();
            bold.setBold(true);
            action->setFont(bold);
            popup->setDefaultAction(action);
        }
    }
    CMenuUtils::RemoveExtraSeparators(popup);
    return popup;
}

void InstallCommands(CExplorerPane& pane, appframe::CommandTable& commands) {
    const auto add = [&pane, &commands](std::initializer_list<int> ids, void (*run)(CExplorerPane&, int)) {
        for (const int id : ids) {
            commands.onCommand(static_cast<appframe::CommandId>(id), [&pane, run, id] {
                catchForWindow(kMenusClass, u"OnCommand", [&] { run(pane, id); });
            });
        }
    };
    add({ids::Refresh}, [](CExplorerPane& on, int) { refreshExplorerTab(on); });
    add({ids::CollapseAll}, [](CExplorerPane& on, int) { on.GetTree().OnTreeCloseAll(true); });
    add({ids::Delete}, [](CExplorerPane& on, int) { deleteSelection(on); });
    add({ids::Export}, [](CExplorerPane& on, int) { exportSelection(on); });
    add({ids::Import}, [](CExplorerPane& on, int) { importFiles(on); });
    add({ids::ImportFolder}, [](CExplorerPane& on, int) { importFolder(on); });
    add({ids::ShowVersions, ids::MakePrivateVersion, ids::DiscardPrivateVersions, ids::MakePublic, ids::ChangeOwner,
         ids::SetOwnerAccessOnly, ids::RemoveOwnerAccessOnly},
        [](CExplorerPane& on, int id) { runVersionCommand(on, id); });
    // The rest of the menus' commands carry out the pane's own operations.
    pane.InstallTreeCommands(commands);
    std::vector<appframe::CommandId> offered;
    for (const int id : CExplorerMenuBuilder::OfferedCommands()) {
        offered.push_back(static_cast<appframe::CommandId>(id));
    }
    commands.offerInMenus(offered);
}

bool RunCommand(CExplorerPane& pane, int id) { return pane.GetMenuCommands().execute(static_cast<appframe::CommandId>(id)); }

int ListCommandOf(int menuId) {
    using namespace explorerrules;
    struct Pair {
        int menuId;
        int command;
    };
    static constexpr Pair kPairs[] = {
        {ids::Export, CmdExport},
        {ids::Open, CmdOpen},
        {ids::AddToProtocol, CmdAddToProtocol},
        {ids::Rename, CmdRename},
        {ids::ShowVersions, CmdVersions},
        {ids::MailTo, CmdMail},
        {ids::Help, CmdHelp},
        {ids::Delete, CmdDelete},
        {ids::Locate, CmdLocate},
        {ids::InspectWebService, CmdInspectWebService},
        {ids::CreateProtocolLink, CmdProtocolLink},
    };
    for (const Pair& pair : kPairs) {
        if (pair.menuId == menuId) {
            return pair.command;
        }
    }
    return 0;
}

namespace {

// The list's own menu commands beside the pane's: Find Usage on the one selected row.
bool listMenuEnabled(CExplorerPane& pane, int menuId) {
    if (menuId == ids::FindUsage) {
        return pane.ListSelection().records.size() == 1;
    }
    const int command = ListCommandOf(menuId);
    return command != 0 && pane.IsCommandEnabled(command);
}

void runListMenuCommand(CExplorerPane& pane, int menuId) {
    if (menuId != ids::FindUsage) {
        pane.ExecuteCommand(ListCommandOf(menuId));
        return;
    }
    catchForWindow(u"CSearchResultList", u"OnFindReferences", [&] {
        const ExplorerListSelection selection = pane.ListSelection();
        if (selection.records.size() == 1) {
            pane.FindUsage(*selection.records.front());
        }
    });
}

}  // namespace

ExplorerMenu BuildListMenu(CExplorerPane& pane) {
    ExplorerMenu menu = ExplorerMenu::TreeContext();
    const ExplorerListSelection selection = pane.ListSelection();
    // The builder reads the records only.
    std::vector<ComponentDefStruct*> records;
    for (const ComponentDefStruct* record : selection.records) {
        records.push_back(const_cast<ComponentDefStruct*>(record));
    }
    CExplorerMenuBuilder builder(&menu);
    builder.BuildContextMenuForFlatView(records);
    for (int position = 0; position < menu.Count(); ++position) {
        ExplorerMenuItem& item = menu.At(position);
        if (!item.separator) {
            item.enabled = item.enabled && listMenuEnabled(pane, item.id);
        }
    }
    menu.RemoveExtraSeparators();
    return menu;
}

QString ChooseInList(CExplorerPane& pane, const QString& text) {
    const ExplorerMenu menu = BuildListMenu(pane);
    const ExplorerMenuItem* item = findItem(menu, text);
    if (item == nullptr || !item->enabled) {
        return QStringLiteral("no item");
    }
    runListMenuCommand(pane, item->id);
    return QStringLiteral("chosen");
}

void Install(CExplorerPane& pane) {
    // The tree's right click and Ctrl+C reach the pane's entry points below.
    pane.GetTree().SetImportPrompter(&importDialogs());
    CSearchResultList& list = pane.GetResultList();
    list.setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(&list, &QWidget::customContextMenuRequested, &pane, [&pane, &list](const QPoint& point) {
        catchForWindow(kMenusClass, u"OnListContextMenu", [&] {
            const ExplorerMenu menu = BuildListMenu(pane);
            if (menu.Count() == 0) {
                return;
            }
            std::unique_ptr<QMenu> popup(ToPopup(menu, &list));
            if (QAction* chosen = popup->exec(list.viewport()->mapToGlobal(point))) {
                runListMenuCommand(pane, chosen->data().toInt());
            }
        });
    });
}

ExplorerMenu BuildTabMenu(CExplorerPane& pane) {
    const CQNServerConnection* primary = CQNServerList::GetInstance().GetCount() > 0
                                             ? CQNServerList::GetInstance().GetServerConnection(0).get()
                                             : nullptr;
    const bool readOnly = primary == nullptr || primary->IsXMLDBReadOnly();
    return ExplorerMenu::TabContext(readOnly, pane.GetIndex() == 4);
}

QString ChooseInTabMenu(CExplorerPane& pane, const QString& text) {
    const ExplorerMenu menu = BuildTabMenu(pane);
    const ExplorerMenuItem* item = findItem(menu, text);
    if (item == nullptr || !item->enabled) {
        return QStringLiteral("no item");
    }
    return RunCommand(pane, item->id) ? QStringLiteral("chosen") : QStringLiteral("not handled");
}

QString Choose(CExplorerPane& pane, ExplorerTreeNode* clicked, const QString& text) {
    const ExplorerMenu menu = BuildTreeMenu(pane, clicked);
    const ExplorerMenuItem* item = findItem(menu, text);
    if (item == nullptr || !item->enabled) {
        return QStringLiteral("no item");
    }
    return RunCommand(pane, item->id) ? QStringLiteral("chosen") : QStringLiteral("not handled");
}

}  // namespace explorerpanemenus

// ---- The pane's entry points: the tree's right click, its tab's, the routed import, export, copy
// and mail.

void CExplorerPane::ShowContextMenu(const QPoint& screenPoint) {
    catchForWindow(explorerpanemenus::kMenusClass, u"OnContextMenu", [&] {
        CExplorerTreeCtrl& ctrl = GetTreeCtrl();
        ExplorerTreeNode* clicked = CExplorerTreeItemModel::nodeOf(ctrl.indexAt(ctrl.viewport()->mapFromGlobal(screenPoint)));
        const ExplorerMenu menu = explorerpanemenus::BuildTreeMenu(*this, clicked);
        if (menu.Count() == 0) {
            return;
        }
        std::unique_ptr<QMenu> popup(explorerpanemenus::ToPopup(menu, &ctrl));
        if (QAction* chosen = popup->exec(screenPoint)) {
            explorerpanemenus::RunCommand(*this, chosen->data().toInt());
        }
    });
}

void CExplorerPane::ShowTabContextMenu(const QPoint& screenPoint) {
    catchForWindow(explorerpanemenus::kMenusClass, u"OnTabContextMenu", [&] {
        const ExplorerMenu menu = explorerpanemenus::BuildTabMenu(*this);
        if (menu.Count() == 0) {
            return;
        }
        std::unique_ptr<QMenu> popup(explorerpanemenus::ToPopup(menu, this));
        if (QAction* chosen = popup->exec(screenPoint)) {
            explorerpanemenus::RunCommand(*this, chosen->data().toInt());
        }
    });
}

void CExplorerPane::OnImport(bool folder) {
    catchForWindow(explorerpanemenus::kMenusClass, u"OnImport", [&] { folder ? explorerpanemenus::importFolder(*this) : explorerpanemenus::importFiles(*this); });
}

void CExplorerPane::OnExport() {
    catchForWindow(explorerpanemenus::kMenusClass, u"OnExport", [&] { explorerpanemenus::exportSelection(*this); });
}

void CExplorerPane::OnCopyItem() {
    catchForWindow(explorerpanemenus::kMenusClass, u"OnCopyToClipboard", [&] { explorerpanemenus::copySelection(*this); });
}

// The tree's command runs over its selection; the list's row is a copy of the tree's item, which
// the versions dialog finds again by its path.
void CExplorerPane::OnShowVersions() {
    if (!IsFlatView()) {
        explorerpanemenus::runVersionCommand(*this, ExplorerMenuIds::ShowVersions);
        return;
    }
    const QList<QTreeWidgetItem*> rows = GetResultList().selectedItems();
    const ComponentDefStruct* row = rows.size() == 1 ? GetResultList().GetRowItem(GetResultList().indexOfTopLevelItem(rows.front())) : nullptr;
    if (row == nullptr || row->connection.get() == nullptr) {
        return;
    }
    ComponentDefStruct record = *row;
    catchForWindow(u"CSearchResultList", u"OnVersions", [&] {
        CExplorerVersionCommands::Hooks hooks = explorerpanemenus::versionHooks(*this);
        CExplorerVersionCommands commands(GetTree(), this, std::move(hooks));
        commands.GetVersionControl().DoVersions(&record, nullptr);
    });
}

// The caret's item is mailed (the flat list's current row): a folder has nothing to mail.
void CExplorerPane::OnMailItem() {
    catchForWindow(explorerpanemenus::kMenusClass, u"OnMailComponentTo", [&] {
        const ExplorerTreeNode* caret = m_flatView ? nullptr : caretNode();
        const ComponentDefStruct* record = m_flatView ? listSelectedRecord() : caret != nullptr ? caret->record.get() : nullptr;
        if (record != nullptr && !record->isFolder) {
            CWyvNetDoc::MailComponent(record->connection.get(), record->path.c_str(), record->name.c_str());
        }
    });
}
