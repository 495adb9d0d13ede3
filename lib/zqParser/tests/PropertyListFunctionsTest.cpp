// Tests of the property-list editing built-ins: the orders that keep, reorder and the pattern
// functions leave, renaming and removing, the script variables that must forget what they found,
// splitting and joining texts, listing names, and the messages of each function.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestrel/Array.h"
#include "kestrel/ExpressionContext.h"
#include "kestrel/PropertyUtils.h"
#include "kestrel/Value.h"
#include "kestrelTestSupport/DataDoubles.h"
#include "zqParser/ExpressionExceptions.h"
#include "zqParser/ExpressionList.h"
#include "zqParser/FunctionFactory.h"
#include "zqParser/LiteralNodes.h"
#include "zqParser/ReferenceNodes.h"
#include "zqParserTestSupport/VariableFixture.h"
#include "zqbaseclient/PropertyCollection.h"

namespace {

using Node = zqRefCount<zqValueExprImp>;
using zqParserTest::describe;
using zqParserTest::failureOf;
using zqParserTest::narrow;

// The node of the global properties, whose list is a real property collection, so that the global
// functions can rename on it.
class GlobalsNode final : public kestrel::test::TestNode {
    KESTREL_CLASS(GlobalsNode, kestrel::kNoPool)

    static GlobalsNode* make() { return newInstance(); }

    kestrel::iPropertyCollection* getProperties() override { return list.get(); }
    const kestrel::iPropertyCollection* getProperties() const override { return list.get(); }

    kestrel::Ptr<CPropertyCollection> list = CPropertyCollection::newInstance();

private:
    GlobalsNode() = default;
    GlobalsNode(const GlobalsNode&) = default;
    ~GlobalsNode() override = default;
};

}  // namespace

KESTREL_DEFINE_CLASS(GlobalsNode, "Veltrane.test.zqParser.GlobalsNode", kestrel::test::TestNode)

namespace {

class PropertyListFunctions : public zqParserTest::VariableFixture {
protected:
    PropertyListFunctions() {
        m_testContext->parameters = kestrel::test::TestCollection::make();
        m_root->appendChild(m_globalsNode);
        m_testContext->globalData = m_root.get();
        m_runContext = std::make_unique<kestrel::ExpressionContext>(
            m_testContext.get(), static_cast<kestrel::iDataRecord*>(nullptr), m_record.get(), nullptr, nullptr);
        fill(*m_record, {u"A", u"B", u"C"});
        fill(*globals(), {u"G1", u"G2"});
    }

    CPropertyCollection* globals() { return m_globalsNode->list.get(); }

    // The names given, with the values 1, 2, 3, ...
    static void fill(CPropertyCollection& list, std::vector<const char16_t*> names) {
        list.removeAll();
        double value = 1.0;
        for (const char16_t* name : names) {
            list.define(name, value++, 0);
        }
    }
    static std::string names(const kestrel::iPropertyCollection& list) {
        std::string joined;
        for (std::uint32_t i = 0; i < list.getSize(); ++i) {
            joined += (i > 0 ? "," : "") + narrow(list.get(i)->getName());
        }
        return joined;
    }

    Node text(const char16_t* value) { return makeRef<zqStringLiteralExprImp>(1, value, 0); }
    Node ref(const char16_t* name) { return makeRef<zqVariableExprImp>(1, m_factory->GetLocalVariable(name)); }
    Node global(const char16_t* name) { return makeRef<zqVariableExprImp>(1, m_factory->GetGlobalVariable(name)); }
    Node call(const char16_t* function, const std::vector<Node>& arguments, int line = 1) {
        zqRefCount<zqBasicExpressionListImp> list = zqFunctionFactory::NewArgumentList();
        for (const Node& argument : arguments) {
            list->Add(argument);
        }
        return zqFunctionFactory::GetFunctionByName(function, line, *m_factory, list);
    }
    void run(const char16_t* function, const std::vector<Node>& arguments) {
        const Node node = call(function, arguments);
        node->DoesSomethingCheck();
        node->Evaluate(*m_runContext);
    }
    std::string listed(const char16_t* function, const char16_t* pattern) {
        const Node node = call(function, {text(pattern)});
        m_record->define(u"shown", node->AsValue(*m_runContext), 0);
        const std::string shown = describe(*m_record, u"shown");
        m_record->remove(u"shown");
        return shown;
    }

    kestrel::Ptr<kestrel::test::TestNode> m_root = kestrel::test::TestNode::make(u"root");
    GlobalsNode* m_globalsNode = GlobalsNode::make();
    std::unique_ptr<kestrel::ExpressionContext> m_runContext;
};

TEST_F(PropertyListFunctions, EditsLeaveTheseOrders) {
    kestrel::Array<kestrel::WideString> withEmpty;
    withEmpty.add(kestrel::WideString(u"B"));
    withEmpty.add(kestrel::WideString(u""));
    struct Case {
        const char16_t* function;
        std::vector<Node> arguments;
        const char* expected;
        // The record also holds "list", an array naming B and nothing.
        bool withList = false;
    };
    const Case cases[] = {
        {u"keep", {text(u"B"), text(u"A")}, "B,A"},
        {u"keep", {text(u"C"), text(u"X")}, "C"},
        {u"keep", {text(u"b")}, "B"},
        {u"keep", {text(u"")}, ""},
        {u"keep", {ref(u"list")}, "B", true},
        {u"reorder", {text(u"C"), text(u"New")}, "C,New,A,B"},
        {u"reorder", {text(u"B")}, "B,A,C"},
        {u"reorder", {text(u"")}, "A,B,C"},
        {u"rkeep", {text(u"[ab]")}, "A,B"},
        {u"rkeep", {text(u"z")}, ""},
        {u"rremove", {text(u"^a")}, "B,C"},
        {u"rremove", {text(u".")}, ""},
        {u"remove", {text(u"a")}, "B,C"},
        {u"remove", {text(u"nosuch"), text(u"")}, "A,B,C"},
        {u"remove", {ref(u"list")}, "A,C,list", true},
        {u"remove", {text(u"A"), text(u"C")}, "B"},
        {u"removeall", {}, ""},
        {u"rename", {text(u"A"), text(u"A")}, "A,B,C"},
        {u"rename", {text(u"A"), text(u"a")}, "a,B,C"},
        {u"rename", {text(u"a"), text(u"A")}, "A,B,C"},
        {u"rename", {text(u"A"), text(u"B")}, "B,C"},
        {u"rename", {text(u"Nosuch"), text(u"B")}, "A,B,C"},
    };
    for (const Case& each : cases) {
        fill(*m_record, {u"A", u"B", u"C"});
        if (each.withList) {
            kestrel::util::defineStringArrayValue(m_record.get(), u"list", withEmpty);
        }
        // The list was refilled behind the variables' backs.
        const zqRefCount<zqVariableArray> variables = m_factory->GetVariables();
        for (std::uint32_t i = 0; i < variables->getSize(); ++i) {
            (*variables)[i]->Invalidate();
        }
        run(each.function, each.arguments);
        EXPECT_EQ(names(*m_record), each.expected) << narrow(each.function);
    }
}

TEST_F(PropertyListFunctions, RenameOntoAnotherReplacesIt) {
    run(u"rename", {text(u"A"), text(u"C")});
    EXPECT_EQ(describe(*m_record, u"C"), "DoubleValue[1]");
    run(u"renameglobal", {text(u"G1"), text(u"G2")});
    EXPECT_EQ(names(*globals()), "G2");
    EXPECT_EQ(describe(*globals(), u"G2"), "DoubleValue[1]");
    run(u"removeglobal", {text(u"g2")});
    EXPECT_EQ(names(*globals()), "");
    // The collection's own refusals pass through unchanged.
    EXPECT_EQ(failureOf([&] { run(u"rename", {text(u"B"), text(u"")}); }),
              "Source property B cannot be renamed to empty text");
}

// A variable that found a property must not keep it once an edit removed or renamed it: it looks
// again, and a read of the removed property is an unbound read, not a read of freed memory.
TEST_F(PropertyListFunctions, VariablesForgetEditedProperties) {
    const auto b = m_factory->GetLocalVariable(u"B");
    EXPECT_EQ(b->GetDouble(*m_runContext), 2.0);
    run(u"remove", {text(u"B")});
    EXPECT_THROW(b->GetDouble(*m_runContext), zqExpressionUnboundException);

    const auto a = m_factory->GetLocalVariable(u"A");
    EXPECT_EQ(a->GetDouble(*m_runContext), 1.0);
    run(u"rename", {text(u"A"), text(u"Z")});
    EXPECT_THROW(a->GetDouble(*m_runContext), zqExpressionUnboundException);

    const auto g = m_factory->GetGlobalVariable(u"G1");
    EXPECT_EQ(g->GetDouble(*m_runContext), 1.0);
    run(u"renameglobal", {text(u"G1"), text(u"H")});
    EXPECT_THROW(g->GetDouble(*m_runContext), zqExpressionUnboundException);

    // The second argument reads a property that the first removed.
    const auto c = m_factory->GetLocalVariable(u"C");
    EXPECT_EQ(c->GetDouble(*m_runContext), 3.0);
    EXPECT_EQ(failureOf([&] { call(u"remove", {text(u"C"), ref(u"C")}, 6)->Evaluate(*m_runContext); }),
              "line 6, Unbound exception, could not get value for property 'C'. Check to make sure you are using "
              "something like REMOVE('A', 'B') instead of REMOVE(A, B).");

    // An array property that names itself among the properties to remove.
    kestrel::Array<kestrel::WideString> items;
    items.add(kestrel::WideString(u"self"));
    items.add(kestrel::WideString(u"Z"));
    kestrel::util::defineStringArrayValue(m_record.get(), u"self", items);
    run(u"remove", {ref(u"self")});
    EXPECT_EQ(names(*m_record), "");
}

// reorder makes the missing properties and moves the others: the variables look again, so they
// see the new property and the new position.
TEST_F(PropertyListFunctions, ReorderedPropertiesAreFoundAgain) {
    const auto late = m_factory->GetLocalVariable(u"Late");
    const auto c = m_factory->GetLocalVariable(u"C");
    EXPECT_EQ(late->GetProperty(*m_runContext), nullptr);
    EXPECT_EQ(c->GetPropertyListIndex(*m_runContext), 2);
    run(u"reorder", {text(u"C"), text(u"Late")});
    EXPECT_EQ(names(*m_record), "C,Late,A,B");
    EXPECT_NE(late->GetProperty(*m_runContext), nullptr);
    EXPECT_EQ(c->GetPropertyListIndex(*m_runContext), 0);
}

TEST_F(PropertyListFunctions, ExpandAndContractTextProperties) {
    m_record->define(u"x", u"a,b", 0);
    run(u"expand", {text(u","), ref(u"x"), ref(u"missing")});
    EXPECT_EQ(describe(*m_record, u"x"), "StringArrayValue[a,b]");
    EXPECT_EQ(describe(*m_record, u"missing"), "(missing)");
    run(u"contract", {text(u"-"), ref(u"x")});
    EXPECT_EQ(describe(*m_record, u"x"), "StringValue[a-b]");
    EXPECT_EQ(failureOf([&] { call(u"expand", {text(u","), text(u"x")}, 8)->Evaluate(*m_runContext); }),
              "line 8, The second and subsequent parameters to the 'expand' function must be property references.");
    EXPECT_EQ(failureOf([&] { call(u"contract", {text(u","), text(u"x")}, 8)->Evaluate(*m_runContext); }),
              "line 8, The second and subsequent parameters to the 'contract' function must be property "
              "references.");
}

TEST_F(PropertyListFunctions, NamesMatchingAPatternAreOnlyAValue) {
    fill(*m_record, {u"Name", u"Number", u"x"});
    EXPECT_EQ(listed(u"rpropertynames", u"^N"), "StringArrayValue[Name,Number]");
    EXPECT_EQ(listed(u"rpropertynames", u"^z"), "StringArrayValue[]");
    EXPECT_EQ(listed(u"rglobalpropertynames", u"2$"), "StringArrayValue[G2]");

    for (const char16_t* function : {u"rpropertynames", u"rglobalpropertynames"}) {
        const Node node = call(function, {text(u"x")}, 2);
        const std::string prefix = "Cannot evaluate the " + narrow(function) + "() function as a ";
        EXPECT_TRUE(node->IsValue());
        EXPECT_EQ(failureOf([&] { node->AsDouble(*m_runContext); }), prefix + "number");
        EXPECT_EQ(failureOf([&] { node->AsString(*m_runContext); }), prefix + "string");
        EXPECT_EQ(failureOf([&] { node->AsBool(*m_runContext); }), prefix + "boolean");
        EXPECT_EQ(failureOf([&] { node->Evaluate(*m_runContext); }), prefix + "void");
        EXPECT_EQ(failureOf([&] { node->DoesSomethingCheck(); }), "line 2, Statement doesn't appear to do anything.");
    }
}

// Patterns go through the regular-expression service: letter case ignored, its refusals and its
// limit on the work of one search passed on unchanged.
TEST_F(PropertyListFunctions, PatternsAreTheRegularExpressionServices) {
    EXPECT_EQ(failureOf([&] { run(u"rkeep", {text(u"(")}); }).rfind("Invalid regular expression \"(\": ", 0), 0u);
    EXPECT_EQ(names(*m_record), "A,B,C");

    const std::u16string runaway = std::u16string(5000, u'a') + u"b";
    m_record->define(runaway.c_str(), 1.0, 0);
    const std::string failure = failureOf([&] { listed(u"rpropertynames", u"(a+)+$"); });
    EXPECT_EQ(failure.rfind("The regular expression \"(a+)+$\" needs too much work to search this text (", 0), 0u)
        << failure;
}

TEST_F(PropertyListFunctions, MissingListsAreNamedByEachFunction) {
    kestrel::ExpressionContext noData;
    struct Case {
        const char16_t* function;
        std::vector<Node> arguments;
        const char* message;
    };
    const Case cases[] = {
        {u"keep", {text(u"A")}, "keep: No data is available."},
        {u"rkeep", {text(u"A")}, "rkeep: No data is available."},
        {u"remove", {text(u"A")}, "remove: No data is available."},
        {u"removeglobal", {text(u"A")}, "remove: Global data is not available."},
        {u"rremove", {text(u"A")}, "rremove: No data is available."},
        {u"removeall", {}, "removeall: No data is available."},
        {u"rename", {text(u"A"), text(u"B")}, "rename: No data is available."},
        {u"renameglobal", {text(u"A"), text(u"B")}, "rename: No data is available."},
        {u"reorder", {text(u"A")}, "reorder: No data available."},
    };
    for (const Case& each : cases) {
        EXPECT_EQ(failureOf([&] { call(each.function, each.arguments)->Evaluate(noData); }), each.message)
            << narrow(each.function);
    }
    EXPECT_EQ(failureOf([&] { call(u"rpropertynames", {text(u"A")})->AsValue(noData); }),
              "rpropertynames: No data to get property names from.");
    EXPECT_EQ(failureOf([&] { call(u"rglobalpropertynames", {text(u"A")})->AsValue(noData); }),
              "rglobalpropertynames: No data to get property names from.");
}

// A name written without quotes reads an unbound property: the functions that take names say so.
TEST_F(PropertyListFunctions, UnquotedNamesAreExplained) {
    struct Case {
        const char16_t* function;
        std::vector<Node> arguments;
        const char* message;
    };
    const char* hint = " Check to make sure you are using something like ";
    const std::string unbound = "line 4, Unbound exception, could not get value for property 'Zed'.";
    const Case cases[] = {
        {u"keep", {text(u"A"), ref(u"Zed")}, "KEEP"},
        {u"remove", {ref(u"Zed")}, "REMOVE"},
        {u"rename", {ref(u"Zed"), text(u"B")}, "RENAME"},
        {u"reorder", {ref(u"Zed")}, "REORDER"},
    };
    for (const Case& each : cases) {
        const std::string name = each.message;
        EXPECT_EQ(failureOf([&] { call(each.function, each.arguments, 4)->Evaluate(*m_runContext); }),
                  unbound + hint + name + "('A', 'B') instead of " + name + "(A, B).");
    }
    for (const char16_t* function : {u"removeglobal", u"renameglobal"}) {
        std::vector<Node> arguments{global(u"Zed")};
        if (narrow(function) == "renameglobal") {
            arguments.push_back(text(u"B"));
        }
        EXPECT_EQ(failureOf([&] { call(function, arguments, 4)->Evaluate(*m_runContext); }), unbound + " ");
    }
    EXPECT_THROW(call(u"rkeep", {ref(u"Zed")})->Evaluate(*m_runContext), zqExpressionUnboundException);
    EXPECT_EQ(names(*m_record), "A,B,C");
}

}  // namespace
