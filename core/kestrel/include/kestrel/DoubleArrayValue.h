// kestrel::DoubleArrayValue, the array value of double-precision numbers.
#pragma once

#include <cstdint>

#include "kestrel/TypedArrayValue.h"

namespace kestrel {

class DoubleArrayValue : public ArrayValueImpl<double, DoubleComparator> {
    KESTREL_CLASS(DoubleArrayValue, -1)

    // The conversions from a double array whose other class is built.
    static void registerConverters();

    DoubleArrayValue() = default;
    DoubleArrayValue(const DoubleArrayValue& other) : ArrayValueImpl(other) {}
    explicit DoubleArrayValue(const Array<double>& elements) : ArrayValueImpl(elements) {}
    DoubleArrayValue(const double* elements, std::uint32_t count);
    // Each element widened to double.
    DoubleArrayValue(const float* elements, std::uint32_t count);
    ~DoubleArrayValue() override;
    DoubleArrayValue& operator=(const DoubleArrayValue& other);
    DoubleArrayValue& operator=(const Array<double>& elements);

    // An index not below the size throws InvalidIndexException (index, size - 1).
    double& operator[](std::uint32_t index) { return m_array[index]; }
    double operator[](std::uint32_t index) const { return m_array[index]; }
    // The elements themselves.
    Array<double>& getArray() { return m_array; }
    const Array<double>& getArray() const { return m_array; }

    // ---- Value
    // h = h * 31 + doubleHashCode(element) over the elements, from 0.
    std::uint64_t hash() const override;
    Value* cloneValue() const override;
    // The elements' text forms.
    void getArray(Array<WideString>& out) const override;
    void getArray(Array<double>& out) const override;
    // As getIthInteger.
    void getArray(Array<int>& out) const override;
    // As getIthBoolean.
    void getArray(Array<bool>& out) const override;
    // DoubleValue's tag.
    const ClassTag& getItemValueType() const override;
    void assignToSameClass(Value& target) const override;
    // Against another double array: element by element (a NaN makes this one the larger). Any
    // other class: by class name.
    int compare(const Value& other) const override;

    // ---- ArrayValue
    // Each element taken with getDouble, getIthDouble or getDoubleAt.
    void appendValue(const Value& value) override;
    // An element read from the text as a text value converts it (StringValue::doubleOf), without
    // making an element value first.
    void appendValueFromXMLText(const WideString& text, const WideString& typeName) override;
    void insertValue(std::uint32_t index, const Value& value) override;
    double getIthDouble(std::uint32_t index) const override;
    // Truncated toward zero; NaN and numbers outside the int range give -2147483648.
    int getIthInteger(std::uint32_t index) const override;
    // False only for 0.0 and -0.0; a NaN is true.
    bool getIthBoolean(std::uint32_t index) const override;
    // The number's text: "0" for zero, "NA" for the missing number, "NaN", "Inf", "-Inf".
    void getIthString(std::uint32_t index, WideString& text) const override;
    // A new DoubleValue.
    void getIthValue(std::uint32_t index, ObjPtr<Value>& holder) const override;
    void getIthValue(std::uint32_t index, Value& target) const override;
    // The value's getDouble.
    void setIthValue(std::uint32_t index, const Value& value) override;
};

}  // namespace kestrel
