// CSQLConditionalListCtrl and CSQLConditionalView: the WHERE grid of the SQL designer, one row per
// condition of the statement and an add row at the end, each change written into the statement at
// once. The rows live in SQLConditionRows; the grid shows them.
#pragma once

#include <memory>

#include <QtWidgets/QWidget>

#include "kestrel/BaseString.h"
#include "lists/ui/ListCtrlBase.h"
#include "sqldesigner/model/SQLConditionRows.h"

class QMenu;
class iSQLDesignerHost;

class CSQLConditionalListCtrl : public CListCtrlBase {
    Q_OBJECT

public:
    static constexpr int kGridId = 122506;
    static constexpr int kDeleteCommand = 33738;

    explicit CSQLConditionalListCtrl(QWidget* parent = nullptr);
    ~CSQLConditionalListCtrl() override;

    void SetOwner(iSQLDesignerHost* owner) { m_owner = owner; }
    const SQLConditionRows& Rows() const { return m_rows; }

    // The four columns, as the view sets them up.
    void InsertColumns();
    void AddEntry(const kestrel::WideString& column, const kestrel::WideString& type, const kestrel::WideString& op,
                  const kestrel::WideString& value);
    // Only in graphical mode.
    void DoDeleteTable(const kestrel::WideString& table, const kestrel::WideString& alias);
    void ReplaceInColumnNames(const kestrel::WideString& from, const kestrel::WideString& to);
    void EnsureAddRow();
    void DeleteAllItems();
    void SizeColumns();

    // The context menu of the row under the point (graphical mode only): "Delete".
    std::unique_ptr<QMenu> BuildContextMenu(const QPoint& viewportPoint);
    // The selected row's condition out of the statement and the grid (graphical mode only).
    void OnDelete();
    // The tip of the cell under the point, as shown: "<cell> <description>", or empty.
    QString ToolTipAt(const QPoint& viewportPoint) const;

    void OnEndLabelEdit(const EndLabelEdit& edit) override;

protected:
    CellLook GetCellLook(int row, int column) const override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    bool Active() const;
    void ShowRows();

    iSQLDesignerHost* m_owner = nullptr;
    SQLConditionRows m_rows;
    kestrel::Array<kestrel::WideString> m_choices;
    SelectionFlags m_choiceMarks;
};

class CSQLConditionalView : public QWidget {
    Q_OBJECT

public:
    explicit CSQLConditionalView(QWidget* parent = nullptr);
    void SetOwner(iSQLDesignerHost* owner);
    CSQLConditionalListCtrl& List() const { return *m_list; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    CSQLConditionalListCtrl* m_list;
};
