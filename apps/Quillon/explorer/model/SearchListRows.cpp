// SearchListRows: headings, index mapping and separators of a list of search hits.
#include "explorer/model/SearchListRows.h"

void SearchListRows::RemoveAllItems() {
    m_rows.clear();
    m_hitCount = 0;
    m_headingRow = -1;
    m_firstNeverUsedNameRow = -1;
    m_firstNeverUsedOtherRow = -1;
    m_headingsAdded = false;
}

bool SearchListRows::AddDescriptiveRows() {
    if (m_headingRow >= 1) {
        return false;
    }
    m_headingRow = GetRowCount();
    m_rows.push_back(Row{m_headingRow > 0 ? Spacer : Heading, -1});
    if (m_headingRow > 0) {
        m_rows.push_back(Row{Heading, -1});
    }
    return true;
}

void SearchListRows::AddHit(int kind, bool used, bool wantHeadings) {
    const int row = GetRowCount();
    if (!used) {
        if (kind == 2 && m_firstNeverUsedNameRow == -1) {
            m_firstNeverUsedNameRow = row;
        } else if (kind == 1 && m_firstNeverUsedOtherRow == -1) {
            m_firstNeverUsedOtherRow = row;
        }
    }
    if (wantHeadings && !m_headingsAdded && kind == 1) {
        m_headingsAdded = AddDescriptiveRows();
    }
    m_rows.push_back(Row{Hit, m_hitCount++});
}

void SearchListRows::AdjustRowProperties(bool sortedByColumn) {
    if (sortedByColumn) {
        m_firstNeverUsedNameRow = -1;
        m_firstNeverUsedOtherRow = -1;
        return;
    }
    if (m_firstNeverUsedNameRow == 0) {
        m_firstNeverUsedNameRow = -1;
    }
    if (m_firstNeverUsedOtherRow == 0) {
        m_firstNeverUsedOtherRow = -1;
    }
}

int SearchListRows::GetHeadingTextRow() const {
    return m_headingRow < 0 ? -1 : (m_headingRow == 0 ? 0 : m_headingRow + 1);
}

bool SearchListRows::IsDescriptiveRow(int row) const {
    return (m_headingRow == 0 && row == 0) || (m_headingRow > 0 && (row == m_headingRow || row == m_headingRow + 1));
}

bool SearchListRows::IsSeparatorRow(int row) const {
    if (m_firstNeverUsedNameRow > 0 && m_firstNeverUsedNameRow == row && row != m_headingRow) {
        return true;
    }
    return m_headingRow >= 0 && m_firstNeverUsedOtherRow > m_headingRow && m_firstNeverUsedOtherRow == row &&
           row != GetRowCount() - 1;
}

int SearchListRows::ListIndexToHitIndex(int row) const {
    if (m_headingRow == 0) {
        return row >= 0 ? row - 1 : row;
    }
    if (m_headingRow > 0 && row >= m_headingRow) {
        return row - 2;
    }
    return row;
}

int SearchListRows::HitIndexToListIndex(int index) const {
    if (m_headingRow == 0) {
        return index + 1;
    }
    if (m_headingRow > 0 && index >= m_headingRow) {
        return index + 2;
    }
    return index;
}

int SearchListRows::NextHitRow(int row, bool forward) const {
    const int count = GetRowCount();
    if (count == 0) {
        return -1;
    }
    const int step = forward ? 1 : count - 1;
    int at = row < 0 ? (forward ? 0 : count - 1) : (row + step) % count;
    for (int tried = 0; tried < count; ++tried, at = (at + step) % count) {
        if (!IsDescriptiveRow(at)) {
            return at;
        }
    }
    return -1;
}
