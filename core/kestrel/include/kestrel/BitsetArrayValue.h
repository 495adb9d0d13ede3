// kestrel::BitsetArrayValue, the array value whose elements are bitsets.
#pragma once

#include <cstdint>

#include "kestrel/BitsetValue.h"
#include "kestrel/BitsetElementArray.h"

namespace kestrel {

// Two bitsets are equal with equal bit counts and words; the order among unequal ones is the
// bitset's own.
struct BitsetComparator {
    static bool equals(const BitsetValue& a, const BitsetValue& b) { return a == b; }
    static bool less(const BitsetValue& a, const BitsetValue& b) { return a < b; }
};

// An element in the binary form is the bitset's own form.
inline void writeArrayElement(iByteOutputStream& out, const BitsetValue& element) { element.serialize(out); }
inline void readArrayElement(iByteInputStream& in, BitsetValue& element) { element.deserialize(in); }

// Elements need not have equal bit counts. Slots given up by a shrink are emptied, so growing again
// shows empty bitsets.
class BitsetArrayValue : public BitsetElementArray<BitsetArrayValue, BitsetValue, BitsetComparator> {
    KESTREL_CLASS(BitsetArrayValue, -1)

    // The conversions from and to a bitset array whose other class is built.
    static void registerConverters();

    BitsetArrayValue() = default;
    BitsetArrayValue(const BitsetArrayValue& other) : BitsetElementArray(other) {}
    explicit BitsetArrayValue(const Array<BitsetValue>& elements) : BitsetElementArray(elements) {}
    ~BitsetArrayValue() override;
    BitsetArrayValue& operator=(const BitsetArrayValue& other);
    BitsetArrayValue& operator=(const Array<BitsetValue>& elements);

    // The class name of the error contexts.
    static constexpr const char16_t* kClassName = u"BitsetArrayValue";
};

}  // namespace kestrel
