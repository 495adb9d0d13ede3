// One database item validated against the stand-in: its latest version is fetched and validated
// when the rule is on, and nothing happens when it is off.
#include <gtest/gtest.h>

#include "connection/model/ComponentDefStruct.h"
#include "connection/model/ProtocolValidator.h"
#include "connection/tests/StandInConnection.h"
#include "connection/tests/ValidationDoubles.h"
#include "explorer/model/ExplorerUtils.h"

namespace QuillonConnectionTest {
namespace {

// Calls CExplorerUtils::ValidateSingleItem twice on one stored protocol, first with 2 and then
// with 1 as the last argument, and checks what reached the server and the validator after each
// call. The fixture logs on first and then hands CProtocolValidator a scripted environment, which
// the test keeps hold of to read back the launched XML.
standin::Scenario storedDemo() {
    standin::Scenario s = connectionScenario();
    standin::Component& demo = s.database.components["Protocols/Demo"];
    demo.guid = "{D}";
    demo.protocol = true;
    demo.versions[1] = "<old/>";
    demo.versions[2] = "<latest/>";
    return s;
}

class SingleItemValidation : public StandInConnection {
protected:
    SingleItemValidation() : StandInConnection(storedDemo()) {
        logOn(connection.get());
        environment->rules = {{u"Export", u"Yes"}};
        environment->server->job.results = {{VLT_ValidationResult, {u"ActionAllowed"}}};
        CProtocolValidator::SetEnvironment(environment);
    }
    // The environment is set through a static call, so it would outlast this fixture and meet
    // later tests if it were not reset.
    ~SingleItemValidation() override { CProtocolValidator::SetEnvironment(nullptr); }

    int versionFetches() const {
        int count = 0;
        for (const standin::HttpRequest& request : server.requests()) {
            // Zipped and plain fetches both count, so the test does not depend on how the version
            // travels.
            count += request.operation == "GetComponentVersion" || request.operation == "GetComponentVersionZipped" ? 1 : 0;
        }
        return count;
    }

    std::shared_ptr<ScriptedValidationEnvironment> environment = std::make_shared<ScriptedValidationEnvironment>();
};

TEST_F(SingleItemValidation, TheLatestVersionIsValidatedOnlyUnderARuleThatIsOn) {
    ComponentDefStruct item;
    item.path = u"Protocols/Demo";
    item.isProtocol = true;
    CExplorerUtils::ValidateSingleItem(connection.get(), item, 2);  // rule off
    EXPECT_EQ(versionFetches(), 0);
    EXPECT_TRUE(environment->server->launchedXml.empty());
    CExplorerUtils::ValidateSingleItem(connection.get(), item, 1);
    // The count covers the server's whole request list: 0 from the first call plus 1 from this
    // one.
    EXPECT_EQ(versionFetches(), 1);
    // Version 1 holds other text, so a match shows that version 2 was picked.
    EXPECT_NE(environment->server->launchedXml.find(u"<latest/>"), std::u16string::npos)
        << std::string(environment->server->launchedXml.begin(), environment->server->launchedXml.end());
}

}  // namespace
}  // namespace QuillonConnectionTest
