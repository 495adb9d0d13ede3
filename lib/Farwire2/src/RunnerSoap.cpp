// CRunnerSoap: construction, initialisation, endpoint and session, the method list, and the job's
// status read and set.
#include "Farwire2/RunnerSoap.h"
#include "RunnerSupport.h"
#include "ClientSupport.h"
#include "SoapTransport.h"

#include <chrono>
#include <string>
#include <thread>

#include "Farwire2/LocatorSoap.h"
#include "Farwire2/SoapExceptions.h"
#include "Farwire2/TickClock.h"
#include "kestrel/Constants.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/Unicode.h"
#include "soapH.h"
#include "zqbaseclient/SoapUtils.h"

KESTREL_DEFINE_CLASS(CRunnerSoap, kestrel::kRunnerSoapClassTag, kestrel::iRunnerSoap, CSoapBase)

namespace {

const char16_t* const kClass = u"CRunnerSoap";
const char16_t* const kDebugTarget = u"RunnerSoapDebug";
using Farwire2::runner::kUnreachable;

using Farwire2::orEmpty;

using Farwire2::utf8;

// A status call that got no answer it could read counts as a server out of reach for this call, as a
// lost connection does, and the next call may be answered: no connection or a time-out, a reply cut
// short or not XML (the library names it by its HTTP status, 200), a reply of another shape than the
// answer, an HTTP server error without a SOAP fault. A SOAP fault is the server's answer and stands.
bool unanswered(const soap* context) {
    const int error = context != nullptr ? context->error : SOAP_OK;
    return error == SOAP_TCP_ERROR || error == SOAP_EOF || error == SOAP_SYNTAX_ERROR || error == SOAP_NO_TAG ||
           (error >= 200 && error < 300) || (error >= 500 && error < 600) ||
           Farwire2::replyFaultOf(context) == Farwire2::ReplyFault::unexpected;
}

// Endpoints compare without regard to the case of A to Z; every other byte must be equal.
bool sameEndpoint(const char* a, const char* b) {
    const std::string left(a != nullptr ? a : "");
    const std::string right(b != nullptr ? b : "");
    if (left.size() != right.size()) {
        return false;
    }
    for (std::size_t i = 0; i < left.size(); ++i) {
        auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (fold(left[i]) != fold(right[i])) {
            return false;
        }
    }
    return true;
}

// Whether a wide endpoint all of ASCII names the UTF-8 one, as sameEndpoint compares them, without
// its conversion: a followed job's every poll sets the endpoint it already has. False, for the
// caller to convert and compare, when the wide text has a unit beyond ASCII.
bool sameAsciiEndpoint(const char16_t* wide, const char* narrow) {
    if (wide == nullptr || narrow == nullptr) {
        return false;
    }
    auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (; *wide != 0; ++wide, ++narrow) {
        if (*wide >= 0x80 || *narrow == 0 || fold(static_cast<char>(*wide)) != fold(*narrow)) {
            return false;
        }
    }
    return *narrow == 0;
}

const CSessionSettings& settingsOf(const CLocatorSoap* locator) {
    if (locator == nullptr) {
        throw kestrel::Exception(u"Cannot dereference a NULL pointer");
    }
    return locator->GetSettings();
}

class SystemClock : public Farwire2::TickClock {
public:
    std::uint32_t now() override {
        const auto elapsed = std::chrono::steady_clock::now().time_since_epoch();
        return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
    }
    void sleep(std::uint32_t milliseconds) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
};

}  // namespace

Farwire2::TickClock& Farwire2::TickClock::system() {
    static SystemClock clock;
    return clock;
}

CRunnerSoap::CRunnerSoap() { AddToLeakDetector(); }

CRunnerSoap::CRunnerSoap(const char16_t* sessionId, const CSessionSettings& settings)
    : CSoapBase(nullptr, sessionId, settings) {
    AddToLeakDetector();
}

CRunnerSoap::CRunnerSoap(const char16_t* sessionId, const char16_t* locatorEndpoint)
    : CSoapBase(nullptr, sessionId, locatorEndpoint, false) {
    AddToLeakDetector();
}

CRunnerSoap::CRunnerSoap(const char16_t* sessionId, bool /*flag*/, CLocatorSoap* locator)
    : CSoapBase(nullptr, sessionId, settingsOf(locator)), m_locator(locator) {
    AddToLeakDetector();
}

CRunnerSoap::CRunnerSoap(const char16_t* endpoint, const char16_t* sessionId, const char16_t* locatorEndpoint)
    : CSoapBase(nullptr, sessionId, locatorEndpoint, false) {
    AddToLeakDetector();
    kestrel::guarded(kClass, u"CRunnerSoap", [&] {
        if (endpoint != nullptr && endpoint[0] != 0) {
            SetEndpoint(endpoint);
        }
    });
}

CRunnerSoap::CRunnerSoap(const char16_t* endpoint, const char16_t* sessionId, const CSessionSettings& settings)
    : CSoapBase(nullptr, sessionId, settings) {
    AddToLeakDetector();
    kestrel::guarded(kClass, u"CRunnerSoap", [&] {
        if (endpoint != nullptr && endpoint[0] != 0) {
            SetEndpoint(endpoint);
        }
    });
}

CRunnerSoap::CRunnerSoap(const CRunnerSoap& other)
    : kestrel::CountedObject(other), kestrel::iRunnerSoap(other), CSoapBase(), iJobDataChannel() {
    throw kestrel::Exception(u"Cannot clone CRunnerSoap object");
}

CRunnerSoap::~CRunnerSoap() {
    try {
        m_locator = nullptr;
        RemoveFromLeakDetector();
    } catch (kestrel::Exception& e) {
        e.suppressInDestructor(kClass);
    } catch (...) {
        kestrel::Exception::suppressSevereInDestructor(kClass);
    }
}

void CRunnerSoap::Initialize(const char16_t* endpoint, const char16_t* sessionId, const char16_t* locatorEndpoint) {
    kestrel::guarded(kClass, u"Initialize", [&] {
        kestrel::Exception::debug(kDebugTarget, u"Initialze(2) endpoint = %ls", orEmpty(endpoint));
        GetSettings().ResetEndpoint(locatorEndpoint);
        SetSessionId(sessionId);
        if (endpoint != nullptr && endpoint[0] != 0) {
            SetEndpoint(endpoint);
        }
    });
}

void CRunnerSoap::Initialize(const char16_t* endpoint, const char16_t* sessionId, const CSessionSettings& settings) {
    kestrel::guarded(kClass, u"Initialize(settings)", [&] {
        kestrel::Exception::debug(kDebugTarget, u"Initialze(1) endpoint = %ls", orEmpty(endpoint));
        GetSettings() = settings;
        SetSessionId(sessionId);
        if (endpoint != nullptr && endpoint[0] != 0) {
            SetEndpoint(endpoint);
        }
    });
}

void CRunnerSoap::Initialize(const char16_t* endpoint, const char16_t* sessionId, bool /*flag*/,
                             CLocatorSoap* locator) {
    kestrel::guarded(kClass, u"Initialize (LocatorSoap)", [&] {
        kestrel::Exception::debug(kDebugTarget, u"Initialze(3) endpoint = %ls", orEmpty(endpoint));
        if (locator == nullptr) {
            throw kestrel::Exception(u"Cannot dereference a NULL pointer");
        }
        kestrel::Exception::debug(kDebugTarget, u"Initialze(3) locatorEndPoint = %ls",
                                  orEmpty(locator->GetLocatorEndPoint()));
        m_locator = locator;
        GetSettings() = locator->GetSettings();
        SetSessionId(sessionId);
        if (endpoint != nullptr && endpoint[0] != 0) {
            SetEndpoint(endpoint);
        }
    });
}

void CRunnerSoap::Initialize(const char16_t* endpoint, const char16_t* sessionText) {
    kestrel::guarded(kClass, u"Initialize(session and endpoint)", [&] {
        kestrel::Exception::debug(kDebugTarget, u"Initialze(4) endpoint = %ls", orEmpty(endpoint));
        const std::u16string text(orEmpty(sessionText));
        const std::size_t split = text.find(u"||");
        const std::u16string session = text.substr(0, split);
        if (split == std::u16string::npos) {
            static_cast<kestrel::iRunnerSoap*>(this)->Initialize(endpoint, session.c_str(), nullptr);
        } else {
            const std::u16string locator = text.substr(split + 2);
            static_cast<kestrel::iRunnerSoap*>(this)->Initialize(endpoint, session.c_str(), locator.c_str());
        }
    });
}

void CRunnerSoap::SetEndpoint(const char16_t* endpoint) {
    kestrel::guarded(kClass, u"SetEndpoint", [&] {
        if (sameAsciiEndpoint(endpoint, GetEndpoint(EndpointOnly))) {
            return;
        }
        const kestrel::NarrowString wanted = utf8(endpoint);
        if (sameEndpoint(wanted.c_str(), GetEndpoint(EndpointOnly))) {
            return;
        }
        CSoapBase::SetEndpoint(endpoint);
        InitializeSoapStruct(UseHttp(wanted.c_str()), EndpointDllName, true);
    });
}

void CRunnerSoap::ResetEndpoint() {
    kestrel::guarded(kClass, u"ResetEndpoint", [&] {
        {
            if (!m_locatorLock.lock(60000, false)) {
                throw kestrel::Exception(u"Timed out waiting for the locator lock");
            }
            struct Unlock {
                kestrel::AutoCriticalSection& lock;
                ~Unlock() { lock.unlock(); }
            } unlock{m_locatorLock};
            if (m_locator.get() == nullptr) {
                m_locator = new CLocatorSoap(GetSettings().GetLocatorEndPoint(), GetSessionID(), GetSettings());
            }
        }
        if (m_locator.get() == nullptr) {
            throw kestrel::Exception(u"Cannot dereference a NULL pointer");
        }
        const kestrel::WideString endpoint = m_locator->GetEndpoint(VLT_RUNNERENDPOINT, 0);
        static_cast<kestrel::iRunnerSoap*>(this)->SetEndpoint(endpoint.c_str());
    });
}

void CRunnerSoap::ResetSessionID() {
    kestrel::guarded(kClass, u"ResetSessionID", [&] {
        m_sessionId = u"";
        const char16_t* session = GetSettings().GetSessionID();
        if (session != nullptr && session[0] != 0) {
            m_sessionId = session;
        }
    });
}

kestrel::WideString CRunnerSoap::callGetServerRoot() const {
    return kestrel::WideString(orEmpty(GetSettings().GetSetting(VLT_ROOT)));
}

bool CRunnerSoap::callGetUseHTTP() const { return UseHttp(GetEndpoint(EndpointOnly)); }

const char16_t* CRunnerSoap::GetJobId() const { return m_jobId.isEmpty() ? nullptr : m_jobId.c_str(); }

void CRunnerSoap::SetJobId(const char16_t* jobId) { m_jobId = jobId; }

void CRunnerSoap::SetPoolId(const char16_t* poolId) { m_poolId = poolId; }

const char16_t* CRunnerSoap::GetPoolId() const { return m_poolId.isEmpty() ? nullptr : m_poolId.c_str(); }

void CRunnerSoap::SetClock(Farwire2::TickClock* clock) { m_clock = clock; }

Farwire2::TickClock& CRunnerSoap::clock() const { return m_clock != nullptr ? *m_clock : Farwire2::TickClock::system(); }

void CRunnerSoap::checkEndpoint() const {
    if (m_soapEndpoint.isEmpty()) {
        throw kestrel::Exception(u"%ls", u"Runner endpoint not set");
    }
}

void CRunnerSoap::loadEndpoint() {
    if (m_soapEndpoint.isEmpty()) {
        ResetEndpoint();
    }
    checkEndpoint();
}

void CRunnerSoap::ListMethods(MethodMap& methods) const {
    kestrel::guarded(kClass, u"ListMethods",
                     [&] { lockedFrame([&](SoapUtils::SoapStruct& s) { CSoapBase::ListMethods(methods, s); }); });
}

void CRunnerSoap::GetDefaultMethods(MethodMap& methods) const {
    methods.clear();
    for (const char16_t* name :
         {u"LaunchProtocolFromXML", u"LaunchProtocol", u"StopJob", u"SetJobStatus", u"GetJobStatus",
          u"GetJobStatistics", u"GetJobErrors", u"GetJobs", u"GetJobInfo", u"GetJobResults", u"ReleaseJob",
          u"CopyFileToServer", u"CopyFileToClient", u"GetJobData", u"PutJobData"}) {
        AddMethodToMap(name, methods);
    }
}

void CRunnerSoap::GetJobStatus(const char16_t* jobId, int& status) {
    kestrel::guarded(kClass, u"GetJobStatus", [&] {
        try {
            checkEndpoint();
            const kestrel::NarrowString job = utf8(jobId);
            int answer = 0;
            bool answered = false;
            CallOptions options;
            options.retryOnEndOfFile = false;
            options.throwOnFailure = false;
            // A poll that finds no server answers "out of reach" at once; the poller asks again after
            // its own interval rather than ten times in two seconds.
            options.retryLostConnection = false;
            callService(
                kClass, u"GetJobStatus", u"soap_call_vlt__GetJobStatus() failed",
                [&](soap* context, const char* endpoint, char* session) {
                    return soap_call_vlt__GetJobStatus(context, endpoint, nullptr, session,
                                                       const_cast<char*>(job.c_str()), answer);
                },
                [&] { answered = true; }, options);
            m_statusReplyFault = u"";
            if (answered) {
                status = answer;
                return;
            }
            if (unanswered(m_soapStruct->m_soap)) {
                status = kUnreachable;
                if (Farwire2::replyFaultOf(m_soapStruct->m_soap) != Farwire2::ReplyFault::none) {
                    kestrel::Array<kestrel::WideString> lines;
                    Farwire2::faultDetailLines(m_soapStruct->m_soap, lines);
                    m_statusReplyFault = lines.getSize() > 0 ? lines[0] : kestrel::WideString(u"");
                }
                return;
            }
            throw SoapException(u"soap_call_vlt__GetJobStatus() failed", m_soapStruct->m_soap);
        } catch (SoapServerNotConnectedException&) {
            m_statusReplyFault = u"";
            status = kUnreachable;
        }
    });
}

int CRunnerSoap::SetJobStatus(const char16_t* jobId, int status) {
    return kestrel::guarded(kClass, u"SetJobStatus", [&] {
        checkEndpoint();
        const kestrel::NarrowString job = utf8(jobId);
        bool answered = false;
        CallOptions options;
        options.throwOnFailure = false;
        callService(
            kClass, u"SetJobStatus", u"soap_call_vlt__SetJobStatus() failed",
            [&](soap* context, const char* endpoint, char* session) {
                vlt__EmptyResponse reply;
                return soap_call_vlt__SetJobStatus(context, endpoint, nullptr, session, const_cast<char*>(job.c_str()),
                                                   status, reply);
            },
            [&] { answered = true; }, options);
        if (answered) {
            return status;
        }
        if (unanswered(m_soapStruct->m_soap)) {
            return kUnreachable;
        }
        throw SoapException(u"soap_call_vlt__SetJobStatus() failed", m_soapStruct->m_soap);
    });
}
