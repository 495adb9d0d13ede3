// New Protocol from Template as a user meets it: the command is enabled once the explorer's
// "Protocols" tree holds a template, Ctrl+Shift+N opens the chooser on the templates folder, and OK
// opens a new protocol window made from the chosen template.
#include "tests/ProgramFixture.h"

using programtest::QuillonProgram;
using programtest::protocolXml;
using programtest::member;

TEST_F(QuillonProgram, NewProtocolFromTemplateOpensTheChooserAndItsOkOpensANewProtocol) {
    {
        std::lock_guard<std::mutex> guard(server->stateLock());
        standin::Component& basic =
            server->scenario().database.components["Protocols/Utilities/Internals/Templates/Basic Report"];
        basic.protocol = true;
        basic.guid = "{D0000000-0000-0000-0000-000000000136}";
        basic.versions[1] =
            protocolXml("Basic Report", member("Veltrane.Filter", "Keep", 0, "100 -100"), basic.guid);
    }
    saveLogOn();
    hideStartUpPage();
    extraEnvironment = {"QUILLON_TEST_HOOK_ACCEPT=CChooseTemplateDlg"};
    start({"-server", serverText()});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    std::string enabled;
    EXPECT_TRUE(waitUntil([&] {
        enabled = act({"command 34009"});
        return enabled == "command 34009: enabled\n";
    })) << enabled;
    const std::string before = act({"windows"});
    EXPECT_EQ(act({"key Ctrl+Shift+N"}), "key Ctrl+Shift+N: pressed\n");
    const std::string shown = messages();
    EXPECT_EQ(shown.rfind("CChooseTemplateDlg", 0), 0u) << shown;
    const std::string record = hookFile("dialogs.txt");
    EXPECT_NE(record.find("CChooseTemplateDlg: "), std::string::npos) << record;
    // A window of its own beside the start-up's blank protocol, whose protocol holds the template's node.
    EXPECT_EQ(before, "windows: New Protocol1\n");
    std::string windows;
    EXPECT_TRUE(waitUntil([&] {
        windows = act({"windows"});
        return windows == "windows: New Protocol1; New Protocol2\n";
    })) << windows;
    std::string nodes;
    EXPECT_TRUE(waitUntil([&] {
        nodes = hookFile("nodes.txt");
        return nodes == "New Protocol1:\nNew Protocol2: Keep\n";
    })) << nodes << messages();
    keepDialogPicture("CChooseTemplateDlg");
    stop();
}
