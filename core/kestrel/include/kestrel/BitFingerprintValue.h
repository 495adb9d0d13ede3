// kestrel::BitFingerprintValue, a bitset read as the set of 1-based positions of its set bits.
#pragma once

#include <cstdint>

#include "kestrel/BitsetValue.h"

namespace kestrel {

// Storage, text forms, binary form and hash are the bitset's. What differs is the class tag (and so
// the conversions), the array class, and a comparison that only tells equal from different.
class BitFingerprintValue : public BitsetValue {
    KESTREL_CLASS(BitFingerprintValue, -1)

    // The conversions from and to a bit fingerprint whose other class is built.
    static void registerConverters();

    // 0 bits.
    BitFingerprintValue() = default;
    // n bits, all clear.
    explicit BitFingerprintValue(std::uint32_t bits) : BitsetValue(bits) {}
    BitFingerprintValue(const BitFingerprintValue& other) : BitsetValue(other) {}
    explicit BitFingerprintValue(const BitsetValue& other) : BitsetValue(other) {}
    ~BitFingerprintValue() override;
    BitFingerprintValue& operator=(const BitFingerprintValue& other);
    BitFingerprintValue& operator=(const BitsetValue& other);

    // ---- Value
    Value* cloneValue() const override;
    // BitFingerprintArrayValue's tag.
    const ClassTag& getArrayValueType() const override;
    void assignToSameClass(Value& target) const override;
    // Against another fingerprint: 0 when the bit counts and words are equal, else 1 (there is no
    // order). Any other class, a plain bitset included: by class name.
    int compare(const Value& other) const override;
};

// An array slot given up by a shrink becomes an empty fingerprint, keeping its storage.
inline void resetSlot(BitFingerprintValue& slot) { slot.clear(); }

}  // namespace kestrel
