// CJsonConverter, CJsonDataTyper and CJsonArrayConverter: parsed JSON objects turned into data nodes
// and kestrel values.
#pragma once

#include <cstdint>
#include <memory>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/Ptr.h"
#include "zqbaseclient/JsonElement.h"

namespace kestrel {
class Value;
class NDimensionalValueArrayValue;
struct iNode;
}  // namespace kestrel

class CBaseNode;
class CProperty;
class CPropertyCollectionData;

// The mapping: the top-level object becomes a new data node (the root); an object member, and an
// object inside an array member (outside a rectangular nest), a child node named after the member;
// scalar members properties holding a string, boolean, null, integer (integral and within 32 bits)
// or double value; arrays of one scalar kind typed arrays (integers mixed with fractions give
// doubles); mixed arrays value arrays; rectangular nests of two or more levels n-dimensional value
// arrays; other nests value arrays of the inner arrays' values. An empty array defines no property.
class CJsonConverter {
public:
    CJsonConverter();
    CJsonConverter(const CJsonConverter&) = delete;
    CJsonConverter& operator=(const CJsonConverter&) = delete;
    ~CJsonConverter();

    // Each converts one element at the current level.
    void ProcessElement(const cajun::json::Object& element);
    void ProcessElement(const cajun::json::Array& element);
    void ProcessElement(const cajun::json::Number& element);
    void ProcessElement(const cajun::json::String& element);
    void ProcessElement(const cajun::json::Boolean& element);
    void ProcessElement(const cajun::json::Null& element);

    // Appends the root nodes made so far, in order, each with its own reference; with clear the
    // converter then lets go of them.
    void GetNodeList(kestrel::Array<kestrel::Ptr<kestrel::iNode>>& nodes, bool clear);

protected:
    // Kinds of the levels being converted.
    static constexpr int kValueLevel = 0;
    static constexpr int kArrayLevel = 1;
    static constexpr int kObjectLevel = 2;

    void BeginObject();
    // The node BeginObject made last.
    CBaseNode* NewestObject() const { return m_newestObject; }
    void EndObject();
    void BeginArray();
    void EndArray();
    void BeginValue();
    // A member's name for the steps that store its value: its text (up to its first NUL), and
    // whether that text is a copy of the unique-string table on which the caller holds a hold while
    // the step runs, so that a new property takes a hold of its own by the copy instead of having
    // the table look the text up. absent: the caller knows that the current node, which this
    // converter made, has no property of a name equal to this one (as the collection compares
    // names, with A-Z folded), so a held name's property is appended without a lookup.
    struct MemberName {
        const char16_t* text = nullptr;
        bool held = false;
        bool absent = false;
    };
    // The member's value, if it gave one, goes to the property of that name of the current node.
    void EndValue(const MemberName& name);
    // As ProcessElement of a string element holding count units (fewer than the string's npos):
    // the text up to its first NUL, without a string element to hold it first.
    void ProcessStringUnits(const char16_t* units, std::uint32_t count);
    // As ProcessElement of a number element, without an element to hold the number first.
    void ProcessNumber(double number);
    // A member whose element is a scalar, in one step: the value that BeginValue, the element's
    // ProcessElement and EndValue(name) would store, without the member's level and value slot.
    void StoreNumberMember(const MemberName& name, double number);
    void StoreStringMember(const MemberName& name, const char16_t* units, std::uint32_t count);
    void StoreBooleanMember(const MemberName& name, bool flag);
    void StoreNullMember(const MemberName& name);
    // What the innermost open level is; false when none is open.
    bool IsArrayElement() const;
    bool IsObjectElement() const;
    bool IsValueElement() const;

    // The member value into node's property of that name, defined when absent. A name that begins
    // with "/" may address a property of another node of the tree; a read-only property found that
    // way is refused (kestrel::PropertyAccessException) and keeps its value.
    static void StoreMemberValue(kestrel::iNode& node, const kestrel::WideString& name,
                                 kestrel::ObjPtr<kestrel::Value>& value);
    static void StoreMemberValue(kestrel::iNode& node, const char16_t* name, kestrel::ObjPtr<kestrel::Value>& value);

private:
    void ProcessArrayElement(const cajun::json::Array& element);
    void ProcessNDimensionalArrayElement(const cajun::json::Array& element,
                                         const kestrel::Array<unsigned int>& dimensions);
    void ProcessIntegerElement(int value);
    void ProcessDoubleElement(double value);

    kestrel::iNode& currentNode() const;
    // A node just made joins the current node as its last child.
    void appendToCurrentNode(CBaseNode* made);
    // StoreMemberValue into the current node, whose plain property collection is looked up once
    // per object.
    void storeInCurrentNode(const MemberName& name, kestrel::ObjPtr<kestrel::Value>& value);
    // A scalar member's value replaces the member's empty slot.
    void setMemberValue(kestrel::Value* value);
    // EndValue's store of a scalar member's value made without a slot.
    void storeScalarMember(const MemberName& name, kestrel::Value* made);
    // A new property of the current node's plain collection under a name held and known absent
    // from it, for EndValue's stores of a member; null, with nothing made, otherwise. Inline, as
    // currentPlainData: the converter's own source, which alone calls them, compiles them into
    // the store of every member.
    inline CProperty* newMemberWithHeldName(const MemberName& name);
    // EndValue's store of a null or truth member as a new property sharing lasting, a value made
    // once for every reader, instead of a value of its own (CProperty::ShareValue: a change gives
    // the property its copy); false, with nothing stored, unless the name is held and known absent
    // from the current node's plain collection.
    bool storeSharedMember(const MemberName& name, const kestrel::Value& lasting);
    // EndValue's store of a number member as a new property holding its integer or number in its
    // own room (CProperty::AttachIntegerInRoom), under the same condition as storeSharedMember.
    bool storeNumberInRoom(const MemberName& name, double number);
    // The current node's plain collection, looked up once per object; null for another kind.
    inline CPropertyCollectionData* currentPlainData();
    // The value slot on top of the stack, now owned by the caller.
    kestrel::Value* popValue();
    void pushValue(kestrel::ObjPtr<kestrel::Value>& value);
    // An inner array's value (or n-dimensional value) joins the enclosing array's value.
    void addArrayItem(kestrel::ObjPtr<kestrel::Value>& item);

    kestrel::iNode* m_currentNode = nullptr;
    // The node BeginObject made last, as its own class, for a reader that names it.
    CBaseNode* m_newestObject = nullptr;
    // The current node's plain property collection once a member was stored in it (null when its
    // collection is of another kind); the lookup is known only while known is true.
    CPropertyCollectionData* m_currentData = nullptr;
    bool m_currentDataKnown = false;
    // The names of the members being converted, innermost last: the texts of the JSON object's own
    // members, which outlive the conversion of their elements, up to their first NUL.
    kestrel::Stack<const char16_t*> m_names;
    kestrel::Array<kestrel::Ptr<kestrel::iNode>> m_nodes;
    kestrel::iNode* m_rootNode = nullptr;
    kestrel::Stack<int> m_kinds;
    // Owned values; a slot may be empty.
    kestrel::Stack<kestrel::Value*> m_values;
};

// Works out the type of one element: the kinds of an array's elements and whether a nest of arrays
// is rectangular.
class CJsonDataTyper {
public:
    enum ValueType {
        VALUE_TYPE_NONE = 0,
        VALUE_TYPE_ARRAY = 1,
        VALUE_TYPE_BOOLEAN = 2,
        // A number that is not integral.
        VALUE_TYPE_DOUBLE = 3,
        VALUE_TYPE_INTEGER = 4,
        VALUE_TYPE_NULL = 6,
        VALUE_TYPE_OBJECT = 7,
        VALUE_TYPE_STRING = 8,
        VALUE_TYPE_MIXED = 9,
    };

    // A leaf holds one code; an array the code 1 and its elements' type data, in order.
    class TypeData {
    public:
        virtual ~TypeData();
        virtual int GetCode() const = 0;
        // Appends the element's description: a leaf's code; for an array 1, its element count and
        // the combined description of its elements.
        virtual void AppendDescription(kestrel::Array<int>& description) const = 0;
    };

    CJsonDataTyper();
    CJsonDataTyper(const CJsonDataTyper&) = delete;
    CJsonDataTyper& operator=(const CJsonDataTyper&) = delete;
    ~CJsonDataTyper();

    // Each types the one element of the typer; a second fails with "Data typer parsing error.".
    void ProcessElement(const cajun::json::Object& element);
    void ProcessElement(const cajun::json::Array& element);
    void ProcessElement(const cajun::json::Number& element);
    void ProcessElement(const cajun::json::String& element);
    void ProcessElement(const cajun::json::Boolean& element);
    void ProcessElement(const cajun::json::Null& element);
    void ProcessElement(int value);
    void ProcessElement(double value);

    // The sizes of a rectangular nest of two or more array levels, outermost first; false, with
    // dimensions empty, for anything else.
    bool GetArrayDimensions(kestrel::Array<unsigned int>& dimensions);
    // The description's first code; none when nothing is typed.
    ValueType GetValueType();
    // The description's last entry: the element code of a nest; none when nothing is typed.
    ValueType GetArrayElementType();
    // Appends one letter per entry (u none, a array, b boolean, d double, i integer, 0 null,
    // o object, s string, v mixed, u any other), an array's letter followed by its element count.
    void PrintValueType(kestrel::WideString& text);

protected:
    // The type data, now owned by the caller.
    TypeData* DetachDataType();

private:
    void setTypeData(std::unique_ptr<TypeData> data);
    void CalculateValueType();

    std::unique_ptr<TypeData> m_typeData;
    kestrel::Array<int> m_description;
};

// Fills an n-dimensional value array from a rectangular nest of arrays: scalars in document order,
// the last index moving fastest, numbers as doubles.
class CJsonArrayConverter {
public:
    CJsonArrayConverter();
    CJsonArrayConverter(const CJsonArrayConverter&) = delete;
    CJsonArrayConverter& operator=(const CJsonArrayConverter&) = delete;
    virtual ~CJsonArrayConverter();

    // A new array of the dimensions, filled from the nest; any array held before is deleted.
    void ProcessArrayElement(const cajun::json::Array& element, const kestrel::Array<unsigned int>& dimensions);
    // The walk: an object fails with "A JSON object cannot be an element of an n-dimensional array".
    void ProcessElement(const cajun::json::Object& element);
    void ProcessElement(const cajun::json::Array& element);
    void ProcessElement(const cajun::json::Number& element);
    void ProcessElement(const cajun::json::String& element);
    void ProcessElement(const cajun::json::Boolean& element);
    void ProcessElement(const cajun::json::Null& element);
    // The filled array, now owned by the caller; null when there is none.
    kestrel::Value* DetachArrayValue();

private:
    void DeleteArrayValue();
    // Stores a copy at the current index, then moves the index on.
    void store(const kestrel::Value& value);

    kestrel::Array<unsigned int> m_dimensions;
    kestrel::NDimensionalValueArrayValue* m_arrayValue = nullptr;
    kestrel::Array<unsigned int> m_index;
};
