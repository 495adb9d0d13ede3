// The HTTP authentication interfaces: sources of credentials (iAuthenticationContext), the context
// of file transfers and log-on (iFileContext), links of an authenticator chain
// (iHttpAuthenticator) and the factory of chains (iAuthenticatorChainFactory).
//
// Their implementations live outside the system's deliverables; the system fixes the operations
// that its own code calls and the default bodies below.
//
// Operations are declared in the order of their operation table: implementations in several
// libraries share the one layout, so an operation is never moved or inserted between others.
#pragma once

#include "kestrel/BaseString.h"
#include "kestrel/Interface.h"

namespace kestrel {

// A source of credentials for HTTP requests.
struct iAuthenticationContext : public virtual CountedObject {
    VLT_INTERFACE(iAuthenticationContext)

    enum CredentialSource {
        CredentialSource_Default = 0,
        CredentialSource_SessionKey = 1,
        CredentialSource_UserAndPassword = 2,
        CredentialSource_Integrated = 3,
    };

    virtual const char16_t* GetUsername() const = 0;
    virtual const char16_t* GetPassword() const = 0;
    // The session key to send with requests; null or empty when there is none.
    virtual const char16_t* GetSessionKey() const = 0;
    // Where the credentials for the URL come from. CredentialSource_Default unless an implementation
    // says otherwise.
    virtual CredentialSource GetCredentialSource(const char16_t* url);
};

// Handed to log-on with integrated authentication, to log-on by session endpoint and to the file
// reader. Its authentication context is a separate, shared part.
struct iFileContext : public virtual iAuthenticationContext {
    VLT_INTERFACE(iFileContext)

    // True exactly when the context has a session key that is neither null nor empty; the URL is
    // not consulted.
    virtual bool ShouldSendSessionKey(const char16_t* url) const;
};

// One link of a chain of HTTP authenticators.
struct iHttpAuthenticator : public virtual CountedObject {
    VLT_INTERFACE(iHttpAuthenticator)

    // The next link, or null at the end of the chain.
    virtual iHttpAuthenticator* GetNext() = 0;
    virtual void SetNext(iHttpAuthenticator* next) = 0;
    // The authentication scheme the link answers, as it appears in a challenge.
    virtual const char16_t* GetScheme() const = 0;
    virtual bool CanAuthenticate(const char16_t* challenge) const = 0;
    // The authorisation header for the URL's challenge; false when the link cannot give one.
    virtual bool Authenticate(const char16_t* url, const char16_t* challenge, WideString& header) = 0;
    // Forwards both texts to the next link's _Control and returns its answer; null when there is no
    // next link. A link that understands the request answers it itself.
    virtual const char16_t* _Control(const char16_t* request, const char16_t* argument);
};

// Builds authenticator chains; the system never calls it.
struct iAuthenticatorChainFactory : public virtual CountedObject {
    VLT_INTERFACE(iAuthenticatorChainFactory)
};

}  // namespace kestrel
