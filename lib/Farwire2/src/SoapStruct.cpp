// SoapUtils::SoapStruct: a wrapper's SOAP context, recycled on failures and after 100 calls.
#include "Farwire2/SoapStruct.h"

#include "SoapTransport.h"
#include "kestrel/iHttpCookie.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "soapH.h"
#include "zqcore/Http.h"

namespace SoapUtils {

namespace {

const char16_t* const kClass = u"SoapStruct";
// Call 100 gives up keep-alive, so its connection closes afterwards; call 101 gets a new context.
constexpr std::int32_t kCallsPerConnection = 100;

}  // namespace

SoapStruct::SoapStruct(bool useHttp, const char* dllName, bool keepAlive, bool compress,
                       kestrel::iHttpCookieStore* cookieStore, Farwire2::CallStop* stop)
    : m_httpCookieStore(cookieStore),
      m_keepAlive(keepAlive),
      m_useHttp(useHttp),
      m_useCHttp(useHttp && cookieStore != nullptr),
      m_compress(compress),
      m_compressionAllowed(compress),
      m_dllName(dllName != nullptr ? dllName : ""),
      m_callStop(stop) {
    kestrel::guarded(kClass, u"SoapStruct", [&] {
        if (!useHttp && m_dllName.isEmpty()) {
            throw kestrel::Exception(u"Invalid Dll name SoapStruct constructor");
        }
        ResetContext();
    });
}

// Runs before the members are destroyed, so the context goes while the HTTP client it points to
// still exists.
SoapStruct::~SoapStruct() { Farwire2::deleteTransportContext(std::exchange(m_soap, nullptr)); }

void SoapStruct::ResetContext() {
    kestrel::guarded(kClass, u"ResetContext", [&] {
        // The pointer is null before the new context is made. If making it throws, m_soap stays
        // null instead of pointing to freed memory, and prepareCall tries again.
        Farwire2::deleteTransportContext(std::exchange(m_soap, nullptr));
        // The HTTP client outlives the contexts: it is made once and handed to each replacement.
        if (m_useCHttp && !m_http) {
            m_http = std::make_unique<CHttp>();
            m_http->SetCookieStore(m_httpCookieStore.get());
        }
        m_soap = Farwire2::newTransportContext(!m_useHttp, m_dllName.c_str(), m_keepAlive, m_compress,
                                               m_useCHttp ? m_http.get() : nullptr, m_callStop);
        Farwire2::limitReceiveTimeout(m_soap, m_receiveTimeoutLimit);
    });
}

// Must run once before a call. Without keep-alive nothing is counted.
void SoapStruct::CountCall() {
    if (!m_keepAlive || m_soap == nullptr) {
        return;
    }
    ++m_callCount;
    if (m_callCount == kCallsPerConnection) {
        soap_clr_imode(m_soap, SOAP_IO_KEEPALIVE);
        soap_clr_omode(m_soap, SOAP_IO_KEEPALIVE);
    } else if (m_callCount > kCallsPerConnection) {
        ResetContext();
        // The call that triggers the reset is not counted, so a replacement context serves 101
        // calls.
        m_callCount = 0;
    }
}

}  // namespace SoapUtils
