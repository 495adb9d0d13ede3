#include "sqldesigner/ui/SQLConditionalView.h"

#include <QtGui/QContextMenuEvent>
#include <QtGui/QHelpEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolTip>

#include "dialogs/ui/DialogAnchorLayout.h"
#include "appframe/Text.h"
#include "dialogs/ui/ClientErrorReport.h"
#include "kestrelCore/CatchProtocol.h"
#include "sqldesigner/ui/SQLDesignerHost.h"
#include "sqldesigner/ui/SQLDesignerTip.h"

namespace {

std::u16string whereGridPlain(const kestrel::WideString& text) { return text.isNull() ? u"" : text.c_str(); }

}  // namespace

CSQLConditionalListCtrl::CSQLConditionalListCtrl(QWidget* parent) : CListCtrlBase(parent) {
    SetDialogItemId(this, kGridId);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // The columns are neither clicked nor resized by the user.
    horizontalHeader()->setEnabled(false);
}

CSQLConditionalListCtrl::~CSQLConditionalListCtrl() = default;

void CSQLConditionalListCtrl::InsertColumns() {
    InsertColumn(0, QStringLiteral("Column"), 100, Qt::AlignHCenter);
    InsertColumn(1, QStringLiteral("Operator"), 85, Qt::AlignHCenter);
    InsertColumn(2, QStringLiteral("Value"), 100, Qt::AlignHCenter);
    InsertColumn(3, QStringLiteral("Type"), 100, Qt::AlignHCenter);
    SizeColumns();
}

bool CSQLConditionalListCtrl::Active() const {
    const int mode = m_owner != nullptr ? m_owner->GetMode() : 0;
    return mode == 1 || mode == 2;
}

void CSQLConditionalListCtrl::ShowRows() {
    const auto& rows = m_rows.Rows();
    setRowCount(static_cast<int>(rows.size()));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        for (int column = 0; column < 4; ++column) {
            SetItemText(static_cast<int>(i), column, kestrel::WideString(m_rows.Cell(i, column).c_str()));
        }
    }
    viewport()->update();
}

void CSQLConditionalListCtrl::AddEntry(const kestrel::WideString& column, const kestrel::WideString& type,
                                       const kestrel::WideString& op, const kestrel::WideString& value) {
    kestrel::guarded(u"CSQLConditionalListCtrl", u"AddEntry", [&] {
        m_rows.AddEntry(whereGridPlain(column), whereGridPlain(type), whereGridPlain(op), whereGridPlain(value));
        ShowRows();
    });
}

void CSQLConditionalListCtrl::DoDeleteTable(const kestrel::WideString& table, const kestrel::WideString& alias) {
    if (!Active()) {
        return;
    }
    kestrel::guarded(u"CSQLConditionalListCtrl", u"DoDeleteTable", [&] {
        m_rows.DoDeleteTable(whereGridPlain(table), whereGridPlain(alias));
        ShowRows();
    });
}

void CSQLConditionalListCtrl::ReplaceInColumnNames(const kestrel::WideString& from, const kestrel::WideString& to) {
    m_rows.ReplaceInColumnNames(whereGridPlain(from), whereGridPlain(to));
    ShowRows();
}

void CSQLConditionalListCtrl::EnsureAddRow() {
    m_rows.EnsureAddRow();
    ShowRows();
}

void CSQLConditionalListCtrl::DeleteAllItems() {
    m_rows.Clear();
    ShowRows();
}

void CSQLConditionalListCtrl::SizeColumns() {
    if (columnCount() < 4) {
        return;
    }
    const int rest = viewport()->width() - 85;
    const int first = static_cast<int>(rest * 0.5);
    const int last = static_cast<int>(rest * 0.2);
    setColumnWidth(0, std::max(0, first));
    setColumnWidth(3, std::max(0, last));
    setColumnWidth(2, std::max(0, rest - first - last));
    viewport()->update();
}

void CSQLConditionalListCtrl::resizeEvent(QResizeEvent* event) {
    CListCtrlBase::resizeEvent(event);
    SizeColumns();
}

CellLook CSQLConditionalListCtrl::GetCellLook(int row, int column) const {
    CellLook look = CListCtrlBase::GetCellLook(row, column);
    look.text = palette().color(QPalette::WindowText);
    look.background = palette().color(QPalette::Base);
    const bool addRow = m_rows.IsAddRow(static_cast<std::size_t>(row));
    if (addRow && column == SQLConditionRows::ColumnName) {
        look.italic = true;
        look.centred = true;
    } else if (!addRow && column == SQLConditionRows::Operator) {
        look.buttonKind = 1;
    }
    return look;
}

void CSQLConditionalListCtrl::mousePressEvent(QMouseEvent* event) {
    CListCtrlBase::mousePressEvent(event);
    if (!Active() || event->button() != Qt::LeftButton) {
        return;
    }
    catchForWindow(u"SQLConditionalListCtrl", u"OnLButtonDown", [&] {
        int column = -1;
        const int row = HitTestEx(ToList(event->position().toPoint()), &column);
        if (row < 0) {
            return;
        }
        SelectRow(row);
        iSQLConditionTarget* target = m_owner->GetConditionTarget();
        if (target == nullptr) {
            return;
        }
        const SQLConditionRows::ClickAnswer answer = m_rows.Click(static_cast<std::size_t>(row), column, *target);
        if (answer.kind == SQLConditionRows::ClickAnswer::Edit) {
            EditSubLabel(row, column, false);
        } else if (answer.kind == SQLConditionRows::ClickAnswer::List) {
            m_choices.resize(0);
            m_choiceMarks.resize(0);
            for (std::size_t i = 0; i < answer.choices.size(); ++i) {
                m_choices.add(kestrel::WideString(answer.choices[i].c_str()));
                m_choiceMarks.add(static_cast<std::int32_t>(answer.marks[i]));
            }
            ShowInPlaceList(row, column, m_choices, &m_choiceMarks, answer.sorted, true, false);
        }
    });
}

void CSQLConditionalListCtrl::OnEndLabelEdit(const EndLabelEdit& edit) {
    catchForWindow(u"SQLConditionalListCtrl", u"OnEndLabelEdit", [&] {
        iSQLConditionTarget* target = m_owner != nullptr ? m_owner->GetConditionTarget() : nullptr;
        if (target == nullptr || edit.row < 0) {
            return;
        }
        if (m_rows.EndEdit(static_cast<std::size_t>(edit.row), edit.column, whereGridPlain(edit.text), !edit.hasText,
                           *target)) {
            ShowRows();
        }
    });
}

std::unique_ptr<QMenu> CSQLConditionalListCtrl::BuildContextMenu(const QPoint& viewportPoint) {
    if (!Active()) {
        return nullptr;
    }
    const int row = HitTestEx(ToList(viewportPoint), nullptr);
    if (row < 0) {
        return nullptr;
    }
    SelectRow(row);
    auto menu = std::make_unique<QMenu>(this);
    QAction* remove = menu->addAction(QStringLiteral("Delete"));
    remove->setData(kDeleteCommand);
    connect(remove, &QAction::triggered, this, &CSQLConditionalListCtrl::OnDelete);
    return menu;
}

void CSQLConditionalListCtrl::contextMenuEvent(QContextMenuEvent* event) {
    if (auto menu = BuildContextMenu(viewport()->mapFrom(this, event->pos()))) {
        menu->exec(event->globalPos());
    }
}

void CSQLConditionalListCtrl::OnDelete() {
    if (!Active()) {
        return;
    }
    const int row = GetFirstSelectedRow();
    iSQLConditionTarget* target = m_owner->GetConditionTarget();
    if (row < 0 || target == nullptr) {
        return;
    }
    m_rows.DeleteRow(static_cast<std::size_t>(row), *target);
    ShowRows();
}

QString CSQLConditionalListCtrl::ToolTipAt(const QPoint& viewportPoint) const {
    iSQLConditionTarget* target = m_owner != nullptr ? m_owner->GetConditionTarget() : nullptr;
    int column = -1;
    const int row = HitTestEx(ToList(viewportPoint), &column);
    if (target == nullptr || row < 0 || column < 0) {
        return QString();
    }
    return QString::fromStdU16String(m_rows.TipFor(static_cast<std::size_t>(row), column, *target));
}

bool CSQLConditionalListCtrl::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        QString tip;
        kestrel::guardedCatch(u"SQLConditionalListCtrl", u"OnToolTipText", [&] { tip = ToolTipAt(help->pos()); });
        sqldesignertip::Show(help->globalPos(), tip, viewport());
        return true;
    }
    return CListCtrlBase::viewportEvent(event);
}

CSQLConditionalView::CSQLConditionalView(QWidget* parent) : QWidget(parent), m_list(new CSQLConditionalListCtrl(this)) {
    m_list->InsertColumns();
}

void CSQLConditionalView::SetOwner(iSQLDesignerHost* owner) { m_list->SetOwner(owner); }

void CSQLConditionalView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_list->setGeometry(rect());
    m_list->SizeColumns();
}
