// The help editor's tags, skeletons, address escaping and link template.
#include "editors/model/HtmlHelpText.h"
#include "core/model/ShellText.h"

#include <string>

namespace htmlhelp {

namespace {


// Builds the HTML snippets for the help editor. WrapOf maps a command to its opening and closing
// text, and Wrapped puts the selection between them. For links, EscapeLinkAddress prepares the
// address and LinkText places it in the script call, so they are called in that order.
void replaceEvery(std::u16string& text, const std::u16string& from, const std::u16string& to) {
    // The search resumes behind the replacement; otherwise doubling a backslash would find its own
    // output and never end.
    for (std::size_t at = text.find(from); at != std::u16string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

}  // namespace

Wrap WrapOf(int command) {
    switch (command) {
        case CmdParagraph: return {u"<p>", u"</p>"};
        case CmdBold: return {u"<strong>", u"</strong>"};
        case CmdItalics: return {u"<em>", u"</em>"};
        case CmdUnderline: return {u"<u>", u"</u>"};
        case CmdCode: return {u"<code>", u"</code>"};
        case CmdPre: return {u"<pre>", u"</pre>"};
        // The sample items belong to the opening text, so a selection lands behind the second item
        // and before the closing tag.
        case CmdBulletedList: return {u"<ul>\r\n<li>1</li>\r\n<li>2</li>", u"\r\n</ul>"};
        case CmdNumberedList: return {u"<ol>\r\n<li>1</li>\r\n<li>2</li>", u"\r\n</ol>"};
        case CmdTable:
            return {u"<table>\r\n<tr><th>Heading1</th><th>Heading2</th></tr>\r\n<tr><td>cell1</td><td>cell2</td></tr>",
                    u"\r\n</table>"};
        default: return {nullptr, nullptr};
    }
}

kestrel::WideString Wrapped(int command, const kestrel::WideString& selection) {
    const Wrap wrap = WrapOf(command);
    // Commands that wrap nothing, such as CmdUndo, give the selection back unchanged.
    if (wrap.open == nullptr) {
        return selection;
    }
    const std::u16string text = std::u16string(wrap.open) + unitsOf(selection) + wrap.close;
    return kestrel::WideString(text.c_str());
}

kestrel::WideString EscapeLinkAddress(const kestrel::WideString& address) {
    std::u16string text = unitsOf(address);
    replaceEvery(text, u"\\", u"\\\\");
    replaceEvery(text, u"'", u"%5C%27");
    for (std::size_t at = text.find(u"%27"); at != std::u16string::npos; at = text.find(u"%27", at + 3)) {
        // Apostrophes replaced above already have their %5C and are passed over. In "a%27b" the
        // match is at 1, too early for a prefix, and the result is "a%5C%27b"; testing at < 3
        // first keeps at - 3 from wrapping.
        if (at < 3 || text.compare(at - 3, 3, u"%5C") != 0) {
            text.insert(at, u"%5C");
            at += 3;
        }
    }
    replaceEvery(text, u"\"", u"%22");
    return kestrel::WideString(text.c_str());
}

kestrel::WideString LinkText(const kestrel::WideString& text, const kestrel::WideString& value) {
    const std::u16string link = u"<a href=\"javascript:DoLink('" + unitsOf(value) + u"')\">" + unitsOf(text) + u"</a>";
    return kestrel::WideString(link.c_str());
}

}  // namespace htmlhelp
