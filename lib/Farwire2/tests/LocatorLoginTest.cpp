// CLocatorSoap's log-on: the tagged client type, the short retries, faults as error texts, and the
// session confirmation with its values map.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "ConfigurationReply.h"
#include "Farwire2/LocatorSoap.h"
#include "StandIn/StandIn.h"
#include "kestrelCore/AllocBase.h"
#include "kestrelCoreTestSupport/TestSupport.h"

namespace Farwire2Test {
namespace {

using kestrel::test::narrow;

// Builds the confirmation's answer: one item for each pair, with the number of pairs and of values
// stated in the array types. An empty list of values still writes the name, with a count of 0.
std::string pairsReply(const std::vector<std::pair<std::string, std::vector<std::string>>>& pairs) {
    std::string items;
    for (const auto& [name, values] : pairs) {
        items += "<item><name>" + name + "</name><values SOAP-ENC:arrayType=\"xsd:string[" +
                 std::to_string(values.size()) + "]\">";
        for (const std::string& v : values) {
            items += "<item>" + v + "</item>";
        }
        items += "</values></item>";
    }
    return "<vlt:GetValidSessionID2Response><response SOAP-ENC:arrayType=\"vlt:NameValuePair[" +
           std::to_string(pairs.size()) + "]\">" + items + "</response></vlt:GetValidSessionID2Response>";
}

// The stand-in logs "ann" on with the session "S-1" and serves the locator's settings.
class LocatorLoginTest : public testing::Test {
protected:
    // scenario() is static, so it can be called here before any member of the fixture exists.
    LocatorLoginTest() : server(scenario()) {}

    static standin::Scenario scenario() {
        standin::Scenario s;
        s.users.push_back({"ann", "pw", "S-1", {}});
        s.settings = {{"XMLDBENDPOINT", "{self}/vlt/xmldb"}, {"FILEENDPOINT", "{self}/vlt/file"}};
        return s;
    }

    // The session the next log-ons give.
    void setSession(const std::string& session) {
        std::lock_guard<std::mutex> guard(server.stateLock());
        server.scenario().users.front().session = session;
    }

    std::unique_ptr<CLocatorSoap> locator(const char16_t* sessionId = nullptr) {
        return std::make_unique<CLocatorSoap>(server.wideUrl("/vlt/locator").c_str(), sessionId, false);
    }

    std::vector<standin::HttpRequest> calls(const std::string& operation) const {
        std::vector<standin::HttpRequest> out;
        for (const standin::HttpRequest& r : server.requests()) {
            // The name has to be followed by '>' or a space. Otherwise a search for one operation
            // would also count a longer name that begins with it, as "GetValidSessionID" would
            // match "GetValidSessionID2".
            if (r.body.find("<vlt:" + operation + ">") != std::string::npos ||
                r.body.find("<vlt:" + operation + " ") != std::string::npos) {
                out.push_back(r);
            }
        }
        return out;
    }

    // Belongs to the fixture, so it outlives the clients that the test bodies make.
    standin::StandIn server;
};

TEST_F(LocatorLoginTest, ALogOnSendsTheTaggedClientTypeAndKeepsTheSession) {
    auto l = locator();
    kestrel::WideString sessionId;
    kestrel::WideString error;
    ASSERT_TRUE(l->Login(u"ann", u"pw", nullptr, u"9.1", u"desk", sessionId, error)) << narrow(error.c_str());
    EXPECT_EQ(narrow(sessionId.c_str()), "S-1");
    EXPECT_EQ(narrow(l->GetSessionID()), "S-1");
    const auto sent = calls("Login");
    ASSERT_EQ(sent.size(), 1u);
    // A null client type still sends the tag and the space after it, with nothing behind them.
    EXPECT_NE(sent[0].body.find("<clientType>{qn4} </clientType>"), std::string::npos) << sent[0].body;
    EXPECT_NE(sent[0].body.find("<clientVersion>9.1</clientVersion>"), std::string::npos);

    // An answer with an empty session is not a log-on, even though the call itself succeeded.
    setSession("");
    EXPECT_FALSE(l->Login(u"ann", u"pw", u"T", nullptr, nullptr, sessionId, error));
    EXPECT_NE(calls("Login")[1].body.find("<clientType>{qn4} T</clientType>"), std::string::npos);
}

TEST_F(LocatorLoginTest, DroppedConnectionsAreTriedTwiceMore) {
    auto l = locator();
    kestrel::WideString sessionId;
    kestrel::WideString error;
    // Two drops use up the first try and one retry, and the third try gets through: three calls.
    server.inject(standin::Fault::of(standin::Fault::Kind::drop), 2);
    EXPECT_TRUE(l->Login(u"ann", u"pw", u"T", u"V", u"M", sessionId, error)) << narrow(error.c_str());
    EXPECT_EQ(calls("Login").size(), 3u);

    // Three drops use up all the tries. The count is the running total, so 3 + 3 = 6, and a fourth
    // try would make it 7.
    server.inject(standin::Fault::of(standin::Fault::Kind::drop), 3);
    EXPECT_FALSE(l->Login(u"ann", u"pw", u"T", u"V", u"M", sessionId, error));
    EXPECT_EQ(calls("Login").size(), 6u);
    EXPECT_FALSE(error.isEmpty());
}

// The error text leads with the fault's first detail line and keeps every line of the fault after it.
TEST_F(LocatorLoginTest, AFaultIsOneCallAndItsLinesLedByTheFirstDetailLine) {
    auto l = locator();
    // The text has a line break, so the error also shows that the second detail line is kept and
    // that the first one is not repeated further down.
    server.inject(standin::Fault::serverFault("Wrong user name or password\nsecond line"));
    kestrel::WideString sessionId;
    kestrel::WideString error;
    EXPECT_FALSE(l->Login(u"ann", u"secret-pw", u"T", u"V", u"M", sessionId, error));
    EXPECT_EQ(narrow(error.c_str()),
              "Wrong user name or password\nsecond line\nSOAP Faultcode: SOAP-ENV:Server. Error code: 2\n"
              "SOAP Faultstring: Server error\nsoap_call_vlt__Login() failed");
    // Unlike a dropped connection, a fault is an answer, so it is not tried again.
    EXPECT_EQ(calls("Login").size(), 1u);
}

TEST_F(LocatorLoginTest, WithoutAnEndpointNothingIsSent) {
    CLocatorSoap l(nullptr, nullptr, false);
    kestrel::WideString sessionId;
    kestrel::WideString error;
    EXPECT_FALSE(l.Login(u"ann", u"pw", u"T", u"V", u"M", sessionId, error));
    EXPECT_EQ(narrow(error.c_str()), "Configuration isn't loaded. Create a CLocatorSoap first.");
    CLocatorSoap::ValuesMap values(31);
    EXPECT_FALSE(l.GetValidSessionID2(sessionId, u"T", u"V", u"M", {}, values, error));
    EXPECT_EQ(narrow(error.c_str()), "Configuration isn't loaded. Create a CLocatorSoap first.");
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(LocatorLoginTest, TheConfirmationSplitsTheSessionFromTheValues) {
    // `values` is what the map should hold once the session has been taken out, with its names in
    // the form in which they are stored.
    struct Case {
        const char* what;
        std::string reply;
        bool valid;
        std::string sessionId;
        std::vector<std::pair<std::string, std::vector<std::string>>> values;
    };
    // The session's name is matched in either case, and the other names are stored in capitals. An
    // entry with two values is not accepted as a session: the call returns false and the entry
    // lands in the map as "SESSIONID". A name without values is stored with one empty text.
    const std::vector<Case> cases = {
        {"one session value", pairsReply({{"sessionid", {"S-9"}}, {"Roles", {"a", "b"}}}), true, "S-9",
         {{"ROLES", {"a", "b"}}}},
        {"two session values", pairsReply({{"SessionID", {"x", "y"}}}), false, "", {{"SESSIONID", {"x", "y"}}}},
        {"a name without values", pairsReply({{"SessionID", {"S-2"}}, {"Roles", {}}}), true, "S-2", {{"ROLES", {""}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A client for each case, because an accepted session replaces "S-OLD" and would carry
        // over into the next one.
        auto l = locator(u"S-OLD");
        server.inject(standin::Fault::reply(c.reply));
        kestrel::WideString sessionId;
        kestrel::WideString error;
        CLocatorSoap::ValuesMap values(31);
        kestrel::Array<kestrel::WideString> flags;
        flags.add(kestrel::WideString(u"f1"));
        EXPECT_EQ(l->GetValidSessionID2(sessionId, u"T", u"V", u"M", flags, values, error), c.valid)
            << narrow(error.c_str());
        EXPECT_EQ(narrow(sessionId.c_str()), c.sessionId);
        // The count also shows that an accepted session is not in the map as well, since the
        // lookups below cover just the expected names.
        EXPECT_EQ(values.getCount(), c.values.size());
        for (const auto& [name, expected] : c.values) {
            // Widens character by character, which is right for the plain ASCII names used here.
            const std::u16string key(name.begin(), name.end());
            auto found = values.find(kestrel::WideString(key.c_str()));
            // Asserted because the iterator is used right below.
            ASSERT_NE(found, values.end()) << name;
            std::vector<std::string> got;
            for (std::uint32_t i = 0; i < found->getValue().getSize(); ++i) {
                got.push_back(narrow(found->getValue()[i].c_str()));
            }
            EXPECT_EQ(got, expected);
        }
        // A rejected session leaves the wrapper's own.
        EXPECT_EQ(narrow(l->GetSessionID()), c.valid ? c.sessionId : "S-OLD");
    }
    const auto sent = calls("GetValidSessionID2");
    ASSERT_FALSE(sent.empty());
    // The session passed in was empty, so the client sent its own. The first request is the one to
    // look at, made while that was still "S-OLD".
    EXPECT_NE(sent[0].body.find("<sessionID>S-OLD</sessionID>"), std::string::npos) << sent[0].body;
    EXPECT_NE(sent[0].body.find(">f1</item>"), std::string::npos);
}

TEST_F(LocatorLoginTest, NoSessionAnywhereIsAnErrorWithoutACall) {
    auto l = locator();
    kestrel::WideString sessionId;
    kestrel::WideString error;
    CLocatorSoap::ValuesMap values(31);
    // Neither the argument nor the client has a session, so the call is refused before anything is
    // sent.
    EXPECT_FALSE(l->GetValidSessionID2(sessionId, u"T", u"V", u"M", {}, values, error));
    EXPECT_EQ(narrow(error.c_str()), "SessionID is empty");
    EXPECT_TRUE(calls("GetValidSessionID2").empty());
}

TEST_F(LocatorLoginTest, TheDefaultMethodsAreTheSevenEveryLocatorOffers) {
    {
        // Set before the client is made, so that the client meets the fault whenever it asks for
        // the list of methods and has to fall back on its defaults.
        std::lock_guard<std::mutex> guard(server.stateLock());
        server.scenario().methodsFault = "no such operation";
    }
    auto l = locator(u"S-1");
    EXPECT_TRUE(l->IsMethodSupported(u"CheckQuillonClientVersion", l->GetSoapEndpoint()));
    // Method names are compared without regard to case.
    EXPECT_TRUE(l->IsMethodSupported(u"getendpoint", l->GetSoapEndpoint()));
    // The name has to match as a whole: "GetEndpoint" being offered does not let "GetEndpoint2"
    // through.
    EXPECT_FALSE(l->IsMethodSupported(u"GetEndpoint2", l->GetSoapEndpoint()));
}

TEST_F(LocatorLoginTest, EveryFailingAllocationOfALogOnEndsInFalseWithAReason) {
    // One client serves all the runs, so a log-on that fails halfway must not spoil the next one.
    auto l = locator();
    bool reachedTheEnd = false;
    int failures = 0;
    // Run n fails the n-th allocation, and the loop ends at the first n that a log-on no longer
    // reaches.
    for (std::uint64_t n = 1; n < 3000 && !reachedTheEnd; ++n) {
        SCOPED_TRACE(n);
        kestrel::WideString sessionId;
        kestrel::WideString error;
        kestrel::AllocFailure::start();
        kestrel::AllocFailure::failNth(n);
        const bool loggedOn = l->Login(u"ann", u"pw", u"T", u"V", u"M", sessionId, error);
        // Read before the failures are switched off. The checks come after that, so that their own
        // strings are not hit.
        const bool failed = kestrel::AllocFailure::hasFailed();
        kestrel::AllocFailure::stop();
        if (failed) {
            ++failures;
            // A log-on may succeed in spite of the failure. If it does not, it has to give a
            // reason, and no exception may come out of it.
            EXPECT_TRUE(loggedOn || !error.isEmpty());
        } else {
            EXPECT_TRUE(loggedOn) << narrow(error.c_str());
            reachedTheEnd = true;
        }
    }
    EXPECT_TRUE(reachedTheEnd);
    // Without this, a log-on that met no failure at all would pass the test at its first run.
    EXPECT_GT(failures, 0);
    kestrel::WideString sessionId;
    kestrel::WideString error;
    // After all the failed runs the same client can still log on.
    EXPECT_TRUE(l->Login(u"ann", u"pw", u"T", u"V", u"M", sessionId, error)) << narrow(error.c_str());
}

}  // namespace
}  // namespace Farwire2Test
