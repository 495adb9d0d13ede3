// CComponentHelpUtils: component and parameter help as HTML.
#include "ComponentHelpUtils.h"

#include "ParameterUtil.h"
#include "kestrel/Array.h"
#include "kestrel/CText.h"
#include "kestrel/Constants.h"
#include "kestrel/Value.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

constexpr const char16_t* kClass = u"CComponentHelpUtils";
constexpr std::uint32_t kLongestPlainText = 10240;

void appendTrimmedRight(kestrel::WideString& html, const kestrel::WideString& text) {
    kestrel::WideString trimmed(text);
    trimmed.trimRight();
    html += trimmed;
}

void appendParagraphs(kestrel::WideString& html, const kestrel::WideString& text) {
    kestrel::WideString paragraphs(text);
    CComponentHelpUtils::HackHTMLPTag(paragraphs);
    html += paragraphs;
}

}  // namespace

kestrel::WideString CComponentHelpUtils::EscapeText(const char16_t* text) {
    kestrel::WideString out(u"");
    for (const char16_t* at = text; at != nullptr && *at != 0; ++at) {
        switch (*at) {
        case u'&': out += u"&amp;"; break;
        case u'<': out += u"&lt;"; break;
        case u'>': out += u"&gt;"; break;
        case u'"': out += u"&quot;"; break;
        default: out += *at; break;
        }
    }
    return out;
}

void CComponentHelpUtils::HackHTMLPTag(kestrel::WideString& text) {
    kestrel::guarded(kClass, u"HackHTMLPTag", [&] {
        if (text.isEmpty() || text.getLength() > kLongestPlainText) {
            return;
        }
        text.trimLeft();
        text.trimRight();
        if (text.isEmpty() || text.c_str()[0] == u'<') {
            return;
        }
        kestrel::WideString out(u"<p>");
        const char16_t* at = text.c_str();
        for (; *at != 0; ++at) {
            if (*at == u'\n' && at[1] == u'\n') {
                out += u"</p>\n<p>";
                ++at;
            } else if (*at == u'\n') {
                out += u' ';
            } else {
                // Plain text is text: a "<" or "&" in it must not start markup.
                const char16_t one[2] = {*at, 0};
                out += EscapeText(one);
            }
        }
        out += u"</p>";
        text = out;
    });
}

void CComponentHelpUtils::FormatParameterHelpDisplay(const char16_t* serverRoot, const kestrel::iProperty* property,
                                                     kestrel::WideString& html) {
    kestrel::guarded(kClass, u"FormatParameterHelpDisplay", [&] {
        html = u"";
        if (property == nullptr) {
            return;
        }
        // A property that is no parameter has no parameter help (getAs would fail the whole pane).
        const auto* parameter = static_cast<const kestrel::iParameter*>(property->findAs(kestrel::iParameter::Tag()));
        if (parameter == nullptr) {
            return;
        }
        kestrel::WideString value;
        ParameterUtil::GetDisplayValue(value, serverRoot != nullptr ? serverRoot : u"", property, false);
        const bool missing = value.isEmpty() && ParameterUtil::IsRequired(property);
        html += u"<h4>";
        if (missing) {
            html += u"<font color=\"#ff0000\">";
        }
        html += EscapeText(property->getName());
        if (missing) {
            html += u"</font>";
        }
        html += u"</h4> <div class=\"helptopic\"> <p>";
        appendParagraphs(html, kestrel::WideString(parameter->getHelp() != nullptr ? parameter->getHelp() : u""));
        html += u"</p> <b>Type and Value:</b><ul><li><i>Parameter Type:</i> ";
        html += EscapeText(parameter->getType());
        html += u"<b><pre>";
        html += EscapeText(value.c_str());
        html += u"</pre></b></li></ul>";
        html += u"</div>";
    });
}

void CComponentHelpUtils::FormatComponentHelpDisplay(const char16_t* /*serverRoot*/, const kestrel::iProperty* property,
                                                     kestrel::WideString& html) {
    kestrel::guarded(kClass, u"FormatComponentHelpDisplay", [&] {
        html = u"";
        if (property == nullptr) {
            return;
        }
        kestrel::Array<kestrel::WideString> help;
        property->getValue().getArray(help);
        const std::uint32_t size = help.getSize();
        if (size > 1) {
            html += u"<h6>";
            appendTrimmedRight(html, help[1]);
            html += u"</h6>";
        }
        if (size > 2) {
            appendParagraphs(html, help[2]);
        }
        if (size != 9) {
            return;
        }
        const bool none[3] = {kestrel::compareNoCase(help[3].c_str(), u"NONE") == 0,
                              kestrel::compareNoCase(help[5].c_str(), u"NONE") == 0,
                              kestrel::compareNoCase(help[7].c_str(), u"NONE") == 0};
        if (none[0] && none[1] && none[2]) {
            return;
        }
        const char16_t* labels[3] = {u"<b>Input:</b> ", u"<b>Pass:</b> ", u"<b>Fail:</b> "};
        html += u"<p><b>Ports:</b><ul>";
        for (std::uint32_t port = 0; port < 3; ++port) {
            if (none[port]) {
                continue;
            }
            html += u"<li>";
            html += labels[port];
            html += EscapeText(help[3 + 2 * port].c_str());
            appendParagraphs(html, help[4 + 2 * port]);
            html += u"</li>";
        }
        html += u"</ul></p>";
    });
}
