// CPropertyChooserListCtrl: preview data, messages, keep and discard, and the header selection.
#include "dialogs/ui/PropertyChooserListCtrl.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTreeView>

#include "kestrelCore/Exception.h"

namespace {

QString qtextOf(const std::u16string& text) { return QString::fromStdU16String(text); }

}  // namespace

// Row selection belongs to the tree, while column selection is kept separately in m_selection.
// Pressing a row clears the column selection and clicking a header clears the row selection, so
// the two replace each other.
CPropertyChooserListCtrl::CPropertyChooserListCtrl(QWidget* parent) : grids::ReportControl(parent) {
    view()->setRootIsDecorated(false);
    view()->setSelectionMode(QAbstractItemView::SingleSelection);
    // Qt delivers a scroll area's mouse events to its viewport, so a filter on the header itself
    // would not see the presses.
    view()->header()->viewport()->installEventFilter(this);
    // The click signal carries only the index. The lambda reads m_pressKeys when the click
    // arrives, so it relies on the event filter having stored the keys at the preceding press.
    connect(this, &grids::ReportControl::columnHeaderClicked, this, [this](int index) { ClickHeader(index, m_pressKeys); });
    connect(view(), &QTreeView::pressed, this, [this] { ClearColumnSelection(); });
}

bool CPropertyChooserListCtrl::eventFilter(QObject* watched, QEvent* event) {
    // The keys held at the press on a header decide what its click selects.
    if (event->type() == QEvent::MouseButtonPress) {
        m_pressKeys = static_cast<QMouseEvent*>(event)->modifiers();
    }
    return grids::ReportControl::eventFilter(watched, event);
}

// Replaces the table with a single caption column for both message states. Names and selection are
// dropped because they refer to the removed columns, and dragging is turned off until data is
// shown again. The callers set m_state themselves. With fixed true the column keeps the viewport
// width measured here; otherwise it stretches with the view.
void CPropertyChooserListCtrl::MessageColumn(const QString& caption, bool fixed) {
    removeAllColumns();
    m_names.clear();
    m_selection.Clear();
    setColumnsMovable(false);
    addColumn(caption, view()->viewport()->width(), false);
    view()->header()->setStretchLastSection(!fixed);
}

void CPropertyChooserListCtrl::SetUpdateMessage() {
    MessageColumn(QStringLiteral("Loading property data..."), true);
    m_state = Loading;
    populate();
}

void CPropertyChooserListCtrl::SetErrorMessage(const std::u16string& message) {
    MessageColumn(QStringLiteral("Error loading property data..."), false);
    // Empty parts are kept, so "a\n\nb" gives three rows with a blank one in the middle, and an
    // empty message gives one blank row.
    const QStringList lines = qtextOf(message).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        auto record = std::make_unique<grids::ReportRecord>();
        record->addItem(line);
        addRecord(std::move(record));
    }
    m_state = Error;
    populate();
}

bool CPropertyChooserListCtrl::UpdatePropertyDisplay(const std::u16string& previewText, const std::u16string& keepText,
                                                     std::size_t recordLimit) {
    // The old columns, names and selection go before the text is parsed, so a failed read cannot
    // leave selected indexes pointing at columns that no longer exist.
    removeAllColumns();
    m_names.clear();
    m_selection.Clear();
    view()->header()->setStretchLastSection(false);
    propertychooser::PreviewData preview;
    std::u16string error;
    if (!propertychooser::ReadPreview(previewText, recordLimit, preview, error)) {
        throw kestrel::Exception(error.c_str());
    }
    m_names = preview.names;
    const QFontMetrics metrics(view()->header()->font());
    QStringList captions;
    std::vector<int> widths;
    for (const std::u16string& name : m_names) {
        captions << qtextOf(name);
        // The width is the caption's advance plus 17 pixels, but at least kMinimumWidth: an
        // advance of 40 gives 57, while an advance of 5 gives 22 and is raised to 24.
        widths.push_back(std::max(kMinimumWidth, metrics.horizontalAdvance(captions.back()) + 5 + 2 * 6));
    }
    // Columns are added in the order of m_names, so a column's index is also its index in m_names.
    // Later moves change only its display position.
    addColumns(captions, widths, false);
    for (const std::vector<std::u16string>& values : preview.records) {
        auto record = std::make_unique<grids::ReportRecord>();
        for (const std::u16string& value : values) {
            record->addItem(qtextOf(value))->setEditable(false);
        }
        addRecord(std::move(record));
    }
    propertychooser::ColumnLayout layout;
    const bool result = propertychooser::ApplyKeepList(m_names, keepText, layout);
    // Positions are settled from left to right, so a move does not disturb those already placed.
    // For order {2, 1, 0}, columns 0 1 2 become 2 0 1 and then 2 1 0.
    for (std::size_t position = 0; position < layout.order.size(); ++position) {
        moveColumn(column(layout.order[position]), static_cast<int>(position));
    }
    // Unlike order, visible is looked up by column index, not by display position.
    for (int index = 0; index < columnCount(); ++index) {
        column(index)->setVisible(layout.visible[static_cast<std::size_t>(index)]);
    }
    // This must follow the hiding above, since only the visible columns share the spare width.
    ResizeColumnsToUseEmptySpace();
    setColumnsMovable(true);
    m_state = Data;
    populate();
    // Emitted after m_state becomes Data, because DiscardedNames and GetVisibleColumnNames return
    // nothing in the other states.
    Q_EMIT columnsShownChanged();
    return result;
}

std::vector<std::u16string> CPropertyChooserListCtrl::Captions() const {
    std::vector<std::u16string> captions;
    for (int index = 0; index < columnCount(); ++index) {
        captions.push_back(column(index)->caption().toStdU16String());
    }
    return captions;
}

// Builds order as display position to column index, and visible by column index. Columns A, B, C
// displayed as C, A, B give order {2, 0, 1}.
propertychooser::ColumnLayout CPropertyChooserListCtrl::CurrentLayout() const {
    propertychooser::ColumnLayout layout;
    layout.order.assign(static_cast<std::size_t>(columnCount()), 0);
    layout.visible.assign(static_cast<std::size_t>(columnCount()), false);
    for (int index = 0; index < columnCount(); ++index) {
        const int position = columnPosition(column(index));
        if (position >= 0 && position < columnCount()) {
            layout.order[static_cast<std::size_t>(position)] = index;
        }
        layout.visible[static_cast<std::size_t>(index)] = column(index)->isVisible();
    }
    return layout;
}

propertychooser::VisibleNames CPropertyChooserListCtrl::GetVisibleColumnNames(const std::u16string& separator) const {
    // Without this check, the caption of a loading or error column would be reported as a property
    // name.
    if (m_state != Data) {
        return {};
    }
    propertychooser::VisibleNames names = propertychooser::VisibleColumnNames(Captions(), CurrentLayout(), separator);
    // The names read from the header line are the reference for the order.
    names.allInOrder = names.allInOrder && Captions() == m_names;
    return names;
}

int CPropertyChooserListCtrl::GetColumnIndex(const std::u16string& caption) const {
    for (int index = 0; index < columnCount(); ++index) {
        if (propertychooser::SameName(column(index)->caption().toStdU16String(), caption)) {
            return index;
        }
    }
    return -1;
}

// Changes one column without repopulating or signalling, so callers can handle several columns and
// then do both once. An index without a column is ignored.
void CPropertyChooserListCtrl::ColumnShown(int index, bool shown) {
    grids::ReportColumn* changed = column(index);
    if (changed != nullptr && changed->isVisible() != shown) {
        changed->setVisible(shown);
    }
}

void CPropertyChooserListCtrl::RetainAll() {
    for (int index = 0; index < columnCount(); ++index) {
        ColumnShown(index, true);
    }
    populate();
    Q_EMIT columnsShownChanged();
}

// An unmatched caption returns false before anything is repopulated or signalled.
bool CPropertyChooserListCtrl::RetainNamedProperty(const std::u16string& caption) {
    const int index = GetColumnIndex(caption);
    if (index < 0) {
        return false;
    }
    ColumnShown(index, true);
    populate();
    Q_EMIT columnsShownChanged();
    return true;
}

void CPropertyChooserListCtrl::DiscardAll() {
    for (int index = 0; index < columnCount(); ++index) {
        ColumnShown(index, false);
    }
    populate();
    Q_EMIT columnsShownChanged();
}

// The selection itself is not cleared here. With nothing selected no column is hidden, yet
// columnsShownChanged is still emitted.
void CPropertyChooserListCtrl::DiscardSelectedProperties() {
    for (int index : m_selection.Selected()) {
        ColumnShown(index, false);
    }
    populate();
    Q_EMIT columnsShownChanged();
}

void CPropertyChooserListCtrl::ResizeColumnsToUseEmptySpace() {
    int sum = 0;
    for (int index = 0; index < columnCount(); ++index) {
        sum += column(index)->isVisible() ? column(index)->width() : 0;
    }
    const int client = view()->viewport()->width();
    // Columns are only ever widened, never shrunk to fit. The test on sum also prevents a division
    // by zero when no column is visible.
    if (sum <= 0 || client <= sum) {
        return;
    }
    for (int index = 0; index < columnCount(); ++index) {
        grids::ReportColumn* each = column(index);
        if (each->isVisible()) {
            // Widths grow in proportion: 100 and 200 in a 450 pixel viewport become 150 and 300.
            // The fraction is cut off, so a few pixels may stay unused.
            each->setWidth(static_cast<int>(static_cast<double>(each->width()) * client / sum));
        }
    }
}

// Names come in column index order, which is the preview's order, whatever the user has dragged.
std::vector<std::u16string> CPropertyChooserListCtrl::DiscardedNames() const {
    std::vector<std::u16string> names;
    if (m_state != Data) {
        return names;
    }
    for (int index = 0; index < columnCount(); ++index) {
        if (!column(index)->isVisible()) {
            names.push_back(column(index)->caption().toStdU16String());
        }
    }
    return names;
}

void CPropertyChooserListCtrl::ClickHeader(int index, Qt::KeyboardModifiers keys) {
    if (m_state != Data || column(index) == nullptr) {
        return;
    }
    view()->clearSelection();
    const bool shift = keys.testFlag(Qt::ShiftModifier);
    const bool ctrl = keys.testFlag(Qt::ControlModifier);
    if (shift) {
        // The current layout is passed because dragged headers make display order differ from
        // index order.
        m_selection.SelectBlock(index, CurrentLayout(), !ctrl);
    } else if (ctrl) {
        m_selection.Toggle(index);
    } else {
        m_selection.Select(index, true);
    }
    ShowSelection();
}

void CPropertyChooserListCtrl::ClearColumnSelection() {
    m_selection.Clear();
    ShowSelection();
}

void CPropertyChooserListCtrl::ShowSelection() {
    // Visits the unselected columns too, so that highlights from an earlier selection are removed.
    for (int index = 0; index < columnCount(); ++index) {
        setColumnHighlighted(index, m_selection.IsSelected(index));
    }
}
