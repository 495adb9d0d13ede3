// Tests of the HTML windows' links: the grammar, the kinds, openable addresses and the address
// that carries the session to the connected server only.
#include "browser/model/HtmlWndLinks.h"

#include <gtest/gtest.h>

#include "kestrelCoreTestSupport/TestSupport.h"

namespace {

using kestrel::test::narrow;

// The text before the first "::" is the kind and all the rest is the value, so
// "linkmessage::hi::there" gives "hi::there". An empty value still makes a link, while a text
// without "::" is none. ClassifyLinkKind maps an empty kind to Empty but raises for an unknown
// one.
TEST(HtmlWndLinks, TheGrammarSplitsAtTheFirstDoubleColonAndNamesTheKind) {
    kestrel::WideString kind;
    kestrel::WideString value;
    EXPECT_FALSE(HtmlWndLinks::SplitLink(u"no link here", kind, value));
    ASSERT_TRUE(HtmlWndLinks::SplitLink(u"LinkURL::", kind, value));
    EXPECT_EQ(narrow(kind.c_str()), "LinkURL");
    EXPECT_TRUE(value.isEmpty());
    ASSERT_TRUE(HtmlWndLinks::SplitLink(u"linkmessage::hi::there", kind, value));
    EXPECT_EQ(narrow(value.c_str()), "hi::there");
    EXPECT_EQ(HtmlWndLinks::ClassifyLinkKind(kind.c_str()), HtmlWndLinks::LinkKind::Message) << "A-Z folded";
    EXPECT_EQ(HtmlWndLinks::ClassifyLinkKind(u"LINKURLEXT"), HtmlWndLinks::LinkKind::UrlExt);
    EXPECT_EQ(HtmlWndLinks::ClassifyLinkKind(u"LinkAction"), HtmlWndLinks::LinkKind::Action);
    EXPECT_EQ(HtmlWndLinks::ClassifyLinkKind(u""), HtmlWndLinks::LinkKind::Empty);
    EXPECT_NE(kestrel::test::raised([] { HtmlWndLinks::ClassifyLinkKind(u"Foo"); }).find("CBaseHtmlWnd::ProcessLink::Foo"),
              std::string::npos);
}

TEST(HtmlWndLinks, OnlyWebAddressesOpen) {
    EXPECT_TRUE(HtmlWndLinks::IsOpenableAddress(u"https://example.org/a"));
    EXPECT_TRUE(HtmlWndLinks::IsOpenableAddress(u"HTTP://example.org"));
    EXPECT_FALSE(HtmlWndLinks::IsOpenableAddress(u"file:///etc/passwd"));
    EXPECT_FALSE(HtmlWndLinks::IsOpenableAddress(u"javascript:alert(1)"));
    EXPECT_FALSE(HtmlWndLinks::IsOpenableAddress(u""));
}

TEST(HtmlWndLinks, TheSessionGoesOnlyToAConnectedServer) {
    std::vector<kestrel::WideString> roots;
    roots.emplace_back(u"https://srv.example:9943");
    kestrel::WideString result;
    HtmlWndLinks::ConvertURLwithSessionID(u"https://srv.example:9943/p?q=1", u"a b", roots, result);
    // The session and the whole target are percent-encoded into the query of the server's recookie
    // address. That keeps the target's own "?" and "=" from being read as parts of the outer
    // query, and turns the session "a b" into a%20b.
    EXPECT_EQ(narrow(result.c_str()),
              "https://srv.example:9943/veltrane/recookie?$session=a%20b&redir=https%3A%2F%2Fsrv.example%3A9943%2Fp%3Fq%3D1");
    // Each of these differs from the root in host, port or scheme, or holds a control character,
    // and so must come back without the session.
    for (const char16_t* other : {u"https://evil.example:9943/p", u"https://srv.example/p", u"http://srv.example:9943/p",
                                  u"ftp://srv.example:9943/p", u"https://srv.example:9943/p\nq", u"https://srv.example:9943/\x7F"}) {
        HtmlWndLinks::ConvertURLwithSessionID(other, u"a b", roots, result);
        EXPECT_EQ(narrow(result.c_str()), narrow(other)) << "unchanged";
    }
    HtmlWndLinks::ConvertURLwithSessionID(u"https://srv.example:9943/p", u"a\tb", roots, result);
    EXPECT_EQ(narrow(result.c_str()), "https://srv.example:9943/p") << "a session that cannot be in an address";
    HtmlWndLinks::ConvertURLwithSessionID(u"https://srv.example:9943/p", u"", roots, result);
    EXPECT_EQ(narrow(result.c_str()), "https://srv.example:9943/p") << "no session";

    kestrel::WideString host;
    EXPECT_TRUE(HtmlWndLinks::ExtractTargetUrlHost(u"https://h:1/x", host));
    EXPECT_EQ(narrow(host.c_str()), "h:1");
    // The host is given for http as well, though the result is true for https alone. host still
    // holds "h" when the mailto address is tried next, so the last check shows that it is cleared.
    EXPECT_FALSE(HtmlWndLinks::ExtractTargetUrlHost(u"http://h/x", host));
    EXPECT_EQ(narrow(host.c_str()), "h");
    EXPECT_FALSE(HtmlWndLinks::ExtractTargetUrlHost(u"mailto:a@b", host));
    EXPECT_TRUE(host.isEmpty());
}

}  // namespace
