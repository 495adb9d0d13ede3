// CSearchResultList: filling, columns and column sorting of the flat result list.
#include "explorer/ui/SearchResultList.h"

#include <QtWidgets/QHeaderView>

#include "appframe/Text.h"
#include "connection/model/ComponentDefStruct.h"
#include "connection/model/ServerConnection.h"
#include "explorer/model/ExplorerTree.h"
#include "explorer/model/SearchHitList.h"
#include "explorer/model/SearchPane.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

constexpr const char16_t* kResultClass = u"CSearchResultList";

QStringList columnsFor(bool multiServer) {
    return multiServer ? QStringList{QStringLiteral("Name"), QStringLiteral("Location"), QStringLiteral("Author"),
                                     QStringLiteral("Date")}
                       : QStringList{QStringLiteral("Name"), QStringLiteral("Author"), QStringLiteral("Date")};
}

}  // namespace

CSearchResultList::CSearchResultList(iSearchPane& pane, CSearchHitList& hits, QWidget* parent)
    : CSearchListBase(pane, hits, parent) {
    m_columns = columnsFor(multiServer());
    setHeaderLabels(m_columns);
    header()->setSectionsClickable(true);
    header()->setSortIndicatorShown(false);
    connect(header(), &QHeaderView::sectionClicked, this, [this](int column) { OnHeaderClicked(column); });
}

bool CSearchResultList::multiServer() const {
    const iExplorerTree* tree = m_pane.GetSearchTree();
    return !m_pane.IsSingleServerPane() && tree != nullptr && tree->GetConnectedServerCount() >= 2;
}

bool CSearchResultList::RepopulateList(bool redraw) {
    return kestrel::guarded(kResultClass, u"RepopulateList", [&] {
        setUpdatesEnabled(false);
        RemoveAllItems();
        const QStringList columns = columnsFor(multiServer());
        if (columns != m_columns) {
            m_columns = columns;
            setHeaderLabels(m_columns);
        }
        const bool wantHeadings = !m_sortedByColumn && !m_hits.GetSearchText().isEmpty();
        const int location = GetColumnIndex(QStringLiteral("Location"));
        for (HitListStruct* hit = m_hits.GetFirstHit(); hit != nullptr; hit = m_hits.GetNextHit()) {
            ComponentDefStruct* item = hit->item;
            QTreeWidgetItem* row = AddHitRow(hit->info.kind, item->HasHits(false), wantHeadings, item);
            row->setText(GetColumnIndex(QStringLiteral("Author")), appframe::toQString(item->owner));
            row->setText(GetColumnIndex(QStringLiteral("Date")), appframe::toQString(item->registrationDate));
            if (location >= 0 && item->connection.get() != nullptr) {
                kestrel::WideString host;
                item->connection->GetServerHostAndPort(host);
                row->setText(location, appframe::toQString(host));
            }
            if (m_pane.IsUpdateInterrupted()) {
                RemoveAllItems();
                setUpdatesEnabled(true);
                update();
                return false;
            }
        }
        AdjustRowProperties(m_sortedByColumn);
        if (redraw) {
            setUpdatesEnabled(true);
        }
        return true;
    });
}

void CSearchResultList::ResetResultList(int selectHitIndex, bool sortedByColumn) {
    kestrel::guarded(kResultClass, u"ResetResultList", [&] {
        RepopulateList(true);
        kestrel::WideString field;
        bool ascending = false;
        const int column = m_hits.GetSortingInfo(field, ascending) ? GetColumnIndex(appframe::toQString(field)) : -1;
        if (column >= 0) {
            header()->setSortIndicatorShown(true);
            header()->setSortIndicator(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
            m_sortField = field;
            m_sortAscending = ascending;
            m_relevanceOrder = false;
        } else {
            header()->setSortIndicatorShown(false);
            m_relevanceOrder = true;
            m_sortField = u"";
            m_sortAscending = false;
        }
        if (selectHitIndex >= 0) {
            const int row = HitIndexToListIndex(selectHitIndex);
            if (row < topLevelItemCount()) {
                HighlightListItem(row, false, true);
            }
        }
        m_sortedByColumn = sortedByColumn;
        viewport()->update();
    });
}

void CSearchResultList::OnHeaderClicked(int column) {
    kestrel::guardedCatch(kResultClass, u"OnColumnclick", [&] {
        const QString title = column >= 0 && column < m_columns.size() ? m_columns[column] : QString();
        const bool ascending = !(appframe::toWideString(title).equalsNoCase(m_sortField) && m_sortAscending);
        m_sortedByColumn = true;
        m_hits.SortHitListByField(appframe::toWideString(title), ascending);
        ResetResultList(-1, true);
    });
}
