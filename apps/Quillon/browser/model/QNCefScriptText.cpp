// The script texts of page function calls, and addresses as the browser client traces them.
#include "browser/model/QNCefScriptText.h"

#include "kestrel/Constants.h"
#include "kestrel/TextEscaping.h"

namespace {

// Builds the script text that calls a function of the page's window object, and masks session
// values in addresses for tracing. The three overloads share one path: head writes the encoded
// function name, appendScriptQuoted adds each argument between single quotes, and both go through
// this helper. It works on a copy because the encoder changes its text in place, and it turns a
// null text into an empty one.
kestrel::WideString encoded(const kestrel::WideString& text) {
    kestrel::WideString out(text.c_str() != nullptr ? text.c_str() : u"");
    kestrel::util::JavascriptEncode(out);
    return out;
}

kestrel::WideString head(const kestrel::WideString& function) {
    kestrel::WideString text(u"window.");
    text += encoded(function);
    return text;
}

void appendScriptQuoted(kestrel::WideString& text, const kestrel::WideString& argument) {
    text += u'\'';
    text += encoded(argument);
    text += u'\'';
}

}  // namespace

kestrel::WideString BuildPageFunctionCall(const kestrel::WideString& function) {
    kestrel::WideString text = head(function);
    text += u"()";
    return text;
}

kestrel::WideString BuildPageFunctionCall(const kestrel::WideString& function, const kestrel::WideString& argument) {
    kestrel::WideString text = head(function);
    text += u'(';
    appendScriptQuoted(text, argument);
    text += u");";
    return text;
}

kestrel::WideString BuildPageFunctionCall(const kestrel::WideString& function,
                                          const std::vector<kestrel::WideString>& arguments) {
    kestrel::WideString text = head(function);
    text += u'(';
    // The separator goes before every argument but the first: function "f" with a and b gives
    // "window.f('a', 'b');".
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (i > 0) {
            text += u", ";
        }
        appendScriptQuoted(text, arguments[i]);
    }
    text += u");";
    return text;
}

kestrel::WideString MaskSessionInUrl(const kestrel::WideString& url) {
    kestrel::WideString out(url.c_str() != nullptr ? url.c_str() : u"");
    kestrel::WideString marker(VLT_CGISession);
    marker += u'=';
    std::uint32_t at = 0;
    // Masks every occurrence: "p?$session=abc&x=1" becomes "p?$session=****&x=1". A value ends at
    // "&", "#" or the end of the text.
    while ((at = out.find(marker.c_str(), at)) != kestrel::WideString::npos) {
        const std::uint32_t start = at + marker.getLength();
        std::uint32_t end = start;
        while (end < out.getLength() && out.c_str()[end] != u'&' && out.c_str()[end] != u'#') {
            ++end;
        }
        out.remove(start, end - start);
        out.insert(start, u"****");
        // Resumes behind the four asterisks just inserted, so each round moves forward and the
        // loop ends.
        at = start + 4;
    }
    return out;
}
