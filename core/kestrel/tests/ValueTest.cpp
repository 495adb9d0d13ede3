// Tests of kestrel::Value: its defaults, the scaffolding every value class shares, and the converter
// registry.
#include "kestrel/Value.h"

#include <gtest/gtest.h>

#include <string>

#include "kestrel/BooleanValue.h"
#include "kestrel/Class.h"
#include "kestrel/DoubleValue.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/NullValue.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/StringValue.h"
#include "kestrelTestSupport/ValueTestSupport.h"

namespace kestrel {
namespace valuetest {

// A value class of the tests: it holds an int, and can be told to have no text.
class ProbeValue : public Value {
    KESTREL_CLASS(ProbeValue, -1)

    ProbeValue() = default;
    ProbeValue(const ProbeValue& other) : Value(other), m_value(other.m_value), m_hasText(other.m_hasText) {}
    ProbeValue& operator=(const ProbeValue& other) {
        m_value = other.m_value;
        m_hasText = other.m_hasText;
        return *this;
    }

    void serialize(iByteOutputStream&) const override {}
    void deserialize(iByteInputStream&) override {}
    int getInteger() const override { return m_value; }
    bool getBoolean() const override { return m_value != 0; }
    Value* cloneValue() const override { return m_class().takeCopy(*this); }
    double getDouble() const override { return m_value; }
    void getString(WideString& out) const override {
        out = u"";
        out += m_value;
    }
    void getArray(Array<WideString>&) const override {}
    void getArray(Array<double>&) const override {}
    void getArray(Array<int>&) const override {}
    void getArray(Array<bool>&) const override {}
    void assignToSameClass(Value& target) const override {
        *static_cast<ProbeValue*>(target.getAs(Tag())) = *this;
    }
    bool findString(WideString& out) const override { return m_hasText && Value::findString(out); }
    int compare(const Value& other) const override { return compareClassNames(other); }
    void clear() override { m_value = 0; }
    void onDeactivate() override {}

    int m_value = 0;
    bool m_hasText = true;
};

KESTREL_DEFINE_CLASS(ProbeValue, "Veltrane.test.ProbeValue", Value)

}  // namespace valuetest

namespace {

using test::messageOf;
using test::textOf;
using valuetest::ProbeValue;

ObjPtr<Value> integerValue(int value) {
    IntegerValue* held = IntegerValue::newInstance();
    *held = value;
    return ObjPtr<Value>(held);
}

// ---- The Value base

TEST(Value, IsAbstract) {
    try {
        Value::newInstance();
        FAIL() << "Value::newInstance made an object";
    } catch (const Exception& e) {
        EXPECT_EQ(messageOf(e), u"It is invalid to create an interface instance: Veltrane.value.Value");
    }
    EXPECT_THROW(newInstance("Veltrane.value.Value"), Exception) << "creation by tag meets the same refusal";
}

TEST(Value, DumpWritesTheTextOrUndefined) {
    struct Row {
        const char* proves;
        int flags;
        bool hasText;
        std::u16string expected;
    };
    const Row rows[] = {
        {"the text alone without flags", 0, true, u"42"},
        {"bit 0 puts the tag name and a colon first", 1, true, u"Veltrane.test.ProbeValue:42"},
        {"other bits mean nothing", 6, true, u"42"},
        {"no text dumps as undefined", 0, false, u"undefined"},
        {"no text with the tag name", 1, false, u"Veltrane.test.ProbeValue:undefined"},
    };
    ProbeValue probe;
    probe.m_value = 42;
    for (const Row& row : rows) {
        probe.m_hasText = row.hasText;
        WideString out(u"left over");
        EXPECT_TRUE(probe.dump(out, row.flags)) << row.proves;
        EXPECT_EQ(textOf(out), row.expected) << row.proves;
    }
    WideString out;
    NullValue().dump(out, 1);
    EXPECT_EQ(textOf(out), u"Veltrane.value.NullValue:") << "a null value's text is empty";
}

TEST(Value, SetFromXmlTextWithoutAConverterFails) {
    ProbeValue probe;
    const WideString text(u"12");
    try {
        probe.setFromXMLText(text, WideString(u"int"));
        FAIL() << "no conversion from StringValue to the probe exists";
    } catch (const Exception& e) {
        EXPECT_EQ(messageOf(e), u"Could not convert from Veltrane.value.StringValue to Veltrane.test.ProbeValue");
    }
    EXPECT_EQ(textOf(text), u"12");
    EXPECT_EQ(probe.m_value, 0);
}

// ---- Scaffolding

TEST(ValueScaffolding, ObjectsAnswerTheirOwnAndTheirBasesTags) {
    ObjPtr<Value> value = integerValue(3);
    EXPECT_EQ(value->getClassTag(), IntegerValue::Tag());
    EXPECT_EQ(&value->getClass(), &IntegerValue::m_class());
    EXPECT_EQ(value->getItemValueType(), IntegerValue::Tag());
    EXPECT_TRUE(value->isA(IntegerValue::Tag()));
    EXPECT_TRUE(value->isA(Value::Tag()));
    EXPECT_TRUE(value->isA(Object::Tag()));
    EXPECT_FALSE(value->isA(NullValue::Tag()));
    EXPECT_EQ(value->getAs(Value::Tag()), static_cast<void*>(value.get()));
    EXPECT_EQ(value->getAs(IntegerValue::Tag()), static_cast<void*>(static_cast<IntegerValue*>(value.get())));
    EXPECT_THROW(value->getAs(StringValue::Tag()), Exception);
}

TEST(ValueScaffolding, CreationByTagNameUsesTheClassPool) {
    const std::int32_t before = IntegerValue::m_class().getOutstandingCount();
    Object* created = newInstance("Veltrane.value.IntegerValue");
    ASSERT_NE(created, nullptr);
    EXPECT_TRUE(created->isA(IntegerValue::Tag()));
    EXPECT_EQ(IntegerValue::m_class().getOutstandingCount(), before + 1);
    created->deleteInstance();
    EXPECT_EQ(IntegerValue::m_class().getOutstandingCount(), before);
}

TEST(ValueScaffolding, PooledObjectsComeBackClearedAndClonesAreCopies) {
    Object::m_dontUsePools = false;
    IntegerValue* first = IntegerValue::newInstance();
    *first = 7;
    ObjPtr<Value> copy(static_cast<IntegerValue*>(first->clone()));
    ObjPtr<Value> copied(first->cloneValue());
    EXPECT_NE(copy.get(), first);
    EXPECT_EQ(copy->getInteger(), 7);
    EXPECT_EQ(copied->getInteger(), 7);
    first->deleteInstance();
    IntegerValue* again = IntegerValue::newInstance();
    EXPECT_EQ(again, first) << "the pool hands the last returned object out again";
    EXPECT_EQ(again->getInteger(), 0) << "and clears it first";
    again->deleteInstance();
}

TEST(ValueScaffolding, AllocationOutsideThePoolLeavesItAlone) {
    const std::int32_t before = IntegerValue::m_class().getOutstandingCount();
    IntegerValue* made = IntegerValue::allocate();
    *made = 9;
    IntegerValue* copy = made->allocateCopy();
    EXPECT_EQ(copy->getInteger(), 9);
    EXPECT_EQ(IntegerValue::m_class().getOutstandingCount(), before);
    IntegerValue::deallocate(made);
    IntegerValue::deallocate(copy);
    IntegerValue::deallocate(nullptr);
}

// An integer value that answers a tag of its own and still has its integer part (through the
// integer class's lookup): a value class presents itself by tag, not by its language type.
class TaggedInteger final : public IntegerValue {
public:
    static const ClassTag& ownTag() {
        static const auto* const tag = new ClassTagDecl("Veltrane.test.TaggedInteger");
        return *tag;
    }
    explicit TaggedInteger(int value) : IntegerValue(value) {}
    const ClassTag& getClassTag() const override { return ownTag(); }
    void deleteInstance() override { delete this; }
};

// The same-class operations take a target of their own class as it is; one of another tag is asked
// for its part of their class, as getAs asks: a derived class is written through its part, and a
// value without one is refused with getAs's message, leaving it as it was.
TEST(ValueScaffolding, SameClassCopiesTakeTheirOwnClassDirectlyAndAskAnyOther) {
    const DoubleValue number(2.5);
    const BooleanValue truth(true);
    const IntegerValue whole(7);
    const StringValue text(u"seven");
    const auto shown = [](const Value& value) {
        WideString out;
        value.getString(out);
        return textOf(out);
    };
    struct Row {
        const Value& source;
        const char16_t* expected;
        const char16_t* refusal;
        const char* proves;
    };
    const Row rows[] = {
        {number, u"2.5", u"Interface not supported: Veltrane.value.DoubleValue", "a number"},
        {truth, u"true", u"Interface not supported: Veltrane.value.BooleanValue", "a truth value"},
        {whole, u"7", u"Interface not supported: Veltrane.value.IntegerValue", "an integer"},
        {text, u"seven", u"Interface not supported: Veltrane.value.StringValue", "a text"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.proves);
        ObjPtr<Value> same(static_cast<Value*>(newInstance(row.source.getClassTag())));
        row.source.assignToSameClass(*same);
        EXPECT_EQ(shown(*same), row.expected);
        EXPECT_EQ(row.source.compare(*same), 0);

        // Every other scalar class, and the probe class of these tests, has no part of this class.
        DoubleValue otherNumber(-1);
        BooleanValue otherTruth(false);
        StringValue otherText(u"kept");
        ProbeValue probe;
        Value* const others[] = {&otherNumber, &otherTruth, &otherText, &probe};
        for (Value* other : others) {
            if (other->getClassTag() == row.source.getClassTag()) {
                continue;
            }
            const std::u16string before = shown(*other);
            try {
                row.source.assignToSameClass(*other);
                ADD_FAILURE() << "written into a " << other->getClassTag().getName();
            } catch (const NotImplementedException& e) {
                EXPECT_EQ(messageOf(e), row.refusal) << other->getClassTag().getName();
            }
            EXPECT_EQ(shown(*other), before) << other->getClassTag().getName();
        }
    }
    TaggedInteger derived(0);
    whole.assignToSameClass(derived);
    EXPECT_EQ(derived.getInteger(), 7);
    EXPECT_EQ(derived.getClassTag(), TaggedInteger::ownTag());
}

// ---- The converter registry

void probeToInteger(const ProbeValue& from, IntegerValue& to) { to = from.m_value; }
void probeToIntegerTimesTen(const ProbeValue& from, IntegerValue& to) { to = from.m_value * 10; }

// Converts through another conversion, which takes the registry lock again on this thread.
void probeToIntegerThroughText(const ProbeValue& from, IntegerValue& to) {
    WideString text;
    from.getString(text);
    StringValue(text.c_str()).assignTo(to);
}

using ProbeToInteger = FunctionConverter<ProbeValue, IntegerValue, &probeToInteger>;

TEST(ValueRegistry, ARegisteredPairConvertsOneWayOnly) {
    ProbeValue probe;
    probe.m_value = 5;
    IntegerValue target;
    EXPECT_FALSE(probe.canAssignTo(IntegerValue::Tag()));
    {
        const ProbeToInteger converter;
        EXPECT_TRUE(probe.canAssignTo(IntegerValue::Tag()));
        probe.assignTo(target);
        EXPECT_EQ(target.getInteger(), 5);
        EXPECT_FALSE(target.canAssignTo(ProbeValue::Tag())) << "(A, B) does not give (B, A)";
        try {
            target.assignTo(probe);
            FAIL() << "no conversion from IntegerValue to the probe";
        } catch (const Exception& e) {
            EXPECT_EQ(messageOf(e), u"Could not convert from Veltrane.value.IntegerValue to Veltrane.test.ProbeValue");
        }
    }
    EXPECT_FALSE(probe.canAssignTo(IntegerValue::Tag())) << "a destroyed converter withdraws its pair";
}

TEST(ValueRegistry, TheLastEntryForAPairWins) {
    ProbeValue probe;
    probe.m_value = 5;
    IntegerValue target;
    ProbeToInteger first;
    {
        const FunctionConverter<ProbeValue, IntegerValue, &probeToIntegerTimesTen> second;
        probe.assignTo(target);
        EXPECT_EQ(target.getInteger(), 50) << "the later registration replaces the earlier";
    }
    EXPECT_FALSE(probe.canAssignTo(IntegerValue::Tag())) << "the withdrawal came last";
    Value::RegisterTypeConverter(ProbeValue::Tag(), IntegerValue::Tag(), &first);
    Value::UnRegisterTypeConverter(ProbeValue::Tag(), IntegerValue::Tag());
    EXPECT_FALSE(probe.canAssignTo(IntegerValue::Tag())) << "registered and withdrawn before a search";
    Value::RegisterTypeConverter(ProbeValue::Tag(), IntegerValue::Tag(), &first);
    probe.assignTo(target);
    EXPECT_EQ(target.getInteger(), 5);
}

TEST(ValueRegistry, TheSameClassNeedsNoConverter) {
    ProbeValue probe;
    probe.m_value = 8;
    ProbeValue target;
    EXPECT_TRUE(probe.canAssignTo(ProbeValue::Tag()));
    probe.assignTo(target);
    EXPECT_EQ(target.m_value, 8);
}

TEST(ValueRegistry, AConversionMayConvertAgainInside) {
    const FunctionConverter<ProbeValue, IntegerValue, &probeToIntegerThroughText> converter;
    ProbeValue probe;
    probe.m_value = -31;
    IntegerValue target;
    probe.assignTo(target);
    EXPECT_EQ(target.getInteger(), -31);
}

}  // namespace
}  // namespace kestrel
