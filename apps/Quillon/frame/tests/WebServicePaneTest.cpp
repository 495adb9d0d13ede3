// The Web Service pane of the designer's main window, offscreen with its page: its tab follows
// the node's "WebExports", its tables show the node's inputs and results as text, and a node
// selected again unchanged writes nothing.
#include <memory>
#include <string>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include "document/tests/DocumentFixture.h"
#include "nodes/ui/LinkNode.h"
#include "shell/tests/LoggedOnPrimary.h"
#include "frame/ui/MainFrame.h"
#include "frame/tests/PageScript.h"
#include "frame/ui/WebServicePane.h"
#include "connection/model/ServerList.h"
#include "shell/ui/WyvNetApp.h"
#include "frame/model/WyvNetPaneTable.h"
#include "appframe/DockingPanes.h"
#include "kestrel/Constants.h"
#include "webview/BrowserProfile.h"

namespace {

// The upper limit for each wait on the page. qWaitFor returns as soon as its condition holds, so
// the full time is spent only when a check fails.
constexpr int kWebServicePageWaitMs = 15000;

class WebServicePaneTest : public testing::Test {
protected:
    // The logon and the browser profile come before start(), so the application starts with both
    // in place.
    WebServicePaneTest() : server(shelltest::designerServer("7.5")) {
        primary = shelltest::logOnPrimary(server);
        application.SetBrowserProfile(&profile);
        application.start();
        application.GetMainFrame()->show();
    }
    // The application shuts down before it lets go of the profile, which belongs to this fixture.
    // The server list is a single instance that outlives the fixture, so it is emptied for the
    // next test.
    ~WebServicePaneTest() override {
        application.shutDown();
        application.SetBrowserProfile(nullptr);
        CQNServerList::GetInstance().Clear();
    }

    CMainFrame* frame() { return application.GetMainFrame(); }
    // Null when the pane is missing or of another class. evaluate() and rows() dereference the
    // result, so a test checks it first.
    CWebServicePane* pane() { return dynamic_cast<CWebServicePane*>(frame()->GetWyvNetPane(WyvNetPanes::WebService, 0)); }
    std::string evaluate(const QString& script) {
        return frametest::evaluateInPage(*pane()->GetView(), script, kWebServicePageWaitMs);
    }
    // The table's rows below its header, cells joined by "|", rows by "/".
    std::string rows(const char* table) {
        // slice(1) drops the header row. textContent gives the text as the page parsed it, without
        // tags, and an empty last cell leaves a trailing bar, as in "Counts|Integer Array|".
        return evaluate(QStringLiteral("Array.from(document.getElementById('%1').rows).slice(1).map(function(r) {"
                                       " return Array.from(r.cells).map(function(c) { return c.textContent; }).join('|');"
                                       " }).join('/')")
                            .arg(QLatin1String(table)));
    }
    // Polls until the text matches, since the page may not show a change at once. On false,
    // callers print rows() to show what was there.
    bool rowsAre(const char* table, const std::string& expected) {
        return QTest::qWaitFor([&] { return rows(table) == expected; }, kWebServicePageWaitMs);
    }

    // Members are destroyed from the last to the first, so the application goes before the
    // profile, the connection and the server.
    standin::StandIn server;
    kestrel::Ptr<CQNServerConnection> primary;
    webview::BrowserProfile profile;
    CWyvNetApp application{QStringList{"quillon"}, QuillonCommandLine{}};
};

TEST_F(WebServicePaneTest, TheTabFollowsWebExportsAndTheTablesShowTheSignatureAsText) {
    ASSERT_NE(pane(), nullptr) << "the pane is made with the main window";
    ASSERT_NE(pane()->GetView(), nullptr);
    ASSERT_NE(pane()->GetView()->GetClient(), nullptr);
    frame()->GetDocking().activatePane(WyvNetPanes::WebService);
    // The title shows that the page has loaded, so later scripts find its tables.
    ASSERT_TRUE(QTest::qWaitFor([&] { return evaluate("document.title") == "Web Service Information"; }, kWebServicePageWaitMs));

    kestrel::Ptr<kestrel::iComponentInfo> published = DocumentTest::newProtocol(u"Published", nullptr);
    published->setParameter(u"Greeting", u"StringType", 2, u"", u"");
    published->getParameterValues()->find(u"Greeting")->setValue(u"it's <b>bold</b>");
    published->setParameter(u"Counts", u"LongType", 2 | 4, u"", u"");
    DocumentTest::setText(published.get(), VLT_WebExports, u"total:Double");
    DocumentTest::setText(published.get(), u"ResultFiles", u"out.csv");
    // The nodes are declared after the components they are built on, and so are destroyed before
    // them.
    auto node = std::make_unique<CLinkNode>(nullptr, published.get());
    kestrel::Ptr<kestrel::iComponentInfo> plain = DocumentTest::newComponent(u"Plain");
    auto other = std::make_unique<CLinkNode>(nullptr, plain.get());

    pane()->SetLinkNode(node.get());
    EXPECT_FALSE(frame()->IsPaneClosed(WyvNetPanes::WebService)) << "a protocol with WebExports shows the tab";
    // The default value is shown as written, neither as markup nor cut at its apostrophe.
    ASSERT_TRUE(rowsAre("tabIn", "Greeting|String|it's <b>bold</b>/Counts|Integer Array|"))
        << rows("tabIn");
    // Checks the elements as well as the text: markup in the value would have made a b element.
    EXPECT_EQ(evaluate("document.getElementById('tabIn').getElementsByTagName('b').length"), "0");
    EXPECT_TRUE(rowsAre("tabOut", "total|Double")) << rows("tabOut");
    // The bar and the slash are the joiners from rows(), so this matches only if the file name
    // ends a row, has a cell before it and another row after it.
    EXPECT_NE(rows("tabFileOut").find("|out.csv/"), std::string::npos) << rows("tabFileOut");
    EXPECT_EQ(evaluate("document.getElementById('editIn').style.display"), "") << "the buttons show";
    // The two flags are joined with "or", so "false" means that neither button is disabled.
    EXPECT_EQ(evaluate("String(document.getElementById('editIn').disabled || document.getElementById('editOut').disabled)"),
              "false")
        << "and may be pressed: the component definition editor opens from them";

    // A picture is saved only when the variable names a folder. The short wait gives the page time
    // to paint before the grab.
    if (const char* folder = std::getenv("QUILLON_TEST_PICTURE_FOLDER")) {
        QTest::qWait(300);
        pane()->grab().save(QDir(folder).filePath("web-service-pane.png"));
    }

    // The same protocol again, unchanged: nothing is written.
    const int writes = pane()->GetView()->GetWriteCount();
    // The count is compared with the one taken just before, so even writing the same text again
    // would fail.
    pane()->SetLinkNode(node.get());
    EXPECT_EQ(pane()->GetView()->GetWriteCount(), writes);

    // A component without WebExports hides the tab.
    pane()->SetLinkNode(other.get());
    EXPECT_TRUE(frame()->IsPaneClosed(WyvNetPanes::WebService));
    // The tab is already closed here, so this checks that it stays closed without a node. It also
    // leaves the pane without a node before the local nodes are destroyed.
    pane()->SetLinkNode(nullptr);
    EXPECT_TRUE(frame()->IsPaneClosed(WyvNetPanes::WebService));
}

}  // namespace
