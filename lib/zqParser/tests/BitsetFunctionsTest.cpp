// Tests of the bit-by-bit integer built-ins and the bitset built-ins: results, refusals, changes
// of a property's set in place, and the size cap.
#include <gtest/gtest.h>

#include "kestrel/BitsetValue.h"
#include "zqParserTestSupport/BuiltInCalls.h"
#include "zqParserTestSupport/ScriptFixture.h"
#include "zqParserTestSupport/Text.h"

namespace {

using zqParserTest::describe;
using zqParserTest::narrow;
using zqParserTest::Scripted;

// Script errors come back from run as text, so one table can mix rows that expect a value with
// rows that expect a message.
class BitsetFunctions : public zqParserTest::ScriptFixture {
protected:
    // Taking the array by reference lets the compiler deduce N, so a table can grow without a
    // count to keep in step.
    template <std::size_t N>
    void check(const Scripted (&cases)[N]) {
        // Rows run in order on the same fixture, and a property set by one row can be read by a
        // later one. The size cap table relies on this, so its rows cannot be reordered freely.
        for (const Scripted& each : cases) {
            // EXPECT_EQ does not stop the loop, so a failing row still lets the later ones run,
            // and the script is printed to tell which row it was.
            EXPECT_EQ(run(each.script), each.result) << narrow(each.script);
        }
    }
};

TEST_F(BitsetFunctions, BinaryOperationsGiveIntegerValues) {
    // In binary 12 is 1100 and 10 is 1010, which gives 1000 (8) for and, 1110 (14) for or, and
    // 0110 (6) for xor. The row with -2147483648 has only the sign bit on, so adding bit 0 gives
    // -2147483647.
    const Scripted cases[] = {
        {u"binaryand(12, 10)", "8"},
        {u"binaryor(12, 10)", "14"},
        {u"binaryxor(12, 10)", "6"},
        {u"binarynot(0)", "-1"},
        {u"binaryand('12', 10.9)", "8"},  // integer readings of the values
        {u"binaryor(-2147483648, 1)", "-2147483647"},
        {u"binaryand(12, 10) + 1", "Cannot evaluate 'binaryand' as a number."},
        {u"if binaryxor(1, 1) then 1; end if", "Cannot evaluate 'binaryxor' as a boolean."},
        {u"binaryand(12, 10); 1",
         "line 1, Statement doesn't appear to do anything. Try assigning the return value of the binaryand "
         "function. E.g.:\n  andval := binaryand(val1, val2);"},
        {u"\nbinarynot(1); 1",
         "line 2, Statement doesn't appear to do anything. Try assigning the return value of the binarynot "
         "function. E.g.:\n  notval := binarynot(val1);"},
        {u"binarynot(1, 2)", "line 1, The function 'binarynot' requires 1 parameters."},
    };
    check(cases);
    EXPECT_EQ(run(u"a := binaryand(12, 10); 1"), "1");
    // Kept for a later statement, it refuses to run as one.
    const zqRefCount<zqValueExprImp> call =
        zqParserTest::callOf(u"binaryor", *m_factory, {zqParserTest::number(u"1"), zqParserTest::number(u"2")});
    // The node is built and run directly, so no statement check comes first and the refusal has to
    // come from Evaluate itself.
    EXPECT_EQ(zqParserTest::failureOf([&] { call->Evaluate(m_context); }),
              "line 7, You must use the resulting value from binaryor to assign to a property or in another expression.");
    // The property still holds the result of the earlier assignment, stored as an integer and not
    // as text.
    EXPECT_EQ(describe(*m_record, u"a"), "IntegerValue[8]");
}

TEST_F(BitsetFunctions, SetsAreMadeCombinedAndRead) {
    // Bits count from 1, and a combined set takes the larger size: sizes 10 and 20 give 20. The
    // result true1101 is five readings joined: the test is true, the count is 1, the next bit
    // after 0 is 1, after 1 there is none so 0, and after -5 it is 1.
    const Scripted cases[] = {
        {u"b := bitsetcreate(10); string(bitsetsize(b)) . ':' . bitsetcount(b)", "10:0"},
        // A fresh all-off set each time, whatever was done to a copy of the last one.
        {u"#c := ''; for #i in 1 .. 2 loop #b := bitsetcreate(10); bitseton(#b, 3); #c := #c . bitsetcount(#b); end loop; #c",
         "11"},
        {u"a := bitsetcreate(10); bitseton(a, 2); b := bitsetcreate(20); bitseton(b, 2); bitseton(b, 15); "
         u"c := bitsetand(a, b); string(bitsetsize(c)) . ':' . c",
         "20:2"},
        {u"a := bitsetcreate(10); bitseton(a, 2); b := bitsetcreate(20); bitseton(b, 15); c := bitsetor(a, b); "
         u"string(bitsetsize(c)) . ':' . c",
         "20:2 15"},
        {u"a := bitsetcreate(10); bitsetflipall(a); c := bitsetandnot(a, a); string(bitsetsize(c)) . ':' . "
         u"bitsetcount(c)",
         "10:0"},
        {u"a := bitsetcreate(8); bitseton(a, 1); string(bitsettest(a, 1)) . bitsetcount(a) . bitsetnext(a, 0) . "
         u"bitsetnext(a, 1) . bitsetnext(a, -5)",
         "true1101"},
        // Texts are bit-set texts: converted, not changed.
        {u"bitsetcount('2 5 7')", "3"},
        {u"t := '2 5'; c := bitsetor(t, '9'); string(c) . '|' . t", "2 5 9|2 5"},
        {u"bitsetcreate(3) . ''", ""},
        {u"bitsetcreate(3) + 1", "Cannot evaluate 'bitsetcreate' as a number."},
        {u"bitsetcount(bitsetcreate(3)); 1",
         "line 1, Statement doesn't appear to do anything. Try assigning the return value of the bitsetcount "
         "function. E.g.:\n  count := bitsetcount(bs1);"},
        {u"bitsetand(1, 2); 1",
         "line 1, Statement doesn't appear to do anything. Try assigning the return value of the bitsetand "
         "function. E.g.:\n  newbitset := bitsetand(bs1, bs2);"},
        {u"bitsettest(bitsetcreate(8), 1); 1",
         "line 1, Statement doesn't appear to do anything. Try assigning the return value of the bitsettest "
         "function. E.g.:\n  bitIsOn := bitsettest(bs1, bit);"},
    };
    check(cases);
}

// These functions write their result back to the first argument, so it must be a property
// reference; a literal or a freshly created set is refused.
TEST_F(BitsetFunctions, PropertiesChangeInPlace) {
    // The index in the messages is that of a 32-bit word, (bit - 1) / 32. Bit 33 gives word 1, bit
    // 65 gives word 2, and bit 0 wraps as unsigned to 4294967295, giving 134217727. Bit 32 is
    // still in word 0, so a set of size 4 takes it. Shrinking drops the bits cut off: growing back
    // from 4 to 8 does not bring bit 6 back.
    const Scripted cases[] = {
        {u"b := bitsetcreate(8); bitseton(b, 6); bitsetresize(b, 4); string(bitsetsize(b)) . ':' . bitsetcount(b)",
         "4:0"},
        {u"b := bitsetcreate(8); bitseton(b, 2); bitseton(b, 6); bitsetresize(b, 4); bitsetresize(b, 8); b", "2"},
        {u"b := bitsetcreate(4); bitseton(b, 2); bitsetflipall(b); b", "1 3 4"},
        {u"b := bitsetcreate(4); bitseton(b, 2); bitsetoff(b, 2); bitsetcount(b)", "0"},
        // Bit numbers above the size but inside the last word are taken.
        {u"b := bitsetcreate(4); bitseton(b, 32); bitsetcount(b)", "1"},
        {u"b := bitsetcreate(4); bitseton(b, 0); 1",
         "An invalid index value (134217727) has been detected; only legal value is 0"},
        {u"b := bitsetcreate(4); bitseton(b, 33); 1", "An invalid index value (1) has been detected; only legal value is 0"},
        {u"b := bitsetcreate(40); bitsettest(b, 65)",
         "An invalid index value (2) has been detected; legal values are between 0 and 1"},
        {u"bitseton(bitsetcreate(4), 1); 1", "line 1, The first parameter for the 'bitseton' function must be a property "
                                          "reference."},
        {u"bitsetclear(1); 1", "line 1, The first parameter for the 'bitsetclear' function must be a property "
                               "reference."},
        {u"1 + bitsetclear(b)",
         "line 1, Error, cannot evaluate a void expression as a double. You are probably trying to use a return "
         "value from a function that does not return a value."},
    };
    check(cases);

    // A property of another kind holds a bitset afterwards.
    EXPECT_EQ(run(u"t := '3 5'; bitsetclear(t); 1"), "1");
    // The text is replaced by an empty set, so even clearing changes the kind of the property.
    EXPECT_EQ(describe(*m_record, u"t"), "BitsetValue[]");
    EXPECT_EQ(run(u"t := '3 5'; bitseton(t, 1); t"), "1 3 5");
    // The bits read from the text are kept and the new one joins them, listed in ascending order.
    EXPECT_EQ(describe(*m_record, u"t"), "BitsetValue[1 3 5]");
    // A failed change leaves the property as it was.
    EXPECT_EQ(run(u"b := bitsetcreate(8); bitseton(b, 2); bitseton(b, 99); 1"),
              "An invalid index value (3) has been detected; only legal value is 0");
    // Bit 2 was set before the failing call and stays; only the change for bit 99, word 98 / 32 =
    // 3, is lost.
    EXPECT_EQ(describe(*m_record, u"b"), "BitsetValue[2]");
    EXPECT_EQ(run(u"t := '3 5'; bitsetoff(t, 99); 1"), "An invalid index value (3) has been detected; only legal value is 0");
    // The property must still be text: a set converted from it may be stored only once the change
    // has succeeded.
    EXPECT_EQ(describe(*m_record, u"t"), "StringValue[3 5]");
}

// A negative size would be four billion bits as the unsigned count; neither it nor a size past the
// cap allocates anything.
TEST_F(BitsetFunctions, SizesPastTheCapAreRefusedBeforeAnyAllocation) {
    // The cap is inclusive: 10000000 is taken and 10000001 refused. The size is cut to 32 bits
    // before the check, so 1e300 is reported as 2147483647. The row that reads b alone shows that
    // the refused resize before it left bit 3 on.
    const Scripted cases[] = {
        {u"b := bitsetcreate(-1)",
         "line 1, bitsetcreate: Cannot size a bitset to -1 bits; at most 10,000,000 are allowed"},
        {u"b := bitsetcreate(10000001)",
         "line 1, bitsetcreate: Cannot size a bitset to 10000001 bits; at most 10,000,000 are allowed"},
        {u"b := bitsetcreate(1e300)",
         "line 1, bitsetcreate: Cannot size a bitset to 2147483647 bits; at most 10,000,000 are allowed"},
        {u"b := bitsetcreate(8); bitseton(b, 3); bitsetresize(b, -2); 1",
         "line 1, bitsetresize: Cannot size a bitset to -2 bits; at most 10,000,000 are allowed"},
        {u"b", "3"},
        {u"b := bitsetcreate(10000000); bitsetsize(b)", "10000000"},
    };
    check(cases);
}

}  // namespace
