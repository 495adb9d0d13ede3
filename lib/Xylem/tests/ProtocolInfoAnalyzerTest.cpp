// Tests of CProtocolInfo::AnalyzeProtocolNetwork: where a rerun starts after changes, over small
// chains, splits and merges with the run state the last run left.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "ProtocolFixture.h"
#include "Xylem/ComponentReferenceSet.h"
#include "Xylem/ProtocolInfo.h"
#include "Xylem/ProtocolStateInfo.h"
#include "kestrel/Array.h"
#include "kestrelCore/Exception.h"

namespace {

using kestrel::Array;
using kestrel::CComponentStateInfo;
using kestrel::CProtocolStateInfo;
using kestrel::iComponentInfo;
using kestrel::iComponentReferenceSet;
using kestrel::Ptr;
using kestrel::test::narrow;
using xylem_test::Net;
using xylem_test::sortedNames;

// A run state from words "name:what": cp a runnable checkpoint (a user checkpoint holding rows),
// aff changed since the last run, halt disabled as halt (its branch can be skipped), skip disabled
// as pass with rows on the pass output (the component itself can be skipped). Every member has an entry, as after a run that reached them all.
CProtocolStateInfo stateOf(Net& net, const std::string& description) {
    CProtocolStateInfo state;
    const Array<Ptr<iComponentInfo>>& members = net.protocol().getComponents();
    for (std::uint32_t i = 0; i < members.getSize(); ++i) {
        state.Add(std::u16string(xylem_test::wide(std::to_string(members[i]->getLocalID(false)))).c_str());
    }
    std::istringstream words(description);
    std::string word;
    while (words >> word) {
        const std::size_t colon = word.find(':');
        const std::string what = word.substr(colon + 1);
        const std::u16string key = xylem_test::wide(std::to_string(net.id(word.substr(0, colon))));
        CComponentStateInfo& entry = state.Add(key.c_str())->getValue();
        entry.outputPorts = 3;
        if (what == "cp") {
            entry.checkpointKind = 1;
            entry.checkpointCount = 5;
            entry.passCount = 5;
        } else if (what == "aff") {
            entry.nodeStateAffected = 1;
        } else if (what == "halt") {
            entry.disabledMode = 4;
        } else if (what == "skip") {
            entry.disabledMode = 1;
            entry.passCount = 3;
        } else {
            ADD_FAILURE() << "unknown state " << word;
        }
    }
    state.Recount();
    return state;
}

// The analysis as one line: "false", or "true", the start (with "after" when its checkpoint is
// resumed) and what runs, sorted, after "|" ("untouched" when the call left it null).
std::string analyze(Net& net, const std::string& changedNames, const std::string& states,
                    const std::string& startName = "") {
    Array<iComponentInfo*> changed;
    std::istringstream words(changedNames);
    std::string word;
    while (words >> word) {
        changed.add(net[word]);
    }
    const CProtocolStateInfo state = stateOf(net, states);
    iComponentInfo* start = startName.empty() ? nullptr : net[startName];
    bool startAfter = false;
    Ptr<iComponentReferenceSet> toRun;
    if (!net.protocol().AnalyzeProtocolNetwork(changed, state, &start, startAfter, toRun)) {
        return "false";
    }
    std::string line = "true";
    if (start != nullptr) {
        line += " " + narrow(start->getName()) + (startAfter ? " after" : "");
    }
    return line + " | " + (toRun.get() == nullptr ? "untouched" : sortedNames(toRun.get()));
}

struct AnalyzerCase {
    const char* proves;
    const char* network;
    const char* changed;
    const char* states;
    const char* start;
    const char* outcome;
};

void runCases(const AnalyzerCase* begin, const AnalyzerCase* end) {
    for (const AnalyzerCase* c = begin; c != end; ++c) {
        Net net(c->network);
        EXPECT_EQ(analyze(net, c->changed, c->states, c->start), c->outcome) << c->proves;
    }
}

constexpr const char* kChain = "c1>c2 c2>c3 c3>c4 c4>c5 c5>c6";

TEST(ProtocolInfoAnalyzer, AChainRerunsFromTheLatestCheckpointBeforeTheChange) {
    const AnalyzerCase cases[] = {
        {"the third component's checkpoint is resumed: four to six run", kChain, "c5", "c3:cp", "",
         "true c3 after | c4 c5 c6"},
        {"of two checkpoints before the change the later one is resumed", kChain, "c5", "c2:cp c3:cp", "",
         "true c3 after | c4 c5 c6"},
        {"without a checkpoint the chain runs from its start", kChain, "c5", "", "", "true c1 | c1 c2 c3 c4 c5 c6"},
        {"a checkpoint after the change holds stale rows", kChain, "c3", "c4:cp", "",
         "true c1 | c1 c2 c3 c4 c5 c6"},
        {"the changed component's own checkpoint is stale", kChain, "c5", "c5:cp", "",
         "true c1 | c1 c2 c3 c4 c5 c6"},
        {"a change of the start component reruns everything", kChain, "c1", "c3:cp", "",
         "true c1 | c1 c2 c3 c4 c5 c6"},
        {"the direct input changed too: nothing to analyse, nothing started", kChain, "c5", "c3:cp c4:aff", "",
         "true | untouched"},
        {"nothing to analyse, the caller's start runs with what follows it", kChain, "c5", "c4:aff", "c2",
         "true c2 | c2 c3 c4 c5 c6"},
        {"a start the caller gives widens what is affected", kChain, "c5", "c3:cp", "c2",
         "true c1 | c1 c2 c3 c4 c5 c6"},
    };
    runCases(std::begin(cases), std::end(cases));
}

constexpr const char* kDiamond = "s>a a>b a>c b>m c>m m>e";

TEST(ProtocolInfoAnalyzer, ACheckpointOnOnlyOneBranchOfASplitIsNeverTheStart) {
    const AnalyzerCase cases[] = {
        {"a checkpoint on one of the two paths: the other would not run", kDiamond, "e", "b:cp", "",
         "true s | a b c e m s"},
        {"checkpoints on each path are each on one path only", kDiamond, "e", "b:cp c:cp", "",
         "true s | a b c e m s"},
        {"a checkpoint before the split", kDiamond, "e", "a:cp b:cp", "", "true a after | b c e m"},
        {"a checkpoint at the merge lies on both paths", kDiamond, "e", "b:cp m:cp", "", "true m after | e"},
        {"a change on one path: the checkpoint before the split covers it", kDiamond, "b", "a:cp", "",
         "true a after | b c e m"},
        {"a checkpoint on the other path does not cover the change", kDiamond, "b", "c:cp", "",
         "true s | a b c e m s"},
        {"a path whose first node skips its branch is no alternative", kDiamond, "e", "b:halt c:cp", "",
         "true c after | e m"},
        {"a path whose every node skips itself is no alternative either", kDiamond, "e", "b:skip c:cp", "",
         "true c after | e m"},
    };
    runCases(std::begin(cases), std::end(cases));
}

TEST(ProtocolInfoAnalyzer, PathsThatShareANodeBeforeTheMergeKeepIt) {
    // x lies on both ways from a to m; y only on the second.
    const AnalyzerCase cases[] = {
        {"a checkpoint shared by both paths counts", "s>a a>x a>y y>x x>m a>m m>e", "e", "x:cp", "",
         "true x after | e m"},
        {"one only on the second path does not", "s>a a>x a>y y>x x>m a>m m>e", "e", "y:cp", "",
         "true s | a e m s x y"},
    };
    runCases(std::begin(cases), std::end(cases));
}

TEST(ProtocolInfoAnalyzer, StartBranchesAndNetworksWithoutStart) {
    const AnalyzerCase cases[] = {
        {"a cycle has no start node: no analysis, the caller's start and what follows it", "a>b b>a", "a", "",
         "b", "true b | a b"},
        {"a cycle and no start given: nothing started", "a>b b>a", "a", "", "", "true | untouched"},
        {"a merge of two start branches: a checkpoint in the first covers the later branch", "s1>a a>m s2>b b>m m>e",
         "m", "a:cp", "", "true a after | b e m s2"},
        {"a change in the later of two unconnected branches reruns only that branch", "p>q r>t", "t", "", "",
         "true r | r t"},
    };
    runCases(std::begin(cases), std::end(cases));
}

TEST(ProtocolInfoAnalyzer, AnExistingResultSetIsEmptiedAndFilled) {
    Net net(kChain);
    const CProtocolStateInfo state = stateOf(net, "c3:cp");
    Array<iComponentInfo*> changed;
    changed.add(net["c5"]);
    const Ptr<kestrel::CComponentSetHash> held(kestrel::CComponentSetHash::newInstance());
    held->add(net["c1"], 0);
    Ptr<iComponentReferenceSet> toRun(held.get());
    iComponentInfo* start = nullptr;
    bool startAfter = false;
    ASSERT_TRUE(net.protocol().AnalyzeProtocolNetwork(changed, state, &start, startAfter, toRun));
    EXPECT_EQ(toRun.get(), static_cast<iComponentReferenceSet*>(held.get()));
    EXPECT_EQ(sortedNames(toRun.get()), "c4 c5 c6");
}

TEST(ProtocolInfoAnalyzer, NoChangedComponentIsRefusedWhenAnalysisIsNeeded) {
    Net net(kChain);
    const CProtocolStateInfo state = stateOf(net, "");
    for (const bool withNull : {false, true}) {
        Array<iComponentInfo*> changed;
        if (withNull) {
            changed.add(nullptr);
        }
        iComponentInfo* start = nullptr;
        bool startAfter = false;
        Ptr<iComponentReferenceSet> toRun;
        EXPECT_EQ(kestrel::test::raised([&] {
                      net.protocol().AnalyzeProtocolNetwork(changed, state, &start, startAfter, toRun);
                  }),
                  "Cannot dereference a NULL pointer")
            << (withNull ? "a null changed component" : "no changed component");
    }
}

}  // namespace
