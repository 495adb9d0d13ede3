// The value and property helpers: items of values, defining and updating properties, reading them
// in a wanted shape, and collections kept in a property as XML.
#include "kestrel/PropertyUtils.h"

#include "kestrel/BitFingerprintArrayValue.h"
#include "kestrel/BitsetArrayValue.h"
#include "kestrel/BitsetValue.h"
#include "kestrel/BooleanArrayValue.h"
#include "kestrel/ByteArrayValue.h"
#include "kestrel/CText.h"
#include "kestrel/Class.h"
#include "kestrel/Constants.h"
#include "kestrel/DoubleArrayValue.h"
#include "kestrel/FlexArrayValue.h"
#include "kestrel/IntegerArrayValue.h"
#include "kestrel/IntegerFingerprintValue.h"
#include "kestrel/NullValue.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/StringFingerprintValue.h"
#include "kestrel/StringValue.h"
#include "kestrel/Value.h"
#include "kestrel/iProperty.h"
#include "kestrel/iXML.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/TextLists.h"

namespace kestrel::util {

namespace {

constexpr const char16_t* kClass = u"kestrel::util";

// Appends the pieces of text cut at every separator, untrimmed.
void appendPieces(const char16_t* text, const char16_t* separators, Array<WideString>& items) {
    Array<WideString> pieces;
    singleStringToMultipleStrings(text, separators, pieces, false);
    for (std::uint32_t i = 0; i < pieces.getSize(); ++i) {
        items.add(pieces[i]);
    }
}

// Trims every item and, with dropEmpty, leaves out the empty ones in order.
void trimItems(Array<WideString>& items, bool dropEmpty) {
    Array<WideString> kept;
    for (std::uint32_t i = 0; i < items.getSize(); ++i) {
        WideString item(items[i]);
        item.trimLeft();
        item.trimRight();
        if (!dropEmpty || !item.isEmpty()) {
            kept.add(item);
        }
    }
    items = kept;
}

void appendStringArrayPieces(const StringArrayValue& texts, const char16_t* separators, Array<WideString>& items) {
    const Array<WideString>& elements = texts.getArray();
    for (std::uint32_t i = 0; i < elements.getSize(); ++i) {
        appendPieces(elements[i].c_str(), separators, items);
    }
}

template <class T>
const T* viewAs(const Value& value) {
    return static_cast<const T*>(value.findAs(T::Tag()));
}

template <class T>
T* editAs(Value& value) {
    return static_cast<T*>(value.findAs(T::Tag()));
}

// A bitset packed into bytes, bit k of byte i being bit 8i + k.
void packBits(const BitsetValue& bits, Array<unsigned char>& bytes) {
    const std::uint32_t count = bits.getNumBits();
    if (count == 0) {
        return;
    }
    bytes.resize((count - 1) / 8 + 1);
    for (std::uint32_t i = 0; i < bytes.getSize(); ++i) {
        bytes[i] = 0;
    }
    for (std::uint32_t bit = 0; bit < count; ++bit) {
        if (bits.isOn(bit)) {
            bytes[bit / 8] = static_cast<unsigned char>(bytes[bit / 8] | (1u << (bit % 8)));
        }
    }
}

// The property at propertyIndex, refused with the range exception when there is none.
iProperty* propertyAt(const iPropertyCollection* collection, int propertyIndex, const char16_t* operation) {
    const std::uint32_t size = collection->getSize();
    if (propertyIndex < 0 || static_cast<std::uint32_t>(propertyIndex) >= size) {
        throw CPropertyOutOfRange(operation, propertyIndex, static_cast<int>(size), u"access");
    }
    return collection->get(static_cast<std::uint32_t>(propertyIndex));
}

// The text selected by valueIndex in a text or text array, null for any other value. Negative
// indices of a text array reach the array's own index check. As every lookup by tag, it hands out the
// part for the caller to use; only the setter changes it.
WideString* selectText(const Value& value, const iPropertyCollection* collection, int propertyIndex, int valueIndex,
                       const char16_t* operation) {
    if (auto* text = static_cast<StringValue*>(value.findAs(StringValue::Tag()))) {
        if (valueIndex != 0) {
            throw CPropertyIndexOutOfRange(operation, valueIndex, propertyIndex, *collection, u"access");
        }
        return &text->getString();
    }
    if (auto* texts = static_cast<StringArrayValue*>(value.findAs(StringArrayValue::Tag()))) {
        Array<WideString>& elements = texts->getArray();
        if (valueIndex >= 0 && static_cast<std::uint32_t>(valueIndex) >= elements.getSize()) {
            throw CPropertyIndexOutOfRange(operation, valueIndex, propertyIndex, *collection, u"access");
        }
        return &elements[static_cast<std::uint32_t>(valueIndex)];
    }
    return nullptr;
}

template <class Items, class ArrayClass>
iProperty* defineArray(iPropertyCollection* collection, const char16_t* name, const Items& items) {
    ArrayClass value;
    value.getArray() = items;
    return collection->define(name, value, 0);
}

}  // namespace

// ---- Splitting into items

void expandTextValue(const FlexArrayValue& value, const char16_t* separators, Array<WideString>& items,
                     bool dropEmpty) {
    guarded(kClass, u"expandTextValue", [&] {
        items.resize(0);
        const auto& elements = value.getArray();
        for (std::uint32_t i = 0; i < elements.getSize(); ++i) {
            WideString text;
            elements[i].getString(text);
            appendPieces(text.c_str(), separators, items);
        }
        trimItems(items, dropEmpty);
    });
}

void expandTextValue(const Value& value, const WideString& separators, Array<WideString>& items, bool dropEmpty) {
    guarded(kClass, u"expandTextValue", [&] {
        items.resize(0);
        if (value.getSize() == 0) {
            return;
        }
        if (const StringValue* text = viewAs<StringValue>(value)) {
            appendPieces(text->getString().c_str(), separators.c_str(), items);
        } else if (const StringArrayValue* texts = viewAs<StringArrayValue>(value)) {
            appendStringArrayPieces(*texts, separators.c_str(), items);
        } else {
            StringArrayValue converted;
            value.assignTo(converted);
            appendStringArrayPieces(converted, separators.c_str(), items);
        }
        trimItems(items, dropEmpty);
    });
}

void findMultiValueProperty(const iPropertyCollection* collection, const char16_t* name, Array<WideString>& items,
                            const char16_t* separators) {
    guarded(kClass, u"findMultiValueProperty", [&] {
        items.resize(0);
        const iProperty* property = collection->find(name);
        if (property == nullptr) {
            return;
        }
        const Value& value = property->getValue();
        if (value.getSize() < 2) {
            WideString text;
            value.getString(text);
            if (!text.isEmpty()) {
                appendPieces(text.c_str(), separators, items);
            }
        } else {
            value.getArray(items);
        }
    });
}

// ---- Defining and updating

iProperty* setOrDefine(iPropertyCollection* collection, const char16_t* name, const Value& value) {
    iProperty* property = collection->find(name);
    if (property == nullptr) {
        return collection->define(name, value, 0);
    }
    property->setValue(value);
    return property;
}

iProperty* appendOrDefine(iPropertyCollection* collection, const char16_t* name, const Value& value) {
    iProperty* property = collection->find(name);
    if (property == nullptr) {
        return collection->define(name, value, 0);
    }
    property->appendValue(value);
    return property;
}

iProperty* appendOrDefine(iPropertyCollection* collection, const char16_t* name, const char16_t* text) {
    iProperty* property = collection->find(name);
    if (property == nullptr) {
        return collection->define(name, text, 0);
    }
    property->appendValue(text);
    return property;
}

iProperty* defineStringArrayValue(iPropertyCollection* collection, const char16_t* name,
                                  const Array<WideString>& items) {
    return defineArray<Array<WideString>, StringArrayValue>(collection, name, items);
}

iProperty* defineIntegerArrayValue(iPropertyCollection* collection, const char16_t* name, const Array<int>& items) {
    return defineArray<Array<int>, IntegerArrayValue>(collection, name, items);
}

iProperty* defineDoubleArrayValue(iPropertyCollection* collection, const char16_t* name,
                                  const Array<double>& items) {
    return defineArray<Array<double>, DoubleArrayValue>(collection, name, items);
}

iProperty* defineBooleanArrayValue(iPropertyCollection* collection, const char16_t* name, const Array<bool>& items) {
    return defineArray<Array<bool>, BooleanArrayValue>(collection, name, items);
}

iProperty* defineByteArrayValue(iPropertyCollection* collection, const char16_t* name,
                                const Array<unsigned char>& items) {
    return defineArray<Array<unsigned char>, ByteArrayValue>(collection, name, items);
}

iProperty* defineBitsetArrayValue(iPropertyCollection* collection, const char16_t* name,
                                  const Array<BitsetValue>& items) {
    return defineArray<Array<BitsetValue>, BitsetArrayValue>(collection, name, items);
}

iProperty* defineStringFingerprintValue(iPropertyCollection* collection, const char16_t* name,
                                        const Array<WideString>& items) {
    return defineArray<Array<WideString>, StringFingerprintValue>(collection, name, items);
}

iProperty* defineIntegerFingerprintValue(iPropertyCollection* collection, const char16_t* name,
                                         const Array<unsigned int>& items) {
    IntegerFingerprintValue value;
    value.resize(items.getSize());
    for (std::uint32_t i = 0; i < items.getSize(); ++i) {
        value[i] = static_cast<int>(items[i]);
    }
    return collection->define(name, value, 0);
}

iProperty* defineBitFingerprintArrayValue(iPropertyCollection* collection, const char16_t* name,
                                          const Array<BitFingerprintValue>& items) {
    return defineArray<Array<BitFingerprintValue>, BitFingerprintArrayValue>(collection, name, items);
}

void addValueToPropList(iPropertyCollection* collection, const char16_t* name, const Value& value,
                        std::uint32_t index) {
    guarded(kClass, u"addValueToPropList()", [&] {
        if (index == 0) {
            collection->define(name, value, 0);
            return;
        }
        confirmPropValSize(collection, name, index)->appendValue(value);
    });
}

iProperty* confirmPropValSize(iPropertyCollection* collection, const char16_t* name, std::uint32_t count) {
    return guarded(kClass, u"confirmPropValSize()", [&] {
        iProperty* property = collection->find(name);
        if (count == 0) {
            return property;
        }
        const StringValue empty(u"");
        if (property == nullptr) {
            property = collection->define(name, empty, 0);
        }
        while (property->getValue().getSize() < count) {
            property->appendValue(empty);
        }
        return property;
    });
}

// ---- Reading in a wanted shape

bool getByteArray(const iPropertyCollection* collection, const char16_t* name, Array<unsigned char>& bytes) {
    bytes.resize(0);
    const iProperty* property = collection->find(name);
    if (property == nullptr) {
        return false;
    }
    const Value& value = property->getRawValue();
    if (const auto* raw = viewAs<ByteArrayValue>(value)) {
        bytes = raw->getArray();
    } else if (const auto* integers = viewAs<IntegerArrayValue>(value)) {
        for (std::uint32_t i = 0; i < integers->getArray().getSize(); ++i) {
            bytes.add(static_cast<unsigned char>(integers->getArray()[i] & 0xFF));
        }
    } else if (const auto* doubles = viewAs<DoubleArrayValue>(value)) {
        for (std::uint32_t i = 0; i < doubles->getArray().getSize(); ++i) {
            bytes.add(static_cast<unsigned char>(static_cast<std::int32_t>(doubles->getArray()[i]) & 0xFF));
        }
    } else if (const auto* flexible = viewAs<FlexArrayValue>(value)) {
        for (std::uint32_t i = 0; i < flexible->getArray().getSize(); ++i) {
            bytes.add(static_cast<unsigned char>(flexible->getArray()[i].getInteger() & 0xFF));
        }
    } else if (const auto* bits = viewAs<BitsetValue>(value)) {
        packBits(*bits, bytes);
    } else {
        throw Exception(u"getByteArray: Property %ls cannot be coerced into a byte array value", name);
    }
    return true;
}

void findStringValue(const iPropertyCollection* collection, const WideString& name, const WideString& text,
                     int* index) {
    int unused = -1;
    if (index == nullptr) {
        index = &unused;
    }
    *index = -1;
    if (text.isNull()) {
        throw Exception(u"findStringValue: Null value specified.");
    }
    const iProperty* property = collection->find(name.c_str());
    if (property == nullptr) {
        return;
    }
    const Value& value = property->getRawValue();
    if (const auto* single = viewAs<StringValue>(value)) {
        if (single->getString().equalsNoCase(text)) {
            *index = 0;
        }
    } else if (const auto* texts = viewAs<StringArrayValue>(value)) {
        const Array<WideString>& elements = texts->getArray();
        for (std::uint32_t i = 0; i < elements.getSize(); ++i) {
            if (elements[i].equalsNoCase(text)) {
                *index = static_cast<int>(i);
                return;
            }
        }
    }
}

void getIthStringValue(const iPropertyCollection* collection, int propertyIndex, int valueIndex, WideString& text) {
    const iProperty* property = propertyAt(collection, propertyIndex, u"GetIthStringValue");
    if (const WideString* selected =
            selectText(property->getRawValue(), collection, propertyIndex, valueIndex, u"GetIthStringValue")) {
        text = *selected;
    }
}

void setIthStringValue(const iPropertyCollection* collection, int propertyIndex, int valueIndex,
                       const char16_t* text) {
    iProperty* property = propertyAt(collection, propertyIndex, u"SetIthStringValue");
    if (WideString* selected =
            selectText(property->getEditableValue(), collection, propertyIndex, valueIndex, u"SetIthStringValue")) {
        *selected = text;
    }
}

bool contains(const Value& value, const char16_t* text) {
    if (const auto* single = viewAs<StringValue>(value)) {
        return kestrel::compare(single->getString().c_str(), text);
    }
    if (const auto* texts = viewAs<StringArrayValue>(value)) {
        const Array<WideString>& elements = texts->getArray();
        for (std::uint32_t i = 0; i < elements.getSize(); ++i) {
            if (kestrel::compare(elements[i].c_str(), text)) {
                return true;
            }
        }
    }
    return false;
}

// ---- Collections stored in a property

void setPropertyCollectionValue(iProperty* property, const iPropertyCollection* collection,
                                iXMLWriterFunctions* writer) {
    guarded(kClass, u"setPropertyCollectionValue", [&] {
        if (collection == nullptr) {
            property->setValue(NullValue());
            return;
        }
        if (viewAs<ByteArrayValue>(property->getRawValue()) == nullptr) {
            property->setValue(ByteArrayValue());
        }
        ObjPtr<Object> made;
        if (writer == nullptr) {
            made = newInstance(VLT_XMLWriterFunctionsTag);
            writer = static_cast<iXMLWriterFunctions*>(made->getAs(iXMLWriterFunctions::Tag()));
        }
        auto* bytes = editAs<ByteArrayValue>(property->getEditableRawValue());
        writer->WriteToBuffer(bytes->getArray(), collection, false, nullptr);
    });
}

void getPropertyCollectionValue(const iProperty* property, Ptr<iPropertyCollection>& collection,
                                iXMLReaderFunctions* reader) {
    guarded(kClass, u"getPropertyCollectionValue", [&] {
        collection = nullptr;
        const auto* bytes = viewAs<ByteArrayValue>(property->getRawValue());
        if (bytes == nullptr) {
            return;
        }
        ObjPtr<Object> made;
        if (reader != nullptr) {
            reader->Reset();
        } else {
            made = newInstance(VLT_XMLReaderFunctionsTag);
            reader = static_cast<iXMLReaderFunctions*>(made->getAs(iXMLReaderFunctions::Tag()));
        }
        reader->ReadXMLFromBuffer(bytes->getArray(), collection, false, true);
    });
}

}  // namespace kestrel::util
