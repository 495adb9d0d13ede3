// The help texts as HTML: plain text made paragraphs, HTML left as it is, data written as text.
#include "ComponentHelpUtils.h"

#include <string>

#include <gtest/gtest.h>

#include "kestrel/StringArrayValue.h"
#include "kestrel/StringValue.h"
#include "zqbaseclient/PropertyCollection.h"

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
        {u"a < b && c\n\nd", "<p>a &lt; b &amp;&amp; c</p>\n<p>d</p>", "plain text starts no markup"},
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

TEST(ComponentHelp, PortNamesAreTextAndAPropertyThatIsNoParameterGivesNoHelp) {
    kestrel::Ptr<kestrel::iPropertyCollection> properties(CPropertyCollection::newInstance());
    kestrel::Array<kestrel::WideString> help;
    for (const char16_t* entry : {u"ComponentHelp", u"Filter", u"Keeps rows.", u"<in & out>", u"Rows in.", u"NONE",
                                  u"", u"Fail", u"Rows out."}) {
        help.add(kestrel::WideString(entry));
    }
    properties->define(u"ComponentHelp", kestrel::StringArrayValue(help), 0);
    properties->define(u"Plain", kestrel::StringValue(u"x"), 0);

    kestrel::WideString html;
    CComponentHelpUtils::FormatComponentHelpDisplay(u"", properties->find(u"ComponentHelp"), html);
    EXPECT_EQ(helpText(html),
              "<h6>Filter</h6><p>Keeps rows.</p><p><b>Ports:</b><ul><li><b>Input:</b> &lt;in &amp; out&gt;<p>Rows "
              "in.</p></li><li><b>Fail:</b> Fail<p>Rows out.</p></li></ul></p>");

    html = u"stale";
    CComponentHelpUtils::FormatParameterHelpDisplay(u"", properties->find(u"Plain"), html);
    EXPECT_EQ(helpText(html), "");
}

TEST(ComponentHelp, DataIsEscapedAsText) {
    EXPECT_EQ(helpText(CComponentHelpUtils::EscapeText(u"<img src=\"x\"> & more")),
              "&lt;img src=&quot;x&quot;&gt; &amp; more");
    EXPECT_EQ(helpText(CComponentHelpUtils::EscapeText(nullptr)), "");
}

}  // namespace
