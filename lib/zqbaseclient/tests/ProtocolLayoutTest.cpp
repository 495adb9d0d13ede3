// Tests of the automatic protocol layout: settings, golden layouts of small protocols, sticky notes,
// users' moves, the place of a new component, and a layout that fails while writing.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "ProtocolUtilsFixture.h"
#include "Xylem/ComponentInfo.h"
#include "kestrel/Constants.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/StringValue.h"
#include "kestrel/iComponentInfo.h"
#include "kestrelCore/ExceptionKinds.h"
#include "kestrelTestSupport/AllocationFailureLoop.h"
#include "zqParser/Parameter.h"
#include "zqParser/ParameterCollection.h"
#include "zqbaseclient/ProtocolLayoutUtils.h"

namespace {

using kestrel::Array;
using kestrel::BitsetValue;
using kestrel::iComponentInfo;
using kestrel::StringArrayValue;
using kestrel::test::raised;
using protocol_test::asComponent;
using protocol_test::Net;
using protocol_test::stored;

// The trace of unchanged protocol notes is checked below; the layout asks its targets once per
// process, so the target is on before the first layout of this program.
const bool kNotesTraceOn = [] {
    kestrel::Exception::setDebugTarget(u"LayoutProtocolStickyNotes", true);
    return true;
}();

// A layout whose spacing, networks and working points the tests read.
class Layout : public CProtocolLayoutUtils {
public:
    using CProtocolLayoutUtils::LoadProtocolComponents;
    using CProtocolLayoutUtils::m_cascadeStep;
    using CProtocolLayoutUtils::m_componentNotes;
    using CProtocolLayoutUtils::m_downstreamClosure;
    using CProtocolLayoutUtils::m_localIDs;
    using CProtocolLayoutUtils::m_upstreamClosure;
    using CProtocolLayoutUtils::m_points;
    using CProtocolLayoutUtils::m_rowHeight;
    using CProtocolLayoutUtils::m_startNodeDrop;
    using CProtocolLayoutUtils::m_stickyNotes;
    using CProtocolLayoutUtils::WrapLongPipelinesAfterLayout;

    // Lays the protocol out; changed gets the names of the components written.
    void run(kestrel::iProtocolInfo* protocol, std::string* changedNames = nullptr, bool* notesChanged = nullptr) {
        BitsetValue changed;
        bool notes = false;
        LayoutProtocol(protocol, nullptr, changed, notes);
        if (notesChanged != nullptr) {
            *notesChanged = notes;
        }
        if (changedNames != nullptr) {
            changedNames->clear();
            int position = -1;
            while (changed.getNext(position)) {
                *changedNames += (changedNames->empty() ? "" : " ") +
                                 kestrel::test::narrow(GetDisplayName(static_cast<std::uint32_t>(position)).c_str());
            }
        }
    }
};

// The stored positions of the named components, one "name X Y" line each.
std::string positions(const Net& net, const std::vector<std::string>& names) {
    std::string lines;
    for (const std::string& name : names) {
        lines += name + " " + stored(net[name], VLT_ComponentPoint) + "\n";
    }
    return lines;
}

std::string golden(const std::string& name) {
    std::ifstream in(std::string(ZQBASECLIENT_LAYOUT_DATA) + "/" + name + ".txt");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void givePorts(iComponentInfo* component, std::initializer_list<const char16_t*> tokens) {
    component->getParameterValues()->define(VLT_ComponentAttributes, StringArrayValue(kestrel::test::wideTexts(tokens)),
                                            0);
}

void giveNotes(iComponentInfo* owner, const char16_t* name, std::initializer_list<const char16_t*> elements) {
    owner->getParameterValues()->define(name, StringArrayValue(kestrel::test::wideTexts(elements)), 0);
}

// Every parameter of the protocol and its components as text, with their order, to see that nothing
// changed.
std::string everything(const Net& net, const std::vector<std::string>& names) {
    std::string text = stored(asComponent(net.protocol()), VLT_ProtocolStickyNotes) + "\n";
    for (const std::string& name : names) {
        for (const char16_t* parameter : {VLT_ComponentPoint, VLT_ComponentOffset, VLT_ComponentMovedFrom,
                                          u"VLT_ComponentMovedTo", VLT_ComponentStickyNotes}) {
            text += name + " " + kestrel::test::narrow(parameter) + " " + stored(net[name], parameter) + "\n";
        }
        // Which parameters it has, in their order: one taken away or put back elsewhere shows.
        const kestrel::iPropertyCollection* values = net[name]->getParameterValues();
        text += name + ":";
        for (std::uint32_t i = 0; i < values->getSize(); ++i) {
            text += " " + kestrel::test::narrow(values->get(i)->getName());
        }
        text += "\n";
    }
    return text;
}

TEST(ProtocolLayout, SpacingFollowsTheLinesOfDisplayText) {
    struct Row {
        int lines;
        int rowHeight;
        int cascadeStep;
        int startNodeDrop;
    };
    const Row rows[] = {
        {0, 180, 15, 45},   // the smallest rows
        {3, 360, 30, 90},   // the default
        {-1, 120, 10, 30},  // any value is taken as it is
    };
    Layout layout;
    EXPECT_EQ(layout.GetLinesOfDisplayText(), 3);
    for (const Row& row : rows) {
        layout.SetLinesOfDisplayText(row.lines);
        EXPECT_EQ(layout.m_rowHeight, row.rowHeight) << row.lines;
        EXPECT_EQ(layout.m_cascadeStep, row.cascadeStep) << row.lines;
        EXPECT_EQ(layout.m_startNodeDrop, row.startNodeDrop) << row.lines;
    }
}

TEST(ProtocolLayout, EmptyProtocolWritesNothingAndHasNoNetwork) {
    Net net("");
    Layout layout;
    BitsetValue changed(5);
    bool notes = true;
    layout.LayoutProtocol(net.protocol(), u"", changed, notes);
    EXPECT_EQ(changed.getNumBits(), 0u);
    EXPECT_FALSE(notes);
    EXPECT_EQ(layout.GetNumNetworks(), 0u);
    EXPECT_THROW(layout.GetNetwork(0), kestrel::InvalidIndexException);
}

TEST(ProtocolLayout, NetworkNumbersBeyondTheLastThrow) {
    Net net("a@0,0 b@0,100 c@0,200", "a>b");
    Layout layout;
    layout.run(net.protocol());
    ASSERT_EQ(layout.GetNumNetworks(), 2u);
    EXPECT_EQ(layout.GetNetwork(1).memberList.getSize(), 1u);
    EXPECT_THROW(layout.GetNetwork(2), kestrel::InvalidIndexException);
    EXPECT_EQ(raised([&] { layout.GetNetwork(2); }), "An invalid index value (2) has been detected; legal values are between 0 and 1");
}

// Each golden file holds the stored positions after one layout; tests/data/layout/README.md says
// how each was worked out.
struct GoldenCase {
    const char* name;
    const char* members;
    const char* pipes;
    std::vector<std::string> order;
    std::function<void(const Net&, Layout&)> prepare;
};

const GoldenCase kGoldenCases[] = {
    // Whatever the positions before, a straight pipeline lies on the first row.
    {"pipeline", "a@0,0 b@500,300 c@100,900", "a>b b>c", {"a", "b", "c"}, nullptr},
    // With center alignment the fed component sits at the average height of its two feeders.
    {"two-feeders", "a@0,0 b@0,100 c@300,0", "a>c b>c", {"a", "b", "c"}, nullptr},
    // Fed only from c's Fail port while c's Pass successor stands further right: half a row lower.
    {"fail-only", "s@0,0 c@300,0 q@300,100 d@600,0 r@600,100 p@900,0", "s>c s>q c!d c>p q>r r>p",
     {"s", "c", "q", "d", "r", "p"},
     [](const Net&, Layout& layout) { layout.SetXPositionAlgorithm(CProtocolUtils::DistanceFromStartNode, true); }},
    // d's Pass port leads nowhere and e stands level with it in the next stack: e moves 75 right.
    {"dangling-pass", "a@0,0 p@300,0 d@300,100 q@300,200 e@600,0", "a>p a>d a>q p>e q>e",
     {"a", "p", "d", "q", "e"},
     [](const Net& net, Layout&) { givePorts(net["d"], {u"ComponentTakesInput", u"ComponentReturnsPass"}); }},
    // Two single components without ports stand side by side, the second one cascade step lower.
    {"single-components", "a@0,0 b@0,100", "", {"a", "b"}, nullptr},
    // Nine one-member stacks folded after column 6: the last two under columns 4 and 5.
    {"wrapped", "s0@0,0 s1@1,0 s2@2,0 s3@3,0 s4@4,0 s5@5,0 s6@6,0 s7@7,0 s8@8,0",
     "s0>s1 s1>s2 s2>s3 s3>s4 s4>s5 s5>s6 s6>s7 s7>s8", {"s0", "s1", "s2", "s3", "s4", "s5", "s6", "s7", "s8"},
     [](const Net&, Layout& layout) { layout.SetWrapLongPipelines(6); }},
    // Two start nodes level on one row: the later one drops a quarter row under the earlier one and
    // pushes a to a row below itself, before and after the alignment; then the corner is restored.
    {"start-nodes", "s1@0,0 s2@300,0 m@600,0 a@300,100", "s1>a a>m s2>m", {"s1", "s2", "a", "m"}, nullptr},
    // b is fed by a and by a's own successor a2: top alignment keeps b level with a2, and only the
    // order of a's successors (a2 above b) pushes it half a row down.
    {"branch-in", "a@0,0 a2@300,0 x@300,100 b@600,0", "a>a2 a>x a2>b a>b", {"a", "a2", "x", "b"}, nullptr},
    // A protocol note over the second component: moving the network 225 down is the shortest way out.
    {"protocol-note", "a@0,0 b@300,0", "a>b", {"a", "b"},
     [](const Net& net, Layout&) {
         giveNotes(asComponent(net.protocol()), VLT_ProtocolStickyNotes,
                   {u"%VERSION 3%", u"400 -100 100 100", u"attributes", u"note"});
     }},
};

TEST(ProtocolLayout, GoldenLayouts) {
    for (const GoldenCase& row : kGoldenCases) {
        Net net(row.members, row.pipes);
        Layout layout;
        if (row.prepare) {
            row.prepare(net, layout);
        }
        layout.run(net.protocol());
        EXPECT_EQ(positions(net, row.order), golden(row.name)) << row.name;
    }
}

// Three copies of a golden protocol, each one further down the page and numbered after the one
// before: each copy is a network of its own, laid out as the protocol alone and moved down whole.
// Only the first copy's members are numbered from 0, so the later copies show a layout that mixes up
// a member's number with its place among the members of its network.
TEST(ProtocolLayout, CopiesOfANetworkLayOutAsTheNetworkAloneOneUnderAnother) {
    constexpr int kCopies = 3;
    for (const char* name : {"pipeline", "two-feeders", "fail-only", "wrapped", "start-nodes", "branch-in"}) {
        const GoldenCase& row = *std::find_if(std::begin(kGoldenCases), std::end(kGoldenCases),
                                              [&](const GoldenCase& c) { return std::string(c.name) == name; });
        std::string members;
        std::string pipes;
        for (int copy = 0; copy < kCopies; ++copy) {
            const std::string suffix = "_" + std::to_string(copy);
            std::istringstream words(row.members);
            for (std::string word; words >> word;) {
                const std::size_t at = word.find('@');
                const std::size_t comma = word.find(',', at);
                const int y = std::stoi(word.substr(comma + 1)) + copy * 5000;
                members += word.substr(0, at) + suffix + word.substr(at, comma - at + 1) + std::to_string(y) + " ";
            }
            std::istringstream links(row.pipes);
            for (std::string word; links >> word;) {
                const std::size_t at = word.find_first_of(">!");
                pipes += word.substr(0, at) + suffix + word[at] + word.substr(at + 1) + suffix + " ";
            }
        }
        Net net(members, pipes);
        Layout layout;
        if (row.prepare) {
            row.prepare(net, layout);  // the cases chosen only change settings
        }
        layout.run(net.protocol());
        ASSERT_EQ(layout.GetNumNetworks(), static_cast<std::uint32_t>(kCopies)) << name;
        // Each copy's lines: the golden ones, every stored y the same amount lower.
        int previousDrop = -1;
        for (int copy = 0; copy < kCopies; ++copy) {
            std::istringstream expected(golden(name));
            std::string line;
            int drop = -1;
            while (std::getline(expected, line)) {
                std::istringstream fields(line);
                std::string member;
                int x = 0;
                int y = 0;
                fields >> member >> x >> y;
                std::istringstream seen(stored(net[member + "_" + std::to_string(copy)], VLT_ComponentPoint));
                int seenX = 0;
                int seenY = 0;
                seen >> seenX >> seenY;
                EXPECT_EQ(seenX, x) << name << " copy " << copy << " " << member;
                drop = drop < 0 ? y - seenY : drop;
                EXPECT_EQ(y - seenY, drop) << name << " copy " << copy << " " << member;
            }
            if (copy == 0) {
                EXPECT_EQ(drop, 0) << name;
            } else {
                EXPECT_GT(drop, previousDrop) << name << " copy " << copy;
            }
            previousDrop = drop;
        }
    }
}

TEST(ProtocolLayout, FailOnlyOffsetWhenTheFeederHasNoPassSuccessor) {
    struct Row {
        int offset;
        const char* expected;
    };
    const Row rows[] = {
        {0, "a 90 -95\nb 390 -95\n"},     // the default: level with its feeder
        {100, "a 90 -95\nb 390 -195\n"},  // dropped by the setting
        {-100, "a 90 -195\nb 390 -95\n"}, // raised, and the network moved down to the corner
    };
    for (const Row& row : rows) {
        Net net("a@0,0 b@300,0", "a!b");
        Layout layout;
        layout.SetFailOnlyOffset(row.offset);
        layout.run(net.protocol());
        EXPECT_EQ(positions(net, {"a", "b"}), row.expected) << row.offset;
    }
}

TEST(ProtocolLayout, ProtocolNoteMovedClearOfANetworkIsWritten) {
    // The note hangs 40 into the second component's box; the network would have to move 225 down.
    Net net("a@0,0 b@300,0", "a>b");
    giveNotes(asComponent(net.protocol()), VLT_ProtocolStickyNotes,
              {u"%VERSION 3%", u"650 -100 100 100", u"attributes", u"note"});
    Layout layout;
    bool notes = false;
    layout.run(net.protocol(), nullptr, &notes);
    EXPECT_TRUE(notes);
    EXPECT_EQ(stored(asComponent(net.protocol()), VLT_ProtocolStickyNotes),
              "%VERSION 3%,690 -100 100 100,attributes,note");
    EXPECT_EQ(stored(net["b"], VLT_ComponentPoint), "390 -95");
}

TEST(ProtocolLayout, LayingOutALaidOutProtocolWritesNothing) {
    Net net("a@0,0 b@500,300 c@100,900 d@0,1000", "a>b b>c a!d");
    giveNotes(net["b"], VLT_ComponentStickyNotes, {u"%VERSION 3%", u"400 -200 50 60", u"x", u"on b"});
    net["c"]->getParameterValues()->define(VLT_ComponentOffset, kestrel::StringValue(u"10 20"), 0);
    // A note of a component with an offset stays where it is from the second layout on.
    giveNotes(net["c"], VLT_ComponentStickyNotes, {u"%VERSION 3%", u"150 -950 50 60", u"x", u"on c"});
    Layout layout;
    std::string changed;
    layout.run(net.protocol(), &changed);
    EXPECT_EQ(changed, "a b c d");
    const std::vector<std::string> names = {"a", "b", "c", "d"};
    const std::string first = everything(net, names);

    kestrel::test::clearErrorLog();
    bool notes = true;
    layout.run(net.protocol(), &changed, &notes);
    EXPECT_EQ(changed, "");
    EXPECT_FALSE(notes);
    EXPECT_EQ(everything(net, names), first);
    std::string lines;
    for (const std::string& line : kestrel::test::errorLogLines()) {
        lines += line + "|";
    }
    EXPECT_NE(lines.find("Protocol Sticky Notes unchanged"), std::string::npos) << lines;
}

// The layout's point writes tell each member's parameters of the change as any write of a point
// does: the change stamp moves, and a point that affects validation (a visible one) revalidates its
// collection while another does not. A layout that writes nothing moves neither, and writes after
// a layout, through the found point or by name, still move both as before.
TEST(ProtocolLayout, PointWritesMoveTheStampAndRevalidateWhereAWriteDoes) {
    Net net("a@0,0 b@500,300 c@100,900", "a>b b>c");
    const std::vector<std::string> names = {"a", "b", "c"};
    const auto parametersOf = [&](const std::string& name) {
        return static_cast<CParameterCollection*>(
            net[name]->getParameterValuesAsParameterCollection()->getAs(CParameterCollection::Tag()));
    };
    kestrel::iProperty* visiblePoint = net["b"]->getParameterValues()->find(VLT_ComponentPoint);
    static_cast<kestrel::iParameter*>(visiblePoint->getAs(kestrel::iParameter::Tag()))->setFlags(CParameter::FLAG_VISIBLE);
    struct Seen {
        std::uint64_t stamp;
        std::uint64_t generation;
    };
    const auto seen = [&] {
        std::map<std::string, Seen> all;
        for (const std::string& name : names) {
            all[name] = {parametersOf(name)->getChangeStamp(), parametersOf(name)->getValidationGeneration()};
        }
        return all;
    };
    // What moved since before: "name stamp" and "name generation" for each that did.
    const auto moved = [&](const std::map<std::string, Seen>& before) {
        std::string text;
        for (const std::string& name : names) {
            if (parametersOf(name)->getChangeStamp() != before.at(name).stamp) {
                text += name + " stamp ";
            }
            if (parametersOf(name)->getValidationGeneration() != before.at(name).generation) {
                text += name + " generation ";
            }
        }
        return text;
    };
    Layout layout;
    std::string changed;
    std::map<std::string, Seen> before = seen();
    layout.run(net.protocol(), &changed);
    ASSERT_EQ(changed, "a b c");
    EXPECT_EQ(moved(before), "a stamp b stamp b generation c stamp ");

    before = seen();
    layout.run(net.protocol(), &changed);
    EXPECT_EQ(changed, "");
    EXPECT_EQ(moved(before), "");

    for (const bool found : {true, false}) {
        for (const std::string& name : names) {
            before = seen();
            kestrel::iProperty* point = found ? net[name]->getParameterValues()->find(VLT_ComponentPoint) : nullptr;
            net[name]->setComponentPoint(7, -9, point);
            EXPECT_EQ(stored(net[name], VLT_ComponentPoint), "7 -9");
            EXPECT_EQ(moved(before), name + " stamp " + (name == "b" ? "b generation " : "")) << found;
        }
    }
}

// The closures that decide what a layout may move and what each start node reaches: every
// component of a loop reaches every other and itself, whichever the walk meets first.
TEST(ProtocolLayout, ClosuresHoldEveryComponentOfALoop) {
    struct Case {
        const char* members;
        const char* pipes;
        // Per component: its name, ":", its downstream closure, "/", its upstream closure.
        const char* expected;
    };
    const Case cases[] = {
        {"a@0,0 b@0,100 c@0,200", "a>b b>c c>a", "a:abc/abc b:abc/abc c:abc/abc"},
        {"s@0,0 a@0,100 b@0,200 c@0,300 t@0,400", "s>a a>b b>c c!a c>t",
         "a:abct/abcs b:abct/abcs c:abct/abcs s:abct/ t:/abcs"},
        {"a@0,0 b@0,100", "a>b b!b", "a:b/ b:b/ab"},
    };
    for (const Case& c : cases) {
        Net net(c.members, c.pipes);
        Layout layout;
        layout.LoadProtocolComponents(net.protocol());
        const auto names = [&](const BitsetValue& set) {
            std::string out;
            for (int position = -1; set.getNext(position);) {
                out += kestrel::test::narrow(layout.GetDisplayName(static_cast<std::uint32_t>(position)).c_str());
            }
            std::sort(out.begin(), out.end());
            return out;
        };
        std::vector<std::string> seen;
        for (std::uint32_t i = 0; i < layout.GetNumComponents(); ++i) {
            seen.push_back(kestrel::test::narrow(layout.GetDisplayName(i).c_str()) + ":" +
                           names(layout.m_downstreamClosure[i]) + "/" + names(layout.m_upstreamClosure[i]));
        }
        std::sort(seen.begin(), seen.end());
        std::string all;
        for (const std::string& one : seen) {
            all += (all.empty() ? "" : " ") + one;
        }
        EXPECT_EQ(all, c.expected) << c.pipes;
    }
}

TEST(ProtocolLayout, NothingWrittenLeavesTheComponentListUnsorted) {
    // Already laid out, but listed right to left: a layout that writes nothing does not sort.
    Net net("b@390,95 a@90,95", "a>b");
    Layout layout;
    std::string changed;
    layout.run(net.protocol(), &changed);
    EXPECT_EQ(changed, "");
    EXPECT_EQ(net.protocol()->getComponents()[0].get(), net["b"]);
    // Once something is written, the list follows the new positions.
    net["a"]->getParameterValues()->define(VLT_ComponentPoint, u"0 0", 0);
    layout.run(net.protocol(), &changed);
    EXPECT_EQ(changed, "a");
    EXPECT_EQ(net.protocol()->getComponents()[0].get(), net["a"]);
}

TEST(ProtocolLayout, StickyNotesOfProtocolAndComponents) {
    // A protocol note above and left of the margins comes back inside them.
    Net empty("", "");
    giveNotes(asComponent(empty.protocol()), VLT_ProtocolStickyNotes,
              {u"%VERSION 3%", u"10 -20 200 100", u"attributes", u"protocol"});
    Layout layout;
    std::string changed;
    bool notes = false;
    layout.run(empty.protocol(), &changed, &notes);
    EXPECT_TRUE(notes);
    EXPECT_EQ(stored(asComponent(empty.protocol()), VLT_ProtocolStickyNotes),
              "%VERSION 3%,50 -95 200 100,attributes,protocol");

    // The component moves by (100, 0); its note goes with it. Elements after the last whole note
    // are not written back.
    Net net("a@-10,95", "");
    giveNotes(net["a"], VLT_ComponentStickyNotes, {u"%VERSION 3%", u"0 -1200 50 50", u"x", u"on a", u"ignored"});
    layout.run(net.protocol(), &changed, &notes);
    EXPECT_FALSE(notes);
    EXPECT_EQ(changed, "a");
    EXPECT_EQ(stored(net["a"], VLT_ComponentPoint), "90 -95");
    EXPECT_EQ(stored(net["a"], VLT_ComponentStickyNotes), "%VERSION 3%,100 -1200 50 50,x,on a");
}

TEST(ProtocolLayout, ComponentNoteLeftOfTheCornerMovesTheNetworkRight) {
    Net net("a@0,0", "");
    giveNotes(net["a"], VLT_ComponentStickyNotes, {u"%VERSION 3%", u"-30 0 20 20", u"x", u"left of a"});
    Layout layout;
    layout.run(net.protocol());
    EXPECT_EQ(stored(net["a"], VLT_ComponentPoint), "120 -95");
    EXPECT_EQ(stored(net["a"], VLT_ComponentStickyNotes), "%VERSION 3%,90 -95 20 20,x,left of a");
}

TEST(ProtocolLayout, StickyNotesIgnoredWhenSwitchedOff) {
    Net net("a@-10,95", "");
    giveNotes(asComponent(net.protocol()), VLT_ProtocolStickyNotes,
              {u"%VERSION 3%", u"10 -20 200 100", u"attributes", u"protocol"});
    giveNotes(net["a"], VLT_ComponentStickyNotes, {u"%VERSION 3%", u"0 -1200 50 50", u"x", u"on a"});
    Layout layout;
    layout.SetConsiderStickyNotes(false);
    bool notes = true;
    layout.run(net.protocol(), nullptr, &notes);
    EXPECT_FALSE(notes);
    EXPECT_EQ(stored(asComponent(net.protocol()), VLT_ProtocolStickyNotes),
              "%VERSION 3%,10 -20 200 100,attributes,protocol");
    EXPECT_EQ(stored(net["a"], VLT_ComponentStickyNotes), "%VERSION 3%,0 -1200 50 50,x,on a");
}

TEST(ProtocolLayout, UserMovesBecomeOffsetsOrAreForgotten) {
    Net net("a@0,0 b@300,0", "a>b");
    Layout layout;
    layout.run(net.protocol());
    ASSERT_EQ(stored(net["b"], VLT_ComponentPoint), "390 -95");
    BitsetValue changed;
    EXPECT_EQ(raised([&] { layout.MoveProtocolComponents(net.protocol(), Array<int>(), 0, 50, changed); }),
              "Was not passed any local IDs");
    Array<int> ids;
    ids.add(77);
    EXPECT_EQ(raised([&] { layout.MoveProtocolComponents(net.protocol(), ids, 0, 50, changed); }),
              "Did not find localID 77");
    EXPECT_EQ(stored(net["b"], VLT_ComponentPoint), "390 -95");

    for (const bool accept : {true, false}) {
        Net dragged("a@0,0 b@300,0", "a>b");
        CProtocolUtils::SetProtocolAutoLayout(dragged.protocol(), true);
        Layout again;
        again.SetAcceptOffsetMoves(accept);
        again.run(dragged.protocol());
        Array<int> b;
        b.add(dragged.id("b"));
        again.MoveProtocolComponents(dragged.protocol(), b, 0, 50, changed);
        EXPECT_EQ(changed.getNumBitsOn(), 1u);
        EXPECT_EQ(stored(dragged["b"], VLT_ComponentPoint), "390 -145");
        EXPECT_EQ(stored(dragged["b"], VLT_ComponentMovedFrom), "390 -95");
        again.run(dragged.protocol());
        EXPECT_TRUE(again.FoundOffsetMove()) << accept;
        EXPECT_EQ(stored(dragged["b"], VLT_ComponentPoint), accept ? "390 -145" : "390 -95") << accept;
        EXPECT_EQ(stored(dragged["b"], VLT_ComponentOffset), accept ? "0 50" : "(absent)") << accept;
        EXPECT_EQ(stored(dragged["b"], VLT_ComponentMovedFrom), "(absent)") << accept;
        EXPECT_EQ(stored(dragged["b"], u"VLT_ComponentMovedTo"), "(absent)") << accept;
        // The kept offset rides on top of the layout from then on.
        again.run(dragged.protocol());
        EXPECT_FALSE(again.FoundOffsetMove());
        EXPECT_EQ(stored(dragged["b"], VLT_ComponentPoint), accept ? "390 -145" : "390 -95") << accept;
    }
}

TEST(ProtocolLayout, DraggedStartNodeThatChangedTheOrderLosesItsMove) {
    Net net("s1@0,0 a@300,0 s2@0,1000 b@300,1000", "s1>a s2>b");
    CProtocolUtils::SetProtocolAutoLayout(net.protocol(), true);
    net["s2"]->getParameterValues()->define(VLT_ComponentOffset, kestrel::StringValue(u"0 10"), 0);
    Layout layout;
    layout.SetAcceptOffsetMoves(true);
    layout.run(net.protocol());
    Array<int> s2;
    s2.add(net.id("s2"));
    BitsetValue changed;
    layout.MoveProtocolComponents(net.protocol(), s2, 0, -2000, changed);
    ASSERT_NE(stored(net["s2"], VLT_ComponentMovedFrom), "(absent)");
    layout.run(net.protocol());
    EXPECT_FALSE(layout.FoundOffsetMove());
    EXPECT_EQ(stored(net["s2"], VLT_ComponentMovedFrom), "(absent)");
    EXPECT_EQ(stored(net["s2"], u"VLT_ComponentMovedTo"), "(absent)");
    EXPECT_EQ(stored(net["s2"], VLT_ComponentOffset), "(absent)");
    // Its network now comes first, and stays so.
    EXPECT_EQ(stored(net["s2"], VLT_ComponentPoint), "90 -95");
    std::string again;
    layout.run(net.protocol(), &again);
    EXPECT_EQ(again, "");
}

TEST(ProtocolLayout, StartNodesThatInterleaveMakeOneNetwork) {
    struct Row {
        const char* members;
        std::uint32_t networks;
    };
    const Row rows[] = {
        // s0 and s2 reach x; s1, numbered between them, reaches only y: one network.
        {"s0@0,0 x@300,0 s1@0,100 y@300,100 s2@0,200", 1},
        // s1 numbered after both: its own network.
        {"s0@0,0 x@300,0 s1@0,300 y@300,300 s2@0,200", 2},
    };
    for (const Row& row : rows) {
        Net net(row.members, "s0>x s2>x s1>y");
        Layout layout;
        layout.run(net.protocol());
        EXPECT_EQ(layout.GetNumNetworks(), row.networks) << row.members;
    }
}

TEST(ProtocolLayout, NetworksGatherChainsOfSharedReachesAndOfOverlappingSpans) {
    struct Row {
        const char* members;
        const char* pipes;
        const char* networks;  // members in number order, networks in the order of their first start node
    };
    const Row rows[] = {
        // s0 and s2 share nothing, but each shares a component with s1.
        {"s0@0,0 x@300,0 s1@0,100 y@300,100 s2@0,200 s3@0,300 z@300,300", "s0>x s1>x s1>y s2>y s3>z",
         "s0 x s1 y s2 | s3 z"},
        // s3 lies only within the span of s1..s4, which overlaps that of s0..s2.
        {"s0@0,0 a@300,50 s1@0,100 b@300,150 s2@0,200 s3@0,300 c@300,350 s4@0,400 s5@0,500 d@300,550",
         "s0>a s2>a s1>b s4>b s3>c s5>d", "s0 a s1 b s2 s3 c s4 | s5 d"},
        // Each start node alone.
        {"s0@0,0 a@300,0 s1@0,100 b@300,100", "s0>a s1>b", "s0 a | s1 b"},
    };
    for (const Row& row : rows) {
        Net net(row.members, row.pipes);
        Layout layout;
        layout.run(net.protocol());
        std::string seen;
        for (std::uint32_t i = 0; i < layout.GetNumNetworks(); ++i) {
            seen += i > 0 ? " |" : "";
            const auto& members = layout.GetNetwork(i).memberList;
            for (std::uint32_t k = 0; k < members.getSize(); ++k) {
                seen += (seen.empty() ? "" : " ") + kestrel::test::narrow(layout.GetDisplayName(members[k]).c_str());
            }
        }
        EXPECT_EQ(seen, row.networks) << row.members;
    }
}

TEST(ProtocolLayout, MovesWithoutAutomaticLayoutAreNotRecorded) {
    Net net("a@0,0 b@300,0", "a>b");
    Layout layout;
    layout.SetAcceptOffsetMoves(true);
    layout.run(net.protocol());
    Array<int> b;
    b.add(net.id("b"));
    BitsetValue changed;
    layout.MoveProtocolComponents(net.protocol(), b, 0, 50, changed);
    EXPECT_EQ(stored(net["b"], VLT_ComponentMovedFrom), "(absent)");
    layout.run(net.protocol());
    EXPECT_FALSE(layout.FoundOffsetMove());
    EXPECT_EQ(stored(net["b"], VLT_ComponentPoint), "390 -95");
}

TEST(ProtocolLayout, OffsetsOutsideEveryNetworkSurviveRepeatedLayouts) {
    // A closed ring has no start node and so no network: it stays where it is stored.
    Net net("a@100,100 b@400,100", "a>b b>a");
    net["a"]->getParameterValues()->define(VLT_ComponentOffset, kestrel::StringValue(u"10 10"), 0);
    Layout layout;
    for (int pass = 0; pass < 3; ++pass) {
        std::string changed;
        layout.run(net.protocol(), &changed);
        EXPECT_EQ(changed, "") << pass;
        EXPECT_EQ(stored(net["a"], VLT_ComponentPoint), "100 -100") << pass;
        EXPECT_EQ(stored(net["a"], VLT_ComponentOffset), "10 10") << pass;
    }
}

TEST(ProtocolLayout, FeederOutsideTheNetworkStaysWhereItIs) {
    // r1 and r2 form a ring that no start node reaches; r1 also feeds d, which s feeds.
    Net net("r1@1000,1000 r2@1300,1000 s@0,0 d@300,0", "r1>r2 r2>r1 r1>d s>d");
    Layout layout;
    std::string changed;
    layout.run(net.protocol(), &changed);
    EXPECT_EQ(changed, "s d");
    // d still aligns on the middle of both its feeders (95 and 1000); r1 moves nothing with it.
    EXPECT_EQ(positions(net, {"r1", "r2", "s", "d"}), "r1 1000 -1000\nr2 1300 -1000\ns 90 -95\nd 390 -547\n");
}

TEST(ProtocolLayout, FixedComponents) {
    Net net("a@0,0 b@300,0", "a>b");
    Layout layout;
    BitsetValue changed;
    bool notes = false;
    EXPECT_EQ(raised([&] { layout.LayoutProtocol(net.protocol(), u"nobody", changed, notes); }),
              "Did not find component nobody");
    EXPECT_EQ(stored(net["a"], VLT_ComponentPoint), "0 0");

    // Nothing lies downstream of c, so nothing is placed or aligned: the network keeps its shape and
    // only moves to the corner. c is named by its display name and by its local id.
    for (const char16_t* fixed : {u"c", u"2"}) {
        Net pipeline("a@0,0 b@500,300 c@100,900", "a>b b>c");
        layout.LayoutProtocol(pipeline.protocol(), fixed, changed, notes);
        EXPECT_EQ(positions(pipeline, {"a", "b", "c"}), "a 90 -95\nb 590 -395\nc 190 -995\n");
    }
}

TEST(ProtocolLayout, OverlapIsSymmetricAndCountsEveryPlacedNetwork) {
    // Network 0 is tall on its right; network 1, a single component, tucks up under its left part;
    // network 2 would tuck up against network 1 alone into network 0's right column.
    Net net("a@0,0 b@300,0 c@600,0 d@600,100 e@600,200 x@0,1000 z@0,2000 w@300,2000",
            "a>b b>c b>d b>e z>w");
    givePorts(net["x"], {u"ComponentTakesInput", u"ComponentReturnsPass"});
    Layout layout;
    layout.run(net.protocol());
    ASSERT_EQ(layout.GetNumNetworks(), 3u);
    EXPECT_EQ(stored(net["x"], VLT_ComponentPoint), "90 -815");
    EXPECT_EQ(stored(net["z"], VLT_ComponentPoint), "90 -1175");
    EXPECT_EQ(stored(net["w"], VLT_ComponentPoint), "390 -1175");
    // Tested against network 1 alone, z and w would rise to 816 and w would sit in e's row.
    std::uint32_t first = 9;
    std::uint32_t second = 9;

    // A small network inside a large one overlaps it, whichever is asked first.
    const std::uint32_t x = static_cast<std::uint32_t>(layout.GetComponentIndex(u"x"));
    layout.m_points[x] = CProtocolUtils::Point{400, 300};
    EXPECT_TRUE(layout.NetworksOverlap(0, 1));
    EXPECT_TRUE(layout.NetworksOverlap(1, 0));
    ASSERT_TRUE(layout.HasNetworkOverlap(first, second));
    EXPECT_EQ(first, 0u);
    EXPECT_EQ(second, 1u);
}

TEST(ProtocolLayout, FoldingPassesOverEmptyStacks) {
    Net net("s0@0,0 s1@1,0 s2@2,0 s3@3,0 s4@4,0 s5@5,0 s6@6,0 s7@7,0 s8@8,0",
            "s0>s1 s1>s2 s2>s3 s3>s4 s4>s5 s5>s6 s6>s7 s7>s8");
    Layout layout;
    layout.run(net.protocol());
    // The last member's column becomes empty, as a stack that no member's position names.
    CProtocolLayoutUtils::Network network = layout.GetNetwork(0);
    network.stacks[7].items.resize(0);
    const std::uint32_t s8 = static_cast<std::uint32_t>(layout.GetComponentIndex(u"s8"));
    layout.WrapLongPipelinesAfterLayout(network, 5);
    layout.WrapLongPipelinesAfterLayout(network, 6);
    EXPECT_EQ(layout.m_points[s8].x, 1290);
    EXPECT_EQ(layout.m_points[s8].y, 635);
}

TEST(ProtocolLayout, NewComponentPlacedBesideItsNeighbours) {
    struct Row {
        const char* what;
        const char* members;  // the new component is "n"
        const char* pipes;
        const char* point;
        const char* offset;
    };
    const Row rows[] = {
        {"alone in the protocol", "n", "", "90 -95", "(absent)"},
        {"unconnected: one row below the lowest", "a@90,95 b@90,455 n", "", "90 -815", "(absent)"},
        {"one feeder without other successors", "a@390,95 n", "a>n", "690 -95", "(absent)"},
        {"two feeders: their average, one column right", "a@90,95 b@90,455 n", "a>n b>n", "390 -275", "(absent)"},
        {"below the feeder's other pass successor", "u@90,95 s@390,95 n", "u>s u>n", "390 -195", "(absent)"},
        {"only a successor: one column left of it", "a@690,95 n", "n>a", "390 -95", "(absent)"},
        {"fed and feeding: the average of all", "a@90,95 b@690,455 n", "a>n n>b", "390 -275", "(absent)"},
    };
    Layout layout;
    for (const Row& row : rows) {
        Net net(row.members, row.pipes);
        layout.PositionNewComponent(net.protocol(), net["n"]);
        EXPECT_EQ(stored(net["n"], VLT_ComponentPoint), row.point) << row.what;
        EXPECT_EQ(stored(net["n"], VLT_ComponentOffset), row.offset) << row.what;
    }
}

TEST(ProtocolLayout, NewComponentInheritsItsFeedersOffset) {
    Net net("a@390,95 n", "a>n");
    net["a"]->getParameterValues()->define(VLT_ComponentOffset, kestrel::StringValue(u"0 20"), 0);
    Layout layout;
    layout.PositionNewComponent(net.protocol(), net["n"]);
    // The feeder stands at (390, -95 - 20) with its offset; the new component one column right of
    // it, its own copy of the offset applied once more.
    EXPECT_EQ(stored(net["n"], VLT_ComponentPoint), "690 -135");
    EXPECT_EQ(stored(net["n"], VLT_ComponentOffset), "0 20");
}

TEST(ProtocolLayout, NewComponentRefusesAnUnexpectedPipeConfiguration) {
    // Fed from u's Fail port while u's other successors hang off its Pass port only... and one of
    // an unknown type.
    Net net("u@90,95 s@390,95 f@390,455 n", "u>s u!f");
    net.protocol()->connectComponents(net.id("u"), net.id("n"), 3);
    Layout layout;
    EXPECT_EQ(raised([&] { layout.PositionNewComponent(net.protocol(), net["n"]); }),
              "Unexpected pipe configuration - please contact HALCYRA Support");
}

// Every allocation of a layout that writes positions, offsets, a moved component's records and both
// kinds of notes fails in turn: each pass ends in a clean error with the protocol as it was. Also
// with an engine that laid out another protocol before, whose write's record it keeps emptied.
TEST(ProtocolLayout, FailedLayoutLeavesTheProtocolAsItWas) {
    const std::vector<std::string> names = {"a", "b", "c"};
    const auto build = [] {
        auto net = std::make_unique<Net>("a@-10,95 b@300,0 c@300,300", "a>b a>c");
        CProtocolUtils::SetProtocolAutoLayout(net->protocol(), true);
        giveNotes(asComponent(net->protocol()), VLT_ProtocolStickyNotes,
                  {u"%VERSION 3%", u"10 -20 200 100", u"attributes", u"protocol"});
        giveNotes((*net)["a"], VLT_ComponentStickyNotes, {u"%VERSION 3%", u"0 -1200 50 50", u"x", u"on a"});
        (*net)["c"]->getParameterValues()->define(VLT_ComponentMovedFrom, kestrel::StringValue(u"390 -455"), 0);
        // Read as the point "300 0", but put back as it was written.
        (*net)["b"]->getParameterValues()->define(VLT_ComponentPoint, kestrel::StringValue(u"0300 0"), 0);
        return net;
    };
    for (const bool laidOutBefore : {false, true}) {
        kestrel::test::failEachAllocation([&](kestrel::test::FailingRun& run) {
            std::unique_ptr<Net> net = build();
            const std::string before = everything(*net, names);
            Layout layout;
            layout.SetAcceptOffsetMoves(true);
            BitsetValue changed;
            bool notes = false;
            std::unique_ptr<Net> earlier;
            if (laidOutBefore) {
                earlier = build();
                layout.LayoutProtocol(earlier->protocol(), nullptr, changed, notes);
            }
            if (run([&] { layout.LayoutProtocol(net->protocol(), nullptr, changed, notes); })) {
                EXPECT_EQ(everything(*net, names), before)
                    << "failing allocation " << run.n() << (laidOutBefore ? " after a layout" : "");
            }
        });
    }
}

// Every stored place of the protocol's members, in the protocol's order, with their notes.
std::string storedPlaces(const Net& net) {
    std::string text;
    const auto& members = net.protocol()->getComponents();
    for (std::uint32_t i = 0; i < members.getSize(); ++i) {
        const iComponentInfo* member = members[i].get();
        text += kestrel::test::narrow(member->getName()) + ":";
        for (const char16_t* parameter :
             {VLT_ComponentPoint, VLT_ComponentOffset, VLT_ComponentMovedFrom, VLT_ComponentStickyNotes}) {
            text += " " + stored(member, parameter);
        }
        text += "\n";
    }
    return text;
}

// The notes of each member in the layout's snapshot, as the layout left them: box, texts, owner.
std::string snapshotNotes(const Layout& layout) {
    std::string text;
    for (std::uint32_t c = 0; c < layout.m_componentNotes.getSize(); ++c) {
        text += kestrel::test::narrow(layout.GetDisplayName(c).c_str()) + ":";
        const Array<std::uint32_t>& notes = layout.m_componentNotes[c].items;
        for (std::uint32_t k = 0; k < notes.getSize(); ++k) {
            const CProtocolUtils::StickyNote& note = layout.m_stickyNotes[notes[k]];
            text += " [" + std::to_string(note.left) + " " + std::to_string(note.top) + " " +
                    std::to_string(note.right) + " " + std::to_string(note.bottom) + " " +
                    kestrel::test::narrow(note.geometry.c_str()) + "|" +
                    kestrel::test::narrow(note.attributes.c_str()) + "|" + kestrel::test::narrow(note.text.c_str()) +
                    " of " + std::to_string(note.owner) + "]";
        }
        text += "\n";
    }
    return text;
}

// The local id of each member in the layout's snapshot, by number.
std::vector<int> snapshotIDs(const Layout& layout) {
    std::vector<int> ids;
    for (std::uint32_t c = 0; c < layout.m_localIDs.getSize(); ++c) {
        ids.push_back(layout.m_localIDs[c]);
    }
    return ids;
}

using MemberEdit = std::function<void(Net&)>;

// A component added to net at point, its local id given.
int addedMember(Net& net, const std::string& name, const char16_t* point) {
    kestrel::Ptr<iComponentInfo> component = protocol_test::newComponent(name);
    component->getParameterValues()->define(VLT_ComponentPoint, kestrel::StringValue(point), 0);
    net.protocol()->addComponent(component.get(), true);
    return component->getLocalID(false);
}

// A copy of b as it stands, for the edits that put one back.
kestrel::Ptr<kestrel::CComponentInfo> copyOfB(Net& net) {
    kestrel::Ptr<kestrel::CComponentInfo> copy(kestrel::CComponentInfo::newInstance());
    *copy = *dynamic_cast<kestrel::CComponentInfo*>(net["b"]);
    return copy;
}

// The edits between two layouts (or between the reads an open notes and the first layout) after
// which reads kept must give what a fresh read gives, on keptReadsNet's members. earlier, where
// given, runs before the reads are first made.
struct MemberEditCase {
    const char* name;
    MemberEdit edit;
    MemberEdit earlier = nullptr;
};

const std::vector<MemberEditCase>& memberEditCases() {
    static const std::vector<MemberEditCase> cases = {
        {"nothing changed", [](Net&) {}},
        {"a point moved through its parameter",
         [](Net& net) { net["b"]->getParameterValues()->find(VLT_ComponentPoint)->setValue(u"900 -400"); }},
        {"an offset given",
         [](Net& net) { net["d"]->getParameterValues()->define(VLT_ComponentOffset, kestrel::StringValue(u"0 60"), 0); }},
        {"a note added",
         [](Net& net) { giveNotes(net["c"], VLT_ComponentStickyNotes, {u"%VERSION 3%", u"0 -1200 50 50", u"x", u"on c"}); }},
        {"the ports changed", [](Net& net) { givePorts(net["d"], {VLT_ComponentTakesInput}); }},
        {"a component added and piped",
         [](Net& net) { net.protocol()->connectComponents(net.id("c"), addedMember(net, "e", u"10 -10"), 1); }},
        {"a component removed",
         [](Net& net) {
             net.protocol()->disconnectComponents(net.id("a"), net.id("b"));
             net.protocol()->disconnectComponents(net.id("b"), net.id("c"));
             net.protocol()->getComponentList()->deleteComponent(net.id("b"));
         }},
        {"a component added and another removed",
         [](Net& net) {
             addedMember(net, "e", u"2000 -2000");
             net.protocol()->disconnectComponents(net.id("a"), net.id("d"));
             net.protocol()->getComponentList()->deleteComponent(net.id("d"));
         }},
        // Every member at another place in the list, the noted one among them.
        {"the members reordered, one of them moved",
         [](Net& net) {
             net["a"]->getParameterValues()->find(VLT_ComponentPoint)->setValue(u"100 -900");
             Array<std::uint32_t> from;
             for (const std::uint32_t k : {3u, 2u, 0u, 1u}) {
                 from.add(k);
             }
             ASSERT_TRUE(net.protocol()->getComponentList()->reorderComponents(from));
         }},
        {"a pipe added", [](Net& net) { net.protocol()->connectComponents(net.id("d"), net.id("c"), 1); }},
        {"an undo that puts back the parameters of before",
         [](Net& net) {
             const auto before = copyOfB(net);
             net["b"]->getParameterValues()->find(VLT_ComponentPoint)->setValue(u"900 -400");
             net["b"]->getParameterValues()->define(VLT_ComponentOffset, kestrel::StringValue(u"5 5"), 0);
             *dynamic_cast<kestrel::CComponentInfo*>(net["b"]) = *before;
             net["b"]->getParameterValues()->find(VLT_ComponentPoint)->setValue(u"900 -400");
         }},
        {"a note moved and its text changed, the list set whole as the designer writes it back",
         [](Net& net) {
             net["a"]->getParameterValues()->find(VLT_ComponentStickyNotes)->setValue(StringArrayValue(
                 kestrel::test::wideTexts({u"%VERSION 3%", u"40 -900 60 50", u"y", u"moved on a"})));
         }},
        {"the notes emptied as the designer writes none",
         [](Net& net) { net["a"]->getParameterValues()->find(VLT_ComponentStickyNotes)->setValue(StringArrayValue()); }},
        {"the notes emptied to one empty text",
         [](Net& net) { giveNotes(net["a"], VLT_ComponentStickyNotes, {u""}); }},
        {"the notes taken away", [](Net& net) { net["a"]->getParameterValues()->remove(VLT_ComponentStickyNotes); }},
        {"a note appended to the notes",
         [](Net& net) {
             kestrel::iProperty* notes = net["a"]->getParameterValues()->find(VLT_ComponentStickyNotes);
             for (const char16_t* element : {u"30 -700 80 40", u"z", u"second on a"}) {
                 notes->appendValue(element);
             }
         }},
        {"a note deleted", [](Net& net) { CProtocolUtils::DeleteIthStickyNote(net["a"], 1); }},
        {"a note's text edited where it is stored",
         [](Net& net) {
             kestrel::Value& notes = net["a"]->getParameterValues()->find(VLT_ComponentStickyNotes)->getEditableRawValue();
             static_cast<StringArrayValue&>(notes).getArray()[3] = u"edited on a";
         }},
        {"a note given to a member whose notes were empty",
         [](Net& net) {
             net["d"]->getParameterValues()->find(VLT_ComponentStickyNotes)->setValue(
                 StringArrayValue(kestrel::test::wideTexts({u"%VERSION 3%", u"0 -600 50 50", u"x", u"on d"})));
         }},
        {"notes of another version given",
         [](Net& net) { giveNotes(net["b"], VLT_ComponentStickyNotes, {u"%VERSION 2%", u"0 -300", u"x", u"older"}); }},
        {"a member replaced by another object",
         [](Net& net) {
             const auto copy = copyOfB(net);
             copy->getParameterValues()->find(VLT_ComponentPoint)->setValue(u"1200 -800");
             net.protocol()->getComponentList()->replaceComponentInfoByLocalID(net.id("b"), copy.get());
         }},
        // The parameter changed before the first layout, which still read the cached id; the third
        // finds the member as the second left it, but the read again changed the id alone.
        {"a local id read again from its parameter, changed before the first layout",
         [](Net& net) {
             const auto& members = net.protocol()->getComponents();
             for (std::uint32_t i = 0; i < members.getSize(); ++i) {
                 if (kestrel::test::narrow(members[i]->getName()) == "e") {
                     members[i]->getLocalID(true);
                 }
             }
         },
         [](Net& net) {
             const int id = addedMember(net, "e", u"2000 -2000");
             iComponentInfo* e = net.protocol()->getComponentList()->getComponentByLocalID(id);
             e->getParameterValues()->find(VLT_ComponentLocalID)->setValue(kestrel::IntegerValue(77));
         }},
    };
    return cases;
}

// Lays keeping out with kept and reading with a fresh layout that reads everything: both write the
// same members, store the same places and hold the same notes and local ids.
void expectLaidOutAlike(Layout& kept, const Net& keeping, const Net& reading, const std::string& at) {
    std::string keptChanged;
    kept.run(keeping.protocol(), &keptChanged);
    Layout fresh;
    std::string freshChanged;
    fresh.run(reading.protocol(), &freshChanged);
    EXPECT_EQ(keptChanged, freshChanged) << at;
    EXPECT_EQ(storedPlaces(keeping), storedPlaces(reading)) << at;
    EXPECT_EQ(snapshotNotes(kept), snapshotNotes(fresh)) << at;
    EXPECT_EQ(snapshotIDs(kept), snapshotIDs(fresh)) << at;
}

// The protocol the edits work on: a with a note, d with the empty notes the designer leaves, c
// with an offset.
std::unique_ptr<Net> keptReadsNet() {
    auto net = std::make_unique<Net>("a@0,0 b@300,0 c@600,0 d@0,500", "a>b b>c a!d");
    giveNotes((*net)["a"], VLT_ComponentStickyNotes, {u"%VERSION 3%", u"0 -1200 50 50", u"x", u"on a"});
    giveNotes((*net)["d"], VLT_ComponentStickyNotes, {u""});
    (*net)["c"]->getParameterValues()->define(VLT_ComponentOffset, kestrel::StringValue(u"0 40"), 0);
    return net;
}

// A layout that keeps what it read of the members for the next one places them as a layout that
// reads them all: after each edit between two layouts, both protocols are stored alike and both
// layouts hold the same notes and local ids.
TEST(ProtocolLayout, ALayoutThatKeepsItsReadsPlacesAsOneThatReadsEverything) {
    for (const auto& [name, edit, earlier] : memberEditCases()) {
        std::unique_ptr<Net> keeping = keptReadsNet();
        std::unique_ptr<Net> reading = keptReadsNet();
        CProtocolUtils::MemberReads reads;
        // Two layouts before the edit: the one after it finds the members it did not change as the
        // second left them, where the second found those the first wrote changed.
        for (int pass = 0; pass < 3; ++pass) {
            if (pass == 0 && earlier) {
                earlier(*keeping);
                earlier(*reading);
            }
            if (pass == 2) {
                edit(*keeping);
                edit(*reading);
            }
            Layout kept;
            kept.KeepMemberReadsIn(&reads);
            expectLaidOutAlike(kept, *keeping, *reading, std::string(name) + ", layout " + std::to_string(pass));
        }
    }
}

// Reads noted of every member before the first layout, as the designer's open notes them, and then
// an edit: the layouts find what a layout that reads everything finds, the first and the next.
// Before the edit, each member's note still stands; after it, the ones it changed do not.
TEST(ProtocolLayout, ReadsNotedBeforeTheFirstLayoutPlaceAsALayoutThatReadsEverything) {
    for (const auto& [name, edit, earlier] : memberEditCases()) {
        std::unique_ptr<Net> keeping = keptReadsNet();
        std::unique_ptr<Net> reading = keptReadsNet();
        for (Net* net : {keeping.get(), reading.get()}) {
            // A second member with notes, past the first place and with an offset, so that a note
            // kept at the wrong place or placed without the offset shows.
            giveNotes((*net)["c"], VLT_ComponentStickyNotes, {u"%VERSION 3%", u"600 -900 50 50", u"x", u"on c"});
            if (earlier) {
                earlier(*net);
            }
        }
        Layout kept;
        CProtocolUtils::MemberReads reads;
        const auto& members = keeping->protocol()->getComponents();
        for (std::uint32_t i = 0; i < members.getSize(); ++i) {
            kept.NoteMemberRead(reads, members[i].get());
        }
        for (std::uint32_t i = 0; i < members.getSize(); ++i) {
            EXPECT_TRUE(reads.StillAsRead(i, members[i].get())) << name << ", member " << i;
        }
        EXPECT_EQ(everything(*keeping, {"a", "b", "c", "d"}), everything(*reading, {"a", "b", "c", "d"})) << name;
        edit(*keeping);
        edit(*reading);
        if (std::string(name) == "a point moved through its parameter") {
            EXPECT_FALSE(reads.StillAsRead(1, keeping->protocol()->getComponents()[1].get()));
            EXPECT_TRUE(reads.StillAsRead(0, keeping->protocol()->getComponents()[0].get()));
        }
        kept.KeepMemberReadsIn(&reads);
        for (int pass = 0; pass < 2; ++pass) {
            expectLaidOutAlike(kept, *keeping, *reading, std::string(name) + ", layout " + std::to_string(pass));
            kept.ReleaseProtocol();
        }
    }
}

// A member that cannot be read is noted unread, and the members after it keep their places: the
// layout reads it again (and fails as a layout that reads everything fails), the others stand.
TEST(ProtocolLayout, AMemberNotedUnreadIsReadByTheLayout) {
    std::unique_ptr<Net> net = keptReadsNet();
    net->operator[]("b")->getParameterValues()->find(VLT_ComponentPoint)->setValue(u"7");
    Layout layout;
    CProtocolUtils::MemberReads reads;
    const auto& members = net->protocol()->getComponents();
    for (std::uint32_t i = 0; i < members.getSize(); ++i) {
        layout.NoteMemberRead(reads, members[i].get());
    }
    for (std::uint32_t i = 0; i < members.getSize(); ++i) {
        const bool isB = kestrel::test::narrow(members[i]->getName()) == "b";
        EXPECT_EQ(reads.StillAsRead(i, members[i].get()), !isB) << i;
    }
    layout.KeepMemberReadsIn(&reads);
    Layout fresh;
    std::unique_ptr<Net> other = keptReadsNet();
    other->operator[]("b")->getParameterValues()->find(VLT_ComponentPoint)->setValue(u"7");
    EXPECT_EQ(raised([&] { layout.run(net->protocol()); }), raised([&] { fresh.run(other->protocol()); }));
}

// Blocks of ten as the layout benchmark builds them, at scattered places: b feeds b+1 and b+2,
// both feed b+3, then a run to b+6 that fails to b+7, and b+5 feeds b+8 and b+8 feeds b+9. Each
// block is a network with a ring; the first member of every third block carries a note.
std::unique_ptr<Net> blocks(int count) {
    std::string members;
    std::string pipes;
    std::uint32_t seed = 12345;
    for (int i = 0; i < count * 10; ++i) {
        seed = seed * 1103515245u + 12345u;
        const int x = static_cast<int>((seed >> 8) % 3000);
        seed = seed * 1103515245u + 12345u;
        const int y = static_cast<int>((seed >> 8) % 20000);
        members += "c" + std::to_string(i) + "@" + std::to_string(x) + "," + std::to_string(y) + " ";
    }
    for (int b = 0; b < count * 10; b += 10) {
        for (const auto& [from, to, kind] : {std::tuple{0, 1, '>'}, {0, 2, '>'}, {1, 3, '>'}, {2, 3, '>'}, {3, 4, '>'},
                                             {4, 5, '>'}, {5, 6, '>'}, {6, 7, '!'}, {5, 8, '>'}, {8, 9, '>'}}) {
            pipes += "c" + std::to_string(b + from) + kind + "c" + std::to_string(b + to) + " ";
        }
    }
    auto net = std::make_unique<Net>(members, pipes);
    for (int b = 0; b < count * 10; b += 30) {
        giveNotes((*net)["c" + std::to_string(b)], VLT_ComponentStickyNotes,
                  {u"%VERSION 3%", u"0 -1200 50 50", u"x", u"on a block"});
    }
    return net;
}

// One engine that lays out protocol after protocol, as the designer's view keeps one, reuses
// the room its lists had for the one before: larger and smaller protocols, rings and a loop, one
// with no component, each laid out as a fresh engine lays it out, stored and in the snapshot.
TEST(ProtocolLayout, OneLayoutForManyProtocolsPlacesEachAsAFreshOne) {
    using Build = std::function<std::unique_ptr<Net>()>;
    const auto golden = [](const char* name) -> Build {
        return [name] {
            const GoldenCase& row = *std::find_if(std::begin(kGoldenCases), std::end(kGoldenCases),
                                                  [&](const GoldenCase& c) { return std::string(c.name) == name; });
            return std::make_unique<Net>(row.members, row.pipes);
        };
    };
    const auto settings = [](const char* name) {
        return [name](const Net& net, Layout& layout) {
            // What each layout sets, set before every one, as the view does.
            layout.SetXPositionAlgorithm(CProtocolUtils::RelativeDistanceBetweenNodes, true);
            layout.SetWrapLongPipelines(0);
            const GoldenCase* row = std::find_if(std::begin(kGoldenCases), std::end(kGoldenCases),
                                                 [&](const GoldenCase& c) { return std::string(c.name) == name; });
            if (row != std::end(kGoldenCases) && row->prepare) {
                row->prepare(net, layout);
            }
        };
    };
    const struct {
        const char* name;
        Build build;
    } steps[] = {
        {"blocks", [] { return blocks(30); }},
        {"pipeline", golden("pipeline")},
        {"none", [] { return std::make_unique<Net>(""); }},
        {"loop", [] { return std::make_unique<Net>("s@0,0 a@300,0 b@600,0 c@300,300", "s>a a>b b>c c>a"); }},
        {"blocks", [] { return blocks(60); }},
        {"fail-only", golden("fail-only")},
        {"wrapped", golden("wrapped")},
        {"protocol-note", golden("protocol-note")},
        {"blocks", [] { return blocks(4); }},
        {"none", [] { return std::make_unique<Net>(""); }},
        {"branch-in", golden("branch-in")},
        {"two-feeders", golden("two-feeders")},
        {"blocks", [] { return blocks(45); }},
    };
    Layout kept;
    CProtocolUtils::MemberReads reads;
    kept.KeepMemberReadsIn(&reads);
    int step = 0;
    for (const auto& [name, build] : steps) {
        const std::unique_ptr<Net> keeping = build();
        const std::unique_ptr<Net> reading = build();
        const auto prepare = settings(name);
        // The protocol note's case gives its notes by preparing the protocol.
        prepare(*keeping, kept);
        Layout fresh;
        prepare(*reading, fresh);
        std::string keptChanged;
        std::string freshChanged;
        bool keptNotes = false;
        bool freshNotes = false;
        kept.run(keeping->protocol(), &keptChanged, &keptNotes);
        fresh.run(reading->protocol(), &freshChanged, &freshNotes);
        const std::string at = std::string(name) + ", step " + std::to_string(step++);
        EXPECT_EQ(storedPlaces(*keeping), storedPlaces(*reading)) << at;
        EXPECT_EQ(stored(asComponent(keeping->protocol()), VLT_ProtocolStickyNotes),
                  stored(asComponent(reading->protocol()), VLT_ProtocolStickyNotes))
            << at;
        EXPECT_EQ(keptChanged, freshChanged) << at;
        EXPECT_EQ(keptNotes, freshNotes) << at;
        ASSERT_EQ(kept.GetNumComponents(), fresh.GetNumComponents()) << at;
        EXPECT_EQ(kept.GetNumNetworks(), fresh.GetNumNetworks()) << at;
        for (std::uint32_t c = 0; c < kept.GetNumComponents(); ++c) {
            EXPECT_EQ(kept.GetPoint(c).x, fresh.GetPoint(c).x) << at << ", component " << c;
            EXPECT_EQ(kept.GetPoint(c).y, fresh.GetPoint(c).y) << at << ", component " << c;
        }
        EXPECT_EQ(snapshotNotes(kept), snapshotNotes(fresh)) << at;
        // The view lets go of each protocol after its layout.
        kept.ReleaseProtocol();
    }
}

}  // namespace
