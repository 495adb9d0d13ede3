// HtmlSanitizer: HTML from outside read by the HTML5 parser and written again from an allow-list.
#include "core/model/HtmlSanitizer.h"
#include "core/model/Utf8Text.h"

#include <gumbo.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Units = std::u16string;

// ---- Text between UTF-16 and the parser's UTF-8

// The parser writes well-formed UTF-8; a sequence that is not (bytes from a percent-decoded
// address) reads as U+FFFD.
Units markupUnits(const char* bytes, std::size_t length) {
    Units out;
    std::size_t i = 0;
    while (i < length) {
        const unsigned char lead = static_cast<unsigned char>(bytes[i]);
        int extra = lead < 0x80 ? 0 : (lead >> 5) == 6 ? 1 : (lead >> 4) == 14 ? 2 : (lead >> 3) == 30 ? 3 : -1;
        std::uint32_t code = extra == 0 ? lead : extra == 1 ? lead & 0x1F : extra == 2 ? lead & 0x0F : lead & 0x07;
        bool good = extra >= 0 && i + extra < length;
        for (int k = 1; good && k <= extra; ++k) {
            const unsigned char next = static_cast<unsigned char>(bytes[i + k]);
            good = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        const std::uint32_t least[] = {0, 0x80, 0x800, 0x10000};
        good = good && code >= least[extra] && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
        if (!good) {
            out += u'\xFFFD';
            ++i;
            continue;
        }
        i += extra + 1;
        if (code >= 0x10000) {
            out += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(code);
        }
    }
    return out;
}

Units markupUnits(const char* text) { return text != nullptr ? markupUnits(text, std::char_traits<char>::length(text)) : Units(); }

char16_t folded(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

bool startsWithFolded(const Units& text, std::size_t at, const char16_t* prefix) {
    for (std::size_t i = 0; prefix[i] != 0; ++i) {
        if (at + i >= text.size() || folded(text[at + i]) != prefix[i]) {
            return false;
        }
    }
    return true;
}

// ---- The parser's memory

// Every block the parser asks for, linked, so that the whole tree goes at once: the parser's own
// release of a tree walks it by recursion, which a deeply nested text would take past the stack.
class ParserMemory {
public:
    ParserMemory() = default;
    ParserMemory(const ParserMemory&) = delete;
    ParserMemory& operator=(const ParserMemory&) = delete;
    ~ParserMemory() {
        while (m_first != nullptr) {
            Block* next = m_first->next;
            std::free(m_first);
            m_first = next;
        }
    }

    static void* allocate(void* self, std::size_t size) {
        auto* block = static_cast<Block*>(std::malloc(sizeof(Block) + size));
        if (block == nullptr) {
            // The parser has no way to fail: it would write through the null it was given.
            std::abort();
        }
        auto& memory = *static_cast<ParserMemory*>(self);
        block->previous = nullptr;
        block->next = memory.m_first;
        if (memory.m_first != nullptr) {
            memory.m_first->previous = block;
        }
        memory.m_first = block;
        return block + 1;
    }

    static void release(void* self, void* pointer) {
        if (pointer == nullptr) {
            return;
        }
        auto& memory = *static_cast<ParserMemory*>(self);
        Block* block = static_cast<Block*>(pointer) - 1;
        (block->previous != nullptr ? block->previous->next : memory.m_first) = block->next;
        if (block->next != nullptr) {
            block->next->previous = block->previous;
        }
        std::free(block);
    }

private:
    // Two pointers: the block after it keeps malloc's alignment.
    struct alignas(16) Block {
        Block* previous;
        Block* next;
    };
    Block* m_first = nullptr;
};

// ---- The allow-lists

bool isKeptElement(GumboTag tag) {
    switch (tag) {
    case GUMBO_TAG_A: case GUMBO_TAG_ABBR: case GUMBO_TAG_ACRONYM: case GUMBO_TAG_ADDRESS: case GUMBO_TAG_B:
    case GUMBO_TAG_BDI: case GUMBO_TAG_BDO: case GUMBO_TAG_BIG: case GUMBO_TAG_BLOCKQUOTE: case GUMBO_TAG_BR:
    case GUMBO_TAG_CAPTION: case GUMBO_TAG_CENTER: case GUMBO_TAG_CITE: case GUMBO_TAG_CODE: case GUMBO_TAG_COL:
    case GUMBO_TAG_COLGROUP: case GUMBO_TAG_DD: case GUMBO_TAG_DEL: case GUMBO_TAG_DFN: case GUMBO_TAG_DIV:
    case GUMBO_TAG_DL: case GUMBO_TAG_DT: case GUMBO_TAG_EM: case GUMBO_TAG_FONT: case GUMBO_TAG_H1:
    case GUMBO_TAG_H2: case GUMBO_TAG_H3: case GUMBO_TAG_H4: case GUMBO_TAG_H5: case GUMBO_TAG_H6:
    case GUMBO_TAG_HR: case GUMBO_TAG_I: case GUMBO_TAG_IMG: case GUMBO_TAG_INS: case GUMBO_TAG_KBD:
    case GUMBO_TAG_LI: case GUMBO_TAG_MARK: case GUMBO_TAG_NOBR: case GUMBO_TAG_OL: case GUMBO_TAG_P:
    case GUMBO_TAG_PRE: case GUMBO_TAG_Q: case GUMBO_TAG_S: case GUMBO_TAG_SAMP: case GUMBO_TAG_SMALL:
    case GUMBO_TAG_SPAN: case GUMBO_TAG_STRIKE: case GUMBO_TAG_STRONG: case GUMBO_TAG_SUB: case GUMBO_TAG_SUP:
    case GUMBO_TAG_TABLE: case GUMBO_TAG_TBODY: case GUMBO_TAG_TD: case GUMBO_TAG_TFOOT: case GUMBO_TAG_TH:
    case GUMBO_TAG_THEAD: case GUMBO_TAG_TR: case GUMBO_TAG_TT: case GUMBO_TAG_U: case GUMBO_TAG_UL:
    case GUMBO_TAG_VAR: case GUMBO_TAG_WBR:
        return true;
    default:
        return false;
    }
}

// Elements that go with everything inside them: what runs or loads (script, frames, objects), what a
// page reads as raw text or RCDATA, forms and their controls, foreign content, the head's elements.
bool dropsContent(GumboTag tag) {
    switch (tag) {
    case GUMBO_TAG_SCRIPT: case GUMBO_TAG_STYLE: case GUMBO_TAG_TITLE: case GUMBO_TAG_TEXTAREA:
    case GUMBO_TAG_XMP: case GUMBO_TAG_PLAINTEXT: case GUMBO_TAG_NOSCRIPT: case GUMBO_TAG_NOEMBED:
    case GUMBO_TAG_NOFRAMES: case GUMBO_TAG_IFRAME: case GUMBO_TAG_FRAME: case GUMBO_TAG_FRAMESET:
    case GUMBO_TAG_OBJECT: case GUMBO_TAG_EMBED: case GUMBO_TAG_APPLET: case GUMBO_TAG_PARAM:
    case GUMBO_TAG_TEMPLATE: case GUMBO_TAG_SVG: case GUMBO_TAG_MATH: case GUMBO_TAG_FORM:
    case GUMBO_TAG_INPUT: case GUMBO_TAG_BUTTON: case GUMBO_TAG_SELECT: case GUMBO_TAG_OPTION:
    case GUMBO_TAG_OPTGROUP: case GUMBO_TAG_DATALIST: case GUMBO_TAG_KEYGEN: case GUMBO_TAG_ISINDEX:
    case GUMBO_TAG_HEAD: case GUMBO_TAG_BASE: case GUMBO_TAG_META: case GUMBO_TAG_LINK: case GUMBO_TAG_BGSOUND:
        return true;
    default:
        return false;
    }
}

bool isVoid(GumboTag tag) {
    return tag == GUMBO_TAG_BR || tag == GUMBO_TAG_HR || tag == GUMBO_TAG_IMG || tag == GUMBO_TAG_COL ||
           tag == GUMBO_TAG_WBR;
}

bool isPresentationAttribute(const std::string& name) {
    static const char* const kKept[] = {
        "abbr",    "align",   "alt",     "bgcolor", "border",  "cellpadding", "cellspacing", "char",
        "charoff", "class",   "clear",   "color",   "colspan", "compact",     "dir",         "face",
        "frame",   "headers", "height",  "hspace",  "lang",    "nowrap",      "rowspan",     "rules",
        "scope",   "size",    "span",    "start",   "summary", "title",       "type",        "valign",
        "value",   "vspace",  "width"};
    for (const char* kept : kKept) {
        if (name == kept) {
            return true;
        }
    }
    return false;
}

// Declarations that can neither load nor run anything: no escape, and no function but the colour
// ones, which leaves out url(), image-set(), expression() and the like however they are spelled.
bool isInertStyle(const Units& style) {
    for (std::size_t i = 0; i < style.size(); ++i) {
        if (style[i] == u'\\') {
            return false;
        }
        if (style[i] != u'(') {
            continue;
        }
        std::size_t start = i;
        while (start > 0 && ((folded(style[start - 1]) >= u'a' && folded(style[start - 1]) <= u'z'))) {
            --start;
        }
        Units name;
        for (std::size_t k = start; k < i; ++k) {
            name += folded(style[k]);
        }
        if (name != u"rgb" && name != u"rgba" && name != u"hsl" && name != u"hsla") {
            return false;
        }
    }
    return true;
}

// ---- Addresses

// An address as a browser's address parser reads it: blanks and control characters around it go,
// tabs and line ends inside it too.
Units addressOf(const kestrel::WideString& value) {
    const Units raw = value.c_str() != nullptr ? Units(value.c_str()) : Units();
    std::size_t first = 0;
    std::size_t last = raw.size();
    while (first < last && raw[first] <= u' ') {
        ++first;
    }
    while (last > first && raw[last - 1] <= u' ') {
        --last;
    }
    Units out;
    for (std::size_t i = first; i < last; ++i) {
        if (raw[i] != u'\t' && raw[i] != u'\n' && raw[i] != u'\r') {
            out += raw[i];
        }
    }
    return out;
}

// The scheme of the address, A-Z folded; empty for a relative address.
Units schemeOf(const Units& address) {
    if (address.empty() || folded(address[0]) < u'a' || folded(address[0]) > u'z') {
        return Units();
    }
    for (std::size_t i = 1; i < address.size(); ++i) {
        const char16_t c = folded(address[i]);
        if (c == u':') {
            Units scheme;
            for (std::size_t k = 0; k < i; ++k) {
                scheme += folded(address[k]);
            }
            return scheme;
        }
        if (!((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.')) {
            break;
        }
    }
    return Units();
}

int hexValue(char16_t c) {
    if (c >= u'0' && c <= u'9') {
        return c - u'0';
    }
    c = folded(c);
    return c >= u'a' && c <= u'f' ? c - u'a' + 10 : -1;
}

// The units after "javascript:" as the script that runs sees them: percent-decoded to bytes, read
// as UTF-8.
Units percentDecoded(const Units& text) {
    std::string bytes;
    const std::string source = Utf8Of(text.c_str());
    for (std::size_t i = 0; i < source.size(); ++i) {
        if (source[i] == '%' && i + 2 < source.size()) {
            const int high = hexValue(static_cast<char16_t>(static_cast<unsigned char>(source[i + 1])));
            const int low = hexValue(static_cast<char16_t>(static_cast<unsigned char>(source[i + 2])));
            if (high >= 0 && low >= 0) {
                bytes += static_cast<char>(high * 16 + low);
                i += 2;
                continue;
            }
        }
        bytes += source[i];
    }
    return markupUnits(bytes.data(), bytes.size());
}

// A string literal of the call: one quote, units that neither end it nor the line, the escapes of
// a backslash and of both quotes, the same quote.
bool isPlainLiteral(const Units& text) {
    if (text.size() < 2 || (text.front() != u'\'' && text.front() != u'"') || text.back() != text.front()) {
        return false;
    }
    const char16_t quote = text.front();
    for (std::size_t i = 1; i + 1 < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'\\') {
            if (i + 2 >= text.size() || (text[i + 1] != u'\\' && text[i + 1] != u'\'' && text[i + 1] != u'"')) {
                return false;
            }
            ++i;
            continue;
        }
        if (c == quote || c == u'\n' || c == u'\r' || c == u'\x2028' || c == u'\x2029') {
            return false;
        }
    }
    return true;
}

// ---- Writing

void appendEscaped(Units& out, const Units& text, bool attribute) {
    for (char16_t c : text) {
        switch (c) {
        case u'&': out += u"&amp;"; break;
        case u'<': out += u"&lt;"; break;
        case u'>': out += u"&gt;"; break;
        case u'"':
            if (attribute) {
                out += u"&quot;";
                break;
            }
            out += c;
            break;
        default: out += c; break;
        }
    }
}

// The attributes of a kept element that stay, written after its name.
void appendAttributes(Units& out, const GumboElement& element) {
    for (unsigned i = 0; i < element.attributes.length; ++i) {
        const auto* attribute = static_cast<const GumboAttribute*>(element.attributes.data[i]);
        const std::string name = attribute->name != nullptr ? attribute->name : "";
        const Units value = markupUnits(attribute->value);
        bool kept = false;
        if (name == "href") {
            kept = element.tag == GUMBO_TAG_A && HtmlSanitizer::IsAllowedLink(kestrel::WideString(value.c_str()));
        } else if (name == "src") {
            kept = element.tag == GUMBO_TAG_IMG && HtmlSanitizer::IsAllowedImage(kestrel::WideString(value.c_str()));
        } else if (name == "style") {
            kept = isInertStyle(value);
        } else {
            kept = isPresentationAttribute(name);
        }
        if (!kept) {
            continue;
        }
        out += u' ';
        out += markupUnits(name.c_str());
        out += u"=\"";
        appendEscaped(out, value, true);
        out += u'"';
    }
}

// A page drops the line end right after <pre>: one that the text begins with is written twice.
bool textBeginsWithLineEnd(const GumboElement& element) {
    if (element.children.length == 0) {
        return false;
    }
    const auto* first = static_cast<const GumboNode*>(element.children.data[0]);
    return (first->type == GUMBO_NODE_TEXT || first->type == GUMBO_NODE_WHITESPACE) && first->v.text.text != nullptr &&
           first->v.text.text[0] == '\n';
}

// The tree below the root, written depth first without recursion, so that no nesting can take the
// walk past the stack.
Units written(const GumboNode& root) {
    struct Frame {
        const GumboNode* node;
        unsigned next;
        bool kept;
    };
    Units out;
    std::vector<Frame> stack{{&root, 0, false}};
    while (!stack.empty()) {
        Frame& frame = stack.back();
        const GumboElement& element = frame.node->v.element;
        if (frame.next == element.children.length) {
            if (frame.kept && !isVoid(element.tag)) {
                out += u"</";
                out += markupUnits(gumbo_normalized_tagname(element.tag));
                out += u'>';
            }
            stack.pop_back();
            continue;
        }
        const auto* child = static_cast<const GumboNode*>(element.children.data[frame.next++]);
        switch (child->type) {
        case GUMBO_NODE_TEXT:
        case GUMBO_NODE_WHITESPACE:
            appendEscaped(out, markupUnits(child->v.text.text), false);
            break;
        case GUMBO_NODE_ELEMENT: {
            const GumboElement& inner = child->v.element;
            if (inner.tag_namespace != GUMBO_NAMESPACE_HTML || dropsContent(inner.tag)) {
                break;
            }
            const bool kept = isKeptElement(inner.tag);
            if (kept) {
                out += u'<';
                out += markupUnits(gumbo_normalized_tagname(inner.tag));
                appendAttributes(out, inner);
                out += u'>';
                if (inner.tag == GUMBO_TAG_PRE && textBeginsWithLineEnd(inner)) {
                    out += u'\n';
                }
            }
            stack.push_back({child, 0, kept});
            break;
        }
        default:
            // Comments, CDATA sections (only in foreign content, which goes) and templates.
            break;
        }
    }
    return out;
}

// An upper bound of how deep the text nests its elements, as far as the parser's time goes: each
// start tag opens one (but for void elements and those that the next of their kind closes), each
// end tag closes one.
bool nestsDeeperThan(const std::string& bytes, int limit) {
    static const char* const kNotNesting[] = {"area", "base", "br", "col", "colgroup", "dd", "dt", "embed", "hr",
                                              "img", "input", "li", "link", "meta", "option", "p", "param", "rp",
                                              "rt", "source", "tbody", "td", "tfoot", "th", "thead", "tr", "track",
                                              "wbr"};
    auto isLetter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    int depth = 0;
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i) {
        if (bytes[i] != '<') {
            continue;
        }
        const bool closing = bytes[i + 1] == '/';
        std::size_t at = i + (closing ? 2 : 1);
        if (at >= bytes.size() || !isLetter(bytes[at])) {
            continue;
        }
        std::string name;
        for (; at < bytes.size() && (isLetter(bytes[at]) || (bytes[at] >= '0' && bytes[at] <= '9')); ++at) {
            name += static_cast<char>(bytes[at] | 0x20);
        }
        bool nests = true;
        for (const char* other : kNotNesting) {
            nests = nests && name != other;
        }
        if (!nests) {
            continue;
        }
        if (closing) {
            depth -= depth > 0 ? 1 : 0;
        } else if (++depth > limit) {
            return true;
        }
    }
    return false;
}

// The parser's time grows with the square of the depth: a text that nests deeper than any help
// does is shown as the text it is.
constexpr int kDeepestNesting = 4096;

}  // namespace

kestrel::WideString HtmlSanitizer::Clean(const kestrel::WideString& html) {
    if (html.isEmpty()) {
        return kestrel::WideString(u"");
    }
    const std::string bytes = Utf8Of(html.c_str());
    if (nestsDeeperThan(bytes, kDeepestNesting)) {
        Units out;
        appendEscaped(out, markupUnits(bytes.data(), bytes.size()), false);
        return kestrel::WideString(out.c_str());
    }
    ParserMemory memory;
    GumboOptions options = kGumboDefaultOptions;
    options.allocator = &ParserMemory::allocate;
    options.deallocator = &ParserMemory::release;
    options.userdata = &memory;
    // As the page reads the inner HTML of its body.
    options.fragment_context = GUMBO_TAG_BODY;
    options.fragment_namespace = GUMBO_NAMESPACE_HTML;
    options.max_errors = 0;
    GumboOutput* output = gumbo_parse_with_options(&options, bytes.data(), bytes.size());
    // The memory goes with the tree: the parser's own release is not called (see ParserMemory).
    const Units out = output != nullptr && output->root != nullptr ? written(*output->root) : Units();
    return kestrel::WideString(out.c_str());
}

bool HtmlSanitizer::IsAllowedLink(const kestrel::WideString& address) {
    const Units scheme = schemeOf(addressOf(address));
    return scheme.empty() || scheme == u"http" || scheme == u"https" || scheme == u"mailto" || IsPageLink(address);
}

bool HtmlSanitizer::IsAllowedImage(const kestrel::WideString& address) {
    const Units text = addressOf(address);
    const Units scheme = schemeOf(text);
    if (scheme.empty() || scheme == u"http" || scheme == u"https") {
        return true;
    }
    if (scheme != u"data") {
        return false;
    }
    for (const char16_t* type : {u"data:image/png", u"data:image/gif", u"data:image/jpeg"}) {
        const std::size_t length = std::char_traits<char16_t>::length(type);
        if (startsWithFolded(text, 0, type) && text.size() > length && (text[length] == u';' || text[length] == u',')) {
            return true;
        }
    }
    return false;
}

bool HtmlSanitizer::IsPageLink(const kestrel::WideString& address) {
    const Units text = addressOf(address);
    if (schemeOf(text) != u"javascript") {
        return false;
    }
    Units call = percentDecoded(text.substr(11));
    if (!call.empty() && call.back() == u';') {
        call.pop_back();
    }
    if (call == u"DoEdit()") {
        return true;
    }
    if (call.size() < 9 || call.compare(0, 7, u"DoLink(") != 0 || call.back() != u')') {
        return false;
    }
    const Units argument = call.substr(7, call.size() - 8);
    bool number = !argument.empty();
    for (char16_t c : argument) {
        number = number && c >= u'0' && c <= u'9';
    }
    return number || isPlainLiteral(argument);
}
