// The stand-in's endpoints of the designer: the session extension with its key rotation, admin mode
// by POST, the status page and the scheduler's tasks.
#include <gtest/gtest.h>

#include "Farwire2/TestSoap.h"
#include "RawHttp.h"
#include "StandIn/StandIn.h"

namespace standintest {
namespace {

standin::Scenario designerUsers() {
    standin::Scenario scenario;
    scenario.users.push_back(standin::User{"ann", "pw", "S1", {{"username", "ann"}}, false});
    return scenario;
}

// Writes the request by hand, so the test decides exactly which session key goes into the header.
// The target is inserted as it stands and must already be in URL form.
std::string designerGet(const standin::StandIn& server, const std::string& target, const std::string& session) {
    return exchangeBytes(server.port(), "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Kestrel-Session: " +
                                            session + "\r\n\r\n");
}

// Sends a single form field as a multipart body with the boundary B. Name and value go in
// unescaped, so neither may contain a quote or the boundary. The length is taken from the finished
// body: isActiveAdmin with the value true gives 74 bytes.
std::string designerPost(const standin::StandIn& server, const std::string& target, const std::string& session,
                 const std::string& name, const std::string& value) {
    const std::string body = "--B\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value +
                             "\r\n--B--\r\n";
    return exchangeBytes(server.port(), "POST " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Kestrel-Session: " +
                                            session + "\r\nContent-Type: multipart/form-data; boundary=B\r\n"
                                            "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
}

const char* const kExtend = "/security/sessions/current/extend?$select=key";

TEST(StandInDesigner, AnExtensionAnswersTheNextKeyWhichTheSessionTakes) {
    standin::Scenario scenario = designerUsers();
    // A single scripted key is enough for both halves of the rotation: the first extension moves
    // the session from S1 to S2, and the second finds no further key and answers S2 again.
    scenario.designer.extensionKeys = {"S2"};
    standin::StandIn server(scenario);
    const std::string first = designerGet(server, kExtend, "S1");
    EXPECT_EQ(statusOf(first), 200);
    EXPECT_NE(bodyOf(first).find("<vlt:propval name=\"key\">S2</vlt:propval>"), std::string::npos);
    EXPECT_EQ(statusOf(designerGet(server, kExtend, "S1")), 401) << "the old key is gone";
    EXPECT_EQ(statusOf(designerGet(server, kExtend, "S2")), 200) << "the last key repeats";
    {
        // The scenario is changed while the server runs, hence the lock. The block ends the hold
        // before the next request; a handler needing the same lock would otherwise wait for a test
        // that is itself waiting for the answer.
        std::lock_guard<std::mutex> guard(server.stateLock());
        server.scenario().designer.invalidBearerToken = true;
    }
    // S2 was accepted just above, so this 401 comes from the flag and not from an outdated key;
    // the body text tells the two apart.
    const std::string refused = designerGet(server, kExtend, "S2");
    EXPECT_EQ(statusOf(refused), 401);
    EXPECT_EQ(bodyOf(refused), "Invalid Bearer token");
}

TEST(StandInDesigner, AdminModeIsSetByPostUnlessRefused) {
    standin::StandIn server(designerUsers());
    EXPECT_EQ(statusOf(designerPost(server, "/platform/sessions/current", "S1", "isActiveAdmin", "true")), 200);
    {
        std::lock_guard<std::mutex> guard(server.stateLock());
        EXPECT_TRUE(server.scenario().users[0].activeAdmin);
        server.scenario().designer.adminModeStatus = 403;
    }
    EXPECT_EQ(statusOf(designerPost(server, "/platform/sessions/current", "S1", "isActiveAdmin", "false")), 403);
    // The scripted 403 is still in force here, yet an unknown session gets 401: the session is
    // checked before the scripted status applies.
    EXPECT_EQ(statusOf(designerPost(server, "/platform/sessions/current", "S9", "isActiveAdmin", "false")), 401);
    std::lock_guard<std::mutex> guard(server.stateLock());
    // Both refused posts carried "false", so a flag that is still true shows that neither of them
    // touched the state.
    EXPECT_TRUE(server.scenario().users[0].activeAdmin);
}

TEST(StandInDesigner, StatusPagesAndSchedulerTasks) {
    standin::Scenario scenario = designerUsers();
    // Scripted without line ends; the page adds a newline after each line, the last one included.
    scenario.designer.statusLines = {"availability.index: 3", "availability.text: Busy"};
    scenario.designer.schedulerTasks["ann"] = {"<qn:TaskName>T</qn:TaskName>"};
    standin::StandIn server(scenario);
    for (const char* root : {"/veltrane", "/auth"}) {
        const std::string page = designerGet(server, std::string(root) + "/serverstatus?format=text&sysstatus=1", "");
        EXPECT_EQ(statusOf(page), 200);
        EXPECT_EQ(bodyOf(page), "availability.index: 3\navailability.text: Busy\n");
    }
    // The fault is bound to one path. The extension request goes first to show that it neither
    // meets the fault nor uses it up, and the status page then still gets the 503.
    server.inject(standin::Fault::httpError(503).on("/veltrane/serverstatus"));
    EXPECT_EQ(statusOf(designerGet(server, "/security/sessions/current/extend", "S1")), 200) << "other paths pass the fault";
    EXPECT_EQ(statusOf(designerGet(server, "/veltrane/serverstatus?format=text", "")), 503);

    // S1 still works after the extension above because this scenario scripts no extension keys, so
    // there was no new key to move to.
    const std::string tasks = designerGet(server, "/schedulercrud/ann", "S1");
    EXPECT_NE(bodyOf(tasks).find("<qn:item><qn:TaskName>T</qn:TaskName></qn:item>"), std::string::npos);
    // The session is valid, but bob has no entry in the task map, which gives 404 and not 401.
    EXPECT_EQ(statusOf(designerGet(server, "/schedulercrud/bob", "S1")), 404);
    EXPECT_EQ(statusOf(designerPost(server, "/schedulercrud/ann", "S1", "$name", "T")), 200);
    std::lock_guard<std::mutex> guard(server.stateLock());
    // Each post is recorded as a list of name and value pairs. The size is asserted first because
    // the next line indexes into the list.
    ASSERT_EQ(server.scenario().designer.addedTasks.size(), 1u);
    EXPECT_EQ(server.scenario().designer.addedTasks[0][0].second, "T");
    const std::vector<std::string>& listed = server.scenario().designer.schedulerTasks["ann"];
    ASSERT_EQ(listed.size(), 1u) << "the same name takes its item's place";
    // Position 0 means the item starts with this text. The scripted item had no TaskSpec, so
    // finding one proves the entry was replaced and not merely left alone.
    EXPECT_EQ(listed[0].find("<qn:TaskName>T</qn:TaskName><qn:TaskSpec>"), 0u) << listed[0];
}

// Counterpart to the replacement above: U matches no listed name, so T stays exactly as scripted
// and U is added beside it. The result is read back through the endpoint, which also covers how
// the new item is written out.
TEST(StandInDesigner, ATaskOfANewNameJoinsTheUsersList) {
    standin::Scenario scenario = designerUsers();
    scenario.designer.schedulerTasks["ann"] = {"<qn:TaskName>T</qn:TaskName>"};
    standin::StandIn server(scenario);
    EXPECT_EQ(statusOf(designerPost(server, "/schedulercrud/ann", "S1", "$name", "U")), 200);
    const std::string tasks = bodyOf(designerGet(server, "/schedulercrud/ann", "S1"));
    EXPECT_NE(tasks.find("<qn:item><qn:TaskName>T</qn:TaskName></qn:item>"), std::string::npos) << tasks;
    EXPECT_NE(tasks.find("<qn:item><qn:TaskName>U</qn:TaskName><qn:TaskSpec>"), std::string::npos) << tasks;
}

TEST(StandInDesigner, TheVersionCheckAnswersTheScriptedVerdict) {
    standin::Scenario scenario = designerUsers();
    // The values come back in this order through the out parameters below: 2 as
    // ServerIsNewerThanClient, 0 as the compatibility, then the version text and the download
    // flag.
    scenario.designer.versionVerdict = standin::DesignerState::VersionVerdict{2, 0, "9.0", false};
    standin::StandIn server(scenario);
    VersionComparison comparison{};
    VersionCompatibility compatibility{};
    // Starts as true so that the expected false can only come from the answer.
    bool downloads = true;
    kestrel::WideString version;
    kestrel::WideString error;
    CTestSoap::TestQNClientCompatibilty(server.wideUrl("/vlt/locator").c_str(), u"20.1", comparison, compatibility,
                                        downloads, version, error);
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(comparison, ServerIsNewerThanClient);
    EXPECT_EQ(static_cast<int>(compatibility), 0);
    EXPECT_FALSE(downloads);
    EXPECT_TRUE(version == u"9.0");
}

}  // namespace
}  // namespace standintest
