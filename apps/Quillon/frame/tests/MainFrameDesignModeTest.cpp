// Tests of the main frame's design-mode switch, the cache-size combo in design mode and the
// data-caches command, offscreen on the active protocol.
#include <QtGui/QAction>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QMessageBox>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/tests/DocumentFixture.h"
#include "nodes/ui/LinkNode.h"
#include "frame/ui/MainFrame.h"
#include "frame/model/ToolbarRules.h"
#include "appframe/CommandTable.h"
#include "appframe/MessageBox.h"

namespace {

// The fixture builds a frame, a document factory over the frame's MDI area and a message-box
// answerer that collects the text of each box in a vector. A test opens a document through the
// factory and then works through the frame's command table: update refreshes an action's enabled,
// checked and tooltip state, execute carries the command out. The effect is read back from the
// action, the combo, the tooltip text or the document. Because an action shows the state of its
// last update, the tests call update again after a change before they look at it.
class MainFrameDesignMode : public testing::Test {
protected:
    MainFrameDesignMode() : frame(QSize(1280, 1024), true), factory(frame.GetMdiArea()) {
        previous = appframe::MessageBox::setAnswerer([this](QMessageBox& box) { boxes.push_back(box.text().toStdString()); });
    }
    // The installed lambda holds this and writes to boxes, so the earlier answerer goes back here,
    // in the destructor's body, which runs before the members are destroyed.
    ~MainFrameDesignMode() override { appframe::MessageBox::setAnswerer(previous); }

    // A null result means that nothing opened or that the document is of another class, so callers
    // assert it before use.
    CWyvNetDoc* newDocument() {
        return dynamic_cast<CWyvNetDoc*>(factory.GetWyvNetDocTemplate(133)->OpenDocumentFile(appframe::OpenRequest(), true));
    }
    std::string tooltipOf(unsigned int id) {
        kestrel::WideString tip;
        frame.GetToolbarButtonToolTipText(id, tip);
        return DocumentTest::narrow(tip);
    }

    // Members are destroyed in reverse order: the factory, which was given the frame's MDI area,
    // goes before the frame, and the services outlive both.
    DocumentTest::FakeServices services;
    CMainFrame frame;
    CWyvNetDocTemplateFactory factory;
    std::vector<std::string> boxes;
    appframe::MessageBox::Answerer previous;
};

TEST_F(MainFrameDesignMode, TheSwitchFollowsTheActiveProtocol) {
    frame.GetCommands().update(toolbar::DesignMode);
    EXPECT_FALSE(frame.GetCommands().action(toolbar::DesignMode)->isEnabled()) << "no protocol";
    CWyvNetDoc* doc = newDocument();
    ASSERT_NE(doc, nullptr);
    frame.GetCommands().execute(toolbar::DesignMode);
    EXPECT_TRUE(doc->IsInDesignMode());
    frame.GetCommands().update(toolbar::DesignMode);
    EXPECT_TRUE(frame.GetCommands().action(toolbar::DesignMode)->isChecked());
    frame.GetCommands().execute(toolbar::DesignMode);
    EXPECT_FALSE(doc->IsInDesignMode());
    EXPECT_TRUE(boxes.empty()) << "no checkpoint held data: nothing to ask";
}

TEST_F(MainFrameDesignMode, TheCacheComboStoresTheLimitInDesignMode) {
    CWyvNetDoc* doc = newDocument();
    ASSERT_NE(doc, nullptr);
    QComboBox* cache = frame.GetToolbarCombo(toolbar::CacheCombo);
    CLinkNode* node = doc->NewItem(DocumentTest::newComponent(u"A").get(), QPoint(50, -50), false);
    ASSERT_NE(node, nullptr);
    doc->ChangeWorkingMode(1, true, false);
    doc->SetDMCacheLimit(200);
    // This pins the starting state: neither the mode change nor setting 200 on the document
    // directly has affected the node, so the check at the end can be credited to the combo's
    // entries.
    ASSERT_FALSE(node->IsNodeStateAffected());
    frame.GetCommands().update(toolbar::CacheCombo);
    EXPECT_TRUE(cache->isEnabled());
    EXPECT_EQ(cache->currentText().toStdString(), "200") << "the protocol's limit is shown";
    struct Case {
        const char* entry;
        bool accepted;
        int limit;
    };
    // The cases share one document, so the limit carries over from row to row. "50" gives 50 and
    // "All" gives 0; "-5" is refused and leaves that 0 in place; "12abc" is read as far as its
    // digits go, giving 12.
    for (const Case& c : {Case{"50", true, 50}, Case{"All", true, 0}, Case{"-5", false, 0}, Case{"12abc", true, 12}}) {
        cache->setEditText(QString::fromLatin1(c.entry));
        EXPECT_EQ(frame.OnCacheLimitChanged(), c.accepted) << c.entry;
        EXPECT_EQ(doc->GetDMCacheLimit(), c.limit) << c.entry;
    }
    EXPECT_EQ(boxes.size(), 1u) << "the negative entry";
    EXPECT_TRUE(node->IsNodeStateAffected()) << "a new limit makes the whole protocol due in design mode";
}

TEST_F(MainFrameDesignMode, TheDataCachesCommandSaysWhyItCannotStart) {
    frame.GetCommands().update(toolbar::DataCaches);
    EXPECT_FALSE(frame.GetCommands().action(toolbar::DataCaches)->isEnabled());
    EXPECT_EQ(tooltipOf(toolbar::DataCaches), "Click to fill all data caches.");
    CWyvNetDoc* doc = newDocument();
    ASSERT_NE(doc, nullptr);
    frame.GetCommands().update(toolbar::DataCaches);
    EXPECT_EQ(tooltipOf(toolbar::DataCaches), "Unable to fill Data Caches: the active protocol is not in Design Mode.");
    // The item and its button say so too: below the title, and in the status bar.
    const QAction* caches = frame.GetCommands().action(toolbar::DataCaches);
    EXPECT_EQ(caches->toolTip().toStdString(),
              "Data Caches (F6)\nUnable to fill Data Caches: the active protocol is not in Design Mode.");
    EXPECT_EQ(caches->statusTip().toStdString(), "Unable to fill Data Caches: the active protocol is not in Design Mode.");
    doc->ChangeWorkingMode(1, true, false);
    frame.GetCommands().update(toolbar::DataCaches);
    EXPECT_FALSE(frame.GetCommands().action(toolbar::DataCaches)->isEnabled());
    EXPECT_EQ(tooltipOf(toolbar::DataCaches), "Unable to fill Data Caches: the active protocol is empty.");
    // The command is executed although its action is disabled, so the refusal has to hold for a
    // direct call too and not just for the greyed item.
    frame.GetCommands().execute(toolbar::DataCaches);
    EXPECT_FALSE(doc->IsRunning()) << "an empty protocol does not run";
}

}  // namespace
