// grids::PropertyGrid: categories of rows with captions and values, edited in place.
#include "grids/PropertyGrid.h"

#include <algorithm>

#include <QtCore/QScopedValueRollback>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QVBoxLayout>

#include "PropertyGridModel.h"
#include "PropertyGridRowDrag.h"

namespace grids {

namespace {

PropertyGridItem* findBelow(const PropertyGridItem& item, const QString& caption) {
    for (int i = 0; i < item.childCount(); ++i) {
        PropertyGridItem* child = item.child(i);
        if (child->caption() == caption) {
            return child;
        }
        if (PropertyGridItem* found = findBelow(*child, caption)) {
            return found;
        }
    }
    return nullptr;
}

// The keys a grid keeps from the window's shortcuts while it has the focus.
bool isOwnKey(const QKeyEvent& key) {
    return key.matches(QKeySequence::SelectAll) || key.matches(QKeySequence::Copy) || key.matches(QKeySequence::Paste);
}

bool contains(const PropertyGridItem& item, const PropertyGridItem* wanted) {
    for (int i = 0; i < item.childCount(); ++i) {
        if (item.child(i) == wanted || contains(*item.child(i), wanted)) {
            return true;
        }
    }
    return false;
}

}  // namespace

PropertyGrid::PropertyGrid(QWidget* parent) : QWidget(parent), m_root(std::make_unique<PropertyGridItem>(QString())) {
    m_root->m_root = true;
    m_root->m_grid = this;
    m_root->m_expanded = true;
    m_model = std::make_unique<PropertyGridModel>(*this, *m_root);

    m_view = new QTreeView(this);
    // The value column may narrow down to its button and a little text, so that in a narrow pane
    // the button stays whole at the view's edge instead of the column running past it.
    // (A stretched last section never shrinks below the size its section was made with: the default one.)
    m_view->header()->setMinimumSectionSize(2 * m_view->fontMetrics().height());
    m_view->header()->setDefaultSectionSize(m_view->header()->minimumSectionSize());
    m_view->setModel(m_model.get());
    m_view->setItemDelegate(new PropertyGridDelegate(*this));
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                            QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    // Tab goes from row to row; past the last one the view lets the focus go on.
    m_view->setTabKeyNavigation(true);
    m_view->setUniformRowHeights(true);
    m_view->setAllColumnsShowFocus(true);
    m_view->header()->hide();
    m_view->header()->setStretchLastSection(true);
    // The caption column is fitted to the rows in sight: measured over a thousand rows of a large
    // component, the text layout of every caption cost a sixth of its load.
    m_view->header()->setResizeContentsPrecision(0);
    m_view->viewport()->installEventFilter(this);
    m_view->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);

    connect(m_view, &QTreeView::expanded, this, [this](const QModelIndex& index) { viewExpandedChanged(index, true); });
    connect(m_view, &QTreeView::collapsed, this, [this](const QModelIndex& index) { viewExpandedChanged(index, false); });
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
        if (PropertyGridItem* item = PropertyGridModel::itemAt(current)) {
            item->onSelect();
        }
    });
    // A drop-down list without an edit box has none of those keys of its own.
    connect(this, &PropertyGrid::inplaceEditorCreated, this, [this](PropertyGridItem*, QWidget* editor) {
        if (auto* combo = qobject_cast<QComboBox*>(editor); combo != nullptr && !combo->isEditable()) {
            combo->installEventFilter(this);
        }
    });
    // A click on a caption makes its value the current cell, so that the keys typed next edit it.
    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        if (current.isValid() && current.column() == 0) {
            m_view->selectionModel()->setCurrentIndex(current.siblingAtColumn(1), QItemSelectionModel::NoUpdate);
        }
    });
}

PropertyGrid::~PropertyGrid() {
    // The view goes before the model and the rows it shows.
    QTreeView* view = m_view;
    m_view = nullptr;
    view->viewport()->removeEventFilter(this);
    view->removeEventFilter(this);
    delete view;
}

PropertyGridItem* PropertyGrid::addCategory(const QString& caption) {
    auto category = std::make_unique<PropertyGridItem>(caption);
    category->m_category = true;
    category->m_flags = 0;
    category->m_expanded = true;
    return m_root->addChildItem(std::move(category));
}

PropertyGridItem* PropertyGrid::category(int index) const { return m_root->child(index); }

PropertyGridItem* PropertyGrid::findItem(const QString& caption) const { return findBelow(*m_root, caption); }

void PropertyGrid::resetContent() {
    // A dragged row goes with the others.
    endRowDrag();
    beginStructureChange();
    m_selectedBeforeChange = nullptr;
    m_root->m_children.clear();
    endStructureChange();
}

void PropertyGrid::beginUpdate() {
    if (m_updateDepth == 0) {
        endRowDrag();
        PropertyGridItem* selected = selectedItem();
        m_keptSelection = selected != nullptr ? selected->caption() : QString();
        m_keptExpansion.clear();
        keepState(m_root.get());
    }
    beginStructureChange();
    ++m_updateDepth;
    m_selectedBeforeChange = nullptr;
    m_root->m_children.clear();
}

void PropertyGrid::endUpdate() {
    if (m_updateDepth == 0) {
        return;
    }
    --m_updateDepth;
    if (m_updateDepth == 0) {
        restoreState(m_root.get());
        m_selectedBeforeChange = m_keptSelection.isEmpty() ? nullptr : findItem(m_keptSelection);
    }
    endStructureChange();
}

void PropertyGrid::keepState(PropertyGridItem* item) {
    for (int i = 0; i < item->childCount(); ++i) {
        PropertyGridItem* child = item->child(i);
        if (child->hasChildren()) {
            m_keptExpansion.insert(child->caption(), child->isExpanded());
        }
        keepState(child);
    }
}

void PropertyGrid::restoreState(PropertyGridItem* item) {
    for (int i = 0; i < item->childCount(); ++i) {
        PropertyGridItem* child = item->child(i);
        const auto kept = m_keptExpansion.constFind(child->caption());
        if (kept != m_keptExpansion.constEnd()) {
            child->m_expanded = kept.value();
        }
        restoreState(child);
    }
}

void PropertyGrid::setPropertySort(PropertySort sort) {
    if (m_sort == sort) {
        return;
    }
    beginStructureChange();
    m_sort = sort;
    endStructureChange();
}

void PropertyGrid::beginStructureChange() {
    if (m_structureDepth == 0) {
        m_selectedBeforeChange = selectedItem();
        m_model->beginReset();
    }
    ++m_structureDepth;
}

void PropertyGrid::endStructureChange() {
    // An update bracket holds one level open, so the view is reset once, at endUpdate.
    if (--m_structureDepth > 0) {
        return;
    }
    rebuildShown(m_root.get());
    m_model->endReset();
    {
        // The caption column is measured once, below, after the last row the view expands.
        const QScopedValueRollback<bool> applying(m_applyingExpansion, true);
        applyExpansion(m_root.get());
    }
    if (m_selectedBeforeChange != nullptr && contains(*m_root, m_selectedBeforeChange)) {
        setSelectedItem(m_selectedBeforeChange);
    }
    m_selectedBeforeChange = nullptr;
    fitCaptionColumn();
}

void PropertyGrid::rebuildShown(PropertyGridItem* item) {
    item->m_shown.clear();
    for (const std::unique_ptr<PropertyGridItem>& child : item->m_children) {
        if (!child->m_hidden) {
            item->m_shown.push_back(child.get());
        }
    }
    if (m_sort == PropertySort::Categorized && item != m_root.get()) {
        std::stable_sort(item->m_shown.begin(), item->m_shown.end(), [](PropertyGridItem* a, PropertyGridItem* b) {
            return a->m_caption.compare(b->m_caption, Qt::CaseInsensitive) < 0;
        });
    }
    for (std::size_t row = 0; row < item->m_shown.size(); ++row) {
        item->m_shown[row]->m_shownRow = static_cast<int>(row);
    }
    for (const std::unique_ptr<PropertyGridItem>& child : item->m_children) {
        rebuildShown(child.get());
    }
}

QModelIndex PropertyGrid::indexOf(PropertyGridItem* item, int column) const {
    if (item == nullptr || item == m_root.get() || item->m_shownRow < 0 || m_structureDepth > 0) {
        return QModelIndex();
    }
    // A row is shown only when every row above it is.
    for (PropertyGridItem* above = item; above != m_root.get(); above = above->m_parent) {
        if (above->m_parent == nullptr || above->m_hidden) {
            return QModelIndex();
        }
    }
    return m_model->index(item->m_shownRow, column, indexOf(item->m_parent == m_root.get() ? nullptr : item->m_parent));
}

void PropertyGrid::applyExpansionFittingOnce(PropertyGridItem* item) {
    // Every row the view expands would measure the caption column again; one measure after the
    // last of them sees the same rows.
    {
        const QScopedValueRollback<bool> applying(m_applyingExpansion, true);
        applyExpansion(item);
    }
    fitCaptionColumn();
}

void PropertyGrid::applyExpansion(PropertyGridItem* item) {
    if (m_view == nullptr || m_structureDepth > 0) {
        return;
    }
    if (item != m_root.get()) {
        const QModelIndex index = indexOf(item);
        if (index.isValid() && m_view->isExpanded(index) != item->m_expanded) {
            m_view->setExpanded(index, item->m_expanded);
        }
    }
    for (PropertyGridItem* child : item->m_shown) {
        if (child->hasChildren()) {
            applyExpansion(child);
        }
    }
}

void PropertyGrid::viewExpandedChanged(const QModelIndex& index, bool expanded) {
    PropertyGridItem* item = PropertyGridModel::itemAt(index);
    if (item != nullptr && item->m_expanded != expanded) {
        item->m_expanded = expanded;
        notify(ItemExpandChanged, item);
    }
    if (!m_applyingExpansion) {
        fitCaptionColumn();
    }
}

void PropertyGrid::itemChanged(PropertyGridItem* item) {
    const QModelIndex first = indexOf(item, 0);
    if (first.isValid()) {
        Q_EMIT m_model->dataChanged(first, indexOf(item, 1));
    }
}

bool PropertyGrid::commitEdit(PropertyGridItem* item, const QString& text) {
    if (!item->onValidateEdit(text)) {
        return false;
    }
    if (text != item->value()) {
        item->onValueChanged(text);
    }
    return true;
}

PropertyGridItem* PropertyGrid::selectedItem() const {
    if (m_view == nullptr || m_structureDepth > 0) {
        return nullptr;
    }
    const QModelIndexList rows = m_view->selectionModel()->selectedRows();
    return rows.isEmpty() ? nullptr : PropertyGridModel::itemAt(rows.first());
}

void PropertyGrid::setSelectedItem(PropertyGridItem* item) {
    // The value is the current cell, so that the keys of an editor or a check box reach it.
    const QModelIndex index = indexOf(item, 1);
    if (item == nullptr) {
        m_view->selectionModel()->clearSelection();
    } else if (index.isValid()) {
        m_view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
}

void PropertyGrid::editItem(PropertyGridItem* item) {
    const QModelIndex index = indexOf(item, 1);
    if (!index.isValid()) {
        return;
    }
    setSelectedItem(item);
    m_view->edit(index);
}

void PropertyGrid::openList(PropertyGridItem* item) {
    if (item == nullptr || (item->flags() & ItemHasComboButton) == 0) {
        return;
    }
    editItem(item);
    if (auto* combo = qobject_cast<QComboBox*>(inplaceEditor())) {
        combo->showPopup();
    }
}

QWidget* PropertyGrid::inplaceEditor() const {
    const QModelIndex current = m_view->currentIndex();
    return current.isValid() ? m_view->indexWidget(current.siblingAtColumn(1)) : nullptr;
}

QRect PropertyGrid::itemRect(PropertyGridItem* item) const {
    const QModelIndex index = indexOf(item);
    return index.isValid() ? m_view->visualRect(index).united(m_view->visualRect(indexOf(item, 1))) : QRect();
}

QRect PropertyGrid::valueRect(PropertyGridItem* item) const {
    const QModelIndex index = indexOf(item, 1);
    return index.isValid() ? m_view->visualRect(index) : QRect();
}

QRect PropertyGrid::buttonRect(PropertyGridItem* item) const {
    if (item == nullptr || !PropertyGridDelegate::hasButton(*item)) {
        return QRect();
    }
    const QRect cell = valueRect(item);
    return cell.isEmpty() ? QRect() : PropertyGridDelegate::buttonRect(cell);
}

void PropertyGrid::notify(PropertyGridNotification code, PropertyGridItem* item) { Q_EMIT notified(code, item); }

void PropertyGrid::copySelectedValue() {
    PropertyGridItem* item = selectedItem();
    if (item == nullptr || item->isCategory() || !item->passwordMask().isNull()) {
        return;
    }
    QGuiApplication::clipboard()->setText(item->value());
}

void PropertyGrid::pasteIntoSelected() {
    PropertyGridItem* item = selectedItem();
    if (item == nullptr || (m_view->model()->flags(indexOf(item, 1)) & Qt::ItemIsEditable) == 0) {
        return;
    }
    QString text = QGuiApplication::clipboard()->text();
    while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r'))) {
        text.chop(1);
    }
    commitEdit(item, text);
}

bool PropertyGrid::ownKeyEvent(QEvent* event) {
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress) {
        return false;
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    if (!isOwnKey(*key)) {
        return false;
    }
    // Claimed first, so that the window's shortcuts (the diagram's select all, copy and paste)
    // leave the key to the grid.
    event->accept();
    if (event->type() == QEvent::ShortcutOverride) {
        return true;
    }
    if (key->matches(QKeySequence::SelectAll)) {
        // The editor opens with its whole text selected, as a new editor always does.
        editItem(selectedItem());
    } else if (key->matches(QKeySequence::Copy)) {
        copySelectedValue();
    } else {
        pasteIntoSelected();
    }
    return true;
}

bool PropertyGrid::eventFilter(QObject* watched, QEvent* event) {
    if (m_rowDrag != nullptr && rowDragEvent(watched, event)) {
        return true;
    }
    const auto* combo = qobject_cast<const QComboBox*>(watched);
    if (m_view != nullptr && (watched == m_view || (combo != nullptr && m_view->isAncestorOf(combo))) &&
        ownKeyEvent(event)) {
        return true;
    }
    if (m_view != nullptr && watched == m_view->viewport() && event->type() == QEvent::Resize) {
        fitCaptionColumn();
    }
    if (m_view != nullptr && watched == m_view->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton) {
            PropertyGridItem* item = PropertyGridModel::itemAt(m_view->indexAt(mouse->position().toPoint()));
            if (item != nullptr) {
                setSelectedItem(item);
            }
            notify(RightClick, item);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void PropertyGrid::setCustomTheme(std::unique_ptr<PropertyGridTheme> theme) {
    m_theme = std::move(theme);
    m_view->viewport()->update();
    fitCaptionColumn();  // the theme's captions and fonts take their own room
}

}  // namespace grids
