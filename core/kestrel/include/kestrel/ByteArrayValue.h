// kestrel::ByteArrayValue, the array value of binary data: unsigned bytes, written in XML as one
// Base64 text and in debug text as hexadecimal bytes.
#pragma once

#include <cstdint>

#include "kestrel/TypedArrayValue.h"

namespace kestrel {

class ByteArrayValue : public ArrayValueImpl<unsigned char, DefaultComparator<unsigned char>> {
    KESTREL_CLASS(ByteArrayValue, 50)

    // The conversions from and into a byte array whose other class is built.
    static void registerConverters();

    ByteArrayValue() = default;
    // The other is read through its storage accessor, so that a byte-array stream delivers its
    // file's bytes.
    ByteArrayValue(const ByteArrayValue& other) : ArrayValueImpl(other.getArray()) {}
    explicit ByteArrayValue(const Array<unsigned char>& bytes) : ArrayValueImpl(bytes) {}
    ByteArrayValue(const unsigned char* bytes, std::uint32_t count);
    ~ByteArrayValue() override;

    // The bytes become a copy of the array's.
    virtual ByteArrayValue& operator=(const Array<unsigned char>& bytes);
    // The bytes become a copy of the other's; nothing happens when it is this value.
    virtual ByteArrayValue& operator=(const ByteArrayValue& other);
    // An index not below the size throws InvalidIndexException (index, size - 1).
    virtual const unsigned char& operator[](std::uint32_t index) const;
    virtual unsigned char& operator[](std::uint32_t index);
    // The storage itself.
    virtual const Array<unsigned char>& getArray() const;
    virtual Array<unsigned char>& getArray();
    // The XML text for showing a payload that may be long: the whole text below 60 bytes, otherwise
    // the Base64 text of the first 60 bytes followed by "... (n bytes)". True.
    virtual bool getAbridgedXMLText(WideString& text, WideString& typeName) const;

    // ---- Value
    // h = h * 31 + byte over the bytes, from 0.
    std::uint64_t hash() const override;
    Value* cloneValue() const override;
    // Decimal texts.
    void getArray(Array<WideString>& out) const override;
    // Throw "Cannot convert a byte array to a double array" and "... to a boolean array".
    void getArray(Array<double>& out) const override;
    void getArray(Array<int>& out) const override;
    void getArray(Array<bool>& out) const override;
    // ByteValue's tag, although getIthValue hands elements out as IntegerValue objects.
    const ClassTag& getItemValueType() const override;
    // The target's operator= from a byte array, with this value.
    void assignToSameClass(Value& target) const override;
    // Against another byte array: element by element. Any other class: by class name.
    int compare(const Value& other) const override;
    // The Base64 text of all bytes, an empty type name, true.
    bool getXMLText(WideString& text, WideString& typeName) const override;
    // The bytes decoded from the Base64 text; a text that is not Base64 throws and leaves the bytes
    // as they were. The type name is not used.
    void setFromXMLText(const WideString& text, const WideString& typeName) override;
    // " %02X" per byte, nothing between them. Bit 0 of flags puts the tag name and ":" first; bit 1
    // writes at most 100 bytes and then ";... (n items)". True when every byte was written.
    bool dump(WideString& out, int flags) const override;

    // ---- ArrayValue
    // Each element the low 8 bits of getInteger, getIthInteger or getIntegerAt.
    void appendValue(const Value& value) override;
    void insertValue(std::uint32_t index, const Value& value) override;
    double getIthDouble(std::uint32_t index) const override;
    // 0 to 255.
    int getIthInteger(std::uint32_t index) const override;
    // The byte is not 0.
    bool getIthBoolean(std::uint32_t index) const override;
    // Decimal, "0" to "255".
    void getIthString(std::uint32_t index, WideString& text) const override;
    // A new IntegerValue holding 0 to 255.
    void getIthValue(std::uint32_t index, ObjPtr<Value>& holder) const override;
    void getIthValue(std::uint32_t index, Value& target) const override;
    // The low 8 bits of the value's getInteger.
    void setIthValue(std::uint32_t index, const Value& value) override;
    // True: the whole array is one XML text.
    bool hasXMLText() const override;

    // ---- PooledObject
    // More than 10000 bytes: the storage is freed.
    void onDeactivate() override;
};

}  // namespace kestrel
