// The standin program: started with a scenario, answers, stops with 0 on SIGTERM, and keeps its
// database across a restart.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "Client.h"
#include "Farwire2/MessageContext.h"
#include "soapH.h"

namespace standintest {
namespace {

// The standin program started with the arguments; its port once it has written it (0 when it
// never did).
int startStandIn(pid_t& child, const std::vector<std::string>& arguments, const std::string& portFile) {
    std::vector<std::string> texts = {"standin"};
    texts.insert(texts.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& t : texts) {
        argv.push_back(t.data());
    }
    argv.push_back(nullptr);
    child = ::fork();
    if (child == 0) {
        ::execv(STANDIN_PROGRAM, argv.data());
        ::_exit(127);
    }
    int port = 0;
    for (int i = 0; i < 1000 && port == 0; ++i) {
        std::ifstream(portFile) >> port;
        if (port == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    return port;
}

// The program asked to stop as a user stops it; its exit code (128 + the signal that ended it).
int stopStandIn(pid_t child) {
    int status = 0;
    ::kill(child, SIGTERM);
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(StandInProgram, StartsAnswersAndStopsOnSigterm) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("standin-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string scenario = (folder / "s.json").string();
    const std::string portFile = (folder / "p").string();
    std::ofstream(scenario) << R"({"settings": {"SERVERVERSION": "20.1"}})";

    pid_t child = -1;
    const int port = startStandIn(child, {"--scenario", scenario, "--port-file", portFile}, portFile);
    ASSERT_NE(port, 0);

    soap context;
    Farwire2::prepareMessageContext(&context);
    NameValuePairArray settings;
    const std::string endpoint = "http://127.0.0.1:" + std::to_string(port) + "/vlt/locator";
    EXPECT_EQ(soap_call_vlt__GetConfigurationSettings(&context, endpoint.c_str(), "", &settings), SOAP_OK);
    ASSERT_EQ(settings.__size, 1);
    EXPECT_STREQ(settings.__ptr[0].values->__ptr[0], "20.1");
    soap_destroy(&context);
    soap_end(&context);

    EXPECT_EQ(stopStandIn(child), 0);
    EXPECT_FALSE(std::filesystem::exists(portFile));
    std::filesystem::remove_all(folder);
}

// With --database, a folder made in the server's form with what was registered into it (bytes that
// JSON must escape among them) is there after a restart on the same port, and the GUIDs given
// before are not given again.
TEST(StandInProgram, KeepsItsDatabaseAcrossARestart) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("standin-kept-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string scenario = (folder / "s.json").string();
    const std::string portFile = (folder / "p").string();
    const std::string database = (folder / "database.json").string();
    std::ofstream(scenario) << R"({"users": [{"name": "u", "password": "p", "session": "S1"}],
                                   "folders": ["Protocols"], "components": [{"path": "Protocols/Old", "versions": {"1": "<old/>"}}]})";
    const std::string document = "<?xml version=\"1.0\"?><vlt:data object=\"Veltrane.Protocol.1\"><vlt:component "
                                 "name=\"K\xc3\xa4se\" version=\"1\"/>\n\t<!-- C:\\in \"quoted\" --><vlt:protocol/></vlt:data>";
    const auto call = [](int port, const auto& body) {
        soap context;
        Farwire2::prepareMessageContext(&context);
        const std::string endpoint = "http://127.0.0.1:" + std::to_string(port) + "/vlt/xmldb";
        body(&context, endpoint.c_str());
        soap_destroy(&context);
        soap_end(&context);
    };

    pid_t child = -1;
    const int port = startStandIn(child, {"--scenario", scenario, "--port-file", portFile, "--database", database}, portFile);
    ASSERT_NE(port, 0);
    call(port, [&](soap* c, const char* endpoint) {
        vlt__EmptyResponse done;
        EXPECT_EQ(soap_call_vlt__CreateFolder(c, endpoint, "", text("S1"), text("Protocols\\Kept"), done), SOAP_OK);
        std::string bytes = document;
        xsd__base64Binary block = blockOf(bytes);
        char* guid = nullptr;
        EXPECT_EQ(soap_call_vlt__RegisterComponent(c, endpoint, "", text("S1"), text("Protocols\\Kept"), &block, guid),
                  SOAP_OK);
        EXPECT_STREQ(guid, "{00000000-0000-0000-0000-000000000001}");
        EXPECT_EQ(soap_call_vlt__UnRegisterComponent(c, endpoint, "", text("S1"), text("Protocols/Old"), done), SOAP_OK);
    });
    ASSERT_EQ(stopStandIn(child), 0);
    ASSERT_TRUE(std::filesystem::exists(database));

    ASSERT_EQ(startStandIn(child, {"--scenario", scenario, "--port-file", portFile, "--database", database,
                                   "--port", std::to_string(port)}, portFile),
              port);
    call(port, [&](soap* c, const char* endpoint) {
        char* listing = nullptr;
        ASSERT_EQ(soap_call_vlt__GetXMLDBFolderContents(c, endpoint, "", text("S1"), text("Protocols"), 0, listing), SOAP_OK);
        int size = 0;
        const char* decoded = soap_base642s(c, listing, nullptr, 0, &size);
        EXPECT_EQ(std::string(decoded, size), "folder\tKept\n") << "the deleted protocol stays deleted";
        vlt__GetComponentVersionResponse version;
        ASSERT_EQ(soap_call_vlt__GetComponentVersion(c, endpoint, "", text("S1"), text("{00000000-0000-0000-0000-000000000001}"),
                                                     -1, version),
                  SOAP_OK);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(version._return.componentXML->__ptr), version._return.componentXML->__size),
                  document);
        std::string other = "<vlt:data object=\"Veltrane.Filter\"><vlt:component name=\"Next\" version=\"1\"/></vlt:data>";
        xsd__base64Binary block = blockOf(other);
        char* guid = nullptr;
        EXPECT_EQ(soap_call_vlt__RegisterComponent(c, endpoint, "", text("S1"), text("Protocols/Kept"), &block, guid), SOAP_OK);
        EXPECT_STREQ(guid, "{00000000-0000-0000-0000-000000000002}");
    });
    EXPECT_EQ(stopStandIn(child), 0);
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace standintest
