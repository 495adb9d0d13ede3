// Numbers as text and text as numbers: the double format, integer texts and the non-throwing readers.
//
// Every function works on ASCII digits only and never consults the locale. Readers come in a
// narrow (char) and a wide (char16_t, UTF-16 units) form that behave alike except for the set of
// white space they skip. A reader's `end` argument is optional: when not null it receives the
// position of the first unit the reader did not consume.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kestrel/FormatArgs.h"

namespace kestrel {

template <class T>
class BaseString;

namespace util {

// Option bits of doubleToString.
enum FormattingOptions {
    FormatDefault = 0,
    // The text is a valid JSON value: special values become quoted words and a number in exponent
    // form always carries a fraction digit.
    FormatJson = 1,
};

// The texts of the two boolean values: "true" and "false".
extern const char16_t* const VLT_True;
extern const char16_t* const VLT_False;

// The NA number, the quiet NaN that stands for a missing number: bits 0x7FF80000000007A2.
double naNumber();
// True for the NA number with either sign bit.
bool isNA(double value);

// Writes the text of a double: "0" for both zeros, "NA", "NaN", "Inf" and "-Inf" for the special
// values (quoted JSON words with FormatJson), otherwise 15 significant digits with an exponent of
// at least three digits when one is needed (1e15 gives "1e+015", 0.05 gives "5.e-002"). Needs a
// buffer of at least 32 units to hold every text; returns the buffer.
char* doubleToString(double value, char* buffer, std::size_t size, FormattingOptions options = FormatDefault);
char16_t* doubleToString(double value, char16_t* buffer, std::size_t size,
                         FormattingOptions options = FormatDefault);
// Appends the text of doubleToString with FormatDefault.
void appendDouble(BaseString<char16_t>& text, double value);

// The decimal text of the value cut to size - 1 units, with a terminator at size - 1; a null buffer
// is returned as null.
char* Int64ToStr(std::int64_t value, char* buffer, std::size_t size);
char16_t* Int64ToStr(std::int64_t value, char16_t* buffer, std::size_t size);
char* UInt64ToStr(std::uint64_t value, char* buffer, std::size_t size);
char16_t* UInt64ToStr(std::uint64_t value, char16_t* buffer, std::size_t size);
// Appends the decimal text of the value.
void appendInteger(BaseString<char16_t>& text, int value);

// The number of units formatting the arguments produces, terminator excluded; negative when the
// format cannot be applied.
int calculateSnprintFBufferSize(const char* format, FormatArgs args);
int calculateSnprintFBufferSize(const char16_t* format, FormatArgs args);

// The nearest whole number; an exact half goes to the lower neighbour (2.5 gives 2, -2.5 gives -3).
double round(double value);
// A hash of the 8 bytes of the double: +0.0 and -0.0 differ, equal bit patterns agree.
std::uint32_t doubleHashCode(double value);

// The decimal reader: white space, a sign, digits with one point, an exponent. Only the first 18
// significant digits count. No digit gives 0.0 (-0.0 after "-") with the end at the text itself.
double stringToDouble(const char* text, const char** end = nullptr);
double stringToDouble(const char16_t* text, const char16_t** end = nullptr);
// True when the whole text, white space around it allowed, is one decimal number; an exponent
// part whose value is 0 ("1e0", "1e") is refused.
bool tryStringToDouble(const char* text, double& value);
bool tryStringToDouble(const char16_t* text, double& value);
// True when the text is one decimal number; a whole number with a leading zero ("0123") only
// with allowLeadingZeros.
bool canCoerceToDouble(const char* text, bool allowLeadingZeros);
bool canCoerceToDouble(const char16_t* text, bool allowLeadingZeros);

// Integer readers: white space, a sign ("+" only for the unsigned ones, which stop at a "-"),
// decimal digits accumulated modulo 2^32 or 2^64 without an overflow check. The forms without a
// skipTrailingWhiteSpace flag always consume trailing white space.
int stringToInt(const char* text, const char** end = nullptr);
int stringToInt(const char16_t* text, const char16_t** end = nullptr);
int stringToInteger(const char* text, const char** end, bool skipTrailingWhiteSpace);
int stringToInteger(const char16_t* text, const char16_t** end, bool skipTrailingWhiteSpace);
std::int64_t stringToInt64(const char* text, const char** end = nullptr);
std::int64_t stringToInt64(const char16_t* text, const char16_t** end = nullptr);
std::int64_t stringToInteger64(const char* text, const char** end, bool skipTrailingWhiteSpace);
std::int64_t stringToInteger64(const char16_t* text, const char16_t** end, bool skipTrailingWhiteSpace);
unsigned int stringToUInt(const char* text, const char** end = nullptr);
unsigned int stringToUInt(const char16_t* text, const char16_t** end = nullptr);
std::uint64_t stringToUInt64(const char* text, const char** end = nullptr);
std::uint64_t stringToUInt64(const char16_t* text, const char16_t** end = nullptr);
std::uint64_t stringToUnsignedInteger64(const char* text, const char** end, bool skipTrailingWhiteSpace);
std::uint64_t stringToUnsignedInteger64(const char16_t* text, const char16_t** end,
                                        bool skipTrailingWhiteSpace);

// True when the whole text is one whole number; a fraction of zeros is allowed ("12.000").
bool tryStringToInteger(const char* text, int& value);
bool tryStringToInteger(const char16_t* text, int& value);
// True when the text is one whole number; a leading zero ("0123") only with allowLeadingZeros.
bool canCoerceToInteger(const char* text, bool allowLeadingZeros);
bool canCoerceToInteger(const char16_t* text, bool allowLeadingZeros);

// Reads hexadecimal digits without a prefix, surrounded by white space. The wide form reads at most
// 8 digits; the narrow form at most 16, of which the last 8 count.
int hexToInteger(const char* text, const char** end = nullptr);
int hexToInteger(const char16_t* text, const char16_t** end = nullptr);
int hexToInt(const char* text, const char** end = nullptr);
int hexToInt(const char16_t* text, const char16_t** end = nullptr);

}  // namespace util
}  // namespace kestrel
