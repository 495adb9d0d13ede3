// The running designer's protocol link row: its "..." opens the protocol link dialog on the linked
// protocol's parameters, and OK stores the link in the current form.
#include <string>

#include "tests/ProgramFixture.h"

using programtest::QuillonProgram;
using programtest::protocolXml;
using programtest::member;

namespace {

void addProtocolLinkProtocols(standin::StandIn& server) {
    std::lock_guard<std::mutex> guard(server.stateLock());
    standin::Component& target = server.scenario().database.components["Protocols/Target"];
    target.guid = "{D0000000-0000-0000-0000-000000000146}";
    target.protocol = true;
    // Its own GUID and one top-level parameter, as a registered protocol document declares them.
    std::string document = protocolXml("Target", "", target.guid);
    const std::string declared = "</vlt:component>";
    document.insert(document.find(declared),
                    "<vlt:arg name=\"Region\" type=\"StringType\" visibility=\"show\" multi=\"false\">"
                    "<vlt:value>abc</vlt:value></vlt:arg><vlt:arg name=\"Year\" type=\"LongType\" "
                    "visibility=\"show\" multi=\"false\"><vlt:value>5</vlt:value></vlt:arg>");
    target.versions[1] = document;
    standin::Component& stored = server.scenario().database.components["Protocols/Launch"];
    stored.guid = "{D0000000-0000-0000-0000-000000000147}";
    stored.protocol = true;
    stored.versions[1] = protocolXml(
        "Launch", member("Veltrane.Filter", "Launcher", 0, "100 -100",
                         "<vlt:arg name=\"Link\" type=\"ProtocolLinkType\" multi=\"true\">"
                         "<vlt:value>100</vlt:value><vlt:value>Protocols/Target</vlt:value>"
                         "<vlt:value>Region</vlt:value><vlt:value>'east'</vlt:value></vlt:arg>"));
}

}  // namespace

// An older link by path opens on the protocol's parameters with the link's value on its row; OK
// stores the link in the current form as one undo step.
TEST_F(QuillonProgram, AProtocolLinkRowOpensItsDialogAndStoresTheLink) {
    addProtocolLinkProtocols(*server);
    saveLogOn();
    hideStartUpPage();
    extraEnvironment = {"QUILLON_TEST_HOOK_ANSWER=no", "QUILLON_TEST_HOOK_ACCEPT=CProtocolLinkDlg"};
    start({"-server", serverText(), "-protocol", "Protocols/Launch"});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    EXPECT_EQ(act({"click Launcher", "row Link", "button Link", "row Link", "step"}),
              "click Launcher: clicked\nrow Link: Protocol=Protocols/Target; Region='east'; \n"
              "button Link: clicked\n"
              "row Link: Protocol={D0000000-0000-0000-0000-000000000146}; Standard Parameters=; Region='east'; "
              "Year=5; RunAs=Current; \n"
              "step: Edit Parameter Link\n")
        << messages() << output();
    const std::string shown = hookFile("dialogs.txt");
    EXPECT_EQ(shown.find("CProtocolLinkDlg: Launcher - Link\n"), 0u) << shown;
    EXPECT_NE(shown.find("Protocol=Protocols/Target\n"), std::string::npos) << shown;
    // The test's explorer lists no database items, so the path is reported as not found there; the
    // protocol itself loads and names the link by its GUID.
    EXPECT_NE(messages().find("Unable to find protocol on server: Protocols/Target"), std::string::npos)
        << messages();
    keepDialogPicture("CProtocolLinkDlg");
    stop();
}

// The Protocols pane's Create Protocol Link... on a protocol opens the link dialog on its launch
// URL; it returns nothing and is closed.
TEST_F(QuillonProgram, CreateProtocolLinkOnAProtocolShowsItsLaunchURL) {
    saveLogOn();
    hideStartUpPage();
    extraEnvironment = {"QUILLON_TEST_HOOK_ANSWER=cancel"};
    start({"-server", serverText()});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    EXPECT_EQ(act({"raise 35492", "treemenu 35492|Protocols/Demo|Create Protocol Link..."}),
              "raise 35492: raised\ntreemenu 35492|Protocols/Demo|Create Protocol Link...: chosen\n")
        << messages();
    const std::string shown = hookFile("dialogs.txt");
    EXPECT_EQ(shown.find("CProtocolLinkDlg: Demo - Create Protocol Link\n"), 0u) << shown << messages();
    EXPECT_NE(shown.find("Protocol=Protocols\\Demo\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Show All Results=checked\nData result=Protocol defines no data results\n"), std::string::npos)
        << shown;
    EXPECT_NE(shown.find("://" + serverText() + "/protocols/Demo?$streamdata=*&$format=html"), std::string::npos)
        << shown;
    EXPECT_EQ(messages().find("Unable to find protocol"), std::string::npos) << messages();
    keepDialogPicture("CProtocolLinkDlg");
    stop();
}
