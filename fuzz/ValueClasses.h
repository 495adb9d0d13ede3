// The value classes that the value harnesses choose from by an option byte.
#pragma once

#include <cstddef>

namespace vltfuzz {

// The position of a name is what an option byte selects, so inserting, removing or reordering
// entries makes a stored input exercise another class. Each name goes to newBoundInstance and the
// result is used as a kestrel::Value, so an entry has to name a value class.
inline constexpr const char* kValueClasses[] = {
    "Veltrane.value.StringValue",
    "Veltrane.value.IntegerValue",
    "Veltrane.value.DoubleValue",
    "Veltrane.value.BooleanValue",
    "Veltrane.value.ByteValue",
    "Veltrane.value.NullValue",
    "Veltrane.value.MissingValue",
    "Veltrane.value.DateTimeValue",
    "Veltrane.value.FlexValue",
    "Veltrane.value.BitsetValue",
    "Veltrane.value.Bitset2DValue",
    "Veltrane.value.Bitset3DValue",
    "Veltrane.value.BitFingerprintValue",
    "Veltrane.value.StringArrayValue",
    "Veltrane.value.StringFingerprintValue",
    "Veltrane.value.IntegerArrayValue",
    "Veltrane.value.IntegerFingerprintValue",
    "Veltrane.value.DoubleArrayValue",
    "Veltrane.value.DoubleFingerprintValue",
    "Veltrane.value.BooleanArrayValue",
    "Veltrane.value.ByteArrayValue",
    "Veltrane.value.ByteArrayStreamValue",
    "Veltrane.value.NullArrayValue",
    "Veltrane.value.ValueArrayValue",
    "Veltrane.value.FlexArrayValue",
    "Veltrane.value.HashTableValue",
    "Veltrane.value.BitsetArrayValue",
    "Veltrane.value.BitFingerprintArrayValue",
    "Veltrane.value.NDimensionalArrayValue",
    "Veltrane.value.NDimensionalValueArrayValue",
};
// Taken from the array itself, so it follows added names. The harnesses reduce a byte modulo this
// count: with 30 names, byte 33 gives index 3, the BooleanValue entry. Names beyond the first 256
// could not be reached from one byte.
inline constexpr std::size_t kValueClassCount = sizeof kValueClasses / sizeof kValueClasses[0];

}  // namespace vltfuzz
