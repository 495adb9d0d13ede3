// CComponentHelpUtils: component and parameter help as HTML.
#include "browser/model/ComponentHelpUtils.h"

#include "grids/model/ParameterUtil.h"
#include "kestrel/Array.h"
#include "kestrel/CText.h"
#include "kestrel/Constants.h"
#include "kestrel/MetaDataFlags.h"
#include "kestrel/PropertyLookup.h"
#include "kestrel/Value.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "zqcore/Regex.h"

namespace {

constexpr const char16_t* kClass = u"CComponentHelpUtils";
constexpr std::uint32_t kLongestPlainText = 10240;

void appendTrimmedRight(kestrel::WideString& html, const kestrel::WideString& text) {
    kestrel::WideString trimmed(text);
    trimmed.trimRight();
    html += trimmed;
}

constexpr std::uint32_t kHiddenMetadata = 0x80;

bool isHiddenEntry(const kestrel::iProperty* entry) {
    const kestrel::iMetaData* info = entry != nullptr ? entry->findInfo() : nullptr;
    return entry == nullptr || (info != nullptr && info->getMetaDataFlags().isSet(kHiddenMetadata));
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
                                                     kestrel::WideString& html, LongDateText longDate) {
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
        if (longDate != nullptr && kestrel::compareNoCase(parameter->getType(), VLT_DateType) == 0) {
            kestrel::WideString stored(u"");
            if (!property->hasNullValue()) {
                property->getValue().getString(stored);
            }
            value = longDate(stored.c_str());
        } else {
            ParameterUtil::GetDisplayValue(value, serverRoot != nullptr ? serverRoot : u"", property, false);
        }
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
        kestrel::WideString help(parameter->getHelp() != nullptr ? parameter->getHelp() : u"");
        FixImageLinks(help, serverRoot);
        appendParagraphs(html, help);
        html += u"</p> <b>Type and Value:</b><ul><li><i>Parameter Type:</i> ";
        html += EscapeText(parameter->getType());
        html += u"<b><pre>";
        html += EscapeText(value.c_str());
        html += u"</pre></b></li></ul>";
        AppendMetadata(property, html);
        html += u"</div>";
    });
}

void CComponentHelpUtils::FormatComponentHelpDisplay(const char16_t* serverRoot, const kestrel::iProperty* property,
                                                     kestrel::WideString& html) {
    kestrel::guarded(kClass, u"FormatComponentHelpDisplay", [&] {
        html = u"";
        if (property == nullptr) {
            return;
        }
        kestrel::Array<kestrel::WideString> help;
        property->getValue().getArray(help);
        const std::uint32_t size = help.getSize();
        for (std::uint32_t i = 0; i < size; ++i) {
            FixImageLinks(help[i], serverRoot);
        }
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

void CComponentHelpUtils::GetImageLinks(const char16_t* html, const char16_t* serverRoot,
                                        std::vector<std::pair<kestrel::WideString, kestrel::WideString>>& links) {
    kestrel::guarded(kClass, u"GetImageLinks", [&] {
        links.clear();
        if (html == nullptr || html[0] == 0 || serverRoot == nullptr || serverRoot[0] == 0) {
            return;
        }
        zqRegex tags;
        tags.SetExpression(uR"(<img.*?src\s*=\s*["|']\s*[/|\\].*?["|'].*?>)", zqRegex::IgnoreCase | zqRegex::Global |
                                                                                 zqRegex::DotMatchesAll);
        zqRegex source;
        source.SetExpression(uR"(src\s*=\s*["|'](\s*[/|\\].*?)['|"])", zqRegex::IgnoreCase | zqRegex::DotMatchesAll);
        const kestrel::WideString whole(html);
        std::uint32_t from = 0;
        while (from < whole.getLength()) {
            const zqRegex::Match tag = tags.Search(whole.c_str() + from);
            if (!tag.Found()) {
                return;
            }
            kestrel::WideString tagText;
            whole.mid(from + tag.Start(), tag.End() - tag.Start(), tagText);
            from += tag.End() > tag.Start() ? tag.End() : tag.Start() + 1;
            kestrel::Array<kestrel::WideString> pieces;
            source.Search(tagText.c_str()).GetMatchingStrings(pieces);
            if (pieces.getSize() < 2 || pieces[0].isEmpty()) {
                continue;
            }
            kestrel::WideString key(pieces[0]);
            key.trimLeft();
            key.trimRight();
            kestrel::WideString path(pieces[1]);
            path.replace(u"\\", u"/");
            kestrel::WideString value;
            value.format(u"src=\"%ls%ls\"", serverRoot, path.c_str());
            links.emplace_back(key, value);
        }
    });
}

void CComponentHelpUtils::FixImageLinks(kestrel::WideString& html, const char16_t* serverRoot) {
    kestrel::guarded(kClass, u"FixImageLinks", [&] {
        if (html.isEmpty()) {
            return;
        }
        std::vector<std::pair<kestrel::WideString, kestrel::WideString>> links;
        GetImageLinks(html.c_str(), serverRoot, links);
        for (const auto& [key, value] : links) {
            html.replace(key.c_str(), value.c_str(), false);  // A-Z folded
        }
    });
}

void CComponentHelpUtils::AppendMetadata(const kestrel::iProperty* property, kestrel::WideString& html) {
    kestrel::guarded(kClass, u"AppendMetadata", [&] {
        const kestrel::iPropertyCollection* metadata = kestrel::util::findMetaDataCollection(property);
        if (metadata == nullptr) {
            return;
        }
        bool anyShown = false;
        for (std::uint32_t i = 0; i < metadata->getSize() && !anyShown; ++i) {
            anyShown = !isHiddenEntry(metadata->get(i));
        }
        if (!anyShown) {
            return;
        }
        html += u"<p><br><b>Metadata:</b><ul>";
        for (std::uint32_t i = 0; i < metadata->getSize(); ++i) {
            AddMetadataEntry(metadata->get(i), html);
        }
        html += u"</ul></p>";
    });
}

// The entry's name and value are protocol data: written as text, like the parameter's own value.
void CComponentHelpUtils::AddMetadataEntry(const kestrel::iProperty* entry, kestrel::WideString& html) {
    kestrel::guarded(kClass, u"AddMetadataEntry", [&] {
        if (entry == nullptr || isHiddenEntry(entry)) {
            return;
        }
        html += u"<li><i>";
        html += EscapeText(entry->getName());
        html += u":&nbsp;&nbsp;</i> ";
        kestrel::WideString value(u"");
        if (!entry->hasNullValue() && entry->getValue().getSize() > 0) {
            entry->getValue().getString(value);
        }
        if (!value.isEmpty()) {
            html += u"<b>";
            html += EscapeText(value.c_str());
            html += u"</b></li>";
        }
    });
}
