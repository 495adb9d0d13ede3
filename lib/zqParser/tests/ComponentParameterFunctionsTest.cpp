// Tests of the built-ins that reach components and read and change their parameters: component
// references and the component argument, help and output types, parameter values (passwords never
// in clear), flags, types, legal values, members, scripts and metadata, and the validation hand-back.
#include <gtest/gtest.h>

#include "ObjectReferences.h"

#include <map>
#include <string>
#include <vector>

#include "kestrel/Array.h"
#include "kestrel/ByteArrayValue.h"
#include "kestrel/Class.h"
#include "kestrel/Constants.h"
#include "kestrel/ExpressionContext.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/Ptr.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/iComponentInfo.h"
#include "kestrelCore/Exception.h"
#include "kestrelTestSupport/AllocationFailureLoop.h"
#include "kestrelTestSupport/UnusedInterfaces.h"
#include "zqParser/ExpressionParser.h"
#include "zqParser/Parameter.h"
#include "zqParser/ParameterCollection.h"
#include "zqParser/ValidationContext.h"
#include "zqParserTestSupport/ScriptFixture.h"
#include "zqParserTestSupport/Text.h"
#include "zqParserTestSupport/XylemObjects.h"
#include "zqbaseclient/PropertyCollection.h"

using kestrel::Ptr;
using kestrel::WideString;
using zqParserTest::narrow;

namespace {

// The components are those of the protocol model (zqParserTest::makeComponent); the job that runs
// them is the job host's, outside the suite, so its context is a double: the running component,
// its ancestors (level 0 the nearest) and their count with the running one's level.
class JobContext final : public kestrel::test::UnusedContext {
    KESTREL_CLASS(JobContext, kestrel::kNoPool)

    static JobContext* make() { return newInstance(); }

    // The Ptr keeps the running component alive for as long as the job names it. Replacing it
    // changes what scripts see as the component and its parameters at once, since parameters()
    // reads through it; some tests swap it for that reason.
    Ptr<kestrel::iComponentInfo> component;
    std::vector<Ptr<kestrel::iComponentInfo>> ancestors;

    // Hands out a borrowed pointer; ownership stays with the job's Ptr.
    kestrel::iComponentInfo* _getComponentInfo() override { return component.get(); }
    const kestrel::iPropertyCollection* getComponentParameters() const override { return parameters(); }
    const kestrel::iPropertyCollection* findComponentParameters() const override { return parameters(); }
    kestrel::iPropertyCollection* _getComponentParameters() override { return parameters(); }
    kestrel::iDataTree* getGlobalData() const override { return nullptr; }
    kestrel::iServerConfigAndDB* _getServerConfigAndDB() override { return nullptr; }
    // A level outside the list answers null instead of failing. With the fixture's single
    // ancestor, level 0 gives the protocol and level 1 gives null, which is what GetComponent(2)
    // runs into.
    kestrel::iComponentInfo* _getParentComponentInfo(int level) override {
        return level >= 0 && static_cast<std::size_t>(level) < ancestors.size() ? ancestors[level].get() : nullptr;
    }
    // The running component counts as a level of its own, so one ancestor gives 2 here while
    // GetNumComponentAncestors() answers 1 to a script.
    std::uint32_t _getNumberOfComponentInfoLevels() const override {
        return static_cast<std::uint32_t>(ancestors.size() + 1);
    }

private:
    // The const and non-const accessors share this one lookup, so they cannot disagree about the
    // list. A job with no component set has no list and answers null.
    kestrel::iPropertyCollection* parameters() const {
        return component.get() != nullptr ? component->getParameterValues() : nullptr;
    }

    // With constructor and destructor private, a job cannot be put on the stack by the tests: it
    // comes from make() and is held in a Ptr.
    JobContext() = default;
    ~JobContext() override = default;
};

KESTREL_DEFINE_CLASS(JobContext, "Veltrane.test.ParamJobContext", kestrel::iContext)

using Component = Ptr<kestrel::iComponentInfo>;
using zqParserTest::makeComponent;
using zqParserTest::makeProtocol;
using zqParserTest::parametersOf;
using zqParserTest::Scripted;

// The name must already be declared in the part's list, as the result of get() is used at once
// without a null test. The static_cast is right because getAs() is asked with CParameter's own
// tag.
CParameter& parameterOf(kestrel::iComponentInfo& part, const char16_t* name) {
    return *static_cast<CParameter*>(parametersOf(part).get(name)->getAs(CParameter::Tag()));
}

// Declares the name first, because parameterOf() needs it to be there, then sets value and type.
// The reference returned is to the parameter in the component's own list, so a caller can go on to
// set flags, help or group members on it.
CParameter& define(kestrel::iComponentInfo& part, const char16_t* name, const char16_t* value,
                   const char16_t* type = u"StringType") {
    parametersOf(part).declare(name);
    CParameter& parameter = parameterOf(part, name);
    parameter.setValue(value);
    parameter.setType(type);
    return parameter;
}

// The script's text or its failure's message.
std::string evaluate(const char16_t* text, kestrel::iContext* host, kestrel::ExpressionContext& context) {
    // Parsing and evaluation both sit in the try block, so a script that does not parse also comes
    // back as its message. A test therefore compares texts and messages in the same way.
    // Exceptions of other types are not caught here and reach the test framework.
    try {
        Ptr<zqExpressionListImp> script = zqExpressionParser::ParseExpression(WideString(text), host);
        script->doesSomethingCheck(false);
        // The std::string is built before script goes out of scope, so the result does not depend
        // on the expression list that produced it.
        return narrow(script->getString(context).c_str());
    } catch (const kestrel::Exception& e) {
        return narrow(e.what());
    }
}

// A protocol "proto" of three members "c1", "c2", "c3", which runs the component "comp" with the
// parameters: a (flags 7, help), b (a token to a), pwd (a password), tok (a token to pwd), empty
// (an empty password), grp (a group of a and b) and ComponentHelp.
class ComponentParameterFunctions : public ::testing::Test {
protected:
    // The declaration order below is part of the fixture: seven parameters, of which the first is
    // a and the seventh ComponentHelp. The tests of getnumparams and getithparamname rely on both
    // the count and the positions, so a parameter added here changes their expected results.
    ComponentParameterFunctions() {
        m_job->component = m_component.get();
        parametersOf(*m_component)._setContext(m_job.get());
        m_job->ancestors.emplace_back(m_protocol.get());
        CParameter& a = define(*m_component, u"a", u"1");
        // 7 sets the three lowest bits. Scripts then read flag codes 1, 2 and 3 of this parameter
        // as true and code 4 as false.
        a.setFlags(7);
        a.setHelp(u"help of a");
        define(*m_component, u"b", u"v$(a)");
        define(*m_component, u"pwd", u"secret", u"PasswordType");
        // Has the default text type, not the password type. It shows that the masking follows the
        // value a token leads to: getparam("tok") must give stars although the parameter itself is
        // no password.
        define(*m_component, u"tok", u"$(pwd)");
        // An empty password reads back as an empty text, not as stars. The type name is in lower
        // case here, unlike that of pwd.
        define(*m_component, u"empty", u"", u"passwordtype");
        // Members are kept by name and in this order, so a script reads a as member 1 and b as
        // member 2, and a member added later becomes number 3.
        CParameter& group = define(*m_component, u"grp", u"", VLT_GroupType);
        group.addMember(u"a");
        group.addMember(u"b");
        // The component's help is a list of texts addressed by position: 1 is the purpose, 2 the
        // description. With three entries the legal indexes are 0 to 2, so the help names that
        // stand for positions 4 and 8 fail in the help test.
        kestrel::StringArrayValue help;
        for (const char16_t* each : {u"0", u"purpose", u"description"}) {
            help.getArray().add(WideString(each));
        }
        parametersOf(*m_component).declare(u"ComponentHelp");
        parameterOf(*m_component, u"ComponentHelp").setValue(help);
    }

    // Scripts of one test share the context, the record and the component, so what one script
    // changes is there for the next.
    std::string run(const char16_t* text) { return evaluate(text, m_job.get(), m_context); }

    // Reads the stored value straight from the parameter list, past the built-ins and their
    // masking, so a test can see what a password really holds. It uses find(), whose null for an
    // unknown name becomes "(missing)".
    std::string value(const char16_t* name) {
        const kestrel::iProperty* found = parametersOf(*m_component).find(name);
        if (found == nullptr) {
            return "(missing)";
        }
        WideString text;
        found->getRawValue().getString(text);
        return narrow(text.c_str());
    }

    // Members are initialised in the order they are declared, and m_context takes the pointers of
    // m_job and m_record. It has to stay below both, or it would be built from pointers not yet
    // set.
    Component m_component = makeComponent("comp");
    Component m_protocol = makeProtocol("proto", {"c1", "c2", "c3"});
    Ptr<JobContext> m_job = JobContext::make();
    Ptr<CPropertyCollection> m_record = CPropertyCollection::newInstance();
    kestrel::ExpressionContext m_context{m_job.get(), static_cast<kestrel::iDataRecord*>(nullptr), m_record.get(),
                                         nullptr, nullptr};
};

// Variadic because the commas inside the braced cases would otherwise split them into separate
// macro arguments. The cases run in the order written against the same fixture, so a later case
// may depend on an earlier one's edits. EXPECT_EQ lets the remaining cases run after a mismatch,
// and the script is printed to tell which one failed.
#define EXPECT_CASES(...)                                                     \
    for (const Scripted& c : std::vector<Scripted>{__VA_ARGS__}) {           \
        EXPECT_EQ(run(c.script), c.result) << narrow(c.script);              \
    }

// Fractions are cut off, not rounded: level 0.9 is level 0 and child 3.7 is child 3, so c3.
// Scripts count children from 1 but the error texts show the index counted from 0, so child 0 is
// reported as -1 and child 4 as 3. In the last case the extra arguments 1/0 and x leave the answer
// unchanged.
TEST_F(ComponentParameterFunctions, ComponentsAreReachedByReference) {
    EXPECT_CASES(
        // Without a level, and with level 0 or 0.9, the running component.
        {u"getcomponentname(GetComponent())", "comp"},
        {u"getcomponentname(GetComponent(0.9))", "comp"},
        {u"GetComponent() == GetComponent(0)", "true"},
        // Level n is the context's ancestor n - 1; beyond the ancestors there is none.
        {u"getcomponentname(GetComponent(1))", "proto"},
        {u"GetComponent(2)", "Cannot coerce data record to a component"},
        {u"GetNumComponentAncestors()", "1"},
        {u"getcomponentclass()", "Veltrane.test.Widget"},
        // Children count from 1; 0 and one past the last are out of range.
        {u"getcomponentname(GetIthChildComponent(1, GetComponent(1)))", "c1"},
        {u"getcomponentname(GetComponentIthChild(3.7, GetComponent(1)))", "c3"},
        {u"GetIthChildComponent(0, GetComponent(1))", "An invalid index value (-1) has been detected; legal values are between 0 and 2"},
        {u"GetIthChildComponent(4, GetComponent(1))", "An invalid index value (3) has been detected; legal values are between 0 and 2"},
        {u"GetIthChildComponent(1)", "The component doesn't have any children"},
        {u"GetNumComponentChildren()", "0"},
        {u"GetComponentNumChildren(GetComponent(1))", "3"},
        // A child reached through its protocol is a component of the evaluation too.
        {u"getcomponentname(GetIthChildComponent(2, GetComponent(1)), 1/0, x)", "c2"},
    );
}

// A reference is a byte array of exactly eight bytes. The cases go through the ways it can be
// refused: a value of another type, too few bytes, too many bytes, eight zero bytes as the null
// reference, and eight bytes that match no live component.
TEST_F(ComponentParameterFunctions, ForgedAndMalformedReferencesAreRefused) {
    // Stores the bytes as a field of the record behind m_context, where the scripts below find
    // them under their bare names.
    const auto bytes = [&](const char16_t* name, std::initializer_list<unsigned char> items) {
        kestrel::ByteArrayValue value;
        for (unsigned char item : items) {
            value.getArray().add(item);
        }
        m_record->define(name, value, 0);
    };
    // Seven and nine bytes lie on either side of the right size, and the two messages differ: "at
    // least 8" for the short one, plain "8" for the long one.
    bytes(u"bytes7", {0, 0, 0, 0, 0, 0, 0});
    bytes(u"bytes9", {0, 0, 0, 0, 0, 0, 0, 0, 0});
    bytes(u"zeros", {0, 0, 0, 0, 0, 0, 0, 0});
    bytes(u"forged", {0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef});
    EXPECT_CASES(
        {u"getcomponentname(\"comp\")", "Expected an object reference of ByteArray type, found a Veltrane.value.StringValue"},
        {u"getcomponentname(bytes7)",
         "Object reference size is wrong: should contain at least 8 bytes, contained 7 bytes"},
        {u"getcomponentname(bytes9)",
         "Object reference size is wrong: should contain 8 bytes, contained 9 bytes"},
        {u"getcomponentname(zeros)", "Found NULL object reference where not allowed"},
        // Random bytes name no component of this evaluation.
        {u"getcomponentname(forged)",
         "Object reference does not name a live component"},
    );
}

// A reference that a script has stored does not keep its component usable. It resolves while the
// component lives, and the same bytes are refused once the last Ptr to the component is gone.
TEST_F(ComponentParameterFunctions, AReferenceToAComponentThatIsGoneIsRefused) {
    Component gone = makeComponent("gone");
    m_job->component = gone.get();
    ASSERT_EQ(run(u"#ref := GetComponent(); getcomponentname(#ref)"), "gone");
    // The same reference kept in the data record and read after the component went.
    ASSERT_EQ(run(u"kept := GetComponent(); 1"), "1");
    // The job's Ptr has to move on before gone is cleared. Otherwise the job would still hold the
    // component, and the kept reference would go on naming a live one.
    m_job->component = m_component.get();
    gone = nullptr;
    EXPECT_EQ(run(u"getcomponentname(kept)"), "Object reference does not name a live component");
}

// Names that begin with ComponentHelp are matched without regard to case and lead to an entry of
// the component's help list; other names are looked up as parameters. Reading the help of an
// unknown parameter gives a fixed text, while setting it creates the parameter.
TEST_F(ComponentParameterFunctions, HelpTextsOfTheComponentAndOfItsParameters) {
    EXPECT_CASES(
        {u"gethelp(\"componenthelppurpose\")", "purpose"},
        {u"gethelp(\"ComponentHelpDescription\")", "description"},
        {u"gethelp(\"ComponentHelpFailPort\")", "An invalid index value (8) has been detected; legal values are between 0 and 2"},
        {u"gethelp(\"a\")", "help of a"},
        {u"gethelp(\"nothing\")", "No parameter help"},
        // sethelp of an unknown name makes a visible, not required, text parameter.
        {u"sethelp(\"nothing\", \"now some\"); gethelp(\"nothing\") + getparamtype(\"nothing\") + "
         u"getparamflag(\"nothing\", 2) + getparamflag(\"nothing\", 1)",
         "now someStringTypetruefalse"},
        {u"sethelp(\"COMPONENTHELPPURPOSE\", \"new purpose\"); gethelp(\"ComponentHelpPurpose\")", "new purpose"},
        {u"sethelp(\"ComponentHelpInputPort\", \"x\"); 1", "An invalid index value (4) has been detected; legal values are between 0 and 2"},
    );
    // Removed only after the table, whose cases need the list. Without it a component help name
    // gives a message of its own, not an index error.
    parametersOf(*m_component).remove(u"ComponentHelp");
    EXPECT_EQ(run(u"gethelp(\"ComponentHelpPurpose\")"), "No component-level help");
}

// A known type name is matched in any case and read back as its value class, so "LoNg" becomes the
// integer value's class. An unknown name is kept as given. Both cases write the same output, and
// the second replaces the first.
TEST_F(ComponentParameterFunctions, OutputTypes) {
    EXPECT_CASES(
        {u"setoutputtype(\"pass\", \"LoNg\"); getoutputtype(\"pass\")", "Veltrane.value.IntegerValue"},
        {u"setoutputtype(\"pass\", \"no.such.Type\"); getoutputtype(\"pass\")", "no.such.Type"},
        {u"getoutputtype(\"fail\")", "Unable to find output 'fail'"},
    );
}

// Tokens are evaluated at the time of reading: b holds v$(a) and reads as v1, then as v2 once a
// has been set to 2. Testing IS DEFINED on an unknown name gives false, where reading the value
// fails.
TEST_F(ComponentParameterFunctions, ParameterValuesNeverShowAPassword) {
    EXPECT_CASES(
        // getparam evaluates tokens, getrawparam does not.
        {u"getparam(\"b\")", "v1"},
        {u"getrawparam(\"b\")", "v$(a)"},
        {u"getparam(\"pwd\")", "*****"},
        {u"getrawparam(\"pwd\")", "*****"},
        {u"getparam(\"empty\") + \"|\" + getrawparam(\"empty\")", "|"},
        {u"getparam(\"tok\")", "*****"},
        {u"getparam(\"pwd\") := \"changed\"; getparam(\"pwd\")", "*****"},
        {u"getparam(\"a\") := \"2\"; getparam(\"b\")", "v2"},
        {u"getparam(\"nope\") IS DEFINED", "false"},
        {u"getparam(\"a\") IS DEFINED", "true"},
        {u"getparam(\"nope\")", "GetParam did not find parameter 'nope' on the component. Use 'GetParam(xxx) IS "
                                "DEFINED' to test before accessing."},
        {u"getrawparam(\"nope\")", "GetRawParam did not find parameter 'nope' on the component. Use "
                                   "'GetParam(xxx) IS DEFINED' to test before accessing."},
    );
    // The assignment to getparam("pwd") in the table raised no error, yet the stored password is
    // still the old one. The same kind of assignment to a did take effect.
    EXPECT_EQ(value(u"pwd"), "secret");
}

TEST_F(ComponentParameterFunctions, WithoutAPropertyListGetParamFailsButIsDefinedAnswers) {
    // Only the value reads depend on the property list. IS DEFINED still answers true, so in such
    // a context a true answer does not mean that the following read succeeds.
    m_context.setPropertyList(nullptr);
    EXPECT_EQ(run(u"getparam(\"a\")"), "GetParam 'a' is not valid in this context.");
    EXPECT_EQ(run(u"getrawparam(\"a\")"), "GetRawParam 'a' is not valid in this context.");
    EXPECT_EQ(run(u"getparam(\"a\") IS DEFINED"), "true");
}

// The built-ins differ on an unknown parameter: getparamflag answers false, even for the illegal
// code 99, so the parameter is looked up before the code is checked; getparamhelp answers with a
// text; getparamtype fails. Codes are cut to whole numbers, so 2.7 is read as 2.
TEST_F(ComponentParameterFunctions, ParameterFlagsTypesAndLegalValues) {
    // An empty list of legal values. Read as a text it fails with a message, but assigned to a
    // variable it is an array of 0 values. For a, with two values, the text is the first one, x,
    // and the variable holds both.
    parameterOf(*m_component, u"b").setLegalValues(kestrel::Array<WideString>{});
    kestrel::Array<WideString> legal;
    legal.add(WideString(u"x"));
    legal.add(WideString(u"y"));
    parameterOf(*m_component, u"a").setLegalValues(legal);
    EXPECT_CASES(
        // Flag word 7: required, visible, several values; not hidden.
        {u"\"\" + getparamflag(\"a\", 1) + getparamflag(\"a\", 2) + getparamflag(\"a\", 3) + getparamflag(\"a\", 4)",
         "truetruetruefalse"},
        {u"getparamflag(\"b\", 2.7)", "false"},
        {u"getparamflag(\"a\", 2.7)", "true"},
        {u"getparamflag(\"a\", 5)", "true"},
        {u"getparamflag(\"a\", 99)", "Illegal flag code 99 passed to getparamflags"},
        {u"getparamflag(\"nope\", 99)", "false"},
        {u"getparamhelp(\"nope\")", "Parameter not found"},
        {u"getparamtype(\"pwd\")", "PasswordType"},
        {u"getparamtype(\"nope\")", "The 'nope' parameter was not found."},
        {u"getparamlegalvalues(\"a\")", "x"},
        {u"#v := getparamlegalvalues(\"a\"); \"\" + #v[1] + #v[2]", "xy"},
        {u"getparamlegalvalues(\"b\")", "The 'b' parameter has no legal values."},
        {u"#v := getparamlegalvalues(\"b\"); numvalues(#v)", "0"},
        {u"#m := GetParamMembers(\"grp\"); \"\" + #m[1] + #m[2]", "ab"},
        {u"#m := GetParamMembers(\"a\"); numvalues(#m)", "0"},
        {u"getnumparams()", "7"},
        {u"getithparamname(1) + getithparamname(7)", "aComponentHelp"},
        {u"getithparamname(0)", "An invalid index value (-1) has been detected; legal values are between 0 and 6"},
        {u"getithparamname(8)", "An invalid index value (7) has been detected; legal values are between 0 and 6"},
    );
}

// The flagged entry named hidden is left out of ParamMetaDataProperties, which therefore counts 2
// and lists m1 and m2 in their order of definition. Removal takes one name or an array of names
// and passes over an unknown parameter without an error, where reading from one fails. The m1 and
// m2 cases have to keep their order, as the removals last.
TEST_F(ComponentParameterFunctions, ParameterScriptsAndMetadata) {
    parameterOf(*m_component, u"a").setEnablingScript(u"1 == 1");
    kestrel::iPropertyCollection* metadata = parameterOf(*m_component, u"b").getInfo()->getMetaData();
    metadata->define(u"m1", u"one", 0);
    metadata->define(u"hidden", u"h", 0)->getInfo()->getMetaDataFlags().setWord(0x80);
    metadata->define(u"m2", u"two", 0);
    EXPECT_CASES(
        {u"getparamscript(\"a\", 2)", "1 == 1"},
        {u"getparamscript(\"a\", 4)", "Illegal flag code 4 passed to getparamscript"},
        {u"getparamscript(\"nope\", 1)", "The 'nope' parameter was not found."},
        {u"#n := ParamMetaDataProperties(\"b\"); \"\" + numvalues(#n) + #n[1] + #n[2]", "2m1m2"},
        {u"ParamMetaDataProperty(\"b\", \"m1\")", "one"},
        {u"ParamMetaDataProperty(\"b\", \"m1\") := \"uno\"; ParamMetaDataProperty(\"b\", \"m1\")", "uno"},
        {u"ParamMetaDataProperty(\"nope\", \"m1\")",
         "Parameter 'nope' was not found on this component.  Check that the parameter name is spelled correctly, "
         "or use the SetParam function to create this parameter."},
        {u"ParamRemoveMetaData(\"b\", Array(\"m1\", \"hidden\")); ParamMetaDataProperty(\"b\", \"m1\") IS DEFINED",
         "false"},
        {u"ParamRemoveMetaData(\"nope\", \"m2\"); ParamMetaDataProperty(\"b\", \"m2\") IS DEFINED", "true"},
        {u"ParamRemoveMetaData(\"b\", \"m2\"); ParamMetaDataProperty(\"b\", \"m2\") IS DEFINED", "false"},
    );
    // IS DEFINED makes no metadata list; the reference itself leaves an empty one.
    const auto metadataOf = [&](const char16_t* name) -> const kestrel::iPropertyCollection* {
        // Looks with the find methods, which answer null when there is nothing. getInfo() and
        // getMetaData(), as used above to fill b, give a list to define into, so a check made
        // through them could not show that none existed.
        const kestrel::iMetaData* info = parameterOf(*m_component, name).findInfo();
        return info != nullptr ? info->findMetaData() : nullptr;
    };
    // Fixes the starting point: if tok had a list already, the check after IS DEFINED would prove
    // nothing about that operator.
    ASSERT_EQ(metadataOf(u"tok"), nullptr);
    EXPECT_EQ(run(u"ParamMetaDataProperty(\"tok\", \"x\") IS DEFINED"), "false");
    EXPECT_EQ(metadataOf(u"tok"), nullptr);
    EXPECT_EQ(run(u"ParamMetaDataProperty(\"tok\", \"x\") := \"v\"; ParamMetaDataProperty(\"tok\", \"x\")"), "v");
    EXPECT_NE(metadataOf(u"tok"), nullptr);
}

// The record is withheld by both ways of asking, ParamMetaDataProperty and metadataproperty, and
// in another spelling of upper and lower case. IS DEFINED answers false for it, while reading it
// by the first way fails with a message. The other entry, the original type, stays readable.
TEST_F(ComponentParameterFunctions, NoBuiltInGivesThePasswordsRevertRecord) {
    // The revert record is the serialised parameter, its password included.
    parameterOf(*m_component, u"pwd").setRevertable();
    // The counterpart to pwd: after the same call the record is there for an ordinary parameter,
    // so the false given for pwd comes from its being a password and not from a missing record.
    parameterOf(*m_component, u"a").setRevertable();
    EXPECT_CASES(
        {u"ParamMetaDataProperty(\"a\", \"VLT_InitializeUsingRevertInfo\") IS DEFINED", "true"},
        {u"ParamMetaDataProperty(\"pwd\", \"vlt_initializeusingrevertinfo\") IS DEFINED", "false"},
        {u"ParamMetaDataProperty(\"pwd\", \"VLT_InitializeUsingRevertInfo\")",
         "The revert record of the password parameter 'pwd' is not available to scripts."},
        {u"metadataproperty(getparam(\"pwd\"), \"VLT_InitializeUsingRevertInfo\") IS DEFINED", "false"},
        {u"metadataproperty(getparam(\"pwd\"), \"VLT_InitializeUsingOrigType\")", "PasswordType"},
    );
}

// A parameter made by setparam is required and visible, and takes several values only if it was
// given an array: flag 3 is false for n1 and true for n2. For b, now a data parameter, the text
// "falsed" is flag 2 as false, an empty help and the value d. Its group drops from two members to
// one.
TEST_F(ComponentParameterFunctions, SetParamCreatesOrSetsParameters) {
    EXPECT_CASES(
        {u"setparam(\"n1\", \"v\"); getparamtype(\"n1\") + getparamhelp(\"n1\")",
         "StringTypeA parameter created by setparam()"},
        {u"\"\" + getparamflag(\"n1\", 1) + getparamflag(\"n1\", 2) + getparamflag(\"n1\", 3)", "truetruefalse"},
        {u"setparam(\"n2\", Array(\"x\", \"y\")); getparamflag(\"n2\", 3)", "true"},
        // An existing parameter keeps its definition.
        {u"setparam(\"a\", \"9\"); getparamhelp(\"a\") + getparam(\"a\")", "help of a9"},
        // A data parameter loses its definition and its groups.
        {u"setdataparam(\"b\", \"d\"); \"\" + getparamflag(\"b\", 2) + getparamhelp(\"b\") + getparam(\"b\")",
         "falsed"},
        {u"#m := GetParamMembers(\"grp\"); numvalues(#m)", "1"},
        {u"RemoveParam(\"nope\"); RemoveParam(\"n2\"); getparam(\"n2\") IS DEFINED", "false"},
        {u"setparamhelp(\"n3\", \"h3\"); getparamhelp(\"n3\") + getparamflag(\"n3\", 1)", "h3true"},
    );
    EXPECT_EQ(value(u"n1"), "v");
}

TEST_F(ComponentParameterFunctions, ReorderParamsPutsTheNamedFirst) {
    // Starts from a component with just these three parameters, so that the whole order can be
    // checked. The job has to be pointed at it as well, or the scripts would go on working on the
    // fixture's first component.
    m_component = makeComponent("comp");
    m_job->component = m_component.get();
    for (const char16_t* name : {u"a", u"b", u"c"}) {
        define(*m_component, name, u"");
    }
    // The named ones come first in the order given, the empty name is passed over, and the
    // parameter not named follows: a, b, c becomes c, a, b. The second script gives its names as
    // an array, in which the unknown one does no harm.
    EXPECT_EQ(run(u"reorderparams(\"c\", \"\", \"a\"); getithparamname(1) + getithparamname(2) + getithparamname(3)"),
              "cab");
    EXPECT_EQ(run(u"reorderparams(Array(\"b\", \"nope\")); getithparamname(1)"), "b");
}

// The edits pile up on the same parameters, so the order of the cases counts. A third argument of
// 1 lets setparamtype accept a type name it would otherwise refuse, but does not let it change a
// password's type. Flag 3 of b is set first so that the false passed to setparamlegalvalues can be
// seen to clear it.
TEST_F(ComponentParameterFunctions, ParameterEditsAndTheirFailures) {
    EXPECT_CASES(
        {u"setparamflag(\"a\", 2, false); getparamflag(\"a\", 2)", "false"},
        {u"setparamflag(\"a\", 4, true); getparamflag(\"a\", 4)", "true"},
        {u"setparamflag(\"a\", 5, true); 1", "Flag code 5 illegal in setparamflag"},
        {u"setparamflag(\"a\", 8, true); 1", "Illegal flag code 8 passed to setparamflag"},
        {u"setparamflag(\"b\", 7, true); 1", "1"},
        {u"setparamflag(\"nope\", 1, true); 1", "Parameter nope not found, cannot set a flag"},
        {u"setparamtype(\"a\", \"longtype\"); getparamtype(\"a\")", "longtype"},
        {u"setparamtype(\"a\", \"Odd\"); 1", "'Odd' is not a valid parameter type for the SetParamType function."},
        {u"setparamtype(\"a\", \"Odd\", 1); getparamtype(\"a\")", "Odd"},
        {u"setparamtype(\"pwd\", \"StringType\", 1); 1", "You may not change the type of a password-type parameter."},
        {u"setparamtype(\"nope\", \"StringType\"); 1",
         "Parameter 'nope' was not found on this component.  Check that the parameter name is spelled correctly, "
         "or use the SetParam function to create this parameter."},
        {u"setparamflag(\"b\", 3, true); setparamlegalvalues(\"b\", Array(\"p\", \"q\"), false); "
         u"getparamflag(\"b\", 3) + getparamlegalvalues(\"b\")",
         "falsep"},
        {u"setparamlegalvalues(\"nope\", \"p\", true); 1",
         "Can't find parameter named 'nope' on the component.  Use SetParam() to first create the parameter."},
        {u"setparamscript(\"b\", 1, \"true\"); getparamscript(\"b\", 1)", "true"},
        {u"setparamscript(\"b\", 0, \"true\"); 1", "Illegal flag code 0 passed to setparamscript"},
        {u"setparamaddmember(\"grp\", \"tok\"); #m := GetParamMembers(\"grp\"); #m[3]", "tok"},
        {u"setparamaddmember(\"a\", \"tok\"); 1", "Parent parameter 'a' is not a group-type parameter."},
        {u"setparamaddmember(\"nope\", \"tok\"); 1",
         "Parent parameter 'nope' was not found on this component.  Check that the parameter name is spelled "
         "correctly, or use the SetParam function to create this parameter."},
    );
}

// The optional last argument picks the component to work on. The parameter is set on the
// protocol's second child, and the running component must not gain one of that name.
TEST_F(ComponentParameterFunctions, AComponentArgumentNamesTheComponentEdited) {
    EXPECT_CASES(
        {u"setparam(\"x\", \"1\", GetIthChildComponent(2, GetComponent(1))); "
         u"getparam(\"x\", GetIthChildComponent(2, GetComponent(1)))",
         "1"},
        {u"getparam(\"x\") IS DEFINED", "false"},
    );
    // Confirms the result without the built-ins. getComponents() counts from 0, so the script's
    // child 2 is entry 1 here.
    const auto* protocol = static_cast<kestrel::iProtocolInfo*>(m_protocol->getAs(kestrel::iProtocolInfo::Tag()));
    EXPECT_EQ(narrow(protocol->getComponents()[1]->getParameterValues()->get(u"x")->getName()), "x");
}

TEST_F(ComponentParameterFunctions, HandBackOnlyInAValidationRun) {
    EXPECT_CASES(
        {u"setinvaliddetails(\"bad\"); 1",
         "SetInvalidDetails may only be called from within any of a parameter's validation scripts"},
        {u"setlegalvalues(\"x\"); 1", "SetLegalValues may only be called from within any of a parameter's validation scripts"},
        {u"setdisableddetails(\"x\"); 1",
         "SetDisabledDetails may only be called from within any of a parameter's validation scripts"},
        {u"setenabledtype(1); 1", "SetEnabledType may only be called from within any of a parameter's validation scripts"},
    );
    // In a validation script the last text given is the parameter's invalid details.
    CParameter& a = parameterOf(*m_component, u"a");
    // Two texts are given so that the test can tell replacing from keeping the first. The script
    // ends in false, and after revalidate() the parameter reads as not valid.
    a.setValidationScript(u"setinvaliddetails(\"first\"); setinvaliddetails(\"too big\"); false");
    a.revalidate();
    EXPECT_FALSE(a.getValid());
    EXPECT_EQ(narrow(a.getInvalidDetails()), "too big");
}

TEST_F(ComponentParameterFunctions, UnderTheValidationContextOnlyReferencesReachComponents) {
    // The validation context takes the place of the job both as the host for parsing and inside an
    // expression context of its own, since m_context is tied to the job. It is handed over as a
    // bare pointer, so this Ptr has to outlive the context below.
    Ptr<CValidationContext> validation = CValidationContext::newInstance();
    validation->setParameters(&parametersOf(*m_component));
    kestrel::ExpressionContext context(validation.get(), static_cast<kestrel::iDataRecord*>(nullptr), m_record.get(),
                                       nullptr, nullptr);
    EXPECT_EQ(evaluate(u"GetComponent(1)", validation.get(), context), "Cannot coerce data record to a component");
    // No ancestors are known here, so the count is 0 and GetComponent(1) above finds nothing to
    // refer to. Asking for the running component's name fails with a message.
    EXPECT_EQ(evaluate(u"GetNumComponentAncestors()", validation.get(), context), "0");
    EXPECT_EQ(evaluate(u"getcomponentname()", validation.get(), context),
              "This method is not supported for validation");
}

// Each pass builds its own job, so that every block it takes is back when it ends; the edits
// made before a failing allocation stay made, as the language keeps them, and the password too.
void runComponentScript(kestrel::test::FailingRun& run);

TEST(ComponentParameterAllocationFailure, FailingAllocationsEndInAnErrorAndLeakNothing) {
    // The order inside each pass matters: runComponentScript() has to return first, as its Ptrs
    // hold the components, and only then can the references to them be released.
    kestrel::test::failEachAllocation([](kestrel::test::FailingRun& run) {
        runComponentScript(run);
        // The references the script handed out are let go with the components they name.
        zqReleaseUnheldObjectReferences();
    });
}

void runComponentScript(kestrel::test::FailingRun& run) {
    {
        Component component = makeComponent("comp");
        // One member is enough: the script asks for child 1 of the protocol.
        Component protocol = makeProtocol("proto", {"c1"});
        Ptr<JobContext> job = JobContext::make();
        job->component = component.get();
        job->ancestors.emplace_back(protocol.get());
        parametersOf(*component)._setContext(job.get());
        define(*component, u"pwd", u"secret", u"PasswordType");
        define(*component, u"b", u"v");
        // A text with a token, evaluated when the script reads it.
        define(*component, u"t", u"<$(b)>");
        Ptr<CPropertyCollection> record = CPropertyCollection::newInstance();
        kestrel::ExpressionContext context(job.get(), static_cast<kestrel::iDataRecord*>(nullptr), record.get(),
                                           nullptr, nullptr);
        // Declared outside the lambda so that the text is still there to compare once run() has
        // returned.
        std::string result;
        // Parsing and evaluating are the work handed to run(), whose answer tells whether it
        // failed. After a failure there is no result to compare, so the text is checked only for a
        // run that got through.
        const bool failed = run([&] {
            Ptr<zqExpressionListImp> script = zqExpressionParser::ParseExpression(
                WideString(u"setparam(\"n\", \"v\"); sethelp(\"h\", \"t\"); reorderparams(\"h\"); "
                           u"#r := GetComponent(1); getparam(\"pwd\") + getparam(\"b\") + getrawparam(\"b\") + "
                           u"getcomponentname(GetIthChildComponent(1, #r)) + getparam(\"t\")"),
                job.get());
            result = narrow(script->getString(context).c_str());
        });
        if (!failed) {
            // The text is put together from five reads: ***** for pwd, v for b, v again for its
            // raw value, c1 for the protocol's child, and <v> for t, whose token $(b) is replaced
            // when read.
            EXPECT_EQ(result, "*****vvc1<v>");
        }
        WideString password;
        // Checked after failed and completed runs alike, and read directly from the list because
        // getparam would show only stars.
        parametersOf(*component).get(u"pwd")->getRawValue().getString(password);
        EXPECT_EQ(narrow(password.c_str()), "secret");
    }
}

}  // namespace
