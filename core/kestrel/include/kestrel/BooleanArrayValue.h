// kestrel::BooleanArrayValue, the array value of truth values.
#pragma once

#include <cstdint>

#include "kestrel/TypedArrayValue.h"

namespace kestrel {

class BooleanArrayValue : public ArrayValueImpl<bool, DefaultComparator<bool>> {
    KESTREL_CLASS(BooleanArrayValue, -1)

    // The conversions from a boolean array whose other class is built.
    static void registerConverters();

    BooleanArrayValue() = default;
    BooleanArrayValue(const BooleanArrayValue& other) : ArrayValueImpl(other) {}
    explicit BooleanArrayValue(const Array<bool>& elements) : ArrayValueImpl(elements) {}
    BooleanArrayValue(const bool* elements, std::uint32_t count);
    ~BooleanArrayValue() override;
    BooleanArrayValue& operator=(const BooleanArrayValue& other);
    BooleanArrayValue& operator=(const Array<bool>& elements);

    // An index not below the size throws InvalidIndexException (index, size - 1).
    bool& operator[](std::uint32_t index) { return m_array[index]; }
    bool operator[](std::uint32_t index) const { return m_array[index]; }
    // The elements themselves.
    Array<bool>& getArray() { return m_array; }
    const Array<bool>& getArray() const { return m_array; }

    // ---- Value
    // h = h * 31 + element over the elements, from 0.
    std::uint64_t hash() const override;
    Value* cloneValue() const override;
    // "true" or "false" per element.
    void getArray(Array<WideString>& out) const override;
    // 1.0 or 0.0.
    void getArray(Array<double>& out) const override;
    // 1 or 0.
    void getArray(Array<int>& out) const override;
    void getArray(Array<bool>& out) const override;
    // BooleanValue's tag.
    const ClassTag& getItemValueType() const override;
    void assignToSameClass(Value& target) const override;
    // Against another boolean array: element by element. Any other class: by class name.
    int compare(const Value& other) const override;

    // ---- ArrayValue
    // Each element taken with getBoolean, getIthBoolean or getBooleanAt.
    void appendValue(const Value& value) override;
    // An element read from the text as a text value converts it (StringValue::booleanOf), without
    // making an element value first.
    void appendValueFromXMLText(const WideString& text, const WideString& typeName) override;
    void insertValue(std::uint32_t index, const Value& value) override;
    // 1.0 or 0.0.
    double getIthDouble(std::uint32_t index) const override;
    // 1 or 0.
    int getIthInteger(std::uint32_t index) const override;
    bool getIthBoolean(std::uint32_t index) const override;
    // "true" or "false".
    void getIthString(std::uint32_t index, WideString& text) const override;
    // A new BooleanValue.
    void getIthValue(std::uint32_t index, ObjPtr<Value>& holder) const override;
    void getIthValue(std::uint32_t index, Value& target) const override;
    // The value's getBoolean.
    void setIthValue(std::uint32_t index, const Value& value) override;
};

}  // namespace kestrel
