// HTTP cookies and their store, matched to requests by the rules of RFC 6265.
#include "zqcore/HttpCookieStore.h"
#include "Utf8Text.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "kestrel/BlockConstruction.h"
#include "kestrel/Constants.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Unicode.h"
#include "zqcore/Clock.h"

// Keeps cookies in memory and picks out the ones that go with a request. AddCookie stores a
// normalized copy, replacing a cookie with the same name, domain and path; both lookups end in
// collect, which filters by expiry, secure flag, domain and path and then sorts. Set lowercases
// the domain and strips its leading dots, so the matching helpers and DeleteCookies can compare
// plain bytes. Adding, looking up, deleting and counting hold m_lock while they use the array, and
// dropExpired relies on its caller to hold it.
KESTREL_DEFINE_CLASS(CHttpCookie, "Veltrane.zqcore.HttpCookie", kestrel::iHttpCookie)
KESTREL_DEFINE_CLASS(CHttpCookieStore, VLT_HttpCookieStoreClassTag, kestrel::iHttpCookieStore)

namespace {

using zqcore::detail::utf8;

// Folds ASCII letters only, whatever the locale, so the bytes of a multi-byte UTF-8 character pass
// through unchanged.
std::string lower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

// An expiry of -1 marks a cookie that does not expire. Otherwise the moment of expiry already
// counts as expired: with an expiry of 100, the cookie is live at 99 and gone at 100.
bool expired(const kestrel::iHttpCookie& cookie, std::int64_t now) {
    return cookie.GetExpiryTime() != -1 && cookie.GetExpiryTime() <= now;
}

// RFC 6265 5.1.3: the host is the domain, or ends with a dot and the domain.
bool domainMatches(const std::string& host, const std::string& domain) {
    if (host == domain) {
        return true;
    }
    return !domain.empty() && host.size() > domain.size() &&
           host.compare(host.size() - domain.size(), domain.size(), domain) == 0 &&
           host[host.size() - domain.size() - 1] == '.';
}

// RFC 6265 5.1.4.
bool pathMatches(const std::string& requestPath, const std::string& cookiePath) {
    if (requestPath == cookiePath) {
        return true;
    }
    if (requestPath.compare(0, cookiePath.size(), cookiePath) != 0) {
        return false;
    }
    // Here the request path is strictly longer than the cookie path, so the index is in range. The
    // prefix must stop at a segment border: "/docs" fits "/docs/a" but not "/docsets", while
    // "/docs/" fits by its own final slash.
    return (!cookiePath.empty() && cookiePath.back() == '/') || requestPath[cookiePath.size()] == '/';
}

struct Request {
    bool secure = false;
    std::string host;
    std::string path = "/";
};

// scheme://[user@]host[:port][/path][?query][#fragment]
Request parseUrl(const std::string& url) {
    Request request;
    std::string::size_type start = 0;
    const std::string::size_type scheme = url.find("://");
    if (scheme != std::string::npos) {
        request.secure = lower(url.substr(0, scheme)) == "https";
        start = scheme + 3;
    }
    const std::string::size_type hostEnd = url.find_first_of("/?#", start);
    std::string authority = url.substr(start, hostEnd == std::string::npos ? std::string::npos : hostEnd - start);
    const std::string::size_type at = authority.rfind('@');
    if (at != std::string::npos) {
        authority.erase(0, at + 1);
    }
    const std::string::size_type bracket = authority.rfind(']');
    const std::string::size_type colon = authority.rfind(':');
    // A colon inside the brackets of an IPv6 address is not a port separator: "[::1]:80" loses
    // ":80", while "[::1]" stays whole because its last colon comes before the bracket.
    if (colon != std::string::npos && (bracket == std::string::npos || colon > bracket)) {
        authority.erase(colon);
    }
    request.host = lower(authority);
    if (hostEnd != std::string::npos && url[hostEnd] == '/') {
        const std::string::size_type pathEnd = url.find_first_of("?#", hostEnd);
        request.path = url.substr(hostEnd, pathEnd == std::string::npos ? std::string::npos : pathEnd - hostEnd);
    }
    return request;
}

}  // namespace

// ---- CHttpCookie

void CHttpCookie::Set(const char16_t* name, const char16_t* value, const char16_t* domain, const char16_t* path,
                      std::int64_t expiry, bool httpOnly, bool secure) {
    kestrel::guarded(u"CHttpCookie", u"Set", [&] {
        // The domain gets its stored form here: "..Example.com" becomes "example.com".
        // DeleteCookies repeats the same steps on its argument, so the two must change together.
        std::string host = lower(utf8(domain));
        while (!host.empty() && host[0] == '.') {
            host.erase(0, 1);
        }
        std::string where = utf8(path);
        if (where.empty() || where[0] != '/') {
            where = "/";
        }
        m_name = utf8(name).c_str();
        m_value = utf8(value).c_str();
        m_domain = host.c_str();
        m_path = where.c_str();
        // Everything below -1 becomes -1, the one value that expired reads as having no expiry.
        m_expiry = expiry < -1 ? -1 : expiry;
        m_httpOnly = httpOnly;
        m_secure = secure;
    });
}

// Set leaves both times alone, so AddCookie calls this afterwards to carry over the creation time
// of a replaced cookie.
void CHttpCookie::SetTimes(std::int64_t creation, std::int64_t lastAccess) {
    m_creation = creation;
    m_lastAccess = lastAccess;
}

void CHttpCookie::CopyFrom(const CHttpCookie& other) {
    m_name = other.m_name;
    m_value = other.m_value;
    m_domain = other.m_domain;
    m_path = other.m_path;
    m_expiry = other.m_expiry;
    m_creation = other.m_creation;
    m_lastAccess = other.m_lastAccess;
    m_httpOnly = other.m_httpOnly;
    m_secure = other.m_secure;
}

// ---- CHttpCookieStore

CHttpCookieStore::CHttpCookieStore(const CHttpCookieStore& other)
    : kestrel::CountedObject(other), kestrel::iHttpCookieStore(other) {
    // Locking changes the mutex, so the const source has to be cast. Its lock is held over the
    // whole copy, so that the array cannot change midway.
    CHttpCookieStore& source = const_cast<CHttpCookieStore&>(other);
    const std::lock_guard<std::mutex> guard(source.m_lock);
    for (std::uint32_t i = 0; i < source.m_cookies.getSize(); ++i) {
        // Each cookie is duplicated rather than shared, because collect writes access times into
        // the cookies of its own store.
        kestrel::Ptr<CHttpCookie> copy(CHttpCookie::newInstance());
        copy->CopyFrom(*source.m_cookies[i]);
        m_cookies.add(copy);
    }
}

void CHttpCookieStore::dropExpired(std::int64_t now) {
    // Going from the end down means a removal shifts only entries already visited. The test before
    // the decrement also ends the loop properly at zero and for an empty array, despite the
    // unsigned index.
    for (std::uint32_t i = m_cookies.getSize(); i-- > 0;) {
        if (expired(*m_cookies[i], now)) {
            m_cookies.remove(i);
        }
    }
}

// The unnamed flag has no effect. The copy is built before the lock is taken, so calls into a
// foreign cookie object run outside it.
void CHttpCookieStore::AddCookie(const kestrel::iHttpCookie* cookie, bool) {
    kestrel::guarded(u"CHttpCookieStore", u"AddCookie", [&] {
        if (cookie == nullptr) {
            kestrel::throwNullDereference();
        }
        const std::int64_t now = zqClock::now();
        kestrel::Ptr<CHttpCookie> copy(CHttpCookie::newInstance());
        // The texts of a cookie from elsewhere are taken as they are (UTF-8).
        kestrel::WideString name;
        kestrel::WideString value;
        kestrel::WideString domain;
        kestrel::WideString path;
        kestrel::util::ConvertUTF8toString(name, cookie->GetName(), -1, false, false);
        kestrel::util::ConvertUTF8toString(value, cookie->GetValue(), -1, false, false);
        kestrel::util::ConvertUTF8toString(domain, cookie->GetDomain(), -1, false, false);
        kestrel::util::ConvertUTF8toString(path, cookie->GetPath(), -1, false, false);
        // HttpOnly is read from CHttpCookie only; a cookie of another implementation is stored
        // with the flag off.
        const auto* own = dynamic_cast<const CHttpCookie*>(cookie);
        copy->Set(name.c_str(), value.c_str(), domain.c_str(), path.c_str(), cookie->GetExpiryTime(),
                  own != nullptr && own->IsHttpOnly(), cookie->IsSecure());
        const std::lock_guard<std::mutex> guard(m_lock);
        std::int64_t created = now;
        for (std::uint32_t i = 0; i < m_cookies.getSize(); ++i) {
            const CHttpCookie& old = *m_cookies[i];
            if (std::strcmp(old.GetName(), copy->GetName()) == 0 &&
                std::strcmp(old.GetDomain(), copy->GetDomain()) == 0 &&
                std::strcmp(old.GetPath(), copy->GetPath()) == 0) {
                // The replacement inherits the creation time, which keeps its place among cookies
                // with equally long paths in collect's order. One match is enough, since every add
                // first removes its duplicate.
                created = old.GetCreationTime();
                m_cookies.remove(i);
                break;
            }
        }
        dropExpired(now);
        // This test follows the removal above on purpose: adding an already expired cookie deletes
        // the stored one of the same identity and puts nothing in its place.
        if (expired(*copy, now)) {
            return;
        }
        copy->SetTimes(created, now);
        m_cookies.add(copy);
    });
}

// A null path turns path matching off, which differs from "/". Earlier contents of the result
// array are discarded, and expired cookies are passed over but left in the store.
void CHttpCookieStore::collect(const kestrel::NarrowString& host, const kestrel::NarrowString* path, bool secure,
                               kestrel::Array<kestrel::Ptr<kestrel::iHttpCookie>>& cookies) {
    cookies.resize(0);
    const std::int64_t now = zqClock::now();
    const std::string hostText = lower(host.c_str() != nullptr ? host.c_str() : "");
    const std::string pathText = path == nullptr || path->c_str() == nullptr ? "/" : path->c_str();
    const std::lock_guard<std::mutex> guard(m_lock);
    std::vector<CHttpCookie*> found;
    for (std::uint32_t i = 0; i < m_cookies.getSize(); ++i) {
        CHttpCookie& cookie = *m_cookies[i];
        if (expired(cookie, now) || (cookie.IsSecure() && !secure) || !domainMatches(hostText, cookie.GetDomain()) ||
            (path != nullptr && !pathMatches(pathText, cookie.GetPath()))) {
            continue;
        }
        found.push_back(&cookie);
    }
    // Longer paths come first, then older cookies: "/docs" (5) precedes "/" (1). The stable sort
    // leaves full ties in store order.
    std::stable_sort(found.begin(), found.end(), [](const CHttpCookie* a, const CHttpCookie* b) {
        const std::size_t la = std::strlen(a->GetPath());
        const std::size_t lb = std::strlen(b->GetPath());
        return la != lb ? la > lb : a->GetCreationTime() < b->GetCreationTime();
    });
    for (CHttpCookie* cookie : found) {
        // The result refers to the store's own cookie objects, so this access time is visible in
        // the store as well.
        cookie->SetTimes(cookie->GetCreationTime(), now);
        cookies.add(kestrel::Ptr<kestrel::iHttpCookie>(cookie));
    }
}

void CHttpCookieStore::GetCookiesForUrl(const char16_t* url, int,
                                        kestrel::Array<kestrel::Ptr<kestrel::iHttpCookie>>& cookies) {
    kestrel::guarded(u"CHttpCookieStore", u"GetCookiesForUrl", [&] {
        const Request request = parseUrl(utf8(url));
        const kestrel::NarrowString path(request.path.c_str());
        collect(kestrel::NarrowString(request.host.c_str()), &path, request.secure, cookies);
    });
}

void CHttpCookieStore::GetCookiesForHost(const char16_t* host, const char16_t* path, int, bool includeSecure,
                                         kestrel::Array<kestrel::Ptr<kestrel::iHttpCookie>>& cookies) {
    kestrel::guarded(u"CHttpCookieStore", u"GetCookiesForHost", [&] {
        const kestrel::NarrowString hostText(utf8(host).c_str());
        // Null has to be told apart before conversion, because collect takes a null pointer as a
        // request for cookies of every path.
        if (path == nullptr) {
            collect(hostText, nullptr, includeSecure, cookies);
            return;
        }
        const kestrel::NarrowString pathText(utf8(path).c_str());
        collect(hostText, &pathText, includeSecure, cookies);
    });
}

void CHttpCookieStore::DeleteCookies(const char16_t* name, const char16_t* domain, const char16_t* path, bool below) {
    kestrel::guarded(u"CHttpCookieStore", u"DeleteCookies", [&] {
        const std::string nameText = utf8(name);
        std::string domainText = lower(utf8(domain));
        while (!domainText.empty() && domainText[0] == '.') {
            domainText.erase(0, 1);
        }
        const std::string pathText = path == nullptr ? "/" : utf8(path);
        const std::lock_guard<std::mutex> guard(m_lock);
        for (std::uint32_t i = m_cookies.getSize(); i-- > 0;) {
            const CHttpCookie& cookie = *m_cookies[i];
            const bool nameFits = name == nullptr || nameText == cookie.GetName();
            const bool domainFits = domain == nullptr || domainText == cookie.GetDomain();
            // The cookie's path plays the request's part here, so with below set "/a" removes "/a"
            // and "/a/b" but not "/ab". Otherwise only the exact path fits.
            const bool pathFits = below ? pathMatches(cookie.GetPath(), pathText) : pathText == cookie.GetPath();
            if (nameFits && domainFits && pathFits) {
                m_cookies.remove(i);
            }
        }
    });
}

void CHttpCookieStore::ClearCookies() {
    const std::lock_guard<std::mutex> guard(m_lock);
    m_cookies.deallocate();
}

// Includes cookies that have expired since the last AddCookie, the only call that sweeps them out.
std::uint32_t CHttpCookieStore::GetCount() {
    const std::lock_guard<std::mutex> guard(m_lock);
    return m_cookies.getSize();
}
