// Tests of the bitset and of the two- and three-dimensional bitsets: forms, algebra, iteration,
// counting, sizes and limits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "kestrel/BitsetValue.h"
#include "kestrel/BitsetValue2D.h"
#include "kestrel/BitsetValue3D.h"
#include "kestrel/BooleanValue.h"
#include "kestrel/IntegerArrayValue.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/NullValue.h"
#include "kestrel/StringValue.h"
#include "kestrelCore/ExceptionKinds.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "kestrelTestSupport/ValueTestSupport.h"

namespace kestrel {
namespace {

using test::Bytes;
using test::hexOf;
using test::messageOf;
using test::textOf;
using test::VectorInput;
using test::VectorOutput;

// setOn never grows a set here, so the size is fixed first and the positions must stay below bits.
// The positions are zero-based, unlike the numbers in a set's text form.
BitsetValue bitsOf(std::uint32_t bits, std::initializer_list<std::uint32_t> positions) {
    BitsetValue set(bits);
    for (const std::uint32_t p : positions) {
        set.setOn(p);
    }
    return set;
}

// Starts just before position 0 and lets getNext move p to each following member until it returns
// false. The result is therefore in ascending order, and the lists it is compared with must be
// written in ascending order too.
std::vector<std::uint32_t> positionsOf(const BitsetValue& set) {
    std::vector<std::uint32_t> found;
    for (int p = -1; set.getNext(p);) {
        found.push_back(static_cast<std::uint32_t>(p));
    }
    return found;
}

std::u16string textOfSet(const BitsetValue& set) {
    WideString text;
    set.getString(text);
    return textOf(text);
}

using test::serialized;

// Encodes through writeInt, so an expectation or a damaged input can be written as the integers it
// consists of rather than as raw bytes. The argument 5 matches the one given to VectorInput where
// these bytes are read back.
Bytes serializedIntegers(std::initializer_list<std::int32_t> values) {
    VectorOutput out(5);
    for (const std::int32_t v : values) {
        out.writeInt(v);
    }
    return out.m_bytes;
}

// Turns a thrown kestrel Exception into its message so that a failure can be checked with one
// EXPECT_EQ. A body that doesn't throw gives the marker text, which matches none of the expected
// messages and so fails the comparison. Exceptions of other types pass through to the test
// framework.
template <class Body>
std::u16string failureOf(Body&& body) {
    try {
        body();
    } catch (const Exception& e) {
        return messageOf(e);
    }
    return u"(no failure)";
}

TEST(BitsetForms, TheExampleSetHasItsTextXmlAndBinaryForms) {
    const BitsetValue set = bitsOf(10, {0, 3, 4});
    // The text form counts from 1: the members 0, 3 and 4 are written as 1, 4 and 5.
    EXPECT_EQ(textOfSet(set), u"1 4 5");
    WideString xml;
    // Starts with a text in it, so finding it empty afterwards proves that getXMLText overwrites
    // it rather than leaving it alone.
    WideString type(u"x");
    EXPECT_TRUE(set.getXMLText(xml, type));
    EXPECT_EQ(textOf(xml), u"10 1 4 5");
    EXPECT_EQ(textOf(type), u"");
    // The binary form is the bit count, the word count and then the words. Ten bits fit in one
    // word, and the members 0, 3 and 4 make it 1 + 8 + 16 = 25. A set of no bits has no words,
    // hence just two zeros on the next line.
    EXPECT_EQ(hexOf(serialized(set)), hexOf(serializedIntegers({10, 1, 25})));
    EXPECT_EQ(hexOf(serialized(BitsetValue())), hexOf(serializedIntegers({0, 0})));

    BitsetValue back;
    VectorInput in(serialized(set), 5);
    back.deserialize(in);
    EXPECT_TRUE(back == set);
    // Reading must consume exactly what was written, or a value stored after the set would be read
    // from the wrong place.
    EXPECT_TRUE(in.atEnd());
}

TEST(BitsetForms, XmlTextRestoresCountAndPositions) {
    struct Row {
        const char* proves;
        std::uint32_t bitsBefore;
        const char16_t* xml;
        std::uint32_t bitsAfter;
        std::vector<std::uint32_t> positions;
        const char16_t* xmlAfter;
    };
    // The first number is a size only when a space follows it. "10 " gives ten clear bits, while
    // "5" alone is a position: on a set of 2 bits it grows the set to 5 bits with member 4. With
    // "2 7" the size 2 is taken first, then position 7 grows the set to 7 bits with member 6.
    const Row rows[] = {
        {"count and positions", 3, u"10 1 4 5", 10, {0, 3, 4}, u"10 1 4 5"},
        {"a count alone clears and keeps the size", 3, u"0", 3, {}, u"3 "},
        {"a count and a space: all clear", 0, u"10 ", 10, {}, u"10 "},
        {"no space: positions only, growing the set", 2, u"5", 5, {4}, u"5 5"},
        {"a negative count keeps the size", 4, u"-3 2", 4, {1}, u"4 2"},
        {"positions may grow past the count", 2, u"2 7", 7, {6}, u"7 7"},
    };
    for (const Row& row : rows) {
        BitsetValue set = bitsOf(row.bitsBefore, {});
        // A member is set beforehand so that one left over from the old content would show up in
        // the positions. A set of no bits has no word to hold it, and setOn would throw.
        if (row.bitsBefore > 0) {
            set.setOn(0);
        }
        set.setFromXMLText(WideString(row.xml), WideString(u""));
        EXPECT_EQ(set.getNumBits(), row.bitsAfter) << row.proves;
        EXPECT_EQ(positionsOf(set), row.positions) << row.proves;
        WideString xml;
        WideString type;
        // Writing the set again pins the output form: an empty set of 3 bits gives "3 " with its
        // trailing space, which is what makes the number read back as a size.
        set.getXMLText(xml, type);
        EXPECT_EQ(textOf(xml), row.xmlAfter) << row.proves;
    }
}

TEST(BitsetForms, PositionTextReadsUntilTheFirstOtherCharacter) {
    struct Row {
        const char* proves;
        std::uint32_t bitsBefore;
        const char16_t* text;
        std::uint32_t bitsAfter;
        std::vector<std::uint32_t> positions;
    };
    // In the first row the 3 becomes member 2, the -2 and the 0 are passed over, and the 7 becomes
    // member 6, which grows the set from 4 to 7 bits.
    const Row rows[] = {
        {"values below 1 skipped, the set grows to the largest", 4, u"3 -2 0 7", 7, {2, 6}},
        {"reading stops at a comma", 10, u"1,4", 10, {0}},
        {"empty text clears and keeps the size", 6, u"", 6, {}},
        {"never shrinks", 40, u"2", 40, {1}},
    };
    for (const Row& row : rows) {
        BitsetValue set = bitsOf(row.bitsBefore, {});
        // Turns on the last bit so that the old content has to be cleared for the row to pass: in
        // the last row member 39 must vanish although the size stays 40. Each row needs at least
        // one bit, since 0 - 1 would wrap around.
        set.setOn(row.bitsBefore - 1);
        set.setFromString(WideString(row.text));
        EXPECT_EQ(set.getNumBits(), row.bitsAfter) << row.proves;
        EXPECT_EQ(positionsOf(set), row.positions) << row.proves;
    }
}

TEST(BitsetLimits, TextAndXmlNeverSizeASetPastTenMillionBits) {
    const std::u16string tooMany = u"Cannot size a bitset to 2000000000 bits; at most 10,000,000 are allowed";
    BitsetValue set = bitsOf(8, {1});
    EXPECT_EQ(failureOf([&] { set.setFromString(WideString(u"2000000000")); }), tooMany);
    // The refused text leaves both the size and the member as they were, so the limit is checked
    // before the set is touched.
    EXPECT_EQ(set.getNumBits(), 8u);
    EXPECT_EQ(positionsOf(set), std::vector<std::uint32_t>{1});
    // The limit holds for both parts of the XML text: here the leading size is too large, and in
    // the next check a small size is followed by a position that would grow the set too far.
    EXPECT_EQ(failureOf([&] { set.setFromXMLText(WideString(u"2000000000 1"), WideString(u"")); }), tooMany);
    EXPECT_EQ(failureOf([&] { set.setFromXMLText(WideString(u"4 2000000000"), WideString(u"")); }), tooMany);
    // Converting from a StringValue reports the limit with a message of its own. The number is
    // just one above the limit, so this also pins the exact boundary.
    EXPECT_EQ(failureOf([&] { StringValue(u"5 10000001").assignTo(set); }),
              u"Cannot convert IntegerArrays contains numbers greater than 10,000,000 to a BitsetValue");

    // The limit itself is still accepted.
    set.setFromString(WideString(u"10000000"));
    // Position 10000000 in the text is member 9999999, which needs exactly ten million bits.
    EXPECT_EQ(set.getNumBits(), 10000000u);
    EXPECT_EQ(set.getNumBitsOn(), 1u);
}

TEST(BitsetLimits, HostileBinaryFormsAreRefused) {
    struct Row {
        const char* proves;
        Bytes bytes;
    };
    // The word count must be the bit count divided by 32, rounded up: 40 bits need 2 words and 10
    // bits need 1. In the last row the counts agree, as 2000000000 / 32 = 62500000, so comparing
    // them is not enough to refuse it.
    const Row rows[] = {
        {"too few words for the bits", serializedIntegers({40, 1, 7})},
        {"too many words for the bits", serializedIntegers({10, 2, 7, 7})},
        {"a negative bit count", serializedIntegers({-5, 0})},
        {"a huge word count with no words behind it", serializedIntegers({2000000000, 62500000})},
    };
    for (const Row& row : rows) {
        // Begins with five bits and a member because a refused binary form must leave the set
        // empty, with neither bits nor words. That differs from refused text, after which the old
        // content stays.
        BitsetValue set = bitsOf(5, {2});
        VectorInput in(row.bytes, 5);
        EXPECT_THROW(set.deserialize(in), Exception) << row.proves;
        EXPECT_EQ(set.getNumBits(), 0u) << row.proves;
        EXPECT_EQ(set.getArray().getSize(), 0u) << row.proves;
    }
}

TEST(BitsetForms, StoredSurplusBitsAreClearedOnReading) {
    BitsetValue set;
    // The stored word -1 has all 32 bits on, but the set has only 4. Reading must mask it down to
    // 15, since counting and comparing work on whole words and would otherwise see 32 members.
    VectorInput in(serializedIntegers({4, 1, -1}), 5);
    set.deserialize(in);
    EXPECT_EQ(set.getNumBitsOn(), 4u);
    EXPECT_EQ(set.getArray()[0], 15u);
}

TEST(BitsetSize, ResizeKeepsLowPositionsAndClearsCutOnes) {
    BitsetValue set = bitsOf(10, {9});
    // Storage comes in 32-bit words, so 10 bits take 4 bytes, and the 33rd bit below calls for a
    // second word.
    EXPECT_EQ(set.getBufferSize(), 4u);
    set.resize(33);
    EXPECT_EQ(set.getArray().getSize(), 2u);
    EXPECT_EQ(positionsOf(set), std::vector<std::uint32_t>{9});
    // Cutting to 5 bits drops member 9 but keeps the word it was stored in. Growing back to 10
    // bits would bring it to light again if the cut had not cleared the upper part of that word.
    set.resize(5);
    set.resize(10);
    EXPECT_TRUE(positionsOf(set).empty());
}

TEST(BitsetSize, PositionChecksNameTheWordOrThePosition) {
    BitsetValue set(33);
    // setOn checks the word index, not the position: 64 / 32 is word 2, and 33 bits have only the
    // words 0 and 1. flip checks the position itself, so it already refuses 33 and names that
    // number.
    EXPECT_EQ(failureOf([&] { set.setOn(64); }),
              u"An invalid index value (2) has been detected; legal values are between 0 and 1");
    EXPECT_EQ(failureOf([&] { set.flip(33); }),
              u"An invalid index value (33) has been detected; legal values are between 0 and 32");
    EXPECT_EQ(failureOf([] { BitsetValue().isOn(0); }),
              u"An invalid index value (0) has been detected; there are zero items");
}

TEST(BitsetAlgebra, WordWiseOperationsOnEqualSizes) {
    // Forty bits span two words. The members 33 and 39 lie in the second, so an operation that
    // handled only the first word would give wrong results below.
    const BitsetValue a = bitsOf(40, {0, 5, 33});
    const BitsetValue b = bitsOf(40, {5, 39});
    EXPECT_EQ(positionsOf(a & b), (std::vector<std::uint32_t>{5}));
    EXPECT_EQ(positionsOf(a | b), (std::vector<std::uint32_t>{0, 5, 33, 39}));
    EXPECT_EQ(positionsOf(a ^ b), (std::vector<std::uint32_t>{0, 33, 39}));
    BitsetValue c(a);
    // Takes away the members of b from c: 5 goes, and 39, which c never had, is not added.
    c.andNot(b);
    EXPECT_EQ(positionsOf(c), (std::vector<std::uint32_t>{0, 33}));
    EXPECT_EQ(a.getAndBitsOn(b), 1u);
    EXPECT_EQ(a.getOrBitsOn(b), 4u);
    EXPECT_EQ(a.getXorBitsOn(b), 3u);
    EXPECT_FALSE(a.isAndEmpty(b));
    // After the subtraction c and b can share no member, and c is still contained in a, the set it
    // was copied from.
    EXPECT_TRUE(c.isAndEmpty(b));
    EXPECT_TRUE(c.isSubset(a));
    EXPECT_FALSE(a.isSubset(c));
    // A set without members is a subset of any set of the same size, and two such sets share
    // nothing.
    EXPECT_TRUE(BitsetValue(40).isSubset(b));
    EXPECT_TRUE(BitsetValue(40).isAndEmpty(BitsetValue(40)));
}

TEST(BitsetAlgebra, DifferentSizesFailWithTheirMessagesAndChangeNothing) {
    BitsetValue ten = bitsOf(10, {1});
    const BitsetValue eleven = bitsOf(11, {1});
    // The operators and the xor count say "Bitset sizes differ", whereas isSubset and isAndEmpty
    // say "Set sizes differ". Both give this set's size first and then the other's.
    EXPECT_EQ(failureOf([&] { (void)(ten & eleven); }), u"Bitset sizes differ: 10 11");
    EXPECT_EQ(failureOf([&] { ten |= eleven; }), u"Bitset sizes differ: 10 11");
    EXPECT_EQ(failureOf([&] { (void)ten.getXorBitsOn(eleven); }), u"Bitset sizes differ: 10 11");
    EXPECT_EQ(failureOf([&] { (void)ten.isSubset(eleven); }), u"Set sizes differ: 10 11");
    EXPECT_EQ(failureOf([&] { (void)ten.isAndEmpty(eleven); }), u"Set sizes differ: 10 11");
    EXPECT_EQ(positionsOf(ten), std::vector<std::uint32_t>{1});

    // andOp takes this set's size and reads no further than the other set's words.
    const BitsetValue forty = bitsOf(40, {1, 35});
    BitsetValue result;
    // The set of 10 bits has one word, so only the first word of forty is read: member 1 is
    // shared, and member 35 in the second word plays no part.
    ten.andOp(forty, result);
    EXPECT_EQ(result.getNumBits(), 10u);
    EXPECT_EQ(positionsOf(result), std::vector<std::uint32_t>{1});
    // The other way round, forty has two words and asks for word 1 of a set that has only word 0.
    // The failure leaves the size of result as the earlier call set it.
    EXPECT_EQ(failureOf([&] { forty.andOp(ten, result); }),
              u"An invalid index value (1) has been detected; only legal value is 0");
    EXPECT_EQ(result.getNumBits(), 10u);
    // getAndBitsOn accepts sets of different sizes, unlike getXorBitsOn above, and counts the
    // shared member 1.
    EXPECT_EQ(forty.getAndBitsOn(ten), 1u);
}

TEST(BitsetAlgebra, ShiftsFlipsAndCounts) {
    BitsetValue set = bitsOf(10, {0, 5, 9});
    BitsetValue left(set);
    // Shifting left lowers every position by one: 5 and 9 become 4 and 8, and 0 drops out.
    left.shiftLeft();
    EXPECT_EQ(positionsOf(left), (std::vector<std::uint32_t>{4, 8}));
    BitsetValue right(set);
    // Shifting right raises every position by one: 0 and 5 become 1 and 6. Member 9 would become
    // 10, past the end of the set, and must be cleared, because the word still has room for it and
    // the count of 2 below would be wrong.
    right.shiftRight();
    EXPECT_EQ(positionsOf(right), (std::vector<std::uint32_t>{1, 6}));
    EXPECT_EQ(right.getNumBitsOn(), 2u);

    // Carries cross word boundaries both ways.
    BitsetValue wide = bitsOf(70, {32, 31, 69});
    // Member 32 is the lowest bit of the second word and must arrive as 31, the highest bit of the
    // first.
    wide.shiftLeft();
    EXPECT_EQ(positionsOf(wide), (std::vector<std::uint32_t>{30, 31, 68}));
    // Two shifts back take 30 and 31 over the word edge to 32 and 33, while 68 becomes 69 and then
    // drops off the end of the 70 bits.
    wide.shiftRight();
    wide.shiftRight();
    EXPECT_EQ(positionsOf(wide), (std::vector<std::uint32_t>{32, 33}));

    BitsetValue clear(10);
    // Only the set's own ten bits may be turned on: the word becomes 2^10 - 1 = 1023 and its other
    // 22 bits stay clear. setAll(true) below keeps the same rule.
    clear.flipAll();
    EXPECT_EQ(clear.getNumBitsOn(), 10u);
    EXPECT_EQ(clear.getArray()[0], 1023u);
    clear.flip(3);
    EXPECT_EQ(clear.getNumBitsOn(), 9u);
    clear.setAll(true);
    EXPECT_EQ(clear.getArray()[0], 1023u);
    EXPECT_FALSE(clear.isEmpty());
    clear.setAll(false);
    EXPECT_TRUE(clear.isEmpty());
}

// Sets of thousands of bits with a few members, as the layout keeps them, and sets of no bits:
// counting, clearing, joining and taking away read every word, the empty ones and the last partial
// one too.
TEST(BitsetAlgebra, WholeSetPassesOverLargeSparseAndEmptySets) {
    // In each row left is members without taken, in ascending order. taken may name positions that
    // are not members, as 0 is in the row with the single member 4000. That row has 4001 bits,
    // which is 125 full words and one last word that holds a single bit.
    const struct {
        const char* what;
        std::uint32_t bits;
        std::vector<std::uint32_t> members;
        std::vector<std::uint32_t> taken;
        std::vector<std::uint32_t> left;
    } rows[] = {
        {"no bits", 0, {}, {}, {}},
        {"one word, full", 32, {0, 31}, {31}, {0}},
        {"members at word edges far apart", 5000, {0, 31, 32, 2047, 4999}, {32, 4999}, {0, 31, 2047}},
        {"a single member at the very end", 4001, {4000}, {0}, {4000}},
        {"nothing taken from nothing", 4001, {}, {4000}, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        BitsetValue set(row.bits);
        for (const std::uint32_t m : row.members) {
            set.setOn(m);
        }
        EXPECT_EQ(set.getNumBitsOn(), row.members.size());
        EXPECT_EQ(set.isEmpty(), row.members.empty());

        BitsetValue taken(row.bits);
        for (const std::uint32_t m : row.taken) {
            taken.setOn(m);
        }
        set.andNot(taken);
        EXPECT_EQ(positionsOf(set), row.left);
        EXPECT_EQ(set.getNumBitsOn(), row.left.size());
        BitsetValue joined(set);
        joined |= taken;
        // left and taken have no position in common, so putting one after the other gives the
        // union without duplicates. It needs sorting because positionsOf reports in ascending
        // order.
        std::vector<std::uint32_t> both = row.left;
        both.insert(both.end(), row.taken.begin(), row.taken.end());
        std::sort(both.begin(), both.end());
        EXPECT_EQ(positionsOf(joined), both);

        set.setAll(true);
        EXPECT_EQ(set.getNumBitsOn(), row.bits) << "the surplus bits of the last word stay clear";
        set.setAll(false);
        EXPECT_TRUE(set.isEmpty());

        // Grown after a cut: the words added read clear, as does the cut end of the last one kept.
        set.setAll(true);
        // With 5000 bits all on, the cut leaves 2501 and the growth to 5064 bits must add none, so
        // 2501 are counted. With no bits at all, setAll had nothing to turn on, and the count
        // stays 0.
        set.resize(row.bits / 2 + 1);
        set.resize(row.bits + 64);
        EXPECT_EQ(set.getNumBitsOn(), row.bits == 0 ? 0u : row.bits / 2 + 1);
    }
}

TEST(BitsetIteration, NextFindsMembersAcrossWordEdges) {
    // The rows put members on both sides of word edges: in 33 bits the second word holds just
    // position 32, and the 96-bit row has members at the end of one word and the start of the
    // next.
    const struct {
        std::uint32_t bits;
        std::vector<std::uint32_t> members;
    } rows[] = {
        {32, {31}},
        {33, {0, 32}},
        {96, {31, 32, 63, 64, 95}},
        {100, {99}},         // the last bit of a part-filled word
        {1000, {5, 700}},    // many empty words between
        {64, {}},
    };
    for (const auto& row : rows) {
        BitsetValue set(row.bits);
        for (const std::uint32_t p : row.members) {
            set.setOn(p);
        }
        EXPECT_EQ(positionsOf(set), row.members) << row.bits << " bits";
        // From just before each member the next is that member.
        for (const std::uint32_t p : row.members) {
            // For member 0 the start is -1, the same value that positionsOf begins with.
            int pos = static_cast<int>(p) - 1;
            ASSERT_TRUE(set.getNext(pos));
            EXPECT_EQ(pos, static_cast<int>(p));
        }
    }
}

TEST(BitsetIteration, ForwardAndBackwardFromAnyStart) {
    BitsetValue none(10);
    int pos = -1;
    // A search that finds nothing returns false and leaves the position as it was.
    EXPECT_FALSE(none.getNext(pos));
    EXPECT_EQ(pos, -1);

    const BitsetValue set = bitsOf(10, {0, 9});
    // getNext treats any negative start as a start before position 0. getNextNoCheck does not make
    // that correction, so the same start finds nothing there and comes back unchanged.
    pos = -7;
    EXPECT_TRUE(set.getNext(pos));
    EXPECT_EQ(pos, 0);
    pos = -7;
    EXPECT_FALSE(set.getNextNoCheck(pos));
    EXPECT_EQ(pos, -7);
    // A start far beyond the end is accepted as well and leads to the highest member, 9. From
    // there the search goes down to 0, below which nothing is left.
    pos = 1000;
    EXPECT_TRUE(set.getPrevious(pos));
    EXPECT_EQ(pos, 9);
    EXPECT_TRUE(set.getPrevious(pos));
    EXPECT_EQ(pos, 0);
    EXPECT_FALSE(set.getPrevious(pos));

    Array<int> zeroBased;
    // This list holds the members as stored, counted from 0, so the second entry is 9 where the
    // set's text would say 10.
    set.getArrayZeroBased(zeroBased);
    ASSERT_EQ(zeroBased.getSize(), 2u);
    EXPECT_EQ(zeroBased[1], 9);
}

TEST(BitsetValue, CompareEqualityAndHash) {
    const BitsetValue a = bitsOf(10, {1});
    const BitsetValue b = bitsOf(10, {2});
    // Sizes are compared first, and the larger set comes first: 12 bits against 10 give -1
    // although the larger set has no members.
    EXPECT_EQ(bitsOf(12, {}).compare(a), -1);
    EXPECT_EQ(a.compare(bitsOf(12, {})), 1);
    EXPECT_EQ(a.compare(b), 1);
    EXPECT_EQ(b.compare(a), 1);
    EXPECT_EQ(a.compare(bitsOf(10, {1})), 0);
    EXPECT_TRUE(a != b);
    EXPECT_FALSE(a < bitsOf(11, {5}));
    EXPECT_EQ(BitsetValue(10).hash(), 0u);
    // The hash takes in word after word, multiplying by 31 each time. Members 0 and 32 make both
    // words 1, which gives 31 * 1 + 1 = 32.
    EXPECT_EQ(bitsOf(40, {0, 32}).hash(), 32u);
}

TEST(BitsetValue, WordZeroGivesTheScalarReadings) {
    const BitsetValue top = bitsOf(40, {31});
    // Member 31 is the top bit of the first word: read as a signed integer it gives the lowest
    // int, read as a double it counts as the unsigned 2^31. The expected int is written as a
    // subtraction because the literal 2147483648 does not fit an int.
    EXPECT_EQ(top.getInteger(), -2147483647 - 1);
    EXPECT_EQ(top.getDouble(), 2147483648.0);
    EXPECT_TRUE(top.getBoolean());
    // Member 32 sits in the second word, which these readings don't look at, so the set reads as
    // zero and false though it isn't empty.
    const BitsetValue high = bitsOf(40, {32});
    EXPECT_EQ(high.getInteger(), 0);
    EXPECT_FALSE(high.getBoolean());
}

TEST(BitsetValue, PositionListGrowsAndSkipsNegatives) {
    BitsetValue set(3);
    Array<int> positions;
    // The array counts positions from 0, unlike the text form: 5 is member 5 and makes the set 6
    // bits long. The -1 is passed over.
    positions.add(5);
    positions.add(-1);
    set = positions;
    EXPECT_EQ(set.getNumBits(), 6u);
    EXPECT_EQ(positionsOf(set), std::vector<std::uint32_t>{5});
}

TEST(BitsetValue, BufferRoundTripsAndIgnoresSurplusBytes) {
    const BitsetValue set = bitsOf(40, {0, 9, 33});
    BitsetValue copy;
    copy.setFromBuffer(set.getBuffer(), set.getBufferSize(), 40);
    EXPECT_TRUE(copy == set);
    const unsigned char bytes[12] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    // Thirty-six bits need two words, that is 8 of the 12 bytes. The last four bytes are not used,
    // and of the second word only 4 bits are kept, which gives 32 + 4 = 36.
    copy.setFromBuffer(bytes, sizeof bytes, 36);
    EXPECT_EQ(copy.getNumBitsOn(), 36u);
}

TEST(BitsetConversion, IntoAndOutOfABitset) {
    BitsetValue set;
    // The same set goes through each conversion in turn. Null, boolean and integer values each set
    // its size to 64, 1 and 32 bits, whatever it was before.
    NullValue().assignTo(set);
    EXPECT_EQ(set.getNumBits(), 64u);
    EXPECT_TRUE(set.isEmpty());
    BooleanValue(true).assignTo(set);
    EXPECT_EQ(set.getNumBits(), 1u);
    EXPECT_EQ(positionsOf(set), std::vector<std::uint32_t>{0});
    IntegerValue(-1).assignTo(set);
    EXPECT_EQ(set.getNumBits(), 32u);
    EXPECT_EQ(set.getNumBitsOn(), 32u);
    // Text keeps the size it finds, here the 32 bits left by the integer. The repeated 3 turns on
    // the same bit twice, so just the members 0 and 2 remain.
    StringValue(u"3 1 3").assignTo(set);
    EXPECT_EQ(set.getNumBits(), 32u);
    EXPECT_EQ(positionsOf(set), (std::vector<std::uint32_t>{0, 2}));

    const BitsetValue example = bitsOf(10, {0, 3, 4});
    StringValue text;
    example.assignTo(text);
    EXPECT_EQ(textOf(text.getString()), u"1 4 5");
    IntegerArrayValue list;
    // The integer list counts from 1, as the text does: the members 0, 3 and 4 come out as 1, 4
    // and 5.
    example.assignTo(list);
    ASSERT_EQ(list.getSize(), 3u);
    EXPECT_EQ(list[2], 5);
}

TEST(Bitset2D, CellsMapXMajor) {
    BitsetValue2D grid(3, 4);
    EXPECT_EQ(grid.getNumBits(), 12u);
    // A cell's position is x * numY + y, here 1 * 4 + 2 = 6.
    grid.setOn(1, 2);
    EXPECT_TRUE(grid.isOn(6));
    grid.setOn(5);
    // Only the resulting position counts: (0, 5) and (1, 1) both lead to bit 5.
    EXPECT_TRUE(grid.isOn(0, 5));
    EXPECT_TRUE(grid.isOn(1, 1));
    // getAt gives something that can be assigned to and writes through to the grid. Cell (2, 3) is
    // 2 * 4 + 3 = 11, the last of the 12 bits.
    grid.getAt(2, 3) = true;
    EXPECT_TRUE(grid.isOn(11));
    grid.flip(2, 3);
    EXPECT_FALSE(grid.isOn(11));
    EXPECT_EQ(grid.getClassTag().getName(), std::string("Veltrane.value.Bitset2DValue"));
}

TEST(Bitset2D, ResizeKeepsTheOverlapAtItsCoordinates) {
    BitsetValue2D grid(2, 3);
    grid.setOn(0, 1);
    grid.setOn(1, 1);
    // With three cells per x, (0, 1) and (1, 1) are the bits 1 and 4. With two per x, (1, 1)
    // becomes 1 * 2 + 1 = 3, so its bit has to move for the cell to keep its coordinates.
    grid.resize(2, 2);
    EXPECT_EQ(grid.getNumBits(), 4u);
    EXPECT_EQ(positionsOf(grid), (std::vector<std::uint32_t>{1, 3}));
    // 65536 * 65536 is 2^32, which a 32-bit count would wrap to 0, so the product must be checked
    // before it is used. The refused call leaves the dimensions as they were.
    EXPECT_EQ(failureOf([&] { grid.resize(0x10000, 0x10000); }),
              u"Bitset dimensions 65536 x 65536 are too large");
    EXPECT_EQ(grid.getNumX(), 2u);
}

TEST(Bitset2D, CompareIgnoresDimensionsAndTheBinaryFormIsThePlainOne) {
    BitsetValue2D a(2, 3);
    BitsetValue2D b(3, 2);
    // Bit 4 is cell (1, 1) in the 2 x 3 grid and (2, 0) in the 3 x 2 grid. Comparison sees just
    // six bits with bit 4 on, so the two are equal.
    a.setOn(4);
    b.setOn(4);
    EXPECT_EQ(a.compare(b), 0);
    EXPECT_TRUE(a == b);
    EXPECT_EQ(hexOf(serialized(a)), hexOf(serialized(bitsOf(6, {4}))));
    BitsetValue2D read;
    VectorInput in(serialized(a), 5);
    // The dimensions are not part of the binary form. A grid read back has its six bits but
    // reports 0 x 0, and code that needs its cells must know the shape from elsewhere.
    read.deserialize(in);
    EXPECT_EQ(read.getNumBits(), 6u);
    EXPECT_EQ(read.getNumX(), 0u);
    EXPECT_EQ(read.getNumY(), 0u);
}

TEST(Bitset3D, CellsMapXMajorZFastestAndResizeKeepsLinearPositions) {
    BitsetValue3D block(2, 3, 4);
    EXPECT_EQ(block.getNumBits(), 24u);
    // A cell's position is (x * numY + y) * numZ + z, here (1 * 3 + 2) * 4 + 3 = 23.
    block.setOn(1, 2, 3);
    EXPECT_TRUE(block.isOn(23));
    block.setOn(0, 1, 2);
    EXPECT_TRUE(block.isOn(6));
    // Unlike the two-dimensional resize, this one leaves each bit at its linear position, so
    // members change their coordinates: bit 6 was (0, 1, 2) and is now (1, 0, 0).
    block.resize(4, 3, 2);
    EXPECT_EQ(block.getNumBits(), 24u);
    EXPECT_EQ(positionsOf(block), (std::vector<std::uint32_t>{6, 23}));
    EXPECT_EQ(block.getClassTag().getName(), std::string("Veltrane.value.Bitset3DValue"));
}

TEST(Bitset2D3D, NullLeavesNoBitsAndNoDimensions) {
    BitsetValue2D grid(2, 3);
    // Null gives a grid or block no bits at all, whereas it gives a plain bitset 64 clear ones.
    NullValue().assignTo(grid);
    EXPECT_EQ(grid.getNumBits(), 0u);
    EXPECT_EQ(grid.getNumX(), 0u);
    EXPECT_EQ(grid.getNumY(), 0u);
    BitsetValue3D block(2, 3, 4);
    NullValue().assignTo(block);
    EXPECT_EQ(block.getNumBits(), 0u);
    EXPECT_EQ(block.getNumZ(), 0u);

    // Cleared, as the pool does with an idle grid: no dimensions are left to shape the next resize.
    BitsetValue2D used(2, 3);
    used.setOn(1, 2);
    used.clear();
    EXPECT_EQ(used.getNumX(), 0u);
    used.resize(4, 1);
    // With one cell per x, (3, 0) is 3 * 1 + 0 = 3. The result would differ if the old three cells
    // per x were still in use.
    used.setOn(3, 0);
    EXPECT_EQ(used.getNumBits(), 4u);
    EXPECT_TRUE(used.isOn(3u));
    BitsetValue3D usedBlock(2, 3, 4);
    usedBlock.clear();
    EXPECT_EQ(usedBlock.getNumX(), 0u);
    EXPECT_EQ(usedBlock.getNumZ(), 0u);

    // A copy through the class keeps the dimensions.
    BitsetValue3D source(1, 2, 3);
    // The copy is made and held as a plain Value, so getAs with the class's tag is needed to get
    // back to the type that has getNumZ.
    ObjPtr<Value> copy(source.cloneValue());
    EXPECT_EQ(static_cast<BitsetValue3D*>(copy->getAs(BitsetValue3D::Tag()))->getNumZ(), 3u);
}

}  // namespace
}  // namespace kestrel
