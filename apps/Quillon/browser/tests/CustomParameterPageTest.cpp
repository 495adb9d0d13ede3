// The custom parameter page's rules: definitions read from the server's collection, the page's
// addresses, the scripts that call it, the names its parameters are declared under, its help link.
#include "browser/model/CustomParameterPage.h"

#include <string>

#include <gtest/gtest.h>

#include "kestrel/Array.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/iProperty.h"
#include "zqbaseclient/PropertyCollection.h"
#include "zqParser/ParameterCollection.h"

namespace {

using kestrel::WideString;

// Copies each UTF-16 unit into one char, so expected values can be plain string literals. This
// keeps ASCII intact and cuts anything larger to its low byte. A null buffer reads as an empty
// text.
std::string narrow(const WideString& text) {
    std::string out;
    for (const char16_t* c = text.c_str() != nullptr ? text.c_str() : u""; *c != 0; ++c) {
        out += static_cast<char>(*c);
    }
    return out;
}

// Widens each char by itself, which is right for ASCII only. The text is rebuilt from a terminated
// pointer, so an embedded zero would end it early.
WideString wide(const std::string& text) {
    WideString out;
    std::u16string units(text.begin(), text.end());
    out = WideString(units.c_str());
    return out;
}

// Builds the shape that ReadDefinition looks up: one property named after the parameter type,
// whose value is the array of definition entries. The caller gets the owning pointer and has to
// keep it while using the raw one.
kestrel::Ptr<kestrel::iPropertyCollection> typesWith(const char16_t* type, const std::vector<std::string>& entries) {
    kestrel::Ptr<kestrel::iPropertyCollection> types(CPropertyCollection::newInstance());
    kestrel::Array<WideString> values;
    for (const std::string& entry : entries) {
        values.add(wide(entry));
    }
    types->define(type, kestrel::StringArrayValue(values), 0);
    return types;
}

// The position of an entry decides its meaning: 0 is the page path, 2 the wait flag, 3 the help
// link, 4 the face colour flag, 5 the resizable flag and 6 the size as "width,height". Entry 1 is
// not checked here. Two entries are enough, and the row with just two shows the defaults: no
// waiting, no face colour, resizable, no size and no help link.
TEST(CustomParameterDefinition, EntriesAreReadAsFarAsTheyGo) {
    struct Case {
        std::vector<std::string> entries;
        bool wait, face, resizable;
        int width, height;
        std::string help;
    } cases[] = {
        {{"/pages/x.htm", "", "false", "vltserverurl/help/x.htm", "true", "true", "600,400"}, false, true, true, 600, 400,
         "vltserverurl/help/x.htm"},
        {{"/p.htm", "s"}, false, false, true, 0, 0, ""},
        {{"/p.htm", "s", "true", "", "false", "false"}, true, false, false, 0, 0, ""},
        // A size with one part, a zero, or three parts leaves the page area unsized.
        {{"/p.htm", "s", "0", "", "0", "1", "600"}, false, false, true, 0, 0, ""},
        {{"/p.htm", "s", "0", "", "0", "1", "0,400"}, false, false, true, 0, 400, ""},
        {{"/p.htm", "s", "0", "", "0", "1", "1,2,3"}, false, false, true, 0, 0, ""},
        {{"/p.htm", "s", "0", "", "0", "1", "a,2"}, false, false, true, 0, 0, ""},
    };
    for (const Case& c : cases) {
        custompage::Definition read;
        WideString error;
        // The collection is a temporary that ends with this statement, so the checks below also
        // need the definition to hold its own copies of the texts.
        ASSERT_TRUE(custompage::ReadDefinition(typesWith(u"T", c.entries).get(), true, WideString(u"T"), read, error))
            << c.entries.size();
        EXPECT_EQ(narrow(read.pagePath), c.entries[0]);
        EXPECT_EQ(read.waitForPage, c.wait);
        EXPECT_EQ(read.faceColour, c.face);
        EXPECT_EQ(read.resizable, c.resizable);
        // The rows with seven entries differ mainly in the last one, so that text names the
        // failing row. A zero counts as a number, so "0,400" still gives the height 400, while
        // "a,2" gives 0 for both because one part is not a number.
        EXPECT_EQ(read.width, c.width) << c.entries.back();
        EXPECT_EQ(read.height, c.height) << c.entries.back();
        EXPECT_EQ(narrow(read.helpLink), c.help);
        EXPECT_TRUE(error.isEmpty());
    }
}

// Goes through the three ways of having no definition: no connection, an unknown type, and a known
// type with too few entries. "Short" has one entry where two are the least that the test above
// accepts. The first row also uses "Short", which shows that a missing connection is reported
// ahead of the invalid definition.
TEST(CustomParameterDefinition, NoUsableDefinitionIsExplained) {
    const auto types = typesWith(u"Short", {"/only"});
    struct Case {
        bool connected;
        const char16_t* type;
        std::string explanation;
    } cases[] = {
        {false, u"Short", "<p>There is no connection to a Quillon server.</p>"},
        {true, u"Missing",
         "<p>The page for editing parameters of type \"Missing\" could not be located on the Quillon server.\n"
         "Make sure that the package that defines this parameter type is properly installed.</p>"},
        {true, u"Short", "<p>The definition for the \"Short\" parameter type is not valid.</p>"},
    };
    for (const Case& c : cases) {
        custompage::Definition read;
        WideString error;
        EXPECT_FALSE(custompage::ReadDefinition(types.get(), c.connected, WideString(c.type), read, error));
        EXPECT_EQ(narrow(error), c.explanation);
    }
}

// The type name is escaped when it goes into the page address, and that whole address is escaped
// again when it becomes the redirect target. A space is therefore %20 in the first result and
// %2520 in the second, since the percent sign itself turns into %25. Decoding the target once
// gives back the page address unchanged.
TEST(CustomParameterPageAddress, ThePageLoadsThroughTheReauthenticationPage) {
    const WideString page = custompage::PageUrl(WideString(u"http://h:1"), WideString(u"/pages/x.htm"), WideString(u"My Type&x"));
    EXPECT_EQ(narrow(page), "http://h:1/pages/x.htm?paramType=My%20Type%26x");
    // Without the second escaping, the page's own "?" and "&" would be read as part of the outer
    // address. The session text is escaped as well, so "S 1" becomes S%201.
    EXPECT_EQ(narrow(custompage::LoadUrl(WideString(u"http://h:1"), WideString(u"S 1"), page)),
              "http://h:1/veltrane/recookie?$session=S%201&redir=http%3A%2F%2Fh%3A1%2Fpages%2Fx.htm%3FparamType%3DMy%2520Type%2526x");
}

TEST(CustomParameterPageScripts, EveryCallIsGuardedAndItsTextsEscaped) {
    struct Case {
        WideString script;
        std::string expected;
    } cases[] = {
        {custompage::EventScript(WideString(u"okClicked")),
         "if (Kestrel.dexclient.onEvent) {Kestrel.dexclient.onEvent('okClicked');}"},
        {custompage::SetParameterValueScript({WideString(u"n'1"), WideString(u"a\"b\\c\nd"), WideString(u"p"),
                                              WideString(u"u"), WideString(u""), WideString(u"r\t")}),
         "if (Kestrel.dexclient.setParameterValue) {Kestrel.dexclient.setParameterValue("
         "'n\\'1','a\\\"b\\\\c\\nd','p','u','','r\\t');}"},
        {custompage::SetAdditionalParameterCountScript(3),
         "if (Kestrel.dexclient.setAdditionalParameterCount) {Kestrel.dexclient.setAdditionalParameterCount(3);}"},
        {custompage::SetAdditionalParameterScript(1, WideString(u"{\"paramName\":\"it's\"}")),
         "if (Kestrel.dexclient.setAdditionalParameter) {Kestrel.dexclient.setAdditionalParameter("
         "1,JSON.parse('{\\\"paramName\\\":\\\"it\\'s\\\"}'));}"},
        {custompage::SetAdditionalParameterJSONScript(2, WideString(u"{\"name\":\"it's\"}")),
         "if (Kestrel.dexclient.setAdditionalParameterJSON) {Kestrel.dexclient.setAdditionalParameterJSON("
         "2,'{\\\"name\\\":\\\"it\\'s\\\"}');}"},
        {custompage::RequestScript(WideString(u"getParameterValue"), WideString(u"")),
         "if (Kestrel.dexclient.getParameterValue) {Kestrel.dexclient.getParameterValue();}"},
        {custompage::RequestScript(WideString(u"getParameterMember"), WideString(u"0,'A',2")),
         "if (Kestrel.dexclient.getParameterMember) {Kestrel.dexclient.getParameterMember(0,'A',2);}"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(narrow(c.script), c.expected);
    }
}

// The dependents of an edited "Table" as the page receives them: which go in full, and the JSON
// text of each, byte for byte.
TEST(CustomParameterPageJson, AdvancedDependentsAreDescribedInFullAndPlainOnesShort) {
    kestrel::Ptr<CParameterCollection> parameters(CParameterCollection::newInstance());
    // Declares a string parameter with a value and returns a raw pointer. The collection owns the
    // parameter, so the pointer is good only while the collection lives.
    const auto declare = [&](const char16_t* name, const char16_t* value) {
        kestrel::iParameter* made = parameters->declare(name);
        made->setType(u"StringType");
        parameters->find(name)->setValue(value);
        return made;
    };
    // Help and legal values do not make a parameter advanced, so this one stays in the short form
    // although it has both.
    kestrel::iParameter* plain = declare(u"Table Plain", u"a\"b");
    plain->setHelp(u"Help");
    kestrel::Array<WideString> legal;
    legal.add(WideString(u"x"));
    legal.add(WideString(u"y"));
    plain->setLegalValues(legal);
    kestrel::iParameter* checked = declare(u"Table Checked", u"1");
    // The line break inside the script is there to be dropped: the expected JSON holds "ab", with
    // neither the carriage return nor the line feed escaped into it.
    checked->setValidationScript(u"a\r\nb");
    kestrel::iParameter* group = declare(u"Table Cols", u"");
    group->setType(u"GroupType");
    auto* members = static_cast<kestrel::iGroupParameter*>(group->getAs(kestrel::iGroupParameter::Tag()));
    // The group is given only a name here, and the parameter of that name is declared on the next
    // line. The member is looked up when the JSON is built, in whichever collection is passed
    // along.
    members->addMember(u"Table Cols One");
    declare(u"Table Cols One", u"o");

    const struct {
        const char16_t* name;
        bool advanced;  // a script or members: described in full
        const char* json;
    } cases[] = {
        {u"Table Plain", false, "{\"paramName\":\"Plain\",\"paramValue\":\"a\\\"b\",\"paramType\":\"StringType\","
                                "\"paramHelp\":\"Help\",\"legalvals\":[\"x\",\"y\"]}"},
        {u"Table Checked", true, "{\"name\":\"Checked\",\"type\":\"StringType\",\"value\":\"1\",\"help\":\"\","
                                 "\"legalvals\":\"[]\",\"memberSize\":\"0\",\"validScript\":\"ab\"}"},
        {u"Table Cols", true, "{\"name\":\"Cols\",\"type\":\"GroupType\",\"value\":\"\",\"help\":\"\",\"legalvals\":\"[]\","
                              "\"memberSize\":\"1\",\"members\":[{\"name\":\"Table Cols One\",\"type\":\"StringType\","
                              "\"value\":\"o\",\"help\":\"\",\"legalvals\":\"[]\",\"memberSize\":\"0\"}]}"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(narrow(WideString(row.name)));
        const kestrel::iProperty* property = parameters->find(row.name);
        ASSERT_NE(property, nullptr);
        EXPECT_EQ(custompage::IsAdvParameter(property), row.advanced);
        // Skips the six characters of "Table ", so "Table Plain" is sent as "Plain". Members
        // inside a group keep their full name, as "Table Cols One" in the expected text shows.
        WideString shortName(row.name + 6);
        // The long form comes as bare fields that JsonObject puts in braces, while the short form
        // is already a whole object. The long form also writes the member count and the legal
        // values as strings, "1" and "[]", and has a validScript field just for the parameter with
        // a script.
        const WideString json = row.advanced
                                    ? custompage::JsonObject(custompage::ConstructParameterInfoJson(property, parameters.get(), shortName))
                                    : custompage::AdditionalParameterJson(property, shortName);
        EXPECT_EQ(narrow(json), row.json);
    }
    // A member that the collection looked in does not hold is sent as an empty object.
    kestrel::Ptr<CParameterCollection> other(CParameterCollection::newInstance());
    // The group comes from one collection and its members are looked up in the other, which is
    // empty. The member keeps its place in the array as {} instead of being left out.
    EXPECT_NE(narrow(custompage::JsonObject(custompage::ConstructParameterInfoJson(parameters->find(u"Table Cols"), other.get(),
                                                                                  WideString(u"Cols"))))
                  .find("\"members\":[{}]"),
              std::string::npos);
    // Legal values alone travel in the short form, joined without quotes in the long one.
    EXPECT_EQ(narrow(custompage::JsonObject(custompage::ConstructParameterInfoJson(parameters->find(u"Table Plain"),
                                                                                  parameters.get(), WideString(u""))))
                  .rfind("{\"name\":\"Table Plain\",\"type\":", 0),
              0u) << "without a short name: the full name";
    EXPECT_NE(narrow(custompage::JsonObject(custompage::ConstructParameterInfoJson(parameters->find(u"Table Plain"),
                                                                                  parameters.get(), WideString(u""))))
                  .find("\"legalvals\":\"[x,y]\""),
              std::string::npos);
    // A field without a name gives no text at all, even though it has a value.
    EXPECT_EQ(narrow(custompage::ConstructParamInfoFieldJson(WideString(u""), WideString(u"v"))), "");
}

TEST(CustomParameterPageNames, ButtonsHelpLinksAndDeclaredNames) {
    // Button names are compared without regard to case but as a whole, so one extra letter at the
    // end gives None.
    EXPECT_EQ(custompage::ButtonNamed(WideString(u"BTNOK")), custompage::Button::Ok);
    EXPECT_EQ(custompage::ButtonNamed(WideString(u"btncancel")), custompage::Button::Cancel);
    EXPECT_EQ(custompage::ButtonNamed(WideString(u"btnHelp")), custompage::Button::Help);
    EXPECT_EQ(custompage::ButtonNamed(WideString(u"btnOKx")), custompage::Button::None);

    // The parent's name and a space are put in front unless the child already starts with both, in
    // any case. "parent child" is left as typed, while "Parentchild" lacks the space after the
    // prefix and becomes "Parent Parentchild".
    EXPECT_EQ(narrow(custompage::DeclaredName(WideString(u"Parent"), WideString(u"Child"))), "Parent Child");
    EXPECT_EQ(narrow(custompage::DeclaredName(WideString(u"Parent"), WideString(u"parent child"))), "parent child");
    EXPECT_EQ(narrow(custompage::DeclaredName(WideString(u"Parent"), WideString(u"Parentchild"))), "Parent Parentchild");

    // Blanks and tabs around the link are trimmed first, then a leading vltserverurl in any case
    // is replaced by the server's address. A link that starts otherwise is just trimmed.
    EXPECT_EQ(narrow(custompage::ResolveHelpLink(WideString(u"  VltServerUrl/help/x.htm \t"), WideString(u"http://h:1"))),
              "http://h:1/help/x.htm");
    EXPECT_EQ(narrow(custompage::ResolveHelpLink(WideString(u" http://o/x.htm"), WideString(u"http://h:1"))), "http://o/x.htm");
}

}  // namespace
