// CSearchResultList: the flat view of an explorer pane: its search hits as rows with the columns
// "Name", "Location" (over several servers), "Author" and "Date", sorted by relevance or by a
// clicked column.
#pragma once

#include <QtCore/QStringList>

#include "explorer/ui/SearchListBase.h"
#include "kestrel/BaseString.h"

class CSearchResultList : public CSearchListBase {
    Q_OBJECT

public:
    CSearchResultList(iSearchPane& pane, CSearchHitList& hits, QWidget* parent = nullptr);

    bool RepopulateList(bool redraw) override;
    // Refills, shows the hit list's sort and highlights the hit (none for -1).
    void ResetResultList(int selectHitIndex, bool sortedByColumn);
    int GetColumnIndex(const QString& title) const { return m_columns.indexOf(title); }
    QStringList GetColumnTitles() const { return m_columns; }
    bool IsSortedByColumn() const { return m_sortedByColumn; }

private:
    bool multiServer() const;
    void OnHeaderClicked(int column);

    QStringList m_columns;
    bool m_sortedByColumn = false;
    bool m_relevanceOrder = true;
    kestrel::WideString m_sortField;
    bool m_sortAscending = false;
};
