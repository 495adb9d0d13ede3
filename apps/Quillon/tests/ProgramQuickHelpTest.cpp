// The running designer's design-mode quick help: design mode turned on from its toolbar command, a
// click on the banner's information icon shows the quick help page of the server's help.
#include "tests/ProgramFixture.h"

using namespace programtest;

namespace {

void addQuickHelpServer(standin::StandIn& server) {
    std::lock_guard<std::mutex> guard(server.stateLock());
    standin::Component& stored = server.scenario().database.components["Protocols/Quick"];
    stored.guid = "{D0000000-0000-0000-0000-000000000017}";
    stored.protocol = true;
    stored.versions[1] = protocolXml("Quick", member("Veltrane.Filter", "Counter", 0, "100 -100", ""));
    // The leading "/qh" is the same prefix that BaseLocation carries below, so change the two
    // together or the page is no longer under the configured help address.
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
    // Asked first, so that "clicked" below proves the command brought the banner.
    EXPECT_EQ(act({"banner"}), "banner: no banner\n") << "not in design mode yet";
    EXPECT_EQ(act({"run 33873", "banner"}), "run 33873: ran\nbanner: clicked\n") << messages();
    // An exact match: one more recorded box, such as a failed log-on, fails the test too.
    EXPECT_EQ(messages(), "CDMQuickHelpDlg\n--\n");
    stop();
}
