// Tests of the promote-parameter dialog's rules: the proposed names, the texts, the parent's
// choices, the checks of the new name and the result kinds.
#include <gtest/gtest.h>

#include <string>

#include "grids/model/ParameterUtil.h"
#include "grids/model/PromoteParameterRules.h"
#include "grids/tests/ParameterFixtures.h"

using gridtest::Collection;
using gridtest::gridText;

namespace {

using PromoteRules = CPromoteParameterRules;

// The parent protocol's parameters: two outputs, a series member, a hidden and an obsolete one.
struct Parent {
    Collection c;
    // The order of these calls is the order in which the parent's choices are expected: the list
    // test counts on "Width" being the fourth visible parameter, so an insertion before it shifts
    // that test's index.
    Parent() {
        c.add(u"Output1");
        c.add(u"Output2");
        c.add(u"Alpha 3 Gamma");
        c.add(u"Width");
        c.add(u"Secret", nullptr, 0);
        c.add(u"ComponentHelp");
        // Added in the same way as "Width", yet expected to be missing from the choices: the name
        // alone marks it as obsolete.
        c.add(u"DerivedFrom");
    }
};

}  // namespace

TEST(PromoteParameterRules, TheProposedNameAvoidsOutputAndTakesTheSeriesMember) {
    // One call of the rules with its expected texts. A null group means the parameter belongs to
    // no group; parameterName is the full name, proposed is the same name without the series
    // prefix.
    struct Row {
        const char16_t* name;
        const char16_t* group;
        std::u16string parameterName;
        std::u16string proposed;
        std::u16string newChoice;
        const char* proves;
    };
    // "Output" never stays as it is: a number is appended, and with Output1 and Output2 on the
    // parent the first free one gives "Output3". For "Alpha 3 Beta" in the group "Alpha" the
    // prefix "Alpha 3" moves into the choice's text and "Beta" is left to propose.
    const Row rows[] = {
        {u"Output", nullptr, u"Output3", u"Output3", u"Link parameter to a new parameter on the parent.",
         "Output1 and Output2 taken"},
        {u"OUTPUT", nullptr, u"Output3", u"Output3", u"Link parameter to a new parameter on the parent.",
         "compared without case"},
        {u"Outputs", nullptr, u"Outputs", u"Outputs", u"Link parameter to a new parameter on the parent.",
         "another name stays"},
        {u"Alpha 3 Beta", u"Alpha", u"Alpha 3 Beta", u"Beta",
         u"Link parameter to a new parameter in the group \"Alpha 3\" on the parent.", "a series member"},
        {u"Beta", u"Alpha", u"Beta", u"Beta", u"Link parameter to a new parameter on the parent.",
         "a name that is no series name drops the group"},
    };
    Parent parent;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.proves);
        // The false says that the parameter is not on the parent yet and the 0 sets no option, so
        // each row is expected to open with the choice of a new parameter.
        PromoteRules rules(kestrel::WideString(row.name), parent.c.props(), false, 0, row.group);
        EXPECT_EQ(gridText(rules.ParameterName()), row.parameterName);
        EXPECT_EQ(gridText(rules.ProposedName()), row.proposed);
        EXPECT_EQ(gridText(rules.NewChoiceText()), row.newChoice);
        EXPECT_EQ(rules.InitialChoice(), PromoteRules::NewParameter);
    }
}

TEST(PromoteParameterRules, AParameterOnTheParentOpensWithTheExistingChoice) {
    // Whether the parameter exists is told to the rules by the caller, and the third row shows
    // that they do not simply follow it: "Gamma" in the group "Alpha" lacks the series form, so it
    // opens as new although exists is true.
    struct Row {
        const char16_t* name;
        const char16_t* group;
        bool exists;
        int options;
        std::u16string message;
        PromoteRules::Choice initial;
        bool existingOffered;
        bool copyOffered;
        const char* proves;
    };
    // The option bit counts only for a parameter that is not on the parent: "Width" carries it and
    // is still offered the existing choice, while "Depth" with the same bit loses it. Copying is
    // offered just in the two rows that open with the existing choice.
    const Row rows[] = {
        {u"Width", nullptr, true, PromoteRules::kNoExistingChoice, u"\"Width\" is already defined on the parent protocol.",
         PromoteRules::ExistingParameter, true, true, "already on the parent"},
        {u"Alpha 3 Gamma", u"Alpha", true, 0,
         u"Parameter \"Gamma\" in the group \"Alpha 3\" is already defined on the parent protocol.",
         PromoteRules::ExistingParameter, true, true, "a series member on the parent"},
        {u"Gamma", u"Alpha", true, 0, u"To promote parameter \"Gamma\" to the parent protocol:", PromoteRules::NewParameter,
         true, false, "no series name: not taken as existing"},
        {u"Depth", nullptr, false, 0, u"To promote parameter \"Depth\" to the parent protocol:", PromoteRules::NewParameter,
         true, false, "new"},
        {u"Depth", nullptr, false, PromoteRules::kNoExistingChoice, u"To promote parameter \"Depth\" to the parent protocol:",
         PromoteRules::NewParameter, false, false, "the option bit hides the existing choice"},
    };
    Parent parent;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.proves);
        PromoteRules rules(kestrel::WideString(row.name), parent.c.props(), row.exists, row.options, row.group);
        EXPECT_EQ(gridText(rules.Message()), row.message);
        EXPECT_EQ(rules.InitialChoice(), row.initial);
        EXPECT_EQ(rules.ExistingChoiceOffered(), row.existingOffered);
        EXPECT_EQ(rules.CopyChoiceOffered(), row.copyOffered);
    }
}

TEST(PromoteParameterRules, TheParentOffersItsVisibleParametersWithTheSameNameSelected) {
    Parent parent;
    // The lower-case spelling shows that the parameter to select is found without regard to case.
    PromoteRules rules(kestrel::WideString(u"width"), parent.c.props(), true, 0, nullptr);
    // Neither an index nor the -1 for no selection, so a call that forgot to set it would be
    // noticed.
    int selected = -2;
    const kestrel::Array<kestrel::WideString> choices = rules.ParentChoices(selected);
    std::u16string joined;
    for (std::uint32_t i = 0; i < choices.getSize(); ++i) {
        joined += (i == 0 ? u"" : u",") + gridText(choices[i]);
    }
    EXPECT_EQ(joined, u"Output1,Output2,Alpha 3 Gamma,Width,ComponentHelp") << "hidden and obsolete ones left out";
    // Counted in the filtered list: Output1 is 0, Output2 is 1, "Alpha 3 Gamma" is 2 and Width is
    // 3.
    EXPECT_EQ(selected, 3);

    // Null stands for a parent without parameters. The list is then empty, and selected, still 3
    // from the call above, has to be overwritten with -1.
    PromoteRules orphan(kestrel::WideString(u"Width"), nullptr, false, 0, nullptr);
    EXPECT_EQ(orphan.ParentChoices(selected).getSize(), 0u);
    EXPECT_EQ(selected, -1);
}

TEST(PromoteParameterRules, TheNewNameIsCheckedAgainstTheParentAndRefusalsWriteNothing) {
    // typed is the text as the user enters it. An empty refusal means that the name is accepted;
    // newName is then the full name to create.
    struct Row {
        const char16_t* name;
        const char16_t* group;
        const char16_t* typed;
        std::u16string refusal;
        std::u16string newName;
        const char* proves;
    };
    // The checks work on the full name: "Gamma" typed for "Alpha 3 Beta" becomes "Alpha 3 Gamma",
    // which the parent has, whereas "Beta" becomes "Alpha 3 Beta" and is free. The refusal of
    // "output" quotes the reserved spelling "Output", not the typed one.
    const Row rows[] = {
        {u"Depth", nullptr, u"", u"Please enter a new name for the paramter", u"", "empty"},
        {u"Depth", nullptr, u"output", u"Unable to promote 'Output'. This is a reserved parameter name and must be renamed to be promoted.",
         u"", "the reserved name in any case"},
        {u"Depth", nullptr, u"Width",
         u"The \"Width\" parameter is already defined on the parent.  Please choose a different name.", u"",
         "taken on the parent"},
        {u"Alpha 3 Beta", u"Alpha", u"Gamma",
         u"The \"Alpha 3 Gamma\" parameter is already defined on the parent.  Please choose a different name.", u"",
         "the full series name is checked"},
        {u"Alpha 3 Beta", u"Alpha", u"Beta", u"", u"Alpha 3 Beta", "the group's prefix added"},
        {u"Depth", nullptr, u"Height", u"", u"Height", "accepted"},
    };
    Parent parent;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.proves);
        PromoteRules rules(kestrel::WideString(row.name), parent.c.props(), false, 0, row.group);
        // "Width" is passed as the chosen existing parameter although a new one is asked for; it
        // must be ignored, so ExistingParent stays empty below.
        EXPECT_EQ(gridText(rules.Accept(PromoteRules::NewParameter, kestrel::WideString(row.typed), kestrel::WideString(u"Width"))),
                  row.refusal);
        EXPECT_EQ(gridText(rules.NewName()), row.newName);
        // After a refusal the kind must be nothing and the new name empty, so that a caller
        // reading the results finds no half-made promotion.
        EXPECT_EQ(rules.ResultKind(), row.refusal.empty() ? PromoteRules::kResultNew : PromoteRules::kResultNothing);
        EXPECT_EQ(gridText(rules.ExistingParent()), u"");
    }
}

TEST(PromoteParameterRules, TheResultKindFollowsTheChoice) {
    struct Row {
        PromoteRules::Choice choice;
        const char16_t* chosen;
        int kind;
        bool copy;
        const char* proves;
    };
    // The chosen name matters for the existing choice: with an empty one the result is nothing.
    // For a new parameter the typed "Depth" counts and "Width" is left aside.
    const Row rows[] = {
        {PromoteRules::NewParameter, u"Width", PromoteRules::kResultNew, false, "a new parameter"},
        {PromoteRules::ExistingParameter, u"Width", PromoteRules::kResultExisting, false, "an existing one"},
        {PromoteRules::ExistingParameter, u"", PromoteRules::kResultNothing, false, "an existing choice with nothing chosen"},
        {PromoteRules::CopyAttributes, u"Width", PromoteRules::kResultCopy, true, "copy all attributes"},
        {PromoteRules::NoChoice, u"Width", PromoteRules::kResultNothing, false, "no choice made"},
    };
    Parent parent;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.proves);
        PromoteRules rules(kestrel::WideString(u"Width"), parent.c.props(), true, 0, nullptr);
        // Each row expects an empty text, also the two that end with nothing: a missing choice is
        // no refusal, so the caller has to look at ResultKind to tell it from success.
        EXPECT_EQ(gridText(rules.Accept(row.choice, kestrel::WideString(u"Depth"), kestrel::WideString(row.chosen))), u"");
        EXPECT_EQ(rules.ResultKind(), row.kind);
        EXPECT_EQ(rules.CopyAllAttributes(), row.copy);
    }
}
