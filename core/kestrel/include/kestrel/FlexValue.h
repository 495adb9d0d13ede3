// kestrel::FlexValue, the variant value: one null, integer, unsigned, double, float, boolean, byte,
// wide text or narrow (UTF-8) text, which remembers its kind.
//
// The kind is the storage code that getStorageType answers; the codes are part of the binary form.
// Integers are stored in fixed-width 32-bit fields: the 64-bit constructors and assignments keep
// only the low 32 bits, as the stored form has room for no more.
#pragma once

#include <cstdint>

#include "kestrel/ObjPtr.h"
#include "kestrel/Value.h"

namespace kestrel {

class FlexValue : public Value {
    KESTREL_CLASS(FlexValue, -1)

    enum StorageType : std::int32_t {
        nullType = 1,
        intType = 2,
        uintType = 3,
        doubleType = 4,
        floatType = 5,
        boolType = 6,
        byteType = 7,
        wstringType = 8,
        cstringType = 9,
    };

    // The conversions into and out of a flex value whose other class is built.
    static void registerConverters();

    // Integer 0.
    FlexValue();
    // Texts are copied into a text of their own.
    FlexValue(const FlexValue& other);
    // The value converted into a flex value (assignTo).
    explicit FlexValue(const Value& value);
    explicit FlexValue(unsigned char value);
    explicit FlexValue(std::int16_t value);
    explicit FlexValue(std::int32_t value);
    explicit FlexValue(std::uint16_t value);
    explicit FlexValue(std::uint32_t value);
    // The low 32 bits, signed or unsigned.
    explicit FlexValue(long value);
    explicit FlexValue(unsigned long value);
    explicit FlexValue(long long value);
    explicit FlexValue(unsigned long long value);
    explicit FlexValue(float value);
    explicit FlexValue(double value);
    explicit FlexValue(bool value);
    // The bytes are taken as UTF-8 as they are.
    explicit FlexValue(const char* text);
    explicit FlexValue(const NarrowString& text);
    explicit FlexValue(const char16_t* text);
    explicit FlexValue(const WideString& text);
    ~FlexValue() override;

    FlexValue& operator=(const FlexValue& other);
    FlexValue& operator=(const Value& value);
    FlexValue& operator=(unsigned char value);
    FlexValue& operator=(std::int16_t value);
    FlexValue& operator=(std::int32_t value);
    FlexValue& operator=(std::uint16_t value);
    FlexValue& operator=(std::uint32_t value);
    FlexValue& operator=(long value);
    FlexValue& operator=(unsigned long value);
    FlexValue& operator=(long long value);
    FlexValue& operator=(unsigned long long value);
    FlexValue& operator=(float value);
    FlexValue& operator=(double value);
    FlexValue& operator=(bool value);
    FlexValue& operator=(const char* text);
    FlexValue& operator=(const NarrowString& text);
    FlexValue& operator=(const char16_t* text);
    FlexValue& operator=(const WideString& text);

    StorageType getStorageType() const { return m_type; }

    // ---- Object
    // The storage code, then the payload in the code's coding.
    void serialize(iByteOutputStream& out) const override;
    // A code outside 1 to 9 throws "FlexValue deserializing unknown type %d"; the value keeps what
    // it held when a read fails.
    void deserialize(iByteInputStream& in) override;
    std::uint64_t hash() const override;

    // ---- Value: the typed reads never fail; a null reads as 0, false or the empty text.
    // Doubles truncate toward zero; NaN and numbers outside the int range give -2147483648.
    int getInteger() const override;
    bool getBoolean() const override;
    Value* cloneValue() const override;
    double getDouble() const override;
    void getString(WideString& out) const override;
    // One text: getString (a text is not split).
    void getArray(Array<WideString>& out) const override;
    // A text is read as a list; anything else gives one element.
    void getArray(Array<double>& out) const override;
    void getArray(Array<int>& out) const override;
    void getArray(Array<bool>& out) const override;
    const ClassTag& getArrayValueType() const override;
    void assignToSameClass(Value& target) const override;
    // Against another flex value: first by storage code, then by content (unequal numbers give 1:
    // they are not ordered; texts by their first differing unit). Any other class: by class name.
    int compare(const Value& other) const override;
    // The text and an XML type name per storage code; texts are escaped as XML entities.
    bool getXMLText(WideString& text, WideString& typeName) const override;
    // The type name chooses the storage code; an unknown or missing one gives a wide text.
    void setFromXMLText(const WideString& text, const WideString& typeName) override;
    // Null: any text is freed.
    void clear() override;

    // ---- PooledObject
    // Integer 0 when the pool hands it out.
    void onActivate() override;
    // clear when it goes back.
    void onDeactivate() override;

    // ---- Flex value
    // The narrow text's bytes (null for a text without characters); any other code throws
    // "Cannot getString for a non-cstring".
    virtual const char* getString() const;
    // As getInteger, except that doubles are cut to their low 32 bits through a 64-bit integer.
    virtual unsigned int getUnsignedInteger() const;
    // "nullType", "intType", "doubleType", "boolType", "byteType" or "stringType".
    virtual void getNativeType(WideString& out) const;
    // The tag of the value class that holds this kind natively.
    virtual const ClassTag& getKestrelType() const;
    // The wide text's units; any other code throws "Cannot getString for a non-wstring".
    virtual const char16_t* getWString() const;
    // A new value of the native class holding this value; the holder gives back what it held.
    virtual void getValue(ObjPtr<Value>& holder) const;

private:
    union Payload {
        std::int32_t asInt;
        std::uint32_t asUnsigned;
        double asDouble;
        float asFloat;
        bool asBool;
        unsigned char asByte;
        WideString* wide;
        NarrowString* narrow;
        std::uint64_t bits;
    };

    void assignNumber(StorageType type, Payload payload);
    void assignInt(std::int32_t value);
    void assignUnsigned(std::uint32_t value);
    void assignDouble(double value);
    void assignFloat(float value);
    void assignBool(bool value);
    void assignByte(unsigned char value);
    void assignWide(const char16_t* text);
    void assignNarrow(const char* text);
    void assignFlex(const FlexValue& other);
    void assignValue(const Value& value);
    bool isText() const { return m_type == wstringType || m_type == cstringType; }

    Payload m_payload{};
    StorageType m_type = intType;
};

// An array slot that leaves use becomes integer 0, which frees its text.
inline void resetSlot(FlexValue& slot) { slot = std::int32_t{0}; }

}  // namespace kestrel
