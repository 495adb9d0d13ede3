// JsonUtilities: writers over files, and data nodes, data records and values written as JSON.
#include <cstdint>
#include <new>
#include <optional>
#include <vector>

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
#include "kestrel/Throw.h"
#include "kestrel/Value.h"
#include "kestrel/ValueArrayValue.h"
#include "kestrel/iDataRecord.h"
#include "kestrel/iFileInterface.h"
#include "kestrel/iNode.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "zqbaseclient/JsonWriter.h"
#include "ValueAs.h"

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

using zqbaseclient_value::as;

// Whether the array keeps its cells as plain doubles, which it cannot hand out as values.
bool holdsDoubles(const kestrel::Value& value) {
    const auto* array = static_cast<const kestrel::NDimensionalValueArrayValue*>(
        value.findAs(kestrel::NDimensionalValueArrayValue::Tag()));
    return array != nullptr && array->GetArrayElementType() == kestrel::NDimensionalValueArrayValue::DoubleType;
}

// The cells of one level of an n-dimensional array: deeper levels, each in its own array, or at
// the last level values. A cell without a value is written as null.
void writeDimensionCells(CJsonWriter& writer, const kestrel::NDimensionalArrayValue& array, bool doubles,
                         kestrel::Array<unsigned int>& indexes, std::uint32_t level) {
    const std::uint32_t dimensions = array.getNumDimensions();
    const std::uint32_t size = array.findDimensionSize(level);
    for (std::uint32_t i = 0; i < size; ++i) {
        indexes[level] = i;
        if (level + 1 < dimensions) {
            writer.array();
            writeDimensionCells(writer, array, doubles, indexes, level + 1);
            writer.endArray();
        } else if (doubles) {
            writer.value(array.getDoubleAt(indexes));
        } else if (const kestrel::Value* cell = array.findValueAt(indexes)) {
            JsonUtilities::writeValue(writer, *cell);
        } else {
            writer.value(u"null", false);
        }
    }
}

// An array without dimensions holds nothing: null keeps the document whole. Without brackets,
// only the outermost level's cells are written, for an array that already stands open.
void writeNDimensional(CJsonWriter& writer, const kestrel::Value& value, bool brackets) {
    const auto& array = as<kestrel::NDimensionalArrayValue>(value);
    const std::uint32_t dimensions = array.getNumDimensions();
    if (dimensions == 0) {
        writer.value(u"null", false);
        return;
    }
    kestrel::Array<unsigned int> indexes;
    indexes.resize(dimensions);
    if (brackets) {
        writer.array();
    }
    writeDimensionCells(writer, array, holdsDoubles(value), indexes, 0);
    if (brackets) {
        writer.endArray();
    }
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

// The items of a value of an array kind, without the brackets around them.
void writeItemsOfKind(CJsonWriter& writer, const kestrel::Value& value, JsonValueKind kind) {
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
}

void writeArrayItems(CJsonWriter& writer, const kestrel::Value& value, JsonValueKind kind) {
    writer.array();
    writeItemsOfKind(writer, value, kind);
    writer.endArray();
}

// A value as the items of an array that already stands open: an array value gives its items, any
// other value one item.
void writeValueAsItems(CJsonWriter& writer, const kestrel::Value& value) {
    const JsonValueKind kind = getJsonValueKind(value);
    switch (kind) {
        case KindBooleanArray:
        case KindDoubleArray:
        case KindHashTable:
        case KindIntegerArray:
        case KindNullArray:
        case KindStringArray:
        case KindValueArray:
            writeItemsOfKind(writer, value, kind);
            break;
        case KindNDimensionalArray:
        case KindNDimensionalValueArray:
            writeNDimensional(writer, value, false);
            break;
        default:
            JsonUtilities::writeValue(writer, value);
            break;
    }
}

// The children written under one key: those of one name (exactly compared) when grouped, or all
// of them under "children".
struct ChildGroup {
    const char16_t* key;
    std::vector<const kestrel::iNode*> children;
    bool written = false;
};

class ChildGroups {
public:
    // Grouped, the groups keep the order of their first child and each group its children's order.
    ChildGroups(const kestrel::iNode& node, bool childrenAsArray) : m_asArray(childrenAsArray), m_groupOfKey(31) {
        const std::uint32_t count = node.getNumberOfChildren();
        for (std::uint32_t i = 0; i < count; ++i) {
            const kestrel::iNode* child = node.getChildAt(i);
            groupFor(childrenAsArray ? u"children" : child->getName()).children.push_back(child);
        }
    }

    // The group that a property of this name shares its key with, if one is still to be written.
    ChildGroup* unwrittenGroupOf(const char16_t* name) {
        const auto found = m_groupOfKey.find(kestrel::WideString(name != nullptr ? name : u""));
        if (found == m_groupOfKey.end() || m_groups[found->getValue()].written) {
            return nullptr;
        }
        return &m_groups[found->getValue()];
    }

    // The children of the group as objects; a single child of a name stands alone, any other group
    // is an array unless the caller has opened one.
    void writeChildren(CJsonWriter& writer, ChildGroup& group, bool newline, bool arrayOpen) {
        const bool array = !arrayOpen && (m_asArray || group.children.size() > 1);
        if (array) {
            writer.array();
        }
        for (const kestrel::iNode* child : group.children) {
            JsonUtilities::AppendElementToArray(writer, *child, newline, true, m_asArray);
        }
        if (array) {
            writer.endArray();
        }
        group.written = true;
    }

    void writeUnwritten(CJsonWriter& writer, bool newline) {
        for (ChildGroup& group : m_groups) {
            if (!group.written) {
                writer.key(group.key);
                writeChildren(writer, group, newline, false);
            }
        }
    }

private:
    ChildGroup& groupFor(const char16_t* key) {
        const kestrel::WideString name(key != nullptr ? key : u"");
        auto found = m_groupOfKey.find(name);
        if (found == m_groupOfKey.end()) {
            found = m_groupOfKey.put(name, static_cast<std::uint32_t>(m_groups.size()));
            m_groups.push_back(ChildGroup{key, {}});
        }
        return m_groups[found->getValue()];
    }

    bool m_asArray;
    kestrel::HashMap<kestrel::WideString, std::uint32_t> m_groupOfKey;
    std::vector<ChildGroup> m_groups;
};

// A property and children under the same key would make the key appear twice, which no reader
// takes. They share one key instead, whose array holds the children's objects and then the
// property's items: read back, the objects become the children of that name and the other items
// the property's value. The key stays at the property's place, so the properties keep their order.
void writeProperty(CJsonWriter& writer, const kestrel::iProperty& property, ChildGroups* groups, bool newline) {
    writer.key(property.getName());
    ChildGroup* group = groups != nullptr ? groups->unwrittenGroupOf(property.getName()) : nullptr;
    if (group == nullptr) {
        JsonUtilities::writeValue(writer, property.getRawValue());
        return;
    }
    writer.array();
    groups->writeChildren(writer, *group, newline, true);
    writeValueAsItems(writer, property.getRawValue());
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
        std::optional<ChildGroups> groups;
        if (withChildren && node.getNumberOfChildren() > 0) {
            groups.emplace(node, childrenAsArray);
        }
        if (node.hasProperties()) {
            if (const kestrel::iPropertyCollection* properties = node.getProperties()) {
                const std::uint32_t count = properties->getSize();
                for (std::uint32_t i = 0; i < count; ++i) {
                    writeProperty(writer, *properties->get(i), groups ? &*groups : nullptr, newline);
                }
            }
        }
        if (groups) {
            groups->writeUnwritten(writer, newline);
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
            writeNDimensional(writer, value, true);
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
