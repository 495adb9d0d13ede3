// The parameter grids on the kit: rows by tab and group, the write path through a row, the debug
// and information grids, the parameter panes and the row glyphs.
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>

#include <QtGui/QClipboard>
#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeView>
#include <gtest/gtest.h>

#include "grids/ui/DebugInfoPropertyGrids.h"
#include "grids/model/GridDialogProvider.h"
#include "grids/tests/GridFakes.h"
#include "grids/model/ParameterClipboard.h"
#include "nodes/model/ParameterUtilServices.h"
#include "appframe/MessageBox.h"
#include "grids/model/GridItemFlags.h"
#include "frame/ui/ParamPanes.h"
#include "grids/ui/UpgradeDlg.h"
#include "grids/ui/UpgradePropertyGrid.h"
#include "core/model/WyvNetDocServices.h"
#include "grids/ui/ParamPropertyGrid.h"
#include "grids/ui/ParameterGlyphs.h"
#include "grids/model/ParamPaneRules.h"
#include "connection/model/ServerList.h"
#include "appframe/Text.h"
#include "grids/ui/LinkGridNode.h"
#include "nodes/ui/LinkNode.h"
#include "Xylem/ComponentInfo.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/Constants.h"
#include "kestrel/StringArrayValue.h"
#include "kestrelCore/Exception.h"

namespace {

// Reads the whole error log into one string. A log that can't be opened gives an empty string, so
// a test may take the size first and later cut off that many characters to see what was added.
// That works as long as the log grows at its end between the two reads.
std::string loggedErrors() {
    std::ifstream in(kestrel::Exception::ErrorLogLocation);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A component's parameters in a grid of a tab, with the primary server the display values ask for.
class ParameterRows : public ::testing::Test {
protected:
    // The server list is one instance shared by the whole process, so the server put in here has
    // to be taken out again in TearDown. Otherwise the next test would start with the server of a
    // fixture that is gone.
    void SetUp() override { CQNServerList::GetInstance().Append(primary.get()); }
    void TearDown() override { CQNServerList::GetInstance().Clear(); }

    // The flags replace whatever the parameter had, so passing 0 makes it not visible. The
    // returned reference lets a test chain a setter, as in
    // add(u"Secret").setType(u"PasswordType").
    CParameter& add(const char16_t* name, int flags = CParameter::FLAG_VISIBLE) {
        CParameter& parameter = node.param(name);
        parameter.setFlags(flags);
        return parameter;
    }
    // Membership goes by name, so a member may be added to the node before or after its group, or
    // be a group itself. The place of this call among the add calls matters, because the loading
    // tests depend on whether a member is listed before or after its group.
    CParameter& group(const char16_t* name, std::vector<const char16_t*> members, int flags = CParameter::FLAG_VISIBLE) {
        CParameter& parameter = add(name, flags);
        parameter.setType(u"GroupType");
        for (const char16_t* member : members) {
            parameter.addMember(member);
        }
        return parameter;
    }
    // The rows depth first: "caption" at the top, "parent/caption" below a row.
    static std::vector<std::string> rows(grids::PropertyGrid& grid) {
        // Only the first category is read. A line names the direct parent and no further ancestor,
        // so a row three levels down still reads "parent/caption".
        std::vector<std::string> out;
        // A grid without categories gives an empty list here instead of asking for a category that
        // isn't there.
        if (grid.categoryCount() == 0) {
            return out;
        }
        std::vector<grids::PropertyGridItem*> items;
        ParameterUtil::GetChildren(grid.category(0), items);
        for (grids::PropertyGridItem* item : items) {
            const grids::PropertyGridItem* parent = item->parentItem();
            // The parent of a top row is the category itself, which is left out, so that row is
            // listed by its bare caption.
            std::string line = parent != nullptr && !parent->isCategory() ? parent->caption().toStdString() + "/" : "";
            out.push_back(line + item->caption().toStdString());
        }
        return out;
    }

    // Gives "(none)" both for a parameter that doesn't exist and for a value that can't be read as
    // a string. An existing parameter with an empty string gives "", and the upgrade test relies
    // on that difference for the password it copies.
    static std::string value(gridtest::FakeNode& of, const char16_t* name) {
        kestrel::WideString text;
        const kestrel::iProperty* property = of.parameters->find(name);
        if (property == nullptr || !property->getValue().findString(text)) {
            return "(none)";
        }
        return gridtest::narrow(text.c_str());
    }

    kestrel::Ptr<CQNServerConnection> primary{CQNServerConnection::newInstance()};
    gridtest::ScriptedServices services{false};
    gridtest::FakeNode node;
};

using Lines = std::vector<std::string>;

TEST_F(ParameterRows, EachTabShowsItsKindOfParameter) {
    add(u"Plain");
    // State 1 marks an implementation parameter: it gets its row on tab 1 and must not appear
    // among the standard ones of tab 0.
    add(u"Look").setUserImpl(static_cast<kestrel::UserImplState>(1));
    add(u"RunToCompletion", 0);  // advanced: shown on the run-time tab, visible or not
    // The extra bit 8 hides a parameter even though its visible flag is set, so "Hidden" is in
    // none of the expected lists below.
    add(u"Hidden", CParameter::FLAG_VISIBLE | 8);
    const struct {
        int tab;
        Lines expected;
    } cases[] = {{0, {"Plain"}}, {1, {"Look"}}, {2, {"RunToCompletion"}}, {5, {"Plain"}}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.tab);
        CParamPropertyGrid grid(row.tab);
        grid.SetLinkNode(&node);
        grid.LoadGrid();
        ASSERT_EQ(grid.categoryCount(), 1);
        EXPECT_EQ(grid.category(0)->caption(), "Standard Parameters");
        EXPECT_EQ(rows(grid), row.expected);
    }
    // The command is asked of a grid that has neither a node nor loaded rows, so the answer
    // depends on the tab alone.
    CParamPropertyGrid other(5);
    EXPECT_EQ(other.GetInterfaceBuilderCommand(), 33733);
}

// Follows rows whose group is missing or not yet there. The load meets Early, Late One, Late Two
// and Orphan before a row exists for their groups and defers them. It then makes Outer and puts
// Deep below it. The deferred ones follow backwards: Orphan at the top, then Late Two, Late One
// and Early below Outer.
TEST_F(ParameterRows, MembersLandUnderTheirNearestShownGroup) {
    add(u"Early");      // listed before its group: deferred
    add(u"Late One");   // both deferred members of "Inner" end in reverse order
    add(u"Late Two");
    add(u"Orphan");     // its group gets no row at all
    group(u"Outer", {u"Early", u"Inner"});
    // Inner gets no row, so its members climb to the group that lists Inner. That is why Deep and
    // both late ones are expected below Outer.
    group(u"Inner", {u"Late One", u"Late Two", u"Deep"}, CParameter::FLAG_VISIBLE | 8);  // hidden
    add(u"Deep");
    // With flags 0 this group is not visible and no other group lists it, so Orphan has no shown
    // ancestor and ends at the top level.
    group(u"Invisible", {u"Orphan"}, 0);
    CParamPropertyGrid grid(0);
    grid.SetLinkNode(&node);
    grid.LoadGrid();
    // Deferred rows come last, from the last deferred back to the first.
    EXPECT_EQ(rows(grid), (Lines{"Outer", "Outer/Deep", "Outer/Late Two", "Outer/Late One", "Outer/Early", "Orphan"}));
}

// Members of one group that do not come one after another each find that group's row; a reload
// after the group was hidden asks again instead of reusing what the last load found.
TEST_F(ParameterRows, InterleavedMembersAndAReloadFindTheirGroupAsItNowStands) {
    group(u"First", {u"One", u"Two", u"Three"});
    group(u"Second", {u"Only"});
    // "Only" stands between two members of First, so the load has to go from First to Second and
    // back again. Remembering just the last group's row would put Two under Second.
    add(u"One");
    add(u"Only");
    add(u"Two");
    add(u"Plain");
    add(u"Three");
    CParamPropertyGrid grid(0);
    grid.SetLinkNode(&node);
    grid.LoadGrid();
    EXPECT_EQ(rows(grid), (Lines{"First", "First/One", "First/Two", "First/Three", "Second", "Second/Only", "Plain"}));
    // With First hidden, One, Two and Three have no shown group left. They are deferred and come
    // after Plain in reverse order, which gives Three, Two, One. A row remembered from the first
    // load would have kept them under First.
    node.param(u"First").setFlags(CParameter::FLAG_VISIBLE | 8);  // hidden
    grid.LoadGrid();
    EXPECT_EQ(rows(grid), (Lines{"Second", "Second/Only", "Plain", "Three", "Two", "One"}));
}

TEST_F(ParameterRows, AReloadKeepsTheSelectedAndExpandedRows) {
    group(u"Box", {u"Inside"});
    add(u"Inside");
    add(u"Other");
    CParamPropertyGrid grid(0);
    grid.SetLinkNode(&node);
    grid.LoadGrid();
    // Expansion and selection are set on two different rows, so the test can tell whether both are
    // restored independently of each other.
    grid.findItem(QStringLiteral("Box"))->expand();
    grid.setSelectedItem(grid.findItem(QStringLiteral("Other")));
    // The load builds the rows anew, so a row pointer taken before it must not be used afterwards.
    // The checks below therefore look the rows up again by caption.
    grid.LoadGrid();
    EXPECT_TRUE(grid.findItem(QStringLiteral("Box"))->isExpanded());
    ASSERT_NE(grid.selectedItem(), nullptr);
    EXPECT_EQ(grid.selectedItem()->caption(), "Other");
}

// Loads tab 0 and then tab 2 with the debug target on, and compares what each load added to the
// log. RunToCompletion has its row on tab 2, so its "Adding param" line is expected there and no
// LoadGrid line at all for tab 0.
TEST_F(ParameterRows, DebugLinesOnlyOnTheRunTimeTab) {
    add(u"RunToCompletion", 0);
    kestrel::Exception::setDebugTarget(VLT_RuntimeTabDebugTarget, true);
    // The lines go to the error log: what each tab's load added to it.
    std::map<int, std::string> written;
    for (int tab : {0, 2}) {
        // The log may already hold text from earlier tests or from the other tab, so its size
        // before the load marks where this load's own lines begin.
        const std::size_t before = loggedErrors().size();
        CParamPropertyGrid grid(tab);
        grid.SetLinkNode(&node);
        grid.LoadGrid();
        written[tab] = loggedErrors().substr(before);
    }
    // The debug target is a process-wide switch. It is turned off before the checks, so a failing
    // check can't leave it on for later tests.
    kestrel::Exception::setDebugTarget(VLT_RuntimeTabDebugTarget, false);
    EXPECT_EQ(written[0].find("CParamPropertyGrid::LoadGrid"), std::string::npos) << written[0];
    EXPECT_NE(written[2].find("CParamPropertyGrid::LoadGrid: Adding param RunToCompletion"), std::string::npos)
        << written[2];
}

TEST_F(ParameterRows, ATypedValueIsOneUndoStepAndUpdatesTheRow) {
    gridtest::FakeDocument document;
    // The document belongs to the node and not to the grid. The write path opens and closes its
    // undo step there, and the document's running state decides whether a value may be written.
    node.document = &document;
    add(u"Destination").setType(u"URLType");
    CParamPropertyGrid grid(0);
    grid.SetLinkNode(&node);
    grid.LoadGrid();
    grids::PropertyGridItem* row = grid.findItem(QStringLiteral("Destination"));
    ASSERT_NE(row, nullptr);
    // The flags add up: 1 lets the value be typed and 2 gives the row its button, so a URL row
    // with both has 3.
    EXPECT_EQ(row->flags(), 3u);
    // Setting the row's value changes the shown text alone. The ValueChanged notification on the
    // next line is what writes it to the parameter, so both steps are needed to act as a typed
    // value.
    row->setValue(QStringLiteral("out.txt"));
    EXPECT_EQ(grid.OnGridNotify(grids::ValueChanged, row), 0);
    // One snapshot and one end with the same title show that the edit is a single, closed undo
    // step.
    EXPECT_EQ(document.snapshots, std::vector<std::string>{"Edit Parameter Destination"});
    EXPECT_EQ(document.ends, std::vector<std::string>{"Edit Parameter Destination"});
    // The typed "out.txt" is completed to "job:/out.txt" on its way into the parameter, and the
    // row shows the completed text.
    EXPECT_EQ(grid.findItem(QStringLiteral("Destination"))->value(), "job:/out.txt");
    // A running protocol refuses: nothing written, the row back to the stored text.
    document.running = true;
    row = grid.findItem(QStringLiteral("Destination"));
    row->setValue(QStringLiteral("other.txt"));
    // The notification returns 1 for a refused value and 0 for an accepted one. After a refusal
    // the row has to show the stored text again and not the typed "other.txt".
    EXPECT_EQ(grid.OnGridNotify(grids::ValueChanged, row), 1);
    EXPECT_EQ(grid.findItem(QStringLiteral("Destination"))->value(), "job:/out.txt");
}

// A node that shows its error-routing badges.
class BadgeNode : public gridtest::FakeNode {
public:
    void SetGeneralErrorBadge(int badge) override { general = badge; }
    void SetDataTypeErrorBadge(int badge) override { dataType = badge; }
    // Both badges start at -1, which no call in the test passes on. A badge that was never set can
    // so be told from one that was cleared with 0.
    int general = -1;
    int dataType = -1;
};

// A typed value brings the rows that follow it in line: the error-routing badge of an error-handling
// row, and the SQL builder's mode after a statement typed by hand.
TEST_F(ParameterRows, ATypedValueUpdatesTheErrorBadgesAndTheSqlBuildersMode) {
    BadgeNode badges;
    badges.param(u"On General Error").setType(u"StringType");
    badges.param(u"On Data Type Error").setType(u"StringType");
    badges.param(u"Query").setType(VLT_SQLQueryType);
    // The error-handling rows are run-time settings.
    CParamPropertyGrid runtime(2);
    runtime.SetLinkNode(&badges);
    runtime.LoadGrid();
    // Both grids stand over the same node but show different tabs: Query has its row on tab 0 and
    // the error rows have theirs on tab 2. A value typed in one grid therefore acts on the same
    // parameters as the other.
    CParamPropertyGrid plain(0);
    plain.SetLinkNode(&badges);
    plain.LoadGrid();
    // Types a value as a user would: find the row, set its text, then notify the grid of that row.
    // The caption decides the grid, and everything except "Query" goes to the run-time one. The
    // row is looked up on every call, because an earlier edit may have rebuilt the rows.
    const auto type = [&](const char* caption, const char* text) {
        CParamPropertyGrid& grid = std::string(caption) == "Query" ? plain : runtime;
        grids::PropertyGridItem* row = grid.findItem(QString::fromUtf8(caption));
        ASSERT_NE(row, nullptr) << caption;
        row->setValue(QString::fromUtf8(text));
        EXPECT_EQ(grid.OnGridNotify(grids::ValueChanged, row), 0);
    };
    type("On General Error", "Send Data out the Pass Port");
    EXPECT_EQ(badges.general, 1);
    // The two badges are independent: an edit of the general error row leaves the data type badge
    // at its starting -1.
    EXPECT_EQ(badges.dataType, -1);
    type("On General Error", "Stop Processing");
    EXPECT_EQ(badges.general, 0);
    // Routing to the Fail Port sets the badge to 1 just as routing to the Pass Port does, so the
    // badge says that errors are routed and not where to.
    type("On Data Type Error", "Send Data out the Fail Port");
    EXPECT_EQ(badges.dataType, 1);

    // The mode must be missing at first, otherwise finding it after the edit would not show that
    // the typed statement declared it.
    ASSERT_EQ(badges.parameters->find(VLT_SQLGraphicsMode), nullptr);
    type("Query", "select name from people");
    const kestrel::iProperty* mode = badges.parameters->find(VLT_SQLGraphicsMode);
    ASSERT_NE(mode, nullptr) << "declared for the typed statement";
    // Starts as true so that the false expected below can come only from the stored value and not
    // from the variable's own start.
    bool on = true;
    EXPECT_TRUE(mode->getValue().findBoolean(on));
    EXPECT_FALSE(on);
}

TEST_F(ParameterRows, ThePasswordRowIsMaskedAndTheQueueNameRowTypedAndListed) {
    add(u"Secret").setType(u"PasswordType");
    CParamPropertyGrid grid(0);
    grid.SetLinkNode(&node);
    grid.LoadGrid();
    grids::PropertyGridItem* secret = grid.findItem(QStringLiteral("Secret"));
    ASSERT_NE(secret, nullptr);
    EXPECT_EQ(secret->passwordMask(), QLatin1Char('*'));
    // A password may be typed but has no button, so its flags are 1 and not the 3 of a URL row.
    EXPECT_EQ(secret->flags(), 1u);
    grid.SetAllowEdit(false);
    // Takes the changed edit permission to rows that are already loaded. The password row then
    // drops from 1 to 0, which means no editor.
    grid.UpdateItemFlags();
    EXPECT_EQ(grid.findItem(QStringLiteral("Secret"))->flags(), 0u);
}

TEST_F(ParameterRows, TheRowMenuFollowsTheRowAndTheClick) {
    add(u"Secret").setType(u"PasswordType");
    add(u"Name").setType(u"StringType");
    CParamPropertyGrid grid(1);
    grid.SetLinkNode(&node);
    grid.LoadGrid();
    CParamPropertyGrid plain(0);
    plain.SetLinkNode(&node);
    plain.LoadGrid();
    // No server: the types that may be initialised from another source stay unknown.
    CQNServerList::GetInstance().Clear();
    parammenu::Menu menu;
    // A null row stands for a click beside the rows. The menu is still built, and it offers the
    // interface builder command of this tab.
    ASSERT_TRUE(plain.BuildContextMenu(nullptr, false, menu));
    EXPECT_NE(parammenu::FindCommand(menu, 33733), nullptr);
    // The same menu object is filled a second time, now for the password row, and 33750 must not
    // be found in what it holds afterwards.
    ASSERT_TRUE(plain.BuildContextMenu(plain.findItem(QStringLiteral("Secret")), false, menu));
    EXPECT_EQ(parammenu::FindCommand(menu, 33750), nullptr);
    // Without a node there is no menu at all.
    CParamPropertyGrid unbound(0);
    // The menu needs a node and not just a grid: without one the call returns false.
    EXPECT_FALSE(unbound.BuildContextMenu(nullptr, false, menu));
}

// ---- The row menu's commands, chosen from the menu as the user chooses them

// The main frame's parameter clipboard.
class MenuClipboard : public iParameterClipboardOwner {
public:
    // Hands out a plain pointer to the collection this object owns, so the clipboard has to
    // outlive the services that point to it.
    kestrel::iParameterCollection* GetCopyPasteParameterCollection() override { return collection.get(); }
    kestrel::Ptr<CParameterCollection> collection{CParameterCollection::newInstance()};
};

// The data and global property link dialog, answered with a name.
class LinkDialogs : public griddialogs::iGridDialogProvider {
public:
    // Registers itself as the process-wide dialog provider for as long as it lives. The destructor
    // sets the provider to null and doesn't restore an earlier one, so two of these must not
    // overlap. Copying is ruled out because the copy's destructor would remove the registration of
    // the original.
    LinkDialogs() { griddialogs::SetGridDialogProvider(this); }
    ~LinkDialogs() override { griddialogs::SetGridDialogProvider(nullptr); }
    LinkDialogs(const LinkDialogs&) = delete;
    LinkDialogs& operator=(const LinkDialogs&) = delete;
    // Accepts in every case, even with an empty answer, unlike the other dialogs here, where an
    // empty answer counts as Cancel.
    bool EditLinkProperty(const griddialogs::LinkPropertyRequest& request, griddialogs::LinkPropertyResult& result) override {
        linkOffered = gridtest::narrow(request.linkText.c_str());
        result.linkText = answer;
        return true;
    }
    // An empty expression plays the part of Cancel. The result is filled in even then, so the
    // returned false is what tells the caller to ignore it. The offered text goes to the same
    // field that EditText uses, and the later call overwrites the earlier.
    bool EditExpression(const griddialogs::ExpressionRequest& request, griddialogs::ExpressionResult& result) override {
        offered = gridtest::narrow(request.main.c_str());
        result.main = expression;
        result.changeMask = 1;
        return !expression.isEmpty();
    }
    bool EditText(const griddialogs::TextRequest& request, kestrel::WideString& text) override {
        offered = gridtest::narrow(request.caption.c_str());
        text = provided;
        return !provided.isEmpty();
    }
    // Writes each question as one line, with the kind first, then the candidates in order and the
    // preselected one in brackets. A promotion with candidates A and B and B preselected gives
    // "promote A B [B]". An empty answer is Cancel.
    bool ChooseParentParameter(const griddialogs::ParentParameterRequest& request,
                               griddialogs::ParentParameterResult& result) override {
        std::string line = request.promotion ? "promote" : "initialize";
        for (std::uint32_t i = 0; i < request.candidates.getSize(); ++i) {
            line += " " + gridtest::narrow(request.candidates[i].c_str());
        }
        parentAsked.push_back(line + " [" + gridtest::narrow(request.preselected.c_str()) + "]");
        result.name = answer;
        return !answer.isEmpty();
    }
    // The function a test stores here acts as the user in the dialog: it changes the request's
    // copies, and the dialog is then accepted. Without a function the dialog counts as cancelled.
    bool EditParameterDefinition(const griddialogs::ParameterDefinitionRequest& request) override {
        if (edit) {
            edit(request);
        }
        return static_cast<bool>(edit);
    }
    kestrel::WideString answer;
    kestrel::WideString expression;
    kestrel::WideString provided;
    std::string offered;
    std::string linkOffered;
    Lines parentAsked;
    std::function<void(const griddialogs::ParameterDefinitionRequest&)> edit;
};

// Hands the grid's notifications back to it, as the panes do.
class MenuGridOwner : public iGridOwner {
public:
    // The grid's own answer goes back unchanged, so a refused value stays refused for whoever sent
    // the notification.
    int OnGridMessage(CPropertyGridBase& grid, int code, grids::PropertyGridItem* item) override {
        return grid.OnGridNotify(code, item);
    }
};

// A shown grid of the node's parameters in a document; a right click on a row's caption opens the
// row menu, whose entry is then clicked.
class RowMenu : public ParameterRows {
protected:
    void SetUp() override {
        ParameterRows::SetUp();
        node.document = &document;
        // A modal box would wait forever for a user in a test run. Each box is recorded by its
        // text and accepted at once. The function captures this fixture, so TearDown has to remove
        // it before the fixture is destroyed.
        appframe::MessageBox::setAnswerer([this](QMessageBox& box) {
            boxes.push_back(box.text().toStdString());
            box.accept();
        });
    }
    void TearDown() override {
        appframe::MessageBox::setAnswerer(nullptr);
        ParameterRows::TearDown();
    }
    // The owner and the node are set before the load, which needs the node for its rows. The
    // window must then be exposed before a click, because the helpers below take their positions
    // from the laid-out rows.
    void show() {
        grid.SetOwner(&owner);
        grid.SetLinkNode(&node);
        grid.LoadGrid();
        grid.resize(420, 300);
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
        // A fixed width of 180 for the caption column makes sure that the click at x = 20 in
        // openMenu hits the caption and not the value.
        grid.view()->setColumnWidth(0, 180);
    }
    // The entries of the menu that a right click on the row's caption opens ("a/b" for b in the
    // popup a); the menu is closed again.
    QMenu* openMenu(const char* caption) {
        grids::PropertyGridItem* row = grid.findItem(QString::fromUtf8(caption));
        EXPECT_NE(row, nullptr) << caption;
        // The check above reports a missing row but doesn't leave the function. Google Test's
        // fatal checks work only in functions that return void, so the early return is written
        // out.
        if (row == nullptr) {
            return nullptr;
        }
        // The value cell lies on the same line as the caption, so its middle gives the right
        // height while x = 20 stays in the caption column.
        const QPoint point(20, grid.valueRect(row).center().y());
        // The synthetic click carries its own position. The real cursor is moved to the same
        // point, so code that asks for the cursor position instead of the event's gets the same
        // place.
        QCursor::setPos(grid.view()->viewport()->mapToGlobal(point));
        // No server while the menu is made: the types that may be initialised from another source
        // stay unknown. The rows' display values ask for it again.
        CQNServerList::GetInstance().Clear();
        QTest::mouseClick(grid.view()->viewport(), Qt::RightButton, Qt::NoModifier, point);
        CQNServerList::GetInstance().Append(primary.get());
        // Null when the click opened no menu. The menu is found by its object name among the
        // grid's direct children.
        return grid.findChild<QMenu*>(QStringLiteral("ParamContext"), Qt::FindDirectChildrenOnly);
    }
    // Follows the path one popup at a time. For "a/b" the first round finds a and steps into its
    // popup, and the second finds b and returns it. Null means that a part is missing or that a
    // part before the last has no popup. If two entries have the same text, the last one is taken.
    static QAction* entry(QMenu& menu, const QString& path) {
        QMenu* in = &menu;
        const QStringList parts = path.split('/');
        for (int i = 0; i < parts.size(); ++i) {
            QAction* found = nullptr;
            for (QAction* action : in->actions()) {
                if (action->text() == parts[i]) {
                    found = action;
                }
            }
            if (found == nullptr || i + 1 == parts.size()) {
                return found;
            }
            in = found->menu();
            if (in == nullptr) {
                return nullptr;
            }
        }
        return nullptr;
    }
    // Chooses the entry; false when the menu did not offer it.
    bool choose(const char* caption, const char* path) {
        QMenu* menu = openMenu(caption);
        if (menu == nullptr) {
            return false;
        }
        QAction* action = entry(*menu, QString::fromUtf8(path));
        if (action == nullptr) {
            // The menu is closed here too, so that an entry not offered doesn't leave an open
            // popup that would catch the next click.
            menu->close();
            return false;
        }
        // An entry of the menu itself is on screen and gets a real click at its place. An entry of
        // a popup has no shown place to click, because the popup was never opened. It is triggered
        // directly, and the menu is closed by hand.
        if (menu->actions().contains(action)) {
            QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
        } else {
            action->trigger();  // an entry of a popup
            menu->close();
        }
        // Lets queued events run, so that work a command puts off to the event loop is done before
        // the test checks its result.
        QCoreApplication::processEvents();
        return true;
    }
    // Reads from the fixture's own node and hides the inherited form with two arguments. The
    // parameter must exist, because the result of the search is used without a check.
    std::string value(const char16_t* name) {
        kestrel::WideString text;
        node.parameters->find(name)->getValue().findString(text);
        return gridtest::narrow(text.c_str());
    }

    MenuClipboard clipboard;
    // Declared after the clipboard whose address it takes. Members are destroyed in reverse order,
    // so the services go before the clipboard they point to.
    ParameterUtil::ScopedServices clipboardService{ParameterUtilServices{nullptr, &clipboard, nullptr, nullptr, nullptr}};
    gridtest::FakeDocument document;
    MenuGridOwner owner;
    // Stands after the document and the owner, so it is destroyed before both and can't call into
    // either when they are already gone.
    CParamPropertyGrid grid{0};
    std::vector<std::string> boxes;
};

// A row whose display value fails half-way through a reload: the update still ends, so that the
// view keeps no selection of the rows that went (it read freed rows before).
TEST_F(RowMenu, AReloadThatFailsHalfWayStillEndsItsUpdate) {
    add(u"First").setValue(u"a");
    add(u"Second").setValue(u"b");
    show();
    // Gives the failing load a selection to restore, on the second row, which is the state this
    // test is about.
    grid.setSelectedItem(grid.findItem(QStringLiteral("Second")));
    CQNServerList::GetInstance().Clear();  // the display values now fail
    EXPECT_THROW(grid.LoadGrid(), kestrel::Exception);
    // The server has to be listed again before the next load, otherwise that load would fail on
    // the display values just as the one above did.
    CQNServerList::GetInstance().Append(primary.get());
    grid.LoadGrid();
    EXPECT_NE(grid.findItem(QStringLiteral("Second")), nullptr);
}








// A subprotocol node over a real component, kept as a database shortcut whose database version is
// a second component with the same parameters.
class ShortcutNode : public gridtest::FakeNode {
public:
    ShortcutNode() {
        protocolNode = true;
        use(local.get());
    }
    // Declares the parameter in both components, so a grid finds it under the same name before and
    // after the node switches from one to the other.
    void declare(const char16_t* name, int userImpl) {
        for (kestrel::iComponentInfo* c : {local.get(), stored.get()}) {
            auto* values = dynamic_cast<CParameterCollection*>(c->getParameterValuesAsParameterCollection());
            values->declare(name)->setFlags(CParameter::FLAG_VISIBLE);
            auto* made = static_cast<CParameter*>(values->get(name)->getAs(CParameter::Tag()));
            made->setUserImpl(static_cast<kestrel::UserImplState>(userImpl));
        }
    }
    bool IsByRefSubprotocol() override { return byRef; }
    // Acts out the conversion. The node is no longer a shortcut, and its component and parameters
    // become those of the stored version. An edit made after this call lands in `stored`, while
    // one made without it lands in `local`, and that is how the test tells the two apart.
    void MakeLocalSubprotocolCopy() override {
        byRef = false;
        ++copies;
        use(stored.get());
    }
    void MarkUnchangedCopyModified() override { ++copyMarks; }
    bool IsPromotedParameterParent(const char16_t* name) override { return promotedParent == gridtest::narrow(name); }
    kestrel::iComponentInfo* GetComponentInfo() override { return component; }

    kestrel::Ptr<kestrel::CComponentInfo> local{kestrel::CComponentInfo::newInstance()};
    kestrel::Ptr<kestrel::CComponentInfo> stored{kestrel::CComponentInfo::newInstance()};
    // Points to one of the two components above without owning it. Those two keep both versions
    // alive, so the one switched away from can still be examined.
    kestrel::iComponentInfo* component = nullptr;
    bool byRef = true;
    int copies = 0;
    int copyMarks = 0;
    std::string promotedParent;

private:
    // Component and parameters are switched together. If just one of them changed, the rows would
    // come from one version and the edit would go to the other.
    void use(kestrel::iComponentInfo* c) {
        component = c;
        parameters = kestrel::Ptr<CParameterCollection>(
            dynamic_cast<CParameterCollection*>(c->getParameterValuesAsParameterCollection()));
    }
};

// Only an implementation parameter, or the renaming of a parameter that a promotion inside the
// subprotocol names, changes the subprotocol's own definition: a shortcut is then made its own copy
// and the edit lands in that copy; any other edit keeps the shortcut.
TEST_F(ParameterRows, EditParameterMakesAShortcutItsOwnCopyOnlyWhenItsDefinitionChanges) {
    const struct {
        const char* what;
        int userImpl;
        const char16_t* renameTo;  // null: only the help text changes
        const char* promotedParent;
        bool byRef;
        int copies;
        int copyMarks;
        // Says which component must hold the edit. In the first two cases the shortcut is copied
        // once and the edit is in `stored`. In the last one the node is already a copy, so nothing
        // is copied, it is marked once as modified, and the edit stays in `local`.
        bool landsInCopy;
    } cases[] = {
        {"implementation parameter of a shortcut", 1, nullptr, "", true, 1, 0, true},
        {"renamed parent of a promotion", 0, u"Pace", "Speed", true, 1, 0, true},
        {"renamed, no promotion names it", 0, u"Pace", "", true, 0, 0, false},
        {"parent of a promotion, not renamed", 0, nullptr, "Speed", true, 0, 0, false},
        {"implementation parameter of a copy", 1, nullptr, "", false, 0, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ShortcutNode sub;
        gridtest::FakeDocument document;
        sub.document = &document;
        sub.declare(u"Speed", c.userImpl);
        sub.promotedParent = c.promotedParent;
        sub.byRef = c.byRef;
        // Created anew for each case, so the provider is registered for one round of the loop and
        // removed at its end.
        LinkDialogs dialogs;
        const char16_t* renameTo = c.renameTo;
        // Plays the user in the definition dialog. The help text is changed in every case, which
        // gives the checks one common sign of where the edit went. The rename happens only in the
        // cases that have a new name.
        dialogs.edit = [renameTo](const griddialogs::ParameterDefinitionRequest& request) {
            static_cast<kestrel::iParameter*>(request.copy->getAs(kestrel::iParameter::Tag()))->setHelp(u"edited");
            if (renameTo != nullptr) {
                request.copies->rename(u"Speed", renameTo);
            }
        };
        // An implementation parameter has its row on tab 1 and the others on tab 0. On the wrong
        // tab the search for "Speed" would find no row to select.
        CParamPropertyGrid grid(c.userImpl == 1 ? 1 : 0);
        grid.SetLinkNode(&sub);
        grid.LoadGrid();
        grid.setSelectedItem(grid.findItem(QStringLiteral("Speed")));
        ASSERT_NE(grid.selectedItem(), nullptr);
        // The command takes no row and works on the selected one, so the selection above has to
        // come first.
        grid.OnMenuCommand(33731);

        EXPECT_EQ(sub.copies, c.copies);
        EXPECT_EQ(sub.copyMarks, c.copyMarks);
        const char16_t* name = renameTo != nullptr ? renameTo : u"Speed";
        kestrel::iComponentInfo* edited = c.landsInCopy ? sub.stored.get() : sub.local.get();
        kestrel::iComponentInfo* untouched = c.landsInCopy ? sub.local.get() : sub.stored.get();
        const kestrel::iProperty* landed = edited->getParameterValues()->find(name);
        ASSERT_NE(landed, nullptr);
        EXPECT_EQ(gridtest::narrow(static_cast<const kestrel::iParameter*>(
                                       landed->findAs(kestrel::iParameter::Tag()))->getHelp()),
                  "edited");
        // The version that was not edited must still have the parameter under its old name, which
        // shows that a rename in one component doesn't reach the other.
        EXPECT_NE(untouched->getParameterValues()->find(u"Speed"), nullptr) << "the other version keeps its own";
        EXPECT_NE(grid.findItem(appframe::toQString(name)), nullptr) << "the rows show the edited version";
        // Copying the shortcut, renaming and changing the help text together still make one undo
        // step.
        EXPECT_EQ(document.snapshots, Lines{"Edit Parameter \"Edit Parameter\""});
    }
}

// ---- The debug and information grids

TEST_F(ParameterRows, TheDebugGridShowsTheTwoPortExpressions) {
    CDebugPropertyGrid grid;
    grid.SetLinkNode(&node);
    grid.LoadGrid();
    EXPECT_EQ(rows(grid), (Lines{"Pass Port Expression", "Fail Port Expression"}));
    // The load declares the debug parameters in the node's own collection, six in all, of which
    // two get rows. The count stays at six after the second load, so a reload adds just what isn't
    // there yet.
    EXPECT_EQ(node.parameters->getSize(), 6u);
    grid.LoadGrid();
    EXPECT_EQ(node.parameters->getSize(), 6u);
    EXPECT_EQ(grid.findItem(QStringLiteral("Pass Port Expression"))->flags(), 1u + 2u + 16u);
}

TEST_F(ParameterRows, TheInformationGridLeavesTheComponentsOwnCollectionAlone) {
    add(u"Registrant", 8).setValue(u"ann");
    add(u"Speed").setValue(u"3");
    CInfoPropertyGrid grid;
    grid.SetLinkNode(&node);
    grid.LoadGrid();
    EXPECT_EQ(rows(grid), (Lines{"Author", "Date of Latest Version", "Runs on Client", "Component Local ID",
                                 "Component Full ID", "Program Identifier"}));
    // This node reports no version in the explorer, so the row reads "Not Found" and has neither
    // editor nor button. The upgrade test below shows the other case, where a date brings the
    // button.
    EXPECT_EQ(grid.findItem(QStringLiteral("Date of Latest Version"))->value(), "Not Found");
    EXPECT_EQ(grid.findItem(QStringLiteral("Date of Latest Version"))->flags(), 0u);
    // The node still has its two parameters and no "Author", although the grid shows a row of that
    // name. The rows are thus not made by declaring or renaming anything in the node's collection.
    ASSERT_EQ(node.parameters->getSize(), 2u);
    EXPECT_NE(node.parameters->find(u"Registrant"), nullptr);
    EXPECT_EQ(node.parameters->find(u"Author"), nullptr);
}

// ---- The manual upgrade

// A node with a newer version in the explorer, whose component the upgrade replaces.
class UpgradableNode : public gridtest::FakeNode {
public:
    // Fills in the date and leaves the other facts as the caller passed them. The date is what
    // gives the information grid's row its value and its button.
    void GetInformationFacts(bool&, kestrel::WideString& latestVersionDate, kestrel::WideString&, int&,
                             kestrel::WideString&) override {
        latestVersionDate = u"2026-01-01";
    }
    kestrel::iComponentInfo* GetComponentInfo() override { return component.get(); }
    // Notes the new component without switching to it, so GetComponentInfo goes on returning the
    // old one. The test compares the noted address with the one it handed in.
    void ReplaceComponentInfo(kestrel::iComponentInfo* upgraded) override { replacedBy = upgraded; }
    kestrel::Ptr<kestrel::CComponentInfo> component{kestrel::CComponentInfo::newInstance()};
    kestrel::iComponentInfo* replacedBy = nullptr;
};

// The information grid whose upgrade dialog answers as the test says.
class ScriptedInfoGrid : public CInfoPropertyGrid {
public:
    // Stands in for the modal dialog. While `answer` is null it returns false, which is Cancel;
    // with a component set it returns true, which is Upgrade.
    bool RunUpgradeDialog(kestrel::Ptr<kestrel::iComponentInfo>& upgraded) override {
        ++dialogs;
        upgraded = answer;
        return answer.get() != nullptr;
    }
    kestrel::Ptr<kestrel::iComponentInfo> answer;
    int dialogs = 0;
};

TEST_F(ParameterRows, TheUpgradeButtonReplacesTheComponentAfterUpgradeAndNothingAfterCancel) {
    UpgradableNode upgradable;
    upgradable.param(u"Registrant").setFlags(8);
    ScriptedInfoGrid grid;
    grid.SetLinkNode(&upgradable);
    grid.LoadGrid();
    grids::PropertyGridItem* row = grid.findItem(QStringLiteral("Date of Latest Version"));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->value(), "2026-01-01");
    ASSERT_NE(row->flags() & 2u, 0u) << "a version in the explorer gives the row its button";
    // The answer is still null, so this press opens the dialog once and is cancelled. The
    // notification returns 0 all the same, because 0 means handled and not upgraded.
    EXPECT_EQ(grid.OnGridNotify(grids::InplaceButtonDown, row), 0);
    EXPECT_EQ(grid.dialogs, 1);
    EXPECT_EQ(upgradable.replacedBy, nullptr) << "cancelled";
    EXPECT_EQ(upgradable.modifiedMarks, 0);

    kestrel::Ptr<kestrel::CComponentInfo> upgraded(kestrel::CComponentInfo::newInstance());
    grid.answer = kestrel::Ptr<kestrel::iComponentInfo>(upgraded.get());
    // Starts the upgrade directly instead of through the button. With a component as the answer it
    // returns true, replaces the component and marks the node as modified once.
    EXPECT_TRUE(grid.RunUpgrade());
    EXPECT_EQ(upgradable.replacedBy, upgraded.get());
    EXPECT_EQ(upgradable.modifiedMarks, 1);
}

// The upgrade grid whose questions answer as the test says.
class ScriptedUpgradeGrid : public CUpgradePropertyGrid {
public:
    Existing AskExisting(const kestrel::WideString& name) override {
        asked.push_back(gridtest::narrow(name.c_str()));
        return existing;
    }
    // Writes the question as "name:new type:existing type", so the test can tell it from the
    // question for equal types, which is recorded as the bare name.
    int AskOtherType(const kestrel::WideString& name, const kestrel::WideString& type,
                     const kestrel::WideString& existingType) override {
        asked.push_back(gridtest::narrow(name.c_str()) + ":" + gridtest::narrow(type.c_str()) + ":" +
                        gridtest::narrow(existingType.c_str()));
        return otherType;
    }
    // Unless a test changes them, a name met with the same type is overwritten, and one met with
    // another type is cancelled.
    Existing existing = Existing::Overwrite;
    int otherType = QMessageBox::Cancel;
    Lines asked;
};

TEST_F(ParameterRows, UpgradeGridsShowReadOnlyRowsAndMoveOneParameterAtATime) {
    gridtest::FakeNode source;
    source.param(u"Early").setValue(u"e");  // a member listed before its group
    CParameter& group = source.param(u"Late");
    group.setType(u"GroupType");
    group.addMember(u"Early");
    source.param(u"Key").setType(u"PasswordType");
    source.param(u"Key").setValue(u"hush");
    source.param(u"Speed").setValue(u"3");
    ScriptedUpgradeGrid from;
    from.SetPropertyCollection(source.parameters.get());
    from.LoadGrid();
    EXPECT_EQ(rows(from), (Lines{"Late", "Late/Early", "Key", "Speed"}));
    EXPECT_EQ(from.findItem(QStringLiteral("Speed"))->flags(), 0u) << "no editor, no button";
    EXPECT_EQ(from.findItem(QStringLiteral("Key"))->passwordMask(), QLatin1Char('*'));
    // The upgrade grid refuses a direct write with null, and the next check shows that the source
    // keeps its 3.
    EXPECT_EQ(from.SetPropertyValue(u"Speed", u"9", true), nullptr);
    EXPECT_EQ(value(source, u"Speed"), "3") << "no edit reaches a parameter";

    gridtest::FakeNode target;
    target.param(u"Speed").setValue(u"7");
    ScriptedUpgradeGrid into;
    into.SetPropertyCollection(target.parameters.get());
    into.LoadGrid();
    kestrel::Ptr<CParameterCollection> transfer(CParameterCollection::newInstance());

    // A group brings its member; a password arrives without its value.
    from.setSelectedItem(from.findItem(QStringLiteral("Late")));
    from.CopyCurrentSelection(transfer.get());
    EXPECT_EQ(transfer->getSize(), 2u);
    from.setSelectedItem(from.findItem(QStringLiteral("Key")));
    from.CopyCurrentSelection(transfer.get());
    // The transfer held the group and its member before and holds one parameter now, so each copy
    // replaces the earlier content instead of adding to it.
    ASSERT_EQ(transfer->getSize(), 1u);
    into.PasteParameter(transfer.get());
    ASSERT_NE(target.parameters->find(u"Key"), nullptr);
    // An empty string and not "(none)": the password's definition has arrived, but "hush" has
    // stayed behind.
    EXPECT_EQ(value(target, u"Key"), "");
    EXPECT_NE(into.findItem(QStringLiteral("Key")), nullptr);
    EXPECT_TRUE(into.asked.empty()) << "a new name asks nothing";

    // A name met with the same type: each answer of the question.
    from.setSelectedItem(from.findItem(QStringLiteral("Speed")));
    // The order matters. The target starts at 7 and the source has 3, so the two answers that must
    // leave the 7 come first and the overwrite to 3 comes last. After an overwrite the other two
    // could no longer be checked against 7.
    const struct {
        CUpgradePropertyGrid::Existing answer;
        const char* value;
        const char* proves;
    } cases[] = {
        {CUpgradePropertyGrid::Existing::Cancel, "7", "Cancel pastes nothing"},
        {CUpgradePropertyGrid::Existing::OverwriteKeepValue, "7", "the definition comes, the value stays"},
        {CUpgradePropertyGrid::Existing::Overwrite, "3", "the whole parameter comes"},
    };
    for (const auto& c : cases) {
        into.existing = c.answer;
        // The selection stays on Speed, and the transfer is filled again before every paste, so
        // each answer starts from the source's complete parameter.
        from.CopyCurrentSelection(transfer.get());
        into.PasteParameter(transfer.get());
        EXPECT_EQ(value(target, u"Speed"), c.value) << c.proves;
    }
    EXPECT_EQ(into.asked, (Lines{"Speed", "Speed", "Speed"}));

    // Another type: the other question, and Yes overwrites.
    target.param(u"Speed").setType(u"LongType");
    // The last case left a 3 in the target. Setting 1 first makes the 3 checked below proof that
    // this paste overwrote it.
    target.param(u"Speed").setValue(u"1");
    into.asked.clear();
    into.otherType = QMessageBox::Yes;
    from.CopyCurrentSelection(transfer.get());
    into.PasteParameter(transfer.get());
    EXPECT_EQ(into.asked, Lines{"Speed:StringType:LongType"});
    EXPECT_EQ(value(target, u"Speed"), "3");
}

// Components made by GUID: a fresh master each time, as the server makes them.
class MasterComponents : public iWyvNetDocServices {
public:
    // Registers itself as the process-wide services and sets them to null at its end, so it must
    // be alive while a dialog asks for components.
    MasterComponents() { iWyvNetDocServices::Set(this); }
    ~MasterComponents() override { iWyvNetDocServices::Set(nullptr); }
    MasterComponents(const MasterComponents&) = delete;
    MasterComponents& operator=(const MasterComponents&) = delete;
    CQNServerConnection* GetPrimaryServerConnection() override { return nullptr; }
    bool GetTopLevelComponentInfo(CQNServerConnection*, const char16_t*, kestrel::Ptr<kestrel::iComponentInfo>&) override {
        return false;
    }
    // Notes the GUID and builds a new component on every call: "Sorter 2" with one parameter,
    // Order, set to "up". The master and the result are so two separate objects, and changing the
    // result leaves the master as it was.
    bool CreateComponentByName(CQNServerConnection*, const char16_t* name, int,
                               kestrel::Ptr<kestrel::iComponentInfo>& component, bool) override {
        asked.push_back(gridtest::narrow(name));
        kestrel::Ptr<kestrel::CComponentInfo> made(kestrel::CComponentInfo::newInstance());
        made->setName(u"Sorter 2");
        made->setParameter(u"Order", u"StringType", 2, u"", u"");
        made->getParameterValues()->find(u"Order")->setValue(u"up");
        component = kestrel::Ptr<kestrel::iComponentInfo>(made.get());
        return true;
    }
    bool GetAutoParam(const char16_t*, kestrel::Ptr<kestrel::iParameter>&) override { return true; }
    kestrel::WideString GetDefaultStylesheet(CQNServerConnection*) override { return kestrel::WideString(); }
    Lines asked;
};

// The dialog as the user works it: a row of the original carried into the result, the master's
// caption chosen and edited, then Upgrade.
TEST_F(ParameterRows, TheUpgradeDialogCarriesARowAndTheChosenCaptionIntoTheResult) {
    // Declared before the dialog, because the dialog asks these services for its components, and
    // destroyed after it.
    MasterComponents server;
    UpgradableNode upgradable;
    upgradable.componentGuid = u"{G}";
    upgradable.component->setName(u"Sorter");
    upgradable.component->setParameter(u"Speed", u"StringType", 2, u"", u"");
    upgradable.component->getParameterValues()->find(u"Speed")->setValue(u"3");
    CUpgradeDlg dialog(&upgradable, nullptr);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(server.asked, (Lines{"{G}", "{G}"})) << "the master and the result are made from the GUID";
    EXPECT_NE(dialog.MasterGrid()->findItem(QStringLiteral("Order")), nullptr);
    EXPECT_NE(dialog.CurrentGrid()->findItem(QStringLiteral("Speed")), nullptr);
    auto* caption = qobject_cast<QPlainTextEdit*>(dialog.GetDlgItem(CUpgradeDlg::IDC_UPGRADED_CAPTION));
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->toPlainText(), "Sorter 2");
    auto* addCurrent = qobject_cast<QPushButton*>(dialog.GetDlgItem(CUpgradeDlg::IDC_ADD_CURRENT));
    ASSERT_NE(addCurrent, nullptr);
    EXPECT_FALSE(addCurrent->isEnabled()) << "no row of the original is selected";

    CUpgradePropertyGrid* current = dialog.CurrentGrid();
    const QRect speed = current->valueRect(current->findItem(QStringLiteral("Speed")));
    // A real click in the caption column at x = 10, and not a selection by code, so the test
    // covers the path on which a user's click enables the add button.
    QTest::mouseClick(current->view()->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(10, speed.center().y()));
    ASSERT_TRUE(addCurrent->isEnabled());
    QTest::mouseClick(addCurrent, Qt::LeftButton);
    ASSERT_NE(dialog.UpgradedGrid()->findItem(QStringLiteral("Speed")), nullptr);
    dialog.grab().save(QStringLiteral("upgrade-dialog.png"), "PNG");  // for a person to look at

    // Choosing the original's caption replaces the text in the editor, which goes from "Sorter 2"
    // to "Sorter".
    QTest::mouseClick(dialog.GetDlgItem(CUpgradeDlg::IDC_CURRENT_RADIO), Qt::LeftButton);
    EXPECT_EQ(caption->toPlainText(), "Sorter");
    // With all of the text selected, the first typed key replaces it. Without this the new words
    // would be added to "Sorter".
    caption->selectAll();
    QTest::keyClicks(caption, QStringLiteral("Fast Sorter"));
    QTest::mouseClick(dialog.GetDlgItem(CUpgradeDlg::IDOK), Qt::LeftButton);
    kestrel::Ptr<kestrel::iComponentInfo> upgraded = dialog.GetUpgraded();
    ASSERT_NE(upgraded.get(), nullptr);
    kestrel::WideString text;
    // The edited caption is kept as a parameter of the result, so it is read from there and not
    // from the component's name.
    ASSERT_NE(upgraded->getParameterValues()->find(VLT_ComponentDisplayName), nullptr);
    upgraded->getParameterValues()->find(VLT_ComponentDisplayName)->getValue().findString(text);
    EXPECT_EQ(gridtest::narrow(text.c_str()), "Fast Sorter");
    ASSERT_NE(upgraded->getParameterValues()->find(u"Speed"), nullptr);
    EXPECT_EQ(gridtest::narrow(upgradable.component->getName()), "Sorter") << "the original is left alone";
}

// ---- Glyphs

TEST(GridGlyphs, TheDotsOfA20By20Button) {
    QImage image(20, 20, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the pixels are read, since an image should not
        // be examined while a painter is still active on it.
        QPainter painter(&image);
        ParameterUtil::Icon::Draw3DotsButtonIcon(&painter, QRect(0, 0, 20, 20));
    }
    std::vector<int> columns;
    for (int x = 0; x < 20; ++x) {
        for (int y = 0; y < 20; ++y) {
            // Every pixel is compared in both directions, so a missing dot and a stray mark both
            // fail. Three dots of 2 by 2 pixels are expected, with left edges at x = 6, 10 and 14
            // and the top at y = 13.
            const bool dot = image.pixelColor(x, y) != QColor(Qt::white);
            EXPECT_EQ(dot, (y == 13 || y == 14) && (x == 6 || x == 7 || x == 10 || x == 11 || x == 14 || x == 15))
                << x << "," << y;
        }
    }
    ParameterUtil::Icon::Draw3DotsButtonIcon(nullptr, QRect(0, 0, 20, 20));  // nothing, no failure
}

TEST(GridGlyphs, TheExpressionGlyphLeavesItsCentreOpen) {
    QImage image(21, 20, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        ParameterUtil::Icon::DrawExpressionIcon(&painter, QRect(0, 0, 21, 20));
    }
    // The centre of 0..21 is 10, not 11; the diamond stands around (10, 7) and the dots below.
    EXPECT_NE(image.pixelColor(10, 13), QColor(Qt::white));
    // The point three to the left of the centre at (10, 7) belongs to the diamond, while x = 18 on
    // the same line lies beyond it and must stay white.
    EXPECT_NE(image.pixelColor(7, 7), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(18, 7), QColor(Qt::white));
}

TEST(GridGlyphs, GetChildrenListsRowsDepthFirst) {
    grids::PropertyGrid grid;
    grids::PropertyGridItem* category = grid.addCategory(QStringLiteral("C"));
    // The parent takes over the new row and returns a plain pointer to it, which is then used to
    // add the rows below A.
    grids::PropertyGridItem* a = category->addChildItem(std::make_unique<grids::PropertyGridItem>(QStringLiteral("A")));
    a->addChildItem(std::make_unique<grids::PropertyGridItem>(QStringLiteral("A1")));
    a->addChildItem(std::make_unique<grids::PropertyGridItem>(QStringLiteral("A2")));
    category->addChildItem(std::make_unique<grids::PropertyGridItem>(QStringLiteral("B")));
    std::vector<grids::PropertyGridItem*> items;
    ParameterUtil::GetChildren(category, items);
    QStringList captions;
    for (grids::PropertyGridItem* item : items) {
        captions << item->caption();
    }
    // Each row comes before its children, and those before the next row beside it. The category
    // the walk starts from is not listed.
    EXPECT_EQ(captions.join(QLatin1Char(',')), "A,A1,A2,B");
}

// ---- Panes

class ParameterPanes : public ::testing::Test {
protected:
    void SetUp() override {
        CQNServerList::GetInstance().Append(primary.get());
        component->setName(u"Join Data");
        other->setName(u"Other");
    }
    void TearDown() override {
        // Both queries are static and would outlive the test. The tests pass in functions of their
        // own, one of which refers to a local variable, so they are removed before another pane
        // can ask.
        CParamPaneBase::SetSelectionRestoringQuery(nullptr);
        CParamPaneBase::SetActiveDocumentQuery(nullptr);
        CQNServerList::GetInstance().Clear();
    }

    kestrel::Ptr<CQNServerConnection> primary{CQNServerConnection::newInstance()};
    gridtest::ScriptedServices services{false};
    kestrel::Ptr<kestrel::CComponentInfo> component{kestrel::CComponentInfo::newInstance()};
    kestrel::Ptr<kestrel::CComponentInfo> other{kestrel::CComponentInfo::newInstance()};
};

TEST_F(ParameterPanes, TheSameNodeTwiceReloadsNothingAndARestoringViewChangesNothing) {
    CComponentNode first(nullptr, component.get());
    CComponentNode second(nullptr, other.get());
    CParamRegularPane pane(kestrel::WideString(u""));
    pane.OnInitialUpdate();
    // The return value says whether the pane took on a new node: true for the first, false when
    // the same one is set again.
    EXPECT_TRUE(pane.SetLinkNode(&first));
    EXPECT_FALSE(pane.SetLinkNode(&first));
    bool restoring = true;
    // The variable is captured by reference, so setting it to false further down changes the
    // pane's answer without a new query.
    CParamPaneBase::SetSelectionRestoringQuery([&] { return restoring; });
    EXPECT_FALSE(pane.SetLinkNode(&second));
    EXPECT_EQ(pane.CurrentNode(), &first);
    restoring = false;
    EXPECT_TRUE(pane.SetLinkNode(&second));
}

TEST_F(ParameterPanes, TheInstructionShowsWhenNothingStandsUnderStandardParameters) {
    CComponentNode node(nullptr, component.get());
    CParamRegularPane pane(kestrel::WideString(u""));
    pane.resize(300, 80);
    pane.OnInitialUpdate();
    pane.SetLinkNode(&node);
    grids::PropertyGridItem* standard = pane.Grid()->findItem(QStringLiteral("Standard Parameters"));
    const bool rows = standard->hasChildren();
    // The pane itself is never shown in this test, so isVisible would be false in any case.
    // isVisibleTo asks whether the text would be seen if the pane were.
    EXPECT_EQ(pane.Instruction()->isVisibleTo(&pane), !rows);
    // In the part of the pane below the "Standard Parameters" row, placed there as in a pane of that
    // height: 10 in from the sides and 10 from the row, 20 less high than that part.
    const QTreeView* view = pane.Grid()->view();
    // QRect's bottom is the last line inside the row, so one more is the first line below it. The
    // point is then moved from the viewport's coordinates to the pane's. If it were 40, the text
    // would start at 50 and be 80 - 40 - 20 = 20 high.
    const int below = view->viewport()->mapTo(&pane, QPoint(0, pane.Grid()->itemRect(standard).bottom() + 1)).y();
    EXPECT_EQ(pane.Instruction()->geometry(), QRect(10, below + 10, 280, 80 - below - 20));
    const QRect row = pane.Grid()->itemRect(standard).translated(view->viewport()->mapTo(&pane, QPoint(0, 0)));
    EXPECT_FALSE(pane.Instruction()->geometry().intersects(row)) << "the grey text is not drawn over the row";
    CParamPaneBase::SetActiveDocumentQuery([] { return parampanes::ActiveDocument::Html; });
    // The changed query has no effect by itself, so the instruction has to be updated before its
    // new text can be checked.
    pane.UpdateInstruction();
    EXPECT_TRUE(pane.Instruction()->isVisibleTo(&pane));
    EXPECT_EQ(pane.Instruction()->text(), "Parameters are not definable on this item.");
}

// The upgrade's result takes a component node's place, and its parameters are the node's then.
TEST_F(ParameterPanes, AnUpgradedComponentTakesTheNodesPlace) {
    CComponentNode node(nullptr, component.get());
    other->setParameter(u"Order", u"StringType", 2, u"", u"");
    CLinkGridNode gridNode(node);
    // The wrapper passes the replacement on to the node it refers to. The checks ask both of them,
    // so neither may go on showing the old component's parameters.
    gridNode.ReplaceComponentInfo(other.get());
    EXPECT_EQ(node.GetComponentInfo(), other.get());
    EXPECT_NE(node.GetParameters()->find(u"Order"), nullptr);
    EXPECT_NE(gridNode.GetParameterCollection()->find(u"Order"), nullptr);
}

// Rows that a reload brings hide the instruction; it stayed drawn over the first group row.
TEST_F(ParameterPanes, RowsThatAReloadBringsHideTheInstruction) {
    CComponentNode node(nullptr, component.get());
    CParamRegularPane pane(kestrel::WideString(u""));
    pane.resize(300, 120);
    pane.OnInitialUpdate();
    pane.SetLinkNode(&node);
    // Starts from a pane without rows and with the text shown, so the change checked at the end
    // must come from the reload.
    ASSERT_FALSE(pane.Grid()->findItem(QStringLiteral("Standard Parameters"))->hasChildren());
    EXPECT_TRUE(pane.Instruction()->isVisibleTo(&pane));
    // The parameter is added to the component behind the pane's back, and its row appears when
    // Refresh loads the grid again.
    component->setParameter(u"Count", u"LongType", 2, u"", u"");
    pane.Refresh();
    ASSERT_NE(pane.Grid()->findItem(QStringLiteral("Count")), nullptr);
    EXPECT_FALSE(pane.Instruction()->isVisibleTo(&pane));
    pane.grab().save(QStringLiteral("parameters-pane-reloaded.png"), "PNG");  // for a person to look at
}

TEST_F(ParameterPanes, TheImplementationTabNeedsAVisibleUserInterfaceImplementationParameter) {
    CComponentNode node(nullptr, component.get());
    CParamImplPane pane(kestrel::WideString(u""));
    // A null node is a valid question and means no tab. The same answer is expected for a node
    // that has no implementation parameter yet.
    EXPECT_FALSE(pane.ShowTab(nullptr));
    EXPECT_FALSE(pane.ShowTab(&node));
    auto* parameters = static_cast<kestrel::iPropertyCollection*>(
        component->getParameterValuesAsParameterCollection()->getAs(kestrel::iPropertyCollection::Tag()));
    kestrel::iParameter* look = component->getParameterValuesAsParameterCollection()->declare(u"Look");
    look->setUserImpl(static_cast<kestrel::UserImplState>(1));
    EXPECT_FALSE(pane.ShowTab(&node)) << "not visible";
    // Both conditions are needed. State 1 alone was refused above, and the flag value 2 now makes
    // the parameter visible, which brings the tab.
    look->setFlags(2);
    EXPECT_TRUE(pane.ShowTab(&node));
    (void)parameters;
}


}  // namespace
