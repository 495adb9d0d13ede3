// grids::PropertyGridItem: one row of a property grid.
#include "grids/PropertyGridItem.h"

#include <algorithm>

#include "grids/PropertyGrid.h"

namespace grids {

// Holds one row's texts, flags and owned child rows, and keeps the grid it is attached to
// informed. Setters for what the row shows store the value and then call changed, while adding,
// removing or hiding rows is bracketed by beginStructureChange and endStructureChange. attach
// hands the grid pointer down a whole subtree. A row without a grid stores its state and tells no
// one.
PropertyGridItem::PropertyGridItem(const QString& caption, const QString& value) : m_caption(caption), m_value(value) {}

PropertyGridItem::~PropertyGridItem() = default;

QString PropertyGridItem::trueText() { return QStringLiteral("True"); }
QString PropertyGridItem::falseText() { return QStringLiteral("False"); }

void PropertyGridItem::setCaption(const QString& caption) {
    // Under a sorted grid the row may move.
    if (m_grid != nullptr && m_grid->propertySort() == PropertySort::Categorized) {
        m_grid->beginStructureChange();
        m_caption = caption;
        m_grid->endStructureChange();
        return;
    }
    m_caption = caption;
    changed();
}

void PropertyGridItem::setValue(const QString& value) {
    m_value = value;
    changed();
}

// A null mask means plain text. With the mask '*' the value "abc" shows as "***", so the length
// stays visible.
QString PropertyGridItem::viewValue() const {
    return m_passwordMask.isNull() ? m_value : QString(m_value.size(), m_passwordMask);
}

void PropertyGridItem::setPasswordMask(QChar mask) {
    m_passwordMask = mask;
    changed();
}

void PropertyGridItem::setDescription(const QString& description) {
    m_description = description;
    changed();
}

void PropertyGridItem::setFlags(unsigned flags) {
    m_flags = flags;
    changed();
}

void PropertyGridItem::setReadOnly(bool readOnly) {
    m_readOnly = readOnly;
    changed();
}

void PropertyGridItem::setCheckBox(bool checkBox) {
    m_checkBox = checkBox;
    changed();
}

// The grid is not told: lists and editors copy the constraints when they are filled, so one
// already open keeps its old entries.
void PropertyGridItem::addConstraint(const QString& text) { m_constraints.append(text); }

void PropertyGridItem::clearConstraints() { m_constraints.clear(); }

bool PropertyGridItem::isEditable() const { return !m_readOnly && !m_category; }

void PropertyGridItem::setHidden(bool hidden) {
    if (m_hidden == hidden) {
        return;
    }
    if (m_grid != nullptr) {
        m_grid->beginStructureChange();
    }
    m_hidden = hidden;
    if (m_grid != nullptr) {
        m_grid->endStructureChange();
    }
}

PropertyGridItem* PropertyGridItem::addChildItem(std::unique_ptr<PropertyGridItem> child) {
    // Taken before the move empties child, which must not be null as it is used through this
    // pointer below.
    PropertyGridItem* added = child.get();
    if (m_grid != nullptr) {
        m_grid->beginStructureChange();
    }
    m_children.push_back(std::move(child));
    // Attached inside the bracket, so the grid finds the new row with its pointers set when the
    // change ends.
    added->attach(m_grid, this);
    if (m_grid != nullptr) {
        m_grid->endStructureChange();
    }
    return added;
}

// Looks among direct children only and gives null for any other row. On success the caller owns
// the row and its subtree.
std::unique_ptr<PropertyGridItem> PropertyGridItem::removeChildItem(PropertyGridItem* child) {
    auto found = std::find_if(m_children.begin(), m_children.end(),
                              [child](const std::unique_ptr<PropertyGridItem>& each) { return each.get() == child; });
    if (found == m_children.end()) {
        return nullptr;
    }
    if (m_grid != nullptr) {
        m_grid->beginStructureChange();
    }
    std::unique_ptr<PropertyGridItem> removed = std::move(*found);
    m_children.erase(found);
    PropertyGrid* grid = m_grid;
    removed->attach(nullptr, nullptr);
    if (grid != nullptr) {
        grid->endStructureChange();
    }
    return removed;
}

PropertyGridItem* PropertyGridItem::child(int index) const {
    return index >= 0 && index < childCount() ? m_children[static_cast<std::size_t>(index)].get() : nullptr;
}

void PropertyGridItem::attach(PropertyGrid* grid, PropertyGridItem* parent) {
    m_parent = parent;
    m_grid = grid;
    // The shown list and row number belong to the old place in the tree; -1 stands for no shown
    // row.
    m_shown.clear();
    m_shownRow = -1;
    for (const std::unique_ptr<PropertyGridItem>& each : m_children) {
        each->attach(grid, this);
    }
}

void PropertyGridItem::setExpanded(bool expanded) {
    if (m_expanded == expanded) {
        return;
    }
    // Stored first, so the grid and those notified read the new state.
    m_expanded = expanded;
    if (m_grid != nullptr) {
        m_grid->applyExpansionFittingOnce(this);
        m_grid->notify(ItemExpandChanged, this);
    }
}

bool PropertyGridItem::isSelected() const { return m_grid != nullptr && m_grid->selectedItem() == this; }

void PropertyGridItem::select() {
    if (m_grid != nullptr) {
        m_grid->setSelectedItem(this);
    }
}

// A constrained row takes only an exact, case-sensitive match: with "Red" and "Green" listed,
// "red" is refused.
bool PropertyGridItem::onValidateEdit(const QString& text) { return !isConstrained() || m_constraints.contains(text); }

bool PropertyGridItem::onLeftButtonDown(const QPoint&) { return false; }

bool PropertyGridItem::onLeftButtonUp(const QPoint&) { return false; }

// Unlike setValue, this also raises ValueChanged, after the value is stored.
void PropertyGridItem::onValueChanged(const QString& value) {
    setValue(value);
    if (m_grid != nullptr) {
        m_grid->notify(ValueChanged, this);
    }
}

void PropertyGridItem::onInplaceButtonDown() {
    if (m_grid == nullptr) {
        return;
    }
    // With both button flags set the expand button wins, which matches the ellipsis the delegate
    // draws.
    if ((m_flags & ItemHasExpandButton) != 0) {
        m_grid->notify(InplaceButtonDown, this);
    } else if ((m_flags & ItemHasComboButton) != 0) {
        m_grid->openList(this);
    }
}

// False means nothing was drawn, and the delegate then paints the value itself.
bool PropertyGridItem::drawValue(QPainter&, const QRect&) const { return false; }

void PropertyGridItem::changed() {
    if (m_grid != nullptr) {
        m_grid->itemChanged(this);
    }
}

}  // namespace grids
