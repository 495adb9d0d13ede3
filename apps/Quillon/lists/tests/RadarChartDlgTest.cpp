// The radar chart dialogs as the user sees them: the axes dialog's switches, rows, hidden columns,
// deletes and what OK writes; the colour band dialog's rows from a real component's axes and the
// bands OK writes, with its placement kept on OK and Cancel.
#include <map>
#include <string>

#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QPushButton>
#include <gtest/gtest.h>

#include "dialogs/tests/DialogDriver.h"
#include "lists/tests/ListTestWindow.h"
#include "lists/ui/FormatEditors.h"
#include "lists/ui/InPlaceEditors.h"
#include "lists/ui/RadarChartColorBandDlg.h"
#include "lists/ui/RadarChartParamsDlg.h"
#include "kestrel/Constants.h"
#include "Xylem/ComponentInfo.h"
#include "appframe/Text.h"
#include "zqParser/ParameterCollection.h"

namespace {

using liststest::Text;
using liststest::Texts;

QStringList radarDialogTexts(const kestrel::Array<kestrel::WideString>& texts) {
    QStringList out;
    for (std::uint32_t i = 0; i < texts.getSize(); ++i) {
        out << appframe::toQString(texts[i]);
    }
    return out;
}

QStringList radarRowCells(const CActionListCtrl& list, int row) {
    QStringList out;
    for (int column = 0; column < list.columnCount(); ++column) {
        out << Text(list.GetItemText(row, column));
    }
    return out;
}

QList<int> radarColumnWidths(const CActionListCtrl& list) {
    QList<int> out;
    for (int column = 0; column < list.columnCount(); ++column) {
        out << list.columnWidth(column);
    }
    return out;
}

int radarWidthSum(const QList<int>& widths) {
    int sum = 0;
    for (int width : widths) {
        sum += width;
    }
    return sum;
}

QAbstractButton* radarItem(CQuillonBaseDlg& dialog, int id) { return static_cast<QAbstractButton*>(dialog.GetDlgItem(id)); }

void openRadarDialog(CQuillonBaseDlg& dialog) {
    ASSERT_TRUE(dialog.Create());
    QTest::qWait(0);
}

// A component with these parameters and values.
kestrel::Ptr<kestrel::CComponentInfo> bandComponent(const std::map<std::u16string, std::u16string>& parameters) {
    EXPECT_NE(CParameterCollection::Tag().getName(), nullptr);
    kestrel::Ptr<kestrel::CComponentInfo> component(kestrel::CComponentInfo::newInstance());
    component->setName(u"Radar Chart");
    for (const auto& [name, value] : parameters) {
        component->setParameter(name.c_str(), VLT_StringType, 2, u"", nullptr);
        component->getParameterValues()->get(name.c_str())->setValue(value.c_str());
    }
    return component;
}

}  // namespace

// A new parameter opens with both ranges shown and no rows, and OK writes just the two switches.
TEST(RadarChartAxesDialog, ANewParameterShowsBothRangesAndWritesOnlyTheSwitches) {
    CRadarChartParamsDlg dialog(nullptr, Texts({}), nullptr);
    openRadarDialog(dialog);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Radar Chart Axes"));
    EXPECT_TRUE(radarItem(dialog, CRadarChartParamsDlg::IDC_SHOW_ERRORS)->isChecked());
    EXPECT_TRUE(radarItem(dialog, CRadarChartParamsDlg::IDC_SHOW_GOOD_RANGE)->isChecked());
    EXPECT_EQ(dialog.List()->GetItemCount(), 0);
    EXPECT_EQ(dialog.List()->horizontalHeaderItem(6)->text(), QStringLiteral("Max Good Range"));
    dialogtest::click(radarItem(dialog, CQuillonBaseDlg::IDOK));
    EXPECT_EQ(dialog.result(), CQuillonBaseDlg::IDOK);
    kestrel::Array<kestrel::WideString> values;
    dialog.GetValues(values);
    EXPECT_EQ(radarDialogTexts(values), (QStringList{"Show Errors", "Show Good Range"}));
}

// A switch spelled in another case is not recognised and still dropped; nine axis texts make two
// rows, the second filled up with empty cells when written back. A hidden range's columns get no
// width and the visible ones share the list's width; the switches change that at once.
TEST(RadarChartAxesDialog, SwitchesRowsAndHiddenColumns) {
    CRadarChartParamsDlg dialog(nullptr,
                                Texts({u"show errors", u"Show Good Range", u"Speed", u"[a]", u"[e]", u"0", u"10", u"2",
                                       u"8", u"Cost", u"[b]"}),
                                nullptr);
    openRadarDialog(dialog);
    CRadarAxisListCtrl& list = *dialog.List();
    EXPECT_FALSE(radarItem(dialog, CRadarChartParamsDlg::IDC_SHOW_ERRORS)->isChecked());
    EXPECT_TRUE(radarItem(dialog, CRadarChartParamsDlg::IDC_SHOW_GOOD_RANGE)->isChecked());
    ASSERT_EQ(list.GetItemCount(), 2);
    EXPECT_EQ(radarRowCells(list, 0), (QStringList{"Speed", "[a]", "[e]", "0", "10", "2", "8"}));
    EXPECT_EQ(radarRowCells(list, 1), (QStringList{"Cost", "[b]", "", "", "", "", ""}));

    const int client = list.viewport()->width();
    QList<int> widths = radarColumnWidths(list);
    EXPECT_EQ(widths[2], 0) << "errors hidden";
    EXPECT_GT(widths[1], 0);
    EXPECT_EQ(radarWidthSum(widths), client);
    // What a hidden cell holds never shows over the column before it.
    const QImage shown = list.viewport()->grab().toImage();
    list.SetItemText(0, 2, kestrel::WideString(u""));
    EXPECT_EQ(list.viewport()->grab().toImage(), shown) << "the hidden error cell drew over the value cell";
    list.SetItemText(0, 2, kestrel::WideString(u"[e]"));
    dialogtest::click(radarItem(dialog, CRadarChartParamsDlg::IDC_SHOW_GOOD_RANGE));
    widths = radarColumnWidths(list);
    EXPECT_EQ(widths[5], 0);
    EXPECT_EQ(widths[6], 0);
    EXPECT_GE(widths[4], widths[0]) << "Max Value takes the rest";
    EXPECT_EQ(radarWidthSum(widths), client);
    dialogtest::click(radarItem(dialog, CRadarChartParamsDlg::IDC_SHOW_ERRORS));
    widths = radarColumnWidths(list);
    EXPECT_GT(widths[2], 0) << "errors shown again";
    EXPECT_EQ(radarWidthSum(widths), client);

    dialogtest::click(radarItem(dialog, CQuillonBaseDlg::IDOK));
    kestrel::Array<kestrel::WideString> values;
    dialog.GetValues(values);
    EXPECT_EQ(radarDialogTexts(values), (QStringList{"Show Errors", "", "Speed", "[a]", "[e]", "0", "10", "2", "8",
                                                    "Cost", "[b]", "", "", "", "", ""}));
}

// Add appends an empty row and leaves the selection; deleting the last of three rows selects the
// first, the only row leaves none, and with none selected Delete does nothing.
TEST(RadarChartAxesDialog, AddAndDeleteRowsAndTheSelectionAfterwards) {
    CRadarChartParamsDlg dialog(nullptr, Texts({u"Show Errors", u"Show Good Range", u"A", u"", u"", u"", u"", u"", u"",
                                                u"B"}),
                                nullptr);
    openRadarDialog(dialog);
    CRadarAxisListCtrl& list = *dialog.List();
    list.SetSelectedRow(1);
    dialogtest::click(radarItem(dialog, CRadarChartParamsDlg::IDC_ADD));
    ASSERT_EQ(list.GetItemCount(), 3);
    EXPECT_EQ(radarRowCells(list, 2), (QStringList{"", "", "", "", "", "", ""}));
    EXPECT_EQ(list.GetSelectedRow(), 1);
    list.SetSelectedRow(2);
    dialogtest::click(radarItem(dialog, CRadarChartParamsDlg::IDC_DELETE));
    EXPECT_EQ(list.GetItemCount(), 2);
    EXPECT_EQ(list.GetSelectedRow(), 0);
    list.clearSelection();
    dialogtest::click(radarItem(dialog, CRadarChartParamsDlg::IDC_DELETE));
    EXPECT_EQ(list.GetItemCount(), 2) << "nothing selected, nothing deleted";
    list.SetSelectedRow(1);
    dialogtest::click(radarItem(dialog, CRadarChartParamsDlg::IDC_UP));
    EXPECT_EQ(Text(list.GetItemText(0, 0)), QStringLiteral("B"));
    list.SetSelectedRow(1);
    dialogtest::click(radarItem(dialog, CRadarChartParamsDlg::IDC_DELETE));
    list.SetSelectedRow(0);
    dialogtest::click(radarItem(dialog, CRadarChartParamsDlg::IDC_DELETE));
    EXPECT_EQ(list.GetItemCount(), 0);
    EXPECT_EQ(list.GetSelectedRow(), -1);
}

// A click on an axis name edits it in place, as plain text.
TEST(RadarChartAxesDialog, AnAxisNameIsEditedInPlace) {
    CRadarChartParamsDlg dialog(nullptr, Texts({u"Show Errors", u"Show Good Range", u"Speed"}), nullptr);
    openRadarDialog(dialog);
    CRadarAxisListCtrl& list = *dialog.List();
    ListRect cell;
    ASSERT_TRUE(list.GetCellRect(0, 0, cell));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.viewport()->mapFrom(&list, ToQRect(cell).center()));
    bool editing = false;
    for (CInPlaceEdit* edit : list.findChildren<CInPlaceEdit*>()) {
        editing = editing || (edit->isVisible() && edit->text() == QStringLiteral("Speed"));
    }
    EXPECT_TRUE(editing);
}

// The rows are the component's axes up to the first missing or empty one, beside their ranges; a
// band is found with A-Z folded and written back under the axis's own spelling; bands of axes the
// component no longer has are dropped. Only the colours have an editor.
TEST(RadarChartColorBandDialog, RowsFromTheComponentsAxesAndTheBandsOkWrites) {
    liststest::ScopedSettingsFolder settings;
    const auto component = bandComponent({{u"Axis 1", u"Speed"},
                                          {u"Axis 1 Minimum", u"0"},
                                          {u"Axis 1 Maximum", u"100"},
                                          {u"Axis 2", u"Cost"},
                                          {u"Axis 2 Maximum", u"9"},
                                          {u"Axis 3", u""},
                                          {u"Axis 4", u"Unread"}});
    CRadarChartColorBandDlg dialog(nullptr, Texts({u"SPEED", u"Red", u"Blue", u"Unread", u"Lime", u"Navy"}),
                                   component.get());
    openRadarDialog(dialog);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Color Band"));
    CRadarColorBandListCtrl& list = *dialog.List();
    ASSERT_EQ(list.GetItemCount(), 2);
    EXPECT_EQ(radarRowCells(list, 0), (QStringList{"Speed", "0", "100", "Red", "Blue"}));
    EXPECT_EQ(radarRowCells(list, 1), (QStringList{"Cost", "", "9", "", ""}));
    EXPECT_EQ(list.horizontalHeaderItem(3)->text(), QStringLiteral("Minimum"));
    EXPECT_EQ(radarWidthSum(radarColumnWidths(list)), list.viewport()->width());
    EXPECT_EQ(list.GetEditor(0, 0), nullptr);
    EXPECT_EQ(list.GetEditor(0, 3), static_cast<CFormatEditor*>(&list.ExpressionEditor()));
    list.SetItemText(1, 4, kestrel::WideString(u"#FF0000"));
    dialogtest::click(radarItem(dialog, CQuillonBaseDlg::IDOK));
    EXPECT_EQ(dialog.result(), CQuillonBaseDlg::IDOK);
    kestrel::Array<kestrel::WideString> bands;
    dialog.GetValues(bands);
    EXPECT_EQ(radarDialogTexts(bands), (QStringList{"Speed", "Red", "Blue", "Cost", "", "#FF0000"}));
    EXPECT_EQ(Text(CRadarChartColorBandDlg::GetDisplayValue(bands)), QStringLiteral("Speed=Red/Blue; Cost=/#FF0000; "));
    CQuillonBaseDlg placed(726, nullptr, 0);
    EXPECT_TRUE(placed.LoadWindowPos(kestrel::WideString(u"RadarChartColorBandDlgPos")));
}

// Without an "Axis 1" there are no rows, and OK stores an empty list; Cancel keeps the bands and
// the placement too.
TEST(RadarChartColorBandDialog, WithoutAxesOkStoresNothingAndCancelKeepsTheBands) {
    liststest::ScopedSettingsFolder settings;
    const auto component = bandComponent({{u"Axis 2", u"Cost"}});
    CRadarChartColorBandDlg dialog(nullptr, Texts({u"Cost", u"Red", u"Blue"}), component.get());
    openRadarDialog(dialog);
    EXPECT_EQ(dialog.List()->GetItemCount(), 0);
    dialogtest::click(radarItem(dialog, CQuillonBaseDlg::IDOK));
    kestrel::Array<kestrel::WideString> bands;
    dialog.GetValues(bands);
    EXPECT_EQ(bands.getSize(), 0u);

    liststest::ScopedSettingsFolder fresh;
    CRadarChartColorBandDlg cancelled(nullptr, Texts({u"Cost", u"Red", u"Blue"}), component.get());
    openRadarDialog(cancelled);
    dialogtest::click(radarItem(cancelled, CQuillonBaseDlg::IDCANCEL));
    EXPECT_EQ(cancelled.result(), CQuillonBaseDlg::IDCANCEL);
    cancelled.GetValues(bands);
    EXPECT_EQ(radarDialogTexts(bands), (QStringList{"Cost", "Red", "Blue"}));
    CQuillonBaseDlg placed(726, nullptr, 0);
    EXPECT_TRUE(placed.LoadWindowPos(kestrel::WideString(u"RadarChartColorBandDlgPos")));
}
