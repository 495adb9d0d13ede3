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
    saveLogOn();
    hideStartUpPage();
    start({"-server", serverText(), "-protocol", "Protocols/Compared"});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    ASSERT_EQ(hookFile("nodes.txt"), "Compared: Kept\n");

    EXPECT_EQ(act({"canvasmenu Compare", "windows", "tabs", "differences"}),
              "canvasmenu Compare: chosen\nwindows: Compared; Compared\ntabs: Compared; Compared\ndifferences: none\n");
    EXPECT_EQ(messages(), "") << "nothing refused, nothing failed";
    keepPicture("mainwindow-database-comparison.png");
    const std::string errors = contentOf(folder / "state" / "Veltrane" / "VeltraneError.txt");
    EXPECT_EQ(errors.find("XML Parse error"), std::string::npos) << errors;
    stop();
}

}  // namespace
}  // namespace programtest
