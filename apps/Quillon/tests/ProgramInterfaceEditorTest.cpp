// The running designer's component definition editor, opened on a node from its menu and from the
// Parameters pane's "Edit Component...".
#include "tests/ProgramFixture.h"

using programtest::QuillonProgram;
using programtest::protocolXml;
using programtest::member;

namespace {

// A stored protocol whose one component "Chooser" has a text parameter "Mode".
void addChooserProtocol(standin::StandIn& server) {
    std::lock_guard<std::mutex> guard(server.stateLock());
    standin::Component& stored = server.scenario().database.components["Protocols/Choosers"];
    stored.guid = "{D0000000-0000-0000-0000-000000000146}";
    stored.protocol = true;
    stored.versions[1] = protocolXml(
        "Choosers", member("Veltrane.Filter", "Chooser", 0, "100 -100",
                           "<vlt:arg name=\"Mode\" type=\"StringType\" multi=\"false\"><vlt:value>Exact</vlt:value>"
                           "</vlt:arg>"));
}

}  // namespace

// The editor's picture under a name of its own, so that the pictures of a component and of a
// protocol are both kept.
class QuillonInterfaceEditor : public QuillonProgram {
protected:
    // The program started on the chooser protocol with a saved log-on and no Welcome page; true once
    // its main window is up.
    bool openChoosers(std::vector<std::string> environment = {"QUILLON_TEST_HOOK_ANSWER=no"}) {
        addChooserProtocol(*server);
        saveLogOn();
        hideStartUpPage();
        extraEnvironment = std::move(environment);
        start({"-server", serverText(), "-protocol", "Protocols/Choosers"});
        return waitForMainWindow();
    }
    void keepEditorPicture(const std::string& what) {
        keepDialogPicture("CInterfaceEditor");
        const std::filesystem::path picture = folder / "hook" / "dialog-CInterfaceEditor.png";
        if (const char* pictures = std::getenv("QUILLON_TEST_PICTURE_FOLDER"); pictures != nullptr && std::filesystem::exists(picture)) {
            std::filesystem::copy_file(picture, std::filesystem::path(pictures) / ("dialog-CInterfaceEditor-" + what + ".png"),
                                       std::filesystem::copy_options::overwrite_existing);
        }
    }
};

// "Edit Component..." of the node's menu shows the editor on the node; cancelled, the protocol keeps
// no step and stays unmodified. The grid's "Edit Component..." opens it on the Parameters page.
TEST_F(QuillonInterfaceEditor, EditComponentOfANodesMenuShowsTheInterfaceEditor) {
    ASSERT_TRUE(openChoosers()) << output() << messages();
    const std::string before = act({"step"});
    EXPECT_EQ(act({"menu Chooser|Edit Component...", "step"}), "menu Chooser|Edit Component...: chosen\n" + before)
        << messages();
    EXPECT_EQ(messages(), "CInterfaceEditor\n--\n");
    std::string dialogs = hookFile("dialogs.txt");
    EXPECT_EQ(dialogs.rfind("CInterfaceEditor: Edit - Chooser\n", 0), 0U) << dialogs;
    EXPECT_NE(dialogs.find("Help=Customize the interface for the component or protocol."), std::string::npos) << dialogs;
    keepEditorPicture("component");
    EXPECT_EQ(hookFile("documents.txt").find('*'), std::string::npos) << hookFile("documents.txt");

    EXPECT_EQ(act({"click Chooser", "rowmenu Mode|Edit Component...", "step"}),
              "click Chooser: clicked\nrowmenu Mode|Edit Component...: chosen\n" + before)
        << messages();
    dialogs = hookFile("dialogs.txt");
    const std::size_t second = dialogs.find("--\nCInterfaceEditor: Edit - Chooser\n");
    EXPECT_NE(second, std::string::npos) << dialogs;
    EXPECT_NE(dialogs.find("Help=Customize", second), std::string::npos) << dialogs;
    stop();
}

// OK without a change records no step either.
TEST_F(QuillonInterfaceEditor, InterfaceEditorsOkWithoutAChangeKeepsNoStep) {
    ASSERT_TRUE(openChoosers({"QUILLON_TEST_HOOK_ANSWER=no", "QUILLON_TEST_HOOK_ACCEPT=CInterfaceEditor"})) << output() << messages();
    const std::string before = act({"step"});
    EXPECT_EQ(act({"menu Chooser|Edit Component...", "step"}), "menu Chooser|Edit Component...: chosen\n" + before)
        << messages();
    EXPECT_EQ(messages(), "CInterfaceEditor\n--\n") << output();
    EXPECT_EQ(hookFile("documents.txt").find('*'), std::string::npos) << hookFile("documents.txt");
    stop();
}

// The Help pane's "Edit Help Text..." opens the editor on the shown node's "Help Text" page.
TEST_F(QuillonInterfaceEditor, HelpPanesEditHelpTextOpensTheInterfaceEditorOnItsHelpTextPage) {
    ASSERT_TRUE(openChoosers()) << output() << messages();
    const std::string before = act({"step"});
    EXPECT_EQ(act({"click Chooser", "panemenu 35496|Edit Help Text...", "step"}),
              "click Chooser: clicked\npanemenu 35496|Edit Help Text...: chosen\n" + before)
        << messages();
    EXPECT_EQ(messages(), "CInterfaceEditor\n--\n");
    const std::string dialogs = hookFile("dialogs.txt");
    EXPECT_EQ(dialogs.rfind("CInterfaceEditor: Edit - Chooser\n", 0), 0U) << dialogs;
    EXPECT_EQ(dialogs.find("Help=Customize"), std::string::npos) << "not an interface page: " << dialogs;
    keepEditorPicture("helptext");
    stop();
}

// Below the rows with nothing selected the pane shows the protocol: its "Edit Component..." edits
// the top-level protocol.
TEST_F(QuillonInterfaceEditor, EditComponentBelowTheProtocolsRowsEditsTheProtocol) {
    ASSERT_TRUE(openChoosers()) << output() << messages();
    const std::string before = act({"step"});
    EXPECT_EQ(act({"rowmenu |Edit Component...", "step"}), "rowmenu |Edit Component...: chosen\n" + before) << messages();
    EXPECT_EQ(messages(), "CInterfaceEditor\n--\n");
    const std::string dialogs = hookFile("dialogs.txt");
    EXPECT_EQ(dialogs.rfind("CInterfaceEditor: Edit - Choosers\n", 0), 0U) << dialogs;
    keepEditorPicture("protocol");
    stop();
}

// A Shift double click on an empty place of the diagram edits the protocol itself, one on a node
// that node's component.
TEST_F(QuillonInterfaceEditor, AShiftDoubleClickEditsTheProtocolOnTheCanvasAndTheComponentOnANode) {
    ASSERT_TRUE(openChoosers()) << output() << messages();
    EXPECT_EQ(act({"canvasdblclick Shift"}), "canvasdblclick Shift: clicked\n") << messages();
    EXPECT_EQ(messages(), "CInterfaceEditor\n--\n");
    std::string dialogs = hookFile("dialogs.txt");
    EXPECT_EQ(dialogs.rfind("CInterfaceEditor: Edit - Choosers\n", 0), 0U) << dialogs;

    EXPECT_EQ(act({"dblclick Chooser|Shift"}), "dblclick Chooser|Shift: clicked\n") << messages();
    dialogs = hookFile("dialogs.txt");
    EXPECT_NE(dialogs.find("--\nCInterfaceEditor: Edit - Chooser\n"), std::string::npos) << dialogs;
    stop();
}

// "Change Icon..." of a node's menu opens the editor on the node's ports and icon page.
TEST_F(QuillonInterfaceEditor, ChangeIconOfANodesMenuOpensTheEditorOnItsPortsAndIcon) {
    ASSERT_TRUE(openChoosers()) << output() << messages();
    EXPECT_EQ(act({"menu Chooser|Change Icon..."}), "menu Chooser|Change Icon...: chosen\n") << messages();
    EXPECT_EQ(messages(), "CInterfaceEditor\n--\n");
    const std::string dialogs = hookFile("dialogs.txt");
    EXPECT_EQ(dialogs.rfind("CInterfaceEditor: Edit - Chooser\n", 0), 0U) << dialogs;
    EXPECT_EQ(dialogs.find("Help=Customize"), std::string::npos) << "not the Parameters page: " << dialogs;
    keepEditorPicture("icon");
    stop();
}
