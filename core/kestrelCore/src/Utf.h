// UTF-8 and UTF-16 conversion steps shared inside kestrelCore (formatter, exception record, exports).
#pragma once

#include <cstddef>
#include <string>

namespace kestrel::detail {

// What a UTF-16 unit that is not part of a well-formed pair becomes in UTF-8.
inline constexpr char32_t kUnpairedSurrogateReplacement = U'?';

// How one UTF-8 sequence at the start of a text reads.
enum class Utf8Sequence {
    // The shortest form of a code point up to U+10FFFF; surrogate code points are read too.
    Valid,
    // A continuation byte or FE/FF in lead position, a sequence cut short, a following byte that is
    // not 10xxxxxx, or an overlong form.
    Malformed,
    // A well-formed sequence of up to six bytes whose code point lies above U+10FFFF.
    BeyondUnicode,
};

// Reads one sequence at the start of `text`, of which `bytes` are available, and sets `codePoint`
// and `length` (the sequence's byte count) unless it is Malformed. The following bytes are read one
// at a time and reading stops at the first that is not a continuation byte, so a text that ends at
// a 0 byte may be given a count that runs past its end.
Utf8Sequence readUtf8(const char* text, std::size_t bytes, char32_t& codePoint, std::size_t& length);

// Decodes one strict UTF-8 sequence at the start of `text`, of which `bytes` are available.
// Returns the number of bytes it takes and sets `codePoint`, or 0 when the sequence is invalid:
// a bad lead byte, a truncated sequence, a continuation byte that is not 10xxxxxx, an overlong
// form, an encoded surrogate or a code point above U+10FFFF.
std::size_t decodeUtf8(const char* text, std::size_t bytes, char32_t& codePoint);

// Reads one code point at the start of `text`, of which `units` (at least 1) are available. A
// surrogate pair gives its code point in two units; a lone or out-of-order surrogate gives '?' in
// one unit, so that reading never fails.
std::size_t decodeUtf16(const char16_t* text, std::size_t units, char32_t& codePoint);

// Writes a scalar value (not a surrogate, at most U+10FFFF) as UTF-8 into `out`, which has room
// for 4 bytes; returns the number of bytes written.
std::size_t encodeUtf8(char32_t codePoint, char* out);

// Writes a scalar value as UTF-16 into `out`, which has room for 2 units; returns the unit count.
std::size_t encodeUtf16(char32_t codePoint, char16_t* out);

// Appends `units` units of UTF-16 as UTF-8: a pair becomes 4 bytes, any lone or out-of-order
// surrogate becomes '?'.
void appendUtf8(std::string& out, const char16_t* text, std::size_t units);

// Appends `bytes` bytes of strict UTF-8 as UTF-16. Returns false at the first invalid sequence;
// `out` may then hold the part converted before it.
bool appendUtf16(std::u16string& out, const char* text, std::size_t bytes);

// Appends `bytes` bytes of UTF-8 as UTF-16 for display only: every byte that does not start a
// strict sequence becomes U+FFFD, so that nothing is lost from sight and nothing fails.
void appendUtf16Replacing(std::u16string& out, const char* text, std::size_t bytes);

// A narrow message text widened for the error log and the exception stack: strict UTF-8, and the
// fixed markers "Error in text conversion" or "Out of memory for text conversion" instead of a
// text that cannot be converted.
std::u16string widenMessage(const std::string& narrow);

}  // namespace kestrel::detail
