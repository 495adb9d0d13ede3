// Tests of the nodes that name a property: references to script variables, indexing, and
// IS DEFINED.
#include "zqParser/ReferenceNodes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "kestrel/ExpressionContext.h"
#include "kestrel/NullValue.h"
#include "kestrel/PropertyUtils.h"
#include "kestrel/Value.h"
#include "zqParser/ExpressionExceptions.h"
#include "zqParser/LiteralNodes.h"
#include "zqParserTestSupport/VariableFixture.h"

namespace {

using zqParserTest::failureOf;
using zqParserTest::narrow;

// A property node that names no variable, as a property function that found none.
class NoVariableNode final : public zqPropertyExprImp {
public:
    explicit NoVariableNode(int line) : zqPropertyExprImp(line) {}
    bool IsProperty() const override { return true; }
    void Reset() override {}
    const kestrel::WideString& AsString(kestrel::ExpressionContext&) override { throw kestrel::Exception(u"unused"); }
    bool AsBool(kestrel::ExpressionContext&) override { return false; }
    double AsDouble(kestrel::ExpressionContext&) override { return 0.0; }
    void Evaluate(kestrel::ExpressionContext&) override {}
};

class ReferenceNodes : public zqParserTest::VariableFixture {
protected:
    zqRefCount<zqValueExprImp> reference(const char16_t* name, int line = 1) {
        return makeRef<zqVariableExprImp>(line, m_factory->GetLocalVariable(name));
    }
    zqRefCount<zqValueExprImp> number(double value, int line = 1) {
        std::u16string token;
        for (char c : std::to_string(value)) {
            token += static_cast<char16_t>(c);
        }
        return makeRef<zqNumberLiteralExprImp>(line, token.c_str());
    }
    zqRefCount<zqIndexExprImp> index(zqRefCount<zqValueExprImp> indexed, std::initializer_list<double> at,
                                     int line = 1) {
        kestrel::Array<zqRefCount<zqValueExprImp>> indices;
        for (double i : at) {
            indices.add(number(i, line));
        }
        return makeRef<zqIndexExprImp>(line, std::move(indexed), indices);
    }
    void defineTexts() {
        kestrel::Array<kestrel::WideString> texts;
        texts.add(kestrel::WideString(u"one"));
        texts.add(kestrel::WideString(u"2"));
        texts.add(kestrel::WideString(u"three"));
        kestrel::util::defineStringArrayValue(m_record.get(), u"a", texts);
    }
};

TEST_F(ReferenceNodes, AReferenceReadsItsVariableInEveryForm) {
    m_record->define(u"p", 5.0, 0);
    const auto node = reference(u"p");
    EXPECT_EQ(narrow(node->AsString(m_context).c_str()), "5");
    EXPECT_EQ(node->AsDouble(m_context), 5.0);
    EXPECT_TRUE(node->AsBool(m_context));
    EXPECT_EQ(node->AsValue(m_context).getDouble(), 5.0);
    EXPECT_EQ(node->GetVariable(m_context), m_factory->GetLocalVariable(u"p"));
    EXPECT_TRUE(node->IsProperty() && node->IsRawProperty() && node->IsValue() && node->CanBeEditableValue());
    EXPECT_FALSE(node->IsLiteral());
}

TEST_F(ReferenceNodes, AnUnboundReadCarriesTheReferencesLine) {
    const auto node = reference(u"missing", 12);
    const std::function<void()> reads[] = {
        [&] { node->AsString(m_context); },
        [&] { node->AsBool(m_context); },
        [&] { node->AsDouble(m_context); },
        [&] { node->AsValue(m_context); },
    };
    for (const auto& read : reads) {
        try {
            read();
            ADD_FAILURE() << "the read of a missing property passed";
        } catch (const zqExpressionUnboundException& unbound) {
            EXPECT_EQ(unbound.line, 12u);
            EXPECT_EQ(narrow(unbound.name.c_str()), "missing");
        }
    }
    // Run for its effect, a reference only tries to calculate: a name nothing can calculate is no
    // failure.
    node->Evaluate(m_context);
}

TEST_F(ReferenceNodes, IndexingReadsOneElement) {
    defineTexts();
    const auto second = index(reference(u"a"), {2});
    EXPECT_EQ(narrow(second->AsString(m_context).c_str()), "2");
    EXPECT_EQ(second->AsDouble(m_context), 2.0);
    EXPECT_TRUE(second->IsProperty());
    EXPECT_FALSE(second->IsRawProperty());
    EXPECT_TRUE(second->GetVariable(m_context)->IsIndexed());
    EXPECT_EQ(failureOf([&] { index(reference(u"a"), {4}, 6)->AsString(m_context); }),
              "line 6, Variable 'a': Index (4) out of range [1-3].");
}

TEST_F(ReferenceNodes, OnlyAPropertyWithAVariableCanBeIndexed) {
    EXPECT_EQ(failureOf([&] { index(number(5), {1}, 4); }),
              "line 4, Can currently only use indexing on property references.");
    const auto noVariable = index(makeRef<NoVariableNode>(2), {1}, 9);
    EXPECT_EQ(failureOf([&] { noVariable->AsDouble(m_context); }),
              "line 9, Can currently only use indexing on property references.");
}

TEST_F(ReferenceNodes, IsDefinedAsksTheOperand) {
    defineTexts();
    m_record->define(u"p", 5.0, 0);
    m_record->define(u"empty", kestrel::NullValue(), 0);
    struct Case {
        zqRefCount<zqValueExprImp> operand;
        bool defined;
        const char* why;
    };
    const Case cases[] = {
        {reference(u"p"), true, "a property with a value"},
        {reference(u"missing"), false, "no property of that name"},
        {reference(u"empty"), false, "a property holding a null value"},
        {index(reference(u"a"), {3}), true, "the last element"},
        {index(reference(u"a"), {5}), false, "an element beyond the end, without failing"},
        {index(reference(u"a"), {0}), false, "an index below 1"},
    };
    for (const Case& c : cases) {
        zqIsDefinedExprImp node(1, c.operand);
        EXPECT_EQ(node.AsBool(m_context), c.defined) << c.why;
    }
    EXPECT_EQ(failureOf([&] { zqIsDefinedExprImp(3, number(5, 2)).AsBool(m_context); }),
              "line 2, This expression cannot be used with IS DEFINED.");
    EXPECT_EQ(failureOf([&] { zqIsDefinedExprImp(3, makeRef<NoVariableNode>(7)).AsBool(m_context); }),
              "line 7, A property name must be on the left side of IS DEFINED.");
    EXPECT_EQ(failureOf([&] { zqIsDefinedExprImp(3, reference(u"p")).DoesSomethingCheck(); }),
              "line 3, Statement doesn't appear to do anything.");
}

}  // namespace
