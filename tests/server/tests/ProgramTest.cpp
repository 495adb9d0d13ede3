// The standin program: started with a scenario, answers, stops with 0 on SIGTERM.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "Farwire2/MessageContext.h"
#include "soapH.h"

namespace standintest {
namespace {

TEST(StandInProgram, StartsAnswersAndStopsOnSigterm) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("standin-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string scenario = (folder / "s.json").string();
    const std::string portFile = (folder / "p").string();
    std::ofstream(scenario) << R"({"settings": {"SERVERVERSION": "20.1"}})";

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::execl(STANDIN_PROGRAM, "standin", "--scenario", scenario.c_str(), "--port-file", portFile.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int port = 0;
    for (int i = 0; i < 1000 && port == 0; ++i) {
        std::ifstream(portFile) >> port;
        if (port == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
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

    ASSERT_EQ(::kill(child, SIGTERM), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_FALSE(std::filesystem::exists(portFile));
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace standintest
