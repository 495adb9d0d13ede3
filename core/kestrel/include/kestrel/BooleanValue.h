// kestrel::BooleanValue, the value of one truth value.
#pragma once

#include "kestrel/Value.h"

namespace kestrel {

class BooleanValue final : public Value {
    KESTREL_CLASS(BooleanValue, -1)

    // The conversions from a boolean value whose other class is built.
    static void registerConverters();

    BooleanValue() = default;
    explicit BooleanValue(bool value) : m_value(value) {}
    BooleanValue(const BooleanValue& other) : Value(other), m_value(other.m_value) {}
    ~BooleanValue() override;
    // Inline, as a script writes and reads truth values in place in the properties that hold them.
    BooleanValue& operator=(const BooleanValue& other) {
        m_value = other.m_value;
        return *this;
    }
    BooleanValue& operator=(bool value) {
        m_value = value;
        return *this;
    }

    // One raw byte, 1 or 0; any byte other than 0 reads as true.
    void serialize(iByteOutputStream& out) const override;
    void deserialize(iByteInputStream& in) override;
    // 1 or 0.
    std::uint64_t hash() const override;

    // 1 or 0.
    int getInteger() const override;
    bool getBoolean() const override { return m_value; }
    Value* cloneValue() const override;
    // 1.0 or 0.0.
    double getDouble() const override;
    // "true" or "false".
    void getString(WideString& out) const override;
    // Each makes the array one element.
    void getArray(Array<WideString>& out) const override;
    void getArray(Array<double>& out) const override;
    void getArray(Array<int>& out) const override;
    void getArray(Array<bool>& out) const override;
    const ClassTag& getArrayValueType() const override;
    void assignToSameClass(Value& target) const override;
    // The text as a text value converts it (StringValue::booleanOf), without making one and looking
    // the conversion up.
    void setFromXMLText(const WideString& text, const WideString& typeName) override;
    // Against another boolean value: false before true. Any other class: by class name.
    int compare(const Value& other) const override;
    // False.
    void clear() override;
    void onDeactivate() override;

private:
    bool m_value = false;
};

}  // namespace kestrel
