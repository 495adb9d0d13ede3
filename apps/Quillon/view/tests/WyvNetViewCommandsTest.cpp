// Tests of the diagram view's commands in a command table, offscreen: the save family's states and
// texts, the edit rule without the focus, Select All and the view's keys.
#include <set>
#include <string>
#include <tuple>

#include <QtGui/QAction>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QWidget>

#include "nodes/ui/DiagramLinks.h"
#include "document/tests/DocumentFixture.h"
#include "nodes/ui/LinkNode.h"
#include "document/ui/ProtocolHistory.h"
#include "view/model/ViewCommandRules.h"
#include "connection/model/WyvNetUtils.h"
#include "appframe/CommandTable.h"
#include "appframe/MainMenu.h"
#include "appframe/MenuTable.h"
#include "diagram/GoSelection.h"

namespace DocumentTest {
namespace {

// The command table belongs to the derived class, so it is destroyed before the fixture base that
// it was used with. A test installs a view's commands into it and then reads their state through
// updated().
class WyvNetViewCommandsTest : public DocumentFixture {
protected:
    // Builds a protocol with the nodes A (local id 0) and B (local id 1) and no pipes, and draws
    // it, so that the view has objects to select.
    CWyvNetDoc* twoNodes() {
        auto protocol = newProtocol(u"Two", VLT_ProtocolNode);
        auto* list = static_cast<kestrel::iProtocolInfo*>(protocol->findAs(kestrel::iProtocolInfo::Tag()));
        for (int id = 0; id < 2; ++id) {
            auto member = newComponent(id == 0 ? u"A" : u"B");
            member->setLocalID(id);
            list->addComponent(member.get(), false);
        }
        CWyvNetDoc* doc = newDocument();
        // This is EXPECT because the fatal ASSERT macros return without a value and so cannot be
        // used in a function that returns a pointer.
        EXPECT_TRUE(doc->SetProtocolNode(protocol.get(), services.connection.get()));
        doc->GetView()->DrawProtocol(true, false);
        return doc;
    }
    // Refreshes the command before handing out its action. An action read without this step may
    // still show the state from before the last change to the document.
    QAction* updated(appframe::CommandId id) {
        commands.update(id);
        return commands.action(id);
    }

    appframe::CommandTable commands;
};

// The same document is checked before and after its modified flag is set, and the Save action is
// asked for again through updated() so that the new flag is seen.
TEST_F(WyvNetViewCommandsTest, SaveWaitsForAChangeAndSaveAsNamesTheProtocol) {
    CWyvNetDoc* doc = newDocument();
    doc->GetView()->InstallCommands(commands);
    doc->SetModifiedFlag(false);
    EXPECT_FALSE(updated(CViewCommandRules::SaveCommand)->isEnabled()) << "an unmodified protocol";
    doc->SetModifiedFlag(true);
    EXPECT_TRUE(updated(CViewCommandRules::SaveCommand)->isEnabled());
    QAction* saveAs = updated(CViewCommandRules::SaveAsCommand);
    EXPECT_TRUE(saveAs->isEnabled());
    EXPECT_EQ(saveAs->text().toStdString(), "Save Protocol As... ");
    EXPECT_TRUE(updated(CViewCommandRules::SaveAsTemplateCommand)->isEnabled());
}

// The toolbar's "Protocol Layout" shows which layout is on by its check and its tooltip; it is
// disabled only while a label is edited. Each switch is an undo step "Layout".
TEST_F(WyvNetViewCommandsTest, TheLayoutToggleShowsItsStateAndSwitchesAsAnUndoStep) {
    CWyvNetDoc* doc = twoNodes();
    CWyvNetView* view = doc->GetView();
    view->InstallCommands(commands);
    // Fixes the starting layout, since the first row expects the manual one.
    doc->GetRootNode()->SetAutoLayout(false);
    // The rows form a chain: executing the first switches to the automatic layout, which is the
    // state that the second expects to find. They cannot be reordered or run alone.
    struct Row {
        bool automaticBefore;
        const char* tooltip;
    } rows[] = {
        {false, "Current: Manual Layout \n\nClick to switch to Auto Layout."},
        {true, "Current: Auto Layout \n\nClick to switch to Manual Layout."},
    };
    for (const Row& row : rows) {
        QAction* toggle = updated(CViewCommandRules::AutoLayoutCommand);
        EXPECT_TRUE(toggle->isEnabled()) << row.automaticBefore;
        EXPECT_TRUE(toggle->isCheckable());
        EXPECT_EQ(toggle->isChecked(), row.automaticBefore);
        EXPECT_EQ(toggle->toolTip().toStdString(), row.tooltip);
        // The toggle's state is read before this call, as it describes the layout being left. The
        // document is checked afterwards and must have the opposite setting.
        ASSERT_TRUE(commands.execute(CViewCommandRules::AutoLayoutCommand));
        EXPECT_EQ(doc->GetRootNode()->GetAutoLayout(), !row.automaticBefore);
        kestrel::WideString step;
        CWyvNetDoc* stepDoc = nullptr;
        doc->GetTopCommand(step, false, stepDoc);
        EXPECT_EQ(narrow(step), "Layout");
        EXPECT_TRUE(doc->isModified());
    }
    EXPECT_EQ(view->GetGridSize(), QSize(24, 25)) << "back to the layout by hand";
    // Two switches are in the history by now. Undoing the second brings back the automatic layout,
    // not the manual one the test began with.
    doc->GetProtocolHistory()->Undo();
    EXPECT_TRUE(doc->GetRootNode()->GetAutoLayout()) << "one undo takes one switch back";
}

// Switching to the automatic layout moves the nodes; Edit > Undo puts them back and the switch
// with them, as the toolbar then shows.
TEST_F(WyvNetViewCommandsTest, UndoOfTheSwitchToAutoLayoutTakesBackTheLayoutAndTheSwitch) {
    CWyvNetDoc* doc = openFile("Demo.qnxml");
    ASSERT_NE(doc, nullptr);
    CWyvNetView* view = doc->GetView();
    view->InstallCommands(commands);
    doc->GetRootNode()->SetAutoLayout(false);
    // The node is remembered by its id and looked up again after the layout and after the undo, so
    // those checks do not depend on the old pointer.
    const int id = doc->GetNodeMap().begin()->getKey();
    CLinkNode* node = doc->GetNodeMap().find(id)->getValue();
    // Moves the node to an odd place that the automatic layout is not expected to choose, so that
    // the switch has something to change.
    node->SetLocation(node->GetLocation() + QPoint(333, 177));
    doc->UpdateProtocol();
    // The history is emptied and the modified flag cleared after the move, which makes the moved
    // position the starting point. The switch is then the one step to undo, and an unmodified
    // document afterwards shows that the undo went all the way back.
    doc->ClearHistory();
    doc->SetModifiedFlag(false);
    const QPoint placed = node->GetLocation();
    ASSERT_TRUE(commands.execute(CViewCommandRules::AutoLayoutCommand));
    ASSERT_TRUE(doc->GetRootNode()->GetAutoLayout());
    // Without a real move the position check after the undo would prove nothing, so the test stops
    // here if the node stayed where it was.
    ASSERT_NE(doc->GetNodeMap().find(id)->getValue()->GetLocation(), placed) << "the layout moved the node";
    doc->OnEditUndo(false);
    EXPECT_EQ(doc->GetNodeMap().find(id)->getValue()->GetLocation(), placed);
    EXPECT_FALSE(doc->isModified());
    EXPECT_FALSE(doc->GetRootNode()->GetAutoLayout()) << "the switch goes back with the layout";
    EXPECT_FALSE(updated(CViewCommandRules::AutoLayoutCommand)->isChecked());
}

TEST_F(WyvNetViewCommandsTest, SelectAllTakesTheNodesAndEditNeedsTheFocus) {
    // The empty document uses the fixture's table and the one with nodes gets a table of its own
    // below, so each check reaches the view it is meant for.
    CWyvNetDoc* empty = newDocument();
    empty->GetView()->InstallCommands(commands);
    EXPECT_FALSE(updated(CViewCommandRules::SelectAllCommand)->isEnabled()) << "an empty diagram";
    EXPECT_FALSE(updated(CViewCommandRules::SaveAsImageCommand)->isEnabled()) << "nothing to export";

    appframe::CommandTable own;
    CWyvNetDoc* doc = twoNodes();
    CWyvNetView* view = doc->GetView();
    view->InstallCommands(own);
    // The state is refreshed before it is read, because the table does not follow the view by
    // itself here. The command is then executed through the table, as a menu or a key would do it.
    own.update(CViewCommandRules::SelectAllCommand);
    ASSERT_TRUE(own.action(CViewCommandRules::SelectAllCommand)->isEnabled());
    own.execute(CViewCommandRules::SelectAllCommand);
    EXPECT_EQ(view->GetSelection()->GetCount(), 2u);
    own.update(CViewCommandRules::SaveAsImageCommand);
    EXPECT_TRUE(own.action(CViewCommandRules::SaveAsImageCommand)->isEnabled());

    // The two nodes are still selected at this point. Moving the focus to another window therefore
    // leaves the focus as the reason why Delete, Cut and Copy are disabled.
    QWidget elsewhere;
    elsewhere.show();
    elsewhere.setFocus();
    for (const int id : {CViewCommandRules::DeleteCommand, CViewCommandRules::CutCommand, CViewCommandRules::CopyCommand}) {
        own.update(id);
        EXPECT_FALSE(own.action(id)->isEnabled()) << "another window has the focus: " << id;
    }
}

// The view's commands in the main menu and their keys on the window, each from its spec.
TEST_F(WyvNetViewCommandsTest, TheViewsMenuItemsAndKeysComeFromTheirSpecs) {
    QMainWindow window;
    appframe::CommandTable windowCommands(&window);
    windowCommands.setKeyWindow(window);
    appframe::MainMenu menu(windowCommands, *window.menuBar());
    // The menus and their named groups are set up before InstallMenus runs, so the view's items
    // have a place to go. The File menu is checked for the Save item at the end.
    menu.addMenu(u"File", u"&File", {u"File.Save", u"File.Export", u"File.Print"});
    menu.addMenu(u"Edit", u"&Edit", {u"Edit.Clipboard", u"Edit.Select", u"Edit.Find"});
    menu.addMenu(u"View", u"&View", {u"View.Diagram", u"View.Zoom"});
    menu.addMenu(u"Protocol", u"&Protocol", {u"Protocol.Design"});
    CWyvNetView::InstallMenus(menu, windowCommands);
    // A command with two keys lists them in the order they are bound, joined by a comma and a
    // blank. The portable form keeps the texts independent of the platform and the language.
    struct Row {
        int id;
        const char16_t* keys;  // as bound, in the portable form
    } rows[] = {
        {32946, u"Ctrl+S"}, {32947, u"Ctrl+Shift+S"}, {32803, u"Del"}, {57635, u"Ctrl+X, Shift+Del"},
        {57634, u"Ctrl+C, Ctrl+Ins"}, {57637, u"Ctrl+V, Shift+Ins"}, {57642, u"Ctrl+A"}, {32973, u"F10"},
        {33629, u"F7"}, {33876, u"F8"}, {33691, u"Ctrl+Shift+1"}, {33699, u"Ctrl+Shift+9"}, {33724, u"Ctrl+Shift+F"},
        {57670, u"F1"}, {33918, u"Ctrl+T"},
    };
    for (const Row& row : rows) {
        // Adds the command id to each failure in this pass, as most of the checks below carry no
        // id of their own.
        SCOPED_TRACE(row.id);
        QAction* action = windowCommands.findAction(static_cast<appframe::CommandId>(row.id));
        ASSERT_NE(action, nullptr);
        QStringList bound;
        for (const QKeySequence& key : action->shortcuts()) {
            bound.append(key.toString(QKeySequence::PortableText));
        }
        EXPECT_EQ(bound.join(QStringLiteral(", ")), QString::fromUtf16(row.keys));
        EXPECT_TRUE(window.actions().contains(action)) << "its keys work wherever the window is active";
    }
    // In a Qt menu text the tab parts the caption from the key shown at the right, and the
    // ampersand marks the mnemonic letter.
    EXPECT_EQ(windowCommands.findAction(32946)->text(), QStringLiteral("&Save Protocol\tCtrl+S"));
    QMenu* file = menu.menu(u"File");
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(file->actions().contains(windowCommands.findAction(32946)));
    // The diagram's context menus are the program's to look at.
    bool canvas = false;
    // Goes through the registered context menus by name; once the wanted one has been found, the
    // flag stays true for the rest of the loop.
    for (const auto& [name, table] : appframe::contextMenus()) {
        canvas = canvas || std::u16string(name) == u"PROTOCOLDOCPROPS";
    }
    EXPECT_TRUE(canvas);
}

}  // namespace
}  // namespace DocumentTest

namespace DocumentTest {
namespace {

// A, B into the middle node M (pass from A, fail from B); M feeds P by pass and, in the first case,
// F by fail. Deleting M heals pass to pass and fail to fail, or every source to every target when
// M's fail port is free.
class DeleteHealingViewTest : public DocumentFixture {
protected:
    // Local ids follow the order of the names: A 0, B 1, M 2, P 3, F 4. Without failTarget the
    // node F is still there but has no pipe, and M's fail port stays free.
    CWyvNetDoc* diamond(bool failTarget) {
        auto protocol = newProtocol(u"Diamond", VLT_ProtocolNode);
        auto* list = static_cast<kestrel::iProtocolInfo*>(protocol->findAs(kestrel::iProtocolInfo::Tag()));
        const char16_t* names[] = {u"A", u"B", u"M", u"P", u"F"};
        for (int id = 0; id < 5; ++id) {
            auto member = newComponent(names[id]);
            member->setLocalID(id);
            list->addComponent(member.get(), false);
        }
        // The arguments are the source id, the target id and the port kind, 1 for pass and 2 for
        // fail. The first call is therefore A's pass pipe into M.
        list->connectComponents(0, 2, 1);
        list->connectComponents(1, 2, 2);
        list->connectComponents(2, 3, 1);
        if (failTarget) {
            list->connectComponents(2, 4, 2);
        }
        CWyvNetDoc* doc = newDocument();
        EXPECT_TRUE(doc->SetProtocolNode(protocol.get(), services.connection.get()));
        doc->GetView()->DrawProtocol(true, false);
        return doc;
    }
    // The pipes of the diagram as (from id, to id, from port kind), in a set.
    static std::set<std::tuple<int, int, int>> pipesOf(CWyvNetDoc* doc) {
        // A set makes the comparison independent of the order in which the pipes are drawn.
        std::set<std::tuple<int, int, int>> pipes;
        GoPosition pos = doc->GetFirstObjectPos();
        // The call moves pos on and returns null after the last object, which ends the loop.
        // Objects that are not links, such as the nodes, are skipped by the cast.
        while (CGoObject* object = doc->GetNextObjectAtTop(pos)) {
            if (auto* link = dynamic_cast<CLink*>(object)) {
                auto* from = dynamic_cast<CPort*>(link->GetFromPort());
                auto* to = dynamic_cast<CPort*>(link->GetToPort());
                pipes.insert(std::make_tuple(from->GetNode()->GetLocalID(), to->GetNode()->GetLocalID(), from->GetPortType()));
            }
        }
        return pipes;
    }
};

TEST_F(DeleteHealingViewTest, DeletingOneNodeHealsItsPipes) {
    struct Row {
        // M has A coming in by pass and B by fail. With F connected, A to P becomes (0, 3, 1) and
        // B to F becomes (1, 4, 2). Without F, P is the one target left, so B is joined to it as
        // well and keeps its fail port: (1, 3, 2).
        bool failTarget;
        std::set<std::tuple<int, int, int>> pipes;
        const char* why;
    } rows[] = {
        {true, {{0, 3, 1}, {1, 4, 2}}, "pass to pass, fail to fail"},
        {false, {{0, 3, 1}, {1, 3, 2}}, "a free fail port joins every source to every target"},
    };
    for (const Row& row : rows) {
        CWyvNetDoc* doc = diamond(row.failTarget);
        CWyvNetView* view = doc->GetView();
        // Id 2 is the middle node M. OnEditDelete works on the selection, so M has to be selected
        // first.
        view->GetSelection()->SelectObject(CWyvNetUtils::FindNodeInDocByID(doc, 2));
        view->OnEditDelete();
        EXPECT_EQ(CWyvNetUtils::FindNodeInDocByID(doc, 2), nullptr) << row.why;
        EXPECT_EQ(pipesOf(doc), row.pipes) << row.why;
        // The latest step in the history must carry the name "Delete", so the healing does not
        // leave a differently named step on top of it.
        kestrel::WideString step;
        CWyvNetDoc* stepDoc = nullptr;
        doc->GetTopCommand(step, false, stepDoc);
        EXPECT_EQ(std::u16string(step.c_str()), u"Delete") << row.why;
        EXPECT_TRUE(doc->isModified());
    }
}

}  // namespace
}  // namespace DocumentTest
