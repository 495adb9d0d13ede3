// The welcome page through the application's commands: command 33972 shows and closes it with its
// check mark, the page lists recent protocols and the start-up preference, its link actions and
// messages.
#include <filesystem>
#include <string>
#include <vector>

#include <QtCore/QVariant>
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWebEngineCore/QWebEnginePage>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "shell/model/AppCommandRules.h"
#include "browser/ui/BaseHtmlWnd.h"
#include "connection/model/ComponentDefStruct.h"
#include "frame/model/ExplorerRouting.h"
#include "browser/ui/HtmlPageHelper.h"
#include "frame/ui/HtmlTabsHelper.h"
#include "shell/tests/LoggedOnPrimary.h"
#include "shell/tests/PageScript.h"
#include "core/tests/PageAnswer.h"
#include "frame/ui/MainFrame.h"
#include "browser/ui/QNCefClient.h"
#include "shell/model/QuillonClasses.h"
#include "core/model/RegistryKeys.h"
#include "connection/model/RemoteSoapHolder.h"
#include "connection/model/ServerConnection.h"
#include "connection/model/ServerList.h"
#include "StandIn/StandIn.h"
#include "core/model/UserPreferences.h"
#include "browser/ui/WelcomePageWnd.h"
#include "shell/ui/RecentProtocolList.h"
#include "dialogs/tests/DialogDriver.h"
#include "appframeTestSupport/MessageBoxAnswers.h"
#include "shell/ui/WyvNetApp.h"
#include "shell/ui/WyvNetDocTemplate.h"
#include "browser/ui/WyvNetHtmlDoc.h"
#include "appframe/CommandTable.h"
#include "appframe/MdiArea.h"
#include "document/tests/DocumentFixture.h"
#include "nodes/ui/LinkNode.h"
#include "appframe/CommandUpdate.h"
#include "appframe/Text.h"
#include "kestrel/Class.h"
#include "kestrelCore/Exception.h"
#include "webview/BrowserProfile.h"
#include "webview/BrowserView.h"
#include "zqcore/Registry.h"
#include "zqcore/Settings.h"

namespace {

using coretest::kPageWaitMs;

// A logged-on primary on the stand-in and the application with its main frame and commands.
class WelcomePage : public testing::Test {
protected:
    WelcomePage() : server(shelltest::designerServer("7.5")) {
        primary = shelltest::logOnPrimary(server);
        application.start();
        application.InstallApplicationCommands(commands());
    }
    ~WelcomePage() override {
        application.SetBrowserProfile(nullptr);
        application.shutDown();
        CQNServerList::GetInstance().Clear();
    }

    appframe::CommandTable& commands() { return application.GetMainFrame()->GetCommands(); }
    // Runs the command's update handler on a throwaway action, as a menu would, and returns the
    // check mark it set. It also expects the command to be enabled on each call.
    bool checked() {
        QAction action;
        appframe::CommandUpdate state(appcommands::kWelcomePage, action);
        commands().updateWith(state);
        EXPECT_TRUE(action.isEnabled());
        return action.isChecked();
    }
    // Walks from the page to its view and on to the window. The result is null when no page is
    // open or when a step has another type, so tests can use it to see whether the page is there.
    CWelcomePageWnd* window() {
        CWyvNetHtmlDoc* page = CHtmlPageHelper::GetWelcomePage();
        auto* view = page == nullptr ? nullptr : dynamic_cast<CWyvNetHtmlViewBase*>(page->GetView());
        return view == nullptr ? nullptr : dynamic_cast<CWelcomePageWnd*>(view->GetHtmlWindow());
    }
    // Needs an open page with a browser, since both pointers are used without a test. The tests
    // assert them first.
    std::string evaluate(const QString& script) {
        return shelltest::evaluatePage(*window()->GetClient()->GetBrowser(), script, kPageWaitMs);
    }

    standin::StandIn server;
    kestrel::Ptr<CQNServerConnection> primary;
    // Outlives the page windows, which the shut-down closes.
    webview::BrowserProfile profile;
    CWyvNetApp application{QStringList{"quillon"}, QuillonCommandLine{}};
};

// Turns an expected kestrel exception into its text. If nothing is thrown, the result "no failure"
// contains none of the phrases the tests search for, so those checks fail. Exceptions of other
// types pass through.
std::string failureOf(const std::function<void()>& call) {
    try {
        call();
    } catch (kestrel::Exception& e) {
        return e.getCharErrorMessageBlock("|");
    }
    return "no failure";
}

TEST_F(WelcomePage, ActivatingThePageAfterAnotherWindowLeavesNoCurrentNode) {
    CMainFrame* frame = application.GetMainFrame();
    // The command is a toggle: run while the page is already open, it would close it. It is
    // therefore executed only when there is no page yet.
    if (CHtmlPageHelper::GetWelcomePage() == nullptr) {
        ASSERT_TRUE(commands().execute(appcommands::kWelcomePage));
    }
    CWyvNetHtmlDoc* page = CHtmlPageHelper::GetWelcomePage();
    ASSERT_NE(page, nullptr);
    // The view sits directly in its MDI subwindow, which is what the area activates.
    auto* pageFrame = qobject_cast<QMdiSubWindow*>(page->GetView()->parentWidget());
    ASSERT_NE(pageFrame, nullptr);
    // Another window in front, whose node is the current one.
    auto* other = new appframe::ChildFrame;
    other->setWidget(new QWidget);
    frame->GetMdiArea().addFrame(other, true);
    // The other window must be the active one before the switch; activating a page that is already
    // in front would bring no change to react to.
    frame->GetMdiArea().setActiveSubWindow(other);
    kestrel::Ptr<kestrel::iComponentInfo> component = DocumentTest::newComponent(u"Shown");
    // The frame is given a bare pointer while the node stays owned here. The component is declared
    // before the node, so the node is destroyed first.
    auto node = std::make_unique<CLinkNode>(nullptr, component.get());
    frame->SetLinkNode(node.get());
    // Both assertions fix the starting state. Without a current node at this point, the null
    // expected below would prove nothing.
    ASSERT_EQ(frame->GetLinkNode(), node.get());
    ASSERT_EQ(frame->GetMdiArea().activeSubWindow(), other);

    // The node must be cleared by the change of window itself: the check follows at once, with no
    // wait in between.
    frame->GetMdiArea().setActiveSubWindow(pageFrame);
    EXPECT_EQ(frame->GetLinkNode(), nullptr) << "the page's window has no current node";
    // Gone before the area is.
    delete other;
}

TEST_F(WelcomePage, TheCommandShowsAndClosesThePageWithItsCheckMark) {
    // The application does not open the page by itself in this fixture, so the first execute below
    // shows it and the second closes it.
    EXPECT_FALSE(checked());
    CHtmlPageHelper::UpdateWelcomePage(true);  // no page: nothing

    ASSERT_TRUE(commands().execute(appcommands::kWelcomePage));
    ASSERT_NE(CHtmlPageHelper::GetWelcomePage(), nullptr);
    EXPECT_EQ(CHtmlPageHelper::GetWelcomePage()->GetIconName(), kestrel::WideString(u"HomePage"));
    // Position 0 puts the page at the front of the tabs.
    EXPECT_EQ(CHtmlTabsHelper::GetHtmlPagePosition(u"Welcome"), 0);
    EXPECT_TRUE(checked());

    ASSERT_TRUE(commands().execute(appcommands::kWelcomePage));
    // The page does not have to be gone when execute returns. The wait lets the event loop finish
    // the closing before the check mark is read.
    EXPECT_TRUE(QTest::qWaitFor([] { return CHtmlPageHelper::GetWelcomePage() == nullptr; }, kPageWaitMs));
    EXPECT_FALSE(checked());

    // The number 7 is no known kind of page. The error must name both the number and the function,
    // so that a wrong call can be traced.
    const std::string unknown = failureOf([] { CHtmlPageHelper::CreateNewWyvNetHtmlDoc(7, false); });
    EXPECT_NE(unknown.find("7"), std::string::npos) << unknown;
    EXPECT_NE(unknown.find("CreateNewWyvNetHtmlDoc"), std::string::npos) << unknown;
}

TEST_F(WelcomePage, ThePageListsRecentProtocolsAndCarriesOutItsLinks) {
    // The tests that read the page's contents set the profile before the page is shown.
    application.SetBrowserProfile(&profile);
    CQNUserPreferences& preferences = CQNUserPreferences::GetInstance();
    // The preferences object is shared by the process, so the test sets the state it needs and
    // does not rely on what an earlier test left.
    preferences.SetShowStartUpPage(true);
    CHtmlPageHelper::ShowWelcomePage();
    ASSERT_NE(window(), nullptr);
    ASSERT_NE(window()->GetClient()->GetBrowser(), nullptr);
    // Loaded, told the preference, and without recent protocols on the server's tree.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return evaluate("document.getElementById('LinkAction::ShowHideWelcomePage').checked") == "true"; },
        kPageWaitMs));
    // An empty display style means the element is visible and "none" means hidden. The message and
    // the list are alternatives: exactly one of them shows.
    EXPECT_EQ(evaluate("document.getElementById('NoMRUMessage').style.display"), "");
    EXPECT_EQ(evaluate("document.getElementById('MRUList').style.display"), "none");

    // Six paths sent: the page lists three, by the name after the last "\", their paths as tooltips.
    evaluate("win_updateMRU('6', 'A\\\\p1;A\\\\p2;B\\\\p3;B\\\\p4;C\\\\p5;C\\\\p6'); 'sent'");
    // The backslashes pass through two languages. Four in the C++ source become two in the script
    // and one in the path, so the first entry is A\p1. The trailing 'sent' gives the script a text
    // result to return.
    EXPECT_EQ(evaluate("document.getElementById('MRUList').children.length"), "3");
    // The link ids count from 1, so MRU-2 is A\p2 and shows "p2".
    EXPECT_EQ(evaluate("document.getElementById('LinkMessage::MRU-2').textContent"), "p2");
    EXPECT_EQ(evaluate("document.getElementById('LinkMessage::MRU-3').title"), "B\\p3");
    EXPECT_EQ(evaluate("document.getElementById('NoMRUMessage').style.display"), "none");
    // A count of 0, sent without paths, must hide the list again although it was filled a moment
    // ago.
    evaluate("win_updateMRU('0'); 'sent'");
    EXPECT_EQ(evaluate("document.getElementById('MRUList').style.display"), "none");

    // The action name is accepted in lower case and with spaces around it, so matching trims it
    // and ignores letter case.
    window()->ProcessLinkAction(u" showhidewelcomepage ");
    EXPECT_FALSE(preferences.showStartUpPage) << "the check box inverts the preference at once";
    window()->ProcessLinkAction(u"ShowHideWelcomePage");
    EXPECT_TRUE(preferences.showStartUpPage);
    window()->ProcessLinkMessage(u"MRU-0");  // nothing
    // The six paths above went straight to the page's script and not into the application's list,
    // which is still empty. That is why even entry 1 does not exist.
    window()->ProcessLinkMessage(u"MRU-1");  // no such entry: nothing
    const std::string whatsNew = failureOf([&] { window()->ProcessLinkAction(u"WhatsNew"); });
    EXPECT_NE(whatsNew.find("The What's New document is not available on server "), std::string::npos) << whatsNew;
    EXPECT_NE(whatsNew.find("(Version: 7.5)."), std::string::npos) << whatsNew;
    // The example is looked up by its GUID. No explorer pane is registered here, so the lookup
    // must end in the "Can not find" text.
    const std::string example = failureOf([&] { window()->ProcessLinkAction(u"ExampleProtocol"); });
    EXPECT_NE(example.find("Can not find the item \"{65AF744C-4DB2-4116-98B0-B047F57CE279}\" in protocol database "),
              std::string::npos)
        << "the explorer has no such item: the open's own text" << example;

    CHtmlPageHelper::ToggleWelcomePage();
    EXPECT_TRUE(QTest::qWaitFor([] { return CHtmlPageHelper::GetWelcomePage() == nullptr; }, kPageWaitMs));
}

}  // namespace

namespace {

// An explorer pane of the main window that holds one item and records what it is asked to show.
class OneItemPane : public iExplorerPaneLink {
public:
    // The argument is the answer LocateItem will give. With false, the pane still finds its item
    // but reports that it could not show it.
    explicit OneItemPane(bool canLocate) : m_canLocate(canLocate) {
        item.path = u"Protocols\\Demo";
        item.guid = u"{6F9619FF-8B86-D011-B42D-00C04FC964FF}";
        item.isProtocol = true;
    }
    bool HasFocus() override { return false; }
    // The result points into this object, so the pane must live as long as a caller uses it. Paths
    // are compared as they are, with no normalising.
    ComponentDefStruct* FindItemPath(const kestrel::WideString& path) override {
        return path == item.path ? &item : nullptr;
    }
    ComponentDefStruct* FindItemPathByGuid(const kestrel::WideString& guid) override {
        return guid == item.guid ? &item : nullptr;
    }
    kestrel::WideString GetTabName() override { return kestrel::WideString(u"Protocols"); }
    int GetShownStamp() override { return 0; }
    void UpdateView(int /*stamp*/, bool /*flag*/) override {}
    bool IsShowingSearchList() override { return false; }
    // The request is recorded before the answer is given, so a refused request counts as asked
    // too.
    bool LocateItem(const kestrel::WideString& path) override {
        located.push_back(appframe::toQString(path).toStdString());
        return m_canLocate;
    }

    // Public, so that a test can give the item another path after construction.
    ComponentDefStruct item;
    std::vector<std::string> located;

private:
    bool m_canLocate;
};

// A wait that gave up (a loaded machine) leaves the page's answer to come later: it must reach
// neither the frame of the call that has gone nor the next question asked in its place.
TEST_F(WelcomePage, AnAnswerThatComesAfterItsWaitGaveUpReachesNoLaterQuestion) {
    application.SetBrowserProfile(&profile);
    CHtmlPageHelper::ShowWelcomePage();
    ASSERT_NE(window(), nullptr);
    webview::BrowserView& view = *window()->GetClient()->GetBrowser();
    // The page must have finished loading first; otherwise the time of the load would mix with the
    // delay the script makes on purpose.
    ASSERT_TRUE(QTest::qWaitFor([&] { return evaluate("document.readyState") == "complete"; }, kPageWaitMs));

    // The script keeps the page busy for 500 ms before it answers, far beyond the wait of 1 ms it
    // is given below.
    const QString slow = QStringLiteral("(function() { var end = Date.now() + 500; while (Date.now() < end) {} return 'late'; })()");
    // The helper is expected to report a failed wait, and this macro turns that one failure into a
    // pass. The text searched for quotes the helper's own wait expression, so rewording that
    // expression breaks the match.
    EXPECT_NONFATAL_FAILURE(shelltest::evaluatePage(view, slow, 1), "Value of: QTest::qWaitFor");
    // The answer 'late' is still outstanding when this question is asked. Getting "second" shows
    // that an answer is matched to its own question and not to whichever one is waiting.
    EXPECT_EQ(shelltest::evaluatePage(view, QStringLiteral("'second'")), "second");
}

TEST_F(WelcomePage, PagesLocateItemsThroughTheExplorerPaneThatHoldsThem) {
    CExplorerRouting& routing = application.GetMainFrame()->GetExplorerRouting();
    // The text starts filled, so that the empty path can be seen to clear it.
    kestrel::WideString error(u"old");
    EXPECT_FALSE(CBaseHtmlWnd::LocateItemByPath(kestrel::WideString(u""), error));
    EXPECT_TRUE(error.isEmpty()) << "an empty path: false, and the text emptied";

    // No explorer pane yet: every item is missing.
    EXPECT_FALSE(CBaseHtmlWnd::LocateItemByPath(kestrel::WideString(u"Protocols\\Demo"), error));
    EXPECT_NE(appframe::toQString(error).toStdString().find("Can not find the item \"Protocols\\Demo\" in protocol database "),
              std::string::npos);
    // Opening a missing item gives a null result with an error text, not an exception.
    EXPECT_EQ(CBaseHtmlWnd::OpenItemByPath(kestrel::WideString(u"Protocols\\Demo"), error), nullptr);
    EXPECT_FALSE(error.isEmpty());

    // Both panes hold the same item, but the one in slot 0 refuses to show it. The search must go
    // on to slot 1, and the overall result is then true with an empty error.
    OneItemPane cannot(false);
    OneItemPane protocols(true);
    routing.SetPane(0, &cannot);
    routing.SetPane(1, &protocols);
    EXPECT_TRUE(CBaseHtmlWnd::LocateItemByPath(kestrel::WideString(u"Protocols\\Demo"), error));
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(cannot.located, std::vector<std::string>{"Protocols\\Demo"}) << "the first tree that holds it is asked first";
    EXPECT_EQ(protocols.located, std::vector<std::string>{"Protocols\\Demo"});
    EXPECT_FALSE(CBaseHtmlWnd::LocateItemByPath(kestrel::WideString(u"Protocols\\Other"), error));
    EXPECT_NE(appframe::toQString(error).toStdString().find("\"Protocols\\Other\""), std::string::npos);
    // The count stays at 1 from the earlier request, because the path lookup already came back
    // null for the other item.
    EXPECT_EQ(protocols.located.size(), 1u) << "a tree without the item is not asked to show it";
    // The panes are locals of this test, while the routing belongs to the main frame, which lives
    // until the fixture shuts down. They must be taken out before they go, or the routing would
    // keep dangling pointers.
    routing.SetPane(0, nullptr);
    routing.SetPane(1, nullptr);
}

}  // namespace

namespace {

// A recent protocol whose path holds quotes and backslashes reaches the page's script as a
// string argument: the page shows it whole, and its link opens that very entry.
TEST_F(WelcomePage, ARecentPathWithQuotesAndBackslashesIsShownWholeAndItsLinkOpensIt) {
    // The single quote, the double quotes and the backslashes each have a meaning inside a script
    // string, so a path passed on without escaping would be cut short or changed.
    const kestrel::WideString quoted(u"Protocols\\O'Brien\\Say \"Hi\"");
    OneItemPane protocols(true);
    protocols.item.path = quoted;
    CExplorerRouting& routing = application.GetMainFrame()->GetExplorerRouting();
    routing.SetPane(0, &protocols);  // the user's tree holds it
    CRecentProtocolList& recent = application.GetRecentFileList();
    recent.Add(quoted.c_str());
    recent.Add(u"Protocols\\Elsewhere");  // not in the explorer: not listed
    kestrel::Array<kestrel::WideString> known;
    // Two paths were added but the explorer knows one of them, so the count must be 1.
    ASSERT_EQ(application.GetMRUsOnPrimServer(known), 1) << "the one the explorer knows";
    application.SetBrowserProfile(&profile);
    CHtmlPageHelper::ShowWelcomePage();
    ASSERT_NE(window(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return evaluate("String(document.getElementById('MRUList').children.length)") == "1"; }, kPageWaitMs))
        << "the page got the list" << evaluate("document.getElementById('MRUList').innerHTML") << "|"
        << evaluate("document.getElementById('NoMRUMessage').style.display");
    // The tooltip carries the full path, while the link text below is the part after the last
    // backslash, quotes included.
    EXPECT_EQ(evaluate("document.getElementById('LinkMessage::MRU-1').title"), "Protocols\\O'Brien\\Say \"Hi\"");
    EXPECT_EQ(evaluate("document.getElementById('LinkMessage::MRU-1').textContent"), "Say \"Hi\"");

    // The stand-in holds no such protocol: what the open then reports is closed.
    appframe::test::MessageBoxAnswers answers{{QMessageBox::Ok, false}, {QMessageBox::Ok, false}, {QMessageBox::Ok, false}};
    // This has to be set up before the link is followed: a modal dialog would hold up
    // ProcessLinkMessage until something closes it.
    dialogtest::whenModal([](QDialog& dialog) { dialog.reject(); });
    // The link number counts the entries the page lists and not the positions in the recent list.
    // MRU-1 is the quoted path, although the unlisted one was added after it.
    window()->ProcessLinkMessage(u"MRU-1");
    EXPECT_EQ(appframe::toQString(recent[0]).toStdString(), "Protocols\\O'Brien\\Say \"Hi\"")
        << "the opened entry moves to the top of the list";
    // The pane is a local object too, and it is taken out of the routing before the page closes
    // and the test ends.
    routing.SetPane(0, nullptr);
    CHtmlPageHelper::ToggleWelcomePage();
    EXPECT_TRUE(QTest::qWaitFor([] { return CHtmlPageHelper::GetWelcomePage() == nullptr; }, kPageWaitMs));
}

}  // namespace
