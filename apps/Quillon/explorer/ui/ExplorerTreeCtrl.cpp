// CExplorerTreeCtrl: the explorer's tree window over its tree model.
#include "explorer/ui/ExplorerTreeCtrl.h"

#include <algorithm>

#include <QtCore/QMimeData>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtCore/QTimerEvent>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QDragMoveEvent>
#include <QtGui/QFocusEvent>
#include <QtGui/QFont>
#include <QtGui/QFontMetrics>
#include <QtGui/QHelpEvent>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QToolTip>

#include "appframe/ImageList.h"
#include "appframe/Text.h"
#include "core/model/TestUtils.h"
#include "connection/model/ServerConnection.h"
#include "document/model/DragFormats.h"
#include "document/model/DropDecisions.h"
#include "document/ui/DragMimeData.h"
#include "explorer/ui/ExplorerTipText.h"
#include "kestrelCore/CatchProtocol.h"

namespace {
// Passed to each guardedCatch call below, together with the handler's name.
constexpr const char16_t* kCtrlClass = u"CExplorerTreeCtrl";
// A tip stays this long unless the mouse leaves the part it belongs to.
constexpr int kTipShownMs = 30000;

// The item delegate as the tree paints with it, its option filling reachable for the hit test.
class ExplorerTreeItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    using QStyledItemDelegate::initStyleOption;
};

// The designer's own drags of explorer items (this process's formats).
bool carriesExplorerItems(const QMimeData* data) {
    return data != nullptr && (data->hasFormat(appframe::toQString(dragformats::TreeElementType())) ||
                               data->hasFormat(appframe::toQString(dragformats::TreeElementsType())));
}
}  // namespace

// ---- The item model

CExplorerTreeItemModel::CExplorerTreeItemModel(CExplorerTreeModel& tree, ExplorerImageSource images,
                                               QObject* parent)
    : QAbstractItemModel(parent), m_tree(tree), m_images(std::move(images)) {
    m_tree.SetObserver(this);
}

// The index carries the raw node pointer that index() or indexOf() put in it, so an index must not
// be used after its node is gone. An invalid index, which in Qt also stands for the unseen root,
// gives null.
ExplorerTreeNode* CExplorerTreeItemModel::nodeOf(const QModelIndex& index) {
    return index.isValid() ? static_cast<ExplorerTreeNode*>(index.internalPointer()) : nullptr;
}

// An invalid parent means the top level, so the roots are used. With 3 children, rows 0 to 2 give
// an index; row 3, a negative row or a column other than 0 gives an invalid one.
QModelIndex CExplorerTreeItemModel::index(int row, int column, const QModelIndex& parent) const {
    const ExplorerTreeNode* up = nodeOf(parent);
    const auto& children = up == nullptr ? m_tree.GetRoots() : up->children;
    if (column != 0 || row < 0 || row >= static_cast<int>(children.size())) {
        return {};
    }
    return createIndex(row, 0, children[static_cast<std::size_t>(row)].get());
}

// Relies on node->row being the node's position among its siblings; a stale row would make an
// index that index() never hands out for this node. The const is dropped because nodeOf returns
// writable nodes.
QModelIndex CExplorerTreeItemModel::indexOf(const ExplorerTreeNode* node) const {
    if (node == nullptr) {
        return {};
    }
    return createIndex(static_cast<int>(node->row), 0, const_cast<ExplorerTreeNode*>(node));
}

// A root has a null parent, for which indexOf returns the invalid index Qt expects for top-level
// rows.
QModelIndex CExplorerTreeItemModel::parent(const QModelIndex& child) const {
    const ExplorerTreeNode* node = nodeOf(child);
    return node == nullptr ? QModelIndex() : indexOf(node->parent);
}

// While a change is open the model claims to be empty, so the view does not walk into nodes that
// are being replaced.
int CExplorerTreeItemModel::rowCount(const QModelIndex& parent) const {
    if (m_changes > 0) {
        return 0;
    }
    const ExplorerTreeNode* node = nodeOf(parent);
    return static_cast<int>(node == nullptr ? m_tree.GetRoots().size() : node->children.size());
}

QVariant CExplorerTreeItemModel::data(const QModelIndex& index, int role) const {
    const ExplorerTreeNode* node = nodeOf(index);
    if (node == nullptr) {
        return {};
    }
    switch (role) {
    case Qt::DisplayRole:
        return appframe::toQString(node->text);
    case Qt::DecorationRole:
        // With no image source, no list yet or no record on the node, the row has no decoration,
        // and IconRect then finds no icon to hit.
        if (appframe::ImageList* list = m_images ? m_images() : nullptr; list != nullptr && node->record != nullptr) {
            // A locked item shows its image with the lock overlay, made in the list once per icon.
            return list->GetIcon(node->record->IsLocked() ? node->record->GetImageIndex(list) : node->image);
        }
        return {};
    case Qt::FontRole:
        // Only the bold attribute is set here; the item delegate takes the rest of the font from
        // the view's own.
        if (node->bold) {
            QFont font;
            font.setBold(true);
            return font;
        }
        return {};
    case Qt::ToolTipRole: {
        const kestrel::WideString tip = CExplorerTreeModel::ToolTipOf(*node);
        return tip.isEmpty() ? QVariant() : QVariant(appframe::toQString(tip));
    }
    default:
        return {};
    }
}

Qt::ItemFlags CExplorerTreeItemModel::flags(const QModelIndex& index) const {
    const ExplorerTreeNode* node = nodeOf(index);
    if (node == nullptr) {
        return Qt::NoItemFlags;
    }
    // A row without a record can be selected but neither dragged nor renamed.
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (node->record != nullptr) {
        flags |= Qt::ItemIsDragEnabled | Qt::ItemIsEditable;
    }
    return flags;
}

bool CExplorerTreeItemModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    ExplorerTreeNode* node = nodeOf(index);
    if (role == Qt::EditRole && node != nullptr && m_renamer) {
        // The rename rebuilds the branch, which ends this item: it runs once the edit has closed.
        const kestrel::WideString path = node->record != nullptr ? node->record->path : kestrel::WideString();
        const QString text = value.toString();
        // The path, not the node, goes into the queued call, because the node may have been
        // replaced by then. The node is looked up again when the call runs, and nothing is renamed
        // if the path no longer leads to one.
        QMetaObject::invokeMethod(this, [this, path, text] {
            if (ExplorerTreeNode* still = m_tree.findItemPath(path, nullptr, CExplorerTreeModel::AnyItem)) {
                m_renamer(still, text);
            }
        }, Qt::QueuedConnection);
    }
    // False even for a rename that was queued: the model has not changed yet, and the row keeps
    // its old text until the tree itself changes.
    return false;
}

// Changes may nest, and just the outermost pair resets the model: two nested pairs count 1, 2, 1,
// 0, with beginResetModel at the first step and endResetModel at the last. The count rises before
// beginResetModel, so rowCount already answers 0 while the view is told. Each call needs its
// EndChange, or the tree stays empty.
void CExplorerTreeItemModel::BeginChange() {
    if (m_changes++ == 0) {
        beginResetModel();
    }
}

// The count is back at 0 before endResetModel, so the view reads the real rows again. The signal
// comes after that, because applyTreeState needs indexes that outlive the reset.
void CExplorerTreeItemModel::EndChange() {
    if (--m_changes == 0) {
        endResetModel();
        Q_EMIT treeChanged();
    }
}

// ---- The window

CExplorerTreeCtrl::CExplorerTreeCtrl(CExplorerTreeModel& tree, ExplorerImageSource images, QWidget* parent)
    : QTreeView(parent), m_tree(tree), m_model(new CExplorerTreeItemModel(tree, std::move(images), this)) {
    setObjectName(QStringLiteral("CExplorerTreeCtrl"));
    setModel(m_model);
    // IconRect and LabelRect cast the delegate to this class without a check, so any replacement
    // must derive from it.
    setItemDelegate(new ExplorerTreeItemDelegate(this));
    setHeaderHidden(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // No click or key starts an edit; EditLabel opens the editor by an explicit call, which these
    // triggers do not stop.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(true);
    // Setting this mode turns the acceptance of drops off, so setAcceptDrops has to come after it.
    setDragDropMode(QAbstractItemView::DragOnly);
    // Drags are watched for the hover that opens a folder and for the folder a drop goes into.
    setAcceptDrops(true);
    setUniformRowHeights(true);
    connect(m_model, &CExplorerTreeItemModel::treeChanged, this, &CExplorerTreeCtrl::applyTreeState);
    // The tree may read a folder when it opens: that change waits until the view has done
    // opening the row.
    connect(this, &QTreeView::expanded, this, [this](const QModelIndex& index) { onExpanded(index, true); },
            Qt::QueuedConnection);
    // Closing a row reads nothing, so this one can run at once.
    connect(this, &QTreeView::collapsed, this, [this](const QModelIndex& index) { onExpanded(index, false); });
    // The selection model comes into being with setModel, so this connection cannot move above it.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &CExplorerTreeCtrl::onSelectionChanged);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &CExplorerTreeCtrl::onTopChanged);
    connect(this, &QTreeView::doubleClicked, this, &CExplorerTreeCtrl::onDoubleClicked);
}

// After a change the rows are new: they open as the tree says, and the tree's top item comes back.
void CExplorerTreeCtrl::applyTreeState() {
    // Keeps the selection and scroll handlers from writing half-restored view state back into the
    // tree, and from reporting it to the pane as the user's doing.
    m_applying = true;
    for (ExplorerTreeNode* node = m_tree.GetNextItem(nullptr); node != nullptr; node = m_tree.GetNextItem(node)) {
        if (node->expanded) {
            setExpanded(m_model->indexOf(node), true);
        }
    }
    // The reset emptied the view's selection. It is built up whole from the tree's and set in one
    // step, so the view goes through no partial selections.
    QItemSelection selection;
    for (ExplorerTreeNode* selected : m_tree.GetSelection()) {
        const QModelIndex index = m_model->indexOf(selected);
        selection.select(index, index);
    }
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    // The caret stays on the selected item across the reset.
    if (!m_tree.GetSelection().empty()) {
        // NoUpdate moves the caret alone; another flag could cut the selection of several rows
        // just restored down to one.
        selectionModel()->setCurrentIndex(m_model->indexOf(m_tree.GetSelection().front()), QItemSelectionModel::NoUpdate);
    }
    // Scrolling comes last, since opening rows and moving the caret can both shift the view.
    if (ExplorerTreeNode* top = m_tree.GetFirstVisible()) {
        scrollTo(m_model->indexOf(top), QAbstractItemView::PositionAtTop);
    }
    m_applying = false;
}

void CExplorerTreeCtrl::onExpanded(const QModelIndex& index, bool expanded) {
    // Rows opened or closed by applyTreeState, or while the model is being reset, are not the
    // user's.
    if (m_applying || m_model->IsChanging()) {
        return;
    }
    ExplorerTreeNode* node = CExplorerTreeItemModel::nodeOf(index);
    // The expanded signal arrives queued, so one raised in applyTreeState gets here after
    // m_applying is cleared. The node already has that state by then, and the call ends here
    // without reaching the pane. The same holds for rows opened after the tree was told first.
    if (node == nullptr || node->expanded == expanded) {
        return;
    }
    kestrel::guardedCatch(kCtrlClass, u"OnItemExpanded", [&] {
        setNodeExpanded(node, expanded);
        if (m_hooks.expandedByUser) {
            m_hooks.expandedByUser();
        }
    });
}

void CExplorerTreeCtrl::setNodeExpanded(ExplorerTreeNode* node, bool expanded) {
    // A read is needed just when a closed virtual folder opens and the pane has set the hook.
    // Closing, opening a plain folder or opening one that is open already goes straight to the
    // tree. In the read case this method leaves the node's expanded flag alone.
    const bool reads = expanded && !node->expanded && CExplorerTreeModel::IsVirtualFolder(node) && m_hooks.readFolder;
    if (!reads) {
        m_tree.SetExpanded(node, expanded);
        return;
    }
    // The server may be slow: the pane reads the folder on its worker, behind its loading
    // pictures, and this thread goes on.
    m_hooks.readFolder(node);
}

void CExplorerTreeCtrl::onSelectionChanged() {
    if (m_applying || m_model->IsChanging()) {
        return;
    }
    std::vector<ExplorerTreeNode*> selection;
    for (const QModelIndex& index : selectionModel()->selectedIndexes()) {
        if (ExplorerTreeNode* node = CExplorerTreeItemModel::nodeOf(index)) {
            selection.push_back(node);
        }
    }
    // The tree gets the new selection before the hook runs, so a pane that asks the tree from the
    // hook sees the current one.
    m_tree.SetSelection(selection);
    if (m_hooks.selected) {
        kestrel::guardedCatch(kCtrlClass, u"OnSelChanged", [&] { m_hooks.selected(); });
    }
}

// Remembers the node at the top edge, so that applyTreeState can scroll back to it after a reset.
// The point (1, 1) lies in the first shown row; with no row there, null is stored.
void CExplorerTreeCtrl::onTopChanged() {
    if (!m_applying && !m_model->IsChanging()) {
        m_tree.SetFirstVisible(CExplorerTreeItemModel::nodeOf(indexAt(QPoint(1, 1))));
    }
}

void CExplorerTreeCtrl::onDoubleClicked(const QModelIndex& index) {
    const ExplorerTreeNode* node = CExplorerTreeItemModel::nodeOf(index);
    // Folders are left to QTreeView, which opens or closes them on a double click by itself.
    if (node != nullptr && node->record != nullptr && !node->record->isFolder && m_actions.open) {
        m_actions.open(*node->record, 0);
    }
}

// The records go by the drag token of the program; no record's bytes enter the drag data.
void CExplorerTreeCtrl::startDrag(Qt::DropActions) {
    std::vector<ComponentDefStruct*> records;
    if (!m_tree.GetSelectedItems(records) || !m_actions.startDrag) {
        return;
    }
    // The hook gets copies, so the list it receives does not point at records held by the tree.
    std::vector<ComponentDefStruct> dragged;
    for (const ComponentDefStruct* record : records) {
        dragged.push_back(*record);
    }
    kestrel::guardedCatch(kCtrlClass, u"OnBeginDrag", [&] { m_actions.startDrag(dragged, this); });
}

// Writes the node and its open descendants, two spaces per level. A closed folder Plans at depth 1
// gives two spaces and then +Plans, and its children are left out; an open one has no plus, and
// its children follow at depth 2. Whether it is open is asked of the view, not of the node's flag.
void CExplorerTreeCtrl::appendLines(const ExplorerTreeNode& node, int depth, QStringList& lines) const {
    const bool closed = !node.children.empty() && !isExpanded(m_model->indexOf(&node));
    lines << QString(depth * 2, QLatin1Char(' ')) + (closed ? QStringLiteral("+") : QString()) +
                 appframe::toQString(node.text);
    if (!closed) {
        for (const auto& child : node.children) {
            appendLines(*child, depth + 1, lines);
        }
    }
}

QStringList CExplorerTreeCtrl::Lines() const {
    QStringList lines;
    for (const auto& root : m_tree.GetRoots()) {
        appendLines(*root, 0, lines);
    }
    return lines;
}

bool CExplorerTreeCtrl::ExpandPath(const kestrel::WideString& path) {
    // A folder tab's own folder is the whole tree, open already.
    const CExplorerTreeModel::Kind kind = m_tree.GetKind();
    if (kind != CExplorerTreeModel::Network && kind != CExplorerTreeModel::All && path.equalsNoCase(m_tree.GetTabName())) {
        return true;
    }
    // Only folders are looked for, so the path of an item that is not a folder gives false and
    // opens nothing.
    ExplorerTreeNode* node = m_tree.findItemPath(path, nullptr, CExplorerTreeModel::FoldersOnly);
    if (node == nullptr) {
        return false;
    }
    // Inserting at the front turns the walk upwards into an order from the root down: for c in b
    // in a the chain grows as c, then b c, then a b c. Each folder is thus opened after the one
    // that holds it.
    std::vector<ExplorerTreeNode*> chain;
    for (ExplorerTreeNode* at = node; at != nullptr; at = at->parent) {
        chain.insert(chain.begin(), at);
    }
    for (ExplorerTreeNode* at : chain) {
        kestrel::guardedCatch(kCtrlClass, u"ExpandPath", [&] { setNodeExpanded(at, true); });
        // setNodeExpanded informs the tree or starts a read; the view's row has to be opened
        // separately.
        setExpanded(m_model->indexOf(at), true);
    }
    return true;
}

// Opens the folders above the node, outermost first, then selects it alone and scrolls to it. It
// tells the tree directly instead of going through setNodeExpanded, so no folder is read from
// here.
void CExplorerTreeCtrl::SelectAndReveal(ExplorerTreeNode* node) {
    if (node == nullptr) {
        return;
    }
    std::vector<ExplorerTreeNode*> above;
    for (ExplorerTreeNode* up = node->parent; up != nullptr; up = up->parent) {
        above.push_back(up);
    }
    for (auto up = above.rbegin(); up != above.rend(); ++up) {
        if (!(*up)->expanded) {
            m_tree.SetExpanded(*up, true);
        }
    }
    // The tree knows the selection before the view does. If the view's selection then changes,
    // onSelectionChanged runs and tells the pane.
    m_tree.SetSelection({node});
    // The index is made after the tree's changes, because a model reset in between would make an
    // earlier one invalid.
    const QModelIndex index = m_model->indexOf(node);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    scrollTo(index);
}

// The view's current row counts only while it is selected: the focus alone puts it on the first row.
ExplorerTreeNode* CExplorerTreeCtrl::CaretNode() const {
    const QModelIndex at = currentIndex();
    return at.isValid() && selectionModel()->isSelected(at) ? CExplorerTreeItemModel::nodeOf(at) : nullptr;
}

// Without a current row, both directions give the first row. Past the last or above the first row,
// and in an empty tree, the result is null.
ExplorerTreeNode* CExplorerTreeCtrl::NextVisible(bool down) const {
    const QModelIndex at = currentIndex();
    if (!at.isValid()) {
        return CExplorerTreeItemModel::nodeOf(m_model->index(0, 0, QModelIndex()));
    }
    return CExplorerTreeItemModel::nodeOf(down ? indexBelow(at) : indexAbove(at));
}

void CExplorerTreeCtrl::SetPaneHooks(PaneHooks hooks) {
    m_hooks = std::move(hooks);
    // The model needs its own copy, since setData is where a finished edit arrives. It is taken
    // from m_hooks because the parameter has been moved from.
    m_model->SetRenamer(m_hooks.renamed);
}

void CExplorerTreeCtrl::EditLabel(ExplorerTreeNode* node) {
    if (node == nullptr) {
        return;
    }
    // The row becomes current first, then gets the editor. A row without a record gets none, as
    // flags() does not mark it editable.
    const QModelIndex index = m_model->indexOf(node);
    setCurrentIndex(index);
    edit(index);
}

namespace {

// Has to match the keys handled in keyPressEvent. A key missing here could be taken by a window
// shortcut first; a key listed only here would be kept from the shortcuts with nothing done for
// it. Delete counts without modifiers only, so Shift+Delete is not claimed.
bool isTreeOwnKey(const QKeyEvent& key) {
    return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter || key.key() == Qt::Key_F2 ||
           (key.key() == Qt::Key_Delete && key.modifiers() == Qt::NoModifier) || key.matches(QKeySequence::Copy);
}

}  // namespace

// The tree's own keys are claimed before the main window's shortcuts (its Delete, its Copy) see them.
bool CExplorerTreeCtrl::event(QEvent* event) {
    // Accepting a ShortcutOverride makes Qt deliver the key as an ordinary key press to this
    // window instead of firing the shortcut. During a label edit the keys are left to the editor.
    if (event->type() == QEvent::ShortcutOverride && state() != QAbstractItemView::EditingState &&
        isTreeOwnKey(*static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    return QTreeView::event(event);
}

// Enter, Delete, F2 and Ctrl+C are the tree's own keys; the main window's shortcuts never see them.
void CExplorerTreeCtrl::keyPressEvent(QKeyEvent* event) {
    const auto run = [&](const std::function<void()>& hook) {
        if (hook) {
            kestrel::guardedCatch(kCtrlClass, u"OnKeyDown", [&] { hook(); });
        }
        // Accepted even when the hook is not set, so the key does not travel on to the parent
        // window.
        event->accept();
    };
    if (state() != QAbstractItemView::EditingState) {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            return run(m_hooks.openSelected);
        }
        if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
            return run(m_hooks.deleteSelected);
        }
        if (event->key() == Qt::Key_F2) {
            return run(m_hooks.rename);
        }
        if (event->matches(QKeySequence::Copy)) {
            return run(m_hooks.copy);
        }
    }
    QTreeView::keyPressEvent(event);
}

void CExplorerTreeCtrl::contextMenuEvent(QContextMenuEvent* event) {
    kestrel::guardedCatch(kCtrlClass, u"OnRClick", [&] {
        setFocus(Qt::MouseFocusReason);
        const QModelIndex at = indexAt(event->pos());
        // A right click on a selected row keeps the whole selection: with rows 1 to 3 selected, a
        // click on row 2 opens the menu for all three, while a click on row 5 first selects row 5
        // alone. A click beside the rows leaves the selection as it is.
        if (at.isValid() && !selectionModel()->isSelected(at)) {
            selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect);
        }
        if (m_hooks.contextMenu) {
            m_hooks.contextMenu(event->globalPos());
        }
    });
}

void CExplorerTreeCtrl::focusInEvent(QFocusEvent* event) {
    // The view handles the focus first, so the pane's hook finds it up to date.
    QTreeView::focusInEvent(event);
    if (m_hooks.focused) {
        kestrel::guardedCatch(kCtrlClass, u"OnSetFocus", [&] { m_hooks.focused(); });
    }
}

// ---- Tips: only the image and the label of a row show the item's tip; each is a part of its own,
// so the tip is asked again when the mouse moves from one to the other.

QRect CExplorerTreeCtrl::IconRect(const QModelIndex& index) const {
    if (!index.isValid()) {
        return {};
    }
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualRect(index);
    // initViewItemOption fills in what holds for the whole view; this call adds the row's text,
    // font and icon from the model. The style needs both to lay out the parts as they are painted.
    static_cast<ExplorerTreeItemDelegate*>(itemDelegate())->initStyleOption(&option, index);
    // An empty rectangle contains no point, so showToolTip goes on to the label.
    if (!option.features.testFlag(QStyleOptionViewItem::HasDecoration)) {
        return {};
    }
    return style()->subElementRect(QStyle::SE_ItemViewItemDecoration, &option, this);
}

QRect CExplorerTreeCtrl::LabelRect(const QModelIndex& index) const {
    if (!index.isValid()) {
        return {};
    }
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualRect(index);
    static_cast<ExplorerTreeItemDelegate*>(itemDelegate())->initStyleOption(&option, index);
    const QRect area = style()->subElementRect(QStyle::SE_ItemViewItemText, &option, this);
    // The style's text area can run on to the end of the row, so the label is cut to its text plus
    // a margin on both sides. With a frame margin of 2 the margin is 3, and a text of 60 pixels
    // gives 66; in an area only 40 wide it stays 40.
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, &option, this) + 1;
    const int width = QFontMetrics(option.font).horizontalAdvance(option.text) + 2 * margin;
    return QRect(area.left(), area.top(), std::min(width, area.width()), area.height());
}

bool CExplorerTreeCtrl::showToolTip(const QPoint& viewportPoint, const QPoint& globalPoint) {
    const QModelIndex at = indexAt(viewportPoint);
    const ExplorerTreeNode* node = CExplorerTreeItemModel::nodeOf(at);
    QRect part = IconRect(at);
    if (!part.contains(viewportPoint)) {
        part = LabelRect(at);
    }
    if (node == nullptr || !part.contains(viewportPoint)) {
        return false;
    }
    const kestrel::WideString tip = CExplorerTreeModel::ToolTipOf(*node);
    if (tip.isEmpty()) {
        return false;
    }
    // The part is passed as the tip's rectangle: Qt hides the tip once the mouse leaves it, which
    // makes icon and label ask separately.
    QToolTip::showText(globalPoint, explorertip::WrappedTipText(appframe::toQString(tip)), viewport(), part, kTipShownMs);
    return true;
}

bool CExplorerTreeCtrl::viewportEvent(QEvent* event) {
    if (event->type() != QEvent::ToolTip) {
        return QTreeView::viewportEvent(event);
    }
    auto* help = static_cast<QHelpEvent*>(event);
    bool shown = false;
    kestrel::guardedCatch(kCtrlClass, u"OnToolTipText", [&] { shown = showToolTip(help->pos(), help->globalPos()); });
    // No tip at this point: one still showing from another part is taken down. The event counts as
    // handled either way, so the base class does not show the model's tip over the whole row.
    if (!shown) {
        QToolTip::hideText();
        event->ignore();
    }
    return true;
}

// ---- The hover while dragging

ExplorerTreeNode* CExplorerTreeCtrl::HoverNode() const {
    return m_hoverTimer.isActive() ? CExplorerTreeItemModel::nodeOf(m_hoverIndex) : nullptr;
}

// Only a folder opens under a drag, or a server's row in the Network tree: an item that is not a
// folder hands the hover to the folder it lies in.
bool CExplorerTreeCtrl::opensUnderDrag(const QModelIndex& index) const {
    const ExplorerTreeNode* node = CExplorerTreeItemModel::nodeOf(index);
    // A row without child nodes or one already open has nothing to open, so no timer is started
    // for it.
    if (node == nullptr || node->children.empty() || isExpanded(index)) {
        return false;
    }
    const bool serverRow = !m_tree.IsTabTree() && node->parent == nullptr;
    return serverRow || (node->record != nullptr && node->record->isFolder);
}

QModelIndex CExplorerTreeCtrl::hoverTargetAt(const QPoint& point) const {
    const QModelIndex index = indexAt(point);
    const ExplorerTreeNode* node = CExplorerTreeItemModel::nodeOf(index);
    const bool serverRow = node != nullptr && !m_tree.IsTabTree() && node->parent == nullptr;
    if (node == nullptr || serverRow || (node->record != nullptr && node->record->isFolder)) {
        return index;
    }
    // For an item in a folder this is the folder's row. An item at the top level has no parent
    // row, so the index is invalid and startHoverTimer just stops the timer.
    return index.parent();
}

void CExplorerTreeCtrl::startHoverTimer(const QModelIndex& index) {
    // Moves within the same target let the timer run on; restarting it on each move would keep the
    // folder shut until the mouse stood still.
    if (m_hoverTimer.isActive() && m_hoverIndex == index) {
        return;
    }
    stopHoverTimer();
    if (!opensUnderDrag(index)) {
        return;
    }
    m_hoverIndex = index;
    m_hoverTimer.start(CQNTestUtils::GetExplorerMouseHoveringTimeInMSec(), this);
}

void CExplorerTreeCtrl::stopHoverTimer() {
    m_hoverTimer.stop();
    // Cleared with the timer, so that coming back to the same folder later starts a full new wait.
    m_hoverIndex = QPersistentModelIndex();
}

void CExplorerTreeCtrl::dragEnterEvent(QDragEnterEvent* event) {
    const QMimeData* offered = event->mimeData();
    // A drag with neither explorer items nor file URLs is refused at the border.
    if (offered == nullptr || (!carriesExplorerItems(offered) && !offered->hasUrls())) {
        event->ignore();
        return;
    }
    // Taken, so that the moves over the tree arrive (and scroll it near its edges); each move
    // decides the drop.
    setState(QAbstractItemView::DraggingState);
    event->accept();
    // Called for the highlight alone; its answer is not used here, since the next move decides.
    answerDrag(offered, event->position().toPoint());
}

void CExplorerTreeCtrl::dragMoveEvent(QDragMoveEvent* event) {
    startHoverTimer(hoverTargetAt(event->position().toPoint()));
    // The base class provides the scrolling near the edges but also sets its own answer on the
    // event. The answer for this tree therefore has to follow it.
    QTreeView::dragMoveEvent(event);
    if (answerDrag(event->mimeData(), event->position().toPoint())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void CExplorerTreeCtrl::dragLeaveEvent(QDragLeaveEvent* event) {
    // The drag is over for this window: a timer left running would open a folder with no drag
    // above it.
    stopHoverTimer();
    setDropHighlight(QModelIndex());
    QTreeView::dragLeaveEvent(event);
}

void CExplorerTreeCtrl::dropEvent(QDropEvent* event) {
    stopHoverTimer();
    // The base class is not called for a drop, so its auto-scroll and dragging state are ended
    // here.
    stopAutoScroll();
    setState(QAbstractItemView::NoState);
    const QMimeData* offered = event->mimeData();
    // The drop is judged again at its own point, which also puts the highlight on the folder it
    // goes into.
    if (offered == nullptr || !m_hooks.drop || !answerDrag(offered, event->position().toPoint())) {
        setDropHighlight(QModelIndex());
        event->ignore();
        return;
    }
    // Taken from the highlight, so the drop goes to the folder the user saw marked; null when none
    // was.
    ExplorerTreeNode* target = DropHighlightNode();
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // The drop may ask questions and rebuild the tree, this window's rows with it.
    const QPointer<CExplorerTreeCtrl> self(this);
    m_hooks.drop(*offered, target);
    if (self != nullptr) {
        setDropHighlight(QModelIndex());
    }
}

bool CExplorerTreeCtrl::answerDrag(const QMimeData* offered, const QPoint& point) {
    if (offered == nullptr) {
        return false;
    }
    // Describes the row under the mouse for docdrop, which decides on the effect and the
    // highlight. Over empty space the item fields keep their defaults, and without a server the
    // database does not count as read-only.
    docdrop::ExplorerPlace place;
    const CQNServerConnection* server = m_tree.GetServer();
    place.readOnlyDatabase = server != nullptr && server->IsXMLDBReadOnly();
    place.serversAreTopLevel = !m_tree.IsTabTree();
    place.tabName = m_tree.GetTabName();
    const QModelIndex index = indexAt(point);
    ExplorerTreeNode* node = CExplorerTreeItemModel::nodeOf(index);
    if (node != nullptr) {
        // The row's whole width takes the drop, as the item's label, icon and the room right of it do.
        place.hit = docdrop::ExplorerPlace::ON_ITEM;
        place.itemIsFolder = node->record != nullptr && node->record->isFolder;
        place.itemHasParent = node->parent != nullptr;
        place.itemIsServerFolder = place.serversAreTopLevel && node->parent == nullptr;
    }
    const docdrop::ExplorerOver over = docdrop::ExplorerDragOver(dragformats::DropFormatsOf(*offered), place);
    switch (over.highlight) {
    case docdrop::HIGHLIGHT_ITEM:
        setDropHighlight(index);
        break;
    case docdrop::HIGHLIGHT_PARENT:
        setDropHighlight(index.parent());
        break;
    case docdrop::HIGHLIGHT_NONE:
        setDropHighlight(QModelIndex());
        break;
    // The highlight set by an earlier move stays.
    case docdrop::HIGHLIGHT_KEEP:
        break;
    }
    return over.effect == docdrop::DROP_COPY;
}

void CExplorerTreeCtrl::setDropHighlight(const QModelIndex& index) {
    if (m_dropHighlight == index) {
        return;
    }
    const QModelIndex before = m_dropHighlight;
    m_dropHighlight = index;
    // Both rows are repainted, the one losing the mark and the one gaining it. An invalid index
    // has an empty rectangle, so it repaints nothing.
    viewport()->update(visualRect(before));
    viewport()->update(visualRect(index));
}

ExplorerTreeNode* CExplorerTreeCtrl::DropHighlightNode() const { return CExplorerTreeItemModel::nodeOf(m_dropHighlight); }

// The folder a drop goes into is drawn as a selected row.
void CExplorerTreeCtrl::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    if (!m_dropHighlight.isValid() || index != m_dropHighlight) {
        QTreeView::drawRow(painter, option, index);
        return;
    }
    QStyleOptionViewItem highlighted(option);
    // Set on a copy for painting, so the real selection stays untouched and onSelectionChanged
    // does not run. The active state gives the row the colours of an active window.
    highlighted.state |= QStyle::State_Selected | QStyle::State_Active;
    QTreeView::drawRow(painter, highlighted, index);
}

void CExplorerTreeCtrl::timerEvent(QTimerEvent* event) {
    // The view runs timers of its own, which must reach the base class.
    if (event->timerId() != m_hoverTimer.timerId()) {
        QTreeView::timerEvent(event);
        return;
    }
    // Copied first, because stopHoverTimer clears it. The timer repeats until stopped, so stopping
    // it makes the hover fire once.
    const QModelIndex index = m_hoverIndex;
    stopHoverTimer();
    kestrel::guardedCatch(kCtrlClass, u"OnTimer", [&] {
        // Asked again, as the row may have been opened, emptied or removed during the wait.
        if (opensUnderDrag(index)) {
            // Opened as its expander opens it: a folder not read yet is read.
            setExpanded(index, true);
        }
    });
}
