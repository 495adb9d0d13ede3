// The main toolbar's controls without widgets: the combo lists, the scale entry, the tooltips, the search cue and
// the function keys relayed by the grids.
#include <algorithm>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/model/ToolbarRules.h"

namespace {

// Cuts each UTF-16 unit down to one char, so a comparison through it is exact for ASCII text
// alone. A null c_str() ends the loop before it starts and gives an empty string.
std::string tbNarrow(const kestrel::WideString& text) {
    std::string out;
    for (const char16_t* p = text.c_str(); p != nullptr && *p != 0; ++p) {
        out += static_cast<char>(*p);
    }
    return out;
}

std::vector<std::string> tbNarrowAll(const std::vector<kestrel::WideString>& texts) {
    std::vector<std::string> out;
    for (const kestrel::WideString& text : texts) {
        out.push_back(tbNarrow(text));
    }
    return out;
}

kestrel::WideString tbWide(const char* text) {
    kestrel::WideString out;
    out = text;
    return out;
}

}  // namespace

TEST(ToolbarRules, CacheComboPutsANonPresetDefaultFirst) {
    int selected = -1;
    // The selected index is written by the call, which the start value of -1 makes visible. 25 is
    // not a preset, so it goes in front of the six fixed entries and is selected at 0.
    EXPECT_EQ(tbNarrowAll(toolbar::CacheItems(25, selected)),
              (std::vector<std::string>{"25", "1", "10", "50", "100", "200", "All"}));
    EXPECT_EQ(selected, 0);
    // 50 is already a preset, so nothing is added and the index is its place in the list: "1" is
    // 0, "10" is 1, "50" is 2.
    EXPECT_EQ(tbNarrowAll(toolbar::CacheItems(50, selected)),
              (std::vector<std::string>{"1", "10", "50", "100", "200", "All"}));
    EXPECT_EQ(selected, 2);
}

TEST(ToolbarRules, ScaleItemsAndEntries) {
    EXPECT_EQ(tbNarrowAll(toolbar::ScaleItems()), (std::vector<std::string>{"150", "100", "75", "50", "Fit"}));
    // The constant is an index into the list, not a scale. Reordering the entries means changing
    // it too, or the combo would start on something other than 100.
    EXPECT_EQ(tbNarrow(toolbar::ScaleItems()[toolbar::ScaleSelectedAtBuild]), "100");
    struct Case { const char16_t* text; bool fit; int scale; };
    // A leading blank is skipped, so " 120" reads as 120, but a trailing one spoils the word: "Fit
    // " is neither the fit entry nor a number and gives fit false with scale 0.
    const Case cases[] = {{u"Fit", true, 0}, {u"fit", true, 0}, {u"FIT", true, 0},  // any letter case
                          {u"75", false, 75}, {u" 120", false, 120}, {u"Fit ", false, 0}};
    for (const Case& c : cases) {
        const toolbar::ScaleEntry entry = toolbar::ReadScaleEntry(c.text);
        EXPECT_EQ(entry.fit, c.fit);
        EXPECT_EQ(entry.scale, c.scale);
    }
}

TEST(ToolbarRules, TooltipsWithAndWithoutAView) {
    EXPECT_EQ(tbNarrow(toolbar::ScaleTooltip(false, 0)), "Set the scale of the active workspace.");
    // Searching backwards from position 0 can match at the very start alone, so a result of 0
    // means "begins with". The rest of the tooltip is left free to change.
    EXPECT_EQ(tbNarrow(toolbar::ScaleTooltip(true, 75)).rfind("Current: 75\n\nTo change the scale", 0), 0u);
    EXPECT_EQ(tbNarrow(toolbar::CacheTooltip(false, tbWide("10"))), "Set the cache size limit in Design Mode.");
    // With a view but no cache text the tooltip says Unknown, while without a view the text passed
    // in is ignored, as "10" is above.
    EXPECT_EQ(tbNarrow(toolbar::CacheTooltip(true, kestrel::WideString())).rfind("Current: Unknown\n\n", 0), 0u);
    EXPECT_EQ(tbNarrow(toolbar::CacheTooltip(true, tbWide("All"))).rfind("Current: All\n\n", 0), 0u);
}

TEST(ToolbarRules, DataCachesTooltipGivesEachReason) {
    // The code matters once there is a document: 0 enables the button and 1 to 6 each disable it
    // with their own text. Without a document, code 0 keeps the ordinary text but the button is
    // disabled.
    struct Case { bool document; std::int32_t code; bool enabled; const char* tooltip; };
    const Case cases[] = {
        {false, 0, false, "Click to fill all data caches."},
        {true, 0, true, "Click to fill all data caches."},
        {true, 1, false, "Unable to fill Data Caches: the running process is terminating."},
        {true, 2, false, "Unable to fill Data Caches: the active protocol is not in Design Mode."},
        {true, 3, false, "Unable to fill Data Caches: required protocol parameter is not set."},
        {true, 4, false, "Unable to fill Data Caches: the active protocol is empty."},
        {true, 5, false, "Unable to fill Data Caches: the protocol has one or more unconfigured components."},
        {true, 6, false, "All data caches are filled."},
    };
    for (const Case& c : cases) {
        const toolbar::DataCachesState state = toolbar::DataCachesItem(c.document, c.code);
        EXPECT_EQ(state.enabled, c.enabled) << c.code;
        EXPECT_EQ(tbNarrow(state.tooltip), c.tooltip) << c.code;
    }
}

TEST(ToolbarRules, CueTextStartsNoSearch) {
    EXPECT_FALSE(toolbar::StartsSearch(tbWide("Search protocol database")));
    // The cue is recognised whatever its letter case, so typing those same words starts no search
    // either.
    EXPECT_FALSE(toolbar::StartsSearch(tbWide("SEARCH PROTOCOL DATABASE")));
    EXPECT_FALSE(toolbar::StartsSearch(kestrel::WideString()));
    EXPECT_TRUE(toolbar::StartsSearch(tbWide("join")));
}

TEST(ToolbarRules, F5RunsOnlyWhenTheProtocolMayStart) {
    EXPECT_EQ(toolbar::RelayFunctionKey(toolbar::KeyF5, 0), toolbar::RelayAction::Run);
    EXPECT_EQ(toolbar::RelayFunctionKey(toolbar::KeyF5, 1), toolbar::RelayAction::None);
    EXPECT_EQ(toolbar::RelayFunctionKey(toolbar::KeyF5, 6), toolbar::RelayAction::None);
    // F6 is still relayed with a state of 3, whereas F5 gives Run for 0 and nothing for 1 or 6.
    EXPECT_EQ(toolbar::RelayFunctionKey(toolbar::KeyF6, 3), toolbar::RelayAction::DesignModeRun);
    EXPECT_EQ(toolbar::RelayFunctionKey(toolbar::KeyF7, 0), toolbar::RelayAction::ToggleCheckpoint);
    EXPECT_EQ(toolbar::RelayFunctionKey(toolbar::KeyF8, 0), toolbar::RelayAction::ToggleWatch);
    EXPECT_EQ(toolbar::RelayFunctionKey(toolbar::KeyF10, 0), toolbar::RelayAction::ToggleDisable);
    EXPECT_EQ(toolbar::RelayFunctionKey(0x78, 0), toolbar::RelayAction::None);  // F9
}

TEST(ToolbarRules, MainToolbarOrder) {
    const std::vector<unsigned int>& buttons = toolbar::MainToolbarButtons();
    // Must stop the test here when the list is empty, because front() and back() on an empty
    // vector are undefined.
    ASSERT_FALSE(buttons.empty());
    EXPECT_EQ(buttons.front(), 57600u);
    EXPECT_EQ(buttons.back(), toolbar::SearchBox);
    // The nine zero entries count towards the 36 below, which leaves 27 with an id. Adding a
    // button changes the size alone, adding a zero entry changes both numbers.
    EXPECT_EQ(std::count(buttons.begin(), buttons.end(), 0u), 9);
    EXPECT_EQ(buttons.size(), 36u);
}
