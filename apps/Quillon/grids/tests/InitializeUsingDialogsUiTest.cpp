// The Initialize Using commands on a node of a protocol document, through the program's own
// dialogs answered as a user answers them: what each dialog offers, what the parameter becomes,
// the undo step it leaves and what Undo and "Parameter Value" bring back.
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include "definitions/ui/LinkDialogs.h"
#include "dialogs/tests/DialogDriver.h"
#include "editor/EditorView.h"
#include "editors/ui/EditorBaseDlg.h"
#include "editors/ui/ExpressionDLG.h"
#include "editors/ui/ScintillaView.h"
#include "editors/ui/TextDlg.h"
#include "grids/model/ParamMenuIds.h"
#include "grids/tests/GridOnDocument.h"
#include "nodes/ui/DiagramLinks.h"
#include "kestrel/BooleanValue.h"
#include "kestrel/Constants.h"

namespace {

using Lines = std::vector<std::string>;

class InitializeUsingDialogs : public gridtest::GridOnDocument {
protected:
    // The property link dialog: what its name field offers, then the text typed over it and OK.
    std::function<void(QDialog&)> linkAnswer(const QString& typed, std::string* offered = nullptr,
                                             bool* reinitializeShown = nullptr) {
        return [=](QDialog& dialog) {
            auto& link = static_cast<CQuillonBaseDlg&>(dialog);
            auto* name = static_cast<QLineEdit*>(link.GetDlgItem(CLinkPropertyDlg::IDC_NAME));
            if (offered != nullptr) {
                *offered = name->text().toStdString();
            }
            name->selectAll();
            QTest::keyClicks(name, typed);
            if (reinitializeShown != nullptr) {
                *reinitializeShown = link.GetDlgItem(CLinkPropertyDlg::IDC_REINITIALIZE)->isVisible();
            }
            dialogtest::click(link.GetDlgItem(CQuillonBaseDlg::IDOK));
        };
    }
    // An editor dialog (expression or text): what it offers, then the text typed in its place and OK.
    static std::function<void(QDialog&)> editorAnswer(const QString& typed, std::string* offered,
                                                      std::string* title = nullptr) {
        return [=](QDialog& dialog) {
            auto& editor = dynamic_cast<CEditorBaseDlg&>(dialog);
            CScintillaView* view = editor.GetView();
            ASSERT_NE(view, nullptr);
            *offered = DocumentTest::narrow(view->GetText());
            if (title != nullptr) {
                *title = dialog.windowTitle().toStdString();
            }
            view->Control().setFocus();
            view->Control().selectAll(true);
            QTest::keyClicks(&view->Control(), typed);
            QCoreApplication::processEvents();
            dialogtest::click(editor.GetDlgItem(CQuillonBaseDlg::IDOK));
        };
    }
    void linkRow(const char* caption, int command, const QString& typed, bool* reinitializeShown = nullptr) {
        answerInTurn({linkAnswer(typed, nullptr, reinitializeShown)});
        run(caption, command);
        expectAllAnswered();
    }
};

}  // namespace

// A plain value linked to a data property, then to a global one (its at sign dropped), and back to
// its value: the type and value it had come back; an at sign alone is refused as an empty name.
TEST_F(InitializeUsingDialogs, LinksAreMadeInTheDialogsAndParameterValueTakesThemBack) {
    add(u"Amount", u"x");
    bind();
    linkRow("Amount", 33747, QStringLiteral("Price"));
    EXPECT_EQ(typeOf(u"Amount"), "LinkDataPropertyType");
    EXPECT_EQ(value(u"Amount"), "Price");
    EXPECT_EQ(topStep(), "Edit Parameter \"Initialize Using Data Property\"");
    linkRow("Amount", 33773, QStringLiteral("@Rate"));
    EXPECT_EQ(typeOf(u"Amount"), "LinkGlobalPropertyType");
    EXPECT_EQ(value(u"Amount"), "Rate");
    EXPECT_EQ(topStep(), "Edit Parameter \"Initialize Using Global Property\"");
    run("Amount", 33775);
    EXPECT_EQ(typeOf(u"Amount"), "StringType");
    EXPECT_EQ(value(u"Amount"), "x");
    EXPECT_EQ(topStep(), "Edit Parameter \"Initialize Using Parameter Value\"");

    linkRow("Amount", 33773, QStringLiteral("@"));
    EXPECT_EQ(boxes, Lines{"Empty global property name not allowed"});
    EXPECT_EQ(typeOf(u"Amount"), "StringType") << "the refused name changes nothing";
    EXPECT_EQ(topStep(), "Edit Parameter \"Initialize Using Global Property\"") << "the step opened is closed";
}

// An empty value offers the parameter's own name; Undo takes the link back, and "Parameter
// Value" on a plain parameter records nothing.
TEST_F(InitializeUsingDialogs, ADataPropertyLinkIsUndoneAndAPlainValueTakesNoStep) {
    add(u"Amount", u"");
    bind();
    std::string offered;
    answerInTurn({linkAnswer(QStringLiteral("Price"), &offered)});
    run("Amount", 33747);
    expectAllAnswered();
    EXPECT_EQ(offered, "Amount");
    EXPECT_EQ(CParamPropertyGridBase::GetInitUsingType(&param(u"Amount")), 33747);
    EXPECT_EQ(grid.findItem(QStringLiteral("Amount"))->value().toStdString(), "Price (Data property)")
        << "the row shows the link";

    undo();
    EXPECT_EQ(typeOf(u"Amount"), "StringType");
    EXPECT_EQ(value(u"Amount"), "");
    const std::string before = topStep();
    run("Amount", 33775);
    EXPECT_EQ(topStep(), before) << "a plain value records no step";
}

// A parameter the component's process step reads is initialised without the choice to read it
// again for each data record.
TEST_F(InitializeUsingDialogs, AParameterUsedInTheProcessStepIsOfferedNoReinitializeChoice) {
    add(u"Used");
    chart()->GetParameters()->find(u"Used")->getInfo()->getMetaData()->define(VLT_UsedInOnProcess,
                                                                              kestrel::BooleanValue(true), 128);
    add(u"Free");
    bind();
    const struct {
        const char* caption;
        bool offered;
    } cases[] = {{"Used", false}, {"Free", true}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.caption);
        bool shown = !row.offered;
        linkRow(row.caption, 33747, QStringLiteral("Price"), &shown);
        EXPECT_EQ(shown, row.offered);
    }
    EXPECT_EQ(typeOf(u"Used"), "LinkDataPropertyType");
}

// The expression dialog offers the value quoted; an expression that reads the record is refused
// on a component without an input port, before any change; with the port it becomes the value.
TEST_F(InitializeUsingDialogs, KestrelScriptQuotesTheValueAndNeedsAnInputPortForDataProperties) {
    add(u"Label", u"north");
    chart()->TurnOnPort(CPort::InputPort, false);
    ASSERT_EQ(chart()->GetPort(CPort::InputPort), nullptr);
    bind();
    const std::string before = topStep();
    std::string offered;
    answerInTurn({editorAnswer(QStringLiteral("%Name + 'x'"), &offered)});
    run("Label", 33755);
    expectAllAnswered();
    EXPECT_EQ(offered, "'north'");
    ASSERT_EQ(boxes.size(), 1u) << "an expression that reads the record needs an input port";
    EXPECT_NE(boxes[0].find("refers to data properties"), std::string::npos) << boxes[0];
    EXPECT_EQ(topStep(), before) << "refused before any change";
    EXPECT_EQ(value(u"Label"), "north");

    chart()->TurnOnPort(CPort::InputPort, true);
    bind();
    answerInTurn({editorAnswer(QStringLiteral("%Name + 'x'"), &offered), linkAnswer(QStringLiteral("%Name + 'x'"))});
    run("Label", 33755);
    expectAllAnswered();
    EXPECT_EQ(typeOf(u"Label"), "ExpressionType");
    EXPECT_EQ(value(u"Label"), "%Name + 'x'");
    EXPECT_EQ(topStep(), "Edit Parameter \"Initialize Using KestrelScript\"");
    EXPECT_EQ(CParamPropertyGridBase::GetInitUsingType(&param(u"Label")), 33755);
    undo();
    EXPECT_EQ(value(u"Label"), "north");
}

// The text dialog asks for the content in place of the file; "Parameter Value" brings the file
// name back.
TEST_F(InitializeUsingDialogs, ProvidedContentStandsForTheFileUntilParameterValueTakesItBack) {
    add(u"Source", u"in.txt");
    bind();
    std::string offered;
    std::string title;
    answerInTurn({editorAnswer(QStringLiteral("a,b"), &offered, &title)});
    run("Source", 33765);
    expectAllAnswered();
    EXPECT_EQ(offered, "in.txt");
    EXPECT_NE(title.find("Provide the to-be-read text content (instead of a URL or filename)"), std::string::npos) << title;
    EXPECT_EQ(typeOf(u"Source"), "LinkTextURLType");
    EXPECT_EQ(value(u"Source"), "a,b");
    EXPECT_EQ(topStep(), "Edit Parameter \"Initialize Using Provided Content\"");
    EXPECT_EQ(CParamPropertyGridBase::GetInitUsingType(&param(u"Source")), 33765);

    run("Source", 33775);
    EXPECT_EQ(value(u"Source"), "in.txt");
    EXPECT_EQ(CParamPropertyGridBase::GetInitUsingType(&param(u"Source")), 33775);
}
