// Tests of one forwarded page request against the stand-in: the designer's client with the
// session and the page's headers once each, the body rewritten, statuses, redirects and an absent
// server handed on.
#include "browser/model/CefProxyExchange.h"

#include <gtest/gtest.h>

#include <string>

#include "browser/model/CefByteReplacement.h"
#include "StandIn/StandIn.h"
#include "kestrelCore/Exception.h"
#include "kestrelCoreTestSupport/TestSupport.h"

namespace {

using kestrel::test::narrow;

const std::u16string kRules = kestrel::test::widen(QUILLON_BROWSER_TEST_DATA "/byterep");

standin::Scenario pages() {
    standin::Scenario scenario;
    scenario.webPages["/jobs/12/a.htm"] = {200, "text/html; charset=utf-8",
                                           "<style>td.grey {\n  background: grey;\n}</style><p>job 12</p>", {}};
    scenario.webPages["/jobs/12/moved"] = {302, "text/html", "", {{"Location", "/jobs/12/a.htm"}}};
    scenario.webPages["/jobs/12/gone.htm"] = {404, "text/plain", "no such page", {}};
    return scenario;
}

std::string bodyText(const CQNProxyResponse& response) {
    std::string text;
    for (std::uint32_t i = 0; i < response.body.getSize(); ++i) {
        text += response.body[i];
    }
    return text;
}

class ProxyExchange : public ::testing::Test {
protected:
    void SetUp() override { CQNCefByteReplacement::SetRuleFolder(kRules.c_str()); }
    void TearDown() override { CQNCefByteReplacement::SetRuleFolder(nullptr); }
};

TEST_F(ProxyExchange, APageComesRewrittenThroughTheDesignersClientWithTheSession) {
    standin::StandIn server(pages());
    QNCefProxyRules::HeaderList headers = {
        {"Accept", "text/html"}, {"Accept", "text/html"}, {"Accept-Language", "en"}, {"Accept-Language", "de"},
        {"X-Kestrel-Session", "forged"}};
    CQNProxyResponse response;
    CQNCefProxyExchange::Run(kestrel::WideString(server.wideUrl("/jobs/12/a.htm").c_str()), "GET", headers, "S1", 5000,
                             response);
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.statusText, "OK");
    EXPECT_EQ(response.mimeType, "text/html");
    EXPECT_EQ(bodyText(response), "<style>td.grey { background: white; }</style><p>job 12</p>");
    EXPECT_EQ(response.replacements, 1u);
    EXPECT_TRUE(response.redirectUrl.isEmpty());

    const std::vector<standin::HttpRequest> log = server.requests();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].header("X-Kestrel-Session"), "S1") << "the connection's session, not the page's";
    EXPECT_EQ(log[0].headerCount("X-Kestrel-Session"), 1u);
    EXPECT_EQ(log[0].headerCount("Accept"), 1u);
    EXPECT_EQ(log[0].headerCount("Accept-Language"), 2u);
}

TEST_F(ProxyExchange, TracesTellTheDecisionsAndHeadersWithTheSessionMasked) {
    standin::StandIn server(pages());
    kestrel::Exception::setDebugTarget(QNCefProxyRules::kDebugTarget, true);
    kestrel::Exception::setDebugTarget(QNCefProxyRules::kHeadersDebugTarget, true);
    kestrel::test::clearErrorLog();
    const kestrel::WideString url(server.wideUrl("/jobs/12/a.htm").c_str());
    EXPECT_TRUE(QNCefProxyRules::ShouldHandleRequest(url.c_str(), {QNCefProxyRules::GetServerRootFromURL(url.c_str())}, false));
    CQNProxyResponse response;
    CQNCefProxyExchange::Run(url, "GET", {{"Cookie", "a=secret"}}, "S1", 5000, response);
    kestrel::Exception::setDebugTarget(QNCefProxyRules::kDebugTarget, false);
    kestrel::Exception::setDebugTarget(QNCefProxyRules::kHeadersDebugTarget, false);

    std::string log;
    for (const std::string& line : kestrel::test::errorLogLines()) {
        log += line + "\n";
    }
    for (const char* expected : {"ShouldHandleRequest: returning true for ", "status = 200",
                                 "setting mime-type to text/html from Content-Type = text/html; charset=utf-8",
                                 "Original header [0]: ['Cookie','****']", "['X-Kestrel-Session','****']",
                                 "REPLACING BYTES within ", "request is complete!"}) {
        EXPECT_NE(log.find(expected), std::string::npos) << expected << "\n" << log;
    }
    EXPECT_EQ(log.find("secret"), std::string::npos) << log;
    EXPECT_EQ(log.find("S1'"), std::string::npos) << log;
}

TEST_F(ProxyExchange, RedirectsAndErrorStatusesAreHandedOnAsTheyCame) {
    standin::StandIn server(pages());
    CQNProxyResponse moved;
    CQNCefProxyExchange::Run(kestrel::WideString(server.wideUrl("/jobs/12/moved").c_str()), "GET", {}, "S1", 5000, moved);
    EXPECT_EQ(moved.status, 302);
    EXPECT_EQ(narrow(moved.redirectUrl.c_str()), "/jobs/12/a.htm") << "the engine follows it, not the client";
    EXPECT_EQ(server.requests().size(), 1u);

    CQNProxyResponse gone;
    CQNCefProxyExchange::Run(kestrel::WideString(server.wideUrl("/jobs/12/gone.htm").c_str()), "get", {}, "", 5000, gone);
    EXPECT_EQ(gone.status, 404);
    EXPECT_EQ(gone.mimeType, "text/plain");
    EXPECT_EQ(bodyText(gone), "no such page");
    EXPECT_EQ(server.requests().back().headerCount("X-Kestrel-Session"), 0u) << "no session, no header";
}

TEST_F(ProxyExchange, AnAbsentServerOrABodyMethodFailsAtOnce) {
    std::u16string url;
    {
        standin::StandIn server(pages());
        url = server.wideUrl("/jobs/12/a.htm");
    }
    CQNProxyResponse response;
    EXPECT_NE(kestrel::test::raised([&] {
                  CQNCefProxyExchange::Run(kestrel::WideString(url.c_str()), "GET", {}, "S1", 2000, response);
              }).find("Unable to forward the request to"),
              std::string::npos);
    EXPECT_NE(kestrel::test::raised([&] {
                  CQNCefProxyExchange::Run(kestrel::WideString(url.c_str()), "POST", {}, "S1", 2000, response);
              }).find("Unable to forward the request to"),
              std::string::npos)
        << "a POST is never sent without its body";
}

}  // namespace
