// CHttpCookie and CHttpCookieStore: HTTP cookies and the store that matches them to requests by
// the rules of RFC 6265, shared between threads.
#pragma once

#include <cstdint>
#include <mutex>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/Class.h"
#include "kestrel/Ptr.h"
#include "kestrel/iHttpCookie.h"

// One cookie; its texts are kept as UTF-8. Times are seconds since 1970, -1 for none.
class CHttpCookie final : public kestrel::iHttpCookie {
    KESTREL_CLASS(CHttpCookie, kestrel::kNoPool)

    CHttpCookie() = default;
    ~CHttpCookie() override = default;

    // The domain is kept in lower case without a leading dot; a path that does not start with "/"
    // becomes "/". httpOnly marks a cookie that scripts of pages may not read; secure one that
    // goes only over secure connections.
    void Set(const char16_t* name, const char16_t* value, const char16_t* domain, const char16_t* path,
             std::int64_t expiry, bool httpOnly, bool secure);
    void SetTimes(std::int64_t creation, std::int64_t lastAccess);
    // Every field of the other cookie.
    void CopyFrom(const CHttpCookie& other);

    const char* GetName() const override { return text(m_name); }
    const char* GetValue() const override { return text(m_value); }
    const char* GetDomain() const override { return text(m_domain); }
    const char* GetPath() const override { return text(m_path); }
    bool IsSecure() const override { return m_secure; }
    bool IsHttpOnly() const { return m_httpOnly; }
    std::int64_t GetCreationTime() const override { return m_creation; }
    std::int64_t GetExpiryTime() const override { return m_expiry; }
    std::int64_t GetLastAccessTime() const override { return m_lastAccess; }

private:
    static const char* text(const kestrel::NarrowString& s) { return s.c_str() != nullptr ? s.c_str() : ""; }

    kestrel::NarrowString m_name;
    kestrel::NarrowString m_value;
    kestrel::NarrowString m_domain;
    kestrel::NarrowString m_path;
    std::int64_t m_expiry = -1;
    std::int64_t m_creation = -1;
    std::int64_t m_lastAccess = -1;
    bool m_httpOnly = false;
    bool m_secure = false;
};

// The store keeps its own copy of each cookie; a cookie of the same name, domain and path replaces
// the one before and keeps its creation time. An expired cookie is never handed out and goes at
// the next change. Queries answer in the order of RFC 6265: longer paths first, then older
// cookies first, and mark the cookies they answer as accessed now (zqClock). One lock guards the
// store: the built-ins of scripts and the HTTP client may share it. Cookie values never go to a
// log.
class CHttpCookieStore final : public kestrel::iHttpCookieStore {
    KESTREL_CLASS(CHttpCookieStore, kestrel::kNoPool)

    CHttpCookieStore() = default;
    // A copy holds copies of the cookies, with a lock of its own.
    CHttpCookieStore(const CHttpCookieStore& other);
    CHttpCookieStore& operator=(const CHttpCookieStore&) = delete;
    ~CHttpCookieStore() override = default;

    // A cookie whose expiry has passed removes the cookie it matches instead of being stored.
    void AddCookie(const kestrel::iHttpCookie* cookie, bool) override;
    // The cookies for a request of the URL: the host domain-matches, the request path path-matches
    // and a secure cookie only for "https". cookies is emptied first.
    void GetCookiesForUrl(const char16_t* url, int, kestrel::Array<kestrel::Ptr<kestrel::iHttpCookie>>& cookies) override;
    // The same for a host and a path (none: every path); secure cookies only with includeSecure.
    void GetCookiesForHost(const char16_t* host, const char16_t* path, int, bool includeSecure,
                           kestrel::Array<kestrel::Ptr<kestrel::iHttpCookie>>& cookies) override;
    // Removes the cookies of the name and of the domain (null: any), whose path is the path, or,
    // with below, the path or one under it.
    void DeleteCookies(const char16_t* name, const char16_t* domain, const char16_t* path, bool below) override;
    void ClearCookies() override;
    std::uint32_t GetCount();

private:
    void dropExpired(std::int64_t now);
    void collect(const kestrel::NarrowString& host, const kestrel::NarrowString* path, bool secure,
                 kestrel::Array<kestrel::Ptr<kestrel::iHttpCookie>>& cookies);

    std::mutex m_lock;
    kestrel::Array<kestrel::Ptr<CHttpCookie>> m_cookies;
};
