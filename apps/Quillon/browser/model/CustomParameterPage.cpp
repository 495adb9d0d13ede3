// The custom parameter page's rules.
#include "browser/model/CustomParameterPage.h"

#include "kestrel/Array.h"
#include "kestrel/Constants.h"
#include "kestrel/TextEscaping.h"
#include "kestrel/Value.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/ListParsing.h"
#include "kestrelCore/UrlCoding.h"
#include "Xylem/ComponentInfo.h"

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

const char16_t* pageUnits(const WideString& value) { return value.c_str() != nullptr ? value.c_str() : u""; }

WideString urlEncoded(const WideString& value) { return kestrel::util::urlEncode(pageUnits(value), true, false); }

WideString scriptEscaped(const WideString& value) {
    WideString out(pageUnits(value));
    kestrel::util::JavascriptEncode(out);
    return out;
}

// "if (Kestrel.dexclient.f) {Kestrel.dexclient.f" and what follows, closed by "}".
WideString guardedCall(const WideString& function, const WideString& call) {
    WideString script;
    script.format(u"if (%ls.%ls) {%ls.%ls%ls}", kPageObject, pageUnits(function), kPageObject, pageUnits(function), pageUnits(call));
    return script;
}

bool readInteger(const WideString& part, int& value) {
    WideString trimmed(pageUnits(part));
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

WideString jsonEscaped(const char16_t* value) {
    WideString out(value != nullptr ? value : u"");
    kestrel::util::JSONEncode(out);
    return out;
}

const kestrel::iParameter* pageParameterOf(const kestrel::iProperty* property) {
    return property != nullptr ? static_cast<const kestrel::iParameter*>(property->findAs(kestrel::iParameter::Tag()))
                               : nullptr;
}

const kestrel::iGroupParameter* groupOf(const kestrel::iProperty* property) {
    return property != nullptr
               ? static_cast<const kestrel::iGroupParameter*>(property->findAs(kestrel::iGroupParameter::Tag()))
               : nullptr;
}

WideString valueText(const kestrel::iProperty& property) {
    WideString value(u"");
    if (!property.hasNullValue()) {
        property.getValue().getString(value);
    }
    return value;
}

WideString wideOrEmpty(const char16_t* value) { return WideString(value != nullptr ? value : u""); }

bool hasText(const char16_t* value) { return value != nullptr && value[0] != 0; }

// A script travels on one line.
WideString withoutLineBreaks(const char16_t* script) {
    WideString out(u"");
    for (const char16_t* c = script; c != nullptr && *c != 0; ++c) {
        if (*c != u'\r' && *c != u'\n') {
            out += *c;
        }
    }
    return out;
}

std::uint32_t memberCount(const kestrel::iProperty* property) {
    const kestrel::iGroupParameter* group = groupOf(property);
    return group != nullptr ? group->getMembersSize() : 0;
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
    const kestrel::iProperty* property = customParameters != nullptr ? customParameters->find(pageUnits(type)) : nullptr;
    if (property == nullptr) {
        error.format(u"<p>The page for editing parameters of type \"%ls\" could not be located on the Quillon server.\n"
                     u"Make sure that the package that defines this parameter type is properly installed.</p>",
                     pageUnits(type));
        return false;
    }
    kestrel::Array<WideString> entries;
    if (!property->hasNullValue()) {
        property->getValue().getArray(entries);
    }
    if (entries.getSize() < 2) {
        error.format(u"<p>The definition for the \"%ls\" parameter type is not valid.</p>", pageUnits(type));
        return false;
    }
    const auto flag = [&](std::uint32_t index, bool& target) {
        if (entries.getSize() > index) {
            target = kestrel::util::stringToBoolean(pageUnits(entries[index]));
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
    WideString url(pageUnits(root));
    url += pageUnits(pagePath);
    url += u"?paramType=";
    url += pageUnits(urlEncoded(type));
    return url;
}

WideString LoadUrl(const WideString& root, const WideString& session, const WideString& pageUrl) {
    WideString url(pageUnits(root));
    url += VLT_ReauthEndpoint;
    url += u"?";
    url += VLT_CGISession;
    url += u"=";
    url += pageUnits(urlEncoded(session));
    url += u"&";
    url += VLT_CGIRedir;
    url += u"=";
    url += pageUnits(urlEncoded(pageUrl));
    return url;
}

WideString EventScript(const WideString& event) {
    WideString call;
    call.format(u"('%ls');", pageUnits(scriptEscaped(event)));
    return guardedCall(WideString(u"onEvent"), call);
}

WideString SetParameterValueScript(const std::vector<WideString>& arguments) {
    WideString call(u"('");
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (i > 0) {
            call += u"','";
        }
        call += pageUnits(scriptEscaped(arguments[i]));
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
    call.format(u"(%i,JSON.parse('%ls'));", index, pageUnits(scriptEscaped(json)));
    return guardedCall(WideString(u"setAdditionalParameter"), call);
}

WideString SetAdditionalParameterJSONScript(int index, const WideString& json) {
    WideString call;
    call.format(u"(%i,'%ls');", index, pageUnits(scriptEscaped(json)));
    return guardedCall(WideString(u"setAdditionalParameterJSON"), call);
}

WideString RequestScript(const WideString& function, const WideString& arguments) {
    WideString call;
    call.format(u"(%ls);", pageUnits(arguments));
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

bool IsAdvParameter(const kestrel::iProperty* property) {
    const kestrel::iParameter* parameter = pageParameterOf(property);
    if (parameter == nullptr) {
        return false;
    }
    return memberCount(property) > 0 || hasText(parameter->getValidationScript()) ||
           hasText(parameter->getEnablingScript()) || hasText(parameter->getLegalValuesScript());
}

WideString ConstructParamInfoFieldJson(const WideString& name, const WideString& value) {
    WideString member;
    if (name.isEmpty()) {
        return WideString(u"");
    }
    member.format(u"\"%ls\":\"%ls\"", pageUnits(jsonEscaped(pageUnits(name))), pageUnits(jsonEscaped(pageUnits(value))));
    return member;
}

WideString JsonObject(const std::vector<WideString>& members) {
    WideString out(u"{");
    for (std::size_t i = 0; i < members.size(); ++i) {
        if (i > 0) {
            out += u",";
        }
        out += pageUnits(members[i]);
    }
    out += u"}";
    return out;
}

WideString AdditionalParameterJson(const kestrel::iProperty* property, const WideString& shortName) {
    const kestrel::iParameter* parameter = pageParameterOf(property);
    if (parameter == nullptr) {
        return WideString(u"{}");
    }
    std::vector<WideString> members{ConstructParamInfoFieldJson(WideString(u"paramName"), shortName),
                                    ConstructParamInfoFieldJson(WideString(u"paramValue"), valueText(*property)),
                                    ConstructParamInfoFieldJson(WideString(u"paramType"), wideOrEmpty(parameter->getType())),
                                    ConstructParamInfoFieldJson(WideString(u"paramHelp"), wideOrEmpty(parameter->getHelp()))};
    const kestrel::Array<WideString>& legal = parameter->getLegalValues();
    if (legal.getSize() > 0) {
        WideString list(u"\"legalvals\":[");
        for (std::uint32_t i = 0; i < legal.getSize(); ++i) {
            list += i > 0 ? u",\"" : u"\"";
            list += pageUnits(jsonEscaped(pageUnits(legal[i])));
            list += u"\"";
        }
        list += u"]";
        members.push_back(list);
    }
    return JsonObject(members);
}

std::vector<WideString> ConstructParameterInfoJson(const kestrel::iProperty* property,
                                                   const kestrel::iPropertyCollection* collection,
                                                   const WideString& shortName) {
    std::vector<WideString> members;
    const kestrel::iParameter* parameter = pageParameterOf(property);
    if (parameter == nullptr) {
        return members;
    }
    const auto add = [&](const char16_t* name, const WideString& value) {
        members.push_back(ConstructParamInfoFieldJson(WideString(name), value));
    };
    add(u"name", shortName.isEmpty() ? wideOrEmpty(property->getName()) : shortName);
    add(u"type", wideOrEmpty(parameter->getType()));
    add(u"value", valueText(*property));
    add(u"help", wideOrEmpty(parameter->getHelp()));
    WideString legal(u"[");
    const kestrel::Array<WideString>& values = parameter->getLegalValues();
    for (std::uint32_t i = 0; i < values.getSize(); ++i) {
        if (i > 0) {
            legal += u",";
        }
        legal += pageUnits(values[i]);
    }
    legal += u"]";
    add(u"legalvals", legal);
    const std::uint32_t count = memberCount(property);
    if (count > 0) {
        WideString size;
        size.format(u"%u", count);
        add(u"memberSize", size);
        kestrel::Array<WideString> dependents;
        kestrel::CComponentInfo::getCustomComplexParamDependents(parameter, dependents);
        WideString array(u"\"members\":[");
        for (std::uint32_t i = 0; i < dependents.getSize(); ++i) {
            if (i > 0) {
                array += u",";
            }
            const kestrel::iProperty* dependent = collection != nullptr ? collection->find(pageUnits(dependents[i])) : nullptr;
            array += pageUnits(JsonObject(ConstructParameterInfoJson(dependent, collection, WideString(u""))));
        }
        array += u"]";
        members.push_back(array);
    } else {
        add(u"memberSize", WideString(u"0"));
    }
    const auto script = [&](const char16_t* name, const char16_t* value) {
        if (hasText(value)) {
            add(name, withoutLineBreaks(value));
        }
    };
    script(u"validScript", parameter->getValidationScript());
    script(u"enableScript", parameter->getEnablingScript());
    script(u"legalValsScript", parameter->getLegalValuesScript());
    return members;
}

WideString DeclaredName(const WideString& parent, const WideString& recordName) {
    WideString prefix(pageUnits(parent));
    prefix += u" ";
    if (startsWithNoCase(recordName, prefix)) {
        return WideString(pageUnits(recordName));
    }
    prefix += pageUnits(recordName);
    return prefix;
}

WideString ResolveHelpLink(const WideString& link, const WideString& root) {
    WideString trimmed(pageUnits(link));
    trimmed.trimLeft();
    trimmed.trimRight();
    const WideString prefix(u"vltserverurl/");
    if (!startsWithNoCase(trimmed, prefix)) {
        return trimmed;
    }
    WideString rest;
    trimmed.mid(prefix.getLength(), trimmed.getLength() - prefix.getLength(), rest);
    WideString resolved(pageUnits(root));
    resolved += u"/";
    resolved += pageUnits(rest);
    return resolved;
}

}  // namespace custompage
