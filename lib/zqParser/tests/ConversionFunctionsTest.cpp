// Tests of the conversion and encoding built-ins: kinds, character encodings, Base64, hexadecimal
// and Daylight text, URL coding, GUIDs, __Value, and the in-place use of the byte-array results.
#include <gtest/gtest.h>

#include <string>

#include "ByteConversions.h"
#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/DoubleValue.h"
#include "kestrel/IntegerValue.h"
#include "kestrelCore/AllocBase.h"
#include "kestrelTestSupport/AllocationFailureLoop.h"
#include "zqParserTestSupport/BuiltInCalls.h"
#include "zqParserTestSupport/ScriptFixture.h"
#include "zqParserTestSupport/Text.h"

namespace {

using zqParserTest::narrow;
using zqParserTest::Scripted;

// Scripts run against a record that lasts for the whole test, so a property set in one run can be
// read in the next. A failing script gives its error message as the result, which lets one table
// hold both values and errors.
class ConversionFunctions : public zqParserTest::ScriptFixture {
protected:
    void check(const Scripted* begin, const Scripted* end) {
        // Uses EXPECT, so a failing row does not hide the ones after it. The script text is added
        // to the message to tell the rows apart.
        for (const Scripted* each = begin; each != end; ++each) {
            EXPECT_EQ(run(each->script), each->result) << narrow(each->script);
        }
    }
    // Takes the table by reference so that its length is known from the type and a row can be
    // added without a count to adjust.
    template <std::size_t N>
    void check(const Scripted (&cases)[N]) {
        check(cases, cases + N);
    }
};

TEST_F(ConversionFunctions, KindsFollowTheArgumentsOwnReadings) {
    // Texts and numbers are read by different rules. Of the texts shown only 'TRUE' and '1.' are
    // true, while '2' is not; a number is true unless it is 0. Numeric readings take the leading
    // part that makes sense, so ' -1.5e2x' is -150 and '12abc' is 12, and integer cuts towards
    // zero in both directions.
    const Scripted cases[] = {
        {u"boolean('TRUE')", "true"},
        {u"boolean('1.')", "true"},
        {u"boolean('yes') or boolean('2') or boolean('')", "false"},
        {u"boolean(0.5)", "true"},  // a number: anything but 0
        {u"boolean(0)", "false"},
        {u"double(' -1.5e2x')", "-150"},
        {u"double('abc')", "0"},
        {u"string(1 + 2) . 'x'", "3x"},
        {u"i := integer(2.9); i", "2"},
        {u"integer(-2.9)", "-2"},
        {u"integer('12abc') + 1", "13"},
        {u"integer(1); 2", "line 1, Statement doesn't appear to do anything."},
        {u"boolean(1); 2", "line 1, Statement doesn't appear to do anything."},
    };
    check(cases);
}

// Bytes are shown through converttohex, the one reading of a byte array as text.
TEST_F(ConversionFunctions, TextsBecomeBytesInEachEncoding) {
    // The second argument selects the form: 2 writes the high byte first, 3 the low byte first, 1
    // one byte per character, and a name selects a character set. U+0141 shows the difference: C5
    // 81 in UTF-8, but only 41 with 1. The surrogate pair is joined into one character of four
    // bytes. The script that begins with a newline proves that the error carries the line of its
    // statement.
    const Scripted cases[] = {
        {u"converttohex(convertstringtobytes('AB', 2))", "00410042"},
        {u"converttohex(convertstringtobytes('AB', 3))", "41004200"},
        {u"converttohex(convertstringtobytes('AB', 1))", "4142"},
        {u"converttohex(convertstringtobytes(\"\\u0141\"))", "C581"},        // UTF-8 without the argument
        {u"converttohex(convertstringtobytes(\"\\u0141\", 1))", "41"},       // the low byte only
        {u"converttohex(convertstringtobytes(\"\\u0141\", '8x'))", "C581"},  // a text starting with 8
        {u"converttohex(convertstringtobytes(\"\\uD83D\\uDE00\"))", "F09F9880"},
        {u"converttohex(convertstringtobytes(\"a\\uD83Db\"))", "613F62"},  // a lone surrogate: "?"
        {u"converttohex(convertstringtobytes('', 2)) . '|'", "|"},
        {u"converttohex(convertstringtobytes(\"\\u20ACa\", 'windows-1252'))", "8061"},
        {u"converttohex(convertstringtobytes(\"\\u20AC\", 'latin1'))", "3F"},  // missing there: its question mark
        {u"\nb := convertstringtobytes('AB', 5)", "line 2, convertstringtobytes: Unknown character encoding: 5"},
        {u"b := convertstringtobytes('AB', 'no-such-set')",
         "line 1, convertstringtobytes: Unknown character encoding: no-such-set"},
        {u"b := convertstringtobytes('AB', \"x\\u0141\")", "Unable to convert character 0x141"},
    };
    check(cases);
}

TEST_F(ConversionFunctions, BytesBecomeTextsInEachEncoding) {
    // An odd byte count is completed with a zero: 00 41 42 read high byte first gives U+0041 and
    // U+4200, written back as 00 41 42 00. F4 90 80 80 is well formed but decodes to 0x110000, one
    // past the last code point UTF-16 can express, hence its different message. The number 321 is
    // 0x141, whose low byte 41 is "A".
    const Scripted cases[] = {
        {u"convertbytestostring(convertfromhex('00410042'), 2)", "AB"},
        {u"convertbytestostring(convertfromhex('410042'), 3)", "AB"},
        // The odd last byte is taken with 0 as the byte it lacks.
        {u"converttohex(convertstringtobytes(convertbytestostring(convertfromhex('004142'), 2), 2))", "00414200"},
        {u"convertbytestostring(convertfromhex('C3A9'), 1) = \"\\u00C3\\u00A9\"", "true"},
        {u"convertbytestostring(convertfromhex('F09F9880')) = \"\\uD83D\\uDE00\"", "true"},
        {u"convertbytestostring(convertfromhex('8061'), 'windows-1252') = \"\\u20ACa\"", "true"},
        {u"convertbytestostring(convertstringtobytes(\"\\u0141\\uD83D\\uDE00z\")) = \"\\u0141\\uD83D\\uDE00z\"", "true"},
        // Strict UTF-8: every form that is not the one shortest sequence of a character.
        {u"convertbytestostring(convertfromhex('80'))", "Invalid UTF-8 stream."},
        {u"convertbytestostring(convertfromhex('61E2'))", "Invalid UTF-8 stream."},      // cut short
        {u"convertbytestostring(convertfromhex('E282'))", "Invalid UTF-8 stream."},
        {u"convertbytestostring(convertfromhex('C328'))", "Invalid UTF-8 stream."},      // not 10xxxxxx
        {u"convertbytestostring(convertfromhex('C0AF'))", "Invalid UTF-8 stream."},      // overlong "/"
        {u"convertbytestostring(convertfromhex('F88080808080'))", "Invalid UTF-8 stream."},
        {u"convertbytestostring(convertfromhex('F4908080'))", "Unable to convert UCS to UTF-16"},
        {u"convertbytestostring(convertfromhex('FF'), 'utf-8')",
         "line 1, convertbytestostring: Unable to convert byte array: Invalid or incomplete multibyte or wide "
         "character"},
        {u"convertbytestostring(convertfromhex('41'), 4)", "line 1, convertbytestostring: Unknown character encoding: 4"},
        // Other values give their bytes by the array rule, a single value one byte of its integer.
        {u"convertbytestostring(321, 1) = 'A'", "true"},
        {u"convertbytestostring('65', 1)", "A"},
    };
    check(cases);
}

// A zero byte is a character like any other: the text holds U+0000 and goes on after it.
TEST(ByteConversions, BytesHoldingAZeroDecodeToTheWholeText) {
    // The name counts only in the row with encoding 0; the others pass it empty and choose by
    // number.
    const struct {
        const char* hex;
        int encoding;
        const char16_t* name;
        // The rows give the length explicitly, because a string built from the bare literal would
        // end at its first zero.
        std::u16string text;
        const char* why;
    } cases[] = {
        {"61006200", 8, u"", std::u16string(u"a\0b\0", 4), "UTF-8: a zero inside and at the end"},
        {"00C3A9", 8, u"", std::u16string(u"\0\u00E9", 2), "UTF-8: a zero before a two-byte character"},
        {"610062", 1, u"", std::u16string(u"a\0b", 3), "one byte per unit"},
        {"0061000000620000", 2, u"", std::u16string(u"a\0b\0", 4), "UTF-16 high byte first"},
        {"6100000062", 3, u"", std::u16string(u"a\0b", 3), "UTF-16 low byte first, the odd byte with 0"},
        {"800080", 0, u"windows-1252", std::u16string(u"\u20AC\0\u20AC", 3), "a named set"},
        {"00", 8, u"", std::u16string(u"\0", 1), "a zero alone"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.why);
        kestrel::Array<unsigned char> bytes;
        const std::string hex = row.hex;
        // Two digits make one byte, so the hex text of a row must have an even length.
        for (std::size_t i = 0; i < hex.size(); i += 2) {
            bytes.add(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
        }
        kestrel::WideString text;
        zqBytesToText(bytes, row.encoding, kestrel::WideString(row.name), 1, text);
        // Checked with ASSERT before the comparison, since the next line trusts this length; it
        // also catches a text cut at the first zero.
        ASSERT_EQ(text.getLength(), row.text.size());
        // Built from pointer and length; from the pointer alone the string would stop at the first
        // zero and the comparison would miss the rest.
        EXPECT_EQ(std::u16string(text.c_str(), text.getLength()), row.text);

        // Written back in the same encoding, the zeros come back too.
        kestrel::Array<unsigned char> back;
        zqTextToBytes(text, row.encoding, kestrel::WideString(row.name), 1, back);
        // The row with encoding 3 has five bytes, which make three units and are written back as
        // six. The other rows come back with the size they had. A new row with encoding 3 and an
        // even number of bytes would break this rule.
        const std::uint32_t expected = row.encoding == 3 ? bytes.getSize() + 1 : bytes.getSize();
        ASSERT_EQ(back.getSize(), expected);
        // Runs over the original bytes only, so the byte added to the odd row is covered by the
        // size check alone.
        for (std::uint32_t i = 0; i < bytes.getSize(); ++i) {
            EXPECT_EQ(back[i], bytes[i]) << "byte " << i;
        }
    }
}

TEST_F(ConversionFunctions, ATextHoldingAZeroKeepsItsCharactersInAScript) {
    // In the second script 00 61 00 is read high byte first as U+0061 and U+0000, the last unit
    // being completed with a zero. Written low byte first this gives 61 00 00 00.
    const Scripted cases[] = {
        {u"converttohex(convertstringtobytes(convertbytestostring(convertfromhex('610062'))))", "610062"},
        {u"converttohex(convertstringtobytes(convertbytestostring(convertfromhex('006100'), 2), 3))", "61000000"},
    };
    check(cases);
}

TEST_F(ConversionFunctions, Base64HexAndDaylightTexts) {
    // Blanks and line ends inside Base64 are skipped, and hexadecimal may start with 0X and use
    // either case. Bits are counted from 1 at the lowest bit: byte 05 has bits 1 and 3, so the
    // fingerprint reads as size 8, count 2 and next bit 3. The text '1 3 8' gives 1 + 4 + 128 =
    // 133, which is 85 in hexadecimal, while '1 3' reaches only size 3 and is refused, as it fills
    // no whole byte.
    const Scripted cases[] = {
        {u"converttobase64(convertstringtobytes('abc'))", "YWJj"},
        {u"converttobase64(convertstringtobytes('')) . '|'", "|"},
        {u"converttobase64('65')", "QQ=="},  // a text gives the one byte of its integer reading
        {u"converttohex(convertfrombase64(\" YW Jj\\n\"))", "616263"},
        {u"b := convertfrombase64('**')", "convertfrombase64: Can't decode given String"},
        {u"b := convertfrombase64(\"YQ\\u0100=\")", "Unicode character found in Base64 text"},
        {u"converttohex(convertfromhex('0aff'))", "0AFF"},
        {u"converttohex(convertfromhex('0X0aff'))", "0AFF"},
        {u"b := convertfromhex('0ag0')", "convertfromhex: Can't decode given String"},
        {u"b := convertfromhex('abc')", "convertfromhex: Can't decode given String"},
        {u"converttodaylight(convertstringtobytes(''))", "3"},
        {u"converttodaylight(convertfromhex('05'))", "+E..1"},
        {u"converttodaylight(bitsetcreate(12))", "Illegal fingerprint size 12, number of bits is not divisible by 8."},
        {u"converttodaylight('1 3 8')", "VE..1"},  // bit-set text: bits 1, 3 and 8, the byte 85
        {u"converttodaylight('1 3')", "Illegal fingerprint size 3, number of bits is not divisible by 8."},
        {u"f := convertfromdaylight('+E..1'); string(bitsetsize(f)) . ':' . bitsetcount(f) . ':' . bitsetnext(f, 1)",
         "8:2:3"},
        {u"converttodaylight(convertfromdaylight(converttodaylight(convertfromhex('00FF10AB'))))", ".DwEek..1"},
        {u"f := convertfromdaylight('abc')", "Daylight64::Decode: Invalid ASCII string (length wrong)"},
        {u"f := convertfromdaylight('abcd4')", "Daylight64::Decode: Invalid ASCII string (unexepected charater at end)"},
    };
    check(cases);
}

TEST_F(ConversionFunctions, ByteResultsServeOnlyAsValues) {
    // The same call means two things. Inside an assignment or as an argument it yields a byte
    // array; as a statement of its own it replaces the property given to it, so p changes from
    // 'QUI=' to the bytes 41 42. A literal or a joined text has nowhere to store the result and is
    // refused. converttohex yields text and has no in-place form, so standing alone it fails the
    // general statement check.
    const Scripted cases[] = {
        {u"convertfrombase64('QQ==') . 'x'", "Cannot evaluate 'convertfrombase64' as a string."},
        {u"convertfromhex('41') + 1", "Cannot evaluate 'convertfromhex' as a number."},
        {u"if convertstringtobytes('A') then 1; end if", "Cannot evaluate 'convertstringtobytes' as a boolean."},
        {u"convert_daylight_fingerprint(1)", "The first argument to 'convert_daylight_fingerprint' must be a property."},
        {u"f := '3'; convert_daylight_fingerprint(f); convert_daylight_fingerprint(f) . ''", "Cannot evaluate 'convertfromdaylight' as a string."},
        // Standing alone they convert a property in place, and refuse anything else.
        {u"p := 'QUI='; convertfrombase64(p); converttohex(p)", "4142"},
        {u"p := '4142'; convertfromhex(p); convertbytestostring(p)", "AB"},
        {u"p := 'AB'; convertstringtobytes(p); converttohex(p)", "4142"},
        {u"p := '+E..1'; convertfromdaylight(p); bitsetcount(p)", "2"},
        {u"p := '+E..1'; convert_daylight_fingerprint(p); converttodaylight(p)", "+E..1"},
        {u"convertfromhex('41'); 1", "You must assign the result of the 'convertfromhex' function."},
        {u"convertstringtobytes('A'); 1", "You must assign the result of the 'convertstringtobytes' function."},
        {u"convertfrombase64('QQ==' . ''); 1", "You must assign the result of the 'convertfrombase64' function."},
        {u"convertfromdaylight('3'); 1", "You must assign the result of the 'convertfromdaylight' function."},
        {u"converttohex(convertfromhex('41')); 1", "line 1, Statement doesn't appear to do anything."},
    };
    check(cases);
}

TEST_F(ConversionFunctions, AFailedInPlaceConversionLeavesThePropertyAsItWas) {
    EXPECT_EQ(run(u"p := '**'; convertfrombase64(p); 1"), "convertfrombase64: Can't decode given String");
    // A separate run reads the property left by the one before. The conversion must finish before
    // anything is stored, or p would be lost here.
    EXPECT_EQ(run(u"p"), "**");
    EXPECT_EQ(run(u"q := 'x'; convertstringtobytes(q); 1"), "1");
    // Two steps with different fates: the first turns p into the single byte 80 and is kept, the
    // second fails as UTF-8 before its assignment. So p ends as the byte array holding 128,
    // neither the old text nor an empty value.
    EXPECT_EQ(run(u"p := '80'; convertfromhex(p); p := convertbytestostring(p); 1"), "Invalid UTF-8 stream.");
    EXPECT_EQ(zqParserTest::describe(*m_record, u"p"), "ByteArrayValue[128]");
}

TEST_F(ConversionFunctions, UrlCoding) {
    // With a true second argument the characters $&+,/:;=?@ stay as they are, while a blank,
    // quotes, brackets and the percent sign are still encoded. Decoding is lenient: a percent sign
    // without two hexadecimal digits after it is kept, as in "%4%zz%", and a plus sign is not
    // turned into a blank. The decoded bytes must form UTF-8, so '%FF' alone fails.
    const Scripted cases[] = {
        {u"urlencode('a b/c')", "a%20b%2Fc"},
        {u"urlencode('a b/c', true)", "a%20b/c"},
        {u"urlencode('$&+,/:;=?@', 1 = 1)", "$&+,/:;=?@"},
        {u"urlencode('\"#%<>[\\]^`{|}~', true)", "%22%23%25%3C%3E%5B%5C%5D%5E%60%7B%7C%7D%7E"},
        {u"urlencode(\"!()*-._'\\u00E9\")", "!()*-._'%C3%A9"},
        {u"urldecode('a+b%41%4%zz%')", "a+bA%4%zz%"},
        {u"urldecode('%C3%A9') = \"\\u00E9\"", "true"},
        {u"urldecode('%FF')", "Error converting UTF-8 character (Hex string: )"},
    };
    check(cases);
}

TEST_F(ConversionFunctions, GuidsAreNewEachTimeInEitherForm) {
    const std::string braced = run(u"createGUID()");
    // Stops the test on a wrong length, since front and back of an empty string are undefined. The
    // 38 characters are 32 digits, four hyphens and two braces.
    ASSERT_EQ(braced.size(), 38u) << braced;
    EXPECT_EQ(braced.front(), '{');
    EXPECT_EQ(braced.back(), '}');
    // Forms 1 and 3 leave out braces and hyphens, and the digits must be upper case; form 2 is as
    // long as the default.
    for (const char16_t* script : {u"createGUID(1)", u"createGUID(3)"}) {
        const std::string digits = run(script);
        EXPECT_EQ(digits.size(), 32u) << digits;
        EXPECT_EQ(digits.find_first_not_of("0123456789ABCDEF"), std::string::npos) << digits;
    }
    EXPECT_EQ(run(u"createGUID(2)").size(), 38u);
    // Both calls stand in one script, so a GUID kept for the whole evaluation would make them
    // equal.
    EXPECT_EQ(run(u"createGUID() = createGUID()"), "false");
}

TEST_F(ConversionFunctions, NewValuesComeOnlyFromBoundValueClasses) {
    // A fresh value starts at its class's zero state: 0 for the integer, an empty text for the
    // string. The class name is found whatever its case. An unknown name and a known class that is
    // no value class fail with different messages, and an empty name counts as unknown.
    const Scripted cases[] = {
        {u"v := __Value('Veltrane.value.IntegerValue'); v", "0"},
        {u"v := __Value('veltrane.VALUE.StringValue'); v . '|'", "|"},
        {u"__Value('Veltrane.value.NoSuchValue')", "Class Veltrane.value.NoSuchValue not registered."},
        {u"__Value('Veltrane.data.PropertyCollection')", "Class Veltrane.data.PropertyCollection is not a value class."},
        {u"__Value('')", "Class  not registered."},
        {u"__Value('Veltrane.value.IntegerValue'); 1", "line 1, Statement doesn't appear to do anything."},
    };
    check(cases);
}

// A call site keeps the value it made while the name stays the same, with letters A-Z folded.
TEST_F(ConversionFunctions, NewValueIsKeptPerCallSiteAndName) {
    // One call node is built and used for the whole test, because the kept value belongs to the
    // node. Its argument is a property, so the name can change between evaluations.
    const zqRefCount<zqValueExprImp> call =
        zqParserTest::callOf(u"__Value", *m_factory, {zqParserTest::property(*m_factory, u"n")});
    const auto made = [&](const char16_t* name) {
        // Redefines the name and then resets the call so that the argument is read again. The
        // address is returned, not a copy, because the test is about the identity of the value.
        m_record->define(u"n", name, 0);
        call->Reset();
        return &call->AsValue(m_context);
    };
    const kestrel::Value* first = made(u"Veltrane.value.IntegerValue");
    EXPECT_EQ(made(u"VELTRANE.VALUE.integervalue"), first);
    // A different name makes the node replace what it kept. The earlier pointer is not used after
    // this point, as nothing here shows that its value is still alive.
    const kestrel::Value* other = made(u"Veltrane.value.DoubleValue");
    EXPECT_TRUE(other->isA(kestrel::DoubleValue::Tag()));
    // Going back to the first name is checked by class only; the node remembers one name, not a
    // history, so the address need not be the earlier one.
    EXPECT_TRUE(made(u"Veltrane.value.IntegerValue")->isA(kestrel::IntegerValue::Tag()));
}

// Kept for a later statement, the value built-ins refuse to run as statements.
TEST_F(ConversionFunctions, ValueResultsRefuseToRunAsStatements) {
    // The call is evaluated directly, without the statement check that a script goes through
    // first. That check would answer with "Statement doesn't appear to do anything" for integer
    // and __Value and hide the messages tested here.
    const auto evaluated = [&](const char16_t* name, const char16_t* argument) {
        const zqRefCount<zqValueExprImp> call = zqParserTest::callOf(name, *m_factory, {zqParserTest::text(argument)});
        return zqParserTest::failureOf([&] { call->Evaluate(m_context); });
    };
    EXPECT_EQ(evaluated(u"integer", u"1"),
              "line 7, You must use the resulting value from integer to assign to a property or in another expression.");
    EXPECT_EQ(evaluated(u"__Value", u"Veltrane.value.IntegerValue"), "line 7, must assign result of __Value()");
    // The byte conversion can run as a statement, but only on a property; given a text it refuses.
    EXPECT_EQ(evaluated(u"convertfromhex", u"41"), "You must assign the result of the 'convertfromhex' function.");
}

// ---- The shared conversions, on their own

TEST(ByteConversions, FailedEncodingsLeaveNothingHeldAndAllocationsFailCleanly) {
    kestrel::Array<unsigned char> bytes;
    const kestrel::WideString name(u"windows-1252");
    // The euro sign takes a different path in each encoding used below: one byte, 80, in
    // windows-1252 and three bytes, E2 82 AC, in UTF-8.
    const kestrel::WideString text(u"\u20AC and more text to convert");
    // Once unchecked, so that what the failure paths build once for the process is there.
    for (std::uint64_t n = 1; n < 100; ++n) {
        // Created before the counting starts, so that building the outputs is not among the
        // allocations made to fail.
        kestrel::Array<unsigned char> made;
        kestrel::WideString back;
        kestrel::AllocFailure::start();
        kestrel::AllocFailure::failNth(n);
        try {
            zqTextToBytes(text, 0, name, 1, made);
            zqBytesToText(made, 0, name, 1, back);
        } catch (const kestrel::Exception&) {
        }
        // Reached after a failure as well, since the exception is caught just above. Left on, the
        // failure mode would disturb allocations outside the conversions.
        kestrel::AllocFailure::stop();
    }
    kestrel::test::failEachAllocation([&](kestrel::test::FailingRun& run) {
        kestrel::Array<unsigned char> made;
        kestrel::WideString back;
        // The text goes through the named character set and back, then through UTF-8 and back,
        // each step using the output of the one before. Both kinds of conversion thus meet each
        // failing allocation.
        const bool failed = run([&] {
            zqTextToBytes(text, 0, name, 1, made);
            zqBytesToText(made, 0, name, 1, back);
            zqTextToBytes(back, 8, name, 1, made);
            zqBytesToText(made, 8, name, 1, back);
        });
        // After a failed allocation the outputs may hold any intermediate state, so the text is
        // compared only when all four conversions went through.
        if (!failed) {
            EXPECT_TRUE(back == text);
        }
    });
}

}  // namespace
