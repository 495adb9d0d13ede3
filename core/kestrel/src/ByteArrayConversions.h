// The conversions from byte arrays that byte-array streams share: a stream converts as the byte
// array it presents, its file read first.
#pragma once

namespace kestrel {

class BitsetValue;
class ByteArrayValue;
class ByteValue;
class IntegerArrayValue;
class StringArrayValue;

// The first byte; an empty array throws InvalidIndexException "Unable to get a byte from a
// zero-length array of type %hs." with the source's tag name.
void byteArrayToByteValue(const ByteArrayValue& from, ByteValue& to);
// Each byte, 0 to 255.
void byteArrayToIntegerArray(const ByteArrayValue& from, IntegerArrayValue& to);
// Each byte in decimal.
void byteArrayToStringArray(const ByteArrayValue& from, StringArrayValue& to);
// Eight bits per byte, bit k of byte i being bit 8i + k of the set.
void byteArrayToBitset(const ByteArrayValue& from, BitsetValue& to);

}  // namespace kestrel
