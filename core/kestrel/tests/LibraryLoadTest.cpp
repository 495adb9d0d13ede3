// Tests of the library's load-time registration order and of the converter registry once closed.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "kestrel/BitsetValue2D.h"
#include "kestrel/ClassTag.h"
#include "kestrel/HashTableValue.h"
#include "kestrel/IntegerArrayValue.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/NullValue.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/StringValue.h"
#include "kestrel/Value.h"
#include "kestrel/ValueArrayValue.h"

namespace kestrel {
namespace {

// The library's tags in the order it declares them, apart from the interfaces, whose 74 tags come
// as one run between the server-configuration cache and the first value.
const char* const kTagsBeforeInterfaces[] = {
    "Veltrane.data.BaseNode",  // the three node tags come first
    "Veltrane.data.DataRecord",
    "Veltrane.data.GroupNode",
    "\"Veltrane.data.ComponentInfoCache\"",  // the quotes are part of the name
    "Veltrane.obj.propertyutils.SafeNode",   // both tags before either class object
    "Veltrane.obj.ComponentObject",
    "Veltrane.obj.CountedObject",
    "Veltrane.obj.DynamicObject",
    "Veltrane.data.Object",  // tag only, between the reference-set detectors
    "Veltrane.obj.Stylesheet",
    "Veltrane.data.iServerConfigAndDBCache",
    "Veltrane.interface.iAggregatable",  // first of the interface run
};

const char* const kTagsAfterInterfaces[] = {
    "Veltrane.interface.iXSONSerializable",  // last of the interface run
    "Veltrane.value.ArrayValue",             // the value units, in their order, although converters
    "Veltrane.value.BitFingerprintArrayValue",  // of earlier units reach later classes' tags
    "Veltrane.value.BitFingerprintValue",
    "Veltrane.value.BitsetArrayValue",
    "Veltrane.value.BitsetValue",
    "Veltrane.value.Bitset2DValue",  // stored under these names, not the class names
    "Veltrane.value.Bitset3DValue",
    "Veltrane.value.BooleanArrayValue",
    "Veltrane.value.ByteArrayStreamValue",
    "Veltrane.value.ByteArrayValue",
    "Veltrane.value.DateTimeValue",
    "Veltrane.value.DoubleArrayValue",
    "Veltrane.value.DoubleFingerprintValue",
    "Veltrane.value.FlexArrayValue",
    "Veltrane.value.FlexValue",
    "Veltrane.value.HashTableValue",
    "Veltrane.value.IntegerArrayValue",
    "Veltrane.value.IntegerFingerprintValue",
    "Veltrane.value.MissingValue",
    "Veltrane.value.NDimensionalArrayValue",
    "Veltrane.value.NDimensionalValueArrayValue",
    "Veltrane.value.NullArrayValue",
    "Veltrane.value.NullValue",
    "Veltrane.value.BooleanValue",  // the four scalars share one unit, after the null value
    "Veltrane.value.ByteValue",
    "Veltrane.value.DoubleValue",
    "Veltrane.value.IntegerValue",
    "Veltrane.value.StringArrayValue",
    "Veltrane.value.StringFingerprintValue",
    "Veltrane.value.StringValue",
    "Veltrane.value.Value",
    "Veltrane.value.ValueArrayValue",  // the value array comes after the value base
};

constexpr std::int32_t kInterfaceCount = 74;

// Each listed tag has the identifier after the one of the tag before it.
template <std::size_t N>
void expectConsecutive(const char* const (&names)[N], std::int32_t first) {
    for (std::size_t i = 0; i < N; ++i) {
        const ClassTag tag = ClassTag::lookup(names[i]);
        EXPECT_EQ(tag.getId(), first + static_cast<std::int32_t>(i)) << "row " << i << ": " << names[i];
    }
}

TEST(LibraryLoad, TagsAreNumberedInLoadOrder) {
    const std::int32_t first = ClassTag::lookup(kTagsBeforeInterfaces[0]).getId();
    ASSERT_GE(first, 0);
    expectConsecutive(kTagsBeforeInterfaces, first);
    const std::int32_t firstInterface = first + static_cast<std::int32_t>(std::size(kTagsBeforeInterfaces)) - 1;
    expectConsecutive(kTagsAfterInterfaces, firstInterface + kInterfaceCount - 1);
}

TEST(LibraryLoad, TagsWithoutClassObjectsStayUnbound) {
    for (const char* name : {"Veltrane.data.BaseNode", "Veltrane.data.DataRecord", "Veltrane.data.GroupNode",
                             "Veltrane.data.Object"}) {
        EXPECT_EQ(ClassTag::lookup(name).findClass(), nullptr) << name;
    }
    EXPECT_FALSE(ClassTag::lookup("Veltrane.data.ComponentInfoCache").isRegistered());
    EXPECT_NE(ClassTag::lookup("Veltrane.value.Bitset2DValue").findClass(), nullptr);
    EXPECT_FALSE(ClassTag::lookup("Veltrane.value.BitsetValue2D").isRegistered());
}

// The value array's converters are registered after the registry's closing guard is built; they
// are there after load like every other unit's.
TEST(LibraryLoad, ConvertersOfEveryUnitArePresent) {
    ObjPtr<Value> nothing(NullValue::newInstance());
    ObjPtr<Value> cells(ValueArrayValue::newInstance());
    ObjPtr<Value> integers(IntegerArrayValue::newInstance());
    EXPECT_TRUE(nothing->canAssignTo(ValueArrayValue::Tag()));
    EXPECT_TRUE(cells->canAssignTo(StringValue::Tag()));
    EXPECT_TRUE(nothing->canAssignTo(BitsetValue2D::Tag()));
    EXPECT_TRUE(integers->canAssignTo(IntegerValue::Tag()));
}

void convertNothing(const IntegerValue&, HashTableValue&) {}

// Run in a child process: closing the registry is for the rest of the process.
void closeThenRegisterAndWithdraw() {
    ObjPtr<Value> number(IntegerValue::newInstance());
    ObjPtr<Value> nothing(NullValue::newInstance());
    int failures = 0;
    if (!number->canAssignTo(StringValue::Tag())) {
        std::fputs("the pair was not registered before the close\n", stderr);
        ++failures;
    }
    Value::closeConverterRegistry();
    if (number->canAssignTo(StringValue::Tag())) {
        std::fputs("a registered pair survived the close\n", stderr);
        ++failures;
    }
    {
        // Registers the pair on construction and withdraws it on destruction: both do nothing.
        const FunctionConverter<IntegerValue, HashTableValue, &convertNothing> late;
        if (number->canAssignTo(HashTableValue::Tag())) {
            std::fputs("a registration after the close took effect\n", stderr);
            ++failures;
        }
    }
    Value::UnRegisterTypeConverter(NullValue::Tag(), StringValue::Tag());
    if (nothing->canAssignTo(StringValue::Tag())) {
        std::fputs("the map was rebuilt after the close\n", stderr);
        ++failures;
    }
    std::_Exit(failures == 0 ? 0 : 1);
}

TEST(LibraryLoadDeathTest, ClosedConverterRegistryIgnoresRegistrationsAndWithdrawals) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(closeThenRegisterAndWithdraw(), testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace kestrel
