// The help proxy: the server's configuration stored trimmed and by name in any case, templates
// filled, every page but a PDF opened through the start page, and the probe against the stand-in.
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "editors/model/HelpServerProxy.h"
#include "StandIn/StandIn.h"
#include "connection/model/ShellOpenHelper.h"
#include "kestrel/Ptr.h"
#include "kestrel/StringValue.h"
#include "kestrel/iProperty.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "zqbaseclient/PropertyCollection.h"

namespace helpproxytest {

using kestrel::test::narrow;

// Runs a CHelpServerProxy against two recorders: pages and messages land in ProxyPages, targets
// handed to the desktop in ProxyDesktop, both as narrow strings a test can compare. The HelpProxy
// fixture gives the proxy a probe that answers 200 for any address, installs the desktop recorder
// in the CShellOpenHelper singleton and configures a start page, so its tests begin with a usable
// proxy. They add properties through configure, call the proxy, then read a recorder or a stored
// property. The probe test stands apart: it builds its own proxies, which really ask a local
// server.
class ProxyPages : public iHelpPages {
public:
    void ShowPage(const kestrel::WideString& address) override { pages.push_back(narrow(address.c_str())); }
    void ShowMessage(const kestrel::WideString& text) override { messages.push_back(narrow(text.c_str())); }
    std::vector<std::string> pages;
    std::vector<std::string> messages;
};

class ProxyDesktop : public iDesktopServices {
public:
    // False for every target, so the file types registered on the machine running the tests have
    // no say in the outcome.
    bool IsHtmlFileType(const char16_t*) override { return false; }
    int Open(const char16_t* target) override {
        opened.push_back(narrow(target));
        return 33;
    }
    void ShowError(const kestrel::WideString&) override {}
    std::vector<std::string> opened;
};

// The returned Ptr holds the collection, so a caller keeps it in a local for as long as it passes
// on the raw pointer from get().
kestrel::Ptr<kestrel::iPropertyCollection> helpCollection(const std::vector<std::pair<std::u16string, std::u16string>>& rows) {
    kestrel::Ptr<kestrel::iPropertyCollection> collection(CPropertyCollection::newInstance());
    for (const auto& [name, value] : rows) {
        collection->define(name.c_str(), kestrel::StringValue(value.c_str()), 0);
    }
    return collection;
}

class HelpProxy : public testing::Test {
protected:
    HelpProxy() {
        proxy.SetHelpPages(&pages);
        CShellOpenHelper::GetInstance().SetDesktopServices(&desktop);
        // The start page has a query of its own, which the addresses expected below continue with
        // "&content=".
        configure({{u"BaseLocation", u"http://h/help?start=1"}});
    }
    // The helper outlives the fixture, so its pointer to the desktop recorder is withdrawn here,
    // before the members are destroyed.
    ~HelpProxy() override { CShellOpenHelper::GetInstance().SetDesktopServices(nullptr); }

    // The local Ptr ends with this call, so whatever the tests read afterwards is what the proxy
    // kept for itself.
    void configure(const std::vector<std::pair<std::u16string, std::u16string>>& rows) {
        const kestrel::Ptr<kestrel::iPropertyCollection> collection = helpCollection(rows);
        proxy.SetHelpProperties(collection.get());
    }
    std::string property(const char16_t* name) const { return narrow(proxy.GetProperty(name).c_str()); }

    CHelpServerProxy proxy{[](const kestrel::WideString&) { return 200L; }};
    ProxyPages pages;
    ProxyDesktop desktop;
};

TEST_F(HelpProxy, TheConfigurationIsStoredTrimmedByNameInAnyCaseAndAddedTo) {
    // Besides blanks, a tab and a line end, the value is wrapped in a no-break space (U+00A0) and
    // an ideographic space (U+3000), so trimming ASCII alone would not pass. The second value is
    // nothing but blanks.
    configure({{u"baselocation", u" \t http://h/b?x=1\u00a0\u3000\r\n"}, {u"AppsNavigation", u"  "}});
    EXPECT_EQ(property(u"BaseLocation"), "http://h/b?x=1") << "the second collection's name in small letters";
    kestrel::WideString value;
    EXPECT_FALSE(proxy.GetHelpProperty(u"AppsNavigation", value)) << "found but empty";
    configure({{u"ComponentNavigation", u"http://h/c"}});
    EXPECT_EQ(property(u"BaseLocation"), "http://h/b?x=1") << "a later collection keeps what it does not carry";
    EXPECT_TRUE(proxy.IsEnabled());
    // With the stored start page gone the proxy is no longer enabled, even though the fixture's
    // probe would still answer 200.
    proxy.ResetConnections();
    EXPECT_EQ(property(u"BaseLocation"), "");
    EXPECT_FALSE(proxy.IsEnabled());
}

TEST_F(HelpProxy, TemplatesAreFilledAsTheirPlaceholdersSay) {
    // The component and guide templates hold their placeholders twice, so that filling the first
    // occurrence and filling all of them give different addresses.
    configure({{u"ComponentNavigation", u"http://h/c/%guid%/%guid%?u=%user%&v=%user%"},
               {u"UserGuideWithHighlights", u"http://h/g/%path%?s=%search%&t=%search%"},
               {u"AppsNavigation", u"http://h/apps"},
               {u"KestrelScriptPrefix", u"http://h/ks/"}});
    kestrel::WideString address;
    proxy.GetUserGuideTopicUrl(u"user/a.htm", u"x y", address);
    EXPECT_EQ(narrow(address.c_str()), "http://h/g/user/a.htm?s=x%20y&t=x%20y") << "every %search%";
    proxy.GetUserGuideTopicUrl(u"user/a.htm", nullptr, address);
    EXPECT_EQ(narrow(address.c_str()), "http://h/g/user/a.htm?s=%search%&t=%search%") << "none without a text";
    // The search text looks like the placeholder itself. Its percent signs go in as %25, so the
    // result holds %25search%25 and filling the second occurrence finds nothing to match in the
    // first.
    proxy.GetUserGuideTopicUrl(u"a", u"%search%", address);
    EXPECT_EQ(narrow(address.c_str()), "http://h/g/a?s=%25search%25&t=%25search%25") << "what was put in is not filled";
    // The same variable takes each answer, so a call that appended to it instead of replacing its
    // text would fail here.
    proxy.GetAppsURL(u"app/doc.htm", address);
    EXPECT_EQ(narrow(address.c_str()), "http://h/apps") << "no %path%: the template as it is";
    proxy.GetKestrelScriptHelpPrefix(address);
    EXPECT_EQ(narrow(address.c_str()), "http://h/ks/");

    // Encoding happens twice. "{A}" goes into the template as %7BA%7D and "a&b" as a%26b; then the
    // whole address is encoded as the content value, which turns %7B into %257B, %26 into %2526
    // and the untouched %guid% into %25guid%25.
    EXPECT_EQ(proxy.NavigateToComponentTopic(u"{A}", u"a&b"), 0);
    ASSERT_EQ(pages.pages.size(), 1u);
    EXPECT_EQ(pages.pages[0],
              "http://h/help?start=1&content=http%3A%2F%2Fh%2Fc%2F%257BA%257D%2F%25guid%25%3Fu%3Da%2526b%26v%3D%25user%25")
        << "only the first %guid% and %user%, each encoded, and the whole page as the start page's content";
}

TEST_F(HelpProxy, PagesOpenThroughTheStartPageButAPdf) {
    // An empty string in page or desktop means that recorder must stay empty, not that it receives
    // an empty address.
    struct Row {
        const char16_t* address;
        std::string page;     // shown in the browser pane
        std::string desktop;  // handed to the desktop
    };
    // The first row's backslash becomes a slash before encoding, hence a%2Fb%20c. Of the web
    // addresses, only the one ending in ".pdf" in small letters goes to the desktop; ".PDF" and
    // ".pdf#2" go through the start page. The local path reaches neither recorder.
    const Row rows[] = {
        {u"a\\b c", "http://h/help?start=1&content=a%2Fb%20c", ""},
        {u"http://h/guide.pdf", "", "http://h/guide.pdf"},
        {u"http://h/guide.PDF", "http://h/help?start=1&content=http%3A%2F%2Fh%2Fguide.PDF", ""},
        {u"http://h/guide.pdf#2", "http://h/help?start=1&content=http%3A%2F%2Fh%2Fguide.pdf%232", ""},
        {u"/etc/guide.pdf", "", ""},
    };
    for (const Row& row : rows) {
        pages.pages.clear();
        desktop.opened.clear();
        proxy.NavigateTo(row.address);
        EXPECT_EQ(pages.pages, row.page.empty() ? std::vector<std::string>{} : std::vector<std::string>{row.page})
            << narrow(row.address);
        EXPECT_EQ(desktop.opened, row.desktop.empty() ? std::vector<std::string>{} : std::vector<std::string>{row.desktop})
            << narrow(row.address);
    }
    pages.pages.clear();
    EXPECT_EQ(proxy.ShowHelp(), 0);
    EXPECT_EQ(pages.pages, std::vector<std::string>{"http://h/help?start=1"}) << "the start page unchanged";
}

TEST(HelpProxyProbe, OnlyAStartPageAnswering200KeepsTheHelpServer) {
    standin::Scenario scenario;
    // Only "/help" gets an entry, so "/missing" is a page the running server does not know.
    scenario.webPages["/help"] = {};
    standin::StandIn server(scenario);
    struct Row {
        std::string base;
        bool available;
    };
    const Row rows[] = {
        {server.url("/help"), true},
        {server.url("/missing"), false},
        {"http://127.0.0.1:1/help", false},
        {"", false},
    };
    for (const Row& row : rows) {
        // Built anew for each row, so that neither a stored address nor the previous probe's
        // result carries over. Without an argument the proxy uses its own probe.
        CHelpServerProxy proxy;
        const kestrel::Ptr<kestrel::iPropertyCollection> collection =
            helpCollection({{u"BaseLocation", kestrel::test::widen(row.base)}});
        proxy.SetHelpProperties(collection.get());
        // Must follow SetHelpProperties, which supplies the address to be probed.
        proxy.CheckHelpServerAvailable();
        EXPECT_EQ(proxy.IsEnabled(), row.available) << row.base;
    }
}

}  // namespace helpproxytest
