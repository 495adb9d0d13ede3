// CJsonConverter: parsed JSON objects into data nodes, their properties and child nodes.
#include <cstdint>
#include <cstring>
#include <typeinfo>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "JsonConversion.h"
#include "kestrel/ArrayValue.h"
#include "kestrel/BooleanArrayValue.h"
#include "kestrel/BooleanValue.h"
#include "kestrel/DoubleArrayValue.h"
#include "kestrel/DoubleValue.h"
#include "kestrel/IntegerArrayValue.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/MetaDataFlags.h"
#include "kestrel/NullArrayValue.h"
#include "kestrel/NullValue.h"
#include "kestrel/OnFailure.h"
#include "kestrel/PropertyUtils.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/StringValue.h"
#include "kestrel/Value.h"
#include "kestrel/ValueArrayValue.h"
#include "kestrel/iNode.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/ExceptionKinds.h"
#include "zqbaseclient/BaseNode.h"
#include "zqbaseclient/JsonToNode.h"
#include "zqbaseclient/Property.h"
#include "zqbaseclient/PropertyCollection.h"
#include "zqbaseclient/PropertyCollectionData.h"

namespace {

constexpr const char16_t* kClass = u"CJsonConverter";
constexpr const char16_t* kUnableToConvert = u"Unable to convert array property to value array property";

using kestrel::ObjPtr;
using kestrel::Value;

bool isOfClass(const Value& value, const kestrel::ClassTag& tag) { return value.getClassTag() == tag; }

// How many of the count units come before the first NUL: eight at a time where the processor's
// vectors allow, since every text stored is cut there and nearly none holds one.
std::uint32_t unitsBeforeNul(const char16_t* units, std::uint32_t count) {
    std::uint32_t at = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; count - at >= 8; at += 8) {
        const __m128i eight = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + at));
        // Two mask bits per unit, both set where the unit is NUL.
        const int found = _mm_movemask_epi8(_mm_cmpeq_epi16(eight, zero));
        if (found != 0) {
            return at + static_cast<std::uint32_t>(__builtin_ctz(static_cast<unsigned int>(found))) / 2;
        }
    }
#endif
    while (at != count && units[at] != 0) {
        ++at;
    }
    return at;
}

// The text up to its first NUL, as the string's assign stores it, copied whole once its length is
// known instead of being searched unit by unit again. An empty text still gives a buffer.
void assignUpToNul(kestrel::WideString& target, const char16_t* units, std::uint32_t count) {
    const std::uint32_t length = unitsBeforeNul(units, count);
    if (length == 0) {
        target.assign(units, 0);
        return;
    }
    // A pooled value's text keeps its buffer: it nearly always has the room already, and then
    // the copy and the length below leave the string as reserve would.
    if (target.getCapacity() <= length) {
        target.reserve(length, true);
    }
    std::memcpy(target.getBuffer(), units, length * sizeof(char16_t));
    target.setLengthInRoom(length);
}

// The values that null and truth members share, made once for every reader and never freed, so
// that no property outlives one at exit; a property that changes its value takes a copy first.
const Value& lastingNull() {
    static const Value* const made = kestrel::NullValue::newInstance();
    return *made;
}

const Value* madeBoolean(bool flag) {
    kestrel::BooleanValue* value = kestrel::BooleanValue::newInstance();
    *value = flag;
    return value;
}

const Value& lastingBoolean(bool flag) {
    static const Value* const falseValue = madeBoolean(false);
    static const Value* const trueValue = madeBoolean(true);
    return flag ? *trueValue : *falseValue;
}

kestrel::ArrayValue& asArrayValue(Value& value) {
    return *static_cast<kestrel::ArrayValue*>(value.getAs(kestrel::ArrayValue::Tag()));
}

// The held value replaced by one of the tag's class converted from it.
void coerce(ObjPtr<Value>& value, const kestrel::ClassTag& tag) {
    Value* raw = value.release();
    {
        kestrel::OnFailure holdAgain([&] { value = raw; });
        kestrel::util::CoerceToType(raw, tag);
    }
    value = raw;
}

// The held array value as a value array, converted when it is of another class.
kestrel::ValueArrayValue& toValueArray(ObjPtr<Value>& value) {
    if (!isOfClass(*value, kestrel::ValueArrayValue::Tag())) {
        coerce(value, kestrel::ValueArrayValue::Tag());
    }
    auto* array = static_cast<kestrel::ValueArrayValue*>(value->findAs(kestrel::ValueArrayValue::Tag()));
    if (array == nullptr) {
        throw kestrel::Exception(kUnableToConvert);
    }
    return *array;
}

// Appends item to the array value being built: a new typed array of TypedArray when there is none
// yet, directly to TypedArray or a value array, and to anything else once it is a value array.
template <class TypedArray>
void appendScalar(ObjPtr<Value>& array, const Value& item) {
    if (array.get() == nullptr) {
        TypedArray* fresh = TypedArray::newInstance();
        array = fresh;
        fresh->appendValue(item);
    } else if (isOfClass(*array, TypedArray::Tag()) || isOfClass(*array, kestrel::ValueArrayValue::Tag())) {
        asArrayValue(*array).appendValue(item);
    } else {
        toValueArray(array).appendValue(item);
    }
}

// The array an element holds, if it is one.
class ArrayFinder final : public cajun::json::ElementVisitor {
public:
    void Visit(const cajun::json::Null&) override {}
    void Visit(const cajun::json::Boolean&) override {}
    void Visit(const cajun::json::String&) override {}
    void Visit(const cajun::json::Number&) override {}
    void Visit(const cajun::json::Object&) override {}
    void Visit(const cajun::json::Array& element) override { found = &element; }
    const cajun::json::Array* found = nullptr;
};

// Whether an element of the array is an array itself.
bool holdsArray(const cajun::json::Array& array) {
    for (const cajun::json::Element& element : array) {
        ArrayFinder finder;
        element.Accept(finder);
        if (finder.found != nullptr) {
            return true;
        }
    }
    return false;
}

// A nest is taken as n-dimensional only when every array of a level has that level's size and
// only the innermost level holds anything but arrays. Rows of equal length whose arrays lie at
// different depths can pass the typer's test; filling them into the typer's dimensions would drop
// or overwrite elements, so they are converted as a ragged nest instead.
bool isRectangular(const cajun::json::Array& array, const kestrel::Array<unsigned int>& dimensions,
                   std::uint32_t level) {
    if (array.Size() != dimensions[level]) {
        return false;
    }
    const bool innermost = level + 1 == dimensions.getSize();
    for (const cajun::json::Element& element : array) {
        ArrayFinder finder;
        element.Accept(finder);
        if (innermost ? finder.found != nullptr
                      : finder.found == nullptr || !isRectangular(*finder.found, dimensions, level + 1)) {
            return false;
        }
    }
    return true;
}

}  // namespace

CJsonConverter::CJsonConverter() = default;

CJsonConverter::~CJsonConverter() {
    kestrel::guardedDestructor(kClass, [this] {
        while (m_values.getSize() > 0) {
            ObjPtr<Value> value(m_values.pop());
        }
    });
}

// ---- Levels

bool CJsonConverter::IsArrayElement() const { return m_kinds.getSize() > 0 && m_kinds.top() == kArrayLevel; }

bool CJsonConverter::IsObjectElement() const { return m_kinds.getSize() > 0 && m_kinds.top() == kObjectLevel; }

bool CJsonConverter::IsValueElement() const { return m_kinds.getSize() > 0 && m_kinds.top() == kValueLevel; }

kestrel::iNode& CJsonConverter::currentNode() const {
    if (m_currentNode == nullptr) {
        kestrel::throwNullDereference();
    }
    return *m_currentNode;
}

Value* CJsonConverter::popValue() { return m_values.pop(); }

void CJsonConverter::pushValue(ObjPtr<Value>& value) {
    m_values.push(value.get());
    value.release();
}

void CJsonConverter::appendToCurrentNode(CBaseNode* made) {
    kestrel::iNode& current = currentNode();
    if (typeid(current) == typeid(CBaseNode)) {
        // Every node read is one, made just above: the child's one reference is its parent's.
        static_cast<CBaseNode&>(current).AppendNewChild(made);
        return;
    }
    kestrel::Ptr<kestrel::iNode> node(made);
    current.appendChild(made);
}

void CJsonConverter::BeginObject() {
    kestrel::guarded(kClass, u"BeginObject", [&] {
        CBaseNode* const made = CBaseNode::newInstance();
        if (m_rootNode == nullptr) {
            kestrel::Ptr<kestrel::iNode> node(made);
            m_nodes.add(node);
            m_rootNode = made;
        } else {
            appendToCurrentNode(made);
        }
        m_currentNode = made;
        m_newestObject = made;
        m_currentDataKnown = false;
        m_kinds.push(kObjectLevel);
    });
}

void CJsonConverter::EndObject() {
    kestrel::guarded(kClass, u"EndObject", [&] {
        m_kinds.pop();
        if (m_currentNode == m_rootNode) {
            m_rootNode = nullptr;
            m_currentNode = nullptr;
            m_currentDataKnown = false;
            return;
        }
        if (m_names.getSize() > 0) {
            currentNode().setName(m_names.top());
        }
        m_currentNode = currentNode().findParent();
        m_currentDataKnown = false;
    });
}

void CJsonConverter::BeginValue() {
    kestrel::guarded(kClass, u"BeginValue", [&] {
        m_kinds.push(kValueLevel);
        m_values.push(nullptr);
    });
}

void CJsonConverter::EndValue(const MemberName& name) {
    kestrel::guarded(kClass, u"EndValue", [&] {
        m_kinds.pop();
        ObjPtr<Value> value(popValue());
        if (value.get() != nullptr) {
            storeInCurrentNode(name, value);
        }
    });
}

namespace {

// The collection's plain data, or null when the collection is of another kind (a derived one may
// have lookups and definitions of its own).
CPropertyCollectionData* plainData(kestrel::iPropertyCollection& properties) {
    if (properties.getClassTag() != CPropertyCollection::Tag()) {
        return nullptr;
    }
    return static_cast<const CPropertyCollection*>(properties.getAs(CPropertyCollection::Tag()))->getData();
}

// The value into a property that was found by its name. A hierarchical name reaches properties
// of other nodes: it must not get past their read-only flag, which attaching a value would not
// check.
void attachToFound(kestrel::iProperty& property, ObjPtr<Value>& value) {
    const kestrel::iMetaData* info = property.findInfo();
    if (info != nullptr && info->getMetaDataFlags().isSet(kestrel::MetaDataFlags::ReadOnly)) {
        throw kestrel::PropertyAccessException(CProperty::ReadOnlyViolationMsg, property.getName());
    }
    property.AttachValue(value.get());
    value.release();
}

// A name without a leading "/" is only the plain collection's own: one lookup, and a new property
// takes the value at once instead of a null value replaced after. held: the name is a copy of the
// unique-string table that the caller holds.
void storeInPlainData(CPropertyCollectionData& data, const char16_t* name, bool held, ObjPtr<Value>& value) {
    const int slot = data.GetInternalIndex(name);
    if (slot < 0) {
        if (held) {
            data.MakeNewPropertyWithHeldName(name, value);
        } else {
            data.MakeNewPropertyWithAttachedValue(name, value);
        }
        return;
    }
    attachToFound(*data.GetPropertyUsingInternalIndex(static_cast<std::uint32_t>(slot)), value);
}

// StoreMemberValue's work, in its guard.
void storeMember(kestrel::iNode& node, const char16_t* name, ObjPtr<Value>& value) {
    kestrel::iPropertyCollection* properties = node.getProperties();
    if (name == nullptr || name[0] != u'/') {
        if (CPropertyCollectionData* data = plainData(*properties)) {
            storeInPlainData(*data, name, false, value);
            return;
        }
    }
    kestrel::iProperty* property = properties->find(name);
    if (property != nullptr) {
        attachToFound(*property, value);
        return;
    }
    properties->define(name, 0u)->AttachValue(value.get());
    value.release();
}

}  // namespace

void CJsonConverter::storeInCurrentNode(const MemberName& name, ObjPtr<Value>& value) {
    kestrel::guarded(kClass, u"StoreMemberValue", [&] {
        if (name.text == nullptr || name.text[0] == u'/') {
            storeMember(currentNode(), name.text, value);
            return;
        }
        CPropertyCollectionData* const data = currentPlainData();
        if (data == nullptr) {
            storeMember(currentNode(), name.text, value);
            return;
        }
        if (name.held && name.absent) {
            data->MakeNewPropertyWithHeldName(name.text, value);
            return;
        }
        storeInPlainData(*data, name.text, name.held, value);
    });
}

CPropertyCollectionData* CJsonConverter::currentPlainData() {
    if (!m_currentDataKnown) {
        m_currentData = plainData(*currentNode().getProperties());
        m_currentDataKnown = true;
    }
    return m_currentData;
}

CProperty* CJsonConverter::newMemberWithHeldName(const MemberName& name) {
    if (!name.held || !name.absent) {
        return nullptr;
    }
    return kestrel::guarded(kClass, u"EndValue", [&] {
        return kestrel::guarded(kClass, u"StoreMemberValue", [&]() -> CProperty* {
            CPropertyCollectionData* const data = currentPlainData();
            if (data == nullptr) {
                return nullptr;
            }
            ObjPtr<Value> none;
            return data->MakeNewPropertyWithHeldName(name.text, none);
        });
    });
}

bool CJsonConverter::storeSharedMember(const MemberName& name, const Value& lasting) {
    CProperty* const made = newMemberWithHeldName(name);
    if (made == nullptr) {
        return false;
    }
    made->ShareValue(lasting);
    return true;
}

bool CJsonConverter::storeNumberInRoom(const MemberName& name, double number) {
    CProperty* const made = newMemberWithHeldName(name);
    if (made == nullptr) {
        return false;
    }
    if (zqb::json::isIntegral(number)) {
        made->AttachIntegerInRoom(static_cast<int>(number));
    } else {
        made->AttachDoubleInRoom(number);
    }
    return true;
}

void CJsonConverter::StoreMemberValue(kestrel::iNode& node, const kestrel::WideString& name, ObjPtr<Value>& value) {
    StoreMemberValue(node, name.c_str(), value);
}

void CJsonConverter::StoreMemberValue(kestrel::iNode& node, const char16_t* name, ObjPtr<Value>& value) {
    kestrel::guarded(kClass, u"StoreMemberValue", [&] { storeMember(node, name, value); });
}

void CJsonConverter::BeginArray() {
    kestrel::guarded(kClass, u"BeginArray", [&] {
        // A member's array fills the slot its member opened; an array inside an array has its own.
        if (!IsValueElement()) {
            m_values.push(nullptr);
        }
        m_kinds.push(kArrayLevel);
    });
}

void CJsonConverter::EndArray() {
    kestrel::guarded(kClass, u"EndArray", [&] {
        m_kinds.pop();
        if (!IsArrayElement()) {
            // A member's array: its value waits for EndValue.
            return;
        }
        ObjPtr<Value> inner(popValue());
        if (inner.get() != nullptr) {
            addArrayItem(inner);
        }
    });
}

// The enclosing array's value takes the item as its last element, as a value array: made for it
// when there is none yet, converted to one when it is a typed array.
void CJsonConverter::addArrayItem(ObjPtr<Value>& item) {
    ObjPtr<Value> enclosing(popValue());
    if (enclosing.get() == nullptr) {
        enclosing = kestrel::ValueArrayValue::newInstance();
    }
    // appendValue adopts the item whether it succeeds or fails.
    toValueArray(enclosing).appendValue(item.release());
    pushValue(enclosing);
}

// The slot is replaced where it stands: the same as popping it and pushing the value, without
// the stack's two steps for every member.
void CJsonConverter::setMemberValue(Value* value) {
    ObjPtr<Value> held(value);
    Value*& slot = m_values.top();
    ObjPtr<Value> emptySlot(slot);
    slot = held.release();
}

// ---- Elements

void CJsonConverter::ProcessElement(const cajun::json::Object& element) {
    kestrel::guarded(kClass, u"ProcessElement", [&] {
        BeginObject();
        zqb::json::ElementAdapter<CJsonConverter> adapter(*this);
        for (const cajun::json::Object::Member& member : element) {
            const char16_t* name = member.name.c_str();
            BeginValue();
            m_names.push(name);
            member.element.Accept(adapter);
            m_names.pop();
            EndValue(MemberName{name, false});
        }
        EndObject();
    });
}

void CJsonConverter::ProcessElement(const cajun::json::Array& element) {
    kestrel::guarded(kClass, u"ProcessElement", [&] {
        // An array with no array among its elements is no nest, and most arrays are such: they
        // skip the typer, which describes every element.
        if (holdsArray(element)) {
            CJsonDataTyper typer;
            typer.ProcessElement(element);
            kestrel::Array<unsigned int> dimensions;
            if (typer.GetArrayDimensions(dimensions) && isRectangular(element, dimensions, 0)) {
                ProcessNDimensionalArrayElement(element, dimensions);
                return;
            }
        }
        ProcessArrayElement(element);
    });
}

void CJsonConverter::ProcessArrayElement(const cajun::json::Array& element) {
    kestrel::guarded(kClass, u"ProcessArrayElement", [&] {
        BeginArray();
        zqb::json::processEach(*this, element);
        EndArray();
    });
}

void CJsonConverter::ProcessNDimensionalArrayElement(const cajun::json::Array& element,
                                                     const kestrel::Array<unsigned int>& dimensions) {
    kestrel::guarded(kClass, u"ProcessNDimensionalArrayElement", [&] {
        CJsonArrayConverter converter;
        converter.ProcessArrayElement(element, dimensions);
        ObjPtr<Value> cells(converter.DetachArrayValue());
        if (IsArrayElement()) {
            addArrayItem(cells);
        } else {
            setMemberValue(cells.release());
        }
    });
}

void CJsonConverter::ProcessElement(const cajun::json::Number& element) { ProcessNumber(element.Value()); }

void CJsonConverter::ProcessNumber(double number) {
    kestrel::guarded(kClass, u"ProcessElement", [&] {
        if (zqb::json::isIntegral(number)) {
            ProcessIntegerElement(static_cast<int>(number));
        } else {
            ProcessDoubleElement(number);
        }
    });
}

void CJsonConverter::ProcessIntegerElement(int value) {
    kestrel::guarded(kClass, u"ProcessIntegerElement", [&] {
        if (IsValueElement()) {
            kestrel::IntegerValue* scalar = kestrel::IntegerValue::newInstance();
            *scalar = value;
            setMemberValue(scalar);
            return;
        }
        // An integer array takes the number into its elements directly, as appending it would,
        // and stays in its slot. A value of the class's own tag is of that class (every class
        // answers its own tag or that of a base it presents itself as), so it needs no getAs.
        Value* const open = m_values.top();
        if (open != nullptr && isOfClass(*open, kestrel::IntegerArrayValue::Tag())) {
            static_cast<kestrel::IntegerArrayValue*>(open)->getArray().add(value);
            return;
        }
        ObjPtr<Value> array(popValue());
        if (array.get() != nullptr && isOfClass(*array, kestrel::DoubleArrayValue::Tag())) {
            // A double array takes the integer as a double of the same number.
            asArrayValue(*array).appendValue(kestrel::DoubleValue(value));
        } else {
            appendScalar<kestrel::IntegerArrayValue>(array, kestrel::IntegerValue(value));
        }
        pushValue(array);
    });
}

void CJsonConverter::ProcessDoubleElement(double value) {
    kestrel::guarded(kClass, u"ProcessDoubleElement", [&] {
        if (IsValueElement()) {
            kestrel::DoubleValue* scalar = kestrel::DoubleValue::newInstance();
            *scalar = value;
            setMemberValue(scalar);
            return;
        }
        ObjPtr<Value> array(popValue());
        // Integers so far become doubles.
        if (array.get() != nullptr && isOfClass(*array, kestrel::IntegerArrayValue::Tag())) {
            coerce(array, kestrel::DoubleArrayValue::Tag());
        }
        appendScalar<kestrel::DoubleArrayValue>(array, kestrel::DoubleValue(value));
        pushValue(array);
    });
}

void CJsonConverter::ProcessElement(const cajun::json::String& element) {
    ProcessStringUnits(element.Value().data(), static_cast<std::uint32_t>(element.Value().size()));
}

// The text up to its first NUL (the string's units stop there, as its C text does).
void CJsonConverter::ProcessStringUnits(const char16_t* units, std::uint32_t count) {
    kestrel::guarded(kClass, u"ProcessElement", [&] {
        if (IsValueElement()) {
            // Held from the start: copying the text may fail.
            ObjPtr<kestrel::StringValue> scalar(kestrel::StringValue::newInstance());
            assignUpToNul(scalar->getString(), units, count);
            setMemberValue(scalar.release());
            return;
        }
        kestrel::StringValue item;
        assignUpToNul(item.getString(), units, count);
        ObjPtr<Value> array(popValue());
        appendScalar<kestrel::StringArrayValue>(array, item);
        pushValue(array);
    });
}

// Each value is made under the guards of the element steps that make it at a member's level, and
// stored under EndValue's, so that a failure names the same steps.
void CJsonConverter::storeScalarMember(const MemberName& name, Value* made) {
    ObjPtr<Value> value(made);
    kestrel::guarded(kClass, u"EndValue", [&] { storeInCurrentNode(name, value); });
}

void CJsonConverter::StoreNumberMember(const MemberName& name, double number) {
    if (storeNumberInRoom(name, number)) {
        return;
    }
    Value* made = kestrel::guarded(kClass, u"ProcessElement", [&]() -> Value* {
        if (zqb::json::isIntegral(number)) {
            return kestrel::guarded(kClass, u"ProcessIntegerElement", [&]() -> Value* {
                kestrel::IntegerValue* scalar = kestrel::IntegerValue::newInstance();
                *scalar = static_cast<int>(number);
                return scalar;
            });
        }
        return kestrel::guarded(kClass, u"ProcessDoubleElement", [&]() -> Value* {
            kestrel::DoubleValue* scalar = kestrel::DoubleValue::newInstance();
            *scalar = number;
            return scalar;
        });
    });
    storeScalarMember(name, made);
}

void CJsonConverter::StoreStringMember(const MemberName& name, const char16_t* units, std::uint32_t count) {
    Value* made = kestrel::guarded(kClass, u"ProcessElement", [&]() -> Value* {
        // Held from the start: copying the text may fail.
        ObjPtr<kestrel::StringValue> scalar(kestrel::StringValue::newInstance());
        assignUpToNul(scalar->getString(), units, count);
        return scalar.release();
    });
    storeScalarMember(name, made);
}

void CJsonConverter::StoreBooleanMember(const MemberName& name, bool flag) {
    if (storeSharedMember(name, lastingBoolean(flag))) {
        return;
    }
    Value* made = kestrel::guarded(kClass, u"ProcessElement", [&]() -> Value* {
        kestrel::BooleanValue* scalar = kestrel::BooleanValue::newInstance();
        *scalar = flag;
        return scalar;
    });
    storeScalarMember(name, made);
}

void CJsonConverter::StoreNullMember(const MemberName& name) {
    if (storeSharedMember(name, lastingNull())) {
        return;
    }
    Value* made = kestrel::guarded(kClass, u"ProcessElement",
                                   [&]() -> Value* { return kestrel::NullValue::newInstance(); });
    storeScalarMember(name, made);
}

void CJsonConverter::ProcessElement(const cajun::json::Boolean& element) {
    kestrel::guarded(kClass, u"ProcessElement", [&] {
        if (IsValueElement()) {
            kestrel::BooleanValue* scalar = kestrel::BooleanValue::newInstance();
            *scalar = element.Value();
            setMemberValue(scalar);
            return;
        }
        ObjPtr<Value> array(popValue());
        appendScalar<kestrel::BooleanArrayValue>(array, kestrel::BooleanValue(element.Value()));
        pushValue(array);
    });
}

void CJsonConverter::ProcessElement(const cajun::json::Null&) {
    kestrel::guarded(kClass, u"ProcessElement", [&] {
        if (IsValueElement()) {
            setMemberValue(kestrel::NullValue::newInstance());
            return;
        }
        ObjPtr<Value> array(popValue());
        appendScalar<kestrel::NullArrayValue>(array, kestrel::NullValue());
        pushValue(array);
    });
}

void CJsonConverter::GetNodeList(kestrel::Array<kestrel::Ptr<kestrel::iNode>>& nodes, bool clear) {
    kestrel::guarded(kClass, u"GetNodeList", [&] {
        for (std::uint32_t i = 0; i < m_nodes.getSize(); ++i) {
            nodes.add(m_nodes[i]);
        }
        if (clear) {
            m_nodes.resize(0);
        }
    });
}
