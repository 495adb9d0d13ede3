// Tests of kestrel::util::PropertyValueAsStringType.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "kestrel/IntegerArrayValue.h"
#include "kestrel/PropertyValueAsStringType.h"
#include "kestrel/StringArrayValue.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "kestrelTestSupport/DataDoubles.h"

namespace kestrel {
namespace {

using test::TestCollection;
using test::TestProperty;
using util::PropertyValueAsStringType;

using test::raised;

TEST(PropertyValueAsStringType, StringValuesAreReadAtEachCall) {
    Ptr<TestProperty> property = TestProperty::make(u"name", u"first");
    PropertyValueAsStringType texts(property.get());
    EXPECT_FALSE(texts.IsArrayProperty());
    EXPECT_EQ(texts.GetNumPropertyValues(), 1u);
    EXPECT_EQ(std::string(texts.GetPropertyType()), "Veltrane.value.StringValue");
    EXPECT_EQ(test::narrow(texts.GetPropertyName()), "name");
    property->setValue(u"second");
    EXPECT_EQ(test::narrow(texts.GetIthValue(0).c_str()), "second");

    StringArrayValue items;
    items.add(u"a");
    items.add(u"b");
    Ptr<TestProperty> array = TestProperty::make(u"list", items);
    PropertyValueAsStringType arrayTexts(array.get());
    EXPECT_TRUE(arrayTexts.IsArrayProperty());
    EXPECT_EQ(arrayTexts.GetNumPropertyValues(), 2u);
    EXPECT_EQ(test::narrow(arrayTexts.GetIthValue(1).c_str()), "b");
    EXPECT_NE(raised([&] { arrayTexts.GetIthValue(2); }), "");
}

TEST(PropertyValueAsStringType, OtherValuesAreConvertedOnce) {
    const int items[] = {3, 5, 8};
    IntegerArrayValue numbers(items, 3);
    Ptr<TestProperty> property = TestProperty::make(u"n", numbers);
    PropertyValueAsStringType texts(property.get());
    EXPECT_TRUE(texts.IsArrayProperty());
    ASSERT_EQ(texts.GetNumPropertyValues(), 3u);
    EXPECT_EQ(test::narrow(texts.GetIthValue(2).c_str()), "8");
    IntegerArrayValue other;
    property->setValue(other);
    EXPECT_EQ(texts.GetNumPropertyValues(), 3u) << "the texts of the construction are kept";
    PropertyValueAsStringType copy(texts);
    EXPECT_EQ(test::narrow(copy.GetIthValue(0).c_str()), "3");
    EXPECT_NE(raised([&] { texts.GetIthValue(3); }), "");

    PropertyValueAsStringType empty(property.get());
    EXPECT_EQ(empty.GetNumPropertyValues(), 0u) << "a value of size 0 gives no texts";
}

TEST(PropertyValueAsStringType, ConstructionFromACollectionChecksItsIndex) {
    Ptr<TestCollection> collection = TestCollection::make();
    collection->add(u"a", u"1").add(u"b", u"2");
    EXPECT_EQ(test::narrow(PropertyValueAsStringType(collection.get(), 1).GetIthValue(0).c_str()), "2");
    Ptr<TestCollection> none = TestCollection::make();
    EXPECT_EQ(raised([&] { PropertyValueAsStringType(none.get(), 0); }), "Property List is invalid");
    EXPECT_EQ(raised([&] { PropertyValueAsStringType(nullptr, 0); }), "Property List is invalid");
    const std::string outOfRange = raised([&] { PropertyValueAsStringType(collection.get(), 2); });
    EXPECT_NE(outOfRange, "");
    EXPECT_NE(outOfRange.find("constructor"), std::string::npos) << outOfRange;
}

}  // namespace
}  // namespace kestrel
