// Tests of the engine's start: process kinds, the switches of every engine process and the user's
// engine settings.
#include "browser/model/QNCefApp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/tests/SettingsFixture.h"

namespace {

TEST(QNCefApp, ProcessTypeFollowsTheTypeSwitchExactly) {
    struct Case {
        std::vector<std::string> arguments;
        CQNCefApp::ProcessType type;
    };
    const Case cases[] = {
        {{}, CQNCefApp::BrowserProcess},                                 // no switch at all
        {{"-server", "host"}, CQNCefApp::BrowserProcess},
        {{"--type=renderer"}, CQNCefApp::RendererProcess},
        {{"--lang=en", "--type", "renderer"}, CQNCefApp::RendererProcess},  // value as the next word
        {{"--type=crashpad-handler"}, CQNCefApp::CrashpadHandlerProcess},
        {{"--type="}, CQNCefApp::OtherProcess},                          // an empty value
        {{"--type"}, CQNCefApp::OtherProcess},
        {{"--type=Renderer"}, CQNCefApp::OtherProcess},                  // case counts
        {{"--type=gpu-process"}, CQNCefApp::OtherProcess},
        {{"--typeface=renderer"}, CQNCefApp::BrowserProcess},            // another switch
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CQNCefApp::GetProcessType(c.arguments), c.type)
            << (c.arguments.empty() ? std::string("(none)") : c.arguments.back());
    }
}

TEST(QNCefApp, SwitchesCarryTheRendererLimitUnlessItIsMinusOne) {
    struct Case {
        int limit;
        std::vector<std::string> switches;
    };
    const Case cases[] = {
        {-1, {"--disable-extensions"}},
        {0, {"--disable-extensions", "--renderer-process-limit=0"}},
        {4, {"--disable-extensions", "--renderer-process-limit=4"}},
        {-2, {"--disable-extensions", "--renderer-process-limit=-2"}},
    };
    for (const Case& c : cases) {
        CQNCefApp app;
        app.SetRendererProcessLimit(c.limit);
        EXPECT_EQ(app.GetCommandLineSwitches(), c.switches) << c.limit;
    }
    CQNCefApp fresh;
    EXPECT_EQ(fresh.GetRendererProcessLimit(), 4);
    EXPECT_EQ(fresh.OnBeforeCommandLineProcessing(""), "--disable-extensions --renderer-process-limit=4");
    EXPECT_EQ(fresh.OnBeforeCommandLineProcessing("--no-sandbox"),
              "--no-sandbox --disable-extensions --renderer-process-limit=4");
}

TEST(QNCefApp, RemoteDebuggingListensOnTheLoopbackOnly) {
    EXPECT_EQ(CQNCefApp::RemoteDebuggingAddress(0), "");
    EXPECT_EQ(CQNCefApp::RemoteDebuggingAddress(9222), "127.0.0.1:9222");
    EXPECT_EQ(CQNCefApp::RemoteDebuggingAddress(-5), "");
    EXPECT_EQ(CQNCefApp::RemoteDebuggingAddress(70000), "");
}

class EngineSettings : public SettingsFixture {};

TEST_F(EngineSettings, MissingValuesAreWrittenBackWithTheirDefaults) {
    const CQNCefApp::Settings settings = CQNCefApp::ReadSettings(u"Software\\Veltrane\\Quillon_20_1_0");
    EXPECT_EQ(settings.remoteDebuggingPort, 0);
    EXPECT_EQ(settings.maxRendererProcesses, 4);
    EXPECT_EQ(settingsText(),
              "VeltraneSettings 1\n"
              "key\tSoftware\\Veltrane\\Quillon_20_1_0\\Options\\CEF\n"
              "int32\tMaxRendererProcesses\t4\n"
              "int32\tRemoteDebuggingPort\t0\n");
}

TEST_F(EngineSettings, StoredValuesAreReadAndAValueOfAnotherTypeIsReplaced) {
    setSettingsText("VeltraneSettings 1\n"
                    "key\tSoftware\\Veltrane\\Quillon_20_1_0\\Options\\CEF\n"
                    "text\tRemoteDebuggingPort\tnine\n"
                    "int32\tMaxRendererProcesses\t2\n");
    const CQNCefApp::Settings settings = CQNCefApp::ReadSettings(u"Software\\Veltrane\\Quillon_20_1_0");
    EXPECT_EQ(settings.remoteDebuggingPort, 0);
    EXPECT_EQ(settings.maxRendererProcesses, 2);
    EXPECT_EQ(settingsText(),
              "VeltraneSettings 1\n"
              "key\tSoftware\\Veltrane\\Quillon_20_1_0\\Options\\CEF\n"
              "int32\tMaxRendererProcesses\t2\n"
              "int32\tRemoteDebuggingPort\t0\n");
}

}  // namespace

namespace {
const char16_t* g_activeTarget = nullptr;
bool isActive(const char16_t* name) {
    return g_activeTarget != nullptr && std::u16string(name) == g_activeTarget;
}
}  // namespace

TEST(QNCefApp, TheFirstActiveLoggingTargetGivesTheEngineLogsSeverity) {
    struct Case {
        const char16_t* active;
        int severity;
        std::vector<std::string> switches;
    };
    const Case cases[] = {
        {nullptr, 99, {}},  // none: no log
        {u"CefLogging_Verbose", 1, {"--enable-logging", "--log-file=/l/e.log", "--log-level=0", "--v=1"}},
        {u"CefLogging_Info", 2, {"--enable-logging", "--log-file=/l/e.log", "--log-level=0"}},
        {u"CefLogging_Warning", 3, {"--enable-logging", "--log-file=/l/e.log", "--log-level=1"}},
        {u"CefLogging_Error", 4, {"--enable-logging", "--log-file=/l/e.log", "--log-level=2"}},
    };
    for (const Case& c : cases) {
        g_activeTarget = c.active;
        const int severity = CQNCefApp::LogSeverity(&isActive);
        EXPECT_EQ(severity, c.severity);
        EXPECT_EQ(CQNCefApp::LoggingSwitches(severity, "/l/e.log"), c.switches);
    }
    g_activeTarget = nullptr;
}
