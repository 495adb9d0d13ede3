// Tests of collapsing components into a subprotocol: the checks with their messages, the new
// component's pipes, ports, position and parent-parameter links, the round trip through an
// expansion, and edits that fail leaving the protocol as it was.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "CollapseFixture.h"
#include "kestrel/Constants.h"
#include "kestrel/iParameter.h"
#include "kestrelTestSupport/AllocationFailureLoop.h"
#include "zqbaseclient/ProtocolCollapseUtils.h"
#include "zqbaseclient/ProtocolLayoutUtils.h"

namespace {

using collapse_test::members;
using collapse_test::parameters;
using collapse_test::pipes;
using collapse_test::point;
using collapse_test::setParameter;
using collapse_test::setPorts;
using collapse_test::state;
using collapse_test::SubprotocolDatabase;
using kestrel::Array;
using kestrel::iComponentInfo;
using kestrel::iProtocolInfo;
using kestrel::WideString;
using kestrel::test::narrow;
using kestrel::test::raised;
using protocol_test::asComponent;
using protocol_test::Net;
using protocol_test::stored;
using protocol_test::wide;

// The words of a text as an id list.
Array<WideString> ids(const std::string& words) {
    // Splits at white space, so an empty text gives an empty list. A word may be a component's
    // name or its local id in digits; the id lists below use both.
    Array<WideString> out;
    std::istringstream in(words);
    std::string word;
    while (in >> word) {
        out.add(WideString(wide(word).c_str()));
    }
    return out;
}

// Ports given as words "name:letters", letters of setPorts.
void givePorts(const Net& net, const std::string& words) {
    // The letters are i for the input port, p for pass and f for fail. Each word needs its colon:
    // without one, colon + 1 wraps to 0 and the whole word would be used both as name and as
    // letters. An empty text gives no ports.
    std::istringstream in(words);
    std::string word;
    while (in >> word) {
        const std::size_t colon = word.find(':');
        setPorts(net[word.substr(0, colon)], word.substr(colon + 1));
    }
}

// One set to check. Members are written "name@x,y"; pipes are "a>b" from the pass port and "a!b"
// from the fail port.
struct CheckCase {
    const char* what;
    const char* members;
    const char* pipes;
    const char* ports;
    const char* ids;
    // Empty when the set is accepted.
    const char* message;
};

// A set may have one entry at most, where an entry is a member fed from outside or a start member
// with an input port. In "s>a t>b" both members are fed from outside, so there are two. The pipes
// "a>x x>b" are refused because the collapsed component would feed x and x would feed it back. For
// pass ports, a and b may both lead to x, but not one to x and the other to y.
const CheckCase kCheckCases[] = {
    {"a single id is accepted without being looked up", "a@0,0", "", "", "nope", ""},
    {"an id among several that names nothing", "a@0,0 b@0,10", "", "", "a nope", "Did not find: \"nope\""},
    {"a chain fed from outside has one entry", "s@0,0 a@0,10 b@0,20 c@0,30 t@0,40", "s>a a>b b>c c>t",
     "a:ip b:ip c:ip", "a b c", ""},
    {"two members fed from outside are two entries", "s@0,0 t@10,0 a@0,10 b@10,10", "s>a t>b", "", "a b",
     "Collapsing this set would result in a subprotocol with more than one input component"},
    {"two start members with input ports are two entries", "a@0,0 b@10,0", "", "a:i b:i", "a b",
     "Collapsing this set would result in a subprotocol with more than one input component"},
    {"a start member without an input port is no entry", "a@0,0 b@10,0 s@20,0", "s>b", "b:i", "a b", ""},
    {"a member fed from inside and from outside", "s@0,0 a@0,10 b@0,20", "s>b a>b", "", "a b",
     "You cannot collapse with a component that has both upstream components in the selected set, and other "
     "upstream components that are not"},
    {"a member feeding a member and an outside component", "a@0,0 b@0,10 d@10,10", "a>b a>d", "", "a b",
     "Collapsing this set would result in a loop"},
    {"a pipe out of the set and back in", "a@0,0 x@10,10 b@0,20", "a>x x>b", "", "a b",
     "Collapsing this set would result in a loop"},
    {"pass ports leading to different outside components", "a@0,0 b@10,0 x@0,10 y@10,10", "a>x b>y", "a:p b:p",
     "a b", "Components \"a\" and \"b\" have different Pass port connections outside the collapse set, not allowed"},
    {"pass ports leading to the same outside component", "a@0,0 b@10,0 x@0,10", "a>x b>x", "a:p b:p", "a b", ""},
    {"fail ports leading to different outside components", "a@0,0 b@10,0 x@0,10 y@10,10", "a!x b!y", "a:f b:f",
     "a b", "Components \"a\" and \"b\" have different Fail port connections outside the collapse set, not allowed"},
    {"an open pass port beside one leading out of the set", "a@0,0 b@10,0 y@10,10", "b>y", "a:p b:p", "a b",
     "At least one member has an open Pass port, but other members connect outside the set via their Pass port. "
     "Such a set cannot be collapsed."},
    {"an open pass port beside one leading inside the set", "a@0,0 b@0,10", "a>b", "a:p b:p", "a b", ""},
};

// Each row builds its own net and expects the answer, the exact message and an untouched protocol.
TEST(CollapseChecks, AcceptOrRefuseWithTheReason) {
    for (const CheckCase& row : kCheckCases) {
        SCOPED_TRACE(row.what);
        Net net(row.members, row.pipes);
        givePorts(net, row.ports);
        // Taken after the ports are given, so that the comparison below covers the check alone.
        const std::string before = state(net.protocol());
        CProtocolCollapseUtils utils;
        WideString message;
        const bool accepted = utils.CanCollapseToSubprotocol(net.protocol(), ids(row.ids), message);
        // The expected answer follows from the message: a refusal must come with a reason, and an
        // accepted set must leave the message empty.
        EXPECT_EQ(accepted, std::string(row.message).empty());
        EXPECT_EQ(narrow(message.c_str()), row.message);
        EXPECT_EQ(state(net.protocol()), before) << "a check changes nothing";
    }
}

// Collapses the middle of a chain whose feed and exit are both fail pipes, to show that the outer
// pipes are attached to the new component with their type while the inner ones move into it.
TEST(Collapse, AChainBecomesOneSubprotocolKeepingItsPipeTypes) {
    Net net("s@0,0 a@0,10 b@0,20 c@0,30 t@0,40", "s!a a>b b>c c!t");
    givePorts(net, "a:ip b:ip c:ipf");
    SubprotocolDatabase db;
    CProtocolCollapseUtils utils;
    // The list mixes names and a local id: ids follow the order of the members from 0, so 2 is b.
    iProtocolInfo* sub = utils.CollapseToSubprotocol(&db, net.protocol(), ids("a 2 c"), u"Inner", false);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(db.askedGuid, "{17001C74-63CE-4B4B-B37C-F0EAA19CE4AA}");
    EXPECT_EQ(db.askedFlags, 254);

    EXPECT_EQ(members(net.protocol()), "Inner s t");
    EXPECT_EQ(pipes(net.protocol()), "Inner!t s!Inner") << "the fail feed and the fail pipe out keep their type";
    EXPECT_EQ(members(sub), "a b c");
    EXPECT_EQ(pipes(sub), "a>b b>c");
    // The subprotocol is at once a protocol, holding the members, and a component of the outer
    // protocol. The next expectation checks that both views are the same object.
    iComponentInfo* made = asComponent(sub);
    EXPECT_EQ(net.protocol()->getComponentByLocalID(5), made) << "the next id after 0 to 4";
    EXPECT_EQ(sub->getComponentByLocalID(1), net["a"]) << "members keep their ids";
    // The points (0,10), (0,20) and (0,30) add up to (0,60), which divided by three gives (0,20).
    EXPECT_EQ(point(made), "0,20") << "the members' mean point";
    EXPECT_EQ(point(net["c"]), "0,30") << "members keep their positions";
    // The input port comes from a, which s feeds from outside. Pass is c's open port, and fail is
    // the port c uses towards t. The pass ports of a and b lead inside and add nothing.
    EXPECT_EQ(stored(made, VLT_ComponentAttributes),
              "ComponentIsProtocol,ComponentTakesInput,ComponentReturnsPass,ComponentReturnsFail");
    // The neighbour lists follow the pipes.
    EXPECT_EQ(made->getAdjacentUpstreamComponentCount(), 1u);
    // The one pipe leaving s is the fail pipe, which now leads to the new component.
    EXPECT_EQ(net["s"]->getAdjacentDownstreamComponentCount(2), 1u);
    // Inside the subprotocol a has lost its feed from s, because that pipe now ends at the new
    // component; b is still fed by a.
    EXPECT_EQ(net["a"]->getAdjacentUpstreamComponentCount(), 0u);
    EXPECT_EQ(net["b"]->getAdjacentUpstreamComponentCount(), 1u);
}

// Whether a layout of the protocol as it stands would write anything.
bool layoutWouldMove(iProtocolInfo* protocol) {
    // Runs a real layout on the protocol it is given, not on a copy, so call it after every other
    // check of positions.
    CProtocolLayoutUtils layout;
    kestrel::BitsetValue changed;
    bool notesChanged = false;
    layout.LayoutProtocol(protocol, nullptr, changed, notesChanged);
    return !changed.isEmpty() || notesChanged;
}

// Collapses the same chain twice. Without layout a later layout still finds something to write;
// with it, a second layout finds nothing left to change.
TEST(Collapse, TheInteriorIsLaidOutOnlyWhenAsked) {
    for (const bool layout : {false, true}) {
        // Built anew for each pass, since a collapse changes the protocol.
        Net net("s@0,0 a@0,10 b@0,20 c@0,30 t@0,40", "s!a a>b b>c c!t");
        givePorts(net, "a:ip b:ip c:ipf");
        SubprotocolDatabase db;
        CProtocolCollapseUtils utils;
        iProtocolInfo* sub = utils.CollapseToSubprotocol(&db, net.protocol(), ids("a b c"), u"Inner", layout);
        ASSERT_NE(sub, nullptr);
        EXPECT_EQ(layoutWouldMove(sub), !layout) << (layout ? "laid out already" : "members keep their places");
    }
}

// One net collapsed whole, and the attribute text expected on the new component.
struct PortCase {
    const char* what;
    const char* members;
    const char* pipes;
    const char* ports;
    const char16_t* templateText;
    // When true the template offers a list of three attributes; when false that list is cleared
    // and the row depends on templateText.
    bool templateList;
    const char* attributes;
};

// Port attributes from the template are dropped and the real ones appended as input, pass, fail;
// other attributes stay in front. The third row shows it: the template lists ComponentTakesInput
// before ComponentIsProtocol, but the result has it after. A single template text that names a
// port is dropped whatever its letter case, as the fifth row shows.
const PortCase kPortCases[] = {
    {"the last member's open pass port gives a pass port; the template's others stay in order", "a@0,0 b@0,10",
     "a>b", "a:p b:p", u"", true, "ComponentIsProtocol,ComponentReturnsPass"},
    {"an input port fed inside is not the subprotocol's", "a@0,0 b@0,10", "a>b", "b:ip", u"", true,
     "ComponentIsProtocol,ComponentReturnsPass"},
    {"a fail port used inside is not open", "a@0,0 b@0,10", "a!b", "a:if b:i", u"", true,
     "ComponentIsProtocol,ComponentTakesInput"},
    {"a template of one text keeps it", "a@0,0", "", "a:f", u"Special", false, "Special,ComponentReturnsFail"},
    {"a template text that is a port gives way", "a@0,0", "", "a:f", u"componentreturnspass", false,
     "ComponentReturnsFail"},
    {"no template attributes", "a@0,0", "", "a:ipf", u"", false,
     "ComponentTakesInput,ComponentReturnsPass,ComponentReturnsFail"},
};

TEST(Collapse, TheSubprotocolHasThePortsItsMembersLeaveOpen) {
    for (const PortCase& row : kPortCases) {
        SCOPED_TRACE(row.what);
        Net net(row.members, row.pipes);
        givePorts(net, row.ports);
        SubprotocolDatabase db;
        db.templateText = row.templateText;
        // Holds two port attributes around one that is no port, so that both the dropping and the
        // keeping are visible.
        db.templateAttributes = {u"ComponentTakesInput", u"ComponentIsProtocol", u"ComponentReturnsFail"};
        if (!row.templateList) {
            db.templateAttributes.clear();
        }
        std::string all;
        // Local ids start at 0 in the order of the members, so counting them names every
        // component. With nothing left outside, a port counts as open if no pipe inside uses it.
        for (std::uint32_t i = 0; i < net.protocol()->getComponents().getSize(); ++i) {
            all += std::to_string(i) + " ";
        }
        CProtocolCollapseUtils utils;
        iProtocolInfo* sub = utils.CollapseToSubprotocol(&db, net.protocol(), ids(all), u"S", false);
        ASSERT_NE(sub, nullptr);
        EXPECT_EQ(stored(asComponent(sub), VLT_ComponentAttributes), row.attributes);
    }
}

// Links are recognised by the parameter's type, without regard to letter case, and gathered by the
// parent parameter they name. Width and Height both name Outer, so the subprotocol gets one
// parameter Outer and not two.
TEST(Collapse, MembersLinkingToOneParentParameterGiveTheSubprotocolOneLink) {
    Net net("a@0,0 b@0,10 c@0,20", "a>b b>c");
    setParameter(asComponent(net.protocol()), u"Outer", u"LongType", u"7");
    setParameter(net["a"], u"Width", u"LinkSingleParentParameterType", u"Outer", 0);
    setParameter(net["b"], u"Height", u"linksingleparentparametertype", u"Outer", 0);
    // The parent has no parameter Deep, yet the subprotocol is still given a link of that name.
    setParameter(net["b"], u"Depth", u"LinkParentParameterType", u"Deep", 0);
    // Holds a text just like a link does, but its type is not a link type, so Other must not
    // appear on the subprotocol.
    setParameter(net["c"], u"Plain", u"StringType", u"Other", 0);
    SubprotocolDatabase db;
    CProtocolCollapseUtils utils;
    iProtocolInfo* sub = utils.CollapseToSubprotocol(&db, net.protocol(), ids("a b c"), u"S", false);
    ASSERT_NE(sub, nullptr);
    iComponentInfo* made = asComponent(sub);
    const kestrel::iParameter* outer = made->findParameter(u"Outer");
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(narrow(outer->getType()), "LinkSingleParentParameterType") << "the first link's type";
    EXPECT_EQ(narrow(outer->getHelp()), "help");
    EXPECT_EQ(outer->getFlags(), 2);
    // The new parameter bears the parent parameter's name and also holds it as its value. The
    // members can therefore keep their link text: Outer is now found on the subprotocol, which
    // links on to the parent.
    EXPECT_EQ(stored(made, u"Outer"), "Outer");
    const kestrel::iParameter* deep = made->findParameter(u"Deep");
    ASSERT_NE(deep, nullptr);
    EXPECT_EQ(narrow(deep->getType()), "LinkParentParameterType");
    EXPECT_EQ(made->findParameter(u"Other"), nullptr) << "a plain parameter links nowhere";
    EXPECT_EQ(stored(net["b"], u"Height"), "Outer") << "the members' links stay as they were";
}

// A protocol of twelve components, ids 0 to 11, with a chain a, b, c fed by s that branches to t
// and u, a parent parameter that a links to, and unrelated members around.
struct RoundTripNet {
    // The ids follow the order of the text: s is 0, a to c are 1 to 3, t is 4, u is 5 and x1 to x6
    // are 6 to 11. The id arithmetic in the round trip depends on this order, so add new
    // components at the end and adjust the expected ids.
    RoundTripNet()
        : net("s@0,0 a@100,100 b@100,200 c@150,300 t@0,400 u@200,400 x1@300,0 x2@300,100 x3@300,200 x4@300,300 "
              "x5@300,400 x6@300,500",
              "s>a a>b b>c c>t c!u x1>x2 x2!x3") {
        givePorts(net, "a:ip b:ip c:ipf t:i u:i");
        setParameter(asComponent(net.protocol()), u"Outer", u"LongType", u"7");
        setParameter(net["a"], u"Width", u"LinkSingleParentParameterType", u"Outer", 2);
        // A plain parameter, there to show that more than links survives the round trip.
        setParameter(net["b"], u"Note", u"StringType", u"kept");
    }
    Net net;
};

// Each component's position relative to a's, by name.
std::string relativePositions(const Net& net) {
    // An expansion may shift the chain as a block, so the points are compared as differences. With
    // a at 100,100 and c at 150,300, c is written as "c=50,200".
    std::string out;
    CProtocolUtils utils;
    int ax = 0;
    int ay = 0;
    utils.GetComponentPoint(net["a"], ax, ay);
    for (const char* name : {"a", "b", "c"}) {
        int x = 0;
        int y = 0;
        utils.GetComponentPoint(net[name], x, y);
        out += std::string(name) + "=" + std::to_string(x - ax) + "," + std::to_string(y - ay) + " ";
    }
    return out;
}

// Collapses a, b and c, expands the result, and compares names, pipes, relative positions and
// parameters with what was noted before. Local ids and absolute positions are not restored; they
// are checked against their new values instead.
TEST(CollapseAndUncollapse, TheRoundTripGivesBackTheProtocol) {
    RoundTripNet fixture;
    const Net& net = fixture.net;
    const std::string names = members(net.protocol());
    const std::string pipesBefore = pipes(net.protocol());
    const std::string positions = relativePositions(net);
    std::string parametersBefore;
    for (const char* name : {"a", "b", "c"}) {
        parametersBefore += parameters(net[name], false) + "\n";
    }

    SubprotocolDatabase db;
    CProtocolCollapseUtils utils;
    iProtocolInfo* sub = utils.CollapseToSubprotocol(&db, net.protocol(), ids("a b c"), u"Sub", false);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(asComponent(sub)->getLocalID(false), 12);
    // The pipes a>b and b>c have moved inside. The feed and both branches now end at Sub, with the
    // fail branch still a fail pipe.
    EXPECT_EQ(pipes(net.protocol()), "Sub!u Sub>t s>Sub x1>x2 x2!x3");

    WideString message;
    EXPECT_TRUE(utils.CanUncollapseSubprotocol(asComponent(sub), message)) << narrow(message.c_str());
    // Keeps the component alive after the expansion takes it out of the protocol, because sub is
    // read again below.
    const kestrel::Ptr<iComponentInfo> held(asComponent(sub));
    Array<int> newIds;
    utils.UncollapseSubprotocol(held.get(), net.protocol(), newIds);
    ASSERT_EQ(newIds.getSize(), 3u);
    // The new ids are 13 plus the old ones: 1, 2 and 3 become 14, 15 and 16.
    EXPECT_EQ(newIds[0], 14) << "a's id 1 above the largest id 12";
    EXPECT_EQ(newIds[1], 15);
    EXPECT_EQ(newIds[2], 16);

    EXPECT_EQ(members(net.protocol()), names);
    EXPECT_EQ(pipes(net.protocol()), pipesBefore);
    EXPECT_EQ(relativePositions(net), positions);
    // The subprotocol stood at the mean of (100,100), (100,200) and (150,300): 350 / 3 is cut to
    // 116, and 600 / 3 is 200. The entry a takes that point, and b and c keep their distance from
    // it.
    EXPECT_EQ(point(net["a"]), "116,200") << "the entry lands where the subprotocol stood";
    std::string parametersAfter;
    for (const char* name : {"a", "b", "c"}) {
        parametersAfter += parameters(net[name], false) + "\n";
    }
    EXPECT_EQ(parametersAfter, parametersBefore);
    // The members have moved back out, not been copied, so none may remain here.
    EXPECT_EQ(sub->getComponents().getSize(), 0u) << "the subprotocol is left empty";
    EXPECT_EQ(net.protocol()->getComponentByLocalID(12), nullptr);
}

// One collapse that cannot be made. The three switches say whether the database hands out a
// component, whether that component is a protocol, and whether there is a database at all.
struct FailureCase {
    const char* what;
    const char* ids;
    bool giveComponent;
    bool giveProtocol;
    bool withDatabase;
    // Empty for a null result.
    const char* error;
};

// The single id "nope" passes the checks, which do not look a lone id up, so the collapse itself
// has to notice that it names nothing. The set "a d" is refused because the chain leaves it at b
// and comes back from c.
const FailureCase kFailureCases[] = {
    {"an id that names nothing gives null", "a nope", true, true, true, ""},
    {"a single id that names nothing gives null too", "nope", true, true, true, ""},
    {"a set the checks refuse fails with their reason", "a d", true, true, true,
     "Collapsing this set would result in a loop"},
    {"no component from the database", "a b", false, true, true, "Cannot dereference a NULL pointer"},
    {"a component from the database that is no protocol", "a b", true, false, true,
     "Cannot dereference a NULL pointer"},
    {"no database", "a b", true, true, false, "Cannot dereference a NULL pointer"},
};

// Whether the collapse returns null or raises an error, the protocol must read the same afterwards
// as before.
TEST(Collapse, AnEditThatCannotBeMadeChangesNothing) {
    for (const FailureCase& row : kFailureCases) {
        SCOPED_TRACE(row.what);
        Net net("a@0,0 b@0,10 c@0,20 d@10,30", "a>b b>c c>d");
        const std::string before = state(net.protocol());
        SubprotocolDatabase db;
        db.giveComponent = row.giveComponent;
        db.giveProtocol = row.giveProtocol;
        CProtocolCollapseUtils utils;
        // Stays null when the call raises, so the null check below holds for both kinds of
        // failure.
        iProtocolInfo* sub = nullptr;
        EXPECT_EQ(raised([&] {
                      sub = utils.CollapseToSubprotocol(row.withDatabase ? &db : nullptr, net.protocol(), ids(row.ids),
                                                        u"S", false);
                  }),
                  row.error);
        EXPECT_EQ(sub, nullptr);
        EXPECT_EQ(state(net.protocol()), before);
    }
}

// Repeats the collapse with failing allocations. Whichever one fails, the outer protocol must keep
// its former state, so a half-made collapse may not show in it.
TEST(Collapse, AFailingAllocationLeavesTheProtocolAsItWas) {
    const std::uint64_t allocations = kestrel::test::failEachAllocation([&](kestrel::test::FailingRun& run) {
        // The net is built inside the repeated body, giving each run a fresh protocol; the
        // callable handed to run holds the collapse alone.
        RoundTripNet fixture;
        iProtocolInfo* protocol = fixture.net.protocol();
        const std::string before = state(protocol);
        SubprotocolDatabase db;
        CProtocolCollapseUtils utils;
        if (run([&] { utils.CollapseToSubprotocol(&db, protocol, ids("a b c"), u"Sub", false); })) {
            EXPECT_EQ(state(protocol), before) << "failing allocation " << run.n();
        } else {
            // The run in which nothing fails must complete the collapse, with the same pipes as in
            // the round trip.
            EXPECT_EQ(pipes(protocol), "Sub!u Sub>t s>Sub x1>x2 x2!x3");
        }
    });
    // Guards against an empty test: with no allocation counted, no failure would have been tried.
    EXPECT_GT(allocations, 0u);
}

}  // namespace
