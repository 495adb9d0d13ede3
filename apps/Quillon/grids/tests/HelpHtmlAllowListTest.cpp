// The help pane's markup allow-list over help texts as a third-party WSDL might make them.
#include <string>

#include <gtest/gtest.h>

#include "grids/model/HelpHtmlAllowList.h"

namespace {

// Keeps only the low byte of each character, which is enough for the ASCII texts used here, and
// reads a null text as empty.
std::string allowedNarrow(const kestrel::WideString& text) {
    std::string out;
    for (const char16_t* at = text.c_str() != nullptr ? text.c_str() : u""; *at != 0; ++at) {
        out += static_cast<char>(*at);
    }
    return out;
}

TEST(HelpHtmlAllowList, OnlyTheListedMarkupSurvives) {
    struct Row {
        const char16_t* html;
        const char* expected;
        // Shown as the trace when the row fails, since the markup alone does not tell which rule
        // broke.
        const char* why;
    };
    // Elements meet one of three fates: listed ones stay without attributes, except a link's href;
    // script, style and iframe go together with their content; others, such as div and span, lose
    // only their tags. The scheme is checked on the href as written, so "&#104;ttps" is not
    // decoded and the link keeps no target. A kept href is written in double quotes, so a double
    // quote inside a single-quoted value becomes &quot; and stays part of the value.
    const Row rows[] = {
        {u"<p onclick=\"x()\">a<script>y()</script><ul><li>b</li></ul></p>", "<p>a<ul><li>b</li></ul></p>",
         "handlers and scripts go, the list stays"},
        {u"<P STYLE='color:red'>x</P>", "<p>x</p>", "names fold, attributes go"},
        {u"<SCRIPT type=\"text/javascript\">evil()</Script >after", "after", "a script in any case, content too"},
        {u"<a href=\"https://example.com/doc?a=1&b=2\" target=\"_blank\">doc</a>",
         "<a href=\"https://example.com/doc?a=1&b=2\">doc</a>", "a web link keeps only its href"},
        {u"<a href=\"javascript:alert(1)\">x</a>", "<a>x</a>", "a script target is dropped"},
        {u"<a href=\"&#104;ttps://x/\">x</a>", "<a>x</a>", "a scheme written with entities is no web target"},
        {u"<a href='https://x/\"onclick=\"y()'>x</a>", "<a href=\"https://x/&quot;onclick=&quot;y()\">x</a>",
         "a quote inside the value cannot open an attribute"},
        {u"<a href=' HTTP://x/'>x</a>", "<a href=\" HTTP://x/\">x</a>", "the scheme's case does not matter"},
        {u"<a href=\"http://x/\" onmouseover=\"y()\" href=\"javascript:z\">x</a>", "<a href=\"http://x/\">x</a>",
         "the first href counts"},
        {u"<img src=x onerror=alert(1)><b>bold</b><br/>", "<b>bold</b><br>", "an image goes, br closes itself"},
        {u"a<!-- <script>x</script> -->b", "ab", "comments go whole"},
        {u"<iframe src=\"http://x\">inside</iframe><em>e</em>", "<em>e</em>", "frames go with their content"},
        {u"<div><span>kept text</span></div>", "kept text", "other elements leave their text"},
        {u"1 < 2 &amp; 3", "1 &lt; 2 &amp; 3", "a lone < is written as text"},
        {u"<b title=\"a>b\">x</b>", "<b>x</b>", "a quoted > does not end the tag"},
        {u"<b unterminated", "&lt;b unterminated", "an unended tag is text"},
        {u"<style>p{}</style><strong>s</strong><ol><li>1</li></ol><i>i</i>",
         "<strong>s</strong><ol><li>1</li></ol><i>i</i>", "every allowed element"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        // The comparison is exact, so it also fixes the output form: lower-case tag names, "<br>"
        // for "<br/>", and an existing "&amp;" that is not escaped a second time.
        EXPECT_EQ(allowedNarrow(helphtml::SafeHelpHtml(kestrel::WideString(row.html))), row.expected);
    }
}

}  // namespace
