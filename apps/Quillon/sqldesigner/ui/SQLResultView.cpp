/*
 * Turns a query's records into a text grid and keeps that grid filling the view above the tab
 * strip. A load runs one way: the records go into m_table, its headings and cells are copied into
 * m_grid, and the column widths come last because they are measured from m_table again. Grid and
 * table therefore have to be cleared and filled together. Tab clicks come back through
 * OnPaneCommand and are passed to m_owner, which stays null until SetOwner.
 */
#include "sqldesigner/ui/SQLResultView.h"

#include <QtWidgets/QHeaderView>

#include "dialogs/ui/DialogAnchorLayout.h"
#include "appframe/Text.h"
#include "dialogs/ui/ClientErrorReport.h"
#include "lists/ui/ListCtrlBase.h"
#include "sqldesigner/ui/SQLDesignerHost.h"

CSQLResultView::CSQLResultView(QWidget* parent) : QWidget(parent), m_grid(new CListCtrlBase(this)) {
    SetDialogItemId(m_grid, kGridId);
    m_grid->SetEditLabels(false);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setFrameShape(QFrame::StyledPanel);
    CreateTabs(this);
    // The tab theme takes the unchecked button as the page shown, so Results alone is unchecked
    // here. The buttons are null until CreateTabs has run.
    ResultsButton()->SetCheckedState(false);
    BuildButton()->SetCheckedState(true);
    EditButton()->SetCheckedState(true);
}

CSQLResultView::~CSQLResultView() = default;

void CSQLResultView::ClearResultList() {
    m_grid->setRowCount(0);
    m_grid->setColumnCount(0);
    m_table.Clear();
}

void CSQLResultView::LoadResultList(const kestrel::Array<kestrel::Ptr<kestrel::iPropertyCollection>>& records) {
    ClearResultList();
    catchForWindow(u"SQLResultView", u"LoadResultList", [&] { m_table.Load(records); });
    const auto& headings = m_table.Headings();
    for (std::size_t k = 0; k < headings.size(); ++k) {
        // The width of 100 is provisional; sizeColumns sets each column's own.
        m_grid->InsertColumn(static_cast<int>(k), QString::fromStdU16String(headings[k]), 100, Qt::AlignLeft);
    }
    const auto& rows = m_table.Rows();
    m_grid->setRowCount(static_cast<int>(rows.size()));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        for (std::size_t k = 0; k < rows[i].size(); ++k) {
            m_grid->SetItemText(static_cast<int>(i), static_cast<int>(k), kestrel::WideString(rows[i][k].c_str()));
        }
    }
    sizeColumns();
}

// A column is as wide as its heading's size hint, unless its fit is Content: then only the cells
// count, the widest text plus 12 pixels. Texts of 40 and 63 pixels give 75.
void CSQLResultView::sizeColumns() {
    QHeaderView& header = *m_grid->horizontalHeader();
    const int columns = m_grid->columnCount();
    header.setStretchLastSection(columns > 0);
    // The cells are drawn with 5 pixels of room on either side of the text.
    const QFontMetrics metrics(m_grid->font());
    for (int k = 0; k < columns; ++k) {
        int width = header.sectionSizeHint(k);
        if (m_table.FitOf(static_cast<std::size_t>(k)) == SQLResultTable::Fit::Content) {
            width = 0;
            for (const auto& row : m_table.Rows()) {
                width = std::max(width, metrics.horizontalAdvance(QString::fromStdU16String(row[static_cast<std::size_t>(k)])) + 12);
            }
        }
        m_grid->setColumnWidth(k, width);
    }
}

// Hands the themes the owner as it is now; after a later SetOwner this must be called again.
void CSQLResultView::SetTabsFont(const QFont& font) { CSQLViewTabs::SetTabsFont(font, m_owner); }

// True means the command was handled. Without an owner no command is.
bool CSQLResultView::OnPaneCommand(int command) {
    if (m_owner == nullptr) {
        return false;
    }
    if (command == kEditCommand) {
        m_owner->SwitchToEdit();
        return true;
    }
    if (command == kBuildCommand) {
        m_owner->SwitchToGraphical();
        return true;
    }
    return false;
}

void CSQLResultView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Clamped at 0 for a view lower than the strip. The tabs are laid out from the same rectangle,
    // so they start where the grid ends.
    const QRect above(0, 0, width(), std::max(0, height() - GetTabsHeight()));
    m_grid->setGeometry(above);
    LayoutTabs(above);
}
