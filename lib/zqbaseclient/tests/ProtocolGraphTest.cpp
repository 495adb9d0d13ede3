// Tests of the snapshot's graph: chains and rings, assemblies and their relative positions,
// distances from the start nodes, loop connections, must-be-above rules and the connection queries.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "ProtocolUtilsFixture.h"
#include "kestrel/StringArrayValue.h"
#include "kestrelCore/Exception.h"

namespace {

using kestrel::Array;
using kestrel::BitsetValue;
using kestrel::WideString;
using kestrel::test::narrow;
using protocol_test::Net;
using protocol_test::Snapshot;

// The assemblies as "chain(a b)", "ring(a b)" or "single(a)".
std::string assemblies(const Snapshot& snapshot) {
    // Gives each assembly one word for its kind and its members in parentheses, so that a whole
    // partition can be compared as one string, such as "single(s) ring(a b c)". The order is that
    // of m_assemblies, so a row also fixes the order in which assemblies are found.
    std::string joined;
    for (std::uint32_t i = 0; i < snapshot.m_assemblies.getSize(); ++i) {
        const CProtocolUtils::Assembly& assembly = snapshot.m_assemblies[i];
        // The ring flag is asked first; only an assembly that is no ring is split by its
        // connections. One without any pipe is a "single", which is how s appears when its only
        // pipe leads into a ring.
        const char* kind = assembly.isRing ? "ring" : assembly.connections.empty() ? "single" : "chain";
        joined += (joined.empty() ? "" : " ") + std::string(kind) + "(" + snapshot.names(assembly.components) + ")";
    }
    return joined;
}

// One protocol and what its snapshot must hold. Members are written "name@x,y"; a pipe is "a>b"
// from the Pass port or "a!b" from the Fail port. The expected texts are lists in number order,
// and numbers follow the positions, the higher component first.
struct GraphCase {
    const char* what;
    const char* members;
    const char* pipes;
    const char* chain;
    const char* ring;
    // Pipes that join a chain component to a ring component, in either direction.
    const char* chainRing;
    // Pipes that lead back to the component where the walk of a ring began. For x>y y>x with y
    // further left, the walk starts at y, so the pipe back is x>y although x has the lower number.
    const char* loops;
    const char* assemblies;
    // The row of each component within its assembly, as "name=row".
    const char* positions;
    const char* furthest;
    // Distances after a load with RelativeDistanceBetweenNodes; furthest holds those of a snapshot
    // whose algorithm was not set.
    const char* shortest;
};

// Only the diamond row tells furthest from shortest: d is reached by s>a>b>d in 3 steps and by s>d
// in 1. In the other rows both columns agree, so the diamond must stay if the table is cut down.
// It also shows that a ring needs no directed loop, since nothing leads back to s.
const GraphCase kGraphCases[] = {
    {"a chain is all chain, one assembly counted down from its head", "a@0,0 b@0,10 c@0,20", "a>b b>c",
     "a b c", "", "", "", "chain(a b c)", "a=0 b=1 c=2", "a=0 b=1 c=2", "a=0 b=1 c=2"},
    {"a loop fed by a start node: the feed is chain-ring, the pipe back to the loop's entry a loop, and "
     "the start lies one row above the loop",
     "s@0,0 a@0,10 b@0,20 c@10,20", "s>a a>b b>c c>a", "s", "a b c", "s>a", "c>a", "single(s) ring(a b c)",
     "s=0 a=1 b=2 c=3", "s=0 a=1 b=2 c=3", "s=0 a=1 b=2 c=3"},
    {"a diamond with arms of 1 and 3 is a ring; the far corner is 3 away at the furthest, 1 at the nearest",
     "s@0,0 a@0,10 b@0,20 d@10,30", "s>a a>b b>d s>d", "", "s a b d", "", "", "ring(s a b d)",
     "s=0 a=1 b=2 d=3", "s=0 a=1 b=2 d=3", "s=0 a=1 b=2 d=1"},
    {"a two-way pair stays ring and starts at its leftmost member", "a@0,0 b@10,0", "a>b b>a", "", "a b", "",
     "b>a", "ring(a b)", "a=0 b=1", "a=0 b=1", "a=0 b=1"},
    {"a ring no start node reaches is walked from its own leftmost member", "s@0,0 t@0,10 x@20,20 y@10,30",
     "s>t x>y y>x", "s t", "x y", "", "x>y", "chain(s t) ring(x y)", "s=0 t=1 x=1 y=0", "s=0 t=1 x=1 y=0",
     "s=0 t=1 x=1 y=0"},
    {"chains whose members interleave by number are told apart by the pipes between them, each counted "
     "down from its own head", "a@0,0 b@10,0 c@0,10 d@10,10 e@0,20", "b>d a>c c>e", "a b c d e", "", "", "",
     "chain(b d) chain(a c e)", "a=0 b=0 c=1 d=1 e=2", "a=0 b=0 c=1 d=1 e=2", "a=0 b=0 c=1 d=1 e=2"},
    {"an unconnected component is its own assembly at distance 0", "a@0,0 lone@50,0 b@0,10", "a>b", "a b",
     "lone", "", "", "single(lone) chain(a b)", "a=0 lone=0 b=1", "a=0 lone=0 b=1", "a=0 lone=0 b=1"},
};

TEST(ProtocolGraph, RingsAssembliesDistancesAndLoops) {
    for (const GraphCase& row : kGraphCases) {
        SCOPED_TRACE(row.what);
        Net net(row.members, row.pipes);
        Snapshot snapshot;
        snapshot.LoadProtocolComponents(net.protocol());
        EXPECT_EQ(snapshot.names(snapshot.m_chainComponents), row.chain);
        EXPECT_EQ(snapshot.names(snapshot.m_ringComponents), row.ring);
        EXPECT_EQ(snapshot.pipes(snapshot.m_chainRingConnections), row.chainRing);
        EXPECT_EQ(snapshot.pipes(snapshot.m_loopConnections), row.loops);
        EXPECT_EQ(assemblies(snapshot), row.assemblies);
        EXPECT_EQ(snapshot.perComponent(snapshot.m_relativePosition), row.positions);
        EXPECT_EQ(snapshot.perComponent(snapshot.m_distanceFromStart), row.furthest);
        // Every component is listed at its distance.
        std::uint32_t listed = 0;
        // The outer index is itself the distance, so an entry in list d must belong to a component
        // whose own distance is d.
        for (std::uint32_t d = 0; d < snapshot.m_componentsAtDistance.getSize(); ++d) {
            for (std::uint32_t i = 0; i < snapshot.m_componentsAtDistance[d].items.getSize(); ++i) {
                const std::uint32_t member = snapshot.m_componentsAtDistance[d].items[i];
                EXPECT_EQ(snapshot.m_distanceFromStart[member], static_cast<int>(d));
                ++listed;
            }
        }
        // The loop above sees only entries that are present, so a component left out of the lists
        // shows up here. For the diamond, one member at each of the distances 0 to 3 makes 4.
        EXPECT_EQ(listed, snapshot.GetNumComponents());

        // The algorithm is set before the protocol is loaded again, and the distances are read
        // after that load. The same snapshot is used, so nothing of the longer distances may
        // remain.
        snapshot.SetXPositionAlgorithm(CProtocolUtils::RelativeDistanceBetweenNodes, false);
        snapshot.LoadProtocolComponents(net.protocol());
        EXPECT_EQ(snapshot.perComponent(snapshot.m_distanceFromStart), row.shortest);
    }
}

// The expected results fit a peeling that counts the pipes a component has left, whatever their
// direction: an end with one pipe goes, and its neighbour may then become an end. A component that
// keeps two pipes stays ring, which is why c in "b>c c>b" stays although b is its only neighbour.
TEST(ProtocolGraph, ChainsArePeeledFromTheirEndsUntilOnlyLoopsRemain) {
    struct Case {
        const char* what;
        const char* members;
        const char* pipes;
        const char* chain;
        const char* ring;
        // Pipes with a chain component at either end. One that leads into or out of a ring is
        // listed here and again under chainRing, as a>b is in the second case.
        const char* chainPipes;
        const char* chainRing;
    };
    // In the last case s and t have one pipe each and are peeled. That leaves a with a>b and c>a,
    // b with a>b and b>c, and c with b>c and c>a, so the loop stays whole.
    const Case cases[] = {
        {"a fork is peeled only once both of its branches are", "a@0,0 b@0,10 c@0,20 d@10,20", "a>b b>c b>d",
         "a b c d", "", "a>b b>c b>d", ""},
        {"a two-way pair at the end of a chain holds the component it hangs from", "a@0,0 b@0,10 c@0,20",
         "a>b b>c c>b", "a", "b c", "a>b", "a>b"},
        {"a tail on either side of a loop", "s@0,0 a@0,10 b@0,20 c@10,20 t@10,30", "s>a a>b b>c c>a c>t",
         "s t", "a b c", "s>a c>t", "s>a c>t"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Net net(c.members, c.pipes);
        Snapshot snapshot;
        snapshot.LoadProtocolComponents(net.protocol());
        EXPECT_EQ(snapshot.names(snapshot.m_chainComponents), c.chain);
        EXPECT_EQ(snapshot.names(snapshot.m_ringComponents), c.ring);
        EXPECT_EQ(snapshot.pipes(snapshot.m_chainConnections), c.chainPipes);
        EXPECT_EQ(snapshot.pipes(snapshot.m_chainRingConnections), c.chainRing);
    }
}

TEST(ProtocolGraph, StartNodesAndSiblingsMustLieInOrder) {
    // Numbers: s1 0, m 1, k 2, s2 3, s3 4.
    Net net("s1@0,0 m@0,10 k@10,10 s2@0,20 s3@10,20", "s1>m s1!k");
    Snapshot snapshot;
    snapshot.LoadProtocolComponents(net.protocol());
    // Having no pipes at all does not keep s2 and s3 from being start nodes; m and k are none
    // because s1 feeds them.
    EXPECT_EQ(snapshot.names(snapshot.m_startNodes), "s1 s2 s3");
    EXPECT_EQ(snapshot.GetNumStartNodes(), 3u);
    // Every component has a row, those with nothing below them included, so an extra rule fails as
    // well as a missing one. The siblings m and k are ordered together although one hangs from the
    // Pass port and the other from the Fail port.
    const struct {
        const char* component;
        const char* below;
    } rows[] = {
        {"s1", "s2"},  // start nodes 0 above 3, not directly above 4
        {"m", "k"},    // of the two s1 feeds, the lower number lies above
        {"k", ""},
        {"s2", "s3"},  // 3 above 4
        {"s3", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.component);
        // The sets are indexed by the snapshot's own numbers, while the net knows its components
        // by local id, so the id is translated first.
        const std::uint32_t i = snapshot.GetIndexFromLocalID(net.id(row.component));
        EXPECT_EQ(snapshot.names(snapshot.m_mustBeBelow[i]), row.below);
    }
}

TEST(ProtocolGraph, NeighboursAndConnectionLookups) {
    // The pipes are connections 0 to 3 in the order written: a>b twice, then a!b, then b>c.
    // Nothing touches d.
    Net net("a@0,0 b@0,10 c@0,20 d@50,30", "a>b a>b a!b b>c");
    Snapshot snapshot;
    snapshot.LoadProtocolComponents(net.protocol());
    // Duplicates are one neighbour; the later connection answers the lookup.
    EXPECT_EQ(snapshot.names(snapshot.GetAdjacent(0, CProtocolUtils::AdjacentPass)), "b");
    EXPECT_EQ(snapshot.names(snapshot.GetAdjacent(1, CProtocolUtils::AdjacentInputFromFail)), "a");
    // Connections 0 and 1 both run from a to b by the Pass port, and the answer is 1.
    EXPECT_EQ(snapshot.FindConnection(0, 1, 1), 1);
    Array<std::uint32_t> found;
    EXPECT_TRUE(snapshot.FindConnections(0, 1, found));
    // Three pipes run from a to b, but the repeated Pass pipe adds no entry of its own.
    ASSERT_EQ(found.getSize(), 2u);
    EXPECT_EQ(found[0], 1u);  // the pass connection first
    EXPECT_EQ(found[1], 2u);
    // The lookup is directed: nothing runs from b to a, and -1 says so.
    EXPECT_EQ(snapshot.FindConnection(1, 0, 1), -1);
    // A value outside the enumeration must raise, not come back as an empty neighbour set.
    EXPECT_EQ(kestrel::test::raised([&] { snapshot.GetAdjacent(0, static_cast<CProtocolUtils::Adjacent>(7)); }),
              "Unrecognized adjacent flag");
    EXPECT_EQ(narrow(CProtocolUtils::GetAdjacencyName(CProtocolUtils::AdjacentInputFromPass)), "Input from Pass");

    BitsetValue subset(4);
    subset.setOn(0);
    subset.setOn(2);
    // a and c touch only through b, which is outside.
    EXPECT_FALSE(snapshot.IsConnected(subset));
    subset.setOn(1);
    EXPECT_TRUE(snapshot.IsConnected(subset));
    Array<int> sources;
    Array<int> destinations;
    Array<std::uint32_t> types;
    snapshot.GetInternalConnections(subset, sources, destinations, types);
    // Unlike the neighbour sets, this counts pipes: both copies of a>b, a!b and b>c make 4.
    EXPECT_EQ(sources.getSize(), 4u);
    // With c outside, only b>c crosses the border of {a, b}. The arrays still hold the four
    // entries of the call before and must be replaced, not added to.
    subset.setOff(2);
    Array<bool> inbound;
    snapshot.GetExternalConnections(subset, sources, destinations, types, inbound);
    ASSERT_EQ(sources.getSize(), 1u);
    EXPECT_EQ(destinations[0], net.id("c"));
    // The pipe leaves the subset, so it is not inbound.
    EXPECT_FALSE(inbound[0]);

    CProtocolUtils::Point centre;
    snapshot.GetSubsetCenter(subset, centre);  // (0, 0) and (0, 10)
    EXPECT_EQ(centre.x, 0);
    EXPECT_EQ(centre.y, 5);
    // The other three stand in the column x = 0, while d stands at (50, 30).
    EXPECT_EQ(snapshot.FindNearestComponent(CProtocolUtils::Extent{28, 32, 40, 60}), 3);

    BitsetValue named;
    WideString message;
    const Array<WideString> texts = kestrel::test::wideTexts({u"B", u"3", u"77", u"zz"});
    // One text without a match makes the result false, yet the matches are still set and each miss
    // is named. "B" finds b whatever its case, and "3" finds d.
    EXPECT_FALSE(snapshot.ConvertIDsToBitset(texts, named, message));
    EXPECT_EQ(snapshot.names(named), "b d");
    EXPECT_EQ(narrow(message.c_str()), "Did not find: \"77\" \"zz\"");
    WideString text;
    snapshot.ComponentSetText(named, text);
    EXPECT_EQ(narrow(text.c_str()), "b/1 d/3");
    // An empty set gets a word of its own, and the text left from the call before is replaced.
    snapshot.ComponentSetText(BitsetValue(4), text);
    EXPECT_EQ(narrow(text.c_str()), "Empty");
}

// The snapshot's neighbour lists themselves, which its sets do not show the order or repeats of.
struct ListedSnapshot : Snapshot {
    using CProtocolUtils::m_adjacent;
};

// Hundreds of members joined at random, pipes repeated, both ways and a few from a member to
// itself: every neighbour list of every member is the set its pipes give, ascending, each
// neighbour once.
TEST(ProtocolGraph, NeighboursOfALargeProtocolAreThoseItsPipesGive) {
    constexpr std::uint32_t kMembers = 400;
    std::string members;
    for (std::uint32_t i = 0; i < kMembers; ++i) {
        // The places repeat after 17 * 23 = 391 members, so m0 to m8 share theirs with m391 to
        // m399. Because numbers follow places, a member's number is in general not its i.
        members += "m" + std::to_string(i) + "@" + std::to_string(i % 17) + "," + std::to_string(i % 23) + " ";
    }
    struct Pipe {
        std::uint32_t from;
        std::uint32_t to;
        bool pass;
    };
    std::vector<Pipe> pipes;
    std::string text;
    // The fixed seed gives the same protocol on every run, and the unsigned arithmetic wraps by
    // definition. The shifts below skip the low bits, which vary least in such a generator.
    std::uint32_t seed = 99;
    for (std::uint32_t k = 0; k < 900; ++k) {
        seed = seed * 1103515245u + 12345u;
        const std::uint32_t from = (seed >> 8) % kMembers;
        seed = seed * 1103515245u + 12345u;
        // The target lies 1 to 5 members further on, wrapping at the end: from 398, a step of 5
        // gives 403 % 400 = 3. This leaves 400 * 5 = 2000 possible pairs for 900 pipes, so repeats
        // are likely, while a pipe to the member itself cannot arise.
        const std::uint32_t to = (from + 1 + (seed >> 8) % 5) % kMembers;
        pipes.push_back({from, to, (seed >> 20) % 3 != 0});
    }
    // Pipes from a member to itself have to be added by hand, one of them twice to test repeats.
    pipes.push_back({7, 7, true});
    pipes.push_back({7, 7, true});
    pipes.push_back({211, 211, false});
    for (const Pipe& pipe : pipes) {
        text += "m" + std::to_string(pipe.from) + (pipe.pass ? ">" : "!") + "m" + std::to_string(pipe.to) + " ";
    }
    Net net(members, text);
    ListedSnapshot snapshot;
    snapshot.LoadProtocolComponents(net.protocol());
    // Translates the i in a member's name to its number in the snapshot by way of its local id.
    const auto number = [&](std::uint32_t member) {
        return static_cast<std::uint32_t>(snapshot.GetComponentIndexByLocalID(net.id("m" + std::to_string(member))));
    };
    // One set for each member and kind, at number * kAdjacentKinds + kind. A std::set drops
    // repeats and sorts ascending, which is just what the lists must show.
    std::vector<std::set<std::uint32_t>> expected(kMembers * CProtocolUtils::kAdjacentKinds);
    const auto add = [&](CProtocolUtils::Adjacent kind, std::uint32_t at, std::uint32_t other) {
        expected[number(at) * CProtocolUtils::kAdjacentKinds + kind].insert(number(other));
    };
    // Each pipe enters five sets: All at both ends, Input and its port's input kind at the
    // receiver, PassOrFail and its port's output kind at the sender. For 7>7 both ends are the
    // same member, which becomes its own neighbour once.
    for (const Pipe& pipe : pipes) {
        add(CProtocolUtils::AdjacentAll, pipe.from, pipe.to);
        add(CProtocolUtils::AdjacentAll, pipe.to, pipe.from);
        add(CProtocolUtils::AdjacentInput, pipe.to, pipe.from);
        add(CProtocolUtils::AdjacentPassOrFail, pipe.from, pipe.to);
        add(pipe.pass ? CProtocolUtils::AdjacentInputFromPass : CProtocolUtils::AdjacentInputFromFail, pipe.to,
            pipe.from);
        add(pipe.pass ? CProtocolUtils::AdjacentPass : CProtocolUtils::AdjacentFail, pipe.from, pipe.to);
    }
    for (std::uint32_t i = 0; i < kMembers; ++i) {
        for (std::int32_t kind = 0; kind < static_cast<std::int32_t>(CProtocolUtils::kAdjacentKinds); ++kind) {
            const std::set<std::uint32_t>& want = expected[i * CProtocolUtils::kAdjacentKinds + kind];
            const ComponentLists::Members list = snapshot.m_adjacent[kind].of(i);
            // Compared as sequences, not as sets, so that a wrong order or a repeated neighbour
            // fails too. The assertion ends the test at the first wrong list instead of reporting
            // up to thousands.
            ASSERT_EQ(std::vector<std::uint32_t>(list.begin(), list.end()),
                      std::vector<std::uint32_t>(want.begin(), want.end()))
                << "member " << i << " kind " << kind;
        }
    }
}

// One snapshot loads protocol after protocol, reusing its lists: what it holds of the last is what a
// fresh snapshot holds of it, neighbours and must-be-above rules alike.
TEST(ProtocolGraph, ASnapshotReloadedHoldsWhatAFreshOneHolds) {
    // The larger protocol goes first, so the second load has fewer members and pipes than the
    // lists held before, and anything left over would show.
    Net big("a@0,0 b@0,10 c@10,10 d@0,20 e@10,20 f@0,30 g@0,40", "a>b a>c b>d c>d d>e e>b e!f a!g g>f");
    Net small("p@0,0 q@0,10 r@10,10 s@0,20", "p>r p>q p>q q!s r>s");
    Snapshot reused;
    reused.LoadProtocolComponents(big.protocol());
    reused.LoadProtocolComponents(small.protocol());
    Snapshot fresh;
    fresh.LoadProtocolComponents(small.protocol());
    for (std::uint32_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        for (std::int32_t kind = 0; kind < static_cast<std::int32_t>(CProtocolUtils::kAdjacentKinds); ++kind) {
            const auto adjacent = static_cast<CProtocolUtils::Adjacent>(kind);
            EXPECT_EQ(reused.names(reused.GetAdjacent(i, adjacent)), fresh.names(fresh.GetAdjacent(i, adjacent)));
        }
        EXPECT_EQ(reused.names(reused.m_mustBeBelow[i]), fresh.names(fresh.m_mustBeBelow[i]));
    }
    // The comparison above would pass if both snapshots were wrong alike, so a few results are
    // also fixed outright. p>q counts once and q comes before r although p>r was written first; s
    // takes its inputs from a Fail and a Pass port.
    EXPECT_EQ(fresh.names(fresh.GetAdjacent(0, CProtocolUtils::AdjacentPass)), "q r");
    EXPECT_EQ(fresh.names(fresh.GetAdjacent(3, CProtocolUtils::AdjacentInput)), "q r");
    EXPECT_EQ(fresh.names(fresh.m_mustBeBelow[1]), "r");
}

TEST(ProtocolGraph, PortsChooseInputsOutputsAndTheEdgesOfASubset) {
    Net net("i@0,0 a@0,10 b@0,20 o@0,30", "i>a a>b a!o b>o");
    const struct {
        const char* component;
        std::vector<const char16_t*> tokens;
    } ports[] = {
        {"i", {u"ComponentTakesInput", u"ComponentReturnsPass"}},
        {"a", {u"ComponentTakesInput", u"ComponentReturnsPass", u"ComponentReturnsFail"}},
        {"b", {u"ComponentTakesInput", u"ComponentReturnsPass", u"ComponentReturnsFail"}},
        {"o", {u"ComponentTakesInput", u"ComponentReturnsPass"}},
    };
    for (const auto& row : ports) {
        kestrel::StringArrayValue tokens;
        for (const char16_t* token : row.tokens) {
            tokens.getArray().add(WideString(token));
        }
        // The ports are defined before the load, so that the snapshot is built from them.
        net[row.component]->getParameterValues()->define(u"ComponentAttributes", tokens, 0);
    }
    Snapshot snapshot;
    snapshot.LoadProtocolComponents(net.protocol());
    BitsetValue out;
    snapshot.GetInputComponents(out);
    // All four components take input, but a, b and o are already fed.
    EXPECT_EQ(snapshot.names(out), "i");
    snapshot.GetOutputPassComponents(out);
    EXPECT_EQ(snapshot.names(out), "o");  // b's pass port is connected
    snapshot.GetOutputFailComponents(out);
    EXPECT_EQ(snapshot.names(out), "b");  // a's fail port is connected
    // This asks which members of a given set have the port, connected or not: i leads only to a,
    // whose Fail port counts although it is in use.
    snapshot.GetComponentsWithPort(snapshot.GetAdjacent(0, CProtocolUtils::AdjacentPassOrFail), CProtocolUtils::PortFail,
                                   out);
    EXPECT_EQ(snapshot.names(out), "a");

    BitsetValue subset(4);
    subset.setOn(1);
    subset.setOn(2);
    BitsetValue fromPass;
    BitsetValue fromFail;
    BitsetValue toPass;
    BitsetValue toFail;
    // For the subset {a, b}, i feeds a by its Pass port, b leads to o by Pass and a leads to o by
    // Fail. The pipe a>b lies inside and appears in none of the four sets.
    snapshot.GetSubsetInputsAndOutputs(subset, fromPass, fromFail, toPass, toFail);
    EXPECT_EQ(snapshot.names(fromPass), "i");
    EXPECT_EQ(snapshot.names(fromFail), "");
    EXPECT_EQ(snapshot.names(toPass), "o");
    EXPECT_EQ(snapshot.names(toFail), "o");
}

TEST(ProtocolGraph, SetTracesNameEachMember) {
    Net net("a@0,0 b@5,10", "a!b");
    Snapshot snapshot;
    snapshot.LoadProtocolComponents(net.protocol());
    // The target is on only around the two traces, and the log is emptied first, so the lines read
    // below come from them.
    kestrel::Exception::setDebugTarget(u"SetTraceTest", true);
    kestrel::test::clearErrorLog();
    snapshot.DebugComponentSet(u"SetTraceTest", u"Members", snapshot.GetAdjacent(0, CProtocolUtils::AdjacentFail));
    BitsetValue connections(1);
    connections.setOn(0);
    snapshot.DebugConnectionSet(u"SetTraceTest", u"Pipes", connections);
    kestrel::Exception::setDebugTarget(u"SetTraceTest", false);
    std::string lines;
    for (const std::string& line : kestrel::test::errorLogLines()) {
        // Each line ends in "|", so the searches below also fix where a line ends: text added
        // after "port 2" would fail.
        lines += line + "|";
    }
    EXPECT_NE(lines.find("Members: XY 5 10 (0 0): \"b\"|"), std::string::npos) << lines;
    EXPECT_NE(lines.find("Pipes: Connection from \"a\" to \"b\" port 2|"), std::string::npos) << lines;
}

}  // namespace
