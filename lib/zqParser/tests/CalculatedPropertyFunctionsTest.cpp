// Tests of calculate, cancalculate and cancalculatenames over the component database and runner
// doubles: grouping properties by the component that calculates them, running each group once,
// calculating single properties alone, and the failures.
#include <gtest/gtest.h>

#include <string>

#include "kestrel/Constants.h"
#include "kestrel/ExpressionContext.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/StringValue.h"
#include "kestrelTestSupport/ComponentDoubles.h"
#include "kestrelTestSupport/DataDoubles.h"
#include "zqParser/ExpressionVariableFactory.h"
#include "zqParserTestSupport/BuiltInCalls.h"
#include "zqParserTestSupport/RunnerDouble.h"
#include "zqParserTestSupport/VariableFixture.h"

namespace {

using zqParserTest::callOf;
using zqParserTest::describe;
using zqParserTest::failureOf;
using zqParserTest::narrow;
using zqParserTest::property;
using zqParserTest::text;

class CalculatedPropertyFunctions : public zqParserTest::VariableFixture {
protected:
    // A and B are calculated together by one component with two outputs; C alone by another.
    CalculatedPropertyFunctions() {
        m_testContext->database = m_database.get();
        m_database->calculators["A"] = {u"/c/ab"};
        m_database->calculators["B"] = {u"/c/ab", u"/c/b-only"};
        m_database->calculators["C"] = {u"/c/c"};
        m_script.outputs = {u"A", u"B"};
        m_script.multipleOutputs = true;
        useRecord(kestrel::test::TestRecord::make());
    }

    void useRecord(kestrel::test::TestRecord* record) {
        m_dataRecord = record;
        m_context.setDataRecord(record);
        m_context.setPropertyList(record);
    }

    std::string components() const {
        std::string names;
        for (const std::u16string& name : m_script.components) {
            names += (names.empty() ? "" : ",") + narrow(name.c_str());
        }
        return names;
    }

    kestrel::Ptr<kestrel::test::TestDatabase> m_database = kestrel::test::TestDatabase::make();
    kestrel::Ptr<kestrel::test::TestRecord> m_dataRecord;
    zqParserTest::RunnerScript m_script;
    zqParserTest::ScopedRunnerClass m_runnerClass{m_script};
};

TEST_F(CalculatedPropertyFunctions, AMultiOutputComponentCalculatesBothPropertiesInOneRun) {
    const auto calculate = callOf(u"calculate", *m_factory, {text(u"A"), text(u"b")});
    EXPECT_NO_THROW(calculate->DoesSomethingCheck());
    calculate->Evaluate(m_context);
    EXPECT_EQ(m_script.made, 1);
    EXPECT_EQ(m_script.runs, 1);
    EXPECT_EQ(components(), "/c/ab");
    EXPECT_EQ(describe(*m_dataRecord, u"A"), "DoubleValue[42]");
    EXPECT_EQ(describe(*m_dataRecord, u"b"), "DoubleValue[42]");

    useRecord(kestrel::test::TestRecord::make());
    calculate->Evaluate(m_context);
    EXPECT_EQ(m_script.made, 1) << "the runner serves every record";
    EXPECT_EQ(m_script.runs, 2);
    ASSERT_EQ(m_script.runOutputs.size(), 2u);
    EXPECT_EQ(m_script.runOutputs[0], m_script.runOutputs[1]);

    // Properties calculated explicitly are removed only when those are asked for too.
    const auto variables = m_factory->GetVariables();
    for (std::uint32_t i = 0; i < variables->getSize(); ++i) {
        (*variables)[i]->RemoveIfCalculated(m_context, false);
    }
    EXPECT_EQ(describe(*m_dataRecord, u"A"), "DoubleValue[42]");
    useRecord(kestrel::test::TestRecord::make());
    calculate->Evaluate(m_context);
    for (std::uint32_t i = 0; i < variables->getSize(); ++i) {
        (*variables)[i]->RemoveIfCalculated(m_context, true);
    }
    EXPECT_EQ(describe(*m_dataRecord, u"A"), "(missing)");
    EXPECT_EQ(describe(*m_dataRecord, u"b"), "(missing)");
}

TEST_F(CalculatedPropertyFunctions, PresentPropertiesAreNotCalculatedAndAMissingOneIsCalculatedAlone) {
    m_dataRecord->define(u"A", 1.0, 0);
    callOf(u"calculate", *m_factory, {text(u"A")})->Evaluate(m_context);
    EXPECT_EQ(m_script.runs, 0) << "A is there";

    callOf(u"calculate", *m_factory, {text(u"A"), text(u"B")})->Evaluate(m_context);
    EXPECT_EQ(components(), "/c/ab,/c/ab,/c/b-only") << "B alone runs the last component that calculates it";
    ASSERT_EQ(m_script.runOutputs.size(), 1u);
    EXPECT_EQ(m_script.runOutputs[0], "B");
    EXPECT_EQ(describe(*m_dataRecord, u"A"), "DoubleValue[1]");
    EXPECT_EQ(describe(*m_dataRecord, u"B"), "DoubleValue[42]");
}

TEST_F(CalculatedPropertyFunctions, ComputedNamesAreLookedUpThroughTheGroupsOfEarlierRecords) {
    m_script.multipleOutputs = false;
    kestrel::StringArrayValue names;
    for (const char16_t* name : {u"A", u"B", u"C"}) {
        names.appendValue(kestrel::StringValue(name));
    }
    m_dataRecord->define(u"x", names, 0);
    const auto calculate = callOf(u"calculate", *m_factory, {property(*m_factory, u"x")});
    calculate->Evaluate(m_context);
    EXPECT_EQ(m_script.made, 3) << "one group per single-output component";
    EXPECT_EQ(describe(*m_dataRecord, u"C"), "DoubleValue[42]");

    useRecord(kestrel::test::TestRecord::make());
    m_dataRecord->define(u"x", names, 0);
    m_factory->GetLocalVariable(u"x")->Invalidate();
    calculate->Evaluate(m_context);
    EXPECT_EQ(m_script.made, 3) << "the groups are kept";
    EXPECT_EQ(m_script.runs, 6);

    calculate->ResetCalculated();
    calculate->Evaluate(m_context);
    EXPECT_EQ(m_script.made, 6) << "ResetCalculated forgets the groups";
}

TEST_F(CalculatedPropertyFunctions, FolderPrefixesAreCutFromNames) {
    m_globals().add(VLT_UserName_TopLevel, u"joe");
    m_database->calculators["Other/A"] = {};
    struct Case {
        const char16_t* name;
        const char* result;
    };
    const Case cases[] = {
        {u"Protocols/Folder/A", "calculated A"},
        {u"components/x/A", "calculated A"},
        {u"JOE/work/A", "calculated A"},
        {u"Other/A", "Line 7: Did not find any component that could calculate property \"Other/A\""},
    };
    for (const Case& c : cases) {
        useRecord(kestrel::test::TestRecord::make());
        const std::string failure =
            failureOf([&] { callOf(u"calculate", *m_factory, {text(c.name)})->Evaluate(m_context); });
        EXPECT_EQ(failure == "(nothing thrown)" && describe(*m_dataRecord, u"A") == "DoubleValue[42]"
                      ? "calculated A"
                      : failure,
                  c.result)
            << narrow(c.name);
    }
}

TEST_F(CalculatedPropertyFunctions, CalculateFailures) {
    const auto calculateAB = [&] { callOf(u"calculate", *m_factory, {text(u"A"), text(u"B")})->Evaluate(m_context); };
    m_context.setPropertyList(nullptr);
    EXPECT_EQ(failureOf(calculateAB), "calculate: no data is available.");
    m_context.setPropertyList(m_dataRecord.get());
    m_context.setDataRecord(nullptr);
    EXPECT_EQ(failureOf(calculateAB), "calculate: no data is available.") << "a list without its record";
    m_context.setDataRecord(m_dataRecord.get());

    m_script.outputParameter = false;
    EXPECT_EQ(failureOf(calculateAB), "Failed to find parameter 'Output' on calculatable property");
    m_script.outputParameter = true;

    // B joins A's group by the component's outputs, but nothing calculates B alone.
    m_database->calculators.erase("B");
    m_dataRecord->define(u"A", 1.0, 0);
    EXPECT_EQ(failureOf(calculateAB), "line 7, The calculate function was unable to find a calculator for the "
                                      "property 'B'");
    const auto calculate = callOf(u"calculate", *m_factory, {text(u"A"), text(u"B")});
    m_dataRecord->remove(u"A");
    calculate->Evaluate(m_context);
    m_dataRecord->remove(u"B");
    m_testContext->database = nullptr;
    EXPECT_EQ(failureOf([&] { calculate->Evaluate(m_context); }), "Unable to access Component DataBase");
    EXPECT_EQ(failureOf(calculateAB), "Unable to access the Component DataBase");

    zqExpressionVariableFactory withoutContext(nullptr);
    EXPECT_EQ(failureOf([&] { callOf(u"calculate", withoutContext, {text(u"A")})->Evaluate(m_context); }),
              "Unable to access the Component DataBase");
}

TEST_F(CalculatedPropertyFunctions, WhichComponentsCanCalculateAProperty) {
    EXPECT_TRUE(callOf(u"cancalculate", *m_factory, {text(u"B")})->AsBool(m_context));
    EXPECT_FALSE(callOf(u"cancalculate", *m_factory, {text(u"nosuch")})->AsBool(m_context));
    EXPECT_EQ(describe(*m_dataRecord, u"B"), "(missing)") << "asking calculates nothing";

    const auto literal = callOf(u"cancalculatenames", *m_factory, {text(u"B")});
    m_dataRecord->define(u"name", u"B", 0);
    const auto computed = callOf(u"cancalculatenames", *m_factory, {property(*m_factory, u"name")});
    kestrel::WideString names;
    literal->AsValue(m_context).getString(names);
    const std::string both = narrow(names.c_str());
    computed->AsValue(m_context).getString(names);
    EXPECT_EQ(narrow(names.c_str()), both);
    kestrel::Array<kestrel::WideString> items;
    literal->AsValue(m_context).getArray(items);
    ASSERT_EQ(items.getSize(), 2u);
    EXPECT_EQ(narrow(items[1].c_str()), "/c/b-only");

    m_database->calculators["B"] = {u"/c/new"};
    literal->AsValue(m_context).getArray(items);
    EXPECT_EQ(items.getSize(), 2u) << "a literal name is asked once, when the script is parsed";
    computed->AsValue(m_context).getArray(items);
    EXPECT_EQ(items.getSize(), 1u) << "a computed name is asked at every evaluation";
    EXPECT_EQ(callOf(u"cancalculatenames", *m_factory, {text(u"nosuch")})->AsValue(m_context).getSize(), 0u);

    EXPECT_EQ(failureOf([&] { literal->AsDouble(m_context); }),
              "Cannot evaluate the cancalculatenames() function as a number");
    EXPECT_EQ(failureOf([&] { literal->AsString(m_context); }),
              "Cannot evaluate the cancalculatenames() function as a string");
    EXPECT_EQ(failureOf([&] { literal->AsBool(m_context); }),
              "Cannot evaluate the cancalculatenames() function as a boolean");
    EXPECT_EQ(failureOf([&] { literal->Evaluate(m_context); }),
              "Cannot evaluate the cancalculatenames() function as a void");

    m_testContext->database = nullptr;
    EXPECT_FALSE(callOf(u"cancalculate", *m_factory, {text(u"B")})->AsBool(m_context)) << "no database";
    EXPECT_EQ(callOf(u"cancalculatenames", *m_factory, {text(u"B")})->AsValue(m_context).getSize(), 0u);

    zqExpressionVariableFactory withoutContext(nullptr);
    EXPECT_EQ(failureOf([&] { callOf(u"cancalculate", withoutContext, {text(u"B")})->AsBool(m_context); }),
              "Cannot dereference a NULL pointer");
    EXPECT_EQ(failureOf([&] { callOf(u"cancalculatenames", withoutContext, {text(u"B")}); }),
              "Cannot dereference a NULL pointer")
        << "a literal name is asked while the script is parsed";
}

}  // namespace
