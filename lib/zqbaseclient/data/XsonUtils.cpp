// The XSON value forms: the class tables, the scope guards, the key and class-tag helpers and the
// writing of values.
#include "zqbaseclient/XsonUtils.h"

#include <charconv>
#include <cstring>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "StoredValueClass.h"
#include "XsonUtilsPrivate.h"
#include "kestrel/BitFingerprintArrayValue.h"
#include "kestrel/BitFingerprintValue.h"
#include "kestrel/BitsetArrayValue.h"
#include "kestrel/BitsetValue.h"
#include "kestrel/BitsetValue2D.h"
#include "kestrel/BitsetValue3D.h"
#include "kestrel/BooleanArrayValue.h"
#include "kestrel/BooleanValue.h"
#include "kestrel/ByteArrayValue.h"
#include "kestrel/ByteValue.h"
#include "kestrel/Class.h"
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
#include "kestrel/NDimensionalValueArrayValue.h"
#include "kestrel/NullArrayValue.h"
#include "kestrel/NullValue.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/StringFingerprintValue.h"
#include "kestrel/StringValue.h"
#include "kestrel/ValueArrayValue.h"
#include "kestrel/iNode.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/Unicode.h"

using kestrel::Array;
using kestrel::ClassTag;
using kestrel::Exception;
using kestrel::iXSONGenerator;
using kestrel::iXSONParser;
using kestrel::iXSONElement;
using kestrel::NarrowString;
using kestrel::ObjPtr;
using kestrel::Value;
using kestrel::WideString;

namespace XSONUtils {

// ---- Shared helpers

namespace detail {

std::string toUTF8(const WideString& text) { return toUTF8(text.c_str()); }

std::string toUTF8(const char16_t* text) {
    NarrowString bytes;
    kestrel::util::ConvertStringtoUTF8(text, bytes, -1, false);
    return std::string(orEmpty(bytes.c_str()));
}

void fromUTF8(const char* text, WideString& out) {
    kestrel::util::ConvertUTF8toString(out, orEmpty(text), -1, true, false);
}

std::string indexKey(std::uint32_t index) {
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, index).ptr;
    return std::string(digits, end);
}

Value* newValueOfClass(const char* className) { return zqb::newStoredValue(ClassTag::lookup(className)); }

const char* arrayClassForElementType(int elementType) {
    switch (elementType) {
        case xsonString:
            return kestrel::StringArrayValue::Tag().getName();
        case xsonBoolean:
            return kestrel::BooleanArrayValue::Tag().getName();
        case xsonInteger:
            return kestrel::IntegerArrayValue::Tag().getName();
        case xsonDouble:
            return kestrel::DoubleArrayValue::Tag().getName();
        case xsonNull:
            return kestrel::NullArrayValue::Tag().getName();
        case xsonDate:
            return kestrel::ValueArrayValue::Tag().getName();
        default:
            return nullptr;
    }
}

namespace {
thread_local int t_nesting = 0;
}  // namespace

NestingLevel::NestingLevel() {
    if (t_nesting >= kMaxNesting) {
        throw Exception(u"XSON elements are nested deeper than %d levels", kMaxNesting);
    }
    ++t_nesting;
}

NestingLevel::~NestingLevel() { --t_nesting; }

}  // namespace detail

using detail::guardedXSON;
using detail::kValueTagPrefix;
using detail::kValueTagSuffix;
using detail::kNodeTagPrefix;
using detail::toUTF8;
using detail::orEmpty;
using detail::indexKey;

// ---- Class tables

namespace {

using KindTable = std::unordered_map<std::int32_t, ValueType>;

// Keyed by tag identifier, so only the exact classes match; built once, never changed.
const KindTable& valueKinds() {
    static const KindTable table = [] {
        KindTable kinds(31);
        using namespace kestrel;
        kinds[StringValue::Tag().getId()] = stringType;
        kinds[DoubleValue::Tag().getId()] = doubleType;
        kinds[IntegerValue::Tag().getId()] = integerType;
        kinds[BooleanValue::Tag().getId()] = booleanType;
        kinds[NullValue::Tag().getId()] = nullType;
        kinds[DateTimeValue::Tag().getId()] = dateTimeType;
        kinds[ByteValue::Tag().getId()] = byteType;
        kinds[FlexValue::Tag().getId()] = flexType;
        kinds[HashTableValue::Tag().getId()] = hashTableType;
        kinds[BitsetValue::Tag().getId()] = bitsetType;
        kinds[BitsetValue2D::Tag().getId()] = bitset2DType;
        kinds[BitsetValue3D::Tag().getId()] = bitset3DType;
        kinds[BitFingerprintValue::Tag().getId()] = bitFingerprintType;
        kinds[MissingValue::Tag().getId()] = missingType;
        kinds[StringArrayValue::Tag().getId()] = stringArrayType;
        kinds[StringFingerprintValue::Tag().getId()] = stringFingerprintType;
        kinds[DoubleArrayValue::Tag().getId()] = doubleArrayType;
        kinds[DoubleFingerprintValue::Tag().getId()] = doubleFingerprintType;
        kinds[IntegerArrayValue::Tag().getId()] = integerArrayType;
        kinds[IntegerFingerprintValue::Tag().getId()] = integerFingerprintType;
        kinds[BooleanArrayValue::Tag().getId()] = booleanArrayType;
        kinds[NullArrayValue::Tag().getId()] = nullArrayType;
        kinds[ValueArrayValue::Tag().getId()] = valueArrayType;
        kinds[ByteArrayValue::Tag().getId()] = byteArrayType;
        kinds[FlexArrayValue::Tag().getId()] = flexArrayType;
        kinds[BitsetArrayValue::Tag().getId()] = bitsetArrayType;
        kinds[BitFingerprintArrayValue::Tag().getId()] = bitFingerprintArrayType;
        kinds[NDimensionalValueArrayValue::Tag().getId()] = nDimValueArrayType;
        return kinds;
    }();
    return table;
}

}  // namespace

ValueType getValueTagType(const ClassTag& tag) {
    return guardedXSON(u"getValueTagType", [&] {
        const KindTable& kinds = valueKinds();
        const auto found = kinds.find(tag.getId());
        return found != kinds.end() ? found->second : static_cast<ValueType>(-1);
    });
}

// ---- Scope guards

iXSONObjectGeneratorGuard::iXSONObjectGeneratorGuard(iXSONGenerator* generator, const char* key, bool flag)
    : m_generator(generator->beginObject(key, flag)) {}

iXSONObjectGeneratorGuard::~iXSONObjectGeneratorGuard() {
    kestrel::guardedDestructor(u"iXSONObjectGeneratorGuard", [this] { m_generator->endObject(); });
}

iXSONArrayGeneratorGuard::iXSONArrayGeneratorGuard(iXSONGenerator* generator, const char* key, bool flag)
    : m_generator(generator->beginArray(key, flag)) {}

iXSONArrayGeneratorGuard::~iXSONArrayGeneratorGuard() {
    kestrel::guardedDestructor(u"iXSONArrayGeneratorGuard", [this] { m_generator->endArray(); });
}

// ---- Keys and node class tags

iXSONElement* findElementByKey(iXSONParser* parser, const char* key) {
    return guardedXSON(u"findElementByKey", [&]() -> iXSONElement* {
        while (iXSONElement* element = parser->nextElement()) {
            const char* elementKey = element->getKey();
            if (key == nullptr ? elementKey == nullptr
                               : elementKey != nullptr && std::strcmp(elementKey, key) == 0) {
                return element;
            }
        }
        return nullptr;
    });
}

void getShortNodeClassTag(const ClassTag& tag, NarrowString& out) {
    guardedXSON(u"getShortNodeClassTag", [&] {
        const char* text = orEmpty(tag.getName());
        const std::size_t prefix = std::strlen(kNodeTagPrefix);
        out = std::strncmp(text, kNodeTagPrefix, prefix) == 0 ? text + prefix : text;
    });
}

void getNodeClassTag(iXSONParser* parser, NarrowString& out) {
    guardedXSON(u"getNodeClassTag", [&] {
        iXSONElement* element = findElementByKey(parser, kClassTagKey);
        if (element == nullptr) {
            out = kestrel::kBaseNodeClassTag;
        } else {
            const char* text = orEmpty(element->getString());
            if (std::strchr(text, '.') != nullptr) {
                out = text;
            } else {
                NarrowString tag(kNodeTagPrefix);
                tag += text;
                out = tag;
            }
        }
        parser->rewind();
    });
}

// ---- Writing

namespace {

template <class T>
const T& as(const Value& value) {
    return *static_cast<const T*>(value.getAs(T::Tag()));
}

const char* tagText(const Value& value) { return orEmpty(value.getClassTag().getName()); }

// The class tag without its first 15 and last 5 characters ("Veltrane.value." and "Value"); the
// texts themselves are not checked.
std::string shortValueClassName(const ClassTag& tag) {
    const std::string text(orEmpty(tag.getName()));
    const std::size_t cut = std::strlen(kValueTagPrefix) + std::strlen(kValueTagSuffix);
    if (text.size() <= cut) {
        return std::string();
    }
    return text.substr(std::strlen(kValueTagPrefix), text.size() - cut);
}

// Milliseconds cut toward zero; a number outside the 64-bit range is held at its nearer end, and
// one that is no number at all is written as 0, where a plain conversion would be undefined.
std::int64_t millisecondsToInteger(double milliseconds) {
    if (std::isnan(milliseconds)) {
        return 0;
    }
    constexpr double kLimit = 9223372036854775808.0;  // 2^63
    if (milliseconds >= kLimit) {
        return std::numeric_limits<std::int64_t>::max();
    }
    if (milliseconds <= -kLimit) {
        return std::numeric_limits<std::int64_t>::min();
    }
    return static_cast<std::int64_t>(milliseconds);
}

void debugWithTag(const char* format, const Value& value) {
    Exception::debug(kDebugTarget, format, tagText(value));
}

void serializeValueTag(iXSONGenerator* generator, const Value& value) {
    guardedXSON(u"serializeValueTag", [&] {
        generator->writeString(kClassTagKey, shortValueClassName(value.getClassTag()).c_str());
    });
}

void writeText(iXSONGenerator* generator, const char* key, const WideString& text) {
    generator->writeString(key, toUTF8(text).c_str());
}

void writeBytes(iXSONGenerator* generator, const char* key, const unsigned char* bytes, std::uint32_t count) {
    static const unsigned char kNoBytes[1] = {0};
    generator->writeBinary(key, count != 0 ? bytes : kNoBytes, count);
}

void serializeFlexValue(iXSONGenerator* generator, const kestrel::FlexValue& flex) {
    guardedXSON(u"serializeFlexValue", [&] {
        using kestrel::FlexValue;
        switch (flex.getStorageType()) {
            case FlexValue::nullType:
                generator->writeNull(kDataKey);
                break;
            case FlexValue::intType:
            case FlexValue::uintType:
                generator->writeInteger(kDataKey, flex.getInteger());
                break;
            case FlexValue::doubleType:
            case FlexValue::floatType:
                generator->writeDouble(kDataKey, flex.getDouble());
                break;
            case FlexValue::boolType:
                generator->writeBoolean(kDataKey, flex.getBoolean());
                break;
            case FlexValue::byteType: {
                const unsigned char byte = static_cast<unsigned char>(flex.getUnsignedInteger() & 0xFF);
                generator->writeBinary(kDataKey, &byte, 1);
                break;
            }
            case FlexValue::wstringType:
                generator->writeString(kDataKey, toUTF8(flex.getWString()).c_str());
                break;
            case FlexValue::cstringType:
                generator->writeString(kDataKey, orEmpty(flex.getString()));
                break;
            default:
                throw Exception("Serialization of FlexValues of type %d is not yet supported",
                                static_cast<int>(flex.getStorageType()));
        }
    });
}

void serializeHashTableValue(iXSONGenerator* generator, const kestrel::HashTableValue& table) {
    guardedXSON(u"serializeHashTableValue", [&] {
        const std::uint32_t size = table.getSize();
        if (size == 0) {
            return;
        }
        iXSONObjectGeneratorGuard data(generator, kDataKey, true);
        WideString keyText;
        for (std::uint32_t i = 0; i < size; ++i) {
            table.getIthKey(i)->getString(keyText);
            serializeProperty(toUTF8(keyText).c_str(), *table.getIthItem(i), data.generator());
        }
    });
}

void getBitsetCounts(const Value& value, ValueType kind, Array<int>& counts) {
    guardedXSON(u"getBitsetCounts", [&] {
        counts.resize(0);
        switch (kind) {
            case bitsetType:
            case bitFingerprintType:
                counts.add(static_cast<int>(as<kestrel::BitsetValue>(value).getNumBits()));
                break;
            case bitset2DType: {
                const auto& bits = as<kestrel::BitsetValue2D>(value);
                counts.add(static_cast<int>(bits.getNumX()));
                counts.add(static_cast<int>(bits.getNumY()));
                break;
            }
            case bitset3DType: {
                const auto& bits = as<kestrel::BitsetValue3D>(value);
                counts.add(static_cast<int>(bits.getNumX()));
                counts.add(static_cast<int>(bits.getNumY()));
                counts.add(static_cast<int>(bits.getNumZ()));
                break;
            }
            default:
                throw Exception("Can't get bitset counts for the value of type %d", static_cast<int>(kind));
        }
    });
}

void serializeBitsetValue(iXSONGenerator* generator, const Value& value, ValueType kind) {
    guardedXSON(u"serializeBitsetValue", [&] {
        debugWithTag("XSONUtils::serializeBitsetValue: classTag = %hs", value);
        Array<int> counts;
        getBitsetCounts(value, kind, counts);
        {
            iXSONArrayGeneratorGuard dims(generator, kDimensionsKey, true);
            for (std::uint32_t i = 0; i < counts.getSize(); ++i) {
                dims.generator()->writeInteger(indexKey(i).c_str(), counts[i]);
            }
        }
        const auto& bits = as<kestrel::BitsetValue>(value);
        if (bits.getBufferSize() != 0) {
            generator->writeBinary(kDataKey, bits.getBuffer(), bits.getBufferSize());
        }
    });
}

// The items of an array value, each by the rule of serializeProperty under its index.
void serializeArrayProperty(iXSONGenerator* generator, const char* key, const kestrel::ArrayValue& array) {
    guardedXSON(u"serializeArrayProperty", [&] {
        iXSONArrayGeneratorGuard items(generator, key, true);
        ObjPtr<Value> item;
        for (std::uint32_t i = 0; i < array.getSize(); ++i) {
            array.getIthValue(i, item);
            serializeProperty(indexKey(i).c_str(), *item, items.generator());
        }
    });
}

// Integers, doubles or booleans as typed elements, by the array's own element type.
void serializeNativeArrayProperty(iXSONGenerator* generator, const char* key, const Value& value, ValueType kind) {
    guardedXSON(u"serializeNativeArrayProperty", [&] {
        iXSONArrayGeneratorGuard items(generator, key, true);
        iXSONGenerator* out = items.generator();
        const auto& array = as<kestrel::ArrayValue>(value);
        for (std::uint32_t i = 0; i < array.getSize(); ++i) {
            const std::string index = indexKey(i);
            switch (kind) {
                case integerArrayType:
                case integerFingerprintType:
                    out->writeInteger(index.c_str(), array.getIthInteger(i));
                    break;
                case doubleArrayType:
                case doubleFingerprintType:
                    out->writeDouble(index.c_str(), array.getIthDouble(i));
                    break;
                default:
                    out->writeBoolean(index.c_str(), array.getIthBoolean(i));
                    break;
            }
        }
    });
}

void serializeStringArray(iXSONGenerator* generator, const char* key, const kestrel::StringArrayValue& array) {
    iXSONArrayGeneratorGuard items(generator, key, true);
    const Array<WideString>& texts = array.getArray();
    for (std::uint32_t i = 0; i < texts.getSize(); ++i) {
        writeText(items.generator(), indexKey(i).c_str(), texts[i]);
    }
}

void serializeNativeArrayPropertyWithValueTag(iXSONGenerator* generator, const char* key, const Value& value,
                                              ValueType kind) {
    guardedXSON(u"serializeNativeArrayPropertyWithValueTag", [&] {
        iXSONObjectGeneratorGuard object(generator, key, true);
        serializeValueTag(object.generator(), value);
        if (value.getSize() != 0) {
            serializeNativeArrayProperty(object.generator(), kDataKey, value, kind);
        }
    });
}

void serializeNDimValueHelper(iXSONGenerator* generator, const kestrel::NDimensionalValueArrayValue& value,
                              std::uint32_t dimension, Array<unsigned int>& indexes) {
    guardedXSON(u"serializeNDimValueHelper", [&] {
        const Array<unsigned int>& sizes = value.getDimensions();
        const bool last = dimension + 1 == sizes.getSize();
        ObjPtr<Value> item;
        for (std::uint32_t i = 0; i < sizes[dimension]; ++i) {
            indexes[dimension] = i;
            const std::string key = indexKey(i);
            if (last) {
                value.getValueAt(item, indexes);
                if (item.get() == nullptr) {
                    generator->writeNull(key.c_str());
                } else {
                    serializeProperty(key.c_str(), *item, generator);
                }
            } else {
                iXSONArrayGeneratorGuard inner(generator, key.c_str(), true);
                serializeNDimValueHelper(inner.generator(), value, dimension + 1, indexes);
            }
        }
    });
}

// Items of one class among the scalar kinds make a plain nested array, which reads back by the
// kinds of its elements; anything else keeps its class and dimensions in a tagged object.
bool hasNativeNDimForm(const kestrel::NDimensionalValueArrayValue& value) {
    if (value.getSize() == 0) {
        return false;
    }
    const char* itemTag = value.getHomogeneousItemTag();
    if (itemTag == nullptr) {
        return false;
    }
    const int kind = getValueTagType(ClassTag::lookup(itemTag));
    return kind >= stringType && kind <= dateTimeType;
}

void serializeNDimValue(iXSONGenerator* generator, const char* key, const Value& value) {
    guardedXSON(u"serializeNDimValue", [&] {
        const auto& cells = as<kestrel::NDimensionalValueArrayValue>(value);
        const Array<unsigned int>& sizes = cells.getDimensions();
        Array<unsigned int> indexes;
        indexes.resize(sizes.getSize());
        if (hasNativeNDimForm(cells)) {
            iXSONArrayGeneratorGuard array(generator, key, true);
            serializeNDimValueHelper(array.generator(), cells, 0, indexes);
            return;
        }
        iXSONObjectGeneratorGuard object(generator, key, true);
        serializeValueTag(object.generator(), value);
        {
            iXSONArrayGeneratorGuard dims(object.generator(), kDimensionsKey, true);
            for (std::uint32_t i = 0; i < sizes.getSize(); ++i) {
                dims.generator()->writeInteger(indexKey(i).c_str(), static_cast<int>(sizes[i]));
            }
        }
        if (cells.getSize() > 0) {
            iXSONArrayGeneratorGuard data(object.generator(), kDataKey, true);
            serializeNDimValueHelper(data.generator(), cells, 0, indexes);
        }
    });
}

// A tagged object holding only its class name, or its class name and the content that fill writes
// through the object's generator.
template <class Fill>
void writeTagged(iXSONGenerator* generator, const char* key, const Value& value, Fill&& fill) {
    iXSONObjectGeneratorGuard object(generator, key, true);
    serializeValueTag(object.generator(), value);
    fill(object.generator());
}

void writeTaggedOnly(iXSONGenerator* generator, const char* key, const Value& value) {
    writeTagged(generator, key, value, [](iXSONGenerator*) {});
}

void serializeByValueKind(const char* key, const Value& value, iXSONGenerator* generator, ValueType kind) {
    switch (kind) {
        case stringType: {
            WideString text;
            value.getString(text);
            writeText(generator, key, text);
            break;
        }
        case doubleType:
            generator->writeDouble(key, value.getDouble());
            break;
        case integerType:
            generator->writeInteger(key, value.getInteger());
            break;
        case booleanType:
            generator->writeBoolean(key, value.getBoolean());
            break;
        case nullType:
            generator->writeNull(key);
            break;
        case dateTimeType:
            generator->writeDateTime(
                key, millisecondsToInteger(as<kestrel::DateTimeValue>(value).getMillisecondsSince1970()));
            break;
        case byteType:
            debugWithTag("XSONUtils::serializeProperty: byteType, byteArrayType, classTag = %hs", value);
            writeTagged(generator, key, value, [&](iXSONGenerator* out) {
                const unsigned char byte = as<kestrel::ByteValue>(value).getByte();
                out->writeBinary(kDataKey, &byte, 1);
            });
            break;
        case byteArrayType:
            debugWithTag("XSONUtils::serializeProperty: byteType, byteArrayType, classTag = %hs", value);
            writeTagged(generator, key, value, [&](iXSONGenerator* out) {
                const Array<unsigned char>& bytes = as<kestrel::ByteArrayValue>(value).getArray();
                writeBytes(out, kDataKey, bytes.getSize() != 0 ? &bytes[0] : nullptr, bytes.getSize());
            });
            break;
        case flexType:
            writeTagged(generator, key, value, [&](iXSONGenerator* out) {
                serializeFlexValue(out, as<kestrel::FlexValue>(value));
            });
            break;
        case hashTableType:
            writeTagged(generator, key, value, [&](iXSONGenerator* out) {
                serializeHashTableValue(out, as<kestrel::HashTableValue>(value));
            });
            break;
        case bitsetType:
        case bitset2DType:
        case bitset3DType:
        case bitFingerprintType:
            writeTagged(generator, key, value,
                        [&](iXSONGenerator* out) { serializeBitsetValue(out, value, kind); });
            break;
        case missingType:
            debugWithTag("XSONUtils::serializeProperty: missingType, classTag = %hs", value);
            writeTagged(generator, key, value, [&](iXSONGenerator* out) {
                writeText(out, kDataKey, as<kestrel::MissingValue>(value).getMissingString());
            });
            break;
        case stringArrayType:
            serializeStringArray(generator, key, as<kestrel::StringArrayValue>(value));
            break;
        case stringFingerprintType:
            debugWithTag("XSONUtils::serializeProperty: stringFingerprintType, classTag = %hs", value);
            writeTagged(generator, key, value, [&](iXSONGenerator* out) {
                if (value.getSize() != 0) {
                    serializeStringArray(out, kDataKey, as<kestrel::StringArrayValue>(value));
                }
            });
            break;
        case integerArrayType:
        case doubleArrayType:
        case booleanArrayType:
            if (value.getSize() != 0) {
                serializeNativeArrayProperty(generator, key, value, kind);
            } else {
                writeTaggedOnly(generator, key, value);
            }
            break;
        case integerFingerprintType:
        case doubleFingerprintType:
            serializeNativeArrayPropertyWithValueTag(generator, key, value, kind);
            break;
        case nullArrayType:
            if (value.getSize() != 0) {
                iXSONArrayGeneratorGuard items(generator, key, true);
                for (std::uint32_t i = 0; i < value.getSize(); ++i) {
                    items.generator()->writeNull(indexKey(i).c_str());
                }
            } else {
                debugWithTag("XSONUtils::serializeProperty: nullArrayType, classTag = %hs", value);
                writeTaggedOnly(generator, key, value);
            }
            break;
        case valueArrayType:
            debugWithTag("XSONUtils::serializeProperty: valueArrayType, classTag = %hs", value);
            writeTagged(generator, key, value, [&](iXSONGenerator* out) {
                const auto& array = as<kestrel::ValueArrayValue>(value);
                if (array.getSize() == 0) {
                    return;
                }
                iXSONArrayGeneratorGuard items(out, kDataKey, true);
                for (std::uint32_t i = 0; i < array.getSize(); ++i) {
                    serializeProperty(indexKey(i).c_str(), array.getIthValue(i), items.generator());
                }
            });
            break;
        case flexArrayType:
        case bitsetArrayType:
        case bitFingerprintArrayType:
            writeTagged(generator, key, value, [&](iXSONGenerator* out) {
                if (value.getSize() != 0) {
                    serializeArrayProperty(out, kDataKey, as<kestrel::ArrayValue>(value));
                }
            });
            break;
        case nDimValueArrayType:
            serializeNDimValue(generator, key, value);
            break;
        default: {
            Exception::warn("Can't properly serialize a value of type %hs for property %hs. The value is "
                            "serialized as a string.",
                            tagText(value), orEmpty(key));
            WideString text;
            value.getString(text);
            writeText(generator, key, text);
            break;
        }
    }
}

}  // namespace

void serializeProperty(const char* key, const Value& value, iXSONGenerator* generator) {
    guardedXSON(u"serializeProperty", [&] {
        serializeByValueKind(key, value, generator, getValueTagType(value.getClassTag()));
    });
}

}  // namespace XSONUtils
