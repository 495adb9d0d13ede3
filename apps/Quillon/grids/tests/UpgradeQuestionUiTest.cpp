// The upgrade grid's question when a pasted parameter meets one of its name and type: the three
// answers in the three-option dialog, each as the user picks it.
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QRadioButton>

#include <gtest/gtest.h>

#include "dialogs/tests/DialogDriver.h"
#include "dialogs/ui/RenameDlg.h"
#include "dialogs/ui/ThreeOptionDlg.h"
#include "grids/tests/GridFakes.h"
#include "grids/ui/UpgradePropertyGrid.h"
#include "connection/model/ServerList.h"
#include "appframe/Text.h"

namespace {

// A click on the radio button's own text, where a user clicks it.
void chooseOption(CQuillonBaseDlg& question, int id) {
    QWidget* option = question.GetDlgItem(id);
    QTest::mouseClick(option, Qt::LeftButton, Qt::NoModifier, QPoint(8, option->height() / 2));
}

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
                chooseOption(question, C3OptionDlg::IDC_OPTION3);
            }
            dialogtest::click(question.GetDlgItem(CQuillonBaseDlg::IDOK));
        });
        into.PasteParameter(transfer.get());
        EXPECT_EQ(upgradeValueOf(target, u"Speed"), row.value);
        EXPECT_EQ(gridtest::narrow(target.param(u"Speed").getHelp()), row.help);
    }
}

// "Create a new parameter" asks for another name, and again while the name typed is taken too.
TEST_F(UpgradeQuestion, ANewParameterIsRenamedUntilItsNameIsFree) {
    gridtest::FakeNode source;
    source.param(u"Speed").setValue(u"3");
    CUpgradePropertyGrid from;
    from.SetPropertyCollection(source.parameters.get());
    from.LoadGrid();
    from.setSelectedItem(from.findItem(QStringLiteral("Speed")));
    gridtest::FakeNode target;
    target.param(u"Speed").setValue(u"7");
    target.param(u"Taken").setValue(u"t");
    CUpgradePropertyGrid into;
    into.SetPropertyCollection(target.parameters.get());
    into.LoadGrid();
    kestrel::Ptr<CParameterCollection> transfer(CParameterCollection::newInstance());
    from.CopyCurrentSelection(transfer.get());

    std::vector<std::string> prompts;
    const auto renameTo = [&prompts](const QString& name, std::function<void()> next) {
        return [&prompts, name, next](QDialog& dialog) {
            auto& rename = static_cast<CQuillonBaseDlg&>(dialog);
            EXPECT_NE(dynamic_cast<CRenameDlg*>(&dialog), nullptr);
            prompts.push_back(static_cast<QLabel*>(rename.GetDlgItem(CRenameDlg::IDC_PROMPT))->text().toStdString());
            auto* edit = static_cast<QLineEdit*>(rename.GetDlgItem(CRenameDlg::IDC_NAME));
            edit->selectAll();
            QTest::keyClicks(edit, name);
            if (next) {
                next();
            }
            dialogtest::click(rename.GetDlgItem(CQuillonBaseDlg::IDOK));
        };
    };
    dialogtest::whenModal([&](QDialog& dialog) {
        auto& question = static_cast<CQuillonBaseDlg&>(dialog);
        chooseOption(question, C3OptionDlg::IDC_OPTION2);
        dialogtest::whenModal(renameTo(QStringLiteral("Taken"), [&] {
            dialogtest::whenModal(renameTo(QStringLiteral("Speed 2"), nullptr));
        }));
        dialogtest::click(question.GetDlgItem(CQuillonBaseDlg::IDOK));
    });
    into.PasteParameter(transfer.get());
    ASSERT_EQ(prompts.size(), 2u) << "a taken name is asked for again";
    EXPECT_EQ(prompts[0], "\"Speed\" already exists. Please rename it or cancel the entire paste operation.");
    EXPECT_EQ(prompts[1], "\"Taken\" already exists. Please rename it or cancel the entire paste operation.");
    EXPECT_EQ(upgradeValueOf(target, u"Speed 2"), "3");
    EXPECT_EQ(upgradeValueOf(target, u"Speed"), "7");
    EXPECT_EQ(upgradeValueOf(target, u"Taken"), "t");
}
