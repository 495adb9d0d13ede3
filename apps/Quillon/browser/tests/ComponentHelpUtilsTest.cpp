// The help texts as HTML: plain text made paragraphs, HTML left as it is, data written as text.
#include "browser/model/ComponentHelpUtils.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "grids/tests/ParameterFixtures.h"
#include "grids/model/ParameterUtil.h"
#include "kestrel/Constants.h"
#include "kestrel/PropertyLookup.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/MetaDataFlags.h"
#include "kestrel/StringValue.h"
#include "zqbaseclient/PropertyCollection.h"

namespace {

// Runs the static functions of CComponentHelpUtils on small inputs and compares the HTML they
// give, character by character, with the expected text. The functions that work on a string change
// it in place or fill it through an output argument, so each check reads the same variable it
// passed in. Help arrays and parameters are built in memory and dates are shown through a
// formatter of the test's own, so no server takes part. The results are narrowed to single bytes
// before comparing, which suits these texts because they are plain ASCII.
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
    // Each text goes into its own WideString because HackHTMLPTag rewrites its argument. In the
    // first case the single line end between "line one" and "line two" becomes a blank, while the
    // empty line before "line three" closes one paragraph and opens the next.
    for (const Case& c : cases) {
        kestrel::WideString text(c.text);
        CComponentHelpUtils::HackHTMLPTag(text);
        EXPECT_EQ(helpText(text), c.expected) << c.proves;
    }
    // Longer than 10240 characters: unchanged, blanks and all.
    std::u16string longText(10241, u'a');
    // The leading blank is the probe. Trimming would leave 10240 characters starting with an 'a',
    // and wrapping in a paragraph would lengthen the text, so the two checks below catch either
    // change.
    longText[0] = u' ';
    kestrel::WideString text(longText.c_str());
    CComponentHelpUtils::HackHTMLPTag(text);
    EXPECT_EQ(text.getLength(), 10241u);
    EXPECT_EQ(text.c_str()[0], u' ');
}

TEST(ComponentHelp, PortNamesAreTextAndAPropertyThatIsNoParameterGivesNoHelp) {
    kestrel::Ptr<kestrel::iPropertyCollection> properties(CPropertyCollection::newInstance());
    kestrel::Array<kestrel::WideString> help;
    // The array is read by position: the property's own name, the title, the description, then
    // three pairs of port name and port text. The pair named NONE gives no list item, and the
    // title and port names are written as text, so "<in & out>" arrives escaped.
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

    // The old content shows that the output is emptied even when the property has no help to give;
    // a caller never keeps the help of the item shown before.
    html = u"stale";
    CComponentHelpUtils::FormatParameterHelpDisplay(u"", properties->find(u"Plain"), html);
    EXPECT_EQ(helpText(html), "");
}

TEST(ComponentHelp, ImagesWithAServerPathAreTakenFromTheServer) {
    struct Case {
        const char16_t* html;
        const char16_t* root;
        const char* expected;
        const char* proves;
    };
    const Case cases[] = {
        {u"<p><IMG class=x SRC = '\\help\\img\\a.png'></p>", u"http://srv:80",
         "<p><IMG class=x src=\"http://srv:80/help/img/a.png\"></p>", "a backslash path, any letter case"},
        {u"<img src=\"/a.png\"> and <img src=\"/a.png\">", u"http://srv", 
         "<img src=\"http://srv/a.png\"> and <img src=\"http://srv/a.png\">", "every occurrence"},
        {u"<img src=\"img/a.png\">", u"http://srv", "<img src=\"img/a.png\">", "a relative source stays"},
        {u"<img src=\"/a.png\">", u"", "<img src=\"/a.png\">", "no server root, no change"},
    };
    // In the first case the whole attribute is rewritten: the name in lower case, double quotes,
    // no blanks round the equals sign, and slashes for backslashes. The tag name and the class
    // attribute keep their spelling. The path brings its own leading slash, so the root is given
    // without one at its end.
    for (const Case& c : cases) {
        kestrel::WideString html(c.html);
        CComponentHelpUtils::FixImageLinks(html, c.root);
        EXPECT_EQ(helpText(html), c.expected) << c.proves;
    }
}

kestrel::WideString longDate(const char16_t* stored) {
    // One fixed text for every stored date keeps the expected HTML free of locale and time zone.
    // Null and empty both give an empty text, which the display needs in order to tell a date
    // without a value.
    return kestrel::WideString(stored != nullptr && stored[0] != 0 ? u"Sunday, 28 December 2026" : u"");
}

// A date shows as the long date the pane is given; the metadata entries follow as text, without the
// hidden ones; an entry without a value is only named.
TEST(ComponentHelp, ADatesHelpShowsTheLongDateAndTheMetadataAsText) {
    gridtest::Collection c;
    // The help is HTML already, so its tags survive, yet its image must still get the server root.
    // The metadata value below also looks like HTML but is data, so it has to come out escaped.
    c.add(u"Due", VLT_DateType, 2, u"12/28/2026")->setHelp(u"<i>When.</i> <img src=\"/d.png\">");
    ParameterUtil::DefineMetaData(c.property(u"Due"), u"Source", kestrel::StringValue(u"<b>me</b>"));
    ParameterUtil::DefineMetaData(c.property(u"Due"), u"Hidden", kestrel::StringValue(u"no"));
    ParameterUtil::DefineMetaData(c.property(u"Due"), u"Empty", kestrel::StringValue(u""));
    // The flag can be set only after DefineMetaData has made the entry, since it is the stored
    // entry that is looked up and changed. With this bit set, the entry is missing from the
    // expected list.
    kestrel::util::findMetadata(c.property(u"Due"), u"Hidden")->getInfo()->getMetaDataFlags().set(0x80);
    kestrel::WideString html;
    CComponentHelpUtils::FormatParameterHelpDisplay(u"http://srv", c.property(u"Due"), html, &longDate);
    EXPECT_EQ(helpText(html),
              "<h4>Due</h4> <div class=\"helptopic\"> <p><i>When.</i> <img src=\"http://srv/d.png\"></p> <b>Type and "
              "Value:</b><ul><li><i>Parameter Type:</i> DateType<b><pre>Sunday, 28 December 2026</pre></b></li></ul>"
              "<p><br><b>Metadata:</b><ul><li><i>Source:&nbsp;&nbsp;</i> <b>&lt;b&gt;me&lt;/b&gt;</b></li>"
              "<li><i>Empty:&nbsp;&nbsp;</i> </ul></p></div>");

    // With Source and Empty hidden as well, no entry is left to show, and then not even the
    // "Metadata:" heading may be written.
    kestrel::util::findMetadata(c.property(u"Due"), u"Source")->getInfo()->getMetaDataFlags().set(0x80);
    kestrel::util::findMetadata(c.property(u"Due"), u"Empty")->getInfo()->getMetaDataFlags().set(0x80);
    html = u"";
    CComponentHelpUtils::AppendMetadata(c.property(u"Due"), html);
    EXPECT_EQ(helpText(html), "") << "every entry hidden";
}

TEST(ComponentHelp, DataIsEscapedAsText) {
    EXPECT_EQ(helpText(CComponentHelpUtils::EscapeText(u"<img src=\"x\"> & more")),
              "&lt;img src=&quot;x&quot;&gt; &amp; more");
    // A null pointer is accepted as input and counts as an empty text.
    EXPECT_EQ(helpText(CComponentHelpUtils::EscapeText(nullptr)), "");
}

TEST(ComponentHelp, PortsShowOnlyForNineElementsWithOneRealPort) {
    struct Case {
        std::vector<const char16_t*> entries;
        const char* proves;
    };
    // The first list stops after the name of the third port. The two complete pairs before it are
    // dropped too, so the length is checked for the array as a whole and not pair by pair. The
    // second list has all nine elements, but no name in it is a real port.
    const Case cases[] = {
        {{u"ComponentHelp", u"Filter", u"Keeps rows.", u"In", u"Rows in.", u"Pass", u"Rows on.", u"Fail"},
         "eight elements give no ports"},
        {{u"ComponentHelp", u"Filter", u"Keeps rows.", u"none", u"x", u"NONE", u"y", u"None", u"z"},
         "ports all none (any case) give none"},
    };
    for (const Case& c : cases) {
        kestrel::Ptr<kestrel::iPropertyCollection> properties(CPropertyCollection::newInstance());
        kestrel::Array<kestrel::WideString> help;
        for (const char16_t* entry : c.entries) {
            help.add(kestrel::WideString(entry));
        }
        properties->define(u"ComponentHelp", kestrel::StringArrayValue(help), 0);
        kestrel::WideString html;
        CComponentHelpUtils::FormatComponentHelpDisplay(u"", properties->find(u"ComponentHelp"), html);
        EXPECT_EQ(helpText(html), "<h6>Filter</h6><p>Keeps rows.</p>") << c.proves;
    }
}

TEST(ComponentHelp, ARequiredParameterWithoutAValueIsNamedInRed) {
    // Dates, whose shown value the test's formatter gives without a server.
    gridtest::Collection c;
    c.add(u"Needed", VLT_DateType, 3, u"")->setHelp(u"Must be given.");
    c.add(u"Given", VLT_DateType, 3, u"12/28/2026");
    kestrel::WideString html;
    CComponentHelpUtils::FormatParameterHelpDisplay(u"", c.property(u"Needed"), html, &longDate);
    // Searching backwards from position 0 can match only at the very start, so this tests the
    // prefix and leaves the rest of the help open.
    EXPECT_EQ(helpText(html).rfind("<h4><font color=\"#ff0000\">Needed</font></h4>", 0), 0u) << helpText(html);
    // The string still holds the help of Needed. The prefix check that follows would fail if the
    // function appended to its output instead of replacing it.
    CComponentHelpUtils::FormatParameterHelpDisplay(u"", c.property(u"Given"), html, &longDate);
    EXPECT_EQ(helpText(html).rfind("<h4>Given</h4>", 0), 0u) << "a value given: plain";
}

}  // namespace
