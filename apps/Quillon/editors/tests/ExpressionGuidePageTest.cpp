// The expression dialog's scripting guide in a real web view: opening it loads the home page of the
// server's user guide into the help control, and its Back and Forward follow the pages it showed.
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include <QtCore/QUrl>
#include <QtTest/QTest>
#include <QtWebEngineWidgets/QWebEngineView>
#include <gtest/gtest.h>

#include "dialogs/tests/DialogDriver.h"
#include "editors/model/HelpServerProxy.h"
#include "editors/ui/ExpressionDLG.h"
#include "editors/ui/HtmlCtrl.h"
#include "browser/ui/QNCefClient.h"
#include "core/tests/RecordingServices.h"
#include "appframe/Application.h"
#include "kestrel/StringValue.h"
#include "webview/BrowserProfile.h"
#include "zqbaseclient/PropertyCollection.h"

namespace {

constexpr int kGuidePageWaitMs = 15000;

// The application's browser profile, and the help server's addresses, which the test gives.
class ExpressionGuidePage : public testing::Test {
protected:
    ExpressionGuidePage() {
        resources.profile = &profile;
        CExpressionDLG::SetHelpProxySource([this] { return &proxy; });
    }
    ~ExpressionGuidePage() override {
        CExpressionDLG::SetHelpProxySource(nullptr);
        resources.profile = nullptr;
    }
    void serve(std::initializer_list<std::pair<const char16_t*, const char16_t*>> addresses) {
        for (const auto& [name, address] : addresses) {
            help->define(name, kestrel::StringValue(address), 0);
        }
        proxy.SetHelpProperties(help.get());
    }

    webview::BrowserProfile profile;
    appframe::Application application{QStringList{"quillon"}};
    coretest::ApplicationResources resources;
    CHelpServerProxy proxy{[](const kestrel::WideString&) { return 200L; }};
    kestrel::Ptr<kestrel::iPropertyCollection> help{CPropertyCollection::newInstance()};
};

TEST_F(ExpressionGuidePage, OpeningTheGuideLoadsTheUserGuidesHomePage) {
    // The page names the topic it was asked for in its title.
    serve({{u"UserGuideWithHighlights",
            u"data:text/html,<html><head><title>Guide %path%</title></head><body>guide</body></html>"}});
    {
        CExpressionDLG::Modes modes;
        modes.expression = true;
        CExpressionDLG dialog(modes, kestrel::WideString(u"1"), {}, {}, kestrel::WideString(u"Limit"), -1, nullptr,
                              nullptr);
        dialog.Create();
        dialog.show();
        dialog.ExpandDialog();
        CExpressionDLGHelpCtrl* control = dialog.GetHelpControl();
        ASSERT_NE(control, nullptr);
        ASSERT_TRUE(control->IsCreated());
        const auto title = [&] {
            QWebEngineView* view = control->GetClient() != nullptr ? control->GetClient()->GetBrowser() : nullptr;
            return view != nullptr ? view->title().toStdString() : std::string();
        };
        EXPECT_TRUE(QTest::qWaitFor([&] { return title() == "Guide user/kscript/quickref/kscript_quick.htm"; },
                                    kGuidePageWaitMs))
            << title();
        EXPECT_TRUE(control->isVisible());
        dialog.OnCancel();
    }
}

// The guide's Back and Forward follow its pages: one page behind enables Back alone; Back, clicked,
// leaves one ahead for Forward alone; Forward, clicked, turns them round again.
TEST_F(ExpressionGuidePage, BackAndForwardFollowTheGuidesPages) {
    serve({{u"UserGuideWithHighlights", u"data:text/html,<html><head><title>home</title></head><body>%path%</body></html>"},
           {u"KestrelScriptPrefix", u"data:text/html,<html><head><title>function</title></head></html>?"}});
    std::vector<std::string> seen;
    {
        CExpressionDLG::Modes modes;
        modes.expression = true;
        CExpressionDLG dialog(modes, kestrel::WideString(u"isNaN(x)"), {}, {}, kestrel::WideString(u"Limit"), -1,
                              nullptr, nullptr);
        dialog.Create();
        dialog.show();
        dialog.ExpandDialog();
        CExpressionDLGHelpCtrl* control = dialog.GetHelpControl();
        ASSERT_NE(control, nullptr);
        const auto title = [&] {
            QWebEngineView* view = control->GetClient() != nullptr ? control->GetClient()->GetBrowser() : nullptr;
            return view != nullptr ? view->title().toStdString() : std::string();
        };
        // What the user sees: the page's title, and which of the two buttons is enabled.
        const auto shown = [&] {
            return title() + ": " +
                   dialogtest::enabledOf({{"back", dialog.GetDlgItem(CExpressionDLG::IDC_GUIDE_BACK)},
                                          {"forward", dialog.GetDlgItem(CExpressionDLG::IDC_GUIDE_FORWARD)}});
        };
        const auto settle = [&](const std::string& wanted) {
            (void)QTest::qWaitFor([&] { return shown() == wanted; }, kGuidePageWaitMs);
            seen.push_back(shown());
        };
        settle("home: ");
        dialog.GetView()->SetSelectionRange(0, 5);
        settle("function: back");
        dialogtest::click(dialog.GetDlgItem(CExpressionDLG::IDC_GUIDE_BACK));
        settle("home: forward");
        dialogtest::click(dialog.GetDlgItem(CExpressionDLG::IDC_GUIDE_FORWARD));
        settle("function: back");
        dialog.OnCancel();
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"home: ", "function: back", "home: forward", "function: back"}));
}

}  // namespace
