// Tests of the diagram view's rules: scale steps and limits, the auto-save timer, copy titles,
// subprotocol paths and the run-time ids of validation errors.
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "view/model/ViewRules.h"

namespace {

// A null c_str() is turned into empty text, since std::u16string cannot be built from a null
// pointer.
std::u16string viewText(const kestrel::WideString& s) { return s.c_str() != nullptr ? s.c_str() : u""; }

TEST(ViewRules, ScaleStepsAndLimits) {
    // The rows fit one rule: take the multiple of ten strictly below the scale, then add 20 for
    // up, 0 for down and 10 for another command, and limit the result. So 95 gives 90, and up
    // makes 110; 200 gives 190, and up makes 210, cut to 200. Reset ignores the saved scale.
    struct Row {
        int saved;
        int command;
        int expected;
        const char* why;
    } rows[] = {
        {100, CViewRules::ScaleUpCommand, 110, "up from a round scale"},
        {100, CViewRules::ScaleDownCommand, 90, "down from a round scale"},
        {95, CViewRules::ScaleUpCommand, 110, "up from between tens goes past the next ten"},
        {95, CViewRules::ScaleDownCommand, 90, "down from between tens lands on the ten below"},
        {200, CViewRules::ScaleUpCommand, 200, "never above 200"},
        {10, CViewRules::ScaleDownCommand, 10, "never below 10"},
        {-5, CViewRules::ScaleUpCommand, 20, "a negative saved scale counts as 10"},
        {37, CViewRules::ScaleResetCommand, 100, "Ctrl+0 always gives 100"},
        {100, 1, 100, "any other command gives the tens below plus ten"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(CViewRules::StepScale(row.saved, row.command), row.expected) << row.why;
    }
    // ClampScale keeps a value within 10 to 200, both included, and does not round it to a ten.
    EXPECT_EQ(CViewRules::ClampScale(5), 10);
    EXPECT_EQ(CViewRules::ClampScale(250), 200);
    EXPECT_EQ(CViewRules::ClampScale(120), 120);
}

TEST(ViewRules, AutoSaveTimerIntervals) {
    // Each pair is minutes and interval. The interval is twelve times the minutes up to a ceiling
    // of 60, reached at 5 minutes; zero or negative minutes give 0.
    const int expected[][2] = {{-1, 0}, {0, 0}, {1, 12}, {3, 36}, {4, 48}, {5, 60}, {9, 60}};
    for (const auto& row : expected) {
        EXPECT_EQ(CViewRules::AutoSaveTimerInterval(row[0]), row[1]) << "AutoSaveMinutes " << row[0];
    }
}

TEST(ViewRules, CopyTitlesNumberTheNameAfterTheLastDelimiter) {
    // Only the part after the last slash or backslash is renamed; the path before it is kept. A
    // name of the form "Copy N of ..." has N raised by one, and "x" reads as 0, so it becomes 1.
    // Other names get "Copy 1 of " in front.
    struct Row {
        const char16_t* title;
        const char16_t* next;
        const char* why;
    } rows[] = {
        {u"/Protocols/Merge", u"/Protocols/Copy 1 of Merge", "a first copy"},
        {u"/Protocols/Copy 1 of Merge", u"/Protocols/Copy 2 of Merge", "the number goes up"},
        {u"Copy of X", u"Copy 1 of Copy of X", "no number: a new prefix"},
        {u"copy 3 of X", u"Copy 1 of copy 3 of X", "the word Copy is matched in its exact case"},
        {u"Copy 3 of X", u"Copy 4 of X", "a numbered copy counts on"},
        {u"Copy x of X", u"Copy 1 of X", "a non-number counts as 0"},
        {u"Merge", u"Copy 1 of Merge", "a title without delimiter is all name"},
        {u"A\\B", u"A\\Copy 1 of B", "a backslash delimits too"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(viewText(CViewRules::NextCopyTitle(row.title)), row.next) << row.why;
    }
}

TEST(ViewRules, CopyTitleSkipsEveryOpenTitle) {
    // Merge is open, and so is its first copy, so the search has to count on to 2. The predicate
    // compares whole titles, path included.
    const std::set<std::u16string> open = {u"/Protocols/Merge", u"/Protocols/Copy 1 of Merge"};
    const auto isOpen = [&](const kestrel::WideString& title) { return open.count(viewText(title)) != 0; };
    EXPECT_EQ(viewText(CViewRules::GetCopyTitle(u"/Protocols/Merge", isOpen)), u"/Protocols/Copy 2 of Merge");
    EXPECT_EQ(viewText(CViewRules::GetCopyTitle(u"/Protocols/Other", isOpen)), u"/Protocols/Other")
        << "a title that is not open stays";
}

TEST(ViewRules, SubprotocolPathsAndErrorIds) {
    // The same array serves all three calls. The sizes 2, 3 and 0 show that each call replaces the
    // earlier ids instead of adding to them.
    kestrel::Array<int> ids;
    CViewRules::SplitLocalIds(u"4:7", ids);
    ASSERT_EQ(ids.getSize(), 2u);
    EXPECT_EQ(ids[0], 4);
    EXPECT_EQ(ids[1], 7);
    CViewRules::SplitLocalIds(u"3:x:5", ids);
    ASSERT_EQ(ids.getSize(), 3u);
    EXPECT_EQ(ids[1], -1) << "a piece without digits names no node";
    CViewRules::SplitLocalIds(u"", ids);
    EXPECT_EQ(ids.getSize(), 0u);

    // The result is 1 for the same id, 2 when the second id lies inside the first, and 0
    // otherwise. Being inside needs a colon right after the first id, which is why "35" does not
    // belong to "3". An empty first id matches nothing here.
    EXPECT_EQ(CViewRules::MatchRuntimeId(u"3", u"3"), 1);
    EXPECT_EQ(CViewRules::MatchRuntimeId(u"3", u"3:5"), 2);
    EXPECT_EQ(CViewRules::MatchRuntimeId(u"3", u"35"), 0) << "a longer id is not inside the node";
    EXPECT_EQ(CViewRules::MatchRuntimeId(u"3:5", u"3"), 0);
    EXPECT_EQ(CViewRules::MatchRuntimeId(u"", u"3"), 0);
}

}  // namespace
