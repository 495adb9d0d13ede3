// The stand-in's session lists (in the session document and GetValidSessionID2) and its package
// check pages, each answering or failing as scripted.
#include <gtest/gtest.h>

#include <string>

#include "Farwire2/LocatorSoap.h"
#include "RawHttp.h"
#include "StandIn/StandIn.h"
#include "kestrelCoreTestSupport/TestSupport.h"

namespace standintest {
namespace {

// The packages are split on purpose: veltrane/docs is only in packageVersions and acme/tools only
// in olderPackageVersions, so each package page has one name it knows and one it must refuse. The
// session lists are keyed by user name, so "u" must match the name of the user pushed first.
standin::Scenario listScenario() {
    standin::Scenario s;
    s.users.push_back({"u", "p", "S1", {{"username", "u"}}});
    // What the session check confirms the session with.
    s.users.back().properties.emplace_back("sessionid", "S1");
    // The value a<b holds a character that XML must escape, so a list written out raw or escaped
    // twice shows up in the tests that compare it.
    s.sessionLists["u"] = {{"permission", {"Platform/EditAnyPackage", "a<b"}}, {"pkgEditor", {"acme/tools"}}};
    // The blanks and the line end around the number are part of the scripted answer; a page that
    // trimmed them would fail the comparison of its body.
    s.packageVersions["veltrane/docs"] = " 9.1.2 \r\n";
    s.olderPackageVersions["acme/tools"] = "1.0\n";
    return s;
}

// Sends one GET on a raw connection and returns the whole answer, head and body. Each line in
// headers must bring its own \r\n, because the blank line that ends the request head is appended
// straight after it. The target is sent as given, so the caller does any percent-encoding.
std::string fetch(const standin::StandIn& server, const std::string& target, const std::string& headers = "") {
    return exchangeBytes(server.port(), "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + headers + "\r\n");
}

TEST(StandInSessionLists, TheSessionDocumentCarriesTheListsAfterTheProperties) {
    const standin::StandIn server(listScenario());
    const std::string answer = fetch(server, "/security/sessions/current?$format=xml", "X-Kestrel-Session: S1\r\n");
    EXPECT_EQ(statusOf(answer), 200);
    // The whole body is compared, which fixes the order too: username, then the sessionid appended
    // after it, then the lists. In the second list value a<b has become a&lt;b.
    EXPECT_EQ(bodyOf(answer),
              "<vlt:data object=\"Veltrane.PropertyList.1\"><vlt:proplist><vlt:propval name=\"username\">u</vlt:propval>"
              "<vlt:propval name=\"sessionid\">S1</vlt:propval>"
              "<vlt:mpropval name=\"permission\"><vlt:value>Platform/EditAnyPackage</vlt:value>"
              "<vlt:value>a&lt;b</vlt:value></vlt:mpropval>"
              "<vlt:mpropval name=\"pkgEditor\"><vlt:value>acme/tools</vlt:value></vlt:mpropval>"
              "</vlt:proplist></vlt:data>");
}

// The lists of a scenario file are the lists built in code: the same session document.
TEST(StandInSessionLists, AScenarioFileGivesTheSameLists) {
    const standin::StandIn built(listScenario());
    // The list for "nobody" belongs to no user of this scenario. Reading must accept it, and the
    // comparison of bodies shows that its group does not leak into the document of u.
    const standin::StandIn read(standin::readScenario(R"({
        "users": [{"name": "u", "password": "p", "session": "S1", "properties": {"username": "u", "sessionid": "S1"}}],
        "sessionLists": {"u": {"permission": ["Platform/EditAnyPackage", "a<b"], "pkgEditor": ["acme/tools"]},
                         "nobody": {"group": ["staff"]}}
    })"));
    const std::string target = "/security/sessions/current?$format=xml";
    const std::string answer = fetch(read, target, "X-Kestrel-Session: S1\r\n");
    EXPECT_EQ(statusOf(answer), 200);
    EXPECT_EQ(bodyOf(answer), bodyOf(fetch(built, target, "X-Kestrel-Session: S1\r\n")));
    // Two documents that both lacked the lists would also be equal, so the presence of one list is
    // checked by itself.
    EXPECT_NE(bodyOf(answer).find("<vlt:mpropval name=\"permission\">"), std::string::npos) << bodyOf(answer);
}

// The scenario that scripts/designer.sh serves reads, and its user's session carries the list the
// designer's log-on requires; the database holds the definition every new protocol starts from.
TEST(StandInSessionLists, TheDesignersDemoScenarioGivesItsUserTheListTheLogOnNeeds) {
    const standin::StandIn server(standin::readScenarioFile(STANDIN_DESIGNER_SCENARIO));
    const std::string answer =
        fetch(server, "/security/sessions/current?$format=xml", "X-Kestrel-Session: DEMO-SESSION\r\n");
    EXPECT_EQ(statusOf(answer), 200);
    // The text searched for runs on into the first value, so a permission list with no values
    // fails as well.
    EXPECT_NE(bodyOf(answer).find("<vlt:mpropval name=\"permission\"><vlt:value>"), std::string::npos)
        << bodyOf(answer);
    EXPECT_NE(bodyOf(answer).find("<vlt:propval name=\"username\">demo</vlt:propval>"), std::string::npos)
        << bodyOf(answer);
    // The file is read again because the rest of the test looks at the parsed scenario itself, not
    // at what the server answers.
    const standin::Scenario scenario = standin::readScenarioFile(STANDIN_DESIGNER_SCENARIO);
    EXPECT_EQ(scenario.database.components.count("System/Protocol"), 1u);
    ASSERT_TRUE(scenario.launch.has_value());
    EXPECT_TRUE(scenario.launch->statusStatistics) << "a run's statuses come as its statistics, so that it ends";
    // The data-source dialogs' server protocols answer from the scenario's own jobs.
    const auto list = scenario.protocolJobs.find(
        "Components/Database and Application Integration/Utilities/Internals/SQLBuilder/SB Data Sources|List");
    // Stops the test here if the job is absent, since the lines below go through the iterator.
    ASSERT_NE(list, scenario.protocolJobs.end());
    EXPECT_EQ(list->second.statuses, std::vector<int>{6});
    ASSERT_EQ(list->second.results.size(), 1u);
    // The {self} mark is still literal text after reading. The path behind it is the key that must
    // exist in addresses, or the job would name a result with nothing scripted for it.
    EXPECT_EQ(list->second.results[0].second, std::vector<std::string>{"{self}/results/sources.xml"});
    EXPECT_EQ(scenario.addresses.count("/results/sources.xml"), 1u);
    // The expression editor lists the server's calculable properties (F4) and their categories (F6).
    ASSERT_FALSE(scenario.database.calculableCategories.empty());
    for (const auto& [category, names] : scenario.database.calculableCategories) {
        EXPECT_FALSE(names.empty()) << category;
    }
}

TEST(StandInSessionLists, TheSessionCheckAnswersTheListsAsValues) {
    const standin::StandIn server(listScenario());
    CLocatorSoap locator(server.wideUrl("/veltrane/locator").c_str(), u"S1", false);
    kestrel::WideString session(u"S1");
    CLocatorSoap::ValuesMap values(31);
    kestrel::WideString error;
    ASSERT_TRUE(locator.GetValidSessionID2(session, u"QNClient", u"1", u"host", {}, values, error))
        << kestrel::test::narrow(error.c_str());
    // The scenario spells the name in lower case, yet the value is looked up, and must be found,
    // in upper case.
    const auto permission = values.find(kestrel::WideString(u"PERMISSION"));
    ASSERT_NE(permission, values.end());
    ASSERT_EQ(permission->getValue().getSize(), 2u);
    // The client hands back the plain a<b, with no trace of the escaping that the session document
    // shows for the same value.
    EXPECT_EQ(permission->getValue()[1], u"a<b");
}

TEST(StandInPackagePages, EachPageAnswersItsOwnPackagesAndFailsForOthers) {
    const standin::StandIn server(listScenario());
    // The slash is sent as %2F here and must be decoded to match the key veltrane/docs; the
    // request for acme/tools below sends it plain.
    const std::string newer = fetch(server, "/veltrane/checkpackage?packages=veltrane%2Fdocs&getver=1");
    EXPECT_EQ(statusOf(newer), 200);
    EXPECT_EQ(bodyOf(newer), " 9.1.2 \r\n");
    EXPECT_EQ(statusOf(fetch(server, "/veltrane/checkpackage?packages=acme/tools&getver=1")), 404);
    // The older page takes its package from pkg, not packages, and looks it up in the other map,
    // so the two names swap their outcomes: acme/tools gives 200 and veltrane/docs 404.
    const std::string older = fetch(server, "/bin/lang/perl/checkPkg.pl?pkg=acme/tools&version=1");
    EXPECT_EQ(statusOf(older), 200);
    EXPECT_EQ(bodyOf(older), "1.0\n");
    EXPECT_EQ(statusOf(fetch(server, "/bin/lang/perl/checkPkg.pl?pkg=veltrane/docs&version=1")), 404);
}

}  // namespace
}  // namespace standintest
