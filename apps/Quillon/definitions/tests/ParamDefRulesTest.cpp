// The define-parameter rules on real parameter collections: modes and types, names, Boolean and
// legal values, the outputs, the script check report and the help topic.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Xylem/ComponentInfo.h"
#include "definitions/model/ParamDefRules.h"
#include "kestrel/ClassTag.h"
#include "kestrel/Constants.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/Value.h"
#include "zqParser/Parameter.h"
#include "zqParser/ParameterCollection.h"
#include "zqParser/ExpressionParser.h"

namespace {

// Keeps the low byte of each unit, which is enough for the ASCII texts compared here. Null gives
// an empty string, so names and messages can be passed without a check.
std::string rulesNarrow(const char16_t* text) {
    std::string out;
    for (; text != nullptr && *text != 0; ++text) {
        out += static_cast<char>(*text);
    }
    return out;
}

// Joins with commas and adds none for a single text. An empty array and an array with one empty
// text both give "", so tests that need the difference check getSize() instead.
std::string rulesJoined(const paramdef::Texts& texts) {
    std::string out;
    for (std::uint32_t i = 0; i < texts.getSize(); ++i) {
        out += (i == 0 ? "" : ",") + rulesNarrow(texts[i].c_str());
    }
    return out;
}

paramdef::Texts rulesTexts(std::initializer_list<const char16_t*> items) {
    paramdef::Texts out;
    for (const char16_t* item : items) {
        out.add(kestrel::WideString(item));
    }
    return out;
}

class ParamDefRules : public ::testing::Test {
protected:
    // Declares a parameter and hands out a reference to it, visible unless told otherwise. The
    // cast is used unchecked, so declare has to return a CParameter. The collection holds the
    // parameter: a reference must not be used after remove() of its name.
    CParameter& add(const char16_t* name, const char16_t* type, int flags = CParameter::FLAG_VISIBLE) {
        auto* parameter = dynamic_cast<CParameter*>(collection->declare(name));
        parameter->setType(type);
        parameter->setFlags(flags);
        return *parameter;
    }
    // Reads the raw value as an array, so a value of several texts appears as "a,b" and a single
    // one without a comma.
    std::string valueOf(const kestrel::iProperty& property) {
        paramdef::Texts value;
        property.getRawValue().getArray(value);
        return rulesJoined(value);
    }

    kestrel::Ptr<CParameterCollection> collection{CParameterCollection::newInstance()};
};

TEST_F(ParamDefRules, LegalValuesTabFollowsTheTypeAndOutputMode) {
    struct Row {
        const char16_t* type;
        bool outputMode;
        bool open;
    };
    // The type decides first and output mode then widens the choice: BoolType is closed for an
    // ordinary parameter and open for an output. A link type stays closed in both modes, and a
    // name that is not built in counts as a custom type and is open.
    const std::vector<Row> rows = {
        {u"StringType", false, true},       {u"DoubleType", false, true},      {u"LongType", false, true},
        {u"PropertyNameType", false, true}, {u"stringtype", false, true},      // letter case is ignored
        {u"BoolType", false, false},        {u"GroupType", false, false},      {u"TextType", false, false},
        {u"BoolType", true, true},          // output mode opens any built-in type
        {u"MyCustomType", false, true},     // a custom type name
        {u"LinkSingleParentParameterType", false, false},  {u"LinkSingleParentParameterType", true, false},  // a link type, even for outputs
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(rulesNarrow(row.type) + (row.outputMode ? " output" : ""));
        EXPECT_EQ(paramdef::HasLegalValues(row.type, row.outputMode), row.open);
    }
    // The whole name must match, in any letter case, so "Outputs" is not an output name.
    EXPECT_TRUE(paramdef::IsOutputName(u"output"));
    EXPECT_TRUE(paramdef::IsOutputName(u"OUTPUT"));
    EXPECT_FALSE(paramdef::IsOutputName(u"Outputs"));
}

TEST_F(ParamDefRules, ArrayTypesPasswordLockAndEnforcedNames) {
    for (const char16_t* type : {u"StringType", u"DoubleType", u"LongType", u"GroupType", u"PropertyNameType"}) {
        EXPECT_TRUE(paramdef::SupportsArray(type)) << rulesNarrow(type);
    }
    for (const char16_t* type : {u"BoolType", u"TextType", u"MyCustomType"}) {
        EXPECT_FALSE(paramdef::SupportsArray(type)) << rulesNarrow(type);
    }
    // A password type is locked once its value holds more than white space: " secret " locks it, a
    // value of blanks and a tab does not. Other types are not locked by having a value.
    EXPECT_TRUE(paramdef::IsTypeLocked(u"PasswordType", kestrel::WideString(u" secret ")));
    EXPECT_FALSE(paramdef::IsTypeLocked(u"PasswordType", kestrel::WideString(u" \t ")));
    EXPECT_FALSE(paramdef::IsTypeLocked(u"StringType", kestrel::WideString(u"x")));
    // Two parameter names are exempt from enforcing their legal values; an ordinary name such as
    // Mode is not.
    EXPECT_FALSE(paramdef::EnforcesLegalValues(u"queue name"));
    EXPECT_FALSE(paramdef::EnforcesLegalValues(u"Parallel Processing Options Server"));
    EXPECT_TRUE(paramdef::EnforcesLegalValues(u"Mode"));
    EXPECT_EQ(paramdef::BuiltInTypes().getSize(), 12U);
}

TEST_F(ParamDefRules, NamesAreCheckedAgainstTheSiblingsAndTheReservedNames) {
    // The parameter whose name is being edited. It is passed to the check so that finding itself
    // in the collection does not count as a duplicate.
    CParameter& self = add(u"Threshold", u"StringType");
    add(u"Shown", u"StringType");
    add(u"Kept", u"StringType", CParameter::FLAG_HIDDEN);
    struct Row {
        const char16_t* name;
        paramdef::NameCheck expected;
    };
    // Shown and Kept differ only in their flags, which is what separates a visible duplicate from
    // a hidden one. The reserved name is refused although no parameter in the collection has it.
    const std::vector<Row> rows = {
        {u"", paramdef::NameCheck::Empty},
        {u"Shown", paramdef::NameCheck::VisibleDuplicate},
        {u"SHOWN", paramdef::NameCheck::VisibleDuplicate},  // the collection finds names without case
        {u"Kept", paramdef::NameCheck::HiddenDuplicate},
        {u"Threshold", paramdef::NameCheck::Accepted},      // its own name
        {u"Fresh", paramdef::NameCheck::Accepted},
        {VLT_OnGeneralError, paramdef::NameCheck::Reserved},  // an error-handling name
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(rulesNarrow(row.name));
        EXPECT_EQ(paramdef::CheckName(*collection, self, kestrel::WideString(row.name)), row.expected);
    }
    EXPECT_STREQ(rulesNarrow(paramdef::NameMessage(paramdef::NameCheck::Reserved)).c_str(),
                 "Please enter a different name.  This is a reserved parameter name.");
    // An accepted name has no message, and the answer is null and not an empty text.
    EXPECT_EQ(paramdef::NameMessage(paramdef::NameCheck::Accepted), nullptr);
}

TEST_F(ParamDefRules, ReusingAHiddenGroupShowsItAndItsMembers) {
    CParameter& group = add(u"Options", u"GroupType", CParameter::FLAG_HIDDEN);
    CParameter& member = add(u"Depth", u"LongType", CParameter::FLAG_HIDDEN);
    // The group refers to its member by name, so showing the group's members means looking them up
    // in the collection.
    group.addMember(u"Depth");
    paramdef::ReuseHiddenDuplicate(*collection, kestrel::WideString(u"Options"));
    for (const CParameter* parameter : {&group, &member}) {
        // Masks out the two visibility bits and compares them together: the visible bit must be
        // set and the hidden bit cleared. Other flags are not looked at.
        EXPECT_EQ(parameter->getFlags() & (CParameter::FLAG_VISIBLE | CParameter::FLAG_HIDDEN), CParameter::FLAG_VISIBLE)
            << rulesNarrow(parameter->getName());
    }
}

TEST_F(ParamDefRules, BooleanDefinitionAndLeavingIt) {
    struct Row {
        const char16_t* value;  // null: the null value
        const char* kept;
    };
    // Values that read as a Boolean are kept as they are spelled: "0", "false" and "TRUE" stay.
    // Anything else, including the null value and an empty text, becomes "True".
    const std::vector<Row> rows = {
        {u"yes", "True"}, {nullptr, "True"}, {u"", "True"}, {u"0", "0"}, {u"false", "false"}, {u"TRUE", "TRUE"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value != nullptr ? rulesNarrow(row.value) : "<null>");
        // Added anew for each row and removed at its end, so a row without a value really starts
        // from the null value and not from what the row before left behind.
        CParameter& flag = add(u"Flag", u"BoolType");
        if (row.value != nullptr) {
            flag.setValue(row.value);
        }
        paramdef::DefineBoolean(flag, flag);
        EXPECT_EQ(rulesJoined(flag.getStaticLegalValues()), "True,False");
        EXPECT_EQ(valueOf(flag), row.kept);
        collection->remove(u"Flag");
    }
    CParameter& flag = add(u"Flag", u"BoolType");
    flag.setValue(u"True");
    paramdef::DefineBoolean(flag, flag);
    // Leaving the Boolean type takes back what defining it set up: the legal values are emptied
    // and the value becomes null, although "True" had been set explicitly.
    paramdef::LeaveBoolType(flag, flag, u"StringType");
    EXPECT_EQ(flag.getStaticLegalValues().getSize(), 0U);
    EXPECT_TRUE(flag.hasNullValue());
}

TEST_F(ParamDefRules, LegalValuesTextAndTheValueKeptInThem) {
    EXPECT_EQ(rulesJoined(paramdef::SplitLegalValues(kestrel::WideString(u"a\nb\nc"))), "a,b,c");
    EXPECT_EQ(paramdef::SplitLegalValues(kestrel::WideString(u"")).getSize(), 0U);
    // Joining ends every line with a line break, the last one too, so two values give "a\nb\n".
    EXPECT_EQ(rulesNarrow(paramdef::JoinLegalValues(rulesTexts({u"a", u"b"})).c_str()), "a\nb\n");
    struct Row {
        std::vector<const char16_t*> legal;
        std::vector<const char16_t*> value;
        const char* kept;
    };
    // Each row gives the legal values, the value before and the value kept. Texts that are not
    // legal are dropped: from a, x, b there remain a and b. What stays keeps its own spelling, so
    // "B" is not turned into "b". If nothing is left, the first legal value takes its place.
    const std::vector<Row> rows = {
        {{u"a", u"b"}, {u"B"}, "B"},               // letter case is ignored
        {{u"a", u"b"}, {u"x"}, "a"},               // nothing legal left: the first legal value
        {{u"a", u"b"}, {u"a", u"x", u"b"}, "a,b"},
        {{u"a", u"b"}, {u""}, "a"},
        {{u"only"}, {u"ONLY"}, "ONLY"},            // a single legal value is still found
        {{u"only"}, {u"x"}, "only"},               // and still replaces what is not legal
    };
    for (const Row& row : rows) {
        CParameter& mode = add(u"Mode", u"StringType");
        paramdef::Texts legal;
        for (const char16_t* item : row.legal) {
            legal.add(kestrel::WideString(item));
        }
        // Both the legal values and the value must be set before KeepValueInLegalValues, which
        // compares the one with the other.
        mode.setLegalValues(legal);
        paramdef::Texts value;
        for (const char16_t* item : row.value) {
            value.add(kestrel::WideString(item));
        }
        mode.setValue(kestrel::StringArrayValue(value));
        paramdef::KeepValueInLegalValues(mode, mode);
        EXPECT_EQ(valueOf(mode), row.kept) << row.kept;
        collection->remove(u"Mode");
    }
}

TEST_F(ParamDefRules, OutputsKeepNameTypeAndCategoryTogether) {
    kestrel::Ptr<kestrel::CComponentInfo> component(kestrel::CComponentInfo::newInstance());
    CParameter& output = add(u"Output", u"StringType");
    // The empty first text is not a name, so OutputNames skips it and gives only "Mean".
    output.setValue(kestrel::StringArrayValue(rulesTexts({u"", u"Mean"})));
    EXPECT_EQ(rulesJoined(paramdef::OutputNames(output, output)), "Mean") << "without legal values: the value's names";
    // Clears the names held in the value, so that the steps below start without outputs.
    output.setValue(u"");
    EXPECT_TRUE(paramdef::SetOutput(output, *component, u"Count", u"Veltrane.value.IntegerValue", u"Stats", true));
    // Refused, because "count" is the same output as "Count". The checks below show that the
    // refusal changed nothing: one legal value, the category Stats and the integer type are still
    // there.
    EXPECT_FALSE(paramdef::SetOutput(output, *component, u"count", u"Veltrane.value.FlexValue", u"", true));
    EXPECT_EQ(rulesJoined(output.getStaticLegalValues()), "Count");
    kestrel::WideString category;
    ASSERT_TRUE(component->findOutputProperty(u"Count", u"Category", category));
    EXPECT_EQ(rulesNarrow(category.c_str()), "Stats");
    EXPECT_EQ(std::string(component->getOutputClassTag(u"Count").getName()), "Veltrane.value.IntegerValue");

    // An output is kept in three places: its name in the legal values, its type as a class tag and
    // its category as an output property. Deleting clears them all and finds the output in any
    // letter case.
    paramdef::DeleteOutput(output, *component, u"COUNT");
    EXPECT_EQ(output.getStaticLegalValues().getSize(), 0U);
    EXPECT_FALSE(component->hasOutputClassTag(u"Count"));
    EXPECT_FALSE(component->findOutputProperty(u"Count", u"Category", category));
}

TEST_F(ParamDefRules, ScriptReportShowsThreeMessagesAndLocatesOneLine) {
    const auto lineText = [](int line) { return kestrel::WideString(line == 2 ? u"third" : u"other"); };
    const paramdef::ScriptReport five = paramdef::BuildScriptReport(
        rulesTexts({u"first at Line 3", u"second", u"third", u"fourth", u"fifth"}), lineText);
    EXPECT_EQ(rulesNarrow(five.text.c_str()), "first at Line 3\n\nLine [3]: third\n\nsecond\nthird\n");
    EXPECT_EQ(five.faultLine, 2);

    const paramdef::ScriptReport zero =
        paramdef::BuildScriptReport(rulesTexts({u"at line 0", u"near line 3"}), lineText);
    EXPECT_EQ(zero.faultLine, 2) << "a line 0 leaves the next message its chance";
    // With no line named in any message the fault line is -1 and no script line is put into the
    // text.
    const paramdef::ScriptReport none = paramdef::BuildScriptReport(rulesTexts({u"no place"}), lineText);
    EXPECT_EQ(none.faultLine, -1);
    EXPECT_EQ(rulesNarrow(none.text.c_str()), "no place\n");

    // The real checker's messages locate their line.
    paramdef::Texts messages;
    // The third line, "3 +;", lacks its second operand. The checker's message has to name that
    // line in a form BuildScriptReport can read, which gives 2 counted from 0.
    ASSERT_TRUE(zqExpressionParser::CheckExpression(kestrel::WideString(u"1;\n2;\n3 +;"), messages));
    EXPECT_EQ(paramdef::BuildScriptReport(messages, lineText).faultLine, 2) << rulesNarrow(messages[0].c_str());
}

TEST_F(ParamDefRules, HelpTopicByMode) {
    // Output mode has a fixed page and ignores the one passed in. Otherwise the given page is
    // used, and an empty one falls back to the dialog's own page.
    EXPECT_EQ(rulesNarrow(paramdef::HelpTopic(true, kestrel::WideString(u"page.htm")).c_str()),
              "user\\comps\\types\\prop_calcs.htm");
    EXPECT_EQ(rulesNarrow(paramdef::HelpTopic(false, kestrel::WideString(u"page.htm")).c_str()), "page.htm");
    EXPECT_EQ(rulesNarrow(paramdef::HelpTopic(false, kestrel::WideString(u"")).c_str()),
              "user\\ui\\dialogs\\define_parameter_dialog_parameter.htm");
}

}  // namespace

namespace {

TEST(ParamDefReferences, ALibraryReferenceShowsItsComponentsName) {
    struct Row {
        const char* why;
        const char16_t* reference;
        const char16_t* component;  // null: not found
        const char* shown;
    };
    // A reference has parts separated by "!". When the component is found, its name replaces the
    // first part: "{G}!Lib!Depth" becomes "Library!Lib!Depth". When the third part is missing, the
    // page's name is appended, as in "Library!Lib!Mode". A null component leaves the text as
    // stored, and an empty reference stays empty even with a component.
    const std::vector<Row> rows = {
        {"found, with its parameter", u"{G}!Lib!Depth", u"Library", "Library!Lib!Depth"},
        {"found, without a parameter: the page's name", u"{G}!Lib", u"Library", "Library!Lib!Mode"},
        {"not found: as stored", u"{G}!Lib!Depth", nullptr, "{G}!Lib!Depth"},
        {"no reference", u"", u"Library", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        EXPECT_EQ(rulesNarrow(paramdef::ReferenceForDisplay(kestrel::WideString(row.reference), row.component,
                                                            kestrel::WideString(u"Mode"))
                                  .c_str()),
                  row.shown);
    }
    // The guid part keeps its braces.
    EXPECT_EQ(rulesNarrow(paramdef::SplitReference(kestrel::WideString(u"{G}!Lib!Depth")).guid.c_str()), "{G}");
}

}  // namespace
