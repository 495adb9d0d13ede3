// Tests of CComponentInfo's checks of required, legal and valid parameter values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Xylem/ComponentInfo.h"
#include "kestrel/Constants.h"
#include "kestrel/PropertyLookup.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/StringValue.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "zqParser/ParameterCollection.h"
#include "ProtocolFixture.h"

namespace {

using kestrel::Array;
using kestrel::CComponentInfo;
using kestrel::Ptr;
using kestrel::StringArrayValue;
using kestrel::StringValue;
using kestrel::WideString;
using kestrel::test::wideTexts;

using xylem_test::kRequired;
using xylem_test::kVisible;
using xylem_test::texts;

using xylem_test::newComponent;

kestrel::iParameter* addParameter(CComponentInfo& component, const char16_t* name, int flags,
                                  const std::vector<const char16_t*>& legal = {}) {
    // The parameter starts without a value. Legal values are set and then switched to enforced in
    // a separate call; an empty list leaves the parameter without either. The returned pointer
    // lets callers chain a further setting.
    kestrel::iParameter* parameter = component.setParameter(name, u"StringType", flags, nullptr, nullptr);
    if (!legal.empty()) {
        Array<WideString> values;
        for (const char16_t* value : legal) {
            values.add(WideString(value));
        }
        parameter->setLegalValues(values);
        parameter->setLegalValuesAreEnforced(true);
    }
    return parameter;
}

// One row of the table below. The value is a pointer to a constant of the test, which must outlive
// the table, and messages lists just what the check itself has to add.
struct ValueCase {
    const char* what;
    const char16_t* name;
    int flags;
    std::vector<const char16_t*> legal;
    bool checkRequired;
    const kestrel::Value* value;
    bool passes;
    std::vector<std::u16string> messages;
};

TEST(ParameterChecks, CheckParameterValueByName) {
    const StringValue empty(u"");
    const StringValue space(u" ");
    const StringValue illegal(u"c");
    const StringArrayValue twoEmpty(wideTexts({u"", u""}));
    // The rows cover two separate tests, for a missing value and for legality. In the last row the
    // parameter is required but that test is off, so only the illegal c is reported. The name
    // Output is matched regardless of case, which is why it is spelled oddly here.
    const std::vector<ValueCase> cases = {
        {"required and empty", u"Req", kRequired | kVisible, {}, true, &empty, false,
         {u"Comp:  Required Parameter: \"Req\" has no value"}},
        {"two empty elements are empty", u"Req", kRequired, {}, true, &twoEmpty, false,
         {u"Comp:  Required Parameter: \"Req\" has no value"}},
        {"a space is a value", u"Req", kRequired, {}, true, &space, true, {}},
        {"not required", u"Opt", kVisible, {}, true, &empty, true, {}},
        {"outside the legal values", u"Choice", kVisible, {u"a", u"b"}, true, &illegal, false,
         {u"Comp:  Parameter: \"Choice\" value \"c\" is not in the valid set"}},
        {"Output is not held to its legal values", u"oUTPUT", kVisible, {u"a"}, true, &illegal, true, {}},
        {"without the required test the legality is still tested", u"Choice", kRequired, {u"a"}, false, &illegal,
         false, {u"Comp:  Parameter: \"Choice\" value \"c\" is not in the valid set"}},
    };
    for (const ValueCase& row : cases) {
        SCOPED_TRACE(row.what);
        // Rows reuse names such as Req with different flags, so each one gets its own component.
        Ptr<CComponentInfo> component = newComponent(u"Comp");
        addParameter(*component, row.name, row.flags, row.legal);
        Array<WideString> messages;
        // A message already in the array shows that the check appends: it must neither clear the
        // array nor put its text before older ones.
        messages.add(WideString(u"earlier"));
        EXPECT_EQ(component->checkParameterValue(row.name, true, row.checkRequired, *row.value, messages), row.passes);
        std::vector<std::u16string> expected{u"earlier"};
        expected.insert(expected.end(), row.messages.begin(), row.messages.end());
        EXPECT_EQ(texts(messages), expected);
    }
}

TEST(ParameterChecks, AMissingNameAppendsOneMessage) {
    Ptr<CComponentInfo> component = newComponent(u"Comp");
    Array<WideString> messages;
    // An unknown name is reported through the return value and one message, not by an exception.
    EXPECT_FALSE(component->checkParameterValue(u"Nope", true, true, StringValue(u"x"), messages));
    EXPECT_EQ(texts(messages), std::vector<std::u16string>{u"Comp:  Parameter: \"Nope\" was not found"});
}

TEST(ParameterChecks, AScriptOfItsOwnExemptsTheParameter) {
    Ptr<CComponentInfo> component = newComponent(u"Comp");
    addParameter(*component, u"Req", kRequired | kVisible)->setValidationScript(u"true");
    Array<WideString> messages;
    EXPECT_TRUE(component->checkParameterValue(u"Req", true, true, StringValue(u""), messages));
    // This method answers the opposite way to checkParameterValue: true means that a required
    // parameter without a value was found. False here says that the validation script exempts Req
    // from this check as well.
    EXPECT_FALSE(component->checkRequiredParameters());
}

TEST(ParameterChecks, CheckRequiredParametersFindsAnEmptyRequiredOne) {
    Ptr<CComponentInfo> component = newComponent(u"Comp");
    // Opt has no value either, but it is not required, so it must not influence the result.
    addParameter(*component, u"Opt", kVisible);
    addParameter(*component, u"Req", kRequired);
    component->getParameterValues()->get(u"Req")->setValue(u"set");
    EXPECT_FALSE(component->checkRequiredParameters());
    // An array counts as empty when all its elements are empty strings, although it has two
    // elements. The parameter is thus missing a value again and the result turns to true.
    component->getParameterValues()->get(u"Req")->setValue(StringArrayValue(wideTexts({u"", u""})));
    EXPECT_TRUE(component->checkRequiredParameters());
}

TEST(ParameterChecks, AFailingParameterEndsTheWalk) {
    Ptr<CComponentInfo> component = newComponent(u"Comp");
    addParameter(*component, u"Good", kRequired)->setHelp(u"");
    component->getParameterValues()->get(u"Good")->setValue(u"x");
    // Good has a value and is passed over; First and Second both lack one. The parameters are
    // walked in the order they were added, so First is reported and Second is not reached.
    addParameter(*component, u"First", kRequired);
    addParameter(*component, u"Second", kRequired);
    Array<WideString> messages;
    EXPECT_FALSE(component->checkParameters(true, true, messages, nullptr));
    EXPECT_EQ(texts(messages), std::vector<std::u16string>{u"Comp:  Required Parameter: \"First\" has no value"});
    Array<WideString> none;
    // The second argument switches the test for missing values. With it off, the same two empty
    // parameters pass and nothing is appended.
    EXPECT_TRUE(component->checkParameters(true, false, none, nullptr));
    EXPECT_EQ(none.getSize(), 0u);
}

// A required parameter without a value passes while it is disabled (here by its disabled group, as
// no script of its own may decide), and fails once the group is enabled.
TEST(ParameterChecks, ADisabledRequiredParameterWithoutValuePasses) {
    for (const bool groupEnabled : {false, true}) {
        SCOPED_TRACE(groupEnabled ? "group enabled" : "group disabled");
        Ptr<CComponentInfo> component = newComponent(u"Comp");
        kestrel::iParameter* group = component->setParameter(u"Options", u"GroupType", kVisible, nullptr, nullptr);
        group->setEnablingScript(groupEnabled ? u"true" : u"false");
        // Members are recorded by name, so Req can join the group before the parameter itself is
        // created a line later.
        static_cast<kestrel::iGroupParameter*>(group->getAs(kestrel::iGroupParameter::Tag()))->addMember(u"Req");
        addParameter(*component, u"Req", kRequired | kVisible);
        Array<WideString> messages;
        EXPECT_EQ(component->checkParameterValue(u"Req", true, true, StringValue(u""), messages), !groupEnabled);
        EXPECT_EQ(messages.getSize(), groupEnabled ? 1u : 0u);
        Array<WideString> walked;
        // The walk over all parameters must reach the same verdict as the check of the single one,
        // in both states of the group.
        EXPECT_EQ(component->checkParameters(true, true, walked, nullptr), !groupEnabled);
    }
}

// ---- The series branch: a group array promoted to a protocol series is resolved against the
// protocol's parameters, and its members are checked as one group.

// The protocol's series "Size 1" .. "Size <count>", each item a group of "Size i Width".
Ptr<kestrel::iPropertyCollection> protocolSeries(int count, bool withFirstItem = true) {
    Ptr<CComponentInfo> protocol = newComponent(u"Comp");
    for (int i = 1; i <= count; ++i) {
        // The index is turned into a single digit character, so count must not exceed 9; at 10 the
        // character after the digit 9 would be used.
        const std::u16string item = u"Size " + std::u16string(1, static_cast<char16_t>(u'0' + i));
        protocol->setParameter((item + u" Width").c_str(), u"StringType", kVisible, nullptr, nullptr);
        // Without the first item the parameter Size 1 Width still exists, but no group Size 1
        // holds it, so the series has no valid start.
        if (i > 1 || withFirstItem) {
            kestrel::iParameter* group = protocol->setParameter(item.c_str(), u"GroupType", kVisible, nullptr, nullptr);
            static_cast<kestrel::iGroupParameter*>(group->getAs(kestrel::iGroupParameter::Tag()))
                ->addMember((item + u" Width").c_str());
        }
    }
    protocol->setParameter(u"Size", u"GroupType", kVisible, nullptr, nullptr);
    // The returned pointer keeps the collection alive after the local protocol component is
    // released at the end of this function.
    return Ptr<kestrel::iPropertyCollection>(protocol->getParameterValues());
}

void addToGroup(CComponentInfo& component, const char16_t* group, const std::vector<const char16_t*>& members) {
    // The group must already exist in the component and be of a group type, since the results of
    // both lookups are used without a test. The members need not exist yet.
    auto* asGroup = static_cast<kestrel::iGroupParameter*>(
        component.findParameter(group)->getAs(kestrel::iGroupParameter::Tag()));
    for (const char16_t* member : members) {
        asGroup->addMember(member);
    }
}

// The component's series "CSize" (a group array, multi-valued) promoted to the protocol's "Size":
// item "CSize 1" links its Width to the protocol's and holds two required members without value,
// then two plain required parameters without value follow the series.
Ptr<CComponentInfo> componentWithSeries() {
    Ptr<CComponentInfo> component = newComponent(u"Comp");
    component->setParameter(u"CSize", u"GroupType", kVisible | 4, nullptr, nullptr);
    // The promotion is recorded as metadata on the value of CSize, naming the protocol's
    // parameter. This entry ties the component's series to the protocol's Size.
    kestrel::util::getMetaDataCollection(component->getParameterValues()->get(u"CSize"))
        ->define(VLT_PromotedTo, u"Size", 0);
    component->setParameter(u"CSize 1", u"GroupType", kVisible, nullptr, nullptr);
    addToGroup(*component, u"CSize", {u"CSize 1"});
    addToGroup(*component, u"CSize 1", {u"CSize 1 Width", u"CSize 1 Height", u"CSize 1 Depth"});
    addParameter(*component, u"CSize 1 Width", kRequired | kVisible);
    // The link is stored as the text $(Size 1 Width). It also counts as a value, so the required
    // test passes Width and first stops at Height.
    component->getParameterValues()->get(u"CSize 1 Width")->setValue(u"$(Size 1 Width)");
    addParameter(*component, u"CSize 1 Height", kRequired | kVisible);
    addParameter(*component, u"CSize 1 Depth", kRequired | kVisible);
    // Creation order matters: these two come after the series, so the walk reaches them once the
    // group has been dealt with.
    addParameter(*component, u"After", kRequired | kVisible);
    addParameter(*component, u"Last", kRequired | kVisible);
    return component;
}

std::string warningsLogged() {
    std::string log;
    // Joining the lines with line feeds gives one text to search, so that an expected warning may
    // span a line break, and the whole log can be printed when a test fails.
    for (const std::string& line : kestrel::test::errorLogLines()) {
        log += line + "\n";
    }
    return log;
}

TEST(ParameterChecks, ASeriesIsResolvedAgainstTheProtocolAndAFailingMemberEndsOnlyItsGroup) {
    const Ptr<kestrel::iPropertyCollection> protocol = protocolSeries(2);
    Ptr<CComponentInfo> component = componentWithSeries();
    // Earlier tests may have logged warnings; clearing them first makes the later search speak
    // only of this check.
    kestrel::test::clearErrorLog();
    Array<WideString> messages;
    EXPECT_FALSE(component->checkParameters(true, true, messages, protocol.get()));
    // The first failing member ends the group (Depth is not reached); the walk goes on to the next
    // plain parameter, whose failure ends it (Last is not reached).
    EXPECT_EQ(texts(messages), (std::vector<std::u16string>{u"Comp:  Required Parameter: \"CSize 1 Height\" has no value",
                                                            u"Comp:  Required Parameter: \"After\" has no value"}));
    // The protocol's second item made the component's, linked to the protocol's second Width.
    const kestrel::iProperty* made = component->getParameterValues()->find(u"CSize 2 Width");
    ASSERT_NE(made, nullptr);
    WideString link;
    // The raw value is read because the link text itself is of interest here, not what it refers
    // to.
    made->getRawValue().getString(link);
    EXPECT_EQ(std::u16string(link.c_str()), u"$(Size 2 Width)");
    EXPECT_EQ(warningsLogged().find("Inconsistent parameter groups"), std::string::npos) << warningsLogged();

    // Every member and parameter with a value: the whole walk passes.
    for (const char16_t* name : {u"CSize 1 Height", u"CSize 1 Depth", u"CSize 2 Height", u"CSize 2 Depth", u"After",
                                 u"Last"}) {
        component->getParameterValues()->get(name)->setValue(u"x");
    }
    Array<WideString> none;
    EXPECT_TRUE(component->checkParameters(true, true, none, protocol.get()));
    EXPECT_EQ(none.getSize(), 0u);
}

// A protocol series that cannot be followed is warned about in the error log, not among the
// messages; the group's members are then checked as plain parameters, in their turn.
TEST(ParameterChecks, AnInconsistentSeriesIsAWarningAndItsMembersAreCheckedOneByOne) {
    // The protocol is built without the group Size 1, so its series cannot be counted from 1 and
    // resolving it fails.
    const Ptr<kestrel::iPropertyCollection> protocol = protocolSeries(2, false);
    Ptr<CComponentInfo> component = componentWithSeries();
    kestrel::test::clearErrorLog();
    Array<WideString> messages;
    EXPECT_FALSE(component->checkParameters(true, true, messages, protocol.get()));
    EXPECT_NE(warningsLogged().find("Inconsistent parameter groups are found in component Comp:\n Parameter CSize has an "
                                    "invalid start index 0. Series parameters must start from 1."),
              std::string::npos)
        << warningsLogged();
    // In the test before, a failing member ended just its group and After was reported too. Here
    // the members are plain parameters, so the failure at Height ends the walk and After is not
    // reached.
    EXPECT_EQ(texts(messages),
              std::vector<std::u16string>{u"Comp:  Required Parameter: \"CSize 1 Height\" has no value"})
        << "a plain failure ends the walk";
    // A rejected series leaves the component as it was: no second item is made.
    EXPECT_EQ(component->getParameterValues()->find(u"CSize 2"), nullptr);

    // Without a series collection the group array is not resolved at all.
    Array<WideString> plain;
    EXPECT_FALSE(component->checkParameters(true, true, plain, nullptr));
    EXPECT_EQ(texts(plain), std::vector<std::u16string>{u"Comp:  Required Parameter: \"CSize 1 Height\" has no value"});
}

}  // namespace
