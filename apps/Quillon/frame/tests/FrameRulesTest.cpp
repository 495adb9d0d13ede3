// The main frame's rules without a display: the pane table and the factory's ids, the lookup flags,
// the layout keys and start-up choice, the first window size and the tooltip store.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/model/PaneLayoutRules.h"
#include "frame/model/TooltipStore.h"
#include "frame/model/WyvNetPaneTable.h"
#include "kestrelCore/Exception.h"

namespace {

// Keeps only the low byte of each unit, which is enough for the ASCII texts compared here; null
// gives "".
std::string frameText(const char16_t* text) {
    std::string out;
    for (; text != nullptr && *text != 0; ++text) {
        out += static_cast<char>(*text);
    }
    return out;
}

// Returns "" if nothing is thrown, so a search for the expected message then fails the test. An
// exception of another type is not caught and fails the test by itself.
template <class F>
std::string frameErrorOf(F&& body) {
    try {
        body();
    } catch (const kestrel::Exception& e) {
        return frameText(e.what());
    }
    return "";
}

}  // namespace

TEST(PaneTable, KindsCaptionsAndTheIdsWithoutAKind) {
    // This id belongs to the table but has no kind, which is answered with -1; an id the table
    // does not know throws instead.
    EXPECT_EQ(WyvNetPanes::GetPaneKind(35491), -1);
    EXPECT_EQ(WyvNetPanes::GetPaneKind(35492), 0);
    // Kinds do not follow the ids by a fixed offset: 35492 is kind 0, but 35506 is 17 and not 14.
    EXPECT_EQ(WyvNetPanes::GetPaneKind(35506), 17);
    EXPECT_EQ(frameText(WyvNetPanes::GetKindCaption(WyvNetPanes::GetPaneKind(35510))), "Protocol Comparison");
    EXPECT_EQ(frameText(WyvNetPanes::GetKindCaption(15)), "Parallel Progress");
    EXPECT_EQ(frameText(WyvNetPanes::GetWatchCaption(35512).c_str()), "Watch 2");
    // Two of these ids lie between valid ones and two lie outside, so a plain check of the lowest
    // and highest id would not be enough.
    for (int id : {35509, 35507, 35490, 35514}) {
        EXPECT_NE(frameErrorOf([&] { WyvNetPanes::GetPaneKind(id); })
                      .find("The specified pane index " + std::to_string(id) + " is not in the range of 0 - 18"),
                  std::string::npos)
            << id;
    }
}

TEST(PaneTable, TheFactoryMakesItsIdsRefusesTheOthersAndKnowsCloseButtonsAndHelp) {
    // Null means a known id without a pane, and the caller has to tell it from the ids below,
    // which throw.
    EXPECT_EQ(WyvNetPanes::FindPaneClass(35497), nullptr) << "Error Handling has no pane";
    // Having an entry elsewhere does not make an id creatable: 35491 gets -1 from GetPaneKind, and
    // 35503 is an explorer pane id, yet both are refused here.
    for (int id : {35503, 35507, 35509, 35514, 35491}) {
        EXPECT_NE(frameErrorOf([&] { WyvNetPanes::FindPaneClass(id); })
                      .find("Creating pane -- " + std::to_string(id) +
                            " is not implemented in WyvNetPaneFactory::CreateWyvNetPane"),
                  std::string::npos)
            << id;
    }
    for (int id : {35495, 35502, 35506, 35508}) {
        EXPECT_FALSE(WyvNetPanes::FindPaneClass(id)->closable) << id;
    }
    for (int id : {35496, 35498, 35499, 35500, 35501, 35504, 35505, 35510, 35511, 35512, 35513}) {
        EXPECT_TRUE(WyvNetPanes::FindPaneClass(id)->closable) << id;
    }
    EXPECT_EQ(frameText(WyvNetPanes::FindPaneClass(35496)->helpTopic), "user\\ui\\task_panes\\help_window.htm");
    EXPECT_EQ(frameText(WyvNetPanes::FindPaneClass(35501)->helpTopic), "user\\ui\\task_panes\\debug_parms_window.htm");
}

TEST(PaneTable, TheStartUpPlanFormsTwoBottomGroupsAndOneExplorerGroup) {
    std::vector<std::vector<int>> groups;
    for (const WyvNetPanes::ProgramPanePlan& pane : WyvNetPanes::GetProgramPanePlan()) {
        // A zero starts a new group; any other value is the id of the pane to be tabbed with. The
        // plan's first pane must therefore have 0, as there is no group yet to join.
        if (pane.joins == 0) {
            groups.push_back({pane.id});
        } else {
            // Joining the group's first pane is not enough: 35505 must name 35499, not 35496. The
            // target then already exists when a pane is made.
            ASSERT_EQ(groups.back().back(), pane.joins) << "each pane joins the one made before it";
            groups.back().push_back(pane.id);
        }
    }
    const std::vector<std::vector<int>> expected = {{35496, 35499, 35505, 35500, 35504, 35510},
                                                    {35495, 35506, 35502, 35498, 35501, 35508}};
    EXPECT_EQ(groups, expected);
    const auto explorers = WyvNetPanes::GetExplorerPanePlan();
    EXPECT_EQ(explorers[0].id, 35494) << "All is made first: the folder panes share its tree";
    EXPECT_EQ(explorers[1].caption, nullptr) << "the User pane's caption is the user's name";
    EXPECT_EQ(WyvNetPanes::GetExplorerPaneId(4), 35503);
    // Valid indexes are 0 to 4, and the first one past them throws.
    EXPECT_THROW(WyvNetPanes::GetExplorerPaneId(5), kestrel::Exception);
}

TEST(PaneTable, LookupFlagsShowWinsOverHideAndOnlyTheLowBitsCount) {
    struct Case {
        unsigned int flags;
        bool show, activate, hide;
    };
    // Bit 2 shows, 4 hides and 8 activates, the last only together with show: 8 alone does
    // nothing. With 2 | 4 show wins and hide is dropped. 0x10 is ignored, so 0x10 | 4 acts like 4.
    for (const Case& c : std::vector<Case>{{0, false, false, false},
                                           {2 | 8, true, true, false},
                                           {4, false, false, true},
                                           {2 | 4, true, false, false},
                                           {8, false, false, false},
                                           {0x10 | 4, false, false, true}}) {
        const WyvNetPanes::PaneAction action = WyvNetPanes::DecodePaneFlags(c.flags);
        EXPECT_EQ(action.show, c.show) << c.flags;
        EXPECT_EQ(action.activate, c.activate) << c.flags;
        EXPECT_EQ(action.hide, c.hide) << c.flags;
    }
}

TEST(PaneLayoutRules, KeysAndTabMemory) {
    const kestrel::WideString root(u"Software\\Veltrane\\Quillon_20_1_0");
    // The layouts and the tab memory live under two different keys of the same root, and only the
    // layout key ends with a backslash.
    EXPECT_EQ(frameText(PaneLayouts::GetLayoutRegistryKey(root, u"Normal").c_str()),
              "Software\\Veltrane\\Quillon_20_1_0\\MFCDockingPaneLayouts\\Normal\\");
    EXPECT_EQ(frameText(PaneLayouts::GetTabMemoryKey(root).c_str()), "Software\\Veltrane\\Quillon_20_1_0\\DockingPaneLayouts");
    EXPECT_EQ(frameText(PaneLayouts::GetTabSelectedValue(35502).c_str()), "Tab35502Selected");
    EXPECT_TRUE(PaneLayouts::ReadsAsSelected(true, true, 1));
    // The value has to be exactly 1; other non-zero numbers do not count as selected.
    EXPECT_FALSE(PaneLayouts::ReadsAsSelected(true, true, 2));
    EXPECT_FALSE(PaneLayouts::ReadsAsSelected(true, false, 1)) << "a value of another type is no selection";
    EXPECT_FALSE(PaneLayouts::ReadsAsSelected(false, true, 1));
}

namespace {

// Records the start-up's calls over stored versions and a restore answer.
class RecordingStore : public PaneLayouts::iLayoutStore {
public:
    int GetLayoutVersion(const char16_t* name) override {
        calls.push_back("version " + frameText(name));
        // Only "Default" has a version here; a layout of another name reads as 0, the same as one
        // that was never saved.
        return frameText(name) == "Default" ? defaultVersion : 0;
    }
    void SaveLayout(const char16_t* name) override {
        calls.push_back("save " + frameText(name));
        if (frameText(name) == "Default") {
            // Saving raises the version, so the start-up's second version query sees the result of
            // its own save, as with a real store.
            defaultVersion = PaneLayouts::Version;
        }
    }
    bool RestoreLayout(const char16_t* name) override {
        calls.push_back("restore " + frameText(name));
        // The answer is fixed by the test and does not depend on what was saved before.
        return normalStored;
    }
    int defaultVersion = 0;
    bool normalStored = false;
    std::vector<std::string> calls;
};

}  // namespace

TEST(PaneLayoutRules, StartUpSavesDefaultWhenMissingAndAgainWhenNormalFails) {
    struct Case {
        int defaultVersion;
        bool normalStored;
        std::vector<std::string> calls;
    };
    // The version is asked twice: first to decide on saving, then again before "Normal" is
    // restored. Versions 0 and 1 lead to a save, 2 does not. A failed restore saves "Default" once
    // more, so the first case saves it twice and the last only once.
    const std::vector<Case> cases = {
        {0, false, {"version Default", "save Default", "version Default", "restore Normal", "save Default"}},
        {2, false, {"version Default", "version Default", "restore Normal", "save Default"}},
        {2, true, {"version Default", "version Default", "restore Normal"}},
        {1, true, {"version Default", "save Default", "version Default", "restore Normal"}},
    };
    for (const Case& c : cases) {
        RecordingStore store;
        // Both fields have to be set before the start-up runs, since its first call already reads
        // the version.
        store.defaultVersion = c.defaultVersion;
        store.normalStored = c.normalStored;
        PaneLayouts::LoadStartupLayout(store);
        EXPECT_EQ(store.calls, c.calls) << c.defaultVersion << " " << c.normalStored;
    }
}

TEST(PaneLayoutRules, FirstWindowSizeOnlyForScreensWiderThan1024) {
    // A width of exactly 1024 is not wider than 1024, and a height of 767 is one short of the
    // smallest accepted; either alone means no size is proposed.
    EXPECT_FALSE(PaneLayouts::FirstWindowSize(1024, 900).has_value());
    EXPECT_FALSE(PaneLayouts::FirstWindowSize(1600, 767).has_value());
    const auto tall = PaneLayouts::FirstWindowSize(1280, 785);
    ASSERT_TRUE(tall.has_value());
    EXPECT_EQ(tall->width, 1024);
    EXPECT_EQ(tall->height, 784);
    // The taller size needs a screen higher than 784: 785 gives 784, while 784 itself falls back
    // to 768.
    EXPECT_EQ(PaneLayouts::FirstWindowSize(1280, 784)->height, 768);
    EXPECT_EQ(PaneLayouts::FirstWindowSize(1280, 768)->height, 768);
}

TEST(TooltipStore, UpdatesAnswerWhetherAnythingChanged) {
    CTooltipStore store;
    EXPECT_TRUE(store.UpdateTooltipInfo(100, u"Undo Move", u"Undo the move", true));
    EXPECT_FALSE(store.UpdateTooltipInfo(100, u"Undo Move", u"Undo the move", true)) << "equal texts and flag";
    EXPECT_TRUE(store.UpdateTooltipInfo(100, u"undo Move", u"Undo the move", true)) << "letter case counts";
    EXPECT_TRUE(store.UpdateTooltipInfo(100, u"undo Move", u"Undo the move", false)) << "the flag";

    // Creating the entry counts as a change even though its text is empty; the repeat with null
    // then finds nothing different.
    EXPECT_TRUE(store.UpdateTooltip(200, u"", true));
    EXPECT_FALSE(store.UpdateTooltip(200, nullptr, true)) << "null equals empty";

    // A prompt of an id that had only a tooltip keeps the tooltip and makes no entry.
    EXPECT_TRUE(store.UpdateTooltip(300, u"Scale", true));
    // Taken after the tooltip made its entry, so the comparison below shows whether the prompt
    // added another.
    const std::size_t entries = store.Size();
    EXPECT_TRUE(store.UpdatePrompt(300, u"The scale", true));
    EXPECT_EQ(store.Size(), entries);
    kestrel::WideString text;
    ASSERT_TRUE(store.GetTooltipText(300, text));
    EXPECT_EQ(frameText(text.c_str()), "Scale");
    ASSERT_TRUE(store.GetMessagePrompt(300, text));
    EXPECT_EQ(frameText(text.c_str()), "The scale");

    // The last update of id 100 turned its flag off, so the lookup fails although a text is
    // stored.
    EXPECT_FALSE(store.GetTooltipText(100, text)) << "a tooltip whose flag is off leaves the platform's own";
    EXPECT_FALSE(store.GetTooltipText(999, text));
    EXPECT_EQ(store.Size(), entries) << "an unknown id makes no entry";
}
