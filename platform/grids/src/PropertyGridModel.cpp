// The item model and the delegate behind a property grid's tree view.
#include "PropertyGridModel.h"

#include <algorithm>
#include <cmath>

#include <QtGui/QFont>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QStyle>

#include "grids/PropertyGrid.h"

namespace grids {

namespace {

// Presents the grid's rows to a tree view and handles drawing and editing of their values. Each
// model index carries a row pointer taken from its parent's m_shown list, so the view has to be
// reset when those lists change. The delegate paints the value cell, makes an editor, fills it
// from EditRole and writes back through setData, which passes the text to the grid's commitEdit
// instead of storing it. Flags and editability decide, through the same two helpers, what is
// drawn, what is editable and what a click does.
bool hasEditor(const PropertyGridItem& item) {
    return (item.flags() & (ItemHasEdit | ItemHasComboButton)) != 0 && item.isEditable() && !item.isCheckBox();
}

// The relative luminance and contrast ratio of the web's accessibility rules.
double luminance(const QColor& colour) {
    // Undoes the gamma curve of a channel in 0 to 1: small values are divided, the others follow a
    // power curve, so 0.5 becomes about 0.21. The weights below add up to 1, giving 0 for black
    // and 1 for white.
    const auto channel = [](double value) { return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

// The order of the colours does not matter. Black and white give 1.05 / 0.05 = 21, equal colours
// give 1, and the added 0.05 keeps the divisor above zero.
double contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

constexpr double kReadable = 4.5;  // text reads at 4.5 to 1

// How a row that keeps its own text colour on the selection is drawn there: on the highlight when
// the colour reads on it; else on a pale tint of the highlight (the row is still seen as selected)
// with the colour darkened until it reads (an error's red stays a red).
struct KeptColours {
    QColor text;
    QColor highlight;
};

// Pure red on a highlight of (0, 120, 215) has a contrast of only about 1.1. Over a white base the
// tint becomes about (191, 221, 245), where red reaches about 2.8, and two darkening steps lift it
// to about 5.2.
KeptColours readableOnSelection(const QColor& text, const QColor& highlight, const QColor& base) {
    if (contrast(text, highlight) >= kReadable) {
        return {text, highlight};
    }
    constexpr float share = 0.25f;
    const auto mix = [](float high, float low) { return high * share + low * (1 - share); };
    const QColor tint = QColor::fromRgbF(mix(highlight.redF(), base.redF()), mix(highlight.greenF(), base.greenF()),
                                         mix(highlight.blueF(), base.blueF()));
    QColor darkened = text;
    // Each step divides the brightness by 1.2. The limit of eight ends the loop at about 23
    // percent of the start, whether or not the ratio is reached.
    for (int step = 0; step < 8 && contrast(darkened, tint) < kReadable; ++step) {
        darkened = darkened.darker(120);
    }
    return {darkened, tint};
}

}  // namespace

// ---- PropertyGridModel ----

PropertyGridItem* PropertyGridModel::itemAt(const QModelIndex& index) {
    // The cast is unchecked, so the index must come from this model.
    return index.isValid() ? static_cast<PropertyGridItem*>(index.internalPointer()) : nullptr;
}

// An invalid index stands for the root row, which has no index of its own.
PropertyGridItem* PropertyGridModel::parentOf(const QModelIndex& parent) const {
    return parent.isValid() ? itemAt(parent) : &m_root;
}

QModelIndex PropertyGridModel::index(int row, int column, const QModelIndex& parent) const {
    const PropertyGridItem* above = parentOf(parent);
    if (row < 0 || column < 0 || column > 1 || row >= static_cast<int>(above->m_shown.size())) {
        return QModelIndex();
    }
    // Both columns carry the same row pointer; only the column number tells caption from value.
    return createIndex(row, column, above->m_shown[static_cast<std::size_t>(row)]);
}

QModelIndex PropertyGridModel::parent(const QModelIndex& child) const {
    const PropertyGridItem* item = itemAt(child);
    // Top-level rows report an invalid parent, as the root is not visible to the view.
    if (item == nullptr || item->m_parent == nullptr || item->m_parent == &m_root) {
        return QModelIndex();
    }
    // Relies on m_shownRow being the parent's position in its own parent's m_shown. Column 0 is
    // used because only that column has children.
    return createIndex(item->m_parent->m_shownRow, 0, item->m_parent);
}

int PropertyGridModel::rowCount(const QModelIndex& parent) const {
    // The value column has no children. The invalid root index has column -1 and so passes this
    // test.
    if (parent.column() > 0) {
        return 0;
    }
    return static_cast<int>(parentOf(parent)->m_shown.size());
}

int PropertyGridModel::columnCount(const QModelIndex&) const { return 2; }

QVariant PropertyGridModel::data(const QModelIndex& index, int role) const {
    const PropertyGridItem* item = itemAt(index);
    if (item == nullptr) {
        return QVariant();
    }
    const bool value = index.column() == 1;
    switch (role) {
    case Qt::DisplayRole:
        if (!value) {
            // A theme may reword the caption for display, while EditRole still gives the row's own
            // caption.
            return m_grid.customTheme() != nullptr ? m_grid.customTheme()->captionText(*item) : item->caption();
        }
        // Categories and check boxes show no value text; other rows show it with any password mask
        // applied.
        return item->isCategory() || item->isCheckBox() ? QVariant() : QVariant(item->viewValue());
    // The unmasked value, since setEditorData fills the editor from this role and the mask
    // characters would otherwise be committed as the new value.
    case Qt::EditRole:
        return value ? item->value() : item->caption();
    case Qt::ToolTipRole:
        return item->description().isEmpty() ? QVariant() : QVariant(item->description());
    case Qt::CheckStateRole:
        if (value && item->isCheckBox()) {
            return item->isChecked() ? Qt::Checked : Qt::Unchecked;
        }
        // An empty answer, unlike Unchecked, makes the view draw no box at all.
        return QVariant();
    case Qt::ForegroundRole:
    case Qt::BackgroundRole:
        return themeColor(*item, role, value ? 1 : 0);
    case Qt::FontRole:
        if (m_grid.customTheme() != nullptr) {
            // The theme may decline by returning nothing, and a category then still gets its bold
            // font.
            if (const std::optional<QFont> font = m_grid.customTheme()->font(*item, value ? 1 : 0)) {
                return *font;
            }
        }
        if (item->isCategory()) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return QVariant();
    default:
        return QVariant();
    }
}

QVariant PropertyGridModel::themeColor(const PropertyGridItem& item, int role, int part) const {
    const PropertyGridTheme* theme = m_grid.customTheme();
    if (theme == nullptr) {
        return QVariant();
    }
    const std::optional<QColor> color = role == Qt::ForegroundRole ? theme->textColor(item, part) : theme->backColor(item, part);
    // An empty answer leaves the view's own palette colour in use.
    return color ? QVariant(*color) : QVariant();
}

bool PropertyGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    PropertyGridItem* item = itemAt(index);
    if (item == nullptr || index.column() != 1 || !item->isEditable()) {
        return false;
    }
    if (role == Qt::CheckStateRole && item->isCheckBox()) {
        // Only the full Checked state counts as true; a partial check is committed as the false
        // text.
        const bool checked = value.toInt() == Qt::Checked;
        return m_grid.commitEdit(item, checked ? PropertyGridItem::trueText() : PropertyGridItem::falseText());
    }
    // hasEditor is false for check boxes, so their value can be set here only through
    // CheckStateRole.
    if (role == Qt::EditRole && hasEditor(*item)) {
        return m_grid.commitEdit(item, value.toString());
    }
    return false;
}

Qt::ItemFlags PropertyGridModel::flags(const QModelIndex& index) const {
    const PropertyGridItem* item = itemAt(index);
    if (item == nullptr) {
        return Qt::NoItemFlags;
    }
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == 1 && hasEditor(*item)) {
        flags |= Qt::ItemIsEditable;
    }
    // A value cell is either editable by an editor or checkable, not both, since hasEditor
    // excludes check boxes.
    if (index.column() == 1 && item->isCheckBox() && item->isEditable()) {
        flags |= Qt::ItemIsUserCheckable;
    }
    return flags;
}

// ---- PropertyGridDelegate ----

PropertyGridDelegate::PropertyGridDelegate(PropertyGrid& grid) : QStyledItemDelegate(&grid), m_grid(grid) {}

bool PropertyGridDelegate::hasButton(const PropertyGridItem& item) {
    return (item.flags() & (ItemHasExpandButton | ItemHasComboButton)) != 0 && item.isEditable() && !item.isCheckBox();
}

QRect PropertyGridDelegate::buttonRect(const QRect& cell) {
    // Square unless the cell is narrower than it is high. A cell 200 wide and 20 high with its
    // left at 100 ends at 299, so the button covers 280 to 299.
    const int width = std::min(cell.height(), cell.width());
    return QRect(cell.right() - width + 1, cell.top(), width, cell.height());
}

void PropertyGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& plainOption,
                                 const QModelIndex& index) const {
    const PropertyGridItem* item = PropertyGridModel::itemAt(index);
    const QStyleOptionViewItem option = themedOption(plainOption, item, index);
    if (item == nullptr || index.column() != 1) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The row's own drawing may change pen, brush or clipping; save and restore keep that from the
    // painting that follows.
    painter->save();
    const bool drawn = item->drawValue(*painter, option.rect);
    painter->restore();
    if (drawn) {
        return;
    }
    const bool button = hasButton(*item);
    QStyleOptionViewItem valueOption(option);
    if (button) {
        // The value text ends one pixel before the button, so a long text is not drawn beneath it.
        valueOption.rect.setRight(buttonRect(option.rect).left() - 1);
    }
    QStyledItemDelegate::paint(painter, valueOption, index);
    if (!button) {
        return;
    }
    // The ellipsis when the row has that button, else the drop-down arrow.
    QStyleOptionButton face;
    face.rect = buttonRect(option.rect);
    face.state = QStyle::State_Enabled | QStyle::State_Raised;
    QStyle* style = QApplication::style();
    if (m_grid.customTheme() != nullptr) {
        // The bare button comes first because the theme paints its glyph over it. When the theme
        // returns false, the code below draws the button again with the standard sign.
        style->drawControl(QStyle::CE_PushButton, &face, painter);
        if (m_grid.customTheme()->drawButtonGlyph(*painter, face.rect, *item)) {
            return;
        }
    }
    if ((item->flags() & ItemHasExpandButton) != 0) {
        face.text = QStringLiteral("...");
        style->drawControl(QStyle::CE_PushButton, &face, painter);
    } else {
        style->drawControl(QStyle::CE_PushButton, &face, painter);
        QStyleOption arrow;
        // Three pixels are left free on each side: a 20 by 20 button gets a 14 by 14 arrow.
        arrow.rect = face.rect.adjusted(3, 3, -3, -3);
        arrow.state = QStyle::State_Enabled;
        arrow.palette = option.palette;
        style->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, painter);
    }
}

QStyleOptionViewItem PropertyGridDelegate::themedOption(const QStyleOptionViewItem& option, const PropertyGridItem* item,
                                                       const QModelIndex& index) const {
    QStyleOptionViewItem themed(option);
    const PropertyGridTheme* theme = m_grid.customTheme();
    if (theme == nullptr || item == nullptr || !theme->keepsTextColorWhenSelected(*item)) {
        return themed;
    }
    // The row's own colour on the highlight: the selection is still seen by its background, made
    // readable where the colour would not read on it (an error's red on the selection's blue).
    if (const std::optional<QColor> color = theme->textColor(*item, index.column())) {
        // Both groups are set, as a view without focus paints its selection from the inactive one.
        // Each has its own highlight, so the result is worked out separately.
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            const KeptColours kept = readableOnSelection(*color, option.palette.color(group, QPalette::Highlight),
                                                         option.palette.color(group, QPalette::Base));
            themed.palette.setColor(group, QPalette::HighlightedText, kept.text);
            themed.palette.setColor(group, QPalette::Highlight, kept.highlight);
        }
    }
    return themed;
}

QWidget* PropertyGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const {
    const PropertyGridItem* item = PropertyGridModel::itemAt(index);
    if (item == nullptr || !hasEditor(*item)) {
        return nullptr;
    }
    if ((item->flags() & ItemHasComboButton) != 0) {
        auto* combo = new QComboBox(parent);
        // With the combo flag the edit flag only decides whether text can be typed; without it the
        // list is fixed.
        combo->setEditable((item->flags() & ItemHasEdit) != 0);
        // Typed text becomes the value but is not added to the entries.
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->addItems(item->constraints());
        // Picking an entry ends the edit at once, as Enter does.
        connect(combo, &QComboBox::activated, combo, [this, combo](int) {
            auto* self = const_cast<PropertyGridDelegate*>(this);
            // The data is committed before the close, because the view reads it from the widget.
            // The const_cast is needed since createEditor is const and the signals are not.
            Q_EMIT self->commitData(combo);
            Q_EMIT self->closeEditor(combo);
        });
        // Sent before the view calls setEditorData, so a handler can set up the widget, but a text
        // it sets is replaced by the row's value.
        Q_EMIT m_grid.inplaceEditorCreated(const_cast<PropertyGridItem*>(item), combo);
        return combo;
    }
    auto* edit = new QLineEdit(parent);
    if (!item->passwordMask().isNull()) {
        edit->setEchoMode(QLineEdit::Password);
    }
    Q_EMIT m_grid.inplaceEditorCreated(const_cast<PropertyGridItem*>(item), edit);
    return edit;
}

void PropertyGridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    const QString value = index.data(Qt::EditRole).toString();
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        const int found = combo->findText(value, Qt::MatchExactly);
        // A value that is not among the entries gives -1, which leaves a fixed list with nothing
        // picked; an editable one gets the text below.
        combo->setCurrentIndex(found);
        if (combo->isEditable()) {
            combo->setEditText(value);
        }
    } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        edit->setText(value);
    }
}

void PropertyGridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
    QString text;
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        // Without this return, closing an untouched list would replace a value missing from the
        // entries with an empty text.
        if (!combo->isEditable() && combo->currentIndex() < 0) {
            return;  // nothing picked
        }
        text = combo->currentText();
    } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        text = edit->text();
    } else {
        return;
    }
    // Goes through the model, so its editability test and the grid's commitEdit also apply here.
    model->setData(index, text, Qt::EditRole);
}

void PropertyGridDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                                const QModelIndex& index) const {
    const PropertyGridItem* item = PropertyGridModel::itemAt(index);
    QRect rect = option.rect;
    // A drop-down list covers the cell with its own arrow; an edit box leaves the ellipsis free.
    if (item != nullptr && hasButton(*item) && (item->flags() & ItemHasExpandButton) != 0) {
        rect.setRight(buttonRect(option.rect).left() - 1);
    }
    editor->setGeometry(rect);
}

bool PropertyGridDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) {
    PropertyGridItem* item = PropertyGridModel::itemAt(index);
    if (item != nullptr && index.column() == 1 &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease)) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint at = mouse->position().toPoint();
        // The row's own handlers come first, and true from them ends the event before any
        // selecting or button handling. The point is in the view's coordinates, like option.rect,
        // not relative to the cell.
        if (mouse->button() == Qt::LeftButton &&
            (event->type() == QEvent::MouseButtonPress ? item->onLeftButtonDown(at) : item->onLeftButtonUp(at))) {
            return true;
        }
    }
    // A click on a check box selects its row as well, as a click anywhere else in the row does.
    if (item != nullptr && item->isCheckBox() && event->type() == QEvent::MouseButtonPress) {
        // Does not return: the base class still needs the event to toggle the box through setData.
        item->select();
    }
    if (item != nullptr && index.column() == 1 && hasButton(*item) && event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && buttonRect(option.rect).contains(mouse->position().toPoint())) {
            // Selected before the button acts, so whoever is notified or opens the list finds this
            // row current.
            item->select();
            item->onInplaceButtonDown();
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

}  // namespace grids
