// HelpHtmlFilter: help HTML without what could run script in the Help pane's page.
#include "frame/model/HelpHtmlFilter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Units = std::u16string;

bool isBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f'; }
bool isLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
char16_t lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

Units lowered(const Units& text) {
    Units out;
    for (char16_t c : text) {
        out += lower(c);
    }
    return out;
}

// Names written as they were read; anything else in a name (quotes, "<") would let the page read
// the tag otherwise than it was checked.
bool isPlainName(const Units& name) {
    for (char16_t c : name) {
        if (!isLetter(c) && !isDigit(c) && c != u'-' && c != u'_' && c != u':' && c != u'.') {
            return false;
        }
    }
    return !name.empty();
}

bool startsWithNoCase(const Units& text, std::size_t at, const char16_t* prefix) {
    for (std::size_t i = 0; prefix[i] != 0; ++i) {
        if (at + i >= text.size() || lower(text[at + i]) != prefix[i]) {
            return false;
        }
    }
    return true;
}

// The character references a browser resolves in an attribute value, as far as they can spell an
// address: numeric ones (the semicolon optional) and the named ones for the characters of one.
Units decoded(const Units& value) {
    static const struct {
        const char16_t* name;
        char16_t unit;
    } kNamed[] = {{u"colon;", u':'}, {u"Tab;", u'\t'},  {u"NewLine;", u'\n'}, {u"lpar;", u'('}, {u"rpar;", u')'},
                  {u"apos;", u'\''}, {u"quot;", u'"'}, {u"amp;", u'&'},       {u"semi;", u';'}, {u"percnt;", u'%'},
                  {u"bsol;", u'\\'}, {u"lt;", u'<'},   {u"gt;", u'>'}};
    Units out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != u'&') {
            out += value[i];
            continue;
        }
        if (i + 1 < value.size() && value[i + 1] == u'#') {
            std::size_t at = i + 2;
            const bool hex = at < value.size() && (value[at] == u'x' || value[at] == u'X');
            at += hex ? 1 : 0;
            std::uint32_t code = 0;
            const std::size_t first = at;
            for (; at < value.size(); ++at) {
                const char16_t c = value[at];
                std::uint32_t digit = 0;
                if (isDigit(c)) {
                    digit = c - u'0';
                } else if (hex && lower(c) >= u'a' && lower(c) <= u'f') {
                    digit = lower(c) - u'a' + 10;
                } else {
                    break;
                }
                code = code > 0x10FFFF ? code : code * (hex ? 16 : 10) + digit;
            }
            if (at > first) {
                out += code <= 0xFFFF ? static_cast<char16_t>(code) : u'\xFFFD';
                i = (at < value.size() && value[at] == u';') ? at : at - 1;
                continue;
            }
        }
        bool named = false;
        for (const auto& entity : kNamed) {
            const Units name(entity.name);
            if (value.compare(i + 1, name.size(), name) == 0) {
                out += entity.unit;
                i += name.size();
                named = true;
                break;
            }
        }
        if (!named) {
            out += value[i];
        }
    }
    return out;
}

struct Attribute {
    Units name;
    Units value;
};

// Reads the attributes of a tag from just after its name as a browser does; at the end the
// position is past the closing ">". False when the text ends first (a browser drops such a tag).
bool readAttributes(const Units& text, std::size_t& at, std::vector<Attribute>& attributes, bool& selfClosing) {
    selfClosing = false;
    while (at < text.size()) {
        const char16_t c = text[at];
        if (isBlank(c)) {
            ++at;
            continue;
        }
        if (c == u'/') {
            selfClosing = at + 1 < text.size() && text[at + 1] == u'>';
            ++at;
            continue;
        }
        if (c == u'>') {
            ++at;
            return true;
        }
        selfClosing = false;
        Attribute attribute;
        // A "=" that starts a name belongs to it.
        attribute.name += c;
        ++at;
        while (at < text.size() && !isBlank(text[at]) && text[at] != u'/' && text[at] != u'>' && text[at] != u'=') {
            attribute.name += text[at++];
        }
        while (at < text.size() && isBlank(text[at])) {
            ++at;
        }
        if (at < text.size() && text[at] == u'=') {
            ++at;
            while (at < text.size() && isBlank(text[at])) {
                ++at;
            }
            if (at < text.size() && (text[at] == u'"' || text[at] == u'\'')) {
                const char16_t quote = text[at++];
                const std::size_t end = text.find(quote, at);
                if (end == Units::npos) {
                    return false;
                }
                attribute.value = text.substr(at, end - at);
                at = end + 1;
            } else {
                while (at < text.size() && !isBlank(text[at]) && text[at] != u'>') {
                    attribute.value += text[at++];
                }
            }
        }
        attributes.push_back(std::move(attribute));
    }
    return false;
}

bool isDroppedElement(const Units& name) {
    return name == u"script" || name == u"iframe" || name == u"object" || name == u"embed";
}

// Past the end tag of a script that starts at the position; the text's end when it has none.
std::size_t pastScript(const Units& text, std::size_t at) {
    while (true) {
        const std::size_t end = text.find(u"</", at);
        if (end == Units::npos) {
            return text.size();
        }
        const std::size_t after = end + 8;
        if (startsWithNoCase(text, end + 2, u"script") &&
            (after >= text.size() || isBlank(text[after]) || text[after] == u'/' || text[after] == u'>')) {
            const std::size_t close = text.find(u'>', after);
            return close == Units::npos ? text.size() : close + 1;
        }
        at = end + 2;
    }
}

bool keepAttribute(const Attribute& attribute) {
    if (!isPlainName(attribute.name) || startsWithNoCase(attribute.name, 0, u"on")) {
        return false;
    }
    const kestrel::WideString value(attribute.value.c_str());
    return !HelpHtmlFilter::IsScriptAddress(value) || HelpHtmlFilter::IsPageLink(value);
}

void writeStartTag(Units& out, const Units& name, const std::vector<Attribute>& attributes, bool selfClosing) {
    out += u'<';
    out += name;
    for (const Attribute& attribute : attributes) {
        if (!keepAttribute(attribute)) {
            continue;
        }
        out += u' ';
        out += attribute.name;
        out += u"=\"";
        for (char16_t c : attribute.value) {
            if (c == u'"') {
                out += u"&quot;";
            } else {
                out += c;
            }
        }
        out += u'"';
    }
    out += selfClosing ? u" />" : u">";
}

// One tag, comment or declaration at the position (a "<"): what is kept of it goes to the output,
// and the position moves past it.
void filterMarkup(const Units& text, std::size_t& at, Units& out) {
    if (text.compare(at, 4, u"<!--") == 0) {
        const std::size_t end = text.find(u"-->", at + 4);
        at = end == Units::npos ? text.size() : end + 3;
        return;
    }
    const bool endTag = at + 1 < text.size() && text[at + 1] == u'/';
    const std::size_t nameAt = at + (endTag ? 2 : 1);
    if (nameAt >= text.size() || !isLetter(text[nameAt])) {
        if (nameAt < text.size() && (endTag || text[nameAt] == u'!' || text[nameAt] == u'?')) {
            // A declaration, a processing instruction or a broken end tag: read as a comment.
            const std::size_t end = text.find(u'>', nameAt);
            at = end == Units::npos ? text.size() : end + 1;
            return;
        }
        out += u"&lt;";
        ++at;
        return;
    }
    std::size_t end = nameAt;
    while (end < text.size() && !isBlank(text[end]) && text[end] != u'/' && text[end] != u'>') {
        ++end;
    }
    const Units name = text.substr(nameAt, end - nameAt);
    const Units lowerName = lowered(name);
    std::vector<Attribute> attributes;
    bool selfClosing = false;
    at = end;
    if (!readAttributes(text, at, attributes, selfClosing)) {
        at = text.size();
        return;
    }
    if (!isPlainName(name) || isDroppedElement(lowerName)) {
        if (lowerName == u"script" && !endTag) {
            at = pastScript(text, at);
        }
        return;
    }
    if (endTag) {
        out += u"</";
        out += name;
        out += u'>';
        return;
    }
    writeStartTag(out, name, attributes, selfClosing);
}

}  // namespace

bool HelpHtmlFilter::IsScriptAddress(const kestrel::WideString& value) {
    if (value.isEmpty()) {
        return false;
    }
    // A browser drops blanks and line ends from an address, and a value may hold a list of them:
    // "javascript:" anywhere counts.
    Units compact;
    for (char16_t c : decoded(Units(value.c_str()))) {
        if (c > u' ') {
            compact += lower(c);
        }
    }
    return compact.find(u"javascript:") != Units::npos;
}

bool HelpHtmlFilter::IsPageLink(const kestrel::WideString& value) {
    if (value.isEmpty()) {
        return false;
    }
    Units link = decoded(Units(value.c_str()));
    while (!link.empty() && link.back() <= u' ') {
        link.pop_back();
    }
    std::size_t from = 0;
    while (from < link.size() && link[from] <= u' ') {
        ++from;
    }
    link.erase(0, from);
    if (!startsWithNoCase(link, 0, u"javascript:")) {
        return false;
    }
    Units call = link.substr(11);
    if (!call.empty() && call.back() == u';') {
        call.pop_back();
    }
    if (call == u"DoEdit()") {
        return true;
    }
    if (call.size() < 9 || call.compare(0, 7, u"DoLink(") != 0 || call.back() != u')') {
        return false;
    }
    Units argument = call.substr(7, call.size() - 8);
    bool number = !argument.empty();
    for (char16_t c : argument) {
        number = number && isDigit(c);
    }
    if (number) {
        return true;
    }
    if (argument.size() < 2 || (argument.front() != u'\'' && argument.front() != u'"') ||
        argument.back() != argument.front()) {
        return false;
    }
    // The address is percent-decoded before it runs: no "%", and nothing that ends the string.
    for (std::size_t i = 1; i + 1 < argument.size(); ++i) {
        const char16_t c = argument[i];
        if (c < u' ' || Units(u"'\"\\%()<>;&").find(c) != Units::npos) {
            return false;
        }
    }
    return true;
}

kestrel::WideString HelpHtmlFilter::Filter(const kestrel::WideString& html) {
    if (html.isEmpty()) {
        return html;
    }
    const Units text(html.c_str());
    Units out;
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        if (text[at] == u'<') {
            filterMarkup(text, at, out);
        } else {
            out += text[at++];
        }
    }
    return kestrel::WideString(out.c_str());
}
