// iLocatorSoapImpl: the stored endpoint and session, and the locator client made for them.
#include "Farwire2/iLocatorSoapImpl.h"
#include "ClientSupport.h"

#include "kestrel/CText.h"
#include "kestrel/Constants.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"

namespace {

const char16_t* const kClass = u"iLocatorSoapImpl";

using Farwire2::orEmpty;

bool sameText(const kestrel::WideString& stored, const char16_t* text) {
    return kestrel::compareNoCase(orEmpty(stored.c_str()), orEmpty(text)) == 0;
}

}  // namespace

KESTREL_DEFINE_CLASS(iLocatorSoapImpl, VLT_iLocatorSoapImplClassTag, kestrel::iLocatorSoap)

iLocatorSoapImpl::iLocatorSoapImpl(const iLocatorSoapImpl& other) : kestrel::CountedObject(other), kestrel::iLocatorSoap(other) {
    throw kestrel::Exception(u"Unable to clone iLocatorSoapImpl");
}

void iLocatorSoapImpl::RemoteInitialize(const char16_t* endpoint, const char16_t* sessionId) {
    kestrel::guarded(kClass, u"RemoteInitialize", [&] {
        if (sameText(m_endpoint, endpoint) && sameText(m_sessionId, sessionId)) {
            return;
        }
        m_locator.reset();
        m_endpoint = orEmpty(endpoint);
        m_sessionId = orEmpty(sessionId);
    });
}

CLocatorSoap& iLocatorSoapImpl::InitializeLocator() {
    if (m_endpoint.isEmpty()) {
        throw kestrel::Exception(u"Endpoint is not initialized, you must call RemoteInitialize() first");
    }
    if (m_locator.get() == nullptr) {
        m_locator = kestrel::ObjectDeallocator<CLocatorSoap>::allocate(m_endpoint.c_str(), m_sessionId.c_str(), false);
    }
    return *m_locator;
}

void iLocatorSoapImpl::GetServerConfig(const kestrel::WideString& sessionId,
                                       kestrel::Array<kestrel::HashMapNoCase<kestrel::WideString, kestrel::WideString>>& config) {
    kestrel::guarded(kClass, u"GetServerConfig", [&] { InitializeLocator().GetServerConfig(sessionId, config); });
}

void iLocatorSoapImpl::GetHWAddress(kestrel::WideString& address) {
    kestrel::guarded(kClass, u"GetHWAddress", [&] { InitializeLocator().GetHWAddress(address); });
}

bool iLocatorSoapImpl::Login(const char16_t* user, const char16_t* password, const char16_t* clientType,
                             const char16_t* clientVersion, const char16_t* machine, kestrel::WideString& session,
                             kestrel::WideString& errorText) {
    return kestrel::guarded(kClass, u"Login", [&] {
        return InitializeLocator().Login(user, password, clientType, clientVersion, machine, session, errorText);
    });
}

bool iLocatorSoapImpl::LoginSPNEGO(kestrel::iFileContext* context, const char16_t* clientType,
                                   const char16_t* clientVersion, kestrel::WideString& errorText,
                                   kestrel::Ptr<kestrel::iPropertyCollection>* properties) {
    return kestrel::guarded(kClass, u"LoginSPNEGO", [&] {
        return InitializeLocator().LoginSPNEGO(context, clientType, clientVersion, errorText, properties);
    });
}

const char16_t* iLocatorSoapImpl::GetConfiguredAuthMethod() {
    return kestrel::guarded(kClass, u"GetConfiguredAuthMethod",
                            [&] { return InitializeLocator().GetConfiguredAuthMethod(); });
}
