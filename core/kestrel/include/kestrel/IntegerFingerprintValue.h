// kestrel::IntegerFingerprintValue, a list of integers typed as a fingerprint.
#pragma once

#include <cstdint>

#include "kestrel/IntegerArrayValue.h"

namespace kestrel {

// The integer array under a tag of its own, so that it converts by its own rules: to a bitset each
// positive integer n turns on bit n - 1, and from a bitset it lists the 1-based numbers of the bits
// that are on. Items keep their order and duplicates; nothing checks their range.
class IntegerFingerprintValue : public IntegerArrayValue {
    KESTREL_CLASS(IntegerFingerprintValue, -1)

    // The conversions from and to an integer fingerprint whose other class is built.
    static void registerConverters();

    IntegerFingerprintValue() = default;
    IntegerFingerprintValue(const IntegerFingerprintValue& other) : IntegerArrayValue(other) {}
    explicit IntegerFingerprintValue(const Array<int>& elements) : IntegerArrayValue(elements) {}
    IntegerFingerprintValue(const int* elements, std::uint32_t count) : IntegerArrayValue(elements, count) {}
    IntegerFingerprintValue(const long* elements, std::uint32_t count) : IntegerArrayValue(elements, count) {}
    ~IntegerFingerprintValue() override;
    IntegerFingerprintValue& operator=(const IntegerFingerprintValue& other);
    IntegerFingerprintValue& operator=(const IntegerArrayValue& other);
    IntegerFingerprintValue& operator=(const Array<int>& elements);

    // ---- Value
    Value* cloneValue() const override;
    void assignToSameClass(Value& target) const override;
    // Against another integer fingerprint: fewer items first, then the first differing item. Any
    // other class, an integer array included: by class name.
    int compare(const Value& other) const override;
};

// The integer a fingerprint takes for a text: the text's own integer when it is one, else a hash of
// it (h = h * 31 + low byte of each unit, wrapping, from 0), so that any text maps to a number.
int fingerprintIntegerOf(const WideString& text);

}  // namespace kestrel
