// Tests of the component function and component path texts.
#include <gtest/gtest.h>

#include <string>

#include "kestrel/BaseString.h"
#include "zqParser/ComponentPath.h"
#include "zqParserTestSupport/Text.h"

namespace {

using kestrel::WideString;
using zqParserTest::narrow;

// One row serves both directions: the split tests go from text to first and second, the join tests
// from first and second to text.
struct SplitCase {
    const char16_t* text;
    const char16_t* first;
    const char16_t* second;
};

// The quotes keep leading blanks, trailing blanks and empty results visible in a failure message.
std::string shown(const WideString& text) { return "\"" + narrow(text.c_str()) + "\""; }

TEST(ComponentPath, SplitsFunctionAndArguments) {
    // In the row g\(h(x\(y, (z)) the escaped parenthesis does not separate, so the split falls
    // after h. Only the last ")" is dropped, the later bare "(" stays, and each "\(" turns into
    // "(", which leaves "g(h" and "x(y, (z)".
    const SplitCase cases[] = {
        {u"", u"", u""},
        // Without an opening parenthesis nothing is trimmed.
        {u"  plain  ", u"  plain  ", u""},
        {u"a\\(b", u"a(b", u""},
        // Trimmed before the ")" goes, so the blank before it stays.
        {u"f( a )", u"f", u"a "},
        {u" f ( x)) ", u"f", u"x)"},
        {u"f()", u"f", u""},
        {u"f(", u"f", u""},
        {u"f(  )", u"f", u""},
        {u"(x)", u"", u"x"},
        {u"g\\(h(x\\(y, (z))", u"g(h", u"x(y, (z)"},
        {u"f(a)b", u"f", u"a)b"},
    };
    for (const SplitCase& c : cases) {
        // Both outputs start as "old", so a part that is left unwritten instead of emptied shows
        // up as a mismatch.
        WideString function(u"old");
        WideString arguments(u"old");
        CComponentPath::splitComponentFunctionAndArguments(WideString(c.text), function, arguments);
        EXPECT_TRUE(function == c.first) << narrow(c.text) << " -> " << shown(function);
        EXPECT_TRUE(arguments == c.second) << narrow(c.text) << " -> " << shown(arguments);
    }
}

TEST(ComponentPath, JoinsFunctionAndArgumentsEscapingParentheses) {
    // These rows survive the round trip. A text without parentheses would not: "f" with no
    // arguments is joined as "f()".
    const SplitCase cases[] = {
        {u"f(a)", u"f", u"a"},
        {u"f()", u"f", u""},
        {u"()", u"", u""},
        {u"g\\(h(x\\(y)", u"g(h", u"x(y"},
    };
    for (const SplitCase& c : cases) {
        WideString text(u"old");
        CComponentPath::unsplitComponentFunctionAndArguments(WideString(c.first), WideString(c.second), text);
        EXPECT_TRUE(text == c.text) << shown(text);
        // Splitting the joined text gives the parts back.
        WideString function;
        WideString arguments;
        CComponentPath::splitComponentFunctionAndArguments(text, function, arguments);
        EXPECT_TRUE(function == c.first) << shown(function);
        EXPECT_TRUE(arguments == c.second) << shown(arguments);
    }
}

TEST(ComponentPath, SplitsPathAtTheLastSlashOfEitherKind) {
    // The separator itself belongs to neither part, so "a/" has an empty name and "/n" an empty
    // path. Without any slash the whole text is the name.
    const SplitCase cases[] = {
        {u"a/b\\c", u"a/b", u"c"},
        {u"a\\b/c", u"a\\b", u"c"},
        {u"name", u"", u"name"},
        {u"", u"", u""},
        {u"/n", u"", u"n"},
        {u"a/", u"a", u""},
        {u"a\\(b/c(d)", u"a\\(b", u"c(d)"},
    };
    for (const SplitCase& c : cases) {
        WideString path(u"old");
        WideString name(u"old");
        CComponentPath::splitComponentPathAndName(WideString(c.text), path, name);
        EXPECT_TRUE(path == c.first) << narrow(c.text) << " -> " << shown(path);
        EXPECT_TRUE(name == c.second) << narrow(c.text) << " -> " << shown(name);
    }
}

TEST(ComponentPath, JoinsPathAndName) {
    // The join puts "/" between the parts whatever slashes the path holds, and also after an empty
    // path. So "n" splits into "" and "n" but joins to "/n".
    const SplitCase cases[] = {
        {u"/n", u"", u"n"},
        {u"a/b/c", u"a/b", u"c"},
        {u"a\\b/", u"a\\b", u""},
    };
    for (const SplitCase& c : cases) {
        WideString text(u"old");
        CComponentPath::unsplitComponentPathAndName(WideString(c.first), WideString(c.second), text);
        EXPECT_TRUE(text == c.text) << shown(text);
    }
}

// A caller may split a text into the string that holds it.
TEST(ComponentPath, OutputsMayBeTheInput) {
    // The function output is the input object itself. Writing it before the arguments have been
    // taken from the input would lose "a ".
    WideString text(u"f( a )");
    WideString arguments;
    CComponentPath::splitComponentFunctionAndArguments(text, text, arguments);
    EXPECT_TRUE(text == u"f") << shown(text);
    EXPECT_TRUE(arguments == u"a ") << shown(arguments);

    WideString path(u"a/b\\c");
    WideString name;
    CComponentPath::splitComponentPathAndName(path, path, name);
    EXPECT_TRUE(path == u"a/b") << shown(path);
    EXPECT_TRUE(name == u"c") << shown(name);
}

}  // namespace
