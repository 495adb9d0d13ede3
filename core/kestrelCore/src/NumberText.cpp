// The number and text conversions: double and integer texts, the decimal and integer readers.
#include "kestrelCore/NumberText.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "TextSteps.h"
#include "kestrel/BaseString.h"
#include "kestrel/CText.h"
#include "kestrelCore/Format.h"

namespace kestrel::util {

const char16_t* const VLT_True = u"true";
const char16_t* const VLT_False = u"false";

namespace {

constexpr std::uint64_t kNaBits = 0x7FF80000000007A2;
constexpr std::uint64_t kSignBit = 0x8000000000000000;

// Room for the text of any double, special words and JSON quotes included.
constexpr std::size_t kDoubleWorkSize = 64;

// Below this every whole double has at most 15 digits, all of them significant in the text.
constexpr double kWholeDigitsLimit = 1e15;

// The narrow reader keeps reading hexadecimal digits past the eight that fit (only the last eight
// count); the wide reader stops after eight.
constexpr int kNarrowHexDigits = 16;
constexpr int kWideHexDigits = 8;

// ---------------------------------------------------------------------------------------------
// Writing

// Copies a terminated text, cut to size - 1 units; size must not be 0.
template <class Unit>
void copyText(Unit* buffer, std::size_t size, const char* text, std::size_t length) {
    const std::size_t count = std::min(length, size - 1);
    for (std::size_t i = 0; i < count; ++i) {
        buffer[i] = static_cast<Unit>(static_cast<unsigned char>(text[i]));
    }
    buffer[count] = 0;
}

void copyWord(char* buffer, std::size_t size, const char* word) {
    copyText(buffer, size, word, std::strlen(word));
}

// Opens a gap of `count` units at `at` and fills it; the caller has checked the room.
void insertText(char* buffer, std::size_t& length, std::size_t at, const char* text, std::size_t count) {
    std::memmove(buffer + at + count, buffer + at, length - at + 1);
    std::memcpy(buffer + at, text, count);
    length += count;
}

// Rewrites an exponent form into the system's own: lower-case marker, no trailing zeros in the
// fraction (JSON keeps one, and gets a fraction digit where there is none), and an exponent of at
// least three digits. Texts without an exponent stay as they are; nothing grows past the buffer.
// The text is std::to_chars's, `length` units long, whose marker is already the lower-case one.
void tidyExponent(char* buffer, std::size_t size, std::size_t length, bool json) {
    const auto* markerAt = static_cast<const char*>(std::memchr(buffer, 'e', length));
    if (markerAt == nullptr) {
        return;
    }
    std::size_t marker = static_cast<std::size_t>(markerAt - buffer);
    const auto* pointAt = static_cast<const char*>(std::memchr(buffer, '.', marker));
    const bool hasPoint = pointAt != nullptr;
    const std::size_t point = hasPoint ? static_cast<std::size_t>(pointAt - buffer) : 0;

    bool removedZeros = false;
    if (hasPoint) {
        std::size_t zerosStart = marker;
        while (zerosStart > point + 1 && buffer[zerosStart - 1] == '0') {
            --zerosStart;
        }
        if (json && zerosStart == point + 1 && zerosStart < marker) {
            ++zerosStart;  // every fraction digit is a zero: JSON keeps one
        }
        if (zerosStart < marker) {
            std::memmove(buffer + zerosStart, buffer + marker, length - marker + 1);
            length -= marker - zerosStart;
            marker = zerosStart;
            removedZeros = true;
        }
    }

    if (!removedZeros && json) {
        if (!hasPoint) {
            if (length + 2 < size) {
                insertText(buffer, length, marker, ".0", 2);
                marker += 2;
            }
        } else if (point + 1 == marker && length + 1 < size) {
            insertText(buffer, length, marker, "0", 1);
            ++marker;
        }
    }

    std::size_t digits = marker + 1;
    if (buffer[digits] == '+' || buffer[digits] == '-') {
        ++digits;
    }
    if (length - digits == 2 && length + 1 < size) {
        insertText(buffer, length, digits, "0", 1);
    }
}

// The powers of ten from 10^0 to 10^15, each exactly a double.
constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
constexpr int kSignificantDigits = 15;

// The two digits of every number below 100, "00" to "99".
constexpr std::array<char, 200> kDigitPairs = [] {
    std::array<char, 200> pairs{};
    for (int n = 0; n < 100; ++n) {
        pairs[2 * n] = static_cast<char>('0' + n / 10);
        pairs[2 * n + 1] = static_cast<char>('0' + n % 10);
    }
    return pairs;
}();

// Writes a number below 100 as two digits, one two-byte move.
void writePair(char* at, std::uint32_t pair) {
    std::memcpy(at, &kDigitPairs[2 * pair], 2);
}

// Writes a number below 10^8 as eight digits, leading zeros included, first to last: the divisors
// are constants, so each split is a multiplication rather than a division.
void writeEightDigits(char* at, std::uint32_t value) {
    const std::uint32_t high = value / 10000;
    const std::uint32_t low = value % 10000;
    writePair(at, high / 100);
    writePair(at + 2, high % 100);
    writePair(at + 4, low / 100);
    writePair(at + 6, low % 100);
}

// Writes a number below 10^15 as fifteen digits, leading zeros included: one digit, three pairs and
// eight digits.
void writeFifteenDigits(char* at, std::uint64_t value) {
    const auto high = static_cast<std::uint32_t>(value / 100000000);  // below 10^7
    const std::uint32_t rest = high % 1000000;
    at[0] = static_cast<char>('0' + high / 1000000);
    writePair(at + 1, rest / 10000);
    writePair(at + 3, rest / 100 % 100);
    writePair(at + 5, rest % 100);
    writeEightDigits(at + 7, static_cast<std::uint32_t>(value % 100000000));
}

// The number of '0' units that end a run of 9 to 16 digits, found eight units at a time: each
// unit XOR '0' is zero exactly for a '0', and on a little-endian machine the last unit of a word
// is its highest byte, so the zero bytes at the top of the word count the zeros at its end.
std::size_t trailingZeroDigits(const char* digits, std::size_t count) {
    if constexpr (std::endian::native != std::endian::little) {
        std::size_t zeros = 0;
        while (zeros < count && digits[count - 1 - zeros] == '0') {
            ++zeros;
        }
        return zeros;
    } else {
        constexpr std::uint64_t kZeroUnits = 0x3030303030303030;
        std::uint64_t tail = 0;
        std::memcpy(&tail, digits + count - 8, 8);
        tail ^= kZeroUnits;
        if (tail != 0) {
            return static_cast<std::size_t>(std::countl_zero(tail)) / 8;
        }
        // The first count - 8 units, moved to the top of the word; the units shifted out are the
        // ones the tail held.
        std::uint64_t head = 0;
        std::memcpy(&head, digits, 8);
        head = (head ^ kZeroUnits) << (8 * (16 - count));
        return head == 0 ? count : 8 + static_cast<std::size_t>(std::countl_zero(head)) / 8;
    }
}

// The %.15g text of a magnitude from 0.1 up to 1e15 that is not whole, when its 15 significant
// digits read back as the value: the digits are the magnitude times the power of ten that puts the
// last of them in the units, rounded. That they are the right ones is checked by dividing them back
// (both exact, one rounding): a decimal of at most 15 digits that rounds to the value lies nearer
// to it than half the step of 15-digit decimals, so it is the rounding that printf makes. Trailing
// zeros go, as %g drops them. False, with nothing written, for a magnitude that needs more digits
// (a third, most values read from binary sources): the general conversion writes those.
bool shortFractionText(double magnitude, bool negative, char (&text)[kDoubleWorkSize], std::size_t& length) {
    int wholeDigits = 0;
    while (wholeDigits < kSignificantDigits && magnitude >= kPowersOfTen[wholeDigits]) {
        ++wholeDigits;
    }
    const int fractionDigits = kSignificantDigits - wholeDigits;
    const double scaled = magnitude * kPowersOfTen[fractionDigits];
    const auto digits = static_cast<std::uint64_t>(scaled + 0.5);
    if (digits >= static_cast<std::uint64_t>(kWholeDigitsLimit) ||
        static_cast<double>(digits) / kPowersOfTen[fractionDigits] != magnitude) {
        return false;
    }
    // All fifteen digits, then the last that is not a zero: the value is not whole, so one of the
    // fraction digits is not.
    char all[32] = {};  // the fixed copies below read past the fifteen digits
    writeFifteenDigits(all, digits);
    const int last = kSignificantDigits - 1 - static_cast<int>(trailingZeroDigits(all, kSignificantDigits));
    // The sign, the whole digits ("0" below 1), the point and the fraction up to its last digit.
    // Both copies move a fixed 16 bytes, which the text has room for; only `length` of it counts.
    length = 0;
    if (negative) {
        text[length++] = '-';
    }
    if (wholeDigits == 0) {
        text[length++] = '0';
    }
    std::memcpy(text + length, all, 16);
    length += static_cast<std::size_t>(wholeDigits);
    text[length++] = '.';
    std::memcpy(text + length, all + wholeDigits, 16);
    length += static_cast<std::size_t>(last + 1 - wholeDigits);
    return true;
}

// The decades that shortScientificText writes: magnitudes from 1e-13 up to below 0.1. Below them
// the power of ten that scales a magnitude to 15 digits is no longer exact in a long double.
constexpr double kShortScientificLowest = 1e-13;
// The buffer size from which the tidy step never cuts or leaves out anything in a text of those
// decades: the longest, "-d.dddddddddddddde-dd", gains a third exponent digit only while one more
// unit and the terminator fit. A smaller buffer takes the general way, cut and tidied there.
constexpr std::size_t kTidyScientificRoom = 23;
constexpr int kShortScientificDecades = 12;
// The doubles nearest to 10^-2 down to 10^-13, by which a magnitude's decimal exponent is found
// (a magnitude between a power of ten and its double is put into the wrong decade, which the count
// of its scaled digits then shows).
constexpr double kDecadeStarts[kShortScientificDecades] = {1e-2, 1e-3, 1e-4, 1e-5,  1e-6,  1e-7,
                                                           1e-8, 1e-9, 1e-10, 1e-11, 1e-12, 1e-13};

// The powers of ten from 10^0 to 10^27, each exact in a long double (5^27 < 2^64).
constexpr std::array<long double, 28> kWidePowersOfTen = [] {
    std::array<long double, 28> powers{};
    long double power = 1.0L;
    for (long double& entry : powers) {
        entry = power;
        power *= 10;
    }
    return powers;
}();

// What std::to_chars writes with the scientific format and 14 fraction digits (printf's %.14e)
// for a magnitude from 1e-13 up to below 0.1, when its 15 digits are sure; answers the text's
// length, or 0 (nothing sure written) for a magnitude that the general conversion must write.
// The digits are the magnitude times the power of ten that puts the 15th of them in the units,
// rounded to the nearest. The long double product of the two (both exact) is off by at most
// 2^-14 below 10^15, so its rounding is printf's unless its fraction lies that near to a half:
// such magnitudes, exact halves (which printf rounds to even) among them, answer 0.
std::size_t shortScientificText(double magnitude, bool negative, char (&text)[kDoubleWorkSize]) {
    if constexpr (std::numeric_limits<long double>::digits < 64) {
        return 0;
    } else {
        constexpr long double kLowest = 1e14L;
        constexpr long double kHighest = 1e15L;
        constexpr long double kNearHalf = 1.0L / 4096;
        int decade = 0;  // the exponent is -2 - decade
        while (decade + 1 < kShortScientificDecades && magnitude < kDecadeStarts[decade]) {
            ++decade;
        }
        const int scale = 16 + decade;  // 14 - exponent
        const long double scaled = static_cast<long double>(magnitude) * kWidePowersOfTen[scale];
        const auto whole = static_cast<std::uint64_t>(scaled);
        const long double fraction = scaled - static_cast<long double>(whole);
        if (fraction > 0.5L - kNearHalf && fraction < 0.5L + kNearHalf) {
            return 0;
        }
        std::uint64_t digits = whole + (fraction > 0.5L ? 1 : 0);
        int exponent = 14 - scale;
        if (digits == static_cast<std::uint64_t>(kHighest)) {
            digits /= 10;  // rounded up into the next decade: 9.99...e-3 becomes 1.00...e-2
            ++exponent;
        }
        // A magnitude between a power of ten and the double nearest to it was guessed into the
        // wrong decade: the general conversion writes it.
        if (digits < static_cast<std::uint64_t>(kLowest) || digits >= static_cast<std::uint64_t>(kHighest)) {
            return 0;
        }
        // d.dddddddddddddde-dd: the first digit, the point, the 14 others (a fixed 16 bytes
        // copied, of which the exponent overwrites the last two), the exponent.
        char all[32] = {};  // the fixed copy below reads past the fifteen digits
        writeFifteenDigits(all, digits);
        std::size_t at = 0;
        if (negative) {
            text[at++] = '-';
        }
        text[at] = all[0];
        text[at + 1] = '.';
        std::memcpy(text + at + 2, all + 1, 16);
        text[at + 16] = 'e';
        text[at + 17] = '-';
        writePair(text + at + 18, static_cast<std::uint32_t>(-exponent));
        return at + 20;
    }
}

// tidyExponent for a text of shortScientificText in a buffer of at least kTidyScientificRoom
// units, where its layout is known: the fraction's trailing zeros go (JSON keeps one where all are)
// and the exponent gets its third digit. Only the end of the text is rewritten, so the units past
// the new terminator keep what the general tidy step leaves there, the old text's tail.
void tidyShortScientific(char* buffer, std::size_t length, bool json) {
    const std::size_t marker = length - 4;  // "e-dd" ends every such text
    const std::size_t point = marker - 15;  // the point, then 14 fraction digits
    std::size_t end = marker - trailingZeroDigits(buffer + point + 1, 14);
    if (json && end == point + 1) {
        ++end;
    }
    const char tens = buffer[length - 2];
    const char units = buffer[length - 1];
    buffer[end] = 'e';
    buffer[end + 1] = '-';
    buffer[end + 2] = '0';
    buffer[end + 3] = tens;
    buffer[end + 4] = units;
    buffer[end + 5] = '\0';
}

// The decimal text of a magnitude with an optional minus sign; returns its length (at most 20).
std::size_t integerText(std::uint64_t magnitude, bool negative, char (&text)[21]) {
    // Written from the end backwards two digits a step (a coordinate or a count takes one or two
    // steps, not a division a digit), then moved to the front.
    char digits[21];
    char* first = digits + sizeof digits;
    while (magnitude >= 100) {
        first -= 2;
        writePair(first, static_cast<std::uint32_t>(magnitude % 100));
        magnitude /= 100;
    }
    if (magnitude >= 10) {
        first -= 2;
        writePair(first, static_cast<std::uint32_t>(magnitude));
    } else {
        *--first = static_cast<char>('0' + magnitude);
    }
    if (negative) {
        *--first = '-';
    }
    const auto length = static_cast<std::size_t>(digits + sizeof digits - first);
    std::memcpy(text, first, length);
    return length;
}

// Writes an integer text cut to size - 1 units with a terminator at size - 1.
template <class Unit>
Unit* writeInteger(std::uint64_t magnitude, bool negative, Unit* buffer, std::size_t size) {
    if (buffer == nullptr || size == 0) {
        return buffer;
    }
    char text[21];
    const std::size_t length = integerText(magnitude, negative, text);
    copyText(buffer, size, text, length);
    buffer[size - 1] = 0;
    return buffer;
}

// The magnitude of a signed value as an unsigned one, the most negative value included.
std::uint64_t magnitudeOf(std::int64_t value) {
    const auto bits = static_cast<std::uint64_t>(value);
    return value < 0 ? 0 - bits : bits;
}

// ---------------------------------------------------------------------------------------------
// Reading: the same algorithms for char and char16_t text

template <class Unit>
bool isDigit(Unit c) {
    return c >= '0' && c <= '9';
}

template <class Unit>
unsigned int digitOf(Unit c) {
    return static_cast<unsigned int>(c - '0');
}

// The value of a hexadecimal digit, or -1.
template <class Unit>
int hexDigitOf(Unit c) {
    if (c >= '0' && c <= '9') {
        return static_cast<int>(c - '0');
    }
    if (c >= 'a' && c <= 'f') {
        return static_cast<int>(c - 'a') + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return static_cast<int>(c - 'A') + 10;
    }
    return -1;
}

template <class Unit>
const Unit* skipSpace(const Unit* p) {
    while (isWhiteSpace(*p)) {
        ++p;
    }
    return p;
}

using kestrel::detail::setEnd;

// The mantissa of a decimal number: its first 18 significant digits as a whole number, and the
// power of ten that scales that number to the value written.
struct Mantissa {
    bool anyDigit = false;
    double fraction = 0.0;
    std::int64_t exponent = 0;
};

// Scans digits with at most one point. Zeros before the first other digit only move the point, so
// that a long run of them does not push the significant digits out of the 18 that count; digits
// after the 18th are read but dropped, not rounded.
template <class Unit>
const Unit* scanMantissa(const Unit* p, Mantissa& mantissa) {
    constexpr int kCountedDigits = 18;
    std::uint64_t digits = 0;
    int counted = 0;
    bool afterPoint = false;
    for (;; ++p) {
        if (*p == '.' && !afterPoint) {
            afterPoint = true;
            continue;
        }
        if (!isDigit(*p)) {
            break;
        }
        mantissa.anyDigit = true;
        const unsigned int digit = digitOf(*p);
        if (counted == 0 && digit == 0) {
            mantissa.exponent -= afterPoint ? 1 : 0;
        } else if (counted < kCountedDigits) {
            digits = digits * 10 + digit;
            ++counted;
            mantissa.exponent -= afterPoint ? 1 : 0;
        } else {
            mantissa.exponent += afterPoint ? 0 : 1;
        }
    }
    // The digits are summed as two 9-digit halves, high x 1e9 + low, in double arithmetic: the
    // rounding of that sum is part of the reader's result.
    const auto high = static_cast<std::uint32_t>(digits / 1000000000);
    const auto low = static_cast<std::uint32_t>(digits % 1000000000);
    mantissa.fraction = 1.0e9 * high + low;
    return p;
}

// Reads "e" or "E", an optional sign and the exponent digits. The marker and the sign are consumed
// even when no digit follows. The value is capped far beyond any exponent a double can use, so an
// absurd exponent cannot overflow and still scales to zero or infinity.
template <class Unit>
const Unit* scanExponent(const Unit* p, std::int64_t& exponent, bool& present) {
    constexpr std::int64_t kCap = 1'000'000'000'000'000;
    exponent = 0;
    present = *p == 'e' || *p == 'E';
    if (!present) {
        return p;
    }
    ++p;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') {
        ++p;
    }
    for (; isDigit(*p); ++p) {
        if (exponent < kCap) {
            exponent = exponent * 10 + digitOf(*p);
        }
    }
    if (negative) {
        exponent = -exponent;
    }
    return p;
}

// Multiplies or divides by 10^|exponent| (at most 10^511), the power built from the table of
// 10^(2^k) in rising k. The result depends on that order of roundings and is kept exactly.
double scale(double fraction, std::int64_t exponent) {
    static constexpr double kPowers[] = {1e1, 1e2, 1e4, 1e8, 1e16, 1e32, 1e64, 1e128};
    constexpr double kTopPower = 1e256;
    if (fraction == 0.0) {
        return fraction;  // never 0 x infinity
    }
    const std::int64_t magnitude = std::min<std::int64_t>(exponent < 0 ? -exponent : exponent, 511);
    double lowPower = 1.0;
    for (int k = 0; k < 8; ++k) {
        if ((magnitude >> k) & 1) {
            lowPower *= kPowers[k];
        }
    }
    const bool top = (magnitude & 256) != 0;
    const double power = top ? lowPower * kTopPower : lowPower;
    if (exponent >= 0) {
        return fraction * power;
    }
    if (std::isinf(power)) {
        // 10^309 and up overflow, but the quotient can still be a small normal or subnormal number.
        return fraction / lowPower / kTopPower;
    }
    return fraction / power;
}

template <class Unit>
double readDouble(const Unit* text, const Unit** end) {
    if (text == nullptr) {
        setEnd(end, static_cast<const Unit*>(nullptr));
        return 0.0;
    }
    const Unit* p = skipSpace(text);
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') {
        ++p;
    }
    Mantissa mantissa;
    p = scanMantissa(p, mantissa);
    if (!mantissa.anyDigit) {
        setEnd(end, text);
        return negative ? -0.0 : 0.0;
    }
    std::int64_t exponent = 0;
    bool hasExponent = false;
    p = scanExponent(p, exponent, hasExponent);
    const double value = scale(mantissa.fraction, mantissa.exponent + exponent);
    setEnd(end, p);
    return negative ? -value : value;
}

template <class Unit>
bool tryReadDouble(const Unit* text, double& value) {
    if (text == nullptr) {
        return false;
    }
    const Unit* p = skipSpace(text);
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') {
        ++p;
    }
    Mantissa mantissa;
    p = scanMantissa(p, mantissa);
    if (!mantissa.anyDigit) {
        return false;
    }
    value = mantissa.fraction;
    std::int64_t exponent = 0;
    bool hasExponent = false;
    p = scanExponent(p, exponent, hasExponent);
    if (hasExponent && exponent == 0) {
        return false;
    }
    const double scaled = scale(mantissa.fraction, mantissa.exponent + exponent);
    p = skipSpace(p);
    value = negative ? -scaled : scaled;
    return *p == 0;
}

template <class Unit>
bool canCoerceDouble(const Unit* text, bool allowLeadingZeros) {
    if (text == nullptr) {
        return false;
    }
    const Unit* p = skipSpace(text);
    if (*p == '-' || *p == '+') {
        ++p;
    }
    const Unit first = *p;
    bool anyDigit = false;
    bool nonZeroWhole = false;  // a whole number whose digits are not all zeros
    for (; isDigit(*p); ++p) {
        anyDigit = true;
        nonZeroWhole = nonZeroWhole || *p != '0';
    }
    if (*p == '.') {
        nonZeroWhole = false;
        for (++p; isDigit(*p); ++p) {
            anyDigit = true;
        }
    }
    if (!anyDigit) {
        return false;
    }
    if (*p == 'e' || *p == 'E') {
        ++p;
        if (*p == '-' || *p == '+') {
            ++p;
        }
        if (!isDigit(*p)) {
            return false;
        }
        while (isDigit(*p)) {
            ++p;
        }
        nonZeroWhole = false;
    }
    p = skipSpace(p);
    if (*p != 0) {
        return false;
    }
    return allowLeadingZeros || first != '0' || !nonZeroWhole;
}

// The one integer reader: the value modulo 2^32 or 2^64, negated there for "-". Unsigned readers
// stop at a "-" without consuming it.
template <class Unsigned, class Unit>
Unsigned readInteger(const Unit* text, const Unit** end, bool isSigned, bool skipTrailingSpace) {
    if (text == nullptr) {
        setEnd(end, static_cast<const Unit*>(nullptr));
        return 0;
    }
    const Unit* p = skipSpace(text);
    bool negative = false;
    if (*p == '-') {
        if (!isSigned) {
            setEnd(end, p);
            return 0;
        }
        negative = true;
        ++p;
    } else if (*p == '+') {
        ++p;
    }
    Unsigned value = 0;
    for (; isDigit(*p); ++p) {
        value = static_cast<Unsigned>(value * 10 + digitOf(*p));
    }
    if (negative) {
        value = static_cast<Unsigned>(0 - value);
    }
    if (skipTrailingSpace) {
        p = skipSpace(p);
    }
    setEnd(end, p);
    return value;
}

template <class Unit>
bool tryReadInteger(const Unit* text, int& value) {
    if (text == nullptr) {
        return false;
    }
    const Unit* p = skipSpace(text);
    value = 0;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') {
        ++p;
    }
    bool anyDigit = false;
    std::uint32_t magnitude = 0;
    for (; isDigit(*p); ++p) {
        anyDigit = true;
        magnitude = magnitude * 10 + digitOf(*p);
    }
    if (*p == '.') {
        for (++p; *p == '0'; ++p) {
        }
    }
    p = skipSpace(p);
    value = static_cast<int>(negative ? 0 - magnitude : magnitude);
    return anyDigit && *p == 0;
}

template <class Unit>
bool canCoerceInteger(const Unit* text, bool allowLeadingZeros) {
    if (text == nullptr) {
        return false;
    }
    const Unit* p = skipSpace(text);
    if (*p == '-' || *p == '+') {
        ++p;
    }
    const Unit first = *p;
    bool anyDigit = false;
    bool nonZeroWhole = false;
    for (; isDigit(*p); ++p) {
        anyDigit = true;
        nonZeroWhole = nonZeroWhole || *p != '0';
    }
    if (*p == '.') {
        for (++p; *p == '0'; ++p) {
        }
        nonZeroWhole = false;
    }
    if (!allowLeadingZeros && first == '0' && nonZeroWhole) {
        return false;
    }
    p = skipSpace(p);
    return anyDigit && *p == 0;
}

template <class Unit>
int readHex(const Unit* text, const Unit** end, int maxDigits) {
    if (text == nullptr) {
        setEnd(end, static_cast<const Unit*>(nullptr));
        return 0;
    }
    const Unit* p = skipSpace(text);
    std::uint32_t value = 0;
    for (int count = 0; count < maxDigits; ++count, ++p) {
        const int digit = hexDigitOf(*p);
        if (digit < 0) {
            break;
        }
        value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    p = skipSpace(p);
    setEnd(end, p);
    return static_cast<int>(value);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The NA number

double naNumber() {
    return std::bit_cast<double>(kNaBits);
}

bool isNA(double value) {
    return (std::bit_cast<std::uint64_t>(value) & ~kSignBit) == kNaBits;
}

// ---------------------------------------------------------------------------------------------
// Writing

char* doubleToString(double value, char* buffer, std::size_t size, FormattingOptions options) {
    if (buffer == nullptr || size == 0) {
        return buffer;
    }
    const bool json = (options & FormatJson) != 0;
    if (value == 0.0) {
        copyWord(buffer, size, "0");
        return buffer;
    }
    if (std::isnan(value)) {
        if (isNA(value)) {
            copyWord(buffer, size, json ? "\"NA\"" : "NA");
        } else {
            copyWord(buffer, size, json ? "\"NaN\"" : "NaN");
        }
        return buffer;
    }
    if (std::isinf(value)) {
        if (value > 0) {
            copyWord(buffer, size, json ? "\"Infinity\"" : "Inf");
        } else {
            copyWord(buffer, size, json ? "\"-Infinity\"" : "-Inf");
        }
        return buffer;
    }
    // A whole number of at most 15 digits is its own %.15g text: no point, no exponent, every digit
    // exact. Records and counters are mostly such numbers, and their digits cost a fraction of the
    // general conversion.
    if (std::fabs(value) < kWholeDigitsLimit && std::trunc(value) == value) {
        char digits[21];
        const std::size_t length = integerText(static_cast<std::uint64_t>(std::fabs(value)), value < 0, digits);
        copyText(buffer, size, digits, length);
        buffer[size - 1] = '\0';
        return buffer;
    }
    if (const double magnitude = std::fabs(value); magnitude >= 0.1 && magnitude < kWholeDigitsLimit) {
        char text[kDoubleWorkSize];
        std::size_t length = 0;
        if (shortFractionText(magnitude, value < 0, text, length)) {
            copyText(buffer, size, text, length);
            buffer[size - 1] = '\0';
            return buffer;
        }
    }
    // 15 significant digits. From 0.1 up, fixed notation while the decimal exponent stays below
    // 15 (printf's %.15g); below 0.1 always exponent notation (%.14e), whose trailing zeros the
    // tidy step removes. std::to_chars with a precision gives printf's text without its cost.
    char work[kDoubleWorkSize];
    const double magnitude = std::fabs(value);
    std::size_t length = 0;
    if (magnitude >= 0.1) {
        length = static_cast<std::size_t>(
            std::to_chars(work, work + sizeof work, value, std::chars_format::general, 15).ptr - work);
    } else {
        if (magnitude >= kShortScientificLowest && size >= kTidyScientificRoom) {
            length = shortScientificText(magnitude, value < 0, work);
            if (length != 0) {
                std::memcpy(buffer, work, length);
                buffer[length] = '\0';
                buffer[size - 1] = '\0';
                tidyShortScientific(buffer, length, json);
                return buffer;
            }
        }
        if (length == 0) {
            length = static_cast<std::size_t>(
                std::to_chars(work, work + sizeof work, value, std::chars_format::scientific, 14).ptr - work);
        }
    }
    // A short buffer takes the cut text and is tidied within its size, as a bounded printf would.
    const std::size_t count = std::min(length, size - 1);
    std::memcpy(buffer, work, count);
    buffer[count] = '\0';
    buffer[size - 1] = '\0';
    tidyExponent(buffer, size, count, json);
    return buffer;
}

char16_t* doubleToString(double value, char16_t* buffer, std::size_t size, FormattingOptions options) {
    if (buffer == nullptr || size == 0) {
        return buffer;
    }
    char narrow[kDoubleWorkSize];
    doubleToString(value, narrow, sizeof narrow, options);
    copyText(buffer, size, narrow, std::strlen(narrow));
    return buffer;
}

void appendDouble(BaseString<char16_t>& text, double value) {
    char narrow[kDoubleWorkSize];
    doubleToString(value, narrow, sizeof narrow, FormatDefault);
    text.append(narrow, static_cast<std::uint32_t>(std::strlen(narrow)));
}

char* Int64ToStr(std::int64_t value, char* buffer, std::size_t size) {
    return writeInteger(magnitudeOf(value), value < 0, buffer, size);
}

char16_t* Int64ToStr(std::int64_t value, char16_t* buffer, std::size_t size) {
    return writeInteger(magnitudeOf(value), value < 0, buffer, size);
}

char* UInt64ToStr(std::uint64_t value, char* buffer, std::size_t size) {
    return writeInteger(value, false, buffer, size);
}

char16_t* UInt64ToStr(std::uint64_t value, char16_t* buffer, std::size_t size) {
    return writeInteger(value, false, buffer, size);
}

void appendInteger(BaseString<char16_t>& text, int value) {
    char digits[21];
    const std::size_t length = integerText(magnitudeOf(value), value < 0, digits);
    text.append(digits, static_cast<std::uint32_t>(length));
}

int calculateSnprintFBufferSize(const char* format, FormatArgs args) {
    return formatLength(format, args);
}

int calculateSnprintFBufferSize(const char16_t* format, FormatArgs args) {
    return formatLength(format, args);
}

double round(double value) {
    if (!std::isfinite(value)) {
        return value;
    }
    const double below = std::floor(value);
    const double above = std::ceil(value);
    return above - value >= value - below ? below : above;
}

std::uint32_t doubleHashCode(double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    std::uint32_t hash = 0;
    for (int byte = 0; byte < 8; ++byte) {
        hash = hash * 31 + static_cast<std::uint32_t>((bits >> (8 * byte)) & 0xFF);
    }
    return hash;
}

// ---------------------------------------------------------------------------------------------
// Reading

double stringToDouble(const char* text, const char** end) {
    return readDouble(text, end);
}

double stringToDouble(const char16_t* text, const char16_t** end) {
    return readDouble(text, end);
}

bool tryStringToDouble(const char* text, double& value) {
    return tryReadDouble(text, value);
}

bool tryStringToDouble(const char16_t* text, double& value) {
    return tryReadDouble(text, value);
}

bool canCoerceToDouble(const char* text, bool allowLeadingZeros) {
    return canCoerceDouble(text, allowLeadingZeros);
}

bool canCoerceToDouble(const char16_t* text, bool allowLeadingZeros) {
    return canCoerceDouble(text, allowLeadingZeros);
}

int stringToInt(const char* text, const char** end) {
    return static_cast<int>(readInteger<std::uint32_t>(text, end, true, true));
}

int stringToInt(const char16_t* text, const char16_t** end) {
    return static_cast<int>(readInteger<std::uint32_t>(text, end, true, true));
}

int stringToInteger(const char* text, const char** end, bool skipTrailingWhiteSpace) {
    return static_cast<int>(readInteger<std::uint32_t>(text, end, true, skipTrailingWhiteSpace));
}

int stringToInteger(const char16_t* text, const char16_t** end, bool skipTrailingWhiteSpace) {
    return static_cast<int>(readInteger<std::uint32_t>(text, end, true, skipTrailingWhiteSpace));
}

std::int64_t stringToInt64(const char* text, const char** end) {
    return static_cast<std::int64_t>(readInteger<std::uint64_t>(text, end, true, true));
}

std::int64_t stringToInt64(const char16_t* text, const char16_t** end) {
    return static_cast<std::int64_t>(readInteger<std::uint64_t>(text, end, true, true));
}

std::int64_t stringToInteger64(const char* text, const char** end, bool skipTrailingWhiteSpace) {
    return static_cast<std::int64_t>(readInteger<std::uint64_t>(text, end, true, skipTrailingWhiteSpace));
}

std::int64_t stringToInteger64(const char16_t* text, const char16_t** end, bool skipTrailingWhiteSpace) {
    return static_cast<std::int64_t>(readInteger<std::uint64_t>(text, end, true, skipTrailingWhiteSpace));
}

unsigned int stringToUInt(const char* text, const char** end) {
    return readInteger<std::uint32_t>(text, end, false, true);
}

unsigned int stringToUInt(const char16_t* text, const char16_t** end) {
    return readInteger<std::uint32_t>(text, end, false, true);
}

std::uint64_t stringToUInt64(const char* text, const char** end) {
    return readInteger<std::uint64_t>(text, end, false, true);
}

std::uint64_t stringToUInt64(const char16_t* text, const char16_t** end) {
    return readInteger<std::uint64_t>(text, end, false, true);
}

std::uint64_t stringToUnsignedInteger64(const char* text, const char** end, bool skipTrailingWhiteSpace) {
    return readInteger<std::uint64_t>(text, end, false, skipTrailingWhiteSpace);
}

std::uint64_t stringToUnsignedInteger64(const char16_t* text, const char16_t** end,
                                        bool skipTrailingWhiteSpace) {
    return readInteger<std::uint64_t>(text, end, false, skipTrailingWhiteSpace);
}

bool tryStringToInteger(const char* text, int& value) {
    return tryReadInteger(text, value);
}

bool tryStringToInteger(const char16_t* text, int& value) {
    return tryReadInteger(text, value);
}

bool canCoerceToInteger(const char* text, bool allowLeadingZeros) {
    return canCoerceInteger(text, allowLeadingZeros);
}

bool canCoerceToInteger(const char16_t* text, bool allowLeadingZeros) {
    return canCoerceInteger(text, allowLeadingZeros);
}

int hexToInteger(const char* text, const char** end) {
    return readHex(text, end, kNarrowHexDigits);
}

int hexToInteger(const char16_t* text, const char16_t** end) {
    return readHex(text, end, kWideHexDigits);
}

int hexToInt(const char* text, const char** end) {
    return hexToInteger(text, end);
}

int hexToInt(const char16_t* text, const char16_t** end) {
    return hexToInteger(text, end);
}

}  // namespace kestrel::util
