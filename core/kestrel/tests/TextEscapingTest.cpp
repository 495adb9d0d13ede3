// Tests of the XML, HTML, JSON and script escapers and of the printable form of narrow texts.
#include <gtest/gtest.h>

#include <string>

#include "kestrel/TextEscaping.h"
#include "kestrelCoreTestSupport/TestSupport.h"

namespace kestrel {
namespace {

using test::narrow;

// Narrow text in and out; the wide form is checked to agree unit for unit wherever the text is
// ASCII.
using Coder = void (*)(NarrowString&);
using WideCoder = void (*)(WideString&);

struct CodingCase {
    const char* why;
    Coder narrowCoder;
    WideCoder wideCoder;
    const char* input;
    const char* expected;
};

template <NarrowString& (*F)(NarrowString&)>
void narrowOf(NarrowString& text) {
    F(text);
}
template <WideString& (*F)(WideString&)>
void wideOf(WideString& text) {
    F(text);
}

#define NARROW_WIDE(F) static_cast<Coder>(&util::F), static_cast<WideCoder>(&util::F)
#define NARROW_WIDE_RET(F) &narrowOf<&util::F>, &wideOf<&util::F>

std::string applyNarrow(Coder coder, const char* input) {
    NarrowString text(input);
    coder(text);
    return text.c_str();
}

std::string applyWide(WideCoder coder, const char* input) {
    WideString text(test::widen(input).c_str());
    coder(text);
    return narrow(text.c_str());
}

TEST(TextEscaping, EachCoderReplacesItsListInOneLeftToRightPass) {
    const CodingCase cases[] = {
        {"XML: all eight characters", NARROW_WIDE(XMLEncode), "&\"'><\t\r\n",
         "&amp;&quot;&apos;&gt;&lt;&#x9;&#xD;&#xA;"},
        {"XML decode reads its output once", NARROW_WIDE(XMLDecode), "&amp;lt;", "&lt;"},
        {"XML decode leaves other entities", NARROW_WIDE(XMLDecode), "&nbsp;&#65;&AMP;", "&nbsp;&#65;&AMP;"},
        {"HTML value: only & and <", NARROW_WIDE(HTMLValueEncode), "<a href=\"x\">&", "&lt;a href=\"x\">&amp;"},
        {"HTML attribute: a quote is not escaped twice", NARROW_WIDE(HTMLAttrEncode), "\"'&<>",
         "&quot;&#39;&amp;&lt;>"},
        {"JSON: named escapes, slash kept", NARROW_WIDE_RET(JSONEncode), "a\\b\"c\nd\re\tf/g",
         "a\\\\b\\\"c\\nd\\re\\tf/g"},
        {"JSON: other control characters", NARROW_WIDE_RET(JSONEncode), "\x01\x1f\x7f\b",
         "\\u0001\\u001f\\u007f\\u0008"},
        {"JSON decode: backslash then n is not a line break", NARROW_WIDE_RET(JSONDecode), "\\\\n", "\\n"},
        {"JSON decode: the six escapes", NARROW_WIDE_RET(JSONDecode), "\\\"\\/\\n\\r\\t\\\\", "\"/\n\r\t\\"},
        {"JSON decode: unknown escapes and short \\u stay", NARROW_WIDE_RET(JSONDecode), "\\q\\u12\\u0000",
         "\\q\\u12\\u0000"},
        {"JSON decode: \\u with four digits", NARROW_WIDE_RET(JSONDecode), "\\u0041\\u004a", "AJ"},
        {"script: quotes, apostrophes, line ends", NARROW_WIDE_RET(JavascriptEncode), "\\\"'\n\r\t",
         "\\\\\\\"\\'\\n\\r\\t"},
        {"script: </ cannot end the script element", NARROW_WIDE_RET(JavascriptEncode), "</script><", "<\\/script><"},
        {"script decode", NARROW_WIDE_RET(JavascriptDecode), "\\\"\\'\\n\\r\\t\\\\\\/\\x", "\"'\n\r\t\\/\\x"},
    };
    for (const CodingCase& c : cases) {
        EXPECT_EQ(applyNarrow(c.narrowCoder, c.input), c.expected) << c.why << " (narrow)";
        EXPECT_EQ(applyWide(c.wideCoder, c.input), c.expected) << c.why << " (wide)";
    }
}

TEST(TextEscaping, ScriptEscapesTheUnicodeLineSeparatorsInBothWidths) {
    WideString wide(u"a\u2028b\u2029c");
    util::JavascriptEncode(wide);
    EXPECT_EQ(narrow(wide.c_str()), "a\\u2028b\\u2029c");
    NarrowString utf8(
        "a\xE2\x80\xA8"
        "b\xE2\x80\xA9"
        "c\xE2\x80\xAA");
    util::JavascriptEncode(utf8);
    EXPECT_STREQ(utf8.c_str(), "a\\u2028b\\u2029c\xE2\x80\xAA");
}

TEST(TextEscaping, DecodingAnEncodedTextGivesItBack) {
    const char16_t* texts[] = {
        u"plain",
        u"&amp; already coded &lt;",
        u"\"quoted\" 'single' \\back\\ /slash/",
        u"lines\r\nand\ttabs",
        u"controls \u0001\u001f\u007f and </script> \u2028\u2029",
        u"\\u0041 looks like an escape",
        u"caf\u00e9 \u4e2d",
    };
    for (const char16_t* original : texts) {
        WideString xml(original);
        util::XMLEncode(xml);
        util::XMLDecode(xml);
        EXPECT_TRUE(xml == original) << "XML: " << narrow(original);
        WideString json(original);
        util::JSONDecode(util::JSONEncode(json));
        EXPECT_TRUE(json == original) << "JSON: " << narrow(original) << " gave " << narrow(json.c_str());
        WideString script(original);
        util::JavascriptDecode(util::JavascriptEncode(script));
        EXPECT_TRUE(script == original) << "script: " << narrow(original) << " gave " << narrow(script.c_str());
    }
}

TEST(TextEscaping, NarrowRoundTripsKeepUtf8) {
    const char* original = "caf\xC3\xA9 \x01 </x> \xE2\x80\xA8 \"'\\";
    NarrowString json(original);
    util::JSONDecode(util::JSONEncode(json));
    EXPECT_STREQ(json.c_str(), original);
    NarrowString script(original);
    util::JavascriptDecode(util::JavascriptEncode(script));
    EXPECT_STREQ(script.c_str(), original);
}

TEST(PrintableText, OnlyTabLineFeedAndVisibleAsciiArePrintable) {
    const struct {
        unsigned char byte;
        bool printable;
    } cases[] = {{0x09, true}, {0x0A, true},  {0x0D, false}, {0x1F, false}, {0x20, true},
                 {0x7E, true}, {0x7F, false}, {0x80, false}, {0xFF, false}, {0x00, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(util::IsPrintableASCII(static_cast<char>(c.byte)), c.printable) << int(c.byte);
    }
}

TEST(PrintableText, OtherBytesBecomeThreeOctalDigits) {
    NarrowString text(
        "a\rb\xFF"
        "c\x01");
    util::ConvertToPrintableASCII(text);
    EXPECT_STREQ(text.c_str(), "a0x015b0x377c0x001");
    NarrowString untouched("tab\tline\nok ~");
    const char* before = untouched.c_str();
    util::ConvertToPrintableASCII(untouched);
    EXPECT_EQ(untouched.c_str(), before);
    EXPECT_STREQ(untouched.c_str(), "tab\tline\nok ~");
}

}  // namespace
}  // namespace kestrel
