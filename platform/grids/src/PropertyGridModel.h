// The item model and the delegate behind a property grid's tree view.
#pragma once

#include <QtCore/QAbstractItemModel>
#include <QtWidgets/QStyledItemDelegate>

namespace grids {

class PropertyGrid;
class PropertyGridItem;

// Two columns (caption, value) over the rows that each row's shown list holds.
class PropertyGridModel : public QAbstractItemModel {
public:
    PropertyGridModel(PropertyGrid& grid, PropertyGridItem& root) : m_grid(grid), m_root(root) {}

    static PropertyGridItem* itemAt(const QModelIndex& index);

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The brackets of a reset, open to the grid.
    void beginReset() { beginResetModel(); }
    void endReset() { endResetModel(); }

private:
    PropertyGridItem* parentOf(const QModelIndex& parent) const;
    // The installed theme's text or back colour of a row's part, or nothing.
    QVariant themeColor(const PropertyGridItem& item, int role, int part) const;

    PropertyGrid& m_grid;
    PropertyGridItem& m_root;
};

// Draws the value column (custom drawing, the button) and makes the in-place editors.
class PropertyGridDelegate : public QStyledItemDelegate {
public:
    explicit PropertyGridDelegate(PropertyGrid& grid);

    // The button's rectangle at the right end of a value cell.
    static QRect buttonRect(const QRect& cell);
    // Whether the row shows a button: it has one of the two and may be edited.
    static bool hasButton(const PropertyGridItem& item);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    // The option with the installed theme's colour kept on the selection's highlight.
    QStyleOptionViewItem themedOption(const QStyleOptionViewItem& option, const PropertyGridItem* item,
                                      const QModelIndex& index) const;

    PropertyGrid& m_grid;
};

}  // namespace grids
