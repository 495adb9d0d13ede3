// The HTTP cookie interfaces: one cookie (iHttpCookie), a store of cookies (iHttpCookieStore) and a
// store kept as a context connection (iHttpCookieStoreConnection).
//
// The store itself comes from the core services library, created by the class tag
// VLT_HttpCookieStoreClassTag; the system fixes the operations its own code calls.
//
// Operations are declared in the order of their operation table: implementations in several
// libraries share the one layout, so an operation is never moved or inserted between others.
#pragma once

#include <cstdint>

#include "kestrel/Array.h"
#include "kestrel/Interface.h"
#include "kestrel/Ptr.h"

namespace kestrel {

// One cookie as a store hands it out; the cookie class of the core services library derives from
// it.
struct iHttpCookie : public virtual CountedObject {
    VLT_INTERFACE(iHttpCookie)

    virtual const char* GetName() const = 0;
    virtual const char* GetValue() const = 0;
    virtual const char* GetDomain() const = 0;
    virtual const char* GetPath() const = 0;
    virtual bool IsSecure() const = 0;
    // Seconds since 1970-01-01, -1 for none.
    virtual std::int64_t GetCreationTime() const = 0;
    virtual std::int64_t GetExpiryTime() const = 0;
    virtual std::int64_t GetLastAccessTime() const = 0;
};

struct iHttpCookieStore : public virtual CountedObject {
    VLT_INTERFACE(iHttpCookieStore)

    // The store keeps what it needs of the cookie; the caller still owns it.
    virtual void AddCookie(const iHttpCookie* cookie, bool) = 0;
    // The queries fill cookies with the cookies that match.
    virtual void GetCookiesForUrl(const char16_t* url, int, Array<Ptr<iHttpCookie>>& cookies) = 0;
    // path may be null.
    virtual void GetCookiesForHost(const char16_t* host, const char16_t* path, int, bool,
                                   Array<Ptr<iHttpCookie>>& cookies) = 0;
    // Either text may be null.
    virtual void DeleteCookies(const char16_t*, const char16_t*, const char16_t* path, bool) = 0;
    virtual void ClearCookies() = 0;
};

// Its class tag is VLT_HttpCookieConnectionClassTag and its connection name
// VLT_HttpCookieConnectionName.
struct iHttpCookieStoreConnection : public virtual CountedObject {
    VLT_INTERFACE(iHttpCookieStoreConnection)
};

}  // namespace kestrel
