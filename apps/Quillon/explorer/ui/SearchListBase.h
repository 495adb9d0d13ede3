// CSearchListBase: the report list on which an explorer pane shows its search hits: the hits with
// heading rows ("Suggestions", "Other Suggestions"), dotted separators above the first never-used
// items, stepping that skips headings, item help and tooltips, and dragging one hit onto a diagram.
#pragma once

#include <functional>
#include <vector>

#include <QtWidgets/QTreeWidget>

#include "explorer/model/SearchListRows.h"

class CSearchHitList;
class iSearchPane;
struct ComponentDefStruct;

class CSearchListBase : public QTreeWidget {
    Q_OBJECT

public:
    static constexpr const char* SuggestionsText = "Suggestions";
    static constexpr const char* OtherSuggestionsText = "Other Suggestions";
    static constexpr int ToolTipWidth = 500;
    static constexpr int ToolTipMs = 30000;

    CSearchListBase(iSearchPane& pane, CSearchHitList& hits, QWidget* parent = nullptr);
    ~CSearchListBase() override;

    // Fills the rows from the hit list; false, with the list left empty, when the pane reports an
    // interruption.
    virtual bool RepopulateList(bool redraw) = 0;
    void RemoveAllItems();
    const SearchListRows& GetRows() const { return m_rows; }
    bool IsDescriptiveRow(int row) const { return m_rows.IsDescriptiveRow(row); }
    bool IsSeparatorRow(int row) const { return m_rows.IsSeparatorRow(row); }
    int ListIndexToHitIndex(int row) const { return m_rows.ListIndexToHitIndex(row); }
    int HitIndexToListIndex(int index) const { return m_rows.HitIndexToListIndex(index); }
    // The item of a hit row; null for a heading, a spacer or a row outside the list.
    ComponentDefStruct* GetRowItem(int row) const;

    void SelectItem(int row, bool select, bool showHelp);
    void ClearSelection();
    void HighlightListItem(int row, bool keepSelection, bool select);
    void HighlightNextListItem(bool keepSelection, bool select);
    void HighlightPrevListItem(bool keepSelection, bool select);
    void ShowHelpOnSelectedItem();

    // Starts the drag of one item as the explorer's drag format (the shell installs it).
    using DragStarter = std::function<void(const ComponentDefStruct& item, QWidget* source)>;
    static void SetDragStarter(DragStarter starter);

protected:
    // The rows of one hit in fill order: the headings it needs first, then its own row. The rows
    // join the list at FlushRows, which ends every fill.
    QTreeWidgetItem* AddHitRow(int kind, bool used, bool wantHeadings, ComponentDefStruct* item);
    void FlushRows();
    void AdjustRowProperties(bool sortedByColumn) { m_rows.AdjustRowProperties(sortedByColumn); }
    void startDrag(Qt::DropActions supportedActions) override;
    // An item's summary as its tip: at most 500 pixels wide, shown for 30 seconds.
    bool viewportEvent(QEvent* event) override;

    iSearchPane& m_pane;
    CSearchHitList& m_hits;

private:
    int firstSelectedRow() const;
    void OnItemClicked(QTreeWidgetItem* item);

    SearchListRows m_rows;
    std::vector<QTreeWidgetItem*> m_pending;
};
