// HTML from outside through the sanitizer: what could run goes, what authors write stays, and what
// is written is what a page parses back.
#include <gtest/gtest.h>

#include <string>

#include "core/model/HtmlSanitizer.h"

namespace {

// Runs HTML texts through HtmlSanitizer::Clean and compares what comes out with exact expected
// texts. Most tests are tables of input, expected output and a short reason, and one check
// function handles each row. The expected texts are a parsed tree written out again, so they hold
// end tags, table bodies and quotes that the input lacks. The last test compares UTF-16 text
// directly and builds its deeply nested inputs at run time.
std::u16string cleaned(const char16_t* html) {
    const kestrel::WideString out = HtmlSanitizer::Clean(kestrel::WideString(html));
    // The cleaned string may hand out a null pointer, from which a std::u16string must not be
    // built; it counts as empty.
    return out.c_str() == nullptr ? std::u16string() : std::u16string(out.c_str());
}

// Makes text printable in test messages. Each unit from 0x80 up becomes one '?', so a surrogate
// pair becomes two, and different non-ASCII texts of equal length would compare equal. Rows
// therefore keep to ASCII, and the surrogate test compares without this.
std::string narrow(const std::u16string& text) {
    std::string out;
    for (char16_t c : text) {
        out += c < 0x80 ? static_cast<char>(c) : '?';
    }
    return out;
}

struct SanitizeRow {
    const char16_t* html;
    const char16_t* expected;
    // Names the rule the row stands for; it appears in the trace when the row fails.
    const char* proves;
};

// EXPECT rather than ASSERT lets the remaining rows run after a failure. The trace gives the rule
// and the message adds the input.
void check(const SanitizeRow& row) {
    SCOPED_TRACE(row.proves);
    EXPECT_EQ(narrow(cleaned(row.html)), narrow(row.expected)) << narrow(row.html);
}

}  // namespace

// In the style row the element ends at the first closing tag, although that stands between quotes.
// The leftover quote and ">" become text, with only the ">" escaped, and the final closing tag has
// nothing to close and leaves no trace. In the noscript row the quotes do count, so the image is
// merely part of the title value and goes with the element.
TEST(HtmlSanitizer, ARawTextElementsEndTagInsideAValueRunsNothing) {
    // The closing tag inside the attribute closes the element for a page: the image after it is a
    // real element, which stays without its handler, and the rest is text (the stray </p> makes an
    // empty paragraph, as it does in a page). noscript holds markup for the parser, which a page
    // with script reads as raw text: it goes whole.
    const SanitizeRow rows[] = {
        {u"<style><p title=\"</style><img src=x onerror=document.body.insertAdjacentHTML('beforeend','XSS-style')>\"></p></style>",
         u"<img src=\"x\">\"&gt;<p></p>", "style"},
        {u"<xmp><p title=\"</xmp><img src=x onerror=document.body.insertAdjacentHTML('beforeend','XSS-xmp')>\"></p></xmp>",
         u"<img src=\"x\">\"&gt;<p></p>", "xmp"},
        {u"<textarea><p title=\"</textarea><img src=x onerror=document.body.insertAdjacentHTML('beforeend','XSS-ta')>\"></p></textarea>",
         u"<img src=\"x\">\"&gt;<p></p>", "textarea"},
        {u"<noscript><p title=\"</noscript><img src=x onerror=document.body.insertAdjacentHTML('beforeend','XSS-ns')>\"></p></noscript>",
         u"", "noscript"},
        {u"<title><p title=\"</title><img src=x onerror=document.body.insertAdjacentHTML('beforeend','XSS-title')>\"></p></title>",
         u"<img src=\"x\">\"&gt;<p></p>", "title"},
    };
    for (const SanitizeRow& row : rows) {
        check(row);
    }
}

// Two outcomes are told apart here: some elements go together with their content, such as scripts,
// forms and SVG, while others stay and lose only the attribute in question, such as a link that
// becomes a bare <a>.
TEST(HtmlSanitizer, WhatCouldRunGoes) {
    // Several rows depend on how a page reads a value. An unquoted value runs to the next blank or
    // ">", so x/onerror=alert(1) is one harmless source, while a slash directly after the tag name
    // separates attributes. Entities are resolved before the address is judged: a tab inside the
    // word and &colon; for the colon still spell a script address. In the style row, \61 and \72
    // are CSS escapes for "a" and "r", which would spell background and url.
    const SanitizeRow rows[] = {
        {u"<p>a</p><script>window.ran = 1;</script><p>b</p>", u"<p>a</p><p>b</p>", "a script goes with its content"},
        {u"<SCRIPT src=x.js></SCRIPT >c", u"c", "in any case, with a source"},
        {u"<script>var t = '</p>';</script >d", u"d", "its content is no markup"},
        {u"<script>never ended", u"", "an unended script takes the rest"},
        {u"<img src=x onerror=alert(1)>", u"<img src=\"x\">", "event handlers go"},
        {u"<img src=x/onerror=alert(1)>", u"<img src=\"x/onerror=alert(1)\">", "an unquoted value ends at a blank"},
        {u"<img/OnLoad=\"a()\"src='y'>", u"<img src=\"y\">", "a slash separates, names in any case"},
        {u"<a href=\"javascript:alert(1)\">x</a>", u"<a>x</a>", "a script address goes"},
        {u"<a href=' JaVa&#x09;Script&colon;alert(1)'>x</a>", u"<a>x</a>", "written with blanks and entities"},
        {u"<a href=\"&#106&#97;vascript:alert(1)\">x</a>", u"<a>x</a>", "numeric entities without semicolons"},
        {u"<a href=\"vbscript:msgbox(1)\">v</a><a href=\"data:text/html,<script>alert(1)</script>\">d</a>",
         u"<a>v</a><a>d</a>", "vbscript and data addresses go"},
        {u"<iframe src=\"data:text/html,<script>alert(1)</script>\"></iframe>t", u"t", "a data frame goes"},
        {u"<iframe srcdoc=\"<script>alert(1)</script>\">inside</iframe><frameset><frame src=x></frameset>f", u"f",
         "srcdoc frames and frame sets go"},
        {u"<object data=o>fallback</object><embed src=e><applet code=a>x</applet>t", u"t", "objects go"},
        {u"<form action=x><input value=v><button formaction=\"javascript:alert(1)\">b</button></form>t", u"t",
         "forms go with their controls"},
        {u"<base href=\"http://evil/\"><meta http-equiv=refresh content=\"0;url=javascript:alert(1)\"><link rel=import href=x>b",
         u"b", "base, meta refresh and links go"},
        {u"<svg><script>alert(1)</script><a xlink:href=\"javascript:alert(1)\">s</a></svg>after", u"after",
         "SVG goes with its content"},
        {u"<svg><p><img src=x onerror=alert(1)></p></svg>", u"", "also HTML elements inside it"},
        {u"<math><mtext><table><mglyph><style><img src=x onerror=alert(1)>", u"", "MathML goes whole"},
        {u"<math href=\"javascript:alert(1)\">m</math>", u"", "also its links"},
        {u"<p style=\"background:url(javascript:alert(1))\">s</p><p style=\"width:expression(alert(1))\">e</p>",
         u"<p>s</p><p>e</p>", "a style that could load or run goes"},
        {u"<p style=\"color:rgb(1,2,3); text-align:center\">c</p>",
         u"<p style=\"color:rgb(1,2,3); text-align:center\">c</p>", "a plain style stays"},
        {u"<p style=\"b\\61 ckground:u\\72l(x)\">e</p>", u"<p>e</p>", "no escapes in a style"},
        {u"<img src=\"data:image/svg+xml,<svg onload=alert(1)>\"><img src=\"data:image/png;base64,iVBO\">",
         u"<img><img src=\"data:image/png;base64,iVBO\">", "only pictures' data addresses stay on images"},
        {u"<p id=\"AllTable\" name=qnExternal onclick=x>n</p>", u"<p>n</p>", "no names of the page's own"},
        {u"<a href=\"http://x/\" target=_blank ping=\"http://t/\">w</a>", u"<a href=\"http://x/\">w</a>",
         "a web link keeps only its address"},
    };
    for (const SanitizeRow& row : rows) {
        check(row);
    }
}

// These rows fix the parser's error handling: broken input must give the tree a page would build,
// because a different reading could turn text into markup when the output is parsed again.
TEST(HtmlSanitizer, CommentsCDataAndBrokenMarkupAreReadAsAPageReadsThem) {
    // The CDATA opener outside foreign content is a comment up to the first ">", which here ends
    // the img, so "]]>" is left as text. In "<scr<script>ipt>" the whole "scr<script" is one
    // unknown tag name, leaving "ipt>". The closing </b> also closes the open <i>, which is
    // reopened for the text that follows. A parser drops one line end directly after <pre>, so the
    // writer puts one back and both are still there.
    const SanitizeRow rows[] = {
        {u"<!-- <script>alert(1)</script> -->x<!DOCTYPE html>y", u"xy", "comments and declarations go"},
        {u"<!--><img src=x onerror=alert(1)>-->", u"<img src=\"x\">--&gt;", "an empty comment ends at once"},
        {u"<![CDATA[<img src=x onerror=alert(1)>]]>z", u"]]&gt;z", "CDATA outside foreign content is a comment"},
        {u"a < b <3 <scr<script>ipt>", u"a &lt; b &lt;3 ipt&gt;", "a \"<\" that starts no tag is text"},
        {u"<b><i>nested</b> unclosed", u"<b><i>nested</i></b><i> unclosed</i>", "formatting is mended as a page mends it"},
        {u"<p>one<p>two", u"<p>one</p><p>two</p>", "unclosed paragraphs close"},
        {u"<table><tr><td>cell<script>x</script></table>after",
         u"<table><tbody><tr><td>cell</td></tr></tbody></table>after", "tables get their rows' body"},
        {u"<p title='say \"hi\" & <b>'>q</p>", u"<p title=\"say &quot;hi&quot; &amp; &lt;b&gt;\">q</p>",
         "values are written escaped"},
        {u"<p title=\"open", u"", "a tag the text ends inside goes"},
        {u"<div><span>kept</span><blink>text</blink></div>", u"<div><span>kept</span>text</div>",
         "other elements leave their text"},
        {u"<pre>\n\nline</pre>", u"<pre>\n\nline</pre>", "a pre's leading line end survives a second reading"},
        {u"&lt;script&gt;alert(1)&lt;/script&gt;", u"&lt;script&gt;alert(1)&lt;/script&gt;", "text stays text"},
        {u"<plaintext><b>x", u"", "plain text takes the rest"},
        {u"", u"", "empty stays empty"},
    };
    for (const SanitizeRow& row : rows) {
        check(row);
    }
}

// Besides ordinary markup this covers the only script addresses expected to stay: the page's own
// DoEdit and DoLink calls, with nothing after the call.
TEST(HtmlSanitizer, WhatAuthorsWriteStays) {
    // Quotes decide the DoLink rows, also when percent-encoded. %5C%27 is a backslash and a quote,
    // so the string goes on, but a bare %27 ends it and leaves a second call. Likewise one
    // backslash before the quote keeps the rest inside the string, whereas two form an escaped
    // backslash, so the quote closes the string and the address goes. The C++ literals double each
    // of these backslashes.
    const SanitizeRow rows[] = {
        {u"<h4>Filter</h4><p class=note>Keeps <b>rows</b> &amp; <em>more</em>.</p>",
         u"<h4>Filter</h4><p class=\"note\">Keeps <b>rows</b> &amp; <em>more</em>.</p>", "headings, paragraphs, emphasis"},
        {u"<ul><li>1</li></ul><ol start=3><li>2</li></ol><dl><dt>t</dt><dd>d</dd></dl>",
         u"<ul><li>1</li></ul><ol start=\"3\"><li>2</li></ol><dl><dt>t</dt><dd>d</dd></dl>", "lists"},
        {u"<table border=1><tr><th>H</th><td colspan=2 valign=top>C</td></tr></table>",
         u"<table border=\"1\"><tbody><tr><th>H</th><td colspan=\"2\" valign=\"top\">C</td></tr></tbody></table>",
         "tables"},
        {u"<pre>a  b</pre><code>c</code><br><hr>", u"<pre>a  b</pre><code>c</code><br><hr>", "pre, code, breaks"},
        {u"<img src=\"/veltrane/images/a.png\" alt=\"A\" width=10>", u"<img src=\"/veltrane/images/a.png\" alt=\"A\" width=\"10\">",
         "images of the server"},
        {u"<a href=\"https://example.com/doc?a=1&amp;b=2\">doc</a>", u"<a href=\"https://example.com/doc?a=1&amp;b=2\">doc</a>",
         "web links"},
        {u"<a href=\"javascript:DoEdit()\">Edit Help Text...</a>", u"<a href=\"javascript:DoEdit()\">Edit Help Text...</a>",
         "the page's edit link"},
        {u"<a href=\"javascript:DoLink('{6F1B2C3D-0000-4000-8000-000000000001}')\">c</a>",
         u"<a href=\"javascript:DoLink('{6F1B2C3D-0000-4000-8000-000000000001}')\">c</a>", "a component link"},
        {u"<a href=\"javascript:DoLink('C:\\\\docs\\\\it%5C%27s.htm')\">Guide</a>",
         u"<a href=\"javascript:DoLink('C:\\\\docs\\\\it%5C%27s.htm')\">Guide</a>", "a file link as the help editor writes it"},
        {u"<a href=\"javascript:DoLink(3)\">d</a>", u"<a href=\"javascript:DoLink(3)\">d</a>", "a numbered link"},
        {u"<a href=\"javascript:DoLink('x');alert(1)\">d</a>", u"<a>d</a>", "nothing may follow the page's call"},
        {u"<a href=\"javascript:DoLink('x%27);alert(%27')\">d</a>", u"<a>d</a>", "no percent-encoded quote either"},
        {u"<a href=\"javascript:DoLink('x\\');alert(1);//')\">d</a>",
         u"<a href=\"javascript:DoLink('x\\');alert(1);//')\">d</a>", "an escaped quote is part of the one string"},
        {u"<a href=\"javascript:DoLink('x\\\\');alert(1);//')\">d</a>", u"<a>d</a>", "an escaped backslash escapes no quote"},
    };
    for (const SanitizeRow& row : rows) {
        check(row);
    }
}

TEST(HtmlSanitizer, TextsOfEveryKindSurviveAndNestingIsBounded) {
    // A surrogate pair stays, a lone one becomes U+FFFD.
    EXPECT_EQ(cleaned(u"<b>\xD83D\xDE00</b>\xD800x"), u"<b>\xD83D\xDE00</b>\xFFFDx");
    // Builds depth opening tags and an x, with no closing tags: depth 2 with <div> gives
    // "<div><div>x".
    auto nested = [](int depth, const char16_t* tag) {
        std::u16string text;
        for (int i = 0; i < depth; ++i) {
            text += tag;
        }
        return text + u"x";
    };
    // Deep, but as deep as help may be: markup, written out without recursion.
    const std::u16string kept = cleaned(nested(4000, u"<div>").c_str());
    EXPECT_EQ(kept.substr(0, 10), u"<div><div>");
    // The x directly followed by an end tag shows that the innermost element was closed by the
    // writer, since the input has no end tags.
    EXPECT_NE(kept.find(u">x</div>"), std::u16string::npos);
    // Deeper than that the parser would take seconds: the text is shown as it is.
    const std::u16string plain = cleaned(nested(100000, u"<ul>").c_str());
    // An escaped <ul> takes 10 characters, so 16 reach into the second one and show that the tags
    // came out as text.
    EXPECT_EQ(plain.substr(0, 16), u"&lt;ul&gt;&lt;ul");
    // Ending in x proves that no closing tags were added, as they would be had the text been
    // parsed as markup.
    EXPECT_EQ(plain.back(), u'x');
    // Paragraphs and list items close their own kind and never count as nesting.
    EXPECT_EQ(cleaned(nested(5000, u"<li>").c_str()).substr(0, 12), u"<li></li><li");
}
