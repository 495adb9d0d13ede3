// Tests of statement lists and parsed scripts: the value of the last statement, running for effect,
// the statement check, and RETURN, BREAK and unbound reads reaching the top of a script.
#include "zqParser/ExpressionList.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "kestrel/ExpressionContext.h"
#include "kestrel/Ptr.h"
#include "kestrel/Value.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/ExceptionKinds.h"
#include "zqParser/ExpressionExceptions.h"
#include "zqParserTestSupport/TestNodes.h"
#include "zqParserTestSupport/Text.h"
#include "zqcore/Random.h"

namespace {

using zqParserTest::failureOf;
using zqParserTest::narrow;
using zqParserTest::ActionNode;
using zqParserTest::NumberNode;

// Statements are added in the order given, which is also the order they run in. The list shares
// the nodes by reference count, so a test that keeps its own handle can read the node's run
// counter afterwards.
kestrel::Ptr<zqExpressionListImp> script(std::initializer_list<zqRefCount<zqValueExprImp>> statements) {
    kestrel::Ptr<zqExpressionListImp> list = zqExpressionListImp::newInstance();
    for (const zqRefCount<zqValueExprImp>& statement : statements) {
        list->Add(statement);
    }
    return list;
}

// A statement with a value but no effect, which is just what the statement check objects to. The
// line number is what appears in the "line N, " prefix of that failure.
zqRefCount<zqValueExprImp> number(int line, double value) { return makeRef<NumberNode>(line, value); }

TEST(ExpressionList, TheValueIsTheLastStatementsAfterTheOthersRan) {
    auto first = makeRef<ActionNode>(1);
    kestrel::Ptr<zqExpressionListImp> list = script({first, number(2, 2.0), number(3, 3.0)});
    kestrel::ExpressionContext context;
    EXPECT_EQ(list->getDouble(context), 3.0);
    EXPECT_EQ(narrow(list->getString(context).c_str()), "3");
    EXPECT_TRUE(list->getBool(context));
    EXPECT_EQ(list->getValue(context).getDouble(), 3.0);
    // Each of the four reads above runs the whole list again, since a script does not store its
    // value; hence four runs of the first statement.
    EXPECT_EQ(first->runs, 4);
}

TEST(ExpressionList, AnEmptyListHasNoValueButRunsForEffect) {
    kestrel::Ptr<zqExpressionListImp> list = script({});
    kestrel::ExpressionContext context;
    // Every form of reading has its own message, so the failure tells which kind of value was
    // asked for.
    EXPECT_EQ(failureOf([&] { list->getBool(context); }), "Cannot evaluate a zero length expression list as a bool.");
    EXPECT_EQ(failureOf([&] { list->getDouble(context); }),
              "Cannot evaluate a zero length expression list as a number.");
    EXPECT_EQ(failureOf([&] { list->getString(context); }),
              "Cannot evaluate a zero length expression list as a string.");
    EXPECT_EQ(failureOf([&] { list->getValue(context); }), "Cannot evaluate a zero length expression list as a value.");
    EXPECT_EQ(failureOf([&] { list->getVariable(context); }),
              "Cannot evaluate a zero length expression list as a property.");
    // Neither running for effect nor the strict statement check needs a value, so both must finish
    // without a failure on an empty list.
    list->evaluate(context, true);
    list->doesSomethingCheck(true);
}

TEST(ExpressionList, AFailingStatementStopsTheRunOnlyWhenFailuresArePassedOn) {
    auto third = makeRef<ActionNode>(3);
    kestrel::Ptr<zqExpressionListImp> list = script({makeRef<ActionNode>(1), zqParserTest::failing(2), third});
    kestrel::ExpressionContext context;
    list->evaluate(context, false);
    EXPECT_EQ(third->runs, 1);
    EXPECT_EQ(failureOf([&] { list->evaluate(context, true); }), "line 2, boom");
    EXPECT_EQ(third->runs, 1);
}

TEST(ExpressionList, TheStatementCheckSkipsTheLastStatementUnlessAsked) {
    kestrel::Ptr<zqExpressionListImp> list = script({number(1, 1.0), number(2, 2.0), number(3, 3.0)});
    EXPECT_EQ(failureOf([&] { list->doesSomethingCheck(false); }), "line 1, Statement doesn't appear to do anything.");
    kestrel::Ptr<zqExpressionListImp> effects = script({makeRef<ActionNode>(1), number(2, 2.0)});
    effects->doesSomethingCheck(false);
    EXPECT_EQ(failureOf([&] { effects->doesSomethingCheck(true); }), "line 2, Statement doesn't appear to do anything.");
}

TEST(ExpressionList, AReturnInsideANestedListGivesTheScriptsValue) {
    // The inner list is of the basic type, not a whole script. Its RETURN must leave it as an
    // exception, pass through the block statement that ran it and be turned into a value only by
    // the outer script.
    kestrel::Ptr<zqBasicExpressionListImp> inner = zqBasicExpressionListImp::newInstance();
    inner->Add(zqParserTest::returning(2, number(2, 5.0)));
    inner->Add(number(3, 6.0));
    // The inner list is captured by value, so the node holds a reference of its own and the list
    // lives as long as the node does.
    auto block = makeRef<ActionNode>(1, [inner](kestrel::ExpressionContext& c) { inner->evaluate(c, true); });
    auto after = makeRef<ActionNode>(4);
    kestrel::Ptr<zqExpressionListImp> list = script({block, after, number(5, 7.0)});
    kestrel::ExpressionContext context;
    // The value 5 comes from the RETURN; neither the 6 that follows it in the inner list nor the 7
    // that ends the script is reached.
    EXPECT_EQ(list->getDouble(context), 5.0);
    EXPECT_EQ(narrow(list->getString(context).c_str()), "5");
    // A RETURN yields a value but no property to refer to, so the request for a variable gives
    // null and does not fail.
    EXPECT_EQ(list->getVariable(context), nullptr);
    EXPECT_EQ(after->runs, 0) << "RETURN ends the script";
}

TEST(ExpressionList, AReturnWithoutExpressionHasNoValue) {
    // A null expression stands for a bare RETURN. Reading a value then fails, and the 7 of the
    // next statement is not used instead, while running for effect simply ends.
    kestrel::Ptr<zqExpressionListImp> list = script({zqParserTest::returning(1, nullptr), number(2, 7.0)});
    kestrel::ExpressionContext context;
    EXPECT_EQ(failureOf([&] { list->getDouble(context); }), "Cannot evaluate a null return statement as a value!");
    list->evaluate(context, true);
}

TEST(ExpressionList, ReturnWhileRunningForEffectRunsTheReturnedExpression) {
    auto returned = makeRef<ActionNode>(1);
    kestrel::Ptr<zqExpressionListImp> list = script({zqParserTest::returning(1, returned)});
    kestrel::ExpressionContext context;
    // The RETURN reaches the top of the script, which runs the returned expression for its effect:
    // one run. In the second call the statement's own handling stops the RETURN first, so the
    // counter does not move.
    list->evaluate(context, true);
    EXPECT_EQ(returned->runs, 1);
    list->evaluate(context, false);
    EXPECT_EQ(returned->runs, 1) << "without passing failures the RETURN only ends its statement";
}

// With no loop around it, the BREAK travels to the top of the script and becomes an ordinary
// failure there, whether a value is read or the list is run for effect. The line is that of the
// BREAK itself.
TEST(ExpressionList, ABreakOutsideALoopFailsWithItsLine) {
    kestrel::Ptr<zqExpressionListImp> list = script({zqParserTest::breaking(4), number(5, 1.0)});
    kestrel::ExpressionContext context;
    EXPECT_EQ(failureOf([&] { list->getDouble(context); }), "line 4, Unexpected BREAK clause outside of a loop.");
    EXPECT_EQ(failureOf([&] { list->evaluate(context, true); }), "line 4, Unexpected BREAK clause outside of a loop.");
}

TEST(ExpressionList, AnUnboundReadBecomesTheUndefinedPropertyFailure) {
    // The statement throws the internal signal for an unbound read, and the script must turn it
    // into the failure type named in the check below. Node and signal carry different lines, 1 and
    // 9, which shows that the report uses the signal's.
    auto unbound = makeRef<ActionNode>(1, [](kestrel::ExpressionContext&) {
        zqExpressionUnboundException e;
        e.name = u"g";
        e.kind = zqExpressionVariableInterface::ExpressionLocal;
        e.line = 9;
        throw e;
    });
    kestrel::Ptr<zqExpressionListImp> list = script({unbound, number(2, 1.0)});
    kestrel::ExpressionContext context;
    EXPECT_EQ(failureOf<zqUndefinedPropertyException>([&] { list->getDouble(context); }),
              "line 9, The expression was trying to access the value of a LOCAL property 'g' but it is undefined. One "
              "solution is to edit the KestrelScript to test whether the property is defined before using it. This is "
              "done with the expression: #'g' IS DEFINED.");
}

TEST(ExpressionList, TheEndOfProcessingPassesThrough) {
    auto terminate = makeRef<ActionNode>(
        1, [](kestrel::ExpressionContext&) { throw zqExpressionTerminateException(kestrel::ComponentState(3), 2); });
    kestrel::Ptr<zqExpressionListImp> list = script({terminate, number(2, 1.0)});
    kestrel::ExpressionContext context;
    // The exception is caught by hand because its state and port have to be read. FAIL covers the
    // case where getDouble returns normally.
    try {
        list->getDouble(context);
        FAIL() << "not passed on";
    } catch (const zqExpressionTerminateException& e) {
        EXPECT_EQ(e.GetProcessState(), 3);
        EXPECT_EQ(e.GetPortIdentifier(), 2);
    }
}

TEST(ExpressionList, ListsCannotBeCloned) {
    kestrel::Ptr<zqExpressionListImp> list = script({number(1, 1.0)});
    // The message names the basic list class although the object is a script, as scripts share
    // that refusal.
    EXPECT_EQ(failureOf([&] { list->clone(); }), "Can't clone a zqBasicExpressionListImp");
}

TEST(ExpressionList, ElementsOutsideTheListFail) {
    kestrel::Ptr<zqExpressionListImp> list = script({number(1, 1.0), number(2, 2.0)});
    EXPECT_EQ(list->Element(0)->GetLineNum(), 1);
    EXPECT_EQ(list->Element(1)->GetLineNum(), 2);
    EXPECT_THROW(list->Element(2), kestrel::InvalidIndexException);
    // Indexes are 64 bits wide: one whose low 32 bits name an element is still outside the list,
    // and the failure names the index as the check always did.
    for (const std::uint64_t index : {std::uint64_t{2}, std::uint64_t{1} << 32, (std::uint64_t{1} << 32) + 1}) {
        // The expected text is built from the index cut to int, so for 2^32 the message speaks of
        // index 0 even though the full index was what failed the check.
        const std::string expected =
            narrow(kestrel::InvalidIndexException(static_cast<int>(index), 1).what());
        EXPECT_EQ(failureOf<kestrel::InvalidIndexException>([&] { list->Element(index); }), expected) << index;
    }
}


TEST(ExpressionList, AFreshScriptLendsItsOwnSeededGeneratorToTheContext) {
    // Script and context are both new on every call, so two equal draws mean that each script
    // starts its sequence from the same seed.
    auto drawOnce = [] {
        double draw = -1.0;
        kestrel::Ptr<zqExpressionListImp> list = script({makeRef<ActionNode>(
            1, [&draw](kestrel::ExpressionContext& c) { draw = c.getRandomDouble(); })});
        kestrel::ExpressionContext context;
        list->evaluate(context, true);
        return draw;
    };
    EXPECT_EQ(drawOnce(), drawOnce()) << "each fresh script seeds its generator with 3333";

    // The generator is declared before the context that holds a pointer to it, so it outlives that
    // context.
    zqRandom own(1);
    kestrel::ExpressionContext context(static_cast<kestrel::iContext*>(nullptr), static_cast<kestrel::iDataRecord*>(nullptr),
                                       nullptr, &own, nullptr);
    kestrel::Ptr<zqExpressionListImp> list = script({number(1, 1.0)});
    list->evaluate(context, true);
    // A second generator with seed 1 acts as the reference. The script drew nothing, so the
    // context's next number must be the first of that sequence; a generator swapped in by the
    // script would continue a different one.
    zqRandom same(1);
    EXPECT_EQ(context.getRandomDouble(), same.nextDouble(0.0, 1.0)) << "a context's own generator is kept";
}

}  // namespace

namespace {

// What a script draws through its context: the 32-bit generator's numbers, after an optional seed.
struct DrawingScript {
    // When this is false the seed field is ignored, and the script's numbers come from the default
    // seed 3333.
    bool seeds;
    std::int32_t seed;
    int draws;
};

// Runs one script that seeds and draws as the case says, and returns its numbers in order.
// Capturing by reference is enough here, because the script runs and is destroyed before the
// function's locals go away.
std::vector<double> runDrawing(const DrawingScript& c) {
    std::vector<double> drawn;
    kestrel::Ptr<zqExpressionListImp> list = script({makeRef<ActionNode>(1, [&](kestrel::ExpressionContext& context) {
        if (c.seeds) {
            context.seedRandom(c.seed);
        }
        for (int i = 0; i < c.draws; ++i) {
            drawn.push_back(context.getRandomDouble());
        }
    })});
    kestrel::ExpressionContext context;
    list->evaluate(context, true);
    // Seeding alone already makes the generator. Only a script that neither seeds nor draws leaves
    // it unmade, as in the case {false, 0, 0}.
    EXPECT_EQ(list->GetRandom()->isMade(), c.seeds || c.draws > 0) << "made only when the script uses it";
    return drawn;
}

TEST(ExpressionList, AScriptDrawsTheSequenceOfItsSeedAndMakesItsGeneratorsOnlyWhenItDraws) {
    // The cases cover no use at all, the default seed, a positive and a negative seed, and 3333
    // given explicitly, which must yield the same start as no seed.
    const DrawingScript cases[] = {{false, 0, 0}, {false, 0, 1}, {false, 0, 5}, {true, 12, 3}, {true, -12, 3}, {true, 3333, 2}};
    for (const DrawingScript& c : cases) {
        zqRandom reference(1);
        // Seeding again before the first draw replaces the 1 from the constructor, so the
        // reference starts exactly where the script's generator should.
        reference.seed(c.seeds ? c.seed : 3333);
        std::vector<double> expected;
        for (int i = 0; i < c.draws; ++i) {
            expected.push_back(reference.nextDouble(0.0, 1.0));
        }
        // The numbers are compared exactly, without a tolerance, since the same seed must produce
        // identical doubles. For a case with no draws both sides are empty.
        EXPECT_EQ(runDrawing(c), expected) << c.seeds << " " << c.seed << " " << c.draws;
    }
}

}  // namespace
