// The Initialize Using commands through the program's own link dialogs, answered as a user answers
// them: what each dialog offers, and what the parameter becomes.
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>

#include <gtest/gtest.h>

#include "connection/model/ServerList.h"
#include "definitions/ui/LinkDialogs.h"
#include "dialogs/tests/DialogDriver.h"
#include "grids/tests/GridFakes.h"
#include "grids/ui/ParamPropertyGrid.h"
#include "shell/ui/GridDialogs.h"
#include "appframe/MessageBox.h"
#include "kestrel/BooleanValue.h"
#include "kestrel/Constants.h"

namespace {

// A shown grid of the node's parameters in a document, with the program's dialogs.
class InitializeUsingDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        CQNServerList::GetInstance().Append(primary.get());
        griddialogs::SetGridDialogProvider(&dialogs);
        node.document = &document;
        appframe::MessageBox::setAnswerer([this](QMessageBox& box) {
            boxes.push_back(box.text().toStdString());
            box.accept();
        });
    }
    void TearDown() override {
        appframe::MessageBox::setAnswerer(nullptr);
        griddialogs::SetGridDialogProvider(nullptr);
        CQNServerList::GetInstance().Clear();
    }
    void show() {
        grid.SetLinkNode(&node);
        grid.LoadGrid();
        grid.resize(420, 300);
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    }
    // The command on the row, its property link dialog answered with the text typed over its name.
    void run(const char* caption, int command, const QString& typed, bool* reinitializeShown = nullptr) {
        dialogtest::whenModal([&](QDialog& dialog) {
            auto& link = static_cast<CQuillonBaseDlg&>(dialog);
            auto* name = static_cast<QLineEdit*>(link.GetDlgItem(CLinkPropertyDlg::IDC_NAME));
            name->selectAll();
            QTest::keyClicks(name, typed);
            if (reinitializeShown != nullptr) {
                *reinitializeShown = link.GetDlgItem(CLinkPropertyDlg::IDC_REINITIALIZE)->isVisible();
            }
            dialogtest::click(link.GetDlgItem(CQuillonBaseDlg::IDOK));
        });
        grid.setSelectedItem(grid.findItem(QString::fromUtf8(caption)));
        grid.OnMenuCommand(command);
    }
    std::string typeOf(const char16_t* name) { return gridtest::narrow(node.param(name).getType()); }
    std::string valueOf(const char16_t* name) {
        kestrel::WideString text;
        node.parameters->find(name)->getValue().findString(text);
        return gridtest::narrow(text.c_str());
    }

    kestrel::Ptr<CQNServerConnection> primary{CQNServerConnection::newInstance()};
    gridtest::ScriptedServices services{false};
    gridtest::FakeDocument document;
    gridtest::FakeNode node;
    CGridDialogs dialogs;
    CParamPropertyGrid grid{0};
    std::vector<std::string> boxes;
};

}  // namespace

// A plain value linked to a data property, then to a global one (its at sign dropped), and back to
// its value: the type and value it had come back; an at sign alone is refused as an empty name.
TEST_F(InitializeUsingDialogs, LinksAreMadeInTheDialogsAndParameterValueTakesThemBack) {
    node.param(u"Amount").setValue(u"x");
    show();
    run("Amount", 33747, QStringLiteral("Price"));
    EXPECT_EQ(typeOf(u"Amount"), "LinkDataPropertyType");
    EXPECT_EQ(valueOf(u"Amount"), "Price");
    run("Amount", 33773, QStringLiteral("@Rate"));
    EXPECT_EQ(typeOf(u"Amount"), "LinkGlobalPropertyType");
    EXPECT_EQ(valueOf(u"Amount"), "Rate");
    grid.setSelectedItem(grid.findItem(QStringLiteral("Amount")));
    grid.OnMenuCommand(33775);
    EXPECT_EQ(typeOf(u"Amount"), "StringType");
    EXPECT_EQ(valueOf(u"Amount"), "x");

    run("Amount", 33773, QStringLiteral("@"));
    EXPECT_EQ(boxes, std::vector<std::string>{"Empty global property name not allowed"});
    EXPECT_EQ(typeOf(u"Amount"), "StringType") << "the refused name changes nothing";
    EXPECT_EQ(document.snapshots.back(), "Edit Parameter \"Initialize Using Global Property\"");
}

// A parameter the component's process step reads is initialised without the choice to read it
// again for each data record.
TEST_F(InitializeUsingDialogs, AParameterUsedInTheProcessStepIsOfferedNoReinitializeChoice) {
    node.param(u"Used").setValue(u"");
    node.param(u"Used").getInfo()->getMetaData()->define(VLT_UsedInOnProcess, kestrel::BooleanValue(true), 128);
    node.param(u"Free").setValue(u"");
    show();
    const struct {
        const char* caption;
        bool offered;
    } cases[] = {{"Used", false}, {"Free", true}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.caption);
        bool shown = !row.offered;
        run(row.caption, 33747, QStringLiteral("Price"), &shown);
        EXPECT_EQ(shown, row.offered);
    }
    EXPECT_EQ(typeOf(u"Used"), "LinkDataPropertyType");
}
