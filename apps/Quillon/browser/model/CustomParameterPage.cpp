// The custom parameter page's rules.
#include "browser/model/CustomParameterPage.h"

#include "kestrel/Array.h"
#include "kestrel/Constants.h"
#include "kestrel/TextEscaping.h"
#include "kestrel/Value.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/ListParsing.h"
#include "kestrelCore/UrlCoding.h"

namespace custompage {

namespace {

using kestrel::WideString;

char16_t lowerAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + (u'a' - u'A')) : c; }

bool startsWithNoCase(const WideString& text, const WideString& prefix) {
    if (text.getLength() < prefix.getLength()) {
        return false;
    }
    for (std::uint32_t i = 0; i < prefix.getLength(); ++i) {
        if (lowerAscii(text.c_str()[i]) != lowerAscii(prefix.c_str()[i])) {
            return false;
        }
    }
    return true;
}

bool equalsNoCaseAscii(const WideString& a, const char16_t* b) {
    const WideString other(b);
    return a.getLength() == other.getLength() && startsWithNoCase(a, other);
}

const char16_t* text(const WideString& value) { return value.c_str() != nullptr ? value.c_str() : u""; }

WideString encoded(const WideString& value) { return kestrel::util::urlEncode(text(value), true, false); }

WideString scriptEscaped(const WideString& value) {
    WideString out(text(value));
    kestrel::util::JavascriptEncode(out);
    return out;
}

// "if (Kestrel.dexclient.f) {Kestrel.dexclient.f" and what follows, closed by "}".
WideString guardedCall(const WideString& function, const WideString& call) {
    WideString script;
    script.format(u"if (%ls.%ls) {%ls.%ls%ls}", kPageObject, text(function), kPageObject, text(function), text(call));
    return script;
}

bool readInteger(const WideString& part, int& value) {
    WideString trimmed(text(part));
    trimmed.trimLeft();
    trimmed.trimRight();
    if (trimmed.isEmpty()) {
        return false;
    }
    int result = 0;
    for (std::uint32_t i = 0; i < trimmed.getLength(); ++i) {
        const char16_t c = trimmed.c_str()[i];
        if (c < u'0' || c > u'9' || result > 100000) {
            return false;
        }
        result = result * 10 + (c - u'0');
    }
    value = result;
    return true;
}

void readSize(const WideString& entry, Definition& definition) {
    const std::uint32_t comma = entry.find(u",");
    if (comma == WideString::npos || entry.find(u",", comma + 1) != WideString::npos) {
        return;
    }
    WideString first;
    WideString second;
    entry.mid(0, comma, first);
    entry.mid(comma + 1, entry.getLength() - comma - 1, second);
    int width = 0;
    int height = 0;
    if (readInteger(first, width) && readInteger(second, height)) {
        definition.width = width;
        definition.height = height;
    }
}

}  // namespace

bool ReadDefinition(const kestrel::iPropertyCollection* customParameters, bool connected, const WideString& type,
                    Definition& definition, WideString& error) {
    definition = Definition{};
    error = WideString(u"");
    if (!connected) {
        error = WideString(u"<p>There is no connection to a Quillon server.</p>");
        return false;
    }
    const kestrel::iProperty* property = customParameters != nullptr ? customParameters->find(text(type)) : nullptr;
    if (property == nullptr) {
        error.format(u"<p>The page for editing parameters of type \"%ls\" could not be located on the Quillon server.\n"
                     u"Make sure that the package that defines this parameter type is properly installed.</p>",
                     text(type));
        return false;
    }
    kestrel::Array<WideString> entries;
    if (!property->hasNullValue()) {
        property->getValue().getArray(entries);
    }
    if (entries.getSize() < 2) {
        error.format(u"<p>The definition for the \"%ls\" parameter type is not valid.</p>", text(type));
        return false;
    }
    const auto flag = [&](std::uint32_t index, bool& target) {
        if (entries.getSize() > index) {
            target = kestrel::util::stringToBoolean(text(entries[index]));
        }
    };
    definition.pagePath = entries[0];
    definition.secondEntry = entries[1];
    flag(2, definition.waitForPage);
    if (entries.getSize() > 3) {
        definition.helpLink = entries[3];
    }
    flag(4, definition.faceColour);
    flag(5, definition.resizable);
    if (entries.getSize() > 6) {
        readSize(entries[6], definition);
    }
    return true;
}

WideString PageUrl(const WideString& root, const WideString& pagePath, const WideString& type) {
    WideString url(text(root));
    url += text(pagePath);
    url += u"?paramType=";
    url += text(encoded(type));
    return url;
}

WideString LoadUrl(const WideString& root, const WideString& session, const WideString& pageUrl) {
    WideString url(text(root));
    url += VLT_ReauthEndpoint;
    url += u"?";
    url += VLT_CGISession;
    url += u"=";
    url += text(encoded(session));
    url += u"&";
    url += VLT_CGIRedir;
    url += u"=";
    url += text(encoded(pageUrl));
    return url;
}

WideString EventScript(const WideString& event) {
    WideString call;
    call.format(u"('%ls');", text(scriptEscaped(event)));
    return guardedCall(WideString(u"onEvent"), call);
}

WideString SetParameterValueScript(const std::vector<WideString>& arguments) {
    WideString call(u"('");
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (i > 0) {
            call += u"','";
        }
        call += text(scriptEscaped(arguments[i]));
    }
    call += u"');";
    return guardedCall(WideString(u"setParameterValue"), call);
}

WideString SetAdditionalParameterCountScript(unsigned count) {
    WideString call;
    call.format(u"(%u);", count);
    return guardedCall(WideString(u"setAdditionalParameterCount"), call);
}

WideString SetAdditionalParameterScript(int index, const WideString& json) {
    WideString call;
    call.format(u"(%i,JSON.parse('%ls'));", index, text(scriptEscaped(json)));
    return guardedCall(WideString(u"setAdditionalParameter"), call);
}

WideString RequestScript(const WideString& function, const WideString& arguments) {
    WideString call;
    call.format(u"(%ls);", text(arguments));
    return guardedCall(function, call);
}

Button ButtonNamed(const WideString& name) {
    if (equalsNoCaseAscii(name, u"btnOK")) {
        return Button::Ok;
    }
    if (equalsNoCaseAscii(name, u"btnCancel")) {
        return Button::Cancel;
    }
    if (equalsNoCaseAscii(name, u"btnHelp")) {
        return Button::Help;
    }
    return Button::None;
}

WideString DeclaredName(const WideString& parent, const WideString& recordName) {
    WideString prefix(text(parent));
    prefix += u" ";
    if (startsWithNoCase(recordName, prefix)) {
        return WideString(text(recordName));
    }
    prefix += text(recordName);
    return prefix;
}

WideString ResolveHelpLink(const WideString& link, const WideString& root) {
    WideString trimmed(text(link));
    trimmed.trimLeft();
    trimmed.trimRight();
    const WideString prefix(u"vltserverurl/");
    if (!startsWithNoCase(trimmed, prefix)) {
        return trimmed;
    }
    WideString rest;
    trimmed.mid(prefix.getLength(), trimmed.getLength() - prefix.getLength(), rest);
    WideString resolved(text(root));
    resolved += u"/";
    resolved += text(rest);
    return resolved;
}

}  // namespace custompage
