// The conversions between texts and bytes that the conversion built-ins share: the character
// encodings of convertstringtobytes and convertbytestostring, the bytes that a value gives, and the
// Daylight bits of a fingerprint.
#pragma once

#include <cstdint>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

namespace kestrel {
class BitsetValue;
class Value;
}  // namespace kestrel

// The encodings by number: 0 a character set named by the encoding text, 1 one byte per unit,
// 2 UTF-16 high byte first, 3 UTF-16 low byte first, 8 UTF-8 (no byte-order mark, no terminator).
// The encoding argument's text is read as the integer at its start, 0 when it has none, so
// "windows-1252" names a set and "8bit" is UTF-8; without the argument it is 8.
int zqEncodingNumber(const kestrel::WideString* argument);

// The text in the encoding. function names the built-in in the messages, which carry the line:
// "line %ld, <function>: Unknown character encoding: %ld" for another number, "... Unknown
// character encoding: %ls" for a name the code-page table does not know, "... Unable to convert
// string: %ls" when the conversion fails. A name with a unit above 0xFF fails with "Unable to
// convert character 0x%x". The whole text is converted: a zero unit becomes the encoding's zero.
void zqTextToBytes(const kestrel::WideString& text, int encoding, const kestrel::WideString& name, int line,
                   kestrel::Array<unsigned char>& bytes);

// The bytes read in the encoding, with the messages above ("Unable to convert byte array: %ls").
// UTF-8 is read strictly: a byte that starts no sequence, a following byte that is not 10xxxxxx,
// an overlong form or a sequence cut short fails with "Invalid UTF-8 stream."; a code point above
// U+10FFFF with "Unable to convert UCS to UTF-16". Encoded surrogates pass as lone units, as the
// system's UTF-8 writer of single units makes them. UTF-16 with an odd last byte takes 0 for the
// byte it lacks. The text holds every unit decoded: a zero byte (two in UTF-16) gives U+0000 and
// the text goes on after it.
void zqBytesToText(const kestrel::Array<unsigned char>& bytes, int encoding, const kestrel::WideString& name,
                   int line, kestrel::WideString& text);

// The bytes of a value: a byte array's own; of an array, the low 8 bits of each element's integer;
// of a single value, the low 8 bits of its integer (a text gives one byte, its integer reading);
// of a value of another size, that many zero bytes.
void zqBytesOfValue(const kestrel::Value& value, kestrel::Array<unsigned char>& bytes);

// The bits as bytes, lowest bit first: byte i holds bits 8i to 8i + 7. A count that is not a whole
// number of bytes fails with "Illegal fingerprint size %ld, number of bits is not divisible by 8.".
void zqBitsToBytes(const kestrel::BitsetValue& bits, kestrel::Array<unsigned char>& bytes);
// The reverse: the set emptied and sized to 8 bits per byte. More than the bitset cap allows is
// refused before the set is touched.
void zqBytesToBits(const kestrel::Array<unsigned char>& bytes, kestrel::BitsetValue& bits);
