// The component definition editor offscreen over a real protocol document: the interface grid's
// commands with the real define-parameter dialog, the builder page's buttons, and the view's
// opening of the editor with its undo step and Cancel.
#include <functional>
#include <optional>
#include <vector>
#include <string>

#include <QtCore/QTimer>
#include <QtGui/QMouseEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTreeView>

#include "appframe/CommandTable.h"
#include "appframeTestSupport/MessageBoxAnswers.h"
#include "browser/ui/DefineParameterDlg.h"
#include "definitions/ui/LinkDialogs.h"
#include "zqbaseclient/ParameterUtils.h"
#include "dialogs/ui/RenameDlg.h"
#include "browser/ui/InterfaceBuilder.h"
#include "browser/ui/InterfaceEditor.h"
#include "browser/ui/InterfacePropertyGrid.h"
#include "browser/ui/MultiImageStatic.h"
#include "browser/ui/ParamDefPages.h"
#include "browser/ui/PropPageDataTypes.h"
#include "browser/ui/PropPageIcons.h"
#include "browser/ui/PropPagePromote.h"
#include "nodes/ui/ProtocolNode.h"
#include "browser/ui/PropPageResults.h"
#include "core/model/UserPreferences.h"
#include "dialogs/ui/MessageBoxWithCheck.h"
#include "dialogs/ui/PromoteParameterDlg.h"
#include "dialogs/tests/DialogDriver.h"
#include "grids/model/WSResultSpecGUI.h"
#include "grids/ui/LinkGridNode.h"
#include "lists/ui/WebExportsListCtrl.h"
#include "dialogs/ui/MultiSelectDlg.h"
#include "nodes/ui/DiagramLinks.h"
#include "browser/ui/PurposeDescriptionPage.h"
#include "definitions/model/InterfaceEditorRules.h"
#include "definitions/ui/PropSheetResize.h"
#include "document/tests/DocumentFixture.h"
#include "document/ui/ProtocolHistory.h"
#include "editors/tests/LibraryServer.h"
#include "editors/ui/ViewHTML.h"
#include "grids/tests/ParameterFixtures.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/iParameter.h"
#include "shell/tests/LoggedOnPrimary.h"
#include "zqParser/Parameter.h"

namespace DocumentTest {
namespace {

using ifacerules::kModeParameters;
using ifacerules::kModeImplementation;
using ifacerules::kModeRuntime;
using ifacerules::kPageParameters;
using ifacerules::kAdd;
using ifacerules::kEdit;
using ifacerules::kCopy;
using ifacerules::kPaste;
using ifacerules::kDelete;
using ifacerules::kPromote;
using ifacerules::kUnpromote;
using ifacerules::kAddAlias;
using ifacerules::kRemoveAlias;
using ifacerules::kMove;
using ifacerules::kToggleHidden;
using ifacerules::kLink;

// Gives UTF-8 text, so that a failed comparison prints readable strings.
std::string ifaceTestText(const QString& text) { return text.toStdString(); }

// What the define-parameter dialog does when it comes up modally: a new name (empty: kept), a type
// (empty: kept), then OK or Cancel.
struct DialogAnswer {
    QString name;
    QString type;
    bool ok = true;
};

// The zero timer fires inside the dialog's own event loop, since the command that opens the dialog
// does not return until it is closed. So this has to be called first and the command after it.
// answer is copied into the timer, but shown is kept by reference and must live until the timer
// has fired. With another dialog up, or none, nothing is touched and shown stays as it was.
void answerDefineParameterDialog(const DialogAnswer& answer, bool& shown) {
    QTimer::singleShot(0, [answer, &shown] {
        auto* dialog = qobject_cast<CDefineParameterDlg*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            return;
        }
        shown = true;
        if (!answer.name.isEmpty()) {
            dialog->DefinitionPage()->NameEdit()->setText(answer.name);
        }
        if (!answer.type.isEmpty()) {
            dialog->DefinitionPage()->TypeCombo()->setCurrentText(answer.type);
        }
        if (answer.ok) {
            dialog->OnOK();
        } else {
            dialog->OnCancel();
        }
    });
}

// Answers each rename dialog that comes up, in turn: a name and how it is given ("ok", "all" for
// "Rename All", "cancel"); once the answers are spent a dialog is cancelled. Keeps what each asked.
class RenameAnswers {
public:
    // how is compared as text: "all" and "ok" are known, and anything else cancels.
    struct Answer {
        QString name;
        const char* how;
    };
    // Polls every 10 ms. The timer keeps firing while a modal dialog runs its own event loop,
    // which is how one object can answer several dialogs opened by a single command. The lambda
    // holds this, and the connection ends with m_timer, so the object answers until it leaves its
    // scope. Tests put it in a block where a later dialog is to meet other answers.
    explicit RenameAnswers(std::vector<Answer> answers) : m_answers(std::move(answers)) {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { answerOne(); });
        m_timer.start(10);
    }
    // One entry per dialog answered, in order; renameAllShown uses the same indexes.
    std::vector<std::string> prompts;
    std::vector<bool> renameAllShown;

private:
    void answerOne() {
        auto* dialog = qobject_cast<CRenameDlg*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            return;
        }
        // The first label found in the dialog is taken for its prompt. It is read, like the state
        // of the Rename All button, before the answer closes the dialog.
        auto* prompt = dialog->findChild<QLabel*>();
        prompts.push_back(prompt != nullptr ? prompt->text().toStdString() : std::string());
        QWidget* all = dialog->GetDlgItem(CRenameDlg::IDC_RENAME_ALL);
        renameAllShown.push_back(all != nullptr && all->isVisible());
        // An empty list of answers therefore cancels the first dialog, while what it asked is
        // already recorded above.
        if (m_next >= m_answers.size()) {
            dialog->OnCancel();
            return;
        }
        const Answer answer = m_answers[m_next++];
        static_cast<QLineEdit*>(dialog->GetDlgItem(CRenameDlg::IDC_NAME))->setText(answer.name);
        if (std::string(answer.how) == "all") {
            dialog->OnRenameAll();
        } else if (std::string(answer.how) == "ok") {
            dialog->OnOK();
        } else {
            dialog->OnCancel();
        }
    }

    std::vector<Answer> m_answers;
    std::size_t m_next = 0;
    QTimer m_timer;
};

// Component "A" with "Rows", the group "Group" of "G1" and "G2", the implementation parameter
// "Impl" and the runtime parameter "RunToCompletion", in a protocol document.
class InterfaceEditorTest : public DocumentFixture {
protected:
    // Sets up the services first, then the components, then the document over them. The parameters
    // are declared in the order that names() and the grids are checked against: Rows, Group, G1,
    // G2, Impl, RunToCompletion. A parameter that a test declares later stands after these.
    InterfaceEditorTest() {
        // The rows' filter asks of the primary server; copies go to the program's clipboard.
        utilities.connection = &facts;
        utilities.clipboard = &clipboard;
        utilities.messageBox = &warnings;
        scope = std::make_unique<ParameterUtil::ScopedServices>(utilities);
        auto protocol = newProtocol(u"Iface", VLT_ProtocolNode);
        auto* list = static_cast<kestrel::iProtocolInfo*>(protocol->findAs(kestrel::iProtocolInfo::Tag()));
        auto member = newComponent(u"A");
        member->setLocalID(0);
        declare(member.get(), u"Rows", 0);
        declare(member.get(), u"Group", 0);
        declare(member.get(), u"G1", 0);
        declare(member.get(), u"G2", 0);
        declare(member.get(), u"Impl", 1);
        // Declared just as Rows is, with the same type, flags and state, yet the tests find it on
        // the Runtime tab, so its name is what sets it apart. Keep the name when changing the
        // fixture.
        declare(member.get(), u"RunToCompletion", 0);
        // Membership is given by name. Group keeps the plain StringType that declare() sets, and a
        // test that needs the group type sets it itself.
        groupOf(member.get(), u"Group")->addMember(u"G1");
        groupOf(member.get(), u"Group")->addMember(u"G2");
        groupOf(member.get(), u"Group")->setExpanded(true);
        list->addComponent(member.get(), false);
        // "B" takes A's pass port on its input.
        auto second = newComponent(u"B");
        second->setLocalID(1);
        list->addComponent(second.get(), false);
        // The first two numbers are the local IDs set above, A's 0 and B's 1. The last is the
        // port, where 0 is the input, 1 pass and 2 fail.
        list->connectComponents(0, 1, 1);
        doc = newDocument();
        // EXPECT and not ASSERT: an ASSERT returns from its function, which GoogleTest does not
        // allow in a constructor.
        EXPECT_TRUE(doc->SetProtocolNode(protocol.get(), services.connection.get()));
        doc->GetView()->DrawProtocol(true, false);
        view = doc->GetView();
        view->InstallCommands(commands);
        a = node(doc, u"A");
        b = node(doc, u"B");
        // Cleared after the loading and drawing, so that a later isModified() tells of the test's
        // own edits.
        doc->SetModifiedFlag(false);
    }
    // The opener is static and outlives the fixture, while the tests' lambdas refer to their own
    // locals. Unsetting it here keeps a later test from calling into a finished one.
    ~InterfaceEditorTest() override { CWyvNetView::SetInterfaceEditorOpener(nullptr); }

    // setFlags replaces the whole set, so the parameter is visible and nothing else. userImpl 1
    // puts it on the Implementation tab and 0 leaves it off. No value is set here, so tests that
    // compare values first note the one they find.
    static void declare(kestrel::iComponentInfo* component, const char16_t* name, int userImpl) {
        auto* parameters = static_cast<kestrel::iParameterCollection*>(
            component->getParameterValues()->findAs(kestrel::iParameterCollection::Tag()));
        kestrel::iParameter* parameter = parameters->declare(name);
        parameter->setType(u"StringType");
        parameter->setFlags(CParameter::FLAG_VISIBLE);
        parameter->setUserImpl(static_cast<kestrel::UserImplState>(userImpl));
    }
    // The name must be declared already: the result of find is used unchecked, here and in
    // flagsOf().
    static kestrel::iGroupParameter* groupOf(kestrel::iComponentInfo* component, const char16_t* name) {
        kestrel::iProperty* property = component->getParameterValues()->find(name);
        return static_cast<kestrel::iGroupParameter*>(property->findAs(kestrel::iGroupParameter::Tag()));
    }
    kestrel::iPropertyCollection* parameters() const { return a->GetComponentInfo()->getParameterValues(); }
    int flagsOf(const char16_t* name) const {
        return static_cast<kestrel::iParameter*>(parameters()->find(name)->findAs(kestrel::iParameter::Tag()))->getFlags();
    }
    // The order is the collection's own, so one comparison checks both which parameters exist and
    // where they stand. The parameters of all tabs are listed, unlike RowCaptions(), which gives
    // the rows of one tab.
    std::string names() const {
        std::string out;
        // The component's own settings ("ComponentIcon" and the like) are left out.
        for (std::uint32_t i = 0; i < parameters()->getSize(); ++i) {
            const std::string name = narrow(kestrel::WideString(parameters()->get(i)->getName()));
            if (name.rfind("Component", 0) != 0) {
                out += (out.empty() ? "" : ",") + name;
            }
        }
        return out;
    }
    // A builder page of the mode over component A, shown.
    std::unique_ptr<CInterfaceBuilder> page(int mode) {
        // A page on its own, without the editor and its sheet around it. The grid is told which
        // tab it stands for before it gets the component, and the controls are created last. The
        // page edits the component directly, so names() sees a change at once. Two pages over A
        // share its parameters, but each keeps its own rows until LoadGrid().
        auto made = std::make_unique<CInterfaceBuilder>(nullptr, mode);
        made->Grid()->SetImplementationGrid(mode == kModeImplementation);
        made->Grid()->SetRuntimeGrid(mode == kModeRuntime);
        made->SetComponent(a->GetComponentInfo(), parameters());
        made->resize(500, 400);
        made->EnsureCreated();
        return made;
    }
    // The editor as the program opens it, on the node, driven by body while it is up.
    void openEditor(CLinkNode* on, int context, std::function<void(CInterfaceEditor&)> body) {
        // Plays the program's part: creates the editor, lets body act as the user, then reports
        // the outcome through settle. body is copied into the opener, since the opener stays
        // installed after this call. An ASSERT that fails in body returns from body alone, so the
        // editor is still closed and settled.
        CWyvNetView::SetInterfaceEditorOpener([body](CWyvNetView&, CLinkNode& target, int mode, const kestrel::WideString& select,
                                                     const CWyvNetView::InterfaceEditorSettle& settle) {
            CWyvNetView::InterfaceEditorAnswer answer;
            CInterfaceEditor editor(nullptr, target, mode, false);
            editor.SetSelectName(select);
            EXPECT_TRUE(editor.Create());
            body(editor);
            // body has to end with OnOK() or OnCancel(), whose result decides here. Promotions
            // still waiting are written on OK alone, and the edits made outside the node are taken
            // after that and handed over in the answer. After Cancel answer.outside stays as it
            // was made.
            answer.accepted = editor.result() == CQuillonBaseDlg::IDOK;
            if (answer.accepted) {
                editor.WritePromoted();
                answer.outside = editor.TakeOutsideEdits();
            }
            // The highlight on an inner component is taken off whatever the outcome, before the
            // snapshot is fetched. settle comes last, when the editor is closed already.
            editor.ResetPromoteHighlights();
            answer.before = editor.GetNodeSnapshot();
            editor.close();
            settle(answer);
        });
        // InterfaceBuilder works on the hooked node, so that is set first. context picks the page
        // the editor opens on: 1 Parameters, 2 Help Text, 4 Results, 5 Ports and Icon.
        view->SetHookedNode(on);
        view->InterfaceBuilder(context, kestrel::WideString(u""));
    }

    // The name of the document's latest undo step. owner is there because the call needs it and is
    // not looked at.
    std::string lastStep() const {
        kestrel::WideString name;
        CWyvNetDoc* owner = nullptr;
        doc->GetTopCommand(name, false, owner);
        return narrow(name);
    }

    gridtest::ScriptedConnectionFacts facts;
    gridtest::ClipboardOwner clipboard;
    gridtest::ScriptedMessageBox warnings;
    ParameterUtilServices utilities;
    // Members are destroyed in reverse order, so scope goes before utilities and before the three
    // objects that utilities points to. Keep it declared after them.
    std::unique_ptr<ParameterUtil::ScopedServices> scope;
    appframe::CommandTable commands;
    CWyvNetDoc* doc = nullptr;
    CWyvNetView* view = nullptr;
    // Nodes of doc, looked up by name in the constructor and not owned here.
    CLinkNode* a = nullptr;
    CLinkNode* b = nullptr;
};

// RowCaptions() lists the rows flat, from top to bottom, so the nesting is checked apart through
// parentItem(). A fresh page is made per tab over the same component.
TEST_F(InterfaceEditorTest, EachTabShowsItsOwnParametersWithMembersBelowTheirGroup) {
    const struct {
        int mode;
        const char* rows;
    } cases[] = {{kModeParameters, "Rows,Group,G1,G2"}, {kModeImplementation, "Impl"}, {kModeRuntime, "RunToCompletion"}};
    for (const auto& c : cases) {
        auto shown = page(c.mode);
        EXPECT_EQ(ifaceTestText(shown->Grid()->RowCaptions().join(',')), c.rows) << c.mode;
    }
    auto parametersPage = page(kModeParameters);
    grids::PropertyGridItem* g1 = parametersPage->Grid()->findItem(QStringLiteral("G1"));
    ASSERT_NE(g1, nullptr);
    ASSERT_NE(g1->parentItem(), nullptr);
    EXPECT_EQ(ifaceTestText(g1->parentItem()->caption()), "Group");
}

// With a group selected the new parameter goes behind the group's last member and joins the group.
// G2 is the last member, so Limit lands between G2 and Impl in the component and below Group in
// the grid.
TEST_F(InterfaceEditorTest, AddWithAGroupSelectedPlacesTheNewParameterAfterTheGroupsLastMember) {
    auto shown = page(kModeParameters);
    ASSERT_TRUE(shown->Grid()->SelectCaption(QStringLiteral("Group")));
    bool asked = false;
    answerDefineParameterDialog({QStringLiteral("Limit"), QString(), true}, asked);
    shown->OnCommand(kAdd);
    EXPECT_TRUE(asked);
    EXPECT_EQ(names(), "Rows,Group,G1,G2,Limit,Impl,RunToCompletion");
    EXPECT_TRUE(groupOf(a->GetComponentInfo(), u"Group")->isMember(u"Limit"));
    EXPECT_EQ(ifaceTestText(shown->Grid()->selectedItem()->caption()), "Limit");
    EXPECT_EQ(ifaceTestText(shown->Grid()->findItem(QStringLiteral("Limit"))->parentItem()->caption()), "Group");
}

// Once with a new name typed before Cancel and once with Cancel alone. Whatever was added while
// the dialog was up must be gone from the component and from the grid alike.
TEST_F(InterfaceEditorTest, CancelAfterRenamingTheNewParameterLeavesNoParameterBehind) {
    auto shown = page(kModeParameters);
    const std::string before = names();
    for (const DialogAnswer& answer : {DialogAnswer{QStringLiteral("Renamed"), QString(), false}, DialogAnswer{QString(), QString(), false}}) {
        bool asked = false;
        answerDefineParameterDialog(answer, asked);
        shown->OnCommand(kAdd);
        // Needed beside the checks for unchanged names, which would also pass if the command did
        // nothing and no dialog came up.
        EXPECT_TRUE(asked);
        EXPECT_EQ(names(), before) << ifaceTestText(answer.name);
        EXPECT_EQ(ifaceTestText(shown->Grid()->RowCaptions().join(',')), "Rows,Group,G1,G2");
    }
}

TEST_F(InterfaceEditorTest, EditRenamesAMemberInItsGroupAndCancelLeavesTheComponentAlone) {
    auto shown = page(kModeParameters);
    const std::string before = names();
    // Cancel runs first, as it must leave G1 in place for the second pass to select. After OK the
    // new name stands where G1 stood, and the group lists First in place of G1.
    for (const bool ok : {false, true}) {
        ASSERT_TRUE(shown->Grid()->SelectCaption(QStringLiteral("G1")));
        bool asked = false;
        answerDefineParameterDialog({QStringLiteral("First"), QString(), ok}, asked);
        shown->OnCommand(kEdit);
        EXPECT_TRUE(asked);
        if (!ok) {
            EXPECT_EQ(names(), before) << "the dialog edits a copy";
        }
    }
    EXPECT_EQ(names(), "Rows,Group,First,G2,Impl,RunToCompletion");
    EXPECT_TRUE(groupOf(a->GetComponentInfo(), u"Group")->isMember(u"First"));
    EXPECT_FALSE(groupOf(a->GetComponentInfo(), u"Group")->isMember(u"G1"));
    EXPECT_EQ(ifaceTestText(shown->Grid()->findItem(QStringLiteral("First"))->parentItem()->caption()), "Group");
}

// The members go with their group, so no row is left after the deleted one and the selection falls
// back to Rows. Impl and RunToCompletion sit on other tabs and stay.
TEST_F(InterfaceEditorTest, DeletingAGroupDeletesItsMembersAndSelectsTheRowBeforeWhenItWasLast) {
    auto shown = page(kModeParameters);
    ASSERT_TRUE(shown->Grid()->SelectCaption(QStringLiteral("Group")));
    shown->OnCommand(kDelete);
    EXPECT_EQ(names(), "Rows,Impl,RunToCompletion");
    EXPECT_EQ(ifaceTestText(shown->Grid()->RowCaptions().join(',')), "Rows");
    ASSERT_NE(shown->Grid()->selectedItem(), nullptr);
    EXPECT_EQ(ifaceTestText(shown->Grid()->selectedItem()->caption()), "Rows");
}

// The tool buttons show pictures, not letters: each has an icon and its name for a screen reader;
// a button with a key names it in its tooltip, and the key does in the grid what the button does.
TEST_F(InterfaceEditorTest, TheToolButtonsShowIconsAndTheirKeysWorkInTheGrid) {
    auto shown = page(kModeParameters);
    // Two tooltips depend on the row and the tab: the last button says Hide while the selected
    // parameter is visible, and Move names the tab the parameter would go to. UpdateButtons()
    // brings them in line with the selection.
    ASSERT_TRUE(shown->Grid()->SelectCaption(QStringLiteral("Group")));
    shown->UpdateButtons();
    const struct {
        int id;
        const char* name;
        const char* tip;
    } buttons[] = {
        {kAdd, "Add Parameter", "Add Parameter (Ins)"},
        {kEdit, "Edit Parameter", "Edit Parameter"},
        {kCopy, "Copy Parameter", "Copy Parameter (Ctrl+C)"},
        {kPaste, "Paste Parameter", "Paste Parameter (Ctrl+V)"},
        {kDelete, "Delete Parameter", "Delete Parameter (Del)"},
        {kPromote, "Promote Parameter", "Promote Parameter"},
        {kUnpromote, "Unpromote Parameter", "Unpromote Parameter"},
        {kAddAlias, "Add Alias", "Add Alias"},
        {kRemoveAlias, "Remove Alias", "Remove Alias"},
        {kMove, "Move between tabs", "Move to Implementation Tab"},
        {kToggleHidden, "Toggle Hidden", "Hide parameter in interface"},
    };
    for (const auto& row : buttons) {
        SCOPED_TRACE(row.name);
        QToolButton* button = shown->Button(row.id);
        ASSERT_NE(button, nullptr);
        EXPECT_FALSE(button->icon().isNull());
        EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
        EXPECT_EQ(ifaceTestText(button->accessibleName()), row.name);
        EXPECT_EQ(ifaceTestText(button->toolTip()), row.tip);
    }

    QWidget* rows = shown->Grid()->view();
    ASSERT_TRUE(shown->Grid()->SelectCaption(QStringLiteral("Rows")));
    QTest::keyClick(rows, Qt::Key_Delete);
    EXPECT_EQ(names(), "Group,G1,G2,Impl,RunToCompletion") << "Delete deletes the selected parameter";
    const std::string before = names();
    // Closes the dialog that Insert opens. The key click does not return while that modal dialog
    // is up, so without this timer the test would hang.
    QTimer::singleShot(0, [] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            dialog->reject();
        }
    });
    QTest::keyClick(rows, Qt::Key_Insert);
    EXPECT_EQ(names(), before) << "Insert opens the new parameter's dialog, which was cancelled";
}

// The flag is set on the group and on its two members, and Rows outside the group is left alone.
// The tooltip names what the next press would do, so it turns from Hide to Show once the selected
// group is hidden. The test makes no UpdateButtons() call after the command, so the command itself
// has to refresh the button.
TEST_F(InterfaceEditorTest, HidingAGroupHidesItsMembersAndTheToggleButtonSaysWhatItWillDo) {
    auto shown = page(kModeParameters);
    ASSERT_TRUE(shown->Grid()->SelectCaption(QStringLiteral("Group")));
    shown->UpdateButtons();
    EXPECT_EQ(ifaceTestText(shown->Button(kToggleHidden)->toolTip()), "Hide parameter in interface");
    shown->OnCommand(kToggleHidden);
    for (const char16_t* name : {u"Group", u"G1", u"G2"}) {
        EXPECT_NE(flagsOf(name) & CParameter::FLAG_HIDDEN, 0) << narrow(kestrel::WideString(name));
    }
    EXPECT_EQ(flagsOf(u"Rows") & CParameter::FLAG_HIDDEN, 0);
    EXPECT_EQ(ifaceTestText(shown->Grid()->RowCaptions().join(',')), "Rows,Group,G1,G2") << "hidden rows stay on their tab";
    EXPECT_EQ(ifaceTestText(shown->Button(kToggleHidden)->toolTip()), "Show parameter in interface");
}

TEST_F(InterfaceEditorTest, MovingAParameterToTheImplementationTabTakesItOutOfItsGroup) {
    auto parametersPage = page(kModeParameters);
    auto implementationPage = page(kModeImplementation);
    ASSERT_TRUE(parametersPage->Grid()->SelectCaption(QStringLiteral("G2")));
    parametersPage->OnCommand(kMove);
    // This page reads its rows again, as the move was made on the other one. G2 comes before Impl
    // here, just as it does among the component's parameters.
    implementationPage->Grid()->LoadGrid();
    EXPECT_EQ(ifaceTestText(parametersPage->Grid()->RowCaptions().join(',')), "Rows,Group,G1");
    EXPECT_EQ(ifaceTestText(implementationPage->Grid()->RowCaptions().join(',')), "G2,Impl");
    EXPECT_FALSE(groupOf(a->GetComponentInfo(), u"Group")->isMember(u"G2"));
    EXPECT_EQ(ifaceTestText(parametersPage->Grid()->selectedItem()->caption()), "G1") << "the row before takes the selection";
    ASSERT_TRUE(implementationPage->Grid()->SelectCaption(QStringLiteral("Impl")));
    implementationPage->UpdateButtons();
    EXPECT_EQ(ifaceTestText(implementationPage->Button(kMove)->toolTip()), "Move to Parameters Tab");
}

// The raw value keeps a reference as it is written, such as $(Count), which is what the alias test
// looks for. The parameter must exist; valueOf() below also copes with a missing one.
std::string valueText(kestrel::iPropertyCollection* collection, const char16_t* name) {
    kestrel::WideString text;
    collection->find(name)->getRawValue().getString(text);
    return narrow(text);
}

// The alias takes the parameter's place and the parameter steps behind it: Count appears first on
// the Parameters tab, while Rows moves to the Implementation tab with the value $(Count). Removing
// the alias from Rows deletes Count and puts Rows back in first place.
TEST_F(InterfaceEditorTest, AddAliasPutsTheNameOnTheImplementationTabAndRemoveAliasBringsItBack) {
    auto parametersPage = page(kModeParameters);
    auto implementationPage = page(kModeImplementation);
    ASSERT_TRUE(parametersPage->Grid()->SelectCaption(QStringLiteral("Rows")));
    parametersPage->UpdateButtons();
    ASSERT_TRUE(parametersPage->Button(kAddAlias)->isEnabled());
    {
        RenameAnswers answers({{QStringLiteral("Count"), "ok"}});
        parametersPage->OnCommand(kAddAlias);
        ASSERT_EQ(answers.prompts.size(), 1u);
        EXPECT_EQ(answers.prompts[0], "Enter an alias.");
    }
    implementationPage->Grid()->LoadGrid();
    EXPECT_EQ(ifaceTestText(parametersPage->Grid()->RowCaptions().join(',')), "Count,Group,G1,G2");
    EXPECT_EQ(ifaceTestText(implementationPage->Grid()->RowCaptions().join(QLatin1Char(','))), "Impl,Rows");
    EXPECT_EQ(valueText(parameters(), u"Rows"), "$(Count)");
    ASSERT_TRUE(implementationPage->Grid()->SelectCaption(QStringLiteral("Rows")));
    implementationPage->UpdateButtons();
    // Rows already stands behind an alias, so the two alias buttons trade places: Add is off and
    // Remove is on.
    EXPECT_FALSE(implementationPage->Button(kAddAlias)->isEnabled());
    ASSERT_TRUE(implementationPage->Button(kRemoveAlias)->isEnabled());
    implementationPage->OnCommand(kRemoveAlias);
    parametersPage->Grid()->LoadGrid();
    EXPECT_EQ(parameters()->find(u"Count"), nullptr);
    EXPECT_EQ(ifaceTestText(parametersPage->Grid()->RowCaptions().join(',')), "Rows,Group,G1,G2");
    EXPECT_EQ(ifaceTestText(implementationPage->Grid()->RowCaptions().join(',')), "Impl");
}

// Copying Group takes G1 and G2 along, so pasting it back makes three clashes. Cancelling the
// first question gives up the paste as a whole, which is why just one prompt is counted there.
// With Other, O1 and O2 each name is asked for once, and the pasted group refers to its members by
// their new names.
TEST_F(InterfaceEditorTest, PastingIntoClashingNamesAsksPerClashAndCancelPastesNothing) {
    auto shown = page(kModeParameters);
    ASSERT_TRUE(shown->Grid()->SelectCaption(QStringLiteral("Group")));
    shown->OnCommand(kCopy);
    shown->UpdateButtons();
    EXPECT_TRUE(shown->Button(kPaste)->isEnabled());
    const std::string before = names();
    {
        RenameAnswers answers({});
        shown->OnCommand(kPaste);
        ASSERT_EQ(answers.prompts.size(), 1u);
        EXPECT_EQ(answers.prompts[0],
                  "\"Group\" already exists. Please provide a new name, or press Cancel to cancel the entire paste operation.");
        EXPECT_TRUE(answers.renameAllShown[0]) << "a group with members is more than one parameter";
    }
    EXPECT_EQ(names(), before) << "Cancel pastes nothing";
    {
        RenameAnswers answers({{QStringLiteral("Other"), "ok"}, {QStringLiteral("O1"), "ok"}, {QStringLiteral("O2"), "ok"}});
        shown->OnCommand(kPaste);
        EXPECT_EQ(answers.prompts.size(), 3u) << "one question per clash";
    }
    EXPECT_NE(parameters()->find(u"Other"), nullptr);
    EXPECT_TRUE(groupOf(a->GetComponentInfo(), u"Other")->isMember(u"O1"));
    EXPECT_TRUE(groupOf(a->GetComponentInfo(), u"Other")->isMember(u"O2"));

    ASSERT_TRUE(shown->Grid()->SelectCaption(QStringLiteral("Rows")));
    shown->OnCommand(kCopy);
    RenameAnswers single({{QStringLiteral("Rows 2"), "ok"}});
    shown->OnCommand(kPaste);
    ASSERT_EQ(single.renameAllShown.size(), 1u);
    EXPECT_FALSE(single.renameAllShown[0]) << "one parameter: no Rename All";
    EXPECT_NE(parameters()->find(u"Rows 2"), nullptr);
}

// A drag of a row as the mouse makes it, on the grid's viewport: press, moves with the button held
// (the first after the drag delay unless quick), release.
class RowDrag {
public:
    // Presses in the middle of the row. The row has to be on screen, so tests show the page first;
    // an item without a rectangle fails here. Pending events are run before the first move can
    // come.
    RowDrag(CInterfacePropertyGrid& grid, const QString& caption) : m_grid(grid), m_viewport(grid.view()->viewport()) {
        const QRect rect = grid.itemRect(grid.findItem(caption));
        EXPECT_FALSE(rect.isEmpty()) << caption.toStdString() << " is shown";
        send(QEvent::MouseButtonPress, rect.center(), Qt::LeftButton, Qt::LeftButton);
        QApplication::processEvents();
    }
    // The wait comes once, before the first move that is not quick, and outlasts the grid's delay;
    // later moves of the same drag follow at once. A quick move falls within the delay, so the
    // grid must not take it for a drag.
    void moveTo(QPoint point, bool quick = false) {
        if (!quick && !m_waited) {
            QTest::qWait(350);
            m_waited = true;
        }
        send(QEvent::MouseMove, point, Qt::NoButton, Qt::LeftButton);
    }
    void release(QPoint point) { send(QEvent::MouseButtonRelease, point, Qt::LeftButton, Qt::NoButton); }
    // The middle of a group's row means into the group, the top edge of a row means in front of
    // it. The rectangle is asked for at each call, as rows can shift, and must not be empty.
    QPoint middleOf(const QString& caption, int x = 60) const { return {x, shownRect(caption).center().y()}; }
    QPoint topEdgeOf(const QString& caption, int x = 60) const { return {x, shownRect(caption).top() + 1}; }

private:
    QRect shownRect(const QString& caption) const {
        const QRect rect = m_grid.itemRect(m_grid.findItem(caption));
        EXPECT_FALSE(rect.isEmpty()) << caption.toStdString() << " is shown";
        return rect;
    }
    // sendEvent delivers the event before it returns, so a test can look at the grid right after.
    // Qt tells the button that changed from those held: a press has the left one as both, a move
    // has none changed and the left held, a release has the left changed and none held.
    void send(QEvent::Type type, QPoint point, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(type, point, m_viewport->mapToGlobal(point), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(m_viewport, &event);
    }
    // The drag refers to the page's grid, so the page has to outlive it.
    CInterfacePropertyGrid& m_grid;
    QWidget* m_viewport;
    bool m_waited = false;
};

// Two drags that must change nothing. The first moves before the delay is over and does not count
// as a drag. The second is a real one, but dropping Group on G1 would put the group inside itself,
// so the mark says not allowed and the release has no effect.
TEST_F(InterfaceEditorTest, AQuickMoveStartsNoDragAndAGroupIsNotDroppedOnItsOwnMember) {
    auto shown = page(kModeParameters);
    shown->show();
    CInterfacePropertyGrid& grid = *shown->Grid();
    const std::string before = names();
    {
        RowDrag drag(grid, QStringLiteral("Rows"));
        drag.moveTo(drag.middleOf(QStringLiteral("G2")), true);
        EXPECT_FALSE(grid.isRowDragging()) << "within the delay";
        drag.release(drag.middleOf(QStringLiteral("G2")));
    }
    EXPECT_EQ(names(), before);
    {
        RowDrag drag(grid, QStringLiteral("Group"));
        drag.moveTo(drag.middleOf(QStringLiteral("G1")));
        EXPECT_TRUE(grid.isRowDragging());
        EXPECT_FALSE(grid.rowDropMark().allowed) << "into its own member";
        drag.release(drag.middleOf(QStringLiteral("G1")));
    }
    EXPECT_EQ(names(), before);
    EXPECT_EQ(ifaceTestText(grid.RowCaptions().join(',')), "Rows,Group,G1,G2");
}

// The top edge of the first row is the one place in front of all others. G2 leaves Group on the
// way there: its new parent row is a category and not a group, which is how the grid shows the top
// level.
TEST_F(InterfaceEditorTest, TheFirstRowsTopEdgeMakesTheRowFirstAndOutOfItsGroup) {
    auto shown = page(kModeParameters);
    shown->show();
    CInterfacePropertyGrid& grid = *shown->Grid();
    RowDrag drag(grid, QStringLiteral("G2"));
    drag.moveTo(drag.topEdgeOf(QStringLiteral("Rows")));
    EXPECT_TRUE(grid.rowDropMark().allowed);
    EXPECT_GE(grid.rowDropMark().lineY, 0) << "a line shows where it goes";
    drag.release(drag.topEdgeOf(QStringLiteral("Rows")));
    EXPECT_EQ(ifaceTestText(grid.RowCaptions().join(',')), "G2,Rows,Group,G1");
    EXPECT_EQ(names(), "G2,Rows,Group,G1,Impl,RunToCompletion") << "the parameters follow the rows";
    EXPECT_FALSE(groupOf(a->GetComponentInfo(), u"Group")->isMember(u"G2"));
    ASSERT_NE(grid.findItem(QStringLiteral("G2"))->parentItem(), nullptr);
    EXPECT_TRUE(grid.findItem(QStringLiteral("G2"))->parentItem()->isCategory()) << "at the top level";
}

TEST_F(InterfaceEditorTest, ARowDroppedIntoACollapsedEmptyGroupBecomesItsChildAndTheGroupOpens) {
    // Declared after the fixture's parameters, so Empty starts in the seventh place, behind
    // RunToCompletion. It gets the group type on the next line and has no members yet.
    declare(a->GetComponentInfo(), u"Empty", 0);
    static_cast<kestrel::iParameter*>(parameters()->find(u"Empty")->findAs(kestrel::iParameter::Tag()))->setType(VLT_GroupType);
    auto shown = page(kModeParameters);
    shown->show();
    CInterfacePropertyGrid& grid = *shown->Grid();
    RowDrag drag(grid, QStringLiteral("Rows"));
    drag.moveTo(drag.middleOf(QStringLiteral("Empty")));
    EXPECT_TRUE(grid.rowDropMark().allowed);
    EXPECT_FALSE(grid.rowDropMark().highlight.isEmpty()) << "the group is highlighted";
    drag.release(drag.middleOf(QStringLiteral("Empty")));
    EXPECT_TRUE(groupOf(a->GetComponentInfo(), u"Empty")->isMember(u"Rows"));
    grids::PropertyGridItem* row = grid.findItem(QStringLiteral("Rows"));
    ASSERT_NE(row->parentItem(), nullptr);
    EXPECT_EQ(ifaceTestText(row->parentItem()->caption()), "Empty");
    EXPECT_TRUE(row->parentItem()->isExpanded());
    EXPECT_EQ(ifaceTestText(grid.RowCaptions().join(',')), "Group,G1,G2,Empty,Rows");
    // The tab's five parameters share out the places they held before, 1 to 4 and 7, in their new
    // order, while Impl keeps place 5 and RunToCompletion place 6. So Group, G1, G2 and Empty take
    // 1 to 4 and Rows takes 7.
    EXPECT_EQ(names(), "Group,G1,G2,Empty,Impl,RunToCompletion,Rows") << "in the places the tab's parameters held";
}

TEST_F(InterfaceEditorTest, EscEndsADragWithoutADrop) {
    auto shown = page(kModeParameters);
    shown->show();
    CInterfacePropertyGrid& grid = *shown->Grid();
    const std::string before = names();
    RowDrag drag(grid, QStringLiteral("Rows"));
    drag.moveTo(drag.middleOf(QStringLiteral("G2")));
    ASSERT_TRUE(grid.isRowDragging());
    // Esc is pressed with the button still down. The release that follows must find no drag to
    // finish.
    QTest::keyClick(grid.view(), Qt::Key_Escape);
    EXPECT_FALSE(grid.isRowDragging());
    drag.release(drag.middleOf(QStringLiteral("G2")));
    EXPECT_EQ(names(), before);
    EXPECT_FALSE(groupOf(a->GetComponentInfo(), u"Group")->isMember(u"Rows"));
}

// Linked promotion, the style in force without CopyStylePromotion: the parameter's type becomes a
// link to the parent, which is what isParentLinkType() looks for. The row is selected again and
// the buttons updated before they are read, and the parameter is looked up again after the
// unpromote.
TEST_F(InterfaceEditorTest, PromoteLinksTheParameterToTheProtocolAndUnpromoteUndoesIt) {
    openEditor(a, 1, [&](CInterfaceEditor& editor) {
        CInterfaceBuilder* parametersPage = editor.Builder(kPageParameters);
        ASSERT_TRUE(parametersPage->Grid()->SelectCaption(QStringLiteral("Rows")));
        parametersPage->UpdateButtons();
        ASSERT_TRUE(parametersPage->Button(kPromote)->isEnabled());
        EXPECT_FALSE(parametersPage->Button(kUnpromote)->isEnabled());
        // Stays empty when another dialog or none came up, so the title check below also tells
        // that it was the link dialog.
        std::string offered;
        QTimer::singleShot(0, [&offered] {
            auto* dialog = qobject_cast<CLinkParentParameterDlg*>(QApplication::activeModalWidget());
            if (dialog == nullptr) {
                return;
            }
            offered = dialog->windowTitle().toStdString();
            dialog->OnOK();
        });
        parametersPage->OnCommand(kPromote);
        EXPECT_EQ(offered, "Promote Parameter to Parent");
        auto* rows = static_cast<kestrel::iParameter*>(parameters()->find(u"Rows")->findAs(kestrel::iParameter::Tag()));
        EXPECT_TRUE(CParameterUtils::isParentLinkType(rows)) << narrow(kestrel::WideString(rows->getType()));
        ASSERT_TRUE(parametersPage->Grid()->SelectCaption(QStringLiteral("Rows")));
        parametersPage->UpdateButtons();
        EXPECT_FALSE(parametersPage->Button(kPromote)->isEnabled()) << "promoted already";
        ASSERT_TRUE(parametersPage->Button(kUnpromote)->isEnabled());
        parametersPage->OnCommand(kUnpromote);
        rows = static_cast<kestrel::iParameter*>(parameters()->find(u"Rows")->findAs(kestrel::iParameter::Tag()));
        EXPECT_FALSE(CParameterUtils::isParentLinkType(rows));
        editor.OnCancel();
    });
}

// OK checks the members of a series by name: Series 1 ends in a space and a number and passes,
// Wrong does not and is asked about. Yes goes back to the Parameters page with that row selected.
// No lets the same name through and closes the editor with IDOK.
TEST_F(InterfaceEditorTest, AMisnamedSeriesMemberAsksAndYesKeepsTheEditorOpenOnThatRow) {
    kestrel::iComponentInfo* component = a->GetComponentInfo();
    for (const char16_t* name : {u"Series", u"Series 1", u"Wrong"}) {
        declare(component, name, 0);
    }
    auto* series = static_cast<kestrel::iParameter*>(parameters()->find(u"Series")->findAs(kestrel::iParameter::Tag()));
    series->setType(VLT_GroupType);
    series->setFlags(CParameter::FLAG_VISIBLE | 4);
    groupOf(component, u"Series")->addMember(u"Series 1");
    groupOf(component, u"Series")->addMember(u"Wrong");
    groupOf(component, u"Series")->setExpanded(true);
    const std::string check =
        "Parameter \"Wrong\" is not a sequential group because it doesn't end with a space followed by a number.\n\n"
        "Would you like to fix this error?";
    openEditor(a, 1, [&](CInterfaceEditor& editor) {
        {
            // Covers the first press of OK alone; its block ends before the object with the other
            // answer is made.
            appframe::test::MessageBoxAnswers answers({{QMessageBox::Yes}});
            editor.OnOK();
            ASSERT_EQ(answers.asked().size(), 1u);
            EXPECT_EQ(answers.asked()[0].text.toStdString(), check);
        }
        EXPECT_TRUE(editor.isVisible()) << "Yes keeps the editor open";
        EXPECT_EQ(editor.Sheet()->GetActivePage(), editor.Page(kPageParameters));
        grids::PropertyGridItem* selected = editor.Builder(kPageParameters)->Grid()->selectedItem();
        ASSERT_NE(selected, nullptr);
        EXPECT_EQ(ifaceTestText(selected->caption()), "Wrong");
        appframe::test::MessageBoxAnswers answers({{QMessageBox::No}});
        editor.OnOK();
        EXPECT_EQ(editor.result(), CQuillonBaseDlg::IDOK) << "No saves as it is";
    });
}

TEST_F(InterfaceEditorTest, PortsAndIconShowsTheStoredTypesAndAClearedLinkedPortIsRefused) {
    kestrel::Array<kestrel::WideString> help;
    // Entry 3 holds the input port's types and entry 4 its comment; entries 5 and 7 hold the types
    // of pass and fail.
    for (const char16_t* entry : {u"", u"", u"", u"Generic Data", u"rows in", u"None", u"", u"None", u""}) {
        help.add(kestrel::WideString(entry));
    }
    b->SetStringArrayPropertyForSystem(VLT_ComponentHelp, help);
    ASSERT_NE(b->GetPort(0), nullptr);
    ASSERT_FALSE(b->GetPort(0)->GetLinks().empty()) << "A's pipe ends at B's input";
    std::vector<std::string> shownTypes;
    openEditor(b, 5, [&](CInterfaceEditor& editor) {
        CPropPageDataTypes* ports = editor.PortsPage();
        ASSERT_NE(ports, nullptr);
        EXPECT_EQ(editor.Sheet()->GetActivePage(), ports) << "context 5 opens on the ports";
        for (int port = 0; port < 3; ++port) {
            std::string listed;
            for (int i = 0; i < ports->TypeList(port)->count(); ++i) {
                listed += (i == 0 ? "" : ",") + ports->TypeList(port)->item(i)->text().toStdString();
            }
            shownTypes.push_back(listed);
        }
        EXPECT_EQ(ports->CommentEdit(0)->text().toStdString(), "rows in");
        // The input port's only type cleared in the data type dialog: its pipe keeps it.
        QTimer::singleShot(0, [] {
            // All ticks off means no type at all, which would switch the input port off. The list
            // on the page is emptied, but a pipe ends at the port, so the page answers with a
            // message. The port itself is checked after Cancel.
            if (auto* dialog = qobject_cast<CMultiSelectDlg*>(QApplication::activeModalWidget())) {
                dialog->SetAllTicks(false);
                dialog->OnOK();
            }
        });
        appframe::test::MessageBoxAnswers answers({{QMessageBox::Ok}});
        ports->TypesButton(0)->click();
        ASSERT_EQ(answers.asked().size(), 1u);
        EXPECT_EQ(answers.asked()[0].text.toStdString(),
                  "Unable to turn off the input port.  There are links connected to the port.");
        EXPECT_EQ(ports->TypeList(0)->count(), 0);
        editor.OnCancel();
    });
    ASSERT_EQ(shownTypes.size(), 3u);
    EXPECT_EQ(shownTypes[0], "Generic") << "\"Generic Data\" shows as \"Generic\"";
    // The expected text depends on whether B has its pass port: with one the stored "None" is
    // listed, without one the list is empty.
    const bool passActive = b->GetPort(1) != nullptr;
    EXPECT_EQ(shownTypes[1], passActive ? "None" : "") << "an active port stored \"None\" shows \"None\"";
    EXPECT_NE(b->GetPort(0), nullptr) << "Cancel: the port is there";
}

// The ports' pictures: beside the icon preview while the port is on (the input one reaching 4
// pixels under the preview's left edge, pass and fail under its right edge, fail below pass), and
// on each port's group its picture sitting on the frame line, also once the editor grows.
TEST_F(InterfaceEditorTest, PortsAndIconDrawsEachPortsPictureBesideThePreviewWhileThePortIsOn) {
    kestrel::Array<kestrel::WideString> help;
    for (const char16_t* entry : {u"", u"", u"", u"Generic", u"", u"Generic", u"", u"Generic", u""}) {
        help.add(kestrel::WideString(entry));
    }
    // All three ports get a type, so all three pictures are due.
    a->SetStringArrayPropertyForSystem(VLT_ComponentHelp, help);
    openEditor(a, 5, [&](CInterfaceEditor& editor) {
        CPropPageDataTypes* ports = editor.PortsPage();
        ASSERT_NE(ports, nullptr);
        editor.show();
        QApplication::processEvents();
        const QRect preview = ports->Preview()->geometry();
        ASSERT_EQ(preview.size(), QSize(60, 52));
        // The preview is 52 high, so its middle line is 26 below its top. A picture is 24 by 13:
        // the input and pass pictures cover centre - 6 to centre + 6, right on that line. The fail
        // picture starts at centre + 11, which leaves four rows free below pass. right() is the
        // last pixel inside the rectangle, hence the + 1 before stepping back 4 pixels.
        const int centre = preview.top() + 26;
        const struct {
            int left;
            int top;
            QRgb colour;  // of the pipe, at the picture's middle
        } expected[] = {{preview.left() - 24 + 4, centre - 6, qRgb(90, 90, 90)},
                        {preview.right() + 1 - 4, centre - 6, qRgb(0, 150, 0)},
                        {preview.right() + 1 - 4, centre + 13 - 2, qRgb(150, 0, 0)}};
        // Run before and after the resize. The picture's bottom edge has to lie between the
        // frame's top and the type list, which puts it on the frame without covering the list. The
        // list's position counts from its group, so it is mapped to the page, where the other
        // rectangles are measured.
        auto groupPicturesOnTheirFrames = [&] {
            for (int port = 0; port < 3; ++port) {
                QLabel* onGroup = ports->GroupPicture(port);
                auto* group = qobject_cast<QGroupBox*>(ports->TypeList(port)->parentWidget());
                ASSERT_NE(group, nullptr);
                EXPECT_TRUE(onGroup->isVisible()) << port;
                EXPECT_GT(onGroup->geometry().bottom(), group->geometry().top()) << port << ": on the frame line";
                EXPECT_LT(onGroup->geometry().bottom(), group->mapTo(ports, ports->TypeList(port)->pos()).y()) << port;
                EXPECT_GT(onGroup->geometry().left(), group->geometry().left() + 10) << port << ": after the caption";
            }
        };
        for (int port = 0; port < 3; ++port) {
            SCOPED_TRACE(port);
            QLabel* picture = ports->PortPicture(port);
            ASSERT_NE(picture, nullptr);
            EXPECT_TRUE(picture->isVisible()) << "the port is on";
            EXPECT_EQ(picture->geometry(), QRect(expected[port].left, expected[port].top, 24, 13));
            // Pixel 12, 6 is the middle of a 24 by 13 picture, where the pipe runs, and its colour
            // tells the three ports' pictures apart.
            EXPECT_EQ(picture->pixmap().toImage().pixel(12, 6), expected[port].colour);
            EXPECT_EQ(ports->GroupPicture(port)->pixmap().toImage().pixel(12, 6), expected[port].colour);
        }
        groupPicturesOnTheirFrames();
        editor.resize(editor.width() + 100, editor.height() + 100);
        QApplication::processEvents();
        dialogtest::saveShot(editor, "dialog-CInterfaceEditor-port-pictures");
        // The editor has been made 100 pixels larger each way. The preview and the pictures beside
        // it keep their places, while the pictures on the groups have to follow their frames.
        EXPECT_EQ(ports->Preview()->geometry(), preview);
        EXPECT_EQ(ports->PortPicture(2)->geometry().topLeft(), QPoint(expected[2].left, expected[2].top));
        groupPicturesOnTheirFrames();

        // No type for the input port (A's input has no pipe): its picture goes; a type brings it back.
        for (const bool tick : {false, true}) {
            QTimer::singleShot(0, [tick] {
                if (auto* dialog = qobject_cast<CMultiSelectDlg*>(QApplication::activeModalWidget())) {
                    // The first pass clears all ticks and the second sets them, so the second
                    // starts from a port that is off and has to bring its picture back.
                    dialog->SetAllTicks(tick);
                    dialog->OnOK();
                }
            });
            ports->TypesButton(0)->click();
            EXPECT_EQ(ports->PortPicture(0)->isVisible(), tick);
            kestrel::WideString types;
            // Starts as the wrong answer, so the check below fails if ExtractPortTypes() leaves it
            // unset.
            bool active = !tick;
            ASSERT_TRUE(ports->ExtractPortTypes(0, types, active));
            EXPECT_EQ(active, tick);
        }
        editor.OnCancel();
    });
}

TEST_F(InterfaceEditorTest, OpeningTheEditorTurnsOffNoPortWhoseTypesWereNeverStored) {
    // A has all three ports, only the pass port with a pipe, and its help list names no types.
    for (int port = 0; port < 3; ++port) {
        ASSERT_NE(a->GetPort(port), nullptr) << port;
    }
    // OK with nothing touched. Types that were never stored must not be read as types that were
    // cleared, as that would switch ports off, the pass port with its pipe among them.
    openEditor(a, 5, [&](CInterfaceEditor& editor) { editor.OnOK(); });
    for (int port = 0; port < 3; ++port) {
        EXPECT_NE(a->GetPort(port), nullptr) << port;
    }
    EXPECT_FALSE(doc->isModified()) << "nothing was changed";
}

TEST_F(InterfaceEditorTest, TheRuntimePageOffersNoAddOrDeleteAndTheButtonsFollowTheSelection) {
    auto runtime = page(kModeRuntime);
    // The buttons are read before and after a row is selected: Edit comes on with the selection,
    // while Delete stays off on this tab.
    EXPECT_FALSE(runtime->Button(kAdd)->isEnabled());
    EXPECT_FALSE(runtime->Button(kEdit)->isEnabled()) << "nothing selected";
    ASSERT_TRUE(runtime->Grid()->SelectCaption(QStringLiteral("RunToCompletion")));
    runtime->UpdateButtons();
    EXPECT_TRUE(runtime->Button(kEdit)->isEnabled());
    EXPECT_FALSE(runtime->Button(kDelete)->isEnabled());
    // isHidden() and not isVisible(): the test does not call show() on the page, and a child of a
    // page that is not on screen counts as not visible. isHidden() tells of a button that was
    // hidden on its own account.
    EXPECT_TRUE(runtime->Button(kLink)->isHidden());
    EXPECT_NE(ifaceTestText(runtime->HelpLineText()).find("Runtime parameters cannot be added or deleted."), std::string::npos);
}

// Five entries go in and nine come out, and "Sums rows  " loses its trailing spaces. This clean-up
// of the node's list does not count as an edit, so the document stays unmodified even though the
// list differs from what was stored.
TEST_F(InterfaceEditorTest, TheEditorOnAComponentShowsItsPagesAndStoresNineHelpEntries) {
    kestrel::Array<kestrel::WideString> help;
    for (const char16_t* entry : {u"", u"Sums rows  ", u"All of them", u"Generic", u"in"}) {
        help.add(kestrel::WideString(entry));
    }
    a->SetStringArrayPropertyForSystem(VLT_ComponentHelp, help);
    std::string tabTexts;
    std::string title;
    // Tab texts and title are collected while the editor is up and compared afterwards, since the
    // editor is gone once openEditor() returns.
    openEditor(a, 2, [&](CInterfaceEditor& editor) {
        title = ifaceTestText(editor.windowTitle());
        for (int i = 0; i < editor.Sheet()->count(); ++i) {
            tabTexts += (i == 0 ? "" : ",") + ifaceTestText(editor.Sheet()->tabText(i));
        }
        EXPECT_EQ(editor.Sheet()->GetActivePage(), editor.HelpPage());
        editor.OnCancel();
    });
    EXPECT_EQ(tabTexts, "Help Text,Ports and Icon,Parameters,Runtime,Implementation");
    EXPECT_EQ(title, "Edit - A");
    // The node holds the normalised list from the moment the editor opened, so Cancel keeps it.
    kestrel::Array<kestrel::WideString> stored;
    a->GetStringArrayPropertyForUI(VLT_ComponentHelp, stored);
    ASSERT_EQ(stored.getSize(), 9u);
    EXPECT_EQ(narrow(stored[1]), "Sums rows");
    EXPECT_EQ(narrow(stored[2]), "All of them");
    EXPECT_EQ(narrow(stored[3]), "Generic");
    EXPECT_EQ(narrow(stored[8]), "");
    EXPECT_FALSE(doc->isModified());
}

// A bar between the entries keeps the empty ones visible: nine entries give eight bars, and
// "Generic||None" has one empty entry in the middle.
std::string helpTexts(const kestrel::Value& value) {
    kestrel::Array<kestrel::WideString> texts;
    value.getArray(texts);
    std::string out;
    for (std::uint32_t i = 0; i < texts.getSize(); ++i) {
        out += (i == 0 ? "" : "|") + narrow(texts[i]);
    }
    return out;
}

// A help list that refers to a library component's parameters is stored as written, with the
// texts its references stand for beside it (what the saved protocol carries); once the user takes
// the references out, the texts resolved from them go too.
TEST_F(InterfaceEditorTest, HelpThatRefersToLibraryParametersKeepsTheResolvedTextsBesideTheList) {
    standin::StandIn library(referencetest::libraryServer());
    kestrel::Ptr<CQNServerConnection> primary = shelltest::logOnPrimary(library);
    // A reference is this prefix, a parameter's name and a closing bracket. The table below
    // shortens the prefix to $(!, so $(!Q) there stands for the full reference to Q. The loop
    // expands the typed text and shortens the stored text to match.
    const std::string prefix = std::string("$(!") + referencetest::kLibraryGuid + "!C!";
    const QString refersToQ = QString::fromStdString("Uses " + prefix + "Q) rows");
    kestrel::Array<kestrel::WideString> stored;
    for (const QString& entry : {QString(), QStringLiteral("Sums"), refersToQ, QStringLiteral("Generic")}) {
        stored.add(appframe::toWideString(entry));
    }
    a->SetStringArrayPropertyForSystem(VLT_ComponentHelp, stored);
    kestrel::iProperty* helpProperty = parameters()->find(VLT_ComponentHelp);
    ASSERT_NE(helpProperty, nullptr);
    // help and helpProperty are two views of one parameter: getRawValue() gives the list as
    // written, and getValueWithReferencesResolved() the texts kept beside it.
    auto* help = static_cast<kestrel::iParameter*>(helpProperty->findAs(kestrel::iParameter::Tag()));
    const struct {
        const char* description;  // typed on the Help Text page; empty: left as stored
        const char* written;
        const char* resolved;
    } cases[] = {
        {"", "|Sums|Uses $(!Q) rows|Generic||None||None|", "|Sums|Uses q rows|Generic||None||None|"},
        {"$(!P) or $(!Q)", "|Sums|$(!P) or $(!Q)|Generic||None||None|", "|Sums|x or q|Generic||None||None|"},
        {"No references", "|Sums|No references|Generic||None||None|", "|Sums|No references|Generic||None||None|"},
    };
    // The cases build on one another: the first keeps the description stored above, and each later
    // one replaces what the case before left. OK also fills the list up to nine entries, with None
    // as the types of pass and fail. The library gives x for P and q for Q. With the references
    // gone, the resolved list equals the written one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        // Made here and not through openEditor(), which passes a null connection; this editor is
        // given the one to the library's server, where the references can be looked up.
        CInterfaceEditor editor(primary.get(), *a, 2, false);
        ASSERT_TRUE(editor.Create());
        if (*c.description != 0) {
            QString typed = QString::fromLatin1(c.description);
            typed.replace(QStringLiteral("$(!"), QString::fromStdString(prefix));
            editor.HelpPage()->DescriptionEditor()->SetText(appframe::toWideString(typed));
        }
        editor.OnOK();
        EXPECT_EQ(editor.result(), CQuillonBaseDlg::IDOK);
        QString written = QString::fromStdString(helpTexts(helpProperty->getRawValue()));
        written.replace(QString::fromStdString(prefix), QStringLiteral("$(!"));
        EXPECT_EQ(written.toStdString(), c.written);
        EXPECT_EQ(helpTexts(help->getValueWithReferencesResolved()), c.resolved);
        editor.close();
    }
    // The server list is shared by the whole program, so the server logged on above is taken out
    // again for the tests that follow.
    CQNServerList::GetInstance().Clear();
}

TEST_F(InterfaceEditorTest, TheEditorOnTheTopLevelProtocolShowsTheIconPageAndNoPorts) {
    std::string tabTexts;
    std::string prompt;
    // The top protocol's editor has an Icon page in place of Ports and Icon, so PortsPage() is
    // null. Results belongs to the top protocol: the editor of the subprotocol Sub, further down,
    // has a Promote tab but no Results.
    openEditor(doc->GetRootNode(), 1, [&](CInterfaceEditor& editor) {
        for (int i = 0; i < editor.Sheet()->count(); ++i) {
            tabTexts += (i == 0 ? "" : ",") + ifaceTestText(editor.Sheet()->tabText(i));
        }
        ASSERT_NE(editor.IconPage(), nullptr);
        // Creates the page's controls, as the label is looked for while the Parameters page is the
        // one in front.
        editor.IconPage()->EnsureCreated();
        if (auto* label = editor.IconPage()->findChild<QLabel*>()) {
            prompt = label->text().toStdString();
        }
        EXPECT_EQ(editor.PortsPage(), nullptr);
        editor.show();
        QApplication::processEvents();
        QTabBar* tabBar = editor.Sheet()->GetTabCtrl();
        EXPECT_LE(tabBar->tabRect(tabBar->count() - 1).right(), tabBar->width()) << "every tab shows whole";
        editor.OnCancel();
    });
    EXPECT_EQ(tabTexts, "Help Text,Icon,Parameters,Runtime,Implementation,Results,Promote") << "A and B lie inside";
    EXPECT_EQ(prompt, "Select Protocol Icon");
}

TEST_F(InterfaceEditorTest, TheIconPagesKeepTheIconChoiceInPlaceAndWidenThePromptWithTheEditor) {
    const struct {
        bool protocol;
        const char* page;
    } cases[] = {{false, "Ports and Icon"}, {true, "Icon"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        openEditor(c.protocol ? doc->GetRootNode() : a, 5, [&](CInterfaceEditor& editor) {
            CQN_PropertyPage* page = c.protocol ? static_cast<CQN_PropertyPage*>(editor.IconPage())
                                                : static_cast<CQN_PropertyPage*>(editor.PortsPage());
            ASSERT_NE(page, nullptr);
            editor.show();
            editor.Sheet()->setCurrentWidget(page);
            QApplication::processEvents();
            // Direct children only, so that controls inside a port group are not taken for the
            // page's own choice, prompt or group.
            QWidget* combo = page->findChild<QComboBox*>(QString(), Qt::FindDirectChildrenOnly);
            // The prompt: the first label with a text (the port pictures are labels too).
            QWidget* prompt = nullptr;
            for (QLabel* label : page->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
                if (prompt == nullptr && !label->text().isEmpty()) {
                    prompt = label;
                }
            }
            QWidget* group = page->findChild<QGroupBox*>(QString(), Qt::FindDirectChildrenOnly);
            ASSERT_NE(combo, nullptr);
            ASSERT_NE(prompt, nullptr);
            const QRect comboBefore = combo->geometry();
            const QRect promptBefore = prompt->geometry();
            // The group is optional. Without one the rectangle stays empty and the checks on it
            // are left out further down.
            const QRect groupBefore = group != nullptr ? group->geometry() : QRect();
            const QSize pageBefore = page->size();
            editor.resize(editor.width() + 100, editor.height() + 100);
            QApplication::processEvents();
            dialogtest::saveShot(editor, c.protocol ? "dialog-CInterfaceEditor-icon" : "dialog-CInterfaceEditor-ports");
            // Asserted first: if the page had not grown with the editor, a choice that stays in
            // place would prove nothing.
            ASSERT_GT(page->width(), pageBefore.width());
            EXPECT_EQ(combo->geometry(), comboBefore) << "the choice stays";
            EXPECT_EQ(prompt->geometry().left(), promptBefore.left());
            EXPECT_GT(prompt->geometry().right(), promptBefore.right()) << "the prompt widens";
            EXPECT_EQ(prompt->height(), promptBefore.height());
            EXPECT_LE(prompt->geometry().right(), page->width());
            if (group != nullptr) {
                EXPECT_EQ(group->geometry().left(), groupBefore.left());
                EXPECT_GT(group->width(), groupBefore.width());
                EXPECT_GT(group->height(), groupBefore.height()) << "the port groups share the height";
            }
            editor.OnCancel();
        });
    }
}

// Column 0 holds the result's name. The rows are read from top to bottom, so the text shows moves
// as well as removals.
std::string resultRowNames(const CWebExportsListCtrl& list) {
    std::string out;
    for (int row = 0; row < list.GetItemCount(); ++row) {
        out += (row == 0 ? "" : ",") + narrow(list.GetItemText(row, 0));
    }
    return out;
}

// The bar shows where the list was split: "a.txt|b.csv" is two files, while a text taken as one
// name would keep its comma.
std::string resultFiles(const CWSResultSpec& spec) {
    std::string out;
    for (std::uint32_t i = 0; i < spec.GetNumResultFileItems(); ++i) {
        out += (i == 0 ? "" : "|") + narrow(spec.GetResultFileName(i));
    }
    return out;
}

TEST_F(InterfaceEditorTest, TheResultsPageShowsTheProtocolsResultsAndOkStoresWhatItShows) {
    CLinkNode* protocol = doc->GetRootNode();
    // Wraps the protocol's node as the thing a result spec is written to and read from. The same
    // object serves again after the editor is closed, to read back what OK stored.
    CLinkGridNode gridNode(*protocol);
    CWSResultSpecGUI stored;
    stored.SetExportDataListFromText(u"Total:Double, Count:Integer, Name:String, Extra:String", false);
    stored.SetResultFileInfo(u"a.txt,b.csv", CWSResultSpec::IncludeJobDirFiles);
    stored.WriteResultSpecToNode(&gridNode);
    openEditor(protocol, 4, [&](CInterfaceEditor& editor) {
        CPropPageResults* page = editor.ResultsPage();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(editor.Sheet()->GetActivePage(), page);
        ASSERT_TRUE(page->IsInitialized());
        EXPECT_TRUE(page->JobFolderBox()->isChecked());
        EXPECT_FALSE(page->UserFolderBox()->isChecked());
        EXPECT_EQ(page->OtherPathsBox()->toPlainText().toStdString(), "a.txt\nb.csv");
        CWebExportsListCtrl* list = page->List();
        EXPECT_EQ(resultRowNames(*list), "Total,Count,Name,Extra");
        // Removing the last row selects the first; removing a middle one the row now in its place.
        list->SetSelectedRow(3);
        page->ToolButton(CPropPageResults::kRemoveRow)->click();
        EXPECT_EQ(resultRowNames(*list), "Total,Count,Name");
        EXPECT_EQ(list->GetSelectedRow(), 0);
        // Row 1 is Count. Once it is gone Name has its place and the selection, and Move Up then
        // puts Name above Total.
        list->SetSelectedRow(1);
        page->ToolButton(CPropPageResults::kRemoveRow)->click();
        EXPECT_EQ(resultRowNames(*list), "Total,Name");
        EXPECT_EQ(list->GetSelectedRow(), 1);
        page->ToolButton(CPropPageResults::kMoveUp)->click();
        EXPECT_EQ(resultRowNames(*list), "Name,Total");
        page->JobFolderBox()->setChecked(false);
        page->UserFolderBox()->setChecked(true);
        page->OtherPathsBox()->setPlainText(QStringLiteral("  c.txt \r\n\r\n   \r\n\td/*.log\r\n"));
        editor.OnOK();
    });
    CWSResultSpecGUI after;
    after.LoadResultSpecFromNode(&gridNode);
    EXPECT_EQ(resultFiles(after), "c.txt|d/*.log");
    EXPECT_EQ(after.GetResultFileFlags(), CWSResultSpec::IncludeUserDirFiles);
    kestrel::WideString exports;
    after.GetExportDataList(exports);
    // The types were given by short names and come back as full class names: Double as
    // Veltrane.value.DoubleValue.
    EXPECT_EQ(narrow(exports), "Name:Veltrane.value.StringValue,Total:Veltrane.value.DoubleValue");
    EXPECT_TRUE(doc->isModified());
}

TEST_F(InterfaceEditorTest, TheResultsPageTurnsItsBoxesIntoFlagsAndFileLists) {
    // The flags add up from the two boxes, 1 for the job folder and 2 for the user folder, so both
    // together give 3. A text of blanks alone gives no files, and the last text, four lines with
    // one of them blank, gives three.
    const struct {
        bool jobFolder;
        bool userFolder;
        const char* paths;
        int flags;
        const char* files;
    } cases[] = {
        {false, false, "a.txt", 0, "a.txt"},
        {false, true, "", 2, ""},
        {true, true, "  \n\n \t \n", 3, ""},
        {true, false, "x/*.csv\n\n  y?.txt  \nz", 1, "x/*.csv|y?.txt|z"},
    };
    for (const auto& entry : cases) {
        // A new page per case, without an editor around it. Its spec is read from the node, and
        // ExtractDataFromGUI() puts the result in the page's own spec. The expected list holds Sum
        // alone each time, so no case may see the rows added by one before it.
        CPropPageResults page(nullptr, doc->GetRootNode()->GetComponentInfo());
        page.Spec().LoadResultSpecFromPropList(doc->GetRootNode()->GetParameters());
        page.EnsureCreated();
        ASSERT_TRUE(page.IsInitialized());
        page.JobFolderBox()->setChecked(entry.jobFolder);
        page.UserFolderBox()->setChecked(entry.userFolder);
        page.OtherPathsBox()->setPlainText(QString::fromUtf8(entry.paths));
        // A row without a name is not exported.
        page.List()->AddNewRow(kestrel::WideString(u"Sum"), kestrel::WideString(u"Double"));
        page.List()->AddNewRow(kestrel::WideString(u""), kestrel::WideString(u"String"));
        page.ExtractDataFromGUI();
        EXPECT_EQ(page.Spec().GetResultFileFlags(), entry.flags) << entry.paths;
        EXPECT_EQ(resultFiles(page.Spec()), entry.files) << entry.paths;
        kestrel::WideString exports;
        page.Spec().GetExportDataList(exports);
        EXPECT_EQ(narrow(exports), "Sum:Veltrane.value.DoubleValue") << entry.paths;
    }
}

// Two sessions on one node. The first adds Label through the dialog and must leave Interface
// Editor as the latest step. The second deletes Label and cancels, and there the whole serialized
// node is compared byte for byte, so a change that no getter shows would be caught too.
TEST_F(InterfaceEditorTest, AnAddedParameterIsOneUndoStepAndCancelRestoresTheNodesBytes) {
    openEditor(a, 1, [&](CInterfaceEditor& editor) {
        EXPECT_EQ(editor.Sheet()->GetActivePage(), editor.Page(kPageParameters));
        bool asked = false;
        answerDefineParameterDialog({QStringLiteral("Label"), QStringLiteral("StringType"), true}, asked);
        editor.Builder(kPageParameters)->OnCommand(kAdd);
        EXPECT_TRUE(asked);
        editor.OnOK();
    });
    ASSERT_NE(parameters()->find(u"Label"), nullptr);
    EXPECT_TRUE(doc->isModified());
    EXPECT_EQ(lastStep(), "Interface Editor");

    // Cleared between the sessions, so that the last check speaks of the cancelled one alone. The
    // bytes are taken after the first session, with Label among them.
    doc->SetModifiedFlag(false);
    kestrel::Array<unsigned char> before;
    a->SerializeToArray(before, false);
    openEditor(a, 1, [&](CInterfaceEditor& editor) {
        ASSERT_TRUE(editor.Builder(kPageParameters)->Grid()->SelectCaption(QStringLiteral("Label")));
        editor.Builder(kPageParameters)->OnCommand(kDelete);
        editor.OnCancel();
    });
    kestrel::Array<unsigned char> after;
    a->SerializeToArray(after, false);
    // Asserted before the loop, which reads before by the size of after.
    ASSERT_EQ(after.getSize(), before.getSize());
    for (std::uint32_t i = 0; i < after.getSize(); ++i) {
        ASSERT_EQ(after[i], before[i]) << i;
    }
    EXPECT_FALSE(doc->isModified());
}

TEST_F(InterfaceEditorTest, OkWithoutAChangeRecordsNoStepAndTheNodesMenuCommandOpensTheEditor) {
    const std::string before = lastStep();
    bool opened = false;
    // Not openEditor(): this opener also checks which node and context the menu command passes on.
    // It settles as accepted, with a snapshot and no outside edits, though nothing was changed. So
    // the view itself has to see that there is nothing to record.
    CWyvNetView::SetInterfaceEditorOpener([&](CWyvNetView&, CLinkNode& target, int context, const kestrel::WideString&,
                                              const CWyvNetView::InterfaceEditorSettle& settle) {
        opened = &target == a && context == 1;
        CInterfaceEditor editor(nullptr, target, context, false);
        EXPECT_TRUE(editor.Create());
        editor.OnOK();
        settle({true, editor.GetNodeSnapshot(), {}});
        editor.close();
    });
    view->SetHookedNode(a);
    EXPECT_TRUE(commands.execute(32903));
    EXPECT_TRUE(opened);
    EXPECT_EQ(lastStep(), before);
    EXPECT_FALSE(doc->isModified());
}

// The Web Service pane's two buttons: the node's parameters (its command 32903) and the
// protocol's results, always on the protocol itself.
TEST_F(InterfaceEditorTest, TheWebServiceButtonsOpenTheParametersOfTheNodeAndTheResultsOfTheProtocol) {
    struct Case {
        // results picks the command to run; context and onRoot say what the opener must then be
        // given.
        bool results;
        int context;
        bool onRoot;
    };
    for (const Case& c : {Case{false, 1, false}, Case{true, 4, true}}) {
        CLinkNode* openedOn = nullptr;
        int openedContext = -1;
        // Records the call and opens no editor, so settle is left uncalled.
        CWyvNetView::SetInterfaceEditorOpener([&](CWyvNetView&, CLinkNode& target, int context, const kestrel::WideString&,
                                                  const CWyvNetView::InterfaceEditorSettle&) {
            openedOn = &target;
            openedContext = context;
        });
        // A is hooked in both cases, so the results command has to turn to the protocol by itself.
        view->SetHookedNode(a);
        if (c.results) {
            view->OnInterfaceBuilderResults();
        } else {
            EXPECT_TRUE(commands.execute(32903));
        }
        EXPECT_EQ(openedContext, c.context) << c.results;
        EXPECT_EQ(openedOn, c.onRoot ? static_cast<CLinkNode*>(doc->GetRootNode()) : static_cast<CLinkNode*>(a)) << c.results;
    }
}

// Answers, in turn, the promote-parameter dialogs (a name typed, empty: the one proposed) and the
// promotion questions that come up; once the answers are spent each is cancelled. Keeps what each
// asked: "promote:" and the proposed name, or the question's caption, "|" and its message.
class PromotionAnswers {
public:
    // For a promotion question ok alone counts, as it has no name to fill in.
    struct Answer {
        QString name;
        bool ok = true;
    };
    // Polls like RenameAnswers and lives by the same rule: while it is in scope it answers the
    // dialogs it knows, two kinds here, and leaves others alone. The answers are used up in the
    // order the dialogs appear, whichever kind they are, so a test has to list them in the order
    // the promotion asks.
    explicit PromotionAnswers(std::vector<Answer> answers) : m_answers(std::move(answers)) {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { answerOne(); });
        m_timer.start(10);
    }
    std::vector<std::string> asked;

private:
    // Past the end it gives a Cancel each time. An unexpected dialog of a known kind then cannot
    // hang the test, and it shows up as an extra entry in asked.
    Answer next() {
        if (m_next >= m_answers.size()) {
            return Answer{QString(), false};
        }
        return m_answers[m_next++];
    }
    void answerOne() {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* promote = qobject_cast<CPromoteParameterDlg*>(modal)) {
            auto* edit = static_cast<QLineEdit*>(promote->GetDlgItem(CPromoteParameterDlg::IDC_NEW_NAME));
            // Noted before the answer changes the field, so asked holds the name that was
            // proposed.
            asked.push_back("promote:" + edit->text().toStdString());
            const Answer answer = next();
            if (!answer.name.isEmpty()) {
                // Typed key by key, which raises QLineEdit's textEdited signal as a user's typing
                // does; setText() would not.
                edit->clear();
                QTest::keyClicks(edit, answer.name);
            }
            answer.ok ? promote->OnOK() : promote->OnCancel();
        } else if (auto* box = qobject_cast<CMessageBoxWithCheck*>(modal)) {
            auto* label = qobject_cast<QLabel*>(box->GetDlgItem(CMessageBoxWithCheck::IDC_MESSAGE));
            asked.push_back(box->windowTitle().toStdString() + "|" + (label != nullptr ? label->text().toStdString() : ""));
            next().ok ? box->OnOK() : box->OnCancel();
        }
    }

    std::vector<Answer> m_answers;
    std::size_t m_next = 0;
    QTimer m_timer;
};

// Copy-style promotion as the preference makes it the default (Shift is not held in the tests).
class CopyStylePromotion {
public:
    // The preferences are one object for the whole program, so the old setting is kept and put
    // back in the destructor, also when an ASSERT leaves the test early.
    CopyStylePromotion() : m_was(CQNUserPreferences::GetInstance().useOldStylePromote) {
        CQNUserPreferences::GetInstance().useOldStylePromote = true;
    }
    ~CopyStylePromotion() { CQNUserPreferences::GetInstance().useOldStylePromote = m_was; }

private:
    bool m_was;
};

std::string valueOf(kestrel::iPropertyCollection* collection, const char16_t* name) {
    kestrel::iProperty* property = collection->find(name);
    if (property == nullptr) {
        return "<none>";
    }
    kestrel::Array<kestrel::WideString> texts;
    property->getRawValue().getArray(texts);
    return texts.getSize() != 0 ? narrow(texts[0]) : std::string();
}

// What the grid shows, which can differ from valueOf(): a promotion that waits for OK is seen in
// the row and not yet in the component.
std::string rowValue(CInterfacePropertyGrid& grid, const char* caption) {
    grids::PropertyGridItem* row = grid.findItem(QString::fromLatin1(caption));
    return row != nullptr ? row->value().toStdString() : "<no row>";
}

TEST_F(InterfaceEditorTest, ThePromotePageStepsThroughTheInnerComponentsAndHighlightsTheCurrentOne) {
    openEditor(doc->GetRootNode(), 1, [&](CInterfaceEditor& editor) {
        CPropPagePromote* page = editor.PromotePage();
        ASSERT_NE(page, nullptr);
        // Brings the page to the front, where it starts with the first inner component and
        // highlights that one in the diagram. With just A and B inside, Previous is off at A and
        // Next is off at B.
        editor.Sheet()->setCurrentWidget(page);
        page->EnsureCreated();
        EXPECT_EQ(page->ComponentText().toStdString(), "A");
        EXPECT_EQ(a->GetHighlight(), 1);
        EXPECT_EQ(b->GetHighlight(), 0);
        EXPECT_EQ(ifaceTestText(page->ComponentGrid()->RowCaptions().join(',')), "Rows,Group,G1,G2");
        EXPECT_FALSE(page->Button(CPropPagePromote::kPrevious)->isEnabled());
        EXPECT_TRUE(page->Button(CPropPagePromote::kNext)->isEnabled());
        EXPECT_FALSE(page->Button(CPropPagePromote::kPromote)->isEnabled()) << "no row selected";
        {
            appframe::test::MessageBoxAnswers answers({{QMessageBox::Ok}});
            // Called directly, since the button is off without a row and would take no click. The
            // command has its own check for a missing selection.
            page->OnCommand(CPropPagePromote::kPromote);
            ASSERT_EQ(answers.asked().size(), 1u);
            EXPECT_EQ(answers.asked()[0].text.toStdString(), "Please select an parameter.");
        }
        QTest::mouseClick(page->Button(CPropPagePromote::kNext), Qt::LeftButton);
        EXPECT_EQ(page->ComponentText().toStdString(), "B");
        EXPECT_EQ(a->GetHighlight(), 0) << "the highlight moves on";
        EXPECT_EQ(b->GetHighlight(), 1);
        EXPECT_TRUE(page->Button(CPropPagePromote::kPrevious)->isEnabled());
        EXPECT_FALSE(page->Button(CPropPagePromote::kNext)->isEnabled()) << "B is the last";
        editor.show();
        QApplication::processEvents();
        dialogtest::saveShot(editor, "dialog-CInterfaceEditor-promote");
        editor.OnCancel();
    });
    // Cleared by openEditor(), which calls ResetPromoteHighlights() before it closes the editor.
    EXPECT_EQ(a->GetHighlight(), 0);
    EXPECT_EQ(b->GetHighlight(), 0) << "no inner component stays highlighted";
}

// The edited node is the protocol here and A lies inside it. The promotion writes to A without
// waiting for OK, and the new parameter shows both in the page's protocol grid and on the
// protocol's Parameters tab. In the next test A itself is the edited node, and there its change
// waits.
TEST_F(InterfaceEditorTest, CopyStyleOnThePromotePageChangesTheComponentAtOnce) {
    CopyStylePromotion copyStyle;
    kestrel::iPropertyCollection* protocol = doc->GetRootNode()->GetParameters();
    openEditor(doc->GetRootNode(), 1, [&](CInterfaceEditor& editor) {
        CPropPagePromote* page = editor.PromotePage();
        editor.Sheet()->setCurrentWidget(page);
        page->EnsureCreated();
        ASSERT_TRUE(page->ComponentGrid()->SelectCaption(QStringLiteral("Rows")));
        page->UpdateButtons();
        ASSERT_TRUE(page->Button(CPropPagePromote::kPromote)->isEnabled());
        // Row Count is typed over the proposed Rows, so child and parent end up with different
        // names and the reference has to carry the parent's.
        PromotionAnswers answers({{QStringLiteral("Row Count"), true}});
        QTest::mouseClick(page->Button(CPropPagePromote::kPromote), Qt::LeftButton);
        EXPECT_EQ(answers.asked, std::vector<std::string>{"promote:Rows"});
        EXPECT_EQ(valueOf(parameters(), u"Rows"), "$(Row Count)") << "changed at once";
        ASSERT_NE(protocol->find(u"Row Count"), nullptr);
        EXPECT_TRUE(page->ProtocolGrid()->RowCaptions().contains(QStringLiteral("Row Count")));
        EXPECT_TRUE(editor.Builder(kPageParameters)->Grid()->RowCaptions().contains(QStringLiteral("Row Count")))
            << "the protocol's own pages are reloaded";
        editor.OnOK();
    });
    EXPECT_EQ(valueOf(parameters(), u"Rows"), "$(Row Count)");
}

// Three places are compared. The grid's row shows the promoted value at once and the protocol has
// its parameter at once, but A's stored value changes when openEditor() calls WritePromoted()
// after OK. The second session shows that nothing is left waiting.
TEST_F(InterfaceEditorTest, CopyStyleOnTheParametersTabWaitsForOkWhileTheRowShowsThePromotedValue) {
    CopyStylePromotion copyStyle;
    kestrel::iPropertyCollection* protocol = doc->GetRootNode()->GetParameters();
    const std::string before = valueOf(parameters(), u"Rows");
    openEditor(a, 1, [&](CInterfaceEditor& editor) {
        CInterfacePropertyGrid* grid = editor.Builder(kPageParameters)->Grid();
        ASSERT_TRUE(grid->SelectCaption(QStringLiteral("Rows")));
        // An empty name accepts the proposal, so parent and child are both called Rows and the
        // child's value becomes $(Rows).
        PromotionAnswers answers({{QString(), true}});
        editor.Builder(kPageParameters)->OnCommand(kPromote);
        EXPECT_EQ(answers.asked, std::vector<std::string>{"promote:Rows"});
        EXPECT_EQ(rowValue(*grid, "Rows"), "$(Rows)");
        EXPECT_EQ(valueOf(parameters(), u"Rows"), before) << "the child waits for OK";
        EXPECT_NE(protocol->find(u"Rows"), nullptr) << "the parent has its copy";
        ASSERT_TRUE(grid->SelectCaption(QStringLiteral("Rows")));
        editor.Builder(kPageParameters)->UpdateButtons();
        EXPECT_FALSE(editor.Builder(kPageParameters)->Button(kPromote)->isEnabled()) << "promoted already";
        EXPECT_TRUE(editor.Builder(kPageParameters)->Button(kUnpromote)->isEnabled());
        editor.OnOK();
    });
    EXPECT_EQ(valueOf(parameters(), u"Rows"), "$(Rows)");
    EXPECT_TRUE(doc->isModified());
    EXPECT_EQ(lastStep(), "Interface Editor");
    openEditor(a, 1, [&](CInterfaceEditor& editor) {
        EXPECT_FALSE(editor.WritePromoted()) << "nothing pending";
        editor.OnCancel();
    });
}

// The promotion touches two nodes: A, which is edited, and the protocol, whose change reaches the
// view as an outside edit in the answer to settle. One Undo has to take both back and one Redo to
// bring both again; otherwise A could refer to a parameter that is not there.
TEST_F(InterfaceEditorTest, UndoOfAPromotionTakesBackTheProtocolsParameterWithTheComponentsAndRedoBoth) {
    CopyStylePromotion copyStyle;
    const std::string before = valueOf(parameters(), u"Rows");
    openEditor(a, 1, [&](CInterfaceEditor& editor) {
        ASSERT_TRUE(editor.Builder(kPageParameters)->Grid()->SelectCaption(QStringLiteral("Rows")));
        PromotionAnswers answers({{QStringLiteral("Row Count"), true}});
        editor.Builder(kPageParameters)->OnCommand(kPromote);
        editor.OnOK();
    });
    ASSERT_NE(doc->GetRootNode()->GetParameters()->find(u"Row Count"), nullptr);
    EXPECT_EQ(lastStep(), "Interface Editor");
    CProtocolHistory* history = doc->GetProtocolHistory();
    ASSERT_TRUE(history->Undo());
    EXPECT_EQ(doc->GetRootNode()->GetParameters()->find(u"Row Count"), nullptr) << "one step, both sides";
    // A is looked up by name again after the undo and the redo, and the protocol's parameters are
    // asked for afresh, so no pointer from before the step is relied on.
    EXPECT_EQ(valueOf(node(doc, u"A")->GetParameters(), u"Rows"), before);
    ASSERT_TRUE(history->Redo());
    EXPECT_NE(doc->GetRootNode()->GetParameters()->find(u"Row Count"), nullptr);
    EXPECT_EQ(valueOf(node(doc, u"A")->GetParameters(), u"Rows"), "$(Row Count)");
}

TEST_F(InterfaceEditorTest, UnpromotingACopyRemovesTheParentParameterUnlessAnotherComponentUsesIt) {
    CopyStylePromotion copyStyle;
    kestrel::iPropertyCollection* protocol = doc->GetRootNode()->GetParameters();
    const struct {
        bool usedByB;
        bool parentKept;
    } cases[] = {{false, false}, {true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.usedByB ? "B uses it" : "nothing else uses it");
        // Both passes start without a Rows on the protocol. The second also gives B a parameter
        // with the value $(Rows), and that use is what has to keep the parent's parameter when A
        // lets go of it.
        protocol->remove(u"Rows");
        if (c.usedByB) {
            declare(b->GetComponentInfo(), u"Uses", 0);
            b->GetParameters()->find(u"Uses")->setValue(u"$(Rows)");
        }
        const std::string before = valueOf(parameters(), u"Rows");
        openEditor(a, 1, [&](CInterfaceEditor& editor) {
            CInterfaceBuilder* builder = editor.Builder(kPageParameters);
            ASSERT_TRUE(builder->Grid()->SelectCaption(QStringLiteral("Rows")));
            PromotionAnswers answers({{QString(), true}});
            builder->OnCommand(kPromote);
            ASSERT_NE(protocol->find(u"Rows"), nullptr);
            ASSERT_TRUE(builder->Grid()->SelectCaption(QStringLiteral("Rows")));
            // Taken back in the same session, before OK: the waiting value is dropped, the row
            // shows the stored one again, and OK finds nothing to write to A.
            builder->OnCommand(kUnpromote);
            EXPECT_EQ(rowValue(*builder->Grid(), "Rows"), before);
            EXPECT_EQ(protocol->find(u"Rows") != nullptr, c.parentKept);
            editor.OnOK();
        });
        EXPECT_EQ(valueOf(parameters(), u"Rows"), before) << "nothing left to apply";
    }
}

TEST_F(InterfaceEditorTest, CopyStyleWarnsOfScriptsAndPasswordsAndCancelPromotesNothing) {
    CopyStylePromotion copyStyle;
    kestrel::iPropertyCollection* protocol = doc->GetRootNode()->GetParameters();
    auto* rows = static_cast<kestrel::iParameter*>(parameters()->find(u"Rows")->findAs(kestrel::iParameter::Tag()));
    rows->setValidationScript(u"Valid = true");
    declare(a->GetComponentInfo(), u"Secret", 0);
    static_cast<kestrel::iParameter*>(parameters()->find(u"Secret")->findAs(kestrel::iParameter::Tag()))
        ->setType(VLT_PasswordType);
    // The two warnings come by different ways. The script question is a dialog that
    // PromotionAnswers handles, after the name has been given. The password warning goes through
    // the message box service, which this setting makes decline, and it comes before the name is
    // asked for.
    warnings.answerOk = false;
    openEditor(a, 1, [&](CInterfaceEditor& editor) {
        CInterfaceBuilder* builder = editor.Builder(kPageParameters);
        ASSERT_TRUE(builder->Grid()->SelectCaption(QStringLiteral("Rows")));
        // The name is accepted and the script question declined, so the promotion ends after two
        // questions, with no parent parameter and the row unchanged.
        PromotionAnswers answers({{QString(), true}, {QString(), false}});
        builder->OnCommand(kPromote);
        ASSERT_EQ(answers.asked.size(), 2u);
        EXPECT_EQ(answers.asked[1],
                  "Promote parameter|The selected parameter (\"Rows\") includes a Validation Script. The promoted "
                  "parameter will automatically inherit the script. It is important to review the script after "
                  "promotion in case any errors have been introduced. For example, if you change the name of the "
                  "parameter when promoting it, you may need to make equivalent changes in the script.\n\n"
                  "Would you like to continue?");
        EXPECT_EQ(protocol->find(u"Rows"), nullptr) << "declined at the warning";
        EXPECT_EQ(rowValue(*builder->Grid(), "Rows"), valueOf(parameters(), u"Rows"));

        ASSERT_TRUE(builder->Grid()->SelectCaption(QStringLiteral("Secret")));
        PromotionAnswers none({});
        builder->OnCommand(kPromote);
        ASSERT_EQ(warnings.asked.size(), 1u) << "the password warning comes first";
        EXPECT_TRUE(none.asked.empty()) << "and Cancel there asks nothing more";
        EXPECT_EQ(protocol->find(u"Secret"), nullptr);
        editor.OnOK();
    });
    // The session ended with OK, but both promotions were declined, so there is nothing that may
    // count as a change.
    EXPECT_FALSE(doc->isModified());
}

TEST_F(InterfaceEditorTest, PromotingASeriesAsksPerLaterElementAndDecliningOneDeletesItAndTheRest) {
    CopyStylePromotion copyStyle;
    kestrel::iComponentInfo* component = a->GetComponentInfo();
    declare(component, u"Field", 0);
    auto* series = static_cast<kestrel::iParameter*>(parameters()->find(u"Field")->findAs(kestrel::iParameter::Tag()));
    series->setType(VLT_GroupType);
    series->setFlags(CParameter::FLAG_VISIBLE | 4);
    // Builds the elements Field 1 to Field 4, each a group with one member, such as Field 1 Name.
    // The promotion goes by these numbers: it asks in full for element 1 and repeats its pattern
    // for the later ones.
    for (int i = 1; i <= 4; ++i) {
        kestrel::WideString element;
        element.format(u"Field %d", i);
        kestrel::WideString member;
        member.format(u"Field %d Name", i);
        declare(component, element.c_str(), 0);
        declare(component, member.c_str(), 0);
        static_cast<kestrel::iParameter*>(parameters()->find(element.c_str())->findAs(kestrel::iParameter::Tag()))
            ->setType(VLT_GroupType);
        groupOf(component, element.c_str())->addMember(member.c_str());
        groupOf(component, u"Field")->addMember(element.c_str());
    }
    kestrel::iPropertyCollection* protocol = doc->GetRootNode()->GetParameters();
    openEditor(a, 1, [&](CInterfaceEditor& editor) {
        CInterfaceBuilder* builder = editor.Builder(kPageParameters);
        ASSERT_TRUE(builder->Grid()->SelectCaption(QStringLiteral("Field")));
        // The answers follow the promotion's path: Field as Out, Field 1 as Out 1, its member with
        // the proposed Name, then one question for Field 2, accepted, and one for Field 3,
        // declined. Declining ends the series there, so Field 4 is not asked about and is deleted
        // along with Field 3.
        PromotionAnswers answers({{QStringLiteral("Out"), true},
                                  {QStringLiteral("Out 1"), true},
                                  {QString(), true},
                                  {QString(), true},
                                  {QString(), false}});
        builder->OnCommand(kPromote);
        ASSERT_EQ(answers.asked.size(), 5u);
        EXPECT_EQ(answers.asked[2], "promote:Name") << "a member is offered within its element's parent";
        EXPECT_EQ(answers.asked[3].substr(0, answers.asked[3].find('|')), "Promote Parameter Group");
        EXPECT_NE(answers.asked[3].find("as \"Out 2\"?"), std::string::npos) << answers.asked[3];
        EXPECT_NE(answers.asked[4].find("Parameter \"Field 3\" is in the promoted group \"Field\""), std::string::npos);
        editor.OnOK();
    });
    EXPECT_EQ(parameters()->find(u"Field 3"), nullptr) << "declined: deleted";
    EXPECT_EQ(parameters()->find(u"Field 3 Name"), nullptr);
    EXPECT_EQ(parameters()->find(u"Field 4"), nullptr) << "after the declined one: deleted without a question";
    for (const char16_t* name : {u"Out", u"Out 1", u"Out 1 Name", u"Out 2", u"Out 2 Name"}) {
        EXPECT_NE(protocol->find(name), nullptr) << narrow(kestrel::WideString(name));
    }
    // The member was accepted as Name within Out 1, so its full name on the protocol is Out 1
    // Name. Field 2's member is named without a question of its own, with 2 in place of 1.
    EXPECT_EQ(valueOf(parameters(), u"Field 1 Name"), "$(Out 1 Name)");
    EXPECT_EQ(valueOf(parameters(), u"Field 2 Name"), "$(Out 2 Name)") << "element 2 follows element 1";
}

TEST_F(InterfaceEditorTest, ACustomComplexParametersDependentsArePromotedAndUnpromotedWithIt) {
    CopyStylePromotion copyStyle;
    kestrel::iComponentInfo* component = a->GetComponentInfo();
    for (const char16_t* name : {u"Address", u"Address Street", u"Address City"}) {
        declare(component, name, 0);
    }
    static_cast<kestrel::iParameter*>(parameters()->find(u"Address")->findAs(kestrel::iParameter::Tag()))
        ->setType(u"CustomComplexType:Postal");
    groupOf(component, u"Address")->addMember(u"Address Street");
    groupOf(component, u"Address")->addMember(u"Address City");
    kestrel::iPropertyCollection* protocol = doc->GetRootNode()->GetParameters();
    openEditor(a, 1, [&](CInterfaceEditor& editor) {
        CInterfaceBuilder* builder = editor.Builder(kPageParameters);
        ASSERT_TRUE(builder->Grid()->SelectCaption(QStringLiteral("Address")));
        // One answer for each of the three parameters, all keeping the proposed name. The warning
        // about the dependents comes through the message box service, so it is counted in warnings
        // and takes none of these answers.
        PromotionAnswers answers({{QString(), true}, {QString(), true}, {QString(), true}});
        builder->OnCommand(kPromote);
        EXPECT_EQ(warnings.asked.size(), 1u) << "the dependents warning for the parameter itself";
        EXPECT_EQ(answers.asked,
                  (std::vector<std::string>{"promote:Address", "promote:Address Street", "promote:Address City"}));
        for (const char16_t* name : {u"Address", u"Address Street", u"Address City"}) {
            const std::string caption = narrow(kestrel::WideString(name));
            EXPECT_EQ(rowValue(*builder->Grid(), caption.c_str()), "$(" + caption + ")");
            EXPECT_NE(protocol->find(name), nullptr) << caption;
        }
        // Only the parent is selected, yet the unpromote takes back all three: the protocol loses
        // each of them, and the row of a member returns to its stored value.
        ASSERT_TRUE(builder->Grid()->SelectCaption(QStringLiteral("Address")));
        builder->OnCommand(kUnpromote);
        for (const char16_t* name : {u"Address", u"Address Street", u"Address City"}) {
            EXPECT_EQ(protocol->find(name), nullptr) << narrow(kestrel::WideString(name));
        }
        EXPECT_EQ(rowValue(*builder->Grid(), "Address City"), valueOf(parameters(), u"Address City"));
        editor.OnOK();
    });
    // The session ended with OK, so a promotion still waiting for this member would have been
    // written by now.
    EXPECT_EQ(valueOf(parameters(), u"Address Street"), "") << "nothing left pending";
}

// What lies outside the node depends on which node is edited. With A in the editor it is the
// protocol's new parameter; with the protocol in the editor it is A's value. Putting the edited
// node back does not cover the other side, so Cancel has to undo that as well, and it is checked
// after each session.
TEST_F(InterfaceEditorTest, CancelPutsBackWhatAPromotionChangedOutsideTheNode) {
    CopyStylePromotion copyStyle;
    kestrel::iPropertyCollection* protocol = doc->GetRootNode()->GetParameters();
    const std::string before = valueOf(parameters(), u"Rows");
    // From the component's Parameters tab: the protocol took a copy at once.
    openEditor(a, 1, [&](CInterfaceEditor& editor) {
        ASSERT_TRUE(editor.Builder(kPageParameters)->Grid()->SelectCaption(QStringLiteral("Rows")));
        PromotionAnswers answers({{QString(), true}});
        editor.Builder(kPageParameters)->OnCommand(kPromote);
        ASSERT_NE(protocol->find(u"Rows"), nullptr);
        editor.OnCancel();
    });
    EXPECT_EQ(protocol->find(u"Rows"), nullptr) << "no parent parameter is left behind";
    // From the protocol's Promote page: the inner component changed at once.
    openEditor(doc->GetRootNode(), 1, [&](CInterfaceEditor& editor) {
        CPropPagePromote* page = editor.PromotePage();
        editor.Sheet()->setCurrentWidget(page);
        page->EnsureCreated();
        ASSERT_TRUE(page->ComponentGrid()->SelectCaption(QStringLiteral("Rows")));
        PromotionAnswers answers({{QStringLiteral("Row Count"), true}});
        page->OnCommand(CPropPagePromote::kPromote);
        ASSERT_EQ(valueOf(parameters(), u"Rows"), "$(Row Count)");
        editor.OnCancel();
    });
    EXPECT_EQ(valueOf(parameters(), u"Rows"), before);
    // The protocol's own parameters came back with the node.
    EXPECT_EQ(doc->GetRootNode()->GetParameters()->find(u"Row Count"), nullptr);
    EXPECT_FALSE(doc->isModified());
}

TEST_F(InterfaceEditorTest, MovingAParameterOutOfAGroupThatAnInnerComponentPromotesToAsksFirst) {
    // The fixture leaves Group a plain StringType; here it is to be promoted as a group.
    static_cast<kestrel::iParameter*>(parameters()->find(u"Group")->findAs(kestrel::iParameter::Tag()))->setType(VLT_GroupType);
    openEditor(doc->GetRootNode(), 1, [&](CInterfaceEditor& editor) {
        CPropPagePromote* page = editor.PromotePage();
        editor.Sheet()->setCurrentWidget(page);
        page->EnsureCreated();
        ASSERT_TRUE(page->ComponentGrid()->SelectCaption(QStringLiteral("Group")));
        bool linked = false;
        QTimer::singleShot(0, [&linked] {
            if (auto* dialog = qobject_cast<CLinkParentParameterDlg*>(QApplication::activeModalWidget())) {
                linked = true;
                dialog->OnOK();
            }
        });
        page->OnCommand(CPropPagePromote::kPromote);
        ASSERT_TRUE(linked) << "linked promotion by default";
        // From here on the protocol's own Parameters tab is used, where the promoted group stands
        // with its members. The tab is in front and the editor shown, as RowDrag needs rows that
        // are on screen.
        CInterfaceBuilder* builder = editor.Builder(kPageParameters);
        editor.Sheet()->setCurrentWidget(builder);
        editor.show();
        CInterfacePropertyGrid& grid = *builder->Grid();
        ASSERT_EQ(ifaceTestText(grid.RowCaptions().join(',')), "Group,G1,G2");
        const struct {
            QMessageBox::StandardButton answer;
            const char* rows;
        } cases[] = {{QMessageBox::No, "Group,G1,G2"}, {QMessageBox::Yes, "G2,Group,G1"}};
        // No comes first, as it leaves the rows as they were for the second drag. Yes lets G2 out
        // of the group and puts it in front.
        for (const auto& c : cases) {
            appframe::test::MessageBoxAnswers answers({{c.answer}});
            RowDrag drag(grid, QStringLiteral("G2"));
            drag.moveTo(drag.topEdgeOf(QStringLiteral("Group")));
            drag.release(drag.topEdgeOf(QStringLiteral("Group")));
            ASSERT_EQ(answers.asked().size(), 1u);
            EXPECT_NE(answers.asked()[0].text.toStdString().find("contained in a group \"Group\""), std::string::npos);
            EXPECT_EQ(ifaceTestText(grid.RowCaptions().join(',')), c.rows);
        }
        editor.OnCancel();
    });
}

// Shift turns the preference round: with linked promotion preferred the dialog of the copy style
// comes up, and with the copy style preferred the link dialog does.
TEST_F(InterfaceEditorTest, ShiftHeldTakesTheStyleThePreferenceDoesNot) {
    const struct {
        bool copyPreferred;
        const char* shown;
    } cases[] = {{false, "promote-parameter"}, {true, "link"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.copyPreferred ? "copy style preferred" : "linked preferred");
        // An optional, so that one case alone changes the preference and the old setting is back
        // at the end of the pass, before the next begins.
        std::optional<CopyStylePromotion> copyStyle;
        if (c.copyPreferred) {
            copyStyle.emplace();
        }
        std::string shown;
        openEditor(a, 1, [&](CInterfaceEditor& editor) {
            editor.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
            CInterfaceBuilder* builder = editor.Builder(kPageParameters);
            ASSERT_TRUE(builder->Grid()->SelectCaption(QStringLiteral("Rows")));
            // The key goes to the native window, so the editor has to be shown and exposed first.
            // Qt then handles it as input from the window system, and Shift counts as held until
            // the release below. Without that release the next pass would start with Shift down.
            QTest::keyPress(editor.windowHandle(), Qt::Key_Shift, Qt::ShiftModifier);
            // Whichever dialog comes up is noted and cancelled, so neither pass promotes anything
            // and both start from the same component.
            QTimer::singleShot(0, [&shown] {
                QWidget* modal = QApplication::activeModalWidget();
                if (auto* link = qobject_cast<CLinkParentParameterDlg*>(modal)) {
                    shown = "link";
                    link->OnCancel();
                } else if (auto* promote = qobject_cast<CPromoteParameterDlg*>(modal)) {
                    shown = "promote-parameter";
                    promote->OnCancel();
                }
            });
            builder->OnCommand(kPromote);
            QTest::keyRelease(editor.windowHandle(), Qt::Key_Shift, Qt::NoModifier);
            editor.OnCancel();
        });
        EXPECT_EQ(shown, c.shown);
    }
}

TEST_F(InterfaceEditorTest, ASubprotocolsPromotePageOpensItsInsideBringsItForwardAndPromotesToIt) {
    CopyStylePromotion copyStyle;
    // A second protocol beside the fixture's: Outer holds Sub, and Sub holds Inner with the
    // parameter Depth. Sub gets its component before it is added to Outer.
    auto outer = newProtocol(u"Outer", VLT_ProtocolNode);
    auto sub = newProtocol(u"Sub", u"SubProtocolNode");
    sub->setLocalID(4);
    auto inner = newComponent(u"Inner");
    inner->setLocalID(7);
    declare(inner.get(), u"Depth", 0);
    static_cast<kestrel::iProtocolInfo*>(sub->findAs(kestrel::iProtocolInfo::Tag()))->addComponent(inner.get(), false);
    static_cast<kestrel::iProtocolInfo*>(outer->findAs(kestrel::iProtocolInfo::Tag()))->addComponent(sub.get(), false);
    // The MDI area is shown because the test follows which of its windows is the active one.
    area.show();
    CWyvNetDoc* outerDoc = newDocument();
    ASSERT_TRUE(outerDoc->SetProtocolNode(outer.get(), services.connection.get()));
    outerDoc->GetView()->DrawProtocol(true, false);
    auto* subNode = dynamic_cast<CProtocolNode*>(node(outerDoc, u"Sub"));
    ASSERT_NE(subNode, nullptr);
    QMdiSubWindow* before = area.activeSubWindow();
    // Made directly and not through openEditor(), so that windows and highlights can be checked
    // between the steps. ResetPromoteHighlights() and close(), which openEditor() would call at
    // the end, are called by hand below.
    CInterfaceEditor editor(nullptr, *subNode, 1, false);
    ASSERT_TRUE(editor.Create());
    std::string tabTexts;
    for (int i = 0; i < editor.Sheet()->count(); ++i) {
        tabTexts += (i == 0 ? "" : ",") + ifaceTestText(editor.Sheet()->tabText(i));
    }
    EXPECT_EQ(tabTexts, "Help Text,Ports and Icon,Parameters,Runtime,Implementation,Promote");
    // Sub's inside is a document of its own. The test opens none itself, so a document found here
    // was opened by the editor.
    CWyvNetDoc* inside = subNode->GetOpenSubprotocolDocument();
    ASSERT_NE(inside, nullptr) << "the inside is opened for the page";
    editor.show();
    CPropPagePromote* page = editor.PromotePage();
    editor.Sheet()->setCurrentWidget(page);
    QApplication::processEvents();
    EXPECT_EQ(page->ComponentText().toStdString(), "Inner");
    CLinkNode* innerNode = node(inside, u"Inner");
    ASSERT_NE(innerNode, nullptr);
    EXPECT_EQ(innerNode->GetHighlight(), 1);
    QMdiSubWindow* insideFrame = area.activeSubWindow();
    ASSERT_NE(insideFrame, nullptr);
    EXPECT_NE(insideFrame, before) << "the inside's window comes forward";
    ASSERT_TRUE(page->ComponentGrid()->SelectCaption(QStringLiteral("Depth")));
    {
        PromotionAnswers answers({{QString(), true}});
        page->OnCommand(CPropPagePromote::kPromote);
    }
    // The new parameter belongs to Sub, the node being edited, and Inner refers to it with
    // $(Depth). Inner is changed at once, as components are on the Promote page, so this test does
    // not call WritePromoted().
    EXPECT_NE(subNode->GetParameters()->find(u"Depth"), nullptr);
    EXPECT_EQ(valueOf(innerNode->GetParameters(), u"Depth"), "$(Depth)");
    editor.Sheet()->setCurrentWidget(editor.Page(kPageParameters));
    QApplication::processEvents();
    EXPECT_EQ(area.activeSubWindow(), before) << "leaving the page brings the window before back";
    editor.OnOK();
    editor.ResetPromoteHighlights();
    EXPECT_EQ(innerNode->GetHighlight(), 0);
    editor.close();
}

TEST_F(InterfaceEditorTest, ARenameOnlyInLetterCaseKeepsTheMemberInItsGroup) {
    auto shown = page(kModeParameters);
    ASSERT_TRUE(shown->Grid()->SelectCaption(QStringLiteral("G1")));
    bool asked = false;
    // Members are held by name, so a rename has to reach the group's list as well. The two names
    // differ in case alone, and a comparison that folds case takes them for one name. names()
    // shows that the new spelling was stored all the same.
    answerDefineParameterDialog({QStringLiteral("g1"), QString(), true}, asked);
    shown->OnCommand(kEdit);
    EXPECT_TRUE(asked);
    EXPECT_EQ(names(), "Rows,Group,g1,G2,Impl,RunToCompletion");
    EXPECT_TRUE(groupOf(a->GetComponentInfo(), u"Group")->isMember(u"g1"));
    grids::PropertyGridItem* row = shown->Grid()->findItem(QStringLiteral("g1"));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(ifaceTestText(row->parentItem()->caption()), "Group");
}

}  // namespace
}  // namespace DocumentTest
