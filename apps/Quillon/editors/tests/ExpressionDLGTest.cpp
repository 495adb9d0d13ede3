// The expression dialog offscreen: the toolbar and its remembered switches, checks with the real
// parser, Apply and OK on a node of a real protocol document, running and completed.
#include <functional>

#include <QtCore/QTemporaryDir>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtTest/QTest>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>

#include "appframe/Text.h"
#include "appframeTestSupport/MessageBoxAnswers.h"
#include "document/tests/DocumentFixture.h"
#include "editor/EditorView.h"
#include "editor/Qsci.h"
#include "core/model/RegistryKeys.h"
#include "editors/model/EditorSettings.h"
#include "editors/model/ScriptCheckReport.h"
#include "editors/ui/ExpressionDLG.h"
#include "editors/ui/ScintillaFindReplaceDlg.h"
#include "editors/model/HelpServerProxy.h"
#include "kestrel/StringValue.h"
#include "zqbaseclient/PropertyCollection.h"
#include "connection/model/ServerList.h"
#include "grids/model/GridDialogProvider.h"
#include "grids/ui/LinkGridNode.h"
#include "grids/ui/ParamPropertyGrid.h"
#include "dialogs/tests/DialogDriver.h"
#include "shell/ui/GridDialogs.h"
#include "jobs/model/FlowStatusData.h"
#include "zqcore/Settings.h"

#include <filesystem>

namespace DocumentTest {
namespace {

using Answer = appframe::MessageBoxAnswer;

// Drives the expression dialog through its real widgets and checks both what it shows and what it
// hands on. The fixture points the settings folder at a temporary directory, open builds a dialog,
// type adds text at the end and button fetches a push button by its id. The tests then look at the
// stored settings, the records sent to the notify target, the questions collected by
// MessageBoxAnswers, or the document and its undo. Events are processed after opening and typing,
// since the dialog's reactions may be queued.
class ExpressionDialog : public DocumentFixture {
protected:
    // The settings store of the test's own, so that the display switches start unset.
    ExpressionDialog() : m_previousConfig(qgetenv("XDG_CONFIG_HOME")) {
        // Set before GetFolder is called, so that the folder made on the next line lies in the
        // temporary directory. The old value was read in the initializer list, ahead of this
        // change.
        qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
        std::filesystem::create_directories(zqSettings::GetFolder());
    }
    ~ExpressionDialog() override {
        // qgetenv gives an empty array for an unset variable too, so an empty old value is put
        // back by unsetting. This body runs before m_config is destroyed and removes its
        // directory.
        if (m_previousConfig.isEmpty()) {
            qunsetenv("XDG_CONFIG_HOME");
        } else {
            qputenv("XDG_CONFIG_HOME", m_previousConfig);
        }
    }

    static std::unique_ptr<CExpressionDLG> open(CExpressionDLG::Modes modes, const char16_t* text,
                                                CLinkNode* node = nullptr, const char16_t* caption = u"Limit") {
        // The texts "0" and "2" belong to the other parts and matter just in the three-part form,
        // where the final part starts as "2". The -1 is the tab to open; a negative one means the
        // first.
        auto dialog = std::make_unique<CExpressionDLG>(modes, kestrel::WideString(text), kestrel::WideString(u"0"),
                                                       kestrel::WideString(u"2"), kestrel::WideString(caption), -1,
                                                       nullptr, node);
        dialog->Create();
        QCoreApplication::processEvents();
        return dialog;
    }
    static CExpressionDLG::Modes expression(bool threePart = false) {
        CExpressionDLG::Modes modes;
        modes.expression = true;
        modes.threePart = threePart;
        return modes;
    }
    static QPushButton* button(CExpressionDLG& dialog, int id) {
        return qobject_cast<QPushButton*>(dialog.GetDlgItem(id));
    }
    // At the end of the text.
    static void type(CScintillaView& view, const char* text) {
        // 1 << 20 is 1,048,576, far past the end of the texts used here; the tests count on the
        // caret then standing at the end, as in "1" becoming "1 + 2".
        view.SetCaretPosition(1 << 20);
        QTest::keyClicks(&view.Control(), QString::fromUtf8(text));
        QCoreApplication::processEvents();
    }
    static std::string text(const kestrel::WideString& t) { return appframe::toQString(t).toStdString(); }

    QTemporaryDir m_config;
    QByteArray m_previousConfig;
};

TEST_F(ExpressionDialog, LineNumbersToggledAreStoredAndEveryLaterViewStartsWithThem) {
    auto first = open(expression(), u"1 + 2");
    CScintillaView* view = first->GetView();
    ASSERT_NE(view, nullptr);
    // These hold because the fixture's settings are empty; with stored switches from another run
    // the toggle below would turn line numbers off.
    EXPECT_FALSE(view->LineNumbersShown());
    EXPECT_FALSE(view->FoldingShown());
    EXPECT_FALSE(view->WordWrapOn());

    first->ToolButton(CEditorBaseDlg::IDC_LINENUMBERS)->click();
    EXPECT_TRUE(view->LineNumbersShown());
    int stored = -1;
    ASSERT_TRUE(editorsettings::ReadNumber(CQNRegistryKeys::GetInstance().GetEditorSettingsKey(),
                                           editorsettings::kLineNumbers, stored));
    EXPECT_EQ(stored, 1);
    first->UpdateDialogControls();
    EXPECT_TRUE(first->ToolButton(CEditorBaseDlg::IDC_LINENUMBERS)->isChecked());

    // Modes left at its defaults opens the script form, which shows that the switch is shared
    // between the two forms. Folding stays off because its own switch was not touched.
    CExpressionDLG::Modes script;
    auto second = open(script, u"print 1", nullptr, u"Script");
    EXPECT_TRUE(second->GetView()->LineNumbersShown());
    EXPECT_FALSE(second->GetView()->FoldingShown());
}

// The toolbar shows pictures with their names for a screen reader, and a tooltip names the key of
// a button that has one; that key, pressed in the editor, does what the button does.
TEST_F(ExpressionDialog, TheToolbarShowsIconsAndEachKeyInATooltipDoesWhatItsButtonDoes) {
    auto dialog = open(expression(), u"alpha");
    CScintillaView* view = dialog->GetView();
    ASSERT_NE(view, nullptr);
    QWidget* editor = &view->Control();
    const auto zoom = [view] { return view->SendScintilla(QsciScintillaBase::SCI_GETZOOM); };
    const auto text = [view] { return appframe::toQString(view->GetText()).toStdString(); };
    // The rows run in order and build on one another. Cut empties the text and fills the
    // clipboard, Undo brings "alpha" back, Redo empties it again, Paste restores it, and Zoom Out
    // takes back the step of Zoom In. A new row with a key must leave the state the next one
    // expects.
    const struct {
        int id;
        const char* name;
        const char* tip;
        std::function<void()> before;  // puts the view where the key shows its work
        std::function<bool()> done;    // the key's work is seen
    } tools[] = {
        {CEditorBaseDlg::IDC_CUT, "Cut", "Cut (Ctrl+X)", [view] { view->SendScintilla(QsciScintillaBase::SCI_SELECTALL); },
         [text] { return text().empty(); }},
        {CEditorBaseDlg::IDC_UNDO, "Undo", "Undo (Ctrl+Z)", nullptr, [text] { return text() == "alpha"; }},
        {CEditorBaseDlg::IDC_REDO, "Redo", "Redo (Ctrl+Y)", nullptr, [text] { return text().empty(); }},
        {CEditorBaseDlg::IDC_PASTE, "Paste", "Paste (Ctrl+V)", nullptr, [text] { return text() == "alpha"; }},
        {CEditorBaseDlg::IDC_COPY, "Copy", "Copy (Ctrl+C)",
         [view] {
             // Cut already left "alpha" on the clipboard, so it is emptied first; otherwise the
             // check would pass without a copy.
             QGuiApplication::clipboard()->clear();
             view->SendScintilla(QsciScintillaBase::SCI_SELECTALL);
         },
         [] { return QGuiApplication::clipboard()->text() == QStringLiteral("alpha"); }},
        {CEditorBaseDlg::IDC_ZOOMIN, "Zoom In", "Zoom In (Ctrl++)", nullptr, [zoom] { return zoom() == 1; }},
        {CEditorBaseDlg::IDC_ZOOMOUT, "Zoom Out", "Zoom Out (Ctrl+-)", nullptr, [zoom] { return zoom() == 0; }},
        {CEditorBaseDlg::IDC_FIND, "Find", "Find (Ctrl+F)", nullptr,
         [view] { return view->FindDialog() != nullptr && view->FindDialog()->isVisible(); }},
        {CEditorBaseDlg::IDC_PRINT, "Print", "Print (Ctrl+P)", nullptr, nullptr},
        {CEditorBaseDlg::IDC_REPLACE, "Replace", "Replace (Ctrl+H)", nullptr, nullptr},
        {CEditorBaseDlg::IDC_GOTO, "Go To Line", "Go To Line Number (Ctrl+G)", nullptr, nullptr},
        {CEditorBaseDlg::IDC_LINENUMBERS, "Line Numbers", "Show/Hide Line Numbers", nullptr, nullptr},
        {CEditorBaseDlg::IDC_FOLDING, "Folding", "Show/Hide Folding", nullptr, nullptr},
        {CEditorBaseDlg::IDC_WORDWRAP, "Word Wrap", "Enable/Disable Word Wrap", nullptr, nullptr},
        {CEditorBaseDlg::IDC_CHECK, "Check", "Check Expression Syntax", nullptr, nullptr},
        {CEditorBaseDlg::IDC_INFO, "Information", "Show/Hide Script Editing Information", nullptr, nullptr},
    };
    for (const auto& tool : tools) {
        SCOPED_TRACE(tool.name);
        QToolButton* button = dialog->ToolButton(tool.id);
        ASSERT_NE(button, nullptr);
        EXPECT_FALSE(button->icon().isNull());
        EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
        EXPECT_EQ(button->accessibleName().toStdString(), tool.name);
        EXPECT_EQ(button->toolTip().toStdString(), tool.tip);
        // Rows without a done function are checked for icon, name and tooltip, not by key. Some of
        // them do name a key, and others have none.
        if (!tool.done) {
            continue;
        }
        if (tool.before) {
            tool.before();
        }
        const QString tip = button->toolTip();
        // Takes the key out of the tooltip: "Cut (Ctrl+X)" gives "Ctrl+X)" after the last opening
        // bracket, and dropping one character leaves "Ctrl+X". "Zoom In (Ctrl++)" gives "Ctrl++"
        // the same way. A tooltip that names the wrong key therefore fails at the done check.
        const QKeySequence keys(tip.mid(tip.lastIndexOf('(') + 1).chopped(1));
        ASSERT_FALSE(keys.isEmpty());
        QTest::keySequence(editor, keys);
        QCoreApplication::processEvents();
        EXPECT_TRUE(tool.done());
    }
}

TEST_F(ExpressionDialog, ScriptFormHidesOnlyTheCheckButtonAndOkCancelHelpHaveNoTooltip) {
    auto kestrelScript = open(expression(), u"1");
    CExpressionDLG::Modes python;
    python.python = true;
    auto script = open(python, u"x = 1", nullptr, u"Python");
    EXPECT_TRUE(kestrelScript->ToolButton(CEditorBaseDlg::IDC_CHECK)->isVisible());
    EXPECT_FALSE(script->ToolButton(CEditorBaseDlg::IDC_CHECK)->isVisible());
    // The same geometry in both forms shows that hiding Check does not shift the other buttons.
    for (int id : {CEditorBaseDlg::IDC_CUT, CEditorBaseDlg::IDC_ZOOMOUT, CEditorBaseDlg::IDC_INFO}) {
        EXPECT_EQ(script->ToolButton(id)->geometry(), kestrelScript->ToolButton(id)->geometry()) << id;
        EXPECT_FALSE(script->ToolButton(id)->toolTip().isEmpty()) << id;
    }
    EXPECT_EQ(kestrelScript->ToolButton(CEditorBaseDlg::IDC_GOTO)->toolTip(), QStringLiteral("Go To Line Number (Ctrl+G)"));
    for (int id : {CQuillonBaseDlg::IDOK, CQuillonBaseDlg::IDCANCEL, CQuillonBaseDlg::IDHELP}) {
        ASSERT_NE(button(*script, id), nullptr) << id;
        EXPECT_TRUE(button(*script, id)->toolTip().isEmpty()) << id;
    }
    // The tab caption and the help topic both follow the mode: the expression and Python forms
    // have their own, and VBScript below has a third pair.
    EXPECT_EQ(kestrelScript->GetTabs()->tabText(0), QStringLiteral("Expression"));
    EXPECT_EQ(script->GetTabs()->tabText(0), QStringLiteral("Script"));
    EXPECT_EQ(text(kestrelScript->GetHelpTopic()), "user\\kscript\\exp_edit.htm");
    EXPECT_EQ(text(script->GetHelpTopic()), "user\\ui\\dialogs\\script_dialog.htm");
    CExpressionDLG::Modes vbScript;
    vbScript.vbScript = true;
    auto vb = open(vbScript, u"x = 1", nullptr, u"VBScript");
    EXPECT_EQ(vb->GetTabs()->tabText(0), QStringLiteral("VBScript"));
    EXPECT_EQ(text(vb->GetHelpTopic()), "user\\ui\\dialogs\\vbscript_dialog.htm");
}

TEST_F(ExpressionDialog, ASyntaxErrorSelectsTheParsersLineAndNoAcceptsTheTextAsItIs) {
    auto dialog = open(expression(), u"1 + 1;\n2 +;\n3 * ;");
    CScintillaView& view = *dialog->GetView();
    {
        appframe::test::MessageBoxAnswers answers({Answer{QMessageBox::Ok, false}});
        // With false as the last argument the message just informs, and Check answers false.
        EXPECT_FALSE(dialog->Check(view, kestrel::WideString(u"Limit"), false));
        ASSERT_EQ(answers.asked().size(), 1U);
        const QString shown = answers.asked()[0].text;
        EXPECT_TRUE(shown.contains(QStringLiteral("Line [2]: 2 +;"))) << shown.toStdString();
        EXPECT_FALSE(shown.contains(QStringLiteral("Would you like")));
    }
    EXPECT_EQ(appframe::toQString(view.GetSelectedText()), QStringLiteral("2 +;"));
    {
        appframe::test::MessageBoxAnswers answers({Answer{QMessageBox::No, false}});
        // With true the message ends in a question, and No means the text is accepted with its
        // errors, so Check answers true.
        EXPECT_TRUE(dialog->Check(view, kestrel::WideString(u"Limit"), true));
        ASSERT_EQ(answers.asked().size(), 1U);
        EXPECT_TRUE(answers.asked()[0].text.endsWith(QStringLiteral("\nWould you like to fix these errors?")));
    }
    view.SetText(kestrel::WideString(u"1 + 2"));
    // No answers are lined up here, since a correct text must pass without a message.
    EXPECT_TRUE(dialog->Check(view, kestrel::WideString(u"Limit"), true));
}

TEST_F(ExpressionDialog, ApplyFollowsTheEditsAndHandsTheTextOverOnceEach) {
    CWyvNetDoc* doc = openFile("Demo.qnxml");
    ASSERT_NE(doc, nullptr);
    CLinkNode* read = node(doc, u"Read");
    ASSERT_NE(read, nullptr);
    auto dialog = open(expression(), u"1", read);
    std::vector<AppliedText> applied;
    dialog->SetNotifyTarget([&applied](const AppliedText& record) { applied.push_back(record); }, nullptr);
    QPushButton* apply = button(*dialog, CQuillonBaseDlg::IDAPPLY);
    ASSERT_NE(apply, nullptr);
    // Apply stays off until something was typed, goes off again after a click and comes back with
    // the next edit.
    EXPECT_FALSE(apply->isEnabled());

    type(*dialog->GetView(), " + 2");
    EXPECT_TRUE(apply->isEnabled());
    apply->click();
    QCoreApplication::processEvents();
    EXPECT_FALSE(apply->isEnabled());
    ASSERT_EQ(applied.size(), 1U);
    EXPECT_EQ(applied[0].changed, scriptcheck::ChangedMain);
    // values is keyed by the dialog's caption, which open sets to "Limit" by default.
    ASSERT_EQ(applied[0].values.count(u"Limit"), 1U);
    EXPECT_EQ(text(applied[0].values.at(u"Limit")), "1 + 2");
    EXPECT_EQ(text(dialog->GetExpression()), "1 + 2");

    type(*dialog->GetView(), " + 3");
    apply->click();
    ASSERT_EQ(applied.size(), 2U);
    // The second record holds the full text, not the part typed since the first.
    EXPECT_EQ(text(applied[1].values.at(u"Limit")), "1 + 2 + 3");
}

TEST_F(ExpressionDialog, WhileTheProtocolRunsNothingIsAppliedAndTheWarningTurnsWhenTheRunEnds) {
    CWyvNetDoc* doc = openFile("Demo.qnxml");
    ASSERT_NE(doc, nullptr);
    CLinkNode* read = node(doc, u"Read");
    CFlowStatusData status;
    // The run status must be in place before the dialog opens, because the warning is checked
    // right after.
    doc->SetRunStatusData(&status);
    status.SetRunning(true, false);
    auto dialog = open(expression(), u"1", read);
    EXPECT_TRUE(dialog->GetWarningText().startsWith(QStringLiteral("WARNING: The protocol is currently running.")));
    QPushButton* ok = button(*dialog, CQuillonBaseDlg::IDOK);
    QPushButton* apply = button(*dialog, CQuillonBaseDlg::IDAPPLY);
    // OK is on while nothing was typed, since closing then changes nothing; the edit below turns
    // both buttons off.
    EXPECT_TRUE(ok->isEnabled());
    type(*dialog->GetView(), " + 2");
    EXPECT_FALSE(apply->isEnabled());
    EXPECT_FALSE(ok->isEnabled());

    status.SetRunning(false, false);
    // The dialog notices the end of the run by itself, some time later, so this polls for up to 5
    // seconds. The text typed during the run is still there, which is why Apply comes on.
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->IsProtocolRunningShown(), 5000);
    EXPECT_EQ(dialog->GetWarningText(),
              QStringLiteral("INFO: The running job is completed. It is safe to apply your changes to the protocol."));
    EXPECT_TRUE(apply->isEnabled());
    EXPECT_TRUE(ok->isEnabled());
    // The status is a local, so the document must let go of it before the test ends.
    doc->SetRunStatusData(nullptr);
}

TEST_F(ExpressionDialog, AThreePartDialogAppliesOnlyTheEditedFinalPart) {
    auto dialog = open(expression(true), u"m");
    ASSERT_EQ(dialog->GetTabs()->count(), 3);
    EXPECT_EQ(dialog->GetTabs()->currentIndex(), 0) << "a negative tab opens the first";
    std::vector<AppliedText> applied;
    dialog->SetNotifyTarget([&applied](const AppliedText& record) { applied.push_back(record); }, nullptr);
    // Tabs are numbered from 0, so this is the final part, which opened as "2" and becomes "2+1".
    dialog->GetTabs()->setCurrentIndex(2);
    type(*dialog->GetPartView(2), "+1");
    button(*dialog, CQuillonBaseDlg::IDAPPLY)->click();
    ASSERT_EQ(applied.size(), 1U);
    EXPECT_EQ(applied[0].changed, scriptcheck::ChangedFinal);
    // One value, although three parts exist: the untouched ones are left out of the record.
    ASSERT_EQ(applied[0].values.size(), 1U);
    EXPECT_EQ(text(applied[0].values.at(u"Final Expression")), "2+1");
    // The flag of the change is still set after Apply.
    EXPECT_EQ(dialog->GetChangedFlags(), 0x100U);
}

// The close box of a modified dialog: Cancel stays open, Yes applies and closes, No closes with
// nothing applied; an unmodified dialog closes without asking.
TEST_F(ExpressionDialog, TheCloseBoxAsksToSaveAModifiedText) {
    struct Case {
        bool modify;
        QMessageBox::StandardButton answer;  // NoButton: no question expected
        bool staysOpen;
        std::size_t applies;
    };
    const Case cases[] = {
        {true, QMessageBox::Cancel, true, 0},
        {true, QMessageBox::Yes, false, 1},
        {true, QMessageBox::No, false, 0},
        {false, QMessageBox::NoButton, false, 0},
    };
    for (const Case& c : cases) {
        auto dialog = open(expression(), u"1");
        std::size_t applies = 0;
        dialog->SetNotifyTarget([&applies](const AppliedText&) { ++applies; }, nullptr);
        if (c.modify) {
            type(*dialog->GetView(), " + 1");
        }
        // The last row expects no question, so no answer is lined up and the count asked must be
        // 0.
        const bool asks = c.answer != QMessageBox::NoButton;
        appframe::test::MessageBoxAnswers answers(asks ? std::initializer_list<Answer>{Answer{c.answer, false}}
                                                       : std::initializer_list<Answer>{});
        dialog->close();
        QCoreApplication::processEvents();
        ASSERT_EQ(answers.asked().size(), asks ? 1U : 0U) << (&c - cases);
        if (asks) {
            EXPECT_EQ(answers.asked()[0].text, QStringLiteral("Would you like to save your changes?"));
        }
        EXPECT_EQ(dialog->isVisible(), c.staysOpen) << (&c - cases);
        // Yes is the one answer that applies: the text goes to the notify target once and the
        // dialog closes.
        EXPECT_EQ(applies, c.applies) << (&c - cases);
    }
}

// The caret is kept in the node under the caption, and not at all without a caption.
TEST_F(ExpressionDialog, TheCaretIsKeptInTheNodeUnderTheCaption) {
    CWyvNetDoc* doc = openFile("Demo.qnxml");
    ASSERT_NE(doc, nullptr);
    CLinkNode* read = node(doc, u"Read");
    {
        auto dialog = open(expression(), u"12345", read);
        dialog->GetView()->SetCaretPosition(3);
        // Cancel stores the caret as well; the block then destroys the dialog, so the later one
        // can take the position from nothing but the node.
        dialog->OnCancel();
    }
    int kept = -1;
    ASSERT_TRUE(CLinkNode::GetEditingState(read, u"Limit", kept));
    EXPECT_EQ(kept, 3);
    auto again = open(expression(), u"12345", read);
    EXPECT_EQ(again->GetView()->GetCaretPosition(), 3);
    again->OnCancel();
    auto untitled = open(expression(), u"12345", read, u"");
    untitled->GetView()->SetCaretPosition(4);
    untitled->OnCancel();
    // Caret 4 must not be kept under an empty name; the read answers false.
    EXPECT_FALSE(CLinkNode::GetEditingState(read, u"", kept));
}

// The program's provider: OK gives the typed text, Cancel nothing; an Apply before Cancel reaches
// the request's callback, and OK after it adds nothing that was not typed since.
TEST_F(ExpressionDialog, TheProgramsProviderAnswersWhatTheDialogGives) {
    CGridDialogs provider;
    struct Case {
        bool apply;
        bool ok;
        bool answered;
        std::size_t applies;
    };
    // The columns are Apply pressed, OK pressed, the provider's answer and the number of applies.
    // In the last row Apply already handed over "1 + 1", so OK finds nothing new and the answer is
    // false.
    const Case cases[] = {{false, true, true, 0}, {false, false, false, 0}, {true, false, false, 1}, {true, true, false, 1}};
    for (const Case& c : cases) {
        griddialogs::ExpressionRequest request;
        request.kestrelScript = true;
        request.main = kestrel::WideString(u"1");
        request.label = kestrel::WideString(u"Limit");
        std::vector<std::string> applied;
        request.apply = [&applied](const griddialogs::ExpressionApply& record) { applied.push_back(text(record.main)); };
        // Set up before EditExpression, which does not return until the modal dialog is closed;
        // the clicks in here are what closes it.
        dialogtest::whenModal([&](QDialog& shown) {
            // The cast relies on an expression request opening a CExpressionDLG; nothing checks it
            // at run time.
            auto& dialog = static_cast<CExpressionDLG&>(shown);
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Limit"));
            type(*dialog.GetView(), " + 1");
            if (c.apply) {
                button(dialog, CQuillonBaseDlg::IDAPPLY)->click();
            }
            button(dialog, c.ok ? CQuillonBaseDlg::IDOK : CQuillonBaseDlg::IDCANCEL)->click();
        });
        griddialogs::ExpressionResult result;
        EXPECT_EQ(provider.EditExpression(request, result), c.answered) << (&c - cases);
        EXPECT_EQ(applied.size(), c.applies) << (&c - cases);
        if (c.answered) {
            EXPECT_EQ(text(result.main), "1 + 1");
            EXPECT_EQ(result.changeMask, scriptcheck::ChangedMain);
        }
        if (c.applies > 0) {
            EXPECT_EQ(applied[0], "1 + 1");
        }
    }
}

// The grid's receiver of applied texts on a node of a real protocol document: each Apply one undo
// step, none while the protocol runs.
TEST_F(ExpressionDialog, EachApplyIsOneUndoStepOfTheGridAndARunningProtocolTakesNone) {
    CWyvNetDoc* doc = newDocument();
    ASSERT_NE(doc, nullptr);
    auto component = newComponent(u"Reader");
    component->setParameter(u"Limit", u"ExpressionType", 2, u"", u"");
    CLinkNode* reader = doc->NewItem(component.get(), QPoint(0, 0), false);
    ASSERT_NE(reader, nullptr);
    // The grid reads the primary server's facts.
    kestrel::Ptr<CQNServerConnection> primary{CQNServerConnection::newInstance()};
    CQNServerList::GetInstance().Append(primary.get());
    // A failed ASSERT returns early, so the clearing sits in a destructor. Declared before the
    // grid, the guard is destroyed after it, and the list keeps its server until then.
    struct ClearServers {
        ~ClearServers() { CQNServerList::GetInstance().Clear(); }
    } clearServers;
    CParamPropertyGrid grid(0);
    // An undo step brings the diagram back as it was, with new nodes: the grid is bound afresh.
    std::unique_ptr<CLinkGridNode> gridNode;
    const auto bind = [&] {
        // The grid is unbound first because the assignment below destroys the grid node it still
        // points to.
        grid.SetLinkNode(nullptr);
        CLinkNode* now = node(doc, u"Reader");
        // In a lambda this leaves just the lambda, not the test.
        ASSERT_NE(now, nullptr);
        gridNode = std::make_unique<CLinkGridNode>(*now);
        grid.SetLinkNode(gridNode.get());
        grid.LoadGrid();
    };
    bind();
    ASSERT_NE(grid.findItem(QStringLiteral("Limit")), nullptr);
    CParamPropertyGridBase::ScriptChangeTarget target;
    target.name = kestrel::WideString(u"Limit");
    // Builds the record that an Apply in the dialog would send and passes it straight to the grid.
    // The item is looked up on each call because bind loads the grid again.
    const auto applyText = [&](const char16_t* text) {
        griddialogs::ExpressionApply applied;
        applied.changeMask = scriptcheck::ChangedMain;
        applied.main = kestrel::WideString(text);
        applied.values[u"Limit"] = applied.main;
        grid.OnScriptChangeApplied(grid.findItem(QStringLiteral("Limit")), target, applied);
    };
    const auto shown = [&] { return grid.findItem(QStringLiteral("Limit"))->value().toStdString(); };

    applyText(u"1 + 2");
    applyText(u"3 * 4");
    EXPECT_EQ(shown(), "3 * 4");
    // Had both applies been one step, this undo would bring back the empty value, not "1 + 2".
    doc->OnEditUndo(false);
    bind();
    EXPECT_EQ(shown(), "1 + 2");
    doc->OnEditUndo(false);
    bind();
    EXPECT_EQ(shown(), "");

    CFlowStatusData status;
    doc->SetRunStatusData(&status);
    status.SetRunning(true, false);
    appframe::test::MessageBoxAnswers answers({Answer{QMessageBox::Ok, false}});
    applyText(u"5");
    EXPECT_EQ(shown(), "");
    ASSERT_EQ(answers.asked().size(), 1U);
    EXPECT_EQ(answers.asked()[0].text, QStringLiteral("Unable to edit a running protocol"));
    doc->SetRunStatusData(nullptr);
    // gridNode is declared after the grid and so destroyed first; unbinding keeps the grid from
    // pointing to a dead node.
    grid.SetLinkNode(nullptr);
}

// The guide's share of the height is stored with the dialog: 65 opens it at 0.65, closing with it
// closed stores 0, and a drag of the bar changes what is stored.
TEST_F(ExpressionDialog, TheGuideOpensAsStoredAndTheBarsDragIsKept) {
    const kestrel::WideString key = CQNRegistryKeys::GetInstance().GetMainKey();
    // Written before the dialog is opened, which takes its layout from it.
    editorsettings::WriteNumber(key, u"ExpressionWindowExtension", 65);
    auto dialog = open(expression(), u"1 + 2");
    dialog->show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(dialog->IsGuideExpanded());
    EXPECT_NEAR(dialog->CalculateScriptProportion(), 0.65F, 0.02F);
    QWidget* help = dialog->GetDlgItem(CExpressionDLG::IDC_GUIDE_PLACE);
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_GT(help->y(), dialog->GetTabs()->geometry().bottom()) << "the guide lies below the script";
    EXPECT_LT(help->geometry().bottom(), dialog->GetDlgItem(CQuillonBaseDlg::IDOK)->y()) << "and above the buttons";
    EXPECT_FALSE(dialog->GetDlgItem(CExpressionDLG::IDC_GUIDE_SHOW)->isVisible());

    QWidget* bar = dialog->GetDlgItem(CExpressionDLG::IDC_GUIDE_SPLITTER);
    ASSERT_NE(bar, nullptr);
    const int tabsBefore = dialog->GetTabs()->height();
    const QPoint grip = bar->rect().center();
    QTest::mousePress(bar, Qt::LeftButton, {}, grip);
    // The drag goes 40 pixels up, which shrinks the script and so lowers its share.
    QTest::mouseMove(bar, grip + QPoint(0, -40));
    QTest::mouseRelease(bar, Qt::LeftButton, {}, grip + QPoint(0, -40));
    QCoreApplication::processEvents();
    EXPECT_LT(dialog->GetTabs()->height(), tabsBefore) << "the drag moved the script's bottom up";
    // Converts the share to the stored form, so that the value read back can be compared exactly,
    // without the tolerance used above.
    const int dragged = scriptcheck::StoredGuideValue(true, dialog->CalculateScriptProportion());
    EXPECT_LT(dragged, 65);
    dialog->OnCancel();
    int stored = -1;
    ASSERT_TRUE(editorsettings::ReadNumber(key, u"ExpressionWindowExtension", stored));
    EXPECT_EQ(stored, dragged);

    auto again = open(expression(), u"1");
    again->show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(again->IsGuideExpanded());
    // Hiding the guide swaps it for the button that shows it again. The 0 is checked after
    // OnCancel, since the value is stored on closing.
    qobject_cast<QToolButton*>(again->GetDlgItem(CExpressionDLG::IDC_GUIDE_HIDE))->click();
    EXPECT_FALSE(again->IsGuideExpanded());
    EXPECT_FALSE(again->GetDlgItem(CExpressionDLG::IDC_GUIDE_PLACE)->isVisible());
    EXPECT_TRUE(again->GetDlgItem(CExpressionDLG::IDC_GUIDE_SHOW)->isVisible());
    again->OnCancel();
    ASSERT_TRUE(editorsettings::ReadNumber(key, u"ExpressionWindowExtension", stored));
    EXPECT_EQ(stored, 0);
    auto closed = open(expression(), u"1");
    EXPECT_FALSE(closed->IsGuideExpanded());

    CExpressionDLG::Modes script;
    auto other = open(script, u"print 1", nullptr, u"Script");
    EXPECT_EQ(other->GetDlgItem(CExpressionDLG::IDC_GUIDE_SHOW), nullptr) << "only the KestrelScript form has a guide";
}

// The guide follows the selected word: a built-in function's page through the server's prefix,
// nothing for the same word again or for two words, and Back keeps the page with the selection gone.
TEST_F(ExpressionDialog, TheGuideFollowsTheSelectedWord) {
    // The callback answers 200 for whatever address it is given. The proxy must outlive its use
    // through the source below.
    CHelpServerProxy proxy([](const kestrel::WideString&) { return 200L; });
    kestrel::Ptr<kestrel::iPropertyCollection> help(CPropertyCollection::newInstance());
    help->define(u"KestrelScriptPrefix", kestrel::StringValue(u"http://h/ks?"), 0);
    help->define(u"UserGuideWithHighlights", kestrel::StringValue(u"http://h/g/%path%?s=%search%"), 0);
    proxy.SetHelpProperties(help.get());
    // Set before the dialog opens and taken back at the end, because the source is shared and its
    // lambda refers to the local proxy.
    CExpressionDLG::SetHelpProxySource([&proxy] { return &proxy; });
    auto dialog = open(expression(), u"isNaN(x) + y z");
    dialog->show();
    qobject_cast<QToolButton*>(dialog->GetDlgItem(CExpressionDLG::IDC_GUIDE_SHOW))->click();
    const auto address = [&] { return text(dialog->GetGuideAddress()); };
    // The home page keeps %search% unfilled, as no word is selected; %path% has been replaced. The
    // wait is a poll, since the guide may take a while to follow.
    EXPECT_TRUE(QTest::qWaitFor([&] { return address() == "http://h/g/user/kscript/quickref/kscript_quick.htm?s=%search%"; },
                                3000))
        << "nothing selected, nothing shown yet: the home page; " << address();

    CScintillaView& view = *dialog->GetView();
    // Positions 0 to 5 cover "isNaN", which the KestrelScript prefix turns into the function's
    // address.
    view.SetSelectionRange(0, 5);
    EXPECT_TRUE(QTest::qWaitFor([&] { return address() == "http://h/ks?function=isNaN"; }, 3000)) << address();
    view.SetSelectionRange(9, 14);  // "+ y z": blanks
    // A check that nothing happens cannot poll, so it gives a change time to show and then
    // compares.
    QTest::qWait(1300);
    EXPECT_EQ(address(), "http://h/ks?function=isNaN");

    // Selects the same word as before, so the page must stay, and gives Back a selection to
    // remove.
    view.SetSelectionRange(0, 5);
    // Without pages behind it the button is disabled; its handler is what it runs.
    EXPECT_FALSE(dialog->GetDlgItem(CExpressionDLG::IDC_GUIDE_BACK)->isEnabled());
    dialog->OnGuideBack();
    EXPECT_TRUE(view.GetSelectedText().isEmpty()) << "Back leaves the caret only";
    QTest::qWait(1300);
    EXPECT_EQ(address(), "http://h/ks?function=isNaN") << "the page stays until a new word is selected";
    CExpressionDLG::SetHelpProxySource(nullptr);
    dialog->OnCancel();
}

// The buttons follow the bottom edge: a taller dialog grows the script, not under its buttons.
TEST_F(ExpressionDialog, ATallerDialogKeepsItsButtonsBelowTheScript) {
    auto dialog = open(expression(), u"1");
    dialog->show();
    QCoreApplication::processEvents();
    QWidget* ok = dialog->GetDlgItem(CQuillonBaseDlg::IDOK);
    const int okBefore = ok->y();
    // Both sides grow, but the expected shift of OK is the 120 of the height alone.
    dialog->resize(dialog->width() + 50, dialog->height() + 120);
    QCoreApplication::processEvents();
    EXPECT_EQ(ok->y(), okBefore + 120);
    EXPECT_LT(dialog->GetTabs()->geometry().bottom(), ok->y());
    dialog->OnCancel();
}

}  // namespace
}  // namespace DocumentTest
