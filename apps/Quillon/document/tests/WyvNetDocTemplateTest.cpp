// Tests of the document templates, the child frames' window tabs and the loaded view, offscreen.
#include <QtWidgets/QApplication>

#include "document/tests/DocumentFixture.h"
#include "view/ui/WyvNetLoadedView.h"
#include "connection/model/WyvNetUtils.h"
#include "document/ui/WyvnetMDIChildWnd.h"
#include "appframe/MessageBox.h"

namespace DocumentTest {
namespace {

using WyvNetDocTemplates = DocumentFixture;

// Runs the body and turns a kestrel::Exception into its message, so a test can compare the text. A
// body that returns normally gives "(none)", which fails such a comparison readably; exceptions of
// other types pass through.
std::string failureOf(const std::function<void()>& body) {
    try {
        body();
    } catch (kestrel::Exception& e) {
        return narrow(kestrel::WideString(e.what()));
    }
    return "(none)";
}

TEST_F(WyvNetDocTemplates, OneTemplateForEachIdRegisteredOnce) {
    // The first request for 133 makes and registers the template; the second must answer the same
    // pointer and leave the count at one.
    appframe::DocumentTemplate* first = factory.GetWyvNetDocTemplate(133);
    EXPECT_EQ(factory.GetWyvNetDocTemplate(133), first);
    EXPECT_EQ(factory.GetTemplates().size(), 1u);
    EXPECT_EQ(failureOf([&] { factory.CreateWyvNetDocTemplate(150); }), "CWyvNetDocTemplate 150");
    EXPECT_EQ(factory.GetTemplates().size(), 1u) << "nothing registered for a failed id";
}

TEST_F(WyvNetDocTemplates, FramesKeepTheirTabsInStep) {
    CWyvNetDoc* doc = newDocument();
    ASSERT_NE(doc, nullptr);
    QWidget* frame = doc->views().front()->parentWidget();
    ASSERT_NE(tabs.FindTab(frame), nullptr);
    EXPECT_EQ(tabs.FindTab(frame)->text, doc->title());
    EXPECT_EQ(tabs.GetSelected(), frame) << "a new window is activated";
    // The title gains its star here, and the tab is compared with the title as it is now, so a tab
    // text copied only at creation would fail.
    doc->SetModifiedFlag(true);
    EXPECT_EQ(tabs.FindTab(frame)->text, doc->title()) << "the tab follows the title";
    EXPECT_TRUE(tabs.FindTab(frame)->text.endsWith("*"));
    doc->SetModifiedFlag(false);
    delete frame;
    // The frame is deleted, so its pointer serves only as a key to look up and must not be
    // dereferenced.
    EXPECT_EQ(tabs.FindTab(frame), nullptr);
    EXPECT_TRUE(tabs.GetTabs().empty());
}

TEST_F(WyvNetDocTemplates, AFrameWhoseMakingFailsAddsNoTab) {
    const QString missing = QString::fromStdString(fixturePath("Missing.qnxml"));
    // The empty answerer lets the failing open's message pass without a person, and the previous
    // one is kept to be put back. EXPECT_THROW matters here: a failing ASSERT would return before
    // the restore and leave later tests with silent boxes.
    appframe::MessageBox::Answerer kept = appframe::MessageBox::setAnswerer([](QMessageBox&) {});
    EXPECT_THROW(protocols().OpenDocumentFile(appframe::OpenRequest::localFile(missing), true), kestrel::Exception);
    appframe::MessageBox::setAnswerer(kept);
    EXPECT_TRUE(tabs.GetTabs().empty());
}

TEST_F(WyvNetDocTemplates, ActivatingAWindowWithoutATabAddsAndSelectsIt) {
    CWyvNetDoc* doc = newDocument();
    auto* frame = dynamic_cast<CWyvnetMDIChildWnd*>(doc->views().front()->parentWidget());
    ASSERT_NE(frame, nullptr);
    // Called directly to drop the tab while the window lives on, the state that the activation
    // below has to mend.
    tabs.onMDIDestroy(frame);
    ASSERT_EQ(tabs.FindTab(frame), nullptr);
    frame->OnMDIActivate(true);
    ASSERT_NE(tabs.FindTab(frame), nullptr);
    EXPECT_EQ(tabs.GetSelected(), frame);
    // While locked, the bar does not take up the frame's destruction, so the tab outlives its
    // window and the count stays at one.
    tabs.SetLocked(true);
    delete frame;
    EXPECT_EQ(tabs.GetTabs().size(), 1u) << "a locked bar ignores every report";
    tabs.SetLocked(false);
}

TEST_F(WyvNetDocTemplates, TheLoadedViewDrawsNoEmptyProtocolPrompt) {
    CWyvNetDoc* plain = newDocument();
    // The control case: an ordinary empty document does show the prompt.
    ASSERT_TRUE(plain->GetView()->IsShowingEmptyViewPrompt());
    CWyvNetDoc* loaded = CWyvNetUtils::CreateNewWyvNetDoc(&protocols(), nullptr, true);
    ASSERT_NE(loaded, nullptr);
    EXPECT_NE(dynamic_cast<CWyvNetLoadedView*>(loaded->GetView()), nullptr);
    // The document is still empty, so the missing prompt comes from the view's class and not from
    // any content.
    EXPECT_TRUE(loaded->IsEmptyDocument());
    EXPECT_FALSE(loaded->GetView()->IsShowingEmptyViewPrompt());
    // Made through the same templates afterwards: a view class left switched would show up in this
    // document.
    CWyvNetDoc* after = newDocument();
    EXPECT_EQ(dynamic_cast<CWyvNetLoadedView*>(after->GetView()), nullptr) << "the view class was set back";
}

TEST_F(WyvNetDocTemplates, AFailedOpenSetsTheViewClassBack) {
    appframe::MessageBox::Answerer kept = appframe::MessageBox::setAnswerer([](QMessageBox&) {});
    const std::string missing = fixturePath("Missing.qnxml");
    const std::u16string text(missing.begin(), missing.end());
    // The open throws after the loaded view was asked for, so the class has to be set back on the
    // way out of the exception as well as after a normal return.
    EXPECT_THROW(CWyvNetUtils::CreateNewWyvNetDoc(&protocols(), text.c_str(), true), kestrel::Exception);
    appframe::MessageBox::setAnswerer(kept);
    CWyvNetDoc* after = newDocument();
    EXPECT_EQ(dynamic_cast<CWyvNetLoadedView*>(after->GetView()), nullptr);
}

}  // namespace
}  // namespace DocumentTest
