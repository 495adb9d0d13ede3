// kestrel::StringArrayValue, the array value of wide texts.
#pragma once

#include <cstdint>

#include "kestrel/TypedArrayValue.h"

namespace kestrel {

class StringArrayValue : public ArrayValueImpl<WideString, StringComparator> {
    KESTREL_CLASS(StringArrayValue, 1000)

    // The conversions from a text array, and into one from the null, scalar and text values.
    static void registerConverters();

    StringArrayValue() = default;
    // The scratch text is not copied.
    StringArrayValue(const StringArrayValue& other) : ArrayValueImpl(other) {}
    explicit StringArrayValue(const Array<WideString>& elements) : ArrayValueImpl(elements) {}
    ~StringArrayValue() override;
    StringArrayValue& operator=(const StringArrayValue& other);
    StringArrayValue& operator=(const Array<WideString>& elements);

    // An index not below the size throws InvalidIndexException (index, size - 1).
    WideString& operator[](std::uint32_t index) { return m_array[index]; }
    const WideString& operator[](std::uint32_t index) const { return m_array[index]; }
    // The elements themselves.
    Array<WideString>& getArray() { return m_array; }
    const Array<WideString>& getArray() const { return m_array; }
    // Appends one element holding the text; a narrow text is widened byte by byte.
    void add(const char* text);
    void add(const char16_t* text);

    // ---- Value
    // Each text hashed as t = t * 31 + (unit & 0xFF), then h = h * 31 + t, from 0.
    std::uint64_t hash() const override;
    Value* cloneValue() const override;
    void getArray(Array<WideString>& out) const override;
    // Every element read as a list and the lists joined.
    void getArray(Array<double>& out) const override;
    void getArray(Array<int>& out) const override;
    void getArray(Array<bool>& out) const override;
    // StringValue's tag.
    const ClassTag& getItemValueType() const override;
    void assignToSameClass(Value& target) const override;
    // Against another text array: element by element. Any other class: by class name.
    int compare(const Value& other) const override;

    // ---- ArrayValue
    // Each element taken with getString or getIthString.
    void appendValue(const Value& value) override;
    void insertValue(std::uint32_t index, const Value& value) override;
    double getIthDouble(std::uint32_t index) const override;
    int getIthInteger(std::uint32_t index) const override;
    bool getIthBoolean(std::uint32_t index) const override;
    void getIthString(std::uint32_t index, WideString& text) const override;
    // A new StringValue.
    void getIthValue(std::uint32_t index, ObjPtr<Value>& holder) const override;
    // A text value takes the element directly; any other class through assignTo.
    void getIthValue(std::uint32_t index, Value& target) const override;
    // The value's getString.
    void setIthValue(std::uint32_t index, const Value& value) override;

    // ---- Search ignoring case
    // The index of the first element after `after` (from the start when it is npos) that equals the
    // text with only A-Z folded, or npos. Unlike find, null and empty differ here: a null text
    // matches only null elements, and a null element matches no other text.
    virtual std::uint32_t findNoCase(const char16_t* text, std::uint32_t after) const;
    // As findNoCase; none throws "StringArrayValue::getNoCase, array value was not found".
    virtual std::uint32_t getNoCase(const char16_t* text, std::uint32_t after) const;

    // ---- PooledObject
    // More than 1000 elements: the storage is freed. Otherwise every slot's text buffer of more
    // than 256 units is freed and the size becomes 0.
    void onDeactivate() override;

private:
    WideString m_scratch;
};

}  // namespace kestrel
