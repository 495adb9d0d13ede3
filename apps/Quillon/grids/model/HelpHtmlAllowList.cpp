// The allow-list of the help pane's markup.
#include "grids/model/HelpHtmlAllowList.h"

#include <string>

#include "kestrel/CText.h"

namespace helphtml {

namespace {

using Units = std::u16string;

// Rewrites help markup in one pass from left to right, copying text and building each kept tag
// anew instead of copying it. SafeHelpHtml drives the pass: at a "<" it skips comments and
// declarations, lets readTag parse the rest, and moves on to the position readTag reports. The
// tag's folded name then decides whether the element is dropped with its content, loses only its
// tags, or is written out. Only an anchor's href is ever carried over, after isWebTarget has
// accepted it and escapedAttribute has escaped it.
bool isNameUnit(char16_t unit) {
    return (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z') || (unit >= u'0' && unit <= u'9') ||
           unit == u'-' || unit == u':';
}

bool isSpace(char16_t unit) { return unit == u' ' || unit == u'\t' || unit == u'\r' || unit == u'\n' || unit == u'\f'; }

// Replaces unit for unit, so the length stays the same and a position in the folded text is also
// valid in the original.
Units folded(Units text) {
    for (char16_t& unit : text) {
        unit = kestrel::foldAscii(unit);
    }
    return text;
}

// Expects a folded name and compares it whole. As a colon belongs to a name, "o:p" is one name and
// does not pass as "p".
bool isAllowed(const Units& name) {
    for (const char16_t* allowed : {u"p", u"ul", u"ol", u"li", u"b", u"i", u"em", u"strong", u"br", u"a"}) {
        if (name == allowed) {
            return true;
        }
    }
    return false;
}

// Elements whose content is not text for a reader: dropped whole.
bool dropsContent(const Units& name) {
    for (const char16_t* dropped : {u"script", u"style", u"template", u"iframe", u"object", u"embed", u"noscript",
                                    u"textarea", u"title", u"svg", u"math", u"select"}) {
        if (name == dropped) {
            return true;
        }
    }
    return false;
}

bool isWebTarget(const Units& href) {
    std::size_t start = 0;
    while (start < href.size() && isSpace(href[start])) {
        ++start;
    }
    const Units lower = folded(href.substr(start));
    return lower.rfind(u"http://", 0) == 0 || lower.rfind(u"https://", 0) == 0;
}

// The result goes between double quotes. A value read from single quotes may itself hold a double
// quote, which would end the attribute early if it were not escaped.
Units escapedAttribute(const Units& value) {
    Units out;
    for (char16_t unit : value) {
        // An entity stays as written: the scheme was checked before any could be read.
        switch (unit) {
        case u'"': out += u"&quot;"; break;
        case u'<': out += u"&lt;"; break;
        case u'>': out += u"&gt;"; break;
        default: out += unit; break;
        }
    }
    return out;
}

// One tag from its "<": its name folded, whether it closes, and its href; false when the text has
// no tag there. end is the position after its ">".
struct Tag {
    Units name;
    bool closing = false;
    Units href;
    bool hasHref = false;
    // Set only when readTag succeeds; after a failure the other fields may be partly filled.
    std::size_t end = 0;
};

bool readTag(const Units& text, std::size_t at, Tag& tag) {
    std::size_t pos = at + 1;
    if (pos < text.size() && text[pos] == u'/') {
        tag.closing = true;
        ++pos;
    }
    const std::size_t nameStart = pos;
    while (pos < text.size() && isNameUnit(text[pos])) {
        ++pos;
    }
    // A "<" followed by neither a name nor "/" and a name, as in "a < b", is no tag.
    if (pos == nameStart) {
        return false;
    }
    tag.name = folded(text.substr(nameStart, pos - nameStart));
    // Attributes up to the tag's end; quoted values may hold ">".
    while (pos < text.size() && text[pos] != u'>') {
        // Stray slashes between attributes are skipped, so "<br/>" and "<br />" both read as "br".
        if (isSpace(text[pos]) || text[pos] == u'/') {
            ++pos;
            continue;
        }
        const std::size_t attrStart = pos;
        while (pos < text.size() && !isSpace(text[pos]) && text[pos] != u'=' && text[pos] != u'>' && text[pos] != u'/') {
            ++pos;
        }
        const Units attribute = folded(text.substr(attrStart, pos - attrStart));
        Units value;
        while (pos < text.size() && isSpace(text[pos])) {
            ++pos;
        }
        if (pos < text.size() && text[pos] == u'=') {
            ++pos;
            while (pos < text.size() && isSpace(text[pos])) {
                ++pos;
            }
            if (pos < text.size() && (text[pos] == u'"' || text[pos] == u'\'')) {
                const char16_t quote = text[pos++];
                const std::size_t valueStart = pos;
                while (pos < text.size() && text[pos] != quote) {
                    ++pos;
                }
                // The quote never closes, so the whole tag is refused and the caller treats its
                // "<" as text.
                if (pos >= text.size()) {
                    return false;
                }
                value = text.substr(valueStart, pos - valueStart);
                ++pos;
            } else {
                const std::size_t valueStart = pos;
                while (pos < text.size() && !isSpace(text[pos]) && text[pos] != u'>') {
                    ++pos;
                }
                value = text.substr(valueStart, pos - valueStart);
            }
        }
        // The first href counts; a repeated one is ignored.
        if (attribute == u"href" && !tag.hasHref) {
            tag.href = value;
            tag.hasHref = true;
        }
        if (pos == attrStart) {
            ++pos;
        }
    }
    if (pos >= text.size()) {
        return false;
    }
    tag.end = pos + 1;
    return true;
}

// The position after the element's closing tag, or the text's end.
std::size_t afterClosing(const Units& text, std::size_t from, const Units& name) {
    // The search runs in the folded copy, so "</SCRIPT>" closes "script"; the position found there
    // holds for the original text too.
    const Units lower = folded(text);
    const Units closing = u"</" + name;
    std::size_t at = lower.find(closing, from);
    while (at != Units::npos) {
        const std::size_t after = at + closing.size();
        // The name must end here: "</scripts>" does not close "script", and the search goes on
        // behind it.
        if (after >= lower.size() || !isNameUnit(lower[after])) {
            const std::size_t end = lower.find(u'>', after);
            return end == Units::npos ? text.size() : end + 1;
        }
        at = lower.find(closing, after);
    }
    return text.size();
}

}  // namespace

kestrel::WideString SafeHelpHtml(const kestrel::WideString& html) {
    const Units text(html.c_str() != nullptr ? html.c_str() : u"");
    Units out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const char16_t unit = text[pos];
        if (unit != u'<') {
            out += unit;
            ++pos;
            continue;
        }
        // Comments are tested before other "<!" constructs because they may contain ">", where the
        // next branch would stop too early.
        if (text.compare(pos, 4, u"<!--") == 0) {
            const std::size_t end = text.find(u"-->", pos + 4);
            pos = end == Units::npos ? text.size() : end + 3;
            continue;
        }
        if (pos + 1 < text.size() && (text[pos + 1] == u'!' || text[pos + 1] == u'?')) {
            const std::size_t end = text.find(u'>', pos);
            pos = end == Units::npos ? text.size() : end + 1;
            continue;
        }
        // A new Tag for each attempt, since readTag sets closing and hasHref but never clears
        // them.
        Tag tag;
        if (!readTag(text, pos, tag)) {
            // Only the "<" is consumed; what follows it is scanned again and may still hold a real
            // tag.
            out += u"&lt;";
            ++pos;
            continue;
        }
        pos = tag.end;
        if (!tag.closing && dropsContent(tag.name)) {
            pos = afterClosing(text, pos, tag.name);
            continue;
        }
        // Only the tag itself is skipped. The element's text comes up in the next rounds and is
        // kept.
        if (!isAllowed(tag.name)) {
            continue;
        }
        if (tag.closing) {
            out += u"</" + tag.name + u">";
        } else if (tag.name == u"a" && tag.hasHref && isWebTarget(tag.href)) {
            out += u"<a href=\"" + escapedAttribute(tag.href) + u"\">";
        } else {
            // An anchor whose target was refused is still written, as a bare "<a>", so its later
            // "</a>" has an opening tag.
            out += u"<" + tag.name + u">";
        }
    }
    return kestrel::WideString(out.c_str());
}

}  // namespace helphtml
