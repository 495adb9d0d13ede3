// CProperty: the read-only rules, naming, copying parts, the binary form and its safe reading.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "kestrel/BooleanValue.h"
#include "kestrel/ClassTag.h"
#include "kestrel/DoubleValue.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/MissingValue.h"
#include "kestrel/NullValue.h"
#include "kestrel/Ptr.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/StringValue.h"
#include "kestrelCore/ExceptionKinds.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "kestrelTestSupport/DataDoubles.h"
#include "kestrelTestSupport/ValueTestSupport.h"
#include "zqbaseclient/Property.h"
#include "zqbaseclient/PropertyCollection.h"
#include "zqcore/UniqueStrings.h"
#include "zqbaseclientTestSupport/DataTestSupport.h"

namespace {

using zqtest::kStreamVersion;
using kestrel::MetaDataFlags;
using kestrel::Ptr;
using kestrel::test::Bytes;
using kestrel::test::hexOf;
using kestrel::test::messageOf;
using kestrel::test::VectorInput;
using kestrel::test::VectorOutput;

Ptr<CProperty> newProperty(const char16_t* name) {
    Ptr<CProperty> property(CProperty::newInstance());
    property->SetName(name);
    return property;
}

std::u16string textOf(const kestrel::Value& value) {
    kestrel::WideString text;
    value.getString(text);
    return text.isNull() ? std::u16string(u"(null)") : std::u16string(text.c_str());
}

Bytes serialized(const CProperty& property) {
    VectorOutput out(kStreamVersion);
    property.serialize(out);
    return out.m_bytes;
}

// The message the call fails with, or "(no failure)".
std::u16string failureOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const kestrel::Exception& e) {
        return messageOf(e);
    }
    return u"(no failure)";
}

const std::u16string kRefusedWidth = u"Read-only property Width cannot be updated";

// ---- Values and the read-only rule

TEST(PropertyValue, AFreshPropertyReadsAsNullUntilGivenAValue) {
    Ptr<CProperty> property = newProperty(u"Width");
    EXPECT_TRUE(property->hasNullValue());
    EXPECT_TRUE(property->getValue().isA(kestrel::NullValue::Tag()));
    property->setValue(u"abc");
    EXPECT_FALSE(property->hasNullValue());
    EXPECT_EQ(textOf(property->getValue()), u"abc");
}

TEST(PropertyValue, AppendingTextsBuildsATextArray) {
    Ptr<CProperty> property = newProperty(u"Width");
    property->appendValue(u"a");
    EXPECT_EQ(property->getValue().getClassTag(), kestrel::StringValue::Tag());
    property->appendValue(u"b");
    ASSERT_EQ(property->getValue().getClassTag(), kestrel::StringArrayValue::Tag());
    kestrel::Array<kestrel::WideString> items;
    property->getValue().getArray(items);
    ASSERT_EQ(items.getSize(), 2u);
    EXPECT_EQ(std::u16string(items[0].c_str()), u"a");
    EXPECT_EQ(std::u16string(items[1].c_str()), u"b");
}

// A derived property (as component parameters are) that counts the values appended to it.
class CountingProperty final : public CProperty {
public:
    using CProperty::appendValue;
    void appendValue(const kestrel::Value& value) override {
        ++m_valueAppends;
        CProperty::appendValue(value);
    }
    void deleteInstance() override { delete this; }
    int m_valueAppends = 0;
};

TEST(PropertyValue, AppendingATextToAnotherValueGoesThroughTheValueAppend) {
    struct Row {
        const char* what;
        std::function<void(CProperty&)> hold;
        int valueAppends;
    } rows[] = {
        {"no value: the text is set", [](CProperty&) {}, 0},
        {"a text becomes a text array", [](CProperty& p) { p.setValue(u"a"); }, 0},
        {"a number takes the text as a value", [](CProperty& p) { p.setValue(1.0); }, 1},
        {"an integer takes the text as a value", [](CProperty& p) { p.setValue(kestrel::IntegerValue(5)); }, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Ptr<CountingProperty> property(new CountingProperty());
        property->SetName(u"Width");
        row.hold(*property);
        property->appendValue(u"b");
        EXPECT_EQ(property->m_valueAppends, row.valueAppends);
    }
}

// The in-place number and truth writes and reads take only what nothing could refuse or answer
// otherwise: a plain, writable property holding a value of that very class. Every other case is left,
// unchanged, to the virtual operations.
TEST(PropertyValue, InPlaceNumbersAndTruthsAreTakenOnlyByAPlainWritablePropertyOfThatClass) {
    struct Row {
        const char* what;
        std::function<CProperty*()> make;
        bool inPlace;
        // A read-only property's number is read in place all the same.
        bool readInPlace;
    } rows[] = {
        {"a plain property holding a number", [] { auto* p = new CProperty(); p->setValue(1.0); return p; }, true, true},
        {"no value", [] { return new CProperty(); }, false, false},
        {"an integer", [] { auto* p = new CProperty(); p->setValue(kestrel::IntegerValue(1)); return p; }, false, false},
        {"a truth value", [] { auto* p = new CProperty(); p->setValue(kestrel::BooleanValue(true)); return p; }, false, false},
        {"read-only",
         [] {
             auto* p = new CProperty();
             p->setValue(1.0);
             p->getMetaDataFlags().set(MetaDataFlags::ReadOnly);
             return p;
         },
         false, true},
        {"a derived property", [] { auto* p = new CountingProperty(); p->CProperty::setValue(1.0); return p; }, false, false},
    };
    // The value's class and content, read without giving a property that has none a value.
    const auto shown = [](CProperty& property) -> std::string {
        if (property.hasNullValue()) {
            return "(none)";
        }
        const kestrel::Value& value = property.getRawValue();
        const std::u16string content = kestrel::test::contentOf(value);
        return std::string(value.getClassTag().getName()) + ":" + std::string(content.begin(), content.end());
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Ptr<CProperty> property(row.make());
        const std::string before = shown(*property);
        EXPECT_EQ(CProperty::AssignPlainInPlace<kestrel::DoubleValue>(*property, 2.0), row.inPlace);
        EXPECT_EQ(CProperty::AssignPlainInPlace<kestrel::DoubleValue>(*property, kestrel::DoubleValue(3.0)), row.inPlace);
        const kestrel::DoubleValue* read = CProperty::FindPlainValue<kestrel::DoubleValue>(*property);
        ASSERT_EQ(read != nullptr, row.readInPlace);
        if (row.inPlace) {
            EXPECT_EQ(read->getDouble(), 3.0);
        } else {
            EXPECT_EQ(shown(*property), before);
            if (read != nullptr) {
                EXPECT_EQ(read->getDouble(), 1.0);
            }
        }
    }
    Ptr<CProperty> truth(new CProperty());
    truth->setValue(kestrel::BooleanValue(false));
    EXPECT_TRUE(CProperty::AssignPlainInPlace<kestrel::BooleanValue>(*truth, kestrel::BooleanValue(true)));
    ASSERT_NE(CProperty::FindPlainValue<kestrel::BooleanValue>(*truth), nullptr);
    EXPECT_TRUE(CProperty::FindPlainValue<kestrel::BooleanValue>(*truth)->getBoolean());
    EXPECT_EQ(CProperty::FindPlainValue<kestrel::DoubleValue>(*truth), nullptr);
}

// One row: the value held before (none, a text, a number...), the write, and whether the read-only
// property accepts it. A refused write fails with the read-only text and leaves the value as it was.
struct ReadOnlyCase {
    const char* what;
    std::function<void(CProperty&)> hold;
    std::function<void(CProperty&)> write;
    bool accepted;
    std::u16string valueAfter;
};

TEST(PropertyValue, ReadOnlyWritesFollowTheTable) {
    const auto none = [](CProperty&) {};
    const auto text = [](const char16_t* t) { return [t](CProperty& p) { p.setValue(t); }; };
    const auto number = [](double d) { return [d](CProperty& p) { p.setValue(d); }; };
    const auto integer = [](int i) { return [i](CProperty& p) { p.setValue(kestrel::IntegerValue(i)); }; };
    const auto appendText = [](const char16_t* t) { return [t](CProperty& p) { p.appendValue(t); }; };
    const auto appendValue = [](const char16_t* t) {
        return [t](CProperty& p) { p.appendValue(kestrel::StringValue(t)); };
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const ReadOnlyCase cases[] = {
        {"no value yet: a text is taken once", none, text(u"abc"), true, u"abc"},
        {"the same text again changes nothing", text(u"abc"), text(u"abc"), true, u"abc"},
        {"another text is refused", text(u"abc"), text(u"abd"), false, u"abc"},
        {"a null text equals an empty one", text(u""), text(nullptr), true, u""},
        {"no value yet: a number is taken once", none, number(1.0), true, u"1"},
        {"an equal number is accepted", number(1.0), number(1.0), true, u"1"},
        {"another number is refused", number(1.0), number(2.0), false, u"1"},
        {"a NaN never equals, not even a NaN", number(nan), number(nan), false, u"NaN"},
        {"a held text refuses any number", text(u"1"), number(1.0), false, u"1"},
        {"a held number refuses a text of it", number(1.0), text(u"1"), false, u"1"},
        {"an equal value is accepted", integer(5), integer(5), true, u"5"},
        {"another value is refused", integer(5), integer(6), false, u"5"},
        {"appending a text to a held value is refused", text(u"a"), appendText(u"b"), false, u"a"},
        {"appending a value to a held value is refused", text(u"a"), appendValue(u"b"), false, u"a"},
        {"appending to no value sets it", none, appendText(u"a"), true, u"a"},
    };
    for (const ReadOnlyCase& row : cases) {
        SCOPED_TRACE(row.what);
        Ptr<CProperty> property = newProperty(u"Width");
        row.hold(*property);
        property->getMetaDataFlags().set(MetaDataFlags::ReadOnly);
        const std::u16string failure = failureOf([&] { row.write(*property); });
        EXPECT_EQ(failure, row.accepted ? u"(no failure)" : kRefusedWidth);
        if (row.valueAfter == u"NaN") {
            EXPECT_TRUE(std::isnan(property->getValue().getDouble()));
        } else {
            EXPECT_EQ(textOf(property->getValue()), row.valueAfter);
        }
        EXPECT_TRUE(property->getMetaDataFlags().isSet(MetaDataFlags::ReadOnly));
    }
}

TEST(PropertyValue, RefusalsCarryTheirKindAndContext) {
    Ptr<CProperty> property = newProperty(u"Width");
    property->setValue(u"abc");
    property->getMetaDataFlags().set(MetaDataFlags::ReadOnly);
    try {
        property->setValue(u"xyz");
        FAIL() << "a read-only property took a new text";
    } catch (const kestrel::PropertyAccessException& e) {
        ASSERT_GE(e.getMessageTotal(), 2u);
        EXPECT_NE(std::u16string(e.getErrorMessage(e.getMessageTotal() - 1)).find(u"setValue(txt)"),
                  std::u16string::npos);
    }
    EXPECT_THROW(property->setValue(3.0), kestrel::PropertyAccessException);
    EXPECT_THROW(property->appendValue(u"x"), kestrel::PropertyAccessException);
    EXPECT_THROW(property->setValue(kestrel::StringValue(u"x")), kestrel::PropertyAccessException);
    // The editable value is refused as a plain error, before any change could be made through it.
    EXPECT_EQ(failureOf([&] { property->getEditableValue(); }), kRefusedWidth);
    EXPECT_EQ(failureOf([&] { property->getEditableRawValue(); }), kRefusedWidth);
}

TEST(PropertyValue, TheCollectionsOverrideWritesAndLeavesThePropertyReadOnly) {
    Ptr<CPropertyCollection> collection(CPropertyCollection::newInstance());
    kestrel::iProperty* width = collection->define(u"Width", 1.0, MetaDataFlags::ReadOnly);
    EXPECT_EQ(failureOf([&] { collection->define(u"Width", 2.0, 0); }), kRefusedWidth);
    EXPECT_EQ(failureOf([&] { collection->define(u"Width", u"2", 0); }), kRefusedWidth);
    EXPECT_EQ(failureOf([&] { collection->define(u"Width", kestrel::IntegerValue(2), 0); }), kRefusedWidth);
    EXPECT_EQ(width->getValue().getDouble(), 1.0);

    const std::uint32_t override = CPropertyCollection::DEFINE_OVERRIDE_READ_ONLY;
    EXPECT_EQ(collection->define(u"Width", 2.0, override), width);
    EXPECT_EQ(width->getValue().getDouble(), 2.0);
    EXPECT_TRUE(width->findInfo()->getMetaDataFlags().isSet(MetaDataFlags::ReadOnly));
    collection->define(u"Width", u"3", override);
    EXPECT_EQ(textOf(width->getValue()), u"3");
    collection->define(u"Width", kestrel::IntegerValue(4), override);
    EXPECT_EQ(width->getValue().getInteger(), 4);
    EXPECT_TRUE(width->findInfo()->getMetaDataFlags().isSet(MetaDataFlags::ReadOnly));
    EXPECT_EQ(failureOf([&] { width->setValue(5.0); }), kRefusedWidth);
}

TEST(PropertyValue, AttachingAndDetachingHandOverTheValueObject) {
    Ptr<CProperty> property = newProperty(u"Width");
    kestrel::StringValue* held = kestrel::StringValue::newInstance();
    *held = u"abc";
    property->AttachValue(held);
    property->AttachValue(held);
    EXPECT_EQ(&property->getValue(), held) << "attaching the held value keeps it";
    Ptr<CProperty> other = newProperty(u"Other");
    other->attachValueFrom(property.get());
    EXPECT_EQ(&other->getValue(), held);
    EXPECT_TRUE(property->hasNullValue());
    kestrel::Value* detached = other->DetachValue();
    EXPECT_EQ(detached, held);
    EXPECT_TRUE(other->hasNullValue());
    detached->deleteInstance();
}

// The value made once that many properties share (never freed, as its users keep theirs).
const kestrel::StringArrayValue& lastingPair() {
    static const kestrel::StringArrayValue* const pair = [] {
        auto* made = new kestrel::StringArrayValue();
        made->add(u"a");
        made->add(u"b");
        return made;
    }();
    return *pair;
}

// The value's element texts joined by ",".
std::u16string textsOf(const kestrel::Value& value) {
    kestrel::Array<kestrel::WideString> texts;
    value.getArray(texts);
    std::u16string out;
    for (std::uint32_t i = 0; i < texts.getSize(); ++i) {
        out += (i > 0 ? u"," : u"") + std::u16string(texts[i].isNull() ? u"" : texts[i].c_str());
    }
    return out;
}

// Reads into property the record of a property holding value.
void readRecordInto(CProperty& property, const kestrel::Value& value) {
    Ptr<CProperty> stored = newProperty(u"Width");
    stored->setValue(value);
    VectorInput in(serialized(*stored), kStreamVersion);
    property.deserialize(in);
}

TEST(PropertyValue, AChangeToASharedValueReachesNeitherTheLastingValueNorTheOtherSharers) {
    struct Case {
        const char* change;
        std::function<void(CProperty&)> make;
        std::u16string after;
    };
    const std::vector<Case> cases = {
        {"number", [](CProperty& p) { p.setValue(2.5); }, u"2.5"},
        {"text", [](CProperty& p) { p.setValue(u"x"); }, u"x"},
        {"value", [](CProperty& p) { p.setValue(kestrel::StringValue(u"y")); }, u"y"},
        {"same-class value",
         [](CProperty& p) {
             kestrel::StringArrayValue other;
             other.add(u"z");
             p.setValue(other);
         },
         u"z"},
        {"appended text", [](CProperty& p) { p.appendValue(u"c"); }, u"a,b,c"},
        {"appended value", [](CProperty& p) { p.appendValue(kestrel::StringValue(u"c")); }, u"a,b,c"},
        {"edited in place",
         [](CProperty& p) { static_cast<kestrel::StringArrayValue&>(p.getEditableValue()).add(u"c"); }, u"a,b,c"},
        {"edited raw",
         [](CProperty& p) { static_cast<kestrel::StringArrayValue&>(p.getEditableRawValue()).add(u"c"); }, u"a,b,c"},
        {"coerced", [](CProperty& p) { p.CoerceToType(kestrel::StringValue::Tag()); }, u"a"},
        {"reset", [](CProperty& p) { p.Reset(); }, u""},
        {"attached",
         [](CProperty& p) {
             kestrel::StringValue* held = kestrel::StringValue::newInstance();
             *held = u"w";
             p.AttachValue(held);
         },
         u"w"},
        {"read as text", [](CProperty& p) { readRecordInto(p, kestrel::StringValue(u"r")); }, u"r"},
        {"read as same class",
         [](CProperty& p) {
             kestrel::StringArrayValue stored;
             stored.add(u"q");
             readRecordInto(p, stored);
         },
         u"q"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        Ptr<CProperty> changed = newProperty(u"Width");
        Ptr<CProperty> other = newProperty(u"Other");
        changed->setValue(u"before");
        changed->ShareValue(lastingPair());
        other->ShareValue(lastingPair());
        EXPECT_EQ(&changed->getValue(), &lastingPair());
        EXPECT_TRUE(changed->SharesValue());
        c.make(*changed);
        EXPECT_FALSE(changed->SharesValue());
        EXPECT_EQ(textsOf(changed->getValue()), c.after);
        EXPECT_NE(&changed->getValue(), &lastingPair());
        EXPECT_EQ(&other->getValue(), &lastingPair());
        EXPECT_EQ(textsOf(lastingPair()), u"a,b");
    }
}

TEST(PropertyValue, ASharedValueIsHandedOverAsACopyAndCopiedPropertiesShareIt) {
    Ptr<CPropertyCollection> collection(CPropertyCollection::newInstance());
    kestrel::iProperty* held = collection->define(u"Width", u"", 0);
    auto* sharing = static_cast<CProperty*>(held->getAs(CProperty::Tag()));
    sharing->ShareValue(lastingPair());
    EXPECT_EQ(serialized(*sharing), [] {
        Ptr<CProperty> owning = newProperty(u"Width");
        owning->setValue(lastingPair());
        return serialized(*owning);
    }()) << "the stored form does not tell a shared value from an own one";

    Ptr<CProperty> copy(static_cast<CProperty*>(held->clone()->getAs(CProperty::Tag())));
    EXPECT_EQ(&copy->getValue(), &lastingPair());
    Ptr<CPropertyCollection> copies(static_cast<CPropertyCollection*>(collection->clone()->getAs(CPropertyCollection::Tag())));
    EXPECT_EQ(&copies->get(u"Width")->getValue(), &lastingPair());

    kestrel::Value* detached = sharing->DetachValue();
    EXPECT_NE(detached, &lastingPair());
    EXPECT_EQ(textsOf(*detached), u"a,b");
    detached->deleteInstance();
    EXPECT_TRUE(sharing->hasNullValue());

    // Let go by the collection and the pool without deleting it.
    copy = nullptr;
    copies = nullptr;
    collection = nullptr;
    EXPECT_EQ(textsOf(lastingPair()), u"a,b");

    Ptr<CProperty> readOnly = newProperty(u"Width");
    readOnly->setValue(u"kept");
    readOnly->setMetaDataFlags(MetaDataFlags(MetaDataFlags::ReadOnly));
    EXPECT_EQ(failureOf([&] { readOnly->ShareValue(lastingPair()); }), kRefusedWidth);
    EXPECT_EQ(textsOf(readOnly->getValue()), u"kept");
}

// Whether the property's value lies inside the property itself.
bool valueInside(const CProperty& property) {
    const auto* value = reinterpret_cast<const unsigned char*>(&property.getValue());
    const auto* begin = reinterpret_cast<const unsigned char*>(&property);
    return value >= begin && value < begin + sizeof(CProperty);
}

TEST(PropertyValue, ANumberInThePropertysRoomReadsChangesCopiesAndGoesBackAsAValueOfItsOwn) {
    struct Case {
        const char* change;
        std::function<void(CProperty&)> make;
        // Whether the integer's and the number's value stay in the room after the change.
        bool integerStays;
        bool numberStays;
    };
    const std::vector<Case> cases = {
        {"read", [](CProperty& p) { (void)p.getValue().getDouble(); }, true, true},
        {"number", [](CProperty& p) { p.setValue(4.0); }, true, true},
        {"text", [](CProperty& p) { p.setValue(u"x"); }, false, false},
        {"integer value", [](CProperty& p) { p.setValue(kestrel::IntegerValue(9)); }, true, false},
        {"text value", [](CProperty& p) { p.setValue(kestrel::StringValue(u"y")); }, false, false},
        {"appended text", [](CProperty& p) { p.appendValue(u"c"); }, false, false},
        {"appended value", [](CProperty& p) { p.appendValue(kestrel::IntegerValue(3)); }, false, false},
        {"edited in place", [](CProperty& p) { p.getEditableValue().clear(); }, true, true},
        {"in place", [](CProperty& p) { CProperty::AssignPlainInPlace<kestrel::DoubleValue>(p, 6.5); }, true, true},
        {"coerced", [](CProperty& p) { p.CoerceToType(kestrel::StringValue::Tag()); }, false, false},
        {"reset", [](CProperty& p) { p.Reset(); }, true, true},
        {"attached",
         [](CProperty& p) {
             kestrel::StringValue* held = kestrel::StringValue::newInstance();
             *held = u"w";
             p.AttachValue(held);
         },
         false, false},
        {"detached", [](CProperty& p) { p.DetachValue()->deleteInstance(); }, false, false},
        {"shared", [](CProperty& p) { p.ShareValue(lastingPair()); }, false, false},
        {"read as integer", [](CProperty& p) { readRecordInto(p, kestrel::IntegerValue(12)); }, true, false},
        {"read as number", [](CProperty& p) { readRecordInto(p, kestrel::DoubleValue(1.25)); }, false, true},
        {"read as text", [](CProperty& p) { readRecordInto(p, kestrel::StringValue(u"r")); }, false, false},
        {"copied from",
         [](CProperty& p) {
             Ptr<CProperty> source = newProperty(u"Source");
             source->setValue(u"s");
             p.copyFrom(*source, CProperty::COPY_VALUE);
         },
         false, false},
    };
    struct Start {
        const char* what;
        std::function<void(CProperty&)> inRoom;
        std::function<kestrel::Value*()> ofItsOwn;
    };
    const std::vector<Start> starts = {
        {"integer", [](CProperty& p) { p.AttachIntegerInRoom(-7); },
         [] {
             kestrel::IntegerValue* made = kestrel::IntegerValue::newInstance();
             *made = -7;
             return made;
         }},
        {"number", [](CProperty& p) { p.AttachDoubleInRoom(2.5); },
         [] {
             kestrel::DoubleValue* made = kestrel::DoubleValue::newInstance();
             *made = 2.5;
             return made;
         }},
    };
    for (std::size_t at = 0; at < starts.size(); ++at) {
        const Start& start = starts[at];
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(start.what) + ", " + c.change);
            // The same change to a property whose value is an object of its own is the yardstick.
            Ptr<CProperty> owning = newProperty(u"Width");
            owning->AttachValue(start.ofItsOwn());
            Ptr<CProperty> inRoom = newProperty(u"Width");
            inRoom->setValue(u"before");
            start.inRoom(*inRoom);
            ASSERT_TRUE(inRoom->HoldsValueInRoom());
            EXPECT_TRUE(valueInside(*inRoom));
            EXPECT_EQ(serialized(*inRoom), serialized(*owning));
            c.make(*owning);
            c.make(*inRoom);
            EXPECT_EQ(inRoom->HoldsValueInRoom(), at == 0 ? c.integerStays : c.numberStays);
            EXPECT_EQ(valueInside(*inRoom), inRoom->HoldsValueInRoom());
            EXPECT_TRUE(inRoom->getValue().getClassTag() == owning->getValue().getClassTag());
            EXPECT_EQ(textOf(inRoom->getValue()), textOf(owning->getValue()));
            EXPECT_EQ(serialized(*inRoom), serialized(*owning));
            Ptr<CProperty> copy(static_cast<CProperty*>(inRoom->clone()->getAs(CProperty::Tag())));
            EXPECT_FALSE(copy->HoldsValueInRoom());
            EXPECT_EQ(serialized(*copy), serialized(*owning));
            EXPECT_EQ(textsOf(lastingPair()), u"a,b");
            // Handed back to the pool and taken again, the property comes back without a value.
            CProperty* const raw = inRoom.get();
            inRoom = nullptr;
            Ptr<CProperty> again(CProperty::newInstance());
            ASSERT_EQ(again.get(), raw);
            EXPECT_FALSE(again->HoldsValueInRoom());
            EXPECT_TRUE(again->hasNullValue());
        }
    }
}

// ---- Names

TEST(PropertyName, EqualNamesShareOneInternedText) {
    Ptr<CProperty> first = newProperty(u"SharedName");
    Ptr<CProperty> second = newProperty(u"SharedName");
    EXPECT_EQ(first->getName(), second->getName());
    first->SetName(u"Renamed");
    EXPECT_EQ(std::u16string(first->getName()), u"Renamed");
    EXPECT_EQ(std::u16string(second->getName()), u"SharedName");
}

TEST(PropertyName, AnUnderscoreNameIsAPrivateCopyOutsideTheTable) {
    Ptr<CProperty> property = newProperty(u"_tmp");
    EXPECT_EQ(std::u16string(property->getName()), u"_tmp");
    EXPECT_EQ(zqUniqueStrings::GetHoldCount(u"_tmp"), 0u);
    property->SetName(u"_other");
    EXPECT_EQ(std::u16string(property->getName()), u"_other");
    property->SetName(nullptr);
    EXPECT_EQ(property->getName(), nullptr);
    EXPECT_EQ(zqUniqueStrings::GetHoldCount(u"_other"), 0u);
}

TEST(PropertyName, TheHashCodeFoldsTheLettersAToZ) {
    Ptr<CProperty> upper = newProperty(u"WIDTH");
    Ptr<CProperty> lower = newProperty(u"width");
    EXPECT_EQ(upper->GetHashCode(), 0u) << "only the storage and ResetHashCode compute it";
    upper->ResetHashCode();
    lower->ResetHashCode();
    EXPECT_EQ(upper->GetHashCode(), lower->GetHashCode());
    EXPECT_EQ(lower->GetHashCode(), 113126854u);  // w i d t h, h = 31 h + unit
}

TEST(PropertyName, RenamingInACollectionKeepsNamesUnique) {
    Ptr<CPropertyCollection> collection(CPropertyCollection::newInstance());
    collection->define(u"alpha", 1.0, 0);
    auto* beta = static_cast<CProperty*>(collection->define(u"beta", 2.0, 0)->getAs(CProperty::Tag()));
    beta->SetName(u"BETA");
    EXPECT_EQ(std::u16string(beta->getName()), u"BETA");
    EXPECT_EQ(collection->find(u"Beta"), beta) << "the collection finds the property under its new name";
    EXPECT_EQ(failureOf([&] { beta->SetName(u"Alpha"); }),
              u"Cannot rename property 'BETA' to 'Alpha'.  That name already exists in the parent property collection");
    EXPECT_EQ(std::u16string(beta->getName()), u"BETA");
    beta->SetName(u"gamma");
    EXPECT_EQ(collection->find(u"gamma"), beta);
    EXPECT_EQ(collection->find(u"beta"), nullptr);
}

TEST(PropertyParent, ARemovedPropertyNoLongerPointsToItsCollection) {
    Ptr<CPropertyCollection> collection(CPropertyCollection::newInstance());
    const auto held = [&](const char16_t* name) {
        collection->define(name, 1.0, 0);
        return Ptr<CProperty>(static_cast<CProperty*>(collection->find(name)->getAs(CProperty::Tag())));
    };
    Ptr<CProperty> byName = held(u"byName");
    Ptr<CProperty> byIndex = held(u"byIndex");
    Ptr<CProperty> byClearing = held(u"byClearing");
    EXPECT_EQ(byName->getParent(), collection.get());
    collection->remove(u"byName");
    collection->remove(collection->getIndex(u"byIndex"));
    collection->removeAll();
    for (CProperty* property : {byName.get(), byIndex.get(), byClearing.get()}) {
        SCOPED_TRACE(std::string(kestrel::test::narrow(property->getName())));
        EXPECT_EQ(property->getParent(), nullptr);
    }
    // A renamed former member renames only itself.
    collection->define(u"other", 1.0, 0);
    byName->SetName(u"other");
    EXPECT_EQ(std::u16string(byName->getName()), u"other");
    EXPECT_EQ(collection->getSize(), 1u);
}

// ---- Copying parts

TEST(PropertyCopy, ACloneHasEveryPartButNoParent) {
    Ptr<CPropertyCollection> collection(CPropertyCollection::newInstance());
    kestrel::iProperty* source = collection->define(u"Width", 2.5, MetaDataFlags::ReadOnly);
    source->getInfo()->getMetaData()->define(u"Unit", u"mm", 0);
    Ptr<CProperty> copy(static_cast<CProperty*>(source->clone()->getAs(CProperty::Tag())));
    EXPECT_EQ(std::u16string(copy->getName()), u"Width");
    EXPECT_EQ(copy->getValue().getDouble(), 2.5);
    EXPECT_TRUE(copy->getMetaDataFlags().isSet(MetaDataFlags::ReadOnly));
    ASSERT_NE(copy->findMetaData(), nullptr);
    EXPECT_NE(copy->findMetaData(), source->findInfo()->findMetaData()) << "the list is copied, not shared";
    EXPECT_EQ(textOf(copy->findMetaData()->get(u"Unit")->getValue()), u"mm");
    EXPECT_EQ(copy->getParent(), nullptr);
}

TEST(PropertyCopy, CopyingIntoAReadOnlyPropertyNeverMakesItWritable) {
    Ptr<CProperty> source = newProperty(u"Width");
    source->setValue(1.0);
    source->getMetaData()->define(u"Unit", u"mm", 0);

    Ptr<CProperty> viaAssignInfo = newProperty(u"Width");
    viaAssignInfo->getMetaDataFlags().set(MetaDataFlags::ReadOnly);
    CProperty::AssignInfo(viaAssignInfo.get(), source.get());
    EXPECT_TRUE(viaAssignInfo->getMetaDataFlags().isSet(MetaDataFlags::ReadOnly));
    ASSERT_NE(viaAssignInfo->findMetaData(), nullptr) << "the rest of the metadata is copied";
    EXPECT_EQ(viaAssignInfo->findMetaData()->getSize(), 1u);
    CProperty::AssignInfo(viaAssignInfo.get(), nullptr);
    EXPECT_TRUE(viaAssignInfo->getMetaDataFlags().isSet(MetaDataFlags::ReadOnly));
    EXPECT_EQ(viaAssignInfo->findMetaData(), nullptr);

    Ptr<CProperty> viaAssignFrom = newProperty(u"Width");
    viaAssignFrom->setValue(1.0);
    viaAssignFrom->getMetaDataFlags().set(MetaDataFlags::ReadOnly);
    viaAssignFrom->assignFrom(source.get(), 255);
    EXPECT_TRUE(viaAssignFrom->getMetaDataFlags().isSet(MetaDataFlags::ReadOnly));
    source->setValue(2.0);
    EXPECT_EQ(failureOf([&] { viaAssignFrom->assignFrom(source.get(), 255); }), kRefusedWidth);
    EXPECT_EQ(viaAssignFrom->getValue().getDouble(), 1.0);

    // A source without a value would empty the property: a change of value like any other.
    Ptr<CProperty> empty = newProperty(u"Width");
    EXPECT_EQ(failureOf([&] { viaAssignFrom->assignFrom(empty.get(), CProperty::COPY_VALUE); }), kRefusedWidth);
    EXPECT_EQ(viaAssignFrom->getValue().getDouble(), 1.0);

    // Merging collections: an equal value passes, the destination stays read-only.
    Ptr<CPropertyCollection> from(CPropertyCollection::newInstance());
    Ptr<CPropertyCollection> into(CPropertyCollection::newInstance());
    from->define(u"Width", 1.0, 0);
    kestrel::iProperty* target = into->define(u"Width", 1.0, MetaDataFlags::ReadOnly);
    into->assignFrom(from.get(), false);
    EXPECT_TRUE(target->findInfo()->getMetaDataFlags().isSet(MetaDataFlags::ReadOnly));
}

TEST(PropertyCopy, CopyingFromAnotherPropertyClassIsRefused) {
    Ptr<CProperty> property = newProperty(u"Width");
    property->setValue(1.0);
    Ptr<kestrel::test::TestElement> stranger(kestrel::test::TestElement::make(u"Other", nullptr));
    EXPECT_THROW(property->assignFrom(stranger.get(), 255), kestrel::NotImplementedException);
    EXPECT_THROW(property->attachValueFrom(stranger.get()), kestrel::NotImplementedException);
    EXPECT_EQ(std::u16string(property->getName()), u"Width");
    EXPECT_EQ(property->getValue().getDouble(), 1.0);
}

// ---- Metadata flags and the name marker

// A property with a private name (never in the unique-string table) and the name marker set by
// hand, so that the marker's handling shows whatever the table's count has reached in this process.
Ptr<CProperty> markedProperty(const char16_t* name) {
    Ptr<CProperty> property = newProperty(name);
    property->getMetaDataFlags().set(MetaDataFlags::NameUncounted);
    return property;
}

TEST(PropertyFlags, TheNameMarkerSurvivesEveryReplacementOfTheWord) {
    Ptr<CProperty> property = markedProperty(u"_marked");
    const std::function<void(CProperty&)> replacements[] = {
        [](CProperty& p) { p.setMetaDataFlags(MetaDataFlags(0)); },
        [](CProperty& p) { p.clearMetaData(); },
        [](CProperty& p) { p.clearInfo(); },
        [](CProperty& p) { p.assignMetaDataFrom(nullptr); },
    };
    for (const auto& replace : replacements) {
        property->setMetaDataFlags(MetaDataFlags(0x2));
        replace(*property);
        EXPECT_EQ(property->getMetaDataFlags().getWord(), MetaDataFlags::NameUncounted);
    }
    Ptr<CProperty> plain = newProperty(u"_plain");
    property->setMetaDataFlags(MetaDataFlags(0x2));
    plain->assignMetaDataFrom(property.get());
    EXPECT_EQ(plain->getMetaDataFlags().getWord(), 0x2u) << "the marker is not copied to another property";
    plain->setMetaDataFlags(MetaDataFlags(0x2 | MetaDataFlags::NameUncounted));
    EXPECT_EQ(plain->getMetaDataFlags().getWord(), 0x2u) << "nor given with a new word";
}

// Names interned early in a process stay in the table for good; from the 10000th counted answer
// on, a property releases its name when it drops it.
TEST(PropertyName, OnlyNamesInternedAfterTheFirstTenThousandAreReleased) {
    Ptr<CProperty> property(CProperty::newInstance());
    std::u16string name;
    int released = 0;
    int renames = 0;
    for (; renames <= 10000; ++renames) {
        // The name before this one was marked, or the loop would have ended: it is not released.
        const std::u16string before = name;
        const std::uint32_t holdsBefore = before.empty() ? 0 : zqUniqueStrings::GetHoldCount(before.c_str());
        name = u"interned-" + kestrel::test::widen(std::to_string(renames));
        property->SetName(name.c_str());
        if (!before.empty() && zqUniqueStrings::GetHoldCount(before.c_str()) != holdsBefore) {
            ++released;
        }
        if (!property->getMetaDataFlags().isSet(MetaDataFlags::NameUncounted)) {
            break;
        }
    }
    ASSERT_LE(renames, 10000) << "the marker was still set after 10000 names";
    EXPECT_EQ(released, 0) << "a marked name was released";
    const std::uint32_t holds = zqUniqueStrings::GetHoldCount(name.c_str());
    property->SetName(nullptr);
    EXPECT_EQ(zqUniqueStrings::GetHoldCount(name.c_str()), holds - 1);

    const std::uint32_t holdsAfter = zqUniqueStrings::GetHoldCount(u"interned-after");
    property->SetName(u"interned-after");
    EXPECT_FALSE(property->getMetaDataFlags().isSet(MetaDataFlags::NameUncounted));
    property = nullptr;
    EXPECT_EQ(zqUniqueStrings::GetHoldCount(u"interned-after"), holdsAfter) << "returning the property releases its name";
}

// ---- Binary form

TEST(PropertyForm, APropertyWithoutMetadataIsWrittenByteForByte) {
    Ptr<CProperty> property = newProperty(u"Width");
    property->setValue(2.5);
    property->setMetaDataFlags(MetaDataFlags(MetaDataFlags::ReadOnly));
    const Bytes expected = {
        0x18, 'W', 'i', 'd', 't', 'h',                   // name: 5 units + 1
        0x03, 0x92, 0xA4, 0x3F, 0xA8,                    // hash of Veltrane.value.DoubleValue
        0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0x40,  // 2.5
        0x08,                                            // flags 2
    };
    EXPECT_EQ(hexOf(serialized(*property)), hexOf(expected));

    Ptr<CProperty> marked = markedProperty(u"_w");
    marked->setMetaDataFlags(MetaDataFlags(MetaDataFlags::ReadOnly));
    EXPECT_EQ(serialized(*marked).back(), 0x08) << "the name marker is never stored";
}

TEST(PropertyForm, APropertyWithMetadataIsWrittenByteForByte) {
    Ptr<CProperty> property = newProperty(u"Width");
    property->setValue(2.5);
    property->setMetaDataFlags(MetaDataFlags(MetaDataFlags::ReadOnly));
    property->getMetaData()->define(u"Unit", u"mm", 0);
    const Bytes expected = {
        0x18, 'W', 'i', 'd', 't', 'h',                   // name
        0x03, 0x92, 0xA4, 0x3F, 0xA8,                    // hash of Veltrane.value.DoubleValue
        0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0x40,  // 2.5
        0x03, 0x02, 0x00, 0x00, 0x20,                    // flags 2 with entries following
        0x04,                                            // one entry
        0x14, 'U', 'n', 'i', 't',                        // its name
        0x03, 0x52, 0x68, 0xA6, 0xAE,                    // hash of Veltrane.value.StringValue
        0x0C, 'm', 'm',                                  // its text
    };
    EXPECT_EQ(hexOf(serialized(*property)), hexOf(expected));

    Ptr<CProperty> read(CProperty::newInstance());
    VectorInput in(expected, kStreamVersion);
    read->deserialize(in);
    EXPECT_TRUE(in.atEnd());
    EXPECT_EQ(std::u16string(read->getName()), u"Width");
    EXPECT_EQ(read->getValue().getDouble(), 2.5);
    EXPECT_EQ(read->getMetaDataFlags().getWord() & ~MetaDataFlags::NameUncounted, 0x2u);
    ASSERT_NE(read->findMetaData(), nullptr);
    EXPECT_EQ(textOf(read->findMetaData()->get(u"Unit")->getValue()), u"mm");
    EXPECT_EQ(hexOf(serialized(*read)), hexOf(expected)) << "a read property writes the same bytes";
}

TEST(PropertyForm, AStoredWordGivesTheReaderItsOwnMarker) {
    // No name (count 0: the reader keeps its own), a null value, flags 2 and a stray marker bit.
    const Bytes stored = {0x00, 0x03, 0x1C, 0x71, 0x85, 0xC5, 0x01, 0x42};
    Ptr<CProperty> marked = markedProperty(u"_marked");
    Ptr<CProperty> unmarked = newProperty(u"_unmarked");
    VectorInput first(stored, kStreamVersion);
    unmarked->deserialize(first);
    EXPECT_EQ(std::u16string(unmarked->getName()), u"_unmarked") << "a name count of 0 keeps the name";
    EXPECT_EQ(unmarked->getMetaDataFlags().getWord(), 0x2u);
    VectorInput second(stored, kStreamVersion);
    marked->deserialize(second);
    EXPECT_EQ(marked->getMetaDataFlags().getWord(), 0x2u | MetaDataFlags::NameUncounted);
}

TEST(PropertyForm, ANameCountOfOneGivesTheEmptyName) {
    Ptr<CProperty> property = newProperty(u"Width");
    const Bytes stored = {0x04, 0x03, 0x1C, 0x71, 0x85, 0xC5, 0x00};
    VectorInput in(stored, kStreamVersion);
    property->deserialize(in);
    ASSERT_NE(property->getName(), nullptr);
    EXPECT_EQ(std::u16string(property->getName()), u"");
}

TEST(PropertyForm, OnlyAValueOfExactlyTheStoredClassIsReused) {
    // A missing value is a null value, but its own form holds more than a null value's.
    Ptr<CProperty> property = newProperty(u"p");
    property->AttachValue(kestrel::MissingValue::newInstance());
    const Bytes stored = {0x08, 'p', 0x03, 0x1C, 0x71, 0x85, 0xC5, 0x08};
    VectorInput in(stored, kStreamVersion);
    property->deserialize(in);
    EXPECT_TRUE(in.atEnd());
    EXPECT_EQ(property->getValue().getClassTag(), kestrel::NullValue::Tag());
    EXPECT_EQ(property->getMetaDataFlags().getWord() & ~MetaDataFlags::NameUncounted, 0x2u);

    const kestrel::Value* held = &property->getValue();
    VectorInput again(stored, kStreamVersion);
    property->deserialize(again);
    EXPECT_EQ(&property->getValue(), held) << "a value of the stored class reads in place";
}

TEST(PropertyForm, OlderStreamsNameTheValueClassByRegistryNumber) {
    const std::int32_t number = kestrel::StringValue::Tag().getId();
    const std::int32_t hash = kestrel::StringValue::Tag().getHash();
    struct Row {
        const char* what;
        std::int32_t version;
        std::int32_t identity;
    } rows[] = {
        {"version 1: a registry number", 1, number},
        {"version 2, the last before hashes: a registry number", 2, number},
        {"version 3, the first with hashes: a class-tag hash", 3, hash},
        {"a later version: a class-tag hash", kStreamVersion, hash},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        VectorOutput out(row.version);
        out.writeString(u"old");
        out.writeInt(row.identity);
        kestrel::StringValue(u"abc").serialize(out);
        out.writeInt(0);
        Ptr<CProperty> property(CProperty::newInstance());
        VectorInput in(out.m_bytes, row.version);
        property->deserialize(in);
        EXPECT_TRUE(in.atEnd());
        EXPECT_EQ(std::u16string(property->getName()), u"old");
        EXPECT_EQ(textOf(property->getValue()), u"abc");
    }
}

// A thread remembers the last few value classes it found by hash: forms of more classes than it
// remembers, in turns and with an unknown hash among them, each come back as their own class.
TEST(PropertyForm, ValuesOfManyClassesInTurnComeBackAsTheirOwnClasses) {
    Ptr<CProperty> sources[] = {newProperty(u"s"), newProperty(u"d"), newProperty(u"i"),
                                newProperty(u"b"), newProperty(u"a"), newProperty(u"n")};
    sources[0]->setValue(u"text");
    sources[1]->setValue(2.5);
    sources[2]->setValue(kestrel::IntegerValue(7));
    sources[3]->setValue(kestrel::BooleanValue(true));
    kestrel::StringArrayValue texts;
    texts.add(u"x");
    texts.add(u"y");
    sources[4]->setValue(texts);
    Bytes forms[std::size(sources)];
    for (std::size_t i = 0; i < std::size(sources); ++i) {
        forms[i] = serialized(*sources[i]);
    }
    VectorOutput unknown(kStreamVersion);
    unknown.writeString(u"u");
    unknown.writeInt(0x12345678);
    unknown.writeInt(0);
    Ptr<CProperty> reused(CProperty::newInstance());
    const std::size_t order[] = {0, 1, 2, 3, 4, 5, 0, 5, 1, 4, 2, 3, 3, 0, 4, 1, 5, 2, 0, 0};
    for (std::size_t step = 0; step < std::size(order); ++step) {
        const std::size_t k = order[step];
        SCOPED_TRACE(step);
        Ptr<CProperty> fresh(CProperty::newInstance());
        for (CProperty* target : {fresh.get(), reused.get()}) {
            VectorInput in(forms[k], kStreamVersion);
            target->deserialize(in);
            EXPECT_TRUE(in.atEnd());
            EXPECT_EQ(target->getValue().getClassTag(), sources[k]->getValue().getClassTag());
            EXPECT_EQ(serialized(*target), forms[k]);
        }
        if (step % 7 == 3) {
            Ptr<CProperty> refused(CProperty::newInstance());
            VectorInput in(unknown.m_bytes, kStreamVersion);
            EXPECT_EQ(failureOf([&] { refused->deserialize(in); }), u"ClassTag with hash '0x12345678' not found");
        }
    }
}

// The class identity is the data's choice: only a value class already bound in this process is made.
TEST(PropertyForm, AValueClassThatIsNotABoundValueClassIsRefused) {
    // A tag registered by name but bound to no class object.
    const kestrel::ClassTag unbound("Veltrane.test.UnboundValueClass");
    struct Row {
        const char* what;
        std::int32_t identity;
        std::u16string failure;
    } rows[] = {
        {"no registered tag has the hash", 0x12345678, u"ClassTag with hash '0x12345678' not found"},
        {"a registered tag without a class", unbound.getHash(), u"Class Veltrane.test.UnboundValueClass not registered."},
        {"a bound class of another family", CProperty::Tag().getHash(), u"Class Veltrane.data.Property is not a value class."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        VectorOutput out(kStreamVersion);
        out.writeString(u"p");
        out.writeInt(row.identity);
        out.writeInt(0);
        Ptr<CProperty> property = newProperty(u"p");
        property->setValue(u"kept");
        const std::int32_t outstanding = CProperty::m_class().getOutstandingCount();
        VectorInput in(out.m_bytes, kStreamVersion);
        EXPECT_EQ(failureOf([&] { property->deserialize(in); }), row.failure);
        EXPECT_EQ(CProperty::m_class().getOutstandingCount(), outstanding) << "nothing made is left over";
        EXPECT_EQ(textOf(property->getValue()), u"kept");
    }
}

TEST(PropertyForm, ATruncatedFormFailsCleanly) {
    Ptr<CProperty> property = newProperty(u"Width");
    property->setValue(2.5);
    property->getMetaData()->define(u"Unit", u"mm", 0);
    const Bytes whole = serialized(*property);
    for (std::size_t length = 0; length < whole.size(); ++length) {
        SCOPED_TRACE(length);
        Ptr<CProperty> read(CProperty::newInstance());
        VectorInput in(Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length)), kStreamVersion);
        EXPECT_THROW(read->deserialize(in), kestrel::Exception);
    }
}

// ---- Pool

TEST(PropertyPool, AHeldPropertyCannotBeDeletedAndAReturnedOneComesBackEmpty) {
    Ptr<CProperty> held = newProperty(u"Width");
    EXPECT_EQ(failureOf([&] { held->deleteInstance(); }),
              u"Tried to deleteInstance() an object with nonzero ref count: 1\n");
    held->setValue(2.0);
    held->setMetaDataFlags(MetaDataFlags(0x2));
    held->getMetaData();
    CProperty* raw = held.get();
    held = nullptr;
    Ptr<CProperty> again(CProperty::newInstance());
    ASSERT_EQ(again.get(), raw) << "the pool hands the same property out again";
    EXPECT_EQ(again->getName(), nullptr);
    EXPECT_TRUE(again->hasNullValue());
    EXPECT_EQ(again->getMetaDataFlags().getWord(), 0u);
    EXPECT_EQ(again->findMetaData(), nullptr);
    EXPECT_EQ(again->getParent(), nullptr);
}

}  // namespace
