// Tests of the statements that steer evaluation: IF with ELSIF and ELSE, WHILE, FOR and FOREACH
// with their iteration counts, BREAK and RETURN on their way out of nested lists.
#include "zqParser/ControlFlowNodes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "kestrel/DoubleValue.h"
#include "kestrel/ExpressionContext.h"
#include "kestrel/PropertyUtils.h"
#include "zqParser/AssignmentNodes.h"
#include "zqParser/ExpressionExceptions.h"
#include "zqParser/ExpressionList.h"
#include "zqParser/LiteralNodes.h"
#include "zqParser/ReferenceNodes.h"
#include "zqParserTestSupport/SpecialNumbers.h"
#include "zqParserTestSupport/TestNodes.h"
#include "zqParserTestSupport/VariableFixture.h"

namespace {

using zqParserTest::ActionNode;
using zqParserTest::describe;
using zqParserTest::failureOf;
using zqParserTest::narrow;
using zqParserTest::NumberNode;

using zqParserTest::kInfinity;
using zqParserTest::kNaN;

// A condition computed by the test; counts how often it was asked.
class Condition final : public zqBooleanExprImp {
public:
    // The test function is moved into the node and may capture locals of the test by reference, so
    // the node must not be asked after those locals are gone.
    explicit Condition(std::function<bool()> test) : zqBooleanExprImp(1), m_test(std::move(test)) {}
    bool AsBool(kestrel::ExpressionContext&) override {
        // Counted before the test runs, so a condition that throws counts as asked too.
        ++asked;
        return m_test();
    }
    // Nothing is cached between two calls of AsBool, so there is nothing to clear; the count goes
    // on over a reset.
    void Reset() override {}
    int asked = 0;

private:
    std::function<bool()> m_test;
};

// A condition with a fixed answer, for tests that care only which branch is taken or how often it
// was asked.
zqRefCount<Condition> condition(bool value) {
    return makeRef<Condition>([value] { return value; });
}

// Statements run in the order given here, and the last one is what a list used as a value yields.
zqStatementList list(std::initializer_list<zqRefCount<zqValueExprImp>> statements) {
    zqStatementList made(zqBasicExpressionListImp::newInstance());
    for (const auto& statement : statements) {
        made->Add(statement);
    }
    return made;
}

class ControlFlowNodes : public zqParserTest::VariableFixture {
protected:
    // The tests look the same name up several times, once for the loop and again to read or record
    // it. They rely on these lookups reaching the same stored value.
    zqRefCount<zqExpressionVariableInterface> var(const char16_t* name) { return m_factory->GetLocalVariable(name); }
    double valueOf(const char16_t* name) { return var(name)->GetDouble(m_context); }
    // A statement that records the value of the variable each time it runs.
    zqRefCount<ActionNode> recorder(const char16_t* name, std::vector<double>& seen) {
        // The lambda keeps its own reference to the variable, but only a C++ reference to the
        // vector, so seen must outlive each run of the statement.
        auto variable = var(name);
        return makeRef<ActionNode>(1, [variable, &seen](kestrel::ExpressionContext& context) {
            seen.push_back(variable->GetDouble(context));
        });
    }
    // Used as a statement with a visible side effect: a test can see that it ran, or try to
    // disturb a loop counter with it.
    zqRefCount<ActionNode> setter(const char16_t* name, double value) {
        auto variable = var(name);
        return makeRef<ActionNode>(1, [variable, value](kestrel::ExpressionContext& context) {
            variable->SetDouble(context, value);
        });
    }
};

// ---- IF

TEST_F(ControlFlowNodes, IfRunsTheListOfTheFirstTrueConditionAndAsksNoFurther) {
    // A row describes one IF. Its conditions are added in order as branches, and chosen is
    // compared with the index of the action in each list.
    struct Case {
        std::vector<bool> conditions;
        bool hasElse;
        int chosen;  // index of the list that runs; the ELSE list is conditions.size(); -1 none
        const char* why;
    };
    const Case cases[] = {
        {{true}, false, 0, "IF alone, true"},
        {{false}, false, -1, "IF alone, false: nothing runs"},
        {{false}, true, 1, "false falls to ELSE"},
        {{true, true}, true, 0, "the first true one wins"},
        {{false, true, true}, true, 1, "an ELSIF"},
        {{false, false}, true, 2, "every condition false"},
    };
    for (const Case& c : cases) {
        zqIfExprImp node(4);
        std::vector<zqRefCount<Condition>> conditions;
        std::vector<zqRefCount<ActionNode>> actions;
        for (bool value : c.conditions) {
            // The test keeps references to the conditions and actions it hands to the node,
            // because their counters are read after the evaluation.
            conditions.push_back(condition(value));
            actions.push_back(makeRef<ActionNode>(1));
            node.AddBranch(conditions.back(), list({actions.back()}));
        }
        if (c.hasElse) {
            // The ELSE action goes in last, so its index equals the number of conditions, which is
            // how the rows name it.
            actions.push_back(makeRef<ActionNode>(1));
            node.SetElseList(list({actions.back()}));
        }
        node.Evaluate(m_context);
        for (std::size_t i = 0; i < actions.size(); ++i) {
            // With chosen at -1 no index matches, so each action is expected to have run zero
            // times.
            EXPECT_EQ(actions[i]->runs, static_cast<int>(i) == c.chosen ? 1 : 0) << c.why << ", list " << i;
        }
        for (std::size_t i = 0; i < conditions.size(); ++i) {
            // Conditions are asked up to and including the first true one. For false, true, true
            // the chosen index is 1, so conditions 0 and 1 are asked once and 2 not at all. When
            // ELSE is chosen or nothing runs, all of them are asked.
            const bool asked = c.chosen < 0 || static_cast<int>(i) <= c.chosen;
            EXPECT_EQ(conditions[i]->asked, asked ? 1 : 0) << c.why << ", condition " << i;
        }
    }
}

TEST_F(ControlFlowNodes, IfAsAValueGivesTheChosenListsLastStatement) {
    zqIfExprImp node(4);
    node.AddBranch(condition(false), list({makeRef<NumberNode>(1, 1.0)}));
    // The setter comes before the number, so the value 2 must come from the last statement while
    // the variable proves that the earlier one was not skipped.
    node.AddBranch(condition(true), list({setter(u"a", 9.0), makeRef<NumberNode>(1, 2.0)}));
    node.SetElseList(list({makeRef<NumberNode>(1, 3.0)}));
    EXPECT_EQ(node.AsDouble(m_context), 2.0);
    EXPECT_EQ(narrow(node.AsString(m_context).c_str()), "2");
    EXPECT_TRUE(node.AsBool(m_context));
    EXPECT_EQ(node.AsValue(m_context).getDouble(), 2.0);
    EXPECT_EQ(valueOf(u"a"), 9.0) << "the statements before the last ran";
    // The node names only boolean as its kind, although the lists end in numbers and the readings
    // as number, text and value work as well.
    EXPECT_TRUE(node.IsBool());
    EXPECT_FALSE(node.IsValue() || node.IsDouble() || node.IsString() || node.IsProperty());
}

TEST_F(ControlFlowNodes, IfWithoutATrueConditionOrElseHasNoValue) {
    zqIfExprImp node(6);
    node.AddBranch(condition(false), list({makeRef<NumberNode>(1, 1.0)}));
    // Run as a statement, an IF that chooses nothing is legal and must not throw. Only asking it
    // for a value fails, as the next checks show.
    node.Evaluate(m_context);
    EXPECT_EQ(failureOf([&] { node.AsBool(m_context); }),
              "line 6, Error, required a boolean return value but no ELSE clause.");
    EXPECT_EQ(failureOf([&] { node.AsDouble(m_context); }),
              "line 6, Error, required a double return value but no ELSE clause.");
    EXPECT_EQ(failureOf([&] { node.AsString(m_context); }),
              "line 6, Error, required a string return value but no ELSE clause.");
    // The reading as a value reports the same text as the reading as a string.
    EXPECT_EQ(failureOf([&] { node.AsValue(m_context); }),
              "line 6, Error, required a string return value but no ELSE clause.");
}

TEST_F(ControlFlowNodes, TheStatementCheckCoversEveryListsLastStatement) {
    zqIfExprImp ifNode(1);
    ifNode.AddBranch(condition(true), list({makeRef<ActionNode>(1)}));
    ifNode.DoesSomethingCheck();
    ifNode.SetElseList(list({makeRef<ActionNode>(1), makeRef<NumberNode>(5, 1.0)}));
    EXPECT_EQ(failureOf([&] { ifNode.DoesSomethingCheck(); }), "line 5, Statement doesn't appear to do anything.");

    const auto bareLast = [] { return list({makeRef<ActionNode>(1), makeRef<NumberNode>(7, 1.0)}); };
    const std::function<void()> checks[] = {
        [&] { zqWhileExprImp(1, condition(false), bareLast()).DoesSomethingCheck(); },
        [&] {
            zqForExprImp(1, var(u"i"), makeRef<NumberNode>(1, 1.0), makeRef<NumberNode>(1, 2.0), false, bareLast())
                .DoesSomethingCheck();
        },
        [&] { zqForEachExprImp(1, var(u"i"), makeRef<NumberNode>(1, 1.0), false, bareLast()).DoesSomethingCheck(); },
    };
    for (const auto& check : checks) {
        EXPECT_EQ(failureOf(check), "line 7, Statement doesn't appear to do anything.");
    }
    // BREAK and RETURN pass the check on their own, even a RETURN that holds only a bare number;
    // an exception here would fail the test.
    zqBreakExprImp(1).DoesSomethingCheck();
    zqReturnExprImp(1, makeRef<NumberNode>(1, 1.0)).DoesSomethingCheck();
}

// ---- FOR

TEST_F(ControlFlowNodes, ForCountsByOneFromItsFirstBound) {
    const double big = 9007199254740992.0;  // 2^53: adding 1 no longer changes the number
    struct Case {
        double from;
        double to;
        bool reverse;
        std::vector<double> counters;
        const char* why;
    };
    // The fractional rows show that the counter is compared, not rounded: from 1 to 2.5 it runs 1
    // and 2 and stops as 3 is above 2.5. A NaN compares false with any number, so those loops
    // never start. From 2^53 the next counter rounds back to the same number, and without an end
    // there the loop would run forever.
    const Case cases[] = {
        {1, 3, false, {1, 2, 3}, "both bounds included"},
        {3, 1, false, {}, "a first bound above the last runs none"},
        {3, 1, true, {3, 2, 1}, "REVERSE counts down"},
        {1, 3, true, {}, "REVERSE below the last bound runs none"},
        {2, 2, false, {2}, "equal bounds run once"},
        {1, 2.5, false, {1, 2}, "a fractional last bound"},
        {0.5, 2, false, {0.5, 1.5}, "a fractional first bound"},
        {kNaN, 3, false, {}, "a NaN first bound"},
        {1, kNaN, false, {}, "a NaN last bound"},
        {kNaN, 1, true, {}, "a NaN bound with REVERSE"},
        {big, kInfinity, false, {big}, "a counter that cannot grow ends the loop"},
        {-kInfinity, 0, false, {-kInfinity}, "an infinite counter ends the loop"},
        {kInfinity, 0, true, {kInfinity}, "an infinite counter ends a REVERSE loop"},
    };
    for (const Case& c : cases) {
        std::vector<double> seen;
        // Both bounds are kept by the test so that their evaluation counts can be read after the
        // loop.
        auto from = makeRef<NumberNode>(1, c.from);
        auto to = makeRef<NumberNode>(1, c.to);
        zqForExprImp node(1, var(u"i"), from, to, c.reverse, list({recorder(u"i", seen)}));
        node.Evaluate(m_context);
        EXPECT_EQ(seen, c.counters) << c.why;
        // Each bound is evaluated exactly once, also when the body runs several times or not at
        // all; a bound with side effects must not be repeated per pass.
        EXPECT_EQ(from->evaluations, 1) << c.why;
        EXPECT_EQ(to->evaluations, 1) << c.why;
    }
}

TEST_F(ControlFlowNodes, TheBodyCannotChangeTheIterationsOfFor) {
    std::vector<double> seen;
    // The body records i and then sets it to 100. The loop counts on its own and writes its
    // counter into the variable before each pass, so the recorder still sees 1, 2, 3.
    zqForExprImp node(1, var(u"i"), makeRef<NumberNode>(1, 1.0), makeRef<NumberNode>(1, 3.0), false,
                      list({recorder(u"i", seen), setter(u"i", 100.0)}));
    node.Evaluate(m_context);
    EXPECT_EQ(seen, (std::vector<double>{1, 2, 3}));
}

TEST_F(ControlFlowNodes, BreakEndsOnlyTheInnermostLoop) {
    // FOR i IN 1 .. 5 LOOP record i; IF i = 2 THEN BREAK; END IF; END LOOP
    std::vector<double> seen;
    // The BREAK sits in the list of an IF inside the loop body, so it has to pass through the IF
    // before the loop takes it.
    auto stop = makeRef<zqIfExprImp>(1);
    stop->AddBranch(makeRef<Condition>([&] { return valueOf(u"i") == 2.0; }), list({makeRef<zqBreakExprImp>(3)}));
    zqForExprImp broken(1, var(u"i"), makeRef<NumberNode>(1, 1.0), makeRef<NumberNode>(1, 5.0), false,
                        list({recorder(u"i", seen), stop}));
    broken.Evaluate(m_context);
    // The recorder stands before the IF, so 2 is recorded in the pass that breaks and 3 is never
    // reached.
    EXPECT_EQ(seen, (std::vector<double>{1, 2}));
    EXPECT_EQ(valueOf(u"i"), 2.0) << "the variable keeps the last counter";

    // FOR o IN 1 .. 3 LOOP WHILE TRUE LOOP record o; BREAK; END LOOP; END LOOP
    seen.clear();
    // The condition never turns false, so only the BREAK can end the inner loop. If it also ended
    // the outer one, seen would hold just 1.
    auto inner = makeRef<zqWhileExprImp>(1, condition(true), list({recorder(u"o", seen), makeRef<zqBreakExprImp>(2)}));
    zqForExprImp outer(1, var(u"o"), makeRef<NumberNode>(1, 1.0), makeRef<NumberNode>(1, 3.0), false, list({inner}));
    outer.Evaluate(m_context);
    EXPECT_EQ(seen, (std::vector<double>{1, 2, 3}));
}

// ---- WHILE

TEST_F(ControlFlowNodes, WhileRunsUntilItsConditionFailsOrABreak) {
    m_record->define(u"n", 0.0, 0);
    auto n = var(u"n");
    // Reads the variable anew at each call, so it sees what the body's increment stored.
    auto below3 = makeRef<Condition>([&] { return valueOf(u"n") < 3.0; });
    auto count = makeRef<zqPreIncrementExprImp>(1, makeRef<zqVariableExprImp>(1, n));
    zqWhileExprImp node(1, below3, list({count}));
    node.Evaluate(m_context);
    EXPECT_EQ(valueOf(u"n"), 3.0);
    // Asked with n at 0, 1 and 2, and a fourth time at 3, where it is false.
    EXPECT_EQ(below3->asked, 4);

    // A BREAK thrown by the condition itself ends the loop too.
    auto breakingCondition = makeRef<Condition>([]() -> bool { throw zqBreakException(1); });
    zqWhileExprImp(1, breakingCondition, list({count})).Evaluate(m_context);
    // The condition throws before the body can run, so the increment does not happen and n stays
    // 3.
    EXPECT_EQ(valueOf(u"n"), 3.0);

    // Other failures pass on.
    zqWhileExprImp failingLoop(1, condition(true), list({zqParserTest::failing(9)}));
    EXPECT_EQ(failureOf([&] { failingLoop.Evaluate(m_context); }), "line 9, boom");
}

// ---- FOREACH

TEST_F(ControlFlowNodes, ForEachVisitsEveryElementOrTheSingleValue) {
    const double items[] = {1.0, 2.0, 3.0};
    // The three shapes a collection can have here: an array with elements, an empty array and a
    // plain number. The empty array gives no pass, while the number counts as a collection of one.
    kestrel::util::defineDoubleArrayValue(m_record.get(), u"a", kestrel::Array<double>(items, 3));
    kestrel::util::defineDoubleArrayValue(m_record.get(), u"none", kestrel::Array<double>());
    m_record->define(u"one", 7.0, 0);
    struct Case {
        const char16_t* collection;
        bool reverse;
        std::vector<double> seen;
        const char* why;
    };
    const Case cases[] = {
        {u"a", false, {1, 2, 3}, "in order"},
        {u"a", true, {3, 2, 1}, "REVERSE"},
        {u"none", false, {}, "an empty array runs none"},
        {u"one", false, {7}, "a single value runs once with the value"},
        {u"one", true, {7}, "REVERSE of a single value"},
    };
    for (const Case& c : cases) {
        std::vector<double> seen;
        // The collection is a variable looked up by the row's name, so the loop finds out what it
        // holds only when it is evaluated.
        zqForEachExprImp node(1, var(u"x"), makeRef<zqVariableExprImp>(1, var(c.collection)), c.reverse,
                              list({recorder(u"x", seen)}));
        node.Evaluate(m_context);
        EXPECT_EQ(seen, c.seen) << c.why;
    }
}

TEST_F(ControlFlowNodes, ForEachWalksTheArrayItFoundEvenWhenTheBodyReplacesIt) {
    const double items[] = {1.0, 2.0, 3.0};
    kestrel::util::defineDoubleArrayValue(m_record.get(), u"a", kestrel::Array<double>(items, 3));
    std::vector<double> seen;
    // FOREACH x IN a LOOP record x; a := 'gone'; IF x = 2 THEN BREAK; END IF; END LOOP
    auto replace = makeRef<zqAssignExprImp>(1, makeRef<zqVariableExprImp>(1, var(u"a")),
                                            makeRef<zqStringLiteralExprImp>(1, u"gone", 0));
    auto stop = makeRef<zqIfExprImp>(1);
    stop->AddBranch(makeRef<Condition>([&] { return valueOf(u"x") == 2.0; }), list({makeRef<zqBreakExprImp>(1)}));
    zqForEachExprImp node(1, var(u"x"), makeRef<zqVariableExprImp>(1, var(u"a")), false,
                          list({recorder(u"x", seen), replace, stop}));
    node.Evaluate(m_context);
    EXPECT_EQ(seen, (std::vector<double>{1, 2}));
    // The assignment took effect on the variable itself; only the walk kept to the old array.
    EXPECT_EQ(describe(*m_record, u"a"), "StringValue[gone]");
}

// ---- RETURN

TEST_F(ControlFlowNodes, ReturnInsideALoopEndsTheScriptWithItsValueAfterTheLoop) {
    // FOR i IN 1 .. 5 LOOP IF i = 3 THEN RETURN i; END IF; record i; END LOOP; 7
    std::vector<double> seen;
    auto early = makeRef<zqIfExprImp>(1);
    // The IF comes before the recorder in the body, so the pass that returns at 3 records nothing
    // and seen ends at 2.
    early->AddBranch(makeRef<Condition>([&] { return valueOf(u"i") == 3.0; }),
                     list({makeRef<zqReturnExprImp>(2, makeRef<zqVariableExprImp>(2, var(u"i")))}));
    auto loop = makeRef<zqForExprImp>(1, var(u"i"), makeRef<NumberNode>(1, 1.0), makeRef<NumberNode>(1, 5.0), false,
                                      list({early, recorder(u"i", seen)}));
    kestrel::Ptr<zqExpressionListImp> script = zqExpressionListImp::newInstance();
    script->Add(loop);
    // The statement after the loop tells the two outcomes apart: if RETURN ended only the loop,
    // the script would give 7 instead of 3.
    script->Add(makeRef<NumberNode>(3, 7.0));
    EXPECT_EQ(script->getDouble(m_context), 3.0);
    EXPECT_EQ(seen, (std::vector<double>{1, 2}));
    EXPECT_EQ(narrow(script->getString(m_context).c_str()), "3");

    // A RETURN reports none of its expression's kind as its own until asked: it throws.
    zqReturnExprImp ret(1, makeRef<zqStringLiteralExprImp>(1, u"x", 0));
    EXPECT_TRUE(ret.IsString());
    // The expression is a literal, but the RETURN denies being one. Code that took it for a
    // constant could use the text without evaluating it, and the exception that ends the script
    // would be missed.
    EXPECT_FALSE(ret.IsLiteral());
    EXPECT_THROW(ret.AsString(m_context), zqReturnException);
}

TEST_F(ControlFlowNodes, BreakOutsideALoopFailsAtTheTopWithItsLine) {
    kestrel::Ptr<zqExpressionListImp> script = zqExpressionListImp::newInstance();
    script->Add(makeRef<zqBreakExprImp>(11));
    EXPECT_EQ(failureOf([&] { script->evaluate(m_context, true); }),
              "line 11, Unexpected BREAK clause outside of a loop.");
}

// ---- Reset

TEST_F(ControlFlowNodes, ResetReachesEveryPartButResetCalculatedStopsAtTheStatement) {
    auto body = makeRef<ActionNode>(1);
    // An action serves as condition and later as bounds, because it counts both kinds of reset.
    auto bound = makeRef<ActionNode>(1);
    zqIfExprImp ifNode(1);
    ifNode.AddBranch(bound, list({body}));
    ifNode.Reset();
    ifNode.ResetCalculated();
    EXPECT_EQ(body->resets, 1);
    EXPECT_EQ(bound->resets, 1);
    EXPECT_EQ(body->calculatedResets + bound->calculatedResets, 0);

    // The same node is passed as both bounds, so one reset of the FOR reaches it twice: 1 from the
    // IF plus 2 makes 3. The body gets one from each statement, 2 in all.
    zqForExprImp forNode(1, var(u"i"), bound, bound, false, list({body}));
    forNode.Reset();
    forNode.ResetCalculated();
    EXPECT_EQ(bound->resets, 3);
    EXPECT_EQ(body->resets, 2);
    EXPECT_EQ(body->calculatedResets + bound->calculatedResets, 0);
}

}  // namespace
