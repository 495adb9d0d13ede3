// CTestSoap: the server tests before log-on, against the stand-in and against nothing at all.
#include <gtest/gtest.h>

#include <mutex>
#include <string>

#include "ConfigurationReply.h"
#include "Farwire2/TestSoap.h"
#include "StandIn/StandIn.h"
#include "kestrelCoreTestSupport/TempFolder.h"
#include "kestrelCoreTestSupport/TestSupport.h"

namespace Farwire2Test {
namespace {

using kestrel::test::narrow;

// The length test has to come first: the subtraction is unsigned, so for a text shorter than the
// ending it would wrap and compare would throw std::out_of_range.
bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// An address where nothing listens: a stand-in's port after it has gone.
std::u16string deadEndpoint() {
    // The address is put together before the server is destroyed at the return, so the caller
    // holds a port that has just been given up.
    standin::StandIn gone;
    return gone.wideUrl("/vlt/locator");
}

// The stand-in answers the settings, the version check and an empty runner endpoint.
class TestSoapTest : public testing::Test {
protected:
    TestSoapTest() : server(scenario()) {}

    // Static, because the constructor runs it to build the server member before the fixture is
    // complete.
    static standin::Scenario scenario() {
        standin::Scenario s;
        s.settings = {{"root", "/srv/root"}, {"IMPERSONATE", "true"}, {"SERVERVERSION", "9.9"}, {"RUNNERENDPOINT", ""}};
        s.replies["CheckQuillonClientVersion"] =
            "<vlt:CheckQuillonClientVersionResponse><return><serverApiVersion>4</serverApiVersion>"
            "<serverVersion>9.9</serverVersion><versionComparisonEnum>ServerIsNewerThanClient"
            "</versionComparisonEnum><clientCompatibleEnum>CompatibilityFalse</clientCompatibleEnum>"
            "<clientInstallDownloadsPermitted>false</clientInstallDownloadsPermitted></return>"
            "</vlt:CheckQuillonClientVersionResponse>";
        return s;
    }

    // The version check meets a server fault with this detail.
    void setFault(const std::string& detail) {
        // The server is already running when a test calls this, so its scenario is changed under
        // its own state lock.
        std::lock_guard<std::mutex> guard(server.stateLock());
        server.scenario().replies["CheckQuillonClientVersion"] = faultReply(detail);
    }

    void dropNext(int count) { server.inject(standin::Fault::of(standin::Fault::Kind::drop), count); }

    // Counts every logged request, dropped ones included: three drops give 3 here.
    int calls() const { return static_cast<int>(server.requests().size()); }
    std::u16string url() const { return server.wideUrl("/vlt/locator"); }

    standin::StandIn server;
};

// The flags start as the opposite of what the first test expects, authenticate false, second true
// and useHttp false, so a call that wrote nothing could not pass it.
struct Outputs {
    kestrel::WideString error, root, version, xmldb, unused{u"untouched"}, file, installer;
    bool authenticate = false, second = true, useHttp = false;
    bool run(const std::u16string& endpoint) {
        return CTestSoap::TestServerConnection(endpoint.c_str(), error, authenticate, second, useHttp, root, version,
                                               xmldb, unused, file, installer);
    }
};

TEST_F(TestSoapTest, TheConnectionTestReadsTheSettingsWhateverTheirCase) {
    Outputs out;
    ASSERT_TRUE(out.run(url())) << narrow(out.error.c_str());
    EXPECT_EQ(narrow(out.root.c_str()), "/srv/root");
    EXPECT_EQ(narrow(out.version.c_str()), "9.9");
    EXPECT_TRUE(out.authenticate);
    EXPECT_FALSE(out.second);
    EXPECT_TRUE(out.useHttp);
    EXPECT_EQ(narrow(out.unused.c_str()), "untouched");
}

TEST_F(TestSoapTest, TheConnectionTestTriesThreeTimes) {
    // Exactly as many drops as attempts: a fourth attempt would be answered, and the call would
    // succeed with four requests.
    dropNext(3);
    Outputs out;
    EXPECT_FALSE(out.run(url()));
    EXPECT_EQ(calls(), 3);
    EXPECT_TRUE(endsWith(narrow(out.error.c_str()), "soap_call_vlt__GetConfigurationSettings() failed"))
        << narrow(out.error.c_str());

    // A fresh set of outputs, so the message checked comes from the refused connection and not
    // from the drops before it.
    Outputs nowhere;
    EXPECT_FALSE(nowhere.run(deadEndpoint()));
    EXPECT_TRUE(endsWith(narrow(nowhere.error.c_str()), "soap_call_vlt__GetConfigurationSettings() failed"));
}

TEST_F(TestSoapTest, WithoutAStoredEndpointAClientTestsNothing) {
    kestrel::test::TempFolder temp;
    // An empty configuration folder for the length of this test keeps an endpoint stored on the
    // machine from being found.
    kestrel::test::ScopedEnv config("XDG_CONFIG_HOME", temp.path().c_str());
    kestrel::WideString error(u"old");
    kestrel::WideString endpoint;
    bool flag = true;
    bool useHttp = false;
    EXPECT_FALSE(CTestSoap::TestInitialConfiguration(error, flag, useHttp, endpoint));
    EXPECT_TRUE(error.isEmpty());

    // A given endpoint counts as stored; an empty answer is still an answer.
    endpoint = url().c_str();
    EXPECT_TRUE(CTestSoap::TestInitialConfiguration(error, flag, useHttp, endpoint)) << narrow(error.c_str());
    EXPECT_FALSE(flag);
    // One request in all, so the first call, which had no endpoint, sent nothing.
    EXPECT_EQ(calls(), 1);
}

TEST_F(TestSoapTest, CompatibilityFollowsTheServerElseTheDefaults) {
    VersionComparison comparison{};
    VersionCompatibility compatibility{};
    // Starts as the opposite of the server's false, so the check below shows that the answer was
    // taken over.
    bool downloads = true;
    kestrel::WideString version;
    kestrel::WideString error;
    CTestSoap::TestQNClientCompatibilty(url().c_str(), u"1.0", comparison, compatibility, downloads,
                                        version, error);
    EXPECT_EQ(comparison, ServerIsNewerThanClient);
    EXPECT_EQ(compatibility, CompatibilityFalse);
    EXPECT_FALSE(downloads);
    EXPECT_EQ(narrow(version.c_str()), "9.9");

    // An older server without the operation: the defaults, quietly.
    setFault("no such operation");
    // The other results still hold the first call's answers, ServerIsNewerThanClient,
    // CompatibilityFalse and false. The defaults checked below must therefore have been written by
    // this call, while this text shows that the fault is not reported.
    error = u"kept";
    CTestSoap::TestQNClientCompatibilty(url().c_str(), u"1.0", comparison, compatibility, downloads,
                                        version, error);
    EXPECT_EQ(comparison, ServerClientSame);
    EXPECT_EQ(compatibility, CompatibilityTrue);
    EXPECT_TRUE(downloads);
    EXPECT_EQ(narrow(error.c_str()), "kept");
}

TEST_F(TestSoapTest, AnUnreachableServerKeepsTheDefaultsAndSaysWhy) {
    // One drop for each attempt this check makes before it gives up: eleven, against three in the
    // connection test. With ten drops the last attempt would be answered.
    dropNext(11);
    VersionComparison comparison{};
    VersionCompatibility compatibility{};
    // The default for downloads is true, so it starts false here to show that the default is
    // written.
    bool downloads = false;
    kestrel::WideString version;
    kestrel::WideString error;
    CTestSoap::TestQNClientCompatibilty(url().c_str(), u"1.0", comparison, compatibility, downloads,
                                        version, error);
    EXPECT_EQ(calls(), 11);
    EXPECT_EQ(comparison, ServerClientSame);
    EXPECT_EQ(compatibility, CompatibilityTrue);
    EXPECT_TRUE(downloads);
    EXPECT_TRUE(endsWith(narrow(error.c_str()), "soap_call_vlt__CheckQuillonClientVersion() failed"))
        << narrow(error.c_str());
}

}  // namespace
}  // namespace Farwire2Test
