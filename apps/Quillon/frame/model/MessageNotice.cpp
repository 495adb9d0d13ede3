// MessageNotice: the markup of a message view's notice.
#include "frame/model/MessageNotice.h"

namespace MessageNotice {

namespace {

// Must end with the open background-color property, because Build appends the colour straight
// after it. The %ls takes the font list.
constexpr const char16_t* kBaseStyleFormat =
    u"color:WindowText;font-family:%ls;font-size:9pt;padding:5px;display:block;margin:20px;text-align:center;"
    u"border-width:0px;background-color:";

}  // namespace

const kestrel::WideString& BaseCSSFont() {
    static const kestrel::WideString font(u"Segoe UI,Tahoma,Microsoft Sans Serif,Arial");
    return font;
}

const kestrel::WideString& BaseCSSStyle() {
    // The lambda runs once, on the first call; later calls return the same string, so the
    // reference stays valid for callers.
    static const kestrel::WideString style = [] {
        kestrel::WideString text;
        text.format(kBaseStyleFormat, BaseCSSFont().c_str());
        return text;
    }();
    return style;
}

const char16_t* KindColour(int kind) {
    switch (kind) {
    case Plain:
        return u"#F6F5F5";
    case Error:
        return u"#FFEAEC";
    case Warning:
        return u"#FEFFC5";
    default:
        // An unknown kind leaves the background property without a value, which a browser ignores;
        // the rest of the style still applies.
        return u"";
    }
}

kestrel::WideString Build(int kind, const char16_t* text, const char16_t* cssClass) {
    // Null and empty class names both mean no outer div. The same flag governs the closing tag,
    // which keeps the two paired.
    const bool wrapped = cssClass != nullptr && *cssClass != 0;
    kestrel::WideString markup;
    if (wrapped) {
        markup += u"<div class=\"";
        markup += cssClass;
        markup += u"\">";
    }
    markup += u"<p id=\"msgPara\" style=\"";
    markup += BaseCSSStyle();
    markup += KindColour(kind);
    markup += u"\">";
    // A null text still yields the paragraph, only empty.
    if (text != nullptr) {
        markup += text;
    }
    markup += u"</p>";
    if (wrapped) {
        markup += u"</div>";
    }
    return markup;
}

}  // namespace MessageNotice
