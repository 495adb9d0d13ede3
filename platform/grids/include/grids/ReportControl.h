// grids::ReportControl: records in columns, sorted, grouped, selected and edited in place.
#pragma once

#include <memory>
#include <vector>

#include <QtCore/QByteArray>
#include <QtCore/QRect>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QIcon>
#include <QtWidgets/QWidget>

#include "grids/ReportRecord.h"

class QTreeView;

namespace grids {

class ReportModel;

// A column of a report: its caption and width in pixels, whether the user may sort by it and
// whether it is shown. Its index is its place in the order of creation, which is also the index
// of the cell it shows in every record.
class ReportColumn {
public:
    int index() const { return m_index; }
    QString caption() const { return m_caption; }
    int width() const { return m_width; }
    void setWidth(int width);
    bool isSortable() const { return m_sortable; }
    void setSortable(bool sortable) { m_sortable = sortable; }
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible);

private:
    friend class ReportControl;
    ReportColumn(ReportControl& control, int index, const QString& caption, int width)
        : m_control(control), m_index(index), m_caption(caption), m_width(width) {}

    ReportControl& m_control;
    int m_index;
    QString m_caption;
    int m_width;
    bool m_sortable = true;
    bool m_visible = true;
};

// A row of the report as populated: a record's row, or the row of a group (which has no record).
struct ReportRow {
    ReportRecord* record = nullptr;
    QString groupCaption;
    ReportRow* parent = nullptr;
    std::vector<ReportRow*> children;
    int indexInParent = 0;
};

// A report control: records of cells under columns with captions, shown in a tree view. Changes to
// the records, the sort or the grouping show after populate(), which builds the rows: the top-level
// records, sorted by the sort column (equal cells keep the order added) and, with a group column,
// under one group row per distinct cell of that column ("<column caption>: <cell caption>"), the
// groups in ascending order of that cell; an expanded record's children below it, sorted the same
// way. A click on the header of a sortable column sorts by it, ascending, and a second click
// reverses. Several rows may be selected. Used on the UI thread only.
class ReportControl : public QWidget {
    Q_OBJECT

public:
    explicit ReportControl(QWidget* parent = nullptr);
    ~ReportControl() override;

    ReportColumn* addColumn(const QString& caption, int width, bool sortable = true);
    // Adds a column per caption, with its width, in one change of the view (many columns at once).
    void addColumns(const QStringList& captions, const std::vector<int>& widths, bool sortable = true);
    int columnCount() const { return static_cast<int>(m_columns.size()); }
    // The column by creation order, or null.
    ReportColumn* column(int index) const;
    // The shown columns in the order the header shows them.
    int visibleColumnCount() const;
    ReportColumn* visibleColumnAt(int position) const;

    // Deletes every record, row and column; the header order starts afresh.
    void removeAllColumns();
    // Whether the user may drag headers to reorder the columns; false for a new control.
    void setColumnsMovable(bool movable);
    // The column's place among all columns (shown or not) in the header's order; -1 for none.
    int columnPosition(const ReportColumn* column) const;
    // Moves the column to that place in the header's order.
    void moveColumn(const ReportColumn* column, int position);
    // The column that draws the tree's branches and indentation (0 for a new control).
    void setTreeColumn(int index);
    // The user's arrangement as bytes: the sort column and direction, and each column's width,
    // visibility and place in the header. restoreState takes bytes that saveState wrote (for the
    // columns both have, by index) and answers false, changing nothing, for any other bytes.
    QByteArray saveState() const;
    bool restoreState(const QByteArray& state);
    // A highlighted header is drawn in the selection colours.
    void setColumnHighlighted(int index, bool highlighted);
    bool isColumnHighlighted(int index) const;

    ReportRecord* addRecord(std::unique_ptr<ReportRecord> record);
    int recordCount() const { return static_cast<int>(m_records.size()); }
    ReportRecord* record(int index) const;
    // Deletes every record and row.
    void resetContent();
    // The icons that the cells' icon indexes name.
    void setIcons(std::vector<QIcon> icons);

    // -1 for none.
    void setSortColumn(int column, bool ascending = true);
    int sortColumn() const { return m_sortColumn; }
    bool isSortAscending() const { return m_sortAscending; }
    void setGroupColumn(int column);
    int groupColumn() const { return m_groupColumn; }
    // Builds the rows from the records; keeps the selected records and the focused record.
    void populate();

    int rowCount() const { return static_cast<int>(m_topRows.size()); }
    ReportRow* row(int index) const;

    std::vector<ReportRecord*> selectedRecords() const;
    // The record of the current row, or null.
    ReportRecord* focusedRecord() const;
    // Makes the record's row current and the only one selected.
    void setFocusedRecord(ReportRecord* record);
    // The record of the row at a point of the view's viewport, or null (a group row, no row).
    ReportRecord* recordAt(const QPoint& point, int* column = nullptr) const;
    // The cell's rectangle in the viewport; empty when its row is not shown.
    QRect cellRect(const ReportRecord* record, int column) const;
    // Where a hyperlink cell's text lies in the viewport, the part a click opens; empty for a cell
    // that is no hyperlink or is not shown.
    QRect hyperlinkRect(const ReportRecord* record, int column) const;

    // Whether cells may be edited in place; false for a new control.
    void setAllowEdit(bool allow) { m_allowEdit = allow; }
    bool isAllowEdit() const { return m_allowEdit; }
    // Opens the in-place editor of a record's cell when it may be edited.
    void editItem(ReportRecord* record, int column);

    // The whole report as text, in record order (not the sorted order), expanded children inside
    // their parent's brackets. With the header, two lines name the shown columns in display order
    // and give their widths; lineBreaks ends each line with CR LF.
    QString serializeReport(bool header, bool lineBreaks) const;

    QTreeView* view() const { return m_view; }
    static QString noVisibleColumnsText();
    static QString noRecordsText();

Q_SIGNALS:
    // An in-place edit changed a cell.
    void valueChanged(grids::ReportRecord* record, grids::ReportRecordItem* item);
    void selectionChanged();
    // The user dragged a header to another place.
    void columnOrderChanged();
    // A click on the header of the column (by index), sortable or not.
    void columnHeaderClicked(int index);
    // A left click on a record's row, in the cell of that column.
    void recordClicked(grids::ReportRecord* record, int column);
    // A double click on a record's row, in the cell of that column.
    void recordDoubleClicked(grids::ReportRecord* record, int column);
    // A left click on the text of a hyperlink cell (before recordClicked of that click).
    void hyperlinkClicked(grids::ReportRecord* record, int column);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class ReportColumn;
    friend class ReportModel;
    friend class ReportRecord;

    void columnChanged(ReportColumn& column);
    void headerClicked(int section);
    void sortRows(std::vector<ReportRow*>& rows) const;
    ReportRow* newRow(ReportRecord* record, ReportRow* parent);
    void addChildRows(ReportRow& row);
    void recordExpanded(ReportRecord& record);
    QModelIndex indexOf(const ReportRow* row, int column = 0) const;
    void applyExpansion(const std::vector<ReportRow*>& rows);
    void serializeRecords(const std::vector<std::unique_ptr<ReportRecord>>& records, QString& out, const QString& lineEnd,
                          int level) const;

    std::vector<std::unique_ptr<ReportColumn>> m_columns;
    std::vector<std::unique_ptr<ReportRecord>> m_records;
    std::vector<std::unique_ptr<ReportRow>> m_rowStore;
    std::vector<ReportRow*> m_topRows;
    std::vector<QIcon> m_icons;
    std::unique_ptr<ReportModel> m_model;
    QTreeView* m_view = nullptr;
    int m_sortColumn = -1;
    bool m_sortAscending = true;
    int m_groupColumn = -1;
    bool m_allowEdit = false;
    std::vector<bool> m_highlighted;
};

}  // namespace grids
