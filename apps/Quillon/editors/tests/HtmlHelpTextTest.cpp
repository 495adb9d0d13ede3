// The help editor's wrapping, the escaping of link addresses and the link it builds; the names the
// script views read before the caret and the lines a block comment covers.
#include <gtest/gtest.h>

#include <string>

#include "editors/model/HtmlHelpText.h"
#include "editors/model/ScriptText.h"

namespace {

// Compares text functions of the help and script editors with exact expected results, without any
// window. The help functions take and give UTF-16 text, which helpUnits turns into a
// std::u16string, reading a null c_str() as empty because a string cannot be built from null. The
// script functions that look before the caret take narrow text and count positions in bytes, which
// matters once a character takes more than one.
std::u16string helpUnits(const kestrel::WideString& text) { return text.c_str() != nullptr ? text.c_str() : u""; }

}  // namespace

TEST(HtmlHelpText, WrapsTheSelectionOrInsertsTheTagsAlone) {
    struct Row {
        int command;
        const char16_t* selection;
        const char16_t* result;
    };
    // With nothing selected the bold tags enclose nothing, while a list gets two sample items.
    // CmdCut has no tags, so its selection comes back unchanged.
    const Row rows[] = {
        {htmlhelp::CmdBold, u"abc", u"<strong>abc</strong>"},
        {htmlhelp::CmdBold, u"", u"<strong></strong>"},
        {htmlhelp::CmdPre, u"x", u"<pre>x</pre>"},
        {htmlhelp::CmdBulletedList, u"", u"<ul>\r\n<li>1</li>\r\n<li>2</li>\r\n</ul>"},
        {htmlhelp::CmdCut, u"abc", u"abc"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(helpUnits(htmlhelp::Wrapped(row.command, kestrel::WideString(row.selection))), std::u16string(row.result))
            << row.command;
    }
}

TEST(HtmlHelpText, AddressesAreEscapedForTheQuotedScriptCall) {
    struct Row {
        const char16_t* address;
        const char16_t* escaped;
        const char* proves;
    };
    // The address ends up inside DoLink('...') in a double-quoted href. A browser decodes the
    // percent escapes of a javascript: address before running it, so %5C%27 becomes \' and stays
    // inside the string, and %22 does not end the attribute.
    const Row rows[] = {
        {u"C:\\docs\\it's.htm", u"C:\\\\docs\\\\it%5C%27s.htm", "backslashes doubled, the apostrophe as %5C%27"},
        {u"a%5C%27b", u"a%5C%27b", "an escaped apostrophe stays"},
        {u"%27a%27", u"%5C%27a%5C%27", "a bare %27 gets %5C, also at the start"},
        {u"say \"hi\"", u"say %22hi%22", "double quotes"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(helpUnits(htmlhelp::EscapeLinkAddress(kestrel::WideString(row.address))), std::u16string(row.escaped))
            << row.proves;
    }
    // LinkText puts the address in as it gets it, so the escaping has to come first.
    EXPECT_EQ(helpUnits(htmlhelp::LinkText(kestrel::WideString(u"Guide"),
                                       htmlhelp::EscapeLinkAddress(kestrel::WideString(u"C:\\docs\\it's.htm")))),
              std::u16string(u"<a href=\"javascript:DoLink('C:\\\\docs\\\\it%5C%27s.htm')\">Guide</a>"));
}

TEST(ScriptText, NamesBeforeTheCaretAreBoundedAndBlockCommentsCoverWholeLines) {
    const kestrel::NarrowString line("x = obj.Func(");
    // Offset 12 lies between "Func" and "(". Reading back from there stops at the dot, so "obj" is
    // not part of the name.
    EXPECT_STREQ(scripttext::IdentifierEndingAt(line, 12).c_str(), "Func");
    EXPECT_STREQ(scripttext::IdentifierEndingAt(line, 13).c_str(), "") << "no name right before \"(\"";
    const std::string longName(3000, 'a');
    EXPECT_EQ(std::string(scripttext::IdentifierEndingAt(kestrel::NarrowString(longName.c_str()), 3000).c_str()).size(),
              1023U)
        << "only the last 1,023 bytes are read";
    // The two-byte character and 1,022 letters make 1,024 bytes. A bound of 1,023 would begin at
    // the character's second byte, so that byte goes too and 1,022 remain.
    const std::string accented = "\xC3\xA9" + std::string(1022, 'b');
    EXPECT_EQ(std::string(scripttext::BoundedBeforeCaret(kestrel::NarrowString(accented.c_str()), 1024).c_str()),
              std::string(1022, 'b'))
        << "a character cut by the bound is dropped whole";
    EXPECT_EQ(scripttext::BlockCommentLines(2, 4).last, 4);
    EXPECT_EQ(scripttext::BlockCommentLines(2, 1).last, 2) << "at least the first line";
    EXPECT_EQ(scripttext::UncommentAt(kestrel::WideString(u"  //x")), 2) << "the blanks stay";
    // The "//" counts only with nothing but blanks before it; a comment after code gives no value
    // instead of a position.
    EXPECT_FALSE(scripttext::UncommentAt(kestrel::WideString(u"x //y")).has_value());
}
