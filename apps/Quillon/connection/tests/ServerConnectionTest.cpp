// CQNServerConnection on the stand-in: made by tag, what it asks the locator, the server's settings,
// where the server runs, the clone and the validation runner.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Farwire2/RunnerSoap.h"
#include "kestrel/iComponentInfo.h"
#include "connection/tests/StandInConnection.h"
#include "zqcore/SettingsData.h"

namespace QuillonConnectionTest {
namespace {

using kestrel::test::narrow;
using kestrel::test::raised;

using ServerConnection = StandInConnection;

TEST_F(ServerConnection, MadeByTagAnswersWhatTheLocatorSays) {
    // The tag name is how other code asks for this class, so a change to it breaks creation by
    // tag.
    EXPECT_STREQ(connection->getClassTag().getName(), "Veltrane.CQNServerConnection.1");
    EXPECT_EQ(connection->GetConfiguredEndpoint(), locatorUrl().c_str());

    kestrel::WideString runner;
    EXPECT_EQ(narrow(connection->GetEndpoint(VLT_RUNNERENDPOINT, runner)), server.url("/vlt/runner"));
    kestrel::WideString hostAndPort;
    // The locator's answer carries scheme, host and port together.
    EXPECT_EQ(narrow(connection->GetServerHostAndPort(hostAndPort)), "http://127.0.0.1:" + std::to_string(server.port()));

    kestrel::WideString session;
    // Before the log-on the session is an empty text and not an error, because there is a locator
    // client to ask.
    EXPECT_EQ(narrow(connection->GetSessionID(session)), "");
    logOn(connection.get());
    EXPECT_EQ(narrow(connection->GetSessionID(session)), "S-1");
    // A key set by hand replaces the one from the log-on without a further log-on.
    connection->SetSessionID(u"S-2");
    EXPECT_EQ(narrow(connection->GetSessionID(session)), "S-2");
}

TEST_F(ServerConnection, BeforeInitializeThereIsNoLocatorToAsk) {
    // This connection is not initialized, so it has no locator client.
    const kestrel::Ptr<CQNServerConnection> fresh = makeConnection();
    EXPECT_EQ(fresh->GetState(), CQNServerConnection::StateNeverConnected);
    // The old text shows that the result is cleared when there is nothing to answer.
    kestrel::WideString hostAndPort(u"old");
    EXPECT_EQ(narrow(fresh->GetServerHostAndPort(hostAndPort)), "");
    // The configured endpoint answers when there is no locator client.
    fresh->SetConfiguredEndpoint(u"https://qn.example:9943/veltrane/locator");
    // From the configured address just the host is taken. Scheme, port and path are dropped,
    // unlike in the locator's own answer.
    EXPECT_EQ(narrow(fresh->GetServerHostAndPort(hostAndPort)), "qn.example");
    kestrel::WideString session;
    // The session is asked of the locator client and has no fallback, so the question throws where
    // the host question above still answered.
    EXPECT_EQ(raised([&] { fresh->GetSessionID(session); }), "Cannot dereference a NULL pointer");
    // The failed question gave its loan back.
    EXPECT_EQ(fresh->GetLocatorLoanCount(), 0);
}

TEST_F(ServerConnection, LegacyCredentialsBelongToServersBefore9) {
    const struct {
        const char* version;
        bool legacy;
    } cases[] = {
        {"8.5", true},    // an older server keeps roles in its credentials
        {"9.0", false},   // the first version with session records
        {"10.1", false},  // numbers, not texts: 10 is above 9
    };
    for (const auto& c : cases) {
        setSetting("SERVERVERSION", c.version);
        // Each row needs a new connection, because one that already has its settings would go on
        // answering with the version of an earlier row.
        const kestrel::Ptr<CQNServerConnection> made = makeConnection();
        made->Initialize(locatorUrl().c_str());
        // Initialize has to come first, since it supplies the locator address from which the
        // settings are loaded.
        made->LoadServerSettings();
        EXPECT_EQ(narrow(made->GetServerVersion().c_str()), c.version);
        EXPECT_EQ(made->UseLegacyCredentials(), c.legacy) << c.version;
    }
}

TEST_F(ServerConnection, ServerSettingsArriveAndFewerThanOneJobMeansAHundred) {
    const struct {
        const char* reported;
        int allowed;
    } cases[] = {
        {"0", 100},   // no limit given
        {"-3", 100},  // a negative limit
        {"7", 7},     // a real limit is kept
    };
    // The name is in lower case on purpose for IsServerWindows at the end, which must recognise it
    // all the same.
    setSetting("SERVEROS", "windows server 2019");
    setSetting("GRIDENGINENAMES", "q1;q2");
    for (const auto& c : cases) {
        // The setting is changed on the server before the row's connection is made. 0 and -3 both
        // become 100, and 7 passes through unchanged.
        setSetting("MAXJOBSALLOWED", c.reported);
        const kestrel::Ptr<CQNServerConnection> made = makeConnection();
        made->Initialize(locatorUrl().c_str());
        made->LoadServerSettings();
        EXPECT_EQ(made->GetMaxJobsAllowed(), c.allowed) << c.reported;
    }
    // The settings are read once, when the locator client is made.
    connection->Initialize(locatorUrl().c_str());
    connection->LoadServerSettings();
    // Both root addresses are the server's address without the locator path, while the endpoint
    // kept from the log-on is the full locator address.
    EXPECT_EQ(narrow(connection->GetRootAddress().c_str()), server.url());
    EXPECT_EQ(narrow(connection->GetWebRootAddress().c_str()), server.url());
    EXPECT_EQ(narrow(connection->GetLocatorEndpointAtLogOn().c_str()), narrow(locatorUrl().c_str()));
    EXPECT_EQ(narrow(connection->GetUserDataPrefix().c_str()), "userdata:");
    EXPECT_EQ(narrow(connection->GetGridEngineNames().c_str()), "q1;q2");
    EXPECT_TRUE(connection->IsServerWindows());  // "Windows" in any case
}

// This machine's hardware address, "" when no interface has one.
std::string ownHardwareAddress() {
    // On Linux this directory has one entry for each network interface, and the file "address" in
    // it holds the hardware address. The order of the entries is not fixed, so the first usable
    // one is taken.
    for (const auto& entry : std::filesystem::directory_iterator("/sys/class/net")) {
        std::ifstream in(entry.path() / "address");
        std::string address;
        in >> address;
        // Six pairs of hexadecimal digits and five colons make 17 characters, which leaves out
        // empty and longer addresses. The loopback interface reports zeros and identifies no
        // machine.
        if (address.size() == 17 && address != "00:00:00:00:00:00") {
            return address;
        }
    }
    return "";
}

TEST_F(ServerConnection, AServerOverHttpIsLocalWhenItsHardwareAddressIsThisMachines) {
    const std::string own = ownHardwareAddress();
    // Some machines, such as containers without a network, have no such address. The test then has
    // nothing to compare and is skipped instead of failing.
    if (own.empty()) {
        GTEST_SKIP() << "no interface with a hardware address";
    }
    {
        std::lock_guard<std::mutex> guard(server.stateLock());
        server.scenario().hwAddress = own;
    }
    logOn(connection.get());
    EXPECT_TRUE(connection->IsEndpointLocal());
    {
        std::lock_guard<std::mutex> guard(server.stateLock());
        // The server's answer changes while the connection stays logged on. The next check turns
        // false, so the address is asked for again and not remembered from the first question.
        server.scenario().hwAddress = "02:00:5e:10:00:ff";
    }
    EXPECT_FALSE(connection->IsEndpointLocal());
}

TEST_F(ServerConnection, AServerCalledInProcessIsLocalByItsEndpoint) {
    // The developer setting that calls servers of this machine in process, not over HTTP.
    zqSettings::SetValue(u"Software\\Veltrane\\ServerConfig", u"VLTDEVNOHTTP", zqSettingValue::ofText(u"true"));
    // Made after the setting above, so that its locator client comes up in process.
    const kestrel::Ptr<CQNServerConnection> local = makeConnection();
    local->Initialize(u"https://localhost:9943/veltrane/locator");
    {
        const RemoteLocatorHolder locator(local.get());
        // A precondition: over HTTP the hardware address would decide, and the test would prove
        // nothing about the endpoint. The block gives the loan back before the question is asked.
        ASSERT_FALSE(locator->GetUseHTTP());
    }
    EXPECT_TRUE(local->IsEndpointLocal());

    const kestrel::Ptr<CQNServerConnection> nowhere = makeConnection();
    nowhere->Initialize(u"");
    {
        const RemoteLocatorHolder locator(nowhere.get());
        ASSERT_FALSE(locator->GetUseHTTP());
    }
    // Being called in process does not make a server local by itself; its endpoint has to say so.
    EXPECT_FALSE(nowhere->IsEndpointLocal());
}

TEST_F(ServerConnection, TheCloneSharesTheLocatorButNotTheLoans) {
    logOn(connection.get());
    connection->LoadServerSettings();
    connection->SetUserName(u"u");
    connection->SetState(CQNServerConnection::StateLoggedOn);
    connection->GetPermissionSet().put(kestrel::WideString(u"Platform/EditAnyPackage"), true);
    connection->SetPackageEditorList(kestrel::test::wideTexts({u"acme/tools"}));

    // This loan stays open while the clone is made. If the count were copied, the clone would
    // begin with a loan that nobody gives back.
    const RemoteLocatorHolder held(connection.get());
    kestrel::Object* cloned = connection->clone();
    // getAs finds the type by its tag, and the static_cast checks nothing, so the tag and the cast
    // must name the same class.
    const kestrel::Ptr<CQNServerConnection> copy(static_cast<CQNServerConnection*>(cloned->getAs(CQNServerConnection::Tag())));
    EXPECT_EQ(copy->GetLocatorLoanCount(), 0);  // the original's loan is not the copy's
    EXPECT_EQ(copy->GetState(), CQNServerConnection::StateLoggedOn);
    EXPECT_EQ(narrow(copy->GetUserName().c_str()), "u");
    EXPECT_EQ(narrow(copy->GetServerVersion().c_str()), "9.0");
    EXPECT_EQ(copy->GetPermissionSet().getCount(), 1u);
    EXPECT_EQ(copy->GetPackageEditorList().getSize(), 1u);
    EXPECT_EQ(copy->GetApplicationGlobalNames().getSize(), 4u);
    // The validator is a separate object in each connection, unlike the locator client compared
    // below.
    EXPECT_NE(&copy->GetValidator(), &connection->GetValidator());
    const RemoteLocatorHolder shared(copy.get());
    EXPECT_EQ(shared.client(), held.client());
    // The pool of database clients is not shared either: the copy starts without idle ones.
    EXPECT_EQ(copy->GetIdleDatabaseClients(), 0u);
}

TEST_F(ServerConnection, ComponentLookUpsBorrowADatabaseClientAndGiveItBack) {
    logOn(connection.get());
    kestrel::Ptr<kestrel::iComponentInfo> info;
    // A component that does not exist leaves info null; the look-up does not throw.
    connection->findComponentInfo(u"Components/Missing", info, 0);
    EXPECT_EQ(info.get(), nullptr);
    kestrel::iComponentInfoProvider* provider =
        static_cast<kestrel::iComponentInfoProvider*>(connection->getAs(kestrel::iComponentInfoProvider::Tag()));
    // The class has several bases, and a pointer to one of them may differ from a pointer to the
    // object. Both sides are converted to the provider first and then compared as plain addresses,
    // so a getAs that forgot the adjustment would show.
    EXPECT_EQ(static_cast<void*>(provider), static_cast<void*>(static_cast<kestrel::iComponentInfoProvider*>(connection.get())));
    // One client idle and none out means that the look-up made a client, returned it and left it
    // for the next one.
    EXPECT_EQ(connection->GetIdleDatabaseClients(), 1u);
    EXPECT_EQ(connection->GetDatabaseClientsOut(), 0u);
}

TEST_F(ServerConnection, TheValidationRunnerIsKeptUntilRenewed) {
    logOn(connection.get());
    kestrel::iRunnerSoap* first = connection->getValidationRunner(false);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(connection->getValidationRunner(false), first);
    // The runner carries the session of the log-on, so it can call the server as the same user.
    EXPECT_EQ(narrow(static_cast<CRunnerSoap*>(first)->GetSessionID()), "S-1");
    kestrel::iRunnerSoap* renewed = connection->getValidationRunner(true);
    // Checked for null and not against the first pointer, since a new runner may be given the
    // address of a released one.
    ASSERT_NE(renewed, nullptr);
    // Making a runner needs the locator. The count of 0 shows that both loans were given back.
    EXPECT_EQ(connection->GetLocatorLoanCount(), 0);
}

}  // namespace
}  // namespace QuillonConnectionTest
