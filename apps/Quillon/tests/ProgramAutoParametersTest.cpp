// The server's automatic parameters as the running designer gives them: a component of a folder
// that the server names, dropped into a protocol, brings the parameters named for that folder
// onto the protocol.
#include "tests/ProgramFixture.h"

namespace programtest {
namespace {

constexpr const char* kStampGuid = "{D0000000-0000-0000-0000-000000000042}";

std::string arrayProperties(const std::vector<std::pair<std::string, std::vector<std::string>>>& properties) {
    std::string body;
    for (const auto& [name, values] : properties) {
        body += "<vlt:mpropval name=\"" + name + "\" type=\"StringType\">";
        for (const std::string& value : values) {
            body += "<vlt:value>" + value + "</vlt:value>";
        }
        body += "</vlt:mpropval>";
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           "<vlt:data xmlns:vlt=\"http://www.veltrane.com/xml/vlt\" object=\"Veltrane.PropertyList.1\">"
           "<vlt:proplist>" + body + "</vlt:proplist></vlt:data>";
}

// "Site" is declared by the component "AutoParams/Source"; the folder "Components/Tools" receives
// it, for its component "Stamp" one folder below; "Region" goes to a component key that no item has.
void addAutoParameters(standin::StandIn& server) {
    std::lock_guard<std::mutex> guard(server.stateLock());
    standin::Database& database = server.scenario().database;
    database.components["AutoParams/Source"].versions[1] =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<vlt:data xmlns:vlt=\"http://www.veltrane.com/xml/vlt\" object=\"Veltrane.Filter\">"
        "<vlt:component name=\"Source\" version=\"2\"><vlt:arg name=\"Site\" type=\"StringType\" required=\"false\" "
        "visibility=\"visible\" multi=\"false\"><vlt:value>North</vlt:value></vlt:arg></vlt:component></vlt:data>";
    standin::Component& stamp = database.components["Components/Tools/Dated/Stamp"];
    stamp.guid = kStampGuid;
    stamp.versions[1] = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                                    "<vlt:data xmlns:vlt=\"http://www.veltrane.com/xml/vlt\" object=\"Veltrane.Filter\">"
                                    "<vlt:component name=\"Stamp\" version=\"2\"><vlt:arg name=\"ComponentGUID\" "
                                    "type=\"StringType\" required=\"false\" visibility=\"nevershow\" multi=\"false\">"
                                    "<vlt:value>") + kStampGuid + "</vlt:value></vlt:arg></vlt:component></vlt:data>";
    database.dataObjects["AutoParametersDecl"] = arrayProperties({{"Declared", {"AutoParams/Source!Site"}}});
    database.dataObjects["AutoParameters"] = arrayProperties({{" Components/Tools ", {"Site"}}, {"{NO-SUCH}", {"Region"}}});
}

TEST_F(QuillonProgram, AComponentOfAFolderTheServerNamesBringsItsAutomaticParameters) {
    addNestedProtocol(*server);
    addAutoParameters(*server);
    saveLogOn();
    hideStartUpPage();
    extraEnvironment = {"QUILLON_TEST_HOOK_ACCEPT=CSaveComponentDLG;CMessageBoxWithCheck", "QUILLON_TEST_HOOK_ANSWER=no"};
    start({"-server", serverText()});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();

    const std::string drop = std::string("treedrop Components/Tools/Dated/Stamp|") + kStampGuid + "|Read|Filter";
    ASSERT_EQ(act({"open Protocols/Nested", "focus view", drop}),
              "open Protocols/Nested: opened Nested\nfocus view: focused\n" + drop + ": dropped\n")
        << messages();
    // The declared parameters arrive on a worker; the protocol takes them once they are there, and
    // the saved protocol holds them.
    std::string stored;
    EXPECT_TRUE(waitUntil([&] {
        act({"focus view", "key Ctrl+S"});
        std::lock_guard<std::mutex> guard(server->stateLock());
        stored = server->scenario().database.components["Protocols/Nested"].versions.rbegin()->second;
        return stored.find("name=\"Site\"") != std::string::npos;
    })) << stored << messages();
    EXPECT_NE(stored.find("North"), std::string::npos) << stored;
    EXPECT_EQ(stored.find("Region"), std::string::npos) << "no component of the key: " << stored;
    stop();
}

}  // namespace
}  // namespace programtest
