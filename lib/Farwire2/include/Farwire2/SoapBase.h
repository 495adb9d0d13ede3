// CSoapBase: the common base of the clients of the server's SOAP services: endpoint, session,
// settings, the SOAP structure, the call frame with its retries, the process-wide cookie store and
// the table of servers known not to answer.
#pragma once

#include <cstdint>
#include <memory>

#include "Farwire2/CallStop.h"
#include "Farwire2/JobInfo.h"
#include "Farwire2/SessionSettings.h"
#include "Farwire2/SoapStruct.h"
#include "kestrel/BaseString.h"
#include "kestrel/Class.h"
#include "kestrel/HashMap.h"
#include "kestrel/Object.h"
#include "kestrel/Throw.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/CriticalSection.h"
#include "kestrelCore/Unicode.h"

struct soap;
namespace kestrel {
struct iHttpCookieStore;
}

namespace Farwire2 {
// Frees what the last call read into the context; the header record stays for the next request.
void endCall(soap* context);
// Whether the context writes its next requests as plain trees (no datum written once and referred
// to); reading is not affected. A null context is left alone.
void writeAsTree(soap* context, bool tree);
}  // namespace Farwire2

class CSoapBase : public virtual kestrel::CountedObject {
    KESTREL_CLASS(CSoapBase, kestrel::kAbstract)

    using MethodMap = kestrel::HashMapNoCase<kestrel::WideString, int>;
    using JOBINFO = Farwire2::JobInfo;
    enum GetEndpointOptions { EndpointOnly = 0, NullIfNotConnected = 1, ThrowIfNotConnected = 2 };

    // Own settings a copy of the process-wide ones, which it uses; no endpoint.
    CSoapBase();
    // Own settings a copy of the given ones (sharing their table), which it uses.
    CSoapBase(const char16_t* endpoint, const char16_t* sessionId, const CSessionSettings& settings);
    // Own settings loaded from the locator endpoint; the session id is the session text before any
    // "||".
    CSoapBase(const char16_t* endpoint, const char16_t* sessionText, const char16_t* locatorEndpoint, bool useStatics);
    CSoapBase(const CSoapBase&) = delete;
    CSoapBase& operator=(const CSoapBase&) = delete;
    ~CSoapBase() override;

    virtual void Initialize(const char16_t* endpoint, const char16_t* sessionId, const CSessionSettings& settings);
    virtual void Initialize(const char16_t* endpoint, const char16_t* sessionText, const char16_t* locatorEndpoint);
    virtual const char16_t* GetLastConfigError() const;
    virtual void ListMethods(MethodMap& methods) const = 0;
    virtual void GetDefaultMethods(MethodMap& methods) const = 0;

    void Reset();

    const char* GetSoapEndpoint() const { return m_soapEndpoint.c_str(); }
    const char16_t* GetSessionID() const;
    void SetSessionId(const char16_t* sessionId);
    // Shortens the receive and send time-outs of this wrapper's calls to at most the given seconds
    // (a caller that must still say goodbye to a server that stopped answering).
    void LimitReceiveTimeout(int seconds);
    // Callable from any thread while the wrapper lives: stops the call in flight, so that a window
    // that closes never waits out a receive time-out. Its connection is shut down, no retry
    // follows, and the call fails as a lost connection does (SoapException, detail "The call was
    // stopped before the server answered"). A connection still being opened ends at its connect
    // time-out first. A stop that finds no call in flight does nothing, so it never fails the
    // next call: a thread that must end another's work sets that work's own stop flag first, then
    // repeats this until the work has ended.
    void requestStop() { m_callStop.request(); }
    CSessionSettings& GetSettings() { return m_useStatics ? m_settings() : m_ownSettings; }
    const CSessionSettings& GetSettings() const { return m_useStatics ? m_settings() : m_ownSettings; }
    bool GetUseHTTP() const;
    static bool IsServer();

    const char16_t* GetLocatorEndPoint() const { return GetSettings().GetLocatorEndPoint(); }
    const char16_t* GetLogEndPoint() const { return GetSettings().GetLogEndPoint(); }
    const char16_t* GetFileEndPoint() const { return GetSettings().GetFileEndPoint(); }
    const char16_t* GetXmldbEndPoint() const { return GetSettings().GetXmldbEndPoint(); }
    const char16_t* GetServerRoot() const { return GetSettings().GetServerRoot(); }
    const char16_t* GetServerLocalRoot() const { return GetSettings().GetServerLocalRoot(); }
    const char16_t* GetServerRemoteUsageRoot() const { return GetSettings().GetServerRemoteUsageRoot(); }
    const char16_t* GetServerOS() const { return GetSettings().GetServerOS(); }
    const char16_t* GetServerVersion() const { return GetSettings().GetServerVersion(); }
    const char16_t* GetSSLRoot() const { return GetSettings().GetSSLRoot(); }
    const char16_t* GetQueueNames() const { return GetSettings().GetQueueNames(); }
    int GetMaxGridFailures() const { return GetSettings().GetMaxGridFailures(); }
    int GetMaxGridJobs() const { return GetSettings().GetMaxGridJobs(); }
    int GetMaxJobsAllowed() const { return GetSettings().GetMaxJobsAllowed(); }
    int GetMaxJobsPerUser() const { return GetSettings().GetMaxJobsPerUser(); }
    int GetMaxSubprotocolJobsAllowed() const { return GetSettings().GetMaxSubprotocolJobsAllowed(); }
    const char16_t* GetAuthMethod() const { return GetSettings().GetAuthMethod(); }
    bool GetAuthenticate() const { return GetSettings().GetAuthenticate(); }
    bool GetImpersonate() const { return GetSettings().GetImpersonate(); }
    bool AllowSPNEGO() const { return GetSettings().AllowSPNEGO(); }
    bool IsGrid() const { return GetSettings().IsGrid(); }
    bool IsInCluster() const { return GetSettings().IsInCluster(); }
    bool IsInLoadBalancer() const { return GetSettings().IsInLoadBalancer(); }
    bool IsXMLDBReadOnly() const { return GetSettings().IsXMLDBReadOnly(); }

    // The cookie store the HTTP client gets for SOAP calls to the endpoint: the process-wide one
    // when this is a client program, the machine's server configuration allows a proxy for clients
    // and a proxy serves the endpoint's server; otherwise none (the SOAP library's sockets).
    static kestrel::iHttpCookieStore* GetCookieStoreForSoapCHttp(const char16_t* endpoint);
    static kestrel::iHttpCookieStore* GetCookieStoreForSoapCHttp(const char* endpoint);
    // The connected-server table, keyed by host, colon and port (without regard to case); an empty
    // or unknown name counts as connected.
    static void SetServerIsConnected(const char16_t* serverName, bool connected);
    static bool ServerIsConnected(const char16_t* serverName);
    bool soapServerIsConnected() const { return ServerIsConnected(m_serverName.c_str()); }

    // Whether the server at the endpoint offers the method: its method list is read once per
    // endpoint (letter case aside) and kept, else the wrapper's default list.
    bool IsMethodSupported(const char16_t* method, const char* endpoint);
    // Decodes a job-information document into the record; false, the record untouched, for no bytes.
    static bool FillJobInfoFromResults(kestrel::Array<unsigned char>& info, JOBINFO& out);

protected:
    // The server's method list through the structure: one call without retries, run inside the
    // wrapper's frame; a failed call gives the wrapper's default list.
    void ListMethods(MethodMap& methods, SoapUtils::SoapStruct& structure) const;
    // As ListMethods, or from the in-process library's "ListMethodsImpl" when the structure is
    // in-process.
    void ListMethodsEx(MethodMap& methods, SoapUtils::SoapStruct& structure) const;
    void AddMethodToMap(const char16_t* name, MethodMap& methods) const;
    // The SOAP-structure check, the wrapper lock and the frame's steps after its checks around the
    // work of a const operation that calls its stub itself (a wrapper's method list).
    template <class Work>
    void lockedFrame(Work&& work) const;

    void SetLocatorEndpoint(const char16_t* endpoint) { GetSettings().ResetEndpoint(endpoint); }
    void ResetLocatorEndpoint(const char16_t* endpoint) { m_ownSettings.ResetEndpoint(endpoint); }
    void SetEndpoint(const char16_t* endpoint);
    void InitializeSoapStruct(bool useHttp, const char* dllName, bool allowCompression);
    // The endpoint; for a server marked not connected none or SoapServerNotConnectedException.
    const char* GetEndpoint(GetEndpointOptions option) const;
    bool IsConfigLoaded() const { return !m_soapEndpoint.isEmpty(); }
    bool HasSessionId() const;
    static bool UseHttp(const char* endpoint);
    bool GetUseStatics() const { return m_useStatics; }
    bool AllowCompression() const { return m_allowCompression; }

    // The decision after a failed stub call: true to try again (a transport error, or an end of
    // input when allowed, within 10 attempts; the context is fresh and the pause slept); false when
    // the caller handles the failure; otherwise SoapInvalidSessionException for an expired
    // single-sign-on token, else SoapException.
    static bool RetryOrThrow(SoapUtils::SoapStruct* structure, int attempt, const char16_t* text, unsigned int sleepMs,
                             bool throwOnFailure, bool retryOnEndOfFile);
    // The first line of the fault detail, empty when there is none.
    static void GetErrorMessage(const soap* context, kestrel::WideString& message);

    // The part of the call frame around one stub: session check, structure check, wrapper lock,
    // fresh context after an earlier failure, keep-alive upkeep, compression, the attempt loop
    // (call returns the stub's result) and the release of the reply's memory once read has read
    // it. Errors pass on with the wrapper's class and the method.
    // A call is sent at most this many times: the first sending and ten retries of a lost connection.
    static constexpr int kMostAttempts = 11;
    struct CallOptions {
        bool compress = true;
        bool retryOnEndOfFile = true;
        // Operations a client calls before it logs on send whatever session the wrapper has.
        bool needsSession = true;
        // Without it a call that cannot be retried gives up quietly: read is not run.
        bool throwOnFailure = true;
        // Without it a lost connection is not tried again here: a caller that repeats the call at
        // its own pace (a status poll) does the trying.
        bool retryLostConnection = true;
        // The request holds no datum twice: every text it sends is a buffer of its own. Written as a
        // plain tree it comes out byte for byte the same, and the library skips its walk of the whole
        // pointer table for data to write once and refer to, a walk that costs more than writing a
        // small request does.
        bool plainTree = false;
    };
    template <class Call, class Read>
    void callService(const char16_t* cls, const char16_t* method, const char16_t* failure, Call&& call, Read&& read,
                     CallOptions options);
    // The same with the default options. An overload rather than a default argument: the options'
    // member initializers cannot serve a default argument inside the class that declares them.
    template <class Call, class Read>
    void callService(const char16_t* cls, const char16_t* method, const char16_t* failure, Call&& call, Read&& read) {
        callService(cls, method, failure, call, read, CallOptions());
    }

    kestrel::NarrowString m_soapEndpoint;
    kestrel::WideString m_serverName;
    mutable kestrel::WideString m_sessionId;
    std::unique_ptr<SoapUtils::SoapStruct> m_soapStruct;
    kestrel::iHttpCookieStore* m_soapCookieStore = nullptr;
    kestrel::AutoCriticalSection m_lock;
    CSessionSettings m_ownSettings;
    bool m_useStatics = false;
    bool m_allowCompression = false;
    bool m_useHttp = false;
    kestrel::NarrowString m_dllName;
    kestrel::NarrowString m_methodsEndpoint;
    MethodMap m_methods;
    Farwire2::CallStop m_callStop;

    // The process-wide settings of the wrappers that use statics.
    static CSessionSettings& m_settings();

private:
    void ClearSoapStruct();
    void ResetServerName() const;
    void refillSessionId() const;
    // Steps of the call frame before the attempt loop; the lock is held by the caller.
    void prepareCall(bool compress);
    // The call in flight, from the frame's preparation to its end: the stop reaches it meanwhile.
    class CallInFlight {
    public:
        explicit CallInFlight(CSoapBase& wrapper);
        ~CallInFlight();
        CallInFlight(const CallInFlight&) = delete;
        CallInFlight& operator=(const CallInFlight&) = delete;

    private:
        CSoapBase& m_wrapper;
    };
    static kestrel::iHttpCookieStore* GetCookieStore();
};

template <class Call, class Read>
void CSoapBase::callService(const char16_t* cls, const char16_t* method, const char16_t* failure, Call&& call,
                            Read&& read, CallOptions options) {
    kestrel::guarded(cls, method, [&] {
        refillSessionId();
        if (options.needsSession && m_sessionId.isEmpty()) {
            throw kestrel::Exception(u"Invalid session ID. Probably not logged in.");
        }
        if (!m_soapStruct) {
            throw kestrel::Exception(u"Soap structure not initialized.");
        }
        kestrel::Guard<kestrel::AutoCriticalSection> guard(m_lock);
        prepareCall(options.compress);
        const CallInFlight inFlight(*this);
        kestrel::NarrowString session;
        kestrel::util::ConvertStringtoUTF8(m_sessionId, session);
        for (int attempt = 0;;) {
            const char* endpoint = GetEndpoint(ThrowIfNotConnected);
            // A retry runs on a fresh context, so the output mode is set on each attempt's own.
            soap* context = m_soapStruct->m_soap;
            Farwire2::writeAsTree(context, options.plainTree);
            const int result = call(context, endpoint, const_cast<char*>(session.c_str()));
            Farwire2::writeAsTree(context, false);
            if (result == 0) {
                break;
            }
            ++attempt;
            // A failure the method handles itself keeps the reply in the context, so that the fault
            // is still there for its exception; the context's error makes the next call start afresh.
            // An attempt number past the retries makes the failure final.
            if (!RetryOrThrow(m_soapStruct.get(), options.retryLostConnection ? attempt : kMostAttempts, failure, 200,
                              options.throwOnFailure, options.retryOnEndOfFile)) {
                return;
            }
        }
        struct EndCall {
            soap* context;
            // Closing the connection may trace, and a trace may run out of memory: that failure
            // is reported here, never let out of a destructor.
            ~EndCall() {
                kestrel::guardedDestructor(u"CSoapBase", [this] { Farwire2::endCall(context); });
            }
        } end{m_soapStruct->m_soap};
        read();
    });
}

template <class Work>
void CSoapBase::lockedFrame(Work&& work) const {
    if (!m_soapStruct) {
        throw kestrel::Exception(u"Soap structure not initialized.");
    }
    auto& self = const_cast<CSoapBase&>(*this);
    kestrel::Guard<kestrel::AutoCriticalSection> guard(self.m_lock);
    self.prepareCall(true);
    const CallInFlight inFlight(self);
    work(*m_soapStruct);
}
