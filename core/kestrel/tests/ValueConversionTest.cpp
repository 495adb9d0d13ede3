// Tests of the conversions between value classes: which pairs are registered, and what each does.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <limits>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "kestrel/BitFingerprintArrayValue.h"
#include "kestrel/BitFingerprintValue.h"
#include "kestrel/BitsetArrayValue.h"
#include "kestrel/BitsetValue.h"
#include "kestrel/BitsetValue2D.h"
#include "kestrel/BitsetValue3D.h"
#include "kestrel/BooleanArrayValue.h"
#include "kestrel/BooleanValue.h"
#include "kestrel/ByteArrayValue.h"
#include "kestrel/ByteValue.h"
#include "kestrel/DoubleArrayValue.h"
#include "kestrel/DoubleFingerprintValue.h"
#include "kestrel/DoubleValue.h"
#include "kestrel/FlexArrayValue.h"
#include "kestrel/FlexValue.h"
#include "kestrel/HashTableValue.h"
#include "kestrel/IntegerArrayValue.h"
#include "kestrel/IntegerFingerprintValue.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/MissingValue.h"
#include "kestrel/NDimensionalValueArrayValue.h"
#include "kestrel/NullArrayValue.h"
#include "kestrel/NullValue.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/StringFingerprintValue.h"
#include "kestrel/StringValue.h"
#include "kestrel/ValueArrayValue.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "kestrelTestSupport/ValueTestSupport.h"

namespace kestrel {
namespace {

using test::messageOf;
using test::textOf;

// Every ordered pair of different value classes that converts, by source class: the names follow
// "Veltrane.value.". A pair of a class with itself always converts, through assignToSameClass.
struct RegisteredTargets {
    // The class name without its prefix, compared as a whole with what classNameOf returns. A
    // class that has no row, such as Bitset2DValue, has no registered target and is expected to
    // convert to itself alone.
    const char* source;
    // Target names separated by blanks. The compiler joins adjacent literals with nothing between
    // them, so a piece that is followed by another must end in a blank. Without it two names would
    // run together into one unknown word, and both pairs would count as not registered.
    const char* targets;
};

// This is the expected side of the pair test, which fails in both directions: a converter that is
// added needs its target entered in the row of its source, and one that is withdrawn needs it
// taken out. Some rows name their own source too; that changes nothing, because the test accepts
// equal names before it looks here. A row has an effect only for pairs whose two classes both have
// a maker in valueClasses.
const RegisteredTargets kRegistered[] = {
    {"BitFingerprintArrayValue",
     "BitFingerprintArrayValue BitFingerprintValue BitsetArrayValue BooleanArrayValue BooleanValue "
     "DoubleArrayValue DoubleValue IntegerArrayValue IntegerValue StringArrayValue StringValue"},
    {"BitFingerprintValue",
     "BitFingerprintArrayValue BitFingerprintValue BitsetValue BooleanArrayValue BooleanValue "
     "ByteArrayValue DoubleArrayValue DoubleValue IntegerArrayValue IntegerValue StringArrayValue "
     "StringValue"},
    {"BitsetArrayValue",
     "BitFingerprintArrayValue BitsetArrayValue BitsetValue BooleanArrayValue BooleanValue "
     "DoubleArrayValue DoubleValue FlexValue IntegerArrayValue IntegerValue StringArrayValue StringValue"},
    {"BitsetValue",
     "BitFingerprintArrayValue BitFingerprintValue BitsetArrayValue BitsetValue BooleanArrayValue "
     "BooleanValue ByteArrayValue DoubleArrayValue DoubleFingerprintValue DoubleValue FlexValue "
     "IntegerArrayValue IntegerFingerprintValue IntegerValue MissingValue NullValue StringArrayValue "
     "StringFingerprintValue StringValue"},
    {"BooleanArrayValue",
     "BooleanArrayValue BooleanValue DoubleArrayValue DoubleValue FlexArrayValue FlexValue "
     "IntegerArrayValue IntegerValue StringArrayValue StringValue ValueArrayValue"},
    {"BooleanValue",
     "BitFingerprintArrayValue BitFingerprintValue BitsetArrayValue BitsetValue BooleanArrayValue "
     "BooleanValue ByteArrayValue ByteValue DoubleArrayValue DoubleValue FlexArrayValue FlexValue "
     "IntegerArrayValue IntegerValue NullValue StringArrayValue StringValue"},
    {"ByteArrayStreamValue",
     "BitsetValue ByteArrayStreamValue ByteArrayValue ByteValue FlexArrayValue FlexValue "
     "IntegerArrayValue StringArrayValue"},
    {"ByteArrayValue",
     "BitsetValue ByteArrayValue ByteValue FlexArrayValue FlexValue IntegerArrayValue StringArrayValue"},
    {"ByteValue",
     "BitFingerprintArrayValue BitFingerprintValue BitsetArrayValue BitsetValue BooleanArrayValue "
     "ByteArrayValue DoubleArrayValue FlexValue IntegerArrayValue NullValue StringArrayValue"},
    {"DateTimeValue",
     "BitFingerprintArrayValue BitFingerprintValue BitsetArrayValue BitsetValue BooleanArrayValue "
     "BooleanValue DateTimeValue DoubleArrayValue DoubleValue FlexValue IntegerArrayValue IntegerValue "
     "MissingValue NullValue StringArrayValue StringValue ValueArrayValue"},
    {"DoubleArrayValue",
     "BitFingerprintValue BitsetValue BooleanArrayValue BooleanValue ByteArrayValue DoubleArrayValue "
     "DoubleFingerprintValue DoubleValue FlexArrayValue FlexValue IntegerArrayValue "
     "IntegerFingerprintValue IntegerValue MissingValue NullValue StringArrayValue "
     "StringFingerprintValue StringValue ValueArrayValue"},
    {"DoubleFingerprintValue",
     "BooleanArrayValue BooleanValue ByteArrayValue DoubleArrayValue DoubleFingerprintValue DoubleValue "
     "IntegerArrayValue IntegerFingerprintValue IntegerValue MissingValue StringArrayValue "
     "StringFingerprintValue StringValue"},
    {"DoubleValue",
     "BitFingerprintArrayValue BitFingerprintValue BitsetArrayValue BitsetValue BooleanArrayValue "
     "BooleanValue ByteArrayValue ByteValue DateTimeValue DoubleArrayValue DoubleFingerprintValue "
     "DoubleValue FlexArrayValue FlexValue IntegerArrayValue IntegerValue MissingValue NullValue "
     "StringArrayValue StringFingerprintValue StringValue"},
    {"FlexArrayValue",
     "BitFingerprintValue BitsetArrayValue BitsetValue BooleanArrayValue BooleanValue DoubleArrayValue "
     "DoubleValue FlexArrayValue IntegerArrayValue IntegerFingerprintValue IntegerValue "
     "StringArrayValue StringValue ValueArrayValue"},
    {"FlexValue",
     "BitFingerprintArrayValue BitFingerprintValue BitsetArrayValue BitsetValue BooleanArrayValue "
     "BooleanValue ByteValue DateTimeValue DoubleArrayValue DoubleValue FlexArrayValue FlexValue "
     "IntegerArrayValue IntegerFingerprintValue IntegerValue StringArrayValue StringValue"},
    {"HashTableValue",
     "BooleanValue DoubleValue HashTableValue IntegerValue StringArrayValue StringValue Value"},
    {"IntegerArrayValue",
     "BitFingerprintValue BitsetValue BooleanArrayValue BooleanValue ByteArrayValue DoubleArrayValue "
     "DoubleFingerprintValue DoubleValue FlexArrayValue FlexValue IntegerArrayValue "
     "IntegerFingerprintValue IntegerValue MissingValue NullValue StringArrayValue "
     "StringFingerprintValue StringValue ValueArrayValue"},
    {"IntegerFingerprintValue",
     "BitFingerprintValue BitsetValue BooleanArrayValue BooleanValue DoubleArrayValue "
     "DoubleFingerprintValue DoubleValue IntegerArrayValue IntegerFingerprintValue IntegerValue "
     "MissingValue StringArrayValue StringFingerprintValue StringValue"},
    {"IntegerValue",
     "BitFingerprintArrayValue BitFingerprintValue BitsetArrayValue BitsetValue BooleanArrayValue "
     "BooleanValue ByteArrayValue ByteValue DateTimeValue DoubleArrayValue DoubleFingerprintValue "
     "DoubleValue FlexArrayValue FlexValue IntegerArrayValue IntegerFingerprintValue IntegerValue "
     "MissingValue NullValue StringArrayValue StringFingerprintValue StringValue"},
    {"MissingValue",
     "BooleanArrayValue BooleanValue DoubleArrayValue DoubleValue IntegerArrayValue IntegerValue "
     "MissingValue NullArrayValue NullValue StringArrayValue StringValue ValueArrayValue"},
    {"NDimensionalValueArrayValue",
     "NullValue ValueArrayValue"},
    {"NullArrayValue",
     "BitFingerprintValue BitsetValue BooleanArrayValue BooleanValue DoubleArrayValue DoubleValue "
     "FlexArrayValue FlexValue IntegerArrayValue IntegerValue NullArrayValue NullValue StringArrayValue "
     "StringValue ValueArrayValue"},
    {"NullValue",
     "BitFingerprintArrayValue BitFingerprintValue Bitset2DValue Bitset3DValue BitsetArrayValue BitsetValue "
     "BooleanArrayValue ByteArrayValue DoubleArrayValue DoubleFingerprintValue "
     "FlexArrayValue FlexValue HashTableValue IntegerArrayValue IntegerFingerprintValue MissingValue "
     "NDimensionalValueArrayValue NullArrayValue NullValue StringArrayValue StringFingerprintValue "
     "StringValue ValueArrayValue"},
    {"StringArrayValue",
     "BitFingerprintArrayValue BitFingerprintValue BitsetArrayValue BitsetValue BooleanArrayValue "
     "BooleanValue ByteArrayValue DoubleArrayValue DoubleFingerprintValue DoubleValue FlexArrayValue "
     "FlexValue HashTableValue IntegerArrayValue IntegerFingerprintValue IntegerValue NullValue "
     "StringArrayValue StringFingerprintValue StringValue ValueArrayValue"},
    {"StringFingerprintValue",
     "BooleanArrayValue BooleanValue DoubleArrayValue DoubleValue IntegerArrayValue "
     "IntegerFingerprintValue IntegerValue StringArrayValue StringFingerprintValue StringValue"},
    {"StringValue",
     "BitFingerprintArrayValue BitFingerprintValue BitsetArrayValue BitsetValue BooleanArrayValue "
     "BooleanValue ByteArrayValue ByteValue DateTimeValue DoubleArrayValue DoubleFingerprintValue "
     "DoubleValue FlexArrayValue FlexValue IntegerArrayValue IntegerFingerprintValue IntegerValue "
     "MissingValue NullValue StringArrayValue StringFingerprintValue StringValue"},
    {"Value",
     "ValueArrayValue"},
    {"ValueArrayValue",
     "BooleanArrayValue BooleanValue DoubleArrayValue DoubleValue FlexArrayValue IntegerArrayValue "
     "IntegerValue StringArrayValue StringValue Value ValueArrayValue"},
};

// Looks up one ordered pair, so swapping the arguments asks a different question: HashTableValue
// to IntegerValue is listed, IntegerValue to HashTableValue is not. The search does not stop at
// the first row of a source, so two rows with the same source would act as one.
bool isRegistered(const std::string& from, const std::string& to) {
    for (const RegisteredTargets& row : kRegistered) {
        if (from == row.source) {
            // Reading word by word compares whole names. Searching for the name anywhere in the
            // text would not do: Value is a target of its own and also the ending of the other
            // names, so it would be found in each row.
            std::istringstream targets(row.targets);
            std::string target;
            while (targets >> target) {
                if (target == to) {
                    return true;
                }
            }
        }
    }
    // A source without a row and a source whose row lacks the target give the same answer.
    return false;
}

std::string classNameOf(const Value& value) {
    const std::string name = value.getClassTag().getName();
    const std::string prefix = "Veltrane.value.";
    // With a start position of 0, rfind can match only at the very beginning, which makes this a
    // prefix test: "Veltrane.value.IntegerValue" becomes "IntegerValue". A name without the prefix
    // is returned whole and then matches no row of the table.
    return name.rfind(prefix, 0) == 0 ? name.substr(prefix.size()) : name;
}

using MakeValue = std::function<ObjPtr<Value>()>;

template <class T>
Array<T> arrayOf(std::initializer_list<T> elements) {
    // Elements are added in the order of the list and duplicates are kept, so {3, 1, 3} gives
    // three elements; an empty list gives an empty array. Callers name T because a list such as
    // {-2.9, 5} mixes literal types, from which the compiler could not deduce it.
    Array<T> array;
    for (const T& element : elements) {
        array.add(element);
    }
    return array;
}

// A bitset of `bits` bits with the given positions set.
MakeValue makeBitset(std::uint32_t bits, std::initializer_list<std::uint32_t> positions) {
    // The positions are copied into a vector because an initializer_list does not own its
    // elements: they are gone once the statement with the call ends, while the returned function
    // runs later. Capturing the list itself would leave the function reading dead memory.
    const std::vector<std::uint32_t> set(positions);
    return [bits, set] {
        BitsetValue* held = BitsetValue::newInstance();
        // The size is set first, so that the positions exist when they are switched on. They count
        // from 0 and must be below `bits`: makeBitset(9, {0, 8}) sets the first and the last of
        // nine bits. The expected texts further down count bits from 1 instead.
        held->resize(bits);
        for (const std::uint32_t position : set) {
            held->setOn(position);
        }
        return ObjPtr<Value>(held);
    };
}

// Returns a function that builds a V and assigns the argument to it, for classes that can be
// filled by a single assignment. Classes that need several calls, such as a hash table, are built
// by lambdas of their own in valueClasses.
template <class V, class... A>
MakeValue make(A... args) {
    // The arguments are captured by value, so the function stays usable after the temporaries at
    // the call are gone. It can be called any number of times, and each call builds a new object,
    // which the pair test relies on because it asks for the same class again and again.
    return [args...] {
        // The fold that follows assigns each argument in turn. Without arguments it expands to
        // nothing, so make<NullValue>() hands out the object just as newInstance made it. The
        // calls in these tests pass one argument or none.
        V* held = V::newInstance();
        ((*held = args), ...);
        // Wrapping the pointer as ObjPtr<Value> gives the function the return type that MakeValue
        // asks for, whatever V is, so that makers of different classes fit into one vector.
        return ObjPtr<Value>(held);
    };
}

// One value of every class whose conversions are registered so far, each holding something that
// every registered conversion from it accepts. A class joins the pair test with one row here.
std::vector<MakeValue> valueClasses() {
    // The list serves as both the sources and the targets of the pair test, so a new entry is
    // tried against each other entry in both directions and against itself. Contents are picked to
    // suit many targets at once: the text "3" can be read as a number and as a bit position, and
    // "a=1" can be split into a key and an item. If an entry's text changes, the messages in
    // refusesItsContent may have to change with it.
    return {
        make<NullValue>(),
        make<BooleanValue>(true),
        make<ByteValue>(static_cast<unsigned char>(7)),
        make<IntegerValue>(-12),
        make<DoubleValue>(2.5),
        make<StringValue>(u"3"),
        make<MissingValue>(),
        make<FlexValue>(4),
        make<IntegerArrayValue>(arrayOf<int>({4, 5})),
        make<StringArrayValue>(arrayOf<WideString>({WideString(u"a=1"), WideString(u"b=2")})),
        [] {
            // One integer item and one text item that reads as an integer, so a conversion to
            // numbers gets something usable from both kinds.
            FlexArrayValue* held = FlexArrayValue::newInstance();
            held->append(FlexValue(4));
            held->append(FlexValue(u"5"));
            return ObjPtr<Value>(held);
        },
        [] {
            // Setting the size is enough, since the items of this class are nulls. They have no
            // integer or boolean to give, which is the first refusal that refusesItsContent lets
            // through.
            NullArrayValue* held = NullArrayValue::newInstance();
            held->resize(2);
            return ObjPtr<Value>(held);
        },
        [] {
            // The elements differ in class, an integer and a text, but both can be read as
            // numbers.
            ValueArrayValue* held = ValueArrayValue::newInstance();
            held->appendValue(IntegerValue(6));
            held->appendValue(StringValue(u"7"));
            return ObjPtr<Value>(held);
        },
        [] {
            HashTableValue* held = HashTableValue::newInstance();
            held->addKeyAndItem(StringValue(u"a"), IntegerValue(1));
            return ObjPtr<Value>(held);
        },
        [] {
            // One dimension of length 2, in which only index 0 gets a value. The dimensions come
            // first because an index has a meaning only once they are set.
            NDimensionalValueArrayValue* held = NDimensionalValueArrayValue::newInstance();
            held->setDimensionsVar({2});
            held->setValueAtVar(IntegerValue(8), {0});
            return ObjPtr<Value>(held);
        },
        makeBitset(10, {0, 3, 4}),
        make<BitsetValue2D>(BitsetValue2D(2, 3)),
        make<BitsetValue3D>(BitsetValue3D(2, 3, 4)),
        make<BitsetArrayValue>(arrayOf<BitsetValue>({BitsetValue(3), BitsetValue(40)})),
        make<BitFingerprintValue>(BitFingerprintValue(BitsetValue(12))),
        make<BitFingerprintArrayValue>(arrayOf<BitFingerprintValue>({BitFingerprintValue(5), BitFingerprintValue(9)})),
        make<IntegerFingerprintValue>(arrayOf<int>({3, 1, 3})),
        make<DoubleFingerprintValue>(arrayOf<double>({2.5, -1.0})),
        make<StringFingerprintValue>(arrayOf<WideString>({WideString(u"4"), WideString(u"abc")})),
    };
}

// A registered conversion may still refuse what the source holds: a null array's items are nulls,
// which have no integer or boolean to give, and a text that names no bit position makes no bitset.
// Any other failure means the pair is not registered.
bool refusesItsContent(const Exception& e) {
    // The messages are compared in full, so a failure for some other reason is still reported. The
    // quoted "a=1" is the first text of the StringArrayValue that valueClasses builds; the two
    // places have to be changed together.
    return messageOf(e) == u"Invalid request: a NullValue type cannot hold a value" ||
           messageOf(e) == u"Cannot coerce string \"a=1\" to a bitset" ||
           messageOf(e) == u"Cannot coerce string \"a=1\" to a bit fingerprint";
}

// An array value holding the elements.
template <class V, class T>
MakeValue array(std::vector<T> elements) {
    // The vector is captured by value, so the function can run after the caller's temporary is
    // gone. Unlike make, which assigns a whole Array, this fills the value position by position.
    // An empty vector gives an array of size 0; the caller then has to spell out the element type,
    // as in std::vector<bool>{}.
    return [elements] {
        V* held = V::newInstance();
        // The positions must exist before the loop writes to them, as the assignments by index do
        // not make the array grow.
        held->resize(static_cast<std::uint32_t>(elements.size()));
        for (std::uint32_t i = 0; i < elements.size(); ++i) {
            (*held)[i] = elements[i];
        }
        return ObjPtr<Value>(held);
    };
}

// Tries each class of valueClasses against each other one and itself, in both directions. For
// every pair, three things have to agree with the table: the answer of canAssignTo, whether
// assignTo succeeds, and the message when it does not. Both an absent converter and one that the
// table does not list therefore make the test fail.
TEST(ValueConversion, RegisteredPairsAgreeWithTheConversionTable) {
    for (const MakeValue& makeSource : valueClasses()) {
        for (const MakeValue& makeTarget : valueClasses()) {
            // Source and target are built anew for each pair. A target kept from an earlier pair
            // would already hold converted content, and could then make a later pair succeed or
            // fail for a reason of its own.
            const ObjPtr<Value> source = makeSource();
            const ObjPtr<Value> target = makeTarget();
            const std::string from = classNameOf(*source);
            const std::string to = classNameOf(*target);
            const std::string pair = from + " to " + to;
            // Equal names are checked first because the table need not list a class under itself:
            // the row of ByteValue does not name ByteValue, and yet that pair is expected to
            // convert.
            const bool expected = from == to || isRegistered(from, to);
            // canAssignTo is given only the class of the target, so it answers for the pair and
            // not for the content. It has to be true even for a pair such as StringArrayValue to
            // BitsetValue, where the conversion below then refuses the text "a=1".
            EXPECT_EQ(source->canAssignTo(target->getClassTag()), expected) << pair;
            try {
                source->assignTo(*target);
                // Reached only if nothing was thrown, so a pair outside the table that converts
                // all the same is reported here.
                EXPECT_TRUE(expected) << pair << " converted without a registered converter";
            } catch (const Exception& e) {
                // A refusal is excused only for a registered pair. For a pair that is not in the
                // table the same message would be wrong, and it goes on to the checks below, which
                // ask for the "Could not convert" text.
                if (expected && refusesItsContent(e)) {
                    continue;
                }
                // If the pair was expected to convert, the exception itself is the failure, and
                // its text is added to the report. The message check after it fails too in that
                // case, unless the converter was simply not found.
                EXPECT_FALSE(expected) << pair << " failed: " << test::narrow(e.what());
                // The text must name the source first and the target second. NullValue to
                // IntegerValue, which the table does not list, has to give "Could not convert from
                // Veltrane.value.NullValue to Veltrane.value.IntegerValue". The prefix is put back
                // here because classNameOf removed it.
                EXPECT_EQ(messageOf(e), u"Could not convert from Veltrane.value." + test::widen(from) +
                                            u" to Veltrane.value." + test::widen(to))
                    << pair;
            }
        }
    }
}

using test::contentOf;

// A null array of `count` items.
MakeValue nullItems(std::uint32_t count) {
    // The count is captured by value for the later call. Two items show that a conversion yields
    // one element per null and not a single one for the whole array: integers become "0,0", and
    // texts become ",", which is two empty texts with the separator between them.
    return [count] {
        NullArrayValue* held = NullArrayValue::newInstance();
        held->resize(count);
        return ObjPtr<Value>(held);
    };
}

// The flex items integer 4 and the text "5 6".
MakeValue flexItems() {
    // The second item is a list inside one text, which separates two ways of converting. Integers
    // are read from within each item and joined, giving 4,5,6, while texts take one element per
    // item, giving "4" and "5 6".
    return [] {
        FlexArrayValue* held = FlexArrayValue::newInstance();
        held->append(FlexValue(4));
        held->append(FlexValue(u"5 6"));
        return ObjPtr<Value>(held);
    };
}

// Where the pair test asks only whether a conversion exists, these rows fix what it writes. Each
// one builds a source and a target, converts, and compares the text of the target with the
// expected one.
TEST(ValueConversion, EachConversionWritesTheTarget) {
    struct Row {
        const char* proves;
        // Source and target are functions and not finished values, so the table holds no value
        // objects itself; they are made when the row's turn comes.
        MakeValue source;
        // Many targets start out filled, and on purpose with something other than the result: "0
        // is false" begins with true, and "a null empties a double array" begins with two numbers.
        // A conversion that did nothing, or appended to the old content, would otherwise pass
        // unnoticed.
        MakeValue target;
        // The target's content as contentOf writes it, with array elements separated by commas.
        // The empty text is the expected result for an emptied array, for an emptied string and
        // for a null value alike, so the words in `proves` have to say which of them is meant.
        std::u16string expected;
    };
    // NaN is not equal to 0, so it counts as true under the rule that only 0 is false.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Some results need a little arithmetic. A byte keeps the low 8 bits: 300 is 256 + 44 and
    // gives 44, -1 gives 255, and 256.7 is first cut to 256 and gives 0. Numbers turned into a
    // bitset are positions counted from 1: of 3, 1, 0, -4 and 2.5, the 0 and the -4 are dropped
    // and 2.5 is cut to 2, leaving 1 2 3. Bytes fill a bitset from their lowest bit, so 0x01 and
    // 0x80 set bits 1 and 16.
    const Row rows[] = {
        {"a boolean's 1 into a byte", make<BooleanValue>(true), make<ByteValue>(), u"1"},
        {"a boolean into an int", make<BooleanValue>(true), make<IntegerValue>(), u"1"},
        {"a boolean into a double", make<BooleanValue>(true), make<DoubleValue>(), u"1"},
        {"a boolean's word into a text", make<BooleanValue>(false), make<StringValue>(u"x"), u"false"},
        {"an int keeps its low 8 bits in a byte", make<IntegerValue>(300), make<ByteValue>(), u"44"},
        {"-1 becomes the byte 255", make<IntegerValue>(-1), make<ByteValue>(), u"255"},
        {"0 is false", make<IntegerValue>(0), make<BooleanValue>(true), u"false"},
        {"an int into a double", make<IntegerValue>(-5), make<DoubleValue>(), u"-5"},
        {"an int into a text", make<IntegerValue>(42), make<StringValue>(), u"42"},
        {"a double truncates into a byte", make<DoubleValue>(2.9), make<ByteValue>(), u"2"},
        {"a double truncates into an int", make<DoubleValue>(-2.9), make<IntegerValue>(), u"-2"},
        {"NaN is true", make<DoubleValue>(nan), make<BooleanValue>(), u"true"},
        {"a double's text", make<DoubleValue>(0.5), make<StringValue>(), u"0.5"},
        {"a text's int skips trailing blanks", make<StringValue>(u" 42 "), make<IntegerValue>(), u"42"},
        {"a text's byte keeps the low 8 bits", make<StringValue>(u"300"), make<ByteValue>(), u"44"},
        {"a text's boolean word", make<StringValue>(u"Yes"), make<BooleanValue>(), u"true"},
        {"a text's double", make<StringValue>(u" 3.5e2"), make<DoubleValue>(), u"350"},
        {"a null into a text empties it", make<NullValue>(), make<StringValue>(u"x"), u""},
        {"anything into a null leaves a null", make<IntegerValue>(5), make<NullValue>(), u""},
        {"a scalar becomes the only element", make<IntegerValue>(5), array<DoubleArrayValue>(std::vector{1.0, 2.0}),
         u"5"},
        {"a boolean into doubles", make<BooleanValue>(true), array<DoubleArrayValue>(std::vector<double>{}), u"1"},
        {"a byte into booleans", make<ByteValue>(static_cast<unsigned char>(7)),
         array<BooleanArrayValue>(std::vector{false, false}), u"true"},
        {"a double into booleans", make<DoubleValue>(0.0), array<BooleanArrayValue>(std::vector<bool>{}), u"false"},
        {"a text's boolean is one element", make<StringValue>(u"a"), array<BooleanArrayValue>(std::vector<bool>{}),
         u"false"},
        {"a text's double is one element, not split", make<StringValue>(u"2.5, 3"),
         array<DoubleArrayValue>(std::vector{9.0}), u"2.5"},
        {"a null empties a double array", make<NullValue>(), array<DoubleArrayValue>(std::vector{1.0, 2.0}), u""},
        {"a null empties a boolean array", make<NullValue>(), array<BooleanArrayValue>(std::vector{true}), u""},
        {"a null empties a byte array", make<NullValue>(),
         array<ByteArrayValue>(std::vector<unsigned char>{1, 2}), u""},
        {"a double array into a null leaves a null", array<DoubleArrayValue>(std::vector{1.0}), make<NullValue>(),
         u""},
        {"a boolean array's first element into an int", make<BooleanArrayValue>(arrayOf<bool>({true, false})),
         make<IntegerValue>(), u"1"},
        {"a boolean array's first element into a text", make<BooleanArrayValue>(arrayOf<bool>({false, true})),
         make<StringValue>(), u"false"},
        {"booleans become 1.0 and 0.0", make<BooleanArrayValue>(arrayOf<bool>({true, false})), make<DoubleArrayValue>(),
         u"1,0"},
        {"booleans become their words", make<BooleanArrayValue>(arrayOf<bool>({true, false})), make<StringArrayValue>(),
         u"true,false"},
        {"booleans become 1 and 0", make<BooleanArrayValue>(arrayOf<bool>({false, true})), make<IntegerArrayValue>(),
         u"0,1"},
        {"a double array's first element truncates", make<DoubleArrayValue>(arrayOf<double>({-2.9, 5})),
         make<IntegerValue>(), u"-2"},
        {"a double array's first element is true unless 0", make<DoubleArrayValue>(arrayOf<double>({-0.0})),
         make<BooleanValue>(true), u"false"},
        {"doubles keep the low 8 bits of their truncation", make<DoubleArrayValue>(arrayOf<double>({256.7, -1})),
         make<ByteArrayValue>(), u"0,255"},
        {"doubles become texts", make<DoubleArrayValue>(arrayOf<double>({0.5, 1e20})), make<StringArrayValue>(),
         u"0.5,1e+020"},
        {"doubles are 1-based positions of a bitset", make<DoubleArrayValue>(arrayOf<double>({3, 1, 0, -4, 2.5})),
         make<BitsetValue>(), u"1 2 3"},
        {"a byte array's first byte", make<ByteArrayValue>(arrayOf<unsigned char>({200, 1})), make<ByteValue>(),
         u"200"},
        {"bytes become ints from 0 to 255", make<ByteArrayValue>(arrayOf<unsigned char>({0, 255})),
         make<IntegerArrayValue>(), u"0,255"},
        {"bytes become decimal texts", make<ByteArrayValue>(arrayOf<unsigned char>({7, 255})),
         make<StringArrayValue>(), u"7,255"},
        {"bytes become bits, the least significant first", make<ByteArrayValue>(arrayOf<unsigned char>({0x01, 0x80})),
         make<BitsetValue>(), u"1 16"},
        {"bits become bytes, the last one completed", makeBitset(9, {0, 8}), make<ByteArrayValue>(), u"1,1"},
        {"ints keep their low 8 bits", make<IntegerArrayValue>(arrayOf<int>({1, 256, -1})), make<ByteArrayValue>(),
         u"1,0,255"},
        {"texts are read as ints", make<StringArrayValue>(arrayOf<WideString>({WideString(u"300"), WideString(u" 7 ")})),
         make<ByteArrayValue>(), u"44,7"},
        {"an int replaces the bytes with one", make<IntegerValue>(300),
         make<ByteArrayValue>(arrayOf<unsigned char>({1, 2})), u"44"},
        {"a double becomes one byte", make<DoubleValue>(2.9), make<ByteArrayValue>(), u"2"},
        {"a text becomes one byte", make<StringValue>(u"258 "), make<ByteArrayValue>(), u"2"},
        {"a boolean becomes one byte", make<BooleanValue>(true), make<ByteArrayValue>(), u"1"},
        {"a byte stays one byte", make<ByteValue>(static_cast<unsigned char>(7)), make<ByteArrayValue>(), u"7"},
        {"a missing value becomes its missing string", make<MissingValue>(), make<StringValue>(u"x"), u" "},
        {"a missing value counts as 0.0, not NA", make<MissingValue>(), make<DoubleValue>(9.0), u"0"},
        {"a missing value empties a list", make<MissingValue>(), array<DoubleArrayValue>(std::vector{1.0}), u""},
        {"a missing value is one null item", make<MissingValue>(), make<NullArrayValue>(), u""},
        {"a missing value is one element of a value array", make<MissingValue>(), make<ValueArrayValue>(), u""},
        {"a number leaves the missing string", make<IntegerValue>(5), make<MissingValue>(), u""},
        {"a null is one null item", make<NullValue>(), make<NullArrayValue>(), u""},
        {"null items become NA numbers", nullItems(2), make<DoubleArrayValue>(), u"NA,NA"},
        {"null items become empty texts", nullItems(2), make<StringArrayValue>(), u","},
        {"null items become false", nullItems(2), make<BooleanArrayValue>(), u"false,false"},
        {"null items become 0", nullItems(2), make<IntegerArrayValue>(), u"0,0"},
        {"null items become null flex items", nullItems(2), make<FlexArrayValue>(), u"(null),(null)"},
        {"a flex text list into integers", make<FlexValue>(u"3 5 7"), make<IntegerArrayValue>(), u"3,5,7"},
        {"a flex text into texts stays whole", make<FlexValue>(u"3 5 7"), make<StringArrayValue>(), u"3 5 7"},
        {"a flex integer into a byte keeps the low 8 bits", make<FlexValue>(300), make<ByteValue>(), u"44"},
        {"an int into a flex value", make<IntegerValue>(-12), make<FlexValue>(), u"-12"},
        {"a list becomes one flex text", make<DoubleArrayValue>(arrayOf<double>({1, 2})), make<FlexValue>(), u"1"},
        {"a flex value becomes one flex item", make<FlexValue>(2.5), make<FlexArrayValue>(), u"2.5"},
        {"flex items' lists joined into integers", flexItems(), make<IntegerArrayValue>(), u"4,5,6"},
        {"one text per flex item", flexItems(), make<StringArrayValue>(), u"4,5 6"},
        {"the first flex item", flexItems(), make<IntegerValue>(), u"4"},
        {"bytes become byte items", make<ByteArrayValue>(arrayOf<unsigned char>({7, 255})), make<FlexArrayValue>(),
         u"7,255"},
        {"doubles become one double value each", make<DoubleArrayValue>(arrayOf<double>({1.5, 2})),
         make<ValueArrayValue>(), u"1.5,2"},
        {"texts become table entries split at the first =",
         make<StringArrayValue>(arrayOf<WideString>({WideString(u"a=1"), WideString(u"b=x=y")})),
         make<HashTableValue>(), u"a=1,b=x=y"},
        {"ints become decimal texts", make<IntegerArrayValue>(arrayOf<int>({0, -1, 42})), make<StringArrayValue>(),
         u"0,-1,42"},
        {"ints are true unless 0", make<IntegerArrayValue>(arrayOf<int>({0, 5, -1})), make<BooleanArrayValue>(),
         u"false,true,true"},
        {"ints become doubles", make<IntegerArrayValue>(arrayOf<int>({-5, 2})), make<DoubleArrayValue>(), u"-5,2"},
        {"an int array's first element into a text", make<IntegerArrayValue>(arrayOf<int>({-5, 1})),
         make<StringValue>(), u"-5"},
        {"an int array's first element into an int", make<IntegerArrayValue>(arrayOf<int>({-5, 1})),
         make<IntegerValue>(), u"-5"},
        {"an int array's first element into a double", make<IntegerArrayValue>(arrayOf<int>({3, 1})),
         make<DoubleValue>(), u"3"},
        {"an int array's first element is true unless 0", make<IntegerArrayValue>(arrayOf<int>({0, 1})),
         make<BooleanValue>(true), u"false"},
        {"an int array into a null leaves a null", make<IntegerArrayValue>(arrayOf<int>({1})), make<NullValue>(), u""},
        {"each text's integer list, joined",
         make<StringArrayValue>(arrayOf<WideString>({WideString(u"1 3"), WideString(u"5,6")})),
         make<IntegerArrayValue>(arrayOf<int>({9})), u"1,3,5,6"},
        {"each text's boolean list, unknown words skipped",
         make<StringArrayValue>(arrayOf<WideString>({WideString(u"true F"), WideString(u"maybe 0")})),
         make<BooleanArrayValue>(), u"true,false,false"},
        {"each text's double list", make<StringArrayValue>(arrayOf<WideString>({WideString(u"1.5 x"), WideString(u"2")})),
         make<DoubleArrayValue>(), u"1.5,2"},
        {"texts are 1-based bit numbers", make<StringArrayValue>(arrayOf<WideString>({WideString(u"1 3"), WideString(u"5,6")})),
         make<BitsetValue>(), u"1 3 5 6"},
        {"a text array's first text", make<StringArrayValue>(arrayOf<WideString>({WideString(u"first"), WideString(u"x")})),
         make<StringValue>(), u"first"},
        {"a text array's first text read as an int", make<StringArrayValue>(arrayOf<WideString>({WideString(u" 12 ")})),
         make<IntegerValue>(), u"12"},
        {"a text array's first text read as a double", make<StringArrayValue>(arrayOf<WideString>({WideString(u"2.5")})),
         make<DoubleValue>(), u"2.5"},
        {"a text array's first text read as a boolean", make<StringArrayValue>(arrayOf<WideString>({WideString(u"yes")})),
         make<BooleanValue>(), u"true"},
        {"a text array into a null leaves a null", make<StringArrayValue>(arrayOf<WideString>({WideString(u"x")})),
         make<NullValue>(), u""},
        {"a null empties an int array", make<NullValue>(), make<IntegerArrayValue>(arrayOf<int>({1, 2})), u""},
        {"a null empties a text array", make<NullValue>(), make<StringArrayValue>(arrayOf<WideString>({WideString(u"x")})),
         u""},
        {"a double truncates into one int", make<DoubleValue>(-2.9), make<IntegerArrayValue>(arrayOf<int>({1, 2})),
         u"-2"},
        {"a boolean becomes the int 1", make<BooleanValue>(true), make<IntegerArrayValue>(), u"1"},
        {"a byte becomes one int", make<ByteValue>(static_cast<unsigned char>(200)), make<IntegerArrayValue>(), u"200"},
        {"a text is read as an int list", make<StringValue>(u"1 2,3 x 4"), make<IntegerArrayValue>(arrayOf<int>({9})),
         u"1,2,3"},
        {"an int becomes one text", make<IntegerValue>(-12), make<StringArrayValue>(), u"-12"},
        {"a double becomes one text", make<DoubleValue>(0.5), make<StringArrayValue>(), u"0.5"},
        {"a boolean becomes its word", make<BooleanValue>(false), make<StringArrayValue>(), u"false"},
        {"a byte becomes its decimal text", make<ByteValue>(static_cast<unsigned char>(7)), make<StringArrayValue>(),
         u"7"},
        {"a text stays one whole text", make<StringValue>(u"1 2"),
         make<StringArrayValue>(arrayOf<WideString>({WideString(u"x"), WideString(u"y")})), u"1 2"},
    };
    for (const Row& row : rows) {
        const ObjPtr<Value> source = row.source();
        const ObjPtr<Value> target = row.target();
        // No exception is caught here, since every row is expected to convert. One that throws
        // leaves the test body at once, and the rows after it are not run.
        source->assignTo(*target);
        // The comparison does not stop the loop when it fails, so one run reports every row whose
        // text differs, each with its own description.
        EXPECT_EQ(contentOf(*target), row.expected) << row.proves;
    }
}

// A text can be null or merely empty, and these are two states that a comparison of content need
// not tell apart. This test asks the string directly, so that a change which passes the null on to
// the target is noticed.
TEST(ValueConversion, ANullIntoATextGivesTheEmptyNotTheNullText) {
    const NullValue source;
    StringValue target;
    source.assignTo(target);
    // Both answers are needed: not null rules out that the source's null was carried over, and
    // empty rules out that some word for null was written instead.
    EXPECT_FALSE(target.getString().isNull());
    EXPECT_TRUE(target.getString().isEmpty());
}

}  // namespace
}  // namespace kestrel
