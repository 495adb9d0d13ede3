// The short texts of the byte streams, coded in the caller where a memory stream's bytes have room.
//
// Most texts a record holds (names, small values) are a few units, mostly ASCII, and they are
// written and read far more often than any other field. A text of up to fourteen units takes a
// one-byte count and fits with it in sixteen bytes, so it is coded here, in the caller, with no
// error frame: ASCII sixteen units at a time, a text with other units unit by unit in one small
// call. Everything else (longer texts, a text whose length is not yet counted, a stream without
// direct bytes or window, too little room, bytes that do not decode plainly) is left to the
// stream's own coding, which gives the same bytes and the same failures.
//
// The SSE2 intrinsics are x86-64's baseline; other machines always take the stream's own coding.
#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

namespace kestrel::streamtext {

// Texts of 1 to 14 units: their count (units plus one) takes the one-byte form, and count and
// units together fit in the sixteen bytes coded at once.
constexpr std::uint32_t kShortUnits = 14;
// Bytes and units coded at once; every buffer of a string holds at least this many units, so the
// sixteen units after a text's start are there to load and a target with a buffer has room for
// sixteen.
constexpr std::uint32_t kBlock = 16;
static_assert(WideString::kMinimumCapacity >= kBlock);
// The room in the bytes, or the bytes in the window, that a short text asks before it is coded
// here: its longest form, three bytes a unit and the count, which also holds the sixteen-byte
// block. Within it the coders below check no bound of their own.
constexpr std::uint32_t kShortRoom = 1 + 3 * kShortUnits;
static_assert(kShortRoom >= kBlock);

// Out of line (ByteStream.cpp), for the short texts that hold units beyond ASCII, 1 to kShortUnits
// units, where the bytes have kShortRoom of room or the window holds as many: as writeShortText and
// readShortText below. The reading answers 0, with nothing read, at a unit that does not decode
// plainly.
void writeShortMixed(Array<unsigned char>& bytes, const char16_t* text, std::uint32_t units);
std::uint32_t readShortMixed(const unsigned char* ahead, std::uint32_t units, WideString& text);

#if defined(__SSE2__)

// From offset 16 - n on, n bytes of 0xFF and then zeros: the mask that keeps the first n bytes of
// a block.
alignas(32) inline constexpr unsigned char kKeepFirst[32] = {
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
};

inline __m128i keepFirst(std::uint32_t n) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(kKeepFirst + kBlock - n));
}

// The count and the units of a text of 1 to kShortUnits units whose length is counted, appended to
// the bytes when they have kShortRoom of room; false, with nothing written, otherwise. An ASCII text
// is stored as one block: the bytes after the text are stored as zeros, which is what slots past an
// array's size hold or count as, so that a later growth of the array shows nothing of the text.
inline bool writeShortText(Array<unsigned char>& bytes, const WideString& text) {
    const std::uint32_t units = text.getKnownLength();
    if (units - 1 >= kShortUnits || bytes.getCapacity() - bytes.getSize() < kShortRoom) {
        return false;
    }
    // Sixteen units are there to load, the text's and what its buffer holds after them; the mask
    // keeps the text's own.
    const char16_t* const source = text.c_str();
    const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source));
    const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + 8));
    const __m128i keep = keepFirst(units);
    // Adding 0x7F80 with saturation sets the top bit of every unit from 0x80 on and of no other;
    // the signed pack keeps that bit as each byte's sign.
    const __m128i bias = _mm_set1_epi16(0x7F80);
    const __m128i signs = _mm_packs_epi16(_mm_adds_epu16(first, bias), _mm_adds_epu16(second, bias));
    if (_mm_movemask_epi8(_mm_and_si128(signs, keep)) != 0) {
        writeShortMixed(bytes, source, units);
        return true;
    }
    const std::uint32_t length = units + 1;
    const __m128i block = _mm_slli_si128(_mm_and_si128(_mm_packus_epi16(first, second), keep), 1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes.appendInPlace(length)),
                     _mm_or_si128(block, _mm_cvtsi32_si128(static_cast<int>(length << 2))));
    return true;
}

// A text of 1 to kShortUnits units with its one-byte count, from the `available` bytes at `ahead`
// (at least kShortRoom), into a target that has a buffer; answers the bytes it took, or 0 with
// nothing read.
inline std::uint32_t readShortText(const unsigned char* ahead, std::uint32_t available, WideString& text) {
    char16_t* const target = text.getBuffer();
    if (available < kShortRoom || target == nullptr) {
        return 0;
    }
    // The one-byte counts 2 to 15 (their low two bits are ignored, as in any one-byte integer).
    const std::uint32_t header = ahead[0];
    if (header - 0x08 >= 0x38) {
        return 0;
    }
    // The count and the text's bytes, when the text is ASCII; the bytes after them are another
    // field's, masked to zeros.
    const std::uint32_t length = header >> 2;
    const __m128i block = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(ahead)), keepFirst(length));
    // The count's own lead bit is clear.
    if (_mm_movemask_epi8(block) != 0) {
        return readShortMixed(ahead, length - 1, text);
    }
    // The zeros after the text's bytes become its terminator and the units after it.
    const __m128i textBytes = _mm_srli_si128(block, 1);
    const __m128i zero = _mm_setzero_si128();
    _mm_storeu_si128(reinterpret_cast<__m128i*>(target), _mm_unpacklo_epi8(textBytes, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(target + 8), _mm_unpackhi_epi8(textBytes, zero));
    text.setTerminatedLength(length - 1);
    return length;
}

#else

inline bool writeShortText(Array<unsigned char>&, const WideString&) { return false; }
inline std::uint32_t readShortText(const unsigned char*, std::uint32_t, WideString&) { return 0; }

#endif

}  // namespace kestrel::streamtext
