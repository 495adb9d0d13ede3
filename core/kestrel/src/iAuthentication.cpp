// The scaffolding of the HTTP authentication interfaces and their default bodies.
#include "kestrel/iAuthentication.h"

#include "kestrel/Class.h"
#include "kestrelCore/CatchProtocol.h"

namespace kestrel {

KESTREL_DEFINE_CLASS(iAuthenticationContext, "Veltrane.interface.iAuthenticationContext", CountedObject)
KESTREL_DEFINE_CLASS(iFileContext, "Veltrane.interface.iFileContext", iAuthenticationContext)
KESTREL_DEFINE_CLASS(iHttpAuthenticator, "Veltrane.interface.iHttpAuthenticator", CountedObject)
KESTREL_DEFINE_CLASS(iAuthenticatorChainFactory, "Veltrane.interface.iAuthenticatorChainFactory", CountedObject)

iAuthenticationContext::CredentialSource iAuthenticationContext::GetCredentialSource(const char16_t*) {
    return CredentialSource_Default;
}

bool iFileContext::ShouldSendSessionKey(const char16_t*) const {
    return guarded(u"iFileContext", u"ShouldSendSessionKey", [this] {
        const char16_t* key = GetSessionKey();
        return key != nullptr && key[0] != u'\0';
    });
}

const char16_t* iHttpAuthenticator::_Control(const char16_t* request, const char16_t* argument) {
    return guarded(u"iHttpAuthenticator", u"_Control", [&]() -> const char16_t* {
        iHttpAuthenticator* next = GetNext();
        return next != nullptr ? next->_Control(request, argument) : nullptr;
    });
}

}  // namespace kestrel
