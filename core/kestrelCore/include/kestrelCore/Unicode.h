// Unicode conversions between the system's UTF-16 text and UTF-8 or UTF-16 bytes.
//
// UTF-16 to UTF-8 never fails on content: a surrogate pair becomes one 4-byte sequence and a lone
// or out-of-order surrogate becomes '?'. UTF-8 to UTF-16 is strict about everything that could be
// read as some other character (overlong forms, five- and six-byte forms, following bytes that
// are not 10xxxxxx) and lets encoded surrogate code points through as lone units, so that text
// written one unit at a time (EncodeAndAppendToBuffer) reads back as it was. Its errors either
// stop the conversion quietly or throw with a hexadecimal dump of the bytes that follow.
//
// Failures pass on with the catch protocol under "kestrel::util" and the function's name.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

namespace kestrel::util {

// ---- UTF-16 to UTF-8
//
// The text ends at its first 0 unit. A maxUnits of 0 or more also ends it once that many units
// are consumed; the limit is checked before each character, so a surrogate pair whose first unit
// lies within it is taken whole (the text must then hold the unit after the limit).

// Empties the array (reserving maxUnits bytes when above 0) and fills it with the UTF-8 form,
// followed by one 0 byte with addTerminator. A null text leaves the array empty, without a
// terminator.
void ConvertStringtoUTF8(const char16_t* text, Array<unsigned char>& bytes, bool addTerminator, int maxUnits);
// The UTF-8 form as the string's content, or after its content with append. A null text leaves the
// string emptied (or as it was with append).
void ConvertStringtoUTF8(const char16_t* text, NarrowString& out, int maxUnits, bool append);
// The whole string's UTF-8 form as the narrow string's content.
void ConvertStringtoUTF8(const WideString& text, NarrowString& out);

// Appends each unit of the text as a code point of its own (1 to 3 bytes, surrogates included), so
// a pair becomes two three-byte sequences; nothing is replaced and no terminator is added.
void EncodeAndAppendToBuffer(const char16_t* text, Array<unsigned char>& bytes);

// Writes the one-to-six-byte form of a code point below 0x80000000 (surrogate code points included)
// and returns its length. A null buffer, a code point from 0x80000000 up or a size too small for
// the form writes nothing and gives 0.
int ConvertUCStoUTF8(std::uint32_t codePoint, unsigned char* buffer, std::size_t size);

// ---- UTF-8 to UTF-16
//
// A negative length means the bytes end at a 0 byte; otherwise at most length bytes are read, and
// a 0 byte ends them earlier. Two errors are told apart:
// - a decoding error (a continuation byte, FE or FF in lead position, a sequence cut short, a
//   following byte that is not 10xxxxxx, an overlong form): "Error converting UTF-8 character
//   (%ls)" with "Hex string: " and the bytes after the offending lead byte, as in "C3-28";
// - a well-formed sequence of a code point above U+10FFFF (five- and six-byte forms included):
//   "Error converting UCS to UTF-16 character (%ls)" with the bytes after the sequence.
// With throwOnError false either error gives false instead; the output then holds at most the
// units converted before the error.

// Without append the string is emptied first. Null bytes give true.
bool ConvertUTF8toString(WideString& out, const unsigned char* bytes, int length, bool throwOnError,
                         bool append);
// The same for narrow text; an error that passes gains the line "Failed to convert utf8 text to
// String: " followed by the input.
bool ConvertUTF8toString(WideString& out, const char* text, int length, bool throwOnError, bool append);
// The whole narrow string, errors thrown, out replaced; true.
bool ConvertUTF8toString(WideString& out, const NarrowString& text);
// Into a buffer of `capacity` units: each character is written only while its units and a
// terminator fit, and the first that does not fit ends the conversion (true). A terminator always
// follows the units written, also when it returns false. A null buffer or a capacity of 0 gives
// false without writing.
bool ConvertUTF8toString(char16_t* buffer, std::uint32_t capacity, const char* bytes, int length,
                         bool throwOnError);

// ---- UTF-16 as bytes

// Out becomes the first length / 2 units of the bytes, low byte first, copied without checks (the
// text ends at a 0 unit). Null bytes or a length of 0 leave out empty; a negative length throws
// "A string length needs to be specified for UTF-16 to UCS conversion".
void ConvertUTF16toString(WideString& out, const unsigned char* bytes, int length);
// The same for narrow text; an error that passes gains the line "Failed to convert UTF-16 text to
// String: " followed by the input.
void ConvertUTF16toString(WideString& out, const char* text, int length);

// Empties the array and fills it with two bytes per unit, low byte first with littleEndian, then
// two 0 bytes with addTerminator; no byte-order mark. A null text leaves the array empty. The last
// argument is not consulted: the whole text is converted.
void ConvertStringtoUTF16(const char16_t* text, Array<unsigned char>& bytes, bool littleEndian,
                          bool addTerminator, int unused);

// True when any unit of the string is 0x80 or above.
bool ContainsUnicode(const WideString& text);

}  // namespace kestrel::util
