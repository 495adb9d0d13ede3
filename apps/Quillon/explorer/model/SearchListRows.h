// SearchListRows: the rows of a list of search hits: the hits in order, with the heading rows that
// split direct hits from suggestions and the rows above which a dotted separator marks the first
// never-used item.
#pragma once

#include <vector>

class SearchListRows {
public:
    enum RowKind { Hit, Spacer, Heading };
    struct Row {
        RowKind kind = Hit;
        int hitIndex = -1;  // for hit rows
    };

    // Before a fill.
    void RemoveAllItems();
    // The next hit of a fill: kind 2 (all in the name) or 1, and whether its item has usage. Heading
    // rows come before the first hit of kind 1 when wanted.
    void AddHit(int kind, bool used, bool wantHeadings);
    // After a fill: a column sort shows no separators; a separator above the first row is none.
    void AdjustRowProperties(bool sortedByColumn);

    int GetRowCount() const { return static_cast<int>(m_rows.size()); }
    const Row& GetRow(int row) const { return m_rows[static_cast<std::size_t>(row)]; }
    // -1: none; 0: row 0 is "Suggestions"; above 0: that row is a spacer and the next row is
    // "Other Suggestions".
    int GetHeadingRow() const { return m_headingRow; }
    // The heading's text row (the one drawn with a text), -1 for none.
    int GetHeadingTextRow() const;
    bool IsDescriptiveRow(int row) const;
    bool IsSeparatorRow(int row) const;
    int ListIndexToHitIndex(int row) const;
    int HitIndexToListIndex(int index) const;
    // The next (or previous) row that is no heading after (before) the row, wrapping; from -1 the
    // first (last). -1 for a list without hits.
    int NextHitRow(int row, bool forward) const;

private:
    bool AddDescriptiveRows();

    std::vector<Row> m_rows;
    int m_hitCount = 0;  // the hit rows among them
    int m_headingRow = -1;
    int m_firstNeverUsedNameRow = -1;
    int m_firstNeverUsedOtherRow = -1;
    bool m_headingsAdded = false;
};
