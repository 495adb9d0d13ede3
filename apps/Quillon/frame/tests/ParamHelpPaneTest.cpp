// The Help pane of the designer's main window, offscreen with its page: a parameter's help after
// message 1924, a component's help for the frame's node, an empty page without one.
#include <memory>
#include <string>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtTest/QTest>
#include <QtWebEngineCore/QWebEnginePage>
#include <QtWidgets/QMenu>
#include <gtest/gtest.h>

#include "browser/tests/PageClick.h"
#include "frame/tests/PageScript.h"
#include "core/tests/PageAnswer.h"

#include "document/tests/DocumentFixture.h"
#include "nodes/ui/LinkNode.h"
#include "shell/tests/LoggedOnPrimary.h"
#include "frame/ui/MainFrame.h"
#include "core/ui/PaneMessages.h"
#include "frame/ui/ParamHelpPane.h"
#include "connection/model/ServerList.h"
#include "shell/ui/WyvNetApp.h"
#include "frame/model/WyvNetPaneTable.h"
#include "appframe/DockingPanes.h"
#include "kestrel/iParameter.h"
#include "kestrel/StringArrayValue.h"
#include "webview/BrowserProfile.h"
#include "webview/BrowserView.h"

namespace {

using coretest::kPageWaitMs;

class HelpPane : public testing::Test {
protected:
    HelpPane() : server(shelltest::designerServer("7.5")) {
        primary = shelltest::logOnPrimary(server);
        // The custom parameter types that a value's display text is looked up in.
        primary->UpdateCustomParameters();
        // The panes make their pages when the main window is made.
        application.SetBrowserProfile(&profile);
        application.start();
        application.GetMainFrame()->show();
    }
    ~HelpPane() override {
        application.shutDown();
        application.SetBrowserProfile(nullptr);
        CQNServerList::GetInstance().Clear();
    }

    CParamHelpPane* pane() {
        return dynamic_cast<CParamHelpPane*>(application.GetMainFrame()->GetWyvNetPane(WyvNetPanes::Help, 0));
    }
    std::string evaluate(const QString& script) { return frametest::evaluateInPage(*pane()->GetView(), script); }
    bool bodyShows(const char* text) {
        return QTest::qWaitFor([&] { return evaluate("document.body.innerText").find(text) != std::string::npos; },
                               kPageWaitMs);
    }

    standin::StandIn server;
    kestrel::Ptr<CQNServerConnection> primary;
    webview::BrowserProfile profile;
    CWyvNetApp application{QStringList{"quillon"}, QuillonCommandLine{}};
};

TEST_F(HelpPane, MessageOf1924ShowsTheParametersHelpWithItsValueAsText) {
    ASSERT_NE(pane(), nullptr);
    ASSERT_NE(pane()->GetView(), nullptr);
    ASSERT_NE(pane()->GetView()->GetClient(), nullptr) << "the pane's page is made with the pane";
    application.GetMainFrame()->GetDocking().activatePane(WyvNetPanes::Help);
    // The start-up's new protocol has become the active window, and the page has loaded.
    ASSERT_TRUE(QTest::qWaitFor([&] { return evaluate("document.title") == "Help Pane"; }, kPageWaitMs));
    QCoreApplication::processEvents();
    kestrel::Ptr<kestrel::iComponentInfo> component = DocumentTest::newComponent(u"Counter");
    component->setParameter(u"Count", u"StringType", 2, u"", u"");
    component->findParameter(u"Count")->setHelp(u"How many rows\nto keep.\n\nNone: all of them.");
    component->getParameterValues()->find(u"Count")->setValue(u"<img src=x onerror=alert(1)>");

    PaneMessages::Send(pane(), PaneMessages::ParameterHelp{component->getParameterValues()->find(u"Count"), nullptr});
    EXPECT_EQ(pane()->GetHelpKind(), CParamHelpPane::HelpKind::Parameter);
    ASSERT_TRUE(bodyShows("How many rows to keep."));
    EXPECT_EQ(evaluate("document.querySelector('h4').textContent"), "Count");
    EXPECT_NE(evaluate("document.querySelector('div.helptopic').innerHTML").find("<p>None: all of them.</p>"), std::string::npos);
    // The value is the parameter's data: shown as it is, never made part of the page.
    EXPECT_EQ(evaluate("document.querySelector('pre').textContent"), "<img src=x onerror=alert(1)>");
    EXPECT_EQ(evaluate("document.querySelectorAll('img').length"), "0");
    EXPECT_NE(evaluate("document.body.innerText").find("Parameter Type: StringType"), std::string::npos);

    if (const char* folder = std::getenv("QUILLON_TEST_PICTURE_FOLDER")) {
        QTest::qWait(300);
        pane()->grab().save(QDir(folder).filePath("help-pane-parameter.png"));
    }

    // A reload keeps the help; no node clears it.
    pane()->GetView()->LoadFromResource(CPropertiesHelpView::kPageResource);
    ASSERT_TRUE(QTest::qWaitFor([&] { return evaluate("document.title") == "Help Pane"; }, kPageWaitMs));
    EXPECT_TRUE(bodyShows("How many rows to keep."));
    pane()->SetLinkNode(nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return evaluate("document.body.innerHTML").empty(); }, kPageWaitMs));
    EXPECT_EQ(pane()->GetHelpNode(), nullptr);

    // A node's help: once the node is gone, the pane names no node (another may be made where it was).
    kestrel::Ptr<kestrel::iComponentInfo> shown = DocumentTest::newComponent(u"Shown");
    auto node = std::make_unique<CLinkNode>(nullptr, shown.get());
    pane()->SetLinkNode(node.get());
    EXPECT_EQ(pane()->GetHelpKind(), CParamHelpPane::HelpKind::Component);
    EXPECT_EQ(pane()->GetHelpNode(), node.get());
    node.reset();
    EXPECT_EQ(pane()->GetHelpNode(), nullptr);
}

// "Edit Help Text..." is offered for a component's help: it goes to the active diagram view's
// command for the component editor's help page, which nothing answers until that editor exists.
// Without a node the entry is not offered.
TEST_F(HelpPane, EditHelpTextIsOfferedForAComponentsHelpAndGoesToTheActiveView) {
    ASSERT_NE(pane(), nullptr);
    ASSERT_NE(pane()->GetView(), nullptr);
    kestrel::Ptr<kestrel::iComponentInfo> shown = DocumentTest::newComponent(u"Shown");
    auto node = std::make_unique<CLinkNode>(nullptr, shown.get());
    pane()->SetLinkNode(node.get());
    auto entries = [&] {
        QMenu menu;
        pane()->GetView()->OnBeforeContextMenu(menu);
        QStringList texts;
        for (QAction* action : menu.actions()) {
            texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
        }
        return texts;
    };
    EXPECT_TRUE(entries().contains(QStringLiteral("Edit Help Text..."))) << entries().join('|').toStdString();
    EXPECT_FALSE(entries().contains(QStringLiteral("Print...")));
    // The editor opens through the active diagram view; there is none here.
    EXPECT_FALSE(pane()->GetView()->OnEditHelp());

    pane()->SetLinkNode(nullptr);
    EXPECT_FALSE(entries().contains(QStringLiteral("Edit Help Text...")));
}

// A component's help is written by its author and shown in a page with the designer's bridge:
// nothing in it runs, its other markup is shown, and the page's own edit link works on a click of
// the user's, never on a script's.
TEST_F(HelpPane, AComponentsHelpRunsNoScriptAndKeepsItsMarkupAndTheEditLink) {
    ASSERT_NE(pane(), nullptr);
    ASSERT_NE(pane()->GetView(), nullptr);
    application.GetMainFrame()->GetDocking().activatePane(WyvNetPanes::Help);
    ASSERT_TRUE(QTest::qWaitFor([&] { return evaluate("document.title") == "Help Pane"; }, kPageWaitMs));
    kestrel::Ptr<kestrel::iComponentInfo> shown = DocumentTest::newComponent(u"Marked");
    kestrel::Array<kestrel::WideString> help;
    for (const char16_t* entry :
         {u"ComponentHelp", u"Marked",
          u"<p class=\"kept\">Kept <b>bold</b></p><script>window.ran = 1;</script>"
          u"<img src=\"x\" onerror=\"window.ran = 2\">"
          u"<a class=\"bad\" href=\"javascript:window.ran = 3\">bad</a> "
          u"<a class=\"edit\" href=\"javascript:DoEdit()\">Edit Help Text...</a>"}) {
        help.add(kestrel::WideString(entry));
    }
    shown->getParameterValues()->define(u"ComponentHelp", kestrel::StringArrayValue(help), 0);
    auto node = std::make_unique<CLinkNode>(nullptr, shown.get());
    pane()->SetLinkNode(node.get());

    ASSERT_TRUE(bodyShows("Kept bold"));
    EXPECT_EQ(evaluate("document.querySelector('.kept').innerHTML"), "Kept <b>bold</b>");
    EXPECT_EQ(evaluate("document.body.querySelectorAll('script, iframe, [onerror]').length"), "0");
    // The broken image has given up loading by the time its error would have been handled.
    ASSERT_TRUE(QTest::qWaitFor([&] { return evaluate("String(document.querySelector('img').complete)") == "true"; },
                                kPageWaitMs));
    EXPECT_EQ(evaluate("document.querySelector('.bad').hasAttribute('href')"), "false");
    ASSERT_TRUE(browsertest::clickInPage(*pane()->GetView(), "document.querySelector('.bad')"));
    QTest::qWait(200);
    EXPECT_EQ(evaluate("String(window.ran)"), "undefined");

    // The edit link calls the page's own function when the user clicks it, and not for a script.
    evaluate("var pageEdit = DoEdit; DoEdit = function() { window.edited = (window.edited || 0) + 1; pageEdit(); }");
    evaluate("document.querySelector('.edit').click()");
    QTest::qWait(200);
    EXPECT_EQ(evaluate("String(window.edited)"), "undefined");
    ASSERT_TRUE(browsertest::clickInPage(*pane()->GetView(), "document.querySelector('.edit')"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return evaluate("String(window.edited)") == "1"; }, kPageWaitMs));
}

// Markup written into the page past the sanitizer still runs nothing: the page allows no inline
// script, while its own scripts, written into it, run.
TEST_F(HelpPane, ThePageRunsNoScriptThatHtmlWrittenIntoItBrings) {
    ASSERT_NE(pane(), nullptr);
    application.GetMainFrame()->GetDocking().activatePane(WyvNetPanes::Help);
    ASSERT_TRUE(QTest::qWaitFor([&] { return evaluate("document.title") == "Help Pane"; }, kPageWaitMs));
    EXPECT_EQ(evaluate("typeof win_setText + ' ' + typeof DoLink"), "function function");
    evaluate("win_setText('<p>raw</p><img src=\"x\" onerror=\"window.ran = 1\">"
             "<a class=\"run\" href=\"javascript:window.ran = 2\">run</a>')");
    ASSERT_TRUE(bodyShows("raw"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return evaluate("String(document.querySelector('img').complete)") == "true"; },
                                kPageWaitMs));
    ASSERT_TRUE(browsertest::clickInPage(*pane()->GetView(), "document.querySelector('.run')"));
    QTest::qWait(300);
    EXPECT_EQ(evaluate("String(window.ran)"), "undefined");
}

}  // namespace
