// Tests of expanding a subprotocol component into its surrounding protocol: the checks with their
// messages, the members' new ids, positions and pipes, expansions that fail leaving the protocol as
// it was, and replacing references to a parameter by its definition.
#include <gtest/gtest.h>

#include <string>

#include "CollapseFixture.h"
#include "kestrel/Constants.h"
#include "kestrel/iParameter.h"
#include "kestrelTestSupport/AllocationFailureLoop.h"
#include "zqbaseclient/ProtocolCollapseUtils.h"

namespace {

using collapse_test::members;
using collapse_test::nest;
using collapse_test::parameters;
using collapse_test::pipes;
using collapse_test::point;
using collapse_test::setParameter;
using collapse_test::setPorts;
using collapse_test::state;
using kestrel::Array;
using kestrel::iComponentInfo;
using kestrel::WideString;
using kestrel::test::narrow;
using kestrel::test::raised;
using protocol_test::Net;
using protocol_test::stored;
using protocol_test::wide;

// Ports as words "name:letters" on the members of a net.
void giveNetPorts(const Net& net, const std::string& words) {
    std::size_t start = 0;
    while (start < words.size()) {
        std::size_t end = words.find(' ', start);
        end = end == std::string::npos ? words.size() : end;
        const std::string word = words.substr(start, end - start);
        const std::size_t colon = word.find(':');
        if (colon != std::string::npos) {
            setPorts(net[word.substr(0, colon)], word.substr(colon + 1));
        }
        start = end + 1;
    }
}

// A parent net whose "a" feeds a subprotocol (when fed is '>' or '!'), the subprotocol made of the
// inner net and added to the parent after the parent's own members.
struct Nested {
    Nested(const char* innerMembers, const char* innerPipes, const char* innerPorts, const char* subPorts, char fed,
           const char* parentMembers = "a@0,0")
        : parent(parentMembers), inner(innerMembers, innerPipes) {
        giveNetPorts(inner, innerPorts);
        sub = nest(parent, inner, "500 -600");
        setPorts(sub, subPorts);
        if (fed != ' ') {
            parent.protocol()->connectComponents(parent.id("a"), sub->getLocalID(false), fed == '>' ? 1u : 2u);
        }
    }
    Net parent;
    Net inner;
    iComponentInfo* sub = nullptr;
};

struct UncollapseCase {
    const char* what;
    const char* innerMembers;
    const char* innerPipes;
    const char* innerPorts;
    const char* subPorts;
    char fed;
    // "Name=value" set on the subprotocol, or "".
    const char* subParameter;
    // The value of a shown parameter of the first inner member, or null.
    const char16_t* innerValue;
    // Empty when accepted.
    const char* message;
};

const UncollapseCase kUncollapseCases[] = {
    {"one inner input start under a fed input port", "e@0,0 f@0,10", "e>f", "e:ip f:ip", "ip", '>', "", nullptr,
     ""},
    {"two inner starts with input ports", "e@0,0 f@10,0", "", "e:i f:i", "i", '>', "", nullptr,
     "More than one start node with open input port"},
    {"an inner input start under no input port", "e@0,0", "", "e:ip", "p", ' ', "", nullptr,
     "Found start node with input port, but protocol has no input port"},
    {"fed from outside with no inner input start", "e@0,0", "", "e:p", "ip", '!', "", nullptr,
     "Found no start nodes with input ports, but protocol has an input port"},
    {"DeclareLocal with a value", "e@0,0", "", "", "", ' ', "DeclareLocal=x", nullptr,
     "Parameter DeclareLocal is defined with non-empty value"},
    {"DeclareLocal empty", "e@0,0", "", "", "", ' ', "DeclareLocal=", nullptr, ""},
    {"Tempfiles with a value", "e@0,0", "", "", "", ' ', "Tempfiles=a.tmp", nullptr,
     "Parameter Tempfiles is defined with non-empty value"},
    {"run to completion in any case", "e@0,0", "", "", "", ' ', "RunToCompletion=TrUe", nullptr,
     "Subprotocol is marked Run to Completion"},
    {"not run to completion", "e@0,0", "", "", "", ' ', "RunToCompletion=false", nullptr, ""},
    {"a whole token reference can take the definition", "e@0,0", "", "", "", ' ', "X=1", u"$(X)", ""},
    {"a token reference with more text cannot", "e@0,0", "", "", "", ' ', "X=1", u"$(x) more",
     "Parameter definition for X could not be replaced"},
    {"a script reference inside an expression cannot", "e@0,0", "", "", "", ' ', "X=1", u"@X + 1",
     "Parameter definition for X could not be replaced"},
    {"a whole script reference can", "e@0,0", "", "", "", ' ', "X=1", u"@x", ""},
};

TEST(UncollapseChecks, AcceptOrRefuseWithTheReason) {
    for (const UncollapseCase& row : kUncollapseCases) {
        SCOPED_TRACE(row.what);
        Nested nested(row.innerMembers, row.innerPipes, row.innerPorts, row.subPorts, row.fed);
        const std::string assignment = row.subParameter;
        if (!assignment.empty()) {
            const std::size_t equals = assignment.find('=');
            setParameter(nested.sub, wide(assignment.substr(0, equals)).c_str(), u"StringType",
                         wide(assignment.substr(equals + 1)).c_str());
        }
        if (row.innerValue != nullptr) {
            setParameter(nested.inner["e"], u"Use", u"StringType", row.innerValue);
        }
        const std::string before = state(nested.parent.protocol());
        CProtocolCollapseUtils utils;
        WideString message;
        EXPECT_EQ(utils.CanUncollapseSubprotocol(nested.sub, message), std::string(row.message).empty());
        EXPECT_EQ(narrow(message.c_str()), row.message);
        EXPECT_EQ(state(nested.parent.protocol()), before);
    }
}

TEST(Uncollapse, AComponentThatIsNoProtocolIsLeftAlone) {
    Net net("a@0,0 b@0,10", "a>b");
    const std::string before = state(net.protocol());
    CProtocolCollapseUtils utils;
    WideString message;
    EXPECT_FALSE(utils.CanUncollapseSubprotocol(net["b"], message));
    EXPECT_EQ(narrow(message.c_str()), "No protocol");
    Array<int> newIds;
    newIds.add(7);
    utils.UncollapseSubprotocol(net["b"], net.protocol(), newIds);
    EXPECT_EQ(newIds.getSize(), 0u);
    EXPECT_EQ(state(net.protocol()), before);
}

TEST(Uncollapse, TheMembersTakeThePlaceOfTheSubprotocol) {
    // a feeds the subprotocol, which feeds c from its pass port and d from its fail port. Inside, e is
    // the input component; f and g leave their pass ports open, f its fail port too.
    Nested nested("e@100,100 f@100,200 g@200,200", "e>f e!g", "e:ipf f:pf g:p", "ipf", '>',
                  "a@0,0 c@500,800 d@600,800");
    Net& parent = nested.parent;
    // Held, so that it outlives its removal from the parent.
    const kestrel::Ptr<iComponentInfo> sub(nested.sub);
    // a 0, c 1, d 2, the subprotocol 3.
    parent.protocol()->connectComponents(3, parent.id("c"), 1);
    parent.protocol()->connectComponents(3, parent.id("d"), 2);

    CProtocolCollapseUtils utils;
    Array<int> newIds;
    utils.UncollapseSubprotocol(sub.get(), parent.protocol(), newIds);
    ASSERT_EQ(newIds.getSize(), 3u);
    // Above the largest id 3.
    EXPECT_EQ(newIds[0], 4);
    EXPECT_EQ(newIds[1], 5);
    EXPECT_EQ(newIds[2], 6);
    EXPECT_EQ(nested.inner["e"]->getLocalID(false), 4);
    EXPECT_EQ(members(parent.protocol()), "a c d e f g");
    EXPECT_EQ(pipes(parent.protocol()), "a>e e!g e>f f!d f>c g>c");
    EXPECT_EQ(point(nested.inner["e"]), "500,600") << "the input component lands on the subprotocol";
    EXPECT_EQ(point(nested.inner["f"]), "500,700");
    EXPECT_EQ(point(nested.inner["g"]), "600,700");
    EXPECT_EQ(nested.inner.protocol()->getComponents().getSize(), 0u);
    EXPECT_EQ(parent.protocol()->getComponentByLocalID(3), nullptr);
    EXPECT_EQ(parent["a"]->getAdjacentDownstreamComponentCount(1), 1u);
}

TEST(Uncollapse, NoPipeIsLeftPointingAtTheComponentThatGoes) {
    // a feeds the subprotocol over a doubled pipe, and the subprotocol feeds itself from its pass port.
    Nested nested("e@100,100 f@100,200", "e>f", "e:ip f:p", "ip", '>');
    const int subId = nested.sub->getLocalID(false);
    nested.parent.protocol()->connectComponents(nested.parent.id("a"), subId, 1);
    nested.parent.protocol()->connectComponents(subId, subId, 1);
    CProtocolCollapseUtils utils;
    Array<int> newIds;
    utils.UncollapseSubprotocol(nested.sub, nested.parent.protocol(), newIds);
    // A pipe to a component that is not there would show as "?"; the loop now runs from f back to e.
    EXPECT_EQ(pipes(nested.parent.protocol()), "a>e e>f f>e");
}

TEST(Uncollapse, WithoutAnInputComponentTheFirstStartNodeIsTheAnchor) {
    Nested nested("e@100,100 f@100,200", "e>f", "e:p f:p", "p", ' ');
    CProtocolCollapseUtils utils;
    Array<int> newIds;
    utils.UncollapseSubprotocol(nested.sub, nested.parent.protocol(), newIds);
    EXPECT_EQ(point(nested.inner["e"]), "500,600");
    EXPECT_EQ(point(nested.inner["f"]), "500,700");
    EXPECT_EQ(pipes(nested.parent.protocol()), "e>f");
}

struct UncollapseFailure {
    const char* what;
    const char* innerMembers;
    const char* innerPipes;
    const char* innerPorts;
    char fed;
    bool otherParent;
    const char* error;
};

const UncollapseFailure kUncollapseFailures[] = {
    {"two inner input components", "e@0,0 f@10,0", "", "e:i f:i", '>', false,
     "Cannot uncollapse with more than one input component"},
    {"fed from a pass port with no inner input component", "e@0,0", "", "e:p", '>', false,
     "Found upstream components from subprotocol, but it did not contain any input nodes"},
    {"fed from a fail port with no inner input component", "e@0,0", "", "e:p", '!', false,
     "Found upstream components from subprotocol, but it did not contain any input nodes"},
    {"an empty subprotocol has no anchor", "", "", "", ' ', false,
     "An invalid index value (0) has been detected; there are zero items"},
    {"a ring inside has no start node", "e@0,0 f@0,10", "e>f f>e", "", ' ', false,
     "An invalid index value (0) has been detected; there are zero items"},
    {"a subprotocol of another protocol", "e@0,0", "", "e:ip", ' ', true,
     "Did not find requested subprotocol component within parent protocol"},
};

TEST(Uncollapse, AnExpansionThatCannotBeMadeChangesNothing) {
    for (const UncollapseFailure& row : kUncollapseFailures) {
        SCOPED_TRACE(row.what);
        Nested nested(row.innerMembers, row.innerPipes, row.innerPorts, "ip", row.fed);
        // A parent with a member of the same local id as the subprotocol.
        Net other("x@0,0 y@0,10");
        kestrel::iProtocolInfo* parent = row.otherParent ? other.protocol() : nested.parent.protocol();
        const std::string before = state(parent);
        const std::string subBefore = state(nested.inner.protocol());
        CProtocolCollapseUtils utils;
        Array<int> newIds;
        EXPECT_EQ(raised([&] { utils.UncollapseSubprotocol(nested.sub, parent, newIds); }), row.error);
        EXPECT_EQ(newIds.getSize(), 0u);
        EXPECT_EQ(state(parent), before);
        EXPECT_EQ(state(nested.inner.protocol()), subBefore);
    }
}

TEST(Uncollapse, AFailingAllocationLeavesTheProtocolAsItWas) {
    const std::uint64_t allocations = kestrel::test::failEachAllocation([&](kestrel::test::FailingRun& run) {
        Nested nested("e@100,100 f@100,200 g@200,200", "e>f e!g", "e:ipf f:pf g:p", "ipf", '>');
        setParameter(nested.sub, u"Outer", u"LongType", u"7");
        setParameter(nested.inner["e"], u"Width", u"LinkSingleParentParameterType", u"Outer");
        const std::string before = state(nested.parent.protocol());
        CProtocolCollapseUtils utils;
        Array<int> newIds;
        if (run([&] { utils.UncollapseSubprotocol(nested.sub, nested.parent.protocol(), newIds); })) {
            EXPECT_EQ(state(nested.parent.protocol()), before) << "failing allocation " << run.n();
            EXPECT_EQ(newIds.getSize(), 0u);
        } else {
            EXPECT_EQ(pipes(nested.parent.protocol()), "a>e e!g e>f");
            // The link gave way to a copy of the subprotocol's parameter.
            EXPECT_EQ(stored(nested.inner["e"], u"Width"), "7");
            EXPECT_EQ(narrow(nested.inner["e"]->findParameter(u"Width")->getType()), "LongType");
        }
    });
    EXPECT_GT(allocations, 0u);
}

// ---- Replacing references by a definition

// A subprotocol whose own parameters and whose members' parameters refer to "X" in several ways,
// and a definition of X kept on another component.
struct References {
    References() : nested("e@0,0 f@0,10", "e>f", "", "", ' '), holder(protocol_test::newComponent("defs")) {
        setParameter(holder.get(), u"X", u"LongType", u"5");
        holder->findParameter(u"X")->setHelp(u"the definition");
        iComponentInfo* sub = nested.sub;
        setParameter(sub, u"A", u"StringType", u"$(X)");
        setParameter(sub, u"B", u"StringType", u"$(x) tail");
        setParameter(sub, u"C", u"StringType", u"pre $(X)");
        setParameter(sub, u"D", u"StringType", u"$(X)", 0);
        setParameter(nested.inner["e"], u"E", u"StringType", u"$(X)");
        // f has a parameter of the definition's own name beside one that refers to it.
        setParameter(nested.inner["f"], u"X", u"StringType", u"own");
        setParameter(nested.inner["f"], u"F", u"StringType", u"$(X)");
        auto* group = static_cast<kestrel::iGroupParameter*>(
            sub->findParameter(u"A")->findAs(kestrel::iGroupParameter::Tag()));
        group->addMember(u"C");
    }
    const kestrel::iProperty* definition() const { return holder->getParameterValues()->get(u"X"); }

    Nested nested;
    kestrel::Ptr<iComponentInfo> holder;
};

std::string typeAndValue(iComponentInfo* component, const char16_t* name) {
    return narrow(component->findParameter(name)->getType()) + "=" + stored(component, name);
}

TEST(ReplaceParamDefinition, ParametersBeginningWithTheTokenBecomeCopiesUnderTheirOwnNames) {
    References fixture;
    iComponentInfo* sub = fixture.nested.sub;
    CProtocolCollapseUtils utils;
    utils.ReplaceParamDefinition(sub, fixture.definition());
    EXPECT_EQ(typeAndValue(sub, u"A"), "LongType=5");
    EXPECT_EQ(narrow(sub->findParameter(u"A")->getHelp()), "the definition");
    EXPECT_EQ(typeAndValue(sub, u"B"), "LongType=5") << "a value that begins with the token, in any case";
    EXPECT_EQ(typeAndValue(sub, u"C"), "StringType=pre $(X)");
    EXPECT_EQ(typeAndValue(sub, u"D"), "StringType=$(X)") << "a hidden parameter is left alone";
    EXPECT_EQ(typeAndValue(fixture.nested.inner["e"], u"E"), "LongType=5") << "members inside are visited";
    EXPECT_EQ(typeAndValue(fixture.nested.inner["f"], u"F"), "LongType=5");
    EXPECT_EQ(typeAndValue(fixture.nested.inner["f"], u"X"), "StringType=own");
    Array<WideString> groupMembers;
    static_cast<const kestrel::iGroupParameter*>(sub->findParameter(u"A")->findAs(kestrel::iGroupParameter::Tag()))
        ->getMembers(groupMembers);
    ASSERT_EQ(groupMembers.getSize(), 1u);
    EXPECT_EQ(narrow(groupMembers[0].c_str()), "C") << "the group keeps its members";
}

TEST(ReplaceParamDefinition, AFailureIsReportedAndChangesNothing) {
    const std::uint64_t allocations = kestrel::test::failEachAllocation([&](kestrel::test::FailingRun& run) {
        References fixture;
        const std::string before = state(fixture.nested.parent.protocol());
        CProtocolCollapseUtils utils;
        if (run([&] { utils.ReplaceParamDefinition(fixture.nested.sub, fixture.definition()); })) {
            EXPECT_EQ(state(fixture.nested.parent.protocol()), before) << "failing allocation " << run.n();
        } else {
            EXPECT_EQ(stored(fixture.nested.inner["f"], u"F"), "5");
        }
    });
    EXPECT_GT(allocations, 0u);
}

}  // namespace
