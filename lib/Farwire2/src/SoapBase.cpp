// CSoapBase: targeting, the call frame's steps, retries, the cookie store and the connected-server
// table of the service wrappers.
#include "Farwire2/SoapBase.h"
#include "ClientSupport.h"

#include <chrono>
#include <string>
#include <thread>

#include "EndpointUrl.h"
#include "SoapTransport.h"
#include "Farwire2/SoapExceptions.h"
#include "kestrel/CText.h"
#include "kestrel/Constants.h"
#include "kestrel/iHttpCookie.h"
#include "kestrelCore/ListParsing.h"
#include "soapH.h"
#include "zqbaseclient/SoapUtils.h"
#include "zqcore/Http.h"
#include "zqcore/ServerConfig.h"

// Carries what a service wrapper needs around its SOAP calls: the endpoint, the session id, the
// settings and the SOAP context. SetEndpoint picks the transport and the server name, and
// InitializeSoapStruct then builds the context. For a call, prepareCall readies that context,
// CallInFlight makes the call stoppable while it runs, and RetryOrThrow decides what a failure
// becomes. Wrappers with m_useStatics work on settings shared by the process; the cookie store and
// the table of connected servers are shared by the whole process and locked separately.
KESTREL_DEFINE_CLASS(CSoapBase, "Veltrane.CSoapBase.1", kestrel::CountedObject)

namespace {

const char16_t* const kClass = u"CSoapBase";
using Farwire2::kBuckets;

// The process-wide state of the wrappers, made at load in this order.
struct Statics {
    // Keys ignore case, so "Host:80" and "host:80" are one entry. A server gets an entry when its
    // state is first set; until then it counts as connected.
    kestrel::HashMapNoCase<kestrel::WideString, bool> connectedServers{kBuckets};
    kestrel::AutoCriticalSection connectedServersCS;
    // Stays null until GetCookieStore first needs it.
    kestrel::Ptr<kestrel::iHttpCookieStore> cookieStore;
    kestrel::AutoCriticalSection cookieStoreCS;
    CSessionSettings settings;
};

Statics& statics() {
    // Never deleted, so code that runs while the process shuts down can still use the locks and
    // tables.
    static Statics* const instance = new Statics;
    return *instance;
}

// Forces the creation at load instead of at the first call. The comma expression drops the
// reference and yields true, and the variable has no other use.
[[maybe_unused]] const bool staticsMade = (statics(), true);

// The session id is the part of a session text before its first "||".
kestrel::WideString sessionIdOf(const char16_t* sessionText) {
    const std::u16string text(sessionText != nullptr ? sessionText : u"");
    return kestrel::WideString(text.substr(0, text.find(u"||")).c_str());
}

using Farwire2::orEmpty;

}  // namespace

namespace Farwire2 {

// Frees what the context allocated for the call, so a caller must have copied what it wants from
// the reply before this runs. The context itself stays usable for the next call.
void endCall(soap* context) {
    if (context == nullptr) {
        return;
    }
    // The header record belongs to the context, not to the reply: a request after a reply that
    // carried a header carries an empty one back. It has no fields, so a fresh record is the same.
    const bool header = context->header != nullptr;
    // Managed C++ objects are destroyed before soap_dealloc frees the raw memory, because their
    // destructors may still look at it.
    soap_destroy(context);
    // What the library's end of a call does, less its clearing of the parse and serialisation
    // tables (some 48 KB of the context, written through each time): the next call's own begin
    // clears them before anything reads them, and the context's deletion ends with a full end.
    soap_dealloc(context, nullptr);
    // Closes the connection unless it is kept alive and the call ended without a transport error;
    // that is how the next call can reuse it.
    soap_closesock(context);
    // The old record was freed above. The pointer must be null before soap_header, which allocates
    // only when it finds none.
    context->header = nullptr;
    if (header) {
        soap_header(context);
    }
}

// In tree mode an object referenced twice is written out twice instead of by id and reference, so
// cyclic data must not be sent this way. The mode stays on the context until it is switched back.
void writeAsTree(soap* context, bool tree) {
    if (context == nullptr) {
        return;
    }
    if (tree) {
        soap_set_omode(context, SOAP_XML_TREE);
    } else {
        soap_clr_omode(context, SOAP_XML_TREE);
    }
}

}  // namespace Farwire2

CSessionSettings& CSoapBase::m_settings() { return statics().settings; }

CSoapBase::CSoapBase() : m_ownSettings(m_settings()), m_methods(kBuckets) {
    m_useStatics = true;
    m_sessionId = m_settings().GetSessionID();
}

// The session id is taken whole here, not cut at "||" as in the next constructor. The settings are
// in place before the body runs, which SetEndpoint needs to derive the server name.
CSoapBase::CSoapBase(const char16_t* endpoint, const char16_t* sessionId, const CSessionSettings& settings)
    : m_ownSettings(settings), m_methods(kBuckets) {
    kestrel::guarded(kClass, u"CSoapBase(settings)", [&] {
        m_sessionId = sessionId;
        SetEndpoint(endpoint);
    });
}

// Splits the same kind of text from both sides: sessionIdOf keeps what precedes "||", and the
// settings' constructor keeps what follows it. The settings load during construction, before the
// body sets the session id on them.
CSoapBase::CSoapBase(const char16_t* endpoint, const char16_t* sessionText, const char16_t* locatorEndpoint,
                     bool useStatics)
    : m_ownSettings(locatorEndpoint), m_useStatics(useStatics), m_methods(kBuckets) {
    kestrel::guarded(kClass, u"CSoapBase()", [&] {
        m_sessionId = sessionIdOf(sessionText);
        SetEndpoint(endpoint);
        m_ownSettings.SetSessionID(m_sessionId.c_str());
    });
}

CSoapBase::~CSoapBase() {
    // An exception that left a destructor would end the process, and ClearSoapStruct can throw, so
    // both handlers record and swallow it.
    try {
        ClearSoapStruct();
    } catch (kestrel::Exception& e) {
        e.suppressInDestructor(kClass);
    } catch (...) {
        kestrel::Exception::suppressSevereInDestructor(kClass);
    }
}

void CSoapBase::Initialize(const char16_t* endpoint, const char16_t* sessionId, const CSessionSettings& settings) {
    kestrel::guarded(kClass, u"Initialize(settings)", [&] {
        // Null for both arguments is the request to reset. It renews the settings, but leaves the
        // wrapper's endpoint, session id and SOAP context as they are.
        if (endpoint == nullptr && sessionId == nullptr) {
            Reset();
            return;
        }
        // Comes before SetEndpoint, because the server name is read from the root setting of the
        // new settings.
        GetSettings() = settings;
        m_sessionId = sessionId;
        if (!m_useStatics) {
            m_ownSettings.SetSessionID(sessionId);
        }
        SetEndpoint(endpoint);
    });
}

void CSoapBase::Initialize(const char16_t* endpoint, const char16_t* sessionText, const char16_t* locatorEndpoint) {
    kestrel::guarded(kClass, u"Initialize", [&] {
        if (endpoint == nullptr && sessionText == nullptr) {
            Reset();
            return;
        }
        const kestrel::WideString sessionId = sessionIdOf(sessionText);
        // Ids that differ only in case are the same session, and the settings loaded for it are
        // kept. A different id resets the settings before the new one is stored.
        const bool changed = kestrel::compareNoCase(orEmpty(sessionId.c_str()), orEmpty(m_sessionId.c_str())) != 0;
        if (changed) {
            Reset();
            m_sessionId = sessionId;
        }
        SetEndpoint(endpoint);
        GetSettings().ResetEndpoint(locatorEndpoint);
        // Must follow ResetEndpoint, which clears the settings' session id when it switches to
        // another locator.
        if (changed && !m_useStatics) {
            m_ownSettings.SetSessionID(sessionId.c_str());
        }
    });
}

const char16_t* CSoapBase::GetLastConfigError() const { return GetSettings().GetLastConfigError(); }

// Shared settings go back to the endpoint the configuration names and are reloaded when it
// differs. Own settings get an empty endpoint, with which nothing is loaded and lookups return
// null.
void CSoapBase::Reset() {
    kestrel::guarded(kClass, u"Reset", [&] {
        if (m_useStatics) {
            kestrel::WideString endpoint;
            zqSoapUtils::GetServerEndpointSetting(endpoint);
            m_settings().ResetEndpoint(endpoint.c_str());
        } else {
            m_ownSettings.ResetEndpoint(u"");
        }
    });
}

// Lets a wrapper made before the login pick up the session id later. Once it holds an id it keeps
// it, even if the settings get another.
void CSoapBase::refillSessionId() const {
    if (m_sessionId.isEmpty()) {
        m_sessionId = GetSettings().GetSessionID();
    }
}

bool CSoapBase::HasSessionId() const {
    refillSessionId();
    return !m_sessionId.isEmpty();
}

const char16_t* CSoapBase::GetSessionID() const {
    refillSessionId();
    return m_sessionId.isEmpty() ? nullptr : m_sessionId.c_str();
}

// The id lives in up to three places. Writing it to the shared settings lets other wrappers that
// still have none pick it up through refillSessionId.
void CSoapBase::SetSessionId(const char16_t* sessionId) {
    m_sessionId = sessionId;
    if (m_useStatics) {
        m_settings().SetSessionID(sessionId);
    }
    m_ownSettings.SetSessionID(sessionId);
}

void CSoapBase::LimitReceiveTimeout(int seconds) {
    if (m_soapStruct) {
        // Kept on the structure as well, because ResetContext makes contexts with the default
        // time-outs and applies the limit again. With no structure yet the call does nothing, so
        // it belongs after InitializeSoapStruct.
        m_soapStruct->m_receiveTimeoutLimit = seconds;
        // This only lowers the running context: from 300 seconds a limit of 60 gives 60, and a
        // later limit of 120 leaves it at 60 until a new context starts from 300 and gets 120.
        Farwire2::limitReceiveTimeout(m_soapStruct->m_soap, seconds);
    }
}

bool CSoapBase::GetUseHTTP() const { return zqSoapUtils::UseHttp(m_soapEndpoint.c_str()); }

bool CSoapBase::UseHttp(const char* endpoint) { return zqSoapUtils::UseHttp(endpoint); }

// The process counts as a server when a root directory is configured. A configuration that cannot
// be read means no.
bool CSoapBase::IsServer() {
    try {
        kestrel::WideString root;
        return zqServerConfig::GetParameter(VLT_ROOT, root, 0, false) && !root.isEmpty();
    } catch (...) {
        return false;
    }
}

void CSoapBase::SetEndpoint(const char16_t* endpoint) {
    kestrel::guarded(kClass, u"SetEndpoint", [&] {
        if (endpoint == nullptr || endpoint[0] == 0) {
            m_soapEndpoint = "";
            m_serverName = u"";
            return;
        }
        kestrel::util::ConvertStringtoUTF8(endpoint, m_soapEndpoint, -1, false);
        kestrel::iHttpCookieStore* old = m_soapCookieStore;
        m_soapCookieStore = GetCookieStoreForSoapCHttp(m_soapEndpoint.c_str());
        // A structure fixes its cookie store, and with it the choice between HTTP client and plain
        // socket, when it is built. Another store therefore needs a new structure, while the same
        // store keeps the open connection.
        if (m_soapStruct && old != m_soapCookieStore) {
            InitializeSoapStruct(m_useHttp, m_dllName.c_str(), m_allowCompression);
        }
        ResetServerName();
    });
}

// The name comes from the root setting, not from the wrapper's endpoint: server "host1" and port
// "8080" give "host1:8080". If the root is missing or is no URL, the previous name stays.
void CSoapBase::ResetServerName() const {
    auto& self = const_cast<CSoapBase&>(*this);
    if (m_soapEndpoint.isEmpty()) {
        self.m_serverName = u"";
        return;
    }
    const char16_t* root = GetSettings().GetSetting(VLT_ROOT);
    Farwire2::EndpointUrl url;
    if (root != nullptr && root[0] != 0 && Farwire2::parseEndpointUrl(root, url)) {
        self.m_serverName = (url.server + u":" + url.port).c_str();
    }
}

// The three options differ only for a server marked as not connected: the plain endpoint, null, or
// an exception. The pointer is valid until the endpoint changes.
const char* CSoapBase::GetEndpoint(GetEndpointOptions option) const {
    return kestrel::guarded(kClass, u"GetEndpoint", [&]() -> const char* {
        if (option == EndpointOnly) {
            return m_soapEndpoint.c_str();
        }
        // The settings may have loaded since the endpoint was set, so an empty name is tried once
        // more. If it stays empty, ServerIsConnected answers true and the call goes ahead.
        if (m_serverName.isEmpty()) {
            ResetServerName();
        }
        if (!ServerIsConnected(m_serverName.c_str())) {
            if (option == NullIfNotConnected) {
                return nullptr;
            }
            throw SoapServerNotConnectedException(m_serverName.c_str());
        }
        return m_soapEndpoint.c_str();
    });
}

// Without HTTP and without a library name no structure is made, and m_soapStruct stays empty; code
// that dereferences it, such as prepareCall, must not run then.
void CSoapBase::InitializeSoapStruct(bool useHttp, const char* dllName, bool allowCompression) {
    kestrel::guarded(kClass, u"InitializeSoapStruct", [&] {
        ClearSoapStruct();
        m_useHttp = useHttp;
        m_dllName = dllName != nullptr ? dllName : "";
        if (useHttp || !m_dllName.isEmpty()) {
            m_allowCompression = allowCompression;
            // Compression needs both the caller's consent and the server's setting. The result is
            // also the upper bound: prepareCall cannot switch on what was refused here.
            const bool compress = allowCompression && GetSettings().GetBooleanSetting(VLT_ConfigTokensModDeflate);
            m_soapStruct = std::make_unique<SoapUtils::SoapStruct>(useHttp, m_dllName.c_str(), true, compress,
                                                                   m_soapCookieStore, &m_callStop);
        }
    });
}

void CSoapBase::ClearSoapStruct() {
    kestrel::guarded(kClass, u"ClearSoapStruct", [&] { m_soapStruct.reset(); });
}

// Needs an existing structure. It replaces a context that still carries an error, counts the call,
// and then brings compression in line with what this call asks for.
void CSoapBase::prepareCall(bool compress) {
    SoapUtils::SoapStruct& s = *m_soapStruct;
    // A context that could not be made (memory ran out while an earlier call reset it) is made now.
    if (s.m_soap == nullptr || s.m_soap->error != SOAP_OK) {
        s.ResetContext();
        s.m_callCount = 0;
    }
    // Counted before the compression switch, because counting may replace the context whose modes
    // are set below.
    s.CountCall();
    // The compressed length is unknown until the end, so the message goes in chunks. The library's
    // send mode is a two-bit field, not separate flags: chunk (3) can be laid over store (2), but
    // the way back must clear the field first.
    constexpr int kZlibChunked = SOAP_ENC_ZLIB | SOAP_IO_CHUNK;
    if (compress && s.m_compressionAllowed && !s.m_compress) {
        // The flag changes before the context does, since ResetContext builds a new context from
        // it.
        s.m_compress = true;
        if (s.m_soap != nullptr) {
            soap_set_omode(s.m_soap, kZlibChunked);
        } else {
            s.ResetContext();
        }
    } else if (!compress && s.m_compress) {
        s.m_compress = false;
        if (s.m_soap != nullptr) {
            soap_clr_omode(s.m_soap, SOAP_ENC_ZLIB);
            // Without chunks the message is stored whole and sent with its length.
            s.m_soap->omode = (s.m_soap->omode & ~SOAP_IO) | SOAP_IO_STORE;
        } else {
            s.ResetContext();
        }
    }
}

// Registers the call with m_callStop for as long as this object lives, so a stop from elsewhere
// has a socket or client to act on. It needs an existing structure.
CSoapBase::CallInFlight::CallInFlight(CSoapBase& wrapper) : m_wrapper(wrapper) {
    const SoapUtils::SoapStruct& s = *wrapper.m_soapStruct;
    // A kept-alive connection carries the call from the start; a new one reports itself when opened.
    // The HTTP client's road holds no socket of its own: the client is stopped instead.
    const bool socketRoad = s.m_soap != nullptr && !s.m_useCHttp && soap_valid_socket(s.m_soap->socket);
    const int socket = socketRoad ? s.m_soap->socket : -1;
    wrapper.m_callStop.begin(socket, s.m_useCHttp ? s.m_http.get() : nullptr);
}

// Runs on every way out of the scope, exceptions included, so a finished call does not stay
// registered.
CSoapBase::CallInFlight::~CallInFlight() { m_wrapper.m_callStop.end(); }

// True means send again; false means the call failed and the caller wanted no exception; otherwise
// it throws. After true the old context is gone, so the caller must take structure->m_soap anew.
bool CSoapBase::RetryOrThrow(SoapUtils::SoapStruct* structure, int attempt, const char16_t* text,
                             unsigned int sleepMs, bool throwOnFailure, bool retryOnEndOfFile) {
    soap* context = structure->m_soap;
    const int error = context != nullptr ? context->error : SOAP_OK;
    // A lost connection is tried again; a failure that another sending would only repeat is not.
    if ((error == SOAP_TCP_ERROR || (retryOnEndOfFile && error == SOAP_EOF)) && attempt < kMostAttempts &&
        !Farwire2::failureIsFinal(context)) {
        // The replacement drops the broken connection and the error together, and the call count
        // restarts with the new connection.
        structure->ResetContext();
        structure->m_callCount = 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(sleepMs));
        return true;
    }
    // Rewrites the fault of a transport failure into readable text, so it must run before
    // GetErrorMessage or SoapException reads the fault.
    Farwire2::nameTransportFailure(context);
    if (!throwOnFailure) {
        return false;
    }
    kestrel::WideString message;
    GetErrorMessage(context, message);
    // An expired session is recognised by the exact first detail line. A change of wording on the
    // server turns it into an ordinary SoapException.
    if (kestrel::compare(orEmpty(message.c_str()), u"Invalid Bastion token") ||
        kestrel::compare(orEmpty(message.c_str()), u"Unable to open connection to Relay token endpoint")) {
        throw SoapInvalidSessionException(text);
    }
    throw SoapException(text, context);
}

// Gives the first detail line, or empty text when the context is null or holds no fault detail.
void CSoapBase::GetErrorMessage(const soap* context, kestrel::WideString& message) {
    kestrel::guarded(kClass, u"GetErrorMessage", [&] {
        message = u"";
        kestrel::Array<kestrel::WideString> lines;
        Farwire2::faultDetailLines(context, lines);
        if (lines.getSize() > 0) {
            message = lines[0];
        }
    });
}

kestrel::iHttpCookieStore* CSoapBase::GetCookieStore() {
    return kestrel::guarded(kClass, u"GetCookieStore", [&] {
        Statics& s = statics();
        // The lock covers the test and the creation, so two threads cannot make two stores. The
        // returned pointer carries no reference; the static state keeps the store alive.
        kestrel::Guard<kestrel::AutoCriticalSection> guard(s.cookieStoreCS);
        if (s.cookieStore.get() == nullptr) {
            kestrel::Object* object = kestrel::newInstance(VLT_HttpCookieStoreClassTag);
            s.cookieStore = static_cast<kestrel::iHttpCookieStore*>(object->getAs(kestrel::iHttpCookieStore::Tag()));
        }
        return s.cookieStore.get();
    });
}

// The answer selects the transport: a store sends HTTP calls through the HTTP client, null leaves
// them on the plain socket. A store comes back only in a client process that allows proxies, for a
// valid URL whose server is reached through one.
kestrel::iHttpCookieStore* CSoapBase::GetCookieStoreForSoapCHttp(const char16_t* endpoint) {
    return kestrel::guarded(kClass, u"GetCookieStoreForSoapCHttp", [&]() -> kestrel::iHttpCookieStore* {
        const char* const target = "ClientProxyDebug";
        if (!CHttp::m_isClient) {
            return nullptr;
        }
        std::int32_t allow = 0;
        if (!zqServerConfig::GetParameter(u"AllowProxyForClient", allow, 0, false) || allow == 0) {
            kestrel::Exception::debug(target,
                                      "CSessionSettings::GetCookieStoreForSoapCHttp: useCHttp = %ls for endpoint %ls, "
                                      "AllowProxyForClient is false",
                                      u"false", orEmpty(endpoint));
            return nullptr;
        }
        Farwire2::EndpointUrl url;
        if (!Farwire2::parseEndpointUrl(orEmpty(endpoint), url)) {
            kestrel::Exception::debug(target,
                                      "CSessionSettings::GetCookieStoreForSoapCHttp: useCHttp = %ls for endpoint %ls, "
                                      "endpoint is not a URL",
                                      u"false", orEmpty(endpoint));
            return nullptr;
        }
        const bool useProxy = CHttp::UseProxy(url.server.c_str());
        kestrel::Exception::debug(target,
                                  "CSessionSettings::GetCookieStoreForSoapCHttp: useCHttp = %ls for server %ls on "
                                  "endpoint %ls",
                                  useProxy ? u"true" : u"false", url.server.c_str(), orEmpty(endpoint));
        return useProxy ? GetCookieStore() : nullptr;
    });
}

kestrel::iHttpCookieStore* CSoapBase::GetCookieStoreForSoapCHttp(const char* endpoint) {
    return kestrel::guarded(kClass, u"GetCookieStoreForSoapCHttp (char*)", [&] {
        kestrel::WideString wide;
        kestrel::util::ConvertUTF8toString(wide, endpoint != nullptr ? endpoint : "", -1, true, false);
        return GetCookieStoreForSoapCHttp(wide.c_str());
    });
}

// The name must have the "server:port" form that ResetServerName builds, or GetEndpoint will not
// find the mark. Case does not matter.
void CSoapBase::SetServerIsConnected(const char16_t* serverName, bool connected) {
    kestrel::guarded(kClass, u"SetServerIsConnected", [&] {
        Statics& s = statics();
        kestrel::Guard<kestrel::AutoCriticalSection> guard(s.connectedServersCS);
        const kestrel::WideString name(orEmpty(serverName));
        auto found = s.connectedServers.find(name);
        if (found == s.connectedServers.end()) {
            s.connectedServers.put(name, connected);
        } else {
            found->getValue() = connected;
        }
    });
}

bool CSoapBase::ServerIsConnected(const char16_t* serverName) {
    return kestrel::guarded(kClass, u"ServerIsConnected", [&] {
        // An unknown name cannot be judged, so it does not block the call. The same holds below
        // for a server without an entry.
        if (serverName == nullptr || serverName[0] == 0) {
            return true;
        }
        Statics& s = statics();
        kestrel::Guard<kestrel::AutoCriticalSection> guard(s.connectedServersCS);
        // Looked up by the text itself: every call asks, and a key string would be made for each.
        const auto found = s.connectedServers.find(serverName);
        return found == s.connectedServers.end() ? true : found->getValue();
    });
}
