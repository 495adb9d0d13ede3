// The short texts of the byte streams, coded in the caller where a memory stream's bytes have room.
//
// Most texts a record holds (names, small values) are a few units, mostly ASCII, and they are
// written and read far more often than any other field. A text of up to fourteen units takes a
// one-byte count and fits with it in sixteen bytes, so it is coded here, in the caller, with no
// error frame: ASCII sixteen units at a time, a text with other units unit by unit. Everything
// else (longer texts, a text whose length is not yet counted, a stream without direct bytes or
// window, too little room, bytes that do not decode plainly) is left to the stream's own coding,
// which gives the same bytes and the same failures.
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

// One unit as its own UTF-8 sequence of one to three bytes, surrogates included (a pair is never
// combined, so the count before a text stays a count of UTF-16 units); answers the end of its
// bytes. The stream's own coding writes every unit through it too.
inline unsigned char* encodeUnitAsUtf8(char16_t unit, unsigned char* out) {
    if (unit < 0x80) {
        *out++ = static_cast<unsigned char>(unit);
    } else if (unit < 0x800) {
        *out++ = static_cast<unsigned char>(0xC0 | (unit >> 6));
        *out++ = static_cast<unsigned char>(0x80 | (unit & 0x3F));
    } else {
        *out++ = static_cast<unsigned char>(0xE0 | (unit >> 12));
        *out++ = static_cast<unsigned char>(0x80 | ((unit >> 6) & 0x3F));
        *out++ = static_cast<unsigned char>(0x80 | (unit & 0x3F));
    }
    return out;
}

// Units that are ASCII or two- or three-byte sequences, one at a time, from bytes that hold the
// longest form of them all (three bytes a unit), so that no sequence needs its own bounds check;
// false at the first unit that does not decode plainly (a four-byte or illegal lead), for the
// stream's own reading to meet with its checks and texts. The two high bits of the following bytes
// are not checked, as every reader of this coding has done. `bytes` is left after the units when
// all decoded.
inline bool decodeUnitsOneByOne(const unsigned char*& bytes, char16_t* t, std::uint32_t units) {
    const unsigned char* p = bytes;
    for (char16_t* const last = t + units; t != last; ++t) {
        const std::uint32_t lead = *p;
        if (lead < 0x80) {
            *t = static_cast<char16_t>(lead);
            p += 1;
        } else if (lead - 0xC0 < 0x20) {
            *t = static_cast<char16_t>(((lead & 0x1FU) << 6) | (p[1] & 0x3FU));
            p += 2;
        } else if (lead - 0xE0 < 0x10) {
            *t = static_cast<char16_t>(((lead & 0x0FU) << 12) | ((p[1] & 0x3FU) << 6) | (p[2] & 0x3FU));
            p += 3;
        } else {
            return false;
        }
    }
    bytes = p;
    return true;
}

// The short texts that hold units beyond ASCII, 1 to kShortUnits units, where the bytes have
// kShortRoom of room or the window holds as many: unit by unit, as writeShortText and
// readShortText below. In the caller too: a call per text costs these few units more than their
// coding saves. The writing answers the end of its bytes; the reading answers the byte after the
// text, or null with nothing read at a unit that does not decode plainly.
inline unsigned char* encodeShortMixed(unsigned char* target, const char16_t* text, std::uint32_t units) {
    target[0] = static_cast<unsigned char>((units + 1) << 2);
    unsigned char* out = target + 1;
    for (std::uint32_t i = 0; i < units; ++i) {
        out = encodeUnitAsUtf8(text[i], out);
    }
    return out;
}

inline const unsigned char* readShortMixed(const unsigned char* ahead, std::uint32_t units, WideString& text) {
    const unsigned char* p = ahead + 1;
    if (!decodeUnitsOneByOne(p, text.getBuffer(), units)) {
        return nullptr;
    }
    text.setLengthInRoom(units);
    return p;
}

// Whether the first byte of a text is the count of a short one: the one-byte counts 2 to 15, their
// low two bits ignored, as in any one-byte integer.
inline bool isShortTextCount(std::uint32_t header) { return header - 0x08 < 0x38; }

// As `text = nullptr`, which a null count makes of the target, without the call when the target is
// already what that makes it: most fields a record reads a null text into were never set.
inline void makeNull(WideString& text) {
    if (!text.isNull() || text.getKnownLength() != WideString::npos) {
        text = static_cast<const char16_t*>(nullptr);
    }
}

#if defined(__SSE2__)

// From offset 16 - n on, n bytes of 0xFF and then zeros: the mask that keeps the first n bytes of
// a block.
alignas(32) inline constexpr unsigned char kKeepFirst[32] = {
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
};

inline __m128i keepFirst(std::uint32_t n) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(kKeepFirst + kBlock - n));
}

// The bytes of a text of 1 to kShortUnits units when it is ASCII, then zeros; when it holds other
// units, a top bit is set in at least one of the sixteen.
inline __m128i shortTextBytes(const char16_t* source, std::uint32_t units) {
    // Sixteen units are there to load, the text's and what its buffer holds after them; the mask
    // keeps the text's own.
    const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source));
    const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + 8));
    // Both packs take units for signed numbers: the unsigned one gives 0x80 to 0x7FFF a byte with
    // the top bit set (and 0x8000 on 0), the signed one gives 0x8000 on such a byte (and 0x80 to
    // 0x7FFF 0x7F). Either sets it for a unit from 0x80 on, neither for ASCII, and both give an
    // ASCII unit its own byte: when no top bit is set, the masked bytes are the text's, and the
    // block stored is the one tested, one and shorter on the way to both.
    return _mm_and_si128(_mm_or_si128(_mm_packus_epi16(first, second), _mm_packs_epi16(first, second)),
                         keepFirst(units));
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
    const __m128i bytesOfUnits = shortTextBytes(text.c_str(), units);
    if (_mm_movemask_epi8(bytesOfUnits) != 0) {
        unsigned char* const start = bytes.appendInPlace(0);
        bytes.appendInPlace(static_cast<std::uint32_t>(encodeShortMixed(start, text.c_str(), units) - start));
        return true;
    }
    // The count, then the units and zeros after them.
    unsigned char* const target = bytes.appendInPlace(units + 1);
    target[0] = static_cast<unsigned char>((units + 1) << 2);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(target + 1), bytesOfUnits);
    return true;
}

// As writeShortText, coded at `target`, which has kShortRoom bytes of room, for a writer that keeps
// the place itself; answers the end of the bytes, or null, with nothing written, for a text that is
// not short.
inline unsigned char* encodeShortText(unsigned char* target, const WideString& text) {
    const std::uint32_t units = text.getKnownLength();
    if (units - 1 >= kShortUnits) {
        return nullptr;
    }
    const __m128i bytesOfUnits = shortTextBytes(text.c_str(), units);
    if (_mm_movemask_epi8(bytesOfUnits) != 0) {
        return encodeShortMixed(target, text.c_str(), units);
    }
    target[0] = static_cast<unsigned char>((units + 1) << 2);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(target + 1), bytesOfUnits);
    return target + units + 1;
}

// Whether a short text with its one-byte count starts at `ahead`, where `available` bytes (at least
// kShortRoom) are there to read, for a target that has a buffer: the text readTakenShortText reads.
inline bool takesShortText(const unsigned char* ahead, std::uint32_t available, const WideString& text) {
    return available >= kShortRoom && text.c_str() != nullptr && isShortTextCount(ahead[0]);
}

// The text that takesShortText took at `ahead`; answers the byte after the text, or null with
// nothing read at a unit that does not decode plainly. The end rather than a count, so that the
// next text's count is read at it without another addition on the way from one text to the next.
inline const unsigned char* readTakenShortText(const unsigned char* ahead, WideString& text) {
    const std::uint32_t header = ahead[0];
    // The text's bytes, when the text is ASCII; the bytes after them are another field's, masked to
    // zeros, which become the text's terminator and the units after it.
    const std::uint32_t units = (header >> 2) - 1;
    const __m128i textBytes =
        _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(ahead + 1)), keepFirst(units));
    if (_mm_movemask_epi8(textBytes) != 0) {
        return readShortMixed(ahead, units, text);
    }
    char16_t* const target = text.getBuffer();
    const __m128i zero = _mm_setzero_si128();
    _mm_storeu_si128(reinterpret_cast<__m128i*>(target), _mm_unpacklo_epi8(textBytes, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(target + 8), _mm_unpackhi_epi8(textBytes, zero));
    text.setTerminatedLength(units);
    return ahead + (header >> 2);
}

// A text of 1 to kShortUnits units with its one-byte count, from the `available` bytes at `ahead`
// (at least kShortRoom), into a target that has a buffer; answers the byte after the text, or null
// with nothing read.
inline const unsigned char* readShortText(const unsigned char* ahead, std::uint32_t available, WideString& text) {
    return takesShortText(ahead, available, text) ? readTakenShortText(ahead, text) : nullptr;
}

#else

inline unsigned char* encodeShortText(unsigned char*, const WideString&) { return nullptr; }
inline bool writeShortText(Array<unsigned char>&, const WideString&) { return false; }
inline bool takesShortText(const unsigned char*, std::uint32_t, const WideString&) { return false; }
inline const unsigned char* readTakenShortText(const unsigned char*, WideString&) { return nullptr; }
inline const unsigned char* readShortText(const unsigned char*, std::uint32_t, WideString&) { return nullptr; }

#endif

}  // namespace kestrel::streamtext
