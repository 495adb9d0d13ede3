// Tests of the RunComponent built-ins over the run-component table, with a run-component stand-in
// registered under the runner's class tag: the job host provides that class, outside the suite.
// (cadence runs on the suite's runner client against the server stand-in: CadenceServerTest.)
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
    // No runner client: the refusal comes before any need of one (the server test gives cadence a
    // real one under validation).
    kestrel::ExpressionContext validating(validation.get(), static_cast<kestrel::iDataRecord*>(nullptr), nullptr,
                                          nullptr, nullptr);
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
}

}  // namespace
