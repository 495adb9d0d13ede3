// Tests of properties calculated on demand: a missing data-record property is calculated by the
// component that the server's database names, the runner is kept while the database does not change,
// and a failed calculation is reported as such.
#include <gtest/gtest.h>

#include <string>

#include "kestrel/ExpressionContext.h"
#include "kestrelTestSupport/ComponentDoubles.h"
#include "kestrelTestSupport/DataDoubles.h"
#include "zqParser/EvaluationSupport.h"
#include "zqParser/ExpressionExceptions.h"
#include "zqParser/ExpressionVariable.h"
#include "zqParser/ExpressionVariableFactory.h"
#include "zqParserTestSupport/RunnerDouble.h"
#include "zqParserTestSupport/VariableFixture.h"

namespace {

using zqParserTest::describe;
using zqParserTest::failureOf;
using zqParserTest::narrow;

class CalculatedProperty : public zqParserTest::VariableFixture {
protected:
    CalculatedProperty() {
        m_testContext->database = m_database.get();
        m_database->calculators["p"] = {u"/components/calc-p"};
        m_context.setDataRecord(m_dataRecord.get());
        m_context.setPropertyList(m_dataRecord.get());
    }

    kestrel::Ptr<kestrel::test::TestDatabase> m_database = kestrel::test::TestDatabase::make();
    kestrel::Ptr<kestrel::test::TestRecord> m_dataRecord = kestrel::test::TestRecord::make();
    zqParserTest::RunnerScript m_script;
    zqParserTest::ScopedRunnerClass m_runnerClass{m_script};
};

TEST_F(CalculatedProperty, AMissingDataRecordPropertyIsCalculatedByTheNamedComponent) {
    m_script.repeats = 2;
    const auto p = m_factory->GetLocalVariable(u"p");
    EXPECT_EQ(p->GetDouble(m_context), 42.0);
    EXPECT_EQ(m_script.made, 1);
    ASSERT_EQ(m_script.components.size(), 1u);
    EXPECT_EQ(narrow(m_script.components[0].c_str()), "/components/calc-p");
    EXPECT_EQ(m_script.runs, 3) << "the record is processed again while the runner asks for it";
    EXPECT_TRUE(p->ShouldRemoveIfCalculated(false));

    p->RemoveIfCalculated(m_context, false);
    EXPECT_EQ(describe(*m_dataRecord, u"p"), "(missing)") << "a property calculated on demand is removed again";
}

TEST_F(CalculatedProperty, OnlyDataRecordPropertiesAreCalculated) {
    m_database->calculators["q"] = {u"/components/calc-q"};
    EXPECT_THROW(m_factory->GetExprLocalVariable(u"q")->GetDouble(m_context), zqExpressionUnboundException);
    EXPECT_THROW(m_factory->GetGlobalVariable(u"q")->GetDouble(m_context), zqExpressionUnboundException);
    EXPECT_EQ(m_script.made, 0);
}

TEST_F(CalculatedProperty, AFailedCalculationIsReportedAsOne) {
    m_script.produce = false;
    try {
        m_factory->GetLocalVariable(u"p")->GetDouble(m_context);
        FAIL() << "read";
    } catch (const zqExpressionUnboundException& e) {
        EXPECT_TRUE(e.calculationFailed);
        kestrel::WideString report;
        zqComposeUndefinedPropertyReport(e, report);
        EXPECT_EQ(narrow(report.c_str()).rfind("The expression tried to calculate the property \"p\" but", 0), 0u);
    }
}

TEST_F(CalculatedProperty, WithoutADataRecordTheCalculationFails) {
    m_context.setDataRecord(nullptr);
    EXPECT_EQ(failureOf([&] { m_factory->GetLocalVariable(u"p")->GetDouble(m_context); }),
              "The expression tried to calculate the property \"p\"  but the calculation failed: Cannot dereference a "
              "NULL pointer");
}

TEST_F(CalculatedProperty, TheRunnerIsKeptUntilTheDatabaseNoLongerVouchesForIt) {
    const auto p = m_factory->GetLocalVariable(u"p");
    auto readAgain = [&] {
        p->RemoveIfCalculated(m_context, true);
        p->ResetCalculated();
        return p->GetDouble(m_context);
    };
    p->GetDouble(m_context);
    readAgain();
    EXPECT_EQ(m_script.made, 1) << "an unchanged database";

    m_database->changeCount = 1;
    m_database->attributes["guid-1/Owner"] = u"VelTrane";
    readAgain();
    EXPECT_EQ(m_script.made, 1) << "a component of the system's own, in any letter case";

    m_database->changeCount = 2;
    m_database->attributes["guid-1/Owner"] = u"someone";
    readAgain();
    EXPECT_EQ(m_script.made, 2) << "another owner: the database is asked again";
}

TEST_F(CalculatedProperty, RenamingToAnotherNameDropsTheRunner) {
    zqExpressionVariableImp variable(*m_factory, u"p", zqExpressionVariableInterface::Local);
    variable.GetDouble(m_context);
    m_dataRecord->remove(u"p");
    variable.SetName(u"P");
    variable.GetDouble(m_context);
    EXPECT_EQ(m_script.made, 1) << "the same name in other letter case keeps the runner";
    m_database->calculators["r"] = {u"/components/calc-r"};
    variable.SetName(u"r");
    variable.GetDouble(m_context);
    EXPECT_EQ(m_script.made, 2);
    EXPECT_EQ(narrow(m_script.components.back().c_str()), "/components/calc-r");
}

}  // namespace
