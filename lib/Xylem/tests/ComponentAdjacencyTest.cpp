// Tests of the neighbour lists of CComponentInfo and the walks over them: upstream, downstream and
// over the whole network, on small fixture graphs.
#include <gtest/gtest.h>

#include <string>

#include "ProtocolFixture.h"
#include "Xylem/ComponentReferenceSet.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/ExceptionKinds.h"
#include "kestrelTestSupport/ComponentDoubles.h"

namespace {

using kestrel::CComponentInfo;
using kestrel::CProtocolInfo;
using kestrel::iComponentInfo;
using kestrel::iComponentReferenceSet;
using kestrel::Ptr;
using kestrel::CComponentSetHash;
using kestrel::CComponentSetOrdered;
using kestrel::iEditableComponentReferenceSet;
using xylem_test::listNames;
using xylem_test::Net;
using xylem_test::readable;
using xylem_test::sortedNames;

using Up = CComponentInfo::GetUpstreamComponentsMethod;
using Down = CComponentInfo::GetDownstreamComponentsMethod;

TEST(ComponentAdjacency, AddFillsTheListsByPortAndTheOthersInputsWhateverThePort) {
    struct Row {
        int port;
        const char* pass;
        const char* fail;
    };
    const Row rows[] = {
        {0, "", ""},    // no port: only the input side
        {1, "b", ""},   // pass
        {2, "", "b"},   // fail
        {3, "b", "b"},  // both
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.port);
        Net net("a b");
        net["a"]->addDownstreamComponent(net["b"], row.port);
        EXPECT_EQ(listNames(net["a"]->GetConnectedPass()), row.pass);
        EXPECT_EQ(listNames(net["a"]->GetConnectedFail()), row.fail);
        EXPECT_EQ(listNames(net["b"]->GetConnectedInput()), "a");
        EXPECT_EQ(listNames(net["a"]->GetConnectedInput()), "");
        EXPECT_EQ(net["b"]->getAdjacentUpstreamComponentCount(), 1u);
    }
}

TEST(ComponentAdjacency, CountsByPort) {
    Net net("a b c");
    net["a"]->addDownstreamComponent(net["b"], 1);
    net["a"]->addDownstreamComponent(net["c"], 1);
    net["a"]->addDownstreamComponent(net["c"], 2);
    EXPECT_EQ(net["a"]->getAdjacentDownstreamComponentCount(1), 2u);
    EXPECT_EQ(net["a"]->getAdjacentDownstreamComponentCount(2), 1u);
    EXPECT_EQ(net["a"]->getAdjacentDownstreamComponentCount(3), 3u);
    EXPECT_EQ(net["a"]->getAdjacentDownstreamComponentCount(0), 2u) << "any other port counts the pass list";
    EXPECT_EQ(net["a"]->getAdjacentDownstreamComponentCount(7), 2u);
    EXPECT_EQ(net["c"]->getAdjacentUpstreamComponentCount(), 2u);
}

TEST(ComponentAdjacency, RemoveTakesOneEntryPerStep) {
    Net net("a b");
    CComponentInfo* a = net["a"];
    CComponentInfo* b = net["b"];
    a->addDownstreamComponent(b, 3);
    a->addDownstreamComponent(b, 3);
    struct Step {
        int port;
        const char* pass;
        const char* fail;
        const char* input;
    };
    const Step steps[] = {
        {3, "b", "b", "a"},  // both ports: one pass, one fail and one input entry
        {1, "", "b", ""},    // pass: one pass and one input entry
        {0, "", "", ""},     // port 0 acts on the fail list; no input entry is left to take
        {2, "", "", ""},     // nothing left: nothing happens
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.port);
        a->removeDownstreamComponent(b, step.port);
        EXPECT_EQ(listNames(a->GetConnectedPass()), step.pass);
        EXPECT_EQ(listNames(a->GetConnectedFail()), step.fail);
        EXPECT_EQ(listNames(b->GetConnectedInput()), step.input);
    }
}

TEST(ComponentAdjacency, NullAndClearTouchOnlyThisComponent) {
    Net net("a b");
    net["a"]->addDownstreamComponent(nullptr, 3);
    net["a"]->removeDownstreamComponent(nullptr, 3);
    EXPECT_EQ(net["a"]->getAdjacentDownstreamComponentCount(3), 0u);

    net["a"]->addDownstreamComponent(net["b"], 1);
    net["b"]->addDownstreamComponent(net["a"], 2);
    net["a"]->clearConnections();
    EXPECT_EQ(net["a"]->getAdjacentDownstreamComponentCount(3), 0u);
    EXPECT_EQ(net["a"]->getAdjacentUpstreamComponentCount(), 0u);
    EXPECT_EQ(listNames(net["b"]->GetConnectedInput()), "a") << "the neighbour's lists stay";
    EXPECT_EQ(listNames(net["b"]->GetConnectedFail()), "a");
}

TEST(ComponentAdjacency, ANeighbourOfAnotherKindIsRefusedWithNothingChanged) {
    Net net("a");
    const Ptr<kestrel::test::TestComponent> other(kestrel::test::TestComponent::make(u"other"));
    EXPECT_THROW(net["a"]->addDownstreamComponent(other.get(), 3), kestrel::NotImplementedException);
    EXPECT_EQ(net["a"]->getAdjacentDownstreamComponentCount(3), 0u);
}

// One walk: from a component of a graph, the names it finds (sorted).
struct Walk {
    const char* what;
    const char* graph;
    const char* from;
    char kind;  // 'u' upstream, 'd' downstream, 'n' network
    int method;
    int port;
    const char* found;
};

std::string walk(Net& net, const Walk& w) {
    Ptr<iEditableComponentReferenceSet> set;
    const CComponentInfo* from = net[w.from];
    if (w.kind == 'u') {
        from->getUpstreamComponents(set, 0, Up{w.method});
    } else if (w.kind == 'd') {
        from->getDownstreamComponents(set, 0, w.port, Down{w.method});
    } else {
        from->getNetwork(set, 0);
    }
    return sortedNames(readable(set));
}

TEST(ComponentAdjacency, WalksOnFixtureGraphs) {
    const char* chain = "a>b b>c";
    const char* diamond = "a>b a!c b>d c>d";
    const char* cycle = "a>b b>c c>a";
    const char* twoStarts = "a>b b>c s>t t>c";
    const Walk walks[] = {
        {"chain: inputs only", chain, "c", 'u', 0, 0, "b"},
        {"chain: all upstream", chain, "c", 'u', 1, 0, "a b"},
        {"chain: start component upstream", chain, "c", 'u', 3, 0, "a"},
        {"chain: a component without inputs is its own start", chain, "a", 'u', 3, 0, "a"},
        {"chain: nothing above the start", chain, "a", 'u', 1, 0, ""},
        {"chain: pass neighbours", chain, "a", 'd', 0, 1, "b"},
        {"chain: all downstream", chain, "a", 'd', 1, 3, "b c"},
        {"chain: sorted downstream finds the same", chain, "a", 'd', 3, 3, "b c"},
        {"chain: the network holds the component", chain, "b", 'n', 0, 0, "a b c"},
        {"diamond: pass port only", diamond, "a", 'd', 0, 1, "b"},
        {"diamond: fail port only", diamond, "a", 'd', 0, 2, "c"},
        {"diamond: both ports", diamond, "a", 'd', 0, 3, "b c"},
        {"diamond: first step on pass, then both", diamond, "a", 'd', 1, 1, "b d"},
        {"diamond: first step on fail, then both", diamond, "a", 'd', 1, 2, "c d"},
        {"diamond: another port value reaches nothing", diamond, "a", 'd', 1, 5, ""},
        {"diamond: all upstream of the merge", diamond, "d", 'u', 1, 0, "a b c"},
        {"diamond: one start above the merge", diamond, "d", 'u', 3, 0, "a"},
        {"diamond: downstream and what feeds it", diamond, "b", 'd', 2, 3, "a c d"},
        {"cycle: the walk ends at the component", cycle, "a", 'd', 1, 3, "b c"},
        {"cycle: upstream likewise", cycle, "a", 'u', 1, 0, "b c"},
        {"cycle: no start component above", cycle, "a", 'u', 3, 0, ""},
        {"cycle: network", cycle, "a", 'n', 0, 0, "a b c"},
        {"two starts: both above the merge", twoStarts, "c", 'u', 3, 0, "a s"},
        {"two starts: upstream with what each feeds", twoStarts, "b", 'u', 2, 0, "a"},
        {"two starts: downstream with what feeds it", twoStarts, "a", 'd', 2, 3, "b c s t"},
        {"two starts: the network joins both", twoStarts, "s", 'n', 0, 0, "a b c s t"},
        {"alone: its network is itself", "a b>c", "a", 'n', 0, 0, "a"},
        // x met first by the upstream walk from y's sibling must still be walked downstream
        {"downstream reached through a component met upstream first", "c>x c>y y>x y>z", "c", 'd', 2, 3, "x y z"},
        {"upstream reached through a component met downstream first", "a>c b>c a>b u>b", "c", 'u', 2, 0, "a b u"},
    };
    for (const Walk& w : walks) {
        SCOPED_TRACE(w.what);
        Net net(w.graph);
        EXPECT_EQ(walk(net, w), w.found);
    }
}

TEST(ComponentAdjacency, TheSetIsMadeByMethodClearedOrKept) {
    Net net("a>b a>c x>a");
    // Made when null: ordered for the adjacent and start-component methods, hashed otherwise.
    struct Made {
        char kind;
        int method;
        bool ordered;
    };
    const Made made[] = {{'u', 0, true}, {'u', 1, false}, {'u', 2, false}, {'u', 3, true},
                         {'d', 0, true}, {'d', 1, false}, {'d', 2, false}, {'d', 3, false},
                         {'n', 0, false}};
    for (const Made& m : made) {
        SCOPED_TRACE(std::string(1, m.kind) + std::to_string(m.method));
        Ptr<iEditableComponentReferenceSet> set;
        if (m.kind == 'u') {
            net["a"]->getUpstreamComponents(set, 0, Up{m.method});
        } else if (m.kind == 'd') {
            net["a"]->getDownstreamComponents(set, 0, 3, Down{m.method});
        } else {
            net["a"]->getNetwork(set, 0);
        }
        ASSERT_NE(set.get(), nullptr);
        EXPECT_EQ(set->findAs(CComponentSetOrdered::Tag()) != nullptr, m.ordered);
        EXPECT_EQ(set->findAs(CComponentSetHash::Tag()) != nullptr, !m.ordered);
    }

    Ptr<iEditableComponentReferenceSet> set(CComponentSetOrdered::newInstance());
    set->add(net["b"], 0);
    net["a"]->getUpstreamComponents(set, 0, Up{0});
    EXPECT_EQ(xylem_test::namesInOrder(readable(set)), "x") << "flags 0 clears the set first";
    net["a"]->getDownstreamComponents(set, CComponentInfo::kKeepSetContent, 3, Down{0});
    EXPECT_EQ(xylem_test::namesInOrder(readable(set)), "x b c") << "flag 1 keeps it";
    net["a"]->getDownstreamComponents(set, CComponentInfo::kKeepSetContent, 3, Down{0});
    EXPECT_EQ(readable(set)->getSize(), 5u) << "without flag 2 the set takes them again";
    net["a"]->getNetwork(set, CComponentInfo::kKeepSetContent | CComponentInfo::kSkipComponentsHeld);
    EXPECT_EQ(readable(set)->getSize(), 6u) << "with flag 2 only a, not yet held, goes in";
}

TEST(ComponentAdjacency, SortedMethodsOrderTheSetByLocation) {
    // b, c, d stand at 10, 20, 30; d is moved to the far left.
    Net net("a>b a>c c>d s>b");
    net["d"]->getParameterValues()->define(u"ComponentPoint", u"-50,0", 0);
    net["d"]->reCalcLocationMetric();
    Ptr<iEditableComponentReferenceSet> set(CComponentSetOrdered::newInstance());
    net["a"]->getDownstreamComponents(set, 0, 3, Down{3});
    EXPECT_EQ(xylem_test::namesInOrder(readable(set)), "d b c");

    // s, found after a, is moved left of it: the start components above b come sorted too.
    net["s"]->getParameterValues()->define(u"ComponentPoint", u"-10,0", 0);
    net["s"]->reCalcLocationMetric();
    Ptr<iEditableComponentReferenceSet> starts;
    net["b"]->getUpstreamComponents(starts, 0, Up{3});
    EXPECT_EQ(xylem_test::namesInOrder(readable(starts)), "s a");
}

}  // namespace
