// Tests of the main window's rules without widgets: the lost-session re-log-on with a scripted
// host, the keys, the favourites click gate, the closing waits, the open-document naming rules and
// the explorer routing over recording panes.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "connection/model/ComponentDefStruct.h"
#include "frame/model/ExplorerRouting.h"
#include "frame/model/LostSessionHandler.h"
#include "frame/model/MainFrameRules.h"
#include "kestrelCore/ExceptionKinds.h"

namespace {

std::u16string wide(const kestrel::WideString& text) { return text.c_str() != nullptr ? text.c_str() : u""; }

// A primary connection whose log-on succeeds or fails as scripted, and boxes answered in turn.
class ScriptedHost : public iLostSessionHost {
public:
    void MarkPrimarySessionLost() override {
        calls.push_back("lost");
        if (noServer) {
            throw kestrel::InvalidIndexException(0, 0);
        }
        state = 8;
    }
    void ShowLogOn() override {
        if (!authentication) {
            return;
        }
        calls.push_back("logon");
        if (duringLogOn) {
            duringLogOn();
        }
        if (!logOnResults.empty()) {
            state = logOnResults.front() ? 2 : 8;
            logOnResults.pop_front();
        }
    }
    bool IsPrimaryLoggedOn() override { return state == 2; }
    int GetModifiedDocCount() override { return modified; }
    void MarkAllDocsUnmodified() override {
        calls.push_back("unmodified");
        modified = 0;
    }
    bool AskYesNo(const kestrel::WideString& question) override {
        questions.push_back(wide(question));
        calls.push_back("ask");
        const bool yes = !answers.empty() && answers.front();
        if (!answers.empty()) {
            answers.pop_front();
        }
        return yes;
    }
    void PostClose() override { calls.push_back("close"); }
    void PostRunAgain() override { calls.push_back("again"); }
    void ReportFailure(kestrel::Exception&, const char16_t* method) override {
        calls.push_back("failure " + std::string(method, method + std::u16string(method).size()));
    }

    int state = 2;
    bool authentication = true;
    bool noServer = false;
    int modified = 0;
    std::deque<bool> logOnResults;
    std::deque<bool> answers;
    std::function<void()> duringLogOn;
    std::vector<std::string> calls;
    std::vector<std::u16string> questions;
};

}  // namespace

TEST(LostSession, TheQuestionNamesTheModifiedDocumentsOnlyWhenThereAreSome) {
    EXPECT_EQ(wide(MainFrameRules::LostSessionQuestion(0)),
              u"Quillon cannot continue without a valid server connection.  Are you sure you wish to cancel?");
    EXPECT_EQ(wide(MainFrameRules::LostSessionQuestion(3)),
              u"Quillon cannot continue without a valid server connection.  Additionally, you have 3 modified "
              u"documents open that cannot be saved if you cancel the login.  Are you sure you wish to cancel?");
}

TEST(LostSession, EachPathEndsAsTheUserChose) {
    struct Case {
        const char* what;
        bool authentication;
        std::deque<bool> logOn;
        std::deque<bool> answers;
        int modified;
        std::vector<std::string> calls;
        int state;  // of the connection afterwards
    };
    const std::vector<Case> cases = {
        // A log-on that succeeds ends it at once, modified documents or not.
        {"log-on succeeds", true, {true}, {}, 2, {"lost", "logon"}, 2},
        // Yes: every document unmodified, then the window closes without save questions.
        {"yes closes", true, {false}, {true}, 3, {"lost", "logon", "ask", "unmodified", "close"}, 8},
        // No: the log-on is offered again through a new run.
        {"no offers again", true, {false}, {false}, 0, {"lost", "logon", "ask", "again"}, 8},
        // Without authentication no dialog comes: the question follows at once.
        {"no authentication", false, {}, {true}, 0, {"lost", "ask", "unmodified", "close"}, 8},
    };
    for (const Case& c : cases) {
        ScriptedHost host;
        host.authentication = c.authentication;
        host.logOnResults = c.logOn;
        host.answers = c.answers;
        host.modified = c.modified;
        CLostSessionHandler handler(host);
        EXPECT_EQ(handler.Handle(), 0) << c.what;
        EXPECT_EQ(host.calls, c.calls) << c.what;
        EXPECT_EQ(host.state, c.state) << c.what;
        EXPECT_FALSE(handler.IsHandling());
    }
}

TEST(LostSession, AnInternalFailureIsReportedAndAskedAboutNeverClosedUnasked) {
    for (const bool yes : {false, true}) {
        ScriptedHost host;
        host.noServer = true;
        host.answers = {yes};
        host.modified = 1;
        CLostSessionHandler handler(host);
        EXPECT_EQ(handler.Handle(), 1);
        const std::vector<std::string> expected =
            yes ? std::vector<std::string>{"lost", "failure OnInvalidSession", "ask", "unmodified", "close"}
                : std::vector<std::string>{"lost", "failure OnInvalidSession", "ask", "again"};
        EXPECT_EQ(host.calls, expected);
    }
}

TEST(LostSession, MessagesThatArriveWhileTheLogOnIsOpenAreMergedIntoTheRunThatIsGoing) {
    struct Case {
        const char* what;
        bool logOnSucceeds;
        std::deque<bool> answers;
        std::vector<std::string> calls;
    };
    const std::vector<Case> cases = {
        // The log-on succeeded: the queued messages ask nothing more.
        {"succeeded", true, {}, {"lost", "logon"}},
        // No: one further run, not one per message.
        {"no", false, {false}, {"lost", "logon", "ask", "again"}},
    };
    for (const Case& c : cases) {
        ScriptedHost host;
        host.logOnResults = {c.logOnSucceeds};
        host.answers = c.answers;
        CLostSessionHandler handler(host);
        host.duringLogOn = [&] {
            EXPECT_EQ(handler.Handle(), 0);
            EXPECT_EQ(handler.Handle(), 0);
        };
        EXPECT_EQ(handler.Handle(), 0);
        EXPECT_EQ(host.calls, c.calls) << c.what;
    }
}

TEST(MainFrameKeys, TheFrameTakesItsOwnKeysOnly) {
    using MainFrameRules::FrameKey;
    struct Case {
        int key;
        bool ctrl;
        bool shift;
        bool comparison;  // a comparison window in front
        FrameKey expected;
    };
    const std::vector<Case> cases = {
        {'B', true, true, false, FrameKey::ToggleBezier},
        {'O', true, true, false, FrameKey::ToggleTrackOpen},
        {'S', true, true, true, FrameKey::DiffLabelColour},
        {'D', true, true, true, FrameKey::DiffNodeMarker},
        {'0', true, true, true, FrameKey::DiffLabelCorner},
        {'5', true, true, true, FrameKey::DiffLabelCorner},
        {'6', true, true, true, FrameKey::None},   // past the corners
        // Without a comparison in front the display switches' keys are Save As and the XML copies.
        {'S', true, true, false, FrameKey::None},
        {'D', true, true, false, FrameKey::None},
        {'1', true, true, false, FrameKey::None},
        {'B', true, true, true, FrameKey::ToggleBezier},
        {'O', true, false, false, FrameKey::None},  // Ctrl alone is another command's
        {MainFrameRules::KeyF6, false, false, false, FrameKey::SmartRun},
        {MainFrameRules::KeyF6, true, false, false, FrameKey::SmartRun},
        {MainFrameRules::KeyF6, true, true, false, FrameKey::None},  // both held: not the run key
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MainFrameRules::ClassifyKey(c.key, c.ctrl, c.shift, c.comparison), c.expected)
            << c.key << c.ctrl << c.shift << c.comparison;
    }
    const std::vector<int> corners = {2, 6, 1, 5, 4, 3};
    for (int digit = 0; digit <= 5; ++digit) {
        EXPECT_EQ(MainFrameRules::DiffLabelCornerOfDigit(digit), corners[static_cast<std::size_t>(digit)]);
    }
}

TEST(MainFrameKeys, AFavouriteClickWithin499MsOfTheLastIsIgnoredAndAt500MsTaken) {
    MainFrameRules::FavouriteClickGate gate;
    EXPECT_TRUE(gate.Accept(10000));
    EXPECT_FALSE(gate.Accept(10499));
    // The ignored click counts as the last one.
    EXPECT_FALSE(gate.Accept(10998));
    EXPECT_TRUE(gate.Accept(11498));
    // A tick count that wrapped still measures the gap.
    MainFrameRules::FavouriteClickGate wrapped;
    EXPECT_TRUE(wrapped.Accept(0xFFFFFF00U));
    EXPECT_TRUE(wrapped.Accept(0xFFFFFF00U + 500U));
}

TEST(MainFrameClosing, TheFirstExplorerWorkerGetsThreeSecondsAndEachLaterOneOne) {
    EXPECT_EQ(MainFrameRules::ExplorerStopWaitMs(0), 3000);
    EXPECT_EQ(MainFrameRules::ExplorerStopWaitMs(1), 1000);
    EXPECT_EQ(MainFrameRules::ExplorerStopWaitMs(4), 1000);
}

TEST(MainFrameDocuments, NamingRulesOfBlankProtocolsAndJobIds) {
    EXPECT_EQ(MainFrameRules::BlankProtocolNumber(u"New Protocol3"), 3);
    EXPECT_EQ(MainFrameRules::BlankProtocolNumber(u"new protocol 12"), 12);
    EXPECT_EQ(MainFrameRules::BlankProtocolNumber(u"Protocol 3"), 0);
    EXPECT_EQ(MainFrameRules::NewProtocolCounterAfterClose(7, 3), 2);
    EXPECT_EQ(MainFrameRules::NewProtocolCounterAfterClose(7, 0), 7) << "nothing blank closed";

    EXPECT_FALSE(MainFrameRules::KeepsOpenDocument(u"New Protocol2", false));
    EXPECT_FALSE(MainFrameRules::KeepsOpenDocument(u"NEW PROTOCOL2", false));
    EXPECT_TRUE(MainFrameRules::KeepsOpenDocument(u"New Protocol2", true));
    EXPECT_TRUE(MainFrameRules::KeepsOpenDocument(u"Mine", false));

    EXPECT_TRUE(MainFrameRules::SameJobId(u"Job-ABC", u"job-abc"));
    // Only A-Z fold: a non-ASCII letter that differs in case does not match.
    EXPECT_FALSE(MainFrameRules::SameJobId(u"Job-\u00C9", u"job-\u00E9"));
    EXPECT_FALSE(MainFrameRules::SameJobId(u"Job-1", u""));
    EXPECT_TRUE(MainFrameRules::SameJobId(nullptr, u""));
}

namespace {

// An explorer pane that records what the frame asked of it.
class RecordingPane : public iExplorerPaneLink {
public:
    bool HasFocus() override { return focus; }
    ComponentDefStruct* FindItemPath(const kestrel::WideString& path) override {
        asked.push_back("path " + std::to_string(path.getLength()));
        return pathHit ? &item : nullptr;
    }
    ComponentDefStruct* FindItemPathByGuid(const kestrel::WideString&) override {
        asked.push_back("guid");
        return guidHit ? &item : nullptr;
    }
    kestrel::WideString GetTabName() override { return tab; }
    int GetShownStamp() override { return shown; }
    void UpdateView(int stamp, bool flag) override {
        updates.push_back({stamp, flag});
        shown = stamp;
    }
    bool IsShowingSearchList() override { return searchList; }
    bool LocateItem(const kestrel::WideString& path) override {
        asked.push_back("locate " + std::to_string(path.getLength()));
        return true;
    }
    bool IsFlatView() const override { return flatView; }
    bool SelectItemOf(const kestrel::WideString& path, CQNServerConnection* server, bool showHelp) override {
        selected.push_back({wide(path), showHelp});
        selectedOn = server;
        return true;
    }

    bool focus = false;
    bool flatView = false;
    std::vector<std::pair<std::u16string, bool>> selected;
    CQNServerConnection* selectedOn = nullptr;
    bool pathHit = false;
    bool guidHit = false;
    bool searchList = false;
    int shown = 0;
    kestrel::WideString tab;
    ComponentDefStruct item;
    std::vector<std::string> asked;
    std::vector<std::pair<int, bool>> updates;
};

struct RoutingFixture {
    RoutingFixture() {
        for (int i = 0; i < CExplorerRouting::PaneCount; ++i) {
            routing.SetPane(i, &panes[static_cast<std::size_t>(i)]);
        }
        panes[0].tab = u"User";
        panes[1].tab = u"Protocols";
        panes[2].tab = u"Components";
    }
    std::array<RecordingPane, CExplorerRouting::PaneCount> panes;
    CExplorerRouting routing;
};

}  // namespace

TEST(ExplorerRouting, TheLastActivePaneFollowsItsIdAndAnUnknownIdMeansTheUserPane) {
    RoutingFixture f;
    EXPECT_EQ(f.routing.GetLastActivePane(), &f.panes[2]) << "Components at first";
    f.routing.SetLastActivePane(35503);
    EXPECT_EQ(f.routing.GetLastActiveIndex(), 4);
    f.routing.SetLastActivePane(12345);
    EXPECT_EQ(f.routing.GetLastActiveIndex(), 0);
    EXPECT_EQ(f.routing.GetPaneById(35494), &f.panes[3]);
    EXPECT_EQ(f.routing.GetPaneById(35495), nullptr) << "a program pane is no explorer pane";
    // The focused pane comes before the last active one, Protocols first.
    f.panes[2].focus = true;
    f.panes[1].focus = true;
    EXPECT_EQ(f.routing.GetActivePane(), &f.panes[1]);
    EXPECT_EQ(f.routing.GetActiveIndex(), 1);
    EXPECT_EQ(CExplorerRouting::PaneIdOf(f.routing.GetActiveIndex()), 35492);
    EXPECT_EQ(CExplorerRouting::PaneIdOf(4), 35503);
    EXPECT_EQ(CExplorerRouting::PaneIdOf(5), 0);
    // With no panes at all every lookup answers null; the active index is the last active one.
    CExplorerRouting empty;
    EXPECT_EQ(empty.GetActivePane(), nullptr);
    EXPECT_EQ(empty.GetActiveIndex(), 2);
    EXPECT_EQ(empty.FindItemPathByGuid(kestrel::WideString(u"{G}"), true, true, nullptr), nullptr);
}

TEST(ExplorerRouting, AGuidSearchAsksTheNetworkPaneOnlyWhenToldAndThenOnlyForThePrimaryServer) {
    RoutingFixture f;
    f.panes[4].guidHit = true;
    kestrel::Ptr<CQNServerConnection> other;  // the hit's connection: null, another server than the primary
    int primaryStandIn = 0;
    const auto* primary = reinterpret_cast<const CQNServerConnection*>(&primaryStandIn);

    EXPECT_EQ(f.routing.FindItemPathByGuid(kestrel::WideString(u"{G}"), false, false, primary), nullptr);
    EXPECT_TRUE(f.panes[4].asked.empty()) << "both flags false: the Network pane is never asked";
    EXPECT_EQ(f.routing.FindItemPathByGuid(kestrel::WideString(u"{G}"), true, false, primary), nullptr) << "another server's item";
    EXPECT_EQ(f.panes[4].asked.size(), 1U);
    EXPECT_EQ(f.routing.FindItemPathByGuid(kestrel::WideString(u"{G}"), false, true, primary), &f.panes[4].item) << "any server";
    // A hit in the Components pane comes first, whatever the flags.
    f.panes[2].guidHit = true;
    EXPECT_EQ(f.routing.FindItemPathByGuid(kestrel::WideString(u"{G}"), true, true, primary), &f.panes[2].item);
}

TEST(ExplorerRouting, UpdateViewsRefreshesOnlyTreesWhoseStampChangedUnlessToldToRefreshAll) {
    RoutingFixture f;
    f.panes[0].shown = 5;
    f.panes[1].shown = 7;
    f.panes[2].shown = 9;
    f.panes[2].searchList = true;
    std::vector<std::u16string> asked;
    const auto stamps = [&](const kestrel::WideString& tab) {
        asked.push_back(wide(tab));
        return tab == u"Protocols" ? 8 : tab == u"User" ? 5 : 9;
    };
    f.routing.UpdateViews(-1, true, true, stamps);
    EXPECT_EQ(asked, (std::vector<std::u16string>{u"User", u"Protocols", u"Components"}));
    EXPECT_TRUE(f.panes[0].updates.empty());
    EXPECT_EQ(f.panes[1].updates, (std::vector<std::pair<int, bool>>{{8, false}}));
    EXPECT_TRUE(f.panes[2].updates.empty());

    f.routing.UpdateViews(-1, false, true, stamps);
    EXPECT_EQ(f.panes[0].updates.size(), 1U);
    EXPECT_EQ(f.panes[2].updates, (std::vector<std::pair<int, bool>>{{9, true}})) << "its search list shown";
    f.routing.UpdateViews(7, false, false, stamps);
    EXPECT_EQ(f.panes[2].updates.back(), (std::pair<int, bool>{9, true})) << "any other index: Components alone";
    EXPECT_EQ(asked.size(), 7U);

    f.routing.SetPane(1, nullptr);
    f.routing.UpdateViews(-1, false, false, stamps);
    EXPECT_EQ(asked.size(), 7U) << "nothing while a tree pane is missing";
}

// The item is selected in the pane of its kind, by the first part of its path, on its own server;
// a pane that shows its flat list, or a missing pane, selects nothing.
TEST(ExplorerRouting, AnItemIsSelectedInThePaneOfItsKindUnlessThatPaneShowsItsFlatList) {
    const struct {
        const char16_t* path;
        int pane;
    } rows[] = {
        {u"Protocols\\Demo", 1},
        {u"Components\\Lab\\Sorter", 2},
        {u"u\\Drafts\\Mine", 0},
        {u"ProtocolsX\\Demo", 0},  // only the whole first part counts
        {u"Protocols", 0},           // the folder itself is no item of the tab
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::u16string(row.path).size());
        RoutingFixture f;
        ComponentDefStruct item;
        item.path = row.path;
        f.routing.SetItemSelection(item, true);
        for (int i = 0; i < CExplorerRouting::PaneCount; ++i) {
            EXPECT_EQ(f.panes[static_cast<std::size_t>(i)].selected.size(), i == row.pane ? 1U : 0U) << i;
        }
        EXPECT_EQ(f.panes[static_cast<std::size_t>(row.pane)].selected.front(), std::make_pair(std::u16string(row.path), true));
        f.panes[static_cast<std::size_t>(row.pane)].flatView = true;
        f.routing.SetItemSelection(item, false);
        EXPECT_EQ(f.panes[static_cast<std::size_t>(row.pane)].selected.size(), 1U) << "the flat list keeps its rows";
        f.routing.SetPane(row.pane, nullptr);
        f.routing.SetItemSelection(item, false);  // nothing to select in
    }
}

// Find and select: the first of the User, Protocols and Components panes that holds the path shows
// it; a missing pane ends the search.
TEST(ExplorerRouting, FindAndSelectShowsTheItemInTheFirstPaneThatHoldsItAndStopsAtAMissingPane) {
    RoutingFixture f;
    f.panes[1].pathHit = true;
    f.panes[2].pathHit = true;
    EXPECT_TRUE(f.routing.FindAndSelectItem(kestrel::WideString(u"Protocols\\Demo")));
    EXPECT_EQ(f.panes[0].asked, (std::vector<std::string>{"path 14"}));
    EXPECT_EQ(f.panes[1].asked, (std::vector<std::string>{"path 14", "locate 14"}));
    EXPECT_TRUE(f.panes[2].asked.empty()) << "the first hit answers";

    f.routing.SetPane(0, nullptr);
    EXPECT_FALSE(f.routing.FindAndSelectItem(kestrel::WideString(u"Protocols\\Demo")));
    EXPECT_EQ(f.panes[1].asked.size(), 2U) << "no pane after a missing one is asked";
}
