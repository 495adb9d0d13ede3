// Tests of the text array value: texts read as lists, the search that ignores case, element views
// and the hash.
#include "kestrel/StringArrayValue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestrel/BitsetValue.h"
#include "kestrel/BooleanValue.h"
#include "kestrel/DoubleValue.h"
#include "kestrel/IntegerArrayValue.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/StringValue.h"
#include "kestrelCore/ExceptionKinds.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "kestrelTestSupport/ValueTestSupport.h"

namespace kestrel {
namespace {

using test::messageOf;
using test::textOf;

// Serves two roles in the searches: as the start position it means "from the first element", and
// as a result it means "not found".
constexpr std::uint32_t kNoPosition = StringArrayValue::npos;

// A text array of the items; a null pointer is a null text.
StringArrayValue texts(std::vector<const char16_t*> items) {
    // A null pointer goes in as a default-made WideString, which stays distinct from u""; the
    // search rows below depend on that difference.
    StringArrayValue array;
    for (const char16_t* item : items) {
        array.append(item == nullptr ? WideString() : WideString(item));
    }
    return array;
}

// Copies into a std::vector, which can be compared with a literal list in one check that covers
// length, order and content.
template <class T>
std::vector<T> elementsOf(const Array<T>& array) {
    std::vector<T> items;
    for (std::uint32_t i = 0; i < array.getSize(); ++i) {
        items.push_back(array[i]);
    }
    return items;
}

TEST(StringArrayValue, EveryElementIsReadAsAListAndTheListsAreJoined) {
    const StringArrayValue array = texts({u"1 3", nullptr, u"5,6", u"7.9 x 8"});
    Array<int> integers;
    // The 99 must be gone afterwards: the joined lists replace the old content, and only the
    // elements among themselves are appended.
    integers.add(99);
    array.getArray(integers);
    // A null element gives nothing; a fraction is dropped; x ends its element's list.
    EXPECT_EQ(elementsOf(integers), (std::vector<int>{1, 3, 5, 6, 7}));

    Array<bool> flags;
    texts({u"true F", u"maybe 0"}).getArray(flags);
    EXPECT_EQ(elementsOf(flags), (std::vector<bool>{true, false, false}));

    Array<double> numbers;
    // The x ends the list of the first element only; the second is still read, and its exponent
    // makes it -20.
    texts({u"1.5 x", u"-2e1"}).getArray(numbers);
    EXPECT_EQ(elementsOf(numbers), (std::vector<double>{1.5, -20.0}));
}

TEST(StringArrayValue, FindNoCaseFoldsOnlyAsciiLettersAndStartsAfterThePosition) {
    struct Row {
        const char* proves;
        std::vector<const char16_t*> items;
        const char16_t* text;
        std::uint32_t after;
        std::uint32_t expected;
    };
    const Row rows[] = {
        {"npos searches from the first element", {u"x", u"abc", u"Abc"}, u"ABC", kNoPosition, 1},
        {"the search starts after the given index", {u"x", u"abc", u"Abc"}, u"ABC", 1, 2},
        {"nothing after the last match", {u"x", u"abc", u"Abc"}, u"ABC", 2, kNoPosition},
        {"letters beyond A-Z are not folded", {u"\u00e4bc"}, u"\u00c4BC", kNoPosition, kNoPosition},
        {"other characters must be equal", {u"a-b", u"A_B"}, u"A_b", kNoPosition, 1},
        {"a longer element is not a match", {u"abcd", u"ab"}, u"AB", kNoPosition, 1},
        {"a null text finds a null element", {u"", nullptr}, nullptr, kNoPosition, 1},
        {"a null element is not an empty text", {nullptr, u""}, u"", kNoPosition, 1},
    };
    for (const Row& row : rows) {
        // The search begins one past the given index. With after = 1 the match at index 1 is
        // passed over and index 2 is found; with after = 2 nothing is left. A loop over all
        // matches can thus pass back the last result.
        EXPECT_EQ(texts(row.items).findNoCase(row.text, row.after), row.expected) << row.proves;
    }

    const StringArrayValue array = texts({u"One", u"two"});
    // Gives the same index as findNoCase, but throws where that would return npos, so its result
    // can be used as an index without a test.
    EXPECT_EQ(array.getNoCase(u"TWO", kNoPosition), 1u);
    try {
        array.getNoCase(u"three", kNoPosition);
        ADD_FAILURE() << "a missing text was found";
    } catch (const Exception& e) {
        EXPECT_EQ(messageOf(e), u"StringArrayValue::getNoCase, array value was not found");
    }
}

TEST(StringArrayValue, ElementViewsReadTheTextAndRefuseIndexesPastTheEnd) {
    StringArrayValue array = texts({u" 12 ", u"2.5", u"yes"});
    EXPECT_EQ(array.getIthInteger(0), 12);
    EXPECT_EQ(array.getIthDouble(1), 2.5);
    EXPECT_TRUE(array.getIthBoolean(2));

    // With an empty ObjPtr, getIthValue supplies the object itself, and its class is the element's
    // own, StringValue.
    ObjPtr<Value> holder;
    array.getIthValue(1, holder);
    EXPECT_EQ(holder->getClassTag(), StringValue::Tag());
    // The other form fills a value the caller supplies and converts to that value's class: u"yes"
    // stays a text here, while " 12 " becomes the int 12 below.
    StringValue text;
    array.getIthValue(2, text);
    EXPECT_EQ(textOf(text.getString()), u"yes");
    IntegerValue number;
    array.getIthValue(0, number);
    EXPECT_EQ(number.getInteger(), 12);

    // The value is stored as its text, -3 as u"-3". The first insert moves it from index 2 to 3,
    // which is where it is checked.
    array.setIthValue(2, IntegerValue(-3));
    array.insertValue(0, IntegerValue(4));
    // Index 4 equals the size at this point, so the insert appends. One position further than the
    // size is refused.
    array.insertValue(4, StringValue(u"end"));
    EXPECT_EQ(textOf(array[0]), u"4");
    EXPECT_EQ(textOf(array[3]), u"-3");
    EXPECT_EQ(textOf(array[4]), u"end");
    // The array now has 5 elements: 5 would still be a legal place to insert, 6 is not. Reading is
    // stricter, and index 5 already throws there.
    EXPECT_THROW(array.insertValue(6, IntegerValue(1)), InvalidIndexException);
    EXPECT_THROW(array.getIthInteger(5), InvalidIndexException);
}

TEST(StringArrayValue, HashReadsOnlyTheLowByteOfEachUnit) {
    // U+0141 has the low byte 0x41, the same as A. Different texts can therefore share a hash, and
    // equal hashes do not prove equal arrays.
    EXPECT_EQ(texts({u"A"}).hash(), texts({u"\u0141"}).hash());
    EXPECT_EQ(texts({u"A"}).hash(), 0x41u);
    // t("ab") = 97 * 31 + 98, then h = 31 * t("ab") + t("") for the empty second text.
    EXPECT_EQ(texts({u"ab", u""}).hash(), (97u * 31 + 98) * 31);
    // A null text adds 0, just as an empty one does, so the hash does not tell them apart although
    // findNoCase does.
    EXPECT_EQ(texts({nullptr}).hash(), 0u);
}

TEST(StringArrayValue, TextsBecomeBitsNumberedFromOne) {
    struct Row {
        const char* proves;
        std::vector<const char16_t*> items;
        std::uint32_t bits;
        std::u16string positions;
        std::u16string error;
    };
    const Row rows[] = {
        {"the union of every text's numbers, grown to the largest", {u"1 3", u"5,6"}, 6, u"1 3 5 6", u""},
        {"0 and negative numbers name no bit", {u"0 -3"}, 0, u"", u""},
        {"a million and one is the last bit allowed", {u"1000001"}, 1000001, u"1000001", u""},
        {"a bit past a million is refused, earlier bits kept", {u"2", u"1000002"}, 2, u"2",
         u"Bit larger than 1000000, cannot coerce to bit in bitset"},
        {"a text that is no list is refused by name", {u"4", u"x"}, 4, u"4", u"Cannot coerce string \"x\" to a bitset"},
    };
    for (const Row& row : rows) {
        // Each row starts with 40 bits, more than most rows need. The expected sizes 6, 2 and 0
        // show that the old size is dropped and the set grows only as far as the largest number
        // read.
        BitsetValue target(40);
        std::u16string error;
        try {
            texts(row.items).assignTo(target);
        } catch (const Exception& e) {
            // Rows that succeed leave error empty, so one comparison covers both outcomes.
            error = messageOf(e);
        }
        EXPECT_EQ(error, row.error) << row.proves;
        // Checked after a refusal too: texts are handled in order, and the bits of those before
        // the refused one remain. For {"2", "1000002"} the set ends with 2 bits.
        EXPECT_EQ(target.getNumBits(), row.bits) << row.proves;
        WideString positions;
        // The text form of a bitset lists its set bits, counted from 1, so 1 3 5 6 can be compared
        // directly with the numbers in the source texts.
        target.getString(positions);
        EXPECT_EQ(textOf(positions), row.positions) << row.proves;
    }
}

TEST(StringArrayValue, AnEmptyArrayHasNoFirstElementToConvert) {
    struct Row {
        const char* proves;
        // The row owns its target, and both sources are tried on the same one.
        ObjPtr<Value> target;
        const char16_t* what;
    };
    const Row rows[] = {
        {"into a text", ObjPtr<Value>(StringValue::newInstance()), u"a string"},
        {"into an int", ObjPtr<Value>(IntegerValue::newInstance()), u"an integer"},
        {"into a double", ObjPtr<Value>(DoubleValue::newInstance()), u"a double"},
        {"into a boolean", ObjPtr<Value>(BooleanValue::newInstance()), u"a boolean"},
    };
    for (const Row& row : rows) {
        // An array of texts and one of ints must refuse alike; only the type name in the message
        // differs.
        const ObjPtr<Value> sources[] = {ObjPtr<Value>(StringArrayValue::newInstance()),
                                         ObjPtr<Value>(IntegerArrayValue::newInstance())};
        for (const ObjPtr<Value>& source : sources) {
            // Takes the name from the source's tag so that one expected message serves both
            // classes, and widens it because messages are UTF-16.
            const std::u16string tag = test::widen(source->getClassTag().getName());
            try {
                // There is no element 0 to convert. The failure has to be an
                // InvalidIndexException, as another type would not be caught here and would fail
                // the test.
                source->assignTo(*row.target);
                ADD_FAILURE() << row.proves << ": an empty array converted";
            } catch (const InvalidIndexException& e) {
                EXPECT_EQ(messageOf(e), u"Unable to get " + std::u16string(row.what) +
                                            u" from a zero-length array of type " + tag + u".")
                    << row.proves;
            }
        }
    }
}

}  // namespace
}  // namespace kestrel
