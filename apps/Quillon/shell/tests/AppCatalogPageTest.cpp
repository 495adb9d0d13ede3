// The protocol search page through the application: command 34007 puts the "Search" page right
// after the welcome page, the main window's catalog search reaches the server's catalog page, and a
// change of session makes the page load again with its last search.
#include <string>

#include <QtCore/QDir>
#include <QtGui/QAction>
#include <QtGui/QKeySequence>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include "browser/model/AppCatalogHelper.h"
#include "browser/ui/AppCatalogPageView.h"
#include "browser/ui/AppCatalogPageWnd.h"
#include "shell/model/AppCommandRules.h"
#include "browser/ui/HtmlPageHelper.h"
#include "frame/ui/HtmlTabsHelper.h"
#include "shell/tests/LoggedOnPrimary.h"
#include "frame/ui/MainFrame.h"
#include "shell/tests/PageScript.h"
#include "connection/model/ServerList.h"
#include "shell/ui/WyvNetApp.h"
#include "browser/ui/WyvNetHtmlDoc.h"
#include "appframe/CommandTable.h"
#include "webview/BrowserProfile.h"

namespace {

constexpr int kSearchPageWaitMs = 15000;

// The server's catalog page keeps the searches it was given.
constexpr const char kSearchServerPage[] = R"(<!DOCTYPE html><html><head><title>Catalog</title><script>
var searches = [];
function win_setSearchServer(json) { document.getElementById('server').textContent = JSON.parse(json).SEARCH_SERVER; }
function win_textSearch(text) { searches.push(text); document.getElementById('q').value = text; }
</script></head><body><h2>Protocol Search</h2><p>Server: <span id="server"></span></p><input id="q" size="30"></body></html>)";

standin::Scenario catalogServer() {
    standin::Scenario s = shelltest::designerServer("9.1");
    s.webPages["/catalog/status"] = {200, "text/plain", "available", {}};
    s.webPages["/appcatalog_dexclient/AppCatalogPage.htm"] = {200, "text/html; charset=utf-8", kSearchServerPage, {}};
    return s;
}

class AppCatalogPage : public testing::Test {
protected:
    AppCatalogPage() : server(catalogServer()) {
        primary = shelltest::logOnPrimary(server);
        application.start();
        application.SetBrowserProfile(&profile);
        application.InstallApplicationCommands(application.GetMainFrame()->GetCommands());
        CAppCatalogHelper::GetInstance().CheckAppCatalogReadiness(primary.get());
    }
    ~AppCatalogPage() override {
        application.SetBrowserProfile(nullptr);
        application.shutDown();
        CQNServerList::GetInstance().Clear();
    }

    static CAppCatalogPageWnd* window() {
        CAppCatalogPageView* view = CAppCatalogPages::GetSearchView();
        return view == nullptr ? nullptr : dynamic_cast<CAppCatalogPageWnd*>(view->GetHtmlWindow());
    }
    std::string evaluate(const QString& script) {
        return shelltest::evaluatePage(*window()->GetClient()->GetBrowser(), script, kSearchPageWaitMs);
    }
    bool searchesAre(const char* expected) {
        return QTest::qWaitFor([&] { return evaluate("typeof searches == 'undefined' ? '' : searches.join('|')") == expected; },
                               kSearchPageWaitMs);
    }

    standin::StandIn server;
    kestrel::Ptr<CQNServerConnection> primary;
    // Outlives the page windows, which the shut-down closes.
    webview::BrowserProfile profile;
    CWyvNetApp application{QStringList{"quillon"}, QuillonCommandLine{}};
};

TEST_F(AppCatalogPage, TheSearchPageComesAfterWelcomeAndRunsTheMainWindowsSearches) {
    EXPECT_EQ(application.GetMainFrame()->GetCommands().action(appcommands::kAppCatalog)->shortcut(),
              QKeySequence(QStringLiteral("Alt+Shift+F")));
    CHtmlPageHelper::ShowWelcomePage();
    ASSERT_TRUE(application.GetMainFrame()->GetCommands().execute(appcommands::kAppCatalog));
    auto* page = dynamic_cast<CWyvNetHtmlDoc*>(CHtmlTabsHelper::GetHtmlPage(u"Search"));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetIconName(), kestrel::WideString(u"AppCatalog"));
    EXPECT_EQ(CHtmlTabsHelper::GetHtmlPagePosition(u"Welcome"), 0);
    EXPECT_EQ(CHtmlTabsHelper::GetHtmlPagePosition(u"Search"), 1);
    ASSERT_NE(window(), nullptr);

    // The toolbar's box: the cue text is no search; a search may come while the page still loads.
    application.GetMainFrame()->OnAppCatalogSearch(kestrel::WideString(u"Search protocol database"));
    application.GetMainFrame()->OnAppCatalogSearch(kestrel::WideString(u"join"));
    EXPECT_TRUE(searchesAre("join"));
    EXPECT_EQ(evaluate("document.getElementById('server').textContent"), server.url());

    // A second command shows the same page.
    ASSERT_TRUE(application.GetMainFrame()->GetCommands().execute(appcommands::kAppCatalog));
    EXPECT_EQ(CHtmlTabsHelper::GetHtmlPage(u"Search"), page);

    // A change of session loads the page again, which gets the last search.
    evaluate("searches.push('before'); 1");
    application.GetMainFrame()->UpdatePanesForChangeSession(CAppCatalogHelper::kSessionChanged);
    EXPECT_TRUE(searchesAre("join"));

    if (const char* folder = std::getenv("QUILLON_TEST_PICTURE_FOLDER")) {
        QTest::qWait(300);
        application.GetMainFrame()->grab().save(QDir(folder).filePath("app-catalog-search-tab.png"));
    }
}

}  // namespace
