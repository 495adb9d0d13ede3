// kestrel::ByteValue, the value of one unsigned byte.
#pragma once

#include "kestrel/Value.h"

namespace kestrel {

class ByteValue : public Value {
    KESTREL_CLASS(ByteValue, -1)

    // The conversions from a byte value whose other class is built.
    static void registerConverters();

    ByteValue() = default;
    explicit ByteValue(unsigned char value) : m_value(value) {}
    ByteValue(const ByteValue& other) : Value(other), m_value(other.m_value) {}
    ~ByteValue() override;
    ByteValue& operator=(const ByteValue& other);
    ByteValue& operator=(unsigned char value);
    // The low 8 bits.
    ByteValue& operator=(int value);

    // The byte, raw.
    void serialize(iByteOutputStream& out) const override;
    void deserialize(iByteInputStream& in) override;
    // The byte.
    std::uint64_t hash() const override;

    // 0 to 255.
    int getInteger() const override;
    bool getBoolean() const override;
    Value* cloneValue() const override;
    double getDouble() const override;
    // Decimal digits, "0" to "255".
    void getString(WideString& out) const override;
    // Each makes the array one element.
    void getArray(Array<WideString>& out) const override;
    void getArray(Array<double>& out) const override;
    void getArray(Array<int>& out) const override;
    void getArray(Array<bool>& out) const override;
    const ClassTag& getArrayValueType() const override;
    void assignToSameClass(Value& target) const override;
    // Against another byte value: unsigned order. Any other class: by class name.
    int compare(const Value& other) const override;
    // 0.
    void clear() override;
    void onDeactivate() override;

    // The held byte.
    virtual unsigned char getByte() const;

private:
    unsigned char m_value = 0;
};

}  // namespace kestrel
