// Tests of kestrel::BaseString and the free functions on C texts.
#include "kestrel/BaseString.h"
#include "kestrelCoreTestSupport/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <string_view>
#include <vector>

#include "kestrelCore/Exception.h"
#include "kestrelCore/ExceptionKinds.h"

namespace kestrel {
namespace {

// Serves both as a count meaning "to the end" and as the result meaning "not found".
constexpr std::uint32_t npos = WideString::npos;

// The text up to the terminator, "(null)" for the null string, and a marker when the cached length
// disagrees with the terminator, so that one comparison checks both.
std::u16string show(const WideString& s) {
    // A std::u16string must not be constructed from a null pointer, so the null string is handled
    // before c_str() is used.
    if (s.isNull()) {
        return u"(null)";
    }
    std::u16string text(s.c_str());
    // A string with a stated length past a zero unit gets the marker too, because the constructor
    // above stops at the first zero. Tests of such strings use allUnits instead.
    if (text.size() != s.getLength()) {
        text += u"[length mismatch]";
    }
    return text;
}

std::string show(const NarrowString& s) {
    if (s.isNull()) {
        return "(null)";
    }
    std::string text(s.c_str());
    if (text.size() != s.getLength()) {
        text += "[length mismatch]";
    }
    return text;
}

using test::messageOf;

// ---- Capacity

TEST(BaseStringCapacity, ReserveFollowsTheCapacityRule) {
    // Below 2^20 units the capacity is the smallest power of two that holds the request and its
    // terminator, but at least 16: 100 gives 128. From 2^20 on it is n + 1 rounded down to a
    // multiple of 2^20, plus 2^20: 3000000 gives 2097152 + 1048576 = 3145728.
    struct Row {
        std::uint32_t request;
        std::uint32_t capacity;
        const char* proves;
    };
    const Row rows[] = {
        {1, 16, "the floor of 16 units"},
        {15, 16, "15 units and the terminator fill 16"},
        {16, 32, "the terminator pushes 16 units to the next power"},
        {100, 128, "the next power of two above the request"},
        {1048575, 1048576, "the largest request of the power-of-two range"},
        {1048576, 2097152, "2^20 units start the megaunit steps"},
        {1500000, 2097152, "a request inside a step rounds up to its end"},
        {3000000, 3145728, "(n + 1) rounded down to 2^20, plus 2^20"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.proves);
        WideString s;
        s.reserve(row.request);
        EXPECT_EQ(s.getCapacity(), row.capacity) << "request " << row.request;
        EXPECT_EQ(s.getLength(), 0u);
        // A terminator stands at the requested limit, so a caller may fill that many units through
        // getBuffer and still have an ended text.
        EXPECT_EQ(s.getBuffer()[row.request], u'\0');
    }
}

TEST(BaseStringCapacity, NeverShrinksAndReserveCutsALongerText) {
    // The argument of reserve is a limit on the text as well as a demand for room: a text longer
    // than the request is cut to it, while the buffer keeps its size. Calling reserve with less
    // than the current length therefore loses text.
    WideString s(u"0123456789012345678901234567890123456789");  // 40 units: capacity 64
    ASSERT_EQ(s.getCapacity(), 64u);
    s.reserve(20);
    EXPECT_EQ(s.getCapacity(), 64u);
    EXPECT_EQ(show(s), u"01234567890123456789");
    s.reserve(30);  // growing the limit does not bring the cut text back
    EXPECT_EQ(show(s), u"01234567890123456789");
    s = u"x";
    EXPECT_EQ(s.getCapacity(), 64u);
    // On a string with a buffer a request of 0 empties the text and keeps the capacity; on the
    // null string below it does nothing at all.
    s.reserve(0);
    EXPECT_EQ(show(s), u"");
    EXPECT_EQ(s.getCapacity(), 64u);

    WideString null;
    null.reserve(0);
    EXPECT_TRUE(null.isNull());
}

TEST(BaseStringCapacity, GrowingKeepsTheTextUnlessDiscarded) {
    WideString kept(u"abc");
    kept.reserve(100);
    EXPECT_EQ(kept.getCapacity(), 128u);
    EXPECT_EQ(show(kept), u"abc");

    WideString discarded(u"abc");
    // With true as the second argument the old text is given up, which suits a caller about to
    // overwrite it.
    discarded.reserve(100, true);
    EXPECT_EQ(discarded.getCapacity(), 128u);
    EXPECT_EQ(show(discarded), u"");

    // A caller fills the buffer from outside, then has the length counted again.
    char16_t* buffer = discarded.getBuffer();
    // Writing through the buffer pointer doesn't touch the cached length. resetLength counts up to
    // the terminator, so the terminator has to be written before the call.
    buffer[0] = u'z';
    buffer[1] = u'\0';
    discarded.resetLength();
    EXPECT_EQ(discarded.getLength(), 1u);
}

// The question is about capacity including the terminator: 15 units fit a buffer of 16, 16 units
// don't. A null string needs a buffer even for 0 units.
TEST(BaseStringCapacity, NeedsReserveAsksForTheCapacityOfTheRequest) {
    WideString s(u"abc");  // capacity 16
    EXPECT_FALSE(s.needsReserve(15));
    EXPECT_TRUE(s.needsReserve(16));
    EXPECT_TRUE(WideString().needsReserve(0)) << "no buffer is below the floor of 16";
    EXPECT_TRUE(s.needsReserve(npos));
}

TEST(BaseStringCapacity, RequestsBeyondTheLargestCapacityThrowAndKeepTheText) {
    // The capacity rule overflows 32 bits for these requests. 0xFFEFFFFF plus one is 0xFFF00000,
    // and adding 2^20 gives 2^32, which wraps to 0; for 0xFFFFFFFF the plus one wraps already. The
    // overflow has to be noticed before the old buffer is given up, so the text and its capacity
    // survive.
    for (const std::uint32_t request : {0xFFEFFFFFu, 0xFFFFFFFEu, 0xFFFFFFFFu}) {
        WideString s(u"kept");
        try {
            s.reserve(request);
            ADD_FAILURE() << "no exception for " << request;
        } catch (const MemoryException& e) {
            EXPECT_EQ(messageOf(e), u"No more memory is available: 2147483647 objects of size 2 requested");
        }
        EXPECT_EQ(show(s), u"kept") << request;
        EXPECT_EQ(s.getCapacity(), 16u);
    }
}

TEST(BaseStringCapacity, AppendingUnitByUnitGrowsInPowersOfTwoThenInMegaunitSteps) {
    WideString s;
    std::vector<std::uint32_t> capacities;
    for (std::uint32_t i = 0; i < 2000000; ++i) {
        s += u'x';
        // Records a capacity when it differs from the last one seen, so the list holds the
        // sequence of growth steps and would reveal an extra one.
        if (capacities.empty() || capacities.back() != s.getCapacity()) {
            capacities.push_back(s.getCapacity());
        }
    }
    std::vector<std::uint32_t> expected;
    // Doubling also describes the last step here: the megaunit rule takes over at 2^20 units, and
    // its first result, 2^20 + 2^20, is again a power of two.
    for (std::uint32_t capacity = 16; capacity <= 2097152; capacity *= 2) {
        expected.push_back(capacity);
    }
    EXPECT_EQ(capacities, expected);
    EXPECT_EQ(s.getLength(), 2000000u);
    // Counts the units afresh, to check the cached length against the terminator after two million
    // single appends.
    EXPECT_EQ(textLength(s.c_str()), 2000000u);
}

// ---- Null and empty

TEST(BaseStringNull, NullAndEmptyReadAlikeButStayApart) {
    WideString null;
    EXPECT_TRUE(null.isNull());
    EXPECT_TRUE(null.isEmpty());
    EXPECT_EQ(null.getLength(), 0u);
    EXPECT_EQ(null.c_str(), nullptr);
    EXPECT_EQ(null.getCapacity(), 0u);
    EXPECT_TRUE(null == u"");
    EXPECT_TRUE(null.equals(nullptr));
    EXPECT_TRUE(null.equalsNoCase(u""));

    WideString empty(u"");
    EXPECT_FALSE(empty.isNull());
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_EQ(empty.getCapacity(), 16u);
    EXPECT_TRUE(empty == null);
    EXPECT_TRUE(empty.equals(nullptr));

    EXPECT_TRUE(WideString(null).isNull());
    EXPECT_FALSE(WideString(empty).isNull());
    WideString target(u"text");
    target = null;
    EXPECT_TRUE(target.isNull());
    target = empty;
    EXPECT_EQ(show(target), u"");
    target = static_cast<const char16_t*>(nullptr);
    EXPECT_TRUE(target.isNull());
    target = u"text";
    // A null pointer wins over the count: the target becomes null and the 3 is ignored.
    target.assign(static_cast<const char16_t*>(nullptr), 3);
    EXPECT_TRUE(target.isNull());
}

// A function with no work to do must not allocate, because a buffer would turn null into empty and
// callers can see that difference.
TEST(BaseStringNull, OperationsWithNothingToDoLeaveANullStringNull) {
    WideString s;
    s.remove(0, 5);
    s.trimLeft();
    s.trimRight();
    s.insert(0, u"");
    s.insert(0, nullptr);
    s.append(static_cast<const char16_t*>(nullptr), 3);
    s += WideString();
    EXPECT_EQ(s.replace(u"a", u"b"), 0u);
    // find and findLast disagree on an empty text by their own rules: a start equal to the length,
    // 0 here, finds nothing, while findLast answers with the length.
    EXPECT_EQ(s.find(u""), npos);
    EXPECT_EQ(s.findLast(u""), 0u);
    WideString out;
    s.mid(0, 5, out);
    EXPECT_TRUE(out.isNull());
    EXPECT_TRUE(s.isNull());

    s.vformat(nullptr, formatArgs());
    EXPECT_TRUE(s.isNull());
    s = u"text";
    s.vformat(nullptr, formatArgs());
    EXPECT_TRUE(s.isNull()) << "a null format makes the string null";
}

TEST(BaseStringNull, MovingTakesTheBufferAndLeavesTheSourceNull) {
    WideString source(u"moved");
    // Remembers the address, as comparing contents alone couldn't tell a move from a copy.
    const char16_t* buffer = source.c_str();
    WideString target(std::move(source));
    EXPECT_EQ(target.c_str(), buffer);
    EXPECT_TRUE(source.isNull());  // NOLINT(bugprone-use-after-move): the moved-from state is defined

    WideString other(u"old");
    other = std::move(target);
    EXPECT_EQ(other.c_str(), buffer);
    EXPECT_TRUE(target.isNull());  // NOLINT(bugprone-use-after-move)
}

// ---- Assignment and conversion between widths

TEST(BaseStringAssign, ReusesTheBufferWhileTheTextFits) {
    // 31 units and the terminator fill the 32 exactly. The shorter assignments must keep the
    // address; the last text has 35 units and needs the next capacity, 64.
    WideString s(u"a text of thirty units, give or");
    const char16_t* buffer = s.c_str();
    ASSERT_EQ(s.getCapacity(), 32u);
    s = u"short";
    EXPECT_EQ(s.c_str(), buffer);
    EXPECT_EQ(show(s), u"short");
    const WideString other(u"other");
    s = other;
    EXPECT_EQ(s.c_str(), buffer);
    s = u"a text longer than thirty-two units";
    EXPECT_EQ(s.getCapacity(), 64u);
    EXPECT_EQ(show(s), u"a text longer than thirty-two units");
}

TEST(BaseStringAssign, AssignTakesAtMostNUnits) {
    struct Row {
        const char16_t* text;
        std::uint32_t n;
        const char16_t* expected;
        const char* proves;
    };
    const Row rows[] = {
        {u"abcdef", 3, u"abc", "the text is cut at n"},
        {u"abcdef", npos, u"abcdef", "npos takes the whole text"},
        {u"abc", 10, u"abc", "a shorter text ends the copy and sets the length"},
        {u"abc", 0, u"", "n = 0 gives an empty, non-null string"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.proves);
        WideString s(u"previous");
        s.assign(row.text, row.n);
        EXPECT_EQ(show(s), row.expected);
    }
}

TEST(BaseStringAssign, PartOfItselfCanBeAssigned) {
    WideString s(u"abcdef");
    // The source lies inside the buffer being written. The assignment has to allow for the overlap
    // and must not end or release the old text before it has been read.
    s = s.c_str() + 2;
    EXPECT_EQ(show(s), u"cdef");
    s.assign(s.c_str() + 1, 2);
    EXPECT_EQ(show(s), u"de");
    s.mid(1, 5, s);
    EXPECT_EQ(show(s), u"e");
}

// Plain char may be signed, and widening it directly would then turn 0xE9 into 0xFFE9. Going
// through unsigned gives U+00E9.
TEST(BaseStringAssign, NarrowTextWidensEachByteAsUnsigned) {
    WideString s;
    s = "caf\xE9\xFF";
    EXPECT_EQ(show(s), u"caf\u00E9\u00FF");
    s.assign("abcdef", 2);
    EXPECT_EQ(show(s), u"ab");
    s.append("x\x80", 2);
    EXPECT_EQ(show(s), u"abx\u0080");
}

TEST(BaseStringAssign, WideTextNarrowsToLatin1) {
    NarrowString s;
    s = u"caf\u00E9";
    EXPECT_EQ(show(s), "caf\xE9");
    s.assign(u"\u00FFxyz", 2);
    EXPECT_EQ(show(s), "\xFFx");
}

// The conversion can fail halfway: "ab" comes before the unit that doesn't fit. The check has to
// come before anything is written, so that the old text survives whole.
TEST(BaseStringAssign, AUnitAboveLatin1ThrowsAndLeavesTheStringUnchanged) {
    NarrowString s("before");
    try {
        s = u"ab\u0100cd";
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(messageOf(e), u"Unable to convert character 0x100");
    }
    EXPECT_EQ(show(s), "before");

    try {
        s.assign(u"\uFFFF", 1);
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(messageOf(e), u"Unable to convert character 0xffff");
    }
    s.assign(u"ab\u0100", 2);  // the unit beyond n is never read
    EXPECT_EQ(show(s), "ab");
}

// ---- Comparison and search

TEST(BaseStringCompare, EqualityIsExactAndNoCaseFoldsOnlyAsciiLetters) {
    struct Row {
        const char16_t* a;  // null stands for the null string
        const char16_t* b;
        bool equal;
        bool equalNoCase;
        const char* proves;
    };
    // The folding pairs differ by 0x20, and so do '[' (0x5B) and '{' (0x7B), '@' (0x40) and '`'
    // (0x60), and U+00C4 and U+00E4. Folding by that bit without checking for A to Z would make
    // those rows equal.
    const Row rows[] = {
        {u"abc", u"abc", true, true, "same text"},
        {u"abc", u"ABC", false, true, "ASCII letters fold"},
        {u"abc", u"abcd", false, false, "a prefix is not equal"},
        {nullptr, u"", true, true, "null equals empty"},
        {u"", nullptr, true, true, "empty equals null"},
        {u"\u00C4", u"\u00E4", false, false, "no folding beyond ASCII"},
        {u"[@", u"{`", false, false, "neighbours of A-Z and a-z do not fold"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.proves);
        const WideString a(row.a);
        const WideString b(row.b);
        EXPECT_EQ(a == b, row.equal);
        // Goes through the overload for C texts, which must agree with the one for strings above,
        // also when the pointer is null.
        EXPECT_EQ(a.equals(row.b), row.equal);
        EXPECT_EQ(a == row.b, row.equal);
        EXPECT_EQ(a.equalsNoCase(b), row.equalNoCase);
        EXPECT_EQ(a.equalsNoCase(row.b), row.equalNoCase);
    }
}

// A string whose stated length reaches past a zero unit, as a stream reader leaves it.
WideString withZero(std::u16string_view units) {
    WideString s;
    // The buffer is reserved before getBuffer is called, and the length is stated with setLength
    // instead of being counted, since a count would stop at the first zero.
    s.reserve(static_cast<std::uint32_t>(units.size()), true);
    std::copy(units.begin(), units.end(), s.getBuffer());
    s.setLength(static_cast<std::uint32_t>(units.size()));
    return s;
}

// Takes as many units as the string states, where show would stop at the first zero.
std::u16string allUnits(const WideString& s) { return std::u16string(s.c_str(), s.getLength()); }

TEST(BaseStringZeroUnit, AStatedLengthReachesPastAZeroUnitThroughCopiesAndAppends) {
    using namespace std::string_view_literals;
    // The sv suffix keeps the literal's full length of three units. Passed as a plain pointer, the
    // text would end after "a".
    const WideString text = withZero(u"a\0b"sv);
    EXPECT_EQ(text.getLength(), 3u);
    EXPECT_FALSE(text.isEmpty());
    EXPECT_EQ(allUnits(withZero(u"\0b"sv)), u"\0b"sv) << "a leading zero is not an empty string";
    EXPECT_FALSE(withZero(u"\0b"sv).isEmpty());

    const WideString copied(text);
    EXPECT_EQ(allUnits(copied), u"a\0b"sv) << "copy construction";
    WideString assigned(u"previous text");
    assigned = text;
    EXPECT_EQ(allUnits(assigned), u"a\0b"sv) << "assignment into a buffer that holds more";
    // The source of a move must not be const, and copied is, so a second copy is made to be moved
    // from.
    WideString moved(copied);
    const WideString target(std::move(moved));
    EXPECT_EQ(allUnits(target), u"a\0b"sv) << "move";

    WideString appended(text);
    appended += u'c';
    appended += text;
    EXPECT_EQ(allUnits(appended), u"a\0bca\0b"sv) << "appending to it and appending it";
    WideString grown(text);
    grown.reserve(100);
    EXPECT_EQ(allUnits(grown), u"a\0b"sv) << "growing the buffer keeps every unit";
    WideString part;
    // appended holds seven units, a 0 b c a 0 b with 0 for the zero unit. Five units from index 1
    // therefore both begin and end with a zero.
    appended.mid(1, 5, part);
    EXPECT_EQ(allUnits(part), u"\0bca\0"sv) << "mid";

    // Counting a length that is not known still stops at the first zero.
    WideString recounted(text);
    recounted.resetLength();
    EXPECT_EQ(recounted.getLength(), 1u);
}

TEST(BaseStringZeroUnit, ComparisonsSeeTheUnitsAfterAZero) {
    using namespace std::string_view_literals;
    struct Row {
        std::u16string_view a;
        std::u16string_view b;
        bool equal;
        bool equalNoCase;
        const char* proves;
    };
    const Row rows[] = {
        {u"a\0b"sv, u"a\0b"sv, true, true, "the same units"},
        {u"a\0b"sv, u"a\0c"sv, false, false, "a difference after the zero"},
        {u"a\0b"sv, u"A\0B"sv, false, true, "folding after the zero"},
        {u"a\0b"sv, u"a\0"sv, false, false, "a shorter length"},
        {u"a\0"sv, u"a"sv, false, false, "a trailing zero counts"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.proves);
        const WideString a = withZero(row.a);
        const WideString b = withZero(row.b);
        EXPECT_EQ(a == b, row.equal);
        // Asked in both directions, because a comparison guided by the length of one side alone
        // could give different answers when the lengths differ.
        EXPECT_EQ(b == a, row.equal);
        EXPECT_EQ(a.equalsNoCase(b), row.equalNoCase);
        EXPECT_EQ(b.equalsNoCase(a), row.equalNoCase);
    }
    // A C text ends at its first zero, so it equals no string that holds one.
    EXPECT_FALSE(withZero(u"a\0b"sv).equals(u"a"));
    // Matching up to the first zero would find "a" on both sides. It is the stated length of 3
    // against 1 that makes them unequal.
    EXPECT_FALSE(withZero(u"a\0b"sv) == u"a");
    EXPECT_FALSE(withZero(u"A\0b"sv).equalsNoCase(u"a"));
    EXPECT_TRUE(withZero(u"ab"sv).equals(u"ab"));
}

TEST(BaseStringSearch, FindReturnsTheFirstOccurrenceAtOrAfterStart) {
    const WideString s(u"abcabc");
    struct Row {
        const char16_t* text;
        std::uint32_t start;
        std::uint32_t expected;
        const char* proves;
    };
    // In "abcabc" the last "abc" begins at 3, so a start of 4 misses it although its end lies
    // beyond. An empty text is found at a start inside the string but not at the length, 6.
    const Row rows[] = {
        {u"bc", 0, 1, "first occurrence"},
        {u"bc", 2, 4, "the search starts at start"},
        {u"abc", 4, npos, "an occurrence must begin at or after start"},
        {u"x", 0, npos, "absent"},
        {u"", 3, 3, "an empty text is found at start"},
        {u"", 6, npos, "start at the length finds nothing, not even an empty text"},
        {u"a", npos, npos, "start far beyond the text"},
        {nullptr, 0, npos, "a null text"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.proves);
        EXPECT_EQ(s.find(row.text, row.start), row.expected);
    }
}

TEST(BaseStringSearch, FindLastReturnsTheLastOccurrence) {
    const WideString s(u"abcabc");
    struct Row {
        const char16_t* text;
        std::uint32_t expected;
        const char* proves;
    };
    // Unlike find, findLast accepts an empty text at the very end and returns the length. A null
    // text counts as absent, not as empty.
    const Row rows[] = {
        {u"bc", 4, "last occurrence"},
        {u"abcabc", 0, "the whole text"},
        {u"abcabca", npos, "longer than the string"},
        {u"cb", npos, "absent"},
        {u"", 6, "an empty text gives the length"},
        {nullptr, npos, "a null text"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.proves);
        EXPECT_EQ(s.findLast(row.text), row.expected);
    }
}

// ---- Substrings, removal and insertion

TEST(BaseStringEdit, MidClampsToTheText) {
    const WideString s(u"abcd");
    struct Row {
        std::uint32_t start;
        std::uint32_t count;
        const char16_t* expected;
        const char* proves;
    };
    // 3 + 0xFFFFFFFE wraps to 1 in 32 bits, an end before the start. The count has to be limited
    // by what remains, 4 - 3 = 1, before the two are added.
    const Row rows[] = {
        {1, 2, u"bc", "inside the text"},
        {2, npos, u"cd", "npos runs to the end"},
        {3, 0xFFFFFFFE, u"d", "start + count overflows and is clamped"},
        {4, 1, u"", "start at the length"},
        {5, 3, u"", "start beyond the length"},
        {0, 0, u"", "count 0"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.proves);
        // Holds text at first, so an empty result has to replace "old". The buffer is there
        // already, and the outcome is empty and not null.
        WideString out(u"old");
        s.mid(row.start, row.count, out);
        EXPECT_EQ(show(out), row.expected);
    }
    WideString null;
    s.mid(5, 3, null);
    EXPECT_TRUE(null.isNull()) << "an empty result leaves an out string without buffer null";
}

TEST(BaseStringEdit, RemoveClampsToTheText) {
    struct Row {
        std::uint32_t start;
        std::uint32_t count;
        const char16_t* expected;
        const char* proves;
    };
    // The same wrap to 1 as for mid would make the end fall before the start; here the remainder
    // of the text is removed and "abc" stays.
    const Row rows[] = {
        {1, 2, u"adef", "the tail moves left"},
        {2, npos, u"ab", "npos cuts at start"},
        {3, 0xFFFFFFFE, u"abc", "start + count overflows and cuts at start"},
        {0, 6, u"", "everything"},
        {2, 0, u"abcdef", "count 0"},
        {6, 1, u"abcdef", "start at the length"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.proves);
        WideString s(u"abcdef");
        s.remove(row.start, row.count);
        EXPECT_EQ(show(s), row.expected);
    }
}

TEST(BaseStringEdit, InsertPlacesTheTextAtStart) {
    struct Row {
        const char16_t* text;
        std::uint32_t start;
        const char16_t* insert;
        const char16_t* expected;
        const char* proves;
    };
    // The last row has 14 units and gains three. 17 units and the terminator don't fit into 16, so
    // the text is put together in a new buffer.
    const Row rows[] = {
        {u"abcd", 0, u"XY", u"XYabcd", "at the front"},
        {u"abcd", 2, u"XY", u"abXYcd", "in the middle"},
        {u"abcd", 4, u"XY", u"abcdXY", "at the length: appended"},
        {u"abcd", 5, u"XY", u"abcd", "beyond the length: nothing"},
        {u"abcd", 1, u"", u"abcd", "an empty text: nothing"},
        {u"abcd", 1, nullptr, u"abcd", "a null text: nothing"},
        {u"0123456789abcd", 7, u"XYZ", u"0123456XYZ789abcd", "past the capacity: a new buffer"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.proves);
        WideString s(row.text);
        s.insert(row.start, row.insert);
        EXPECT_EQ(show(s), row.expected);
    }
}

TEST(BaseStringEdit, InsertAndReplaceAcceptTextsFromTheStringItself) {
    WideString s(u"abcd");
    // The inserted text is the tail "cd" that has to move to make room. Shifting it first without
    // allowing for that would insert units already overwritten.
    s.insert(1, s.c_str() + 2);
    EXPECT_EQ(show(s), u"acdbcd");
    // Inserts the whole string into itself: "ac", then "acdbcd", then the rest "dbcd".
    s.insert(2, s.c_str());
    EXPECT_EQ(show(s), u"acacdbcddbcd");

    WideString r(u"abab");
    // Pattern and replacement both point into the string and are ended by its own terminator, so
    // both have to be kept from changing while the result is written.
    EXPECT_EQ(r.replace(r.c_str() + 2, r.c_str() + 1), 2u);  // "ab" by "bab"
    EXPECT_EQ(show(r), u"babbab");
}

// ---- Appending

TEST(BaseStringAppend, AppendsAtTheEndAndGrowsWhenNeeded) {
    WideString s(u"ab");
    s.append(u"cdef", 2);
    EXPECT_EQ(show(s), u"abcd");
    s += u"ef";
    s += u'g';
    s += static_cast<const char16_t*>(nullptr);
    s += WideString(u"hij");
    EXPECT_EQ(show(s), u"abcdefghij");
    s += u"0123456789";
    EXPECT_EQ(show(s), u"abcdefghij0123456789");
    EXPECT_EQ(s.getCapacity(), 32u);

    WideString null;
    // Appending an empty text gives a null string a buffer, while a null pointer, a null string or
    // an empty insert leaves it null.
    null += u"";
    EXPECT_EQ(show(null), u"") << "appending to a null string gives it a buffer";
}

TEST(BaseStringAppend, AStringAppendedToItselfDoubles) {
    WideString s(u"ab");
    // The number of units to append has to be fixed before the string grows; reading up to a
    // terminator that moves along would not end.
    s += s;
    EXPECT_EQ(show(s), u"abab");
    WideString full(u"0123456789abcde");  // 15 units fill the capacity of 16
    full += full;
    EXPECT_EQ(show(full), u"0123456789abcde0123456789abcde");
    EXPECT_EQ(full.getCapacity(), 32u);
    // The source lies in the last five units of the string, and 30 + 5 units exceed the capacity
    // of 32. The old buffer must stay readable until those units have been copied.
    full.append(full.c_str() + 25, 5);
    EXPECT_EQ(show(full), u"0123456789abcde0123456789abcdeabcde");
}

TEST(BaseStringAppend, NumbersAppendTheirDecimalText) {
    struct Row {
        // Lambdas without captures convert to plain function pointers, so each row can pick its
        // own overload of += by the type of its literal.
        void (*append)(WideString&);
        const char16_t* expected;
        const char* proves;
    };
    // INT_MIN can't be negated as an int, since 2147483648 is one more than INT_MAX, so its digits
    // need a wider or unsigned type. The exponent of a double is written with three digits, as in
    // 1e+015.
    const Row rows[] = {
        {[](WideString& s) { s += 0; }, u"n=0", "zero"},
        {[](WideString& s) { s += -42; }, u"n=-42", "a negative int gets a minus"},
        {[](WideString& s) { s += INT_MIN; }, u"n=-2147483648", "the most negative int"},
        {[](WideString& s) { s += INT_MAX; }, u"n=2147483647", "the largest int"},
        {[](WideString& s) { s += 4294967295u; }, u"n=4294967295", "the largest unsigned"},
        {[](WideString& s) { s += 2.5; }, u"n=2.5", "a double"},
        {[](WideString& s) { s += 1e15; }, u"n=1e+015", "a double in exponent form"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.proves);
        WideString s(u"n=");
        row.append(s);
        EXPECT_EQ(show(s), row.expected);
    }
}

// ---- Replacement

TEST(BaseStringReplace, ReplacesEveryOccurrenceWhateverTheCapacity) {
    struct Row {
        const char16_t* text;
        const char16_t* from;
        const char16_t* to;
        bool caseSensitive;
        const char16_t* expected;
        std::uint32_t count;
        const char* proves;
    };
    // Matches are taken from left to right and the search goes on behind each one. Fifteen times
    // "a" with the pattern "aa" gives seven matches and one unit left over, 7 * 3 + 1 = 22 units.
    const Row rows[] = {
        {u"aXa", u"a", u"bb", true, u"bbXbb", 2, "growing"},
        {u"aaaaaaaaaaaaa", u"a", u"bb", true, u"bbbbbbbbbbbbbbbbbbbbbbbbbb", 13, "growing past 16 units"},
        {u"xxabcxxabc", u"abc", u"Y", true, u"xxYxxY", 2, "shrinking"},
        {u"abab", u"ab", u"cd", true, u"cdcd", 2, "same length"},
        {u"a-b-c", u"-", nullptr, true, u"abc", 2, "a null replacement removes"},
        {u"Abcabc", u"a", u"z", false, u"zbczbc", 2, "without case A matches a"},
        {u"Abcabc", u"a", u"z", true, u"Abczbc", 1, "with case it does not"},
        {u"abc", u"x", u"yy", true, u"abc", 0, "absent"},
        {u"abc", u"", u"yy", true, u"abc", 0, "an empty pattern replaces nothing"},
        {u"abc", nullptr, u"yy", true, u"abc", 0, "a null pattern replaces nothing"},
        {u"aaa", u"aa", u"XYZ", true, u"XYZa", 1, "overlapping occurrences: the leftmost wins"},
        {u"aaaaaaaaaaaaaaa", u"aa", u"XYZ", true, u"XYZXYZXYZXYZXYZXYZXYZa", 7,
         "overlapping occurrences past 16 units"},
        {u"aaaaa", u"aa", u"b", true, u"bba", 2, "overlapping occurrences, shrinking"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.proves);
        // Starts with the smallest buffer, as the row texts have at most 15 units; some results
        // outgrow it.
        WideString tight(row.text);
        EXPECT_EQ(tight.replace(row.from, row.to, row.caseSensitive), row.count);
        EXPECT_EQ(show(tight), row.expected);

        WideString roomy(row.text);
        // With room for 200 units the result fits, so the work has to be done in place. For "a" by
        // "bb" in "aXa", plain writing from the left would overwrite the X before it was read.
        roomy.reserve(200);
        const char16_t* buffer = roomy.c_str();
        EXPECT_EQ(roomy.replace(row.from, row.to, row.caseSensitive), row.count);
        EXPECT_EQ(show(roomy), row.expected) << "in place";
        EXPECT_EQ(roomy.c_str(), buffer) << "a result that fits stays in the buffer";
    }
}

TEST(BaseStringReplace, NullAndEmptyStringsReplaceNothing) {
    WideString null;
    EXPECT_EQ(null.replace(u"a", u"b"), 0u);
    EXPECT_TRUE(null.isNull());
    WideString empty(u"");
    EXPECT_EQ(empty.replace(u"a", u"b"), 0u);
    EXPECT_EQ(show(empty), u"");
}

// ---- Trimming

TEST(BaseStringTrim, WideStringsTrimTheUnicodeWhiteSpaceSet) {
    struct Row {
        const char16_t* text;
        const char16_t* left;
        const char16_t* right;
        const char* proves;
    };
    // The expected texts show that each call works on one end and leaves the other alone. A string
    // of nothing but white space ends up empty and keeps its buffer, so it is not null.
    const Row rows[] = {
        {u"  abc  ", u"abc  ", u"  abc", "spaces"},
        {u"\t\n\v\f\rabc\r\n", u"abc\r\n", u"\t\n\v\f\rabc", "the controls 9 to 13"},
        {u"\u3000\u00A0abc\u3000", u"abc\u3000", u"\u3000\u00A0abc", "ideographic and no-break spaces"},
        {u"\u0085\u1680\u180E\u2000\u200A\u2028\u2029\u202F\u205Fx", u"x",
         u"\u0085\u1680\u180E\u2000\u200A\u2028\u2029\u202F\u205Fx", "the rest of the set"},
        {u"\u200Bx\u200B", u"\u200Bx\u200B", u"\u200Bx\u200B", "a zero-width space is not white space"},
        {u"a b", u"a b", u"a b", "inner white space stays"},
        {u"   ", u"", u"", "only white space leaves an empty string"},
        {u"", u"", u"", "empty"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.proves);
        WideString left(row.text);
        left.trimLeft();
        EXPECT_EQ(show(left), row.left);
        EXPECT_FALSE(left.isNull());
        WideString right(row.text);
        right.trimRight();
        EXPECT_EQ(show(right), row.right);
        EXPECT_FALSE(right.isNull());
    }
}

TEST(BaseStringTrim, NarrowStringsTrimOnlyAsciiWhiteSpace) {
    struct Row {
        const char* text;
        const char* left;
        const char* right;
        const char* proves;
    };
    // The literals are split after the escape because a, b and c are hex digits and would
    // otherwise be taken into it. In UTF-8 the byte 0xA0 can be the end of a character, as in C3
    // A0, so trimming it would damage the text.
    const Row rows[] = {
        {" \t\n\v\f\rabc \r\n", "abc \r\n", " \t\n\v\f\rabc", "space and the controls 9 to 13"},
        {"\x85" "abc\x85", "\x85" "abc\x85", "\x85" "abc\x85", "0x85 is a byte, not white space"},
        {"\xA0" "abc\xA0", "\xA0" "abc\xA0", "\xA0" "abc\xA0", "0xA0 neither"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.proves);
        NarrowString left(row.text);
        left.trimLeft();
        EXPECT_EQ(show(left), row.left);
        NarrowString right(row.text);
        right.trimRight();
        EXPECT_EQ(show(right), row.right);
    }
}

// ---- Formatting

TEST(BaseStringFormat, FormatsIntoTheStringAndGrowsAsNeeded) {
    // Starts without a buffer, so format has to create one. The result of 102 units below then
    // needs 128.
    WideString s;
    s.format(u"%d-%ls", 42, u"x");
    EXPECT_EQ(show(s), u"42-x");
    EXPECT_EQ(s.getCapacity(), 16u);

    const std::u16string longText(100, u'y');
    s.format(u"<%ls>", longText.c_str());
    EXPECT_EQ(show(s), u"<" + longText + u">");
    EXPECT_EQ(s.getCapacity(), 128u);

    WideString fresh;
    fresh.format(u"%ls%ls", longText.c_str(), longText.c_str());
    EXPECT_EQ(show(fresh), longText + longText);

    WideString exact(u"");
    // The output fits 16 units only if the terminator is left out, a case in which a formatting
    // call may report that it filled the buffer. It has to lead to a larger buffer and not to a
    // text without an end.
    exact.format(u"%ls", u"0123456789abcdef");  // 16 units leave no room for the terminator in 16
    EXPECT_EQ(show(exact), u"0123456789abcdef");
    EXPECT_EQ(exact.getCapacity(), 32u);

    NarrowString narrow;
    narrow.format("%hs=%u", "n", 7u);
    EXPECT_EQ(show(narrow), "n=7");

    WideString empty;
    empty.format(u"");
    EXPECT_EQ(show(empty), u"");
    EXPECT_FALSE(empty.isNull());
}

TEST(BaseStringFormat, ArgumentsMayComeFromTheStringItself) {
    WideString s(u"abc");
    // The result has 5 * 3 + 4 = 19 units, too many for the 16 there are. The arguments point into
    // the old buffer, which may be neither overwritten nor released before formatting is done.
    s.format(u"%ls-%ls-%ls-%ls-%ls", s.c_str(), s.c_str(), s.c_str(), s.c_str(), s.c_str());
    EXPECT_EQ(show(s), u"abc-abc-abc-abc-abc");
}

TEST(BaseStringFormat, AFormatThatCannotBeAppliedThrowsAndLeavesTheStringEmpty) {
    WideString s(u"ab");
    try {
        // The ten digits come before the conversion that can't be applied, so a part of the output
        // may exist by the time the error is found. The string is then emptied; its old text "ab"
        // is not restored.
        s.format(u"0123456789%y", 1);
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(messageOf(e), u"Unable to format: 0123456789%y (Invalid argument)");
    }
    EXPECT_EQ(show(s), u"") << "the text written before the failure is not left behind";
    NarrowString null;
    try {
        null.format("%y", 1);
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(messageOf(e), u"Unable to format: %y (Invalid argument)");
    }
}

// ---- Free functions on C texts

TEST(CText, TextLengthCountsUnitsBeforeTheTerminator) {
    EXPECT_EQ(textLength(static_cast<const char16_t*>(nullptr)), 0u);
    EXPECT_EQ(textLength(u""), 0u);
    EXPECT_EQ(textLength(u"a\u00E9\uFFFF"), 3u);
    EXPECT_EQ(textLength("ab\xFF"), 3u);
}

TEST(CText, CompareNoCaseOrdersAfterFoldingAndPutsNullFirst) {
    struct Row {
        const char16_t* a;
        const char16_t* b;
        int sign;
        const char* proves;
    };
    // Fold to lower case, not upper: '_' is 0x5F, below 'a' (0x61) but above 'A' (0x41), so the
    // other direction would reverse that row. Null orders before empty, although a null and an
    // empty WideString are equal.
    const Row rows[] = {
        {u"abc", u"ABD", -1, "folded c < d"},
        {u"ABC", u"abc", 0, "equal after folding"},
        {u"abc", u"ab", 1, "a longer text orders after its prefix"},
        {u"\u00C4", u"\u00E4", -1, "U+00C4 is not folded"},
        {u"_", u"a", -1, "folding goes to lower case: '_' (0x5F) orders before 'a'"},
        {nullptr, u"", -1, "null before empty"},
        {u"", nullptr, 1, "empty after null"},
        {nullptr, nullptr, 0, "two nulls"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.proves);
        const int result = compareNoCase(row.a, row.b);
        // Reduces the result to its sign, since the amount depends on the units that differ.
        EXPECT_EQ((result > 0) - (result < 0), row.sign) << result;
    }
    EXPECT_EQ(compareNoCase(u"a", u"c"), -2) << "the difference of the units";
    EXPECT_EQ(compareNoCase<char16_t>(nullptr, u"x"), -1);
    // Bytes are compared as unsigned: 0xE9 as a signed char would be -23 and would order before
    // 'a'.
    EXPECT_GT(compareNoCase("\xE9", "a"), 0) << "bytes from 0x80 order after ASCII";
}

// These two return bool with true for equal, while compareNoCase without a count returns an order
// in which 0 means equal. Mixing them up compiles and reverses the meaning.
TEST(CText, CompareAndCompareNoCaseWithCountApplyTheNullRule) {
    EXPECT_TRUE(compare(u"abc", u"abc"));
    EXPECT_FALSE(compare(u"abc", u"ABC"));
    EXPECT_FALSE(compare(u"abc", u"abcd"));
    // The unit type is given explicitly because it can't be deduced from nullptr.
    EXPECT_TRUE(compare<char16_t>(nullptr, nullptr));
    EXPECT_FALSE(compare<char16_t>(u"", nullptr));
    EXPECT_FALSE(compare<char16_t>(nullptr, u""));

    struct Row {
        const char16_t* a;
        const char16_t* b;
        std::uint32_t n;
        bool equal;
        const char* proves;
    };
    // The count is an upper limit. Both texts end together after two units in the third row, and
    // nothing behind the terminators may be read to make up the ten.
    const Row rows[] = {
        {u"abcX", u"ABCy", 3, true, "only the first n units count"},
        {u"abcX", u"ABCy", 4, false, "the fourth differs"},
        {u"ab", u"AB", 10, true, "texts ending together before n"},
        {u"ab", u"abc", 10, false, "one text ends first"},
        {u"x", u"y", 0, true, "n = 0"},
        {nullptr, nullptr, 3, true, "two nulls"},
        {nullptr, u"", 3, false, "one null"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.proves);
        EXPECT_EQ(compareNoCase(row.a, row.b, row.n), row.equal);
    }
}

TEST(CText, FindTextFindsTheFirstOccurrence) {
    const char16_t* text = u"xAbcabc";
    // In "xAbcabc" the first "bc" is at 2. With case "abc" is found at 4; without it the "Abc" at
    // 1 comes first.
    EXPECT_EQ(findText(text, u"bc"), text + 2);
    EXPECT_EQ(findText(text, u"abc"), text + 4);
    EXPECT_EQ(findTextNoCase(text, u"abc"), text + 1);
    EXPECT_EQ(findText(text, u""), text);
    EXPECT_EQ(findText(text, u"cx"), nullptr);
    EXPECT_EQ(findText(text, u"abcd"), nullptr) << "a match may not run past the terminator";
    EXPECT_EQ(findText<char16_t>(nullptr, u"a"), nullptr);
    EXPECT_EQ(findText<char16_t>(text, nullptr), nullptr);
    EXPECT_EQ(findTextNoCase(u"\u00E4", u"\u00C4"), nullptr);
    const char* narrow = "aBc";
    EXPECT_EQ(findTextNoCase(narrow, "BC"), narrow + 1);
}

TEST(CText, FindTextReverseSearchesWithinTheGivenLength) {
    const char16_t* text = u"abcABCabc";
    struct Row {
        std::uint32_t textLength;
        const char16_t* pattern;
        bool noCase;
        std::ptrdiff_t expected;  // -1: not found
        const char* proves;
    };
    // The length bounds the whole match, not just its beginning: within 8 units the "abc" at 6
    // would need a ninth, so the one at 0 is found, or without case "ABC" at 3. An empty pattern
    // gives the beginning of the text, where findLast gives the end.
    const Row rows[] = {
        {9, u"abc", false, 6, "the last occurrence"},
        {8, u"abc", false, 0, "one that does not lie wholly within the length is skipped"},
        {8, u"abc", true, 3, "without case the middle one matches"},
        {9, u"", false, 0, "an empty pattern gives the text"},
        {2, u"abc", false, -1, "a pattern longer than the length"},
        {9, u"xyz", false, -1, "absent"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.proves);
        const std::uint32_t patternLength = textLength(row.pattern);
        const char16_t* found = row.noCase
                                    ? findTextReverseNoCase(text, row.textLength, row.pattern, patternLength)
                                    : findTextReverse(text, row.textLength, row.pattern, patternLength);
        EXPECT_EQ(found == nullptr ? -1 : found - text, row.expected);
    }
    EXPECT_EQ(findTextReverse<char16_t>(nullptr, 3, u"a", 1), nullptr);
    // A null pattern finds nothing even with length 0, unlike the empty pattern in the table.
    EXPECT_EQ(findTextReverse<char16_t>(text, 3, nullptr, 0), nullptr);
}

TEST(CText, WhiteSpaceSetsAndFolding) {
    const char16_t wideSpace[] = {0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x20, 0x85, 0xA0, 0x1680, 0x180E,
                                  0x2000, 0x2005, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000};
    for (const char16_t unit : wideSpace) {
        EXPECT_TRUE(isWhiteSpace(unit)) << std::hex << unsigned{unit};
    }
    // Mostly the direct neighbours of the set, such as 0x1FFF and 0x200B around 0x2000 to 0x200A,
    // so that a range off by one shows up.
    const char16_t wideOther[] = {0x00, 0x08, 0x0E, 0x1F, 0x21, 0x84, 0x86, 0x9F, 0xA1, 0x180D, 0x1FFF,
                                  0x200B, 0x2027, 0x202A, 0x205E, 0x2060, 0x2FFF, 0x3001, 0xFEFF};
    for (const char16_t unit : wideOther) {
        EXPECT_FALSE(isWhiteSpace(unit)) << std::hex << unsigned{unit};
    }
    for (const char unit : {'\t', '\n', '\v', '\f', '\r', ' '}) {
        EXPECT_TRUE(isWhiteSpace(unit)) << int{unit};
    }
    // 0x85 and 0xA0 are white space as wide units but not as bytes.
    for (const char unit : {'\0', '\x08', '\x0E', '!', '\x85', '\xA0', '\xFF'}) {
        EXPECT_FALSE(isWhiteSpace(unit)) << int{unit};
    }

    EXPECT_EQ(foldAscii(u'A'), u'a');
    EXPECT_EQ(foldAscii(u'Z'), u'z');
    // '@' and '[' stand directly before 'A' and after 'Z', so they show both ends of the folded
    // range.
    EXPECT_EQ(foldAscii(u'@'), u'@');
    EXPECT_EQ(foldAscii(u'['), u'[');
    EXPECT_EQ(foldAscii(u'a'), u'a');
    EXPECT_EQ(foldAscii(u'\u00C4'), u'\u00C4');
    EXPECT_EQ(foldAscii('M'), 'm');
    EXPECT_EQ(foldAscii('\xC4'), '\xC4');
}

}  // namespace
}  // namespace kestrel
