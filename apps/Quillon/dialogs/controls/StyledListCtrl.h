// CStyledListCtrl: a report list whose cells, rows and columns carry their own font style, text and
// background colours and font, with a second set for selected items.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <QtWidgets/QTreeWidget>

#include "dialogs/model/ListStyle.h"

// Styles resolve cell over row over column over the list's defaults (ListStyle.h). Every item holds a
// record with the owner's item data; GetItemData of an item inserted without data is 0 and
// SetItemData on it stores nothing. Sorting compares the owner's data with the list's own function.
// A column or item outside the list is refused with std::out_of_range.
class CStyledListCtrl : public QTreeWidget {
    Q_OBJECT

public:
    enum Level { Cell, Row, Column };
    using CompareFunction = std::function<int(std::intptr_t first, std::intptr_t second)>;

    explicit CStyledListCtrl(QWidget* parent = nullptr);
    ~CStyledListCtrl() override;

    // ---- Columns and items.
    int InsertColumn(int column, const QString& heading, int width = -1);
    bool DeleteColumn(int column);
    int GetColumnCount() const { return columnCount(); }
    int InsertItem(int item, const QString& text);
    int InsertItem(int item, const QString& text, std::intptr_t itemData);
    bool SetItemText(int item, int column, const QString& text);
    QString GetItemText(int item, int column) const;
    int GetItemCount() const { return topLevelItemCount(); }
    bool DeleteItem(int item);
    void DeleteAllItems();
    bool SetItemData(int item, std::intptr_t itemData);
    std::intptr_t GetItemData(int item) const;
    // The first item after start (-1: from 0) whose data equals data; -1 when none.
    int FindItemData(std::intptr_t itemData, int start = -1) const;
    void SortItems(CompareFunction compare);
    void AutoSizeColumn(int column);

    // ---- Styles: flags, colours and font of one level, normal or selected.
    void SetStyle(Level level, int item, int column, bool selected, std::int32_t flags);
    void SetTextColor(Level level, int item, int column, bool selected, ListColor color);
    void SetBkColor(Level level, int item, int column, bool selected, ListColor color);
    void SetFont(Level level, int item, int column, bool selected, const ListFont* font);
    void SetCellStyle(int item, int column, std::int32_t flags) { SetStyle(Cell, item, column, false, flags); }
    void SetCellTextColor(int item, int column, ListColor c) { SetTextColor(Cell, item, column, false, c); }
    void SetCellBkColor(int item, int column, ListColor c) { SetBkColor(Cell, item, column, false, c); }
    void SetRowStyle(int item, std::int32_t flags) { SetStyle(Row, item, 0, false, flags); }
    void SetRowTextColor(int item, ListColor c) { SetTextColor(Row, item, 0, false, c); }
    void SetRowBkColor(int item, ListColor c) { SetBkColor(Row, item, 0, false, c); }
    void SetColumnStyle(int column, std::int32_t flags) { SetStyle(Column, 0, column, false, flags); }
    void SetColumnTextColor(int column, ListColor c) { SetTextColor(Column, 0, column, false, c); }
    void SetColumnBkColor(int column, ListColor c) { SetBkColor(Column, 0, column, false, c); }
    void SetSelectionTextColor(ListColor color) { m_defaults.selectionTextColor = color; }
    void SetSelectionBkColor(ListColor color) { m_defaults.selectionBkColor = color; }

    // What a cell is drawn with now.
    ResolvedCellStyle ResolveCell(int item, int column, bool selected);
    static QColor ToQColor(ListColor color);
    static QFont ToQFont(const ListFont& font);

private:
    ListItemRecord& record(int item) const;
    ListStyle& target(Level level, int item, int column, bool selected);
    void changed(Level level, int item);

    ListDefaults m_defaults;
    std::vector<std::unique_ptr<ListStyle>> m_columnStyles;
    std::map<const QTreeWidgetItem*, std::unique_ptr<ListItemRecord>> m_records;
};
