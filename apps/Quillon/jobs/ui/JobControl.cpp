// CJobControl: the report of the Jobs pane.
#include "jobs/ui/JobControl.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QStyle>
#include <QtWidgets/QTreeView>

#include "appframe/ColorRef.h"
#include "appframe/Text.h"
#include "jobs/model/JobRecord.h"
#include "jobs/model/JobResultRows.h"
#include "kestrel/RunnerUtils.h"
#include "kestrel/iProperty.h"

namespace {

// No cell of the jobs report is edited.
std::unique_ptr<grids::ReportRecordItem> textItem(const QString& text) {
    auto item = std::make_unique<grids::ReportRecordItem>(text);
    item->setEditable(false);
    return item;
}

}  // namespace

// The base class shows the caption, while the value is kept for sorting, since the order of dates
// is not that of their texts.
CJobRecordDateTimeItem::CJobRecordDateTimeItem(const CJobRecordDateTime& value)
    : grids::ReportRecordItem(appframe::toQString(value.GetCaption())), m_value(value) {
    setEditable(false);
}

// A cell of another type counts as equal.
int CJobRecordDateTimeItem::compare(const grids::ReportRecordItem& other) const {
    const auto* date = dynamic_cast<const CJobRecordDateTimeItem*>(&other);
    return date != nullptr ? m_value.Compare(date->m_value) : 0;
}

CJobControl::CJobControl(QWidget* parent) : CReportControl(parent) {
    setObjectName(QStringLiteral("CJobControl"));
    // The open-document icon: the program's own, else the desktop's file icon.
    const QIcon program = QApplication::windowIcon();
    // This is the only icon, so its index is 0; AddJobRow uses 0 for an open window and -1 for
    // none.
    setIcons({program.isNull() ? QApplication::style()->standardIcon(QStyle::SP_FileIcon) : program});
    view()->setSelectionMode(QAbstractItemView::SingleSelection);
    view()->header()->setStretchLastSection(true);
    // A double click is the pane's: it shows a job's results rather than folding them.
    view()->setExpandsOnDoubleClick(false);
}

void CJobControl::SetupColumns(bool shareColumn) {
    // The sort and the header state are read before the columns are removed, as they describe the
    // old columns. On the first call there are none, and nothing is restored.
    const int sortBy = sortColumn();
    const bool ascending = isSortAscending();
    const QByteArray kept = columnCount() > 0 ? saveState() : QByteArray();
    removeAllColumns();
    // Pixel widths that fit their usual texts; the user's own come back with the saved state.
    QStringList captions{QString(), QStringLiteral("Protocol Name"), QStringLiteral("Client Type"), QStringLiteral("Status"),
                         QStringLiteral("Start Date"), QStringLiteral("Expires")};
    std::vector<int> widths{26, 200, 90, 110, 180, 180};
    if (shareColumn) {
        captions << QStringLiteral("Shared with");
        widths.push_back(140);
    }
    addColumns(captions, widths, true);
    setTreeColumn(NameColumn);
    if (!kept.isEmpty()) {
        restoreState(kept);
    }
    // Set after restoreState, so this sort prevails over the one in the saved state. With no sort
    // (-1) it becomes StartColumn, descending. If the sort was by SharedColumn (6) and that column
    // is now left out, 6 < 6 fails and StartColumn takes over with the direction kept.
    setSortColumn(sortBy >= 0 && sortBy < columnCount() ? sortBy : StartColumn, sortBy >= 0 ? ascending : false);
}

// Cells are added in the order of the Column enum, because Lines looks them up by column index.
// SetupColumns must have run first, as it decides whether there is a share cell. The row keeps a
// pointer to the record, which must outlive it.
CJobReportRecord* CJobControl::AddJobRow(const QString& name, CJobRecord& record, bool italic, bool open, bool expanded) {
    auto row = std::make_unique<CJobReportRecord>(&record);
    const CJobRecord::Details details = record.GetDetails();
    // Read once, so the colour and the decision to load results rest on the same status.
    const std::int32_t status = record.GetStatus();
    grids::ReportRecordItem* icon = row->addItem(textItem(QString()));
    icon->setIconIndex(open ? 0 : -1);
    row->addItem(textItem(name));
    row->addItem(textItem(appframe::toQString(record.GetClientType())));
    grids::ReportRecordItem* state = row->addItem(textItem(appframe::toQString(record.GetStatusText())));
    const QColor text = palette().color(QPalette::Text);
    state->setTextColor(appframe::FromColorRef(
        CJobRecord::StatusColor(record.GetKind(), status, details.disabledReason, appframe::ToColorRef(text))));
    // A window that has not run has no start: no date of 1970 in its row.
    row->addItem(record.GetStartTime() != 0
                     ? std::unique_ptr<grids::ReportRecordItem>(
                           std::make_unique<CJobRecordDateTimeItem>(CJobRecordDateTime::FromTime(record.GetStartTime())))
                     : std::make_unique<CJobRecordDateTimeItem>(CJobRecordDateTime::FromExpiry(0)));
    row->addItem(std::make_unique<CJobRecordDateTimeItem>(CJobRecordDateTime::FromExpiry(details.expiresTime)));
    if (HasShareColumn()) {
        row->addItem(textItem(appframe::toQString(record.GetShareText())));
    }
    // Signed and 64 bits wide, so a negative value can mean "no colour of its own" while every
    // 32-bit colour still fits.
    const std::int64_t background = CJobRecord::RowBackground(record.GetKind());
    if (background >= 0) {
        row->setBackgroundColor(appframe::FromColorRef(static_cast<std::uint32_t>(background)));
    }
    // Runs before the result rows are added, so it reaches the job's own cells only. A file's row
    // gets its italics below, from inJobDirectory.
    for (int i = 0; i < row->itemCount(); ++i) {
        // A job beyond the user's limit: released when the pane goes.
        row->item(i)->setItalic(italic);
    }
    if (kestrel::util::isDone(kestrel::JobStatus(status))) {
        const kestrel::WideString jobId = record.GetJobId();
        for (const jobresults::Row& result : jobresults::LoadResultRows(record.GetResults().get(), jobId.c_str())) {
            // The null job is what marks a result's row: IsResultRow tests for it, and JobOf then
            // goes to the parent.
            auto child = std::make_unique<CJobReportRecord>(nullptr);
            child->raw = appframe::toQString(result.raw);
            // The empty icon cell keeps the text at index 1, in the name column.
            child->addItem(textItem(QString()));
            grids::ReportRecordItem* shown = child->addItem(textItem(appframe::toQString(result.text)));
            if (result.file) {
                // Set for files only; Lines tells a link from a value by whether the address is
                // empty.
                child->address = child->raw;
                shown->setHyperlink(true);
                shown->setItalic(result.inJobDirectory);
                shown->setTooltip(appframe::toQString(result.tooltip));
            }
            row->addChild(std::move(child));
        }
        // Done after the children are in, since it depends on their count.
        row->setExpanded(expanded && row->childCount() > 0);
    }
    // The control takes over the row. The cast holds because the record handed in is the
    // CJobReportRecord made above.
    return static_cast<CJobReportRecord*>(addRecord(std::move(row)));
}

// A null record or one of another type fails the cast and gives null. One step up is enough, as
// results sit directly below their job.
CJobRecord* CJobControl::JobOf(const grids::ReportRecord* record) {
    const auto* row = dynamic_cast<const CJobReportRecord*>(record);
    if (row == nullptr) {
        return nullptr;
    }
    if (row->GetJob() != nullptr) {
        return row->GetJob();
    }
    const auto* parent = dynamic_cast<const CJobReportRecord*>(row->parentRecord());
    return parent != nullptr ? parent->GetJob() : nullptr;
}

bool CJobControl::IsResultRow(const grids::ReportRecord* record) {
    const auto* row = dynamic_cast<const CJobReportRecord*>(record);
    return row != nullptr && row->GetJob() == nullptr;
}

CJobReportRecord* CJobControl::RecordOfJob(const CJobRecord* job) const {
    // A null job ends the loop at once, so it can never match a record that has no job.
    for (int i = 0; job != nullptr && i < recordCount(); ++i) {
        auto* row = dynamic_cast<CJobReportRecord*>(record(i));
        if (row != nullptr && row->GetJob() == job) {
            return row;
        }
    }
    return nullptr;
}

QStringList CJobControl::Lines() const {
    const auto cells = [this](const grids::ReportRecord& record) {
        QStringList shown;
        // A result's row has the cells of the icon and name columns only.
        for (int position = 0; position < visibleColumnCount(); ++position) {
            // The position is where the header shows the column, the index is its fixed number.
            // Moving a column thus changes the order of the texts, not which cell is read.
            if (const grids::ReportRecordItem* item = record.item(visibleColumnAt(position)->index())) {
                shown << item->caption();
            }
        }
        return shown.join(QLatin1Char('|'));
    };
    QStringList lines;
    for (int i = 0; i < rowCount(); ++i) {
        const grids::ReportRow* top = row(i);
        // A row without a record is left out together with its children.
        if (top->record == nullptr) {
            continue;
        }
        lines << cells(*top->record);
        for (const grids::ReportRow* child : top->children) {
            const auto* result = dynamic_cast<const CJobReportRecord*>(child->record);
            if (result != nullptr) {
                // With the icon column first, a file shown as "out.txt" gives "  link: |out.txt",
                // the empty icon caption standing before the bar.
                lines << (result->address.isEmpty() ? QStringLiteral("  value: ") : QStringLiteral("  link: ")) +
                             cells(*result);
            }
        }
    }
    return lines;
}

// Counts in rows as shown, not in the order the records were added, so the neighbours of the
// result are the rows above and below on screen.
int CJobControl::FocusedTopRow() const {
    const grids::ReportRecord* focused = focusedRecord();
    if (focused != nullptr && focused->parentRecord() != nullptr) {
        focused = focused->parentRecord();
    }
    for (int i = 0; focused != nullptr && i < rowCount(); ++i) {
        if (row(i)->record == focused) {
            return i;
        }
    }
    return -1;
}

bool CJobControl::MoveByKey(int key) {
    grids::ReportRecord* focused = focusedRecord();
    const int top = FocusedTopRow();
    // Without a focused row among the top rows no key is taken, and the event goes on to the base
    // class.
    if (focused == nullptr || top < 0) {
        return false;
    }
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A row without results stays as it is, but the key still counts as handled.
        if (focused->childCount() > 0) {
            focused->setExpanded(!focused->isExpanded());
        }
        return true;
    case Qt::Key_Left:
        if (focused->isExpanded()) {
            focused->setExpanded(false);
        }
        return true;
    case Qt::Key_Right:
        if (focused->childCount() > 0) {
            focused->setExpanded(true);
        }
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down: {
        // From a result row, Up lands on its own job's row.
        const bool onResult = focused->parentRecord() != nullptr;
        const int step = key == Qt::Key_Up ? -1 : 1;
        // With the job at row 3, Up from one of its results gives 3 and Down gives 4; from the
        // job's own row, Up gives 2.
        int target = onResult && step < 0 ? top : top + step;
        // Passes over rows that have no job. From row 0, Up gives -1, so the loop does not run and
        // the focus stays.
        while (target >= 0 && target < rowCount() && JobOf(row(target)->record) == nullptr) {
            target += step;
        }
        // With no job row that way the focus stays where it is.
        if (target >= 0 && target < rowCount()) {
            grids::ReportRecord* job = row(target)->record;
            // The focus moves before the signal, so a slot that asks for the focused record
            // already gets the new one.
            setFocusedRecord(job);
            Q_EMIT jobKeyed(job);
        }
        return true;
    }
    default:
        return false;
    }
}

bool CJobControl::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view() && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Arrows and Enter on the keypad carry KeypadModifier, so it is allowed; with Shift, Ctrl
        // or Alt the keys keep the base class's handling.
        if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier) {
            if (MoveByKey(key->key())) {
                return true;
            }
        }
    }
    // Delete and Insert come in two steps. Qt first sends ShortcutOverride; accepting it makes the
    // key arrive as a normal KeyPress instead of triggering a shortcut, and that second event
    // emits the signal.
    if (watched == view() && (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Delete || key->key() == Qt::Key_Insert) {
            if (event->type() == QEvent::ShortcutOverride) {
                // The jobs list's keys, not the window's shortcuts (Delete of a protocol's nodes).
                event->accept();
                return true;
            }
            if (key->key() == Qt::Key_Delete) {
                Q_EMIT deletePressed();
            } else {
                Q_EMIT insertPressed();
            }
            return true;
        }
    }
    return CReportControl::eventFilter(watched, event);
}
