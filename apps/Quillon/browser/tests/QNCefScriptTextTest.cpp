// Tests of the script texts of page function calls and of addresses in traces.
#include "browser/model/QNCefScriptText.h"

#include <gtest/gtest.h>

#include "kestrelCoreTestSupport/TestSupport.h"

namespace {

using kestrel::WideString;
using kestrel::test::narrow;

TEST(PageFunctionCall, TextsOfTheThreeForms) {
    // The form without arguments ends without a semicolon, unlike the call with an empty list
    // further down.
    EXPECT_EQ(narrow(BuildPageFunctionCall(WideString(u"f")).c_str()), "window.f()");
    EXPECT_EQ(narrow(BuildPageFunctionCall(WideString(u"f"), WideString(u"it's")).c_str()), "window.f('it\\'s');");
    EXPECT_EQ(narrow(BuildPageFunctionCall(WideString(u"f"), {WideString(u"a"), WideString(u"b")}).c_str()),
              "window.f('a', 'b');");
    EXPECT_EQ(narrow(BuildPageFunctionCall(WideString(u"f"), std::vector<WideString>{}).c_str()), "window.f();");
    // No argument ends its literal or the line.
    EXPECT_EQ(narrow(BuildPageFunctionCall(WideString(u"f"), WideString(u"a\\'\n\"b")).c_str()),
              "window.f('a\\\\\\'\\n\\\"b');");
}

// The value is masked from "$session=" up to the next "&" or the end of the address, at each
// occurrence, and the other parameters stay readable.
TEST(PageFunctionCall, TracesMaskTheSession) {
    EXPECT_EQ(narrow(MaskSessionInUrl(WideString(u"http://s/a?$session=S-1&x=2")).c_str()),
              "http://s/a?$session=****&x=2");
    EXPECT_EQ(narrow(MaskSessionInUrl(WideString(u"http://s/a?$session=S&$session=T")).c_str()),
              "http://s/a?$session=****&$session=****");
    EXPECT_EQ(narrow(MaskSessionInUrl(WideString(u"res://myapp//949")).c_str()), "res://myapp//949");
}

}  // namespace
