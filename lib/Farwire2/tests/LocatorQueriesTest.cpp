// CLocatorSoap's questions beside log-on: endpoints, configuration, roles, collections, messages,
// jobs and packages, and the calls that give up quietly.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "ConfigurationReply.h"
#include "Farwire2/LocatorSoap.h"
#include "JobsByReference.h"
#include "StandIn/StandIn.h"
#include "TestTexts.h"
#include "kestrel/Value.h"
#include "zqcore/Compress.h"
#include "kestrelCoreTestSupport/TestSupport.h"

namespace Farwire2Test {
namespace {

using kestrel::test::narrow;

using Pairs = std::vector<std::pair<std::string, std::vector<std::string>>>;

// A job-information document as the server keeps it: a property list, compressed.
std::string jobDocument(const std::string& id, int status) {
    const std::string document =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><vlt:data object=\"Veltrane.PropertyList.1\" "
        "xmlns:vlt=\"http://www.veltrane.com/xml/vlt\"><vlt:proplist>"
        "<vlt:propval name=\"JobInfoJobID\">" + id + "</vlt:propval>"
        "<vlt:propval name=\"JobInfoStatus\" lVal=\"" + std::to_string(status) + "\"/>"
        "</vlt:proplist></vlt:data>";
    kestrel::Array<unsigned char> plain;
    plain.assign(reinterpret_cast<const unsigned char*>(document.data()), static_cast<std::uint32_t>(document.size()));
    kestrel::Array<unsigned char> packed;
    zqCompress(5, true, false).Compress(packed, plain);
    return std::string(reinterpret_cast<const char*>(&packed[0]), packed.getSize());
}

std::string pairsElement(const char* element, const Pairs& pairs) {
    std::string items;
    for (const auto& [name, values] : pairs) {
        items += "<item><name>" + name + "</name><values SOAP-ENC:arrayType=\"xsd:string[" +
                 std::to_string(values.size()) + "]\">";
        for (const std::string& v : values) {
            items += "<item>" + v + "</item>";
        }
        items += "</values></item>";
    }
    return std::string("<") + element + " SOAP-ENC:arrayType=\"vlt:NameValuePair[" + std::to_string(pairs.size()) +
           "]\">" + items + "</" + element + ">";
}

// The stand-in answers the settings and method list the test sets, "u1" for the runner's endpoint
// by the older call and "u2" by the newer one, and the pairs the test sets as role and package maps.
class LocatorQueriesTest : public testing::Test {
protected:
    LocatorQueriesTest() : server(scenario()) { setPairs({}); }

    static standin::Scenario scenario() {
        standin::Scenario s;
        s.users.push_back({"u", "p", "S-1", {}});
        s.users.push_back({"v", "q", "S-2", {}});
        s.settings = {{"XMLDBENDPOINT", "x"}, {"FILEENDPOINT", "f"}, {"RUNNERENDPOINT", "u1"}};
        s.methods = "1;GetEndpoint2;GetRolesMap;GetUserRoles";
        s.replies["GetEndpoint2"] = "<vlt:GetEndpoint2Response><url>u2</url></vlt:GetEndpoint2Response>";
        return s;
    }

    void setSettings(const Settings& settings) {
        std::lock_guard<std::mutex> guard(server.stateLock());
        server.scenario().settings = settings;
    }
    void setMethods(const std::string& methods) {
        std::lock_guard<std::mutex> guard(server.stateLock());
        server.scenario().methods = methods;
    }
    void setPairs(const Pairs& pairs) {
        std::lock_guard<std::mutex> guard(server.stateLock());
        server.scenario().replies["GetRolesMap"] =
            "<vlt:GetRolesMapResponse>" + pairsElement("map", pairs) + "</vlt:GetRolesMapResponse>";
        server.scenario().replies["GetPackageNameMap"] =
            "<vlt:GetPackageNameMapResponse>" + pairsElement("map", pairs) + "</vlt:GetPackageNameMapResponse>";
    }
    // The next calls of GetHWAddress meet a server fault with this detail.
    void setAddressFault(const std::string& detail) {
        std::lock_guard<std::mutex> guard(server.stateLock());
        server.scenario().replies["GetHWAddress"] = faultReply(detail);
    }

    std::unique_ptr<CLocatorSoap> locator(const char16_t* sessionId = u"S-1") {
        return std::make_unique<CLocatorSoap>(server.wideUrl("/vlt/locator").c_str(), sessionId, false);
    }

    std::vector<standin::HttpRequest> calls(const std::string& operation) const {
        std::vector<standin::HttpRequest> out;
        for (const standin::HttpRequest& r : server.requests()) {
            if (r.body.find("<vlt:" + operation + ">") != std::string::npos ||
                r.body.find("<vlt:" + operation + " ") != std::string::npos) {
                out.push_back(r);
            }
        }
        return out;
    }

    standin::StandIn server;
};

TEST_F(LocatorQueriesTest, TheNewerEndpointCallNeedsASessionAndTheServersWord) {
    auto none = locator(nullptr);
    EXPECT_EQ(narrow(none->GetEndpoint(u"RUNNERENDPOINT", 3).c_str()), "u1");
    EXPECT_TRUE(calls("ListMethods").empty());

    auto l = locator();
    EXPECT_EQ(narrow(l->GetEndpoint(u"RUNNERENDPOINT", 3).c_str()), "u2");
    const auto sent = calls("GetEndpoint2");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].body.find("<flags>3</flags>"), std::string::npos) << sent[0].body;

    setMethods("1;GetRolesMap");
    auto older = locator();
    EXPECT_EQ(narrow(older->GetEndpoint(u"RUNNERENDPOINT", 3).c_str()), "u1");
}

TEST_F(LocatorQueriesTest, ConfigurationsMergeUnderUpperCaseNames) {
    auto l = locator();
    CLocatorSoap::TextMap map(31);
    setSettings({{"ROOT", "r1"}, {"modDeflateSetting", "true"}});
    l->GetConfigurationSettings(map);
    setSettings({{"ROOT", "r2"}, {"Other", "o"}});
    l->GetConfigurationSettings(map);
    EXPECT_EQ(map.getCount(), 3u);
    EXPECT_EQ(narrow(map.find(kestrel::WideString(u"ROOT"))->getValue().c_str()), "r2");
    auto deflate = map.find(kestrel::WideString(u"modDeflateSetting"));
    ASSERT_NE(deflate, map.end());
    EXPECT_EQ(narrow(deflate->getKey().c_str()), "MODDEFLATESETTING");
}

TEST_F(LocatorQueriesTest, RolesComeBackAsIdToName) {
    setPairs({{"Admin", {"1"}}, {"User", {"2"}}});
    auto l = locator();
    kestrel::HashMap<unsigned int, kestrel::WideString> roles(31);
    l->GetRolesMap(roles);
    EXPECT_EQ(roles.getCount(), 2u);
    EXPECT_EQ(narrow(roles.find(1u)->getValue().c_str()), "Admin");
    EXPECT_EQ(narrow(roles.find(2u)->getValue().c_str()), "User");

    setMethods("1;GetEndpoint2");
    auto older = locator();
    kestrel::HashMap<unsigned int, kestrel::WideString> untouched(31);
    untouched.put(7u, kestrel::WideString(u"kept"));
    older->GetRolesMap(untouched);
    EXPECT_EQ(untouched.getCount(), 1u);
    EXPECT_EQ(calls("GetRolesMap").size(), 1u);
}

TEST_F(LocatorQueriesTest, CollectionsSpreadThePairsOverFiveColumns) {
    setPairs({{"c1", {"One", "second"}}, {"c2", {}}, {"c3", {"a", "b", "c", "d"}}});
    auto l = locator();
    kestrel::Array<kestrel::WideString> ids, names, third, fourth, fifth;
    l->GetCollectionsInfo(ids, names, third, fourth, fifth);
    auto row = [&](std::uint32_t j) {
        return narrow(ids[j].c_str()) + "," + narrow(names[j].c_str()) + "," + narrow(third[j].c_str()) + "," +
               narrow(fourth[j].c_str()) + "," + narrow(fifth[j].c_str());
    };
    ASSERT_EQ(ids.getSize(), 3u);
    EXPECT_EQ(row(0), "c1,One,second,,c1");
    EXPECT_EQ(row(1), "c2,,,,c2");
    EXPECT_EQ(row(2), "c3,a,b,c,d");
}

TEST_F(LocatorQueriesTest, UserRolesAndTheAddressGiveUpQuietly) {
    auto l = locator();
    kestrel::HashMap<unsigned int, kestrel::WideString> warm(31);
    l->GetRolesMap(warm);  // reads the method list first
    server.inject(standin::Fault::of(standin::Fault::Kind::drop), 11);
    kestrel::Array<kestrel::WideString> roles;
    roles.add(kestrel::WideString(u"old"));
    l->GetUserRoles(roles);
    EXPECT_EQ(roles.getSize(), 0u);
    EXPECT_EQ(calls("GetUserRoles").size(), 11u);

    setAddressFault("no address");
    kestrel::WideString address(u"old");
    l->GetHWAddress(address);
    EXPECT_TRUE(address.isEmpty());
    EXPECT_EQ(calls("GetHWAddress").size(), 1u);
}

// A job list whose array and jobs arrive as independent elements by reference, the jobs after the
// array or before it: every job's fields reach the caller. One wrapper reads both replies, so the
// second one's ids meet a context that has already read the same ids.
TEST_F(LocatorQueriesTest, JobsByReferenceReachTheCallerInEitherOrder) {
    const std::string array = Farwire2Test::kJobArrayByReference;
    const std::string jobs = Farwire2Test::kJobsByReference;
    auto l = locator();
    for (const bool arrayFirst : {true, false}) {
        SCOPED_TRACE(arrayFirst ? "jobs after the array" : "jobs before the array");
        {
            std::lock_guard<std::mutex> guard(server.stateLock());
            server.scenario().replies["GetAllJobs"] =
                "<vlt:GetAllJobsResponse><jobsArray href=\"#a\"/></vlt:GetAllJobsResponse>" +
                (arrayFirst ? array + jobs : jobs + array);
        }
        kestrel::Array<kestrel::WideString> ids;
        kestrel::Array<kestrel::WideString> hosts;
        l->GetAllJobs(ids, u"Quillon", 0, hosts);
        ASSERT_EQ(ids.getSize(), 2u);
        ASSERT_EQ(hosts.getSize(), 2u);
        EXPECT_EQ(narrow(ids[0].c_str()), "J1");
        EXPECT_EQ(narrow(ids[1].c_str()), "J2");
        EXPECT_EQ(narrow(hosts[0].c_str()), "http://h1/runner");
        EXPECT_EQ(narrow(hosts[1].c_str()), "http://h2/runner");
    }
}

// The messages go to the session the caller names, which need not be the locator's own.
TEST_F(LocatorQueriesTest, MessagesReplaceWhatTheListHeld) {
    {
        std::lock_guard<std::mutex> guard(server.stateLock());
        server.scenario().messages = {"Maintenance at 6", "Caf\xc3\xa9 closed"};
    }
    auto l = locator();
    kestrel::Array<kestrel::WideString> messages = kestrel::test::wideTexts({u"old", u"older", u"oldest"});
    l->GetMessages(kestrel::WideString(u"S-2"), messages);
    ASSERT_EQ(messages.getSize(), 2u);
    EXPECT_EQ(std::u16string(messages[0].c_str()), u"Maintenance at 6");
    EXPECT_EQ(std::u16string(messages[1].c_str()), u"Caf\u00e9 closed") << "UTF-8 on the wire";
    const auto sent = calls("GetMessages");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(elementText(sent[0].echo, "sessionID"), "S-2");
}

// Both lists of jobs are appended to, in the server's order, and ask with the locator's session.
TEST_F(LocatorQueriesTest, JobsAndTheirDetailsAreAppended) {
    {
        std::lock_guard<std::mutex> guard(server.stateLock());
        standin::Scenario& s = server.scenario();
        s.jobs["J1"].id = "J1";
        s.jobs["J1"].host = "{self}/vlt/runner";
        s.jobs["J1"].info = jobDocument("J1", 2);
        s.jobs["J2"].id = "J2";
        s.jobs["J2"].host = "http://other:8080/vlt/runner";
        s.jobs["J2"].info = jobDocument("J2", 6);
    }
    auto l = locator();
    kestrel::Array<kestrel::WideString> ids = kestrel::test::wideTexts({u"J0"});
    kestrel::Array<kestrel::WideString> hosts = kestrel::test::wideTexts({u"h0"});
    l->GetAllJobs(ids, u"Quillon", 3, hosts);
    EXPECT_EQ(joined(ids), "J0|J1|J2");
    EXPECT_EQ(joined(hosts), "h0|" + server.url("/vlt/runner") + "|http://other:8080/vlt/runner");
    const auto listed = calls("GetAllJobs");
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(elementText(listed[0].echo, "sessionID"), "S-1");
    EXPECT_EQ(elementText(listed[0].echo, "clientType"), "Quillon") << "the client type goes as it is";
    EXPECT_EQ(elementText(listed[0].echo, "flags"), "3");

    kestrel::Array<CSoapBase::JOBINFO> jobs;
    jobs.add(CSoapBase::JOBINFO());
    l->GetAllJobDetails(u"Cadence", 1, jobs);
    ASSERT_EQ(jobs.getSize(), 3u);
    EXPECT_EQ(narrow(jobs[1].jobID.c_str()), "J1");
    EXPECT_EQ(jobs[1].status, 2);
    EXPECT_EQ(narrow(jobs[2].jobID.c_str()), "J2");
    EXPECT_EQ(jobs[2].status, 6);
    const auto detailed = calls("GetAllJobsWithDetails");
    ASSERT_EQ(detailed.size(), 1u);
    EXPECT_EQ(elementText(detailed[0].echo, "sessionID"), "S-1");
    EXPECT_EQ(elementText(detailed[0].echo, "clientType"), "Cadence");
    EXPECT_EQ(elementText(detailed[0].echo, "flags"), "1");
}

// The names keep the case the server gives them; finding them folds case. The map is merged into.
TEST_F(LocatorQueriesTest, PackageNamesKeepTheirCaseAndAreFoundInAnyCase) {
    {
        std::lock_guard<std::mutex> guard(server.stateLock());
        server.scenario().replies.erase("GetPackageNameMap");
        server.scenario().packageNames = {{"ChemPack", {"Chemistry", "2.1"}}, {"bare", {}}, {"Kept", {"new"}}};
    }
    auto l = locator();
    CLocatorSoap::TextMap map(31);
    map.put(kestrel::WideString(u"KEPT"), kestrel::WideString(u"old"));
    map.put(kestrel::WideString(u"Other"), kestrel::WideString(u"o"));
    l->GetPackageNameMap(map);
    EXPECT_EQ(map.getCount(), 4u);
    const auto chem = map.find(kestrel::WideString(u"CHEMPACK"));
    ASSERT_NE(chem, map.end());
    EXPECT_EQ(narrow(chem->getKey().c_str()), "ChemPack");
    EXPECT_EQ(narrow(chem->getValue().c_str()), "Chemistry") << "the first value";
    const auto bare = map.find(kestrel::WideString(u"Bare"));
    ASSERT_NE(bare, map.end());
    EXPECT_TRUE(bare->getValue().isEmpty()) << "a name without values has an empty value";
    EXPECT_EQ(narrow(map.find(kestrel::WideString(u"kept"))->getValue().c_str()), "new") << "the server's value wins";
    const auto sent = calls("GetPackageNameMap");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(elementText(sent[0].echo, "sessionID"), "S-1");
}

TEST_F(LocatorQueriesTest, WithoutAnEndpointTheQueriesRefuse) {
    CLocatorSoap l(nullptr, nullptr, false);
    CLocatorSoap::TextMap map(31);
    EXPECT_EQ(kestrel::test::raised([&] { l.GetConfigurationSettings(map); }),
              "Configuration isn't loaded. Create a CLocatorSoap first.");
}

}  // namespace
}  // namespace Farwire2Test
