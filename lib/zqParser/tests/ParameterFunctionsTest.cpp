// Tests of the built-ins over component parameters: parameter with its flags and password masking,
// parametername, parametertype and parentparameter.
#include <gtest/gtest.h>

#include <string>

#include "kestrel/Constants.h"
#include "kestrel/ExpressionContext.h"
#include "kestrel/StringValue.h"
#include "kestrelTestSupport/ComponentDoubles.h"
#include "kestrelTestSupport/DataDoubles.h"
#include "zqParser/AssignmentNodes.h"
#include "zqParser/ExpressionExceptions.h"
#include "zqParser/ExpressionList.h"
#include "zqParser/ExpressionVariableFactory.h"
#include "zqParser/FunctionFactory.h"
#include "zqParser/LiteralNodes.h"
#include "zqParser/Parameter.h"
#include "zqParser/ParameterCollection.h"
#include "zqParser/ReferenceNodes.h"
#include "zqParserTestSupport/TestNodes.h"
#include "zqParserTestSupport/VariableFixture.h"
#include "zqParserTestSupport/XylemObjects.h"

namespace {

using zqParserTest::parametersOf;
using zqParserTest::failureOf;
using zqParserTest::narrow;
using zqParserTest::NumberNode;
using Node = zqRefCount<zqValueExprImp>;

class ParameterFunctions : public zqParserTest::VariableFixture {
protected:
    // The component's own parameters are real ones: their values are evaluated (tokens replaced)
    // as a component reads them, and their type says which one is a password.
    ParameterFunctions() {
        declare(u"Plain", u"plain text", u"StringType");
        declare(u"Secret", u"hunter2", VLT_PasswordType);
        declare(u"EmptySecret", u"", u"passwordtype");
        declare(u"Name", u"resolved", u"StringType");
        // A token that nothing names stays in the evaluated value.
        declare(u"Token", u"$(Nowhere) left", u"StringType");
        declare(u"Stored", u"$(Name)", u"StringType");
        declare(u"Link", u"a link", VLT_LinkDataPropertyType);
        // The component itself (level -1) and its parent (level 0), of the protocol model.
        m_testContext->stack.emplace_back(zqParserTest::makeComponent("self"));
        m_testContext->stack.emplace_back(m_parent.get());
        declareIn(parametersOf(*m_parent), u"Up", u"parent text", u"StringType");
        declareIn(parametersOf(*m_parent), u"UpSecret", u"s3cret", VLT_PasswordType);
    }

    ~ParameterFunctions() override { m_parameters->_setContext(nullptr); }

    static void declareIn(CParameterCollection& parameters, const char16_t* name, const char16_t* value,
                          const char16_t* type) {
        auto* parameter = static_cast<CParameter*>(parameters.declare(name)->getAs(CParameter::Tag()));
        parameter->setType(type);
        parameter->setValue(value);
    }
    void declare(const char16_t* name, const char16_t* value, const char16_t* type) {
        declareIn(*m_parameters, name, value, type);
    }
    Node call(const char16_t* name, std::initializer_list<Node> arguments, int line = 7) {
        zqRefCount<zqBasicExpressionListImp> list = zqFunctionFactory::NewArgumentList();
        for (const Node& each : arguments) {
            list->Add(each);
        }
        return zqFunctionFactory::GetFunctionByName(name, line, *m_factory, list);
    }
    static Node text(const char16_t* value) { return makeRef<zqStringLiteralExprImp>(1, value, 0); }
    static Node number(double value) { return makeRef<NumberNode>(1, value); }
    std::string read(const Node& node) {
        try {
            return narrow(node->AsString(m_run).c_str());
        } catch (const kestrel::Exception& e) {
            return narrow(e.what());
        }
    }

    kestrel::Ptr<CParameterCollection> m_parameters{CParameterCollection::newInstance()};
    kestrel::Ptr<kestrel::iComponentInfo> m_parent = zqParserTest::makeComponent("parent");
    kestrel::ExpressionContext m_run{withParametersOf(), static_cast<kestrel::iDataRecord*>(nullptr), m_record.get(),
                                     nullptr, nullptr};

private:
    kestrel::iContext* withParametersOf() {
        m_testContext->parameters = m_parameters.get();
        m_parameters->_setContext(m_testContext.get());
        return m_testContext.get();
    }
};

TEST_F(ParameterFunctions, ParameterReadsByNameOrTheCurrentParameterAndHonoursItsFlags) {
    m_run.setCurrentParameter(u"Plain");
    struct Case {
        Node call;
        const char* result;
    };
    const Case cases[] = {
        {call(u"parameter", {text(u"Plain")}), "plain text"},
        {call(u"parameter", {}), "plain text"},
        {call(u"parameter", {text(u"")}), "plain text"},
        // Default flags 1: the resolved value, checked.
        {call(u"parameter", {text(u"Stored")}), "resolved"},
        {call(u"parameter", {text(u"Token")}),
         "the value of parameter 'Token' contained a global token '$(Nowhere) left'"},
        {call(u"parameter", {text(u"Token"), number(0)}), "$(Nowhere) left"},
        // Flags 2: the stored value, unchecked; 3: the stored value, checked.
        {call(u"parameter", {text(u"Stored"), number(2)}), "$(Name)"},
        {call(u"parameter", {text(u"Stored"), number(3)}), "the value of parameter 'Stored' contained a global token '$(Name)'"},
        {call(u"parameter", {text(u"Link")}), "the parameter 'Link' was of link type with value 'a link'"},
        {call(u"parameter", {text(u"Link"), number(0)}), "a link"},
        {call(u"parameter", {text(u"Missing")}, 9),
         "line 9, The expression was trying to access a parameter named 'Missing' but it was not defined on this "
         "component."},
        {call(u"parametertype", {text(u"Secret")}), "PasswordType"},
        {call(u"parametertype", {}), "StringType"},
        {call(u"parametername", {}), "Plain"},
    };
    for (const Case& c : cases) {
        const std::string result = read(c.call);
        // The global-token message ends with the protocol trace of the context.
        EXPECT_EQ(result.substr(0, std::string(c.result).size()), c.result);
    }
    EXPECT_THROW(call(u"parameter", {text(u"Token")})->AsValue(m_run), GlobalTokenInParamException);
    EXPECT_THROW(call(u"parameter", {text(u"Link")})->AsValue(m_run), LinkInParamException);
}

TEST_F(ParameterFunctions, APasswordIsMaskedWhateverTheFlags) {
    for (double flags : {0.0, 1.0, 2.0, 3.0}) {
        EXPECT_EQ(read(call(u"parameter", {text(u"Secret"), number(flags)})), "*****");
        EXPECT_EQ(read(call(u"parameter", {text(u"EmptySecret"), number(flags)})), "");
    }
    EXPECT_EQ(call(u"parameter", {text(u"Secret")})->AsValue(m_run).getClassTag(), kestrel::StringValue::Tag());
}

TEST_F(ParameterFunctions, TheNameRulesAndTheirMessages) {
    kestrel::ExpressionContext withoutParameters;
    withoutParameters.setCurrentParameter(u"Plain");
    EXPECT_EQ(failureOf([&] { call(u"parameter", {}, 3)->AsString(m_run); }),
              "line 3, The expression was trying to access the current parameter, but it was not defined.");
    EXPECT_EQ(failureOf([&] { call(u"parametertype", {}, 3)->AsString(m_run); }),
              "line 3, The expression was trying to access the current parameter, but it was not defined.");
    EXPECT_EQ(failureOf([&] { call(u"parameter", {})->AsString(withoutParameters); }), "Could not access parameters.");
    EXPECT_EQ(failureOf([&] { call(u"parametertype", {})->AsString(withoutParameters); }),
              "Could not access parameters.");
    EXPECT_EQ(narrow(call(u"parametername", {})->AsString(m_run).c_str()), "");

    EXPECT_TRUE(call(u"parameter", {text(u"plain")})->IsDefined(m_run));
    EXPECT_FALSE(call(u"parameter", {text(u"Missing")})->IsDefined(m_run));
    EXPECT_EQ(failureOf([&] {
                  makeRef<zqAssignExprImp>(1, call(u"parameter", {text(u"Plain")}, 5), number(1))->AsDouble(m_run);
              }),
              "line 5, Cannot assign a value to a parameter.");
}

TEST_F(ParameterFunctions, ParentParameterReadsAndWritesTheParentsParameter) {
    const Node up = call(u"parentparameter", {text(u"Up")});
    EXPECT_EQ(read(up), "parent text");
    EXPECT_TRUE(makeRef<zqIsDefinedExprImp>(1, up)->AsBool(m_run));
    EXPECT_FALSE(call(u"parentparameter", {text(u"Nowhere")})->IsDefined(m_run));

    makeRef<zqAssignExprImp>(1, up, text(u"changed"))->Evaluate(m_run);
    EXPECT_EQ(zqParserTest::describe(parametersOf(*m_parent), u"Up"), "StringValue[changed]");
    makeRef<zqAssignExprImp>(1, call(u"parentparameter", {text(u"New")}), number(2))->Evaluate(m_run);
    EXPECT_EQ(zqParserTest::describe(parametersOf(*m_parent), u"New"), "DoubleValue[2]");
}

TEST_F(ParameterFunctions, ParentParameterNeverReadsAPasswordInClearText) {
    const Node secret = call(u"parentparameter", {text(u"UpSecret")});
    EXPECT_EQ(read(secret), "*****");
    EXPECT_EQ(secret->AsValue(m_run).getClassTag(), kestrel::StringValue::Tag());
    kestrel::WideString shown;
    secret->AsValue(m_run).getString(shown);
    EXPECT_EQ(narrow(shown.c_str()), "*****");
    EXPECT_EQ(failureOf([&] { secret->AsEditableValue(m_run); }),
              "Direct property value modification is not supported for this type of expression.");

    // Assigning it to a property carries the property over, and still only the mask.
    makeRef<zqAssignExprImp>(1, makeRef<zqVariableExprImp>(1, m_factory->GetLocalVariable(u"copy")), secret)
        ->Evaluate(m_run);
    EXPECT_EQ(zqParserTest::describe(*m_record, u"copy"), "StringValue[*****]");

    // A write reaches the parent's parameter; an emptied password reads as the empty text.
    makeRef<zqAssignExprImp>(1, secret, text(u""))->Evaluate(m_run);
    EXPECT_EQ(zqParserTest::describe(parametersOf(*m_parent), u"UpSecret"), "StringValue[]");
    EXPECT_EQ(read(secret), "");
}

TEST_F(ParameterFunctions, ParentParameterWithoutAParent) {
    m_testContext->stack.pop_back();
    const Node orphan = call(u"parentparameter", {text(u"Up")});
    EXPECT_EQ(read(orphan), "ParentParameter function: component has no parent parameters");
    EXPECT_FALSE(orphan->IsDefined(m_run));

    zqExpressionVariableFactory noContext(nullptr);
    zqRefCount<zqBasicExpressionListImp> list = zqFunctionFactory::NewArgumentList();
    list->Add(text(u"Up"));
    const Node parsedAlone = zqFunctionFactory::GetFunctionByName(u"parentparameter", 1, noContext, list);
    EXPECT_FALSE(parsedAlone->IsDefined(m_run));
}

TEST_F(ParameterFunctions, ParameterCallsAreEnteredInThePropertyUseMap) {
    zqPropertyUseMap uses(31);
    m_factory->SetPropertyUseMap(&uses);
    const Node value = call(u"Parameter", {text(u"Plain")});
    const Node type = call(u"parametertype", {});
    call(u"parametername", {});
    call(u"parentparameter", {text(u"Up")});
    ASSERT_NE(uses.find(kestrel::WideString(u"parameter")), uses.end());
    EXPECT_EQ(uses.find(kestrel::WideString(u"parameter"))->getValue()[0], value.get());
    ASSERT_NE(uses.find(kestrel::WideString(u"parametertype")), uses.end());
    EXPECT_EQ(uses.getCount(), 2u);
}

}  // namespace
