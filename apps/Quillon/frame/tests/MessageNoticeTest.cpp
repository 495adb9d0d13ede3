// The notice of the message views: its markup byte for byte, with and without a CSS class, and the
// background colour of each kind.
#include <gtest/gtest.h>

#include <string>

#include "frame/model/MessageNotice.h"

namespace {

// Builds notices from a table and compares the whole markup, then checks the parts that Build
// joins: font list, style and colour. The helper turns a null string into an empty one, so a
// comparison never reads through a null pointer.
std::u16string noticeText(const kestrel::WideString& value) { return value.c_str() != nullptr ? value.c_str() : u""; }

TEST(MessageNotice, TheNoticeIsOneParagraphWithTheSharedStyleAndTheKindsColour) {
    struct Case {
        const char* why;
        int kind;
        const char16_t* message;
        const char16_t* cssClass;
        const char16_t* expected;
    };
    // The message goes into the paragraph unescaped: "a<br/>b" keeps its line break. A null class
    // and an empty class both leave out the div, and an empty message still gives a paragraph.
    const Case cases[] = {
        {"the console's empty notice, no class", 0, u"There are no debug messages to display.", nullptr,
         u"<p id=\"msgPara\" style=\"color:WindowText;font-family:Segoe UI,Tahoma,Microsoft Sans Serif,Arial;"
         u"font-size:9pt;padding:5px;display:block;margin:20px;text-align:center;border-width:0px;"
         u"background-color:#F6F5F5\">There are no debug messages to display.</p>"},
        {"a class wraps the paragraph in a div; the text's markup is kept", 1, u"a<br/>b", u"EmptySelection",
         u"<div class=\"EmptySelection\"><p id=\"msgPara\" style=\"color:WindowText;font-family:Segoe UI,Tahoma,"
         u"Microsoft Sans Serif,Arial;font-size:9pt;padding:5px;display:block;margin:20px;text-align:center;"
         u"border-width:0px;background-color:#FFEAEC\">a<br/>b</p></div>"},
        {"an empty class is no class", 2, u"", u"",
         u"<p id=\"msgPara\" style=\"color:WindowText;font-family:Segoe UI,Tahoma,Microsoft Sans Serif,Arial;"
         u"font-size:9pt;padding:5px;display:block;margin:20px;text-align:center;border-width:0px;"
         u"background-color:#FEFFC5\"></p>"},
    };
    for (const Case& c : cases) {
        // Names the row in a failure, as the long markup alone hardly tells which one it was.
        SCOPED_TRACE(c.why);
        EXPECT_EQ(noticeText(MessageNotice::Build(c.kind, c.message, c.cssClass)), c.expected);
    }
}

TEST(MessageNotice, OnlyTheThreeKindsHaveAColourAndTheStyleEndsWhereTheColourFollows) {
    // Kinds run from 0 to 2, so -1 and 3 are the nearest values outside; they give an empty
    // colour, not a fallback.
    EXPECT_EQ(std::u16string(MessageNotice::KindColour(-1)), u"");
    EXPECT_EQ(std::u16string(MessageNotice::KindColour(3)), u"");
    EXPECT_EQ(noticeText(MessageNotice::BaseCSSFont()), u"Segoe UI,Tahoma,Microsoft Sans Serif,Arial");
    const std::u16string style = noticeText(MessageNotice::BaseCSSStyle());
    // The colour is appended right after the style, so "background-color:" has to be its last 17
    // characters. A style shorter than that would make the start position wrap round, and substr
    // would throw.
    EXPECT_EQ(style.substr(style.size() - std::u16string(u"background-color:").size()), u"background-color:");
}

}  // namespace
