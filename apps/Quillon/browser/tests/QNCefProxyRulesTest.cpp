// Tests of the forwarding rules: which page requests go out through the designer's client, the
// server roots they are compared by, the request headers once each and the masked trace values.
#include "browser/model/CefProxyRules.h"

#include <gtest/gtest.h>

#include "kestrelCoreTestSupport/TestSupport.h"

namespace {

using kestrel::test::narrow;

TEST(ProxyRules, RootsFillTheDefaultPortAndFoldSchemeAndHost) {
    struct Case {
        const char16_t* url;
        const char* root;
    };
    const Case cases[] = {
        {u"https://Server:8443/Jobs/12/a.htm", "https://server:8443"},
        {u"HTTPS://server/jobs/1", "https://server:443"},            // the default port named
        {u"http://server/x", "http://server:80"},
        {u"http://user:pw@server:81/x?y#z", "http://server:81"},     // the user part is no host
        {u"http://[::1]:9000/a", "http://[::1]:9000"},
        {u"ftp://server/x", "ftp://server"},                         // other schemes get no port
        {u"server/x", ""},                                           // no scheme
        {u"https:///x", ""},                                         // no host
    };
    for (const Case& c : cases) {
        EXPECT_EQ(narrow(QNCefProxyRules::GetServerRootFromURL(c.url).c_str()), c.root) << narrow(c.url);
    }
}

TEST(ProxyRules, OnlyTheServersPagesOfTheKnownPathsAreForwarded) {
    std::vector<kestrel::WideString> roots;
    roots.emplace_back(u"https://other:1");
    roots.emplace_back(u"https://server:8443");
    struct Case {
        const char16_t* url;
        bool forwarded;
    };
    const Case cases[] = {
        {u"https://Server:8443/Jobs/12/a.htm", true},                      // scheme, host, path folded
        {u"https://server:8443/x/jobs/1", false},                          // "/jobs/" must start the path
        {u"https://server:8443/x/chkpoint_data/1", true},
        {u"https://server:8443/veltrane-bin/Cache.fcgi?id=2", true},
        {u"https://server:8443/appcatalog_dexclient/css/AppCatalog.css", true},
        {u"https://server:8443/bin/lang/javascript/qnweb.js", true},
        {u"https://server:8443/bin/lang/javascript/qnweb.10_1_0_2208.js", true},
        {u"https://server:8443/bin/lang/javascript/qnweb.10_1_0.js", false},
        {u"https://server:8443/bin/lang/javascript/qnweb.min.js", false},
        {u"https://server:8443/other/qnweb.10_1_0_2208.js", false},         // not below the script folder
        {u"https://server:8443/index.htm", false},
        {u"https://elsewhere:8443/jobs/1", false},                         // another host
        {u"ftp://server:8443/jobs/1", false},
        {u"https://server/jobs/1", false},                                 // port 443 is not 8443
        {u"https://server:84/jobs/1", false},                              // nor a prefix of it
        {u"http://server:8443/jobs/1", false},                             // another scheme
        {u"https://server:8443?/jobs/", false},                            // the query is no path
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QNCefProxyRules::ShouldHandleRequest(c.url, roots, false), c.forwarded) << narrow(c.url);
    }
    EXPECT_FALSE(QNCefProxyRules::ShouldHandleRequest(u"https://server:8443/jobs/1", roots, true))
        << "the first server in process";
    EXPECT_FALSE(QNCefProxyRules::ShouldHandleRequest(u"https://server:8443/jobs/1", std::vector<kestrel::WideString>(), false)) << "no servers";
}

TEST(ProxyRules, HeadersAreSentOnceEachInTheOrderOfTheirNames) {
    QNCefProxyRules::HeaderList headers = {{"Accept", "*/*"},
                                           {"Accept-Language", "en"},
                                           {"User-Agent", "engine"},
                                           {"Accept", "*/*"},
                                           {"Accept-Language", "de"}};
    QNCefProxyRules::KeepUniqueHeaders(headers);
    const QNCefProxyRules::HeaderList expected = {
        {"Accept", "*/*"}, {"Accept-Language", "en"}, {"Accept-Language", "de"}, {"User-Agent", "engine"}};
    EXPECT_EQ(headers, expected);
}

TEST(ProxyRules, TracesMaskCookiesAndTheSession) {
    EXPECT_EQ(QNCefProxyRules::TraceHeaderValue("cookie", "a=b"), "****");
    EXPECT_EQ(QNCefProxyRules::TraceHeaderValue("Set-Cookie", "a=b"), "****");
    EXPECT_EQ(QNCefProxyRules::TraceHeaderValue("X-KESTREL-SESSION", "s"), "****");
    EXPECT_EQ(QNCefProxyRules::TraceHeaderValue("Accept", "*/*"), "*/*");
}

}  // namespace
