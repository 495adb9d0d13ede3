// The class tests of evaluation (ValueClasses.h) against the lookups they stand in for.
#include "ValueClasses.h"

#include <gtest/gtest.h>

#include "kestrel/ArrayValue.h"
#include "kestrel/ByteArrayValue.h"
#include "kestrel/Class.h"
#include "kestrel/NullValue.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/Ptr.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/ValueArrayValue.h"
#include "kestrelTestSupport/DataDoubles.h"
#include "zqParser/ParameterCollection.h"

namespace {

using kestrel::ObjPtr;
using kestrel::Value;

// An integer value under a tag of its own, which still has its integer part.
class TaggedInteger final : public kestrel::IntegerValue {
public:
    static const kestrel::ClassTag& ownTag() {
        static const auto* const tag = new kestrel::ClassTagDecl("Veltrane.test.ScriptTaggedInteger");
        return *tag;
    }
    explicit TaggedInteger(int value) : IntegerValue(value) {}
    const kestrel::ClassTag& getClassTag() const override { return ownTag(); }
    void deleteInstance() override { delete this; }
};

ObjPtr<Value> made(const kestrel::ClassTag& tag) {
    return ObjPtr<Value>(static_cast<Value*>(kestrel::newInstance(tag)));
}

// The text test answers as findAs with the text class's tag for values of every kind a script
// writes: the scalars it decides by tag, the containers and the classes it asks.
TEST(ValueClasses, TheTextTestAnswersAsTheLookupForEveryValueClass) {
    const kestrel::ClassTag* const tags[] = {
        &kestrel::DoubleValue::Tag(),     &kestrel::BooleanValue::Tag(),     &kestrel::IntegerValue::Tag(),
        &kestrel::StringValue::Tag(),     &kestrel::StringArrayValue::Tag(), &kestrel::ValueArrayValue::Tag(),
        &kestrel::ByteArrayValue::Tag(),  &kestrel::NullValue::Tag(),
    };
    for (const kestrel::ClassTag* tag : tags) {
        const ObjPtr<Value> value = made(*tag);
        EXPECT_EQ(zqvalue::asText(*value), value->findAs(kestrel::StringValue::Tag())) << tag->getName();
        EXPECT_EQ(zqvalue::isOfClass<kestrel::StringValue>(*value), *tag == kestrel::StringValue::Tag())
            << tag->getName();
    }
    const TaggedInteger derived(3);
    EXPECT_EQ(zqvalue::asText(derived), nullptr);
    EXPECT_FALSE(zqvalue::isOfClass<kestrel::IntegerValue>(derived)) << "a class tells its own tag";
    const kestrel::StringValue text(u"t");
    EXPECT_EQ(zqvalue::asText(text), &text);
}

// The collection test answers as findAs with the collection's tag: a plain collection, one derived
// from it under its own tag, and a list of another class.
TEST(ValueClasses, TheCollectionTestAnswersAsTheLookupForEveryKindOfList) {
    const kestrel::Ptr<CPropertyCollection> plain(CPropertyCollection::newInstance());
    const kestrel::Ptr<CParameterCollection> parameters(CParameterCollection::newInstance());
    const kestrel::Ptr<kestrel::test::TestCollection> other(kestrel::test::TestCollection::make());
    const kestrel::iPropertyCollection* const lists[] = {plain.get(), parameters.get(), other.get()};
    for (const kestrel::iPropertyCollection* list : lists) {
        EXPECT_EQ(zqvalue::asPlainCollection(*list), list->findAs(CPropertyCollection::Tag()))
            << list->getClassTag().getName();
    }
    EXPECT_NE(zqvalue::asPlainCollection(*parameters), nullptr) << "a derived collection is one";
    EXPECT_EQ(zqvalue::asPlainCollection(*other), nullptr);
}

}  // namespace
