// Fuzz harness: HTML from outside through the designer's sanitizer. Nothing that runs survives: the
// output, read again by the same HTML5 parser as a page reads its body's inner HTML, holds no
// element, attribute or address that could run script, load a frame or an object, post a form or
// move the page's base; and the output of the output is as clean.
//
// Option byte: bit 0 UTF-16LE text (else each byte widened). The rest is the HTML.
#include <gumbo.h>

#include <cstring>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "core/model/HtmlSanitizer.h"
#include "kestrelCore/Unicode.h"

namespace {

std::string utf8(const std::u16string& text) {
    kestrel::NarrowString bytes;
    kestrel::util::ConvertStringtoUTF8(kestrel::WideString(text.c_str()), bytes);
    return bytes.c_str() != nullptr ? std::string(bytes.c_str()) : std::string();
}

kestrel::WideString wide(const char* text) {
    kestrel::WideString out;
    kestrel::util::ConvertUTF8toString(out, text != nullptr ? text : "", -1, false, false);
    return out;
}

bool startsFolded(const std::string& text, const char* prefix) {
    const std::size_t length = std::strlen(prefix);
    if (text.size() < length) {
        return false;
    }
    for (std::size_t i = 0; i < length; ++i) {
        const char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] + 32) : text[i];
        if (c != prefix[i]) {
            return false;
        }
    }
    return true;
}

// An address as a page's address parser reads it: controls and blanks around it, tabs and line
// ends inside it go.
std::string addressOf(const char* value) {
    std::string raw = value != nullptr ? value : "";
    while (!raw.empty() && static_cast<unsigned char>(raw.back()) <= ' ') {
        raw.pop_back();
    }
    std::size_t first = 0;
    while (first < raw.size() && static_cast<unsigned char>(raw[first]) <= ' ') {
        ++first;
    }
    std::string out;
    for (std::size_t i = first; i < raw.size(); ++i) {
        if (raw[i] != '\t' && raw[i] != '\n' && raw[i] != '\r') {
            out += raw[i];
        }
    }
    return out;
}

// Elements that run, load, post or read their content as raw text, wherever they stand.
bool isDangerous(const GumboElement& element) {
    if (element.tag_namespace != GUMBO_NAMESPACE_HTML || element.tag == GUMBO_TAG_UNKNOWN) {
        return true;
    }
    switch (element.tag) {
    case GUMBO_TAG_SCRIPT: case GUMBO_TAG_STYLE: case GUMBO_TAG_IFRAME: case GUMBO_TAG_FRAME:
    case GUMBO_TAG_FRAMESET: case GUMBO_TAG_OBJECT: case GUMBO_TAG_EMBED: case GUMBO_TAG_APPLET:
    case GUMBO_TAG_BASE: case GUMBO_TAG_META: case GUMBO_TAG_LINK: case GUMBO_TAG_FORM: case GUMBO_TAG_INPUT:
    case GUMBO_TAG_BUTTON: case GUMBO_TAG_TEXTAREA: case GUMBO_TAG_SELECT: case GUMBO_TAG_TEMPLATE:
    case GUMBO_TAG_NOSCRIPT: case GUMBO_TAG_XMP: case GUMBO_TAG_TITLE: case GUMBO_TAG_PLAINTEXT:
    case GUMBO_TAG_NOEMBED: case GUMBO_TAG_NOFRAMES: case GUMBO_TAG_SVG: case GUMBO_TAG_MATH:
    case GUMBO_TAG_ISINDEX: case GUMBO_TAG_PARAM: case GUMBO_TAG_VIDEO: case GUMBO_TAG_AUDIO:
    case GUMBO_TAG_SOURCE: case GUMBO_TAG_AREA: case GUMBO_TAG_MAP: case GUMBO_TAG_MARQUEE:
    case GUMBO_TAG_DETAILS: case GUMBO_TAG_BGSOUND:
        return true;
    default:
        return false;
    }
}

// An attribute that runs script or names an address that could.
bool isDangerous(const GumboElement& element, const GumboAttribute& attribute) {
    const std::string name = attribute.name != nullptr ? attribute.name : "";
    if (startsFolded(name, "on") || name == "srcdoc" || name == "formaction" || name == "action" || name == "data" ||
        name == "srcset" || name == "background" || name == "xmlns" || name.find(':') != std::string::npos ||
        name == "id" || name == "name" || name == "target") {
        return true;
    }
    if (name == "style") {
        // The functions that load or run something, in any case; an escape could spell them.
        std::string value = attribute.value != nullptr ? attribute.value : "";
        for (char& c : value) {
            c = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
        }
        bool loads = value.find('\\') != std::string::npos;
        for (const char* function : {"url(", "image(", "image-set(", "cross-fade(", "element(", "expression(", "src(", "paint("}) {
            loads = loads || value.find(function) != std::string::npos;
        }
        return loads;
    }
    if (name != "href" && name != "src") {
        return false;
    }
    if ((name == "href") != (element.tag == GUMBO_TAG_A) || (name == "src") != (element.tag == GUMBO_TAG_IMG)) {
        return true;
    }
    const std::string address = addressOf(attribute.value);
    if (startsFolded(address, "vbscript:") || startsFolded(address, "file:")) {
        return true;
    }
    if (startsFolded(address, "data:")) {
        return !(name == "src" && (startsFolded(address, "data:image/png") || startsFolded(address, "data:image/gif") ||
                                   startsFolded(address, "data:image/jpeg")));
    }
    if (startsFolded(address, "javascript:")) {
        // Only the help's own calls, whose clicks the page reads without running them.
        return name != "href" || !HtmlSanitizer::IsPageLink(wide(attribute.value));
    }
    return false;
}

// Parses the text as a page parses its body's inner HTML and checks every node.
void checkNothingRuns(const std::u16string& html) {
    const std::string bytes = utf8(html);
    GumboOptions options = kGumboDefaultOptions;
    options.fragment_context = GUMBO_TAG_BODY;
    options.max_errors = 0;
    GumboOutput* output = gumbo_parse_with_options(&options, bytes.data(), bytes.size());
    std::vector<const GumboNode*> nodes{output->root};
    while (!nodes.empty()) {
        const GumboNode* node = nodes.back();
        nodes.pop_back();
        if (node->type == GUMBO_NODE_COMMENT || node->type == GUMBO_NODE_CDATA || node->type == GUMBO_NODE_TEMPLATE) {
            __builtin_trap();
        }
        if (node->type != GUMBO_NODE_ELEMENT) {
            continue;
        }
        const GumboElement& element = node->v.element;
        if (node != output->root && isDangerous(element)) {
            __builtin_trap();
        }
        for (unsigned i = 0; i < element.attributes.length; ++i) {
            if (isDangerous(element, *static_cast<const GumboAttribute*>(element.attributes.data[i]))) {
                __builtin_trap();
            }
        }
        for (unsigned i = 0; i < element.children.length; ++i) {
            nodes.push_back(static_cast<const GumboNode*>(element.children.data[i]));
        }
    }
    gumbo_destroy_output(&options, output);
}

std::u16string textOf(const kestrel::WideString& text) { return text.c_str() != nullptr ? text.c_str() : u""; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vltfuzz::Input input(data, size);
    const bool utf16 = (input.takeByte() & 1) != 0;
    std::u16string html = vltfuzz::wideText(input.rest(), input.restSize(), utf16);
    // A page gets its text as a string that ends at its first zero unit.
    html = html.substr(0, html.find(u'\0'));
    const std::u16string once = textOf(HtmlSanitizer::Clean(kestrel::WideString(html.c_str())));
    checkNothingRuns(once);
    checkNothingRuns(textOf(HtmlSanitizer::Clean(kestrel::WideString(once.c_str()))));
    return 0;
}
