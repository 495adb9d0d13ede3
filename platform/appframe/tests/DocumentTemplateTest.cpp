// Tests of documents, views and their template: opening from each kind of request, refused requests,
// a failed open that leaves nothing, a document that goes with its last view, and the tab bar of
// the multi-document area following its frames.
#include <string>
#include <vector>

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtGui/QAction>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTabBar>

#include <gtest/gtest.h>

#include "appframe/ChildFrame.h"
#include "appframe/Document.h"
#include "appframe/DocumentTemplate.h"
#include "appframe/MdiArea.h"
#include "appframe/OpenRequest.h"
#include "appframe/Text.h"
#include "kestrelCore/Exception.h"

namespace {

int g_liveViews = 0;

// Opens every request but one whose text ends in "broken"; a document closes only when allowed.
class RecordingDocument : public appframe::Document {
public:
    std::vector<appframe::OpenRequest> opened;
    bool allowClose = true;

    bool canCloseFrame() override { return allowClose; }

protected:
    void onOpenDocument(const appframe::OpenRequest& request) override {
        opened.push_back(request);
        if (request.text().endsWith("broken")) {
            throw kestrel::Exception(u"cannot read it");
        }
    }
};

class CountingView : public appframe::View {
public:
    int initialUpdates = 0;
    CountingView() { ++g_liveViews; }
    ~CountingView() override { --g_liveViews; }
    void onInitialUpdate() override { ++initialUpdates; }
};

class DocumentTemplateTest : public testing::Test {
protected:
    DocumentTemplateTest() {
        area.resize(800, 600);
        area.show();
    }

    // Runs the deletions that closed frames have queued.
    static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    QStringList tabTexts() const {
        QStringList texts;
        for (int i = 0; i < area.tabBar()->count(); ++i) {
            texts << area.tabBar()->tabText(i);
        }
        return texts;
    }

    appframe::MdiArea area;
    appframe::DocumentTemplate docs{"Protocol",
                                    appframe::documentClasses<RecordingDocument, appframe::ChildFrame, CountingView>(),
                                    area};
};

QString errorText(kestrel::Exception& e) { return appframe::toQString(e.getErrorMessageBlock(u"\n")); }

}  // namespace

TEST_F(DocumentTemplateTest, OpensEachKindOfRequestAndTitlesTheDocumentFromIt) {
    struct Case {
        appframe::OpenRequest request;
        appframe::OpenRequest::Kind kind;
        QString title;
    };
    const Case cases[] = {
        // a new document: the template's name and a number
        {appframe::OpenRequest(), appframe::OpenRequest::Kind::None, "Protocol1"},
        // a local file: its file name
        {appframe::OpenRequest::localFile("/data/in/Demo.xml"), appframe::OpenRequest::Kind::LocalFile, "Demo.xml"},
        // a URL: its last path segment
        {appframe::OpenRequest::url("https://server.example:8443/vlt/pages/Result.html?job=7"),
         appframe::OpenRequest::Kind::Url, "Result.html"},
        // a URL without a path: its host
        {appframe::OpenRequest::url("http://server.example"), appframe::OpenRequest::Kind::Url, "server.example"},
        // a database path keeps the server's backslashes as data: the item after the last one
        {appframe::OpenRequest::databasePath("\\Protocols\\Shared\\Demo Protocol"),
         appframe::OpenRequest::Kind::DatabasePath, "Demo Protocol"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request.text().toStdString());
        auto* doc = static_cast<RecordingDocument*>(docs.OpenDocumentFile(c.request, true));
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(doc->request().kind(), c.kind);
        EXPECT_EQ(doc->title(), c.title);
        // A new document is not opened from anything.
        EXPECT_EQ(doc->opened.size(), c.kind == appframe::OpenRequest::Kind::None ? 0U : 1U);
        ASSERT_EQ(doc->views().size(), 1U);
        EXPECT_EQ(static_cast<CountingView*>(doc->views()[0])->initialUpdates, 1);
        appframe::ChildFrame* frame = area.activeFrame();
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->document(), doc);
        EXPECT_EQ(frame->windowTitle(), c.title);
        EXPECT_TRUE(frame->isVisible());
    }
    EXPECT_EQ(docs.documents().size(), std::size(cases));
}

TEST_F(DocumentTemplateTest, AnInvisibleOpenLeavesTheFrameHiddenAndTheActiveOneActive) {
    appframe::Document* shown = docs.OpenDocumentFile(appframe::OpenRequest(), true);
    appframe::Document* hidden = docs.OpenDocumentFile(appframe::OpenRequest::localFile("/tmp/Other.xml"), false);
    EXPECT_EQ(area.activeFrame()->document(), shown);
    auto* frame = qobject_cast<appframe::ChildFrame*>(hidden->views()[0]->parentWidget());
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(frame->isVisible());
}

TEST(OpenRequest, RefusesTextsThatAreNotOfTheirKind) {
    struct Case {
        const char* what;
        std::function<void()> make;
    };
    const Case cases[] = {
        // a relative path would open whatever the working folder holds
        {"relative file", [] { appframe::OpenRequest::localFile("Demo.xml"); }},
        {"dot-relative file", [] { appframe::OpenRequest::localFile("./Demo.xml"); }},
        {"empty file", [] { appframe::OpenRequest::localFile(""); }},
        {"URL without scheme", [] { appframe::OpenRequest::url("server.example/Result.html"); }},
        {"URL without host", [] { appframe::OpenRequest::url("file:///etc/passwd"); }},
        {"not a URL", [] { appframe::OpenRequest::url("http://exa mple/"); }},
        {"empty database path", [] { appframe::OpenRequest::databasePath("  "); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(c.make(), kestrel::Exception);
    }
}

TEST_F(DocumentTemplateTest, AFailedOpenLeavesNoDocumentFrameOrView) {
    try {
        docs.OpenDocumentFile(appframe::OpenRequest::databasePath("\\Protocols\\broken"), true);
        FAIL() << "the open did not fail";
    } catch (kestrel::Exception& e) {
        EXPECT_TRUE(errorText(e).contains("cannot read it")) << errorText(e).toStdString();
        EXPECT_TRUE(errorText(e).contains("DocumentTemplate::OpenDocumentFile")) << errorText(e).toStdString();
    }
    flushDeletes();
    EXPECT_TRUE(docs.documents().empty());
    EXPECT_TRUE(area.frames().isEmpty());
    EXPECT_EQ(g_liveViews, 0);
    // The next open still works.
    EXPECT_NE(docs.OpenDocumentFile(appframe::OpenRequest(), true), nullptr);
}

// A document class that reads nothing must not show an empty document under a file's name.
TEST_F(DocumentTemplateTest, ADocumentClassThatOpensNothingRefusesARequest) {
    appframe::DocumentTemplate plain("Page", appframe::documentClasses<appframe::Document, appframe::ChildFrame, CountingView>(),
                                     area);
    EXPECT_THROW(plain.OpenDocumentFile(appframe::OpenRequest::localFile("/tmp/Page.html"), true), kestrel::Exception);
    EXPECT_TRUE(plain.documents().empty());
    EXPECT_NE(plain.OpenDocumentFile(appframe::OpenRequest(), true), nullptr);
}

TEST_F(DocumentTemplateTest, ADocumentGoesWithItsLastFrameUnlessItRefusesTheClose) {
    auto* doc = static_cast<RecordingDocument*>(docs.OpenDocumentFile(appframe::OpenRequest(), true));
    QPointer<appframe::Document> watched = doc;
    appframe::ChildFrame* frame = area.activeFrame();

    doc->allowClose = false;
    EXPECT_FALSE(frame->close());
    flushDeletes();
    ASSERT_FALSE(watched.isNull());
    EXPECT_EQ(area.frames().size(), 1);

    doc->allowClose = true;
    EXPECT_TRUE(frame->close());
    flushDeletes();
    EXPECT_TRUE(watched.isNull());
    EXPECT_TRUE(docs.documents().empty());
    EXPECT_EQ(g_liveViews, 0);
}

// The keys that close a frame are its main window's command: a frame's own menu items bind none,
// so that no key is bound twice in the window that holds the frames.
TEST_F(DocumentTemplateTest, AFrameBindsNoKeyOfItsOwn) {
    docs.OpenDocumentFile(appframe::OpenRequest(), true);
    docs.OpenDocumentFile(appframe::OpenRequest(), true);
    for (appframe::ChildFrame* frame : area.frames()) {
        QList<QAction*> items = frame->actions();
        if (frame->systemMenu() != nullptr) {
            items += frame->systemMenu()->actions();
        }
        EXPECT_FALSE(items.isEmpty());
        for (const QAction* item : items) {
            EXPECT_TRUE(item->shortcuts().isEmpty()) << item->text().toStdString();
        }
    }
}

TEST_F(DocumentTemplateTest, TheTabBarFollowsThreeFramesThroughCreateRenameActivateAndClose) {
    QSignalSpy created(&area, &appframe::MdiArea::frameCreated);
    QSignalSpy activated(&area, &appframe::MdiArea::frameActivated);
    QSignalSpy renamed(&area, &appframe::MdiArea::frameTitleChanged);
    QSignalSpy destroyed(&area, &appframe::MdiArea::frameDestroyed);

    appframe::Document* first = docs.OpenDocumentFile(appframe::OpenRequest::localFile("/p/A.xml"), true);
    appframe::Document* second = docs.OpenDocumentFile(appframe::OpenRequest::localFile("/p/B.xml"), true);
    appframe::Document* third = docs.OpenDocumentFile(appframe::OpenRequest::localFile("/p/C.xml"), true);
    EXPECT_EQ(created.count(), 3);
    EXPECT_EQ(tabTexts(), QStringList({"A.xml", "B.xml", "C.xml"}));
    EXPECT_EQ(area.tabBar()->currentIndex(), 2);

    // Renaming the document renames its frame and its tab.
    second->setTitle("B renamed");
    EXPECT_EQ(tabTexts(), QStringList({"A.xml", "B renamed", "C.xml"}));
    ASSERT_GE(renamed.count(), 1);
    EXPECT_EQ(renamed.last().at(0).value<appframe::ChildFrame*>()->document(), second);

    // Activating a frame selects its tab, and a tab click activates its frame.
    activated.clear();
    area.setActiveSubWindow(area.frames()[0]);
    EXPECT_EQ(area.tabBar()->currentIndex(), 0);
    ASSERT_EQ(activated.count(), 1);
    EXPECT_EQ(activated.last().at(0).value<appframe::ChildFrame*>()->document(), first);
    area.tabBar()->setCurrentIndex(2);
    EXPECT_EQ(area.activeFrame()->document(), third);

    // Closing a frame takes its tab away and reports it.
    QPointer<appframe::Document> closing = second;
    area.frames()[1]->close();
    flushDeletes();
    EXPECT_EQ(destroyed.count(), 1);
    EXPECT_TRUE(closing.isNull());
    EXPECT_EQ(tabTexts(), QStringList({"A.xml", "C.xml"}));
    EXPECT_EQ(area.activeFrame()->document(), third);
    EXPECT_EQ(area.tabBar()->currentIndex(), 1);
}
