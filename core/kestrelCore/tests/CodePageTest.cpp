// Code pages: the name table, handles, conversions to and from UTF-16 and their errors.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "CodePageTable.h"
#include "kestrelCore/CodePage.h"
#include "kestrelCore/Exception.h"

namespace kestrel::util {
namespace {

// Drives the iconv functions with known names, handles and texts, and compares the results with
// fixed bytes, UTF-16 units and errno values. A name or code page becomes a handle, whose high
// half is the source and low half the target; iconv_from_wc and iconv_to_wc then convert, and hex
// makes their bytes readable in a mismatch. Tables of Failure rows go through expectFailures. The
// last tests repeat conversions over kKeptCases, in changing order and from several threads, so
// that state carried from one use to the next would change a result.
std::string hex(const char* bytes, std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        // Four bytes fit the longest piece: a blank, two digits and the terminator. The cast to
        // unsigned char keeps a byte such as 0x80 at 80; a negative char would widen to FFFFFF80.
        char digits[4];
        std::snprintf(digits, sizeof digits, i == 0 ? "%02X" : " %02X", static_cast<unsigned char>(bytes[i]));
        text += digits;
    }
    return text;
}

std::string lowerCase(const char* text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c + 0x20);
        }
    }
    return lower;
}

// ICU reads a lone byte of these as half a unit, so they fail the one-byte test of usability.
bool isWideUnicode(int codePage) {
    return codePage == 1200 || codePage == 1201 || codePage == 12000 || codePage == 12001;
}

// The shift is done on unsigned values because a source above 0x7FFF reaches the sign bit: 65001
// is 0xFDE9 and gives 0xFDE90000, a negative int. Source 932 and target 1252 give 0x03A404E4. The
// target is not masked, so it must fit 16 bits or it would spill into the source half.
int handleOf(int source, int target) {
    return static_cast<int>((static_cast<unsigned int>(source) << 16) | static_cast<unsigned int>(target));
}

// A call that should fail: its result as a signed number, and the errno it should leave.
struct Failure {
    const char* what;
    std::function<std::int64_t()> call;
    int error;
};

template <std::size_t N>
void expectFailures(const Failure (&rows)[N]) {
    for (const Failure& row : rows) {
        SCOPED_TRACE(row.what);
        // Cleared for each row, so an errno left by the row before cannot pass for the one this
        // call should set.
        errno = 0;
        EXPECT_EQ(row.call(), -1);
        EXPECT_EQ(errno, row.error);
    }
}

std::int64_t asResult(std::size_t result) {
    return static_cast<std::int64_t>(result);
}

// Converts into a buffer that is thrown away, for callers that look only at the result and errno.
// wideCount must not exceed 8, the size of units.
std::int64_t toWc(int handle, const char* bytes, int byteCount, int wideCount) {
    char16_t units[8];
    return asResult(iconv_to_wc(handle, bytes, byteCount, units, wideCount));
}

// ---------------------------------------------------------------------------------------------
// The name table

TEST(CodePageNames, EveryNameFindsItsCodePageWhereItCanBeConverted) {
    int names = 0;
    // Starting at 0 with a strict comparison also rules out a code page of 0 and duplicates, not
    // only a wrong order.
    int previous = 0;
    for (const kestrel::detail::CodePageEntry& entry : kestrel::detail::codePageTable()) {
        SCOPED_TRACE(entry.codePage);
        EXPECT_LT(previous, entry.codePage) << "the table is in ascending order";
        previous = entry.codePage;
        // Having a converter is not enough: the four wide Unicode code pages must be refused even
        // when the table names a converter for them.
        const bool usable = entry.converter != nullptr && !isWideUnicode(entry.codePage);
        EXPECT_EQ(iconv_open_codepage(entry.codePage, entry.codePage) != -1, usable)
            << "the converter " << (entry.converter != nullptr ? entry.converter : "(none)");
        for (const char* name : entry.names) {
            if (name == nullptr) {
                continue;
            }
            ++names;
            SCOPED_TRACE(name);
            // An unusable code page hides its names too: they are in the table, yet the lookup
            // reports -1 as for an unknown name.
            EXPECT_EQ(iconv_getCodePage(name), usable ? entry.codePage : -1);
            EXPECT_EQ(iconv_getCodePage(lowerCase(name).c_str()), usable ? entry.codePage : -1);
        }
    }
    // Pins the total, since the loop alone would not notice a name that had dropped out of the
    // table.
    EXPECT_EQ(names, 617);
}

TEST(CodePageNames, LookupIgnoresAsciiCaseAndNothingElse) {
    struct Row {
        const char* name;
        int codePage;
        const char* why;
    };
    // Latin 9 stands beside the Thai rows because 28605 and 874 must not be confused: they place
    // the euro at different bytes, 0xA4 and 0x80. A failed lookup is -1.
    const Row rows[] = {
        {"iso-8859-1", 28591, "lower case of a stored name"},
        {"Shift_JIS", 932, "mixed case"},
        {"utf-8", 65001, "UTF-8"},
        {"windows-874", 874, "the Thai name reads Thai"},
        {"Thai (Windows)", 874, "the Thai description reads Thai"},
        {"CP874", 874, "the Thai alias reads Thai"},
        {"ISO-8859-15", 28605, "Latin 9 keeps its own code page"},
        {"ISO-8859-1 ", -1, "a trailing blank is part of the name"},
        {"no-such-encoding", -1, "an unknown name"},
        {"ASMO_449", -1, "a known name whose code page has no converter"},
        {"UTF-16", -1, "a known name whose code page fails the one-byte test"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        EXPECT_EQ(iconv_getCodePage(row.name), row.codePage) << row.name;
    }
    EXPECT_EQ(iconv_getCodePage(nullptr), -1);
}

// ---------------------------------------------------------------------------------------------
// Handles

TEST(CodePageHandles, OpenPacksTheCodePagesIntoHalves) {
    // The second argument is the source and lands in the high half; the first is the target and
    // lands in the low half. A side given as null leaves its half 0.
    EXPECT_EQ(iconv_open(nullptr, "ISO-8859-1"), handleOf(28591, 0));
    EXPECT_EQ(iconv_open(nullptr, "iso-8859-1"), handleOf(28591, 0));
    EXPECT_EQ(iconv_open("LATIN1", nullptr), handleOf(0, 28591));
    EXPECT_EQ(iconv_open("UTF-8", "LATIN1"), handleOf(28591, 0)) << "only the source counts when both are given";
    EXPECT_EQ(iconv_open(nullptr, "UTF-8"), handleOf(65001, 0)) << "a code page above 0x7FFF in the high half";
    EXPECT_EQ(iconv_open_codepage(1252, 932), handleOf(932, 1252));
}

TEST(CodePageHandles, FailuresGiveMinusOneAndSetErrno) {
    const Failure rows[] = {
        {"an unknown name", [] { return iconv_open(nullptr, "no-such-encoding"); }, EINVAL},
        {"no name at all", [] { return iconv_open(nullptr, nullptr); }, EINVAL},
        {"a name without a converter", [] { return iconv_open("ASMO_449", nullptr); }, EINVAL},
        {"two zero code pages", [] { return iconv_open_codepage(0, 0); }, EINVAL},
        {"a code page without a converter", [] { return iconv_open_codepage(1252, 709); }, EINVAL},
        {"closing a handle with an invalid half", [] { return iconv_close(handleOf(0xFFFF, 1252)); }, EBADF},
    };
    expectFailures(rows);
    // A half of 0 stands for a side that was not asked for, so a one-sided handle still closes
    // without error.
    EXPECT_EQ(iconv_close(handleOf(1252, 0)), 0);
}

TEST(CodePageHandles, IconvItselfAlwaysThrows) {
    try {
        iconv(handleOf(1252, 1252), nullptr, nullptr, nullptr, nullptr);
        // FAIL returns from the test and does not throw, so the handler below cannot swallow it.
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(std::u16string(e.getErrorMessage(0)),
                  u"This function has not been tested.  If you are attempting to use it, please confirm that the "
                  u"behavior is as you expect and remove this Exception.  iconv_from_wc and iconv_to_wc can be "
                  u"used without problem.");
        EXPECT_EQ(std::u16string(e.getErrorMessage(1)), u"iconv::iconv: Quillon exception rethrown");
    }
}

// ---------------------------------------------------------------------------------------------
// Conversions

TEST(CodePageConversion, TextRoundTripsThroughEachCodePage) {
    struct Row {
        const char* what;
        int codePage;
        std::u16string text;
        std::string bytes;
    };
    // A hex escape takes in every hex digit that follows, so the literal is split after \xDF;
    // joined, the e of the text would be read as part of the escape.
    const Row rows[] = {
        {"windows-1252 letters and the euro at 0x80", 1252, u"Gr\u00FC\u00DFe \u20AC", "Gr\xFC\xDF" "e \x80"},
        {"Shift_JIS kanji take two bytes", 932, u"\u65E5\u672C", "\x93\xFA\x96\x7B"},
        {"Shift_JIS half-width katakana take one", 932, u"\uFF71", "\xB1"},
        {"windows-874 reads Thai, not ISO-8859-15 (0xA4 is KHO KHWAI, not the euro)", 874,
         u"\u0E01\u0E02\u0E04\u20AC", "\xA1\xA2\xA4\x80"},
        {"ISO-8859-15 has the euro at 0xA4", 28605, u"\u20AC", "\xA4"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The same code page in both halves lets one handle serve both directions: iconv_from_wc
        // uses the low half, iconv_to_wc the high half.
        const int handle = iconv_open_codepage(row.codePage, row.codePage);
        ASSERT_NE(handle, -1);

        char bytes[16] = {};
        // Starts true so that the check below proves the call wrote false into it.
        bool usedDefault = true;
        const int count = static_cast<int>(row.text.size());
        const std::size_t written = iconv_from_wc(handle, row.text.c_str(), count, bytes, sizeof bytes, &usedDefault);
        // Has to stop the test here: hex, given -1 as a size_t length, would run far past bytes.
        ASSERT_NE(written, static_cast<std::size_t>(-1));
        EXPECT_EQ(hex(bytes, written), hex(row.bytes.data(), row.bytes.size()));
        EXPECT_FALSE(usedDefault);

        char16_t units[16] = {};
        const std::size_t read =
            iconv_to_wc(handle, row.bytes.data(), static_cast<int>(row.bytes.size()), units, 16);
        ASSERT_NE(read, static_cast<std::size_t>(-1));
        EXPECT_EQ(std::u16string(units, read), row.text);
    }
}

TEST(CodePageConversion, CountsFollowTheSizeQueryAndTerminatorRules) {
    const int handle = iconv_open_codepage(1252, 1252);
    char16_t units[8] = {};
    EXPECT_EQ(iconv_to_wc(handle, "abc", 3, nullptr, 0), 3u) << "a wide count of 0 asks for the size";
    EXPECT_EQ(iconv_to_wc(handle, "abc", -1, units, 8), 4u) << "-1 converts the terminator too";
    EXPECT_EQ(units[3], u'\0');

    char bytes[8] = {};
    EXPECT_EQ(iconv_from_wc(handle, u"\u20AC\u20AC", 2, nullptr, 0), 2u) << "a byte count of 0 asks for the size";
    EXPECT_EQ(iconv_from_wc(handle, u"ab", -1, bytes, 8), 3u);
}

TEST(CodePageConversion, CharactersTheCodePageLacksBecomeItsQuestionMark) {
    const int handle = iconv_open("WINDOWS-1252", nullptr);
    char bytes[8] = {};
    bool usedDefault = false;
    const std::size_t written = iconv_from_wc(handle, u"a\u65E5\xD800", 3, bytes, sizeof bytes, &usedDefault);
    EXPECT_EQ(hex(bytes, written), "61 3F 3F") << "a character outside the code page and a lone surrogate";
    EXPECT_TRUE(usedDefault);

    const int ebcdic = iconv_open_codepage(37, 0);
    // The substitute belongs to the target code page: a fixed 0x3F would be a different character
    // in code page 37.
    EXPECT_EQ(iconv_from_wc(ebcdic, u"\u65E5", 1, bytes, sizeof bytes), 1u);
    EXPECT_EQ(hex(bytes, 1), "6F") << "the EBCDIC question mark";

    EXPECT_TRUE(iconv_isCheckDefaultValid(1252));
    EXPECT_FALSE(iconv_isCheckDefaultValid(709)) << "no converter, no report";
}

TEST(CodePageConversion, FailuresGiveMinusOneAndSetErrno) {
    static char16_t units[4];
    static char bytes[4];
    // The handles are packed by hand, without an open call. For E2BIG, two kanji and abc need 5
    // units and get 2, and two kanji need 4 bytes and get 3. The literal is split before abc,
    // which would otherwise be taken as more hex digits of \x7B.
    const Failure rows[] = {
        {"reading with a handle whose high half is 0", [] { return toWc(handleOf(0, 932), "a", 1, 4); }, EBADF},
        {"writing with a handle whose low half is 0",
         [] { return asResult(iconv_from_wc(handleOf(932, 0), u"a", 1, bytes, 4)); }, EBADF},
        {"a Shift_JIS lead byte without its second byte", [] { return toWc(handleOf(932, 0), "\x93", 1, 4); },
         EILSEQ},
        {"a wide buffer too small",
         [] { return toWc(handleOf(932, 0), "\x93\xFA\x96\x7B" "abc", 7, 2); }, E2BIG},
        {"a byte buffer too small",
         [] { return asResult(iconv_from_wc(handleOf(0, 932), u"\u65E5\u672C", 2, bytes, 3)); }, E2BIG},
        {"no bytes", [] { return asResult(iconv_to_wc(handleOf(932, 0), nullptr, 1, units, 4)); }, EINVAL},
        {"a byte count of 0", [] { return toWc(handleOf(932, 0), "a", 0, 4); }, EINVAL},
    };
    expectFailures(rows);
}

// ---------------------------------------------------------------------------------------------
// Converters kept between calls: each thread keeps the last few it opened, reset before each use.

// The conversions of one row of TextRoundTripsThroughEachCodePage, as "bytes|units" or the errno.
std::string convertBothWays(int codePage, const std::u16string& text, const std::string& bytes) {
    const int handle = iconv_open_codepage(codePage, codePage);
    char written[16] = {};
    bool usedDefault = true;
    const std::size_t count =
        iconv_from_wc(handle, text.c_str(), static_cast<int>(text.size()), written, sizeof written, &usedDefault);
    char16_t units[16] = {};
    const std::size_t read = iconv_to_wc(handle, bytes.data(), static_cast<int>(bytes.size()), units, 16);
    // A failure is returned as text, like a result, so worker threads can compare it without using
    // test macros.
    if (count == static_cast<std::size_t>(-1) || read == static_cast<std::size_t>(-1)) {
        return "errno " + std::to_string(errno);
    }
    // A substitution shows in the text too, so a wrong report alone breaks a comparison. On a
    // little-endian machine the euro in 28605 gives A4|AC 20.
    return hex(written, count) + (usedDefault ? " (default)" : "") + "|" +
           hex(reinterpret_cast<const char*>(units), read * 2);
}

struct KeptCase {
    int codePage;
    std::u16string text;
    std::string bytes;
};

// More code pages than a thread keeps converters for, so that converters are replaced in turn.
const KeptCase kKeptCases[] = {
    {1252, u"Gr\u00FC\u00DFe \u20AC", "Gr\xFC\xDF" "e \x80"},
    {932, u"\u65E5\u672C\uFF71", "\x93\xFA\x96\x7B\xB1"},
    {874, u"\u0E01\u20AC", "\xA1\x80"},
    {28605, u"\u20AC", "\xA4"},
    {1251, u"\u0416", "\xC6"},
    {437, u"\u00E9", "\x82"},
};

TEST(CodePageConverters, KeptConvertersGiveTheSameResultsInAnyOrder) {
    std::vector<std::string> first;
    for (const KeptCase& row : kKeptCases) {
        first.push_back(convertBothWays(row.codePage, row.text, row.bytes));
    }
    // Turning round at the ends matters: round 0 finishes with index 5 and round 1 begins with it,
    // while index 0 comes back only after the five others.
    for (int round = 0; round < 3; ++round) {
        for (std::size_t i = 0; i < std::size(kKeptCases); ++i) {
            // Backwards in odd rounds, so that every converter is both found and made again.
            const std::size_t at = round % 2 == 1 ? std::size(kKeptCases) - 1 - i : i;
            const KeptCase& row = kKeptCases[at];
            EXPECT_EQ(convertBothWays(row.codePage, row.text, row.bytes), first[at]) << "code page " << row.codePage;
        }
    }
}

TEST(CodePageConverters, AFailureOrASubstitutionLeavesNothingForTheNextCall) {
    const int shiftJis = iconv_open_codepage(932, 932);
    char16_t units[4] = {};
    errno = 0;
    EXPECT_EQ(iconv_to_wc(shiftJis, "\x93", 1, units, 4), static_cast<std::size_t>(-1));
    EXPECT_EQ(errno, EILSEQ);
    // 0x7B can also be the second byte of a two-byte character, so a remembered 0x93 would join
    // with it; read afresh it is a brace.
    EXPECT_EQ(iconv_to_wc(shiftJis, "\x7B", 1, units, 4), 1u) << "the lead byte left no state behind";
    EXPECT_EQ(units[0], u'{');

    const int latin = iconv_open("WINDOWS-1252", nullptr);
    char bytes[4] = {};
    bool usedDefault = false;
    EXPECT_EQ(iconv_from_wc(latin, u"\u65E5", 1, bytes, sizeof bytes, &usedDefault), 1u);
    EXPECT_TRUE(usedDefault);
    // A separate flag, started at the opposite value, exposes both a call that reports to the
    // earlier flag and one that does not report at all.
    bool usedAgain = true;
    EXPECT_EQ(iconv_from_wc(latin, u"a", 1, bytes, sizeof bytes, &usedAgain), 1u);
    EXPECT_FALSE(usedAgain) << "the report goes to this call's flag, and only this call's substitutions count";
    EXPECT_TRUE(usedDefault) << "the earlier call's flag is left alone";
    EXPECT_EQ(iconv_from_wc(latin, u"\u65E5", 1, bytes, sizeof bytes), 1u) << "no flag asked for";
}

TEST(CodePageConverters, ThreadsConvertSideBySide) {
    std::vector<std::string> expected;
    for (const KeptCase& row : kKeptCases) {
        expected.push_back(convertBothWays(row.codePage, row.text, row.bytes));
    }
    // One slot for each thread, created before the threads start, so no two write the same string
    // and the vector does not move under them.
    std::vector<std::string> wrong(4);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < wrong.size(); ++t) {
        // t is captured by value because the loop changes it while the thread runs; the vectors
        // are shared by reference and outlive the threads, which are joined below.
        threads.emplace_back([t, &expected, &wrong] {
            for (int i = 0; i < 200; ++i) {
                const std::size_t at = (t + static_cast<std::size_t>(i)) % std::size(kKeptCases);
                const KeptCase& row = kKeptCases[at];
                if (convertBothWays(row.codePage, row.text, row.bytes) != expected[at]) {
                    wrong[t] = "code page " + std::to_string(row.codePage);
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (const std::string& w : wrong) {
        EXPECT_EQ(w, "");
    }
}

}  // namespace
}  // namespace kestrel::util
