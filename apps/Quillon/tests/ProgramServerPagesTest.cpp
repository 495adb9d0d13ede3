// The running designer's server pages in dialogs: design mode turned on from its toolbar command, a
// click on the banner's information icon shows the quick help page of the server's help; a custom
// type's row edited in the server's own page.
#include "tests/ProgramFixture.h"

using programtest::QuillonProgram;
using programtest::protocolXml;
using programtest::member;

namespace {

void addQuickHelpServer(standin::StandIn& server) {
    std::lock_guard<std::mutex> guard(server.stateLock());
    standin::Component& stored = server.scenario().database.components["Protocols/Quick"];
    stored.guid = "{D0000000-0000-0000-0000-000000000017}";
    stored.protocol = true;
    stored.versions[1] = protocolXml("Quick", member("Veltrane.Filter", "Counter", 0, "100 -100", ""));
    server.scenario().webPages["/qh/help/docs/user/ui/dialogs/design_mode_quick_help.htm"] = {
        200, "text/html; charset=utf-8", "<html><body><h3>Design Mode</h3><p>Quick help.</p></body></html>", {}};
    server.scenario().database.dataObjects["HelpConfiguration"] =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<vlt:data xmlns:vlt=\"http://www.veltrane.com/xml/vlt\" object=\"Veltrane.PropertyList.1\">"
        "<vlt:proplist><vlt:propval name=\"HelpServerEnabled\">true</vlt:propval>"
        "<vlt:propval name=\"BaseLocation\">" + server.url("/qh") + "</vlt:propval></vlt:proplist></vlt:data>";
}

}  // namespace

TEST_F(QuillonProgram, TheDesignModeBannersIconShowsTheQuickHelp) {
    addQuickHelpServer(*server);
    saveLogOn();
    hideStartUpPage();
    start({"-server", serverText(), "-protocol", "Protocols/Quick"});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    EXPECT_EQ(act({"banner"}), "banner: no banner\n") << "not in design mode yet";
    EXPECT_EQ(act({"toolbar 33873", "banner"}), "toolbar 33873: clicked\nbanner: clicked\n") << messages();
    EXPECT_EQ(messages(), "CDMQuickHelpDlg\n--\n");
    EXPECT_EQ(hookFile("dialogs.txt"), "CDMQuickHelpDlg: Design Mode Quick Help\n--\n");
    keepDialogPicture("CDMQuickHelpDlg");
    stop();
}

namespace {

// The server's page for the custom type "Sized": it hands back "v", shown as "V".
constexpr const char kCustomPage[] = R"(<!DOCTYPE html><html><body><p>Custom page</p><script>
var Kestrel = {dexclient: {
  setParameterValue: function() {},
  getParameterValue: function() { return 'v'; },
  getDisplayParameterValue: function() { return 'V'; }
}};
</script></body></html>)";

void addCustomTypeServer(standin::StandIn& server) {
    std::lock_guard<std::mutex> guard(server.stateLock());
    standin::Component& stored = server.scenario().database.components["Protocols/Custom"];
    stored.guid = "{D0000000-0000-0000-0000-000000000018}";
    stored.protocol = true;
    stored.versions[1] = protocolXml(
        "Custom", member("Veltrane.Filter", "Counter", 0, "100 -100",
                         "<vlt:arg name=\"Shape\" type=\"Sized\" multi=\"false\"><vlt:value>old</vlt:value></vlt:arg>"));
    server.scenario().webPages["/pages/x.htm"] = {200, "text/html; charset=utf-8", kCustomPage, {}};
    server.scenario().database.dataObjects["CustomParameters"] =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<vlt:data xmlns:vlt=\"http://www.veltrane.com/xml/vlt\" object=\"Veltrane.PropertyList.1\"><vlt:proplist>"
        "<vlt:mpropval name=\"Sized\" type=\"StringType\"><vlt:value>/pages/x.htm</vlt:value><vlt:value></vlt:value>"
        "<vlt:value>false</vlt:value><vlt:value></vlt:value><vlt:value>true</vlt:value><vlt:value>true</vlt:value>"
        "<vlt:value>600,400</vlt:value></vlt:mpropval></vlt:proplist></vlt:data>";
}

}  // namespace

// A parameter of a server-defined type: its row's "..." opens the server's page in the custom
// dialog (through the re-authentication page), whose value reaches the row as one undo step.
TEST_F(QuillonProgram, ACustomTypesRowButtonEditsTheValueInTheServersPage) {
    addCustomTypeServer(*server);
    saveLogOn();
    hideStartUpPage();
    // Nothing is saved at the close.
    extraEnvironment = {"QUILLON_TEST_HOOK_ANSWER=no", "QUILLON_TEST_HOOK_ACCEPT=CHtmlDlg"};
    start({"-server", serverText(), "-protocol", "Protocols/Custom"});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    EXPECT_EQ(act({"click Counter", "button Shape", "row Shape", "step"}),
              "click Counter: clicked\nbutton Shape: clicked\nrow Shape: V\nstep: Edit Parameter \"Shape\"\n")
        << messages();
    EXPECT_EQ(messages(), "CHtmlDlg\n--\n");
    EXPECT_EQ(hookFile("dialogs.txt"), "CHtmlDlg: Shape\n--\n") << "the dialog is titled with the parameter";
    keepDialogPicture("CHtmlDlg");
    bool reauthenticated = false;
    for (const standin::HttpRequest& request : server->requests()) {
        reauthenticated = reauthenticated || request.path == "/veltrane/recookie";
    }
    EXPECT_TRUE(reauthenticated);
    stop();
}
