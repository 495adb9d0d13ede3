// iLocatorSoapImpl: the locator client as other libraries reach it, by class tag and through
// kestrel::iLocatorSoap, without linking this library.
#pragma once

#include "Farwire2/LocatorSoap.h"
#include "kestrel/BaseString.h"
#include "kestrel/MemPtr.h"
#include "kestrel/iSoap.h"

class iLocatorSoapImpl : public kestrel::iLocatorSoap {
    KESTREL_CLASS(iLocatorSoapImpl, kestrel::kNoPool)

public:
    iLocatorSoapImpl() = default;
    // Refused: "Unable to clone iLocatorSoapImpl".
    iLocatorSoapImpl(const iLocatorSoapImpl& other);
    iLocatorSoapImpl& operator=(const iLocatorSoapImpl&) = delete;

    // Keeps the endpoint and session for the calls that follow. A change of either (ASCII letters
    // aside; null and empty alike) lets the locator client made for the old ones go.
    void RemoteInitialize(const char16_t* endpoint, const char16_t* sessionId) override;
    // The others run on a locator client of its own settings, made on first use.
    void GetServerConfig(const kestrel::WideString& sessionId,
                         kestrel::Array<kestrel::HashMapNoCase<kestrel::WideString, kestrel::WideString>>& config) override;
    void GetHWAddress(kestrel::WideString& address) override;
    bool Login(const char16_t* user, const char16_t* password, const char16_t* clientType,
               const char16_t* clientVersion, const char16_t* machine, kestrel::WideString& session,
               kestrel::WideString& errorText) override;
    bool LoginSPNEGO(kestrel::iFileContext* context, const char16_t* clientType, const char16_t* clientVersion,
                     kestrel::WideString& errorText, kestrel::Ptr<kestrel::iPropertyCollection>* properties) override;
    const char16_t* GetConfiguredAuthMethod() override;

private:
    // The locator client of the stored endpoint and session, made when there is none; throws
    // "Endpoint is not initialized, you must call RemoteInitialize() first" without an endpoint.
    CLocatorSoap& InitializeLocator();

    kestrel::MemPtr<CLocatorSoap> m_locator;
    kestrel::WideString m_endpoint;
    kestrel::WideString m_sessionId;
};
