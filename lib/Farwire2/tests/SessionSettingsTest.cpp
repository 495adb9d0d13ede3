// CSessionSettings: the lazy load through the locator's direct read, its failures and sharing.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>

#include "ConfigurationReply.h"
#include "Farwire2/SessionSettings.h"
#include "StandIn/StandIn.h"
#include "kestrelCoreTestSupport/TestSupport.h"

namespace Farwire2Test {
namespace {

using kestrel::test::narrow;

// The stand-in answers the configuration settings the test sets.
class SessionSettingsTest : public testing::Test {
protected:
    SessionSettingsTest() : server(scenario()), endpoint(server.wideUrl("/vlt/locator")) {}

    // Static because the constructor calls it while no member exists yet. The names come in mixed
    // letter case, and the first test looks them up in other cases.
    static standin::Scenario scenario() {
        standin::Scenario s;
        s.settings = {{"xmldbendpoint", "http://h/xmldb"},
                      {"FileEndPoint", "http://h/file"},
                      {"GRIDENGINETYPE", "sge"},
                      {"MAXJOBSALLOWED", "12"},
                      {"modDeflateSetting", "true"}};
        return s;
    }

    void setSettings(const Settings& settings) {
        std::lock_guard<std::mutex> guard(server.stateLock());
        server.scenario().settings = settings;
    }

    int loads() const { return static_cast<int>(server.requests().size()); }

    standin::StandIn server;
    std::u16string endpoint;
};

TEST_F(SessionSettingsTest, LoadsOnceAndCopiesMadeAfterTheLoadShareTheTable) {
    CSessionSettings settingsA;
    CSessionSettings before(settingsA);
    settingsA.ResetEndpoint(endpoint.c_str());
    EXPECT_TRUE(settingsA.IsInitialized());
    EXPECT_EQ(settingsA.GetLastConfigError(), nullptr);
    // Names arrive in upper case and are found without regard to case.
    EXPECT_EQ(narrow(settingsA.GetSetting(u"XmlDbEndPoint")), "http://h/xmldb");
    EXPECT_EQ(narrow(settingsA.GetFileEndPoint()), "http://h/file");
    EXPECT_EQ(settingsA.GetMaxJobsAllowed(), 12);
    EXPECT_TRUE(settingsA.GetCompressionIsSupported());
    EXPECT_EQ(settingsA.GetSetting(u"NOSUCH"), nullptr);
    const CSessionSettings after(settingsA);
    // EXPECT_EQ on two character pointers compares addresses, not texts. It holds only if both
    // objects point into the same table; equal texts in two tables would fail.
    EXPECT_EQ(after.GetSetting(u"FILEENDPOINT"), settingsA.GetSetting(u"FILEENDPOINT"));
    // One request served all the lookups on both objects. The miss for NOSUCH is part of that: a
    // name absent from a loaded table does not cause another load.
    EXPECT_EQ(loads(), 1);
    // The copy made before the load never saw the endpoint.
    EXPECT_EQ(before.GetSetting(u"FILEENDPOINT"), nullptr);
    // The null answer came without a request, since this copy has no endpoint to ask.
    EXPECT_EQ(loads(), 1);
}

TEST_F(SessionSettingsTest, AConfigurationWithoutFileEndpointIsNotLoadedButStillAnswers) {
    setSettings({{"XMLDBENDPOINT", "http://h/xmldb"}, {"ROOT", "http://h:1"}});
    CSessionSettings s(endpoint.c_str());
    EXPECT_FALSE(s.IsInitialized());
    EXPECT_EQ(narrow(s.GetLastConfigError()), "Missing SOAP FileEndPoint setting");
    EXPECT_EQ(narrow(s.GetSetting(u"ROOT")), "http://h:1");
    // Every question tries again.
    const int first = loads();
    // Called for its request alone. The earlier questions have each added to the count, so only
    // the difference from first is checked.
    s.GetSetting(u"ROOT");
    EXPECT_EQ(loads(), first + 1);
    // Now both required settings are missing and the error names XMLDBEndPoint, so that one is
    // reported ahead of FileEndPoint. The newer failure also replaces the older text.
    setSettings({{"ROOT", "x"}});
    EXPECT_EQ(s.GetSetting(u"FILEENDPOINT"), nullptr);
    EXPECT_EQ(narrow(s.GetLastConfigError()), "Missing SOAP XMLDBEndPoint setting");
}

TEST_F(SessionSettingsTest, TheTextConstructorUsesThePartAfterBars) {
    const std::u16string text = u"SID-7||" + endpoint;
    const CSessionSettings s(text.c_str());
    EXPECT_EQ(narrow(s.GetLocatorEndPoint()), narrow(endpoint.c_str()));
    EXPECT_TRUE(s.IsInitialized());
    const CSessionSettings empty(u"");
    EXPECT_FALSE(empty.IsInitialized());
    // The single request belongs to s; the object built from an empty text has no locator and
    // sends nothing.
    EXPECT_EQ(loads(), 1);
}

TEST_F(SessionSettingsTest, ResetEndpointWithTheSameEndpointDoesNothingAnotherEmptiesTheSession) {
    // Without the two required endpoints the object stays unloaded, so a reset that tried a load
    // would show as an extra request.
    setSettings({{"ROOT", "x"}});
    CSessionSettings s(endpoint.c_str());
    s.SetSessionID(u"SID-1");
    const int first = loads();
    s.ResetEndpoint(endpoint.c_str());
    EXPECT_EQ(loads(), first);
    EXPECT_EQ(narrow(s.GetSessionID()), "SID-1");
    // Same server, different path: that alone makes it another endpoint, and the session set for
    // the old one is dropped.
    const std::u16string other = server.wideUrl("/other");
    s.ResetEndpoint(other.c_str());
    EXPECT_EQ(narrow(s.GetSessionID()), "");
    EXPECT_EQ(narrow(s.GetLocatorEndPoint()), narrow(other.c_str()));
}

TEST_F(SessionSettingsTest, IsGridIsFalseOnlyForNoneOrNothing) {
    const struct {
        const char* type;  // the value of GRIDENGINETYPE, null for none
        // NONE2 shows that the whole value is compared, not its beginning.
        bool grid;
    } rows[] = {{"none", false}, {"NONE", false}, {"", false}, {nullptr, false}, {"sge", true}, {"NONE2", true}};
    for (const auto& row : rows) {
        // Both required settings are present in each row, so GRIDENGINETYPE is all that varies.
        Settings settings = {{"XMLDBENDPOINT", "x"}, {"FILEENDPOINT", "y"}};
        if (row.type != nullptr) {
            // A null type leaves the setting out altogether, while the empty type sends it with an
            // empty value. These are two separate cases with the same answer.
            settings.emplace_back("GRIDENGINETYPE", row.type);
        }
        setSettings(settings);
        // Each row has a path of its own, such as /grid/sge, or /grid/- when the setting is left
        // out, so no row meets an endpoint asked before.
        const std::u16string path = server.wideUrl("/grid/" + std::string(row.type != nullptr ? row.type : "-"));
        const CSessionSettings s(path.c_str());
        EXPECT_EQ(s.IsGrid(), row.grid) << (row.type != nullptr ? row.type : "(none)");
    }
}

TEST(SessionSettingsFailures, AnUnreachableLocatorLeavesTheStubFailureAsTheLastError) {
    std::u16string endpoint;
    {
        // An address where nothing listens: the stand-in's once it has gone.
        standin::StandIn gone;
        endpoint = gone.wideUrl("/vlt/locator");
    }
    const CSessionSettings s(endpoint.c_str());
    EXPECT_FALSE(s.IsInitialized());
    const std::string error = narrow(s.GetLastConfigError());
    EXPECT_NE(error.find("soap_call_vlt__GetConfigurationSettings() failed"), std::string::npos) << error;
}

}  // namespace
}  // namespace Farwire2Test
