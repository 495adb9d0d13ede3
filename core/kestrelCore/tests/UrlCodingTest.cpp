// URL coding: the two percent-encoders byte by byte and per part of a URL, and the decoder.
#include <gtest/gtest.h>

#include "kestrelCoreTestSupport/TestSupport.h"

#include <string>

#include "kestrel/BaseString.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/UrlCoding.h"

namespace kestrel::util {
namespace {

using kestrel::test::standardText;

// One byte under every mode: urlEncode plain, with encodeReserved, with spaceAsPlus, then
// urlEncodeComponent for the four parts.
struct ByteRow {
    // Must not be zero: the test puts it in a zero-terminated text of one character, so a zero
    // would test the empty text instead.
    char byte;
    const char* plain;
    const char* reserved;
    const char* plus;
    // Indexed by the numeric value of UrlComponent, 0 to 3, so the order of the four texts has to
    // follow the enumerators.
    const char* component[4];
};

// The columns differ only for some bytes. '/' is escaped by encodeReserved and in the second
// component but stays in the other three. '~' is escaped by urlEncode in every mode and kept by
// urlEncodeComponent. With spaceAsPlus alone both a blank and a plus come out as "+", whereas the
// last two components write a real plus as "%2B", so the two stay distinct.
const ByteRow kBytes[] = {
    {' ', "%20", "%20", "+", {"%20", "%20", "+", "+"}},
    {'"', "%22", "%22", "%22", {"%22", "%22", "%22", "%22"}},
    {'#', "%23", "%23", "%23", {"%23", "%23", "%23", "%23"}},
    {'$', "$", "%24", "$", {"$", "$", "$", "$"}},
    {'%', "%25", "%25", "%25", {"%25", "%25", "%25", "%25"}},
    {'&', "&", "%26", "&", {"&", "&", "&", "%26"}},
    {'+', "+", "%2B", "+", {"+", "+", "%2B", "%2B"}},
    {',', ",", "%2C", ",", {",", ",", ",", ","}},
    {'/', "/", "%2F", "/", {"/", "%2F", "/", "/"}},
    {':', ":", "%3A", ":", {":", ":", ":", ":"}},
    {';', ";", "%3B", ";", {";", ";", ";", ";"}},
    {'<', "%3C", "%3C", "%3C", {"%3C", "%3C", "%3C", "%3C"}},
    {'=', "=", "%3D", "=", {"=", "=", "=", "%3D"}},
    {'>', "%3E", "%3E", "%3E", {"%3E", "%3E", "%3E", "%3E"}},
    {'?', "?", "%3F", "?", {"%3F", "%3F", "?", "?"}},
    {'@', "@", "%40", "@", {"@", "@", "@", "@"}},
    {'[', "%5B", "%5B", "%5B", {"%5B", "%5B", "%5B", "%5B"}},
    {'\\', "%5C", "%5C", "%5C", {"%5C", "%5C", "%5C", "%5C"}},
    {']', "%5D", "%5D", "%5D", {"%5D", "%5D", "%5D", "%5D"}},
    {'^', "%5E", "%5E", "%5E", {"%5E", "%5E", "%5E", "%5E"}},
    {'`', "%60", "%60", "%60", {"%60", "%60", "%60", "%60"}},
    {'{', "%7B", "%7B", "%7B", {"%7B", "%7B", "%7B", "%7B"}},
    {'|', "%7C", "%7C", "%7C", {"%7C", "%7C", "%7C", "%7C"}},
    {'}', "%7D", "%7D", "%7D", {"%7D", "%7D", "%7D", "%7D"}},
    {'~', "%7E", "%7E", "%7E", {"~", "~", "~", "~"}},
    {'\x80', "%80", "%80", "%80", {"%80", "%80", "%80", "%80"}},
    {'\xFF', "%FF", "%FF", "%FF", {"%FF", "%FF", "%FF", "%FF"}},
    // Copied everywhere: letters, digits, the marks ! ' ( ) * - . _ and the control bytes.
    {'a', "a", "a", "a", {"a", "a", "a", "a"}},
    {'Z', "Z", "Z", "Z", {"Z", "Z", "Z", "Z"}},
    {'7', "7", "7", "7", {"7", "7", "7", "7"}},
    {'!', "!", "!", "!", {"!", "!", "!", "!"}},
    {'\'', "'", "'", "'", {"'", "'", "'", "'"}},
    {'*', "*", "*", "*", {"*", "*", "*", "*"}},
    {'.', ".", ".", ".", {".", ".", ".", "."}},
    {'_', "_", "_", "_", {"_", "_", "_", "_"}},
    {'\x01', "\x01", "\x01", "\x01", {"\x01", "\x01", "\x01", "\x01"}},
    {'\x7F', "\x7F", "\x7F", "\x7F", {"\x7F", "\x7F", "\x7F", "\x7F"}},
};

TEST(UrlEncode, EachByteFollowsItsModesColumn) {
    for (const ByteRow& row : kBytes) {
        const char text[2] = {row.byte, 0};
        // Where char is signed, '\xFF' is -1 and widens to 0xFFFFFFFF; the mask brings the trace
        // back to 0xFF.
        SCOPED_TRACE(testing::Message() << "byte 0x" << std::hex << (static_cast<unsigned>(row.byte) & 0xFF));
        // One string serves all the calls for a byte, so each result also depends on the previous
        // one having been replaced.
        NarrowString out;
        // The std::string makes this a comparison of characters; two char pointers would be
        // compared by address.
        EXPECT_EQ(std::string(urlEncode(text, out, false, false)), row.plain);
        EXPECT_EQ(std::string(urlEncode(text, out, true, false)), row.reserved);
        EXPECT_EQ(std::string(urlEncode(text, out, false, true)), row.plus);
        for (int component = 0; component < 4; ++component) {
            SCOPED_TRACE(testing::Message() << "component " << component);
            EXPECT_EQ(std::string(urlEncodeComponent(text, out, static_cast<UrlComponent>(component))),
                      row.component[component]);
        }
    }
}

TEST(UrlEncode, WholeTextsInEveryShape) {
    EXPECT_EQ(standardText(urlEncode("a b&c", false, false)), "a%20b&c");
    // With both flags the blank becomes "+", and that plus is not escaped again as "%2B", while
    // the reserved '&' becomes "%26".
    EXPECT_EQ(standardText(urlEncode("a b&c", true, true)), "a+b%26c");
    EXPECT_EQ(standardText(urlEncode(u"\u00E9", false, false)), u"%C3%A9") << "wide text is encoded as UTF-8";
    // The surrogate pair D83D DE00 is the single code point U+1F600, so it has to give one
    // four-byte UTF-8 sequence, not three bytes for each half.
    EXPECT_EQ(standardText(urlEncode(u"\xD83D\xDE00", false, false)), u"%F0%9F%98%80");

    struct Row {
        UrlComponent component;
        const char16_t* expected;
    };
    // One text goes through all four parts. The path keeps '/' but escapes '?'; the path segment
    // escapes both; the query keeps both, turns the blank into "+" and the plus into "%2B"; the
    // query value also escapes '='.
    const Row rows[] = {
        {UrlComponentPath, u"a/b%3Fc=d%20e+f"},
        {UrlComponentPathSegment, u"a%2Fb%3Fc=d%20e+f"},
        {UrlComponentQuery, u"a/b?c=d+e%2Bf"},
        {UrlComponentQueryValue, u"a/b?c%3Dd+e%2Bf"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.component);
        // Starts with text in it, so that an encoder that appended instead of replacing would
        // fail.
        WideString out(u"old");
        EXPECT_EQ(std::u16string(urlEncodeComponent(u"a/b?c=d e+f", out, row.component)), row.expected);
        // The expected text is ASCII, so copying each char16_t into a char loses nothing and one
        // table serves both widths.
        EXPECT_EQ(standardText(urlEncodeComponent("a/b?c=d e+f", row.component)),
                  std::string(row.expected, row.expected + std::char_traits<char16_t>::length(row.expected)));
    }
}

TEST(UrlEncode, OutIsReplacedEvenByItsOwnText) {
    NarrowString out("a b");
    // Source and destination are the same string: the result is right only if the text is read
    // before its buffer is overwritten.
    urlEncode(out.c_str(), out, false, true);
    EXPECT_EQ(standardText(out), "a+b");

    WideString wide(u"old");
    urlEncode(static_cast<const char16_t*>(nullptr), wide, true, true);
    EXPECT_TRUE(wide.isEmpty()) << "a null text gives the empty string";
}

TEST(UrlDecode, EscapesBecomeBytesAndOtherPercentsStay) {
    struct Row {
        const char* text;
        int flags;
        const char* expected;
        const char* why;
    };
    // In "%4G%%41" the first '%' is copied and reading goes on at "4G"; the next '%' is followed
    // by "%4", so it too is copied alone, and the "%41" after it still decodes to 'A'. Skipping
    // more than the one character would lose that escape.
    const Row rows[] = {
        {"a+b%41%4", 0, "a+bA%4", "a plus stays; a '%' in the last two places stays"},
        {"a+b%41%4", 1, "a bA%4", "flag 1 makes a plus a blank"},
        {"%4G%%41", 0, "%4G%A", "a '%' not followed by two hexadecimal digits is copied alone"},
        {"%c3%A9", 0, "\xC3\xA9", "either case of hexadecimal digit"},
        {"%", 0, "%", "a lone '%'"},
        {"", 0, "", "empty text"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        NarrowString out("old");
        EXPECT_EQ(std::string(urlDecode(row.text, out, row.flags)), row.expected);
    }
    EXPECT_EQ(standardText(urlDecode("a%20b")), "a b");
}

TEST(UrlDecode, WideTextDecodesThroughStrictUtf8) {
    EXPECT_EQ(standardText(urlDecode(u"caf%C3%A9+x")), u"caf\u00E9+x");
    WideString out;
    // U+20AC is the three bytes E2 82 AC, so the escapes must be joined before the conversion from
    // UTF-8; none of them is a character by itself.
    EXPECT_EQ(std::u16string(urlDecode(u"a+%e2%82%ac", out, 1)), u"a \u20AC");

    struct Row {
        const char16_t* text;
        const char16_t* message;
        const char* why;
    };
    // The hexadecimal string in each message holds the bytes after the first one: nothing for FF
    // alone, 28 after C3, AF after C0.
    const Row rows[] = {
        {u"%FF", u"Error converting UTF-8 character (Hex string: )", "FF is never UTF-8"},
        {u"%C3%28", u"Error converting UTF-8 character (Hex string: 28)", "no longer read as U+00E8"},
        {u"%C0%AF", u"Error converting UTF-8 character (Hex string: AF)", "an overlong '/' is refused"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        try {
            urlDecode(row.text);
            // Reached only when urlDecode returns; it records a failure without throwing, so the
            // handler below does not run.
            ADD_FAILURE() << "no error";
        } catch (const Exception& e) {
            EXPECT_EQ(std::u16string(e.getErrorMessage(0)), row.message);
            // Message 0 is the conversion error itself and the last one is the text added on
            // rethrow; counting from the end holds however many lie between.
            EXPECT_EQ(std::u16string(e.getErrorMessage(e.getMessageTotal() - 1)),
                      u"kestrel::util::urlDecode: Quillon exception rethrown");
        }
    }
}

}  // namespace
}  // namespace kestrel::util
