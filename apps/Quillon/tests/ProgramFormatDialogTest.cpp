// The running designer's format rows: a "FormatType" row's "..." button opens the format and
// position dialog on the Format tab, and OK writes the value back in the current form.
#include "tests/ProgramFixture.h"

using namespace programtest;

namespace {

std::string formatPropertyList(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           "<vlt:data xmlns:vlt=\"http://www.veltrane.com/xml/vlt\" object=\"Veltrane.PropertyList.1\"><vlt:proplist>" +
           body + "</vlt:proplist></vlt:data>";
}

// A table whose "Format" names a style the server's stylesheet does not hold; the server offers
// the table two format types.
void addFormatProtocol(standin::StandIn& server) {
    std::lock_guard<std::mutex> guard(server.stateLock());
    standin::Database& database = server.scenario().database;
    database.dataObjects["FormatOptions"] = formatPropertyList(
        "<vlt:mpropval name=\"Defaults\" type=\"StringType\"><vlt:value>Font</vlt:value></vlt:mpropval>"
        "<vlt:mpropval name=\"Text\" type=\"StringType\"><vlt:value>Font</vlt:value><vlt:value>Font Color</vlt:value>"
        "</vlt:mpropval>");
    database.dataObjects["FormatParameters"] = formatPropertyList(
        "<vlt:mpropval name=\"Text\" type=\"StringType\"><vlt:value>.*!Format$</vlt:value></vlt:mpropval>");
    standin::Component& stored = database.components["Protocols/Formats"];
    stored.guid = "{D0000000-0000-0000-0000-000000000146}";
    stored.protocol = true;
    stored.versions[1] = protocolXml(
        "Formats", member("Veltrane.Filter", "Table", 0, "100 -100",
                          "<vlt:arg name=\"Format\" type=\"FormatType\" multi=\"true\"><vlt:value>700</vlt:value>"
                          "<vlt:value>Font Color</vlt:value><vlt:value>Red</vlt:value><vlt:value></vlt:value>"
                          "<vlt:value>Style</vlt:value><vlt:value>Banner</vlt:value><vlt:value></vlt:value>"
                          "</vlt:arg>"));
}

}  // namespace

TEST_F(QuillonProgram, AFormatRowOpensTheFormatDialogAndOKWritesItsRowsAndStyle) {
    addFormatProtocol(*server);
    saveLogOn();
    hideStartUpPage();
    extraEnvironment = {"QUILLON_TEST_HOOK_ANSWER=no", "QUILLON_TEST_HOOK_ACCEPT=CFormatPositionDlg"};
    start({"-server", serverText(), "-protocol", "Protocols/Formats"});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    EXPECT_EQ(act({"click Table", "button Format", "row Format"}),
              "click Table: clicked\nbutton Format: clicked\nrow Format: 700,Font Color,Red,,Style,Banner,\n")
        << messages() << output();
    EXPECT_EQ(messages(), "CFormatPositionDlg\n--\n") << "no error on the way";
    const std::string dialogs = hookFile("dialogs.txt");
    EXPECT_EQ(dialogs.find("CFormatPositionDlg: "), 0u) << dialogs;
    EXPECT_NE(dialogs.find("Current stylesheet=<stylesheet missing>\n"), std::string::npos) << dialogs;
    EXPECT_NE(dialogs.find("Style=Banner\n"), std::string::npos) << dialogs;
    keepDialogPicture("CFormatPositionDlg");
    stop();
}
