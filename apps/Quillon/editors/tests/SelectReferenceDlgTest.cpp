// The select-reference dialog against the stand-in: the libraries the server lists, the three
// choices, the views of each kind, the reference texts and the choice remembered after OK.
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QTabWidget>

#include <gtest/gtest.h>

#include <string>

#include "appframe/MessageBox.h"
#include "appframe/Text.h"
#include "dialogs/tests/DialogDriver.h"
#include "editor/Qsci.h"
#include "editors/ui/KestrelScriptView.h"
#include "editors/ui/ScintillaView.h"
#include "editors/ui/ScriptWords.h"
#include "editors/tests/LibraryServer.h"
#include "editors/model/HtmlHelpText.h"
#include "editors/ui/SelectReferenceDlg.h"
#include "editors/ui/ViewHTML.h"
#include "shell/tests/LoggedOnPrimary.h"
#include "shell/tests/ServerDataFixture.h"

namespace {

using referencetest::kLibraryGuid;
using referencetest::libraryServer;
using dialogtest::itemsOf;

class SelectReference : public testing::Test {
protected:
    SelectReference() : server(libraryServer()) {
        primary = shelltest::logOnPrimary(server);
        // Accepting each box keeps an unexpected one from blocking the run, and its text in shown
        // makes the test fail at its end. The lambda holds this, so it must not stay installed
        // longer than the fixture lives.
        previous = appframe::MessageBox::setAnswerer([this](QMessageBox& box) {
            shown.push_back(box.text().toStdString());
            box.accept();
        });
    }
    ~SelectReference() override {
        appframe::MessageBox::setAnswerer(previous);
        // The list is one instance for the whole process; without this the next test would start
        // with this test's connection in it.
        CQNServerList::GetInstance().Clear();
    }

    // The cast is unchecked: id must be that of a combo box.
    QComboBox* combo(CSelectReferenceDlg& dialog, int id) { return static_cast<QComboBox*>(dialog.GetDlgItem(id)); }
    QListWidget* parameters(CSelectReferenceDlg& dialog) {
        return static_cast<QListWidget*>(dialog.GetDlgItem(CSelectReferenceDlg::IDC_PARAMETERS));
    }
    // Gives the texts in the order of GetViews(), so a comparison checks the number of views and
    // their order too.
    QStringList viewTexts(CSelectReferenceDlg& dialog) {
        QStringList texts;
        for (CScintillaView* view : dialog.GetViews()) {
            texts.append(appframe::toQString(view->GetText()));
        }
        return texts;
    }
    // With full set the reference comes as $(!library!component!parameter), ready to be put into a
    // text; without it only the path between "$(!" and ")" is given.
    std::string reference(CSelectReferenceDlg& dialog, bool full) {
        return appframe::toQString(dialog.GetReferenceString(full)).toStdString();
    }

    standin::StandIn server;
    kestrel::Ptr<CQNServerConnection> primary;
    std::vector<std::string> shown;
    appframe::MessageBox::Answerer previous;
};

}  // namespace

TEST_F(SelectReference, AParameterOfALibraryComponentGivesItsReferenceAndTheLastOkIsRemembered) {
    // The block ends the first dialog's life before the next one is built, so a choice that is
    // still known later was kept outside the dialog object.
    const std::string guid = kLibraryGuid;
    {
        CSelectReferenceDlg dialog(reference::kParameter, kestrel::WideString(), kestrel::WideString());
        dialogtest::whenModal([&](QDialog&) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Select Parameter Reference"));
            EXPECT_EQ(itemsOf(*combo(dialog, CSelectReferenceDlg::IDC_LIBRARIES)), QStringList({"Lib"}))
                << "a library that does not load is left out";
            EXPECT_EQ(itemsOf(*combo(dialog, CSelectReferenceDlg::IDC_COMPONENTS)), QStringList({"C"}));
            // The list must hold "P" before front() is called on the search result; on an empty
            // list that call is undefined.
            ASSERT_FALSE(parameters(dialog)->findItems(QStringLiteral("P"), Qt::MatchExactly).isEmpty());
            parameters(dialog)->setCurrentItem(parameters(dialog)->findItems(QStringLiteral("P"), Qt::MatchExactly).front());
            // The plain parameter kind shows all five texts of P, one to a tab. The narrower kinds
            // further down show a single one of them: the help kind the first, the enable script
            // kind the fourth.
            EXPECT_EQ(viewTexts(dialog), QStringList({"Help of P", "x\ny\n", "valid P", "enable P", "legal P"}));
            EXPECT_EQ(static_cast<QTabWidget*>(dialog.GetDlgItem(CSelectReferenceDlg::IDC_TABS))->count(), 5);
            dialogtest::saveShot(dialog, "select-reference");
            EXPECT_NE(dialog.GetViews()[0]->SendScintilla(QsciScintillaBase::SCI_GETREADONLY), 0);
            EXPECT_EQ(reference(dialog, true), "$(!" + guid + "!C!P)");
            EXPECT_EQ(reference(dialog, false), guid + "!C!P");
            // Ends on Q, not on P, so that the next dialog, which is given P as its parameter
            // name, can show which of the two wins.
            parameters(dialog)->setCurrentItem(parameters(dialog)->findItems(QStringLiteral("Q"), Qt::MatchExactly).front());
            dialogtest::click(dialog.GetDlgItem(CQuillonBaseDlg::IDOK));
        });
        ASSERT_EQ(dialog.DoModal(), CQuillonBaseDlg::IDOK);
        // The reference can still be read after DoModal has returned, and it follows the last
        // selection made, Q.
        EXPECT_EQ(reference(dialog, false), guid + "!C!Q");
    }
    // With no current reference, the choice remembered from the last OK goes before the parameter
    // name handed in.
    CSelectReferenceDlg again(reference::kParameterHelp, kestrel::WideString(u"P"), kestrel::WideString());
    dialogtest::whenModal([&](QDialog&) {
        EXPECT_EQ(parameters(again)->currentItem()->text(), QStringLiteral("Q")) << "the last OK's choice";
        EXPECT_EQ(viewTexts(again), QStringList({"Help of Q"}));
        dialogtest::saveShot(again, "select-reference-help");
        dialogtest::click(again.GetDlgItem(CQuillonBaseDlg::IDCANCEL));
    });
    EXPECT_EQ(again.DoModal(), CQuillonBaseDlg::IDCANCEL);

    // A current reference of two parts keeps its component and takes the default parameter name.
    CSelectReferenceDlg twoParts(reference::kEnableScript, kestrel::WideString(u"P"),
                                 appframe::toWideString(QString::fromStdString(guid + "!C")));
    dialogtest::whenModal([&](QDialog&) {
        // Q is still the remembered choice, but here a current reference is given, so the missing
        // third part comes from the name handed in and not from memory.
        EXPECT_EQ(parameters(twoParts)->currentItem()->text(), QStringLiteral("P"));
        EXPECT_EQ(viewTexts(twoParts), QStringList({"enable P"}));
        dialogtest::click(twoParts.GetDlgItem(CQuillonBaseDlg::IDCANCEL));
    });
    EXPECT_EQ(twoParts.DoModal(), CQuillonBaseDlg::IDCANCEL);
    EXPECT_TRUE(shown.empty());
}

TEST_F(SelectReference, ComponentHelpNamesItsHelpElementAndKindZeroShowsNoView) {
    const std::string guid = kLibraryGuid;
    // A reference of this kind has no parameter: its third part names the help element instead,
    // ComponentHelp[2], and the parameter list is hidden.
    CSelectReferenceDlg help(reference::kComponentHelp, kestrel::WideString(), kestrel::WideString());
    dialogtest::whenModal([&](QDialog&) {
        EXPECT_EQ(help.windowTitle(), QStringLiteral("Select Component Help Reference"));
        EXPECT_FALSE(parameters(help)->isVisible()) << "no parameter list";
        EXPECT_EQ(viewTexts(help), QStringList({"Help of C"})) << "element 2 of the help";
        EXPECT_EQ(reference(help, true), "$(!" + guid + "!C!ComponentHelp[2])");
        dialogtest::click(help.GetDlgItem(CQuillonBaseDlg::IDCANCEL));
    });
    help.DoModal();

    CSelectReferenceDlg plain(0, kestrel::WideString(), kestrel::WideString());
    dialogtest::whenModal([&](QDialog&) {
        // Kind 0 has no name to put into the title, so the two spaces around it stay side by side.
        EXPECT_EQ(plain.windowTitle(), QStringLiteral("Select  Reference"));
        EXPECT_TRUE(plain.GetViews().empty());
        EXPECT_FALSE(plain.GetDlgItem(CSelectReferenceDlg::IDC_TABS)->isVisible());
        dialogtest::click(plain.GetDlgItem(CQuillonBaseDlg::IDCANCEL));
    });
    plain.DoModal();
    EXPECT_TRUE(shown.empty());
}

// The script view's "Insert Script Reference..." opens the dialog of its script type's kind and puts
// the full reference where the caret is; with a selection it is greyed.
TEST_F(SelectReference, TheScriptViewsMenuInsertsTheChosenReferenceAtTheCaret) {
    const std::string guid = kLibraryGuid;
    // The check is a process-wide function, and the insert item appears only while it gives true.
    // It has to be set before the menu is built.
    scriptwords::SetDeveloperRoleCheck([] { return true; });
    CKestrelScriptView view;
    view.SetScriptType(2);
    view.resize(400, 200);
    view.InitializeEditor(false);
    view.SetText(kestrel::WideString(u"a == "));
    view.show();
    // Builds a new menu at each call, so the answer reflects the selection, the script type and
    // the role of that moment. It tells a greyed item from one that is not there at all.
    const auto insertItem = [&view]() -> QString {
        const std::unique_ptr<QMenu> menu = view.BuildContextMenu();
        for (QAction* action : menu->actions()) {
            if (action->text() == QStringLiteral("Insert Script Reference...")) {
                return action->isEnabled() ? QStringLiteral("enabled") : QStringLiteral("grey");
            }
        }
        return QStringLiteral("absent");
    };
    view.SetSelectionRange(0, 1);
    EXPECT_EQ(insertItem(), QStringLiteral("grey")) << "a selection greys it";
    // "a == " has five characters, so 5 is its end. Setting the caret also drops the selection,
    // which enables the item and fixes the place where the reference goes in.
    view.SetCaretPosition(5);
    EXPECT_EQ(insertItem(), QStringLiteral("enabled"));
    dialogtest::whenModal([&](QDialog& modal) {
        // The view creates this dialog itself, so the test gets at it only through the modal hook
        // and has to confirm its type.
        auto* dialog = dynamic_cast<CSelectReferenceDlg*>(&modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Select Parameter Enable Script Reference"));
        parameters(*dialog)->setCurrentItem(parameters(*dialog)->findItems(QStringLiteral("P"), Qt::MatchExactly).front());
        EXPECT_EQ(viewTexts(*dialog), QStringList({"enable P"}));
        dialogtest::click(dialog->GetDlgItem(CQuillonBaseDlg::IDOK));
    });
    // Returns only after the callback has clicked OK, so the text can be compared straight away.
    EXPECT_TRUE(view.RunCommand(CKestrelScriptView::CmdInsertReference));
    EXPECT_EQ(appframe::toQString(view.GetText()).toStdString(), "a == $(!" + guid + "!C!P)");
    view.SetScriptType(0);
    EXPECT_EQ(insertItem(), QStringLiteral("absent")) << "not for a value expression";
    scriptwords::SetDeveloperRoleCheck(nullptr);
    // Back to the type that showed the item before, so that its absence now can come only from the
    // missing role.
    view.SetScriptType(2);
    EXPECT_EQ(insertItem(), QStringLiteral("absent")) << "not without the developer role";
    EXPECT_TRUE(shown.empty());
}

// The help editor offers the reference of its own kind to a developer: a parameter's help the
// parameter help, any other help the component help, a text that is nobody's help neither; each
// opens the chooser of its kind and puts the chosen reference in place of the caret.
TEST_F(SelectReference, TheHelpEditorsReferenceItemsOpenTheChooserOfTheirKind) {
    const QString parameterItem = QStringLiteral("Insert Parameter Help Reference");
    const QString componentItem = QStringLiteral("Insert Component Help Reference");
    const struct Row {
        int kind;
        bool developer;
        bool parameter;
        bool component;
    } rows[] = {
        {CViewHTML::ParameterHelp, true, true, false},   // a parameter's help
        {CViewHTML::ComponentHelp, true, false, true},   // a component's help
        {CViewHTML::NoHelpReference, true, false, false},  // nobody's help
        {CViewHTML::ParameterHelp, false, false, false},   // not a developer
    };
    for (const Row& row : rows) {
        // Marks failures with kind and role in one number: the kind in the tens, 1 or 0 for the
        // developer in the units.
        SCOPED_TRACE(row.kind * 10 + row.developer);
        // The flag is captured by value, since the stored check lives on after the row's turn in
        // the loop.
        scriptwords::SetDeveloperRoleCheck([developer = row.developer] { return developer; });
        CViewHTML view;
        view.SetHelpReferenceKind(row.kind);
        view.InitializeEditor(false);
        QStringList items;
        for (QAction* action : view.BuildContextMenu()->actions()) {
            items << action->text();
        }
        EXPECT_EQ(items.contains(parameterItem), row.parameter);
        EXPECT_EQ(items.contains(componentItem), row.component);
    }

    const std::string guid = kLibraryGuid;
    scriptwords::SetDeveloperRoleCheck([] { return true; });
    CViewHTML view;
    view.SetHelpReferenceKind(CViewHTML::ParameterHelp);
    view.InitializeEditor(false);
    view.SetText(kestrel::WideString(u"See "));
    // Position 4 is the end of "See ", given as an empty range, so the reference is added and
    // nothing is overwritten.
    view.SetSelectionRange(4, 4);
    // Kept outside the callback, because the chooser is the view's own and the title is compared
    // after the command has returned.
    QString title;
    dialogtest::whenModal([&](QDialog& shownDialog) {
        auto* chooser = dynamic_cast<CSelectReferenceDlg*>(&shownDialog);
        ASSERT_NE(chooser, nullptr);
        CSelectReferenceDlg& dialog = *chooser;
        title = dialog.windowTitle();
        const QList<QListWidgetItem*> p = parameters(dialog)->findItems(QStringLiteral("P"), Qt::MatchExactly);
        if (!p.isEmpty()) {
            parameters(dialog)->setCurrentItem(p.front());
        }
        dialogtest::click(dialog.GetDlgItem(CQuillonBaseDlg::IDOK));
    });
    EXPECT_TRUE(view.RunCommand(htmlhelp::CmdParameterHelpReference));
    EXPECT_EQ(title, QStringLiteral("Select Parameter Help Reference"));
    EXPECT_EQ(appframe::toQString(view.GetText()).toStdString(), "See $(!" + guid + "!C!P)");

    // The same view changes its kind between two commands, so the kind must be read when the
    // command runs and not only at set-up.
    view.SetHelpReferenceKind(CViewHTML::ComponentHelp);
    view.SetText(kestrel::WideString(u""));
    dialogtest::whenModal([&](QDialog& shownDialog) {
        title = shownDialog.windowTitle();
        if (auto* chooser = dynamic_cast<CSelectReferenceDlg*>(&shownDialog)) {
            // OK is clicked without choosing anything: the chooser's opening choice already names
            // component C.
            dialogtest::click(chooser->GetDlgItem(CQuillonBaseDlg::IDOK));
        }
    });
    EXPECT_TRUE(view.RunCommand(htmlhelp::CmdComponentHelpReference));
    EXPECT_EQ(title, QStringLiteral("Select Component Help Reference"));
    EXPECT_EQ(appframe::toQString(view.GetText()).toStdString(), "$(!" + guid + "!C!ComponentHelp[2])");
    // The fixture does not reset the role check, so the test has to do it, or later tests would
    // still run as a developer.
    scriptwords::SetDeveloperRoleCheck(nullptr);
    EXPECT_TRUE(shown.empty());
}
