// The explorer pane's context menu: built, shown and carried out for the tree's selection.
#include "explorer/ui/ExplorerPaneMenus.h"

#include <vector>

#include <QtGui/QFont>
#include <QtWidgets/QMenu>

#include "appframe/Text.h"
#include "connection/model/ComponentDefStruct.h"
#include "connection/model/ServerConnection.h"
#include "core/model/WyvNetDocServices.h"
#include "dialogs/model/ExportFiles.h"
#include "dialogs/ui/ClientErrorReport.h"
#include "dialogs/ui/ImportExportHelper.h"
#include "document/model/ExplorerEvent.h"
#include "document/ui/WyvNetDoc.h"
#include "document/ui/WyvNetUiUtils.h"
#include "explorer/model/ExplorerTreeModel.h"
#include "explorer/model/ExplorerUtils.h"
#include "explorer/ui/ExplorerDialogPrompter.h"
#include "explorer/ui/ExplorerPane.h"
#include "explorer/ui/ExplorerTreeCtrl.h"
#include "frame/ui/MainFrame.h"
#include "kestrel/iComponentInfo.h"
#include "nodes/ui/LinkNode.h"
#include "nodes/ui/ProtocolNode.h"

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

// The pane's tree, its own pane and the other panes told of a change at the branch of the item.
void reportChange(CExplorerPane& pane, int code, const ComponentDefStruct& item) {
    CExplorerTreeModel& tree = pane.GetTree();
    kestrel::WideString branch = CExplorerUtils::GetBranchName(&tree, item.path, item.connection.get());
    if (branch.isEmpty()) {
        branch = tree.GetTabName();
    }
    tree.UpdateBranch(branch, item.connection.get());
    if (CMainFrame* frame = CMainFrame::Find()) {
        ExplorerEvent event;
        event.code = code;
        event.senderPane = &pane;
        event.path = branch;
        event.server = item.connection;
        frame->GetExplorerEventHandler().HandleEvent(event);
    }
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

// Folders and several items: every item below them into a folder the user chooses.
void exportToFolder(CExplorerPane& pane) {
    CExplorerTreeModel& tree = pane.GetTree();
    const std::vector<ExplorerTreeNode*> nodes = selectedNodes(tree);
    std::vector<ExplorerTreeItem> items(nodes.begin(), nodes.end());
    std::vector<ComponentDefStruct*> records;
    std::vector<ExplorerTreeItem> folders;
    CExplorerUtils::GetAllComponentsRecursive(&tree, items, records, folders);
    if (nodes.empty() || records.empty()) {
        return;
    }
    // The items' base is the folder they were chosen in: a selected folder keeps its own name.
    const ExplorerTreeNode* first = nodes.front();
    kestrel::WideString base = first->record != nullptr ? first->record->path : kestrel::WideString();
    if (first->record != nullptr && !first->record->isFolder) {
        base = first->parent != nullptr && first->parent->record != nullptr ? first->parent->record->path
                                                                             : kestrel::WideString();
    }
    CQNServerConnection* connection = records.front()->connection.get();
    kestrel::WideString folder;
    if (!CImportExportHelper::GetExportPath(folder, &pane)) {
        return;
    }
    int answer = ExportAnswer::Ask;
    CImportExportHelper::Export(records, base, folder, answer, connection);
}

void exportSelection(CExplorerPane& pane) {
    const std::vector<ComponentDefStruct*> records = selectedRecords(pane.GetTree());
    if (records.size() == 1 && !records.front()->isFolder) {
        exportItem(*records.front());
        return;
    }
    exportToFolder(pane);
}

void mailSelection(CExplorerPane& pane) {
    const std::vector<ComponentDefStruct*> records = selectedRecords(pane.GetTree());
    if (records.size() == 1 && !records.front()->isFolder) {
        CWyvNetDoc::MailComponent(records.front()->connection.get(), records.front()->path.c_str(),
                                  records.front()->name.c_str());
    }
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
    CWyvNetUiUtils::RemoveExtraSeparators(popup);
    return popup;
}

bool RunCommand(CExplorerPane& pane, int id) {
    bool handled = true;
    catchForWindow(kMenusClass, u"OnCommand", [&] {
        switch (id) {
        case ids::Refresh:
            pane.GetTree().UpdateView(-1);
            break;
        case ids::CollapseAll:
            pane.GetTree().OnTreeCloseAll(true);
            break;
        case ids::Delete:
            deleteSelection(pane);
            break;
        case ids::Export:
            exportSelection(pane);
            break;
        case ids::MailTo:
            mailSelection(pane);
            break;
        default:
            handled = false;
        }
    });
    return handled;
}

void Install(CExplorerPane& pane) {
    CExplorerTreeCtrl& ctrl = pane.GetTreeCtrl();
    ctrl.setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(&ctrl, &QWidget::customContextMenuRequested, &pane, [&pane, &ctrl](const QPoint& at) {
        catchForWindow(kMenusClass, u"OnContextMenu", [&] {
            ExplorerTreeNode* clicked = CExplorerTreeItemModel::nodeOf(ctrl.indexAt(at));
            const ExplorerMenu menu = BuildTreeMenu(pane, clicked);
            if (menu.Count() == 0) {
                return;
            }
            std::unique_ptr<QMenu> popup(ToPopup(menu, &ctrl));
            QAction* chosen = popup->exec(ctrl.viewport()->mapToGlobal(at));
            if (chosen != nullptr) {
                RunCommand(pane, chosen->data().toInt());
            }
        });
    });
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
