// The running designer's server file dialog, opened from a file row of the Parameters pane.
#include "tests/ProgramFixture.h"

namespace programtest {
namespace {

// A stored protocol whose one node reads the server file its "Source" names, with a file service
// over the user's folder.
void addReaderProtocol(standin::StandIn& server) {
    std::lock_guard<std::mutex> guard(server.stateLock());
    standin::Scenario& s = server.scenario();
    s.methods += ";GetFolderContents;DoesFileExist;GetFileInfo;SanitizePath;FindRelativeDataPath;FindAbsoluteDataPath";
    s.files["userdata:/in/a.txt"] = "a";
    s.files["userdata:/in/b.txt"] = "b";
    standin::Component& files = s.database.components["Protocols/Files"];
    files.guid = "{D0000000-0000-0000-0000-000000000041}";
    files.protocol = true;
    const std::string source =
        "<vlt:arg name=\"Source\" type=\"URLType\" required=\"false\" visibility=\"show\" multi=\"false\">"
        "<vlt:value>userdata:/in/b.txt</vlt:value></vlt:arg>";
    files.versions[1] = protocolXml("Files", member("Veltrane.Reader", "Reader", 0, "100 -100", source));
}

// The source chooser opens in the folder of the row's file; the name typed there and accepted is
// the row's new value, one undo step.
TEST_F(QuillonProgram, ASourceRowsButtonChoosesTheFileInTheServerFileDialog) {
    addReaderProtocol(*server);
    saveLogOn();
    hideStartUpPage();
    extraEnvironment = {"QUILLON_TEST_HOOK_ANSWER=no", "QUILLON_TEST_HOOK_ACCEPT=CSourceSFD=a.txt"};
    start({"-server", serverText(), "-protocol", "Protocols/Files"});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    EXPECT_EQ(act({"click Reader", "button Source"}), "click Reader: clicked\nbutton Source: clicked\n")
        << messages();
    EXPECT_EQ(messages(), "CSourceSFD\n--\n");
    const std::string record = hookFile("dialogs.txt");
    // Before it was answered: the row's file selected in its folder, indented below the user's.
    EXPECT_EQ(record, "CSourceSFD: Select Sources\nLook in=  in\nFile name=b.txt\n--\n");
    keepDialogPicture("CSourceSFD");
    EXPECT_NE(operations().find("GetFolderContents"), std::string::npos) << operations();
    EXPECT_EQ(act({"row Source", "step"}), "row Source: userdata:/in/a.txt\nstep: Edit Parameter \"Source\"\n")
        << messages() << operations();
    stop();
}

// "Server File Browser..." shows the browser on the primary server.
TEST_F(QuillonProgram, TheServerFileBrowserCommandShowsTheBrowser) {
    addReaderProtocol(*server);
    saveLogOn();
    hideStartUpPage();
    start({"-server", serverText()});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    EXPECT_EQ(act({"choose Tools>Server File Browser..."}), "choose Tools>Server File Browser...: chosen\n") << messages();
    ASSERT_TRUE(waitUntil([&] { return messages().find("CFileBrowserSFD (modeless)") != std::string::npos; }))
        << messages();
    keepDialogPicture("CFileBrowserSFD");
    EXPECT_EQ(messages().rfind("CFileBrowserSFD (modeless): Server File Browser", 0), 0u) << messages();
    // A second browser takes the first one's place.
    EXPECT_EQ(act({"choose Tools>Server File Browser...", "modeless"}), "choose Tools>Server File Browser...: chosen\nmodeless: CFileBrowserSFD: Server File Browser\n")
        << messages();
    stop();
}

// A server file dragged from the browser's list onto a node joins the files its "Source" names, as
// one undo step.
TEST_F(QuillonProgram, AServerFileDraggedFromTheBrowserOntoANodeIsItsSource) {
    addReaderProtocol(*server);
    saveLogOn();
    hideStartUpPage();
    extraEnvironment = {"QUILLON_TEST_HOOK_ANSWER=no"};  // nothing saved at the close
    start({"-server", serverText(), "-protocol", "Protocols/Files"});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    EXPECT_EQ(act({"choose Tools>Server File Browser...", "sfddrop userdata:/in/a.txt|Reader", "click Reader", "row Source", "step"}),
              "choose Tools>Server File Browser...: chosen\nsfddrop userdata:/in/a.txt|Reader: dropped\nclick Reader: clicked\n"
              "row Source: userdata:/in/b.txt,userdata:/in/a.txt\nstep: Edit Parameter Source\n")
        << messages() << operations();
    stop();
}

}  // namespace
}  // namespace programtest
