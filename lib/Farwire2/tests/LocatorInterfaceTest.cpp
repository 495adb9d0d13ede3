// The locator's server configuration and its interface for other libraries (iLocatorSoapImpl),
// against the server stand-in.
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "Farwire2/LocatorSoap.h"
#include "Farwire2/iLocatorSoapImpl.h"
#include "StandIn/StandIn.h"
#include "kestrel/Constants.h"
#include "kestrel/ObjPtr.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "kestrelTestSupport/AllocationFailureLoop.h"

namespace {

using kestrel::test::narrow;
using TextMap = CLocatorSoap::TextMap;

// One configuration detail per entry: pairs of a name and its values.
using Detail = std::vector<std::pair<std::string, std::vector<std::string>>>;

// Writes three nested levels, the details, their pairs and the values of a pair, with the element
// count stated in the array type of each. The names and values are not escaped. The scenario below
// gives an outer count of 3 and inner counts of 2, 0 and 1.
std::string serverConfigReply(const std::vector<Detail>& details) {
    std::string items;
    for (const Detail& detail : details) {
        std::string pairs;
        for (const auto& [name, values] : detail) {
            pairs += "<item><name>" + name + "</name><values SOAP-ENC:arrayType=\"xsd:string[" +
                     std::to_string(values.size()) + "]\">";
            for (const std::string& value : values) {
                pairs += "<item>" + value + "</item>";
            }
            pairs += "</values></item>";
        }
        items += "<item><configDetail SOAP-ENC:arrayType=\"vlt:NameValuePair[" + std::to_string(detail.size()) +
                 "]\">" + pairs + "</configDetail></item>";
    }
    return "<vlt:ServerConfigResponse><return SOAP-ENC:arrayType=\"vlt:ServerConfigDetail[" +
           std::to_string(details.size()) + "]\">" + items + "</return></vlt:ServerConfigResponse>";
}

standin::Scenario locatorScenario() {
    standin::Scenario scenario;
    scenario.users.push_back({"u", "p", "S1", {{"key", "S1"}}});
    // The tests show which session each call carries, some that no user holds.
    scenario.checkSessions = false;
    scenario.settings = {{"XMLDBENDPOINT", "{self}/vlt/xmldb"}, {"FILEENDPOINT", "{self}/vlt/file"},
                         {"AuthenticationMethod", "Forms"}};
    // One answer holds the three cases the tests need: a name with two values, a detail with no
    // pairs, and a name with no values.
    scenario.replies["GetServerConfig"] =
        serverConfigReply({{{"ROOT", {"/a", "/second"}}, {"Port", {"9944"}}}, {}, {{"Name", {}}}});
    scenario.replies["GetHWAddress"] = "<vlt:GetHWAddressResponse><hwAddress>00-11</hwAddress></vlt:GetHWAddressResponse>";
    return scenario;
}

// The sessions the requests of an operation carried, in order.
std::vector<std::string> sessionsSent(const standin::StandIn& server, const std::string& operation) {
    std::vector<std::string> sessions;
    for (const standin::HttpRequest& request : server.requests()) {
        const std::string open = "<sessionID>";
        // A request without the element is left out, so the list can be shorter than the number of
        // calls.
        const std::size_t at = request.body.find(open);
        if (request.operation == operation && at != std::string::npos) {
            // `at` points to the '<' of the opening tag, so the search for the closing one starts
            // a character later. With `at` 10 and the session "S1", the text starts at 21 and the
            // next '<' is at 23, which leaves 23 - 10 - 11 = 2 characters.
            sessions.push_back(request.body.substr(at + open.size(), request.body.find('<', at + 1) - at - open.size()));
        }
    }
    return sessions;
}

std::string entries(const TextMap& map) {
    std::vector<std::string> out;
    for (const auto& entry : map) {
        out.push_back(narrow(entry.getKey().c_str()) + "=" + narrow(entry.getValue().c_str()));
    }
    // Sorted so that the expected texts do not depend on the order in which the map yields its
    // entries. Capitals sort before small letters, hence "KEEP", "Port", "root".
    std::sort(out.begin(), out.end());
    std::string text;
    for (const std::string& e : out) {
        text += e + ";";
    }
    return text;
}

TEST(LocatorServerConfig, EachDetailIsMergedIntoItsOwnMap) {
    standin::StandIn server(locatorScenario());
    CLocatorSoap locator(server.wideUrl("/vlt/locator").c_str(), u"S-own", false);
    kestrel::Array<TextMap> configs;
    // The array starts with one filled map, to show that the call extends it to three and keeps
    // what the first map held.
    configs.resize(1);
    // Stored in small letters while the server sends "ROOT". The names match whatever their case:
    // the value becomes "/a" and the key stays as it was first stored.
    configs[0].put(kestrel::WideString(u"root"), kestrel::WideString(u"old"));
    configs[0].put(kestrel::WideString(u"KEEP"), kestrel::WideString(u"k"));

    locator.GetServerConfig(kestrel::WideString(u"S-passed"), configs);
    ASSERT_EQ(configs.getSize(), 3u);
    EXPECT_EQ(entries(configs[0]), "KEEP=k;Port=9944;root=/a;") << "merged; the first value; names as sent";
    EXPECT_EQ(entries(configs[1]), "");
    EXPECT_EQ(entries(configs[2]), "Name=;") << "a pair without values stores an empty value";
    // The session given to the call is sent, not the "S-own" the client was made with.
    EXPECT_EQ(sessionsSent(server, "GetServerConfig"), std::vector<std::string>{"S-passed"});
    const std::string body = server.requests().back().body;
    EXPECT_NE(body.find("<flags>0</flags>"), std::string::npos) << body;
}

TEST(LocatorServerConfig, FewerDetailsShrinkTheArrayAndAFaultChangesNothing) {
    standin::StandIn server(locatorScenario());
    CLocatorSoap locator(server.wideUrl("/vlt/locator").c_str(), u"S1", false);
    kestrel::Array<TextMap> configs;
    // Fills three maps first, so that the next answer has something to shrink and to merge into.
    locator.GetServerConfig(kestrel::WideString(u"S1"), configs);
    ASSERT_EQ(configs.getSize(), 3u);
    {
        std::lock_guard<std::mutex> guard(server.stateLock());
        // The first detail without its list of settings, the second with one.
        std::string reply = serverConfigReply({{}, {{"Only", {"1"}}}});
        // This text has to equal what serverConfigReply() writes for a detail without pairs. If
        // the two drift apart, find() yields npos and replace() throws. The bare item differs from
        // an empty list in that the list itself is absent.
        const std::string empty = "<item><configDetail SOAP-ENC:arrayType=\"vlt:NameValuePair[0]\"></configDetail></item>";
        reply.replace(reply.find(empty), empty.size(), "<item/>");
        server.scenario().replies["GetServerConfig"] = reply;
    }
    locator.GetServerConfig(kestrel::WideString(u"S1"), configs);
    ASSERT_EQ(configs.getSize(), 2u);
    EXPECT_EQ(entries(configs[0]), "Port=9944;ROOT=/a;") << "nothing to merge";
    // The second map was empty after the first read, so all it holds comes from the second answer.
    EXPECT_EQ(entries(configs[1]), "Only=1;");

    server.inject(standin::Fault::serverFault("no configuration"));
    const std::string raised = kestrel::test::raised([&] { locator.GetServerConfig(kestrel::WideString(u"S1"), configs); });
    EXPECT_EQ(raised, "no configuration");
    // The size and the contents are compared with those from before the fault, which must not
    // clear or resize the caller's array.
    ASSERT_EQ(configs.getSize(), 2u);
    EXPECT_EQ(entries(configs[1]), "Only=1;");
}

// Each failing allocation of a read ends in the system's own error with nothing kept, and the
// wrapper reads the whole answer again afterwards.
TEST(LocatorServerConfig, EveryFailingAllocationEndsInACleanError) {
    standin::StandIn server(locatorScenario());
    CLocatorSoap locator(server.wideUrl("/vlt/locator").c_str(), u"S1", false);
    const std::uint64_t allocations = kestrel::test::failEachAllocation([&](kestrel::test::FailingRun& run) {
        // A new array for each run, so that entries merged by an earlier run cannot hide ones
        // missing from this one.
        kestrel::Array<TextMap> configs;
        run([&] { locator.GetServerConfig(kestrel::WideString(u"S1"), configs); });
        // When the allocation did fail, the read is repeated without a failure. Both paths then
        // have to arrive at the same three maps.
        if (run.reached()) {
            locator.GetServerConfig(kestrel::WideString(u"S1"), configs);
        }
        ASSERT_EQ(configs.getSize(), 3u) << "at allocation " << run.n();
        EXPECT_EQ(entries(configs[0]), "Port=9944;ROOT=/a;") << "at allocation " << run.n();
    });
    // Shows that the loop really met allocations to fail and did not pass for want of them.
    EXPECT_GT(allocations, 10u);
}

// The pointer refers to the made object itself, so the caller has to keep that object for as long
// as it uses the interface. The result may be null, which the tests assert against.
kestrel::iLocatorSoap* locatorInterface(kestrel::Object& made) {
    return static_cast<kestrel::iLocatorSoap*>(made.getAs(kestrel::iLocatorSoap::Tag()));
}

TEST(LocatorInterface, OperationsNeedAnEndpointFirst) {
    kestrel::ObjPtr<kestrel::Object> made(kestrel::newInstance(VLT_iLocatorSoapImplClassTag));
    kestrel::iLocatorSoap* locator = locatorInterface(*made);
    ASSERT_NE(locator, nullptr);
    kestrel::WideString address;
    // Written out instead of using raised(), because the message block of the exception is checked
    // as well as its text.
    try {
        locator->GetHWAddress(address);
        ADD_FAILURE() << "no exception";
    } catch (kestrel::Exception& e) {
        EXPECT_EQ(narrow(e.what()), "Endpoint is not initialized, you must call RemoteInitialize() first");
        const std::string block = narrow(e.getErrorMessageBlock(u"\n"));
        EXPECT_NE(block.find("iLocatorSoapImpl::GetHWAddress"), std::string::npos) << block;
    }
    EXPECT_EQ(kestrel::test::raised([&] { made->clone(); }), "Unable to clone iLocatorSoapImpl");
}

// The locator client lives while endpoint and session stay the same (letter case aside, null and
// empty alike): the session its log-on took is still there for the next call.
TEST(LocatorInterface, TheClientIsKeptUntilEndpointOrSessionChange) {
    standin::StandIn server(locatorScenario());
    const std::u16string url = server.wideUrl("/vlt/locator");
    std::u16string upperUrl = url;
    for (char16_t& c : upperUrl) {
        // Moves a to z up to A to Z by 32, so 'v' (118) becomes 'V' (86), and leaves digits and
        // signs alone.
        c = (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c;
    }
    kestrel::ObjPtr<kestrel::Object> made(kestrel::newInstance(VLT_iLocatorSoapImplClassTag));
    kestrel::iLocatorSoap* locator = locatorInterface(*made);
    ASSERT_NE(locator, nullptr);

    locator->RemoteInitialize(url.c_str(), nullptr);
    kestrel::WideString address;
    // No session was given and no log-on has been made yet, so the call is refused.
    EXPECT_EQ(kestrel::test::raised([&] { locator->GetHWAddress(address); }),
              "Invalid session ID. Probably not logged in.");
    kestrel::WideString session;
    kestrel::WideString error;
    ASSERT_TRUE(locator->Login(u"u", u"p", u"T", u"1", u"m", session, error)) << narrow(error.c_str());
    EXPECT_EQ(narrow(session.c_str()), "S1");

    // The address differs in case alone, and "" stands for the same as the null before. The client
    // is therefore kept, and with it the session "S1". A new client would have no session and the
    // next call would raise the error seen above.
    locator->RemoteInitialize(upperUrl.c_str(), u"");
    locator->GetHWAddress(address);
    EXPECT_EQ(narrow(address.c_str()), "00-11");
    // A different session replaces the client, so the next call carries "S2".
    locator->RemoteInitialize(url.c_str(), u"S2");
    locator->GetHWAddress(address);
    EXPECT_EQ(sessionsSent(server, "GetHWAddress"), (std::vector<std::string>{"S1", "S2"}));

    EXPECT_EQ(narrow(locator->GetConfiguredAuthMethod()), "Forms") << "from the client's own settings";
    kestrel::Array<TextMap> configs;
    locator->GetServerConfig(kestrel::WideString(u"S2"), configs);
    EXPECT_EQ(configs.getSize(), 3u);
}

}  // namespace
