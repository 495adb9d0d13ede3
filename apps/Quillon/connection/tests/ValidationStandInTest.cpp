// The validator over a logged-on server connection against the stand-in: the administrator's
// rules object and the engine paths read from the server, the validation protocol launched as a
// blocking job, a running job polled to its end, and the windows scripted.
#include <gtest/gtest.h>

#include <algorithm>

#include "connection/model/ProtocolValidator.h"
#include "Xylem/ProtocolInfo.h"
#include "Xylem/ComponentInfo.h"
#include "connection/tests/StandInConnection.h"
#include "connection/tests/ValidationDoubles.h"
#include "connection/model/ValidationOnConnection.h"

namespace {

using QuillonConnectionTest::StandInConnection;

// Validates protocols over a logged-on connection, with the windows, the public tabs and the
// parsed object still scripted. A test's fixture describes the server in a scenario: the rules
// object below, the engine and rules paths, and one job with its statuses and results. The fixture
// base starts that server, logs on and makes its environment the validator's. Validate then reads
// the rules, launches the job and polls it where needed, and the tests compare its result, the
// items of the run and the requests the server received. The environment is shared by all
// validators, so it is taken back when a fixture ends.
constexpr const char* kRules =
    "<vlt:data object=\"Veltrane.PropertyList.1\"><vlt:proplist>"
    "<vlt:propval name=\"Save\">Yes;ContinueActionOnFailure</vlt:propval>"
    "<vlt:propval name=\"Export\">yes</vlt:propval>"
    "</vlt:proplist></vlt:data>";

standin::Scenario validationScenario(std::vector<int> statuses, standin::Pairs results, std::size_t answerAfter = 0) {
    standin::Scenario scenario = QuillonConnectionTest::connectionScenario();
    // The connection scenario's method list does not name GetJobResults2, the call by which the
    // results of a polled job are fetched.
    scenario.methods += ";GetJobResults2";
    scenario.settings.push_back({"ProtocolValidationEngine", "Protocols/Admin/Engine"});
    scenario.settings.push_back({"ProtocolValidationRules", "Protocols/Admin/Rules"});
    scenario.database.dataObjects["xmldb/Objects/AppValidations"] = kRules;
    scenario.database.components["Protocols/Admin/Engine"].guid = "{E}";
    // The engine is marked as a protocol, being the one that is launched; the rules component just
    // has to be found at its path.
    scenario.database.components["Protocols/Admin/Engine"].protocol = true;
    scenario.database.components["Protocols/Admin/Rules"].guid = "{R}";
    standin::Job launch;
    launch.id = "template";
    launch.statuses = std::move(statuses);
    launch.results = std::move(results);
    launch.blockingAnswerAfter = answerAfter;
    scenario.launch = launch;
    return scenario;
}

// The scripted windows, with the real server side of the connection.
class EnvironmentOnStandIn : public ScriptedValidationEnvironment {
public:
    // The connection is not counted here. The fixture's base owns it and is destroyed after the
    // fixture's own members, so the pointer holds for as long as the fixture's environment is in
    // use.
    explicit EnvironmentOnStandIn(CQNServerConnection* connection) : m_connection(connection) {}
    void ReadPaths(CQNServerConnection* connection, kestrel::WideString& engine, kestrel::WideString& rulesOut) override {
        ValidationOnConnection::ReadPaths(connection, engine, rulesOut);
    }
    std::unique_ptr<iValidationRuleSource> RulesOf(CQNServerConnection* connection) override {
        return std::make_unique<CValidationRulesOnConnection>(connection);
    }
    std::shared_ptr<iValidationServer> PrimaryServer() override {
        // This call is given no connection, hence the pointer kept by the constructor. Each call
        // makes a new server object.
        return std::make_shared<CValidationServerOnConnection>(m_connection);
    }

private:
    CQNServerConnection* m_connection;
};

class ValidationStandIn : public StandInConnection {
protected:
    explicit ValidationStandIn(standin::Scenario scenario) : StandInConnection(std::move(scenario)) {
        // A failed log-on is recorded as a test failure, but its ASSERT leaves only logOn itself;
        // the constructor carries on.
        logOn(connection.get());
        environment = std::make_shared<EnvironmentOnStandIn>(connection.get());
        CProtocolValidator::SetEnvironment(environment);
        // 11 is the length of the text without its terminating zero.
        bytes.append(reinterpret_cast<const unsigned char*>("<vlt:data/>"), 11);
    }
    // Without this the validator would keep the environment, and its raw connection pointer, after
    // the fixture is gone.
    ~ValidationStandIn() override { CProtocolValidator::SetEnvironment(nullptr); }

    std::vector<std::string> operations() const {
        std::vector<std::string> names;
        for (const standin::HttpRequest& request : server.requests()) {
            // Keeps the requests of a validation, in the order received, and leaves out others
            // such as the log-on.
            if (request.operation == "LaunchBlockingJob" || request.operation == "GetJobStatus" ||
                request.operation == "GetJobResults2" || request.operation == "ReleaseJob" ||
                request.operation == "GetDataObject" || request.operation == "FindComponentPath") {
                names.push_back(request.operation);
            }
        }
        return names;
    }

    std::shared_ptr<EnvironmentOnStandIn> environment;
    kestrel::Array<unsigned char> bytes;
};

class ValidationStandInDenied : public ValidationStandIn {
protected:
    // The message of the warning is given before that of the error, so the order the test expects
    // can only come from sorting. The odd case of the result text checks that case is ignored.
    ValidationStandInDenied()
        : ValidationStandIn(validationScenario({6}, {{"Result", {"actionDENIED"}},
                                                     {"Messages", {"second", "first"}},
                                                     {"Severities", {"Warning", "Error"}}})) {}
};

TEST_F(ValidationStandInDenied, ReadsTheRulesFromTheServerAndADeniedSaveContinues) {
    CProtocolValidator& validator = connection->GetValidator();
    // The actions go by number: 0 is Save, 1 Export, 2 MailTo and 3 Validate. The rules object
    // enables the first two and has no entry for MailTo.
    EXPECT_TRUE(validator.IsRuleEnabled(0, nullptr, connection.get()));
    EXPECT_TRUE(validator.GetRule(0).continueOnFailure);
    EXPECT_TRUE(validator.IsRuleEnabled(1, nullptr, connection.get()));
    EXPECT_FALSE(validator.IsRuleEnabled(2, nullptr, connection.get()));
    // The job denies the save, but the Save rule carries ContinueActionOnFailure, so the answer is
    // ResultContinue and no message box appears. The path has to lie in a public tab, or the save
    // would need no validation.
    EXPECT_EQ(validator.Validate(connection.get(), u"Protocols/Shared/X", 0, bytes, true),
              CProtocolValidator::ResultContinue);
    ASSERT_NE(validator.GetResults(), nullptr);
    const ValidationRun& run = validator.GetResults()->GetValidation(0);
    ASSERT_EQ(run.GetItemCount(), 2u);
    // An error has severity 0 and a warning 1, so "first" moves ahead of "second".
    EXPECT_EQ(text16(run.GetItem(0).message), u"first");
    EXPECT_EQ(run.GetItem(0).severity, 0);
    EXPECT_TRUE(environment->errorMessages.empty());
    const std::vector<std::string> calls = operations();
    // Three rule queries and the validation share one load of the rules.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "GetDataObject"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "LaunchBlockingJob"), 1);
    // The job is finished (6) when the launch answers, so there is nothing to poll.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "GetJobStatus"), 0);
}

class ValidationStandInRunning : public ValidationStandIn {
protected:
    // With the answer set to 1, the launch returns while the job is still under way. The statuses
    // 2 and 13 both count as running, and 6 ends the job.
    ValidationStandInRunning()
        : ValidationStandIn(validationScenario({2, 2, 13, 6}, {{"Result", {"ActionAllowed"}}}, 1)) {}
};

TEST_F(ValidationStandInRunning, AJobStillRunningAfterTheLaunchIsPolledAndItsResultsFetched) {
    CProtocolValidator& validator = connection->GetValidator();
    EXPECT_EQ(validator.Validate(connection.get(), u"file.qnxml", 1, bytes, true), CProtocolValidator::ResultPassed);
    EXPECT_EQ(validator.GetResults()->GetValidation(0).GetItemCount(), 0u);
    const std::vector<std::string> calls = operations();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "LaunchBlockingJob"), 1);
    // A lower bound, unlike the exact counts around it: the test does not fix how many polls the
    // job takes.
    EXPECT_GE(std::count(calls.begin(), calls.end(), "GetJobStatus"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "GetJobResults2"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "ReleaseJob"), 1);
    EXPECT_EQ(environment->statusTexts.back(), u"Finished protocol validation");
}

class ValidationStandInCancelled : public ValidationStandIn {
protected:
    ValidationStandInCancelled() : ValidationStandIn(validationScenario({5}, {})) {}
};

TEST_F(ValidationStandInCancelled, AJobTheServerCancelledFailsTheValidation) {
    CProtocolValidator& validator = connection->GetValidator();
    EXPECT_EQ(validator.Validate(connection.get(), u"file.qnxml", 1, bytes, true), CProtocolValidator::ResultFailed);
    const ValidationRun& run = validator.GetResults()->GetValidation(0);
    ASSERT_EQ(run.GetItemCount(), 1u);
    // The job gives no results, so this text is the worker's own. The item has severity 2, not the
    // 0 of an error, yet the validation fails.
    EXPECT_EQ(text16(run.GetItem(0).message), u"Validation job canceled.");
    EXPECT_EQ(run.GetItem(0).severity, 2);
    // The Export rule lacks ContinueActionOnFailure, so the failure is also shown to the user.
    EXPECT_EQ(environment->errorMessages.size(), 1u);
}

// The explicit validation reports every component of a class that the server's component database
// holds none of, at its path, and the protocol fails; the node and its parameters stay as they are.
class ValidationStandInClasses : public ValidationStandIn {
protected:
    ValidationStandInClasses() : ValidationStandIn(classesScenario()) {}
    // Static because it runs while the argument for the base constructor is being built, before
    // any part of the fixture exists.
    static standin::Scenario classesScenario() {
        standin::Scenario scenario = validationScenario({6}, {{"Result", {"ActionAllowed"}}});
        scenario.methods += ";GetComponentNames;GetFolderNames;GetComponentTopLevelXML";
        standin::Component filter;
        // Gives the server one component of class Veltrane.Filter, so "Keep" in the tested tree is
        // not reported.
        filter.versions = {{1, "<vlt:data object=\"Veltrane.Filter\"><vlt:component name=\"Keep\"/></vlt:data>"}};
        scenario.database.components["Components/Filters/Keep"] = filter;
        return scenario;
    }
};

TEST_F(ValidationStandInClasses, AComponentOfAClassTheServerLacksFailsTheValidation) {
    // The fixture logs on through the locator; the connection's own state is set here explicitly.
    connection->SetState(CQNServerConnection::StateLoggedOn);
    const auto part = [](const char16_t* name, int id, const char* className) {
        kestrel::Ptr<kestrel::CComponentInfo> made(kestrel::CComponentInfo::newInstance());
        made->setName(name);
        made->setLocalID(id);
        made->setClassName(className);
        return made;
    };
    kestrel::Ptr<kestrel::CProtocolInfo> root(kestrel::CProtocolInfo::newInstance());
    kestrel::Ptr<kestrel::CProtocolInfo> inner(kestrel::CProtocolInfo::newInstance());
    inner->setName(u"Inner");
    inner->setLocalID(2);
    inner->setClassName("Veltrane.Protocol.1");
    // Deep has id 5 inside Inner with id 2, which gives the location "2:5" and the name
    // "Inner\Deep".
    inner->addComponent(part(u"Deep", 5, "NoSuchClassQ7").get(), false);
    root->addComponent(part(u"Keep", 1, "Veltrane.Filter").get(), false);
    root->addComponent(part(u"Odd", 3, "NoSuchClassQ7").get(), false);
    root->addComponent(inner.get(), false);
    // The environment returns this tree as the validated object whatever the bytes contain.
    environment->validatedObject = kestrel::Ptr<kestrel::iComponentInfo>(root.get());

    CProtocolValidator& validator = connection->GetValidator();
    // The job itself answers ActionAllowed, so the failure comes from the missing class alone.
    EXPECT_EQ(validator.Validate(connection.get(), u"dropped.qnxml", 3, bytes, true), CProtocolValidator::ResultFailed);
    const ValidationRun& run = validator.GetResults()->GetValidation(0);
    ASSERT_EQ(run.GetItemCount(), 2u);
    const std::u16string said = u"The server has no component of class \"NoSuchClassQ7\"";
    EXPECT_EQ(text16(run.GetItem(0).message), said);
    EXPECT_EQ(text16(run.GetItem(0).location), u"3");
    EXPECT_EQ(text16(run.GetItem(0).componentName), u"Odd");
    EXPECT_EQ(run.GetItem(0).severity, 0);
    // The items follow the tree, where Odd was added before Inner. By location, "2:5" would come
    // before "3".
    EXPECT_EQ(text16(run.GetItem(1).location), u"2:5");
    EXPECT_EQ(text16(run.GetItem(1).componentName), u"Inner\\Deep");
    EXPECT_EQ(root->getComponents().getSize(), 3u) << "nothing is taken out";
}

}  // namespace
