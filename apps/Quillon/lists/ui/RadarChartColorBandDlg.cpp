// The radar chart colour band list and its dialog.
#include "lists/ui/RadarChartColorBandDlg.h"

#include <QtWidgets/QLabel>

#include "appframe/Text.h"
#include "dialogs/ui/ClientErrorReport.h"
#include "kestrelCore/CatchProtocol.h"
#include "lists/model/RadarChartRules.h"
#include "lists/ui/FormatEditors.h"

namespace {

// Lets the user set a minimum and maximum colour for each axis of a radar chart. On opening, the
// dialog joins the component's axes with the stored bands into rows of five cells, and the list
// shows them with editors on the two colour columns. OK reads all the cells back, reduces them to
// the bands and keeps them in m_bands for GetValues. The window position is saved on both OK and
// Cancel.
constexpr const char16_t* kBandList = u"CRadarColorBandListCtrl";
constexpr const char16_t* kBandDialog = u"CRadarChartColorBandDlg";
constexpr const char16_t* kBandDialogPosition = u"RadarChartColorBandDlgPos";
const char16_t* const kBandColumnTitles[radarchart::BandColumns] = {u"Axis Value", u"Axis Minimum", u"Axis Maximum",
                                                                     u"Minimum", u"Maximum"};

}  // namespace

// ---- CRadarColorBandListCtrl

CRadarColorBandListCtrl::CRadarColorBandListCtrl(CQNServerConnection* connection, kestrel::iComponentInfo* component,
                                                 QWidget* parent)
    : CActionListCtrl(connection, component, parent) {}

int CRadarColorBandListCtrl::GetStrings(kestrel::Array<kestrel::WideString>& strings) {
    return kestrel::guarded(kBandList, u"GetStrings", [&] {
        strings.resize(0);
        AppendRowTexts(strings, radarchart::BandColumns);
        // The result counts rows, not strings: 3 rows give 15 strings and the answer 3.
        return GetItemCount();
    });
}

void CRadarColorBandListCtrl::SetStrings(const kestrel::Array<kestrel::WideString>& strings) {
    kestrel::guarded(kBandList, u"SetStrings", [&] { SetRowTexts(strings, radarchart::BandColumns); });
}

void CRadarColorBandListCtrl::Initialize(const kestrel::Array<kestrel::WideString>& strings) {
    kestrel::guarded(kBandList, u"Initialize", [&] {
        // Dropping the old columns first keeps a second call from adding five more beside them.
        setColumnCount(0);
        kestrel::Array<kestrel::WideString> titles;
        for (const char16_t* title : kBandColumnTitles) {
            titles.add(kestrel::WideString(title));
        }
        SetColumnTitles(titles);
        const auto widths = radarchart::BandColumnWidths(viewport()->width());
        for (int column = 0; column < radarchart::BandColumns; ++column) {
            InsertColumn(column, appframe::toQString(titles[static_cast<std::uint32_t>(column)]),
                         widths[static_cast<std::size_t>(column)]);
        }
        // The rows come last, since their cells need the columns to be there.
        SetStrings(strings);
    });
}

CFormatEditor* CRadarColorBandListCtrl::GetEditor(int, int column) {
    // Columns count from 0, so 3 and 4 are those titled Minimum and Maximum. Null means that the
    // cell has no editor.
    return column == 3 || column == 4 ? &ExpressionEditor() : nullptr;
}

void CRadarColorBandListCtrl::SetColumnWidths() {
    catchForWindow(kBandList, u"SetColumnWidths", [&] {
        // The widths are worked out anew from the current viewport, so they follow a change in the
        // list's size.
        const auto widths = radarchart::BandColumnWidths(viewport()->width());
        ApplyColumnWidths(std::vector<int>(widths.begin(), widths.end()));
    });
}

// ---- CRadarChartColorBandDlg

CRadarChartColorBandDlg::CRadarChartColorBandDlg(CQNServerConnection* connection,
                                                 const kestrel::Array<kestrel::WideString>& bands,
                                                 kestrel::iComponentInfo* component, QWidget* parent)
    : CQuillonBaseDlg(726, parent, StyleAppIcon | StyleTemplateMinimum | StyleGripper | StyleNoErase),
      m_bands(bands),
      m_component(component) {
    // Positions are in dialog units and leave a margin of 7: the list ends at 7 + 306 = 313 of
    // 320, as does the Help button at 263 + 50. The buttons are 50 wide and start 54 apart, which
    // leaves gaps of 4.
    SetTemplateSize(320, 170);
    setWindowTitle(QStringLiteral("Color Band"));
    auto* text = new QLabel(QStringLiteral("Set the minimum and maximum color band values for each axes.\nYou must "
                                           "define axis before you can make these settings."),
                            this);
    text->setGeometry(DluRect(7, 7, 306, 18));
    // The dialog is the list's Qt parent and deletes it, so m_list is a plain pointer.
    m_list = new CRadarColorBandListCtrl(connection, component, this);
    m_list->setGeometry(DluRect(7, 30, 306, 112));
    m_list->setAccessibleName(QStringLiteral("Color bands"));
    SetDialogItemId(m_list, IDC_LIST);
    AddButton(IDOK, QStringLiteral("OK"), DluRect(155, 149, 50, 14), true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), DluRect(209, 149, 50, 14));
    AddButton(IDHELP, QStringLiteral("Help"), DluRect(263, 149, 50, 14));
}

bool CRadarChartColorBandDlg::OnInitDialog() {
    CQuillonBaseDlg::OnInitDialog();
    catchForWindow(kBandDialog, u"OnInitDialog", [&] {
        // The component pointer stored by the constructor is used here, so the component must live
        // at least until the dialog has been initialised.
        m_list->Initialize(radarchart::BuildRows(radarchart::ComponentParameters(m_component), m_bands));
        AddAnchor(IDC_LIST, 12);
        AddAnchor(IDOK, 3);
        AddAnchor(IDCANCEL, 3);
        AddAnchor(IDHELP, 3);
        // Loaded after the anchors are registered, so that they are in place if the window changes
        // size.
        LoadWindowPos(kestrel::WideString(kBandDialogPosition));
    });
    return true;
}

void CRadarChartColorBandDlg::OnOK() {
    // Saved outside the guarded block, so a failure while reading the rows does not affect it.
    SaveWindowPos(kestrel::WideString(kBandDialogPosition));
    catchForWindow(kBandDialog, u"OnOK", [&] {
        // An edit still open ends first, so that its text is in the list.
        m_list->setFocus(Qt::OtherFocusReason);
        kestrel::Array<kestrel::WideString> rows;
        m_list->GetStrings(rows);
        // The flat array is first cut into rows of five, then reduced to axis, minimum colour and
        // maximum colour. Two axes give 10 strings, 2 rows and 6 strings in m_bands.
        m_bands = radarchart::BandsFromRows(radarchart::RowsOf(rows, radarchart::BandColumns));
        // Comes last, so an exception in the steps above skips it and the dialog does not close
        // with half-read bands.
        EndDialog(IDOK);
    });
}

void CRadarChartColorBandDlg::OnCancel() {
    // Cancel keeps the window position but leaves m_bands alone, so GetValues still gives the
    // bands passed to the constructor.
    SaveWindowPos(kestrel::WideString(kBandDialogPosition));
    CQuillonBaseDlg::OnCancel();
}

void CRadarChartColorBandDlg::DoHelp() {
    CQuillonBaseDlg::DoHelp(2, kestrel::WideString(u"user\\report\\color_band_dialog.htm"));
}

// Static, so a caller can get the text for a set of bands without creating the dialog.
kestrel::WideString CRadarChartColorBandDlg::GetDisplayValue(const kestrel::Array<kestrel::WideString>& bands) {
    return radarchart::GetDisplayValue(bands);
}
