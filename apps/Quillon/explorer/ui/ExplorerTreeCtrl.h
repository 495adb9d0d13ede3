// CExplorerTreeCtrl: the tree window of an explorer pane, a QTreeView over the pane's tree model:
// multi-selection, folders read when first opened, the items' images, bold rows, tooltips,
// double-click and drag start.
#pragma once

#include <functional>
#include <vector>

#include <QtCore/QAbstractItemModel>
#include <QtCore/QBasicTimer>
#include <QtCore/QPersistentModelIndex>
#include <QtCore/QStringList>
#include <QtWidgets/QTreeView>

#include "explorer/model/ExplorerCommandRules.h"
#include "explorer/model/ExplorerTreeModel.h"

namespace appframe {
class ImageList;
}

// The application's item images, asked when an item is drawn (none before they exist).
using ExplorerImageSource = std::function<appframe::ImageList*()>;

// The tree model as Qt's item model. A change of the tree reads as a reset, after which the view
// takes the expansion and top item from the tree again.
class CExplorerTreeItemModel : public QAbstractItemModel, public iExplorerTreeObserver {
    Q_OBJECT

public:
    CExplorerTreeItemModel(CExplorerTreeModel& tree, ExplorerImageSource images, QObject* parent);

    QModelIndex index(int row, int column, const QModelIndex& parent) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent) const override;
    int columnCount(const QModelIndex&) const override { return 1; }
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    // A name typed into an item's label: handed on, never kept (what shows is what the rebuilt
    // branch reads from the server).
    void SetRenamer(std::function<void(ExplorerTreeNode*, const QString&)> renamer) { m_renamer = std::move(renamer); }

    QModelIndex indexOf(const ExplorerTreeNode* node) const;
    static ExplorerTreeNode* nodeOf(const QModelIndex& index);

    void BeginChange() override;
    void EndChange() override;
    bool IsChanging() const { return m_changes > 0; }

Q_SIGNALS:
    void treeChanged();

private:
    CExplorerTreeModel& m_tree;
    ExplorerImageSource m_images;
    std::function<void(ExplorerTreeNode*, const QString&)> m_renamer;
    int m_changes = 0;
};

class CExplorerTreeCtrl : public QTreeView {
    Q_OBJECT

public:
    // What the tree asks of the program: opening an item (how: 0 double-click) and dragging
    // records.
    struct Actions {
        std::function<void(const ComponentDefStruct&, int how)> open;
        std::function<void(const std::vector<ComponentDefStruct>&, QWidget*)> startDrag;
        // The application's help for the pane's Help command.
        std::function<void(const ExplorerHelpRequest&)> help;
        // Create Protocol Link on a protocol item.
        std::function<void(const ComponentDefStruct&)> createProtocolLink;
        // Schedule Protocol on a protocol item, the dialog over the given window.
        std::function<void(const ComponentDefStruct&, QWidget*)> scheduleProtocol;
    };

    // What the tree's keys, right click, focus and expanders ask of its pane.
    struct PaneHooks {
        std::function<void()> openSelected;  // Enter
        std::function<void()> deleteSelected;  // Delete
        std::function<void()> rename;  // F2
        std::function<void()> copy;  // Ctrl+C
        std::function<void(const QPoint& screenPoint)> contextMenu;
        std::function<void()> focused;
        std::function<void()> expandedByUser;
        std::function<void()> selected;  // the user changed the selection
        std::function<void(ExplorerTreeNode*, const QString&)> renamed;  // the label's edit ended
        // A folder opened for the first time: the pane reads it off this thread and opens it once
        // read. Without the hook the tree reads it at once.
        std::function<void(ExplorerTreeNode*)> readFolder;
        // Files or explorer items let go on the tree: into the drop-highlighted folder (null: the
        // empty space). Without the hook the tree takes no drop.
        std::function<void(const QMimeData&, ExplorerTreeNode* target)> drop;
    };

    CExplorerTreeCtrl(CExplorerTreeModel& tree, ExplorerImageSource images, QWidget* parent);
    void SetActions(Actions actions) { m_actions = std::move(actions); }
    void SetPaneHooks(PaneHooks hooks);
    // The item's label opens for editing.
    void EditLabel(ExplorerTreeNode* node);
    bool IsEditingLabel() const { return state() == QAbstractItemView::EditingState; }
    CExplorerTreeModel& GetTree() { return m_tree; }

    // One line per visible row, indented by two blanks a level, "+" before a closed folder that
    // holds something.
    QStringList Lines() const;
    // Opens the folder of the path, and those above it, as clicks on their expanders do.
    bool ExpandPath(const kestrel::WideString& path);
    // The item selected alone, the folders above it opened, and scrolled into view.
    void SelectAndReveal(ExplorerTreeNode* node);
    // The caret item (the current row, while it is selected); null for none.
    ExplorerTreeNode* CaretNode() const;
    // The item of the visible row below (or above) the caret; null at the end.
    ExplorerTreeNode* NextVisible(bool down) const;
    // The parts of a row that show its tip: the item's image and its label (not the empty rest of
    // the row). Empty rectangles for an index without a row.
    QRect IconRect(const QModelIndex& index) const;
    QRect LabelRect(const QModelIndex& index) const;
    // The closed folder (or server row) that a drag hovers over, which opens when the hover time
    // has passed; null for none.
    ExplorerTreeNode* HoverNode() const;
    // The folder a drop under way goes into, drawn highlighted; null for none.
    ExplorerTreeNode* DropHighlightNode() const;

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    // A drag of the designer's items or of files over the tree opens the closed folder it rests
    // on, and highlights the folder a drop there goes into.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    void applyTreeState();
    void onExpanded(const QModelIndex& index, bool expanded);
    // The item opened or closed in the tree; a folder not read yet is its pane's to read.
    void setNodeExpanded(ExplorerTreeNode* node, bool expanded);
    void onSelectionChanged();
    void onTopChanged();
    void onDoubleClicked(const QModelIndex& index);
    void appendLines(const ExplorerTreeNode& node, int depth, QStringList& lines) const;
    bool showToolTip(const QPoint& viewportPoint, const QPoint& globalPoint);
    bool opensUnderDrag(const QModelIndex& index) const;
    // The row a drag at the viewport point hovers: the folder (or server row) under it, else the
    // folder the item under it lies in.
    QModelIndex hoverTargetAt(const QPoint& point) const;
    void startHoverTimer(const QModelIndex& index);
    void stopHoverTimer();
    // The drop effect a drag of the data at the viewport point gets, the drop highlight set to
    // the folder it would go into.
    bool answerDrag(const QMimeData* offered, const QPoint& point);
    void setDropHighlight(const QModelIndex& index);

    CExplorerTreeModel& m_tree;
    CExplorerTreeItemModel* m_model;
    Actions m_actions;
    PaneHooks m_hooks;
    bool m_applying = false;
    QBasicTimer m_hoverTimer;
    QPersistentModelIndex m_hoverIndex;
    QPersistentModelIndex m_dropHighlight;
};
