// Tests of the fingerprint values: the bit fingerprint and its array, the integer, double and text
// fingerprints, their conversions and the functions that define them as properties.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <string>

#include "kestrel/BitFingerprintArrayValue.h"
#include "kestrel/BitFingerprintValue.h"
#include "kestrel/BitsetValue.h"
#include "kestrel/BooleanArrayValue.h"
#include "kestrel/ByteArrayValue.h"
#include "kestrel/DoubleFingerprintValue.h"
#include "kestrel/DoubleValue.h"
#include "kestrel/IntegerArrayValue.h"
#include "kestrel/IntegerFingerprintValue.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/NullValue.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/PropertyUtils.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/StringFingerprintValue.h"
#include "kestrel/StringValue.h"
#include "kestrel/iProperty.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "kestrelTestSupport/DataDoubles.h"
#include "kestrelTestSupport/ValueTestSupport.h"

namespace kestrel {
namespace {

using test::messageOf;
using test::narrow;
using test::VectorInput;
using test::VectorOutput;

// Callers name T explicitly, so a braced list such as {2} is read as items of that type and not as
// constructor arguments.
template <class T>
Array<T> itemArray(std::initializer_list<T> items) {
    Array<T> array;
    for (const T& item : items) {
        array.add(item);
    }
    return array;
}

// Positions count from 0 here, while the text and integer forms count from 1: fingerprintOf(8, {0,
// 3, 5}) is described as "8: 1 4 6". The calls in these tests keep each position below bits.
BitFingerprintValue fingerprintOf(std::uint32_t bits, std::initializer_list<std::uint32_t> positions) {
    BitFingerprintValue fingerprint(bits);
    for (const std::uint32_t p : positions) {
        fingerprint.setOn(p);
    }
    return fingerprint;
}

// A bitset reads "count: positions"; a fingerprint array its fingerprints joined by " | "; a byte
// array its bytes in decimal; any other value its texts joined by ",".
std::string describe(const Value& value) {
    // findAs returns null when the value is not of the asked class, so each branch is a type test.
    // A bit fingerprint is also a bitset and ends up here, which means its size is always part of
    // the description.
    if (const auto* bits = static_cast<const BitsetValue*>(value.findAs(BitsetValue::Tag()))) {
        WideString positions;
        bits->getString(positions);
        return std::to_string(bits->getNumBits()) + ": " + narrow(positions.c_str());
    }
    std::string joined;
    const auto* prints = static_cast<const BitFingerprintArrayValue*>(value.findAs(BitFingerprintArrayValue::Tag()));
    if (prints != nullptr) {
        for (std::uint32_t i = 0; i < prints->getSize(); ++i) {
            // Each item is a bit fingerprint, so the recursion goes one level deep and returns
            // from the bitset branch. An empty item still shows, as "0: ".
            joined += (i > 0 ? " | " : "") + describe((*prints)[i]);
        }
        return joined;
    }
    if (const auto* bytes = static_cast<const ByteArrayValue*>(value.findAs(ByteArrayValue::Tag()))) {
        for (std::uint32_t i = 0; i < bytes->getArray().getSize(); ++i) {
            // to_string turns the byte into a number, where appending it directly would add a
            // character.
            joined += (i > 0 ? "," : "") + std::to_string(bytes->getArray()[i]);
        }
        return joined;
    }
    Array<WideString> texts;
    // Whatever is left is read through its text array, so the class of the result is not visible
    // in the description. Tests that care about the class check the tag separately.
    value.getArray(texts);
    for (std::uint32_t i = 0; i < texts.getSize(); ++i) {
        joined += (i > 0 ? "," : "") + narrow(texts[i].c_str());
    }
    return joined;
}

using MakeValue = std::function<ObjPtr<Value>()>;

// Arguments are captured by value, and each call builds a new object from them, so no state passes
// from one use to the next. Without arguments the fold expands to nothing and the object stays as
// newInstance made it. Assigning a bit fingerprint to a BitsetValue gives a plain bitset with the
// same size and bits.
template <class V, class... A>
MakeValue maker(A... args) {
    return [args...] {
        V* held = V::newInstance();
        ((*held = args), ...);
        return ObjPtr<Value>(held);
    };
}

// Source and target are factories because the target's earlier state is part of a case: a
// fingerprint that already has 100 bits keeps them, while an empty one grows to the largest
// position.
struct ConversionCase {
    const char* proves;
    MakeValue from;
    MakeValue to;
    // The target's description after the conversion, or the failure's message.
    std::string expected;
};

TEST(FingerprintConversion, TableOfCases) {
    // NaN has no integer value; its row expects the smallest int, -2147483648, so it cannot be
    // mistaken for the 0.0 beside it.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Some expected values, traced. In " 3,-2,5.9 x" the 3 is kept, -2 names no bit, 5.9 truncates
    // to 5 and x ends the reading, which leaves size 5 with bits 3 and 5. The hash multiplies by
    // 31 and adds the next character: (97 * 31 + 98) * 31 + 99 = 96354 for "abc". As a byte, -2 is
    // 256 - 2 = 254. Bits 0 and 9 become the bytes 1 and 2, because each byte is filled from its
    // lowest bit. The integer 5 is binary 101, hence bits 1 and 3.
    const ConversionCase cases[] = {
        {"a text of positions sizes an empty fingerprint to the largest", maker<StringValue>(u"1 4 6"),
         maker<BitFingerprintValue>(), "6: 1 4 6"},
        {"a larger fingerprint keeps its size", maker<StringValue>(u"1 4 6"),
         maker<BitFingerprintValue>(BitFingerprintValue(100)), "100: 1 4 6"},
        {"text stops at the first unreadable character", maker<StringValue>(u" 3,-2,5.9 x"),
         maker<BitFingerprintValue>(), "5: 3 5"},
        {"the largest position allowed", maker<StringValue>(u"10000000"), maker<BitFingerprintValue>(),
         "10000000: 10000000"},
        {"one past the largest is refused", maker<StringValue>(u"10000001"), maker<BitFingerprintValue>(),
         "Cannot convert IntegerArrays contains numbers greater than 10,000,000 to a bit fingerprint"},
        {"an integer gives its 32 bits", maker<IntegerValue>(5), maker<BitFingerprintValue>(), "32: 1 3"},
        {"a null empties the fingerprint", maker<NullValue>(), maker<BitFingerprintValue>(BitFingerprintValue(9)),
         "0: "},
        {"a text array that is no list names the fingerprint in its message",
         maker<StringArrayValue>(itemArray<WideString>({WideString(u"a=1")})), maker<BitFingerprintValue>(),
         "Cannot coerce string \"a=1\" to a bit fingerprint"},
        {"a fingerprint gives its positions", maker<BitFingerprintValue>(fingerprintOf(8, {0, 3, 5})),
         maker<IntegerArrayValue>(), "1,4,6"},
        {"integer fingerprint items are 1-based bits, repeats allowed",
         maker<IntegerFingerprintValue>(itemArray<int>({3, 1, 3})), maker<BitsetValue>(), "3: 1 3"},
        {"items of 0 or less name no bit", maker<IntegerFingerprintValue>(itemArray<int>({0, -5})),
         maker<BitsetValue>(), "0: "},
        {"a larger bitset keeps its size and is cleared", maker<IntegerFingerprintValue>(itemArray<int>({2})),
         maker<BitsetValue>(fingerprintOf(64, {40})), "64: 2"},
        {"the bitset message of integer fingerprints", maker<IntegerFingerprintValue>(itemArray<int>({10000001})),
         maker<BitsetValue>(BitsetValue(8)),
         "Cannot convert IntegerFingerprintValues containing numbers greater than 10,000,000 to a BitsetValue"},
        {"the bit fingerprint message of integer fingerprints",
         maker<IntegerFingerprintValue>(itemArray<int>({10000001})), maker<BitFingerprintValue>(),
         "Cannot convert IntegerFingerprints containing bits greater than 10,000,000 to a bit fingerprint"},
        {"a bitset lists its 1-based bits", maker<BitsetValue>(fingerprintOf(8, {0, 5})),
         maker<IntegerFingerprintValue>(), "1,6"},
        {"as doubles", maker<BitsetValue>(fingerprintOf(8, {0, 5})), maker<DoubleFingerprintValue>(), "1,6"},
        {"as one text each", maker<BitsetValue>(fingerprintOf(8, {0, 5})), maker<StringFingerprintValue>(), "1,6"},
        {"a text that is an integer is that integer", maker<StringValue>(u"-7"), maker<IntegerFingerprintValue>(),
         "-7"},
        {"a text that is no integer is its hash", maker<StringValue>(u"abc"), maker<IntegerFingerprintValue>(),
         "96354"},
        {"an empty text hashes to 0", maker<StringValue>(u""), maker<IntegerFingerprintValue>(), "0"},
        {"text items hash one by one", maker<StringFingerprintValue>(itemArray<WideString>({WideString(u"abc")})),
         maker<IntegerArrayValue>(), "96354"},
        {"but the first item as an integer is read without the hash",
         maker<StringFingerprintValue>(itemArray<WideString>({WideString(u"abc")})), maker<IntegerValue>(), "0"},
        {"doubles truncate toward zero", maker<DoubleFingerprintValue>(itemArray<double>({2.9, -2.9})),
         maker<IntegerArrayValue>(), "2,-2"},
        {"bytes are the low 8 bits of the truncation", maker<DoubleFingerprintValue>(itemArray<double>({2.9, -2.9})),
         maker<ByteArrayValue>(), "2,254"},
        {"NaN is not zero", maker<DoubleFingerprintValue>(itemArray<double>({0.0, nan})),
         maker<IntegerFingerprintValue>(), "0,-2147483648"},
        {"an empty fingerprint has no first item", maker<DoubleFingerprintValue>(), maker<DoubleValue>(1.5),
         "Unable to get a double from a zero-length array of type Veltrane.value.DoubleFingerprintValue."},
        {"each text of a text array becomes one fingerprint",
         maker<StringArrayValue>(itemArray<WideString>({WideString(u"1 3"), WideString(u"")})),
         maker<BitFingerprintArrayValue>(), "3: 1 3 | 0: "},
        {"a bit fingerprint array gives its first fingerprint's text",
         maker<BitFingerprintArrayValue>(itemArray<BitFingerprintValue>({fingerprintOf(4, {1}), fingerprintOf(4, {2})})),
         maker<StringValue>(), "2"},
        {"a bit fingerprint gives its bytes", maker<BitFingerprintValue>(fingerprintOf(10, {0, 9})),
         maker<ByteArrayValue>(), "1,2"},
    };
    for (const ConversionCase& row : cases) {
        const ObjPtr<Value> from = row.from();
        const ObjPtr<Value> to = row.to();
        std::string actual;
        try {
            // The source writes into the target, so the target's class selects the conversion and
            // its earlier contents may affect the result.
            from->assignTo(*to);
            actual = describe(*to);
        } catch (const Exception& e) {
            // A refusal is compared through the same string as a result. An unexpected exception
            // therefore shows up as a mismatch in its own row, and the remaining rows still run.
            actual = narrow(messageOf(e).c_str());
        }
        EXPECT_EQ(actual, row.expected) << row.proves;
    }
}

TEST(BitFingerprintValue, ComparesOnlyForEqualityAndByClassAgainstOtherClasses) {
    const BitFingerprintValue small = fingerprintOf(8, {1});
    // The bits match but the sizes are 8 and 16. The result is 1 in both directions, so compare
    // can tell equal from unequal but cannot be used for sorting.
    EXPECT_EQ(small.compare(fingerprintOf(16, {1})), 1) << "same bits, more bits";
    EXPECT_EQ(fingerprintOf(16, {1}).compare(small), 1) << "never -1";
    EXPECT_EQ(small.compare(fingerprintOf(8, {1})), 0);
    // Building a BitsetValue from the fingerprint keeps size and bits but changes the class, so
    // the two are unequal although their contents agree.
    EXPECT_GT(small.compare(BitsetValue(fingerprintOf(8, {1}))), 0) << "a plain bitset sorts by class name";
    EXPECT_TRUE(small.isA(BitsetValue::Tag()));
    EXPECT_EQ(small.getArrayValueType(), BitFingerprintArrayValue::Tag());
}

TEST(NumberFingerprints, CompareByItemsWithinTheClassAndByNameAcross) {
    const IntegerFingerprintValue a(itemArray<int>({1, 2}));
    EXPECT_EQ(a.compare(IntegerFingerprintValue(itemArray<int>({1, 3}))), -1);
    // The item count is compared before the items: {5} is less than {1, 2} although 5 is greater
    // than 1.
    EXPECT_EQ(IntegerFingerprintValue(itemArray<int>({5})).compare(a), -1) << "fewer items first";
    EXPECT_NE(a.compare(IntegerArrayValue(itemArray<int>({1, 2}))), 0) << "an integer array is another class";
    // cloneValue hands over a new object, which the ObjPtr owns. The tag check makes sure that the
    // copy did not turn into a plain integer array.
    ObjPtr<Value> copy(a.cloneValue());
    EXPECT_EQ(copy->getClassTag(), IntegerFingerprintValue::Tag());
    EXPECT_EQ(describe(*copy), "1,2");
}

TEST(StringFingerprintValue, ReadsEachTextAsOneItem) {
    const Array<WideString> texts = itemArray<WideString>({WideString(u"1 2 3")});
    Array<int> numbers;
    // The whole text "1 2 3" is no integer, so it is hashed into a single number.
    StringFingerprintValue(texts).getArray(numbers);
    ASSERT_EQ(numbers.getSize(), 1u) << "one hashed item";
    // The array still holds the number from the read above. A size of 3, not 4, shows that
    // getArray replaces the contents instead of adding to them.
    StringArrayValue(texts).getArray(numbers);
    EXPECT_EQ(numbers.getSize(), 3u) << "a text array reads a list";
}

TEST(BitFingerprintArrayValue, AppendsInsertsAndRoundTrips) {
    BitFingerprintArrayValue array;
    // An array with a single item is converted as a whole: 6 is a position, so the new fingerprint
    // has size 6 and bit 6 set.
    array.appendValue(IntegerArrayValue(itemArray<int>({6})));
    EXPECT_EQ(describe(array), "6: 6") << "one integer array item is one list of positions";
    // With several items each integer is converted by itself and gives its binary digits: 1 sets
    // bit 1, 4 (100) sets bit 3, and 6 (110) sets bits 2 and 3. The same 6 thus reads differently
    // here than in the single-item append above.
    array.appendValue(IntegerArrayValue(itemArray<int>({1, 4, 6})));
    EXPECT_EQ(describe(array), "6: 6 | 32: 1 | 32: 3 | 32: 2 3") << "each integer is 32 bits of its own";
    array.appendValue(NullValue());
    EXPECT_EQ(array.getSize(), 4u) << "a null adds nothing";
    array.insertValue(4, StringValue(u"2"));
    EXPECT_EQ(array.getSize(), 5u) << "insert at the size appends";
    // The lambda returns the message, or a marker if nothing was thrown, so the test can go on and
    // check the size afterwards. Index 7 lies past the size of 5, where only 0 to 5 are accepted.
    const std::u16string failed = [&] {
        try {
            array.insertValue(7, StringValue(u"2"));
        } catch (const Exception& e) {
            return messageOf(e);
        }
        return std::u16string(u"(none)");
    }();
    EXPECT_NE(failed, u"(none)");
    // The refused insert must leave the array as it was.
    EXPECT_EQ(array.getSize(), 5u);

    // Writer and reader are given the same number, and the reader starts from an empty array, so
    // everything compared below comes from the stream.
    VectorOutput out(5);
    array.serialize(out);
    BitFingerprintArrayValue read;
    VectorInput in(out.m_bytes, 5);
    read.deserialize(in);
    EXPECT_EQ(read.compare(array), 0);
    EXPECT_EQ(describe(read), describe(array));
    // Arrays that compare equal must also have equal hashes.
    EXPECT_EQ(read.hash(), array.hash());

    BitFingerprintArrayValue shorter;
    shorter.append(fingerprintOf(4, {0}));
    // Length decides first, and in the opposite direction to the integer fingerprints: five items
    // sort before one.
    EXPECT_EQ(array.compare(shorter), -1) << "the longer array is less";
    EXPECT_EQ(shorter.compare(array), 1);
    // Shrinking to one item and growing again must not bring back the "32: 1" that used to be in
    // the second slot.
    read.resize(1);
    read.resize(2);
    EXPECT_EQ(describe(read), "6: 6 | 0: ") << "a slot reused after a shrink starts empty";
}

TEST(FingerprintDefinitions, DefineThePropertyWithTheItems) {
    Ptr<test::TestCollection> properties(test::TestCollection::make());
    // The define functions return plain pointers, which are used only while the collection is
    // alive and are not released here.
    iProperty* texts = util::defineStringFingerprintValue(properties.get(), u"t",
                                                          itemArray<WideString>({WideString(u"a"), WideString(u"b")}));
    EXPECT_EQ(texts->getValue().getClassTag(), StringFingerprintValue::Tag());
    EXPECT_EQ(describe(texts->getValue()), "a,b");
    // Unsigned items are stored as signed integers with the same 32 bits, so 0xFFFFFFFF reads back
    // as -1.
    iProperty* numbers = util::defineIntegerFingerprintValue(properties.get(), u"n",
                                                            itemArray<unsigned int>({7u, 0xFFFFFFFFu}));
    EXPECT_EQ(numbers->getValue().getClassTag(), IntegerFingerprintValue::Tag());
    EXPECT_EQ(describe(numbers->getValue()), "7,-1");
    // A fingerprint of zero bits is still an item of its own and must not be dropped.
    iProperty* prints = util::defineBitFingerprintArrayValue(
        properties.get(), u"p", itemArray<BitFingerprintValue>({fingerprintOf(3, {2}), fingerprintOf(0, {})}));
    EXPECT_EQ(prints->getValue().getClassTag(), BitFingerprintArrayValue::Tag());
    EXPECT_EQ(describe(prints->getValue()), "3: 3 | 0: ");
}

}  // namespace
}  // namespace kestrel
