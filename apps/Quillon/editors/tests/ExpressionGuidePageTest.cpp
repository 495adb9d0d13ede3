// The expression dialog's scripting guide in a real web view: opening it loads the home page of the
// server's user guide into the help control.
#include <string>

#include <QtCore/QUrl>
#include <QtTest/QTest>
#include <QtWebEngineWidgets/QWebEngineView>
#include <gtest/gtest.h>

#include "editors/model/HelpServerProxy.h"
#include "editors/ui/ExpressionDLG.h"
#include "editors/ui/HtmlCtrl.h"
#include "browser/ui/QNCefClient.h"
#include "shell/ui/WyvNetApp.h"
#include "kestrel/StringValue.h"
#include "webview/BrowserProfile.h"
#include "zqbaseclient/PropertyCollection.h"

namespace {

constexpr int kGuidePageWaitMs = 15000;

TEST(ExpressionGuidePage, OpeningTheGuideLoadsTheUserGuidesHomePage) {
    webview::BrowserProfile profile;
    CWyvNetApp application{QStringList{"quillon"}, QuillonCommandLine{}};
    application.SetBrowserProfile(&profile);
    CHelpServerProxy proxy([](const kestrel::WideString&) { return 200L; });
    kestrel::Ptr<kestrel::iPropertyCollection> help(CPropertyCollection::newInstance());
    // The page names the topic it was asked for in its title.
    help->define(u"UserGuideWithHighlights",
                 kestrel::StringValue(u"data:text/html,<html><head><title>Guide %path%</title></head><body>guide</body></html>"),
                 0);
    proxy.SetHelpProperties(help.get());
    CExpressionDLG::SetHelpProxySource([&proxy] { return &proxy; });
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
    CExpressionDLG::SetHelpProxySource(nullptr);
    application.SetBrowserProfile(nullptr);
}

}  // namespace
