// CSoapBase: the call frame around a stub, its retries, faults, keep-alive upkeep, compression and
// the connected-server table, through a test wrapper over GetMessages.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "ConfigurationReply.h"
#include "Farwire2/SoapBase.h"
#include "Farwire2/SoapExceptions.h"
#include "StandIn/StandIn.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "kestrelCore/AllocBase.h"
#include "kestrelCoreTestSupport/TempFolder.h"
#include "zqcore/Http.h"
#include "zqcore/ServerConfig.h"
#include "zqcore/Settings.h"
#include "soapH.h"

namespace Farwire2Test {
namespace {

using kestrel::test::narrow;

// A wrapper with one operation, as the service wrappers write theirs.
class TestWrapper : public CSoapBase {
public:
    TestWrapper(const char16_t* endpoint, const char16_t* session, const char16_t* locator)
        : CSoapBase(endpoint, session, locator, false) {
        InitializeSoapStruct(true, "wslocator.dll", true);
    }
    // The tests use no method maps, so both overrides leave the map as it was given.
    void ListMethods(MethodMap&) const override {}
    void GetDefaultMethods(MethodMap&) const override {}

    // Hands callService two steps: the first makes the stub call and may run once for each try,
    // the second copies the answer out. Both capture messages by reference, which is how the
    // result gets from one to the other. If the call fails, the exception leaves from callService
    // and out is never returned.
    std::vector<std::string> GetMessages(bool retryOnEndOfFile = true) {
        std::vector<std::string> out;
        StringArray messages;
        CallOptions options;
        options.retryOnEndOfFile = retryOnEndOfFile;
        // The first two names form the entry "TestWrapper::GetMessages: ..." and the third text is
        // the entry before it. Tests below compare both word for word.
        callService(
            u"TestWrapper", u"GetMessages", u"soap_call_vlt__GetMessages() failed",
            [&](soap* context, const char* endpoint, char* session) {
                return soap_call_vlt__GetMessages(context, endpoint, nullptr, session, &messages);
            },
            [&] {
                for (int i = 0; i < messages.__size; ++i) {
                    // The array's memory is managed by the soap context, so the texts are copied
                    // into strings of their own. A null item becomes an empty text, which keeps
                    // the number of items and avoids building a std::string from null.
                    out.emplace_back(messages.__ptr[i] != nullptr ? messages.__ptr[i] : "");
                }
            },
            options);
        return out;
    }
    using CSoapBase::GetEndpoint;
};

// Index 0 is the first entry added, so front() is the nearest to the cause and back() the last one
// appended on the way out.
std::vector<std::string> entries(const kestrel::Exception& e) {
    std::vector<std::string> out;
    for (unsigned int i = 0; i < e.getMessageTotal(); ++i) {
        out.push_back(narrow(e.getErrorMessage(i)));
    }
    return out;
}

// The stand-in serves the locator's settings and answers GetMessages with "hello" or the fault set.
class SoapBaseTest : public testing::Test {
protected:
    SoapBaseTest() : server(scenario()) {}

    static standin::Scenario scenario() {
        standin::Scenario s;
        // SID-1 is the session that wrapper() uses by default; the two have to agree.
        s.users.push_back({"u", "p", "SID-1", {}});
        // XMLDBENDPOINT and FILEENDPOINT are the two settings without which CSessionSettings
        // counts a configuration as not loaded.
        s.settings = {{"XMLDBENDPOINT", "{self}/vlt/xmldb"}, {"FILEENDPOINT", "{self}/vlt/file"}, {"ROOT", "{self}/veltrane"}};
        s.replies["GetMessages"] = messagesReply("hello");
        return s;
    }

    // The next calls of GetMessages meet a server fault with this detail.
    void setFault(const std::string& detail) {
        std::lock_guard<std::mutex> guard(server.stateLock());
        // The fault stays until the reply is set again, unlike dropNext, which takes a count.
        server.scenario().replies["GetMessages"] = faultReply(detail);
    }

    void addSetting(const std::string& name, const std::string& value) {
        std::lock_guard<std::mutex> guard(server.stateLock());
        server.scenario().settings.emplace_back(name, value);
    }

    std::unique_ptr<TestWrapper> wrapper(const char16_t* session = u"SID-1") {
        const std::u16string endpoint = server.wideUrl("/vlt/test");
        const std::u16string locator = server.wideUrl("/vlt/locator");
        return std::make_unique<TestWrapper>(endpoint.c_str(), session, locator.c_str());
    }

    std::vector<standin::HttpRequest> calls() const {
        std::vector<standin::HttpRequest> out;
        for (const standin::HttpRequest& r : server.requests()) {
            if (r.path == "/vlt/test") {
                out.push_back(r);
            }
        }
        return out;
    }

    std::string serverName() const { return "127.0.0.1:" + std::to_string(server.port()); }

    void dropNext(int count) { server.inject(standin::Fault::of(standin::Fault::Kind::drop), count); }

    standin::StandIn server;
};

TEST_F(SoapBaseTest, TenDroppedConnectionsAreRetriedAwayTheEleventhThrows) {
    auto w = wrapper();
    dropNext(10);
    EXPECT_EQ(w->GetMessages(), std::vector<std::string>{"hello"});
    // Ten dropped tries and the one answered make 11 requests.
    EXPECT_EQ(calls().size(), 11u);

    // Eleven drops use up the first try and all ten retries, so no try is left to meet the answer.
    dropNext(11);
    try {
        w->GetMessages();
        FAIL() << "no exception";
    } catch (SoapException& e) {
        const std::vector<std::string> lines = entries(e);
        // An assertion that stops the test, because size() - 2 on a shorter list would wrap round
        // and index out of range.
        ASSERT_GE(lines.size(), 2u);
        // Counted from the end, since the entries in front of these two describe the transport
        // error and are left open here.
        EXPECT_EQ(lines[lines.size() - 2], "soap_call_vlt__GetMessages() failed");
        EXPECT_EQ(lines.back(), "TestWrapper::GetMessages: Quillon exception rethrown");
    }
    // The 11 requests from before and 11 more from the failed call: the retry count starts afresh
    // with each call.
    EXPECT_EQ(calls().size(), 22u);
    // One failure does not poison the next call.
    EXPECT_EQ(w->GetMessages(), std::vector<std::string>{"hello"});
}

TEST_F(SoapBaseTest, AnEndOfInputIsNotRetriedWhenTheMethodSaysSo) {
    auto w = wrapper();
    dropNext(1);
    EXPECT_THROW(w->GetMessages(false), SoapException);
    EXPECT_EQ(calls().size(), 1u);
}

TEST_F(SoapBaseTest, AnExpiredTokenIsALostSessionOnlyWhenTheFirstLineIsExact) {
    auto w = wrapper();
    // Only the text up to the line break has to match; the second line does not stop this from
    // being a lost session.
    setFault("Invalid Bastion token\nsecond line");
    try {
        w->GetMessages();
        FAIL() << "no exception";
    } catch (SoapInvalidSessionException& e) {
        EXPECT_EQ(entries(e).front(), "Invalid session.  Session most likely timed out.");
    }
    // The trailing space alone makes this an ordinary SoapException. The two kinds are unrelated
    // classes, so this expectation would not accept a SoapInvalidSessionException.
    setFault("Invalid Bastion token ");
    EXPECT_THROW(w->GetMessages(), SoapException);
    setFault("Unable to open connection to Relay token endpoint");
    EXPECT_THROW(w->GetMessages(), SoapInvalidSessionException);
    // Faults are not retried.
    EXPECT_EQ(calls().size(), 3u);
}

TEST_F(SoapBaseTest, AFaultCarriesItsDetailLinesCodeAndString) {
    auto w = wrapper();
    setFault("one\ntwo\nthree");
    try {
        w->GetMessages();
        FAIL() << "no exception";
    } catch (kestrel::Exception& e) {
        // The order is part of what is checked: the detail lines, the fault code, the fault
        // string, the stub's failure text, then the wrapper's entry.
        EXPECT_EQ(entries(e), (std::vector<std::string>{"one", "two", "three",
                                                        "SOAP Faultcode: SOAP-ENV:Server. Error code: 2",
                                                        "SOAP Faultstring: Server failed",
                                                        "soap_call_vlt__GetMessages() failed",
                                                        "TestWrapper::GetMessages: Quillon exception rethrown"}));
    }
}

TEST_F(SoapBaseTest, ConnectionsAreRecycledAfterAHundredCalls) {
    auto w = wrapper();
    // With 100 calls to a connection, 205 calls split into 100, 100 and 5, which makes three
    // connections.
    for (int i = 0; i < 205; ++i) {
        w->GetMessages();
    }
    std::set<int> connections;
    for (const standin::HttpRequest& r : calls()) {
        connections.insert(r.connection);
    }
    EXPECT_EQ(connections.size(), 3u);
}

// A kept connection carries the next call; one the server has closed meanwhile is seen closed
// before a call goes out on it, so the call is sent once, on a new connection, even by a method
// that never sends a call again.
TEST_F(SoapBaseTest, AKeptConnectionCarriesTheNextCallAndOneTheServerClosedIsOpenedAnew) {
    standin::Limits limits;
    limits.read = std::chrono::milliseconds(200);  // the stand-in closes a connection idle this long
    standin::StandIn closing(scenario(), nullptr, true, limits);
    const std::u16string endpoint = closing.wideUrl("/vlt/test");
    const std::u16string locator = closing.wideUrl("/vlt/locator");
    TestWrapper w(endpoint.c_str(), u"SID-1", locator.c_str());
    auto connections = [&] {
        std::vector<int> out;
        for (const standin::HttpRequest& r : closing.requests()) {
            if (r.path == "/vlt/test") {
                out.push_back(r.connection);
            }
        }
        return out;
    };
    // Retrying is off in all three calls, so a call sent on a dead connection would throw instead
    // of being quietly repeated.
    EXPECT_EQ(w.GetMessages(false), std::vector<std::string>{"hello"});
    EXPECT_EQ(w.GetMessages(false), std::vector<std::string>{"hello"});
    ASSERT_EQ(connections().size(), 2u);
    EXPECT_EQ(connections()[1], connections()[0]);
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    EXPECT_EQ(w.GetMessages(false), std::vector<std::string>{"hello"});
    ASSERT_EQ(connections().size(), 3u);
    EXPECT_NE(connections()[2], connections()[1]);
}

// A receive time-out shortened after a connection was made holds for the calls it carries next.
TEST_F(SoapBaseTest, AShortenedReceiveTimeoutHoldsOnAKeptConnection) {
    auto w = wrapper();
    // Opens the connection while the default time-out is still in force; the call below has to
    // reuse it.
    EXPECT_EQ(w->GetMessages(), std::vector<std::string>{"hello"});
    w->LimitReceiveTimeout(1);
    // The delay is far longer than either limit, so it is the client that ends the wait.
    server.inject(standin::Fault::delayed(std::chrono::minutes(10)));
    const auto started = std::chrono::steady_clock::now();
    try {
        w->GetMessages();
        FAIL() << "no exception";
    } catch (SoapException& e) {
        // rfind with position 0 can match only at the start, so this is a prefix test and the rest
        // of the message is left open.
        EXPECT_EQ(entries(e).front().rfind("No reply from the server within 1 seconds", 0), 0u) << entries(e).front();
    }
    // Far below the 300 seconds the connection was made with: the shortened limit ended the wait.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(60));
    // Two requests in all: the timed-out call was not sent again.
    ASSERT_EQ(calls().size(), 2u);
    // The same connection number shows that the new limit reached an open connection and not just
    // a fresh one.
    EXPECT_EQ(calls()[1].connection, calls()[0].connection);
}

TEST_F(SoapBaseTest, CompressionFollowsTheServerSetting) {
    {
        auto w = wrapper();
        w->GetMessages();
        ASSERT_EQ(calls().size(), 1u);
        EXPECT_FALSE(calls()[0].chunked);
        EXPECT_EQ(calls()[0].header("Content-Encoding"), "");
    }
    addSetting("modDeflateSetting", "true");
    const std::u16string endpoint = server.wideUrl("/vlt/test");
    // The query makes this a locator address that has not been asked before, so the wrapper does
    // not depend on settings loaded before modDeflateSetting was added.
    const std::u16string locator = server.wideUrl("/vlt/locator?deflate");
    TestWrapper w(endpoint.c_str(), u"SID-1", locator.c_str());
    EXPECT_EQ(w.GetMessages(), std::vector<std::string>{"hello"});
    ASSERT_EQ(calls().size(), 2u);
    // A compressed body goes out in chunks, as its length is not known when the headers are
    // written.
    EXPECT_TRUE(calls()[1].chunked);
    EXPECT_NE(calls()[1].header("Content-Encoding"), "");
}

TEST_F(SoapBaseTest, AServerMarkedNotConnectedFailsBeforeAnythingIsSent) {
    auto w = wrapper();
    const std::string narrowName = serverName();
    // Widening character by character is enough here, as the name holds only digits, dots and a
    // colon.
    const std::u16string name(narrowName.begin(), narrowName.end());
    // The mark is kept in a static table, not in the wrapper, so it outlasts w and has to be taken
    // back below.
    CSoapBase::SetServerIsConnected(name.c_str(), false);
    try {
        w->GetMessages();
        // ADD_FAILURE lets the test run on. FAIL would return at once and leave the server marked
        // as not connected.
        ADD_FAILURE() << "no exception";
    } catch (SoapServerNotConnectedException& e) {
        EXPECT_EQ(entries(e).front(), "The server, " + serverName() +
                                          ", is not responding.  The server might be shut down or there could be a "
                                          "network problem.");
    }
    EXPECT_EQ(w->GetEndpoint(CSoapBase::NullIfNotConnected), nullptr);
    // EndpointOnly gives the address whatever the table says, while NullIfNotConnected consults it
    // first.
    EXPECT_STREQ(w->GetEndpoint(CSoapBase::EndpointOnly), server.url("/vlt/test").c_str());
    CSoapBase::SetServerIsConnected(name.c_str(), true);
    // Neither the refused call nor the two questions for the endpoint sent a call.
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(w->GetMessages(), std::vector<std::string>{"hello"});
}

TEST(SoapBaseTable, EmptyOrUnknownServersCountAsConnected) {
    EXPECT_TRUE(CSoapBase::ServerIsConnected(nullptr));
    EXPECT_TRUE(CSoapBase::ServerIsConnected(u""));
    EXPECT_TRUE(CSoapBase::ServerIsConnected(u"never.seen:1"));
    // The name is set and asked in three different letter cases, all of which reach the same
    // entry. The test ends with that entry marked connected.
    CSoapBase::SetServerIsConnected(u"Some.Host:9", false);
    EXPECT_FALSE(CSoapBase::ServerIsConnected(u"some.host:9"));
    CSoapBase::SetServerIsConnected(u"SOME.host:9", true);
    EXPECT_TRUE(CSoapBase::ServerIsConnected(u"some.host:9"));
}

TEST_F(SoapBaseTest, TheSessionIsTheTextBeforeBarsAndACallNeedsOne) {
    // The locator after the bars is not used: the wrapper is given one separately, and only SID-9
    // is taken from this text.
    auto w = wrapper(u"SID-9||https://elsewhere/veltrane/locator");
    EXPECT_EQ(narrow(w->GetSessionID()), "SID-9");
    EXPECT_EQ(narrow(w->GetSettings().GetSessionID()), "SID-9");
    // Another letter case is the same session: nothing is reset.
    const std::u16string endpoint = server.wideUrl("/vlt/test");
    const std::u16string locator = server.wideUrl("/vlt/locator");
    // The session keeps its first spelling, SID-9, which shows that the lower-case text was not
    // stored over it.
    w->Initialize(endpoint.c_str(), u"sid-9", locator.c_str());
    EXPECT_EQ(narrow(w->GetSessionID()), "SID-9");

    auto none = wrapper(u"");
    EXPECT_EQ(kestrel::test::raised([&] { none->GetMessages(); }), "Invalid session ID. Probably not logged in.");
    EXPECT_TRUE(calls().empty());
}

}  // namespace
}  // namespace Farwire2Test

namespace Farwire2Test {
namespace {

// Every allocation of a frame call fails in turn: each pass ends in the system's exception or in
// the answer, and the wrapper answers normally afterwards.
TEST_F(SoapBaseTest, EveryFailingAllocationOfACallEndsInACleanException) {
    auto w = wrapper();
    // A normal call first, so that what is set up only once, such as the connection, is not
    // counted among the allocations below.
    ASSERT_EQ(w->GetMessages(), std::vector<std::string>{"hello"});
    bool reachedTheEnd = false;
    int failures = 0;
    // Pass n makes the nth allocation fail. If a call made 40 allocations, passes 1 to 40 would
    // each meet a failure and pass 41 would end the loop. The bound of 2000 only keeps the loop
    // finite.
    for (std::uint64_t n = 1; n < 2000 && !reachedTheEnd; ++n) {
        SCOPED_TRACE(n);
        std::vector<std::string> answer;
        bool threw = false;
        kestrel::AllocFailure::start();
        kestrel::AllocFailure::failNth(n);
        try {
            answer = w->GetMessages();
        } catch (kestrel::Exception&) {
            threw = true;
        }
        // Read before stop() ends the counting, as the branches below depend on it.
        const bool failed = kestrel::AllocFailure::hasFailed();
        kestrel::AllocFailure::stop();
        if (failed) {
            ++failures;
            // A failed allocation may be absorbed on the way, but then the answer has to be
            // complete, not empty or cut short.
            if (!threw) {
                EXPECT_EQ(answer, std::vector<std::string>{"hello"});
            }
        } else {
            // No allocation was made to fail in this pass, so nothing excuses an exception.
            EXPECT_FALSE(threw);
            EXPECT_EQ(answer, std::vector<std::string>{"hello"});
            reachedTheEnd = true;
        }
        // Runs with failures switched off again, on the same wrapper: whatever the failed pass
        // left behind must not spoil the next call.
        EXPECT_EQ(w->GetMessages(), std::vector<std::string>{"hello"});
    }
    // Catches a loop that stopped at its bound instead of getting past the last allocation.
    EXPECT_TRUE(reachedTheEnd);
    // Without at least one failure the loop would have shown nothing.
    EXPECT_GT(failures, 0);
}

}  // namespace
}  // namespace Farwire2Test

namespace Farwire2Test {
namespace {

// The HTTP client (and the process-wide cookie store) serves SOAP calls only in a client program,
// when this machine's server configuration allows a proxy for clients and a proxy serves the server.
TEST(SoapBaseCookieStore, TheHttpClientRoadNeedsAClientAProxyAndThePermission) {
    // The settings store is pointed at this folder before the first SetValue, so the permission is
    // written there and not into the user's own configuration.
    kestrel::test::TempFolder temp;
    kestrel::test::ScopedEnv config("XDG_CONFIG_HOME", temp.path().c_str());
    kestrel::test::ScopedEnv proxy("https_proxy", "http://proxy.example:3128");
    kestrel::test::ScopedEnv noProxy("no_proxy", "intranet.example");
    // The flag is static and shared by the whole process, so its value is kept here and put back
    // at the end.
    const bool wasClient = CHttp::m_isClient;
    const char16_t* const remote = u"https://server.example:9943/veltrane/locator";
    CHttp::m_isClient = false;
    zqSettings::SetValue(zqServerConfig::KeyPath, u"AllowProxyForClient", zqSettingValue::ofInt32(1));
    // Proxy and permission are in place, and only the client flag is missing.
    EXPECT_EQ(CSoapBase::GetCookieStoreForSoapCHttp(remote), nullptr);
    CHttp::m_isClient = true;
    kestrel::iHttpCookieStore* store = CSoapBase::GetCookieStoreForSoapCHttp(remote);
    EXPECT_NE(store, nullptr);
    // One store for the process.
    EXPECT_EQ(CSoapBase::GetCookieStoreForSoapCHttp("https://other.example/veltrane/locator"), store);
    // no_proxy lists intranet.example, and a host below that domain is covered too.
    EXPECT_EQ(CSoapBase::GetCookieStoreForSoapCHttp(u"https://box.intranet.example/veltrane/locator"), nullptr);
    // The loopback address gets no store although no_proxy does not name it.
    EXPECT_EQ(CSoapBase::GetCookieStoreForSoapCHttp(u"https://127.0.0.1:9943/veltrane/locator"), nullptr);
    EXPECT_EQ(CSoapBase::GetCookieStoreForSoapCHttp(u"not a url"), nullptr);
    zqSettings::SetValue(zqServerConfig::KeyPath, u"AllowProxyForClient", zqSettingValue::ofInt32(0));
    // The permission is looked up again on each call: withdrawing it takes effect although a store
    // was given out before.
    EXPECT_EQ(CSoapBase::GetCookieStoreForSoapCHttp(remote), nullptr);
    CHttp::m_isClient = wasClient;
}

}  // namespace
}  // namespace Farwire2Test
