// CSQLTreeView: clicks, double-clicks, drags and the saved state of the SQL designer's schema tree.
#include "sqldesigner/ui/SQLTreeView.h"

#include <cstdlib>

#include <QtCore/QMimeData>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QDrag>
#include <QtGui/QGuiApplication>
#include <QtGui/QHelpEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QMenu>

#include "grids/SplitterWnd.h"

#include "kestrelCore/CatchProtocol.h"
#include "sqldesigner/model/SQLParser.h"
#include "sqldesigner/model/SQLSchemaTreeRules.h"
#include "sqldesigner/ui/SQLDesignerHost.h"
#include "sqldesigner/ui/SQLDesignerTip.h"
#include "sqldesigner/ui/SQLTableView.h"

namespace {

using kestrel::WideString;
using Item = iSQLTreeItems::Item;

QString treeText(const WideString& text) {
    return text.isNull() ? QString() : QString::fromUtf16(text.c_str(), static_cast<qsizetype>(text.getLength()));
}

WideString treeWide(const QString& text) {
    WideString wide;
    wide.assign(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::uint32_t>(text.size()));
    return wide;
}

// Turns the rules' opaque handle back into a tree item. Only handles made from QTreeWidgetItem
// pointers may come here; null stays null.
QTreeWidgetItem* widgetItem(Item item) { return static_cast<QTreeWidgetItem*>(const_cast<void*>(item)); }

// The tree widget's items as the tree rules walk them.
class TreeWidgetItems : public iSQLTreeItems {
public:
    // Holds just a reference, so an adapter is cheap to make for each call but must not outlive
    // the tree.
    explicit TreeWidgetItems(const QTreeWidget& tree) : m_tree(tree) {}
    std::vector<Item> RootItems() const override {
        std::vector<Item> items;
        for (int i = 0; i < m_tree.topLevelItemCount(); ++i) {
            items.push_back(m_tree.topLevelItem(i));
        }
        return items;
    }
    std::vector<Item> ChildItems(Item item) const override {
        std::vector<Item> items;
        for (int i = 0; i < widgetItem(item)->childCount(); ++i) {
            items.push_back(widgetItem(item)->child(i));
        }
        return items;
    }
    // Top-level items have no parent item in Qt, so the walk upwards ends with null.
    Item ParentItem(Item item) const override { return widgetItem(item)->parent(); }
    WideString ItemText(Item item) const override { return treeWide(widgetItem(item)->text(0)); }
    int ItemData(Item item) const override { return CSQLTreeView::ItemData(widgetItem(item)); }
    bool IsExpanded(Item item) const override { return widgetItem(item)->isExpanded(); }

private:
    const QTreeWidget& m_tree;
};

}  // namespace

CSQLTreeView::CSQLTreeView(QWidget* parent) : QTreeWidget(parent) {
    setHeaderHidden(true);
    setColumnCount(1);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Every row is one line beside a 16-pixel image: the view need not measure each of a large schema.
    setUniformRowHeights(true);
}

// The number tells what an item is. A table carries its index, negative until its columns are
// loaded and positive afterwards; 0 marks columns and other items that are not tables. A null item
// also reads as 0.
int CSQLTreeView::ItemData(const QTreeWidgetItem* item) {
    return item != nullptr ? item->data(0, Qt::UserRole).toInt() : 0;
}

void CSQLTreeView::SetItemData(QTreeWidgetItem* item, int data) { item->setData(0, Qt::UserRole, data); }

bool CSQLTreeView::inGraphicalMode() const {
    const int mode = m_owner != nullptr ? m_owner->GetMode() : 0;
    return mode == 1 || mode == 2;
}

WideString CSQLTreeView::tableName(int tableIndex) const {
    WideString name;
    if (SQLParser* parser = m_owner != nullptr ? m_owner->GetParser() : nullptr) {
        parser->GetTableName(tableIndex, name);
    }
    return name;
}

// Replaces the placeholder child of a table with its real columns, once. Items already loaded, and
// items that are not tables, return at the first check, so callers can call this freely.
void CSQLTreeView::loadColumns(QTreeWidgetItem* item) {
    const int itemData = ItemData(item);
    if (item == nullptr || !sqltree::columnsNotLoaded(itemData) || m_owner == nullptr) {
        return;
    }
    // The sign is flipped before the fetch, -7 becoming 7, so a table whose columns cannot be read
    // is not asked for again.
    SetItemData(item, -itemData);
    if (item->childCount() > 0) {
        // takeChild hands over ownership, so the removed placeholder has to be deleted here.
        delete item->takeChild(0);
    }
    kestrel::Array<WideString> columns;
    if (!m_owner->GetTableColumnsByName(tableName(-itemData), columns)) {
        return;
    }
    for (std::uint32_t i = 0; i < columns.getSize(); ++i) {
        // The parent item owns the new child. Its 0 marks it as a column, which ToolTipAt then
        // resolves through the parent's index.
        SetItemData(new QTreeWidgetItem(item, QStringList{treeText(columns[i])}), 0);
    }
}

void CSQLTreeView::SelectEntity(QTreeWidgetItem* item, bool add) {
    if (item == nullptr) {
        return;
    }
    // Override cursors stack in Qt, so each one set needs its restore; keep early returns out of
    // the stretch between them.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // Must come before the index is read: loading turns a negative index positive, and the diagram
    // expects the positive one.
    loadColumns(item);
    const int table = ItemData(item);
    if (inGraphicalMode() && add && table != 0 && m_diagram != nullptr && m_owner != nullptr) {
        WideString message;
        // The checks run in order and stop at the first failure, so a node is drawn only for a
        // table the statement has accepted.
        if (m_diagram->VerifyAddTable(table, message) && m_owner->DoTable(true, table)) {
            m_diagram->AddTable(table, false);
        }
    }
    QGuiApplication::restoreOverrideCursor();
}

QTreeWidgetItem* CSQLTreeView::FindItemByTableIndex(int tableIndex) const {
    return widgetItem(sqltree::findItemByTableIndex(TreeWidgetItems(*this), tableIndex));
}

QTreeWidgetItem* CSQLTreeView::FindItemByPath(const WideString& path) const {
    return widgetItem(sqltree::findItemByPath(TreeWidgetItems(*this), path));
}

WideString CSQLTreeView::GetItemPath(QTreeWidgetItem* item) const {
    return sqltree::itemPath(TreeWidgetItems(*this), item);
}

void CSQLTreeView::SaveTreeState(SQLTreeState& state) const {
    // The item near the viewport's top left corner stands for the first visible row, which
    // RestoreTreeState scrolls back to the top.
    sqltree::saveTreeState(TreeWidgetItems(*this), itemAt(QPoint(1, 1)), currentItem(), state);
}

QTreeWidgetItem* CSQLTreeView::RestoreTreeState(const SQLTreeState& state) {
    const sqltree::RestoredItems restored = sqltree::restoreTreeState(TreeWidgetItems(*this), state, [this](Item at) {
        QTreeWidgetItem* item = widgetItem(at);
        item->setExpanded(true);
        if (ItemData(item) != 0) {
            // With add false, reopening a table loads its columns but leaves the statement and the
            // diagram alone.
            SelectEntity(item, false);
        }
    });
    if (restored.firstVisible != nullptr) {
        scrollToItem(widgetItem(restored.firstVisible), QAbstractItemView::PositionAtTop);
    }
    // The item is handed to the caller; it is not made current here.
    return widgetItem(restored.selected);
}

// Sorts a point by its x position within the row. With the row starting at 40, an indentation of
// 20, a 16-pixel icon and text 60 wide, 20 to 39 is the expand button, 40 to 57 the icon, 58 to
// 124 the label, and anything beyond lies right of it. Further left is Nowhere, although the item
// is still stored in hit.
CSQLTreeView::HitPart CSQLTreeView::HitTest(QPoint point, QTreeWidgetItem** hit) const {
    QTreeWidgetItem* item = itemAt(point);
    if (hit != nullptr) {
        *hit = item;
    }
    if (item == nullptr) {
        return HitPart::Nowhere;
    }
    const QRect row = visualItemRect(item);
    // The label starts after the indentation of the item's depth and its icon.
    const int labelLeft = row.left();
    const int iconWidth = item->icon(0).isNull() ? 0 : iconSize().width() + 2;
    const QString text = item->text(0);
    const int labelRight = labelLeft + iconWidth + fontMetrics().horizontalAdvance(text) + 6;
    if (point.x() < labelLeft) {
        return point.x() >= labelLeft - indentation() ? HitPart::ExpandButton : HitPart::Nowhere;
    }
    if (point.x() < labelLeft + iconWidth) {
        return HitPart::Icon;
    }
    return point.x() <= labelRight ? HitPart::Label : HitPart::RightOfLabel;
}

QString CSQLTreeView::ToolTipAt(QPoint point) const {
    QTreeWidgetItem* item = nullptr;
    const HitPart part = HitTest(point, &item);
    SQLParser* parser = m_owner != nullptr ? m_owner->GetParser() : nullptr;
    // Only the icon and the label of items below the top level give a tip.
    if ((part != HitPart::Icon && part != HitPart::Label) || item == nullptr || item->parent() == nullptr ||
        parser == nullptr) {
        return QString();
    }
    WideString tip;
    const int entity = ItemData(item);
    // The absolute value is used because a table whose columns are not loaded yet has a negative
    // index.
    if (entity != 0) {
        return parser->DescribeColumn(std::abs(entity), WideString(u""), tip) ? treeText(tip) : QString();
    }
    // An item with 0 is a column only if its parent is a table; its own text is then the column
    // name to describe.
    const int parent = ItemData(item->parent());
    if (parent == 0) {
        return QString();
    }
    return parser->DescribeColumn(std::abs(parent), treeWide(item->text(0)), tip) ? treeText(tip) : QString();
}

bool CSQLTreeView::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        QString tip;
        // If building the tip fails, it stays empty and the event still counts as handled.
        kestrel::guardedCatch(u"CSQLTreeView", u"OnToolTipText", [&] { tip = ToolTipAt(help->pos()); });
        sqldesignertip::Show(help->globalPos(), tip, viewport());
        return true;
    }
    return QTreeWidget::viewportEvent(event);
}

void CSQLTreeView::mousePressEvent(QMouseEvent* event) {
    // The base class goes first, so the current item is up to date before any columns are loaded.
    QTreeWidget::mousePressEvent(event);
    if (event->button() != Qt::LeftButton) {
        return;
    }
    QTreeWidgetItem* item = nullptr;
    const HitPart part = HitTest(event->position().toPoint(), &item);
    if (part != HitPart::Nowhere) {
        // Only a click on the label offers the table to the diagram; one on the expand button, the
        // icon or the space beside the label just loads the columns.
        SelectEntity(item, part == HitPart::Label);
    }
}

void CSQLTreeView::mouseDoubleClickEvent(QMouseEvent* event) {
    QTreeWidgetItem* item = nullptr;
    // Off the label, the base class keeps its usual double-click behaviour. On the label it is not
    // called, so the item does not expand or collapse.
    if (HitTest(event->position().toPoint(), &item) != HitPart::Label || item == nullptr) {
        QTreeWidget::mouseDoubleClickEvent(event);
        return;
    }
    TreeWidgetItems items(*this);
    if (ItemData(item) == 0 && !sqltree::isColumn(items, item)) {
        return;  // folders, owners and the hint
    }
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    loadColumns(item);
    // Text is inserted only outside graphical mode; in graphical mode the double-click does no
    // more than load the columns.
    if (!inGraphicalMode() && m_owner != nullptr) {
        const WideString text = sqltree::doubleClickText(
            items, item, [this](int table) { return tableName(table); },
            [this](int table) {
                kestrel::Array<WideString> columns;
                m_owner->GetTableColumnsByName(tableName(table), columns);
                return columns;
            });
        if (!text.isEmpty()) {
            m_owner->InsertTextAndSelect(text);
        }
    }
    QGuiApplication::restoreOverrideCursor();
}

QStringList CSQLTreeView::mimeTypes() const { return {QStringLiteral("text/plain")}; }

// Only a single item can be dragged. Null means there is nothing to drag, and startDrag then gives
// up; otherwise the caller owns the result.
QMimeData* CSQLTreeView::mimeData(const QList<QTreeWidgetItem*>& items) const {
    if (items.size() != 1) {
        return nullptr;
    }
    const WideString text = sqltree::dragText(TreeWidgetItems(*this), items.front(),
                                              [this](int table) { return tableName(table); });
    if (text.isEmpty()) {
        return nullptr;
    }
    auto* dragged = new QMimeData;
    dragged->setText(treeText(text));
    return dragged;
}

void CSQLTreeView::startDrag(Qt::DropActions) {
    QTreeWidgetItem* item = currentItem();
    QMimeData* dragged = item != nullptr ? mimeData({item}) : nullptr;
    if (dragged == nullptr) {
        return;
    }
    auto* drag = new QDrag(this);
    // The drag object takes ownership of the data.
    drag->setMimeData(dragged);
    drag->setPixmap(viewport()->grab(visualItemRect(item)));
    // Blocks until the drop or cancellation, so the lines below run after the target has handled
    // the text.
    drag->exec(Qt::CopyAction);
    // The drop will have read the entity's definition.
    if (ItemData(item) < 0) {
        loadColumns(item);
    }
}

// Returned unshown, with the caller as owner. The command is sent through sendPaneCommand; the
// tree does not reload itself here.
std::unique_ptr<QMenu> CSQLTreeView::BuildContextMenu() {
    auto menu = std::make_unique<QMenu>(QStringLiteral("SQL Tree"), this);
    QAction* refresh = menu->addAction(QStringLiteral("Refresh Tables"));
    refresh->setData(kRefreshTablesCommand);
    connect(refresh, &QAction::triggered, this, [this] { grids::sendPaneCommand(this, kRefreshTablesCommand); });
    return menu;
}

// The temporary owner lives to the end of the statement, so the menu exists for as long as exec
// runs.
void CSQLTreeView::contextMenuEvent(QContextMenuEvent* event) { BuildContextMenu()->exec(event->globalPos()); }
