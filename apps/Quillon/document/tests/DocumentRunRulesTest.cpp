// Tests of the run side's rules of a protocol document: run flags, start refusals, the working-mode
// texts, the errors-window placement, and the checkpoint, path and name helpers.
#include "document/model/DocumentRunRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "document/model/UpstreamPropertySearch.h"
#include "connection/model/WyvNetUtils.h"
#include "Xylem/ComponentInfo.h"
#include "kestrel/Constants.h"
#include "kestrel/StringValue.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "zqbaseclient/PropertyCollection.h"

namespace {

using kestrel::test::narrow;

// The first argument alone gives 0x01 and the third alone gives 0x02. In 0x13 the third accounts
// for 0x02, so the remaining 0x11 comes with the second and fourth set together. All arguments are
// plain booleans, so two swapped ones would still compile and show up just as a wrong number.
TEST(DocumentRunRules, TheModifiersOfTheRunCommandMakeItsFlags) {
    EXPECT_EQ(docrun::GetOnRunFlags(false, true, true, true), 0x13);
    EXPECT_EQ(docrun::GetOnRunFlags(false, false, false, false), 0);
    EXPECT_EQ(docrun::GetOnRunFlags(true, false, false, false), 0x01);
    EXPECT_EQ(docrun::GetOnRunFlags(false, false, true, false), 0x02);
    // In bits: with the second argument false the result is 3. With it true, 4 is added when the
    // first is true (3 + 4 = 7), and 24 when the first is false (3 + 8 + 16 = 27).
    EXPECT_EQ(docrun::DesignModeRunFlags(true, true), 7);
    EXPECT_EQ(docrun::DesignModeRunFlags(false, true), 27);
    EXPECT_EQ(docrun::DesignModeRunFlags(false, false), 3);
}

// Several obstacles can hold at once but one code comes back, so the order of the checks is part
// of the rule. Rows that set more than one obstacle pin that order; the rest change just what
// their own code needs.
TEST(DocumentRunRules, AStartIsRefusedWithTheFirstCodeThatApplies) {
    struct Case {
        const char* what;
        docrun::RunStartFacts facts;
        std::int32_t code;
    };
    // The first row expects 0 from these facts, so the defaults with a tick of 100000 describe a
    // document that may start. A fact added to RunStartFacts needs a default that lets a start
    // through, or that row fails.
    docrun::RunStartFacts ok;
    ok.now = 100000;
    // Each row changes its own copy of the good facts, so no row can affect another. The copy is
    // taken when the row is built, which is why the tick has to be set before the table.
    auto with = [&](auto change) {
        docrun::RunStartFacts facts = ok;
        change(facts);
        return facts;
    };
    // Code 2 wins over a stop 10 ms ago (1) and bad root parameters (3), and the active
    // subprotocol's 5 wins over that 3. The pause after a stop ends at exactly 500 ms: 499 still
    // refuses. Elapsed time is an unsigned 32-bit difference, so a stop at 0xFFFFFFF0 seen at tick
    // 100 is 116 ms old and refuses, although the stop tick is the larger number.
    const Case cases[] = {
        {"everything in order", ok, 0},
        {"design mode required in normal mode comes before any other test",
         with([](auto& f) { f.designModeRequired = true; f.stopTick = f.now - 10; f.rootValid = false; }), 2},
        {"499 ms after a stop", with([](auto& f) { f.stopTick = f.now - 499; }), 1},
        {"500 ms after a stop", with([](auto& f) { f.stopTick = f.now - 500; }), 0},
        {"a stop just before the tick count wrapped", with([](auto& f) { f.now = 100; f.stopTick = 0xFFFFFFF0u; }), 1},
        {"an active subprotocol answers for its top-level document",
         with([](auto& f) { f.activeSubprotocolAnswers = true; f.activeSubprotocolAnswer = 5; f.rootValid = false; }), 5},
        {"root parameters not valid", with([](auto& f) { f.rootValid = false; }), 3},
        {"an empty top-level protocol", with([](auto& f) { f.hasComponentNodes = false; }), 4},
        {"an empty subprotocol document",
         with([](auto& f) { f.hasComponentNodes = false; f.topLevel = false; }), 0},
        {"a node neither disabled nor valid", with([](auto& f) { f.nodesValid = false; }), 5},
        {"no automatic run possible in design mode",
         with([](auto& f) { f.designModeRequired = true; f.inDesignMode = true; f.canStartAutoRun = false; }), 6},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(docrun::CanStartRun(c.facts), c.code) << c.what;
    }
}

TEST(DocumentRunRules, TheWorkingModeTextsNameTheDirection) {
    EXPECT_EQ(narrow(docrun::kOtherWorkingMode),
              "Change to working mode other than Normal and Design has not been implemented!");
    // The argument is the mode being switched to: 1 gives the text for entering Design Mode, 0 the
    // one for leaving it.
    EXPECT_EQ(narrow(docrun::RunningSwitchMessage(1).c_str()),
              "Unable to switch to Design Mode while the protocol is running.\n\nYou can stop the protocol execution "
              "and try again.");
    // The 35 characters compared are exactly the length of the expected opening, so the wording
    // after it may change without failing here.
    EXPECT_EQ(narrow(docrun::RunningSwitchMessage(0).c_str()).substr(0, 35), "Unable to switch out of Design Mode");
    EXPECT_EQ(narrow(docrun::SwitchQuestion(1).c_str()),
              "Switching to Design Mode will clear the checkpoint data on this protocol.\n\nPress OK to continue.");
}

// The placement depends on which half of the main window the node is in, horizontally and
// vertically on its own. The two choices combine freely, as the last row shows by taking its x
// from the second row and its y from the third.
TEST(DocumentRunRules, TheErrorsWindowStaysInsideTheMainWindow) {
    struct Case {
        const char* what;
        docrun::ScreenPoint bottomLeft;
        docrun::ScreenPoint expected;
    };
    // The middle lies at x = 600 and y = 450. The rows use 500 or 900 across and 300 or 600 down,
    // well clear of both lines, so they say nothing about a node exactly on the middle.
    const docrun::ScreenRect main{0, 0, 1200, 900};
    const docrun::ScreenRect window{0, 0, 300, 200};  // 300 x 200
    // The node is 80 wide and 40 high: bottom-right and top-right follow the bottom-left corner.
    const Case cases[] = {
        {"left half, upper half: below the corner", {500, 300}, {500, 310}},
        {"right half: the right edges line up", {900, 300}, {900 + 80 - 300, 310}},
        {"lower half: above the node with 10 pixels between", {500, 600}, {500, 600 - 200 - 40 - 10}},
        {"right and lower half", {900, 600}, {680, 350}},
    };
    for (const Case& c : cases) {
        // Screen y grows downwards, so the top corner is 40 less than the bottom one. For the node
        // at (900, 600) this gives bottom-right (980, 600) and top-right (980, 560), hence x = 980
        // - 300 = 680 and y = 560 - 200 - 10 = 350.
        const docrun::ScreenPoint bottomRight{c.bottomLeft.x + 80, c.bottomLeft.y};
        const docrun::ScreenPoint topRight{c.bottomLeft.x + 80, c.bottomLeft.y - 40};
        const docrun::ScreenPoint at = docrun::PlaceErrorsWindow(c.bottomLeft, bottomRight, topRight, main, window);
        EXPECT_EQ(at.x, c.expected.x) << c.what;
        EXPECT_EQ(at.y, c.expected.y) << c.what;
    }
}

// Runtime IDs nest with a colon: 7:1:3 lies inside 7:1, which lies inside 7. Removing 7 with its
// inside has to match whole ID parts, because a bare prefix test would take 70 as well and a
// search anywhere in the text would take 17.
TEST(CheckpointHelpers, RemovingACheckpointComponentWithItsInsideKeepsOtherIds) {
    // The list holds a reference to each component while the map is given plain pointers, and its
    // first two entries are used again for the second map below.
    std::vector<kestrel::Ptr<kestrel::CComponentInfo>> components;
    CWyvNetUtils::CheckpointMap map;
    for (const char16_t* id : {u"7", u"7:1", u"7:1:3", u"70", u"17"}) {
        kestrel::Ptr<kestrel::CComponentInfo> component(kestrel::CComponentInfo::newInstance());
        component->setRuntimeID(id);
        components.push_back(component);
        // The keys differ from the runtime IDs, so an entry can be found for removal just through
        // its component's ID and not through its key.
        kestrel::WideString key(u"cp-");
        key += id;
        map.put(key, component.get());
    }
    map.put(kestrel::WideString(u"orphan"), nullptr);  // an entry without component always goes
    CWyvNetUtils::RemoveCheckpointComponents(map, kestrel::test::wideTexts({u"7"}), true);
    std::vector<std::string> kept;
    for (auto it = map.begin(); it != map.end(); ++it) {
        kept.push_back(narrow(it->getKey().c_str()));
    }
    // Sorting makes the comparison independent of the order in which the map walks its entries.
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"cp-17", "cp-70"}));

    CWyvNetUtils::CheckpointMap outer;
    // Keys a and b stand for the IDs 7 and 7:1. With the last argument false just the exact ID is
    // removed, so one of the two entries remains.
    outer.put(kestrel::WideString(u"a"), components[0].get());
    outer.put(kestrel::WideString(u"b"), components[1].get());
    CWyvNetUtils::RemoveCheckpointComponents(outer, kestrel::test::wideTexts({u"7"}), false);
    EXPECT_EQ(outer.getCount(), 1u) << "without inside, 7:1 stays";
}

TEST(CheckpointHelpers, ComponentPathsNamesAndTheLoadBalancerText) {
    kestrel::Ptr<kestrel::iPropertyCollection> parameters(CPropertyCollection::newInstance());
    // With no component path defined yet, the display name serves as the path. Once the path
    // property exists it takes precedence.
    parameters->define(VLT_ComponentDisplayName, kestrel::StringValue(u"Shown"), 0);
    kestrel::WideString path;
    CWyvNetUtils::GetComponentFullPath(parameters.get(), nullptr, path);
    EXPECT_EQ(narrow(path.c_str()), "Shown");
    parameters->define(VLT_ComponentPath, kestrel::StringValue(u"$(USERNAME)/Protocols/A"), 0);
    // The same string still holds "Shown" from the call before, so the result has to replace the
    // content and not append to it. The leading $(USERNAME) is gone from the result.
    CWyvNetUtils::GetComponentFullPath(parameters.get(), nullptr, path);
    EXPECT_EQ(narrow(path.c_str()), "/Protocols/A");

    kestrel::WideString name(u"a/b\\c ");
    // With true as second argument the name is repaired in place: slash and backslash each become
    // a space and the trailing blank is dropped, after which it counts as valid. Callers that pass
    // true must go on with the changed string.
    EXPECT_TRUE(CWyvNetUtils::IsComponentNameValid(name, true));
    EXPECT_EQ(narrow(name.c_str()), "a b c");
    kestrel::WideString kept(u"a/b");
    // With false nothing is repaired: the slash makes the name invalid and the string stays as it
    // was.
    EXPECT_FALSE(CWyvNetUtils::IsComponentNameValid(kept, false));
    EXPECT_EQ(narrow(kept.c_str()), "a/b");

    // An empty action name gives the general wording; a given one is put in quotes after the word
    // Action.
    EXPECT_EQ(narrow(CWyvNetUtils::BlockedActionOnLoadBalancerText(u"", u"host:8080").c_str()),
              "Action is blocked on load-balanced server - host:8080. The protocol database on this server is "
              "read-only.");
    EXPECT_EQ(narrow(CWyvNetUtils::BlockedActionOnLoadBalancerText(u"Save", u"h:1").c_str()).substr(0, 14),
              "Action \"Save\" ");
}

// A small diagram for the upstream search: each node's upstream list and its marks.
class FakeUpstreamGraph : public iUpstreamGraph {
public:
    // A node's number is its index in the list, and upstream holds such numbers. An enclosing
    // value of -1 means that the node names no subprotocol node around it.
    struct Node {
        std::vector<std::int32_t> upstream;
        bool holdsData = false;
        bool halted = false;
        bool ran = false;
        std::int32_t enclosing = -1;
    };
    std::vector<Node> nodes;

    // The output list is replaced, not added to. The lookups here index without a range check, so
    // the search itself has to turn away a number such as -1 before it asks the graph.
    void GetUpstream(std::int32_t node, std::vector<std::int32_t>& out) override { out = nodes[node].upstream; }
    bool IsDataHoldingCheckpoint(std::int32_t node) override { return nodes[node].holdsData; }
    bool IsHalted(std::int32_t node) override { return nodes[node].halted; }
    bool HasRunState(std::int32_t node) override { return nodes[node].ran; }
    std::int32_t GetEnclosingNode(std::int32_t node) override { return nodes[node].enclosing; }
};

// From 5 the search goes to 4, which has nothing upstream, and so continues from its enclosing
// node 2. Of 2's inputs, 3 has run and is collected; 1 has no run state, so the search goes
// through it to 0, a checkpoint with data.
TEST(DocumentRunRules, TheUpstreamSearchStopsAtCheckpointsAndRunNodesAndLeavesASubprotocolThroughItsInput) {
    // Top level: 0 (checkpoint with data) -> 1 (no run state) -> 2 (subprotocol node); 3 (ran) -> 2.
    // Inside 2: 4 starts the pipe -> 5, the node asked about.
    FakeUpstreamGraph graph;
    graph.nodes.resize(6);
    graph.nodes[0].holdsData = true;
    graph.nodes[1].upstream = {0};
    graph.nodes[2].upstream = {1, 3};
    graph.nodes[3].ran = true;
    // Just the node that starts the inner pipe names its enclosing node here. Node 5 keeps -1, so
    // the way out of the subprotocol has to be found at the end of the pipe and not at the node
    // asked about.
    graph.nodes[4].enclosing = 2;
    graph.nodes[5].upstream = {4};
    CUpstreamPropertySearch::Nodes checkpoints;
    CUpstreamPropertySearch::Nodes runNodes;
    CUpstreamPropertySearch::Nodes visited;
    CUpstreamPropertySearch::GetNodesForProperties(graph, 5, checkpoints, runNodes, visited);
    EXPECT_EQ(checkpoints, (CUpstreamPropertySearch::Nodes{0}));
    EXPECT_EQ(runNodes, (CUpstreamPropertySearch::Nodes{3}));

    // A halted checkpoint is neither collected nor passed; a node shared by two pipes is met once.
    graph.nodes[0].halted = true;
    // Now 1 has run and 3 has not, and 3 is also fed by 1. Node 1 is therefore reached from 2
    // directly and again through 3, yet must appear once among the visited nodes.
    graph.nodes[1].ran = true;
    graph.nodes[3].ran = false;
    graph.nodes[3].upstream = {1};
    // The second search starts from empty lists, so the 0 and 3 found by the first cannot be
    // mistaken for its results.
    checkpoints.clear();
    runNodes.clear();
    visited.clear();
    CUpstreamPropertySearch::GetNodesForProperties(graph, 5, checkpoints, runNodes, visited);
    EXPECT_TRUE(checkpoints.empty());
    EXPECT_EQ(runNodes, (CUpstreamPropertySearch::Nodes{1}));
    EXPECT_EQ(std::count(visited.begin(), visited.end(), 1), 1);
    // For -1 the search adds nothing and also leaves the lists as they are: the one run node found
    // by the call before is still there.
    CUpstreamPropertySearch::GetNodesForProperties(graph, -1, checkpoints, runNodes, visited);
    EXPECT_EQ(runNodes.size(), 1u);
}

}  // namespace
