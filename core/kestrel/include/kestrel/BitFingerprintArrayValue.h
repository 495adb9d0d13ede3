// kestrel::BitFingerprintArrayValue, the array value whose elements are bit fingerprints.
#pragma once

#include <cstdint>

#include "kestrel/BitFingerprintValue.h"
#include "kestrel/BitsetElementArray.h"

namespace kestrel {

// Two fingerprints are equal with equal bit counts and words; unequal ones have no order, so the
// first difference always counts as "greater".
struct BitFingerprintComparator {
    static bool equals(const BitFingerprintValue& a, const BitFingerprintValue& b) { return a == b; }
    static bool less(const BitFingerprintValue& /*a*/, const BitFingerprintValue& /*b*/) { return false; }
};

// An element in the binary form is the bitset's own form.
inline void writeArrayElement(iByteOutputStream& out, const BitFingerprintValue& element) { element.serialize(out); }
inline void readArrayElement(iByteInputStream& in, BitFingerprintValue& element) { element.deserialize(in); }

// Elements need not have equal bit counts. Slots given up by a shrink are emptied, so growing again
// shows empty fingerprints.
class BitFingerprintArrayValue : public BitsetElementArray<BitFingerprintArrayValue, BitFingerprintValue, BitFingerprintComparator> {
    KESTREL_CLASS(BitFingerprintArrayValue, -1)

    // The conversions from and to a bit fingerprint array.
    static void registerConverters();

    BitFingerprintArrayValue() = default;
    BitFingerprintArrayValue(const BitFingerprintArrayValue& other) : BitsetElementArray(other) {}
    explicit BitFingerprintArrayValue(const Array<BitFingerprintValue>& elements) : BitsetElementArray(elements) {}
    ~BitFingerprintArrayValue() override;
    BitFingerprintArrayValue& operator=(const BitFingerprintArrayValue& other);
    BitFingerprintArrayValue& operator=(const Array<BitFingerprintValue>& elements);

    // The class name of the error contexts.
    static constexpr const char16_t* kClassName = u"BitFingerprintArrayValue";
    // As for every bitset element array, but the scratch element starts empty each time.
    void insertValue(std::uint32_t index, const Value& value) override;
};

}  // namespace kestrel
