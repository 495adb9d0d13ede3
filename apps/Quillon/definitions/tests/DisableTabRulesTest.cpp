// The search for an enabled tab, the redirection of a selection request and the arrow keys' targets.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "definitions/model/DisableTabRules.h"

namespace {

// A strip of tabs written as letters: 'e' enabled, 'd' disabled.
tabrules::TabEnabled tabStrip(const std::string& tabs) {
    return [tabs](int index) { return tabs.at(static_cast<std::size_t>(index)) == 'e'; };
}

struct SearchCase {
    const char* why;
    std::string tabs;
    int start;
    bool forward;
    int expected;
};

TEST(DisableTabRules, FindNextEnabledTabScansFromStartAndWrapsOnce) {
    const std::vector<SearchCase> cases = {
        {"start itself first", "eee", 1, true, 1},
        {"forward skips a disabled tab", "ede", 1, true, 2},
        {"forward wraps to the first", "edd", 1, true, 0},
        {"backward skips and wraps to the last", "dde", 1, false, 2},
        {"backward goes down before wrapping", "ede", 1, false, 0},
        {"none enabled", "ddd", 0, true, -1},
        {"no tabs", "", 0, true, -1},
    };
    for (const SearchCase& row : cases) {
        SCOPED_TRACE(row.why);
        EXPECT_EQ(tabrules::FindNextEnabledTab(static_cast<int>(row.tabs.size()), tabStrip(row.tabs), row.start,
                                               row.forward),
                  row.expected);
    }
}

struct RedirectCase {
    const char* why;
    std::string tabs;
    int current;
    int target;
    int expected;
};

TEST(DisableTabRules, SelectionRequestsAreRedirectedOnlyForNeighbourAndFirstTabMoves) {
    const std::vector<RedirectCase> cases = {
        {"an enabled target is taken", "eede", 0, 3, 3},
        {"one step right onto a disabled tab goes on right", "eede", 1, 2, 3},
        {"one step left onto a disabled tab goes on left", "eede", 3, 2, 1},
        {"a wrap from the last to the first searches forward", "deee", 3, 0, 1},
        {"a jump of two onto a disabled tab fails", "eeede", 1, 3, -1},
        {"a jump from the first tab is redirected, searching backward", "edde", 0, 2, 0},
        {"a jump back to the first tab counts as a wrap and searches forward", "deee", 2, 0, 1},
        {"one step past the end wraps to the first enabled", "dee", 2, 3, 1},
        {"no enabled tab to redirect to", "edd", 0, 1, 0},
        {"only disabled tabs", "ddd", 0, 1, -1},
    };
    for (const RedirectCase& row : cases) {
        SCOPED_TRACE(row.why);
        EXPECT_EQ(tabrules::RedirectSelection(static_cast<int>(row.tabs.size()), tabStrip(row.tabs), row.current,
                                              row.target),
                  row.expected);
    }
}

TEST(DisableTabRules, ArrowKeysWrapAtBothEnds) {
    EXPECT_EQ(tabrules::ArrowTarget(4, 3, true), 0);
    EXPECT_EQ(tabrules::ArrowTarget(4, 1, true), 2);
    EXPECT_EQ(tabrules::ArrowTarget(4, 0, false), 3);
    EXPECT_EQ(tabrules::ArrowTarget(0, 0, true), -1);
}

}  // namespace
