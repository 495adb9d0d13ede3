// The running designer's define-parameter dialog, its "Define Meta Data" page: the metadata table's
// name check and a stored metadata item. It runs once the Parameters pane opens that dialog; until
// then it stands disabled, as the contract the dialog's wiring must meet.
#include "tests/ProgramFixture.h"

using namespace programtest;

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

// A reserved name is refused with the table's message, captioned "Metadata", and the editor opens
// again; "Owner" with a value and OK give the parameter that metadata as one undo step. The hook's
// verbs: "define <row>" runs the row's define-parameter command, "page <caption>" shows a page of
// the open dialog, "metadata add <name>" adds a row and types its name, "metadata value <text>"
// types the value of the row being edited, "metadata <row>" reads a parameter's metadata, "ok"
// presses the dialog's OK.
TEST_F(QuillonProgram, DISABLED_TheMetadataPageRefusesAReservedNameAndStoresAGoodOne) {
    addMetadataProtocol(*server);
    saveLogOn();
    hideStartUpPage();
    extraEnvironment = {"QUILLON_TEST_HOOK_ANSWER=ok", "QUILLON_TEST_HOOK_KEEP=CParamDefSheet"};
    start({"-server", serverText(), "-protocol", "Protocols/Metadata"});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    EXPECT_EQ(act({"click Counter", "define Names", "page Define Meta Data", "metadata add PromotedTo"}),
              "click Counter: clicked\ndefine Names: shown\npage Define Meta Data: shown\n"
              "metadata add PromotedTo: editing\n")
        << messages();
    EXPECT_NE(messages().find("Metadata\n\"PromotedTo\" is a reserved metadata name. Please type or choose a different "
                              "metadata name.\n--\n"),
              std::string::npos)
        << messages();
    keepPicture("define-parameter-metadata-editor.png");
    EXPECT_EQ(act({"metadata add Owner", "metadata value me", "ok", "metadata Names", "step"}),
              "metadata add Owner: editing\nmetadata value me: editing\nok: closed\nmetadata Names: Owner=me\n"
              "step: Edit Parameter Names\n")
        << messages();
    stop();
}
