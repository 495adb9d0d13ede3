// SoapUtils::SoapStruct: one SOAP context of a service wrapper with its HTTP client, cookie store,
// keep-alive call counter and compression flags.
#pragma once

#include <cstdint>
#include <memory>

#include "kestrel/BaseString.h"
#include "kestrel/Ptr.h"

class CHttp;
struct soap;
namespace kestrel {
struct iHttpCookieStore;
}
namespace Farwire2 {
class CallStop;
}

namespace SoapUtils {

class SoapStruct {
public:
    // useHttp false is the in-process road, which needs the service library's name ("Invalid Dll
    // name SoapStruct constructor" without one). With a cookie store the transport goes through
    // the HTTP client. Makes the first context. Every context tells the stop (not owned; it must
    // outlive the structure), when given, about its sockets.
    SoapStruct(bool useHttp, const char* dllName, bool keepAlive, bool compress, kestrel::iHttpCookieStore* cookieStore,
               Farwire2::CallStop* stop = nullptr);
    SoapStruct(const SoapStruct&) = delete;
    SoapStruct& operator=(const SoapStruct&) = delete;
    ~SoapStruct();

    // A fresh context (and connection) in place of the current one; the HTTP client, made at the
    // first need, survives.
    void ResetContext();
    // Keep-alive upkeep before a call: the 100th call on a context closes the connection after it,
    // the 101st starts on a fresh context.
    void CountCall();

    soap* m_soap = nullptr;
    std::unique_ptr<CHttp> m_http;
    kestrel::Ptr<kestrel::iHttpCookieStore> m_httpCookieStore;
    std::int32_t m_callCount = 0;
    bool m_keepAlive = false;
    bool m_useHttp = false;
    bool m_useCHttp = false;
    bool m_compress = false;
    bool m_compressionAllowed = false;
    kestrel::NarrowString m_dllName;
    // At most this many seconds of receive and send time-out on every context it makes; 0 keeps the
    // process-wide time-outs.
    int m_receiveTimeoutLimit = 0;
    Farwire2::CallStop* m_callStop = nullptr;
};

}  // namespace SoapUtils
