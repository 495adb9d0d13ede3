// The validation results, the administrator's rules, the worker and the validator's decisions,
// with the server and the windows scripted.
#include <gtest/gtest.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "shell/model/QuillonClasses.h"
#include "connection/model/ServerConnection.h"
#include "connection/tests/ValidationDoubles.h"
#include "connection/model/ValidationResults.h"
#include "connection/model/ValidationWorker.h"
#include "Xylem/ComponentInfo.h"
#include "Xylem/ProtocolInfo.h"
#include "kestrel/Class.h"

namespace {

// ---- Results

TEST(ValidationResultsTest, KeepsItsActionNameAndRefusesIndexesOutsideItsRuns) {
    // Classes are bound first because the results object is made by its class tag and not by its
    // own newInstance.
    QuillonClasses::Bind();
    kestrel::Ptr<CValidationResults> results(
        static_cast<CValidationResults*>(kestrel::newInstance("Veltrane.CValidationResults.1")));
    ASSERT_NE(results.get(), nullptr);
    results->SetActionName(u"Save");
    // An empty name is ignored and leaves "Save" in place.
    results->SetActionName(u"");
    EXPECT_EQ(text16(results->GetActionName()), u"Save");
    EXPECT_EQ(results->GetAction(), CValidationResults::ActionSave);
    try {
        results->GetValidation(0);
        ADD_FAILURE() << "no exception";
    } catch (const kestrel::InvalidIndexException& e) {
        // The expected text is built from 0, the index asked for, and -1, one less than the number
        // of runs.
        const kestrel::InvalidIndexException expected(0, -1);
        EXPECT_EQ(std::u16string(e.what()), std::u16string(expected.what()));
    }
    // Action names are matched without regard to case, and an unknown name gives ActionOther
    // instead of an error.
    EXPECT_EQ(CValidationResults::ActionFromName(u"mailto"), CValidationResults::ActionMailTo);
    EXPECT_EQ(CValidationResults::ActionFromName(u"Print"), CValidationResults::ActionOther);
}

TEST(ValidationResultsTest, ACloneIsIndependent) {
    kestrel::Ptr<CValidationResults> results(CValidationResults::newInstance());
    results->SetActionName(u"Export");
    // The new run takes over the action name set on the results, which is why "Export" is found on
    // it below.
    results->AddValidation(u"Protocols/A", nullptr).AddItem(u"m", 0, u"1", u"A");
    kestrel::Ptr<CValidationResults> copy(static_cast<CValidationResults*>(results->clone()));
    // Cancel drops the runs of the object it is called on. The original still having its run and
    // item shows that the clone has runs of its own.
    copy->Cancel();
    EXPECT_TRUE(copy->IsCancelled());
    EXPECT_EQ(copy->GetValidationCount(), 0u);
    ASSERT_EQ(results->GetValidationCount(), 1u);
    EXPECT_EQ(results->GetValidation(0).GetItemCount(), 1u);
    EXPECT_EQ(text16(results->GetValidation(0).actionName), u"Export");
    EXPECT_FALSE(results->IsCancelled());
}

TEST(ValidationResultsTest, SortsErrorsFirstThenLocationsWithNumbersThenMessages) {
    // Severity decides first. Between "a" and "b" the location is compared by number, so "2:9"
    // comes before "2:10", which text order would reverse. "protocol" and "PROTOCOL" are equal
    // without case, so the messages decide, again without case: "y" before "Z".
    ValidationRun run;
    run.AddItem(u"info", 2, u"1", u"");
    run.AddItem(u"b", 0, u"2:10", u"");
    run.AddItem(u"a", 0, u"2:9", u"");
    run.AddItem(u"Z", 1, u"protocol", u"");
    run.AddItem(u"y", 1, u"PROTOCOL", u"");
    run.AddItem(u"none", 3, u"-1", u"");
    run.SortItems();
    const std::vector<std::u16string> expected{u"a", u"b", u"y", u"Z", u"info", u"none"};
    ASSERT_EQ(run.GetItemCount(), expected.size());
    for (std::uint32_t i = 0; i < run.GetItemCount(); ++i) {
        EXPECT_EQ(text16(run.GetItem(i).message), expected[i]) << i;
    }
}

TEST(ValidationResultsTest, WordsTheStatusByItsAction) {
    CValidationResults results;
    // Status 3 is worded by the action: for Validate there is nothing to continue, so it reads as
    // a failure, while for Save it says that the action goes on.
    results.SetActionName(u"Validate");
    EXPECT_EQ(text16(results.GetStatusText(0)), u"Validation passed");
    EXPECT_EQ(text16(results.GetStatusText(3)), u"Validation failed");
    results.SetActionName(u"Save");
    EXPECT_EQ(text16(results.GetStatusText(1)), u"Action denied");
    EXPECT_EQ(text16(results.GetStatusText(3)), u"Continue action with validation failures");
}

// ---- Rules

TEST(ValidationRuleTest, ParsesTheRuleTexts) {
    struct Case {
        const char16_t* text;
        bool enabled;
        bool continueOnFailure;
    };
    // The part before the first semicolon must be "yes" in any case and without blanks, so "yes "
    // does not enable the rule. The second part is read whether or not the first enables, as
    // "No;ContinueActionOnFailure" shows, but an empty first part leaves both flags false.
    const Case cases[] = {
        {u"Yes", true, false},
        {u"", false, false},
        {u";ContinueActionOnFailure", false, false},
        {u"yes ;ContinueActionOnFailure", false, true},
        {u"YES;continueactiononfailure", true, true},
        {u"yes;continueactiononfailure", true, true},
        {u"Yes;", true, false},
        {u"Yes;Other", true, false},
        {u"No;ContinueActionOnFailure", false, true},
    };
    for (const Case& c : cases) {
        ValidationRule rule;
        // Both flags start as true, so a false after the call can only have been written by the
        // parser.
        rule.enabled = true;
        rule.continueOnFailure = true;
        CProtocolValidator::ParseValidationRule(c.text, rule);
        // On a failure the length of the text is printed to help find the case.
        EXPECT_EQ(rule.enabled, c.enabled) << text16(kestrel::WideString(c.text)).size();
        EXPECT_EQ(rule.continueOnFailure, c.continueOnFailure) << text16(kestrel::WideString(c.text)).size();
    }
}

class ValidatorFixture : public ::testing::Test {
protected:
    void SetUp() override {
        environment = std::make_shared<ScriptedValidationEnvironment>();
        // The job allows the action unless a test replaces the results, so a plain validation
        // passes.
        environment->server->job.results = {{VLT_ValidationResult, {u"ActionAllowed"}}};
        CProtocolValidator::SetEnvironment(environment);
        connection = CQNServerConnection::newInstance();
        validator = std::make_unique<CProtocolValidator>();
        // 4 is the length of the text without its terminating zero.
        bytes.append(reinterpret_cast<const unsigned char*>("<x/>"), 4);
    }
    void TearDown() override {
        // The validator goes first, while its environment is still in place.
        validator.reset();
        CProtocolValidator::SetEnvironment(nullptr);
    }

    std::shared_ptr<ScriptedValidationEnvironment> environment;
    kestrel::Ptr<CQNServerConnection> connection;
    std::unique_ptr<CProtocolValidator> validator;
    kestrel::Array<unsigned char> bytes;
};

TEST_F(ValidatorFixture, WithNoEnabledRuleOnlyValidateAnswersWhenBothPathsExist) {
    // Neither text enables its rule: "No" is not a yes, and ";Yes" has an empty first part.
    environment->rules = {{u"Save", u"No"}, {u"Export", u";Yes"}};
    EXPECT_FALSE(validator->IsRuleEnabled(0, nullptr, connection.get()));
    EXPECT_FALSE(validator->IsRuleEnabled(1, nullptr, connection.get()));
    EXPECT_FALSE(validator->IsRuleEnabled(2, nullptr, connection.get()));
    // Validate is offered without a rule of its own as long as the engine and the rules component
    // are both found.
    EXPECT_TRUE(validator->IsRuleEnabled(3, nullptr, connection.get()));
    // Four queries were answered from one load, so a change in the environment goes unnoticed
    // until Reset.
    EXPECT_EQ(environment->loads, 1);

    validator->Reset();
    // Only the engine is found now, which is not enough for Validate when no rule is enabled.
    environment->foundPaths = {u"Protocols/Admin/Engine"};
    EXPECT_FALSE(validator->IsRuleEnabled(3, nullptr, connection.get()));
    validator->Reset();
    environment->foundPaths = {u"Protocols/Admin/Engine", u"Protocols/Admin/Rules"};
    // Both components can be found again, but an empty rules path also turns Validate off. This
    // query names the action by text instead of by number.
    environment->rulesPath.clear();
    EXPECT_FALSE(validator->IsRuleEnabled(u"Validate", nullptr, connection.get()));
}

TEST_F(ValidatorFixture, AnEnabledRuleNeedsTheEngineAndASaveOutsideTheSharedTabsNeedsNoValidation) {
    // The rule named "save" applies to the Save action, since rule names are matched without case.
    environment->rules = {{u"save", u"Yes"}, {u"MailTo", u"Yes"}};
    EXPECT_TRUE(validator->IsRuleEnabled(0, nullptr, connection.get()));
    // "Protocols/Shared" starts with the public prefix "Protocols", so the rule holds. The next
    // query, for "jsmith/Mine", is outside it and needs no validation.
    EXPECT_TRUE(validator->IsRuleEnabled(0, u"Protocols/Shared", connection.get()));
    EXPECT_FALSE(validator->IsRuleEnabled(0, u"jsmith/Mine", connection.get()));
    // The place matters for Save alone: MailTo stays enabled for the same path.
    EXPECT_TRUE(validator->IsRuleEnabled(2, u"jsmith/Mine", connection.get()));
    EXPECT_FALSE(validator->IsRuleEnabled(1, nullptr, connection.get()));
    // Without a connection the answer is false, even on a validator that has loaded nothing.
    EXPECT_FALSE(CProtocolValidator().IsRuleEnabled(0, nullptr, nullptr));

    validator->Reset();
    // With the engine no longer found, an enabled rule has no effect.
    environment->foundPaths.clear();
    EXPECT_FALSE(validator->IsRuleEnabled(0, nullptr, connection.get()));
    EXPECT_FALSE(validator->IsRuleEnabled(2, nullptr, connection.get()));
}

// ---- The worker

struct WorkerCase {
    const char* name;
    ScriptedJob job;
    // 0 when the action is allowed and 1 when it is denied or the validation itself fails.
    int status;
    // 3 when the job gave an answer, even a denial, and 4 when the validation ended in an error.
    // Before it ends the task reports 2.
    int progress;
    std::vector<std::u16string> messages;
    // Runs parallel to messages, both in the sorted order of the run, so it needs an entry for
    // each message.
    std::vector<int> severities;
};

class ValidationWorkerTest : public ::testing::TestWithParam<WorkerCase> {};

TEST_P(ValidationWorkerTest, TurnsTheJobsAnswerIntoTheRun) {
    const WorkerCase& c = GetParam();
    auto server = std::make_shared<ScriptedValidationServer>();
    server->job = c.job;
    kestrel::Array<unsigned char> xml;
    xml.append(reinterpret_cast<const unsigned char*>("<p/>"), 4);
    auto task = std::make_shared<ValidationWorkerTask>(server, u"Save", xml, u"Engine", u"Rules");
    std::vector<int> pauses;
    // Replaces the real pause, so a polling worker takes no time and its pauses can be examined.
    task->sleep = [&](int ms) { pauses.push_back(ms); };
    EXPECT_EQ(task->GetProgress(), 2);
    // Called directly and not on a thread of its own, so the run is complete when it returns and
    // can be read without waiting.
    ValidationThreadProc(task);
    EXPECT_EQ(task->GetRun().status, c.status);
    EXPECT_EQ(task->GetProgress(), c.progress);
    ASSERT_EQ(task->GetRun().GetItemCount(), c.messages.size());
    for (std::uint32_t i = 0; i < task->GetRun().GetItemCount(); ++i) {
        EXPECT_EQ(text16(task->GetRun().GetItem(i).message), c.messages[i]);
        EXPECT_EQ(task->GetRun().GetItem(i).severity, c.severities[i]);
    }
    // Without an endpoint nothing is launched, and the recorded texts stay empty.
    if (!c.job.noEndpoint) {
        EXPECT_EQ(server->launchedXml, u"<p/>");
        EXPECT_EQ(server->launchedAction, u"Save");
    }
    for (int pause : pauses) {
        EXPECT_EQ(pause, 100);
    }
}

ScriptedJob finishedWith(std::vector<std::pair<std::u16string, std::vector<std::u16string>>> results) {
    ScriptedJob job;
    // The launch status keeps its default of 6, a finished job.
    job.results = std::move(results);
    return job;
}

ScriptedJob endedWith(int status, std::vector<std::pair<std::u16string, std::vector<std::u16string>>> results) {
    ScriptedJob job = finishedWith(std::move(results));
    job.launchStatus = status;
    return job;
}

ScriptedJob withoutEndpoint() {
    ScriptedJob job;
    job.noEndpoint = true;
    return job;
}

// In the last case "warning" becomes 1, "ERROR" 0 and the missing third severity 3, which sorts
// the messages to m2, m1, m3; the fourth location has no message and is dropped. Only a denied
// result, in any case, gives status 1: "Whatever" and no result at all both pass. An error text
// fails even a finished job. Failures told by the job have severity 2, an exception 0.
INSTANTIATE_TEST_SUITE_P(
    Answers, ValidationWorkerTest,
    ::testing::Values(
        WorkerCase{"denied", finishedWith({{u"Result", {u"actionDENIED"}}}), 1, 3, {}, {}},
        WorkerCase{"allowed", finishedWith({{u"Result", {u"Whatever"}}}), 0, 3, {}, {}},
        WorkerCase{"cancelled", endedWith(5, {}), 1, 4, {u"Validation job canceled."}, {2}},
        WorkerCase{"failedWithText", endedWith(7, {{u"ErrorText", {u"boom"}}}), 1, 4, {u"boom"}, {2}},
        WorkerCase{"failed", endedWith(7, {}), 1, 4, {u"Validation protocol completed with an error"}, {2}},
        WorkerCase{"errorTextOnly", finishedWith({{u"ErrorText", {u"bad rules"}}}), 1, 4, {u"bad rules"}, {2}},
        WorkerCase{"nothing", finishedWith({}), 0, 3, {}, {}},
        WorkerCase{"noEndpoint", withoutEndpoint(), 1, 4, {u"No runner endpoint"}, {0}},
        WorkerCase{"threeMessagesTwoSeverities",
                   finishedWith({{u"Result", {u"ActionDenied"}},
                                 {u"Messages", {u"m1", u"m2", u"m3"}},
                                 {u"Severities", {u"warning", u"ERROR"}},
                                 {u"Locations", {u"2", u"1", u"3", u"9"}}}),
                   1, 3, {u"m2", u"m1", u"m3"}, {0, 1, 3}}),
    [](const ::testing::TestParamInfo<WorkerCase>& param) { return std::string(param.param.name); });

TEST(ValidationWorkerPollingTest, AJobStillRunningIsPolledEvery100MsAndItsResultsFetched) {
    auto server = std::make_shared<ScriptedValidationServer>();
    server->job.launchStatus = 2;
    // 2 and 13 keep the worker polling and 6 ends it. A pause comes before each of the three
    // polls, hence three pauses of 100.
    server->job.pollStatuses = {2, 13, 6};
    // The launch hands over no results, so the message can only arrive through GetJobResults.
    server->job.resultsAtLaunch = false;
    server->job.results = {{u"Result", {u"ActionDenied"}}, {u"Messages", {u"late"}}};
    kestrel::Array<unsigned char> xml;
    auto task = std::make_shared<ValidationWorkerTask>(server, u"Validate", xml, u"Engine", u"Rules");
    std::vector<int> pauses;
    task->sleep = [&](int ms) { pauses.push_back(ms); };
    ValidationThreadProc(task);
    EXPECT_EQ(pauses, (std::vector<int>{100, 100, 100}));
    // The results are fetched before the job is released, and both use the id that the launch
    // returned.
    EXPECT_EQ(server->Calls(), (std::vector<std::u16string>{u"Launch Engine", u"Status job-1", u"Status job-1",
                                                            u"Status job-1", u"Results job-1", u"Release job-1"}));
    EXPECT_EQ(task->GetRun().status, 1);
    ASSERT_EQ(task->GetRun().GetItemCount(), 1u);
    // A single message reaches the worker as a plain string, not an array, and still becomes an
    // item.
    EXPECT_EQ(text16(task->GetRun().GetItem(0).message), u"late");
    EXPECT_EQ(text16(task->GetJobId()), u"job-1");
    EXPECT_TRUE(task->HasEnded());
}

// ---- The validator's flow

TEST_F(ValidatorFixture, CancelReturnsAtOnceStopsTheJobAndClearsTheResults) {
    environment->rules = {{u"Validate", u"Yes"}};
    environment->cancel = true;
    // The launch blocks until Release, which comes only after Validate has returned. A Validate
    // that waited for its worker would therefore never return.
    environment->server->job.holdLaunch = true;
    const int result = validator->Validate(connection.get(), u"file.qnxml", 3, bytes, true);
    EXPECT_EQ(result, CProtocolValidator::ResultCancelled);
    EXPECT_EQ(environment->firstPoll, 2);
    EXPECT_EQ(environment->statusTexts.back(), u"Validation is cancelled by user.");
    ASSERT_NE(validator->GetResults(), nullptr);
    // A cancelled validation leaves a results object behind, marked as cancelled and without its
    // runs, instead of none.
    EXPECT_TRUE(validator->GetResults()->IsCancelled());
    EXPECT_EQ(validator->GetResults()->GetValidationCount(), 0u);
    EXPECT_TRUE(environment->errorMessages.empty());
    // The job id is known only once the launch answers; the worker ends on its own task.
    environment->server->Release();
    // Comes after Release because a held launch waits without a time limit.
    validator.reset();
    const std::vector<std::u16string> calls = environment->server->Calls();
    EXPECT_EQ(calls.front(), u"Launch Protocols/Admin/Engine");
}

TEST_F(ValidatorFixture, ADeniedSaveUnderContinueOnFailureReturns3WithoutTheMessageBox) {
    environment->rules = {{u"Save", u"Yes;ContinueActionOnFailure"}};
    environment->server->job.results = {{u"Result", {u"ActionDenied"}}};
    const int result = validator->Validate(connection.get(), u"Protocols/X", 0, bytes, true);
    EXPECT_EQ(result, CProtocolValidator::ResultContinue);
    EXPECT_EQ(environment->statusTexts.front(), u"Administrator controlled protocol validation in process...");
    EXPECT_EQ(environment->statusTexts.back(), u"Finished protocol validation");
    EXPECT_TRUE(environment->errorMessages.empty());
    // The results window is still shown, although the denial raises no message box.
    EXPECT_EQ(environment->shownResults, 1);
    // The run's stored status words itself as status 3 does for Save. A plain denial, status 1,
    // would read "Action denied".
    EXPECT_EQ(text16(validator->GetResults()->GetStatusText(validator->GetResults()->GetValidation(0).status)),
              u"Continue action with validation failures");
}

TEST_F(ValidatorFixture, AFailureShowsTheMessageAndANotRequiredValidationPasses) {
    environment->rules = {{u"Export", u"Yes"}};
    environment->server->job.results = {{u"Result", {u"ActionDenied"}}};
    // Export has no ContinueActionOnFailure here, so the denial ends in ResultFailed and a
    // message.
    EXPECT_EQ(validator->Validate(connection.get(), u"p", 1, bytes, true), CProtocolValidator::ResultFailed);
    EXPECT_EQ(environment->errorMessages,
              (std::vector<std::u16string>{u"The protocol failed validation. Please see details in the Validation window."}));
    // MailTo has no rule, so it passes without a dialog, as the unchanged count of 1 shows. The
    // run of the failed export does not stay in the results.
    EXPECT_EQ(validator->Validate(connection.get(), u"p", 2, bytes, true), CProtocolValidator::ResultPassed);
    EXPECT_EQ(environment->dialogs, 1);
    EXPECT_EQ(validator->GetResults()->GetValidationCount(), 0u);
}

kestrel::Ptr<kestrel::CComponentInfo> validatedComponent(const char16_t* name, int localId) {
    kestrel::Ptr<kestrel::CComponentInfo> made(kestrel::CComponentInfo::newInstance());
    made->setName(name);
    made->setLocalID(localId);
    return made;
}

kestrel::Ptr<kestrel::CProtocolInfo> subprotocol(const char16_t* name, int localId) {
    kestrel::Ptr<kestrel::CProtocolInfo> made(kestrel::CProtocolInfo::newInstance());
    made->setName(name);
    made->setLocalID(localId);
    return made;
}

TEST_F(ValidatorFixture, NamesTheComponentsAlongTheLocations) {
    kestrel::Ptr<kestrel::CProtocolInfo> root = subprotocol(u"Root", -1);
    kestrel::Ptr<kestrel::CProtocolInfo> a = subprotocol(u"A", 4);
    kestrel::Ptr<kestrel::CProtocolInfo> b = subprotocol(u"B", 2);
    // The temporary pointer ends with this statement, so the tree has to hold its own count of the
    // component.
    b->addComponent(validatedComponent(u"C", 7).get(), false);
    a->addComponent(b.get(), false);
    root->addComponent(a.get(), false);
    root->addComponent(validatedComponent(u"D", 1).get(), false);
    environment->validatedObject = kestrel::Ptr<kestrel::iComponentInfo>(root.get());
    environment->rules = {{u"Validate", u"Yes"}};
    // "4:2:7" is followed from A (4) through B (2) to C (7). "1:5" stops at D, which has nothing
    // below it, and keeps the name found so far. "9" matches nothing and stays as it is,
    // "protocol" means the root, and "-1" is not resolved although the root has that id.
    environment->server->job.results = {{u"Result", {u"ActionAllowed"}},
                                        {u"Messages", {u"m1", u"m2", u"m3", u"m4", u"m5"}},
                                        {u"Locations", {u"4:2:7", u"-1", u"protocol", u"1:5", u"9"}}};
    ASSERT_EQ(validator->Validate(connection.get(), u"p", 3, bytes, true), CProtocolValidator::ResultPassed);
    const ValidationRun& run = validator->GetResults()->GetValidation(0);
    std::map<std::u16string, std::u16string> names;
    for (std::uint32_t i = 0; i < run.GetItemCount(); ++i) {
        // Keyed by location because the run is sorted, so the items need not stand in the order
        // the job gave them.
        names[text16(run.GetItem(i).location)] = text16(run.GetItem(i).componentName);
    }
    EXPECT_EQ(names[u"4:2:7"], u"A\\B\\C");
    EXPECT_EQ(names[u"-1"], u"-1");
    EXPECT_EQ(names[u"protocol"], u"Root");
    EXPECT_EQ(names[u"1:5"], u"D");
    EXPECT_EQ(names[u"9"], u"9");
}


// ---- A cancelled worker and the connection whose validator keeps it

// When the worker let its server go, on which thread, and whether that was the last count of the
// connection.
struct ServerEnd {
    // Guards the fields below, which the worker's thread writes and the test's thread reads.
    std::mutex mutex;
    std::condition_variable changed;
    bool ended = false;
    bool lastCount = false;
    std::thread::id thread;

    void record(bool last) {
        const std::lock_guard<std::mutex> lock(mutex);
        ended = true;
        lastCount = last;
        thread = std::this_thread::get_id();
        changed.notify_all();
    }
    bool waitForEnd() {
        // The predicate also covers an end recorded before the wait began. After 10 seconds the
        // answer is false, so a worker that hangs fails the test instead of blocking it.
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(10), [this] { return ended; });
    }
};

// The scripted runner side holding the connection counted, as the real one does.
class ServerOfTheConnection : public iValidationServer {
public:
    ServerOfTheConnection(CQNServerConnection* connection, std::shared_ptr<ScriptedValidationServer> script,
                          std::shared_ptr<ServerEnd> end)
        : m_raw(connection), m_connection(connection), m_script(std::move(script)), m_end(std::move(end)) {}
    ~ServerOfTheConnection() override {
        // Read before the count is given up: 1 means that m_connection is the last holder, and
        // m_raw must not be used after the next line.
        const bool last = m_raw->getRefCount() == 1;
        m_connection = nullptr;  // the connection goes here when this was its last count
        // Recorded after the connection was let go, so a test woken by it sees the final count, or
        // a connection already destroyed.
        m_end->record(last);
    }
    kestrel::WideString GetRunnerEndpoint() override { return m_script->GetRunnerEndpoint(); }
    std::unique_ptr<iValidationJobCalls> BorrowRunner(const char16_t* endpoint) override {
        return m_script->BorrowRunner(endpoint);
    }

private:
    CQNServerConnection* m_raw;
    kestrel::Ptr<CQNServerConnection> m_connection;
    std::shared_ptr<ScriptedValidationServer> m_script;
    std::shared_ptr<ServerEnd> m_end;
};

class EnvironmentOfTheConnection : public ScriptedValidationEnvironment {
public:
    CQNServerConnection* connection = nullptr;
    std::shared_ptr<ServerEnd> end;
    std::shared_ptr<iValidationServer> PrimaryServer() override {
        // Each validation gets a new record, so a test has to pick it up after Validate and keep
        // its own pointer to examine an earlier one.
        end = std::make_shared<ServerEnd>();
        return std::make_shared<ServerOfTheConnection>(connection, server, end);
    }
};

// The user cancels while the launch still waits; the worker ends after the validation returned.
class CancelledOnTheConnection : public ::testing::Test {
protected:
    void SetUp() override {
        environment = std::make_shared<EnvironmentOfTheConnection>();
        environment->rules = {{u"Validate", u"Yes"}};
        environment->server->job.results = {{VLT_ValidationResult, {u"ActionAllowed"}}};
        environment->server->job.holdLaunch = true;
        environment->cancel = true;
        connection = CQNServerConnection::newInstance();
        // A raw pointer, so the environment adds nothing to the count that the tests check.
        environment->connection = connection.get();
        CProtocolValidator::SetEnvironment(environment);
        bytes.append(reinterpret_cast<const unsigned char*>("<x/>"), 4);
    }
    void TearDown() override { CProtocolValidator::SetEnvironment(nullptr); }

    std::shared_ptr<EnvironmentOfTheConnection> environment;
    kestrel::Ptr<CQNServerConnection> connection;
    kestrel::Array<unsigned char> bytes;
};

TEST_F(CancelledOnTheConnection, TheWorkerLetsTheConnectionGoWhenItEnds) {
    // The connection's own validator is used, not a separate one, because the tests are about a
    // worker kept by the connection that it holds itself.
    CProtocolValidator& validator = connection->GetValidator();
    ASSERT_EQ(validator.Validate(connection.get(), u"p", 3, bytes, true), CProtocolValidator::ResultCancelled);
    const std::shared_ptr<ServerEnd> end = environment->end;
    environment->server->Release();
    ASSERT_TRUE(end->waitForEnd()) << "the cancelled worker still holds the connection";
    // The fixture still holds the connection, so the worker's count was not the last.
    EXPECT_FALSE(end->lastCount);
    // The server object is dropped on the worker's thread, not by the validator on this one.
    EXPECT_NE(end->thread, std::this_thread::get_id());
    EXPECT_EQ(connection->getRefCount(), 1u) << "only the test holds the connection";
    // The ended worker is joined by the next validation, which runs to its end.
    environment->cancel = false;
    environment->server->job.holdLaunch = false;
    EXPECT_EQ(validator.Validate(connection.get(), u"p", 3, bytes, true), CProtocolValidator::ResultPassed);
    // The second validation made a new record; waiting for it ensures that the second worker's
    // count is gone before the final check.
    EXPECT_TRUE(environment->end->waitForEnd());
    EXPECT_EQ(connection->getRefCount(), 1u);
}

TEST_F(CancelledOnTheConnection, AWorkerThatEndsTheConnectionDoesNotJoinItself) {
    ASSERT_EQ(connection->GetValidator().Validate(connection.get(), u"p", 3, bytes, true),
              CProtocolValidator::ResultCancelled);
    const std::shared_ptr<ServerEnd> end = environment->end;
    // The user logs off while the job is still launching: the worker holds the last count.
    environment->connection = nullptr;
    // The connection outlives this line, since the server object of the held worker still counts
    // it.
    connection = nullptr;
    // The script belongs to the environment, so it can be reached after the test has given up the
    // connection.
    environment->server->Release();
    ASSERT_TRUE(end->waitForEnd());
    // The connection, and with it the validator that keeps the worker, was destroyed on the
    // worker's own thread. A thread cannot join itself: std::thread::join reports that as an
    // error. The record is made after the destruction, so its arrival shows that the destruction
    // ran through.
    EXPECT_TRUE(end->lastCount);
    EXPECT_NE(end->thread, std::this_thread::get_id());
}

}  // namespace
