// CLocatorSoap: construction, the log-on calls with their own short retries, and the direct
// configuration read, which needs no wrapper.
#include "Farwire2/LocatorSoap.h"

#include <chrono>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "ClientSupport.h"
#include "EndpointUrl.h"
#include "SoapTransport.h"
#include "kestrel/Constants.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/Value.h"
#include "kestrel/iXML.h"
#include "kestrelCore/UrlCoding.h"
#include "zqcore/Http.h"

#include "Farwire2/SoapBase.h"
#include "Farwire2/SoapExceptions.h"
#include "Farwire2/SoapStruct.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Unicode.h"
#include "soapH.h"
#include "zqbaseclient/SoapUtils.h"

namespace {

constexpr int kMostCalls = 3;
constexpr int kRetryPauseMs = 200;

using Farwire2::utf8;
using Farwire2::wide;

using Farwire2::upperAscii;

const char16_t* const kClass = u"CLocatorSoap";

// The client type as the log-on calls send it: the API tag, one blank, the caller's type.
kestrel::NarrowString taggedClientType(const char16_t* clientType) {
    std::u16string text(VLT_APITag_SOAP4);
    text += u' ';
    text += clientType != nullptr ? clientType : u"";
    return utf8(text.c_str());
}

// One stub call of the log-on operations: a dropped connection or end of input is tried again twice,
// 200 ms apart, on the same context; then, or on any other failure, SoapException with the text.
template <class Call>
void callWithShortRetries(soap* context, const char16_t* failure, Call&& call) {
    for (int attempt = 1;; ++attempt) {
        const int result = call();
        if (result == SOAP_OK) {
            return;
        }
        if ((result != SOAP_TCP_ERROR && result != SOAP_EOF) || attempt == kMostCalls ||
            Farwire2::failureIsFinal(context)) {
            Farwire2::nameTransportFailure(context);
            throw SoapException(failure, context);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kRetryPauseMs));
    }
}

// Every question to the settings loads them again while a load fails; a load that cannot succeed
// on a second try (a silent server, a TLS handshake refused or never answered) answers the
// questions of the next minute with its failure, instead of waiting out another receive time-out
// or handshake for each of them.
constexpr std::chrono::seconds kFinalFailureKept{60};
struct FinalFailures {
    std::mutex lock;
    std::map<std::string, std::pair<std::chrono::steady_clock::time_point, SoapException>> byEndpoint;
};
FinalFailures& finalFailures() {
    static FinalFailures* const instance = new FinalFailures;
    return *instance;
}

// A password sent over plain http to another machine can be read on the way: warn once per
// endpoint (never with the password), and send the request as asked.
void warnOfPlainPasswordLogOn(const char* endpoint) {
    static std::mutex lock;
    static std::set<std::string> warned;
    const std::string text(endpoint != nullptr ? endpoint : "");
    if (text.rfind("http://", 0) != 0) {
        return;
    }
    const std::u16string wideText(wide(text.c_str()).c_str());
    Farwire2::EndpointUrl url;
    if (!Farwire2::parseEndpointUrl(wideText.c_str(), url)) {
        return;
    }
    const std::u16string& host = url.server;
    const bool loopback = host == u"localhost" || host == u"[::1]" || host == u"::1" || host.rfind(u"127.", 0) == 0;
    if (loopback) {
        return;
    }
    {
        std::lock_guard<std::mutex> guard(lock);
        if (!warned.insert(text).second) {
            return;
        }
    }
    kestrel::Exception::warnClass(kClass, u"Login", u"The password goes to %s over plain http, unencrypted",
                                  wideText.c_str());
}

// The end of a log-on call that failed: its messages become the error text, one a line (the server's
// detail lines, fault code and fault string, as the exception holds them), and the error is logged
// and closed here.
void endInError(kestrel::Exception& e, const char16_t* method, kestrel::WideString& errorText) {
    errorText = e.getErrorMessageBlock(u"\n");
    e.catchClass(kClass, method);
}

template <class Body>
bool neverThrowing(const char16_t* method, kestrel::WideString& errorText, Body&& body) {
    try {
        return body();
    } catch (kestrel::Exception& e) {
        endInError(e, method, errorText);
    } catch (...) {
        kestrel::Exception e;
        e.appendSevereCaughtClass(kClass, method);
        errorText = e.what();
    }
    return false;
}

}  // namespace

KESTREL_DEFINE_CLASS(CLocatorSoap, "Veltrane.CLocatorSoap.1", CSoapBase, kestrel::iLocatorSoap)

CLocatorSoap::CLocatorSoap() {
    kestrel::guarded(kClass, u"CLocatorSoap", [&] {
        completeFromSettings();
        initializeStructure();
    });
}

CLocatorSoap::CLocatorSoap(const char16_t* endpoint, const char16_t* sessionId, bool useStatics)
    : CSoapBase(endpoint, sessionId, endpoint, useStatics) {
    kestrel::guarded(kClass, u"CLocatorSoap", [&] {
        if (endpoint != nullptr && endpoint[0] != 0) {
            GetSettings().ResetEndpoint(endpoint);
        }
        if (useStatics) {
            completeFromSettings();
        }
        initializeStructure();
    });
}

CLocatorSoap::CLocatorSoap(const char16_t* endpoint, const char16_t* sessionId, const CSessionSettings& settings)
    : CSoapBase(endpoint, sessionId, settings) {
    kestrel::guarded(kClass, u"CLocatorSoap", [&] {
        if (endpoint != nullptr && endpoint[0] != 0) {
            GetSettings().ResetEndpoint(endpoint);
        }
        initializeStructure();
    });
}

CLocatorSoap::CLocatorSoap(const CLocatorSoap& other) : kestrel::CountedObject(other), CSoapBase() {
    throw kestrel::Exception(u"Unable to clone CLocatorSoap");
}

void CLocatorSoap::RemoteInitialize(const char16_t* endpoint, const char16_t* sessionId) {
    kestrel::guarded(kClass, u"RemoteInitialize", [&] { Initialize(endpoint, sessionId, endpoint); });
}

void CLocatorSoap::completeFromSettings() {
    kestrel::WideString endpoint(GetSettings().GetLocatorEndPoint() != nullptr ? GetSettings().GetLocatorEndPoint()
                                                                                : u"");
    if (endpoint.isEmpty()) {
        zqSoapUtils::GetServerEndpointSetting(endpoint);
        GetSettings().ResetEndpoint(endpoint.c_str());
    }
    SetEndpoint(endpoint.c_str());
    HasSessionId();  // takes the session id of the settings when the wrapper has none
}

void CLocatorSoap::initializeStructure() {
    InitializeSoapStruct(UseHttp(GetEndpoint(EndpointOnly)), "wslocator.dll", true);
}

void CLocatorSoap::checkReady() const {
    if (!IsConfigLoaded()) {
        throw kestrel::Exception(u"Configuration isn't loaded. Create a CLocatorSoap first.");
    }
    if (!m_soapStruct) {
        throw kestrel::Exception(u"Soap structure not initialized.");
    }
}

bool CLocatorSoap::Login(const char16_t* user, const char16_t* password, const char16_t* clientType,
                         const char16_t* clientVersion, const char16_t* machine, kestrel::WideString& sessionId,
                         kestrel::WideString& errorText) {
    return neverThrowing(u"Login", errorText, [&] {
        checkReady();
        bool loggedOn = false;
        lockedFrame([&](SoapUtils::SoapStruct& structure) {
            const kestrel::NarrowString name = utf8(user);
            const kestrel::NarrowString secret = utf8(password);
            const kestrel::NarrowString type = taggedClientType(clientType);
            const kestrel::NarrowString version = utf8(clientVersion);
            const kestrel::NarrowString host = utf8(machine);
            char* session = nullptr;
            soap* context = structure.m_soap;
            callWithShortRetries(context, u"soap_call_vlt__Login() failed", [&] {
                const char* endpoint = GetEndpoint(ThrowIfNotConnected);
                warnOfPlainPasswordLogOn(endpoint);
                return soap_call_vlt__Login(context, endpoint, nullptr, const_cast<char*>(name.c_str()),
                                            const_cast<char*>(secret.c_str()), const_cast<char*>(type.c_str()),
                                            const_cast<char*>(version.c_str()), const_cast<char*>(host.c_str()),
                                            session);
            });
            sessionId = wide(session);
            Farwire2::endCall(context);
            SetSessionId(sessionId.c_str());
            loggedOn = !sessionId.isEmpty();
        });
        return loggedOn;
    });
}

bool CLocatorSoap::GetValidSessionID2(kestrel::WideString& sessionId, const char16_t* clientType,
                                      const char16_t* clientVersion, const char16_t* machine,
                                      const kestrel::Array<kestrel::WideString>& flags, ValuesMap& values,
                                      kestrel::WideString& errorText) {
    return neverThrowing(u"GetValidSessionID2", errorText, [&] {
        checkReady();
        bool valid = false;
        lockedFrame([&](SoapUtils::SoapStruct& structure) {
            values.clear();
            if (sessionId.isEmpty() && HasSessionId()) {
                sessionId = m_sessionId;
            }
            if (sessionId.isEmpty()) {
                errorText = u"SessionID is empty";
                return;
            }
            const kestrel::NarrowString session = utf8(sessionId.c_str());
            const kestrel::NarrowString type = taggedClientType(clientType);
            const kestrel::NarrowString version = utf8(clientVersion);
            const kestrel::NarrowString host = utf8(machine);
            std::vector<kestrel::NarrowString> flagTexts;
            for (std::uint32_t i = 0; i < flags.getSize(); ++i) {
                flagTexts.push_back(utf8(flags[i].c_str()));
            }
            std::vector<char*> flagItems;
            for (const kestrel::NarrowString& flag : flagTexts) {
                flagItems.push_back(const_cast<char*>(flag.c_str()));
            }
            soap* context = structure.m_soap;
            NameValuePairArray response;
            callWithShortRetries(context, u"soap_call_vlt__GetValidSessionID2() failed", [&] {
                StringArray request;
                request.__ptr = flagItems.empty() ? nullptr : flagItems.data();
                request.__size = static_cast<int>(flagItems.size());
                return soap_call_vlt__GetValidSessionID2(
                    context, GetEndpoint(ThrowIfNotConnected), nullptr, const_cast<char*>(session.c_str()),
                    const_cast<char*>(type.c_str()), const_cast<char*>(version.c_str()),
                    const_cast<char*>(host.c_str()), &request, &response);
            });
            sessionId = u"";
            for (int i = 0; i < response.__size; ++i) {
                const vlt__NameValuePair& pair = response.__ptr[i];
                const kestrel::WideString name = upperAscii(wide(pair.name));
                const int count = pair.values != nullptr ? pair.values->__size : 0;
                if (name.equalsNoCase(VLT_SessionID) && count == 1) {
                    sessionId = wide(pair.values->__ptr[0]);
                    continue;
                }
                auto found = values.find(name);
                if (found == values.end()) {
                    found = values.put(name, kestrel::Array<kestrel::WideString>());
                }
                kestrel::Array<kestrel::WideString>& items = found->getValue();
                items.resize(0);
                for (int v = 0; v < count; ++v) {
                    items.add(wide(pair.values->__ptr[v]));
                }
                if (count == 0) {
                    items.add(kestrel::WideString(u""));
                }
            }
            Farwire2::endCall(context);
            if (!sessionId.isEmpty()) {
                SetSessionId(sessionId.c_str());
                valid = true;
            }
        });
        return valid;
    });
}

kestrel::WideString CLocatorSoap::SessionEndpointUrl(const char16_t* endpoint, const char16_t* clientType,
                                                    const char16_t* clientVersion) {
    std::u16string url(endpoint != nullptr ? endpoint : u"");
    const std::size_t first = url.find(u'/');
    const std::size_t second = first == std::u16string::npos ? first : url.find(u'/', first + 1);
    const std::size_t third = second == std::u16string::npos ? second : url.find(u'/', second + 1);
    if (first != std::u16string::npos && first > 0 && second != std::u16string::npos && third != std::u16string::npos) {
        url.resize(third);
    }
    url += VLT_CurrentSessionEndpoint;
    url += u"?$format=xml";
    if (clientType != nullptr && clientType[0] != 0) {
        url += u"&$clienttype=";
        url += kestrel::util::urlEncodeComponent(clientType, kestrel::util::UrlComponentQueryValue).c_str();
        if (clientVersion != nullptr && clientVersion[0] != 0) {
            url += u"&$clientversion=";
            url += kestrel::util::urlEncodeComponent(clientVersion, kestrel::util::UrlComponentQueryValue).c_str();
        }
    }
    return kestrel::WideString(url.c_str());
}

bool CLocatorSoap::LoginBySessionEndpoint(kestrel::iFileContext* context, const char16_t* clientType,
                                          const char16_t* clientVersion, kestrel::WideString& errorText,
                                          kestrel::Ptr<kestrel::iPropertyCollection>* properties) {
    if (context == nullptr) {
        return false;
    }
    return neverThrowing(u"LoginBySessionEndpoint", errorText, [&] {
        const kestrel::WideString url =
            SessionEndpointUrl(wide(GetEndpoint(ThrowIfNotConnected)).c_str(), clientType, clientVersion);
        // The caller's file context carries the authentication (negotiation, proxy, cookies).
        CHttp http;
        http.SetContext(context);
        kestrel::Ptr<kestrel::iPropertyCollection> collection;
        if (http.Open(url.c_str())) {
            kestrel::Array<unsigned char> document;
            http.ReadAll(document);
            Farwire2::MadeByTag<kestrel::iXMLReaderFunctions> reader(VLT_XMLReaderFunctionsTag);
            reader->ReadXMLFromBuffer(document, collection, false, true);
        } else {
            kestrel::NarrowString body;
            http.GetErrorMessageBody(body);
            if (!body.isEmpty()) {
                errorText = wide(body.c_str());
            }
        }
        if (collection.get() != nullptr) {
            kestrel::WideString session;
            collection->get(VLT_Session_Key)->getValue().getString(session);
            {
                // The wrapper's other calls read the session under the lock.
                kestrel::Guard<kestrel::AutoCriticalSection> guard(m_lock);
                SetSessionId(session.c_str());
            }
            if (!session.isEmpty()) {
                if (properties != nullptr) {
                    *properties = collection;
                }
                return true;
            }
        }
        if (errorText.isEmpty()) {
            errorText = u"Unknown error accessing session endpoint";
        }
        return false;
    });
}

const char16_t* CLocatorSoap::GetConfiguredAuthMethod() { return GetSettings().GetSetting(VLT_AuthMethod); }
const char16_t* CLocatorSoap::GetPublicationServer() { return GetSettings().GetSetting(VLT_PublicationServer); }
const char16_t* CLocatorSoap::GetValidationProtocol() { return GetSettings().GetSetting(VLT_ValidationProtocol); }
const char16_t* CLocatorSoap::GetValidationRulesPath() { return GetSettings().GetSetting(VLT_ValidationRules); }

void CLocatorSoap::ListMethods(MethodMap& methods) const {
    kestrel::guarded(kClass, u"ListMethods",
                     [&] { lockedFrame([&](SoapUtils::SoapStruct& structure) { CSoapBase::ListMethods(methods, structure); }); });
}

void CLocatorSoap::GetDefaultMethods(MethodMap& methods) const {
    methods.clear();
    for (const char16_t* name : {u"ListMethods", u"Login", u"GetConfigurationSettings", u"GetEndpoint", u"GetAllJobs",
                                 u"GetMessages", u"CheckQuillonClientVersion"}) {
        AddMethodToMap(name, methods);
    }
}

void CLocatorSoap::GetConfigurationSettingsDirect(kestrel::HashMapNoCase<kestrel::WideString, kestrel::WideString>& map,
                                                  const char* endpoint) {
    kestrel::guarded(u"CLocatorSoap", u"GetConfigurationSettingsDirect", [&] {
        SoapUtils::SoapStruct structure(zqSoapUtils::UseHttp(endpoint), "wslocator.dll", false, false,
                                        CSoapBase::GetCookieStoreForSoapCHttp(endpoint));
        soap* context = structure.m_soap;
        NameValuePairArray settings;
        const std::string key(endpoint != nullptr ? endpoint : "");
        FinalFailures& failures = finalFailures();
        {
            std::lock_guard<std::mutex> guard(failures.lock);
            const auto found = failures.byEndpoint.find(key);
            if (found != failures.byEndpoint.end() && std::chrono::steady_clock::now() < found->second.first) {
                throw found->second.second;
            }
        }
        try {
            callWithShortRetries(context, u"soap_call_vlt__GetConfigurationSettings() failed", [&] {
                return soap_call_vlt__GetConfigurationSettings(context, endpoint, nullptr, &settings);
            });
        } catch (SoapException& e) {
            if (Farwire2::failureIsFinal(context)) {
                std::lock_guard<std::mutex> guard(failures.lock);
                failures.byEndpoint.insert_or_assign(
                    key, std::make_pair(std::chrono::steady_clock::now() + kFinalFailureKept, e));
            }
            throw;
        }
        for (int i = 0; i < settings.__size; ++i) {
            const vlt__NameValuePair& pair = settings.__ptr[i];
            if (pair.name == nullptr) {
                continue;
            }
            const kestrel::WideString name = upperAscii(wide(pair.name));
            const char* first = pair.values != nullptr && pair.values->__size > 0 ? pair.values->__ptr[0] : nullptr;
            const kestrel::WideString value = wide(first);
            auto found = map.find(name);
            if (found == map.end()) {
                map.put(name, value);
            } else {
                found->getValue() = value;
            }
        }
        Farwire2::endCall(context);
    });
}
