// Tests of format(): conversions by letter, flags, width and precision of our own formatting, the
// bounds of a conversion and of its output, and the messages of faulty patterns.
#include <gtest/gtest.h>

#include <string>

#include "FormatText.h"
#include "kestrel/BaseString.h"
#include "kestrel/Ptr.h"
#include "kestrelTestSupport/AllocationFailureLoop.h"
#include "zqParser/ExpressionParser.h"
#include "zqParserTestSupport/ScriptFixture.h"
#include "zqParserTestSupport/Text.h"

namespace {

using zqParserTest::narrow;
using zqParserTest::Scripted;

class FormatText : public zqParserTest::ScriptFixture {
protected:
    // The script format(<pattern>, <values>) with the pattern as a literal.
    std::string format(const std::string& pattern, const char* values) {
        std::u16string script = u"format('";
        script.append(pattern.begin(), pattern.end());
        script += u"'";
        for (const char* at = values; *at != 0; ++at) {
            script += static_cast<char16_t>(*at);
        }
        script += u")";
        return run(script.c_str());
    }
};

TEST_F(FormatText, ConversionsByLetter) {
    const Scripted cases[] = {
        // The value is cut toward zero; "%%" prints one sign.
        {u"format('%d%%', 3.9)", "3%"},
        {u"format('%-6s|', 'ab')", "ab    |"},
        {u"format('%5s|%.3s|', 'abcdefg', 'abcdefg')", "abcdefg|abc|"},
        // "l" is ignored, so it neither widens nor breaks a conversion.
        {u"format('%ld %ls %lf', 5, 'x', 0.5)", "5 x 0.500000"},
        // A letter outside the table prints the characters after its "%" and uses no value.
        {u"format('%q', 1)", "q"},
        {u"format('%5n|%S', 1)", "5n|S"},
        {u"format('a%', 1)", "a"},
        {u"format('a%-5', 1)", "a-5"},
        // The pattern alone is kept as it stands, percent signs included.
        {u"format('100%% of %d')", "100%% of %d"},
        // Leftover values are ignored.
        {u"format('%d', 1, 2, 3)", "1"},
        // Numbers with the printf meaning of flags, width and precision.
        {u"format('%5.1f|%-5d|%05d|%+d|% d', 3.14159, 42, -42, 7, 7)", "  3.1|42   |-0042|+7| 7"},
        {u"format('%x|%X|%#x|%o|%#o|%i', 255, 255, 255, 8, 8, -3)", "ff|FF|0xff|10|010|-3"},
        {u"format('%x', -1)", "ffffffff"},
        {u"format('%e|%.2E|%g|%G|%#g', 12345.678, 0.5, 0.0001, 1e-10, 2)",
         "1.234568e+04|5.00E-01|0.0001|1E-10|2.00000"},
        {u"format('%c%c', 72, 105.7)", "Hi"},
        {u"format('[%c]', 0)", "[]"},
        // Cut to 32 bits, saturating.
        {u"format('%d %d', 1e300, -1e300)", "2147483647 -2147483648"},
        // "*" takes no value: the conversion prints its one value ("." alone is precision 0).
        {u"format('%*d|%.*f', 5, 2.5)", "5|2"},
        // A NaN cut to 32 bits is 0.
        {u"format('%d', sqrt(-1))", "0"},
        // Values read as the conversion needs them.
        {u"format('%s|%d|%s', 1.5, '12abc', true)", "1.5|12|true"},
    };
    for (const Scripted& each : cases) {
        EXPECT_EQ(run(each.script), each.result) << narrow(each.script);
    }
}

TEST_F(FormatText, NotEnoughValues) {
    EXPECT_EQ(run(u"format('%d %d', 1)"), "line 1, Not enough arguments for format() function near '%d'");
    EXPECT_EQ(run(u"\nformat('%s, %-08.3f', 'a')"),
              "line 2, Not enough arguments for format() function near '%-08.3f'");
    // A letter outside the table needs no value.
    EXPECT_EQ(run(u"format('%d %q', 1)"), "1 q");
}

// A conversion is collected in 63 units at most, "%" and letter included.
TEST_F(FormatText, AConversionLongerThan63UnitsIsRefused) {
    const std::string flags61(61, '-');
    EXPECT_EQ(format("%" + flags61 + "d|", ", 7"), "7|") << "63 units";
    EXPECT_EQ(format("%" + flags61 + "-d", ", 7"),
              "line 1, Invalid format string for format() function near %" + flags61 + "-")
        << "62 flags";
    EXPECT_EQ(format("%" + flags61 + "--------", ", 7"),
              "line 1, Invalid format string for format() function near %" + flags61 + "-")
        << "more flags: the message shows the first 63 units";
    EXPECT_EQ(format("x%" + flags61 + "-", ", 7"), "x" + flags61 + "-") << "62 flags and no letter";
}

TEST_F(FormatText, OneConversionPrintsAtMost8191Units) {
    const std::u16string text(20000, u'a');
    m_record->define(u"long", text.c_str(), 0);
    EXPECT_EQ(run(u"format('%s|', long)"), std::string(20000, 'a') + "|") << "%s appends the text whole";
    EXPECT_EQ(run(u"format('%.9000s|', long)"), std::string(8191, 'a') + "|");
    EXPECT_EQ(run(u"format('%20000s|', 'ab')"), std::string(8191, ' ') + "|");
    EXPECT_EQ(run(u"format('%-20000s|', 'ab')"), "ab" + std::string(8189, ' ') + "|");
    EXPECT_EQ(run(u"format('%020000d|', -5)"), "-" + std::string(8190, '0') + "|");
    EXPECT_EQ(run(u"format('%099999999999999999999d|', 5)"), std::string(8191, '0') + "|")
        << "a width beyond every integer";
    const std::string fraction = run(u"format('%.99999999f|', 0.5)");
    EXPECT_EQ(fraction, "0.5" + std::string(8188, '0') + "|") << "a precision beyond what any output shows";
}

// Each pass gives the whole text, or fails cleanly and leaks nothing.
TEST_F(FormatText, FailingAllocationsEndInACleanError) {
    using kestrel::test::FailingRun;
    const kestrel::Ptr<zqExpressionListImp> script = zqExpressionParser::ParseExpression(
        kestrel::WideString(u"format('%s=%-8.3f|%5d|%x%%|%s', 'name', 2.5, 42, 255, 'end')"), m_testContext.get());
    kestrel::test::failEachAllocation([&](FailingRun& run) {
        kestrel::WideString text;
        if (!run([&] { text = script->getString(m_context); })) {
            EXPECT_EQ(narrow(text.c_str()), "name=2.500   |   42|ff%|end") << "pass " << run.n();
        }
    });
}

}  // namespace
