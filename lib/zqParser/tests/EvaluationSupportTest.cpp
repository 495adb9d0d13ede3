// Tests of the undefined-property report, the data-record scope around statement lists, and the
// delivery of RETURN values.
#include "zqParser/EvaluationSupport.h"

#include <gtest/gtest.h>

#include <string>

#include "kestrel/ClassTag.h"
#include "kestrel/DoubleValue.h"
#include "kestrel/ExpressionContext.h"
#include "kestrelTestSupport/DataDoubles.h"
#include "zqParser/ExpressionExceptions.h"
#include "zqParser/ExpressionList.h"
#include "zqParser/ExpressionParser.h"
#include "zqParserTestSupport/TestNodes.h"
#include "zqParserTestSupport/Text.h"
#include "zqbaseclient/PropertyCollection.h"

namespace {

using zqParserTest::failureOf;
using zqParserTest::narrow;
using kestrel::test::ScopedClass;
using kestrel::test::TestNode;
using kestrel::test::TestRecord;
using zqParserTest::ActionNode;

// Only kind, name and line are filled in here; every other field keeps its default, so a test that
// needs a list name, an owner or the failed-calculation flag sets it on the returned object. In
// the reports below, kind 0 is a global property, 1 a data record property, 2 a local one and 3 a
// property of some other list.
zqExpressionUnboundException unbound(std::int32_t kind, const char16_t* name, std::uint32_t line) {
    zqExpressionUnboundException e;
    e.kind = kind;
    e.name = name;
    e.line = line;
    return e;
}

// The texts are compared whole, so prefix, spacing and punctuation all count. The two rows of kind
// 3 end in a space because no IS DEFINED expression follows their advice.
TEST(UndefinedPropertyReport, EachKindHasItsText) {
    struct Case {
        zqExpressionUnboundException unbound;
        const char* report;
        const char* why;
    };
    // With a list name set, the report says "a parameter named 'x'" and repeats that name in its
    // advice. The owner's kind and name together give "for node 'n1'".
    zqExpressionUnboundException otherNamed = unbound(3, u"x", 2);
    otherNamed.listName = u"parameter";
    otherNamed.qualifier = u"node";
    otherNamed.qualifierName = u"n1";
    zqExpressionUnboundException otherPlain = unbound(3, u"x", 0);
    otherPlain.qualifier = u"property";
    // Kind 1 as in the row for 'd', but the flag selects a different text altogether, one that
    // advises calculating the property beforehand.
    zqExpressionUnboundException calculable = unbound(1, u"p", 5);
    calculable.calculationFailed = true;
    // The same flag on kind 0 must change nothing: the expected text is the ordinary one for a
    // global property.
    zqExpressionUnboundException calculableGlobal = unbound(0, u"p", 0);
    calculableGlobal.calculationFailed = true;
    const Case cases[] = {
        {unbound(0, u"g", 3),
         "line 3, The expression was trying to access the value of a GLOBAL property 'g' but it is undefined. One "
         "solution is to edit the KestrelScript to test whether the property is defined before using it. This is done "
         "with the expression: @'g' IS DEFINED.",
         "global"},
        {unbound(1, u"d", 4),
         "line 4, The expression was trying to access the value of a data record property 'd' but it is undefined or "
         "could not be calculated. One solution is to edit the KestrelScript to test whether the property is defined "
         "before using it. This is done with the expression: %'d' IS DEFINED.",
         "data record"},
        {unbound(2, u"s", 0),
         "The expression was trying to access the value of a LOCAL property 's' but it is undefined. One solution is "
         "to edit the KestrelScript to test whether the property is defined before using it. This is done with the "
         "expression: #'s' IS DEFINED.",
         "script-local, line 0 without prefix"},
        {otherNamed,
         "line 2, The expression was trying to access the value of a parameter named 'x' for node 'n1' but it is "
         "undefined. One solution is to edit the KestrelScript to test whether the parameter is defined before using "
         "it. ",
         "other list with a name and an owner"},
        {otherPlain,
         "The expression was trying to access the value of a other property list property 'x' but it is undefined. "
         "One solution is to edit the KestrelScript to test whether the property is defined before using it. ",
         "other list without a name; an empty owner name is not shown"},
        {calculable,
         "line 5, The expression tried to calculate the property \"p\" but the calculation failed. One solution would "
         "be to pre-calculate this property using 'calculate' (which does not signal an error if the calculation "
         "fails) and then testing whether the property is defined before executing this expression.",
         "a calculable data-record property"},
        {calculableGlobal,
         "The expression was trying to access the value of a GLOBAL property 'p' but it is undefined. One solution is "
         "to edit the KestrelScript to test whether the property is defined before using it. This is done with the "
         "expression: @'p' IS DEFINED.",
         "only data-record properties are calculated"},
        {unbound(9, u"z", 0),
         "The expression was trying to access the value of a  but it is undefined. One solution is to edit the "
         "KestrelScript to test whether the property is defined before using it. This is done with the expression: "
         "z' IS DEFINED.",
         "an unknown kind names nothing"},
    };
    for (const Case& c : cases) {
        // The string starts out non-empty to show that composing replaces what it held; appended
        // text would leave "old text" in front and fail every row.
        kestrel::WideString report(u"old text");
        zqComposeUndefinedPropertyReport(c.unbound, report);
        EXPECT_EQ(narrow(report.c_str()), c.report) << c.why;
        // The exception builds its message from the same unbound read, so what() must agree with
        // the composed report word for word.
        const zqUndefinedPropertyException failure(c.unbound);
        EXPECT_EQ(narrow(failure.what()), c.report) << c.why;
    }
}

TEST(UndefinedPropertyReport, TheFailureKeepsItsTypeWhenRethrown) {
    // The call goes through a reference to the base class, which is how a handler of general
    // failures holds it. If rethrow threw a copy of the base part only, the derived type would be
    // lost and the expectation would fail.
    const zqUndefinedPropertyException original(unbound(0, u"g", 1));
    EXPECT_THROW(static_cast<const kestrel::Exception&>(original).rethrow(), zqUndefinedPropertyException);
}

// Each test gets a fresh fixture, and with it its own node and its own pairing of the data-record
// class tag with a function that makes a TestRecord.
class DataRecordScope : public ::testing::Test {
protected:
    ScopedClass m_recordClass{kestrel::ClassTag(kestrel::kDataRecordClassTag), [] {
                                  // The cast goes through iDataRecord first, which fixes the
                                  // inheritance path by which the Object pointer is reached.
                                  return static_cast<kestrel::Object*>(
                                      static_cast<kestrel::iDataRecord*>(TestRecord::make()));
                              }};
    kestrel::Ptr<TestNode> m_node = TestNode::make(u"root");
};

TEST_F(DataRecordScope, AListRunsAgainstARecordMadeAroundTheContextsNode) {
    kestrel::ExpressionContext context;
    // The context gets a node but no record and no property list, so whatever the statement sees
    // below was put there for the run.
    context.setNode(m_node.get());
    kestrel::iDataRecord* seenRecord = nullptr;
    kestrel::iPropertyCollection* seenList = nullptr;
    kestrel::Ptr<zqBasicExpressionListImp> list = zqBasicExpressionListImp::newInstance();
    // The statement stores what the context holds while the list is running; after evaluate
    // returns this can no longer be read from the context. The record pointer is later only
    // compared with null, not followed.
    list->Add(makeRef<ActionNode>(1, [&](kestrel::ExpressionContext& c) {
        seenRecord = c.getDataRecord();
        seenList = c.getPropertyList();
    }));
    list->evaluate(context, true);
    ASSERT_NE(seenRecord, nullptr);
    // This compares addresses: the statement worked on the node's own collection, not on a copy of
    // it.
    EXPECT_EQ(seenList, m_node->getProperties());
    EXPECT_EQ(context.getDataRecord(), nullptr) << "the context is restored";
    EXPECT_EQ(context.getPropertyList(), nullptr);
}

TEST_F(DataRecordScope, TheContextIsRestoredAfterAFailureToo) {
    kestrel::ExpressionContext context;
    context.setNode(m_node.get());
    kestrel::Ptr<zqBasicExpressionListImp> list = zqBasicExpressionListImp::newInstance();
    list->Add(zqParserTest::failing(1));
    // Passing true lets the statement's failure leave evaluate, so the context has to be put back
    // while the exception unwinds.
    EXPECT_THROW(list->evaluate(context, true), kestrel::Exception);
    EXPECT_EQ(context.getDataRecord(), nullptr);
}

TEST_F(DataRecordScope, ARecordThatAlreadyWrapsTheNodeIsLeftAlone) {
    kestrel::Ptr<TestRecord> record = TestRecord::make();
    // The record's root is the very node the context is given, so there is nothing to replace: the
    // same record must be seen during the run and after it.
    record->setRootNode(m_node.get());
    kestrel::ExpressionContext context;
    context.setDataRecord(record.get());
    context.setNode(m_node.get());
    kestrel::iDataRecord* seen = nullptr;
    kestrel::Ptr<zqBasicExpressionListImp> list = zqBasicExpressionListImp::newInstance();
    list->Add(makeRef<ActionNode>(1, [&](kestrel::ExpressionContext& c) { seen = c.getDataRecord(); }));
    list->evaluate(context, true);
    EXPECT_EQ(seen, record.get());
    EXPECT_EQ(context.getDataRecord(), record.get());
}

// Whether a scope would leave the context's list as it is, which a parsed script asks before it
// binds its variables to that list, answers what the scope then does.
TEST_F(DataRecordScope, AScopeKeepsTheContextsListExactlyWhenItSaysItWould) {
    kestrel::Ptr<TestNode> otherNode = TestNode::make(u"other");
    // A null recordRoot means that the context gets no record at all. The keeps field is the
    // expected answer of keepsPropertyList and the opposite of what isActive should report.
    struct Row {
        const char* why;
        TestNode* node;
        TestNode* recordRoot;
        bool keeps;
    };
    // The list is kept in two cases: without a node, or when the record's root is the context's
    // node. A missing record and a record of another node both lead to a replacement.
    const Row rows[] = {
        {"no node", nullptr, nullptr, true},
        {"a node and no record", m_node.get(), nullptr, false},
        {"a record of the node", m_node.get(), m_node.get(), true},
        {"a record of another node", m_node.get(), otherNode.get(), false},
    };
    for (const Row& row : rows) {
        // Declared before the context, so the record is destroyed after it and the pointer given
        // to the context stays valid for the whole pass.
        kestrel::Ptr<TestRecord> record;
        kestrel::ExpressionContext context;
        if (row.recordRoot != nullptr) {
            record = TestRecord::make();
            record->setRootNode(row.recordRoot);
            context.setDataRecord(record.get());
        }
        context.setNode(row.node);
        // The question has to be asked before the scope exists, because an active scope changes
        // the context that the answer depends on.
        EXPECT_EQ(TempDataRecord::keepsPropertyList(context), row.keeps) << row.why;
        kestrel::Ptr<zqBasicExpressionListImp> list = zqBasicExpressionListImp::newInstance();
        // Declared last, so the scope ends first, while the list and the context it was built from
        // are still alive.
        const TempDataRecord scope(*list, context);
        EXPECT_EQ(scope.isActive(), !row.keeps) << row.why;
    }
}

// The variables of a parsed script remember where they found their properties in the context's
// list; a run that puts a record of the context's node in place of that list reads the node's.
TEST_F(DataRecordScope, AParsedScriptOverANodeReadsTheNodesPropertiesWhateverItsVariablesRemember) {
    // The factor 10 shows where each variable was read. Record values x=1, y=2 give 12 and node
    // values x=3, y=4 give 34, while a mixture would give 14 or 32.
    kestrel::Ptr<zqExpressionListImp> script =
        zqExpressionParser::ParseExpression(kestrel::WideString(u"x * 10 + y"), nullptr);
    kestrel::Ptr<CPropertyCollection> record(CPropertyCollection::newInstance());
    record->define(u"x", 1.0, 0);
    record->define(u"y", 2.0, 0);
    // Enough properties that the record indexes its names, as records of a run over many do.
    for (int i = 0; i < 10; ++i) {
        kestrel::WideString name;
        name.format(u"f%d", i);
        record->define(name.c_str(), 0.0, 0);
    }
    // The first run has only the record's list, so the variables find x and y there and have
    // places to remember before the node comes into play.
    kestrel::ExpressionContext plain;
    plain.setPropertyList(record.get());
    EXPECT_EQ(script->getDouble(plain), 12.0);
    m_node->properties().add(u"x", kestrel::DoubleValue(3.0)).add(u"y", kestrel::DoubleValue(4.0));
    kestrel::ExpressionContext overNode;
    // The same list is set again, but the node without a data record makes the run put the node's
    // properties in its place. A variable that trusted its remembered place would still yield the
    // record's values.
    overNode.setPropertyList(record.get());
    overNode.setNode(m_node.get());
    EXPECT_EQ(script->getDouble(overNode), 34.0);
    // Going back to the first context shows that the run over the node left nothing behind that
    // misleads the variables.
    EXPECT_EQ(script->getDouble(plain), 12.0) << "the record's own again";
}

TEST(ReturnDelivery, TheReturnedExpressionGivesEachForm) {
    kestrel::ExpressionContext context;
    // One exception object serves all four reads, so delivering the value in one form must not use
    // up the returned expression. The number 2.0 counts as true and is written as "2", without
    // decimals.
    const zqReturnException returned(makeRef<zqParserTest::NumberNode>(1, 2.0));
    EXPECT_TRUE(zqReturnAsBool(returned, context));
    EXPECT_EQ(zqReturnAsDouble(returned, context), 2.0);
    EXPECT_EQ(narrow(zqReturnAsString(returned, context).c_str()), "2");
    EXPECT_EQ(zqReturnAsValue(returned, context).getDouble(), 2.0);
}

}  // namespace
