// kestrel::StringValue, the text value, through which every other value takes its text form in.
#pragma once

#include "kestrel/Value.h"

namespace kestrel {

class StringValue final : public Value {
    KESTREL_CLASS(StringValue, -1)

    // The conversions from a text value whose other class is built.
    static void registerConverters();

    // A null text.
    StringValue() = default;
    StringValue(const StringValue& other) : Value(other), m_text(other.m_text) {}
    // Each byte widened unchanged.
    explicit StringValue(const char* text);
    explicit StringValue(const char16_t* text);
    ~StringValue() override;
    StringValue& operator=(const StringValue& other);
    StringValue& operator=(const WideString& text);
    StringValue& operator=(const char* text);
    StringValue& operator=(const char16_t* text);

    // The held text, which may be null (never set) or empty.
    const WideString& getString() const { return m_text; }
    WideString& getString() { return m_text; }

    // The counted text of the stream, which keeps a null text apart from an empty one.
    void serialize(iByteOutputStream& out) const override;
    void deserialize(iByteInputStream& in) override;
    // 0 for a null text, else h = h * 31 + unit over the UTF-16 units.
    std::uint64_t hash() const override;

    // The text read as an int, a bool or a double; unreadable text gives 0, false or 0.0.
    int getInteger() const override;
    // The same readings of any text (a null text reads as unreadable): the one reading of a text
    // as a number or a truth, which the number and truth values also take their XML text by.
    static int integerOf(const char16_t* text);
    static double doubleOf(const char16_t* text);
    static bool booleanOf(const char16_t* text);
    bool getBoolean() const override;
    Value* cloneValue() const override;
    double getDouble() const override;
    // A copy of the text (a null text copies as null).
    void getString(WideString& out) const override;
    // One element: the text, getDouble or getBoolean (the text is not split).
    void getArray(Array<WideString>& out) const override;
    void getArray(Array<double>& out) const override;
    // Every integer of the text, read as a list.
    void getArray(Array<int>& out) const override;
    void getArray(Array<bool>& out) const override;
    const ClassTag& getArrayValueType() const override;
    void assignToSameClass(Value& target) const override;
    // Against another text value: null before any text, then unit by unit as unsigned 16-bit
    // numbers, this unit minus the other's at the first difference. Any other class: by class name.
    int compare(const Value& other) const override;
    // The text with & " ' > < escaped as XML entities, an empty type name, true.
    bool getXMLText(WideString& text, WideString& typeName) const override;
    // The text as given, not unescaped.
    void setFromXMLText(const WideString& text, const WideString& typeName) override;
    // Empties a text that has a buffer and keeps the buffer; a null text stays null.
    void clear() override;
    // A buffer of more than 1000 units is freed (the text becomes null); a smaller one is kept for
    // the next use.
    void onDeactivate() override;

    // Takes over the argument's buffer without copying and leaves the argument null; attaching the
    // value's own text does nothing.
    virtual void attachString(WideString& text);

private:
    WideString m_text;
};

}  // namespace kestrel
