// Tests of CHttpCookieStore: domain and path matching, secure cookies, replacement and expiry,
// the order of answers, deletion, and threads sharing one store.
#include "zqcore/HttpCookieStore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "kestrel/Ptr.h"
#include "zqcore/Clock.h"

namespace {

using kestrel::Ptr;

// Every test but the last drives a fresh store through add and forUrl and compares names joined
// into one string, so one comparison covers both which cookies match and in what order. Time comes
// from g_now, which the fixture installs as the clock's source, so a test moves time by assigning
// to it. The last test uses no fixture: its threads check only answer sizes and the final count.
std::time_t g_now = 1000;
std::time_t now() { return g_now; }

class HttpCookieStore : public ::testing::Test {
protected:
    // setSource answers the source it replaces, and the destructor puts that back so that later
    // tests do not run on g_now. The reset to 1000 matters because g_now is global and a test may
    // have left it at 3000.
    HttpCookieStore() : m_previous(zqClock::setSource(now)) { g_now = 1000; }
    ~HttpCookieStore() override { zqClock::setSource(m_previous); }

    // An expiry of -1 means that the cookie has no expiry time. It is not read as a moment before
    // now, unlike 0, which counts as already past.
    void add(const char16_t* name, const char16_t* domain, const char16_t* path, std::int64_t expiry = -1,
             bool secure = false, const char16_t* value = u"v") {
        const Ptr<CHttpCookie> cookie(CHttpCookie::newInstance());
        cookie->Set(name, value, domain, path, expiry, false, secure);
        m_store->AddCookie(cookie.get(), false);
    }
    // Names of the answer, joined by commas.
    static std::string names(const kestrel::Array<Ptr<kestrel::iHttpCookie>>& cookies) {
        std::string joined;
        for (std::uint32_t i = 0; i < cookies.getSize(); ++i) {
            joined += (i > 0 ? "," : "") + std::string(cookies[i]->GetName());
        }
        return joined;
    }
    std::string forUrl(const char16_t* url) {
        kestrel::Array<Ptr<kestrel::iHttpCookie>> cookies;
        m_store->GetCookiesForUrl(url, 0, cookies);
        return names(cookies);
    }

    zqClock::Source m_previous;
    Ptr<CHttpCookieStore> m_store{CHttpCookieStore::newInstance()};
};

TEST_F(HttpCookieStore, RequestsGetTheCookiesWhoseDomainAndPathMatch) {
    add(u"root", u".Example.COM", u"/");
    add(u"docs", u"example.com", u"/docs");
    add(u"slash", u"example.com", u"/docs/");
    add(u"sub", u"www.example.com", u"/");
    add(u"secure", u"example.com", u"/", -1, true);
    // For /docs/a the query and fragment are cut off first, so the slash in x=/y plays no part.
    // The paths /docs/, /docs and / then match, the longest first, and cookies with equally long
    // paths keep the order in which they were added: root before sub.
    const struct {
        const char16_t* url;
        const char* names;
    } cases[] = {
        {u"http://example.com/", "root"},
        {u"http://EXAMPLE.com:8080/docs", "docs,root"},                 // longer paths first
        {u"http://www.example.com/docs/a?x=/y#f", "slash,docs,root,sub"},
        {u"http://user@www.example.com/docsx", "root,sub"},              // /docs does not match /docsx
        {u"https://example.com/", "root,secure"},
        {u"http://badexample.com/", ""},                                 // a domain matches at a dot only
        {u"http://com/", ""},
        {u"example.com", "root"},                                        // no scheme: not secure, path "/"
    };
    for (const auto& each : cases) {
        EXPECT_EQ(forUrl(each.url), each.names) << std::string(each.url, each.url + std::char_traits<char16_t>::length(each.url));
    }
    kestrel::Array<Ptr<kestrel::iHttpCookie>> cookies;
    // A null path selects cookies of every path, and the true admits secure ones, so all five come
    // back.
    m_store->GetCookiesForHost(u"www.example.com", nullptr, 0, true, cookies);
    EXPECT_EQ(names(cookies), "slash,docs,root,sub,secure");
}

TEST_F(HttpCookieStore, ACookieReplacesItsTwinAndExpiredOnesGo) {
    add(u"a", u"h", u"/", -1, false, u"first");
    g_now = 2000;
    add(u"a", u"h", u"/", 3000, false, u"second");
    // Another path makes this a second cookie, not a twin of the first, and the query for / does
    // not answer it.
    add(u"a", u"h", u"/other");
    kestrel::Array<Ptr<kestrel::iHttpCookie>> cookies;
    m_store->GetCookiesForUrl(u"http://h/", 0, cookies);
    ASSERT_EQ(cookies.getSize(), 1u);
    EXPECT_STREQ(cookies[0]->GetValue(), "second");
    EXPECT_EQ(cookies[0]->GetCreationTime(), 1000);  // kept from the twin it replaced
    EXPECT_EQ(cookies[0]->GetExpiryTime(), 3000);
    EXPECT_EQ(cookies[0]->GetLastAccessTime(), 2000);
    // The expiry second itself counts as expired: at 3000 a cookie with expiry 3000 is no longer
    // answered.
    g_now = 3000;
    EXPECT_EQ(forUrl(u"http://h/"), "");
    // A cookie that is already expired removes its twin and is not kept.
    add(u"a", u"h", u"/other", 0);
    EXPECT_EQ(m_store->GetCount(), 0u);
}

TEST_F(HttpCookieStore, DeletionSelectsByNameDomainAndPath) {
    add(u"a", u"h", u"/");
    add(u"a", u"h", u"/sub");
    add(u"b", u"h", u"/");
    add(u"a", u"other", u"/");
    // With false only the exact path / is deleted, so the cookie at /sub stays and four become
    // three.
    m_store->DeleteCookies(u"a", u"h", u"/", false);
    EXPECT_EQ(m_store->GetCount(), 3u);
    // A null domain stands for any domain, and true extends the deletion to paths below /. This
    // takes a at h/sub and a at other, leaving b.
    m_store->DeleteCookies(u"a", nullptr, u"/", true);
    EXPECT_EQ(m_store->GetCount(), 1u);
    EXPECT_EQ(forUrl(u"http://h/"), "b");
    m_store->ClearCookies();
    EXPECT_EQ(m_store->GetCount(), 0u);
}

// Threads add, query and delete on one store at once.
TEST(HttpCookieStoreThreads, ThreadsShareOneStore) {
    const Ptr<CHttpCookieStore> store(CHttpCookieStore::newInstance());
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // t is captured by value because the loop changes it while the threads run. The rest is
        // captured by reference, which holds because the threads are joined before those locals
        // go.
        threads.emplace_back([&, t] {
            // A host for each thread, host0 to host3, makes the expected answer exactly one cookie
            // whatever the other threads do.
            const std::u16string host = u"host" + std::u16string(1, static_cast<char16_t>(u'0' + t));
            for (int round = 0; round < 200; ++round) {
                const Ptr<CHttpCookie> cookie(CHttpCookie::newInstance());
                cookie->Set(u"n", u"v", host.c_str(), u"/", -1, false, false);
                store->AddCookie(cookie.get(), false);
                kestrel::Array<Ptr<kestrel::iHttpCookie>> cookies;
                store->GetCookiesForHost(host.c_str(), u"/", 0, false, cookies);
                if (cookies.getSize() != 1) {
                    ++wrong;
                }
                store->DeleteCookies(u"n", host.c_str(), u"/", false);
            }
        });
    }
    // The joins must come before the checks: until then the counter and the store may still
    // change.
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(store->GetCount(), 0u);
}

}  // namespace
