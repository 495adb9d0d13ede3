// The help texts as HTML: plain text made paragraphs, HTML left as it is, data written as text.
#include "ComponentHelpUtils.h"

#include <string>

#include <gtest/gtest.h>

namespace {

std::string helpText(const kestrel::WideString& text) {
    std::string out;
    for (const char16_t* at = text.c_str(); at != nullptr && *at != 0; ++at) {
        out += static_cast<char>(*at);
    }
    return out;
}

TEST(ComponentHelp, PlainTextBecomesParagraphsAndHtmlStaysAsItIs) {
    struct Case {
        const char16_t* text;
        const char* expected;
        const char* proves;
    };
    const Case cases[] = {
        {u"line one\nline two\n\nline three", "<p>line one line two</p>\n<p>line three</p>",
         "a single line end is a blank, two end the paragraph"},
        {u"  <b>bold</b>\n\nx  ", "<b>bold</b>\n\nx", "HTML is only trimmed"},
        {u"", "", "empty stays empty"},
        {u" \n\t ", "", "only white space becomes empty"},
    };
    for (const Case& c : cases) {
        kestrel::WideString text(c.text);
        CComponentHelpUtils::HackHTMLPTag(text);
        EXPECT_EQ(helpText(text), c.expected) << c.proves;
    }
    // Longer than 10240 characters: unchanged, blanks and all.
    std::u16string longText(10241, u'a');
    longText[0] = u' ';
    kestrel::WideString text(longText.c_str());
    CComponentHelpUtils::HackHTMLPTag(text);
    EXPECT_EQ(text.getLength(), 10241u);
    EXPECT_EQ(text.c_str()[0], u' ');
}

TEST(ComponentHelp, DataIsEscapedAsText) {
    EXPECT_EQ(helpText(CComponentHelpUtils::EscapeText(u"<img src=\"x\"> & more")),
              "&lt;img src=&quot;x&quot;&gt; &amp; more");
    EXPECT_EQ(helpText(CComponentHelpUtils::EscapeText(nullptr)), "");
}

}  // namespace
