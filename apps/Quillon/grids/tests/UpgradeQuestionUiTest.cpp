// The upgrade grid's question when a pasted parameter meets one of its name and type: the three
// answers in the three-option dialog, each as the user picks it.
#include <QtTest/QTest>
#include <QtWidgets/QRadioButton>

#include <gtest/gtest.h>

#include "dialogs/tests/DialogDriver.h"
#include "dialogs/ui/ThreeOptionDlg.h"
#include "grids/tests/GridFakes.h"
#include "grids/ui/UpgradePropertyGrid.h"
#include "connection/model/ServerList.h"
#include "appframe/Text.h"

namespace {

std::string upgradeValueOf(gridtest::FakeNode& node, const char16_t* name) {
    kestrel::WideString text;
    const kestrel::iProperty* property = node.parameters->find(name);
    if (property == nullptr || !property->getValue().findString(text)) {
        return "(none)";
    }
    return gridtest::narrow(text.c_str());
}

// The grids show display values, which ask the primary server; one not logged on serves.
class UpgradeQuestion : public ::testing::Test {
protected:
    void SetUp() override { CQNServerList::GetInstance().Append(primary.get()); }
    void TearDown() override { CQNServerList::GetInstance().Clear(); }
    kestrel::Ptr<CQNServerConnection> primary{CQNServerConnection::newInstance()};
};

}  // namespace

TEST_F(UpgradeQuestion, ASameTypedParameterAsksInTheThreeOptionDialogAndEachAnswerPastesItsWay) {
    gridtest::FakeNode source;
    source.param(u"Speed").setValue(u"3");
    source.param(u"Speed").setHelp(u"new help");
    CUpgradePropertyGrid from;
    from.SetPropertyCollection(source.parameters.get());
    from.LoadGrid();
    from.setSelectedItem(from.findItem(QStringLiteral("Speed")));

    const struct {
        int option;  // 0: Cancel
        const char* value;
        const char* help;
        const char* proves;
    } cases[] = {
        {0, "7", "old help", "Cancel pastes nothing"},
        {3, "7", "new help", "the definition comes, the value stays"},
        {1, "3", "new help", "the whole parameter comes"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.proves);
        gridtest::FakeNode target;
        target.param(u"Speed").setValue(u"7");
        target.param(u"Speed").setHelp(u"old help");
        CUpgradePropertyGrid into;
        into.SetPropertyCollection(target.parameters.get());
        into.LoadGrid();
        kestrel::Ptr<CParameterCollection> transfer(CParameterCollection::newInstance());
        from.CopyCurrentSelection(transfer.get());
        dialogtest::whenModal([&](QDialog& dialog) {
            auto& question = static_cast<CQuillonBaseDlg&>(dialog);
            EXPECT_NE(dynamic_cast<C3OptionDlg*>(&dialog), nullptr);
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Upgrade"));
            auto* first = static_cast<QRadioButton*>(question.GetDlgItem(C3OptionDlg::IDC_OPTION1));
            EXPECT_EQ(first->text(), QStringLiteral("Overwrite parameter"));
            EXPECT_TRUE(first->isChecked()) << "overwriting is preselected";
            if (row.option == 0) {
                dialogtest::click(question.GetDlgItem(CQuillonBaseDlg::IDCANCEL));
                return;
            }
            if (row.option == 3) {
                dialogtest::click(question.GetDlgItem(C3OptionDlg::IDC_OPTION3));
            }
            dialogtest::click(question.GetDlgItem(CQuillonBaseDlg::IDOK));
        });
        into.PasteParameter(transfer.get());
        EXPECT_EQ(upgradeValueOf(target, u"Speed"), row.value);
        EXPECT_EQ(gridtest::narrow(target.param(u"Speed").getHelp()), row.help);
    }
}
