// Unicode conversions between the system's UTF-16 text and UTF-8 or UTF-16 bytes.
#include "kestrelCore/Unicode.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "TextSteps.h"
#include "Utf.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"

namespace kestrel::util {
namespace {

const char16_t* const kClass = u"kestrel::util";
using kestrel::detail::kLargestRequest;

// Room for `extra` more units after the first `length` units of the string, which keeps them;
// returns where the new units go. A total beyond what a string can hold fails as a memory error.
template <class T>
T* makeRoomAfter(BaseString<T>& out, std::uint32_t length, std::uint64_t extra) {
    const std::uint64_t total = std::uint64_t{length} + extra;
    out.reserve(static_cast<std::uint32_t>(total < kLargestRequest ? total : kLargestRequest));
    return out.getBuffer() + length;
}

// ---------------------------------------------------------------------------------------------
// UTF-16 to UTF-8

// Calls emit(bytes, count) with the UTF-8 form of each character of the text, up to its 0 unit
// and, when maxUnits is 0 or more, until that many units are consumed.
template <class Emit>
void forEachUtf8(const char16_t* text, int maxUnits, Emit&& emit) {
    std::size_t at = 0;
    while (text[at] != 0 && (maxUnits < 0 || at < static_cast<std::size_t>(maxUnits))) {
        char32_t codePoint = 0;
        // A unit that is not 0 is followed by at least the terminator, so two units may be read.
        at += kestrel::detail::decodeUtf16(text + at, 2, codePoint);
        char encoded[4];
        emit(encoded, kestrel::detail::encodeUtf8(codePoint, encoded));
    }
}

void appendUtf8(const char16_t* text, int maxUnits, NarrowString& out) {
    std::uint64_t size = 0;
    forEachUtf8(text, maxUnits, [&size](const char*, std::size_t count) { size += count; });
    if (size == 0) {
        return;
    }
    const std::uint32_t length = out.getLength();
    char* at = makeRoomAfter(out, length, size);
    forEachUtf8(text, maxUnits, [&at](const char* bytes, std::size_t count) {
        std::memcpy(at, bytes, count);
        at += count;
    });
    *at = 0;
    out.resetLength();
}

// The loose form of the old one-to-six-byte scheme: any value below 2^31, surrogates included.
std::size_t encodeCodePoint(std::uint32_t codePoint, unsigned char* out) {
    static const unsigned char kLeadMarks[] = {0x00, 0x00, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC};
    std::size_t length = 6;
    if (codePoint < 0x80) {
        length = 1;
    } else if (codePoint < 0x800) {
        length = 2;
    } else if (codePoint < 0x10000) {
        length = 3;
    } else if (codePoint < 0x200000) {
        length = 4;
    } else if (codePoint < 0x4000000) {
        length = 5;
    }
    for (std::size_t i = length - 1; i > 0; --i) {
        out[i] = static_cast<unsigned char>(0x80 | (codePoint & 0x3F));
        codePoint >>= 6;
    }
    out[0] = static_cast<unsigned char>(kLeadMarks[length] | codePoint);
    return length;
}

// ---------------------------------------------------------------------------------------------
// UTF-8 to UTF-16

// The bytes of one input: at most `limit` of them, ending earlier at a 0 byte.
struct Utf8Input {
    const char* bytes;
    std::size_t limit;
};

Utf8Input inputOf(const char* bytes, int length) {
    return {bytes, length < 0 ? SIZE_MAX : static_cast<std::size_t>(length)};
}

// The position where the input ends, searching from `from`.
std::size_t endOf(const Utf8Input& input, std::size_t from) {
    if (from >= input.limit) {
        return from;
    }
    if (input.limit == SIZE_MAX) {
        return from + std::strlen(input.bytes + from);
    }
    const void* zero = std::memchr(input.bytes + from, 0, input.limit - from);
    return zero != nullptr ? static_cast<std::size_t>(static_cast<const char*>(zero) - input.bytes) : input.limit;
}

enum class DecodeEnd { Done, Malformed, BeyondUnicode, Full };

struct DecodeResult {
    DecodeEnd end;
    std::size_t at;    // where the sequence that ended the conversion starts
    std::size_t used;  // its length, for a sequence beyond U+10FFFF
};

// Calls put(units, count) with the UTF-16 form of each character, in order, until the input ends,
// a sequence cannot be converted or put answers false.
template <class Put>
DecodeResult decodeUtf8(const Utf8Input& input, Put&& put, std::size_t from = 0) {
    std::size_t at = from;
    while (at < input.limit && input.bytes[at] != 0) {
        // ASCII, most of any text, is its own unit.
        if (const auto byte = static_cast<unsigned char>(input.bytes[at]); byte < 0x80) {
            const char16_t unit = byte;
            if (!put(&unit, 1)) {
                return {DecodeEnd::Full, at, 0};
            }
            ++at;
            continue;
        }
        char32_t codePoint = 0;
        std::size_t used = 0;
        switch (kestrel::detail::readUtf8(input.bytes + at, input.limit - at, codePoint, used)) {
            case kestrel::detail::Utf8Sequence::Malformed:
                return {DecodeEnd::Malformed, at, 1};
            case kestrel::detail::Utf8Sequence::BeyondUnicode:
                return {DecodeEnd::BeyondUnicode, at, used};
            case kestrel::detail::Utf8Sequence::Valid:
                break;
        }
        // Surrogate code points become lone units.
        char16_t units[2];
        if (!put(units, kestrel::detail::encodeUtf16(codePoint, units))) {
            return {DecodeEnd::Full, at, 0};
        }
        at += used;
    }
    return {DecodeEnd::Done, at, 0};
}

// "Hex string: " and the bytes from `from` to the end of the input, as in "C3-28".
WideString hexDump(const Utf8Input& input, std::size_t from) {
    static const char16_t kDigits[] = u"0123456789ABCDEF";
    WideString dump(u"Hex string: ");
    try {
        const std::size_t count = endOf(input, from) - from;
        if (count > 0) {
            const std::uint32_t length = dump.getLength();
            char16_t* at = makeRoomAfter(dump, length, std::uint64_t{count} * 3 - 1);
            for (std::size_t i = 0; i < count; ++i) {
                const auto byte = static_cast<unsigned char>(input.bytes[from + i]);
                if (i > 0) {
                    *at++ = u'-';
                }
                *at++ = kDigits[byte >> 4];
                *at++ = kDigits[byte & 0x0F];
            }
            *at = 0;
            dump.resetLength();
        }
    } catch (...) {
        dump.resetLength();
        dump += u"<Exception caught>";
    }
    return dump;
}

// The false of a failed conversion, or its exception with throwOnError.
bool failed(const DecodeResult& result, const Utf8Input& input, bool throwOnError) {
    if (!throwOnError) {
        return false;
    }
    if (result.end == DecodeEnd::Malformed) {
        const WideString dump = hexDump(input, result.at + 1);
        throw Exception(u"Error converting UTF-8 character (%ls)", dump.c_str());
    }
    const WideString dump = hexDump(input, result.at + result.used);
    throw Exception(u"Error converting UCS to UTF-16 character (%ls)", dump.c_str());
}

bool decodeInto(WideString& out, const char* bytes, int length, bool throwOnError, bool append) {
    const Utf8Input input = inputOf(bytes, length);
    const std::size_t size = bytes != nullptr ? endOf(input, 0) : 0;
    if (size == 0) {
        if (!append) {
            out = u"";
        }
        return true;
    }
    // A byte never gives more than one unit: a pair takes four bytes.
    const std::uint32_t kept = append ? out.getLength() : 0;
    char16_t* start = nullptr;
    if (append) {
        start = makeRoomAfter(out, kept, size);
    } else {
        out.reserve(static_cast<std::uint32_t>(size < kLargestRequest ? size : kLargestRequest), true);
        start = out.getBuffer();
    }
    char16_t* at = start;
    // ASCII, most of any text, is copied before anything is decoded, eight bytes at a time.
    std::size_t ascii = 0;
    while (size - ascii >= 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes + ascii, sizeof word);
        if ((word & 0x8080808080808080ULL) != 0) {
            break;
        }
        for (int i = 0; i < 8; ++i) {
            at[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[ascii + i]));
        }
        at += 8;
        ascii += 8;
    }
    while (ascii < size && static_cast<unsigned char>(bytes[ascii]) < 0x80) {
        *at++ = static_cast<char16_t>(bytes[ascii++]);
    }
    DecodeResult result{DecodeEnd::Done, ascii, 0};
    if (ascii < size) {
        result = decodeUtf8(
            input,
            [&at](const char16_t* units, std::size_t count) {
                for (std::size_t i = 0; i < count; ++i) {
                    *at++ = units[i];
                }
                return true;
            },
            ascii);
    }
    *at = 0;
    // The input holds no 0 byte, so the units hold no 0 unit: the length is exact.
    out.setLength(kept + static_cast<std::uint32_t>(at - start));
    return result.end == DecodeEnd::Done || failed(result, input, throwOnError);
}

bool decodeIntoBuffer(char16_t* buffer, std::uint32_t capacity, const char* bytes, int length,
                      bool throwOnError) {
    if (buffer == nullptr || capacity == 0) {
        return false;
    }
    std::uint32_t written = 0;
    buffer[0] = 0;
    if (bytes == nullptr) {
        return true;
    }
    const Utf8Input input = inputOf(bytes, length);
    const DecodeResult result = decodeUtf8(input, [&](const char16_t* units, std::size_t count) {
        // The character's units and the terminator after them must fit.
        if (std::uint64_t{written} + count + 1 > capacity) {
            return false;
        }
        for (std::size_t i = 0; i < count; ++i) {
            buffer[written++] = units[i];
        }
        return true;
    });
    buffer[written] = 0;
    return result.end == DecodeEnd::Done || result.end == DecodeEnd::Full ||
           failed(result, input, throwOnError);
}

// The input of a failed conversion as it can be shown: its bytes read as UTF-8, with U+FFFD for
// each byte that is not.
std::u16string describeInput(const char* text, int length) {
    std::u16string shown;
    if (text != nullptr) {
        kestrel::detail::appendUtf16Replacing(shown, text, endOf(inputOf(text, length), 0));
    }
    return shown;
}

// Adds the line naming the input to an error on its way out; the error passes on unchanged should
// that line not be had.
void nameInput(Exception& e, const char16_t* format, const char* text, int length) {
    try {
        const std::u16string shown = describeInput(text, length);
        e.appendMessage(format, shown.c_str());
    } catch (...) {
    }
}

}  // namespace

// ---- UTF-16 to UTF-8

void ConvertStringtoUTF8(const char16_t* text, Array<unsigned char>& bytes, bool addTerminator, int maxUnits) {
    guarded(kClass, u"ConvertStringtoUTF8", [&] {
        bytes.resize(0);
        if (maxUnits > 0) {
            bytes.reserve(static_cast<std::uint32_t>(maxUnits));
        }
        if (text == nullptr) {
            return;
        }
        forEachUtf8(text, maxUnits, [&bytes](const char* encoded, std::size_t count) {
            bytes.append(reinterpret_cast<const unsigned char*>(encoded), static_cast<std::uint32_t>(count));
        });
        if (addTerminator) {
            bytes.add(0);
        }
    });
}

void ConvertStringtoUTF8(const char16_t* text, NarrowString& out, int maxUnits, bool append) {
    guarded(kClass, u"ConvertStringtoUTF8", [&] {
        if (!append) {
            out = "";
        }
        if (text != nullptr) {
            appendUtf8(text, maxUnits, out);
        }
    });
}

void ConvertStringtoUTF8(const WideString& text, NarrowString& out) {
    // A length beyond the range of int reads as no limit, which ends at the same terminator.
    ConvertStringtoUTF8(text.c_str(), out, static_cast<int>(text.getLength()), false);
}

void EncodeAndAppendToBuffer(const char16_t* text, Array<unsigned char>& bytes) {
    guarded(kClass, u"EncodeAndAppendToBuffer", [&] {
        for (; text != nullptr && *text != 0; ++text) {
            unsigned char encoded[3];
            bytes.append(encoded, static_cast<std::uint32_t>(encodeCodePoint(*text, encoded)));
        }
    });
}

int ConvertUCStoUTF8(std::uint32_t codePoint, unsigned char* buffer, std::size_t size) {
    if (buffer == nullptr || codePoint >= 0x80000000) {
        return 0;
    }
    unsigned char encoded[6];
    const std::size_t length = encodeCodePoint(codePoint, encoded);
    if (length > size) {
        return 0;
    }
    std::memcpy(buffer, encoded, length);
    return static_cast<int>(length);
}

// ---- UTF-8 to UTF-16

bool ConvertUTF8toString(WideString& out, const unsigned char* bytes, int length, bool throwOnError,
                         bool append) {
    return guarded(kClass, u"ConvertUTF8toString", [&] {
        return decodeInto(out, reinterpret_cast<const char*>(bytes), length, throwOnError, append);
    });
}

bool ConvertUTF8toString(WideString& out, const char* text, int length, bool throwOnError, bool append) {
    try {
        return ConvertUTF8toString(out, reinterpret_cast<const unsigned char*>(text), length, throwOnError,
                                   append);
    } catch (Exception& e) {
        nameInput(e, u"Failed to convert utf8 text to String: %ls", text, length);
        throw;
    }
}

bool ConvertUTF8toString(WideString& out, const NarrowString& text) {
    return ConvertUTF8toString(out, text.c_str(), static_cast<int>(text.getLength()), true, false);
}

bool ConvertUTF8toString(char16_t* buffer, std::uint32_t capacity, const char* bytes, int length,
                         bool throwOnError) {
    return guarded(kClass, u"ConvertUTF8toString",
                   [&] { return decodeIntoBuffer(buffer, capacity, bytes, length, throwOnError); });
}

// ---- UTF-16 as bytes

void ConvertUTF16toString(WideString& out, const unsigned char* bytes, int length) {
    guarded(kClass, u"ConvertUTF16toString", [&] {
        out = u"";
        if (bytes == nullptr || length == 0) {
            return;
        }
        if (length < 0) {
            throw Exception(u"A string length needs to be specified for UTF-16 to UCS conversion");
        }
        const auto units = static_cast<std::uint32_t>(length / 2);
        if (units == 0) {
            return;
        }
        char16_t* at = makeRoomAfter(out, 0, units);
        for (std::uint32_t i = 0; i < units; ++i) {
            at[i] = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
        }
        at[units] = 0;
        out.resetLength();
    });
}

void ConvertUTF16toString(WideString& out, const char* text, int length) {
    try {
        ConvertUTF16toString(out, reinterpret_cast<const unsigned char*>(text), length);
    } catch (Exception& e) {
        nameInput(e, u"Failed to convert UTF-16 text to String: %ls", text, length);
        throw;
    }
}

void ConvertStringtoUTF16(const char16_t* text, Array<unsigned char>& bytes, bool littleEndian,
                          bool addTerminator, int /*unused*/) {
    guarded(kClass, u"ConvertStringtoUTF16", [&] {
        bytes.resize(0);
        if (text == nullptr) {
            return;
        }
        for (; *text != 0; ++text) {
            const auto low = static_cast<unsigned char>(*text & 0xFF);
            const auto high = static_cast<unsigned char>(*text >> 8);
            const unsigned char pair[2] = {littleEndian ? low : high, littleEndian ? high : low};
            bytes.append(pair, 2);
        }
        if (addTerminator) {
            const unsigned char terminator[2] = {0, 0};
            bytes.append(terminator, 2);
        }
    });
}

bool ContainsUnicode(const WideString& text) {
    for (const char16_t* unit = text.c_str(); unit != nullptr && *unit != 0; ++unit) {
        if (*unit >= 0x80) {
            return true;
        }
    }
    return false;
}

}  // namespace kestrel::util
