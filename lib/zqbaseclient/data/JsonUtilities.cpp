// JsonUtilities: writers over files, and data nodes, data records and values written as JSON.
#include <cstdint>
#include <new>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/BooleanArrayValue.h"
#include "kestrel/BooleanValue.h"
#include "kestrel/ByteArrayValue.h"
#include "kestrel/DateTimeValue.h"
#include "kestrel/DoubleArrayValue.h"
#include "kestrel/DoubleValue.h"
#include "kestrel/HashMap.h"
#include "kestrel/HashTableValue.h"
#include "kestrel/IntegerArrayValue.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/NDimensionalArrayValue.h"
#include "kestrel/NDimensionalValueArrayValue.h"
#include "kestrel/NullArrayValue.h"
#include "kestrel/NullValue.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/StringValue.h"
#include "kestrel/Value.h"
#include "kestrel/ValueArrayValue.h"
#include "kestrel/iDataRecord.h"
#include "kestrel/iFileInterface.h"
#include "kestrel/iNode.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/Throw.h"
#include "zqbaseclient/JsonWriter.h"

namespace {

constexpr const char16_t* kUtilities = u"JsonUtilities";

// The JSON form of a value class; a class not in the table is written as its text.
enum JsonValueKind {
    KindOther = 0,
    KindBoolean = 1,
    KindDateTime = 2,
    KindDouble = 3,
    KindInteger = 4,
    KindNull = 5,
    KindString = 6,
    KindBooleanArray = 7,
    KindByteArray = 8,
    KindDoubleArray = 9,
    KindHashTable = 10,
    KindIntegerArray = 11,
    KindNDimensionalArray = 12,
    KindNDimensionalValueArray = 13,
    KindNullArray = 14,
    KindStringArray = 15,
    KindValueArray = 16,
};

using KindTable = kestrel::HashMap<kestrel::NarrowString, int>;

void addKind(KindTable& table, const kestrel::ClassTag& tag, JsonValueKind kind) {
    table.put(kestrel::NarrowString(tag.getName()), static_cast<int>(kind));
}

// Keyed by the tag's name, so that a value is found by its own class only: a class derived from
// one of these is written as its text.
const KindTable& kindTable() {
    static KindTable* const table = [] {
        auto* made = new KindTable(31);
        addKind(*made, kestrel::BooleanValue::Tag(), KindBoolean);
        addKind(*made, kestrel::DateTimeValue::Tag(), KindDateTime);
        addKind(*made, kestrel::DoubleValue::Tag(), KindDouble);
        addKind(*made, kestrel::IntegerValue::Tag(), KindInteger);
        addKind(*made, kestrel::NullValue::Tag(), KindNull);
        addKind(*made, kestrel::StringValue::Tag(), KindString);
        addKind(*made, kestrel::BooleanArrayValue::Tag(), KindBooleanArray);
        addKind(*made, kestrel::ByteArrayValue::Tag(), KindByteArray);
        addKind(*made, kestrel::DoubleArrayValue::Tag(), KindDoubleArray);
        addKind(*made, kestrel::HashTableValue::Tag(), KindHashTable);
        addKind(*made, kestrel::IntegerArrayValue::Tag(), KindIntegerArray);
        addKind(*made, kestrel::NDimensionalArrayValue::Tag(), KindNDimensionalArray);
        addKind(*made, kestrel::NDimensionalValueArrayValue::Tag(), KindNDimensionalValueArray);
        addKind(*made, kestrel::NullArrayValue::Tag(), KindNullArray);
        addKind(*made, kestrel::StringArrayValue::Tag(), KindStringArray);
        addKind(*made, kestrel::ValueArrayValue::Tag(), KindValueArray);
        return made;
    }();
    return *table;
}

JsonValueKind getJsonValueKind(const kestrel::Value& value) {
    const KindTable& table = kindTable();
    const auto found = table.find(value.getClassTag().getName());
    return found == table.end() ? KindOther : static_cast<JsonValueKind>(found->getValue());
}

void writeText(CJsonWriter& writer, const kestrel::Value& value) {
    kestrel::WideString text;
    value.getString(text);
    writer.value(text.c_str(), true);
}

template <class T>
const T& as(const kestrel::Value& value) {
    return *static_cast<const T*>(value.getAs(T::Tag()));
}

// Whether the array keeps its cells as plain doubles, which it cannot hand out as values.
bool holdsDoubles(const kestrel::Value& value) {
    const auto* array = static_cast<const kestrel::NDimensionalValueArrayValue*>(
        value.findAs(kestrel::NDimensionalValueArrayValue::Tag()));
    return array != nullptr && array->GetArrayElementType() == kestrel::NDimensionalValueArrayValue::DoubleType;
}

// One level of an n-dimensional array: an array over that dimension, its cells deeper levels or,
// at the last level, values. A cell without a value is written as null.
void writeDimension(CJsonWriter& writer, const kestrel::NDimensionalArrayValue& array, bool doubles,
                    kestrel::Array<unsigned int>& indexes, std::uint32_t level) {
    const std::uint32_t dimensions = array.getNumDimensions();
    const std::uint32_t size = array.findDimensionSize(level);
    writer.array();
    for (std::uint32_t i = 0; i < size; ++i) {
        indexes[level] = i;
        if (level + 1 < dimensions) {
            writeDimension(writer, array, doubles, indexes, level + 1);
        } else if (doubles) {
            writer.value(array.getDoubleAt(indexes));
        } else if (const kestrel::Value* cell = array.findValueAt(indexes)) {
            JsonUtilities::writeValue(writer, *cell);
        } else {
            writer.value(u"null", false);
        }
    }
    writer.endArray();
}

// An array without dimensions holds nothing: null keeps the document whole.
void writeNDimensional(CJsonWriter& writer, const kestrel::Value& value) {
    const auto& array = as<kestrel::NDimensionalArrayValue>(value);
    const std::uint32_t dimensions = array.getNumDimensions();
    if (dimensions == 0) {
        writer.value(u"null", false);
        return;
    }
    kestrel::Array<unsigned int> indexes;
    indexes.resize(dimensions);
    writeDimension(writer, array, holdsDoubles(value), indexes, 0);
}

void writeItem(CJsonWriter& writer, bool item) { writer.value(item); }
void writeItem(CJsonWriter& writer, double item) { writer.value(item); }
void writeItem(CJsonWriter& writer, int item) { writer.value(static_cast<std::int32_t>(item)); }
void writeItem(CJsonWriter& writer, const kestrel::WideString& item) { writer.value(item.c_str(), true); }

// The items of a typed array, each as its own JSON value.
template <class ArrayClass>
void writeTypedItems(CJsonWriter& writer, const kestrel::Value& value) {
    const auto& items = as<ArrayClass>(value).getArray();
    for (std::uint32_t i = 0; i < items.getSize(); ++i) {
        writeItem(writer, items[i]);
    }
}

// The item texts of a table; the keys are not written (the table's own entry text would hold
// them as "key=item").
void writeHashTableItems(CJsonWriter& writer, const kestrel::Value& value) {
    const auto& table = as<kestrel::HashTableValue>(value);
    kestrel::WideString text;
    for (std::uint32_t i = 0; i < table.getSize(); ++i) {
        if (const kestrel::Value* item = table.getIthItem(i)) {
            item->getString(text);
            writer.value(text.c_str(), true);
        } else {
            writer.value(u"null", false);
        }
    }
}

void writeValueArrayItems(CJsonWriter& writer, const kestrel::Value& value) {
    const auto& items = as<kestrel::ValueArrayValue>(value);
    for (std::uint32_t i = 0; i < items.getSize(); ++i) {
        JsonUtilities::writeValue(writer, items.getIthValue(i));
    }
}

void writeArrayItems(CJsonWriter& writer, const kestrel::Value& value, JsonValueKind kind) {
    writer.array();
    switch (kind) {
        case KindBooleanArray: writeTypedItems<kestrel::BooleanArrayValue>(writer, value); break;
        case KindDoubleArray: writeTypedItems<kestrel::DoubleArrayValue>(writer, value); break;
        case KindIntegerArray: writeTypedItems<kestrel::IntegerArrayValue>(writer, value); break;
        case KindStringArray: writeTypedItems<kestrel::StringArrayValue>(writer, value); break;
        case KindHashTable: writeHashTableItems(writer, value); break;
        case KindValueArray: writeValueArrayItems(writer, value); break;
        case KindNullArray:
            for (std::uint32_t i = 0; i < value.getSize(); ++i) {
                writer.value(u"null", false);
            }
            break;
        default: break;
    }
    writer.endArray();
}

// The children grouped by name, exactly compared: the groups in the order of their first child,
// each group in the children's order.
void writeChildrenGrouped(CJsonWriter& writer, const kestrel::iNode& node, bool newline) {
    const std::uint32_t count = node.getNumberOfChildren();
    kestrel::HashMap<kestrel::WideString, std::uint32_t> groupOfName(31);
    kestrel::Array<kestrel::Array<const kestrel::iNode*>> groups;
    for (std::uint32_t i = 0; i < count; ++i) {
        const kestrel::iNode* child = node.getChildAt(i);
        const kestrel::WideString name(child->getName() != nullptr ? child->getName() : u"");
        auto found = groupOfName.find(name);
        if (found == groupOfName.end()) {
            found = groupOfName.put(name, groups.getSize());
            groups.add(kestrel::Array<const kestrel::iNode*>());
        }
        groups[found->getValue()].add(child);
    }
    for (std::uint32_t g = 0; g < groups.getSize(); ++g) {
        const auto& group = groups[g];
        writer.key(group[0]->getName());
        if (group.getSize() == 1) {
            JsonUtilities::AppendElementToArray(writer, *group[0], newline, true, false);
            continue;
        }
        writer.array();
        for (std::uint32_t i = 0; i < group.getSize(); ++i) {
            JsonUtilities::AppendElementToArray(writer, *group[i], newline, true, false);
        }
        writer.endArray();
    }
}

void writeChildrenAsArray(CJsonWriter& writer, const kestrel::iNode& node, bool newline) {
    writer.key(u"children");
    writer.array();
    const std::uint32_t count = node.getNumberOfChildren();
    for (std::uint32_t i = 0; i < count; ++i) {
        JsonUtilities::AppendElementToArray(writer, *node.getChildAt(i), newline, true, true);
    }
    writer.endArray();
}

}  // namespace

namespace JsonUtilities {

CJsonWriter* CreateJsonWriter(kestrel::iFileInterface* file, const char16_t* name) {
    return kestrel::guarded(kUtilities, u"CreateJsonWriter", [&] {
        if (file == nullptr) {
            throw kestrel::Exception(u"%ls", u"Null file writer");
        }
        auto* output = new (std::nothrow) CJsonFileWriter(file);
        if (output == nullptr) {
            kestrel::throwMemoryException(1, static_cast<int>(sizeof(CJsonFileWriter)));
        }
        // From here on the writer owns the sink, also when its constructor fails; a failing
        // constructor frees the writer's memory.
        auto* writer = new (std::nothrow) CJsonWriter(output, name);
        if (writer == nullptr) {
            delete output;
            kestrel::throwMemoryException(1, static_cast<int>(sizeof(CJsonWriter)));
        }
        return writer;
    });
}

void DestroyJsonWriter(CJsonWriter*& writer) {
    kestrel::guarded(kUtilities, u"DestroyJsonWriter", [&] {
        delete writer;
        writer = nullptr;
    });
}

void AppendElementToArray(CJsonWriter& writer, const kestrel::iNode& node, bool newline, bool withChildren,
                          bool childrenAsArray) {
    kestrel::guarded(kUtilities, u"AppendElementToArray", [&] {
        writer.object();
        if (node.hasProperties()) {
            if (const kestrel::iPropertyCollection* properties = node.getProperties()) {
                const std::uint32_t count = properties->getSize();
                for (std::uint32_t i = 0; i < count; ++i) {
                    const kestrel::iProperty* property = properties->get(i);
                    writer.key(property->getName());
                    writeValue(writer, property->getRawValue());
                }
            }
        }
        if (withChildren && node.getNumberOfChildren() > 0) {
            if (childrenAsArray) {
                writeChildrenAsArray(writer, node, newline);
            } else {
                writeChildrenGrouped(writer, node, newline);
            }
        }
        writer.endObject();
        if (newline) {
            writer.writeNewLine();
        }
    });
}

void AppendRecordToArray(CJsonWriter& writer, kestrel::iDataRecord& record, bool newline, bool withChildren,
                         bool childrenAsArray) {
    kestrel::guarded(kUtilities, u"AppendRecordToArray", [&] {
        if (const kestrel::iNode* node = record.findRootNode()) {
            AppendElementToArray(writer, *node, newline, withChildren, childrenAsArray);
        }
    });
}

void writeValue(CJsonWriter& writer, const kestrel::Value& value) {
    const JsonValueKind kind = getJsonValueKind(value);
    switch (kind) {
        case KindBoolean:
            writer.value(value.getBoolean());
            break;
        case KindDouble:
            writer.value(value.getDouble());
            break;
        case KindInteger:
            writer.value(static_cast<std::int32_t>(value.getInteger()));
            break;
        case KindNull:
        case KindByteArray:
            writer.value(u"null", false);
            break;
        case KindNDimensionalArray:
        case KindNDimensionalValueArray:
            writeNDimensional(writer, value);
            break;
        case KindBooleanArray:
        case KindDoubleArray:
        case KindHashTable:
        case KindIntegerArray:
        case KindNullArray:
        case KindStringArray:
        case KindValueArray:
            writeArrayItems(writer, value, kind);
            break;
        case KindOther:
        case KindDateTime:
        case KindString:
            writeText(writer, value);
            break;
    }
}

}  // namespace JsonUtilities
