// The page base, the resizable sheet and the tab bar with disabled tabs, on real widgets offscreen.
#include <string>
#include <vector>

#include <QtCore/QCoreApplication>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

#include "definitions/ui/DisableTabCtrl.h"
#include "definitions/ui/PropSheetResize.h"
#include "definitions/ui/QNPropertyPage.h"
#include "dialogs/ui/QuillonBaseDlg.h"

namespace {

// A page that makes one edit when first shown and may refuse to be left.
class TestPage : public CQN_PropertyPage {
public:
    // Only the pointer is kept, so the topic text must outlive the page; the fixture passes string
    // literals.
    explicit TestPage(const char16_t* topic) : m_topic(topic) {}
    kestrel::WideString GetHelpTopic() const override { return kestrel::WideString(m_topic); }
    bool OnKillActive() override { return !refuseLeave; }
    // Null until OnInitDialog has run, because the edit is created there and not in the
    // constructor.
    QWidget* MainControl() const override { return edit; }

    bool refuseLeave = false;
    int initialised = 0;
    QLineEdit* edit = nullptr;

protected:
    // Counts its runs so that a test can tell a page made once from one made again on a later
    // visit.
    void OnInitDialog() override {
        ++initialised;
        edit = new QLineEdit(this);
        (new QVBoxLayout(this))->addWidget(edit);
    }

private:
    const char16_t* m_topic;
};

class PropertySheet : public ::testing::Test {
protected:
    // Builds four pages at indexes 0 to 3 and leaves the first one selected. The tests rely on
    // these numbers, for example index 4 as the first one out of range.
    void SetUp() override {
        tabs = new CDisableTabCtrl;
        sheet = new CPropSheetResize(&dialog, tabs);
        for (const char16_t* topic : {u"a.htm", u"b.htm", u"c.htm", u"d.htm"}) {
            auto* page = new TestPage(topic);
            pages.push_back(page);
            sheet->AddPage(page, QString::fromUtf16(topic));
        }
        sheet->setTabPosition(QTabWidget::South);
        sheet->setGeometry(0, 0, 400, 300);
        dialog.resize(420, 320);
        dialog.show();
        // Runs the event loop until the window is exposed. A fatal failure here keeps the test
        // body from running.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    }
    // Sends a click to the middle of the tab, so the selection goes through the tab bar's own
    // mouse handling and not through a direct call.
    void clickTab(int index) { QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center()); }
    void key(Qt::Key which) { QTest::keyClick(tabs, which); }

    CQuillonBaseDlg dialog{100, nullptr, 0};
    CDisableTabCtrl* tabs = nullptr;
    CPropSheetResize* sheet = nullptr;
    std::vector<TestPage*> pages;
};

TEST_F(PropertySheet, PagesAreMadeWhenFirstShownAndGetTheFocusAfterTheTabChange) {
    // Showing the dialog in SetUp has already made page 0; the others have no window until they
    // are selected.
    EXPECT_EQ(pages[0]->initialised, 1);
    EXPECT_FALSE(pages[1]->HasWindow());
    QSignalSpy activated(sheet, &CPropSheetResize::pageActivated);
    clickTab(1);
    EXPECT_EQ(sheet->GetActiveIndex(), 1);
    EXPECT_EQ(pages[1]->initialised, 1);
    // wait succeeds only for a signal that arrives while it runs, so this also proves that
    // pageActivated comes after clickTab has returned. The focus is checked after it for the same
    // reason.
    ASSERT_TRUE(activated.wait(1000));
    EXPECT_EQ(activated.count(), 1);
    EXPECT_EQ(activated.at(0).at(0).toInt(), 1);
    EXPECT_TRUE(pages[1]->edit->hasFocus());
    clickTab(0);
    clickTab(1);
    EXPECT_EQ(pages[1]->initialised, 1) << "made once";
}

TEST_F(PropertySheet, HeadingFontIsBoldAndAFifthLarger) {
    QFont font;
    font.setPointSize(10);
    const QFont heading = CQN_PropertyPage::MakeHeadingFont(font);
    EXPECT_TRUE(heading.bold());
    EXPECT_EQ(heading.pointSize(), 12);
    // 9 * 1.2 = 10.8, so this case tells truncation (10) from rounding (11), which the 10 point
    // case cannot.
    font.setPointSize(9);
    EXPECT_EQ(CQN_PropertyPage::MakeHeadingFont(font).pointSize(), 10) << "10.8 truncated";
}

TEST_F(PropertySheet, F1ShowsThePagesTopicThroughItsDialog) {
    std::vector<std::string> shown;
    // The route is static and captures a local vector by reference, so it has to be cleared before
    // this test returns.
    CQuillonBaseDlg::SetHelpRoute([&shown](int kind, const kestrel::WideString& topic) {
        std::string text = std::to_string(kind) + ":";
        for (const char16_t* c = topic.c_str(); c != nullptr && *c != 0; ++c) {
            text += static_cast<char>(*c);
        }
        shown.push_back(text);
    });
    pages[0]->DoHelp();
    CQuillonBaseDlg::SetHelpRoute(nullptr);
    // One entry is expected: help kind 2, a colon, then the topic given to page 0.
    EXPECT_EQ(shown, std::vector<std::string>{"2:a.htm"});
}

TEST_F(PropertySheet, DisablingTabsMovesTheSelectionOrFails) {
    EXPECT_FALSE(tabs->EnableTab(4, false)) << "outside the tabs";
    // Tab 0 is selected at this point, so disabling it must also move the selection.
    ASSERT_TRUE(tabs->EnableTab(0, false));
    EXPECT_EQ(sheet->GetActiveIndex(), 1) << "the selected tab gave way to the next enabled one";
    EXPECT_FALSE(tabs->isTabEnabled(0)) << "drawn dimmed";
    ASSERT_TRUE(tabs->EnableTab(2, false));
    ASSERT_TRUE(tabs->EnableTab(3, false));
    EXPECT_FALSE(tabs->EnableTab(1, false)) << "the only enabled tab";
    EXPECT_TRUE(tabs->IsTabEnabled(1));
    // With 0, 2 and 3 disabled, tab 1 is the only possible answer whichever way the search runs.
    EXPECT_EQ(tabs->FindNextEnabledTab(2, true), 1);
}

// The steps build on each other. With tab 1 disabled, Right goes 0, 2, 3, 0; once tab 0 is
// disabled as well, only 2 and 3 can be selected.
TEST_F(PropertySheet, ClicksAndArrowsSkipDisabledTabs) {
    ASSERT_TRUE(tabs->EnableTab(1, false));
    clickTab(1);
    EXPECT_EQ(sheet->GetActiveIndex(), 0) << "a disabled tab is not reached by a click";
    key(Qt::Key_Right);
    EXPECT_EQ(sheet->GetActiveIndex(), 2) << "the arrow steps over the disabled tab";
    key(Qt::Key_Right);
    key(Qt::Key_Right);
    EXPECT_EQ(sheet->GetActiveIndex(), 0) << "Right on the last tab wraps to the first";
    ASSERT_TRUE(tabs->EnableTab(0, false));
    EXPECT_EQ(sheet->GetActiveIndex(), 2);
    key(Qt::Key_Left);
    EXPECT_EQ(sheet->GetActiveIndex(), 3) << "Left from the first enabled tab wraps past the disabled first";
    ASSERT_EQ(tabs->SetCurSel(2), 2);
    // From 2 the target 1 is one step left; 1 and 0 are disabled, so the search wraps to 3.
    EXPECT_EQ(tabs->SetCurSel(1), 3) << "a step left onto a disabled tab goes on left, past the disabled first";
    // The selection is now 3, so the same target is two steps away. The call returns -1 and the
    // selection stays where it is.
    EXPECT_EQ(tabs->SetCurSel(1), -1) << "a jump of two onto a disabled tab fails";
    EXPECT_EQ(sheet->GetActiveIndex(), 3);
}

// Tries a click, an arrow key and SelectTab, and none of them may get past OnKillActive returning
// false.
TEST_F(PropertySheet, APageThatRefusesToBeLeftBlocksClickAndArrow) {
    pages[0]->refuseLeave = true;
    clickTab(2);
    key(Qt::Key_Right);
    tabs->SelectTab(3);
    EXPECT_EQ(sheet->GetActiveIndex(), 0);
    pages[0]->refuseLeave = false;
    // Right leads from 0 to 1, which shows that the refused attempts left no trace in the
    // selection.
    key(Qt::Key_Right);
    EXPECT_EQ(sheet->GetActiveIndex(), 1);
}

}  // namespace
