// The comparison of two matched components, through the comparison of two protocols that each hold
// one component (local id 0): which parameters differ, in which order, and every aspect of a
// changed parameter with the texts of both sides.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "DiffTestSupport.h"
#include "Xylem/ComponentInfo.h"
#include "Xylem/ProtocolInfo.h"
#include "XylemClient/ProtocolDiffing.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "kestrelCoreTestSupport/TestSupport.h"

namespace {

using kestrel::CComponentInfo;
using kestrel::CProtocolInfo;
using kestrel::iParameter;
using kestrel::iProtocolInfo;
using kestrel::Ptr;
using kestrel::WideString;
using kestrel::test::wideTexts;
using Lines = std::vector<std::string>;
using Prepare = std::function<void(CComponentInfo&)>;

// The value separator as UTF-8.
const std::string kSep = " \xC2\xA6 ";

// Flag value for a shown parameter, printed as "Visible" in attribute texts. The helpers take it
// as their default, so a case about a hidden parameter has to pass 0 itself.
constexpr int kVisible = 2;

// Declares a parameter without setting a value and returns it by reference. The result of
// setParameter is dereferenced unchecked, so it must yield a parameter for every name and type
// used here.
iParameter& declare(CComponentInfo& component, const char16_t* name, int flags = kVisible,
                    const char16_t* type = u"StringType") {
    return *component.setParameter(name, type, flags, nullptr, nullptr);
}

// The value of a parameter is reached through its iProperty interface. The tag asked for and the
// type cast to must name the same interface, because the static_cast checks nothing.
kestrel::iProperty& propertyOf(iParameter& parameter) {
    return *static_cast<kestrel::iProperty*>(parameter.getAs(kestrel::iProperty::Tag()));
}

// Stores the texts as an array even when there is just one, unlike named(), which sets a single
// plain text.
void setTexts(iParameter& parameter, std::initializer_list<const char16_t*> texts) {
    propertyOf(parameter).setValue(kestrel::StringArrayValue(wideTexts(texts)));
}

// A parameter "P" with those flags and value texts.
Prepare valued(std::initializer_list<const char16_t*> texts, int flags = kVisible) {
    // The array behind an initializer_list ends with the caller's expression, while the returned
    // setup runs later, so the pointers are copied into a vector first. The characters are not
    // copied: callers must pass literals or other texts that outlive the setup.
    const std::vector<const char16_t*> kept(texts);
    return [kept, flags](CComponentInfo& c) {
        kestrel::Array<WideString> values;
        for (const char16_t* text : kept) {
            values.add(WideString(text));
        }
        // With no texts this sets an array of length zero. P is still declared then, which is a
        // different case from a component without P.
        propertyOf(declare(c, u"P", flags)).setValue(kestrel::StringArrayValue(values));
    };
}

// A protocol "Main" with one component "C" that the setup prepares; own sets the protocol's own
// parameters.
Ptr<iProtocolInfo> protocolWith(const Prepare& member, const Prepare& own = nullptr) {
    EXPECT_NE(CParameterCollection::Tag().getName(), nullptr);
    Ptr<CProtocolInfo> protocol(CProtocolInfo::newInstance());
    protocol->setName(u"Main");
    Ptr<CComponentInfo> component(CComponentInfo::newInstance());
    component->setName(u"C");
    // The component joins the protocol before its setup runs, so the setup changes the component
    // that the protocol already holds. The expected local id 0 in these tests rests on its being
    // the first one added.
    protocol->addComponent(component.get(), true);
    // A null setup becomes an empty std::function, and calling that would throw
    // std::bad_function_call. Null therefore means a component without parameters from the test,
    // as in the cases of parameters found on one side only.
    if (member) {
        member(*component);
    }
    if (own) {
        // The protocol is a component too: its own parameters are set through its CComponentInfo
        // view, so the same Prepare functions serve for it and for its member.
        own(*static_cast<CComponentInfo*>(protocol->getAs(CComponentInfo::Tag())));
    }
    return Ptr<iProtocolInfo>(protocol.get());
}

// Compares without a provider and with no options. Both protocols are released by this function
// when it returns while the caller still reads the items, so the items must keep alive whatever
// their texts need.
difftest::Items compared(const Prepare& left, const Prepare& right, const Prepare& leftOwn = nullptr,
                         const Prepare& rightOwn = nullptr) {
    const Ptr<iProtocolInfo> l = protocolWith(left, leftOwn);
    const Ptr<iProtocolInfo> r = protocolWith(right, rightOwn);
    difftest::Items result;
    CProtocolDiffing::compareProtocols(l.get(), r.get(), result, 0, nullptr);
    return result;
}

// Keeps a missing text apart from an empty one: null prints as "(absent)", while a value that is
// there but empty prints as nothing, as in "  3||x".
std::string sideValue(const char16_t* text) { return text == nullptr ? "(absent)" : difftest::utf8(text); }

// "kind name" of every component item, then "  kind|left|right" of its parameter items, of every
// protocol item in order.
Lines described(const difftest::Items& items) {
    Lines lines;
    // Items that hold no component items, such as the closing 6:-1, add no line. The kinds of the
    // protocol items are not printed either, so a test that cares about them also looks at
    // difftest::kinds.
    for (std::uint32_t i = 0; i < items.getSize(); ++i) {
        const auto& components = items[i]->GetModifiedComponentDiffs();
        for (std::uint32_t j = 0; j < components.getSize(); ++j) {
            lines.push_back(std::to_string(components[j]->GetType()) + " " + sideValue(components[j]->GetParameterName()));
            const auto& parameters = components[j]->GetParameterDiffs();
            // A new or missing parameter has no parameter items and stays a single line such as "1
            // New". A changed one is followed by its aspects: A against A, B gives "3 P" and then
            // "  3|A|A ¦ B".
            for (std::uint32_t k = 0; k < parameters.getSize(); ++k) {
                lines.push_back("  " + std::to_string(parameters[k]->GetType()) + "|" +
                                sideValue(parameters[k]->GetLeftValue()) + "|" + sideValue(parameters[k]->GetRightValue()));
            }
        }
    }
    return lines;
}

// One row of a table test: two setups for component C and the lines that described() must give for
// them.
struct ComparisonCase {
    const char* proves;
    Prepare left;
    Prepare right;
    Lines expected;  // empty: the components compare equal
};

// Fits cases whose differences lie in the parameters of component C alone: they give 3:0 for the
// component with local id 0 and 6:-1 for the protocol around it. Differences in the protocol's own
// parameters give other kinds, so those tests call compared() directly.
void check(const ComparisonCase& c) {
    // The rows of a table share the same assertions, so the trace is what tells which row failed.
    SCOPED_TRACE(c.proves);
    const difftest::Items result = compared(c.left, c.right);
    EXPECT_EQ(described(result), c.expected);
    // The component's item comes first, the protocol's last, when anything differs.
    EXPECT_EQ(difftest::kinds(result), c.expected.empty() ? "" : "3:0 6:-1");
}

// The texts must be looked up in both directions. For A, A against A, B the counts agree and each
// left text is found on the right; only looking up B among the left texts shows the difference.
// When the sets differ, the item carries the full lists with their order and repeats, not just the
// texts that differ. A single empty text counts as no text, so it equals an empty array.
TEST(ParameterComparison, ValuesCompareAsSetsOfTexts) {
    const ComparisonCase cases[] = {
        {"order does not count", valued({u"A", u"B"}), valued({u"B", u"A"}), {}},
        {"a value missing on the right", valued({u"A"}), valued({u"A", u"B"}), {"3 P", "  3|A|A" + kSep + "B"}},
        // Each side's texts are looked up among the other's: repetition cannot hide a text.
        {"A, A against A, B", valued({u"A", u"A"}), valued({u"A", u"B"}),
         {"3 P", "  3|A" + kSep + "A|A" + kSep + "B"}},
        {"A, B against A, A", valued({u"A", u"B"}), valued({u"A", u"A"}),
         {"3 P", "  3|A" + kSep + "B|A" + kSep + "A"}},
        {"B, A, A against A, B, B: the same texts", valued({u"B", u"A", u"A"}), valued({u"A", u"B", u"B"}), {}},
        {"exact comparison of characters", valued({u"a"}), valued({u"A"}), {"3 P", "  3|a|A"}},
        {"one empty text against none", valued({u""}), valued({}), {}},
        {"none against one empty text", valued({}), valued({u""}), {}},
        {"none against a text", valued({}), valued({u"x"}), {"3 P", "  3||x"}},
    };
    for (const ComparisonCase& c : cases) {
        check(c);
    }
}

Prepare legal(std::initializer_list<const char16_t*> values, int flags = kVisible,
            const char16_t* name = u"P") {
    // The texts are copied here, so the setup owns them. The name stays a bare pointer and must
    // outlive the setup, which the literals passed here do.
    const kestrel::Array<WideString> kept = wideTexts(values);
    return [kept, flags, name](CComponentInfo& c) { declare(c, name, flags).setLegalValues(kept); };
}

// Each legal value without a partner gets its own item with one side absent: A, B against B, C
// pairs B, reports C as kind 4 and then A as kind 5. White space is ignored at the ends of a text
// but counts inside it. Two hidden parameters are skipped, while one shown side is enough; in that
// case the change of flags from 0 to 2 adds the kind 7 line.
TEST(ParameterComparison, LegalValuesOfShownParametersAddedThenRemoved) {
    const ComparisonCase cases[] = {
        {"added C, then removed A", legal({u"A", u"B"}), legal({u"B", u"C"}), {"3 P", "  4|(absent)|C", "  5|A|(absent)"}},
        {"surrounding white space does not count", legal({u"A"}), legal({u" A "}), {}},
        {"an added and a removed text that differ inside stay", legal({u"A B"}), legal({u"A  B"}),
         {"3 P", "  4|(absent)|A  B", "  5|A B|(absent)"}},
        {"order does not count", legal({u"A", u"B"}), legal({u"B", u"A"}), {}},
        {"both hidden: not compared", legal({u"A"}, 0), legal({u"B"}, 0), {}},
        {"one side shown is enough", legal({u"A"}, 0), legal({u"B"}, 0 | kVisible),
         {"3 P", "  4|(absent)|B", "  5|A|(absent)", "  7|NONE|Visible"}},
        {"the server list of parallel processing: never", legal({u"s1"}, kVisible, u"parallel processing options server"),
         legal({u"s2"}, kVisible, u"parallel processing options server"), {}},
    };
    for (const ComparisonCase& c : cases) {
        check(c);
    }
}

Prepare members(std::initializer_list<const char16_t*> names) {
    const std::vector<const char16_t*> kept(names);
    return [kept](CComponentInfo& c) {
        declare(c, u"P");
        // P has to be declared before this lookup, because the result of find is used without a
        // check.
        auto& group = *static_cast<kestrel::iGroupParameter*>(
            c.getParameterValues()->find(u"P")->getAs(kestrel::iGroupParameter::Tag()));
        for (const char16_t* name : kept) {
            // Every member is also declared as a parameter of the component. A member missing on
            // one side therefore shows up a second time as a missing or new parameter, which
            // explains lines such as "2 y" after the items of P.
            declare(c, name);
            group.addMember(name);
        }
    };
}

// The number of members decides whether the names are looked at. With x, y against x, z both
// counts are 2, so P gives no item and just the parameters y and z are reported. With x, y against
// x the counts are 2 and 1, and y becomes a kind 9 item of P.
TEST(ParameterComparison, GroupMembersOnlyWhenTheirNumbersDiffer) {
    const ComparisonCase cases[] = {
        {"same count, other member: not compared", members({u"x", u"y"}), members({u"x", u"z"}),
         {"2 y", "1 z"}},
        {"a member fewer", members({u"x", u"y"}), members({u"x"}), {"3 P", "  9|y|(absent)", "2 y"}},
        {"a member more", members({u"x"}), members({u"x", u"y"}), {"3 P", "  8|(absent)|y", "1 y"}},
    };
    for (const ComparisonCase& c : cases) {
        SCOPED_TRACE(c.proves);
        EXPECT_EQ(described(compared(c.left, c.right)), c.expected);
    }
}

// A null argument leaves that script absent. The pointers are captured as they are, so they must
// outlive the setup.
Prepare scripted(const char16_t* enabling, const char16_t* validation, const char16_t* legalValues) {
    return [=](CComponentInfo& c) {
        iParameter& p = declare(c, u"P");
        p.setEnablingScript(enabling);
        p.setValidationScript(validation);
        p.setLegalValuesScript(legalValues);
    };
}

// The kind tells which script differs and on which side it stands. An enabling script gives 10
// when it is on the left only and 12 when it is on the right only; a validation script changed on
// both sides gives 14; a legal-values script on the right only gives 18. In the third case c and C
// differ in letter case alone, so no third item follows.
TEST(ParameterComparison, ScriptsIgnoringTheCaseOfLetters) {
    const ComparisonCase cases[] = {
        {"only letter case differs", scripted(u"return X", nullptr, nullptr), scripted(u"RETURN x", nullptr, nullptr), {}},
        {"present only on the right", scripted(nullptr, nullptr, nullptr), scripted(u"return 1", nullptr, nullptr),
         {"3 P", "  12|(absent)|return 1"}},
        {"each script in its order", scripted(u"a", u"b", u"c"), scripted(nullptr, u"b2", u"C"),
         {"3 P", "  10|a|(absent)", "  14|b|b2"}},
        {"legal-values script added", scripted(nullptr, nullptr, nullptr), scripted(nullptr, nullptr, u"list()"),
         {"3 P", "  18|(absent)|list()"}},
    };
    for (const ComparisonCase& c : cases) {
        check(c);
    }
}

Prepare flagged(int flags, const char16_t* type = u"StringType") {
    return [=](CComponentInfo& c) { declare(c, u"P", flags, type); };
}

// Attribute texts are not a plain list of bits. 0 prints as NONE, yet 1 prints as "Required,
// Nevershow" because the visible bit is missing. 7 is 1 + 2 + 4 and names all three, while 10 is 8
// + 2 and prints as "Advanced" alone, without a word for the visible bit.
TEST(ParameterComparison, TypesAttributesAndImplementation) {
    // Being an implementation parameter has no text, so its items are absent on both sides and the
    // kind alone carries the direction: 21 when the right side has the setting, 22 when the left
    // side has it.
    const ComparisonCase cases[] = {
        {"attributes 0 and 1", flagged(0), flagged(1), {"3 P", "  7|NONE|Required, Nevershow"}},
        {"attributes 7 and 10", flagged(7), flagged(10),
         {"3 P", "  7|Required, MultiSelect, Visible|Advanced"}},
        {"types", flagged(kVisible, u"StringType"), flagged(kVisible, u"LongType"),
         {"3 P", "  6|StringType|LongType"}},
        {"an implementation parameter by its own setting, on the right only", flagged(kVisible),
         [](CComponentInfo& c) { declare(c, u"P").setUserImpl(static_cast<kestrel::UserImplState>(1)); },
         {"3 P", "  21|(absent)|(absent)"}},
        {"on the left only", [](CComponentInfo& c) { declare(c, u"P").setUserImpl(static_cast<kestrel::UserImplState>(1)); },
         flagged(kVisible), {"3 P", "  22|(absent)|(absent)"}},
    };
    for (const ComparisonCase& c : cases) {
        check(c);
    }
}

// One parameter differs in several aspects at once, so the expected lines fix the order in which
// they are reported: value, legal values added and removed, type, attributes, enabling script,
// implementation.
TEST(ParameterComparison, AspectsComeInTheirOrder) {
    const Prepare left = [](CComponentInfo& c) {
        iParameter& p = declare(c, u"P", 0, u"StringType");
        setTexts(p, {u"a"});
        p.setLegalValues(wideTexts({u"a"}));
        p.setEnablingScript(u"e");
    };
    const Prepare right = [](CComponentInfo& c) {
        // Shown here but hidden on the left: this gives the attribute item and also lets the legal
        // values be compared.
        iParameter& p = declare(c, u"P", kVisible, u"LongType");
        setTexts(p, {u"b"});
        p.setLegalValues(wideTexts({u"b"}));
        p.setUserImpl(static_cast<kestrel::UserImplState>(1));
    };
    EXPECT_EQ(described(compared(left, right)),
              (Lines{"3 P", "  3|a|b", "  4|(absent)|b", "  5|a|(absent)", "  6|StringType|LongType",
                     "  7|NONE|Visible", "  10|e|(absent)", "  21|(absent)|(absent)"}));
}

// ---- Which parameters are compared

Prepare named(const char16_t* name, const char16_t* value, int flags = kVisible) {
    return [=](CComponentInfo& c) { propertyOf(declare(c, name, flags)).setValue(value); };
}

// Runs a and then b on the same component, so parameters are declared in reading order. Nesting it
// builds longer lists, and the setups are captured by value, so temporaries may be passed.
Prepare both(const Prepare& a, const Prepare& b) {
    return [=](CComponentInfo& c) {
        a(c);
        b(c);
    };
}

// A parameter missing on the right is reported when it is shown or has a value; hidden and empty
// together give nothing. In the last case the left holds B, Gone, A and the right Fresh, A, B: the
// left order rules the first three results, and Fresh comes last although it stands first on its
// own side.
TEST(ParameterComparison, ParametersLeftFirstThenThoseOnlyOnTheRight) {
    const ComparisonCase cases[] = {
        {"ComponentID is never compared", named(u"ComponentID", u"1"), named(u"ComponentID", u"2"), {}},
        {"nor the registration comments", named(u"registrationcomments", u"a"), named(u"RegistrationComments", u"b"), {}},
        {"an infrastructure parameter is not", named(u"ComponentIcon", u"a"), named(u"ComponentIcon", u"b"), {}},
        // The identities are equal but for letter case, so the component is the same one and its
        // GUID parameter is compared like any other.
        {"ComponentGUID in any letter case is", named(u"componentguid", u"{g}"), named(u"componentguid", u"{G}"),
         {"3 componentguid", "  3|{g}|{G}"}},
        {"a display name is", named(u"ComponentDisplayName", u"a"), named(u"ComponentDisplayName", u"b"),
         {"3 ComponentDisplayName", "  3|a|b"}},
        {"a hidden empty parameter gone on the right: nothing", named(u"Gone", u"", 0), nullptr, {}},
        {"a hidden parameter with a value gone on the right", named(u"Gone", u"v", 0), nullptr, {"2 Gone"}},
        {"a shown empty parameter gone", named(u"Gone", u""), nullptr, {"2 Gone"}},
        {"a hidden empty parameter new on the right: nothing", nullptr, named(u"New", u"", 0), {}},
        {"a new parameter", nullptr, named(u"New", u""), {"1 New"}},
        // Every other position is matched where it stands: the new one is still found.
        {"a new parameter after ones never compared and ones matched",
         both(named(u"ComponentID", u"1"), named(u"A", u"1")),
         both(named(u"ComponentID", u"2"), both(named(u"A", u"1"), named(u"New", u""))), {"1 New"}},
        {"a new parameter where the left one never compared stands",
         both(named(u"ComponentID", u"1"), named(u"A", u"1")), both(named(u"New", u""), named(u"A", u"1")), {"1 New"}},
        {"one never compared on the right only", named(u"A", u"1"), both(named(u"A", u"1"), named(u"ComponentID", u"2")),
         {}},
        {"left ones in their order, then the right ones",
         both(named(u"B", u"1"), both(named(u"Gone", u"x"), named(u"A", u"1"))),
         both(named(u"Fresh", u"1"), both(named(u"A", u"2"), named(u"B", u"2"))),
         {"3 B", "  3|1|2", "2 Gone", "3 A", "  3|1|2", "1 Fresh"}},
    };
    for (const ComparisonCase& c : cases) {
        SCOPED_TRACE(c.proves);
        EXPECT_EQ(described(compared(c.left, c.right)), c.expected);
    }
}

// Two components "C0" and "C1" whose parameters the setups prepare, in a protocol "Main".
Ptr<iProtocolInfo> twoComponents(const Prepare& first, const Prepare& second) {
    Ptr<CProtocolInfo> protocol(CProtocolInfo::newInstance());
    protocol->setName(u"Main");
    // Walks over pointers to the two setups, so their addresses can tell which name to give.
    // Unlike protocolWith(), it calls each setup without a test, so neither may be null.
    for (const Prepare* prepare : {&first, &second}) {
        Ptr<CComponentInfo> component(CComponentInfo::newInstance());
        component->setName(prepare == &first ? u"C0" : u"C1");
        protocol->addComponent(component.get(), true);
        (*prepare)(*component);
    }
    return Ptr<iProtocolInfo>(protocol.get());
}

// Names declared in the same order take the same positions in both components, so whether a name
// is compared at all is decided anew where another name holds that position in the next component.
TEST(ParameterComparison, EachComponentsNamesDecideWhatIsCompared) {
    // ComponentID here and P in the plain setups both take the first position, with Q after them.
    // The value at that position differs between left and right, so a decision wrongly carried
    // over from the other component would add or lose an item.
    const Prepare neverCompared = both(named(u"ComponentID", u"1"), named(u"Q", u"same"));
    const Prepare neverComparedChanged = both(named(u"ComponentID", u"2"), named(u"Q", u"same"));
    const Prepare plain = both(named(u"P", u"1"), named(u"Q", u"same"));
    const Prepare plainChanged = both(named(u"P", u"2"), named(u"Q", u"same"));
    struct Case {
        const char* proves;
        // The number is the component's place: left0 and right0 prepare C0, left1 and right1
        // prepare C1.
        Prepare left0, left1, right0, right1;
        std::string kinds;
    };
    const Case cases[] = {
        {"excluded first, compared next", neverCompared, plain, neverComparedChanged, plainChanged, "3:1 6:-1"},
        {"compared first, excluded next", plain, neverCompared, plainChanged, neverComparedChanged, "3:0 6:-1"},
        {"excluded in both", neverCompared, neverCompared, neverComparedChanged, neverComparedChanged, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.proves);
        const Ptr<iProtocolInfo> left = twoComponents(c.left0, c.left1);
        const Ptr<iProtocolInfo> right = twoComponents(c.right0, c.right1);
        difftest::Items result;
        CProtocolDiffing::compareProtocols(left.get(), right.get(), result, 0, nullptr);
        EXPECT_EQ(difftest::kinds(result), c.kinds);
        // Whichever component holds the compared P, its value goes from 1 to 2, so one expected
        // text serves both cases that give items.
        if (!c.kinds.empty()) {
            EXPECT_EQ(described(result), (Lines{"3 P", "  3|1|2"}));
        }
    }
}

// Present on one side only, this parameter is reported as changed (kind 3) and not as new or
// missing, although it is hidden: the other side is taken to hold the two default texts. Its item
// uses the spelling "ResultFiles Options" even when the component declares it in lower case.
// Present on both sides it follows the usual rules, so equal values give nothing.
TEST(ParameterComparison, ResultFileOptionsOnOneSideAreComparedWithTheDefault) {
    const std::string defaults = "Include JobDir Files" + kSep + "Include UserDir Files";
    const Prepare asDefault = [](CComponentInfo& c) {
        setTexts(declare(c, u"ResultFiles Options", 0), {u"Include JobDir Files", u"Include UserDir Files"});
    };
    const ComparisonCase cases[] = {
        // Made even when the value is the default.
        {"only on the right, with the default", nullptr, asDefault,
         {"3 ResultFiles Options", "  3|" + defaults + "|" + defaults}},
        {"only on the left, another value", named(u"resultfiles options", u"Include JobDir Files", 0), nullptr,
         {"3 ResultFiles Options", "  3|Include JobDir Files|" + defaults}},
        {"on both sides: compared as a parameter", asDefault, asDefault, {}},
    };
    for (const ComparisonCase& c : cases) {
        SCOPED_TRACE(c.proves);
        EXPECT_EQ(described(compared(c.left, c.right)), c.expected);
    }
}

TEST(ParameterComparison, PromotionIntoTheEnclosingProtocolButNeverForItsOwnParameters) {
    // A value $(x) counts as promoted when the protocol around the component has a parameter x.
    // Promotion is judged apart from the value: with $(x) on both sides and x defined on the right
    // only, there is no value item, just kind 19 with the right protocol's name.
    const Prepare definesX = named(u"x", u"1");
    // Promoted on the right only: the right protocol's display name.
    EXPECT_EQ(described(compared(named(u"P", u"plain"), named(u"P", u"$(x)"), definesX, definesX)),
              (Lines{"3 P", "  3|plain|$(x)", "  19|(absent)|Main"}));
    EXPECT_EQ(described(compared(named(u"P", u"$(x)"), named(u"P", u"plain"), definesX, definesX)),
              (Lines{"3 P", "  3|$(x)|plain", "  20|Main|(absent)"}));
    // The protocol that holds the component decides: without x on the left, the left is not
    // promoted. (The protocols' own parameters differ too: x is new on the right.)
    EXPECT_EQ(described(compared(named(u"P", u"$(x)"), named(u"P", u"$(x)"), nullptr, definesX)),
              (Lines{"3 P", "  19|(absent)|Main", "1 x"}));
    // The protocol's own parameter referring to its own x: no promotion item.
    const difftest::Items own = compared(nullptr, nullptr, both(definesX, named(u"Q", u"plain")),
                                         both(definesX, named(u"Q", u"$(x)")));
    // A change in the protocol's own parameters alone gives one item of kind 3 for the protocol
    // itself, with no 6:-1 after it.
    EXPECT_EQ(difftest::kinds(own), "3:-1");
    EXPECT_EQ(described(own), (Lines{"3 Q", "  3|plain|$(x)"}));
}

}  // namespace
