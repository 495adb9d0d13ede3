// The XSON value forms: reading values and properties back from XSON elements.
#include <cstdint>
#include <cstring>

#include "XsonUtilsPrivate.h"
#include "kestrel/ArrayValue.h"
#include "kestrel/BitsetValue.h"
#include "kestrel/BitsetValue2D.h"
#include "kestrel/BitsetValue3D.h"
#include "kestrel/BooleanValue.h"
#include "kestrel/ByteArrayValue.h"
#include "kestrel/ByteValue.h"
#include "kestrel/DateTimeValue.h"
#include "kestrel/DoubleValue.h"
#include "kestrel/FlexValue.h"
#include "kestrel/HashTableValue.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/MissingValue.h"
#include "kestrel/NDimensionalValueArrayValue.h"
#include "kestrel/NullValue.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/StringValue.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/NumberText.h"
#include "zqbaseclient/XsonUtils.h"

using kestrel::Array;
using kestrel::Exception;
using kestrel::iXSONElement;
using kestrel::iXSONParser;
using kestrel::NarrowString;
using kestrel::ObjPtr;
using kestrel::Value;
using kestrel::WideString;

namespace XSONUtils {

using detail::guardedXSON;
using detail::kValueTagPrefix;
using detail::kValueTagSuffix;
using detail::fromUTF8;
using detail::orEmpty;
using detail::newValueOfClass;
using detail::arrayClassForElementType;
using detail::kMaxNesting;
using detail::NestingLevel;

namespace {

// Sizes read from a document are checked before anything is allocated for them: a bitset gets at
// most the bits its class allows, an n-dimensional array at most this many cells.
constexpr std::uint64_t kMaxCells = 1u << 20;

template <class T>
T& as(Value& value) {
    return *static_cast<T*>(value.getAs(T::Tag()));
}

const char* keyOf(iXSONElement* element) { return orEmpty(element->getKey()); }

void debugLine(const char* text) { Exception::debug(kDebugTarget, text); }

// One instance each for booleans, integers, doubles and texts: the new value goes into the holder
// first, so that it is given back if assigning the content fails.
template <class T, class Content>
void createAndDeserializeValueT(ObjPtr<Value>& holder, const Content& content) {
    guardedXSON(u"createAndDeserializeValueT", [&] {
        T* value = T::newInstance();
        holder = value;
        *value = content;
    });
}

// The sizes of a value's dimensions or bit counts as "__dims__" gives them; none, when the element
// holds no number. The parser is rewound.
void getDimensions(iXSONParser* parser, Array<unsigned int>& counts) {
    guardedXSON(u"getDimensions", [&] {
        counts.resize(0);
        iXSONElement* dims = findElementByKey(parser, kDimensionsKey);
        if (dims == nullptr || dims->getType() != xsonArray) {
            throw Exception("Couldn't determine dimensions.");
        }
        iXSONParser* items = dims->getChildParser();
        while (iXSONElement* item = items->nextElement()) {
            const int count = item->getInteger();
            if (count < 0) {
                throw Exception("Invalid dimension %d while deserializing a value.", count);
            }
            counts.add(static_cast<unsigned int>(count));
        }
        parser->rewind();
    });
}

// The product of the sizes, refused above the limit before any storage is made for it.
std::uint64_t checkedProduct(const Array<unsigned int>& sizes, std::uint64_t limit) {
    std::uint64_t product = 1;
    for (std::uint32_t i = 0; i < sizes.getSize(); ++i) {
        product *= sizes[i];
        if (product > limit) {
            throw Exception("The sizes read describe more than %I64d cells.", static_cast<std::int64_t>(limit));
        }
    }
    return product;
}

void deserializeArrayValue(iXSONParser* parser, Value& value) {
    guardedXSON(u"deserializeArrayValue", [&] {
        auto& array = as<kestrel::ArrayValue>(value);
        while (iXSONElement* element = parser->nextElement()) {
            ObjPtr<Value> item;
            deserializeValue(element, item);
            array.appendValue(*item);
        }
    });
}

// Each member becomes an entry keyed by a text value of its key. With data the members are those of
// the object's "__data__"; otherwise they are the object's own.
void deserializeHashTableValue(iXSONParser* parser, kestrel::HashTableValue& table, bool withData) {
    guardedXSON(u"deserializeHashTableValue", [&] {
        iXSONParser* members = parser;
        if (withData) {
            iXSONElement* data = findElementByKey(parser, kDataKey);
            if (data == nullptr) {
                parser->rewind();
                return;
            }
            if (data->getType() != xsonObject) {
                throw Exception("Couldn't get data for deserializing a hash table value.");
            }
            members = data->getChildParser();
        }
        while (iXSONElement* member = members->nextElement()) {
            ObjPtr<Value> item;
            deserializeValue(member, item);
            // Keys were written as UTF-8, so they are read as UTF-8: taking the bytes as they are
            // would change every key outside ASCII.
            WideString keyText;
            fromUTF8(member->getKey(), keyText);
            const kestrel::StringValue key(keyText.c_str());
            table.addKeyAndItem(key, *item);
        }
        parser->rewind();
    });
}

void deserializeFlexValue(iXSONParser* parser, kestrel::FlexValue& flex) {
    guardedXSON(u"deserializeFlexValue", [&] {
        iXSONElement* data = findElementByKey(parser, kDataKey);
        if (data == nullptr) {
            throw Exception("Couldn't get data for deserializing a flex value.");
        }
        switch (data->getType()) {
            case xsonString:
                flex = orEmpty(data->getString());
                break;
            case xsonBoolean:
                flex = data->getBoolean();
                break;
            case xsonInteger:
                flex = static_cast<std::int32_t>(data->getInteger());
                break;
            case xsonDouble:
                flex = data->getDouble();
                break;
            case xsonNull:
                flex.clear();
                break;
            case xsonBinary: {
                std::uint32_t length = 0;
                const unsigned char* bytes = data->getBinary(length);
                if (length != 1 || bytes == nullptr) {
                    throw Exception("Binary data of size 1 was expected while deserializing a flex value; "
                                    "instead got data of size %d.",
                                    static_cast<int>(length));
                }
                flex = bytes[0];
                break;
            }
            default:
                Exception::warn("Can't properly deserialize a flex value of type %d. The value is deserialized "
                                "as a string.",
                                data->getType());
                flex = orEmpty(data->getString());
                break;
        }
        parser->rewind();
    });
}

void deserializeBinaryValue(iXSONParser* parser, Value& value, ValueType kind) {
    guardedXSON(u"deserializeBinaryValue", [&] {
        iXSONElement* data = findElementByKey(parser, kDataKey);
        if (data == nullptr || data->getType() != xsonBinary) {
            throw Exception("Couldn't get data for deserializing a binary value.");
        }
        std::uint32_t length = 0;
        const unsigned char* bytes = data->getBinary(length);
        if (kind == byteArrayType) {
            Array<unsigned char>& target = as<kestrel::ByteArrayValue>(value).getArray();
            target.resize(length);
            if (length != 0 && bytes != nullptr) {
                std::memcpy(&target[0], bytes, length);
            }
        } else {
            if (length != 1 || bytes == nullptr) {
                throw Exception("Unexpected data size %d while deserializing a byte value.", static_cast<int>(length));
            }
            as<kestrel::ByteValue>(value) = bytes[0];
        }
        parser->rewind();
    });
}

void setBitsetCounts(Value& value, ValueType kind, const Array<unsigned int>& counts) {
    guardedXSON(u"setBitsetCounts", [&] {
        const char* tag = orEmpty(value.getClassTag().getName());
        std::uint32_t needed = 0;
        switch (kind) {
            case bitsetType:
            case bitFingerprintType:
                needed = 1;
                break;
            case bitset2DType:
                needed = 2;
                break;
            case bitset3DType:
                needed = 3;
                break;
            default:
                throw Exception("Can't get bitset counts for the value of type %hs", tag);
        }
        if (counts.getSize() < needed) {
            throw Exception("Couldn't determine bitset counts for %hs value", tag);
        }
        if (kind == bitset2DType) {
            as<kestrel::BitsetValue2D>(value).resize(counts[0], counts[1]);
        } else if (kind == bitset3DType) {
            as<kestrel::BitsetValue3D>(value).resize(counts[0], counts[1], counts[2]);
        } else {
            as<kestrel::BitsetValue>(value).resize(counts[0]);
        }
    });
}

void deserializeBitsetValue(iXSONParser* parser, Value& value, ValueType kind) {
    guardedXSON(u"deserializeBitsetValue", [&] {
        Array<unsigned int> counts;
        getDimensions(parser, counts);
        iXSONElement* data = counts.getSize() != 0 ? findElementByKey(parser, kDataKey) : nullptr;
        if (data != nullptr) {
            const auto bits =
                static_cast<std::uint32_t>(checkedProduct(counts, kestrel::BitsetValue::kMaxBits));
            auto& bitset = as<kestrel::BitsetValue>(value);
            // The grid read into may still carry the sizes of its earlier contents, and resizing
            // the grid moves bits by those sizes: start from an empty grid.
            if (kind == bitset2DType) {
                as<kestrel::BitsetValue2D>(value).resize(0, 0);
            } else if (kind == bitset3DType) {
                as<kestrel::BitsetValue3D>(value).resize(0, 0, 0);
            }
            if (data->getType() == xsonArray) {
                // Each integer is one 32-bit word, low byte first.
                Array<unsigned char> bytes;
                iXSONParser* words = data->getChildParser();
                while (iXSONElement* word = words->nextElement()) {
                    const auto w = static_cast<std::uint32_t>(word->getInteger());
                    for (int shift = 0; shift < 32; shift += 8) {
                        bytes.add(static_cast<unsigned char>((w >> shift) & 0xFF));
                    }
                }
                bitset.setFromBuffer(bytes.getSize() != 0 ? &bytes[0] : nullptr, bytes.getSize(), bits);
            } else if (data->getType() == xsonBinary) {
                std::uint32_t length = 0;
                const unsigned char* bytes = data->getBinary(length);
                bitset.setFromBuffer(bytes, length, bits);
            } else {
                throw Exception("Invalid data type for deserializing a bitset value.");
            }
            setBitsetCounts(value, kind, counts);
        }
        parser->rewind();
    });
}

// Fills the cells below `depth` from the elements of the parser, numbered from 0; at the last
// dimension each element is one cell. An element past a dimension's size is refused by the array.
void deserializeNDimValueHelper(iXSONParser* parser, std::uint32_t depth, Array<unsigned int>& indexes,
                                kestrel::NDimensionalValueArrayValue& value) {
    guardedXSON(u"deserializeNDimValueHelper", [&] {
        const NestingLevel level;
        const bool last = depth + 1 == indexes.getSize();
        std::uint32_t number = 0;
        while (iXSONElement* element = parser->nextElement()) {
            indexes[depth] = number++;
            if (last) {
                ObjPtr<Value> item;
                deserializeValue(element, item);
                value.setValueAt(indexes, *item);
            } else {
                if (element->getType() != xsonArray) {
                    throw Exception("Unexpected element type %d is encountered while deserializing an n-dim array.",
                                    element->getType());
                }
                deserializeNDimValueHelper(element->getChildParser(), depth + 1, indexes, value);
            }
        }
    });
}

// Dimensions read from a document, checked against the cell limit before the array makes them.
void setCheckedDimensions(kestrel::NDimensionalValueArrayValue& value, const Array<unsigned int>& sizes) {
    checkedProduct(sizes, kMaxCells);
    value.setDimensions(sizes);
}

void fillCells(iXSONParser* cells, kestrel::NDimensionalValueArrayValue& value) {
    Array<unsigned int> indexes;
    indexes.resize(value.getDimensions().getSize());
    if (indexes.getSize() != 0) {
        deserializeNDimValueHelper(cells, 0, indexes, value);
    }
}

// The sizes of a nested array, each taken from the first element at its depth. Strict: the first
// element of the outer array must itself be an array.
void getNativeNDimValueDimensions(iXSONParser* parser, Array<unsigned int>& sizes, bool strict) {
    guardedXSON(u"getNativeNDimValueDimensions", [&] {
        debugLine("XSONUtils::getNativeNDimValueDimensions: starting loop");
        iXSONParser* current = parser;
        for (;;) {
            // Each dimension is one more level of nesting in the document.
            if (sizes.getSize() >= static_cast<std::uint32_t>(kMaxNesting)) {
                throw Exception(u"XSON elements are nested deeper than %d levels", kMaxNesting);
            }
            std::uint32_t count = 0;
            bool further = false;
            while (iXSONElement* element = current->nextElement()) {
                if (count == 0) {
                    const int type = element->getType();
                    Exception::debug(kDebugTarget, "XSONUtils::getNativeNDimValueDimensions: count == 0, type = %i",
                                     type);
                    if (type == xsonArray) {
                        further = true;
                    } else if (strict) {
                        throw Exception("Unexpected element type %d is encountered while deserializing an n-dim array.",
                                        type);
                    }
                }
                ++count;
            }
            Exception::debug(kDebugTarget, "XSONUtils::getNativeNDimValueDimensions: adding dimensions = %i",
                             static_cast<int>(count));
            sizes.add(count);
            if (!further) {
                return;
            }
            current->rewind();
            current = current->nextElement()->getChildParser();
            strict = false;
        }
    });
}

void deserializeNativeNDimValue(iXSONParser* parser, kestrel::NDimensionalValueArrayValue& value) {
    guardedXSON(u"deserializeNativeNDimValue", [&] {
        Array<unsigned int> sizes;
        debugLine("XSONUtils::deserializeNativeNDimValue: calling getNativeNDimValueDimensions");
        getNativeNDimValueDimensions(parser, sizes, true);
        debugLine("XSONUtils::deserializeNativeNDimValue: calling obj->reset");
        parser->rewind();
        Exception::debug(kDebugTarget, "XSONUtils::deserializeNativeNDimValue: calling setDimensions indices size = %u",
                         sizes.getSize());
        setCheckedDimensions(value, sizes);
        debugLine("XSONUtils::deserializeNativeNDimValue: calling deserializeNDimValueHelper");
        fillCells(parser, value);
    });
}

void deserializeNDimValue(iXSONParser* parser, kestrel::NDimensionalValueArrayValue& value) {
    guardedXSON(u"deserializeNDimValue", [&] {
        Array<unsigned int> sizes;
        getDimensions(parser, sizes);
        if (sizes.getSize() != 0) {
            // The dimensions are set before the data is looked at, so that a read refused for its
            // data leaves the value with its sizes.
            setCheckedDimensions(value, sizes);
            iXSONElement* data = findElementByKey(parser, kDataKey);
            if (data != nullptr) {
                if (data->getType() != xsonArray) {
                    throw Exception("Couldn't get data for deserializing an n-dim array.");
                }
                fillCells(data->getChildParser(), value);
            }
        }
        parser->rewind();
    });
}

void deserializeValueFromObject(iXSONParser* parser, Value& value) {
    guardedXSON(u"deserializeValueFromObject", [&] {
        const ValueType kind = getValueTagType(value.getClassTag());
        switch (kind) {
            case byteType:
            case byteArrayType:
                deserializeBinaryValue(parser, value, kind);
                break;
            case flexType:
                deserializeFlexValue(parser, as<kestrel::FlexValue>(value));
                break;
            case hashTableType:
                deserializeHashTableValue(parser, as<kestrel::HashTableValue>(value), true);
                break;
            case bitsetType:
            case bitset2DType:
            case bitset3DType:
            case bitFingerprintType:
                deserializeBitsetValue(parser, value, kind);
                break;
            case missingType: {
                iXSONElement* data = findElementByKey(parser, kDataKey);
                if (data == nullptr || data->getType() != xsonString) {
                    throw Exception("Couldn't get data for deserializing a missing value.");
                }
                WideString text;
                fromUTF8(data->getString(), text);
                as<kestrel::MissingValue>(value).setMissingString(text);
                break;
            }
            case nDimValueArrayType:
                deserializeNDimValue(parser, as<kestrel::NDimensionalValueArrayValue>(value));
                break;
            default: {
                iXSONElement* data = findElementByKey(parser, kDataKey);
                if (data != nullptr && data->getType() == xsonArray) {
                    deserializeArrayValue(data->getChildParser(), value);
                }
                break;
            }
        }
        parser->rewind();
    });
}

void deserializeArrayElement(iXSONElement* element, ObjPtr<Value>& holder) {
    iXSONParser* elements = element->getChildParser();
    Exception::debug(kDebugTarget, "XSONUtils::deserializeValue: xsonArray: arrElements = 0x%x",
                     static_cast<unsigned int>(reinterpret_cast<std::uintptr_t>(elements)));
    iXSONElement* first = elements->nextElement();
    if (first == nullptr) {
        debugLine("XSONUtils::deserializeValue: xsonArray: firstEl not found, using string array");
        holder = kestrel::StringArrayValue::newInstance();
        return;
    }
    const int firstType = first->getType();
    Exception::debug(kDebugTarget, "XSONUtils::deserializeValue: xsonArray: firstEl found, type = %i", firstType);
    elements->rewind();
    debugLine("XSONUtils::deserializeValue: xsonArray: arrElements reset");
    if (firstType == xsonArray) {
        auto* cells = kestrel::NDimensionalValueArrayValue::newInstance();
        holder = cells;
        debugLine("XSONUtils::deserializeValue: xsonArray: nDimArray, type == xsonArray, calling "
                  "deserializeNativeNDimValue");
        deserializeNativeNDimValue(elements, *cells);
        return;
    }
    const char* arrayClass = arrayClassForElementType(firstType);
    if (arrayClass == nullptr) {
        throw Exception("Can't deserialize an array of values of type %d", firstType);
    }
    holder = newValueOfClass(arrayClass);
    debugLine("XSONUtils::deserializeValue: xsonArray: NOT nDimArray, calling deserializeArrayValue");
    deserializeArrayValue(elements, *holder);
}

void deserializeObjectElement(iXSONElement* element, ObjPtr<Value>& holder) {
    iXSONParser* members = element->getChildParser();
    iXSONElement* tagElement = findElementByKey(members, kClassTagKey);
    if (tagElement == nullptr) {
        members->rewind();
        debugLine("XSONUtils::deserializeValue: xsonObject -- !objEl");
        auto* table = kestrel::HashTableValue::newInstance();
        holder = table;
        deserializeHashTableValue(members, *table, false);
        return;
    }
    const char* shortName = orEmpty(tagElement->getString());
    NarrowString classTag(kValueTagPrefix);
    classTag += shortName;
    classTag += kValueTagSuffix;
    Exception::debug(kDebugTarget,
                     "XSONUtils::deserializeValue: xsonObject -- objEl: classTag = %hs, objEl->getString() = %hs",
                     classTag.c_str(), shortName);
    members->rewind();
    holder = newValueOfClass(classTag.c_str());
    deserializeValueFromObject(members, *holder);
}

}  // namespace

void deserializeValue(iXSONElement* element, ObjPtr<Value>& holder) {
    guardedXSON(u"deserializeValue", [&] {
        const char* key = keyOf(element);
        switch (element->getType()) {
            case xsonBoolean: {
                const bool content = element->getBoolean();
                Exception::debug(kDebugTarget, "XSONUtils::deserializeValue: xsonBoolean: %hs: %ls", key,
                                 content ? kestrel::util::VLT_True : kestrel::util::VLT_False);
                createAndDeserializeValueT<kestrel::BooleanValue>(holder, content);
                break;
            }
            case xsonInteger: {
                const int content = element->getInteger();
                Exception::debug(kDebugTarget, "XSONUtils::deserializeValue: xsonInteger: %hs: %i", key, content);
                createAndDeserializeValueT<kestrel::IntegerValue>(holder, content);
                break;
            }
            case xsonDouble: {
                const double content = element->getDouble();
                Exception::debug(kDebugTarget, "XSONUtils::deserializeValue: xsonDouble: %hs: %0.4f", key, content);
                createAndDeserializeValueT<kestrel::DoubleValue>(holder, content);
                break;
            }
            case xsonNull:
                Exception::debug(kDebugTarget, "XSONUtils::deserializeValue: xsonNull: %hs", key);
                holder = kestrel::NullValue::newInstance();
                break;
            case xsonDate: {
                const auto milliseconds = static_cast<double>(element->getDateTime());
                Exception::debug(kDebugTarget, "XSONUtils::deserializeValue: xsonDate: %hs: %0.4f", key, milliseconds);
                auto* date = kestrel::DateTimeValue::newInstance();
                holder = date;
                date->setMillisecondsSince1970(milliseconds);
                break;
            }
            case xsonArray: {
                Exception::debug(kDebugTarget, "XSONUtils::deserializeValue: xsonArray: %hs", key);
                const NestingLevel level;
                deserializeArrayElement(element, holder);
                break;
            }
            case xsonObject: {
                Exception::debug(kDebugTarget, "XSONUtils::deserializeValue: xsonObject: %hs", key);
                const NestingLevel level;
                deserializeObjectElement(element, holder);
                break;
            }
            default: {
                // Text, kind 3, bytes and unknown kinds all read as text.
                const char* text = orEmpty(element->getString());
                Exception::debug(kDebugTarget, "XSONUtils::deserializeValue: xsonString: %hs: %hs", key, text);
                WideString content;
                fromUTF8(text, content);
                createAndDeserializeValueT<kestrel::StringValue>(holder, content);
                break;
            }
        }
    });
}

void deserializeProperty(iXSONElement* element, kestrel::iPropertyCollection* collection) {
    guardedXSON(u"deserializeProperty", [&] {
        ObjPtr<Value> holder;
        deserializeValue(element, holder);
        WideString name;
        fromUTF8(element->getKey(), name);
        kestrel::iProperty* property = collection->define(name.isNull() ? u"" : name.c_str(), 0u);
        property->AttachValue(holder.release());
    });
}

}  // namespace XSONUtils
