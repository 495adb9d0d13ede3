// The limits and messages of the conversions into bitsets and bit fingerprints, shared by their
// value classes.
#pragma once

namespace kestrel::detail {

// The largest bit a text list may name, counted from 0.
inline constexpr int kMaxTextBit = 1000000;

inline constexpr const char16_t* kTooLargeForBitset =
    u"Cannot convert IntegerArrays contains numbers greater than 10,000,000 to a BitsetValue";
inline constexpr const char16_t* kTooLargeForFingerprint =
    u"Cannot convert IntegerArrays contains numbers greater than 10,000,000 to a bit fingerprint";

}  // namespace kestrel::detail
