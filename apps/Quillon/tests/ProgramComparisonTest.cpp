// Program tests of the comparison with the database version: the real program against the
// stand-in, a protocol opened from the database by its path and compared from its canvas menu.
#include "tests/ProgramFixture.h"

namespace programtest {
namespace {

constexpr const char* kComparedGuid = "{D0000000-0000-0000-0000-000000000005}";

// A protocol as the designer's save leaves it in the database: with the identity the database gave
// it and its own path, and one component.
std::string savedProtocolXml() {
    const std::string argument = "type=\"StringType\" required=\"false\" visibility=\"nevershow\" multi=\"false\"";
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                       "<vlt:data xmlns:vlt=\"http://www.veltrane.com/xml/vlt\" object=\"Veltrane.Protocol.1\" "
                       "format=\"8.0.0\"><vlt:dbitem><vlt:component name=\"Compared\" version=\"2\">"
                       "<vlt:arg name=\"ComponentGUID\" ") + argument + "><vlt:value>" + kComparedGuid +
           "</vlt:value></vlt:arg><vlt:arg name=\"Component Path\" " + argument +
           "><vlt:value>Protocols/Compared</vlt:value></vlt:arg></vlt:component>"
           "<vlt:proplist><vlt:propval name=\"ComponentIcon\">ProtocolNode</vlt:propval></vlt:proplist>"
           "<vlt:protocol>" + member("Veltrane.Filter", "Kept", 0, "100 -100") +
           "<vlt:version iVal=\"1\"/></vlt:protocol></vlt:dbitem></vlt:data>";
}

// A stored version of "Protocols/Compared": its one component with a number parameter.
std::string versionXml(int version, int count) {
    const std::string argument = "type=\"StringType\" required=\"false\" visibility=\"nevershow\" multi=\"false\"";
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                       "<vlt:data xmlns:vlt=\"http://www.veltrane.com/xml/vlt\" object=\"Veltrane.Protocol.1\" "
                       "format=\"8.0.0\"><vlt:dbitem><vlt:component name=\"Compared\" version=\"2\">"
                       "<vlt:arg name=\"ComponentGUID\" ") + argument + "><vlt:value>" + kComparedGuid +
           "</vlt:value></vlt:arg></vlt:component>"
           "<vlt:proplist><vlt:propval name=\"ComponentIcon\">ProtocolNode</vlt:propval></vlt:proplist><vlt:protocol>" +
           member("Veltrane.Filter", "Kept", 0, "100 -100",
                  "<vlt:arg name=\"Count\" type=\"LongType\" multi=\"false\"><vlt:value>" + std::to_string(count) +
                      "</vlt:value></vlt:arg>") +
           "<vlt:version iVal=\"" + std::to_string(version) + "\"/></vlt:protocol></vlt:dbitem></vlt:data>";
}

// A stored version of "Protocols/Nesting": a subprotocol "Sub" whose one component has a number.
std::string nestingXml(int version, int count) {
    const std::string inner = member("Veltrane.Filter", "Inner", 0, "100 -100",
                                     "<vlt:arg name=\"Count\" type=\"LongType\" multi=\"false\"><vlt:value>" +
                                         std::to_string(count) + "</vlt:value></vlt:arg>");
    std::string xml = protocolXml("Nesting", member("Veltrane.Protocol.1", "Sub", 0, "100 -100", "",
                                                    "<vlt:protocol>" + inner + "</vlt:protocol>"),
                                  "{D0000000-0000-0000-0000-000000000007}");
    const std::string end = "</vlt:protocol></vlt:dbitem>";
    xml.insert(xml.rfind(end), "<vlt:version iVal=\"" + std::to_string(version) + "\"/>");
    return xml;
}

void storeComparedVersions(standin::StandIn& server, const std::vector<int>& counts) {
    std::lock_guard<std::mutex> guard(server.stateLock());
    standin::Component& compared = server.scenario().database.components["Protocols/Compared"];
    compared.guid = kComparedGuid;
    compared.protocol = true;
    for (std::size_t i = 0; i < counts.size(); ++i) {
        compared.versions[static_cast<int>(i) + 1] = versionXml(static_cast<int>(i) + 1, counts[i]);
    }
}

// Opened by its database path from the command line, the protocol is compared with its database
// version from the canvas menu ("Compare"), and no open leaves a parse error in the error log.
TEST_F(QuillonProgram, AProtocolOpenedFromTheDatabaseIsComparedWithItsDatabaseVersion) {
    {
        std::lock_guard<std::mutex> guard(server->stateLock());
        standin::Component& compared = server->scenario().database.components["Protocols/Compared"];
        compared.guid = kComparedGuid;
        compared.protocol = true;
        compared.versions[1] = savedProtocolXml();
    }
    extraEnvironment = {"QUILLON_TEST_HOOK_ACCEPT=CProtocolDiffSourceDlg"};
    saveLogOn();
    hideStartUpPage();
    start({"-server", serverText(), "-protocol", "Protocols/Compared"});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    ASSERT_EQ(hookFile("nodes.txt"), "Compared: Kept\n");

    EXPECT_EQ(act({"canvasmenu Compare", "windows", "tabs", "differences"}),
              "canvasmenu Compare: chosen\nwindows: Compared; Compared\ntabs: Compared; Compared\ndifferences: none\n");
    EXPECT_EQ(messages(), "CProtocolDiffSourceDlg\n--\n") << "the source page, nothing refused, nothing failed";
    keepPicture("mainwindow-database-comparison.png");
    const std::string errors = contentOf(folder / "state" / "Veltrane" / "VeltraneError.txt");
    EXPECT_EQ(errors.find("XML Parse error"), std::string::npos) << errors;
    stop();
}

// After a save the comparison is with the version before, so that it shows what was saved; on the
// source page the user picks another version in the versions dialog (its selection mode), and the
// comparison is then with that one.
TEST_F(QuillonProgram, ASavedProtocolIsComparedWithTheVersionBeforeOrTheOneTheUserPicks) {
    storeComparedVersions(*server, {5});
    extraEnvironment = {"QUILLON_TEST_HOOK_ACCEPT=CSaveComponentDLG;CMessageBoxWithCheck;CProtocolDiffSourceDlg"};
    saveLogOn();
    hideStartUpPage();
    start({"-server", serverText(), "-protocol", "Protocols/Compared"});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    ASSERT_EQ(act({"click Kept", "param Count=7", "focus view", "key Ctrl+S"}),
              "click Kept: clicked\nparam Count=7: typed\nfocus view: focused\nkey Ctrl+S: pressed\n")
        << messages();
    ASSERT_TRUE(waitUntilServerSaw("RegisterComponent")) << operations() << messages();
    ASSERT_TRUE(waitUntil([&] { return act({"windows"}) == "windows: Compared\n"; })) << act({"windows"});
    EXPECT_EQ(act({"canvasmenu Compare", "differences"}),
              "canvasmenu Compare: chosen\ndifferences: 1. Modified component: Kept |   Modified parameter: Count |     "
              "7 vs. 5 / 2. Modified protocol: Compared\n")
        << messages();
    stop();
}

TEST_F(QuillonProgram, TheSourcePagePicksTheVersionToCompareWithInTheVersionsDialog) {
    storeComparedVersions(*server, {5, 6, 7});
    extraEnvironment = {"QUILLON_TEST_HOOK_ACCEPT=CProtocolDiffSourceDlg=|Versions...;VersionDLG=1|OK"};
    saveLogOn();
    hideStartUpPage();
    start({"-server", serverText(), "-protocol", "Protocols/Compared"});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    EXPECT_EQ(act({"canvasmenu Compare", "differences"}),
              "canvasmenu Compare: chosen\ndifferences: 1. Modified component: Kept |   Modified parameter: Count |     "
              "7 vs. 5 / 2. Modified protocol: Compared\n")
        << messages();
    EXPECT_EQ(messages(), "CProtocolDiffSourceDlg\n--\nVersionDLG\n--\n");
    keepDialogPicture("CProtocolDiffSourceDlg");
    keepDialogPicture("VersionDLG");
    stop();
}

// A subprotocol window's "Compare Protocols..." compares the whole protocol and shows the
// subprotocol's own differences in the Protocol Comparison pane.
TEST_F(QuillonProgram, ASubprotocolWindowsComparisonShowsItsDifferencesInTheComparisonPane) {
    {
        std::lock_guard<std::mutex> guard(server->stateLock());
        standin::Component& nesting = server->scenario().database.components["Protocols/Nesting"];
        nesting.guid = "{D0000000-0000-0000-0000-000000000007}";
        nesting.protocol = true;
        nesting.versions[1] = nestingXml(1, 5);
        nesting.versions[2] = nestingXml(2, 6);
    }
    extraEnvironment = {"QUILLON_TEST_HOOK_ACCEPT=CProtocolDiffSourceDlg=|Versions...;VersionDLG=1|OK"};
    saveLogOn();
    hideStartUpPage();
    start({"-server", serverText(), "-protocol", "Protocols/Nesting"});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    ASSERT_EQ(act({"dblclick Sub", "state"}), "dblclick Sub: clicked\nstate: Nesting\\Sub stopped\n") << messages();
    EXPECT_EQ(act({"choose Protocol>Compare Protocols...", "pane 35510"}),
              "choose Protocol>Compare Protocols...: chosen\npane 35510: shown: Protocol Comparison - Protocols/Nesting / Sub / "
              "1. Modified component: Inner | Modified parameter: Count | 6 vs. 5\n")
        << messages();
    stop();
}

}  // namespace
}  // namespace programtest
