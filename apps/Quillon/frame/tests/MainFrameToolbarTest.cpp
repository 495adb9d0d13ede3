// Tests of the main toolbar, offscreen: the combos as built, the scale box with and without a protocol, the
// cache-size entry checked and refused on a running protocol, the search box's cue text and the relayed keys.
#include <QtWidgets/QComboBox>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QWidgetAction>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "DocumentFixture.h"
#include "FlowStatusData.h"
#include "MainFrame.h"
#include "ToolBarSetTransparency.h"
#include "appframe/CommandTable.h"
#include "appframe/MessageBox.h"
#include "zqcore/Settings.h"

namespace {

std::vector<std::string> comboItems(QComboBox* combo) {
    std::vector<std::string> items;
    for (int i = 0; i < combo->count(); ++i) {
        items.push_back(combo->itemText(i).toStdString());
    }
    return items;
}

class MainFrameToolbar : public testing::Test {
protected:
    MainFrameToolbar() : frame(QSize(1280, 1024), true), factory(frame.GetMdiArea()) {}
    ~MainFrameToolbar() override { appframe::MessageBox::setAnswerer(previous); }

    CWyvNetDoc* newDocument() {
        return dynamic_cast<CWyvNetDoc*>(factory.GetWyvNetDocTemplate(133)->OpenDocumentFile(appframe::OpenRequest(), true));
    }
    // Boxes are answered and their texts kept.
    void recordBoxes() {
        previous = appframe::MessageBox::setAnswerer([this](QMessageBox& box) { boxes.push_back(box.text().toStdString()); });
    }

    DocumentTest::FakeServices services;
    CMainFrame frame;
    CWyvNetDocTemplateFactory factory;
    std::vector<std::string> boxes;
    appframe::MessageBox::Answerer previous;
};

TEST_F(MainFrameToolbar, CombosAndSearchBoxAreBuiltInTheirPlaces) {
    QComboBox* scale = frame.GetToolbarCombo(toolbar::ScaleCombo);
    ASSERT_NE(scale, nullptr);
    EXPECT_EQ(comboItems(scale), (std::vector<std::string>{"150", "100", "75", "50", "Fit"}));
    EXPECT_EQ(scale->currentText().toStdString(), "100");
    EXPECT_TRUE(scale->isEditable());
    QComboBox* cache = frame.GetToolbarCombo(toolbar::CacheCombo);
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(comboItems(cache), (std::vector<std::string>{"1", "10", "50", "100", "200", "All"})) << "the default 100 is a preset";
    EXPECT_EQ(cache->currentText().toStdString(), "100");
    auto* bar = frame.findChild<QToolBar*>(QStringLiteral("MainToolBar"));
    ASSERT_NE(bar, nullptr);
    EXPECT_NE(bar->findChild<QObject*>(QStringLiteral("ProtocolSearch")), nullptr);
}

TEST_F(MainFrameToolbar, ScaleBoxFollowsTheActiveProtocolAndIsDisabledWithoutOne) {
    frame.GetCommands().update(toolbar::ScaleCombo);
    QComboBox* scale = frame.GetToolbarCombo(toolbar::ScaleCombo);
    EXPECT_EQ(scale->currentText().toStdString(), "100");
    EXPECT_FALSE(scale->isEnabled());
    kestrel::WideString tip;
    EXPECT_TRUE(frame.GetToolbarButtonToolTipText(toolbar::ScaleCombo, tip));
    EXPECT_EQ(DocumentTest::narrow(tip), "Set the scale of the active workspace.");

    CWyvNetDoc* doc = newDocument();
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(frame.GetActiveProtocolDocument(), doc);
    // As Enter in the edit sends it (the update pass leaves an edit with the focus alone).
    scale->setEditText(QStringLiteral("75"));
    frame.OnScaleState();
    EXPECT_EQ(frame.GetActiveProtocolView()->GetScale(), 75);
    scale->setEditText(QStringLiteral("fit"));
    frame.OnScaleState();
    EXPECT_EQ(frame.GetActiveProtocolView()->GetScale(), frame.GetActiveProtocolView()->GetScaleToFit(toolbar::FitMargin));
    frame.GetCommands().update(toolbar::ScaleCombo);
    EXPECT_TRUE(scale->isEnabled());
    EXPECT_EQ(scale->currentText().toInt(), frame.GetActiveProtocolView()->GetScale());
}

TEST_F(MainFrameToolbar, CacheSizeIsCheckedFirstAndARunningProtocolKeepsItsLimit) {
    recordBoxes();
    frame.GetCommands().update(toolbar::CacheCombo);
    EXPECT_FALSE(frame.GetToolbarCombo(toolbar::CacheCombo)->isEnabled()) << "outside design mode";

    CWyvNetDoc* doc = newDocument();
    ASSERT_NE(doc, nullptr);
    QComboBox* cache = frame.GetToolbarCombo(toolbar::CacheCombo);
    cache->setEditText(QStringLiteral("abc"));
    EXPECT_FALSE(frame.OnCacheLimitChanged());
    CFlowStatusData status;
    status.SetRunning(true, false);
    doc->SetRunStatusData(&status);
    cache->setEditText(QStringLiteral("25"));
    EXPECT_FALSE(frame.OnCacheLimitChanged());
    doc->SetRunStatusData(nullptr);
    EXPECT_TRUE(frame.OnCacheLimitChanged());
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0], "Invalid cache size limit has been entered. Please select a value from the drop-down list, or "
                        "enter a numeric value.");
    EXPECT_EQ(boxes[1], "Unable to edit a running protocol");
}

TEST_F(MainFrameToolbar, CueTextStartsNoSearch) {
    std::vector<std::string> searches;
    frame.SetAppCatalogSearch([&](const kestrel::WideString& text) { searches.push_back(DocumentTest::narrow(text)); });
    frame.OnAppCatalogSearch(kestrel::WideString(u"Search protocol database"));
    frame.OnAppCatalogSearch(kestrel::WideString(u"join"));
    EXPECT_EQ(searches, (std::vector<std::string>{"join"}));
}

TEST_F(MainFrameToolbar, F5FromAGridRunsOnlyWhenTheProtocolMayStart) {
    std::int32_t answer = 1;
    std::vector<toolbar::RelayAction> done;
    frame.SetRelayHandlers({[&](CWyvNetDoc*) { return answer; },
                            [&](CWyvNetDoc*, toolbar::RelayAction action) { done.push_back(action); }});
    EXPECT_EQ(frame.OnRelayFunctionKeyActionMsg(toolbar::KeyF5), 1) << "no protocol";
    ASSERT_NE(newDocument(), nullptr);
    EXPECT_EQ(frame.OnRelayFunctionKeyActionMsg(toolbar::KeyF5), 0);
    EXPECT_TRUE(done.empty()) << "it may not start";
    answer = 0;
    EXPECT_EQ(frame.OnRelayFunctionKeyActionMsg(toolbar::KeyF5), 0);
    EXPECT_EQ(done, (std::vector<toolbar::RelayAction>{toolbar::RelayAction::Run}));
}

}  // namespace

TEST_F(MainFrameToolbar, EveryButtonHasItsKeyedImageAndADisabledForm) {
    auto* bar = frame.findChild<CToolBarSetTransparency*>(QStringLiteral("MainToolBar"));
    ASSERT_NE(bar, nullptr);
    int buttons = 0;
    for (QAction* action : bar->actions()) {
        if (action->isSeparator() || qobject_cast<QWidgetAction*>(action) != nullptr) {
            continue;
        }
        ++buttons;
        ASSERT_FALSE(action->icon().isNull()) << action->text().toStdString();
        const QImage normal = action->icon().pixmap(16, 16, QIcon::Normal).toImage().convertToFormat(QImage::Format_ARGB32);
        const QImage disabled = action->icon().pixmap(16, 16, QIcon::Disabled).toImage().convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(qAlpha(normal.pixel(0, 0)), 0) << action->text().toStdString() << ": the magenta corner is clear";
        EXPECT_NE(normal, disabled) << action->text().toStdString();
    }
    EXPECT_EQ(buttons, 24) << "27 images, three of them the controls'";
}
