// The series editor driven as a user drives it: the groups in its grid, the four group buttons and
// their enabling, the working copy handed back on OK, and a series that cannot be edited.
#include <QtTest/QTest>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeView>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appframe/MessageBox.h"
#include "appframe/Text.h"
#include "dialogs/tests/DialogDriver.h"
#include "grids/model/ParameterUtil.h"
#include "connection/model/ServerList.h"
#include "grids/tests/ParameterFixtures.h"
#include "nodes/model/ParameterUtilServices.h"
#include "grids/ui/ParamPropertyGrid.h"
#include "grids/ui/SeriesEditorDlg.h"
#include "shell/ui/GridDialogs.h"

namespace {

// A component "Box" with the series "Rows" of the groups "Row <i>" for the indexes given, each with
// "Row <i> Width" = "w<i>".
class SeriesNode : public gridtest::ScriptedNode {
public:
    explicit SeriesNode(std::vector<int> indexes) {
        std::vector<std::u16string> groups;
        for (int i : indexes) {
            const std::u16string group = u"Row " + std::u16string(1, char16_t(u'0' + i));
            const std::u16string width = group + u" Width";
            parameters.add(width.c_str(), nullptr, ParameterUtil::kVisible,
                           (u"w" + std::u16string(1, char16_t(u'0' + i))).c_str());
            parameters.group(group.c_str(), {width});
            groups.push_back(group);
        }
        parameters.group(u"Rows", groups, ParameterUtil::kVisible | ParameterUtil::kMultiValued);
    }
    kestrel::WideString GetName() override { return kestrel::WideString(u"Box"); }
};

// The grid's top-level rows, the selected one marked with "*".
QStringList shownGroups(CSeriesEditorDlg& dialog) {
    QStringList rows;
    CSingleParamPropertyGrid* grid = dialog.GetGrid();
    grids::PropertyGridItem* category = grid->category(0);
    for (int i = 0; i < category->childCount(); ++i) {
        grids::PropertyGridItem* row = category->child(i);
        rows.append((grid->selectedItem() == row ? "*" : "") + row->caption());
    }
    return rows;
}

// Which of Duplicate, Remove, Up and Down are enabled, as "DRUd" letters ("-" for a disabled one).
QString enabledButtons(CSeriesEditorDlg& dialog) {
    QString out;
    const std::pair<int, QChar> buttons[] = {{CSeriesEditorDlg::IDC_DUPLICATE, 'D'},
                                             {CSeriesEditorDlg::IDC_REMOVE, 'R'},
                                             {CSeriesEditorDlg::IDC_MOVE_UP, 'U'},
                                             {CSeriesEditorDlg::IDC_MOVE_DOWN, 'd'}};
    for (const auto& [id, letter] : buttons) {
        out += dialog.GetDlgItem(id)->isEnabled() ? letter : QChar('-');
    }
    return out;
}

void press(CSeriesEditorDlg& dialog, int id) { dialogtest::click(dialog.GetDlgItem(id)); }

void selectRow(CSeriesEditorDlg& dialog, const char16_t* caption) {
    CSingleParamPropertyGrid* grid = dialog.GetGrid();
    grids::PropertyGridItem* row = grid->findItem(QString::fromUtf16(caption));
    ASSERT_NE(row, nullptr);
    grid->view()->scrollTo(grid->view()->model()->index(0, 0));
    QTest::mouseClick(grid->view()->viewport(), Qt::LeftButton, Qt::NoModifier, grid->itemRect(row).center());
}

// The grid asks the primary connection which rows to offer.
class SeriesEditorDlgTest : public testing::Test {
protected:
    void SetUp() override { CQNServerList::GetInstance().Append(primary.get()); }
    void TearDown() override { CQNServerList::GetInstance().Clear(); }

    kestrel::Ptr<CQNServerConnection> primary{CQNServerConnection::newInstance()};
    gridtest::ScriptedConnectionFacts facts;
    ParameterUtil::ScopedServices services{ParameterUtilServices{&facts, nullptr, nullptr, nullptr, nullptr}};
};

}  // namespace

TEST_F(SeriesEditorDlgTest, TheGroupButtonsEditTheWorkingCopyAndOkHandsItBack) {
    SeriesNode node({1, 2, 3});
    const std::u16string before = node.parameters.names();
    CSeriesEditorDlg dialog(&node, node.parameters.props(), 0, kestrel::WideString(u"Rows"));
    dialogtest::whenModal([&](QDialog&) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Box - Rows"));
        EXPECT_EQ(shownGroups(dialog), QStringList({"*Row 1", "Row 2", "Row 3"})) << "the first group selected";
        EXPECT_EQ(enabledButtons(dialog), QStringLiteral("DR-d"));
        dialogtest::saveShot(dialog, "series-editor");
        selectRow(dialog, u"Row 2");
        EXPECT_EQ(enabledButtons(dialog), QStringLiteral("DRUd"));
        press(dialog, CSeriesEditorDlg::IDC_REMOVE);
        EXPECT_EQ(shownGroups(dialog), QStringList({"Row 1", "*Row 2"})) << "group 3 renamed to 2 and selected";
        press(dialog, CSeriesEditorDlg::IDC_MOVE_UP);
        EXPECT_EQ(shownGroups(dialog), QStringList({"*Row 1", "Row 2"}));
        press(dialog, CSeriesEditorDlg::IDC_DUPLICATE);
        EXPECT_EQ(shownGroups(dialog), QStringList({"Row 1", "Row 2", "*Row 3"}));
        EXPECT_EQ(enabledButtons(dialog), QStringLiteral("DRU-"));
        selectRow(dialog, u"Row 1 Width");
        EXPECT_EQ(enabledButtons(dialog), QStringLiteral("----")) << "a member row is no group";
        dialogtest::click(dialog.GetDlgItem(CQuillonBaseDlg::IDOK));
    });
    ASSERT_EQ(dialog.DoModal(), CQuillonBaseDlg::IDOK);
    EXPECT_EQ(appframe::toQString(dialog.GetGroupRoot()), QStringLiteral("Row"));
    EXPECT_EQ(dialog.GetGroupCount(), 3);
    const auto widthIn = [&](const char16_t* name) {
        kestrel::WideString text;
        dialog.GetWorkingCollection()->find(name)->getRawValue().getString(text);
        return appframe::toQString(text);
    };
    EXPECT_EQ(widthIn(u"Row 1 Width"), QStringLiteral("w3"));
    EXPECT_EQ(widthIn(u"Row 2 Width"), QStringLiteral("w1"));
    EXPECT_EQ(widthIn(u"Row 3 Width"), QStringLiteral("w3"));
    EXPECT_EQ(node.parameters.names(), before) << "the component is not touched";
}

TEST_F(SeriesEditorDlgTest, OneGroupCannotBeRemoved) {
    SeriesNode node({1});
    CSeriesEditorDlg dialog(&node, node.parameters.props(), 0, kestrel::WideString(u"Rows"));
    dialogtest::whenModal([&](QDialog&) {
        EXPECT_EQ(enabledButtons(dialog), QStringLiteral("D---"));
        press(dialog, CSeriesEditorDlg::IDC_REMOVE);
        EXPECT_EQ(shownGroups(dialog), QStringList({"*Row 1"}));
        dialogtest::click(dialog.GetDlgItem(CQuillonBaseDlg::IDCANCEL));
    });
    EXPECT_EQ(dialog.DoModal(), CQuillonBaseDlg::IDCANCEL);
}

TEST_F(SeriesEditorDlgTest, ASeriesWithAGapInItsNumberingDoesNotOpen) {
    SeriesNode node({1, 3});
    const std::u16string before = node.parameters.names();
    std::vector<QString> shown;
    const auto previous = appframe::MessageBox::setAnswerer([&](QMessageBox& box) {
        shown.push_back(box.text());
        box.accept();
    });
    CSeriesEditorDlg dialog(&node, node.parameters.props(), 0, kestrel::WideString(u"Rows"));
    EXPECT_EQ(dialog.DoModal(), CSeriesEditorDlg::kCannotEdit);
    appframe::MessageBox::setAnswerer(previous);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("Cannot open \"Box - Rows\" editor.\n\n"))) << shown[0].toStdString();
    EXPECT_TRUE(shown[0].contains(QStringLiteral("Parameter \"Row 3\" has an invalid index 3. An index 2 was expected.")));
    EXPECT_TRUE(shown[0].endsWith(QStringLiteral("\n\nUse component Edit dialog to fix this error.")));
    EXPECT_EQ(node.parameters.names(), before);
}

// The program's provider answers the series request with the editor's working copy after OK, and
// with nothing for a series that cannot be edited.
TEST_F(SeriesEditorDlgTest, TheProgramsProviderHandsTheGroupsBackAfterOk) {
    CGridDialogs provider;
    SeriesNode node({1, 2});
    griddialogs::SeriesRequest request;
    request.node = &node;
    request.parameters = node.parameters.props();
    request.caption = kestrel::WideString(u"Rows");
    griddialogs::SeriesResult result;
    dialogtest::whenModal([&](QDialog& modal) {
        auto& dialog = static_cast<CSeriesEditorDlg&>(modal);
        press(dialog, CSeriesEditorDlg::IDC_DUPLICATE);
        dialogtest::click(dialog.GetDlgItem(CQuillonBaseDlg::IDOK));
    });
    ASSERT_TRUE(provider.EditSeries(request, result));
    EXPECT_EQ(appframe::toQString(result.baseName), QStringLiteral("Row"));
    EXPECT_EQ(result.count, 3);
    ASSERT_NE(result.members.get(), nullptr);
    kestrel::WideString width;
    result.members->find(u"Row 3 Width")->getRawValue().getString(width);
    EXPECT_EQ(appframe::toQString(width), QStringLiteral("w1")) << "group 1 duplicated as group 3";

    SeriesNode broken({1, 3});
    request.node = &broken;
    request.parameters = broken.parameters.props();
    const auto previous = appframe::MessageBox::setAnswerer([](QMessageBox& box) { box.accept(); });
    griddialogs::SeriesResult untouched;
    EXPECT_FALSE(provider.EditSeries(request, untouched));
    appframe::MessageBox::setAnswerer(previous);
    EXPECT_EQ(untouched.count, 0);
    EXPECT_EQ(untouched.members.get(), nullptr);
}
