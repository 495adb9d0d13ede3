// kestrel::IntegerValue, the value of one signed 32-bit integer.
#pragma once

#include "kestrel/Value.h"

namespace kestrel {

class IntegerValue : public Value {
    KESTREL_CLASS(IntegerValue, -1)

    // The conversions from an integer value whose other class is built.
    static void registerConverters();

    IntegerValue() = default;
    explicit IntegerValue(int value) : m_value(value) {}
    IntegerValue(const IntegerValue& other) : Value(other), m_value(other.m_value) {}
    ~IntegerValue() override;
    IntegerValue& operator=(const IntegerValue& other);
    IntegerValue& operator=(int value);
    // 32-bit arithmetic that wraps on overflow.
    IntegerValue& operator+=(int value);
    IntegerValue& operator-=(int value);
    IntegerValue& operator*=(int value);
    // Truncates toward zero. A divisor of 0, and -1 with the value -2147483648 (whose quotient has no
    // 32-bit form), throw "Integer division by zero" and "Integer division overflow" and leave the
    // value as it was.
    IntegerValue& operator/=(int value);

    // The compact integer of the stream.
    void serialize(iByteOutputStream& out) const override;
    void deserialize(iByteInputStream& in) override;
    // The value widened with its sign.
    std::uint64_t hash() const override;

    int getInteger() const override;
    bool getBoolean() const override;
    Value* cloneValue() const override;
    double getDouble() const override;
    // Decimal digits with "-" before a negative value.
    void getString(WideString& out) const override;
    // Each makes the array one element.
    void getArray(Array<WideString>& out) const override;
    void getArray(Array<double>& out) const override;
    void getArray(Array<int>& out) const override;
    void getArray(Array<bool>& out) const override;
    const ClassTag& getArrayValueType() const override;
    void assignToSameClass(Value& target) const override;
    // The text as a text value converts it (StringValue::integerOf), without making one and looking
    // the conversion up.
    void setFromXMLText(const WideString& text, const WideString& typeName) override;
    // Against another integer value: signed order. Any other class: by class name.
    int compare(const Value& other) const override;
    // 0.
    void clear() override;
    void onDeactivate() override;

private:
    int m_value = 0;
};

}  // namespace kestrel
