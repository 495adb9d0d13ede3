// Tests of the built-ins that reach a property by a computed name or by position: property,
// localproperty, globalproperty, the ith... functions and the property counts.
#include <gtest/gtest.h>

#include <string>

#include "kestrel/ExpressionContext.h"
#include "kestrel/NullValue.h"
#include "kestrelCore/ExceptionKinds.h"
#include "kestrelTestSupport/DataDoubles.h"
#include "zqParser/AssignmentNodes.h"
#include "zqParser/ExpressionExceptions.h"
#include "zqParser/ExpressionList.h"
#include "zqParser/ExpressionVariableFactory.h"
#include "zqParser/FunctionFactory.h"
#include "zqParser/LiteralNodes.h"
#include "zqParser/ReferenceNodes.h"
#include "zqParserTestSupport/TestNodes.h"
#include "zqParserTestSupport/VariableFixture.h"

namespace {

using zqParserTest::failureOf;
using zqParserTest::narrow;
using zqParserTest::NumberNode;
using zqParserTest::TextNode;
using Node = zqRefCount<zqValueExprImp>;

class PropertyAccessFunctions : public zqParserTest::VariableFixture {
protected:
    PropertyAccessFunctions() { m_globals().add(u"g1", u"first").add(u"g2", u"second"); }

    Node call(const char16_t* name, std::initializer_list<Node> arguments, int line = 7) {
        zqRefCount<zqBasicExpressionListImp> list = zqFunctionFactory::NewArgumentList();
        for (const Node& each : arguments) {
            list->Add(each);
        }
        return zqFunctionFactory::GetFunctionByName(name, line, *m_factory, list);
    }
    static Node text(const char16_t* value) { return makeRef<zqStringLiteralExprImp>(1, value, 0); }
    static Node number(double value) { return makeRef<NumberNode>(1, value); }
    Node sigil(const char16_t* name) { return makeRef<zqVariableExprImp>(1, m_factory->GetLocalVariable(name)); }

    // An evaluation with the run context, so that the global list is reachable from it.
    // The run context hands its component parameters to the evaluation, so it needs some.
    kestrel::iContext* withParameters() {
        m_testContext->parameters = kestrel::test::TestCollection::makeOfParameters();
        return m_testContext.get();
    }

    kestrel::ExpressionContext m_run{withParameters(), static_cast<kestrel::iDataRecord*>(nullptr), m_record.get(),
                                     nullptr, nullptr};
    // An initialise or finalise script: no data record.
    kestrel::ExpressionContext m_noRecord;
};

TEST_F(PropertyAccessFunctions, AnAssignedPropertyIsSeenByTheSigilVariableOfItsName) {
    // %x read first (its variable now holds x's text), then property('x') := 5, then %x again. The
    // script also uses @x, whose variable comes first: every variable of the name forgets, not
    // only the first.
    m_factory->GetGlobalVariable(u"x");
    m_record->define(u"x", u"old", 0);
    const Node percentX = sigil(u"x");
    EXPECT_EQ(narrow(percentX->AsString(m_context).c_str()), "old");
    makeRef<zqAssignExprImp>(1, call(u"property", {text(u"x")}), number(5))->Evaluate(m_context);
    EXPECT_EQ(narrow(percentX->AsString(m_context).c_str()), "5");

    // A missing property is defined by the assignment.
    const Node percentY = sigil(u"y");
    makeRef<zqAssignExprImp>(1, call(u"property", {text(u"y")}), text(u"new"))->Evaluate(m_context);
    EXPECT_EQ(narrow(percentY->AsString(m_context).c_str()), "new");
    EXPECT_EQ(zqParserTest::describe(*m_record, u"y"), "StringValue[new]");
}

TEST_F(PropertyAccessFunctions, NamedReferencesReachTheirOwnList) {
    m_record->define(u"p", u"record", 0);
    m_context.getExpressionPropertyList(true)->define(u"p", u"local", 0);
    EXPECT_EQ(narrow(call(u"property", {text(u"P")})->AsString(m_context).c_str()), "record");
    EXPECT_EQ(narrow(call(u"localproperty", {text(u"p")})->AsString(m_context).c_str()), "local");
    EXPECT_EQ(narrow(call(u"globalproperty", {text(u"g2")})->AsString(m_context).c_str()), "second");
    EXPECT_EQ(call(u"globalproperty", {text(u"g1")})->AsValue(m_context).getSize(), 1u);

    // Without a data record, property and localproperty both refuse, naming the property.
    EXPECT_EQ(failureOf([&] { call(u"property", {text(u"x")})->AsString(m_noRecord); }),
              "Property 'x' is not valid in this context.");
    EXPECT_EQ(failureOf([&] { call(u"localproperty", {text(u"x")})->AsString(m_noRecord); }),
              "LocalProperty 'x' is not valid in this context.");
}

TEST_F(PropertyAccessFunctions, ALiteralNameIsReadOnceAComputedOneAtEveryUse) {
    m_record->define(u"a", u"A", 0);
    m_record->define(u"b", u"B", 0);
    const auto literal = makeRef<TextNode>(1, u"a");
    const auto computed = makeRef<zqParserTest::VariableNode>(1, m_factory->GetExprLocalVariable(u"n"));
    m_context.getExpressionPropertyList(true)->define(u"n", u"a", 0);
    const Node byLiteral = call(u"property", {literal});
    const Node byComputed = call(u"property", {computed});
    EXPECT_EQ(narrow(byLiteral->AsString(m_context).c_str()), "A");
    EXPECT_EQ(narrow(byComputed->AsString(m_context).c_str()), "A");
    m_context.getExpressionPropertyList(true)->define(u"n", u"b", 0);
    m_factory->GetExprLocalVariable(u"n")->Invalidate();
    EXPECT_EQ(narrow(byComputed->AsString(m_context).c_str()), "B");
}

TEST_F(PropertyAccessFunctions, ReferencesAnswerIsDefinedLikeSigilVariables) {
    m_record->define(u"set", 1.0, 0);
    m_record->define(u"null", static_cast<const kestrel::Value&>(kestrel::NullValue()), 0);
    struct Case {
        const char16_t* function;
        Node argument;
        bool defined;
    };
    const Case cases[] = {
        {u"property", text(u"set"), true},     {u"property", text(u"null"), false},
        {u"property", text(u"nosuch"), false}, {u"ithproperty", number(1), true},
        {u"ithproperty", number(2), false},    {u"globalproperty", text(u"g1"), true},
    };
    for (const Case& c : cases) {
        const Node node = makeRef<zqIsDefinedExprImp>(1, call(c.function, {c.argument}));
        EXPECT_EQ(node->AsBool(m_run), c.defined) << narrow(c.function);
    }
}

TEST_F(PropertyAccessFunctions, PositionsCountFromOneAndTheirWholePartsDiffer) {
    m_record->define(u"first", u"1st", 0);
    m_record->define(u"second", u"2nd", 0);
    struct Case {
        const char16_t* function;
        double position;
        const char* result;
    };
    const Case cases[] = {
        {u"ithproperty", 1, "1st"},
        {u"ithproperty", 1.9, "1st"},
        {u"ithproperty", 0.5, "1st"},
        {u"ithproperty", 2, "2nd"},
        {u"ithproperty", 3, "An invalid index value (2) has been detected; legal values are between 0 and 1"},
        {u"ithproperty", -1, "An invalid index value (-2) has been detected; legal values are between 0 and 1"},
        {u"ithpropertyname", 0.5, "first"},
        {u"ithpropertyname", 2.7, "second"},
        {u"ithpropertyname", 3, "An invalid index value (2) has been detected; legal values are between 0 and 1"},
        {u"ithglobalproperty", 2, "second"},
        {u"ithglobalproperty", 0.5, "An invalid index value (-1) has been detected; legal values are between 0 and 1"},
        {u"ithglobalpropertyname", 1.5, "g1"},
        {u"ithglobalpropertyname", 0.5, "An invalid index value (-1) has been detected; legal values are between 0 and 1"},
    };
    for (const Case& c : cases) {
        std::string result;
        try {
            result = narrow(call(c.function, {number(c.position)})->AsString(m_run).c_str());
        } catch (const kestrel::Exception& e) {
            result = narrow(e.what());
        }
        EXPECT_EQ(result, c.result) << narrow(c.function) << " " << c.position;
    }
}

TEST_F(PropertyAccessFunctions, APositionalReferenceCanBeAssigned) {
    m_record->define(u"first", 1.0, 0);
    const Node percentFirst = sigil(u"first");
    EXPECT_EQ(percentFirst->AsDouble(m_context), 1.0);
    makeRef<zqAssignExprImp>(1, call(u"ithproperty", {number(1)}), number(9))->Evaluate(m_context);
    EXPECT_EQ(percentFirst->AsDouble(m_context), 9.0);
}

TEST_F(PropertyAccessFunctions, CountsAndTheMessagesWithoutAList) {
    EXPECT_EQ(call(u"numproperties", {})->AsDouble(m_context), 0.0);
    m_record->define(u"a", 1.0, 0);
    EXPECT_EQ(call(u"numproperties", {})->AsDouble(m_context), 1.0);
    EXPECT_EQ(call(u"numglobalproperties", {})->AsDouble(m_run), 2.0);

    // m_noRecord has neither a data record nor a run context, so no global list either.
    const std::pair<Node, const char*> refusals[] = {
        {call(u"numproperties", {}), "numproperties: No property list is available."},
        {call(u"numglobalproperties", {}), "numglobalproperties: No global property list is available."},
        {call(u"ithpropertyname", {number(1)}), "ithpropertyname: No propertylist is available."},
        {call(u"ithglobalpropertyname", {number(1)}), "ithglobalpropertyname: No global propertylist is available."},
        {call(u"ithproperty", {number(1)}, 4), "line 4, ithproperty: No property list is available."},
        {call(u"ithglobalproperty", {number(1)}, 4), "line 4, ithglobalproperty: No property list is available."},
    };
    for (const auto& [node, message] : refusals) {
        EXPECT_EQ(failureOf([&] { node->AsString(m_noRecord); }), message);
    }
    // Without a list a positional reference names no variable: IS DEFINED says so.
    EXPECT_EQ(failureOf([&] { call(u"ithproperty", {number(1)}, 5)->IsDefined(m_noRecord); }),
              "line 5, A property name must be on the left side of IS DEFINED.");
}

TEST_F(PropertyAccessFunctions, AnUnboundReadCarriesTheCallsLine) {
    const Node node = call(u"property", {text(u"missing")}, 12);
    try {
        node->AsString(m_context);
        FAIL() << "nothing thrown";
    } catch (const zqExpressionUnboundException& unbound) {
        EXPECT_EQ(unbound.line, 12u);
        EXPECT_EQ(narrow(unbound.name.c_str()), "missing");
    }
}

TEST_F(PropertyAccessFunctions, NamedCallsAreEnteredInThePropertyUseMap) {
    zqPropertyUseMap uses(31);
    m_factory->SetPropertyUseMap(&uses);
    const Node first = call(u"property", {text(u"a")});
    const Node second = call(u"Property", {text(u"b")});
    const Node global = call(u"globalproperty", {text(u"g1")});
    const Node positional = call(u"ithproperty", {number(1)});
    const auto found = uses.find(kestrel::WideString(u"PROPERTY"));
    ASSERT_NE(found, uses.end());
    ASSERT_EQ(found->getValue().getSize(), 2u);
    EXPECT_EQ(found->getValue()[0], first.get());
    EXPECT_EQ(found->getValue()[1], second.get());
    EXPECT_EQ(narrow(first->GetName()), "property");
    EXPECT_NE(uses.find(kestrel::WideString(u"globalproperty")), uses.end());
    EXPECT_EQ(uses.getCount(), 2u);
    EXPECT_EQ(positional->GetName(), nullptr);
}

}  // namespace
