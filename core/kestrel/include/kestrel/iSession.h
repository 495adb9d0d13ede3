// The session interfaces: the credentials of a logged-on user (iSession) and the client's side of a
// session with the protocol server (iClientSession).
//
// Operations are declared in the order of their operation table: implementations in several
// libraries share the one layout, so an operation is never moved or inserted between others.
#pragma once

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/Interface.h"

// The client library's cache of role definitions.
class CAuthRolesCache;

namespace kestrel {

// Its implementation adds decryption, permission and group queries of its own after these.
struct iSession : public virtual CountedObject {
    VLT_INTERFACE(iSession)

    virtual const char16_t* GetUsername() const = 0;
    virtual const char16_t* GetTenantID() const = 0;
    // The session's text form.
    virtual const WideString& GetSessionString() const = 0;
    virtual void SetCredentialsString(const char16_t* credentials, WideString* out) = 0;
    virtual bool Deserialize(const char16_t* text, WideString& out) = 0;
};

struct iClientSession : public virtual CountedObject {
    VLT_INTERFACE(iClientSession)

    virtual const char16_t* GetSessionKey() const = 0;
    virtual bool SetSessionKey(const char16_t* key, WideString* out) = 0;
    virtual const char16_t* GetUsername() const = 0;
    virtual const char16_t* GetDomain() const = 0;
    virtual const char16_t* GetXMLDBEndPoint() const = 0;
    virtual const char16_t* GetLocatorEndPoint() const = 0;
    virtual void GetPermissions(Array<WideString>& permissions) const = 0;
    virtual void DecryptBody() = 0;
    virtual void GenerateCredentialsString(WideString& credentials) const = 0;
    virtual void SetRolesCache(CAuthRolesCache* cache) = 0;
};

}  // namespace kestrel
