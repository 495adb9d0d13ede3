// grids::PropertyGrid: categories of rows with captions and values, edited in place.
#pragma once

#include <memory>
#include <vector>

#include <QtCore/QHash>
#include <QtCore/QRect>
#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

#include "grids/PropertyGridItem.h"
#include "grids/PropertyGridTheme.h"

class QTreeView;

namespace grids {

class PropertyGridModel;
class PropertyGridDelegate;
struct RowDragState;

// What a dragged row's owner shows where the row would go, in the view's viewport coordinates: a
// highlighted row (an empty rectangle: none), a horizontal line (lineY < 0: none) from lineLeft to
// lineRight with a vertical line at lineX over the whole height (lineX < 0: none), and whether a
// drop there is taken (the cursor says so).
struct RowDropMark {
    QRect highlight;
    int lineY = -1;
    int lineLeft = 0;
    int lineRight = 0;
    int lineX = -1;
    bool allowed = false;
};

// What the grid tells its owner, each with the row concerned (see PropertyGrid::notify).
enum PropertyGridNotification {
    ValueChanged = 3,       // an in-place edit changed the row's value (the row holds it already)
    InplaceButtonDown = 5,  // the user pressed the row's button
    ItemExpandChanged = 7,  // the row was expanded or collapsed
    RightClick = 9,         // the right button went down over the grid (row null over no row)
};

// How the rows are ordered.
enum class PropertySort {
    Categorized = 0,  // categories in the order added; the rows below each by caption, ignoring case
    NoSort = 2,       // every row in the order added
};

// A property grid: categories, each with rows of a caption and a value, rows with children that
// expand and collapse, edited in place with an edit box, a drop-down list, a button or a check box.
// The rows are shown in a tree view with two columns (caption, value). A new grid sorts by category.
//
// From the keyboard, as a spreadsheet: the value of the selected row is the current cell; a key
// that types text opens its editor with that text in place of the value, F2 opens it with the
// value, Enter takes the edit and Escape drops it; Tab and Shift+Tab go to the next and the
// previous row (past the last row the focus goes on to the next control). While the grid has the
// focus, Ctrl+A, Ctrl+C and Ctrl+V are its own, never the window's shortcuts (see copySelectedValue).
// Used on the UI thread only.
class PropertyGrid : public QWidget {
    Q_OBJECT

public:
    explicit PropertyGrid(QWidget* parent = nullptr);
    ~PropertyGrid() override;

    // Appends a category row and answers it.
    PropertyGridItem* addCategory(const QString& caption);
    int categoryCount() const { return m_root->childCount(); }
    PropertyGridItem* category(int index) const;
    // The first row, depth first in the order added, with this caption (exact); categories count.
    PropertyGridItem* findItem(const QString& caption) const;
    // Deletes every row.
    void resetContent();

    // An update bracket around a rebuild: beginUpdate keeps the selected row's caption and the
    // expanded state of every row with children by its caption, and empties the grid; endUpdate
    // shows the rows added meanwhile (the view is refreshed once, not per row) and gives the
    // selection and the kept states back to the rows with the same captions.
    void beginUpdate();
    void endUpdate();

    void setPropertySort(PropertySort sort);
    PropertySort propertySort() const { return m_sort; }

    // The selected row, or null.
    PropertyGridItem* selectedItem() const;
    void setSelectedItem(PropertyGridItem* item);
    // Opens the row's in-place editor when it has one (the row is selected first).
    void editItem(PropertyGridItem* item);
    // Opens the row's editor with its drop-down list shown, for a row with the combo button.
    void openList(PropertyGridItem* item);
    // The in-place editor open now (a QLineEdit, or a QComboBox for a row with the combo button),
    // or null; its owner may watch its keys.
    QWidget* inplaceEditor() const;
    // The rectangle of the row's caption and value columns in the view's viewport; empty when the
    // row is not shown.
    QRect itemRect(PropertyGridItem* item) const;
    QRect valueRect(PropertyGridItem* item) const;
    // The rectangle of the row's button (its value rectangle's right end), empty without a button
    // or on a read-only row.
    QRect buttonRect(PropertyGridItem* item) const;

    QTreeView* view() const { return m_view; }
    // The index of the first row shown at the top of the view, counting every shown row from the
    // first, depth first (-1 for an empty view); setTopRowIndex scrolls that row to the top.
    int topRowIndex() const;
    void setTopRowIndex(int index);
    // The row shown at the point of the view's viewport, or null.
    PropertyGridItem* itemAt(const QPoint& point) const;
    // The fraction of the view's width that the caption column takes. The grid keeps the column as
    // wide as its widest shown caption needs (its indentation and font included), so that captions
    // read whole: half the width at least, two thirds at most, the values taking the rest. It is
    // fitted again whenever rows come, go, expand or collapse and whenever the view is resized.
    double dividerPosition() const;

    // Installs the theme that colours, fonts and glyphs of the rows follow (null: the grid's own);
    // the grid owns it and repaints.
    void setCustomTheme(std::unique_ptr<PropertyGridTheme> theme);
    PropertyGridTheme* customTheme() const { return m_theme.get(); }

    // Sends a notification of a row to the owner; the rows call it.
    void notify(PropertyGridNotification code, PropertyGridItem* item);

    // ---- Dragging rows. With it on, a row pressed with the left button and moved with the button
    // held, no sooner than 300 ms after the press, is dragged: the selection is cleared, the owner
    // hears each move (rowDragMoved) and answers with setRowDropMark; a release inside the viewport
    // drops the row (rowDropped), a release outside it or Esc ends the drag with no drop. Moves above
    // or below the viewport scroll the rows one at a time.
    void setRowDragEnabled(bool on);
    bool isRowDragging() const;
    void setRowDropMark(const RowDropMark& mark);
    const RowDropMark& rowDropMark() const;

protected:
    // Ctrl+C on the rows: the selected row's value as text to the clipboard; nothing for a category
    // or a password row. An owner may copy more (a clipboard of its own).
    virtual void copySelectedValue();
    // Ctrl+V on the rows: the clipboard's text (without a line end at its end) becomes the
    // selected row's value as an edit of its editor would make it, refused as that would be; a
    // row without an editor takes nothing.
    virtual void pasteIntoSelected();

Q_SIGNALS:
    void notified(grids::PropertyGridNotification code, grids::PropertyGridItem* item);
    // A row's in-place editor (a QLineEdit or a QComboBox) was made; its owner may watch its keys.
    void inplaceEditorCreated(grids::PropertyGridItem* item, QWidget* editor);
    void rowDragMoved(grids::PropertyGridItem* dragged, QPoint viewportPoint);
    void rowDropped(grids::PropertyGridItem* dragged, QPoint viewportPoint);

private:
    friend class PropertyGridItem;
    friend class PropertyGridDelegate;
    friend class PropertyGridModel;

    void itemChanged(PropertyGridItem* item);
    // Around every change of which rows exist, are shown or in which order: the view is reset once
    // at the end (or at endUpdate) and keeps its selection and expansion.
    void beginStructureChange();
    void endStructureChange();
    // Commits the text of a finished in-place edit; false when the row refuses it.
    bool commitEdit(PropertyGridItem* item, const QString& text);
    void rebuildShown(PropertyGridItem* item);
    QModelIndex indexOf(PropertyGridItem* item, int column = 0) const;
    void applyExpansion(PropertyGridItem* item);
    void applyExpansionFittingOnce(PropertyGridItem* item);
    void keepState(PropertyGridItem* item);
    void restoreState(PropertyGridItem* item);
    void viewExpandedChanged(const QModelIndex& index, bool expanded);
    void fitCaptionColumn();
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The grid's own keys (Ctrl+A, Ctrl+C, Ctrl+V) pressed in its view; true when taken.
    bool ownKeyEvent(QEvent* event);
    // The row drag's share of the viewport's and the view's events; true when it took the event.
    bool rowDragEvent(QObject* watched, QEvent* event);
    void endRowDrag();

    std::unique_ptr<PropertyGridItem> m_root;
    std::unique_ptr<PropertyGridModel> m_model;
    QTreeView* m_view = nullptr;
    PropertySort m_sort = PropertySort::Categorized;
    int m_updateDepth = 0;
    int m_structureDepth = 0;
    bool m_applyingExpansion = false;
    PropertyGridItem* m_selectedBeforeChange = nullptr;
    QString m_keptSelection;
    QHash<QString, bool> m_keptExpansion;
    std::unique_ptr<PropertyGridTheme> m_theme;
    std::unique_ptr<RowDragState> m_rowDrag;
};

}  // namespace grids
