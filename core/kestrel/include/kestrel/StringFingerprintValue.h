// kestrel::StringFingerprintValue, a list of texts typed as a fingerprint.
#pragma once

#include <cstdint>

#include "kestrel/StringArrayValue.h"

namespace kestrel {

// The text array under a tag of its own, so that it converts by its own rules. Unlike a text array,
// each text is read as exactly one item, never as a list. Items keep their order and duplicates.
class StringFingerprintValue : public StringArrayValue {
    KESTREL_CLASS(StringFingerprintValue, -1)

    // The conversions from and to a text fingerprint whose other class is built.
    static void registerConverters();

    StringFingerprintValue() = default;
    StringFingerprintValue(const StringFingerprintValue& other) : StringArrayValue(other) {}
    explicit StringFingerprintValue(const Array<WideString>& elements) : StringArrayValue(elements) {}
    explicit StringFingerprintValue(const StringArrayValue& other) : StringArrayValue(other.getArray()) {}
    ~StringFingerprintValue() override;
    StringFingerprintValue& operator=(const StringFingerprintValue& other);
    StringFingerprintValue& operator=(const StringArrayValue& other);
    StringFingerprintValue& operator=(const Array<WideString>& elements);

    // The element array, as the text array gives it.
    using StringArrayValue::getArray;

    // ---- Value
    Value* cloneValue() const override;
    // A copy of the texts.
    void getArray(Array<WideString>& out) const override;
    // Each text as one number: its own integer, or the hash of the text when it is none.
    void getArray(Array<int>& out) const override;
    // Each text read as one double, one boolean.
    void getArray(Array<double>& out) const override;
    void getArray(Array<bool>& out) const override;
    void assignToSameClass(Value& target) const override;
    // Against another text fingerprint: fewer items first, then the first differing item. Any other
    // class, a text array included: by class name.
    int compare(const Value& other) const override;
};

}  // namespace kestrel
