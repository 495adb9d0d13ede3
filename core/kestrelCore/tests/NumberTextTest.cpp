// Number and text conversions: the double format, integer texts and the decimal and integer readers.
#include <gtest/gtest.h>

#include "kestrelCoreTestSupport/TestSupport.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "kestrel/BaseString.h"
#include "kestrelCore/NumberText.h"

namespace kestrel::util {
namespace {

using kestrel::test::narrow;
using kestrel::test::widen;

// ASCII test text as UTF-16.
std::u16string widen(const char* text) {
    std::u16string wide;
    for (; *text != 0; ++text) {
        wide += static_cast<char16_t>(static_cast<unsigned char>(*text));
    }
    return wide;
}

// Wide output of the functions under test as narrow text, for readable failures; non-ASCII units
std::uint64_t bitsOf(double value) {
    return std::bit_cast<std::uint64_t>(value);
}

const double kInf = std::numeric_limits<double>::infinity();

// ---------------------------------------------------------------------------------------------
// Writing doubles

struct DoubleTextCase {
    double value;
    FormattingOptions options;
    const char* expected;
    const char* why;
};

const DoubleTextCase kDoubleTexts[] = {
    {0.5, FormatDefault, "0.5", "fixed notation from 0.1 up"},
    {123.456, FormatDefault, "123.456", "trailing zeros of %.15g dropped"},
    {1e14, FormatDefault, "100000000000000", "decimal exponent 14 stays fixed"},
    {999999999999999.0, FormatDefault, "999999999999999", "largest 15-digit whole number stays fixed"},
    {1e15, FormatDefault, "1e+015", "exponent 15 switches to exponent form, widened to three digits"},
    {1e15, FormatJson, "1.0e+015", "JSON gives a bare mantissa a point and a zero"},
    {-1e15, FormatDefault, "-1e+015", "the sign does not disturb the tidy step"},
    {1e20, FormatJson, "1.0e+020", "JSON exponent form"},
    {1.5e300, FormatDefault, "1.5e+300", "three-digit exponent stays"},
    {1.5e300, FormatJson, "1.5e+300", "a fraction digit already there: nothing inserted"},
    {123456789012345678.0, FormatDefault, "1.23456789012346e+017", "rounded to 15 significant digits"},
    {DBL_MAX, FormatDefault, "1.79769313486232e+308", "largest double"},
    {0.1, FormatDefault, "0.1", "0.1 is the last fixed-notation value"},
    {1.0 / 3.0, FormatDefault, "0.333333333333333", "15 significant digits below 1"},
    {0.09, FormatDefault, "9.e-002", "below 0.1 always exponent form; the point stays without digits"},
    {0.05, FormatDefault, "5.e-002", "below 0.1, all fraction zeros removed"},
    {0.05, FormatJson, "5.0e-002", "JSON keeps one fraction zero"},
    {-0.05, FormatDefault, "-5.e-002", "negative below 0.1"},
    {0.0123, FormatDefault, "1.23e-002", "significant fraction digits kept"},
    {0.0123, FormatJson, "1.23e-002", "JSON adds nothing when a fraction digit exists"},
    {1.5e-300, FormatDefault, "1.5e-300", "three-digit negative exponent"},
    {5e-324, FormatDefault, "4.94065645841247e-324", "smallest subnormal"},
    {0.0, FormatDefault, "0", "zero"},
    {-0.0, FormatJson, "0", "negative zero is plain 0, also in JSON"},
    {kInf, FormatDefault, "Inf", "positive infinity"},
    {-kInf, FormatDefault, "-Inf", "negative infinity"},
    {kInf, FormatJson, "\"Infinity\"", "JSON infinity is a quoted word"},
    {-kInf, FormatJson, "\"-Infinity\"", "JSON negative infinity"},
};

TEST(DoubleText, FifteenDigitsAndThreeDigitExponents) {
    for (const auto& row : kDoubleTexts) {
        SCOPED_TRACE(row.why);
        char buffer[32];
        EXPECT_STREQ(doubleToString(row.value, buffer, sizeof buffer, row.options), row.expected);
        char16_t wide[32];
        EXPECT_EQ(narrow(doubleToString(row.value, wide, 32, row.options)), row.expected);
    }
}

TEST(DoubleText, NaNumberIsNaWithEitherSignAndOtherNaNsAreNaN) {
    const double na = naNumber();
    const double negativeNa = std::bit_cast<double>(bitsOf(na) | 0x8000000000000000);
    const double otherNaN = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(bitsOf(na), 0x7FF80000000007A2u);
    EXPECT_TRUE(isNA(na));
    EXPECT_TRUE(isNA(negativeNa));
    EXPECT_FALSE(isNA(otherNaN));
    EXPECT_FALSE(isNA(0.0));

    const struct {
        double value;
        FormattingOptions options;
        const char* expected;
    } rows[] = {
        {na, FormatDefault, "NA"},
        {negativeNa, FormatDefault, "NA"},
        {na, FormatJson, "\"NA\""},
        {negativeNa, FormatJson, "\"NA\""},
        {otherNaN, FormatDefault, "NaN"},
        {otherNaN, FormatJson, "\"NaN\""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.expected);
        char buffer[32];
        EXPECT_STREQ(doubleToString(row.value, buffer, sizeof buffer, row.options), row.expected);
        char16_t wide[32];
        EXPECT_EQ(narrow(doubleToString(row.value, wide, 32, row.options)), row.expected);
    }
}

TEST(DoubleText, SmallBuffersAreCutAndTerminatedWithinTheirSize) {
    char buffer[8];
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_STREQ(doubleToString(123.456, buffer, 4), "123");
    EXPECT_EQ(buffer[4], 'x');

    char16_t wide[8];
    std::fill(std::begin(wide), std::end(wide), u'x');
    EXPECT_EQ(narrow(doubleToString(1e20, wide, 4)), "1e+");
    EXPECT_EQ(wide[4], u'x');
    EXPECT_EQ(doubleToString(1.0, static_cast<char16_t*>(nullptr), 32), nullptr);
}

TEST(DoubleText, AppendDoubleUsesTheDefaultFormat) {
    kestrel::BaseString<char16_t> text;
    text += u'[';
    appendDouble(text, 0.05);
    text += u'|';
    appendDouble(text, naNumber());
    EXPECT_TRUE(text.equals(u"[5.e-002|NA"));
}

// The printf-based writer that doubleToString replaced, kept whole as the reference its text must
// equal byte for byte (cut buffers included).
void referenceInsert(char* buffer, std::size_t& length, std::size_t at, const char* text, std::size_t count) {
    std::memmove(buffer + at + count, buffer + at, length - at + 1);
    std::memcpy(buffer + at, text, count);
    length += count;
}

void referenceTidyExponent(char* buffer, std::size_t size, bool json) {
    std::size_t length = std::strlen(buffer);
    const char* markerAt = std::strpbrk(buffer, "eE");
    if (markerAt == nullptr) {
        return;
    }
    std::size_t marker = static_cast<std::size_t>(markerAt - buffer);
    buffer[marker] = 'e';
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
            ++zerosStart;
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
                referenceInsert(buffer, length, marker, ".0", 2);
                marker += 2;
            }
        } else if (point + 1 == marker && length + 1 < size) {
            referenceInsert(buffer, length, marker, "0", 1);
            ++marker;
        }
    }
    std::size_t digits = marker + 1;
    if (buffer[digits] == '+' || buffer[digits] == '-') {
        ++digits;
    }
    if (length - digits == 2 && length + 1 < size) {
        referenceInsert(buffer, length, digits, "0", 1);
    }
}

void referenceDoubleText(double value, char* buffer, std::size_t size, FormattingOptions options) {
    const bool json = (options & FormatJson) != 0;
    const char* word = nullptr;
    if (value == 0.0) {
        word = "0";
    } else if (std::isnan(value)) {
        word = isNA(value) ? (json ? "\"NA\"" : "NA") : (json ? "\"NaN\"" : "NaN");
    } else if (std::isinf(value)) {
        word = value > 0 ? (json ? "\"Infinity\"" : "Inf") : (json ? "\"-Infinity\"" : "-Inf");
    }
    if (word != nullptr) {
        const std::size_t count = std::min(std::strlen(word), size - 1);
        std::memcpy(buffer, word, count);
        buffer[count] = '\0';
        return;
    }
    std::snprintf(buffer, size, std::fabs(value) >= 0.1 ? "%.15g" : "%.14e", value);
    buffer[size - 1] = '\0';
    referenceTidyExponent(buffer, size, json);
}

// Both writers into buffers of the same junk; every byte of the buffer must match, in both forms.
void expectSameAsReference(double value, std::size_t size) {
    for (const FormattingOptions options : {FormatDefault, FormatJson}) {
        char expected[40];
        char actual[40];
        std::memset(expected, '#', sizeof expected);
        std::memset(actual, '#', sizeof actual);
        referenceDoubleText(value, expected, size, options);
        doubleToString(value, actual, size, options);
        if (std::memcmp(expected, actual, sizeof expected) != 0) {
            ADD_FAILURE() << "bits 0x" << std::hex << bitsOf(value) << std::dec << " size " << size << " json "
                          << options << ": expected \"" << std::string(expected, sizeof expected) << "\" got \""
                          << std::string(actual, sizeof actual) << '"';
            return;
        }
    }
}

// Each value, its next doubles towards zero and away from it, both signs, into every buffer size.
void expectWithNeighboursAtEverySize(std::vector<double> values) {
    const std::size_t listed = values.size();
    for (std::size_t i = 0; i < listed; ++i) {
        values.push_back(std::nextafter(values[i], 0.0));
        values.push_back(std::nextafter(values[i], DBL_MAX));
    }
    for (const double value : values) {
        for (std::size_t size = 1; size <= 32; ++size) {
            expectSameAsReference(value, size);
            expectSameAsReference(-value, size);
        }
    }
}

TEST(DoubleText, EveryTableFormAndEveryBufferSizeMatchThePrintfWriter) {
    for (const auto& row : kDoubleTexts) {
        for (std::size_t size = 1; size <= 32; ++size) {
            expectSameAsReference(row.value, size);
        }
    }
    const double edges[] = {naNumber(), -naNumber(), std::numeric_limits<double>::quiet_NaN(), 0.1,
                            std::nextafter(0.1, 0.0), std::nextafter(0.1, 1.0), 0.099999999999999995,
                            999999999999999.4, 999999999999999.5, 1e15 - 0.5, 9.999999999999995e14,
                            0.09999999999999999, 9.9999999999999995e-3, DBL_MIN, -DBL_MAX, 1e-5, 1e-4};
    for (const double value : edges) {
        for (std::size_t size = 1; size <= 32; ++size) {
            expectSameAsReference(value, size);
        }
    }
}

// The text is made from the shortest digits that read back as the value where that is sure to
// give the same text: few digits, many digits rounded (with a carry into a new digit), digits near
// the halfway point, at every decimal exponent a double has, the smallest normal values and the
// subnormal ones among them.
TEST(DoubleText, ShortAndLongDigitsAtEveryExponentMatchThePrintfWriter) {
    const double mantissas[] = {1.0, 1.5, 9.99, 2.5, 123456789012345.0, 999999999999999.0, 1234567890123456.0,
                                0.30000000000000004, 9.9999999999999982, 1.2345678901234567, 4.4999999999999991};
    for (int exponent = -325; exponent <= 308; ++exponent) {
        for (const double mantissa : mantissas) {
            const double value = mantissa * std::pow(10.0, exponent);
            if (!std::isfinite(value)) {
                continue;
            }
            for (const std::size_t size : {std::size_t{8}, std::size_t{17}, std::size_t{32}}) {
                expectSameAsReference(value, size);
                expectSameAsReference(-value, size);
            }
            expectSameAsReference(std::nextafter(value, 0.0), 32);
        }
    }
    for (const double value : {DBL_MIN, std::nextafter(DBL_MIN, 0.0), std::nextafter(DBL_MIN, 1.0), 5e-324, 1e-310}) {
        expectSameAsReference(value, 32);
    }
}

// Whole numbers take a shorter way to their digits: every digit count on both sides of the 15-digit
// limit, both signs, every buffer size, and the neighbours that are not whole.
TEST(DoubleText, WholeNumbersOfEveryDigitCountMatchThePrintfWriter) {
    std::vector<double> values = {1.0, 2.0, 9.0, 10.0, 42.0, 999999999999999.0, 1e15, 1e15 + 2.0,
                                  9007199254740991.0, 9007199254740992.0, 1e16, 1e17, 1e18, 9.2233720368547758e18,
                                  1.8446744073709552e19, 1e20, 1e22, 1e23, DBL_MAX};
    double power = 1.0;
    for (int digits = 1; digits <= 17; ++digits) {
        values.push_back(power);
        values.push_back(power - 1.0);
        values.push_back(power + 1.0);
        values.push_back(power * 9.87654321);
        values.push_back(std::round(power * 1.23456789012345678));
        power *= 10.0;
    }
    expectWithNeighboursAtEverySize(values);
    std::mt19937_64 random(20261229);
    for (int i = 0; i < 200000; ++i) {
        const auto magnitude = static_cast<double>(random() >> (random() % 64));
        expectSameAsReference((i & 1) != 0 ? -magnitude : magnitude, 32);
        if (HasFailure()) {
            return;
        }
    }
}

// Fractions of up to 15 significant digits from 0.1 up take a shorter way to their digits: every
// count of whole and fraction digits, prices and measures, the decades below 0.1 (which keep the
// general way), the neighbours of each (which need more digits), halves that round either way,
// values next to the powers of ten and the 0.1 and 1e15 limits, both signs, every buffer size.
TEST(DoubleText, FractionsOfUpToFifteenDigitsMatchThePrintfWriter) {
    std::vector<double> values = {0.1, 0.5, 0.25, 0.125, 0.2, 0.3, 0.7, 0.9, 0.999999999999999, 0.99999999999999989,
                                  1.5, 2.5, 9.5, 10.5, 99.99, 123.456, 0.123456789012345, 1.23456789012345,
                                  12345678901234.5, 99999999999999.9, 999999999999999.4, 999999999999999.5,
                                  123456789012345.6, 1.0 / 3.0, 2.0 / 3.0, 0.1 + 0.2, 1e15 - 0.5, 4503599627370495.5};
    for (int whole = 0; whole <= 15; ++whole) {
        for (int fraction = 1; whole + fraction <= 17; ++fraction) {
            // A digit string of whole + fraction digits ending in 7, read as a decimal.
            std::string text;
            for (int i = 0; i < whole; ++i) {
                text += static_cast<char>('1' + i % 9);
            }
            text += whole == 0 ? "0." : ".";
            for (int i = 0; i + 1 < fraction; ++i) {
                text += static_cast<char>('0' + (i * 7) % 10);
            }
            text += '7';
            values.push_back(std::strtod(text.c_str(), nullptr));
        }
    }
    // Below 0.1 the exponent form, written the general way: every decade from 1e-9 to 0.1.
    for (double power = 1e-9; power < 0.2; power *= 10.0) {
        for (const double mantissa : {1.0, 1.5, 9.99, 1.23456789012345, 9.99999999999999, 9.999999999999999,
                                      3.0303030303030303, 1.0000000000000002}) {
            values.push_back(power * mantissa);
        }
    }
    for (int k = 1; k < 2000; k += 7) {
        values.push_back(k / 1000.0);
        values.push_back(k / 100.0 + 0.005);
        values.push_back(1.0 / (1 + k % 97));
    }
    expectWithNeighboursAtEverySize(values);
    std::mt19937_64 random(20261229);
    for (int i = 0; i < 200000; ++i) {
        const int digits = static_cast<int>(random() % 15) + 1;
        const int fraction = static_cast<int>(random() % 16);
        const auto mantissa = static_cast<double>(random() % static_cast<std::uint64_t>(std::pow(10.0, digits)));
        expectSameAsReference(mantissa / std::pow(10.0, fraction), 32);
        expectSameAsReference(mantissa / std::pow(10.0, fraction + digits + 1), 32);
        if (HasFailure()) {
            return;
        }
    }
}

// A million values, a fixed seed: raw bit patterns (subnormals, NaN payloads, infinities and zeros
// among them, also forced), and values of everyday magnitudes, both signs.
TEST(DoubleText, AMillionRandomDoublesMatchThePrintfWriter) {
    std::mt19937_64 random(20261217);
    std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
    std::uniform_int_distribution<int> exponent(-20, 20);
    for (int i = 0; i < 1000000; ++i) {
        const std::uint64_t bits = random();
        double value = 0.0;
        switch (i % 8) {
        case 0:
        case 1:
            value = std::bit_cast<double>(bits);
            break;
        case 2:
            value = std::bit_cast<double>(bits & 0x800FFFFFFFFFFFFF);  // subnormal or zero
            break;
        case 3:
            value = std::bit_cast<double>(bits | 0x7FF0000000000000);  // NaN or infinity
            break;
        case 4:
            value = (bits & 1) != 0 ? -0.0 : (bits & 2) != 0 ? kInf : -kInf;
            break;
        case 5:
            value = std::round(mantissa(random) * 1e6) / 1e3;  // a price or a measurement
            break;
        default:
            value = mantissa(random) * std::pow(10.0, exponent(random));
            break;
        }
        expectSameAsReference(value, 32);
        if (HasFailure()) {
            return;
        }
    }
}

// Below 0.1 down to 1e-13 the 15 digits of the exponent form are the magnitude scaled to 15 digits
// and rounded, where that rounding is sure. Where it is not: the exact halves at each decade,
// which printf rounds to the even neighbour (a * 2^-(k + 1) with a odd is a half at the 15th digit
// for the k that scales its decade), and the magnitudes a step of the last bit away from them.
// The neighbours of each power of ten at that range's ends, and those just past its ends, which
// the general conversion writes, go with them.
TEST(DoubleText, ScaledDigitsBelowATenthAndTheirHalvesMatchThePrintfWriter) {
    std::vector<double> values;
    for (int exponent = -2; exponent >= -13; --exponent) {
        const int scale = 14 - exponent;
        const double lowest = std::pow(10.0, exponent);
        const double step = std::ldexp(1.0, -(scale + 1));
        // The odd multiples of the step in the decade, spread over it.
        const auto first = static_cast<std::int64_t>(std::ceil(lowest / step)) | 1;
        const auto last = static_cast<std::int64_t>(10 * lowest / step);
        const std::int64_t stride = std::max<std::int64_t>(2, ((last - first) / 3000) | 1) & ~std::int64_t{1};
        for (std::int64_t a = first; a < last; a += stride) {
            const double half = static_cast<double>(a) * step;
            values.push_back(half);
            values.push_back(std::nextafter(half, 0.0));
            values.push_back(std::nextafter(half, 1.0));
        }
        values.push_back(lowest);
        values.push_back(std::nextafter(lowest, 0.0));
        values.push_back(std::nextafter(lowest, 1.0));
        values.push_back(10 * lowest - lowest * 5e-15);  // rounds up into the next decade
    }
    values.push_back(std::nextafter(1e-13, 0.0));
    values.push_back(9.99999999999999e-14);
    values.push_back(std::nextafter(0.1, 0.0));
    for (const double value : values) {
        expectSameAsReference(value, 32);
        expectSameAsReference(-value, 32);
        if (HasFailure()) {
            return;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Writing integers

TEST(IntegerText, Int64ToStrCutsToSizeMinusOne) {
    char buffer[32];
    EXPECT_STREQ(Int64ToStr(INT64_MIN, buffer, sizeof buffer), "-9223372036854775808");
    EXPECT_STREQ(Int64ToStr(0, buffer, sizeof buffer), "0");
    EXPECT_STREQ(UInt64ToStr(UINT64_MAX, buffer, sizeof buffer), "18446744073709551615");

    char cut[8];
    std::memset(cut, 'x', sizeof cut);
    EXPECT_STREQ(Int64ToStr(-1234567, cut, 5), "-123");
    EXPECT_EQ(cut[5], 'x');
    EXPECT_STREQ(UInt64ToStr(12345, cut, 5), "1234");
    EXPECT_EQ(Int64ToStr(1, static_cast<char*>(nullptr), 5), nullptr);

    char16_t wide[32];
    EXPECT_EQ(narrow(Int64ToStr(INT64_MIN, wide, 32)), "-9223372036854775808");
    EXPECT_EQ(narrow(UInt64ToStr(UINT64_MAX, wide, 3)), "18");
    EXPECT_EQ(UInt64ToStr(1, static_cast<char16_t*>(nullptr), 5), nullptr);
}

// The digits are written two at a time: every count of digits, each side of a power of ten, and
// the ends of the int and 64-bit ranges give the plain decimal text, narrow and wide.
TEST(IntegerText, EveryLengthOfDigitsGivesThePlainDecimalText) {
    std::vector<std::int64_t> values = {0, 1, -1, 9, -9, 10, -10, 99, 100, 101, -100, 1234, -56789,
                                        INT_MIN, INT_MAX, INT64_MIN, INT64_MAX, INT64_MIN + 1};
    std::int64_t power = 1;
    for (int exponent = 1; exponent <= 18; ++exponent) {
        power *= 10;
        values.insert(values.end(), {power - 1, power, power + 1, -(power - 1), -power});
    }
    for (const std::int64_t value : values) {
        const std::string expected = std::to_string(value);
        char narrowText[24];
        char16_t wideText[24];
        EXPECT_EQ(std::string(Int64ToStr(value, narrowText, sizeof narrowText)), expected);
        EXPECT_EQ(narrow(Int64ToStr(value, wideText, 24)), expected);
        kestrel::BaseString<char16_t> appended;
        if (value >= INT_MIN && value <= INT_MAX) {
            appendInteger(appended, static_cast<int>(value));
            EXPECT_TRUE(appended.equals(widen(expected.c_str()).c_str())) << expected;
        }
    }
    char narrowText[24];
    EXPECT_STREQ(UInt64ToStr(10000000000000000000u, narrowText, sizeof narrowText), "10000000000000000000");
}

TEST(IntegerText, AppendIntegerWritesTheMostNegativeInt) {
    kestrel::BaseString<char16_t> text;
    appendInteger(text, INT_MIN);
    text += u' ';
    appendInteger(text, 0);
    text += u' ';
    appendInteger(text, 42);
    EXPECT_TRUE(text.equals(u"-2147483648 0 42"));
}

TEST(IntegerText, BufferSizeCountsTheFormattedUnits) {
    EXPECT_EQ(calculateSnprintFBufferSize("%d-%ls", kestrel::formatArgs(-1234, u"ab")), 8);
    EXPECT_EQ(calculateSnprintFBufferSize(u"%I64u", kestrel::formatArgs(UINT64_MAX)), 20);
}

// ---------------------------------------------------------------------------------------------
// round, doubleHashCode, the boolean texts

TEST(Rounding, ExactHalvesGoToTheLowerNeighbour) {
    const struct {
        double value;
        double expected;
    } rows[] = {
        {0.5, 0.0}, {1.5, 1.0}, {2.5, 2.0}, {-0.5, -1.0}, {-2.5, -3.0},
        {2.4, 2.0}, {2.6, 3.0}, {-2.6, -3.0}, {7.0, 7.0}, {-kInf, -kInf},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(kestrel::util::round(row.value), row.expected) << "round(" << row.value << ")";
    }
    EXPECT_TRUE(std::isnan(kestrel::util::round(naNumber())));
    EXPECT_TRUE(isNA(kestrel::util::round(naNumber())));
}

TEST(DoubleHash, HashesTheBytesFromLeastSignificant) {
    EXPECT_EQ(doubleHashCode(0.0), 0u);
    EXPECT_EQ(doubleHashCode(-0.0), 0x80u);                 // only the top byte is set
    EXPECT_EQ(doubleHashCode(1.0), 0xF0u * 31 + 0x3Fu);     // 0x3FF0000000000000
    EXPECT_EQ(doubleHashCode(naNumber()), doubleHashCode(std::bit_cast<double>(0x7FF80000000007A2u)));
}

TEST(BooleanTexts, AreTrueAndFalse) {
    EXPECT_EQ(std::u16string(VLT_True), u"true");
    EXPECT_EQ(std::u16string(VLT_False), u"false");
}

// ---------------------------------------------------------------------------------------------
// The decimal reader

struct ReadDoubleCase {
    const char* text;
    double expected;
    std::ptrdiff_t end;  // offset of the first unit not consumed
    const char* why;
};

const ReadDoubleCase kReadDoubles[] = {
    {"  -12.5e3xyz", -12500.0, 9, "white space, sign, fraction and exponent; stops at the x"},
    {"-", -0.0, 0, "a lone minus gives -0.0 with the end at the start"},
    {"  +", 0.0, 0, "no digit: the end goes back before the white space"},
    {"", 0.0, 0, "empty text"},
    {"inf", 0.0, 0, "words are not read"},
    {".5", 0.5, 2, "no integer digits"},
    {"5.", 5.0, 2, "no fraction digits"},
    {".", 0.0, 0, "a point alone is no number"},
    {"1.2.3", 1.2, 3, "only one point"},
    {"1e", 1.0, 2, "the marker is consumed without digits"},
    {"1e+x", 1.0, 3, "so is its sign"},
    {"2E-2", 0.02, 4, "upper-case marker"},
    {"-0", -0.0, 2, "negative zero"},
    {"0e400", 0.0, 5, "a zero stays zero under a huge exponent"},
    {"1e400", kInf, 5, "overflow gives infinity"},
    {"1e-400", 0.0, 6, "underflow gives zero"},
    {"1e99999999999999999999", kInf, 22, "an absurd exponent still gives infinity"},
    {"1e-99999999999999999999", 0.0, 23, "and zero"},
    // Results of the exact algorithm, which differ in the last bit from correct rounding.
    {"1.5467437777444762813", 0x1.8bf76674b43a8p+0, 21, "digits after the 18th are dropped, not rounded"},
    {"501461895223897e-28", 0x1.c3ad3d949cf9ep-45, 19, "the power of ten is built from the 10^(2^k) table"},
    {"8.98846567431158e307", 0x1.0000000000001p+1023, 20, "roundings of the table product"},
    {"1.5e-300", 0x1.01297d23ab682p-996, 8, "small numbers are divided by the table product"},
    {"4.94065645841247e-324", 0x0.0000000000001p-1022, 21, "the smallest subnormal as written reads back"},
    {"2.2250738585072e-308", 0x0.ffffffffffffdp-1022, 20, "a divisor beyond 1e308 is applied in two steps"},
    {"0.0000000000000000000012345", 0x1.751acfa7ed4fap-70, 27, "leading zeros are not significant digits"},
};

TEST(DecimalReader, ReadsTheNumberAndStopsAfterIt) {
    for (const auto& row : kReadDoubles) {
        SCOPED_TRACE(std::string(row.text) + ": " + row.why);
        const char* end = nullptr;
        const double value = stringToDouble(row.text, &end);
        EXPECT_EQ(bitsOf(value), bitsOf(row.expected)) << value << " != " << row.expected;
        EXPECT_EQ(end - row.text, row.end);

        const std::u16string wide = widen(row.text);
        const char16_t* wideEnd = nullptr;
        EXPECT_EQ(bitsOf(stringToDouble(wide.c_str(), &wideEnd)), bitsOf(row.expected));
        EXPECT_EQ(wideEnd - wide.c_str(), row.end);
    }
}

TEST(DecimalReader, NullTextAndWideWhiteSpace) {
    const char* end = "x";
    EXPECT_EQ(stringToDouble(static_cast<const char*>(nullptr), &end), 0.0);
    EXPECT_EQ(end, nullptr);
    EXPECT_EQ(stringToDouble("2.5"), 2.5);  // the end is optional

    const char16_t* text = u"\u3000\u00A0 7.25\u2028";
    const char16_t* wideEnd = nullptr;
    EXPECT_EQ(stringToDouble(text, &wideEnd), 7.25);
    EXPECT_EQ(wideEnd - text, 7);
    EXPECT_EQ(stringToDouble(u"\uFF11", &wideEnd), 0.0);  // a full-width digit is not a digit
    EXPECT_EQ(stringToDouble("\xA0" "1", &end), 0.0);     // nor is 0xA0 narrow white space
}

TEST(DecimalReader, TryStringToDoubleWantsTheWholeText) {
    const struct {
        const char* text;
        bool ok;
        double expected;  // checked when ok
        const char* why;
    } rows[] = {
        {"1e5", true, 1e5, "exponent form"},
        {" -2.5\t", true, -2.5, "white space around the number"},
        {"-3e-2", true, -0.03, "negative exponent"},
        {"0", true, 0.0, "zero"},
        {"1e0", false, 0, "an exponent of value 0 is refused"},
        {"1e+00", false, 0, "also with a sign and zeros"},
        {"1e", false, 0, "an exponent without digits has value 0"},
        {"2.5x", false, 0, "something after the number"},
        {"", false, 0, "empty text"},
        {"-", false, 0, "no digit"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.text) + ": " + row.why);
        double value = 99.0;
        EXPECT_EQ(tryStringToDouble(row.text, value), row.ok);
        double wideValue = 99.0;
        EXPECT_EQ(tryStringToDouble(widen(row.text).c_str(), wideValue), row.ok);
        if (row.ok) {
            EXPECT_EQ(value, row.expected);
            EXPECT_EQ(wideValue, row.expected);
        }
    }
    double value = 99.0;
    EXPECT_FALSE(tryStringToDouble(static_cast<const char*>(nullptr), value));
    EXPECT_FALSE(tryStringToDouble("x", value));
    EXPECT_EQ(value, 99.0);  // no digit: the reference is not written
}

struct CoerceCase {
    const char* text;
    bool strict;   // with allowLeadingZeros false
    bool lenient;  // with allowLeadingZeros true
    const char* why;
};

TEST(DecimalReader, CanCoerceToDoubleRefusesLeadingZerosOnlyOnWholeNumbers) {
    const CoerceCase rows[] = {
        {"0123", false, true, "whole number with a leading zero"},
        {"-0123", false, true, "also after a sign"},
        {"0", true, true, "zero alone"},
        {"00", true, true, "zeros only"},
        {"0.5", true, true, "a point makes it no whole number"},
        {"0123.5", true, true, "fraction after a leading zero"},
        {"0123e2", true, true, "exponent after a leading zero"},
        {".5", true, true, "fraction only"},
        {" 12 ", true, true, "white space around"},
        {"1e+5", true, true, "signed exponent"},
        {"1e", false, false, "exponent without digits"},
        {"12x", false, false, "something after the number"},
        {".", false, false, "no digit"},
        {"", false, false, "empty text"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.text) + ": " + row.why);
        EXPECT_EQ(canCoerceToDouble(row.text, false), row.strict);
        EXPECT_EQ(canCoerceToDouble(row.text, true), row.lenient);
        EXPECT_EQ(canCoerceToDouble(widen(row.text).c_str(), false), row.strict);
    }
    EXPECT_FALSE(canCoerceToDouble(static_cast<const char*>(nullptr), true));
}

// ---------------------------------------------------------------------------------------------
// The integer readers

TEST(IntegerReader, SignedReadersWrapModuloTheirWidth) {
    const struct {
        const char* text;
        std::int64_t expected32;
        std::int64_t expected64;
        std::ptrdiff_t end;
        const char* why;
    } rows[] = {
        {"  42  ", 42, 42, 6, "white space on both sides consumed"},
        {"-17x", -17, -17, 3, "stops at the first non-digit"},
        {"+8", 8, 8, 2, "plus sign"},
        {"2147483648", INT_MIN, 2147483648, 10, "2^31 wraps to -2^31 in 32 bits"},
        {"-2147483648", INT_MIN, -2147483648LL, 11, "the most negative int"},
        {"4294967297", 1, 4294967297LL, 10, "2^32 + 1 wraps to 1"},
        {"9223372036854775808", 0, INT64_MIN, 19, "2^63 wraps to -2^63 in 64 bits"},
        {"18446744073709551617", 1, 1, 20, "2^64 + 1 wraps to 1"},
        {"-", 0, 0, 1, "a lone sign is consumed"},
        {" x", 0, 0, 1, "no digit: the white space stays consumed"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.text) + ": " + row.why);
        const char* end = nullptr;
        EXPECT_EQ(stringToInt(row.text, &end), row.expected32);
        EXPECT_EQ(end - row.text, row.end);
        EXPECT_EQ(stringToInt64(row.text, &end), row.expected64);
        EXPECT_EQ(end - row.text, row.end);

        const std::u16string wide = widen(row.text);
        const char16_t* wideEnd = nullptr;
        EXPECT_EQ(stringToInteger(wide.c_str(), &wideEnd, true), row.expected32);
        EXPECT_EQ(wideEnd - wide.c_str(), row.end);
        EXPECT_EQ(stringToInteger64(wide.c_str(), &wideEnd, true), row.expected64);
        EXPECT_EQ(wideEnd - wide.c_str(), row.end);
    }
}

TEST(IntegerReader, UnsignedReadersStopAtAMinus) {
    const struct {
        const char* text;
        std::uint64_t expected32;
        std::uint64_t expected64;
        std::ptrdiff_t end;
        const char* why;
    } rows[] = {
        {"-5", 0, 0, 0, "a minus stops the reader before it"},
        {"  -5", 0, 0, 2, "after the white space"},
        {"+7 ", 7, 7, 3, "a plus is consumed"},
        {"4294967295", UINT_MAX, 4294967295u, 10, "largest 32-bit value"},
        {"4294967296", 0, 4294967296u, 10, "2^32 wraps in 32 bits"},
        {"18446744073709551615", UINT_MAX, UINT64_MAX, 20, "largest 64-bit value"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.text) + ": " + row.why);
        const char* end = nullptr;
        EXPECT_EQ(stringToUInt(row.text, &end), row.expected32);
        EXPECT_EQ(end - row.text, row.end);
        EXPECT_EQ(stringToUInt64(row.text, &end), row.expected64);
        EXPECT_EQ(end - row.text, row.end);

        const std::u16string wide = widen(row.text);
        const char16_t* wideEnd = nullptr;
        EXPECT_EQ(stringToUnsignedInteger64(wide.c_str(), &wideEnd, true), row.expected64);
        EXPECT_EQ(wideEnd - wide.c_str(), row.end);
    }
}

TEST(IntegerReader, TrailingWhiteSpaceOnlyWhenAsked) {
    const char* text = " 12 \t";
    const char* end = nullptr;
    EXPECT_EQ(stringToInteger(text, &end, false), 12);
    EXPECT_EQ(end - text, 3);
    EXPECT_EQ(stringToInteger64(text, &end, false), 12);
    EXPECT_EQ(end - text, 3);
    EXPECT_EQ(stringToUnsignedInteger64(text, &end, false), 12u);
    EXPECT_EQ(end - text, 3);
    EXPECT_EQ(stringToUnsignedInteger64(text, &end, true), 12u);
    EXPECT_EQ(end - text, 5);

    const char16_t* wide = u"\u2003-3\u3000";
    const char16_t* wideEnd = nullptr;
    EXPECT_EQ(stringToInt(wide, &wideEnd), -3);
    EXPECT_EQ(wideEnd - wide, 4);
    EXPECT_EQ(stringToInt("\xA0" "3", &end), 0);  // 0xA0 is not narrow white space
}

TEST(IntegerReader, NullTextGivesZeroAndANullEnd) {
    const char* end = "x";
    const char16_t* wideEnd = u"x";
    EXPECT_EQ(stringToInt(static_cast<const char*>(nullptr), &end), 0);
    EXPECT_EQ(end, nullptr);
    EXPECT_EQ(stringToUInt64(static_cast<const char16_t*>(nullptr), &wideEnd), 0u);
    EXPECT_EQ(wideEnd, nullptr);
    end = "x";
    EXPECT_EQ(hexToInteger(static_cast<const char*>(nullptr), &end), 0);
    EXPECT_EQ(end, nullptr);
    EXPECT_EQ(stringToInt("5"), 5);  // the end is optional
}

TEST(IntegerReader, TryStringToIntegerAllowsAFractionOfZeros) {
    const struct {
        const char* text;
        bool ok;
        int expected;
        const char* why;
    } rows[] = {
        {"12", true, 12, "plain"},
        {"12.", true, 12, "a bare point"},
        {"12.000", true, 12, "a fraction of zeros"},
        {" -7 ", true, -7, "sign and white space"},
        {"2147483648", true, INT_MIN, "wraps like the readers"},
        {"12.5", false, 12, "a real fraction"},
        {"+", false, 0, "no digit"},
        {".0", false, 0, "no integer digit"},
        {"1 2", false, 1, "two numbers"},
        {"", false, 0, "empty text"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.text) + ": " + row.why);
        int value = 99;
        EXPECT_EQ(tryStringToInteger(row.text, value), row.ok);
        EXPECT_EQ(value, row.expected);
        int wideValue = 99;
        EXPECT_EQ(tryStringToInteger(widen(row.text).c_str(), wideValue), row.ok);
        EXPECT_EQ(wideValue, row.expected);
    }
    int value = 99;
    EXPECT_FALSE(tryStringToInteger(static_cast<const char*>(nullptr), value));
    EXPECT_EQ(value, 99);
}

TEST(IntegerReader, CanCoerceToIntegerRefusesLeadingZerosUnlessAllowed) {
    const CoerceCase rows[] = {
        {"0123", false, true, "leading zero"},
        {"-0123", false, true, "leading zero after a sign"},
        {"0", true, true, "zero alone"},
        {"00", true, true, "zeros only"},
        {"0123.0", true, true, "a fraction of zeros clears the leading-zero rule"},
        {" 7 ", true, true, "white space around"},
        {"12.5", false, false, "a real fraction"},
        {"1e5", false, false, "no exponent for integers"},
        {"+", false, false, "no digit"},
        {"", false, false, "empty text"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.text) + ": " + row.why);
        EXPECT_EQ(canCoerceToInteger(row.text, false), row.strict);
        EXPECT_EQ(canCoerceToInteger(row.text, true), row.lenient);
        EXPECT_EQ(canCoerceToInteger(widen(row.text).c_str(), false), row.strict);
    }
    EXPECT_FALSE(canCoerceToInteger(static_cast<const char16_t*>(nullptr), true));
}

TEST(HexReader, ReadsDigitsWithoutPrefixAndLimitsTheirCount) {
    const struct {
        const char* text;
        int narrowValue;
        std::ptrdiff_t narrowEnd;
        int wideValue;
        std::ptrdiff_t wideEnd;
        const char* why;
    } rows[] = {
        {" ff ", 255, 4, 255, 4, "white space on both sides consumed"},
        {"7FFFFFFF", INT_MAX, 8, INT_MAX, 8, "upper-case digits"},
        {"FFFFFFFF", -1, 8, -1, 8, "the accumulator comes back as an int"},
        {"0x1F", 0, 1, 0, 1, "no prefix handling: stops at the x"},
        {"123456789", 0x23456789, 9, 0x12345678, 8, "nine digits: narrow keeps the last eight, wide stops"},
        {"123456789abcdef01", static_cast<int>(0x9abcdef0), 16, 0x12345678, 8, "narrow reads at most 16"},
        {"g", 0, 0, 0, 0, "no digit"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.text) + ": " + row.why);
        const char* end = nullptr;
        EXPECT_EQ(hexToInteger(row.text, &end), row.narrowValue);
        EXPECT_EQ(end - row.text, row.narrowEnd);
        const std::u16string wide = widen(row.text);
        const char16_t* wideEnd = nullptr;
        EXPECT_EQ(hexToInt(wide.c_str(), &wideEnd), row.wideValue);
        EXPECT_EQ(wideEnd - wide.c_str(), row.wideEnd);
    }
}

}  // namespace
}  // namespace kestrel::util
