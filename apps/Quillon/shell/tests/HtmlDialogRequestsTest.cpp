// A script's HTML dialog through the main window, offscreen with a real page: the dialog shows
// under its own modeless key, and once it closes its parameters hold the page's return value and
// the dialog's placement and the requester is told; a request without a page shows nothing.
#include <string>

#include <QtCore/QUrl>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include "browser/ui/HtmlComponentDlg.h"
#include "shell/tests/LoggedOnPrimary.h"
#include "frame/ui/MainFrame.h"
#include "connection/model/ServerList.h"
#include "shell/ui/WyvNetApp.h"
#include "appframe/Text.h"
#include "kestrel/Constants.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/Exception.h"
#include "webview/BrowserProfile.h"
#include "zqbaseclient/PropertyCollection.h"

namespace {

// A property collection carries the request into the main frame and the results back out of it.
// OnLaunchHtmlDialog opens the dialog and writes its key into the collection; when the dialog
// closes, the return value and placement are added and the callback runs. The tests therefore keep
// hold of the collection and read it again afterwards. Loading and closing need the event loop, so
// they wait with qWaitFor, up to this limit for each wait.
constexpr int kDialogRequestWaitMs = 15000;

std::string requestText(const kestrel::WideString& text) { return appframe::toQString(text).toStdString(); }

// A missing property gives "(absent)", so the placement checks can tell a value that was never
// written from one that is empty. Numbers are read as text: a width of 400.0 comes back as "400".
std::string requestText(const kestrel::iPropertyCollection& parameters, const char16_t* name) {
    const kestrel::iProperty* property = parameters.find(name);
    if (property == nullptr) {
        return "(absent)";
    }
    kestrel::WideString text;
    property->getValue().getString(text);
    return requestText(text);
}

// The primary is logged on before the application starts, and the browser profile is set once it
// runs. The destructor undoes this in reverse: the profile is withdrawn before shutdown, and the
// server list is cleared last.
class HtmlDialogRequests : public testing::Test {
protected:
    HtmlDialogRequests() : server(shelltest::designerServer("9.0")) {
        primary = shelltest::logOnPrimary(server);
        application.start();
        application.SetBrowserProfile(&profile);
    }
    ~HtmlDialogRequests() override {
        application.SetBrowserProfile(nullptr);
        application.shutDown();
        CQNServerList::GetInstance().Clear();
    }

    // A request for a page of its own (a data address), or for no page at all.
    static kestrel::Ptr<kestrel::iPropertyCollection> request(const char* body) {
        kestrel::Ptr<kestrel::iPropertyCollection> made(CPropertyCollection::newInstance());
        if (body != nullptr) {
            // Percent-encoding keeps the quotes, blanks and angle brackets of the markup intact
            // inside the address. The body is read as Latin-1, so other characters do not survive.
            const QString address = QStringLiteral("data:text/html,") +
                                    QString::fromLatin1(QUrl::toPercentEncoding(QString::fromLatin1(body)));
            made->define(VLT_CEF_Dialog_Url, appframe::toWideString(address).c_str(), 0);
        }
        made->define(VLT_CEF_Dialog_Width, 400.0, 0);
        return made;
    }
    CMainFrame& frame() { return *application.GetMainFrame(); }

    standin::StandIn server;
    kestrel::Ptr<CQNServerConnection> primary;
    webview::BrowserProfile profile;
    CWyvNetApp application{QStringList{"quillon"}, QuillonCommandLine{}};
};

TEST_F(HtmlDialogRequests, AClosedDialogLeavesItsValueAndPlacementInTheRequest) {
    const kestrel::Ptr<kestrel::iPropertyCollection> parameters =
        request("<html><body><script>window.returnValue = 'chosen';</script>page</body></html>");
    int done = 0;
    frame().OnLaunchHtmlDialog(parameters, [&] { ++done; });
    ASSERT_EQ(frame().GetOpenHtmlDialogCount(), 1u);
    // rfind with position 0 can match at the start only, so this checks that the key begins with
    // the prefix.
    const std::string key = requestText(*parameters, VLT_CEF_Dialog_ModelessKey);
    EXPECT_EQ(key.rfind("HtmlDlg_{", 0), 0u) << key;

    CHtmlComponentDlg* dialog = nullptr;
    // The frame gives a count but no pointer, so the dialog is searched for among the
    // application's top-level windows; hidden ones are passed over.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* html = dynamic_cast<CHtmlComponentDlg*>(window); html != nullptr && html->isVisible()) {
            dialog = html;
        }
    }
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->parentWidget(), nullptr) << "over the desktop, not the main window";
    // The page's script sets the return value while it loads. Closing the dialog earlier could
    // leave nothing to hand back.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->GetControl().IsLoading(); }, kDialogRequestWaitMs));
    QTest::keyClick(dialog, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return done == 1; }, kDialogRequestWaitMs));

    EXPECT_EQ(frame().GetOpenHtmlDialogCount(), 0u);
    EXPECT_EQ(requestText(*parameters, VLT_CEF_Dialog_ReturnValue), "chosen");
    EXPECT_EQ(requestText(*parameters, VLT_CEF_Dialog_Width), "400");
    EXPECT_EQ(requestText(*parameters, VLT_CEF_Dialog_Height), "360") << "no height asked: the default";
    EXPECT_NE(requestText(*parameters, VLT_CEF_Dialog_Left), "(absent)");
    EXPECT_NE(requestText(*parameters, VLT_CEF_Dialog_Top), "(absent)");

    // Another dialog's close notice is no HTML dialog's business.
    frame().OnCloseModelessHtmlDialog(kestrel::WideString(u"HtmlDlg_{unknown}"));
    EXPECT_EQ(done, 1);
}

TEST_F(HtmlDialogRequests, ARequestWithoutAPageShowsNothing) {
    int done = 0;
    try {
        frame().OnLaunchHtmlDialog(request(nullptr), [&] { ++done; });
        // Reached only if the launch did not throw; without it the test would pass with no
        // exception at all.
        ADD_FAILURE() << "launched";
    } catch (kestrel::Exception& failure) {
        EXPECT_NE(std::string(failure.getCharErrorMessageBlock("|")).find("Unable to find CEF_Dialog_dialogUrl in dialog parameters"),
                  std::string::npos);
    }
    // The failure comes before a dialog is counted, and the callback is not run for a request that
    // never opened one.
    EXPECT_EQ(frame().GetOpenHtmlDialogCount(), 0u);
    EXPECT_EQ(done, 0);
}

}  // namespace
