// Tests of the plans of a paste over small protocols.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "view/model/PastePlan.h"
#include "view/tests/EditGraphFixture.h"

namespace {

using edit_graph_test::Net;

// A component changed as a diagram may draw it: a port taken off, or a width.
struct Reshape {
    // The letter a component has in the net's text, such as 'B' in "A>B".
    char letter;
    // -1 takes no port off. One entry removes one port, so a component that loses both outputs is
    // listed twice.
    int missingPort = -1;
    // 0 keeps the width the component already has.
    int width = 0;
};

// The net's graph again, with the components reshaped; the pipes stay in their order.
CEditGraph reshaped(const Net& net, const std::vector<Reshape>& changes) {
    CEditGraph graph;
    // Components are added in number order so that each keeps its number. The tests take numbers
    // from the net and use them on this graph.
    for (int number = 0; number < net.graph().Size(); ++number) {
        // Works on a copy, so the net's own graph keeps its ports and widths.
        CEditGraph::Component component = net.graph().At(number);
        // Goes through all changes without stopping at the first match, since several entries may
        // name the same component.
        for (const Reshape& change : changes) {
            if (net.number(change.letter) != number) {
                continue;
            }
            if (change.missingPort >= 0) {
                component.hasPort[change.missingPort] = false;
            }
            component.width = change.width > 0 ? change.width : component.width;
        }
        graph.Add(component);
    }
    // Pipes follow once the components are in, because they refer to them by number. Keeping their
    // order also keeps their numbers, so a result of pipeNamed on the net is valid here too.
    for (int pipe = 0; pipe < net.graph().PipeCount(); ++pipe) {
        const CEditGraph::Pipe& p = net.graph().PipeAt(pipe);
        graph.AddPipe(p.from, p.port, p.to);
    }
    return graph;
}

// The number of the pipe written "A>B" or "A!B"; -1 for "".
int pipeNamed(const Net& net, const std::string& text) {
    for (int pipe = 0; pipe < net.graph().PipeCount(); ++pipe) {
        // Compares the text of a one-pipe list, so the spelling in a row must match the fixture's
        // output exactly, including '>' for pass and '!' for fail.
        if (net.pipesText({pipe}) == text) {
            return pipe;
        }
    }
    // A text that matches no pipe gives the same -1 as an empty one, and Join reads that as no
    // pipe aimed at.
    return -1;
}

// Both "no port" and the input port print as "-", since the results compared here are outputs.
std::string portName(int port) {
    return port == CEditGraph::PassPort ? "pass" : port == CEditGraph::FailPort ? "fail" : "-";
}

// Sorting the letters makes the comparison independent of the order in which the plan lists the
// components.
std::string sortedNames(const Net& net, const std::vector<int>& numbers) {
    std::string names = net.names(numbers);
    std::sort(names.begin(), names.end());
    return names;
}

// One row for the group's bounds. In the net's text "A@100,-50" places A at that point, and an end
// of "-" means the group has none.
struct PasteGroupCase {
    const char* name;
    std::vector<std::string> net;
    std::string members;
    std::string leftmost;
    int left;
    int top;
    std::string end;
};

// Top is the largest y, as y falls going down: of -50, -10 and -90 it is -10. The end is a member
// that feeds no other member, so a pipe to an outside node does not count against it. In the
// second row B and C both qualify and the later one, C, is taken. In the ring both members feed
// each other and none is left.
TEST(PastePlan, TheGroupsEdgesAndItsEnd) {
    const std::vector<PasteGroupCase> cases = {
        {"a chain ends at its last node; the leftmost and the top may be different nodes",
         {"A@100,-50>B@40,-10", "B>C@300,-90"}, "ABC", "B", 40, -10, "C"},
        {"of equally left nodes the first is the leftmost; of two loose ends the last is the end",
         {"A@20,-50>B@20,-60", "C@20,-70"}, "ABC", "A", 20, -50, "C"},
        {"a fail pipe into the group feeds it too", {"A@0,0!B@50,0"}, "AB", "A", 0, 0, "B"},
        {"a pipe out of the group does not feed it", {"A@0,0>B@50,0", "B>X@90,0"}, "AB", "A", 0, 0, "B"},
        {"a ring has no end", {"A@0,0>B@50,0", "B>A"}, "AB", "A", 0, 0, "-"},
    };
    for (const PasteGroupCase& row : cases) {
        Net net(row.net);
        const PasteGroup group = CPastePlan::Group(net.graph(), net.numbers(row.members));
        EXPECT_EQ(net.name(group.leftmost), row.leftmost) << row.name;
        EXPECT_EQ(group.left, row.left) << row.name;
        EXPECT_EQ(group.top, row.top) << row.name;
        EXPECT_EQ(net.name(group.end), row.end) << row.name;
    }
}

// An empty group reports -1 for both components. Its left and top are not checked, so callers
// should look at leftmost before using them.
TEST(PastePlan, NoMembersHaveNoEdges) {
    Net net({"A>B"});
    const PasteGroup group = CPastePlan::Group(net.graph(), {});
    EXPECT_EQ(group.leftmost, -1);
    EXPECT_EQ(group.end, -1);
}

// One row for hanging a group on an anchor. An empty pipe means the group is pasted beside the
// anchor, and a "-" or empty result means that part of the join does not happen. The complete flag
// is also false when the group is fed but its end could not take over the pipe.
struct PasteJoinCase {
    const char* name;
    std::vector<std::string> net;
    std::vector<Reshape> reshapes;
    std::string members;
    char anchor;
    std::string pipe;
    std::string anchorPort;
    std::string replacedPipe;
    std::string endPort;
    std::string target;
    int shift;
    std::string shifted;
    bool complete;
};

// The shift is the group's width, from its left edge to the right side of its widest reach. With A
// at 0 and B at 100 and 80 wide it is 180; rows that set no width get 100. In the loop row the new
// pipes run X, A, B, Y and back to X, so following them from Y reaches the group itself and the
// result is "ABXY".
TEST(PastePlan, TheGroupHangsOnTheAnchorAndTakesThePlaceOfThePipeAimedAt) {
    const std::vector<PasteJoinCase> cases = {
        {"beside a node: its pass port feeds the leftmost member, nothing moves",
         {"X", "A@0,0>B@-50,0"}, {}, "AB", 'X', "", "pass", "", "-", "-", 0, "", true},
        {"beside a node without a pass port: its fail port feeds the group",
         {"X", "A@0,0>B@100,0"}, {{'X', CEditGraph::PassPort}}, "AB", 'X', "", "fail", "", "-", "-", 0, "", true},
        {"beside a node without outputs: not joined", {"X", "A@0,0>B@100,0"},
         {{'X', CEditGraph::PassPort}, {'X', CEditGraph::FailPort}}, "AB", 'X', "", "-", "", "-", "-", 0, "", false},
        {"a leftmost member without an input: not joined", {"X", "A@0,0>B@100,0"}, {{'A', CEditGraph::InputPort}},
         "AB", 'X', "", "-", "", "-", "-", 0, "", false},
        {"into a pass pipe: the end feeds its target, which moves with what follows by the group's width",
         {"X>Y", "Y>Z", "Y!W", "A@0,0>B@100,0"}, {{'B', -1, 80}}, "AB", 'X', "X>Y", "pass", "X>Y", "pass", "Y", 180,
         "WYZ", true},
        {"into a fail pipe: the anchor's fail port feeds the group, the end's pass port the target",
         {"X!Y", "A@0,0>B@100,0"}, {}, "AB", 'X', "X!Y", "fail", "X!Y", "pass", "Y", 100, "Y", true},
        {"an end without a pass port feeds the target from its fail port",
         {"X>Y", "A@0,0>B@100,0"}, {{'B', CEditGraph::PassPort}}, "AB", 'X', "X>Y", "pass", "X>Y", "fail", "Y", 100,
         "Y", true},
        {"an end without outputs leaves the pipe: joined, but loose", {"X>Y", "A@0,0>B@100,0"},
         {{'B', CEditGraph::PassPort}, {'B', CEditGraph::FailPort}}, "AB", 'X', "X>Y", "pass", "", "-", "-", 0, "",
         false},
        {"a ring has no end and leaves the pipe", {"X>Y", "A@0,0>B@100,0", "B>A"}, {}, "AB", 'X', "X>Y", "pass", "",
         "-", "-", 0, "", false},
        {"what lies downstream is taken over the new pipes: a loop back to the anchor takes it and the group along",
         {"X>Y", "Y>X", "A@0,0>B@100,0"}, {}, "AB", 'X', "X>Y", "pass", "X>Y", "pass", "Y", 100, "ABXY", true},
    };
    for (const PasteJoinCase& row : cases) {
        Net net(row.net);
        const CEditGraph graph = reshaped(net, row.reshapes);
        // The graph is the reshaped one while the numbers come from the net, which works because
        // reshaped keeps the numbering of components and pipes.
        const PasteJoin join = CPastePlan::Join(graph, net.numbers(row.members), net.number(row.anchor), pipeNamed(net, row.pipe));
        EXPECT_EQ(portName(join.anchorPort), row.anchorPort) << row.name;
        // A negative number means no pipe is replaced and must not be looked up, so it is shown as
        // an empty text.
        EXPECT_EQ(join.replacedPipe < 0 ? "" : net.pipesText({join.replacedPipe}), row.replacedPipe) << row.name;
        EXPECT_EQ(portName(join.endPort), row.endPort) << row.name;
        EXPECT_EQ(net.name(join.target), row.target) << row.name;
        EXPECT_EQ(join.shift, row.shift) << row.name;
        EXPECT_EQ(sortedNames(net, join.shifted), row.shifted) << row.name;
        EXPECT_EQ(join.complete, row.complete) << row.name;
    }
}

// One row for putting a single component into several selected pipes. The component is always D in
// the nets. Pipes and steps run in parallel: the first step belongs to the first pipe.
struct PipeInsertionCase {
    const char* name;
    std::vector<std::string> net;
    std::vector<Reshape> reshapes;
    std::vector<std::string> pipes;
    // Per pipe: 'f' when its port feeds the copy, 't' when the copy turns its port on, '-' for neither.
    std::vector<std::string> steps;
    // True when the selected pipes start at one node, even if they use both its pass and its fail
    // port.
    bool allFromOne;
    bool allIntoOne;
    int x;
    int y;
    // The components that move to make room, as sorted letters.
    std::string shifted;
};

// Pipes from one source put the copy 240 right of it: A at 10,-20 gives 250,-20. Pipes from
// several nodes into one target put it on the target's place, 400,-90. A port feeds the copy once,
// so a second pipe from the same port gets "-". In the "ft" row the first fail pipe both feeds the
// copy and turns its fail port on, and the second finds that done. F and G follow both targets but
// are listed once.
TEST(PastePlan, OneComponentGoesIntoEverySelectedPipe) {
    const std::vector<PipeInsertionCase> cases = {
        {"two pipes from one port: it feeds the copy once, the copy stands right of their source",
         {"A@10,-20>B@400,-20", "A>C@400,-200", "C>F", "D"}, {}, {"A>B", "A>C"}, {"f", "-"}, true, false, 250, -20,
         "BCF"},
        {"pipes from two nodes into one: both feed the copy, which takes the target's place",
         {"A@10,-20>B@400,-90", "E>B", "B>F", "D"}, {}, {"A>B", "E>B"}, {"f", "f"}, false, true, 400, -90, "BF"},
        {"pass and fail pipes of one node are two ports, each feeding the copy",
         {"A@10,-20>B@400,-20", "A!C@400,-200", "D"}, {}, {"A>B", "A!C"}, {"f", "f"}, true, false, 250, -20, "BC"},
        {"a copy without a fail port turns it on for the first fail pipe only",
         {"A@10,-20!B", "A!C", "D"}, {{'D', CEditGraph::FailPort}}, {"A!B", "A!C"}, {"ft", "-"}, true, false, 250, -20,
         "BC"},
        {"targets that share what follows move it once", {"A@10,-20>B", "A>C", "B>F", "C>F", "F>G", "D"}, {},
         {"A>B", "A>C"}, {"f", "-"}, true, false, 250, -20, "BCFG"},
    };
    for (const PipeInsertionCase& row : cases) {
        Net net(row.net);
        const CEditGraph graph = reshaped(net, row.reshapes);
        std::vector<int> pipes;
        for (const std::string& pipe : row.pipes) {
            // Each pipe is looked up in the order of the row, because the plan depends on which
            // pipe comes first.
            pipes.push_back(pipeNamed(net, pipe));
        }
        const PipeInsertion insertion = CPastePlan::IntoPipes(graph, net.number('D'), pipes);
        // The sizes must agree before the loop, which uses one index for the steps, the pipes and
        // the row.
        ASSERT_EQ(insertion.steps.size(), row.steps.size()) << row.name;
        for (std::size_t i = 0; i < row.steps.size(); ++i) {
            EXPECT_EQ(insertion.steps[i].pipe, pipes[i]) << row.name;
            // The letters are searched independently, so "ft" expects both flags and "-" expects
            // neither.
            EXPECT_EQ(insertion.steps[i].feedsCopy, row.steps[i].find('f') != std::string::npos) << row.name << " " << i;
            EXPECT_EQ(insertion.steps[i].turnsOnPort, row.steps[i].find('t') != std::string::npos) << row.name << " " << i;
        }
        EXPECT_EQ(insertion.allFromOne, row.allFromOne) << row.name;
        EXPECT_EQ(insertion.allIntoOne, row.allIntoOne) << row.name;
        EXPECT_EQ(insertion.location.x, row.x) << row.name;
        EXPECT_EQ(insertion.location.y, row.y) << row.name;
        EXPECT_EQ(sortedNames(net, insertion.shifted), row.shifted) << row.name;
    }
}

// Without an input the copy cannot be fed, so the plan has no steps and moves nothing; the
// selected pipe stays as it is.
TEST(PastePlan, ACopyWithoutAnInputTakesNoPipe) {
    Net net({"A>B", "D"});
    const CEditGraph graph = reshaped(net, {{'D', CEditGraph::InputPort}});
    const PipeInsertion insertion = CPastePlan::IntoPipes(graph, net.number('D'), {pipeNamed(net, "A>B")});
    EXPECT_TRUE(insertion.steps.empty());
    EXPECT_TRUE(insertion.shifted.empty());
}

}  // namespace
