// Tests of the built-ins that run other work: cadence with its arguments, time limit, results and
// failures over the runner-client stand-in, and the RunComponent built-ins over the run-component
// table with a run-component stand-in registered under the runner's class tag.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RunComponentTable.h"
#include "kestrel/Array.h"
#include "kestrel/ExpressionContext.h"
#include "kestrel/Ptr.h"
#include "kestrel/Value.h"
#include "kestrel/iComponent.h"
#include "kestrel/iDataRecord.h"
#include "kestrelTestSupport/AllocationFailureLoop.h"
#include "kestrelTestSupport/DataDoubles.h"
#include "zqParser/ExpressionParser.h"
#include "zqParser/ParameterCollection.h"
#include "zqParser/ValidationContext.h"
#include "zqParserTestSupport/JobHostDouble.h"
#include "zqParserTestSupport/JobScriptFixture.h"
#include "zqParserTestSupport/Text.h"
#include "zqbaseclient/PropertyCollection.h"

namespace {

using kestrel::Ptr;
using kestrel::WideString;
using zqParserTest::narrow;

// "(class without its prefix)[element,element]" of a value.
std::string shownValue(const kestrel::Value& value) {
    std::string text = value.getClassTag().getName();
    const std::string prefix = "Veltrane.value.";
    if (text.rfind(prefix, 0) == 0) {
        text = text.substr(prefix.size());
    }
    kestrel::Array<WideString> items;
    value.getArray(items);
    text += "[";
    for (std::uint32_t i = 0; i < items.getSize(); ++i) {
        text += (i > 0 ? "," : "") + narrow(items[i].c_str());
    }
    return text + "]";
}

// ---- cadence

class Cadence : public zqParserTest::JobScriptFixture {
protected:
    Cadence() { m_context.setRunnerSoap(m_runner.get()); }

    // The value of the script, or the message of its failure.
    std::string result(const char16_t* text) {
        try {
            return shownValue(parse(text)->getValue(m_context));
        } catch (const kestrel::Exception& e) {
            return narrow(e.what());
        }
    }

    Ptr<zqParserTest::RunnerSoapDouble> m_runner{zqParserTest::RunnerSoapDouble::make()};
};

TEST_F(Cadence, ArgumentsBecomeParametersTheTimeLimitOrResultNames) {
    m_runner->results = {{u"r1", u"v1"}, {u"r3", u"v3"}};
    const struct {
        const char16_t* script;
        const char* value;
        std::vector<std::u16string> parameters;
        std::uint32_t timeLimit;
    } cases[] = {
        // The path alone: only "__QuickRun", and the first result.
        {u"cadence('\\Protocols\\P')", "StringArrayValue[v1]", {u"__QuickRun=true"}, 20000},
        {u"cadence('P', 'a = 1', 'b=x', '__TIMEOUT = 5000ms')",
         "StringArrayValue[v1]",
         {u"a=1", u"b=x", u"__QuickRun=true"},
         5000},
        // Split at the first "=", a later argument of the same name winning; "__QuickRun" last.
        {u"cadence('P', 'a=1=2', ' a\t= 3 ', 'e=', '__QuickRun=no')",
         "StringArrayValue[v1]",
         {u"a=3", u"e=", u"__QuickRun=true"},
         20000},
        {u"cadence('P', '__timeout=abc')", "StringArrayValue[v1]", {u"__QuickRun=true"}, 0},
        // Result names: one, or several in one argument or in several.
        {u"cadence('P', 'r3')", "StringArrayValue[v3]", {u"__QuickRun=true"}, 20000},
        {u"cadence('P', 'r2')", "StringArrayValue[]", {u"__QuickRun=true"}, 20000},
        {u"cadence('P', 'r1, r2')", "ValueArrayValue[v1,]", {u"__QuickRun=true"}, 20000},
        {u"cadence('P', 'r3', 'x=1', 'r1')", "ValueArrayValue[v3,v1]", {u"x=1", u"__QuickRun=true"}, 20000},
        {u"cadence('P', ' r1 ,, r3 ')", "ValueArrayValue[v1,,v3]", {u"__QuickRun=true"}, 20000},
    };
    for (const auto& each : cases) {
        m_runner->parameters.clear();
        m_runner->timeouts.clear();
        EXPECT_EQ(result(each.script), each.value) << narrow(each.script);
        ASSERT_EQ(m_runner->parameters.size(), 1u) << narrow(each.script);
        EXPECT_EQ(m_runner->parameters[0], each.parameters) << narrow(each.script);
        EXPECT_EQ(m_runner->timeouts, std::vector<std::uint32_t>{each.timeLimit}) << narrow(each.script);
    }
    EXPECT_EQ(narrow(m_runner->protocols[0].c_str()), "\\Protocols\\P");
    EXPECT_EQ(m_runner->endpointResets, 9);
}

TEST_F(Cadence, ResultsAreOnlyAValueAndRunsAsAStatementDropThem) {
    m_runner->results = {{u"r1", u"1"}};
    EXPECT_EQ(zqParserTest::failureOf([&] { parse(u"cadence('P')")->getString(m_context); }),
              "Unable to return string result from protocol");
    EXPECT_EQ(zqParserTest::failureOf([&] { parse(u"cadence('P')")->getBool(m_context); }),
              "Unable to return boolean result from protocol");
    EXPECT_EQ(zqParserTest::failureOf([&] { parse(u"cadence('P')")->getDouble(m_context); }),
              "Unable to return double result from protocol");
    EXPECT_EQ(run(u"cadence('P'); cadence('Q')"), "ran");
    EXPECT_EQ(m_runner->protocols.size(), 2u);
    EXPECT_EQ(value(u"r := cadence('P'); r"), "1");
}

TEST_F(Cadence, FailedRunsAndMissingRunnersFail) {
    m_runner->ok = false;
    EXPECT_EQ(result(u"cadence('P')"), "Error running protocol 'P':  Unknown Protocol Error");
    m_runner->errors = {u"", u"second"};
    EXPECT_EQ(result(u"cadence('P')"), "Error running protocol 'P':  Unknown Protocol Error");
    m_runner->errors = {u"disk full", u"job 7 stopped"};
    try {
        parse(u"cadence('P')")->getValue(m_context);
        ADD_FAILURE() << "nothing thrown";
    } catch (kestrel::Exception& e) {
        EXPECT_EQ(narrow(e.what()), "Error running protocol 'P':  disk full");
        const std::string all = e.getCharErrorMessageBlock("|");
        EXPECT_NE(all.find("|disk full|job 7 stopped"), std::string::npos) << all;
    }
    // Without a runner client nothing can run: no earlier results come back as if it had.
    m_runner->ok = true;
    m_runner->results = {{u"r1", u"old"}};
    Ptr<zqExpressionListImp> script = parse(u"cadence('P')");
    EXPECT_EQ(shownValue(script->getValue(m_context)), "StringArrayValue[old]");
    m_context.setRunnerSoap(nullptr);
    EXPECT_EQ(zqParserTest::failureOf([&] { script->getValue(m_context); }),
              "Unable to run protocol 'P'.  No runner defined.");
}

// ---- RunComponent

struct RunLog {
    int made = 0;
    int destroyed = 0;
    int processed = 0;
    int state = 0;
    std::vector<std::u16string> initialized;
};
RunLog g_log;

// Runs "a component" by copying its parameters into the record's property list.
class RunComponentDouble final : public kestrel::iRunComponent {
    KESTREL_CLASS(RunComponentDouble, kestrel::kNoPool)

    static RunComponentDouble* make() {
        RunComponentDouble* made = newInstance();
        ++g_log.made;
        return made;
    }

    void initialize(kestrel::iContext*, const char16_t* componentPath) override {
        g_log.initialized.emplace_back(componentPath);
    }
    void process(kestrel::iDataRecord* record) override {
        ++g_log.processed;
        auto* list =
            static_cast<kestrel::iPropertyCollection*>(record->getDataAs(kestrel::iPropertyCollection::Tag()));
        for (std::uint32_t i = 0; i < m_parameters->getSize(); ++i) {
            list->define(m_parameters->get(i)->getName(), m_parameters->get(i)->getValue(), 0u);
        }
    }
    int getState() const override { return g_log.state; }
    kestrel::iPropertyCollection* getComponentParameters() override { return nullptr; }
    kestrel::iPropertyCollection* getParameters() override { return m_parameters.get(); }

private:
    RunComponentDouble() = default;
    RunComponentDouble(const RunComponentDouble&) = default;
    ~RunComponentDouble() override { ++g_log.destroyed; }

    Ptr<CPropertyCollection> m_parameters{CPropertyCollection::newInstance()};
};
KESTREL_DEFINE_CLASS(RunComponentDouble, "Veltrane.test.RunComponentDouble", kestrel::iRunComponent)

// The run-component class is registered only while a test runs, and the table starts empty.
class RunComponent : public zqParserTest::JobScriptFixture {
protected:
    RunComponent() {
        zqRunComponentTable::Reset();
        g_log = RunLog{};
    }
    ~RunComponent() override { zqRunComponentTable::Reset(); }

    kestrel::test::ScopedClass m_class{kestrel::ClassTag(kestrel::kRunComponentClassTag), [] {
                                           return static_cast<kestrel::Object*>(
                                               static_cast<kestrel::iRunComponent*>(RunComponentDouble::make()));
                                       }};
};

TEST_F(RunComponent, HandlesStartAtTwoAndAreNotGivenOutAgain) {
    EXPECT_EQ(value(u"RunComponentCreate('Comp A')"), "2");
    EXPECT_EQ(value(u"RunComponentCreate('Comp B')"), "3");
    EXPECT_EQ(run(u"RunComponentDestroy(2)"), "ran");
    EXPECT_EQ(g_log.destroyed, 1);
    const struct {
        const char16_t* script;
        const char* result;
    } cases[] = {
        {u"RunComponentState(2)", "Did not find component as requested"},
        {u"RunComponentDestroy(2); 1", "Did not find component as requested"},
        {u"RunComponentProcess(2)", "Did not find component as requested"},
        {u"RunComponentSetParameter(2, 'x', 1); 1", "Did not find component as requested"},
        {u"RunComponentState(0)", "Did not find component as requested"},
        {u"RunComponentCreate('Comp C')", "4"},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(value(each.script), each.result) << narrow(each.script);
    }
    EXPECT_EQ(g_log.initialized, (std::vector<std::u16string>{u"Comp A", u"Comp B", u"Comp C"}));
}

TEST_F(RunComponent, StateNamesAndTheFallBackToReadyForInputData) {
    ASSERT_EQ(value(u"RunComponentCreate('C')"), "2");
    const struct {
        int state;
        const char* name;
    } cases[] = {
        {0, "DoneProcessingData"},        {1, "ReadyForInputData"},  {2, "ReadyForNewData"},
        {3, "ReadyForInputThenNewData"},  {4, "ReadyForInputOrNewData"}, {256, "TerminatePipeline"},
        {260, "HaltProtocol"},
        // No names of their own.
        {257, "ReadyForInputData"},       {258, "ReadyForInputData"}, {259, "ReadyForInputData"},
        {-1, "ReadyForInputData"},
    };
    for (const auto& each : cases) {
        g_log.state = each.state;
        EXPECT_EQ(value(u"RunComponentState(2)"), each.name) << each.state;
    }
}

TEST_F(RunComponent, ProcessRunsOverTheRecordAndTheScriptSeesItsNewData) {
    EXPECT_EQ(value(u"h := RunComponentCreate('C'); RunComponentSetParameter(h, 'colour', 'red'); "
                    u"RunComponentProcess(h) . ',' . colour"),
              "true,red");
    EXPECT_EQ(g_log.processed, 1);
    kestrel::ExpressionContext bare(m_host.get(), static_cast<kestrel::iDataRecord*>(nullptr), nullptr, nullptr,
                                    nullptr);
    EXPECT_EQ(value(u"RunComponentProcess(2)", bare), "false");
    EXPECT_EQ(g_log.processed, 1);  // not touched
}

TEST_F(RunComponent, AResetForgetsTheHandlesAndDestroysTheComponents) {
    // Its handle is the point of a create: standing alone as a statement it is reported.
    EXPECT_EQ(run(u"RunComponentCreate('A'); 1"), "line 1, Statement doesn't appear to do anything.");
    EXPECT_EQ(run(u"a := RunComponentCreate('A'); RunComponentCreate('B')"), "ran");
    EXPECT_EQ(g_log.made, 2);
    zqRunComponentTable::Reset();
    EXPECT_EQ(g_log.destroyed, 2);
    EXPECT_EQ(value(u"RunComponentState(2)"), "Did not find component as requested");
    EXPECT_EQ(value(u"RunComponentCreate('C')"), "2");
}

TEST_F(RunComponent, TheTableAnswersOneHandlePerComponent) {
    Ptr<kestrel::iRunComponent> component(RunComponentDouble::make());
    EXPECT_EQ(zqRunComponentTable::HandleFor(component.get(), false), 0);
    EXPECT_EQ(zqRunComponentTable::HandleFor(component.get(), true), 2);
    EXPECT_EQ(zqRunComponentTable::HandleFor(component.get(), true), 2);
    EXPECT_EQ(zqRunComponentTable::Find(2).get(), component.get());
    EXPECT_EQ(zqRunComponentTable::Remove(2).get(), component.get());
    EXPECT_EQ(zqRunComponentTable::Remove(2).get(), nullptr);
    EXPECT_EQ(g_log.destroyed, 0);  // still held here
}

TEST_F(RunComponent, AFailedAllocationLeavesNoHandleAndNoComponentBehind) {
    Ptr<zqExpressionListImp> script = parse(u"RunComponentCreate('C')");
    kestrel::test::failEachAllocation([&](kestrel::test::FailingRun& run) {
        g_log = RunLog{};
        g_log.initialized.reserve(4);  // the stand-in's own log takes no part in the failures
        double handle = 0;
        const bool failed = run([&] { handle = script->getDouble(m_context); });
        if (failed) {
            // Nothing entered: the next handle is still the first.
            EXPECT_EQ(zqRunComponentTable::Find(2).get(), nullptr) << "failing allocation " << run.n();
        } else {
            EXPECT_EQ(handle, 2);
        }
        zqRunComponentTable::Reset();
        EXPECT_EQ(g_log.made, g_log.destroyed) << "failing allocation " << run.n();
    });
}

TEST_F(RunComponent, GatedAndRefusedWhereAProtocolIsOnlyValidated) {
    m_parameters->define(kExtensions, u"RunComponentState", 0);
    EXPECT_EQ(parses(u"RunComponentCreate('C')"), "Unknown function 'RunComponentCreate' found in expression.");
    EXPECT_EQ(parses(u"RunComponentState(2)"), "parsed");

    Ptr<CParameterCollection> parameters(CParameterCollection::newInstance());
    parameters->define(kExtensions, u"RunComponentCreate, RunComponentState", 0);
    Ptr<CValidationContext> validation(CValidationContext::newInstance());
    validation->setParameters(parameters.get());
    Ptr<zqParserTest::RunnerSoapDouble> runner(zqParserTest::RunnerSoapDouble::make());
    kestrel::ExpressionContext validating(validation.get(), static_cast<kestrel::iDataRecord*>(nullptr), nullptr,
                                          nullptr, runner.get());
    const auto outcome = [&](const char16_t* text) {
        return zqParserTest::failureOf([&] {
            zqExpressionParser::ParseExpression(WideString(text), validation.get())->evaluate(validating, true);
        });
    };
    EXPECT_EQ(outcome(u"RunComponentCreate('C')"),
              "line 1, 'RunComponentCreate' cannot run while a protocol's parameters are validated.");
    EXPECT_EQ(outcome(u"RunComponentState(2)"),
              "line 1, 'RunComponentState' cannot run while a protocol's parameters are validated.");
    EXPECT_EQ(outcome(u"cadence('P')"), "line 1, 'cadence' cannot run while a protocol's parameters are validated.");
    EXPECT_EQ(g_log.made, 0);
    EXPECT_TRUE(runner->protocols.empty());
}

}  // namespace
