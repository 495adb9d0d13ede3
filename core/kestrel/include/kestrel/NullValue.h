// kestrel::NullValue, the value of a property that holds nothing.
#pragma once

#include "kestrel/Value.h"

namespace kestrel {

class NullValue : public Value {
    KESTREL_CLASS(NullValue, -1)

    // The conversions into a null value and those from it whose other class is built.
    static void registerConverters();

    NullValue() = default;
    NullValue(const NullValue& other) : Value(other) {}
    ~NullValue() override;
    NullValue& operator=(const NullValue&) { return *this; }

    void serialize(iByteOutputStream& out) const override;
    void deserialize(iByteInputStream& in) override;
    std::uint64_t hash() const override;

    // Nothing is held: the size is 0.
    std::uint32_t getSize() const override;
    std::uint32_t getNumDimensions() const override;
    // Throw "Invalid request: a NullValue type cannot hold a value".
    int getInteger() const override;
    bool getBoolean() const override;
    Value* cloneValue() const override;
    // The NA number.
    double getDouble() const override;
    // The empty text.
    void getString(WideString& out) const override;
    // Each empties the array.
    void getArray(Array<WideString>& out) const override;
    void getArray(Array<double>& out) const override;
    void getArray(Array<int>& out) const override;
    void getArray(Array<bool>& out) const override;
    const ClassTag& getArrayValueType() const override;
    void assignToSameClass(Value& target) const override;
    // The NA number and true; the empty text and true; no integer and no boolean (false, the output
    // untouched).
    bool findDouble(double& out) const override;
    bool findInteger(int& out) const override;
    bool findBoolean(bool& out) const override;
    bool findString(WideString& out) const override;
    // 0 against another null value, else by class name.
    int compare(const Value& other) const override;
    // No text: both emptied, false.
    bool getXMLText(WideString& text, WideString& typeName) const override;
    void clear() override;
    void onDeactivate() override;

protected:
    // The refusal of getInteger and getBoolean.
    [[noreturn]] void InvalidRequest() const;
};

}  // namespace kestrel
