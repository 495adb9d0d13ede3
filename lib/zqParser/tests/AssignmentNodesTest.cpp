// Tests of the nodes that change a property: assignments (chained), compound assignments,
// increments and decrements, and the failures of each on something that is no property.
#include "zqParser/AssignmentNodes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "kestrel/BooleanValue.h"
#include "kestrel/DoubleValue.h"
#include "kestrel/ExpressionContext.h"
#include "kestrel/MetaDataFlags.h"
#include "kestrel/PropertyUtils.h"
#include "kestrel/StringValue.h"
#include "kestrel/ValueArrayValue.h"
#include "kestrel/iProperty.h"
#include "zqParser/ExpressionList.h"
#include "zqParser/ExpressionParser.h"
#include "zqParser/ExpressionVariable.h"
#include "zqParser/LiteralNodes.h"
#include "zqParser/ReferenceNodes.h"
#include "zqParserTestSupport/ScriptFixture.h"
#include "zqParserTestSupport/VariableFixture.h"

namespace {

using zqParserTest::describe;
using zqParserTest::failureOf;
using zqParserTest::narrow;

using Maker = std::function<zqRefCount<zqValueExprImp>(zqRefCount<zqValueExprImp>, zqRefCount<zqValueExprImp>)>;

template <class Node>
Maker make() {
    return [](zqRefCount<zqValueExprImp> target, zqRefCount<zqValueExprImp> value) -> zqRefCount<zqValueExprImp> {
        return makeRef<Node>(8, std::move(target), std::move(value));
    };
}

class AssignmentNodes : public zqParserTest::VariableFixture {
protected:
    zqRefCount<zqValueExprImp> ref(const char16_t* name) {
        return makeRef<zqVariableExprImp>(1, m_factory->GetLocalVariable(name));
    }
    static zqRefCount<zqValueExprImp> number(const char16_t* token) {
        return makeRef<zqNumberLiteralExprImp>(1, token);
    }
    static zqRefCount<zqValueExprImp> text(const char16_t* value) {
        return makeRef<zqStringLiteralExprImp>(1, value, 0);
    }
    zqRefCount<zqValueExprImp> element(const char16_t* name, const char16_t* at) {
        kestrel::Array<zqRefCount<zqValueExprImp>> indices;
        indices.add(number(at));
        return makeRef<zqIndexExprImp>(1, ref(name), indices);
    }
    kestrel::iProperty& property(const char16_t* name) { return *m_record->find(name); }
};

TEST_F(AssignmentNodes, TheValueOfAnAssignmentIsTheTargetReadBack) {
    const auto assign = makeRef<zqAssignExprImp>(1, ref(u"a"), number(u"5"));
    EXPECT_EQ(assign->AsDouble(m_context), 5.0);
    EXPECT_TRUE(assign->AsBool(m_context));
    EXPECT_EQ(narrow(assign->AsString(m_context).c_str()), "5");
    EXPECT_EQ(assign->AsValue(m_context).getDouble(), 5.0);
    EXPECT_EQ(describe(*m_record, u"a"), "DoubleValue[5]");
    EXPECT_TRUE(assign->IsProperty() && assign->IsValue());
    EXPECT_FALSE(assign->IsRawProperty() || assign->IsLiteral());
    assign->DoesSomethingCheck();
}

TEST_F(AssignmentNodes, AssignmentsChainToTheRight) {
    // a := b := 'x'
    const auto inner = makeRef<zqAssignExprImp>(1, ref(u"b"), text(u"x"));
    makeRef<zqAssignExprImp>(1, ref(u"a"), inner)->Evaluate(m_context);
    EXPECT_EQ(describe(*m_record, u"a"), "StringValue[x]");
    EXPECT_EQ(describe(*m_record, u"b"), "StringValue[x]");
}

TEST_F(AssignmentNodes, CompoundAssignmentsCombineWithTheTarget) {
    struct Case {
        const char16_t* start;  // the text a holds first, or null for the number 10
        Maker node;
        zqRefCount<zqValueExprImp> value;
        const char* result;
        const char* why;
    };
    const Case cases[] = {
        {u"ab", make<zqPlusAssignExprImp>(), text(u"x"), "StringValue[abx]", "+= of a text appends"},
        {u"2", make<zqPlusAssignExprImp>(), number(u"1"), "DoubleValue[3]", "+= of a number adds to a text number"},
        {u"ab", make<zqAppendAssignExprImp>(), number(u"1"), "StringValue[ab1]", ".= appends a number's text"},
        {nullptr, make<zqPlusAssignExprImp>(), number(u"2.5"), "DoubleValue[12.5]", "+= adds"},
        {nullptr, make<zqMinusAssignExprImp>(), number(u"4"), "DoubleValue[6]", "-= takes the value from the target"},
        {nullptr, make<zqMultiplyAssignExprImp>(), number(u"3"), "DoubleValue[30]", "*= multiplies"},
        {nullptr, make<zqDivideAssignExprImp>(), number(u"4"), "DoubleValue[2.5]", "/= divides the target"},
        {nullptr, make<zqDivideAssignExprImp>(), number(u"0"), "DoubleValue[Inf]", "/= 0 is IEEE division"},
    };
    for (const Case& c : cases) {
        if (c.start != nullptr) {
            m_record->define(u"a", c.start, 0);
        } else {
            m_record->define(u"a", 10.0, 0);
        }
        m_factory->GetLocalVariable(u"a")->Invalidate();
        const auto node = c.node(ref(u"a"), c.value);
        node->Evaluate(m_context);
        EXPECT_EQ(describe(*m_record, u"a"), c.result) << c.why;
    }
}

TEST_F(AssignmentNodes, APlainPropertyCarriesItsPropertyOverAndLosesTwoFlagBits) {
    m_record->define(u"y", 7.0, 0);
    property(u"y").getInfo()->getMetaData()->define(u"unit", u"cm", 0);
    property(u"y").getInfo()->getMetaDataFlags().set(0x1 | kestrel::MetaDataFlags::ReadOnly | 0x4);
    makeRef<zqAssignExprImp>(1, ref(u"x"), ref(u"y"))->Evaluate(m_context);
    EXPECT_EQ(describe(*m_record, u"x"), "DoubleValue[7]");
    const kestrel::iMetaData& info = *property(u"x").getInfo();
    ASSERT_NE(info.findMetaData(), nullptr);
    EXPECT_NE(info.findMetaData()->find(u"unit"), nullptr) << "the metadata came along";
    EXPECT_EQ(info.getMetaDataFlags().getWord() & 0x7u, 0x4u) << "bits 1 and 2 cleared, the others kept";

    // An element on either side sets the value only.
    const double items[] = {3.0, 4.0};
    kestrel::util::defineDoubleArrayValue(m_record.get(), u"v", kestrel::Array<double>(items, 2));
    makeRef<zqAssignExprImp>(1, ref(u"e"), element(u"v", u"2"))->Evaluate(m_context);
    EXPECT_EQ(describe(*m_record, u"e"), "DoubleValue[4]");
    EXPECT_EQ(property(u"e").findInfo()->findMetaData(), nullptr);
    makeRef<zqAssignExprImp>(1, element(u"v", u"1"), ref(u"y"))->Evaluate(m_context);
    EXPECT_EQ(describe(*m_record, u"v"), "DoubleArrayValue[7,4]");
    EXPECT_EQ(property(u"v").findInfo()->findMetaData(), nullptr);
}

TEST_F(AssignmentNodes, AnElementAssignedOverItsOwnArrayIsCopiedFirst) {
    kestrel::ValueArrayValue values;
    values.appendValue(kestrel::StringValue(u"first"));
    values.appendValue(kestrel::DoubleValue(2.0));
    m_record->define(u"a", values, 0);
    // The element lives inside the array that the write replaces.
    makeRef<zqAssignExprImp>(1, ref(u"a"), element(u"a", u"2"))->Evaluate(m_context);
    EXPECT_EQ(describe(*m_record, u"a"), "DoubleValue[2]");

    m_record->define(u"b", values, 0);
    makeRef<zqAssignExprImp>(1, element(u"b", u"2"), ref(u"b"))->Evaluate(m_context);
    EXPECT_EQ(describe(*m_record, u"b"), "ValueArrayValue[first,first]")
        << "the element takes the array as its class converts it";
}

// The copy is left out only where the write cannot free what was read: a target that holds a
// single number, truth value, integer or text, or none yet. A value of the target's own class
// read from inside it is copied first.
TEST_F(AssignmentNodes, OnlyAValueThatTheWriteCanFreeIsCopiedFirst) {
    kestrel::ValueArrayValue inner;
    inner.appendValue(kestrel::StringValue(u"x"));
    inner.appendValue(kestrel::DoubleValue(3.0));
    kestrel::ValueArrayValue outer;
    outer.appendValue(inner);
    outer.appendValue(kestrel::StringValue(u"tail"));
    m_record->define(u"nested", outer, 0);
    makeRef<zqAssignExprImp>(1, ref(u"nested"), element(u"nested", u"1"))->Evaluate(m_context);
    EXPECT_EQ(describe(*m_record, u"nested"), "ValueArrayValue[x,3]") << "an array of arrays takes its first element";

    m_record->define(u"n", 1.0, 0);
    m_record->define(u"t", u"held", 0);
    m_record->define(u"list", outer, 0);
    const struct {
        const char16_t* target;
        const char16_t* source;
        const char16_t* at;  // null: the whole source
        const char* result;
    } cases[] = {
        {u"n", u"list", u"2", "StringValue[tail]"},     // a number replaced by an element of another array
        {u"t", u"list", u"1", "ValueArrayValue[x,3]"},  // a text replaced by an array
        {u"fresh", u"list", u"2", "StringValue[tail]"}, // a property made by the write
        {u"list", u"list", u"2", "StringValue[tail]"},  // an array replaced by its own element
    };
    for (const auto& each : cases) {
        const zqRefCount<zqValueExprImp> read = each.at != nullptr ? element(each.source, each.at) : ref(each.source);
        makeRef<zqAssignExprImp>(1, ref(each.target), read)->Evaluate(m_context);
        EXPECT_EQ(describe(*m_record, each.target), each.result) << narrow(each.target);
    }
}

// A target that names its variable anew on each evaluation, as a function of property kind does:
// the variable it hands out is held by nothing but the returned count.
class FreshVariableTarget final : public zqPropertyExprImp {
public:
    FreshVariableTarget(const zqExpressionVariableFactory& factory, const char16_t* name)
        : zqPropertyExprImp(1), m_factory(factory), m_name(name) {}
    bool IsProperty() const override { return true; }
    void Reset() override {}
    zqRefCount<zqExpressionVariableInterface> GetVariable(kestrel::ExpressionContext&) override {
        return makeRef<zqExpressionVariableImp>(m_factory, m_name, zqExpressionVariableInterface::Local);
    }
    const kestrel::WideString& AsString(kestrel::ExpressionContext& context) override {
        return GetVariable(context)->GetString(context);
    }
    bool AsBool(kestrel::ExpressionContext& context) override { return GetVariable(context)->GetBoolean(context); }
    double AsDouble(kestrel::ExpressionContext& context) override { return GetVariable(context)->GetDouble(context); }
    void Evaluate(kestrel::ExpressionContext& context) override { GetVariable(context); }

private:
    const zqExpressionVariableFactory& m_factory;
    const char16_t* m_name;
};

// A plain name's variable is written without a count of the assignment's own, since the target
// node holds it; a target that makes its variable per evaluation is held for the write and the
// read back. Either way the variable handed out by GetVariable outlives the node.
TEST_F(AssignmentNodes, EveryKindOfTargetIsWrittenAndReadBackWhileItsVariableLives) {
    struct Case {
        const char* target;
        Maker node;
        const char* stored;
        double readBack;
    };
    const Case cases[] = {
        {"plain", make<zqAssignExprImp>(), "DoubleValue[4]", 4.0},
        {"plain", make<zqPlusAssignExprImp>(), "DoubleValue[14]", 14.0},
        {"plain", make<zqAppendAssignExprImp>(), "StringValue[104]", 104.0},
        {"fresh", make<zqAssignExprImp>(), "DoubleValue[4]", 4.0},
        {"fresh", make<zqMinusAssignExprImp>(), "DoubleValue[6]", 6.0},
        {"fresh", make<zqAppendAssignExprImp>(), "StringValue[104]", 104.0},
    };
    for (const Case& c : cases) {
        const bool fresh = std::string(c.target) == "fresh";
        const auto target = [&]() -> zqRefCount<zqValueExprImp> {
            if (fresh) {
                return makeRef<FreshVariableTarget>(*m_factory, u"t");
            }
            return ref(u"t");
        };
        const std::string row = std::string(c.target) + " " + c.stored;
        // Evaluated as a statement, as a number and through its variable, each time from 10.
        m_record->define(u"t", 10.0, 0);
        m_factory->GetLocalVariable(u"t")->Invalidate();
        c.node(target(), number(u"4"))->Evaluate(m_context);
        EXPECT_EQ(describe(*m_record, u"t"), c.stored) << row;

        m_record->define(u"t", 10.0, 0);
        m_factory->GetLocalVariable(u"t")->Invalidate();
        EXPECT_EQ(c.node(target(), number(u"4"))->AsDouble(m_context), c.readBack) << row;

        m_record->define(u"t", 10.0, 0);
        m_factory->GetLocalVariable(u"t")->Invalidate();
        zqRefCount<zqExpressionVariableInterface> written = c.node(target(), number(u"4"))->GetVariable(m_context);
        ASSERT_TRUE(written) << row;
        EXPECT_EQ(written->GetDouble(m_context), c.readBack) << row;
        EXPECT_EQ(narrow(written->GetName().c_str()), "t") << row;
    }
}

TEST_F(AssignmentNodes, SomethingWithoutAVariableCannotBeAssigned) {
    for (const Maker& node : {make<zqAssignExprImp>(), make<zqPlusAssignExprImp>(), make<zqAppendAssignExprImp>(),
                              make<zqMinusAssignExprImp>(), make<zqMultiplyAssignExprImp>(),
                              make<zqDivideAssignExprImp>()}) {
        EXPECT_EQ(failureOf([&] { node(number(u"5"), number(u"1"))->AsDouble(m_context); }),
                  "line 8, Can only assign to a property");
    }
    // Run as a statement, the failure also names the assignment's line.
    try {
        makeRef<zqAssignExprImp>(8, number(u"5"), number(u"1"))->Evaluate(m_context);
        ADD_FAILURE() << "5 := 1 passed";
    } catch (kestrel::Exception& failure) {
        EXPECT_EQ(narrow(failure.getErrorMessageBlock(u"|")),
                  "line 8, Can only assign to a property|Exception caught on line 8");
    }
}

TEST_F(AssignmentNodes, IncrementsAndDecrementsUpdateOnEveryRequest) {
    struct Case {
        std::function<zqRefCount<zqValueExprImp>(zqRefCount<zqValueExprImp>)> node;
        double value;
        double stored;
        const char* refusal;
    };
    const Case cases[] = {
        {[](auto x) { return makeRef<zqPostIncrementExprImp>(3, x); }, 5.0, 6.0,
         "line 3, Can only the use post-increment operator on a property."},
        {[](auto x) { return makeRef<zqPreIncrementExprImp>(3, x); }, 6.0, 6.0,
         "line 3, Can only the use pre-increment operator on a property."},
        {[](auto x) { return makeRef<zqPostDecrementExprImp>(3, x); }, 5.0, 4.0,
         "line 3, Can only the use post-decrement operator on a property."},
        {[](auto x) { return makeRef<zqPreDecrementExprImp>(3, x); }, 4.0, 4.0,
         "line 3, Can only the use pre-decrement operator on a property."},
    };
    for (const Case& c : cases) {
        m_record->define(u"x", 5.0, 0);
        const auto node = c.node(ref(u"x"));
        EXPECT_EQ(node->AsDouble(m_context), c.value) << c.refusal;
        EXPECT_EQ(m_record->find(u"x")->getValue().getDouble(), c.stored) << c.refusal;
        EXPECT_EQ(failureOf([&] { c.node(number(u"5"))->AsDouble(m_context); }), c.refusal);
        node->DoesSomethingCheck();
    }
    // Each request for a value is one more update.
    m_record->define(u"x", 5.0, 0);
    const auto postIncrement = makeRef<zqPostIncrementExprImp>(1, ref(u"x"));
    EXPECT_EQ(narrow(postIncrement->AsString(m_context).c_str()), "5");
    EXPECT_EQ(postIncrement->AsDouble(m_context), 6.0);
    EXPECT_EQ(m_record->find(u"x")->getValue().getDouble(), 7.0);
}

// An assignment asks a value node of a native form for its number, truth value or text alone;
// what it writes, and how a refused write fails, must be what writing the node's value gives.
class AssignedForms : public zqParserTest::ScriptFixture {
protected:
    // The whole message stack of the failure of the script, or "(nothing thrown)".
    std::string failureBlock(const char16_t* text) {
        try {
            zqExpressionParser::ParseExpression(kestrel::WideString(text), m_testContext.get())->evaluate(m_context, true);
        } catch (kestrel::Exception& e) {
            return narrow(e.getErrorMessageBlock(u"|"));
        }
        return "(nothing thrown)";
    }
};

TEST_F(AssignedForms, EachFormWritesWhatTheNodesValueIs) {
    struct Case {
        const char16_t* script;  // assigns x
        const char* stored;
        const char* why;
    };
    const Case cases[] = {
        {u"x := 2 * 3", "DoubleValue[6]", "a numeric operator gives its number"},
        {u"x := 1 + 2", "DoubleValue[3]", "a sum of numbers is a number"},
        {u"x := 'a' + 1", "StringValue[a1]", "a sum with a text operand is a join"},
        {u"x := 'a' . 1.5", "StringValue[a1.5]", "a join writes its text"},
        {u"x := 2 > 1", "BooleanValue[true]", "a comparison gives its truth value"},
        {u"x := 1 > 2 ? 'p' : 'q'", "StringValue[q]", "branches of one form give that form"},
        {u"x := 1 < 2 ? 'p' : 3", "StringValue[p]", "branches of two forms give the chosen branch's value"},
        {u"x := 1 > 2 ? 'p' : 3", "DoubleValue[3]", "the other branch of two forms"},
        {u"g := Array(1, 2); x := arraygetdimensions(g)", "DoubleArrayValue[2]",
         "a numeric node whose value is an array writes the array"},
        {u"n := 0; x := ++n", "DoubleValue[1]", "an update gives its number"},
    };
    for (const Case& c : cases) {
        m_record->remove(u"x");
        const std::string result = run(c.script);
        EXPECT_EQ(describe(*m_record, u"x"), c.stored) << c.why << ": " << result;
    }
}

// A chain of joins builds one text, reading texts held by properties as they stand.
TEST_F(AssignedForms, AJoinChainGivesTheTextsOfItsPiecesInOrder) {
    const zqParserTest::Scripted cases[] = {
        // Pieces of every kind: a text written in the same run, a number, literals.
        {u"a := 'x'; n := 2.5; a . '-' . n . a . 1", "x-2.5x1"},
        // The join reads the property that it then replaces.
        {u"a := 'x'; a := a . a . a; a := a . '|' . a; a", "xxx|xxx"},
        // A text read as text before (its cache filled) and after a write.
        {u"a := 'x'; b := a . ''; a := 'y'; a . b . a", "yxy"},
        {u"a := ''; b := a . a . ''; b . '|'", "|"},
        // Numbers joined straight from their properties, in every text form a number takes.
        {u"n := 1000000 * 1000000000; m := 5 / 100; k := -1 * 0; j := -2.5; n . '|' . m . '|' . k . '|' . j",
         "1e+015|5.e-002|0|-2.5"},
        // A piece that names no property fails on the join's line.
        {u"a := 'x';\nb := a . missing . 'y'", "line 2"},
    };
    for (const auto& c : cases) {
        EXPECT_NE(run(c.script).find(c.result), std::string::npos) << narrow(c.script) << ": " << run(c.script);
    }
}

TEST_F(AssignedForms, ARefusedWriteFailsAsTheWriteOfAPropertysValueDoes) {
    m_record->define(u"x", 1.0, 0);
    m_record->define(u"number", 2.0, 0);
    m_record->define(u"text", u"b", 0);
    m_record->define(u"truth", static_cast<const kestrel::Value&>(kestrel::BooleanValue(false)), 0);
    m_record->find(u"x")->getInfo()->getMetaDataFlags().set(kestrel::MetaDataFlags::ReadOnly);
    // Each native form against a property of the same class read as a value.
    EXPECT_EQ(failureBlock(u"x := 2 * 1"), failureBlock(u"x := number"));
    EXPECT_EQ(failureBlock(u"x := 1 > 2"), failureBlock(u"x := truth"));
    EXPECT_EQ(failureBlock(u"x := 'b' . ''"), failureBlock(u"x := text"));
    EXPECT_NE(failureBlock(u"x := 2 * 1"), "(nothing thrown)");
    // The value it holds written again is no change.
    EXPECT_EQ(failureBlock(u"x := 2 - 1"), "(nothing thrown)");
}

}  // namespace
