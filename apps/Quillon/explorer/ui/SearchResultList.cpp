// CSearchResultList: filling, columns and column sorting of the flat result list.
#include "explorer/ui/SearchResultList.h"

#include <algorithm>

#include <QtGui/QColor>
#include <QtGui/QPalette>
#include <QtGui/QFontMetrics>
#include <QtGui/QResizeEvent>
#include <QtGui/QShowEvent>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyle>

#include "appframe/Text.h"
#include "core/model/RegistryKeys.h"
#include "zqcore/Registry.h"
#include "connection/model/ComponentDefStruct.h"
#include "connection/model/ServerConnection.h"
#include "connection/model/ServerList.h"
#include "core/model/QNVisualStyle.h"
#include "explorer/model/ExplorerTree.h"
#include "explorer/model/SearchHitList.h"
#include "explorer/model/SearchPane.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

// Shows the pane's search hits as rows and keeps the header in step with the order of the hit
// list. A header click sorts the hit list, not the widget; ResetResultList then rebuilds the rows
// from it and reads the sort back to place the arrow and to decide the direction of the next
// click. The number of columns depends on the connected servers, so code finds a column by its
// title, never by a fixed index. Column widths are read from the registry in Create, fitted to the
// window at most once, and written back when the list is destroyed.
constexpr const char16_t* kResultClass = u"CSearchResultList";

// These titles double as lookup keys for GetColumnIndex and as the field names handed to the hit
// list for sorting. "Author" is index 2 with "Location" present and index 1 without it, so a fixed
// index would write into the wrong column.
QStringList columnsFor(bool multiServer) {
    return multiServer ? QStringList{QStringLiteral("Name"), QStringLiteral("Location"), QStringLiteral("Author"),
                                     QStringLiteral("Date")}
                       : QStringList{QStringLiteral("Name"), QStringLiteral("Author"), QStringLiteral("Date")};
}

// The background of the rows of a load-balanced server, whose items the list cannot change: the
// button face lightened by 40 towards white.
QColor readOnlyRowBackground() {
    // The static blend is computed at the first call and kept from then on, so filling many rows
    // costs one blend.
    static const QNColor colour = QNVisualStyle::Blend(QNVisualStyle::Get().buttonFaceColor, QNRgb(255, 255, 255), 40);
    return QColor(QNRed(colour), QNGreen(colour), QNBlue(colour));
}

}  // namespace

CSearchResultList::CSearchResultList(iSearchPane& pane, CSearchHitList& hits, QWidget* parent)
    : CSearchListBase(pane, hits, parent) {
    m_columns = columnsFor(multiServer());
    setHeaderLabels(m_columns);
    header()->setSectionsClickable(true);
    // The list starts in relevance order, which has no column to mark; ResetResultList shows the
    // arrow once the hit list reports a sort field.
    header()->setSortIndicatorShown(false);
    // A name is edited only through F2 or the Rename command.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(header(), &QHeaderView::sectionClicked, this, [this](int column) { OnHeaderClicked(column); });
}

CSearchResultList::~CSearchResultList() {
    // The base widget still exists while this body runs, so the column widths can still be read
    // here.
    kestrel::guardedCatch(kResultClass, u"OnDestroy", [this] { SaveColumnWidths(); });
}

// The result is a set of proportions rather than an exact fill. For a width of 400, three columns
// get 200, 50 and 50, and four get 200, 40, 40 and 40, unless one and a half times a title's pixel
// width is larger. AdjustColumnWidth later stretches them to the real width.
QList<int> CSearchResultList::DefaultColumnWidths(int width) const {
    const int half = width / 2;
    const int other = half / (multiServer() ? 5 : 4);
    const QFontMetrics metrics(font());
    QList<int> widths;
    for (int c = 0; c < m_columns.size(); ++c) {
        const int title = static_cast<int>(1.5 * metrics.horizontalAdvance(m_columns[c]));
        widths.append(std::max(c == 0 ? half : other, title));
    }
    return widths;
}

namespace {

constexpr const char16_t* kWidthsValue = u"Col_Widths";

// Reading in Create and writing in SaveColumnWidths both build the key here, so the two cannot
// drift apart.
kestrel::WideString widthsKey(const QString& paneTitle) {
    return CQNRegistryKeys::GetInstance().GetSectionKey(appframe::toWideString(paneTitle + QStringLiteral("_ExpPane")).c_str());
}

}  // namespace

void CSearchResultList::Create(const QString& paneTitle, int width) {
    kestrel::guarded(kResultClass, u"Create", [&] {
        // Kept first because SaveColumnWidths writes nothing while the title is empty.
        m_paneTitle = paneTitle;
        QList<int> widths = DefaultColumnWidths(width);
        zqRegistry registry;
        kestrel::WideString stored;
        // If any of these steps fails, the computed defaults stand.
        if (registry.Connect(zqRegistry::keyCurrentUser) &&
            registry.Open(widthsKey(paneTitle).c_str(), zqRegistry::AccessRead) && registry.GetValue(kWidthsValue, stored)) {
            const QStringList parts = appframe::toQString(stored).split(QLatin1Char(','));
            // Stored widths pair with columns by position. Surplus entries are ignored, and an
            // entry that is missing, not a number or not positive leaves that column's default:
            // "180,x,60" changes the first and third columns and keeps the second.
            for (int c = 0; c < parts.size() && c < widths.size(); ++c) {
                bool ok = false;
                const int value = parts[c].toInt(&ok);
                if (ok && value > 0) {
                    widths[c] = value;
                }
            }
        }
        // The user's own widths stay as they are.
        if (!widths.isEmpty() && widths[0] != DefaultColumnWidths(width)[0]) {
            // With the flag off AdjustColumnWidth returns at once, so the first show or resize
            // does not rescale the widths. The comparison looks at the first column alone.
            m_autoFitColumns = false;
        }
        for (int c = 0; c < widths.size(); ++c) {
            setColumnWidth(c, widths[c]);
        }
    });
}

// Scales the present widths to the new total and then settles the rounding. Columns of 200, 50 and
// 50 fitted into 301 pixels get 200, 50 and 50, and the one pixel left goes to the last, making it
// 51. Fitted into 100, with minimums of 20 and 10 for the last two, they get 66 and 20, and the
// third's share of 16 is cut to 14.
void CSearchResultList::AdjustColumnWidth(int width) {
    kestrel::guarded(kResultClass, u"AdjustColumnWidth", [&] {
        if (!m_autoFitColumns) {
            return;
        }
        // The viewport's own width already leaves out a visible scroll bar; a width passed in does
        // not, so the bar is subtracted from it.
        if (width < 0) {
            width = viewport()->width();
        } else if (verticalScrollBar()->isVisible()) {
            width -= style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
        }
        int sum = 0;
        for (int c = 0; c < columnCount(); ++c) {
            sum += columnWidth(c);
        }
        // Guards the division below. The flag stays set, so a later call can still do the fitting.
        if (sum == 0) {
            return;
        }
        const QFontMetrics metrics(header()->font());
        int remainder = width;
        for (int c = 0; c < columnCount(); ++c) {
            // The product is formed in 64 bits because width times column width could overflow an
            // int.
            const int share = static_cast<int>(static_cast<long long>(width) * columnWidth(c) / sum);
            // In relevance order the first column reserves the room for the arrow; otherwise it is
            // the column whose title is the sort field.
            const bool arrow = m_relevanceOrder ? c == 0 : (c < m_columns.size() && m_columns[c] == appframe::toQString(m_sortField));
            const int minimum = (c < m_columns.size() ? metrics.horizontalAdvance(m_columns[c]) : share) + (arrow ? 4 : 0);
            int columnWidthNow = std::max(share, minimum);
            remainder -= columnWidthNow;
            // The pixel that integer shares leave over goes to the column that leaves it, and a
            // column that overruns the width gives the overrun back, down to its title.
            if (remainder == 1 || remainder < 0) {
                // When the title's minimum blocks the cut, the rest of the overrun stays in the
                // remainder and the next column tries to absorb it.
                const int adjusted = std::max(minimum, columnWidthNow + remainder);
                remainder -= adjusted - columnWidthNow;
                columnWidthNow = adjusted;
            }
            setColumnWidth(c, columnWidthNow);
        }
        m_autoFitColumns = false;
    });
}

void CSearchResultList::resizeEvent(QResizeEvent* event) {
    CSearchListBase::resizeEvent(event);
    // The fitting happens once, so it must not be spent on a hidden list or on a width of zero,
    // where every column would shrink to its title. A list resized before it is shown is fitted by
    // showEvent instead.
    if (isVisible() && viewport()->width() > 0) {
        kestrel::guardedCatch(kResultClass, u"OnSize", [&] { AdjustColumnWidth(-1); });
    }
}

void CSearchResultList::showEvent(QShowEvent* event) {
    CSearchListBase::showEvent(event);
    if (viewport()->width() > 0) {
        kestrel::guardedCatch(kResultClass, u"OnSize", [&] { AdjustColumnWidth(-1); });
    }
}

void CSearchResultList::SaveColumnWidths() const {
    // An empty title means that Create has not named the pane, so there is no key to write to.
    if (m_paneTitle.isEmpty()) {
        return;
    }
    QStringList widths;
    for (int c = 0; c < columnCount(); ++c) {
        widths.append(QString::number(columnWidth(c)));
    }
    zqRegistry registry;
    if (registry.Connect(zqRegistry::keyCurrentUser) &&
        registry.Create(widthsKey(m_paneTitle).c_str(), 0, zqRegistry::AccessAll)) {
        registry.SetValue(kWidthsValue, appframe::toWideString(widths.join(QLatin1Char(','))).c_str());
    }
}

// The answer can change as servers connect or disconnect, so RepopulateList asks again at each
// fill. A pane without a tree counts as single-server.
bool CSearchResultList::multiServer() const {
    const iExplorerTree* tree = m_pane.GetSearchTree();
    return !m_pane.IsSingleServerPane() && tree != nullptr && tree->GetConnectedServerCount() >= 2;
}

bool CSearchResultList::RepopulateList(bool redraw) {
    return kestrel::guarded(kResultClass, u"RepopulateList", [&] {
        // Painting stays off while rows are built. After a completed fill it comes back on only
        // when redraw is true; a caller that passes false must turn it on itself.
        setUpdatesEnabled(false);
        RemoveAllItems();
        const QStringList columns = columnsFor(multiServer());
        if (columns != m_columns) {
            m_columns = columns;
            setHeaderLabels(m_columns);
        }
        // Headings group hits by relevance to a search text, so they are left out when a column
        // sets the order or there is no text.
        const bool wantHeadings = !m_sortedByColumn && !m_hits.GetSearchText().isEmpty();
        const int location = GetColumnIndex(QStringLiteral("Location"));
        // Another server's items are grey beside the primary server's; all rows of a load-balanced
        // server take the read-only background.
        CQNServerList& servers = CQNServerList::GetInstance();
        const kestrel::Ptr<CQNServerConnection> primary =
            servers.GetCount() > 0 ? servers.GetServerConnection(0) : kestrel::Ptr<CQNServerConnection>();
        const iExplorerTree* tree = m_pane.GetSearchTree();
        const CQNServerConnection* tabServer = tree != nullptr ? tree->GetTabServer() : nullptr;
        const bool readOnly = tabServer != nullptr && tabServer->IsInLoadBalancer();
        const QColor grey = palette().color(QPalette::Disabled, QPalette::Text);
        for (HitListStruct* hit = m_hits.GetFirstHit(); hit != nullptr; hit = m_hits.GetNextHit()) {
            ComponentDefStruct* item = hit->item;
            // The row is not in the widget yet, since AddHitRow holds it until FlushRows; its
            // texts and colours are set while it waits.
            QTreeWidgetItem* row = AddHitRow(hit->info.kind, item->HasHits(false), wantHeadings, item);
            row->setText(GetColumnIndex(QStringLiteral("Author")), appframe::toQString(item->owner));
            row->setText(GetColumnIndex(QStringLiteral("Date")), appframe::toQString(item->registrationDate));
            // Location is -1 when the column is absent. An item without a connection gets a blank
            // cell and is not greyed as another server's.
            if (location >= 0 && item->connection.get() != nullptr) {
                kestrel::WideString host;
                item->connection->GetServerHostAndPort(host);
                row->setText(location, appframe::toQString(host));
            }
            const bool otherServer = primary.get() != nullptr && item->connection.get() != nullptr &&
                                     item->connection.get() != primary.get();
            for (int column = 0; (otherServer || readOnly) && column < m_columns.size(); ++column) {
                if (otherServer) {
                    row->setForeground(column, grey);
                }
                if (readOnly) {
                    row->setBackground(column, readOnlyRowBackground());
                }
            }
            // Asked after each row so that a long fill can stop early. This exit turns painting
            // back on whatever redraw says, because the emptied list must be shown.
            if (m_pane.IsUpdateInterrupted()) {
                RemoveAllItems();
                setUpdatesEnabled(true);
                update();
                return false;
            }
        }
        FlushRows();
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
        // The column is -1 both when the hit list has no sort and when its field has no column
        // now, such as "Location" after the list went back to one server. Either way the header
        // falls back to relevance order.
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
            // Heading and spacer rows shift the hits down, so the hit index must be translated.
            // The bound also covers a refill that was interrupted and left the list empty.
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
        // The first click on a column sorts ascending, a second click on it descending, a third
        // ascending again. A different column, or a return to relevance order, which clears the
        // field, starts at ascending.
        const bool ascending = !(appframe::toWideString(title).equalsNoCase(m_sortField) && m_sortAscending);
        // Must be set before the refill, because RepopulateList reads it to decide whether to add
        // headings.
        m_sortedByColumn = true;
        m_hits.SortHitListByField(appframe::toWideString(title), ascending);
        ResetResultList(-1, true);
    });
}
