// kestrel::DoubleValue, the value of one double.
#pragma once

#include "kestrel/Value.h"

namespace kestrel {

class DoubleValue final : public Value {
    KESTREL_CLASS(DoubleValue, -1)

    // The conversions from a double value whose other class is built.
    static void registerConverters();

    DoubleValue() = default;
    explicit DoubleValue(double value) : m_value(value) {}
    DoubleValue(const DoubleValue& other) : Value(other), m_value(other.m_value) {}
    ~DoubleValue() override;
    // Inline, as a script writes and reads numbers in place in the properties that hold them.
    DoubleValue& operator=(const DoubleValue& other) {
        m_value = other.m_value;
        return *this;
    }
    DoubleValue& operator=(double value) {
        m_value = value;
        return *this;
    }
    void setDouble(double value) { m_value = value; }

    // The compact double of the stream.
    void serialize(iByteOutputStream& out) const override;
    void deserialize(iByteInputStream& in) override;
    // h = h * 31 + byte over the 8 bytes of the bit pattern, least significant first: 0.0 and -0.0
    // differ.
    std::uint64_t hash() const override;

    // Truncated toward zero; NaN and values outside the int range give -2147483648.
    int getInteger() const override;
    // Not 0.0; NaN is true.
    bool getBoolean() const override;
    Value* cloneValue() const override;
    double getDouble() const override { return m_value; }
    // The double text of the system: "0", "NA", "NaN", "Inf", "-Inf" or 15 significant digits.
    void getString(WideString& out) const override;
    // Each makes the array one element.
    void getArray(Array<WideString>& out) const override;
    void getArray(Array<double>& out) const override;
    void getArray(Array<int>& out) const override;
    void getArray(Array<bool>& out) const override;
    const ClassTag& getArrayValueType() const override;
    void assignToSameClass(Value& target) const override;
    // The text as a text value converts it (StringValue::doubleOf), without making one and looking
    // the conversion up.
    void setFromXMLText(const WideString& text, const WideString& typeName) override;
    // Against another double value: 0 when equal, -1 when less, else 1 (so a NaN on either side
    // gives 1). Any other class gives 1.
    int compare(const Value& other) const override;
    // 0.0.
    void clear() override;
    void onDeactivate() override;

private:
    double m_value = 0.0;
};

}  // namespace kestrel
