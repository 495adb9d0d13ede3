// Tests of the built-ins over the value classes of properties: defineproperty, getpropertytype and
// the lenient and strict type changes of changepropertytype and setpropertytype.
#include <gtest/gtest.h>

#include <string>

#include "kestrel/BooleanValue.h"
#include "kestrel/DoubleValue.h"
#include "kestrel/ExpressionContext.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/PropertyUtils.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/Value.h"
#include "zqParser/AssignmentNodes.h"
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
using Node = zqRefCount<zqValueExprImp>;

class PropertyTypeFunctions : public zqParserTest::VariableFixture {
protected:
    PropertyTypeFunctions() {
        m_record->define(u"text", u"abc", 0);
        m_record->define(u"numeric", u"2.5", 0);
        m_record->define(u"number", 2.5, 0);
        m_record->define(u"whole", static_cast<const kestrel::Value&>(kestrel::IntegerValue(3)), 0);
        m_record->define(u"truth", static_cast<const kestrel::Value&>(kestrel::BooleanValue(true)), 0);
        kestrel::Array<kestrel::WideString> texts;
        texts.add(kestrel::WideString(u"p"));
        kestrel::util::defineStringArrayValue(m_record.get(), u"texts", texts);
    }

    Node call(const char16_t* name, std::initializer_list<Node> arguments, int line = 7) {
        zqRefCount<zqBasicExpressionListImp> list = zqFunctionFactory::NewArgumentList();
        for (const Node& each : arguments) {
            list->Add(each);
        }
        return zqFunctionFactory::GetFunctionByName(name, line, *m_factory, list);
    }
    static Node text(const char16_t* value) { return makeRef<zqStringLiteralExprImp>(1, value, 0); }
    static Node number(double value) { return makeRef<zqParserTest::NumberNode>(1, value); }
    static Node truth(bool value) { return makeRef<zqBooleanLiteralExprImp>(1, value); }
    Node sigil(const char16_t* name) { return makeRef<zqVariableExprImp>(1, m_factory->GetLocalVariable(name)); }
    std::string shown(const Node& node) {
        try {
            return narrow(node->AsString(m_context).c_str());
        } catch (const kestrel::Exception& e) {
            return narrow(e.what());
        }
    }
    std::string changed(const char16_t* function, std::initializer_list<Node> arguments) {
        try {
            call(function, arguments)->Evaluate(m_context);
            return "";
        } catch (const kestrel::Exception& e) {
            return narrow(e.what());
        }
    }
};

TEST_F(PropertyTypeFunctions, GetPropertyTypeInEachMode) {
    struct Case {
        const char16_t* property;
        std::initializer_list<double> mode;  // empty: no mode argument
        const char* type;
    };
    const Case cases[] = {
        {u"text", {}, "String"},
        {u"number", {}, "Double"},
        {u"whole", {}, "Long"},
        {u"truth", {}, "Bool"},
        {u"texts", {}, "Veltrane.value.StringArrayValue"},
        {u"text", {0}, "String"},
        // A mode whose floor is 0 but which is true as a truth value gives the class tag.
        {u"text", {0.5}, "Veltrane.value.StringValue"},
        {u"number", {1}, "Veltrane.value.DoubleValue"},
        {u"number", {1.9}, "Veltrane.value.DoubleValue"},
        {u"texts", {2}, "StringArray"},
        {u"whole", {2}, "Integer"},
        // No such mode: the text of the node's previous evaluation, empty the first time.
        {u"text", {5}, ""},
        {u"text", {-1}, ""},
    };
    for (const Case& c : cases) {
        const Node node = c.mode.size() == 0 ? call(u"getpropertytype", {sigil(c.property)})
                                             : call(u"getpropertytype", {sigil(c.property), number(*c.mode.begin())});
        EXPECT_EQ(shown(node), c.type) << narrow(c.property);
    }
}

TEST_F(PropertyTypeFunctions, AnUnknownModeKeepsTheLastText) {
    const auto mode = makeRef<zqParserTest::NumberNode>(1, 1);
    const Node node = call(u"getpropertytype", {sigil(u"number"), mode});
    EXPECT_EQ(shown(node), "Veltrane.value.DoubleValue");
    mode->set(5);
    EXPECT_EQ(shown(node), "Veltrane.value.DoubleValue");
}

TEST_F(PropertyTypeFunctions, TheFunctionsRefuseWhatIsNoPropertyReference) {
    EXPECT_EQ(shown(call(u"getpropertytype", {text(u"text")}, 4)),
              "line 4, The parameter for the 'getpropertytype' function must be a property reference.");
    for (const char16_t* function : {u"changepropertytype", u"setpropertytype"}) {
        EXPECT_EQ(failureOf([&] { call(function, {text(u"text"), text(u"double")}, 4)->Evaluate(m_context); }),
                  "line 4, The first parameter of the 'changepropertytype' function must be a property reference.");
    }
}

TEST_F(PropertyTypeFunctions, StrictAndLenientTypeChanges) {
    struct Case {
        const char16_t* function;
        const char16_t* property;
        const char16_t* type;
        int lenient;  // -1: no third argument
        const char* failure;
        const char* after;
    };
    const Case cases[] = {
        {u"changepropertytype", u"numeric", u"double", -1, "", "DoubleValue[2.5]"},
        {u"setpropertytype", u"number", u"String", -1, "", "StringValue[2.5]"},
        {u"changepropertytype", u"whole", u"doublearray", -1, "", "DoubleArrayValue[3]"},
        {u"changepropertytype", u"text", u"nosuchtype", 1, "Did not recognize property type \"nosuchtype\"",
         "StringValue[abc]"},
        // A class that is no value is no property type either.
        {u"changepropertytype", u"text", u"Veltrane.test.RunComponent", 1,
         "Did not recognize property type \"Veltrane.test.RunComponent\"", "StringValue[abc]"},
        // A missing property is defined with the new class's initial content.
        {u"changepropertytype", u"missing", u"long", -1, "", "IntegerValue[0]"},
    };
    for (const Case& c : cases) {
        std::string failure =
            c.lenient < 0 ? changed(c.function, {sigil(c.property), text(c.type)})
                          : changed(c.function, {sigil(c.property), text(c.type), truth(c.lenient != 0)});
        EXPECT_EQ(failure, c.failure) << narrow(c.property);
        EXPECT_EQ(zqParserTest::describe(*m_record, c.property), c.after) << narrow(c.property);
    }
}

TEST_F(PropertyTypeFunctions, AFailedConversionChangesNothingUnlessLenient) {
    // A text that is no fingerprint does not convert to one.
    const char* refusal = "Cannot coerce string \"p\" to a bit fingerprint";
    EXPECT_EQ(changed(u"changepropertytype", {sigil(u"texts"), text(u"bitfingerprint")}), refusal);
    EXPECT_EQ(zqParserTest::describe(*m_record, u"texts"), "StringArrayValue[p]");
    EXPECT_EQ(changed(u"changepropertytype", {sigil(u"texts"), text(u"bitfingerprint"), truth(false)}), refusal);
    EXPECT_EQ(zqParserTest::describe(*m_record, u"texts"), "StringArrayValue[p]");

    EXPECT_EQ(changed(u"setpropertytype", {sigil(u"texts"), text(u"bitfingerprint"), truth(true)}), "");
    EXPECT_EQ(std::string(m_record->get(u"texts")->getValue().getClassTag().getName()),
              "Veltrane.value.BitFingerprintValue");
}

TEST_F(PropertyTypeFunctions, DefinePropertyMakesAFreshValueOfTheType) {
    const Node target = sigil(u"made");
    makeRef<zqAssignExprImp>(1, target, call(u"defineproperty", {text(u"stringarray")}))->Evaluate(m_context);
    EXPECT_EQ(zqParserTest::describe(*m_record, u"made"), "StringArrayValue[]");
    makeRef<zqAssignExprImp>(1, target, call(u"defineproperty", {text(u"double")}))->Evaluate(m_context);
    EXPECT_EQ(zqParserTest::describe(*m_record, u"made"), "DoubleValue[0]");

    // The value lives in the script-local property with the empty name.
    EXPECT_EQ(zqParserTest::describe(*m_context.getExpressionPropertyList(false), u""), "DoubleValue[0]");
    EXPECT_EQ(shown(call(u"defineproperty", {text(u"bool")})), "false");
    EXPECT_EQ(failureOf([&] { call(u"defineproperty", {text(u"nosuch")})->Evaluate(m_context); }),
              "Did not recognize property type \"nosuch\"");
    EXPECT_TRUE(call(u"defineproperty", {text(u"long")})->IsProperty());
}

}  // namespace
