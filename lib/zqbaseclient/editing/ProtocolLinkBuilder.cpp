// CProtocolLinkBuilder: the three forms of protocol launch links and their encoding.
#include "zqbaseclient/ProtocolLinkBuilder.h"
#include "EditingCommon.h"
#include "OrEmpty.h"

#include "kestrel/CText.h"
#include "kestrel/Class.h"
#include "kestrel/Constants.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/TextEscaping.h"
#include "kestrel/Value.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/UrlCoding.h"

using kestrel::Array;
using kestrel::guarded;
using kestrel::iProperty;
using kestrel::iPropertyCollection;
using kestrel::StringArrayValue;
using kestrel::WideString;
using kestrel::util::urlEncodeComponent;
using kestrel::util::UrlComponentPath;
using kestrel::util::UrlComponentQuery;
using kestrel::util::UrlComponentQueryValue;

namespace {

constexpr const char16_t* kClass = u"CProtocolLinkBuilder";
// Identifiers that begin with this are reached under the server's "/protocols/" path.
constexpr const char16_t* kProtocolsFolder = u"protocols/";
constexpr std::uint32_t kProtocolsFolderLength = 10;

using zqbaseclient_text::orEmpty;

using editing_common::asTextArray;

// The text between two double quotes in a JSON document.
WideString jsonString(const char16_t* text) {
    WideString escaped(orEmpty(text));
    kestrel::util::JSONEncode(escaped);
    WideString quoted(u"\"");
    quoted += orEmpty(escaped);
    quoted += u"\"";
    return quoted;
}

// One JSON object of every parameter: a text array as an array of texts, any other value as its
// text. Names are escaped as values are, so that no name can change the document's structure.
WideString parametersAsJson(const iPropertyCollection& parameters) {
    WideString json(u"{");
    for (std::uint32_t i = 0; i < parameters.getSize(); ++i) {
        const iProperty* parameter = parameters.get(i);
        if (i > 0) {
            json += u",";
        }
        json += jsonString(parameter->getName());
        json += u":";
        const kestrel::Value& value = parameter->getValue();
        if (const StringArrayValue* values = asTextArray(value)) {
            json += u"[";
            for (std::uint32_t k = 0; k < values->getArray().getSize(); ++k) {
                if (k > 0) {
                    json += u",";
                }
                json += jsonString(values->getArray()[k].c_str());
            }
            json += u"]";
        } else {
            WideString text;
            value.getString(text);
            json += jsonString(text.c_str());
        }
    }
    json += u"}";
    return json;
}

}  // namespace

CProtocolLinkBuilder::CProtocolLinkBuilder(const char16_t* server, const char16_t* protocol)
    : protocolId(orEmpty(protocol)), serverText(orEmpty(server)) {
    protocolId.replace(u"\\", u"/");
    kestrel::ObjPtr<kestrel::Object> made(kestrel::newInstance(VLT_PropertyCollectionClassTag));
    parameters = static_cast<iPropertyCollection*>(made->getAs(iPropertyCollection::Tag()));
    made.release();
}

CProtocolLinkBuilder::CProtocolLinkBuilder(const CProtocolLinkBuilder& other) = default;

CProtocolLinkBuilder& CProtocolLinkBuilder::operator=(const CProtocolLinkBuilder& other) = default;

CProtocolLinkBuilder::~CProtocolLinkBuilder() = default;

// ---- Filling

void CProtocolLinkBuilder::SetParameter(const char16_t* name, const char16_t* value) {
    guarded(kClass, u"SetParameter", [&] { parameters->define(name, orEmpty(value), 0); });
}

void CProtocolLinkBuilder::SetParameter(const char16_t* name, const Array<WideString>& values) {
    guarded(kClass, u"SetParameter(array)", [&] { parameters->define(name, StringArrayValue(values), 0); });
}

void CProtocolLinkBuilder::SetRunUser(RunAsUser user, const char16_t* session) {
    guarded(kClass, u"SetRunUser", [&] {
        if (user == RunAsCreator && session == nullptr) {
            throw kestrel::Exception(u"A session ID must be registered to run as the protocol link creator");
        }
        runUser = user;
        sessionId = user == RunAsCreator ? session : u"";
    });
}

void CProtocolLinkBuilder::SetResultStyle(ResultStyle style, const char16_t* text) {
    guarded(kClass, u"SetResultStyle", [&] {
        resultStyle = style;
        resultText = orEmpty(text);
    });
}

void CProtocolLinkBuilder::SetProgressMessage(const char16_t* message) { progressMessage = orEmpty(message); }

void CProtocolLinkBuilder::SetArrayDelimiter(const char16_t* delimiter) { arrayDelimiter = orEmpty(delimiter); }

// ---- Building

const char16_t* CProtocolLinkBuilder::Construct() {
    return guarded(kClass, u"Construct", [&] {
        // Each call builds the link from the start.
        linkText = u"";
        queryCount = 0;
        if (protocolId.isEmpty()) {
            throw kestrel::Exception(u"No protocol identifier specified");
        }
        if (runUser == RunAsCreator) {
            ConstructAsCreator();
        } else if (resultStyle == TessaryPage) {
            ConstructAsTessary();
        } else {
            ConstructStandard();
        }
        // The warning names no part of the link, which may hold a session.
        if (linkText.getLength() > kLinkLengthLimit) {
            kestrel::Exception::warn(u"The length of the generated protocol link exceeds 2083 characters, and so may "
                                     u"not work in Internet Explorer.");
        }
        return orEmpty(linkText);
    });
}

void CProtocolLinkBuilder::AppendBase() {
    if (!kestrel::compareNoCase(serverText.c_str(), u"http", 4)) {
        linkText += u"https://";
    }
    linkText += orEmpty(serverText);
}

void CProtocolLinkBuilder::ConstructAsCreator() {
    guarded(kClass, u"ConstructAsCreator", [&] {
        AppendBase();
        linkText += u"/auth/rj/launchjob";
        AppendQueryParam(u"_compat", u"1");
        AppendQueryParam(u"_protocol", orEmpty(protocolId));
        if (!progressMessage.isEmpty()) {
            AppendQueryParam(u"_progressmessage", progressMessage.c_str());
        }
        if (!arrayDelimiter.isEmpty()) {
            AppendQueryParam(u"_arraydelim", arrayDelimiter.c_str());
        }
        // Arrays go as their text form here, not split.
        for (std::uint32_t i = 0; i < parameters->getSize(); ++i) {
            const iProperty* parameter = parameters->get(i);
            WideString text;
            parameter->getValue().getString(text);
            AppendQueryParam(parameter->getName(), orEmpty(text));
        }
        AppendQueryParam(u"_session", orEmpty(sessionId));
    });
}

void CProtocolLinkBuilder::ConstructAsTessary() {
    AppendBase();
    linkText += u"/tessary/?protocol=";
    linkText += orEmpty(urlEncodeComponent(protocolId.c_str(), UrlComponentQuery));
    queryCount = 1;
    AppendQueryParam(u"container", u"true");
    AppendQueryParam(u"timeout", u"600");
    AppendQueryParam(u"parameters", orEmpty(parametersAsJson(*parameters)));
    // This form writes blanks as "%20": the query encoding wrote them as "+", and a "+" of the texts
    // themselves is already "%2B", so every "+" left is a blank.
    linkText.replace(u"+", u"%20");
}

void CProtocolLinkBuilder::ConstructStandard() {
    AppendBase();
    if (!kestrel::compareNoCase(protocolId.c_str(), kProtocolsFolder, kProtocolsFolderLength)) {
        linkText += u"/auth/";
        if (runUser == RunAsAnonymous) {
            linkText += u"anon/";
        }
        linkText += u"launchjob?$protocol=";
        linkText += orEmpty(urlEncodeComponent(protocolId.c_str(), UrlComponentQuery));
        queryCount = 1;
    } else {
        linkText += u"/protocols/";
        if (runUser == RunAsAnonymous) {
            linkText += u"anon/";
        }
        linkText += orEmpty(urlEncodeComponent(protocolId.c_str() + kProtocolsFolderLength, UrlComponentPath));
    }

    switch (resultStyle) {
    case StreamAllData:
        AppendQueryParam(u"$streamdata", u"*");
        if (!resultText.isEmpty()) {
            AppendQueryParam(u"$format", resultText.c_str());
        }
        break;
    case StreamNamedData:
        AppendQueryParam(u"$streamdata", orEmpty(resultText));
        break;
    case StreamFile:
        AppendQueryParam(u"$streamfile", orEmpty(resultText));
        break;
    case RedirectFile:
        AppendQueryParam(u"$redirectfile", orEmpty(resultText));
        break;
    default:
        break;
    }
    if (!progressMessage.isEmpty()) {
        AppendQueryParam(u"$progressmessage", progressMessage.c_str());
    }
    if (!arrayDelimiter.isEmpty()) {
        AppendQueryParam(u"$arraydelim", arrayDelimiter.c_str());
    }
    AppendParameterValues();
}

void CProtocolLinkBuilder::AppendParameterValues() {
    for (std::uint32_t i = 0; i < parameters->getSize(); ++i) {
        const iProperty* parameter = parameters->get(i);
        const kestrel::Value& value = parameter->getValue();
        if (const StringArrayValue* values = asTextArray(value)) {
            for (std::uint32_t k = 0; k < values->getArray().getSize(); ++k) {
                AppendQueryParam(parameter->getName(), orEmpty(values->getArray()[k]));
            }
        } else {
            WideString text;
            value.getString(text);
            AppendQueryParam(parameter->getName(), orEmpty(text));
        }
    }
}

void CProtocolLinkBuilder::AppendQueryParam(const char16_t* name, const char16_t* value) {
    guarded(kClass, u"AppendQueryParam", [&] {
        linkText += queryCount == 0 ? u"?" : u"&";
        linkText += orEmpty(urlEncodeComponent(name, UrlComponentQueryValue));
        linkText += u"=";
        linkText += orEmpty(urlEncodeComponent(value, UrlComponentQueryValue));
        ++queryCount;
    });
}
