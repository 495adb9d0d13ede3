// Tests of a parameter's enabling, legal values and validity, its scripts, and its value check.
#include <gtest/gtest.h>

#include <string>

#include "kestrel/Constants.h"
#include "kestrel/Ptr.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/StringValue.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "zqParser/ExpressionParser.h"
#include "zqParser/Parameter.h"
#include "zqParser/ParameterCollection.h"
#include "zqParserTestSupport/ParameterText.h"
#include "zqbaseclient/PropertyCollection.h"

using kestrel::Ptr;
using kestrel::WideString;
using kestrel::test::narrow;

namespace {

using zqParserTest::texts;

class ParameterValidation : public ::testing::Test {
protected:
    CParameter& param(const char16_t* name) {
        if (m_parameters->find(name) == nullptr) {
            m_parameters->declare(name);
        }
        return *static_cast<CParameter*>(m_parameters->get(name)->getAs(CParameter::Tag()));
    }
    std::string invalidDetails(const char16_t* name) { return narrow(param(name).getInvalidDetails()); }

    Ptr<CParameterCollection> m_parameters{CParameterCollection::newInstance()};
};

TEST_F(ParameterValidation, WithoutScriptsOrDefinitionAParameterIsValidAndEnabled) {
    CParameter& p = param(u"P");
    p.setValue(u"anything");
    EXPECT_TRUE(p.getValid());
    EXPECT_TRUE(p.getEnabled());
    EXPECT_EQ("", invalidDetails(u"P"));
    EXPECT_EQ("", narrow(p.getDisabledDetails()));
}

TEST_F(ParameterValidation, ARequiredParameterNeedsAValueUnlessItIsDisabled) {
    CParameter& p = param(u"P");
    p.setFlags(CParameter::FLAG_REQUIRED);
    p.setValue(u"");
    EXPECT_FALSE(p.getValid());
    EXPECT_EQ("This parameter is required.", invalidDetails(u"P"));

    // Setting the enabling script leaves the last validation standing until the collection
    // revalidates.
    p.setEnablingScript(u"  1 == 2 \n");
    EXPECT_FALSE(p.getEnabled());
    EXPECT_FALSE(p.getValid());
    p.revalidate();
    EXPECT_TRUE(p.getValid());
    EXPECT_EQ("", invalidDetails(u"P"));

    p.setEnablingScript(nullptr);
    p.setValue(u"given");
    p.revalidate();
    EXPECT_TRUE(p.getValid());
}

TEST_F(ParameterValidation, EnforcedLegalValuesMatchWithoutCaseAndLetTokensAndEmptyValuesPass) {
    struct Case {
        const char16_t* value;
        bool valid;
        const char* details;
    };
    const Case cases[] = {
        {u"a", true, ""},
        {u"B", true, ""},
        {u"c", false, "'c' is not a member of the defined legal values"},
        {u"$(x)", true, ""},
        {u"", true, ""},
        {u"$(x", false, "'$(x' is not a member of the defined legal values"},
    };
    CParameter& p = param(u"P");
    p.setLegalValues(texts({u"A", u"b"}));
    p.setLegalValuesAreEnforced(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(narrow(c.value));
        p.setValue(c.value);
        p.revalidate();
        EXPECT_EQ(c.valid, p.getValid());
        EXPECT_EQ(c.details, invalidDetails(u"P"));
        WideString offending;
        EXPECT_EQ(c.valid, p.isLegalParam(kestrel::StringValue(c.value), offending));
    }

    kestrel::StringArrayValue list;
    list.getArray() = texts({u"A", u"x"});
    WideString offending(u"stale");
    EXPECT_FALSE(p.isLegalParam(list, offending));
    EXPECT_EQ("x", narrow(offending.c_str()));

    p.setLegalValuesAreEnforced(false);
    p.setValue(u"c");
    p.revalidate();
    EXPECT_TRUE(p.getValid());
}

// The legal values a check found are the static list's as they were then, until the next check,
// whatever happens to the static list in between; a copy of the parameter has them too.
TEST_F(ParameterValidation, TheLegalValuesFoundStandUntilTheNextCheck) {
    const auto shown = [](const kestrel::Array<WideString>& values) {
        std::string out;
        for (std::uint32_t i = 0; i < values.getSize(); ++i) {
            out += (i > 0 ? "," : "") + narrow(values[i].c_str());
        }
        return out;
    };
    CParameter& p = param(u"P");
    p.setLegalValues(texts({u"only here 1", u"only here 2"}));
    p.setLegalValuesAreEnforced(true);
    EXPECT_EQ("only here 1,only here 2", shown(p.getLegalValues()));
    p.setValue(u"only here 2");
    EXPECT_TRUE(p.getValid());

    Ptr<CParameter> copy(CParameter::newInstance());
    copy->copyFrom(p, CParameter::COPY_ALL);
    EXPECT_EQ("only here 1,only here 2", shown(copy->getLegalValues()));

    // The list it was found in is let go; what was found stands until the next check.
    p.setLegalValues(texts({u"new"}));
    EXPECT_EQ("only here 1,only here 2", shown(p.getLegalValues()));
    p.setValue(u"only here 1");
    WideString offending;
    EXPECT_TRUE(p.isLegalParam(kestrel::StringValue(u"only here 1"), offending));
    p.revalidate();
    EXPECT_EQ("new", shown(p.getLegalValues()));
    EXPECT_FALSE(p.getValid());
    EXPECT_EQ("only here 1,only here 2", shown(copy->getLegalValues()));

    p.clearLegalValues();
    EXPECT_EQ("new", shown(p.getLegalValues()));
    p.revalidate();
    EXPECT_EQ("", shown(p.getLegalValues()));
    EXPECT_TRUE(p.getValid());
}

TEST_F(ParameterValidation, TheValidationScriptDecidesAndExplainsThroughTheWorkingList) {
    CParameter& p = param(u"P");
    p.setValue(u"5");
    p.setValidationScript(u"_InvalidDetails := 'too small'; parameter('P') > 10");
    EXPECT_FALSE(p.getValid());
    EXPECT_EQ("too small", invalidDetails(u"P"));

    // The parsed script belongs to its text: a new text is run, not the old parse.
    p.setValidationScript(u"parameter('P') > 1");
    EXPECT_TRUE(p.getValid());

    // Enforced legal values that are set take the decision away from the script.
    p.setValidationScript(u"1 == 2");
    p.setLegalValues(texts({u"5"}));
    p.revalidate();
    EXPECT_TRUE(p.getValid());
}

TEST_F(ParameterValidation, AFailingValidationScriptMakesTheParameterInvalidWithTheFailureText) {
    CParameter& p = param(u"P");
    p.setValidationScript(u"nosuchfunction(1)");
    std::string expected;
    try {
        zqExpressionParser::ParseExpression(WideString(u"nosuchfunction(1)"), nullptr);
    } catch (const kestrel::Exception& e) {
        expected = narrow(e.what());
    }
    ASSERT_NE("", expected);
    EXPECT_FALSE(p.getValid());
    EXPECT_EQ("Validation script failed: " + expected, invalidDetails(u"P"));
}

TEST_F(ParameterValidation, AFailingEnablingScriptIsLoggedAndLeavesTheParameterEnabled) {
    kestrel::test::clearErrorLog();
    CParameter& p = param(u"Broken");
    p.setEnablingScript(u"1 +");
    EXPECT_TRUE(p.getEnabled());
    bool logged = false;
    for (const std::string& line : kestrel::test::errorLogLines()) {
        logged = logged || line.find("Parameter \"Broken\": error in validation script") != std::string::npos;
    }
    EXPECT_TRUE(logged);
}

TEST_F(ParameterValidation, LegalValuesComeFromTheScriptAndAFailingScriptIsLogged) {
    CParameter& p = param(u"P");
    p.setLegalValuesScript(u"_LegalValues := Array('x', 'y')");
    EXPECT_EQ(2u, p.getLegalValues().getSize());
    p.setValue(u"z");
    EXPECT_FALSE(p.getValid());
    EXPECT_EQ("'z' is not a member of the defined legal values", invalidDetails(u"P"));

    kestrel::test::clearErrorLog();
    p.setLegalValuesScript(u"1 +");
    EXPECT_EQ(0u, p.getLegalValues().getSize());
    bool logged = false;
    for (const std::string& line : kestrel::test::errorLogLines()) {
        logged = logged || line.find("Parameter \"P\": error in legal values script") != std::string::npos;
    }
    EXPECT_TRUE(logged);
}

// Each script sees its own state as its @ properties; what a script writes there stays for its
// next run.
TEST_F(ParameterValidation, EachScriptReadsAndWritesItsOwnStateAsGlobalProperties) {
    CParameter& p = param(u"P");
    Ptr<CPropertyCollection> enabling = CPropertyCollection::newInstance();
    enabling->define(u"g", 0.0, 0);
    p.setEnablingState(enabling.get());
    p.setEnablingScript(u"@g := @g + 1; @g > 1");
    EXPECT_FALSE(p.getEnabled());
    EXPECT_EQ(1.0, p.getEnablingState()->get(u"g")->getValue().getDouble());
    p.revalidate();
    EXPECT_TRUE(p.getEnabled());
    EXPECT_EQ(2.0, p.getEnablingState()->get(u"g")->getValue().getDouble());
    EXPECT_EQ(0.0, enabling->get(u"g")->getValue().getDouble()) << "the parameter keeps a state of its own";

    Ptr<CPropertyCollection> legal = CPropertyCollection::newInstance();
    kestrel::StringArrayValue choices;
    choices.getArray() = texts({u"x", u"y"});
    legal->define(u"choices", choices, 0);
    p.setLegalValuesState(legal.get());
    p.setLegalValuesScript(u"_LegalValues := @choices");
    ASSERT_EQ(2u, p.getLegalValues().getSize());
    EXPECT_EQ("y", narrow(p.getLegalValues()[1].c_str()));

    // Another parameter, whose legal values do not decide its validity.
    CParameter& q = param(u"Q");
    Ptr<CPropertyCollection> validation = CPropertyCollection::newInstance();
    validation->define(u"limit", 10.0, 0);
    q.setValidationState(validation.get());
    q.setValidationScript(u"parameter('Q') < @limit");
    q.setValue(u"50");
    EXPECT_FALSE(q.getValid());
    q.setValue(u"5");
    q.revalidate();
    EXPECT_TRUE(q.getValid());
}

// The parsed script is kept between runs; a state that is dropped and given again is another
// collection, and the script must read that one, not the one it was first parsed under.
TEST_F(ParameterValidation, AScriptKeptBetweenRunsReadsAStateGivenAfresh) {
    CParameter& p = param(u"P");
    Ptr<CPropertyCollection> state = CPropertyCollection::newInstance();
    state->define(u"g", 5.0, 0);
    p.setEnablingState(state.get());
    p.setEnablingScript(u"@g := @g + 1; @g > 10");
    EXPECT_FALSE(p.getEnabled());

    p.setEnablingState(nullptr);
    state->get(u"g")->setValue(20.0);
    p.setEnablingState(state.get());
    p.revalidate();
    EXPECT_TRUE(p.getEnabled());
    EXPECT_EQ(21.0, p.getEnablingState()->get(u"g")->getValue().getDouble());
}

TEST_F(ParameterValidation, AnEnablingScriptMayChangeTheTypeOfANonLinkParameter) {
    CParameter& p = param(u"P");
    p.setType(u"StringType");
    p.setEnablingScript(u"VLT_SetEnabledType := 'DoubleType'; 1 == 1");
    EXPECT_TRUE(p.getEnabled());
    EXPECT_EQ("DoubleType", narrow(p.getType()));

    CParameter& link = param(u"L");
    link.setType(VLT_LinkDataPropertyType);
    link.setEnablingScript(u"VLT_SetEnabledType := 'DoubleType'; 1 == 1");
    EXPECT_TRUE(link.getEnabled());
    EXPECT_EQ(narrow(VLT_LinkDataPropertyType), narrow(link.getType()));
}

// Revalidating the collection reaches every parameter, whatever it did before; a parameter that has
// left the collection computes its results again.
TEST_F(ParameterValidation, RevalidationReachesEveryParameterAndOnesThatMoved) {
    // Mode is not visible, so its changes revalidate nothing by themselves. Numbers, since == compares
    // texts as numbers.
    param(u"Mode").setValue(u"1");
    CParameter& p = param(u"P");
    p.setEnablingScript(u"parameter('Mode') == 1");
    CParameter& q = param(u"Q");
    q.setEnablingScript(u"parameter('Mode') == 2");
    EXPECT_TRUE(p.getEnabled());
    EXPECT_FALSE(q.getEnabled());
    param(u"Mode").setValue(u"2");
    EXPECT_TRUE(p.getEnabled()) << "the result stands until the collection revalidates";
    m_parameters->revalidateParameters();
    EXPECT_FALSE(p.getEnabled());
    EXPECT_TRUE(q.getEnabled());

    // Q leaves the collection: its script no longer finds Mode, and a failing enabling script leaves
    // it enabled.
    param(u"Mode").setValue(u"1");
    m_parameters->revalidateParameters();
    EXPECT_FALSE(q.getEnabled());
    Ptr<CParameter> left(&q);
    ASSERT_TRUE(m_parameters->remove(u"Q"));
    EXPECT_TRUE(left->getEnabled());
}

TEST_F(ParameterValidation, ADisabledGroupDisablesItsMembers) {
    CParameter& on = param(u"On");
    CParameter& off = param(u"Off");
    off.setEnablingScript(u"1 == 2");
    CParameter& shared = param(u"Shared");
    on.addMember(u"Shared");
    // addMember keeps a name in one group only; a copied member list may still hold it twice.
    off.assignMembers(&on);
    ASSERT_EQ(1u, off.getMembersSize());
    EXPECT_FALSE(shared.getEnabled());
    EXPECT_EQ("Parent group is disabled.", narrow(shared.getDisabledDetails()));
    EXPECT_TRUE(on.getEnabled());
}

TEST_F(ParameterValidation, ACollapsedGroupReportsAnInvalidMemberOnItself) {
    CParameter& group = param(u"G");
    CParameter& member = param(u"M");
    member.setFlags(CParameter::FLAG_REQUIRED);
    group.addMember(u"M");
    EXPECT_FALSE(member.getValid());
    EXPECT_FALSE(group.getValid());
    EXPECT_EQ("One or more group members are invalid.", invalidDetails(u"G"));

    group.setExpanded(true);
    group.revalidate();
    EXPECT_TRUE(group.getValid());
}

TEST_F(ParameterValidation, GroupsThatListEachOtherDoNotRecurseWithoutEnd) {
    CParameter& a = param(u"A");
    CParameter& b = param(u"B");
    a.addMember(u"B");
    b.insertMember(u"A", nullptr);
    ASSERT_TRUE(b.isMember(u"A"));
    a.setExpanded(true);
    b.setExpanded(true);
    b.setFlags(CParameter::FLAG_REQUIRED);
    EXPECT_TRUE(a.getEnabled());
    EXPECT_TRUE(a.getValid());
    a.setExpanded(false);
    a.revalidate();
    b.revalidate();
    EXPECT_FALSE(a.getValid());

    // Both collapsed and valid: each asks the other for its validity.
    b.setFlags(0);
    b.setExpanded(false);
    a.revalidate();
    b.revalidate();
    EXPECT_TRUE(a.getValid());
    EXPECT_TRUE(b.getValid());
}

TEST_F(ParameterValidation, IsValidParamChecksTheConversionToTheType) {
    struct Case {
        const char16_t* type;
        const char16_t* value;
        bool strict;
        bool valid;
    };
    const Case cases[] = {
        {u"LongType", u"012", true, true},   {u"LongType", u"1.5", true, false}, {u"longtype", u"$(n)", false, true},
        {u"LongType", u"$(n)", true, false}, {u"BoolType", u"maybe", true, false}, {u"DoubleType", u"1.5", true, true},
        {u"StringType", u"x", true, true},
    };
    CParameter& p = param(u"P");
    for (const Case& c : cases) {
        SCOPED_TRACE(narrow(c.type) + " " + narrow(c.value));
        p.setType(c.type);
        kestrel::Array<WideString> messages;
        EXPECT_EQ(c.valid, p.isValidParam(nullptr, c.strict, kestrel::StringValue(c.value), messages));
        EXPECT_EQ(c.valid ? 0u : 1u, messages.getSize());
    }
    p.setType(u"LongType");
    kestrel::Array<WideString> messages;
    p.isValidParam(nullptr, true, kestrel::StringValue(u"1.5"), messages);
    EXPECT_EQ("Parameter \"P\": Unable to convert \"1.5\" to a LONG", narrow(messages[0].c_str()));
}

TEST_F(ParameterValidation, IsValidParamNamesTheComponentAndCutsLongValues) {
    CParameter& p = param(u"P");
    p.setType(u"DoubleType");
    const std::u16string longText(300, u'x');
    kestrel::Array<WideString> messages;
    EXPECT_FALSE(p.isValidParam(u"C1", true, kestrel::StringValue(longText.c_str()), messages));
    ASSERT_EQ(1u, messages.getSize());
    EXPECT_EQ("Component C1: Parameter \"P\": Unable to convert \"" + std::string(200, 'x') + "...\" to a DOUBLE",
              narrow(messages[0].c_str()));
}

TEST_F(ParameterValidation, IsValidParamListsExpressionErrorsWithTheFirstPrefixed) {
    CParameter& p = param(u"P");
    p.setType(u"ExpressionType");
    kestrel::Array<WideString> messages;
    EXPECT_TRUE(p.isValidParam(nullptr, false, kestrel::StringValue(u"1 +"), messages));
    EXPECT_TRUE(p.isValidParam(nullptr, true, kestrel::StringValue(u"1 + 2"), messages));
    EXPECT_EQ(0u, messages.getSize());

    kestrel::Array<WideString> errors;
    ASSERT_TRUE(zqExpressionParser::CheckExpression(WideString(u"1 +"), errors));
    EXPECT_FALSE(p.isValidParam(u"C", true, kestrel::StringValue(u"1 +"), messages));
    ASSERT_EQ(errors.getSize(), messages.getSize());
    EXPECT_EQ("Component C: Error parsing expression for parameter \"P\":\n" + narrow(errors[0].c_str()),
              narrow(messages[messages.getSize() - 1].c_str()));
}

}  // namespace
