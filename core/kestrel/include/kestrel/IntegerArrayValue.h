// kestrel::IntegerArrayValue, the array value of signed 32-bit integers.
#pragma once

#include <cstdint>

#include "kestrel/TypedArrayValue.h"

namespace kestrel {

class IntegerArrayValue : public ArrayValueImpl<int, DefaultComparator<int>> {
    KESTREL_CLASS(IntegerArrayValue, -1)

    // The conversions from an integer array, and into one from the null, scalar and text values.
    static void registerConverters();

    IntegerArrayValue() = default;
    IntegerArrayValue(const IntegerArrayValue& other) : ArrayValueImpl(other) {}
    explicit IntegerArrayValue(const Array<int>& elements) : ArrayValueImpl(elements) {}
    // Copies of count items; a null pointer gives an empty array.
    IntegerArrayValue(const int* elements, std::uint32_t count);
    // Each item keeps its 32-bit pattern, so values above 2147483647 read as negative.
    IntegerArrayValue(const unsigned int* elements, std::uint32_t count);
    // long is 64 bits here: an item outside the range of int throws instead of being cut, and
    // nothing is kept.
    IntegerArrayValue(const long* elements, std::uint32_t count);
    ~IntegerArrayValue() override;
    IntegerArrayValue& operator=(const IntegerArrayValue& other);
    IntegerArrayValue& operator=(const Array<int>& elements);

    // An index not below the size throws InvalidIndexException (index, size - 1).
    int& operator[](std::uint32_t index) { return m_array[index]; }
    int operator[](std::uint32_t index) const { return m_array[index]; }
    // The elements themselves.
    Array<int>& getArray() { return m_array; }
    const Array<int>& getArray() const { return m_array; }

    // ---- Value
    // h = h * 31 + element (sign-extended) over the elements, from 0.
    std::uint64_t hash() const override;
    Value* cloneValue() const override;
    // Decimal texts.
    void getArray(Array<WideString>& out) const override;
    void getArray(Array<double>& out) const override;
    void getArray(Array<int>& out) const override;
    // Element not 0.
    void getArray(Array<bool>& out) const override;
    // IntegerValue's tag.
    const ClassTag& getItemValueType() const override;
    void assignToSameClass(Value& target) const override;
    // Against another integer array: element by element. Any other class: by class name.
    int compare(const Value& other) const override;

    // ---- ArrayValue
    // Each element taken with getInteger, getIthInteger or getIntegerAt.
    void appendValue(const Value& value) override;
    // An element read from the text as a text value converts it (StringValue::integerOf), without
    // making an element value first.
    void appendValueFromXMLText(const WideString& text, const WideString& typeName) override;
    void insertValue(std::uint32_t index, const Value& value) override;
    double getIthDouble(std::uint32_t index) const override;
    int getIthInteger(std::uint32_t index) const override;
    // Element not 0.
    bool getIthBoolean(std::uint32_t index) const override;
    // Decimal, "-" before a negative number.
    void getIthString(std::uint32_t index, WideString& text) const override;
    // A new IntegerValue.
    void getIthValue(std::uint32_t index, ObjPtr<Value>& holder) const override;
    void getIthValue(std::uint32_t index, Value& target) const override;
    // The value's getInteger.
    void setIthValue(std::uint32_t index, const Value& value) override;
};

}  // namespace kestrel
