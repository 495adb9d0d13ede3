// Help HTML made fit for the Help pane's page: what could run script goes, the rest stays.
#include <gtest/gtest.h>

#include <string>

#include "frame/model/HelpHtmlFilter.h"

namespace {

// Turns the filter's result into a standard string, so that a mismatch compares characters and not
// pointers. A null c_str() becomes an empty string, because building a std::u16string from null is
// undefined; rows expecting u"" therefore accept a null result as well as an empty one.
std::u16string filtered(const char16_t* html) {
    const kestrel::WideString out = HelpHtmlFilter::Filter(kestrel::WideString(html));
    return out.c_str() == nullptr ? std::u16string() : std::u16string(out.c_str());
}

}  // namespace

TEST(HelpHtmlFilter, ScriptElementsHandlersAndScriptAddressesGoTheRestStays) {
    struct Row {
        const char16_t* html;
        // Compared character for character, so the way tags are written again counts too:
        // class=note must come back as class="note", and attributeName keeps its capital.
        const char16_t* expected;
        const char* proves;
    };
    // Some rows depend on where a token ends. In src=x/onerror=alert(1) the slash belongs to the
    // unquoted value, so no handler exists; in img/OnLoad= it stands outside a value and
    // separates, so the handler is dropped. In <scr<script>ipt> the tag runs to the first ">" and
    // goes whole, leaving the text ipt> and no script element. Addresses are judged decoded: &#106
    // and &#97; are "j" and "a", and %27 is the quote that would end DoLink's argument early.
    const Row rows[] = {
        {u"<h6>Filter</h6><p class=note>Keeps <b>rows</b> &amp; more.</p>",
         u"<h6>Filter</h6><p class=\"note\">Keeps <b>rows</b> &amp; more.</p>", "ordinary markup is kept"},
        {u"<p>a</p><script>window.ran = 1;</script><p>b</p>", u"<p>a</p><p>b</p>", "a script goes with its content"},
        {u"<SCRIPT src=x.js></SCRIPT >c", u"c", "in any case, with a source"},
        {u"<script>var t = '</p>';</script >d", u"d", "its content is no markup"},
        {u"<script>never ended", u"", "an unended script takes the rest"},
        {u"<img src=x onerror=alert(1)>", u"<img src=\"x\">", "event handlers go"},
        {u"<img src=x/onerror=alert(1)>", u"<img src=\"x/onerror=alert(1)\">", "an unquoted value ends at a blank"},
        {u"<img/OnLoad=\"a()\"src='y'>", u"<img src=\"y\">", "a slash separates, names in any case"},
        {u"<a href=\"javascript:alert(1)\">x</a>", u"<a>x</a>", "a script address goes"},
        {u"<a href=' JaVa&#x09;Script&colon;alert(1)'>x</a>", u"<a>x</a>", "also written with blanks and entities"},
        {u"<a href=\"&#106&#97;vascript:alert(1)\">x</a>", u"<a>x</a>", "numeric entities without semicolons"},
        {u"<svg><set attributeName=href to=\"javascript:alert(1)\"/></svg>", u"<svg><set attributeName=\"href\" /></svg>",
         "in any attribute"},
        {u"<a href=\"javascript:DoEdit()\">Edit Help Text...</a>", u"<a href=\"javascript:DoEdit()\">Edit Help Text...</a>",
         "the page's edit link stays"},
        {u"<a href=\"javascript:DoLink('Protocols/Demo {1}')\">d</a>",
         u"<a href=\"javascript:DoLink('Protocols/Demo {1}')\">d</a>", "the page's component link stays"},
        {u"<a href=\"javascript:DoLink(3)\">d</a>", u"<a href=\"javascript:DoLink(3)\">d</a>", "a numbered link stays"},
        {u"<a href=\"javascript:DoLink('x');alert(1)\">d</a>", u"<a>d</a>", "nothing may follow the page's call"},
        {u"<a href=\"javascript:DoLink('x%27);alert(%27')\">d</a>", u"<a>d</a>", "no percent-encoded quote either"},
        {u"<iframe src=\"http://h/\"></iframe><object data=o></object><embed src=e>t", u"t",
         "frames, objects and embeds go"},
        {u"<!-- <script>alert(1)</script> -->x<!DOCTYPE html>y", u"xy", "comments and declarations go"},
        {u"a < b <3 <scr<script>ipt>", u"a &lt; b &lt;3 ipt>", "a \"<\" that starts no tag is text"},
        {u"<p title='say \"hi\"'>q</p>", u"<p title=\"say &quot;hi&quot;\">q</p>", "values are written again in double quotes"},
        {u"<p a=\"x\"onclick=\"y\">q</p>", u"<p a=\"x\">q</p>", "an attribute right after a quote is still read"},
        {u"<p title=\"open", u"", "a tag the text ends inside goes"},
        {u"", u"", "empty stays empty"},
    };
    for (const Row& row : rows) {
        // EXPECT_EQ lets the loop go on after a mismatch, so one run reports each failing row,
        // told apart by its proves text.
        EXPECT_EQ(filtered(row.html), row.expected) << row.proves;
    }
}
