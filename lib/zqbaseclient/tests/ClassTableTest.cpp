// The class declarations of kestrel's values and objects and of this library's classes in one table:
// the tags each class's objects answer and refuse, and for kestrel's classes their tag and pool
// (this library's tags and pools are its list's, checked with the list in EntryPointsTest.cpp).
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "kestrel/BitFingerprintArrayValue.h"
#include "kestrel/BitFingerprintValue.h"
#include "kestrel/BitsetArrayValue.h"
#include "kestrel/BitsetValue.h"
#include "kestrel/BitsetValue2D.h"
#include "kestrel/BitsetValue3D.h"
#include "kestrel/BooleanArrayValue.h"
#include "kestrel/BooleanValue.h"
#include "kestrel/ByteArrayStreamValue.h"
#include "kestrel/ByteArrayValue.h"
#include "kestrel/ByteValue.h"
#include "kestrel/Class.h"
#include "kestrel/ComponentObject.h"
#include "kestrel/DateTimeValue.h"
#include "kestrel/DoubleArrayValue.h"
#include "kestrel/DoubleFingerprintValue.h"
#include "kestrel/DoubleValue.h"
#include "kestrel/FlexArrayValue.h"
#include "kestrel/FlexValue.h"
#include "kestrel/HashTableValue.h"
#include "kestrel/IntegerArrayValue.h"
#include "kestrel/IntegerFingerprintValue.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/MissingValue.h"
#include "kestrel/NDimensionalArrayValue.h"
#include "kestrel/NDimensionalValueArrayValue.h"
#include "kestrel/NullArrayValue.h"
#include "kestrel/NullValue.h"
#include "kestrel/SafeNode.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/StringFingerprintValue.h"
#include "kestrel/StringValue.h"
#include "kestrel/Stylesheet.h"
#include "kestrel/Value.h"
#include "kestrel/ValueArrayValue.h"
#include "kestrel/iJSON.h"
#include "kestrel/iNode.h"
#include "kestrel/iProperty.h"
#include "kestrel/iServerConfigAndDBCache.h"
#include "kestrel/iSession.h"
#include "kestrel/iXSON.h"
#include "zqbaseclient/AuthRoles.h"
#include "zqbaseclient/InProcMonitor.h"
#include "zqbaseclient/BaseNode.h"
#include "zqbaseclient/Credentials.h"
#include "zqbaseclient/JsonReader.h"
#include "zqbaseclient/MetaData.h"
#include "zqbaseclient/ObjectTransportNode.h"
#include "zqbaseclient/Property.h"
#include "zqbaseclient/PropertyCollection.h"
#include "zqbaseclient/PropertyCollectionData.h"

namespace {

using kestrel::ArrayValue;
using kestrel::BitFingerprintArrayValue;
using kestrel::BitFingerprintValue;
using kestrel::BitsetArrayValue;
using kestrel::BitsetValue;
using kestrel::BitsetValue2D;
using kestrel::BitsetValue3D;
using kestrel::BooleanArrayValue;
using kestrel::BooleanValue;
using kestrel::ByteArrayStreamValue;
using kestrel::ByteArrayValue;
using kestrel::ByteValue;
using kestrel::Class;
using kestrel::ClassTag;
using kestrel::ComponentObject;
using kestrel::CountedObject;
using kestrel::DateTimeValue;
using kestrel::DoubleArrayValue;
using kestrel::DoubleFingerprintValue;
using kestrel::DoubleValue;
using kestrel::DynamicObject;
using kestrel::Exception;
using kestrel::FlexArrayValue;
using kestrel::FlexValue;
using kestrel::HashTableValue;
using kestrel::IntegerArrayValue;
using kestrel::IntegerFingerprintValue;
using kestrel::IntegerValue;
using kestrel::MissingValue;
using kestrel::NDimensionalArrayValue;
using kestrel::NDimensionalValueArrayValue;
using kestrel::NullArrayValue;
using kestrel::NullValue;
using kestrel::Object;
using kestrel::StringArrayValue;
using kestrel::StringFingerprintValue;
using kestrel::StringValue;
using kestrel::Stylesheet;
using kestrel::Value;
using kestrel::ValueArrayValue;
using kestrel::iClientSession;
using kestrel::iHaveProperties;
using kestrel::iJsonReader;
using kestrel::iMetaData;
using kestrel::iNode;
using kestrel::iProperty;
using kestrel::iPropertyCollection;
using kestrel::iServerConfigAndDBCache;
using kestrel::iSession;
using kestrel::iXSONSerializable;
using kestrel::kAbstract;
using kestrel::kNoPool;

constexpr std::int32_t kNoLimit = -1;
// Objects handed back to a pool without a limit: more than any limit in use below 1000 keeps.
constexpr std::int32_t kUnlimitedProbe = 51;

using Tags = std::initializer_list<const ClassTag*>;

struct ClassRow {
    // Null for a class of this library's list.
    const char* expectedTag;
    std::int32_t expectedPool;
    std::vector<const ClassTag*> answers;
    std::vector<const ClassTag*> refuses;
    const char* why;
    // From the class's own declaration.
    const ClassTag* tag;
    std::int32_t pool;
    const Class* classObject;
    // A new instance, or null for an abstract class.
    std::function<Object*()> make;
    // Empties the pool, takes n objects and hands them back; the idle objects the pool then keeps.
    std::function<std::uint32_t(std::int32_t n)> keptOf;
};

template <class T>
ClassRow row(const char* tag, std::int32_t pool, Tags answers, Tags refuses, const char* why) {
    ClassRow r{tag, pool, answers, refuses, why, &T::Tag(), T::kPoolLimit, &T::m_class(), nullptr, nullptr};
    if constexpr (T::kPoolLimit != kAbstract) {
        r.make = [] { return static_cast<Object*>(T::newInstance()); };
        r.keptOf = [](std::int32_t n) -> std::uint32_t {
            T::m_class().ClearPool(false);
            std::vector<T*> taken;
            for (std::int32_t i = 0; i < n; ++i) {
                taken.push_back(T::newInstance());
            }
            for (T* object : taken) {
                object->deleteInstance();
            }
            return T::m_class().ClearPool(false);
        };
    }
    return r;
}

// A class of this library: its tag and pool are the list's.
template <class T>
ClassRow listed(Tags answers, Tags refuses, const char* why) {
    return row<T>(nullptr, T::kPoolLimit, answers, refuses, why);
}

std::vector<ClassRow> classTable() {
    const ClassTag* value = &Value::Tag();
    const ClassTag* array = &ArrayValue::Tag();
    const ClassTag* counted = &CountedObject::Tag();
    const ClassTag* node = &iNode::Tag();
    const ClassTag* properties = &iHaveProperties::Tag();
    const ClassTag* xson = &iXSONSerializable::Tag();
    const ClassTag* nodeBase = &CNodeImplBase::Tag();
    return {
        // ---- Values: every concrete value is pooled without a limit but for the two large arrays.
        row<ArrayValue>("Veltrane.value.ArrayValue", kAbstract, {}, {}, "abstract base of the arrays"),
        row<BitFingerprintArrayValue>("Veltrane.value.BitFingerprintArrayValue", kNoLimit, {array, value}, {}, ""),
        row<BitFingerprintValue>("Veltrane.value.BitFingerprintValue", kNoLimit, {&BitsetValue::Tag(), value}, {},
                                 "a bitset"),
        row<BitsetArrayValue>("Veltrane.value.BitsetArrayValue", kNoLimit, {array, value}, {}, ""),
        row<BitsetValue>("Veltrane.value.BitsetValue", kNoLimit, {value}, {array}, ""),
        row<BitsetValue2D>("Veltrane.value.Bitset2DValue", kNoLimit, {&BitsetValue::Tag(), value}, {},
                           "tag name differs from the class name"),
        row<BitsetValue3D>("Veltrane.value.Bitset3DValue", kNoPool, {&BitsetValue::Tag(), value}, {},
                           "no pool: made new and destroyed when handed back"),
        row<BooleanArrayValue>("Veltrane.value.BooleanArrayValue", kNoLimit, {array, value}, {}, ""),
        row<BooleanValue>("Veltrane.value.BooleanValue", kNoLimit, {value}, {array}, ""),
        row<ByteArrayStreamValue>("Veltrane.value.ByteArrayStreamValue", kNoLimit,
                                  {&ByteArrayValue::Tag(), array, value}, {}, "pooled apart from the byte array"),
        row<ByteArrayValue>("Veltrane.value.ByteArrayValue", 50, {array, value}, {&ByteArrayStreamValue::Tag()},
                            "large arrays: at most 50 idle"),
        row<ByteValue>("Veltrane.value.ByteValue", kNoLimit, {value}, {}, ""),
        row<DateTimeValue>("Veltrane.value.DateTimeValue", kNoLimit, {value}, {}, ""),
        row<DoubleArrayValue>("Veltrane.value.DoubleArrayValue", kNoLimit, {array, value}, {}, ""),
        row<DoubleFingerprintValue>("Veltrane.value.DoubleFingerprintValue", kNoLimit,
                                    {&DoubleArrayValue::Tag(), array, value}, {}, "a double array"),
        row<DoubleValue>("Veltrane.value.DoubleValue", kNoLimit, {value}, {}, ""),
        row<FlexArrayValue>("Veltrane.value.FlexArrayValue", kNoLimit, {array, value}, {}, ""),
        row<FlexValue>("Veltrane.value.FlexValue", kNoLimit, {value}, {}, ""),
        row<HashTableValue>("Veltrane.value.HashTableValue", kNoLimit, {array, value}, {}, ""),
        row<IntegerArrayValue>("Veltrane.value.IntegerArrayValue", kNoLimit, {array, value}, {}, ""),
        row<IntegerFingerprintValue>("Veltrane.value.IntegerFingerprintValue", kNoLimit,
                                     {&IntegerArrayValue::Tag(), array, value}, {}, "an integer array"),
        row<IntegerValue>("Veltrane.value.IntegerValue", kNoLimit, {value}, {}, ""),
        row<MissingValue>("Veltrane.value.MissingValue", kNoLimit, {&NullValue::Tag(), value}, {}, "a null value"),
        row<NDimensionalArrayValue>("Veltrane.value.NDimensionalArrayValue", kAbstract, {}, {}, "abstract"),
        row<NDimensionalValueArrayValue>("Veltrane.value.NDimensionalValueArrayValue", kNoLimit,
                                         {&NDimensionalArrayValue::Tag(), value}, {array}, ""),
        row<NullArrayValue>("Veltrane.value.NullArrayValue", kNoLimit, {array, value}, {}, ""),
        row<NullValue>("Veltrane.value.NullValue", kNoLimit, {value}, {&MissingValue::Tag()}, ""),
        row<StringArrayValue>("Veltrane.value.StringArrayValue", 1000, {array, value}, {},
                              "large arrays: at most 1000 idle"),
        row<StringFingerprintValue>("Veltrane.value.StringFingerprintValue", kNoLimit,
                                    {&StringArrayValue::Tag(), array, value}, {}, "a text array"),
        row<StringValue>("Veltrane.value.StringValue", kNoLimit, {value}, {}, ""),
        row<Value>("Veltrane.value.Value", kAbstract, {}, {}, "the abstract root of the values"),
        row<ValueArrayValue>("Veltrane.value.ValueArrayValue", kNoLimit, {array, value}, {}, ""),

        // ---- kestrel's object classes
        row<DynamicObject>("Veltrane.obj.DynamicObject", kAbstract, {}, {}, "made only as a component"),
        row<ComponentObject>("Veltrane.obj.ComponentObject", kAbstract, {}, {}, "base of the components"),
        row<iServerConfigAndDBCache>("Veltrane.data.iServerConfigAndDBCache", kAbstract, {}, {},
                                     "base of the run environment's cache"),
        row<kestrel::util::SafeNode>("Veltrane.obj.propertyutils.SafeNode", kNoPool, {counted}, {}, "no pool"),
        row<Stylesheet>("Veltrane.obj.Stylesheet", kNoPool, {counted}, {}, "no pool"),

        // ---- The data classes: every pool without a limit.
        listed<CBaseNode>({node, properties, xson, nodeBase, counted}, {}, ""),
        listed<CObjectTransportNode>({node, properties, xson, nodeBase, counted}, {&CBaseNode::Tag()}, ""),
        listed<CProperty>({&iProperty::Tag(), counted}, {&iMetaData::Tag()},
                          "its metadata is reached through getInfo, not a lookup"),
        listed<CPropertyCollection>({&iPropertyCollection::Tag(), counted}, {}, ""),
        listed<CPropertyCollectionData>({&Object::Tag()}, {counted}, "not counted"),
        listed<CMetaData>({&iMetaData::Tag(), counted}, {}, ""),
        listed<CJsonReader>({&iJsonReader::Tag(), counted}, {}, "no pool: one reader per file"),

        // ---- The client services. The quotes are part of the two role tags.
        listed<CAuthRolesCache>({counted}, {}, "shared, filled once"),
        listed<CAuthRoles>({&Object::Tag()}, {counted}, "not counted"),
        listed<CCredentials>({&iSession::Tag(), counted}, {}, ""),
        listed<ClientSession>({&iClientSession::Tag(), counted}, {&iSession::Tag()}, "holds credentials, is none"),
        listed<InProcMonitor>({counted}, {}, "keeps no jobs"),
    };
}

TEST(ClassTable, EachClassHasItsTagAnswersAndPool) {
    ASSERT_FALSE(Object::m_dontUsePools);
    for (const ClassRow& r : classTable()) {
        SCOPED_TRACE(std::string(r.tag->getName()) + " (" + r.why + ")");
        if (r.expectedTag != nullptr) {
            EXPECT_STREQ(r.tag->getName(), r.expectedTag);
        }
        EXPECT_EQ(r.pool, r.expectedPool);
        // Bound to its tag when the library loaded, so creation by tag reaches it.
        EXPECT_EQ(Class::findClass(*r.tag), r.classObject);
        if (!r.make) {
            EXPECT_THROW(Class::getClassInstance(*r.tag), Exception);
            continue;
        }
        Object* object = r.make();
        EXPECT_TRUE(object->isA(*r.tag));
        for (const ClassTag* tag : r.answers) {
            EXPECT_TRUE(object->isA(*tag)) << "answers " << tag->getName();
        }
        for (const ClassTag* tag : r.refuses) {
            EXPECT_FALSE(object->isA(*tag)) << "refuses " << tag->getName();
        }
        object->deleteInstance();

        const std::int32_t handedBack = r.expectedPool > 0 ? r.expectedPool + 1 : kUnlimitedProbe;
        const std::int32_t kept = r.expectedPool == kNoLimit ? handedBack : r.expectedPool > 0 ? r.expectedPool : 0;
        EXPECT_EQ(r.keptOf(handedBack), static_cast<std::uint32_t>(kept));
    }
}

}  // namespace
