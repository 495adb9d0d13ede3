// The running designer's define-parameter dialog, its "Metadata" page: the metadata table's name
// check and a stored metadata item.
#include "tests/ProgramFixture.h"

using programtest::QuillonProgram;
using programtest::protocolXml;
using programtest::member;

namespace {

void addMetadataProtocol(standin::StandIn& server) {
    std::lock_guard<std::mutex> guard(server.stateLock());
    standin::Component& stored = server.scenario().database.components["Protocols/Metadata"];
    stored.guid = "{D0000000-0000-0000-0000-000000000138}";
    stored.protocol = true;
    stored.versions[1] = protocolXml(
        "Metadata", member("Veltrane.Filter", "Counter", 0, "100 -100",
                           "<vlt:arg name=\"Names\" type=\"StringType\" multi=\"false\"><vlt:value>a</vlt:value></vlt:arg>"));
}

}  // namespace

// "Edit Parameter..." of a row's menu, the "Metadata" page, "Add New Metadata": a reserved name is
// refused with the table's message and the name editor opens again; "Owner" with the value "me" and
// OK give the parameter that metadata as the grid's one step, and the save stores it.
TEST_F(QuillonProgram, TheMetadataPageRefusesAReservedNameAndStoresAGoodOne) {
    addMetadataProtocol(*server);
    saveLogOn();
    hideStartUpPage();
    extraEnvironment = {"QUILLON_TEST_HOOK_ANSWER=ok",
                        "QUILLON_TEST_HOOK_TYPE=CDefineParameterDlg=Metadata|Add New Metadata|PromotedTo|Owner|me",
                        "QUILLON_TEST_HOOK_ACCEPT=CSaveComponentDLG;CMessageBoxWithCheck"};
    start({"-server", serverText(), "-protocol", "Protocols/Metadata"});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    EXPECT_EQ(act({"click Counter", "rowmenu Names|Edit Parameter...", "step"}),
              "click Counter: clicked\nrowmenu Names|Edit Parameter...: chosen\nstep: Edit Parameter \"Edit Parameter\"\n")
        << messages();
    EXPECT_EQ(messages().rfind("CDefineParameterDlg\n--\n", 0), 0U) << messages();
    EXPECT_NE(messages().find("\"PromotedTo\" is a reserved metadata name. Please type or choose a different "
                              "metadata name.\n--\n"),
              std::string::npos)
        << messages();
    EXPECT_EQ(messages().find("Name is required for a metadata."), std::string::npos)
        << "one refusal, one message; the reopened editor waits for the next name: " << messages();
    keepDialogPicture("CDefineParameterDlg");

    ASSERT_EQ(act({"focus view", "key Ctrl+S"}), "focus view: focused\nkey Ctrl+S: pressed\n") << messages();
    ASSERT_TRUE(waitUntilServerSaw("RegisterComponent")) << operations() << messages();
    std::string stored;
    {
        std::lock_guard<std::mutex> guard(server->stateLock());
        const standin::Component& saved = server->scenario().database.components["Protocols/Metadata"];
        stored = saved.versions.rbegin()->second;
    }
    const std::size_t list = stored.find("<vlt:metaproplist>");
    ASSERT_NE(list, std::string::npos) << stored;
    EXPECT_EQ(stored.find("<vlt:propval name=\"Owner\">me</vlt:propval>", list), stored.find("<vlt:propval", list)) << stored;
    EXPECT_EQ(stored.find("PromotedTo"), std::string::npos) << "the refused name is not stored: " << stored;
    stop();
}
