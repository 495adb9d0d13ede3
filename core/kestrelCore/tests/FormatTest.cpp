// Tests of the type-safe formatter and of the internal UTF helpers.
#include "kestrelCore/Format.h"

#include "Utf.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace kestrel {
namespace {

std::u16string widenAscii(std::string_view text) {
    std::u16string wide;
    for (char c : text) {
        EXPECT_GE(c, 0) << "widenAscii takes ASCII only";
        wide.push_back(static_cast<char16_t>(c));
    }
    return wide;
}

FormatArgs argsOf(const std::vector<FormatArg>& args) { return FormatArgs{args.data(), args.size()}; }

// Measures, then formats into a buffer of exactly the measured size plus a guard unit, and checks
// that both entry points agree. Empty when the format fails (errno tells why).
template <class Unit>
std::optional<std::basic_string<Unit>> formatted(const Unit* format, FormatArgs args) {
    const int length = formatLength(format, args);
    if (length < 0) {
        return std::nullopt;
    }
    const auto size = static_cast<std::size_t>(length);
    std::vector<Unit> buffer(size + 2, Unit('#'));
    EXPECT_EQ(formatBounded(buffer.data(), size + 1, format, args), length);
    EXPECT_EQ(buffer[size], Unit(0)) << "terminator";
    EXPECT_EQ(buffer[size + 1], Unit('#')) << "written past the count";
    return std::basic_string<Unit>(buffer.data(), size);
}

struct Case {
    const char* what;
    const char* format;  // ASCII; widened for the char16_t run
    std::vector<FormatArg> args;
    std::string narrow;                  // expected from the char format
    std::optional<std::u16string> wide = std::nullopt;  // from the char16_t format; widened `narrow` if absent
};

void runBothWidths(const std::vector<Case>& cases) {
    for (const Case& row : cases) {
        SCOPED_TRACE(std::string(row.what) + " | format \"" + row.format + "\"");
        const std::optional<std::string> narrow = formatted(row.format, argsOf(row.args));
        ASSERT_TRUE(narrow.has_value()) << "narrow format failed, errno " << errno;
        EXPECT_EQ(*narrow, row.narrow);

        const std::u16string wideFormat = widenAscii(row.format);
        const std::optional<std::u16string> wide = formatted(wideFormat.c_str(), argsOf(row.args));
        ASSERT_TRUE(wide.has_value()) << "wide format failed, errno " << errno;
        EXPECT_EQ(*wide, row.wide ? *row.wide : widenAscii(row.narrow));
    }
}

const void* pointerOf(std::uintptr_t value) { return reinterpret_cast<const void*>(value); }

TEST(FormatIntegers, FlagsWidthPrecisionAndSizeFollowTheRunTime) {
    const std::int64_t above32 = (std::int64_t{1} << 32) + 5;
    runBothWidths({
        {"plain decimal", "%d %i %u", {42, -42, 42u}, "42 -42 42"},
        {"width right, left and zero padded", "[%5d|%-5d|%05d]", {42, 42, -42}, "[   42|42   |-0042]"},
        {"sign flags only on signed conversions", "[%+d|% d|%+u|% u]", {42, 42, 42u, 42u}, "[+42| 42|42|42]"},
        {"plus wins over space", "%+ d", {7}, "+7"},
        {"precision is a minimum digit count", "[%.3d|%.3d]", {7, -7}, "[007|-007]"},
        {"precision 0 prints no digit for 0", "[%.0d|%5.0d]", {0, 0}, "[|     ]"},
        {"precision turns zero padding off", "[%08.3d]", {7}, "[     007]"},
        {"left wins over zero", "[%-05d]", {42}, "[42   ]"},
        {"star width and precision", "[%*d|%-*d|%.*d]", {5, 42, 4, 1, 3, 7}, "[   42|1   |007]"},
        {"negative star width left-justifies", "[%*d]", {-4, 9}, "[9   ]"},
        {"negative star precision means none", "[%.*d]", {-1, 7}, "[7]"},
        {"hex, octal and their alternate forms", "%x %X %o %#x %#X %#o", {255, 255, 8, 255, 255, 8},
         "ff FF 10 0xff 0XFF 010"},
        {"alternate form of zero has no prefix", "[%#x|%#o|%#.0o]", {0, 0, 0}, "[0|0|0]"},
        {"zero padding goes after the radix prefix", "[%#010x|%#10x]", {255, 255}, "[0x000000ff|      0xff]"},
        {"no modifier is 32 bits", "%d %u %x", {above32, -1, -1}, "5 4294967295 ffffffff"},
        {"l and I32 are 32 bits", "%ld %I32d %lu", {above32, above32, -1L}, "5 5 4294967295"},
        {"64-bit modifiers", "%I64d %lld %Id %zd %jd %td",
         {above32, above32, above32, above32, above32, above32},
         "4294967301 4294967301 4294967301 4294967301 4294967301 4294967301"},
        {"64-bit unsigned and hex", "%I64u %I64x %llX", {-1, -1, std::int64_t{-2}},
         "18446744073709551615 ffffffffffffffff FFFFFFFFFFFFFFFE"},
        {"unsigned argument read as signed", "%d %I64d", {4294967295u, UINT64_MAX}, "-1 -1"},
        {"64-bit extremes", "%I64d %I64d", {INT64_MIN, INT64_MAX},
         "-9223372036854775808 9223372036854775807"},
        {"h is 16 bits, hh is 8 bits", "%hd %hu %hhd %hhu %hx", {65537, -1, 255, -1, 0x12345},
         "1 65535 -1 255 2345"},
        {"characters and bool count as integers", "%d %d %u", {'A', u'B', true}, "65 66 1"},
        {"enum uses its underlying type", "%d", {std::byte{200}}, "200"},
        {"percent sign", "100%% sure", {}, "100% sure"},
        {"pointer is 16 upper-case hex digits", "%p", {pointerOf(0x12FF7C)}, "000000000012FF7C"},
        {"null pointer", "[%p|%20p|%-18p]", {nullptr, nullptr, nullptr},
         "[0000000000000000|    0000000000000000|0000000000000000  ]"},
        {"text pointers print as pointers", "%p", {static_cast<const char*>(nullptr)}, "0000000000000000"},
    });
}

TEST(FormatDoubles, PrintAsTheCLibraryDoesInTheCLocale) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    runBothWidths({
        {"default precision 6", "%f %F", {3.14159, 0.5f}, "3.141590 0.500000"},
        {"precision rounds", "[%.2f|%.0f|%.0f]", {3.14159, 2.5, 3.5}, "[3.14|2|4]"},
        {"width and left", "[%10.3f|%-8.2f]", {3.14159, 3.14159}, "[     3.142|3.14    ]"},
        {"zero padding after the sign", "[%010.2f]", {-3.14159}, "[-000003.14]"},
        {"sign flags", "[%+.1f|% .1f|%+.1f]", {2.0, 2.0, -2.0}, "[+2.0| 2.0|-2.0]"},
        {"exponent forms have two digits at least", "%e %E %.3e", {12345.678, 0.00012, -1.5e-300},
         "1.234568e+04 1.200000E-04 -1.500e-300"},
        {"general form chooses the shorter", "%g %g %g %G", {1e15, 100000.0, 0.0001, 1e-10},
         "1e+15 100000 0.0001 1E-10"},
        {"alternate form keeps the point and zeros", "[%#g|%#.0f|%#.0e]", {1.0, 1.0, 1.0},
         "[1.00000|1.|1.e+00]"},
        {"infinities and nan", "%f %F %e %g %f", {inf, inf, -inf, nan, -inf}, "inf INF -inf nan -inf"},
        {"infinity pads with spaces even with 0", "[%05f|%-6F]", {inf, inf}, "[  inf|INF   ]"},
        {"L is ignored", "%Lf", {1.5}, "1.500000"},
        {"star precision", "%.*f", {3, 1.0}, "1.000"},
        {"long fixed text beyond the stack buffer", "%.600f", {1.0}, "1." + std::string(600, '0')},
    });
}

TEST(FormatText, TextCrossesWidthsAsUtf) {
    const char16_t* nullWide = nullptr;
    const char* nullNarrow = nullptr;
    runBothWidths({
        {"narrow text", "[%hs|%5hs|%-5hs|%.2hs]", {"abc", "ab", "ab", "abc"}, "[abc|   ab|ab   |ab]"},
        {"wide text", "[%ls|%5ls|%-5ls|%.2ls]", {u"abc", u"ab", u"ab", u"abc"}, "[abc|   ab|ab   |ab]"},
        {"%ws and %hS/%lS name the width", "%ws%hS%lS", {u"a", "b", u"c"}, "abc"},
        {"non-ASCII narrow text", "%hs", {"\xC3\xA9"}, "\xC3\xA9", u"\u00E9"},
        {"four-byte UTF-8 becomes a pair", "%hs", {"\xF0\x9D\x84\x9E"}, "\xF0\x9D\x84\x9E", u"\U0001D11E"},
        {"a pair becomes one 4-byte code point", "%ls", {u"\u00E9\U0001D11E"},
         "\xC3\xA9\xF0\x9D\x84\x9E", u"\u00E9\U0001D11E"},
        {"lone and out-of-order surrogates become ?", "[%ls|%ls|%ls]", {u"a\xD800z", u"\xDC00\xD800", u"x\xD800"},
         "[a?z|??|x?]", u"[a\xD800z|\xDC00\xD800|x\xD800]"},
        {"width counts units after conversion", "[%4ls|%4hs]", {u"\u00E9", "\xC3\xA9"},
         "[  \xC3\xA9|  \xC3\xA9]", u"[   \u00E9|   \u00E9]"},
        {"a converted code point is never split by the precision", "[%.2ls|%.5ls]",
         {u"a\U0001D11E", u"a\U0001D11E"}, "[a|a\xF0\x9D\x84\x9E]", u"[a\xD834|a\U0001D11E]"},
        {"a pair is not split when narrow text is widened", "[%.2hs]", {"a\xF0\x9D\x84\x9E"}, "[a\xF0]",
         u"[a]"},
        {"bytes beyond the precision are not read", "[%.1hs]", {"a\xFF"}, "[a]", u"[a]"},
        {"null texts", "[%hs|%ls|%s|%S]", {nullNarrow, nullWide, nullptr, nullptr}, "[(null)|(null)|(null)|(null)]"},
        {"null text takes width and precision", "[%8hs|%.3ls]", {nullNarrow, nullWide}, "[  (null)|(nu]"},
        {"characters", "[%hc%lc|%3hc|%-3lc]", {'a', u'b', 'c', u'd'}, "[ab|  c|d  ]"},
        {"wide character into a narrow format", "%lc", {u'\u00E9'}, "\xC3\xA9", u"\u00E9"},
        {"lone surrogate character", "%lc", {char16_t(0xD800)}, "?", u"\xD800"},
        {"integer as a character unit", "%hc%lc", {65, 0x10042}, "AB"},
        {"character zero is written", "a%hcb", {0}, std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
    });
}

TEST(FormatText, PlainConversionsFollowTheFormatsWidth) {
    runBothWidths({
        {"%s takes the format's own width", "%s", {"ab"}, "ab", u"%!s(mismatch)"},
        {"%s takes the format's own width (wide)", "%s", {u"ab"}, "%!s(mismatch)", u"ab"},
        {"%S takes the other width", "%S", {u"ab"}, "ab", u"%!S(mismatch)"},
        {"%S takes the other width (narrow)", "%S", {"ab"}, "%!S(mismatch)", u"ab"},
        {"%c and %C accept either character type", "%c%C%c%C", {'a', u'b', u'c', 'd'}, "abcd"},
    });
}

TEST(FormatMarkers, MismatchedAndMissingArgumentsPrintMarkers) {
    int local = 0;
    runBothWidths({
        {"number for text", "%ls", {5}, "%!s(mismatch)"},
        {"text for numbers", "%d %x %f", {"x", u"y", "z"}, "%!d(mismatch) %!x(mismatch) %!f(mismatch)"},
        {"integer for a double", "%f", {1}, "%!f(mismatch)"},
        {"double for integers and characters", "%d %c", {1.5, 2.5}, "%!d(mismatch) %!c(mismatch)"},
        {"pointer for a number", "%d %u", {&local, nullptr}, "%!d(mismatch) %!u(mismatch)"},
        {"non-null pointer is not text", "%hs", {&local}, "%!s(mismatch)"},
        {"wrong width of text", "%hs %ls", {u"a", "b"}, "%!s(mismatch) %!s(mismatch)"},
        {"integer for a pointer", "%p", {5}, "%!p(mismatch)"},
        {"formatting goes on after a mismatch", "%d %hs %d", {1, 2, 3}, "1 %!s(mismatch) 3"},
        {"missing arguments", "[%d] [%hs] [%I64x]", {1}, "[1] [%!s(missing)] [%!x(missing)]"},
        {"no arguments at all", "%d", {}, "%!d(missing)"},
        {"extra arguments are ignored", "%d", {1, 2, "x"}, "1"},
        {"bad star argument still takes the conversion's own", "%*d %d", {"w", 1, 2}, "%!d(mismatch) 2"},
        {"missing star argument", "%*.*d", {5}, "%!d(missing)"},
        {"marker ignores width", "[%10d]", {"x"}, "[%!d(mismatch)]"},
    });
}

TEST(FormatFailures, MalformedFormatsFailWithEinval) {
    struct Row {
        const char* what;
        const char* format;
    };
    const Row rows[] = {
        {"unknown conversion", "%k"},
        {"unknown conversion after good output", "ab %d %y"},
        {"percent at the end", "abc%"},
        {"format ends inside a conversion", "%-5"},
        {"%n is never applied", "%n"},
        {"hex floats are not in the dialect", "%a"},
        {"broken I64 modifier", "%I6d"},
        {"width larger than an int", "%99999999999d"},
    };
    const std::vector<FormatArg> args{1, 2, 3};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.what) + " | format \"" + row.format + "\"");
        char narrow[64];
        errno = 0;
        EXPECT_EQ(formatLength(row.format, argsOf(args)), -1);
        EXPECT_EQ(errno, EINVAL);
        errno = 0;
        EXPECT_EQ(formatBounded(narrow, sizeof narrow, row.format, argsOf(args)), -1);
        EXPECT_EQ(errno, EINVAL);

        const std::u16string wideFormat = widenAscii(row.format);
        char16_t wide[64];
        errno = 0;
        EXPECT_EQ(formatLength(wideFormat.c_str(), argsOf(args)), -1);
        EXPECT_EQ(errno, EINVAL);
        errno = 0;
        EXPECT_EQ(formatBounded(wide, 64, wideFormat.c_str(), argsOf(args)), -1);
        EXPECT_EQ(errno, EINVAL);
    }
}

TEST(FormatFailures, InvalidUtf8WidenedIntoAWideFormatFailsWithEilseq) {
    struct Row {
        const char* what;
        const char16_t* format;
        std::vector<FormatArg> args;
    };
    const Row rows[] = {
        {"truncated sequence", u"%hs", {"ok\xC3"}},
        {"bad continuation byte", u"%hs", {"\xC3\x28"}},
        {"overlong form", u"%hs", {"\xC0\xAF"}},
        {"encoded surrogate", u"%hs", {"\xED\xA0\x80"}},
        {"%S is narrow text in a wide format", u"%S", {"\x80"}},
        {"a lone high byte as a narrow character", u"%hc", {'\xE9'}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        char16_t buffer[32];
        errno = 0;
        EXPECT_EQ(formatLength(row.format, argsOf(row.args)), -1);
        EXPECT_EQ(errno, EILSEQ);
        errno = 0;
        EXPECT_EQ(formatBounded(buffer, 32, row.format, argsOf(row.args)), -1);
        EXPECT_EQ(errno, EILSEQ);
    }
    // The narrow format passes the same bytes through untouched.
    EXPECT_EQ(formatted("%hs", formatArgs("\xC3\x28")), std::optional<std::string>("\xC3\x28"));
}

TEST(FormatFailures, NullFormatOrBufferFailsWithEinval) {
    char16_t buffer[8];
    errno = 0;
    EXPECT_EQ(formatLength(static_cast<const char*>(nullptr), formatArgs()), -1);
    EXPECT_EQ(errno, EINVAL);
    errno = 0;
    EXPECT_EQ(formatBounded(buffer, 8, static_cast<const char16_t*>(nullptr), formatArgs()), -1);
    EXPECT_EQ(errno, EINVAL);
    errno = 0;
    EXPECT_EQ(formatBounded(static_cast<char*>(nullptr), 4, "abc", formatArgs()), -1);
    EXPECT_EQ(errno, EINVAL);
    // With a count of 0 there is nothing to write, so no buffer is needed.
    EXPECT_EQ(formatBounded(static_cast<char*>(nullptr), 0, "", formatArgs()), 0);
    EXPECT_EQ(formatBounded(static_cast<char*>(nullptr), 0, "abc", formatArgs()), -1);
}

template <class Unit>
void checkBounded(const char* format, const std::vector<FormatArg>& args, std::size_t count,
                  int expected, const std::string& written) {
    const std::u16string wideFormat = widenAscii(format);
    const Unit* unitFormat;
    if constexpr (std::is_same_v<Unit, char>) {
        unitFormat = format;
    } else {
        unitFormat = wideFormat.c_str();
    }
    std::vector<Unit> buffer(32, Unit('#'));
    EXPECT_EQ(formatBounded(buffer.data(), count, unitFormat, argsOf(args)), expected);
    std::basic_string<Unit> expectedBuffer;
    for (char c : written) {
        expectedBuffer.push_back(static_cast<Unit>(c));
    }
    if (expected >= 0 && static_cast<std::size_t>(expected) < count) {
        expectedBuffer.push_back(Unit(0));
    }
    expectedBuffer.resize(buffer.size(), Unit('#'));  // nothing else is touched
    EXPECT_EQ(std::basic_string<Unit>(buffer.begin(), buffer.end()), expectedBuffer);
}

TEST(FormatBounded, CountLimitedOutputFollowsTheRunTime) {
    struct Row {
        const char* what;
        const char* format;
        std::vector<FormatArg> args;
        std::size_t count;
        int expected;
        std::string written;  // units written before the terminator (if any)
    };
    const Row rows[] = {
        {"room to spare: terminated", "ab%dcd", {1234}, 20, 8, "ab1234cd"},
        {"one unit of room: terminated", "ab%dcd", {1234}, 9, 8, "ab1234cd"},
        {"exact fit: no terminator", "ab%dcd", {1234}, 8, 8, "ab1234cd"},
        {"too long: first count units, cut inside a number", "ab%dcd", {1234}, 4, -1, "ab12"},
        {"too long: cut inside padding", "%-6d|", {42}, 3, -1, "42 "},
        {"count 0 writes nothing", "ab", {}, 0, -1, ""},
        {"empty output with count 0 fits", "", {}, 0, 0, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        checkBounded<char>(row.format, row.args, row.count, row.expected, row.written);
        checkBounded<char16_t>(row.format, row.args, row.count, row.expected, row.written);
    }
}

TEST(FormatLength, WidthIsCountedWithoutBeingWritten) {
    EXPECT_EQ(formatLength("%2000000000d", formatArgs(7)), 2000000000);
    EXPECT_EQ(formatLength(u"%.2000000000d", formatArgs(7)), 2000000000);
    errno = 0;
    EXPECT_EQ(formatLength("%2147483647d%2147483647d", formatArgs(1, 2)), -1);
    EXPECT_EQ(errno, EOVERFLOW);
    errno = 0;
    EXPECT_EQ(formatLength(u"%*d", formatArgs(INT_MIN, 1)), -1) << "width 2^31 does not fit an int";
    EXPECT_EQ(errno, EOVERFLOW);
}

TEST(FormatUtf, Utf16ToUtf8ReplacesUnpairedSurrogates) {
    struct Row {
        const char* what;
        std::u16string input;
        std::string expected;
    };
    const Row rows[] = {
        {"ASCII and two- and three-byte forms", u"a\u00E9\u20AC", "a\xC3\xA9\xE2\x82\xAC"},
        {"a pair is one 4-byte code point", u"\U0001D11E", "\xF0\x9D\x84\x9E"},
        {"highest code point", u"\U0010FFFF", "\xF4\x8F\xBF\xBF"},
        {"lone high surrogate at the end", u"a\xD800", "a?"},
        {"lone high surrogate before a letter", u"\xD800z", "?z"},
        {"lone low surrogate", u"\xDC00", "?"},
        {"out-of-order pair", u"\xDC00\xD800", "??"},
        {"high, then a full pair", u"\xD800\xD834\xDD1E", "?\xF0\x9D\x84\x9E"},
        {"embedded zero is a unit like any other", std::u16string(u"a\0b", 3), std::string("a\0b", 3)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::string out = ">";
        kestrel::detail::appendUtf8(out, row.input.data(), row.input.size());
        EXPECT_EQ(out, ">" + row.expected);
    }
}

TEST(FormatUtf, StrictUtf8DecodingAcceptsBoundariesAndRejectsMalformedInput) {
    struct Accepted {
        const char* what;
        std::string input;
        std::u16string expected;
    };
    const Accepted accepted[] = {
        {"one-byte boundary", "\x7F", u"\u007F"},
        {"two-byte boundaries", "\xC2\x80\xDF\xBF", u"\u0080\u07FF"},
        {"three-byte boundaries", "\xE0\xA0\x80\xEF\xBF\xBF", u"\u0800\uFFFF"},
        {"around the surrogates", "\xED\x9F\xBF\xEE\x80\x80", u"\uD7FF\uE000"},
        {"four-byte boundaries", "\xF0\x90\x80\x80\xF4\x8F\xBF\xBF", u"\U00010000\U0010FFFF"},
    };
    for (const Accepted& row : accepted) {
        SCOPED_TRACE(row.what);
        std::u16string out;
        EXPECT_TRUE(kestrel::detail::appendUtf16(out, row.input.data(), row.input.size()));
        EXPECT_EQ(out, row.expected);
    }

    struct Rejected {
        const char* what;
        std::string input;
    };
    const Rejected rejected[] = {
        {"stray continuation byte", "a\x80"},
        {"lead byte of a 5-byte form", "\xF8\x88\x80\x80\x80"},
        {"byte FF", "\xFF"},
        {"truncated two-byte sequence", "\xC3"},
        {"truncated four-byte sequence", "\xF0\x9D\x84"},
        {"continuation byte that is not 10xxxxxx", "\xC3\x28"},
        {"overlong two-byte form", "\xC0\xAF"},
        {"overlong three-byte form", "\xE0\x80\xAF"},
        {"overlong four-byte form", "\xF0\x80\x80\xAF"},
        {"above U+10FFFF", "\xF4\x90\x80\x80"},
        {"encoded high surrogate", "\xED\xA0\x80"},
        {"encoded low surrogate", "\xED\xBF\xBF"},
    };
    for (const Rejected& row : rejected) {
        SCOPED_TRACE(row.what);
        std::u16string out;
        EXPECT_FALSE(kestrel::detail::appendUtf16(out, row.input.data(), row.input.size()));
    }
}

}  // namespace
}  // namespace kestrel
