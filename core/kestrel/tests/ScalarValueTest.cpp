// Tests of the null value and the boolean, byte, integer and double values.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <iterator>
#include <limits>
#include <string>

#include "kestrel/BooleanArrayValue.h"
#include "kestrel/BooleanValue.h"
#include "kestrel/ByteValue.h"
#include "kestrel/DoubleArrayValue.h"
#include "kestrel/DoubleValue.h"
#include "kestrel/IntegerArrayValue.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/NullValue.h"
#include "kestrel/ObjPtr.h"
#include "kestrelCore/NumberText.h"
#include "kestrelTestSupport/ValueTestSupport.h"

namespace kestrel {
namespace {

using test::Bytes;
using test::hexOf;
using test::messageOf;
using test::textOf;
using test::VectorInput;
using test::VectorOutput;

using MakeValue = std::function<ObjPtr<Value>()>;

// Returns a maker rather than a value, so a table row can build a new object on every call and
// tests do not share state. The lambda keeps its own copy of the argument, and the ObjPtr it
// returns owns the object and gives it back when it goes out of scope.
MakeValue boolean(bool value) {
    return [value] {
        BooleanValue* held = BooleanValue::newInstance();
        *held = value;
        return ObjPtr<Value>(held);
    };
}

// The parameter is unsigned char, so arguments such as 200 and 255 arrive as positive numbers; a
// signed byte would turn 200 into -56 and upset the ordering and hash rows.
MakeValue byte(unsigned char value) {
    return [value] {
        ByteValue* held = ByteValue::newInstance();
        *held = value;
        return ObjPtr<Value>(held);
    };
}

MakeValue integer(int value) {
    return [value] {
        IntegerValue* held = IntegerValue::newInstance();
        *held = value;
        return ObjPtr<Value>(held);
    };
}

MakeValue real(double value) {
    return [value] {
        DoubleValue* held = DoubleValue::newInstance();
        *held = value;
        return ObjPtr<Value>(held);
    };
}

// There is no content to set, so the lambda captures nothing and each call gives just a new null
// value.
MakeValue null() {
    return [] { return ObjPtr<Value>(NullValue::newInstance()); };
}

// getString fills an output text. textOf writes a null text as "(null)", so an expected u"" in
// these tests means an empty text and not a null one.
std::u16string stringOf(const Value& value) {
    WideString text;
    value.getString(text);
    return textOf(text);
}

// An ordinary NaN, kept apart from the NA that util::naNumber() gives: the first is written "NaN",
// the second "NA".
const double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(ScalarValues, GettersReadTheHeldValue) {
    struct Row {
        // Streamed into each check of the row, so a failure names the rule that broke and not just
        // two unequal numbers.
        const char* proves;
        MakeValue make;
        int integer;
        bool boolean;
        double real;
        std::u16string text;
    };
    const Row rows[] = {
        {"true reads as 1", boolean(true), 1, true, 1.0, u"true"},
        {"false reads as 0", boolean(false), 0, false, 0.0, u"false"},
        {"a byte is unsigned", byte(255), 255, true, 255.0, u"255"},
        {"byte 0 is false", byte(0), 0, false, 0.0, u"0"},
        {"the int minimum is written in full", integer(INT_MIN), INT_MIN, true, -2147483648.0, u"-2147483648"},
        {"a negative int", integer(-7), -7, true, -7.0, u"-7"},
        {"a double truncates toward zero", real(2.9), 2, true, 2.9, u"2.9"},
        {"negative doubles truncate toward zero too", real(-2.7), -2, true, -2.7, u"-2.7"},
        {"a double above the int range gives the int minimum", real(1e10), INT_MIN, true, 1e10, u"10000000000"},
        {"below the range too", real(-2147483649.0), INT_MIN, true, -2147483649.0, u"-2147483649"},
        {"the last doubles inside the range truncate", real(-2147483648.9), INT_MIN, true, -2147483648.9,
         u"-2147483648.9"},
        {"the largest int", real(2147483647.9), INT_MAX, true, 2147483647.9, u"2147483647.9"},
        {"zero is false and written 0", real(-0.0), 0, false, -0.0, u"0"},
    };
    for (const Row& row : rows) {
        const ObjPtr<Value> value = row.make();
        // Truncation comes before the range matters: 2147483647.9 becomes 2147483647 and
        // -2147483648.9 becomes -2147483648, both still ints. 1e10 and -2147483649.0 have no int
        // after truncation and give INT_MIN, so INT_MIN alone does not tell a caller whether the
        // double fitted.
        EXPECT_EQ(value->getInteger(), row.integer) << row.proves;
        EXPECT_EQ(value->getBoolean(), row.boolean) << row.proves;
        // This is an exact comparison, which works because the value holds the same literal. It
        // also treats 0.0 and -0.0 as equal, so the sign of zero is not proved here but in the
        // hash test.
        EXPECT_EQ(value->getDouble(), row.real) << row.proves;
        EXPECT_EQ(stringOf(*value), row.text) << row.proves;
    }
}

TEST(ScalarValues, NotANumberDoublesReadAsTheirWords) {
    const ObjPtr<Value> nan = real(kNaN)();
    // NaN has no integer part and gives the same INT_MIN as a double outside the int range.
    EXPECT_EQ(nan->getInteger(), INT_MIN);
    EXPECT_TRUE(nan->getBoolean()) << "NaN is not 0.0";
    EXPECT_EQ(stringOf(*nan), u"NaN");
    EXPECT_EQ(stringOf(*real(util::naNumber())()), u"NA");
    EXPECT_EQ(stringOf(*real(-std::numeric_limits<double>::infinity())()), u"-Inf");
}

TEST(NullValue, HoldsNothing) {
    NullValue value;
    EXPECT_TRUE(util::isNA(value.getDouble()));
    // The third argument of doubleToString matches the 32 units of this buffer; change both
    // together. The u16string copies the result, so the buffer is not needed after the statement.
    char16_t text[32];
    EXPECT_EQ(std::u16string(util::doubleToString(value.getDouble(), text, 32)), u"NA");
    EXPECT_EQ(value.getSize(), 0u);
    EXPECT_EQ(value.getNumDimensions(), 0u);
    EXPECT_EQ(stringOf(value), u"");

    double real = 0.0;
    // A double can carry NA, so this find succeeds on a null value. An int and a bool have no such
    // spare value, and their finds return false below.
    EXPECT_TRUE(value.findDouble(real));
    EXPECT_TRUE(util::isNA(real));
    // 17 and true are marks: if a failing find wrote 0 or false before returning, the two checks
    // after the calls would notice.
    int integer = 17;
    bool boolean = true;
    EXPECT_FALSE(value.findInteger(integer));
    EXPECT_FALSE(value.findBoolean(boolean));
    EXPECT_EQ(integer, 17) << "the output is left untouched";
    EXPECT_TRUE(boolean);
    // Starting from "x" proves that findString really wrote the empty text. Unlike the int and
    // bool finds, it reports success.
    WideString found(u"x");
    EXPECT_TRUE(value.findString(found));
    EXPECT_EQ(textOf(found), u"");

    WideString xml(u"x");
    WideString type(u"y");
    // The result is false, yet both outputs are emptied; a caller that ignores the result sees no
    // leftover "x" or "y".
    EXPECT_FALSE(value.getXMLText(xml, type));
    EXPECT_EQ(textOf(xml), u"");
    EXPECT_EQ(textOf(type), u"");

    // The direct getters have no way to report a missing value by their result, so they throw
    // where findInteger and findBoolean return false. Both must give the same message, hence one
    // loop over two lambdas.
    for (const std::function<void()>& refused : {std::function<void()>([&] { value.getInteger(); }),
                                                 std::function<void()>([&] { value.getBoolean(); })}) {
        try {
            refused();
            ADD_FAILURE() << "a null value gave a value";
        } catch (const Exception& e) {
            EXPECT_EQ(messageOf(e), u"Invalid request: a NullValue type cannot hold a value");
        }
    }
}

TEST(ScalarValues, CompareWithinAndAcrossClasses) {
    struct Row {
        const char* proves;
        MakeValue left;
        MakeValue right;
        // The exact result is pinned, not just its sign. Across classes it is the first letter of
        // the other's tag minus one's own: an integer against a boolean gives 66 - 73 = -7, and
        // the reverse gives 7. A double on the left gives 1 instead.
        int expected;
    };
    const Row rows[] = {
        {"equal ints", integer(5), integer(5), 0},
        {"signed ints", integer(-1), integer(1), -1},
        {"false before true", boolean(false), boolean(true), -1},
        {"true after false", boolean(true), boolean(false), 1},
        {"bytes compare unsigned", byte(200), byte(100), 1},
        {"equal doubles", real(2.0), real(2.0), 0},
        {"a smaller double", real(1.0), real(2.0), -1},
        {"NaN against NaN", real(kNaN), real(kNaN), 1},
        {"a number against NaN", real(1.0), real(kNaN), 1},
        {"two nulls", null(), null(), 0},
        {"the other's tag name first: 'B' - 'I'", integer(1), boolean(true), 'B' - 'I'},
        {"and the reverse: 'I' - 'B'", boolean(true), integer(1), 'I' - 'B'},
        {"an int against a double: 'D' - 'I'", integer(1), real(1.0), 'D' - 'I'},
        {"a double against any other class is 1", real(1.0), integer(1), 1},
        {"a null against an int: 'I' - 'N'", null(), integer(0), 'I' - 'N'},
        {"a byte against a null: 'N' - 'B'", byte(0), null(), 'N' - 'B'},
    };
    for (const Row& row : rows) {
        // Both makers run anew for each row, so even the "equal" rows compare two separate
        // objects. Because NaN against NaN gives 1, code that tests doubles for equality through
        // compare has to handle NaN on its own.
        EXPECT_EQ(row.left()->compare(*row.right()), row.expected) << row.proves;
    }
}

TEST(ScalarValues, HashesFollowTheirRules) {
    struct Row {
        const char* proves;
        MakeValue make;
        // Hashes are 64 bits wide here: the int -1 is widened with its sign to sixteen F digits,
        // where an unsigned widening would give 0x00000000FFFFFFFF.
        std::uint64_t expected;
    };
    const Row rows[] = {
        {"0.0 has no non-zero byte", real(0.0), 0},
        {"-0.0 has only the sign byte 0x80", real(-0.0), 128},
        {"1.0 is 00 .. 00 F0 3F, least significant first", real(1.0), 240 * 31 + 0x3F},
        {"an int widens with its sign", integer(-1), 0xFFFFFFFFFFFFFFFFull},
        {"a byte hashes to itself", byte(200), 200},
        {"true hashes to 1", boolean(true), 1},
        {"a null hashes to 0", null(), 0},
    };
    for (const Row& row : rows) {
        // A double is hashed over its bytes as h = 31 * h + byte, lowest byte first. For 1.0 the
        // six leading zero bytes leave h at 0, then 0xF0 gives 240 and 0x3F gives 240 * 31 + 63 =
        // 7503. For -0.0 just the last byte, 0x80, counts, giving 128.
        EXPECT_EQ(row.make()->hash(), row.expected) << row.proves;
    }
}

TEST(ScalarValues, GetArrayLeavesExactlyOneElement) {
    const ObjPtr<Value> value = byte(255)();
    Array<int> ints;
    // Two elements are put in first to prove that getArray replaces the old content; appending
    // would leave three elements.
    ints.add(1);
    ints.add(2);
    value->getArray(ints);
    ASSERT_EQ(ints.getSize(), 1u);
    EXPECT_EQ(ints[0], 255);

    Array<WideString> texts;
    texts.add(WideString(u"a"));
    texts.add(WideString(u"b"));
    // The maker's ObjPtr is a temporary and gives its object back at the end of this statement, so
    // the text checked below must stand on its own.
    real(0.5)()->getArray(texts);
    ASSERT_EQ(texts.getSize(), 1u);
    EXPECT_EQ(textOf(texts[0]), u"0.5");

    // This array starts empty, so here getArray has to grow it to one element rather than shrink
    // it. Any non-zero int, such as 3, reads as true.
    Array<bool> bools;
    integer(3)()->getArray(bools);
    ASSERT_EQ(bools.getSize(), 1u);
    EXPECT_TRUE(bools[0]);

    Array<double> reals;
    reals.add(1.0);
    // The old 1.0 must go even though nothing replaces it: a null value yields an empty array, not
    // one NA element.
    null()()->getArray(reals);
    EXPECT_EQ(reals.getSize(), 0u) << "a null value leaves no element";
}

// ---- Binary and XML forms

Bytes streamOf(const std::function<void(iByteOutputStream&)>& write) {
    // The 2 is the stream version. Bytes recorded here come from the stream's own writeInt or
    // writeDouble, so the rows that use them prove that a value hands its coding to the stream,
    // whatever that coding is.
    VectorOutput out(2);
    write(out);
    return out.m_bytes;
}

TEST(ScalarStreams, EachScalarRoundTripsByteForByte) {
    struct Row {
        const char* proves;
        MakeValue make;
        // A target of the same class that holds something else, for instance false where true is
        // read, so a deserialize that did nothing would fail the comparison.
        MakeValue blank;
        Bytes expected;
    };
    const Row rows[] = {
        {"true is the raw byte 1", boolean(true), boolean(false), {0x01}},
        {"false is the raw byte 0", boolean(false), boolean(true), {0x00}},
        {"a byte is written raw", byte(0xAB), byte(0), {0xAB}},
        {"an int takes the stream's integer coding", integer(-70000), integer(0),
         streamOf([](iByteOutputStream& out) { out.writeInt(-70000); })},
        {"the int minimum", integer(INT_MIN), integer(0),
         streamOf([](iByteOutputStream& out) { out.writeInt(INT_MIN); })},
        {"a double takes the stream's double coding", real(-2.5e-300), real(0.0),
         streamOf([](iByteOutputStream& out) { out.writeDouble(-2.5e-300); })},
        {"a null writes nothing", null(), null(), {}},
    };
    for (const Row& row : rows) {
        const ObjPtr<Value> value = row.make();
        VectorOutput out(2);
        value->serialize(out);
        EXPECT_EQ(hexOf(out.m_bytes), hexOf(row.expected)) << row.proves;

        const ObjPtr<Value> read = row.blank();
        VectorInput in(out.m_bytes, 2);
        read->deserialize(in);
        // The read must use up exactly what was written. Leftover bytes would shift every later
        // value in a longer stream; for the null row it shows that nothing is consumed.
        EXPECT_TRUE(in.atEnd()) << row.proves;
        EXPECT_EQ(read->compare(*value), 0) << row.proves;
        // Writing the copy again checks the stored bits and not just what compare looks at.
        VectorOutput again(2);
        read->serialize(again);
        EXPECT_EQ(hexOf(again.m_bytes), hexOf(out.m_bytes)) << row.proves;
    }
}

TEST(ScalarStreams, AnyNonZeroByteReadsAsTrueAndWritesBackAsOne) {
    BooleanValue value;
    // The byte 2 is turned into a plain true on reading, so the original byte is lost and 1 is
    // written back. Streams from elsewhere may therefore not round-trip byte for byte.
    VectorInput in({0x02}, 2);
    value.deserialize(in);
    EXPECT_TRUE(value.getBoolean());
    VectorOutput out(2);
    value.serialize(out);
    EXPECT_EQ(hexOf(out.m_bytes), "01");
}

TEST(ScalarStreams, TruncatedStreamsFailAndKeepTheValue) {
    struct Row {
        const char* proves;
        MakeValue make;
        std::u16string message;
    };
    const Row rows[] = {
        {"a boolean needs its byte", boolean(true), u"EOF reading bool"},
        {"a byte needs its byte", byte(9), u"EOF reading unsigned char"},
    };
    for (const Row& row : rows) {
        const ObjPtr<Value> value = row.make();
        // An input without bytes makes the first read fail.
        VectorInput in({}, 2);
        try {
            value->deserialize(in);
            ADD_FAILURE() << row.proves;
        } catch (const Exception& e) {
            EXPECT_EQ(messageOf(e), row.message) << row.proves;
        }
        // A freshly made value of the same row serves as the reference: deserialize has to finish
        // its read before it stores, or a failed read would leave a changed value.
        EXPECT_EQ(value->compare(*row.make()), 0) << row.proves;
    }
    IntegerValue integerValue(12);
    VectorInput empty({}, 2);
    // Here just the exception type is checked, as the message comes from the integer coding; the
    // held 12 must survive as above.
    EXPECT_THROW(integerValue.deserialize(empty), Exception);
    EXPECT_EQ(integerValue.getInteger(), 12);
}

TEST(ScalarValues, XmlTextIsTheTextFormAndReadsBackThroughText) {
    struct Row {
        const char* proves;
        MakeValue make;
        std::u16string xml;
        std::u16string written;
    };
    const Row rows[] = {
        {"an int reads with trailing blanks skipped", integer(0), u" 42 ", u"42"},
        {"a byte keeps the low 8 bits of the int", byte(0), u"300", u"44"},
        {"a double reads an exponent", real(0.0), u" 3.5e2", u"350"},
        {"a boolean reads its words", boolean(false), u"Yes", u"true"},
        {"a null value takes nothing", null(), u"anything", u""},
    };
    for (const Row& row : rows) {
        const ObjPtr<Value> value = row.make();
        // The second argument is the type text, and the classes in this table give the same result
        // whatever it says. A byte goes through an int first: 300 = 256 + 44, so 44 is kept.
        value->setFromXMLText(WideString(row.xml.c_str()), WideString(u"ignored"));
        EXPECT_EQ(stringOf(*value), row.written) << row.proves;
    }
    WideString text;
    // Filled beforehand so that the check for u"" proves getXMLText clears the type.
    WideString type(u"x");
    EXPECT_TRUE(IntegerValue(-5).getXMLText(text, type));
    EXPECT_EQ(textOf(text), u"-5");
    EXPECT_EQ(textOf(type), u"");
}

// Numbers and truths read their XML text themselves, and arrays of them each element: every text
// reads as a text value's conversion reads it (the general way, through a text value).
TEST(ScalarValues, NumbersAndTruthsReadXmlTextAsTheConversionFromTextDoes) {
    const char16_t* const texts[] = {u" 42 ", u"-7x",  u"",      u"1e3", u"abc", u"+5",  u"0x10",       u" 3.5e2",
                                     u"Yes",  u"no",   u"TRUE",  u"nan", u"1.5", u"-0",  u"2147483648", u"\t9\n"};
    // The hash is compared as well because it tells 0.0 from -0.0 (0 against 128), a difference
    // that numeric equality hides and that the text "-0" could bring out.
    const auto same = [](const Value& a, const Value& b) { return a.compare(b) == 0 && a.hash() == b.hash(); };
    for (std::size_t i = 0; i < std::size(texts); ++i) {
        const WideString xml(texts[i]);
        IntegerValue integerRead;
        IntegerValue integerConverted;
        integerRead.setFromXMLText(xml, WideString());
        // The qualified name switches off virtual dispatch, so the base class's general conversion
        // runs on the same kind of object. That is the reference for the class's own override
        // called the line before.
        integerConverted.Value::setFromXMLText(xml, WideString());
        EXPECT_TRUE(same(integerRead, integerConverted)) << "text " << i;
        DoubleValue doubleRead;
        DoubleValue doubleConverted;
        doubleRead.setFromXMLText(xml, WideString());
        doubleConverted.Value::setFromXMLText(xml, WideString());
        // Two NaNs compare as 1, so same() would reject them; both sides being NaN is accepted as
        // agreement.
        EXPECT_TRUE(same(doubleRead, doubleConverted) || (std::isnan(doubleRead.getDouble()) && std::isnan(doubleConverted.getDouble())))
            << "text " << i;
        BooleanValue truthRead;
        BooleanValue truthConverted;
        truthRead.setFromXMLText(xml, WideString());
        truthConverted.Value::setFromXMLText(xml, WideString());
        EXPECT_TRUE(same(truthRead, truthConverted)) << "text " << i;

        IntegerArrayValue integers;
        IntegerArrayValue integersConverted;
        DoubleArrayValue doubles;
        DoubleArrayValue doublesConverted;
        BooleanArrayValue truths;
        BooleanArrayValue truthsConverted;
        // The second append meets an array that already holds an element, so the test covers
        // adding to existing content as well as to an empty array.
        for (int twice = 0; twice < 2; ++twice) {
            integers.appendValueFromXMLText(xml, WideString());
            integersConverted.ArrayValue::appendValueFromXMLText(xml, WideString());
            doubles.appendValueFromXMLText(xml, WideString());
            doublesConverted.ArrayValue::appendValueFromXMLText(xml, WideString());
            truths.appendValueFromXMLText(xml, WideString());
            truthsConverted.ArrayValue::appendValueFromXMLText(xml, WideString());
        }
        EXPECT_TRUE(same(integers, integersConverted)) << "text " << i;
        // An ASSERT, because the next line reads element 0 and needs it to exist.
        ASSERT_EQ(doubles.getSize(), 2u);
        EXPECT_TRUE(same(doubles, doublesConverted) || std::isnan(doubles.getIthDouble(0))) << "text " << i;
        EXPECT_TRUE(same(truths, truthsConverted)) << "text " << i;
    }
}

// ---- Integer arithmetic

TEST(IntegerValue, ArithmeticWrapsAndRefusesDivisionsWithoutAnAnswer) {
    IntegerValue value(INT_MAX);
    value += 1;
    EXPECT_EQ(value.getInteger(), INT_MIN) << "addition wraps";
    value -= 1;
    EXPECT_EQ(value.getInteger(), INT_MAX) << "subtraction wraps back";
    value *= 2;
    // INT_MAX * 2 is 4294967294, which is -2 once reduced to 32 bits. The steps build on each
    // other: the value is INT_MAX again only because the subtraction wrapped back.
    EXPECT_EQ(value.getInteger(), -2) << "multiplication wraps";
    value = -7;
    // -7 / 2 is -3.5; dropping the fraction gives -3, where rounding down would give -4.
    value /= 2;
    EXPECT_EQ(value.getInteger(), -3) << "division truncates toward zero";

    struct Row {
        const char* proves;
        int start;
        int divisor;
        std::u16string message;
    };
    // INT_MIN / -1 would be 2147483648, one more than INT_MAX. Unlike the other operators,
    // division refuses this case instead of wrapping.
    const Row rows[] = {
        {"no division by zero", 5, 0, u"Integer division by zero"},
        {"the int minimum over -1 has no 32-bit answer", INT_MIN, -1, u"Integer division overflow"},
    };
    for (const Row& row : rows) {
        IntegerValue held(row.start);
        try {
            held /= row.divisor;
            ADD_FAILURE() << row.proves;
        } catch (const Exception& e) {
            EXPECT_EQ(messageOf(e), row.message) << row.proves;
        }
        // A refused division leaves the dividend in place, so the divisor has to be tested before
        // anything is stored.
        EXPECT_EQ(held.getInteger(), row.start) << row.proves;
    }
}

}  // namespace
}  // namespace kestrel
