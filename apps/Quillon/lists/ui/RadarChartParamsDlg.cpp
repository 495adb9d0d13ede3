// The radar chart axes list and its dialog.
#include "lists/ui/RadarChartParamsDlg.h"

#include <QtGui/QIcon>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include "appframe/Text.h"
#include "dialogs/ui/ClientErrorReport.h"
#include "kestrelCore/CatchProtocol.h"
#include "lists/model/RadarChartRules.h"
#include "lists/ui/FormatEditors.h"

namespace {

// Edits the axes of a radar chart: a list with seven cells for each axis, two check boxes for the
// optional ranges and four tool buttons for the rows. OnInitDialog splits the settings into the
// two flags and the axis cells, and OnOK puts them together again. The check boxes change how the
// list is shown, through ShowRanges, and not what it holds. The flags must reach the list before
// its column widths are computed, as the widths depend on them.
constexpr const char16_t* kAxisList = u"CRadarAxisListCtrl";
constexpr const char16_t* kAxesDialog = u"CRadarChartParamsDlg";
const char16_t* const kAxisColumnTitles[radarchart::AxisColumns] = {
    u"Axis Name", u"Value Expression", u"Error Expression", u"Min Value", u"Max Value", u"Min Good Range",
    u"Max Good Range"};

// Ties each entry of the dialog's button table to the drawing made for it in axisToolIcon.
enum class AxisTool { Add, Delete, Up, Down };

// The four tool icons, 16 x 16 on a transparent ground: a plus, a cross and two arrows.
QIcon axisToolIcon(AxisTool tool) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    switch (tool) {
    case AxisTool::Add:
        painter.setPen(QPen(QColor(0, 128, 0), 3));
        painter.drawLine(8, 3, 8, 13);
        painter.drawLine(3, 8, 13, 8);
        break;
    case AxisTool::Delete:
        painter.setPen(QPen(QColor(192, 0, 0), 2.5));
        painter.drawLine(4, 4, 12, 12);
        painter.drawLine(12, 4, 4, 12);
        break;
    case AxisTool::Up:
    case AxisTool::Down: {
        const bool up = tool == AxisTool::Up;
        // The up arrow has its tip at (8, 2) and its base at y = 9, from x = 2 to 14. The down
        // arrow is its mirror image, with the tip at y = 14 and the base at y = 7.
        const QPointF arrow[3] = {QPointF(8, up ? 2 : 14), QPointF(2, up ? 9 : 7), QPointF(14, up ? 9 : 7)};
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 64, 160));
        painter.drawPolygon(arrow, 3);
        // The shaft is 4 wide and joins the base of the head: y = 9 to 14 for up, y = 2 to 7 for
        // down.
        painter.drawRect(up ? QRectF(6, 9, 4, 5) : QRectF(6, 2, 4, 5));
        break;
    }
    }
    return QIcon(pixmap);
}

}  // namespace

// ---- CRadarAxisListCtrl

CRadarAxisListCtrl::CRadarAxisListCtrl(CQNServerConnection* connection, kestrel::iComponentInfo* component,
                                       QWidget* parent)
    : CActionListCtrl(connection, component, parent) {}

int CRadarAxisListCtrl::GetStrings(kestrel::Array<kestrel::WideString>& strings) {
    return kestrel::guarded(kAxisList, u"GetStrings", [&] {
        // The array is not emptied here, so a caller that wants just these rows passes an empty
        // one, as OnOK does. Two axes add 14 strings, and the result is 2, the number of rows.
        AppendRowTexts(strings, radarchart::AxisColumns);
        return GetItemCount();
    });
}

void CRadarAxisListCtrl::SetStrings(const kestrel::Array<kestrel::WideString>& strings) {
    kestrel::guarded(kAxisList, u"SetStrings", [&] { SetRowTexts(strings, radarchart::AxisColumns); });
}

void CRadarAxisListCtrl::Initialize(const kestrel::Array<kestrel::WideString>& strings, bool showErrors,
                                    bool showGoodRange) {
    kestrel::guarded(kAxisList, u"Initialize", [&] {
        kestrel::Array<kestrel::WideString> titles;
        for (const char16_t* title : kAxisColumnTitles) {
            titles.add(kestrel::WideString(title));
        }
        SetColumnTitles(titles);
        // An equal share is just the starting width, rounded down: a viewport of 705 gives 100 for
        // each column. SetColumnWidths replaces it at the end of this method.
        const int seventh = viewport()->width() / radarchart::AxisColumns;
        for (int column = 0; column < radarchart::AxisColumns; ++column) {
            InsertColumn(column, appframe::toQString(titles[static_cast<std::uint32_t>(column)]), seventh);
        }
        // Both flags are set before SetColumnWidths runs, because it reads them to decide how wide
        // the optional columns are.
        m_showErrors = showErrors;
        m_showGoodRange = showGoodRange;
        SetStrings(strings);
        SetColumnWidths();
    });
}

CFormatEditor* CRadarAxisListCtrl::GetEditor(int, int column) {
    // The axis name is plain text and the other six columns are expressions. The cast gives both
    // branches of the conditional the common base type.
    return column == 0 ? static_cast<CFormatEditor*>(&StringEditor()) : &ExpressionEditor();
}

void CRadarAxisListCtrl::SetColumnWidths() {
    catchForWindow(kAxisList, u"SetColumnWidths", [&] {
        // Until Initialize has inserted all seven columns there is nothing to fit the widths to,
        // so an early call does nothing.
        if (columnCount() != radarchart::AxisColumns) {
            return;
        }
        const auto widths = radarchart::AxisColumnWidths(viewport()->width(), m_showErrors, m_showGoodRange);
        ApplyColumnWidths(std::vector<int>(widths.begin(), widths.end()));
    });
}

void CRadarAxisListCtrl::OnAddRow() {
    catchForWindow(kAxisList, u"OnAddRow", [&] {
        // The new axis goes to the end of the list. InsertItem fills column 0 and returns the row
        // that the loop then uses.
        const int row = InsertItem(GetItemCount(), kestrel::WideString(u""));
        // The remaining cells get empty texts, so a new row has all seven cells from the start,
        // the hidden columns included.
        for (int column = 1; column < radarchart::AxisColumns; ++column) {
            SetItemText(row, column, kestrel::WideString(u""));
        }
    });
}

void CRadarAxisListCtrl::ShowRanges(bool showErrors, bool showGoodRange) {
    // The flags change first, since SetColumnWidths uses them. The repaint is needed as well,
    // because IsCustomDrawn gives other answers once they have changed.
    m_showErrors = showErrors;
    m_showGoodRange = showGoodRange;
    SetColumnWidths();
    viewport()->update();
}

bool CRadarAxisListCtrl::IsCustomDrawn(int, int column) const {
    // A hidden column is left out of the custom drawing but stays in the table. GetStrings still
    // reads its texts, so clearing a check box does not discard the ranges already entered.
    return !radarchart::IsHiddenAxisColumn(column, m_showErrors, m_showGoodRange);
}

// ---- CRadarChartParamsDlg

CRadarChartParamsDlg::CRadarChartParamsDlg(CQNServerConnection* connection,
                                           const kestrel::Array<kestrel::WideString>& settings,
                                           kestrel::iComponentInfo* component, QWidget* parent)
    : CQuillonBaseDlg(1642, parent, StyleAppIcon | StyleTemplateMinimum | StyleGripper | StyleNoErase),
      m_settings(settings) {
    SetTemplateSize(340, 200);
    setWindowTitle(QStringLiteral("Radar Chart Axes"));
    auto* label = new QLabel(QStringLiteral("Edit radar chart axes"), this);
    label->setGeometry(DluRect(7, 7, 200, 8));
    m_showErrors = new QCheckBox(QStringLiteral("Show error range on each axis"), this);
    m_showErrors->setGeometry(DluRect(7, 19, 200, 10));
    SetDialogItemId(m_showErrors, IDC_SHOW_ERRORS);
    m_showGoodRange = new QCheckBox(QStringLiteral("Show \"good\" range on each axis"), this);
    m_showGoodRange->setGeometry(DluRect(7, 31, 200, 10));
    SetDialogItemId(m_showGoodRange, IDC_SHOW_GOOD_RANGE);
    m_list = new CRadarAxisListCtrl(connection, component, this);
    m_list->setGeometry(DluRect(7, 64, 326, 108));
    m_list->setAccessibleName(QStringLiteral("Axes"));
    SetDialogItemId(m_list, IDC_LIST);
    // One entry for each button, in the order they appear from left to right. The ids are what the
    // connections below use to find the buttons.
    const struct {
        int id;
        AxisTool tool;
        const char* name;
    } tools[] = {{IDC_ADD, AxisTool::Add, "Add Axis"},
                 {IDC_DELETE, AxisTool::Delete, "Delete Axis"},
                 {IDC_UP, AxisTool::Up, "Move Axis Up"},
                 {IDC_DOWN, AxisTool::Down, "Move Axis Down"}};
    // The buttons are 14 units wide and the step is 16, so they start at 7, 23, 39 and 55 with
    // gaps of 2.
    int x = 7;
    for (const auto& tool : tools) {
        auto* button = new QPushButton(this);
        button->setGeometry(DluRect(x, 46, 14, 13));
        button->setIcon(axisToolIcon(tool.tool));
        button->setIconSize(QSize(16, 16));
        button->setAccessibleName(QString::fromUtf8(tool.name));
        SetDialogItemId(button, tool.id);
        x += 16;
    }
    // GetDlgItem finds the button by the id given to it in the loop, so the connections have to
    // come after it. The cast holds because the loop creates a QPushButton for each of these ids.
    connect(static_cast<QPushButton*>(GetDlgItem(IDC_ADD)), &QPushButton::clicked, this, [this] { m_list->OnAddRow(); });
    connect(static_cast<QPushButton*>(GetDlgItem(IDC_DELETE)), &QPushButton::clicked, this, [this] { OnDeleteRow(); });
    connect(static_cast<QPushButton*>(GetDlgItem(IDC_UP)), &QPushButton::clicked, this,
            [this] { m_list->MoveCurrentSelectionUp(); });
    connect(static_cast<QPushButton*>(GetDlgItem(IDC_DOWN)), &QPushButton::clicked, this,
            [this] { m_list->MoveCurrentSelectionDown(); });
    // The clicked signal comes from the user's action and not from setChecked. Setting the boxes
    // in OnInitDialog therefore does not call OnRangeCheck before the list has been initialised.
    connect(m_showErrors, &QCheckBox::clicked, this, [this] { OnRangeCheck(); });
    connect(m_showGoodRange, &QCheckBox::clicked, this, [this] { OnRangeCheck(); });
    AddButton(IDOK, QStringLiteral("OK"), DluRect(175, 179, 50, 14), true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), DluRect(229, 179, 50, 14));
    AddButton(IDHELP, QStringLiteral("Help"), DluRect(283, 179, 50, 14));
}

bool CRadarChartParamsDlg::OnInitDialog() {
    CQuillonBaseDlg::OnInitDialog();
    catchForWindow(kAxesDialog, u"OnInitDialog", [&] {
        // The stored settings hold the two flags together with the axis cells, and this takes them
        // apart.
        const radarchart::AxisSettings settings = radarchart::ReadAxisSettings(m_settings);
        m_showErrors->setChecked(settings.showErrors);
        m_showGoodRange->setChecked(settings.showGoodRange);
        // From here until OnOK, m_settings holds the axis cells alone, without the flags.
        m_settings = settings.axes;
        m_list->Initialize(m_settings, settings.showErrors, settings.showGoodRange);
        AddAnchor(IDC_LIST, 12);
        AddAnchor(IDOK, 3);
        AddAnchor(IDCANCEL, 3);
        AddAnchor(IDHELP, 3);
    });
    return true;
}

void CRadarChartParamsDlg::OnOK() {
    catchForWindow(kAxesDialog, u"OnOK", [&] {
        // An edit still open ends first, so that its text is in the list.
        m_list->setFocus(Qt::OtherFocusReason);
        // A fresh array is needed because the list's GetStrings adds to what it is given.
        kestrel::Array<kestrel::WideString> rows;
        m_list->GetStrings(rows);
        // The flags come from the check boxes and the cells from the list, cut into rows of seven:
        // 14 strings make 2 axes. This brings m_settings back to the form that ReadAxisSettings
        // takes.
        m_settings = radarchart::WriteAxisSettings(m_showErrors->isChecked(), m_showGoodRange->isChecked(),
                                                   radarchart::RowsOf(rows, radarchart::AxisColumns));
        // Reached only when the settings were written, so a failure before it does not close the
        // dialog with OK.
        EndDialog(IDOK);
    });
}

void CRadarChartParamsDlg::OnDeleteRow() {
    catchForWindow(kAxesDialog, u"OnDeleteRow", [&] {
        // With no row selected there is nothing to delete.
        const int row = m_list->GetSelectedRow();
        if (row < 0) {
            return;
        }
        m_list->DeleteItem(row);
        // Takes the index of the deleted row and the count after the deletion, so it has to follow
        // DeleteItem. A negative answer means that no row is to be selected.
        const int next = radarchart::SelectionAfterDelete(row, m_list->GetItemCount());
        if (next >= 0) {
            m_list->SetSelectedRow(next);
        }
    });
}

// Both states are passed whichever box was clicked, since ShowRanges replaces both flags at once.
void CRadarChartParamsDlg::OnRangeCheck() { m_list->ShowRanges(m_showErrors->isChecked(), m_showGoodRange->isChecked()); }

void CRadarChartParamsDlg::DoHelp() {
    CQuillonBaseDlg::DoHelp(2, kestrel::WideString(u"user\\report\\radar_chart_axes.htm"));
}
