// The clients of the protocol server's services: the locator, through which a client logs on and
// reads the server's configuration (iLocatorSoap), and the runner, which runs protocols as jobs
// (iRunnerSoap).
//
// Operations are declared in the order of their operation table: implementations in several
// libraries share the one layout, so an operation is never moved or inserted between others.
#pragma once

#include <cstdint>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/HashMap.h"
#include "kestrel/Interface.h"
#include "kestrel/Ptr.h"

namespace kestrel {

struct iFileContext;
struct iPropertyCollection;

// Made by the class tag VLT_iLocatorSoapImplClassTag (kestrel/Constants.h), served by the service
// client library.
struct iLocatorSoap : public virtual CountedObject {
    VLT_INTERFACE(iLocatorSoap)

    virtual void RemoteInitialize(const char16_t* endpoint, const char16_t* sessionId) = 0;
    virtual void GetServerConfig(const WideString& sessionId,
                                 Array<HashMapNoCase<WideString, WideString>>& config) = 0;
    virtual void GetHWAddress(WideString& address) = 0;
    // True when the server handed back a session.
    virtual bool Login(const char16_t* user, const char16_t* password, const char16_t* clientType,
                       const char16_t* clientVersion, const char16_t* machine, WideString& session,
                       WideString& errorText) = 0;
    // Log-on with integrated authentication through the file context.
    virtual bool LoginSPNEGO(iFileContext* context, const char16_t* clientType, const char16_t* clientVersion,
                             WideString& errorText, Ptr<iPropertyCollection>* properties) = 0;
    virtual const char16_t* GetConfiguredAuthMethod() = 0;
};

// The class tag of the service client library's runner client.
inline constexpr char kRunnerSoapClassTag[] = "Veltrane.CRunnerSoap.1";

struct iRunnerSoap : public virtual CountedObject {
    VLT_INTERFACE(iRunnerSoap)

    static constexpr std::uint32_t DEFAULT_POLLTIME = 100;
    static constexpr std::uint32_t DEFAULT_TIMEOUT = 20000;

    // Runs the protocol as a job with the parameters and waits for it to end; true when it ran,
    // otherwise false with the error texts in messages.
    virtual bool Cadence(const char16_t* protocol, const iPropertyCollection* parameters,
                         iPropertyCollection* results, Array<WideString>& messages, std::uint32_t,
                         std::uint32_t, std::uint32_t) = 0;
    virtual void Initialize(const char16_t* endpoint, const char16_t* session) = 0;
    virtual void Initialize(const char16_t* endpoint, const char16_t* session, const char16_t*) = 0;
    virtual void ResetEndpoint() = 0;
    virtual void ResetSessionID() = 0;
    virtual int SetJobStatus(const char16_t* jobId, int status) = 0;
    virtual void GetJobStatus(const char16_t* jobId, int& status) = 0;
    virtual void SetEndpoint(const char16_t* endpoint) = 0;
};

}  // namespace kestrel
