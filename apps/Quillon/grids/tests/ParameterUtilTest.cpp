// Tests of the parameter flags, the row filter and the display text of values, on collections of
// the parameter library built in code.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grids/tests/ParameterFixtures.h"
#include "grids/model/ParameterUtil.h"
#include "kestrel/BooleanValue.h"
#include "kestrel/Constants.h"
#include "kestrel/StringValue.h"
#include "kestrelCore/ExceptionKinds.h"

using gridtest::Collection;
using gridtest::gridText;

namespace {

// The designer around the functions: one primary connection, no grid head, no custom type.
class ParameterUtilFixture : public ::testing::Test {
protected:
    // The facts and the explorer must stand above services, which is given their addresses. They
    // are then built before it and destroyed after it.
    gridtest::ScriptedConnectionFacts facts;
    gridtest::ScriptedExplorer explorer;
    ParameterUtil::ScopedServices services{ParameterUtilServices{&facts, nullptr, &explorer, nullptr, nullptr}};
    Collection c;

    // The output starts with a leftover text, so a rule that is meant to show nothing must empty
    // it actively and cannot pass by returning early.
    std::u16string display(const char16_t* name, const char16_t* root = u"", bool bar = false) {
        kestrel::WideString out(u"stale");
        ParameterUtil::GetDisplayValue(out, root, c.property(name), bar);
        return gridText(out);
    }
    // FilterParameter answers with a pointer, and null means that the row is left out.
    bool shown(const char16_t* name, unsigned filter) {
        return ParameterUtil::FilterParameter(c.property(name), filter) != nullptr;
    }
};

// Makes n units that run through a to z again and again, so a cut in the wrong place changes the
// text and not just its length. The unit at index 255 is v, since 255 % 26 is 21.
std::u16string units(std::size_t n) {
    std::u16string s;
    for (std::size_t i = 0; i < n; ++i) {
        s += static_cast<char16_t>(u'a' + i % 26);
    }
    return s;
}

}  // namespace

using ParameterFlags = ParameterUtilFixture;
using RowFilter = ParameterUtilFixture;
using DisplayValue = ParameterUtilFixture;

// The bits used are 1 for required, 2 for visible and 8 for hidden. 0x40 belongs to none of these
// setters and has to survive: 0x42 becomes 0x4B, and clearing visible leaves 0x49.
TEST_F(ParameterFlags, EachSetterChangesItsOwnBitOnly) {
    kestrel::iParameter* p = c.add(u"P", nullptr, 0x40 | 2);
    ParameterUtil::SetHidden(p, true);
    ParameterUtil::SetRequired(c.property(u"P"), true);
    EXPECT_EQ(p->getFlags(), 0x40 | 2 | 8 | 1);
    ParameterUtil::SetVisible(p, false);
    EXPECT_EQ(p->getFlags(), 0x40 | 8 | 1);
    EXPECT_TRUE(ParameterUtil::IsHidden(p));
    EXPECT_FALSE(ParameterUtil::IsVisible(c.property(u"P")));
}

// Bit 4 marks a parameter as multi-valued. The value is reduced when this bit goes from set to
// clear, so Many keeps just a, while Single never had the bit and keeps its three texts.
TEST_F(ParameterFlags, ClearingMultiValuedKeepsOnlyTheFirstTextOfAMultiValuedParameter) {
    c.add(u"Many", nullptr, 2 | 4);
    c.setTexts(u"Many", {u"a", u"b", u"c"});
    c.add(u"Single", nullptr, 2);
    c.setTexts(u"Single", {u"a", u"b", u"c"});

    ParameterUtil::SetMultiValued(c.parameter(u"Many"), false);
    ParameterUtil::SetMultiValued(c.parameter(u"Single"), false);

    // The lambda is there because getString fills an output argument, while the expectation needs
    // a value.
    EXPECT_EQ(gridtest::gridText([&] { kestrel::WideString s; c.property(u"Many")->getRawValue().getString(s); return s; }()),
              u"a");
    kestrel::Array<kestrel::WideString> left;
    c.property(u"Single")->getRawValue().getArray(left);
    EXPECT_EQ(left.getSize(), 3u) << "a bit that was clear already leaves the value alone";
    EXPECT_EQ(c.parameter(u"Many")->getFlags(), 2);
}

// The names are matched without regard to case, and a name without a display name comes back
// unchanged. Legal values are enforced unless the name is a listed exception such as queue name.
TEST_F(ParameterFlags, NamesMapToTheirDisplayNamesAndBack) {
    EXPECT_EQ(gridText(ParameterUtil::GetUIParameterName(u"Registrant")), u"Author");
    EXPECT_EQ(gridText(ParameterUtil::GetUIParameterName(u"registrant")), u"Author");
    EXPECT_EQ(gridText(ParameterUtil::GetUIParameterName(u"Other")), u"Other");
    EXPECT_EQ(gridText(ParameterUtil::GetParameterNameFromUIName(u"Checkpoint Identifier")), u"ComponentCheckpoint");
    EXPECT_FALSE(ParameterUtil::AreLegalValuesEnforced(u"queue name"));
    EXPECT_TRUE(ParameterUtil::AreLegalValuesEnforced(u"Colour"));
}

// Two conditions must hold together, the expression type and the true entry. The StringType
// parameter carries the same metadata and still does not qualify.
TEST_F(ParameterFlags, EvalOnInitNeedsAnExpressionWithTheTrueEntry) {
    kestrel::iParameter* expression = c.add(u"E", VLT_ExpressionType);
    kestrel::iParameter* plain = c.add(u"S", VLT_StringType);
    EXPECT_FALSE(ParameterUtil::IsEvalOnInit(expression)) << "no metadata";
    ParameterUtil::DefineMetaData(expression, VLT_EvalOnInit, kestrel::BooleanValue(true));
    ParameterUtil::DefineMetaData(plain, VLT_EvalOnInit, kestrel::BooleanValue(true));
    EXPECT_TRUE(ParameterUtil::IsEvalOnInit(expression));
    EXPECT_FALSE(ParameterUtil::IsEvalOnInit(plain));

    kestrel::WideString found(u"stale");
    EXPECT_TRUE(ParameterUtil::FindMetaDataString(expression, VLT_EvalOnInit, found));
    ParameterUtil::RemoveAllMetaData(expression);
    EXPECT_FALSE(ParameterUtil::FindMetaDataString(expression, VLT_EvalOnInit, found));
    EXPECT_EQ(gridText(found), u"") << "out is emptied first";
    // The cast gives the null pointer the type of a property, which selects the overload. A null
    // property has no entry to find.
    EXPECT_EQ(ParameterUtil::FindMetaData(static_cast<kestrel::iProperty*>(nullptr), VLT_EvalOnInit), nullptr);
}

// The filter is a sum of bits: 1 asks for ordinary rows and 2 for user-interface implementation
// rows. 4 lets hidden rows through and 16 invisible ones. 28 is 4 + 8 + 16 and lacks 1, so it
// shows the advanced rows without the ordinary ones.
TEST_F(RowFilter, EachTabModeShowsItsOwnRows) {
    c.add(u"Colour", VLT_StringType, 2);
    c.add(VLT_RunToCompletion, VLT_StringType, 2);
    c.add(u"HiddenAdvanced", VLT_StringType, 8);
    // From here on the parameter answers to the advanced name and keeps its flags of 8, which
    // means hidden and not visible. It is the row that shows that neither state keeps an advanced
    // parameter out under 28.
    c.props()->rename(u"HiddenAdvanced", VLT_ParallelProcessingServerList);
    c.add(u"Invisible", VLT_StringType, 0);
    c.add(u"Hidden", VLT_StringType, 2 | 8);
    c.add(u"Implementation", VLT_StringType, 2);
    c.parameter(u"Implementation")->setUserImpl(kestrel::UserImplState(1));
    // Option classes 1, 4 and 8 are never rows.
    c.add(VLT_ComponentGUID, VLT_StringType, 2);
    c.add(u"DerivedFrom", VLT_StringType, 2);

    struct Row {
        const char16_t* name;
        bool under1, under2, under28;
        const char* proves;
    };
    const Row rows[] = {
        {u"Colour", true, false, false, "an ordinary visible parameter only under 1"},
        {VLT_RunToCompletion, false, false, true, "an advanced one only under 28"},
        {VLT_ParallelProcessingServerList, false, false, true, "28 shows advanced ones even hidden and invisible"},
        {u"Invisible", false, false, false, "an invisible ordinary one needs 1 and 16"},
        {u"Hidden", false, false, false, "a hidden ordinary one needs 1 and 4"},
        {u"Implementation", false, true, false, "a user-interface implementation parameter only under 2"},
        {VLT_ComponentGUID, false, false, false, "option class 4 never"},
        {u"DerivedFrom", false, false, false, "option class 1 never"},
    };
    // Each row is tried under all three filters, so a row that turns up in a second mode fails as
    // well as one that is missing.
    for (const Row& row : rows) {
        EXPECT_EQ(shown(row.name, 1), row.under1) << row.proves;
        EXPECT_EQ(shown(row.name, 2), row.under2) << row.proves;
        EXPECT_EQ(shown(row.name, 28), row.under28) << row.proves;
    }
    // The extra bit works together with 1. The same two parameters were refused under 1 alone in
    // the table above.
    EXPECT_TRUE(shown(u"Invisible", 1 | 16));
    EXPECT_TRUE(shown(u"Hidden", 1 | 4));
}

// Either of two conditions is enough, the mark on the property or a connection to a grid head.
TEST_F(RowFilter, QueueNameNeedsAGridHeadOrTheRunOnGridMark) {
    c.add(VLT_QueueName, VLT_StringType, 2);
    EXPECT_FALSE(shown(VLT_QueueName, 1)) << "a server that is no grid head";
    ParameterUtil::DefineMetaData(c.property(VLT_QueueName), u"RUNPROGRAMONGRIDCOMPONENT", kestrel::BooleanValue(true));
    EXPECT_TRUE(shown(VLT_QueueName, 1)) << "the component runs its program on the grid";
    // The mark has to go before the grid head is switched on. Otherwise the last check would pass
    // because of the mark and prove nothing about the server.
    ParameterUtil::RemoveMetaData(c.property(VLT_QueueName), u"RUNPROGRAMONGRIDCOMPONENT");
    facts.gridHead = true;
    EXPECT_TRUE(shown(VLT_QueueName, 1));
}

// The order of the filter's steps matters here. Invisible is refused before the connection is
// needed and gives a plain no, while Colour gets as far as the grid test and throws.
TEST_F(RowFilter, WithoutAServerConnectionTheGridTestFails) {
    c.add(u"Colour", VLT_StringType, 2);
    c.add(u"Invisible", VLT_StringType, 0);
    facts.connections = 0;
    EXPECT_FALSE(shown(u"Invisible", 1)) << "refused before step 9 asks for the connection";
    // Written as a try block and not as EXPECT_THROW, because the message is examined too: it must
    // name the function that failed.
    try {
        ParameterUtil::FilterParameter(c.property(u"Colour"), 1);
        FAIL() << "no exception";
    } catch (kestrel::InvalidIndexException& e) {
        const std::u16string block = e.getErrorMessageBlock(u"\n");
        EXPECT_NE(block.find(u"FilterParameter"), std::u16string::npos) << std::string(block.begin(), block.end());
    }
}

TEST_F(DisplayValue, TableOfRules) {
    // Longer than the limit of 256 units, so that types which are cut and types which are shown
    // whole can be told apart.
    const std::u16string long300 = units(300);
    c.add(u"Password", VLT_PasswordType, 2, u"x");
    c.add(u"LongPassword", VLT_PasswordType, 2, u"a much longer secret");
    c.add(u"EmptyPassword", VLT_PasswordType, 2, u"");
    c.add(u"TwoLines", VLT_ExpressionType, 2, u"a + 1\nb\r\nc");
    c.add(u"LongExpression", VLT_ExpressionType, 2, long300.c_str());
    c.add(u"LongInteger", VLT_LongType, 2, long300.c_str());
    c.add(u"LongString", VLT_StringType, 2, long300.c_str());
    c.add(u"Url", VLT_URLType, 2, u"C:\\Srv\\data\\a.txt,C:\\Other\\b.txt");
    c.add(u"Elsewhere", VLT_URLType, 2, u"C:\\SrvX\\a.txt");
    // The quotation marks are part of the value. The text starts with one and not with the root,
    // and the path is shown whole.
    c.add(u"Quoted", VLT_URLType, 2, u"\"C:\\Srv\\q.txt\"");
    c.group(u"Group", {});
    c.add(u"Valueless", VLT_StringType, 2);
    // Emptied on purpose: a parameter without any value is another case than one that holds an
    // empty text, such as EmptyPassword.
    c.setTexts(u"Valueless", {});
    c.add(u"Custom", u"MyServerType", 2);
    c.setTexts(u"Custom", {u"first", u"second"});
    c.add(u"CustomNamed", u"MyServerType", 2, u"raw");
    ParameterUtil::DefineMetaData(c.property(u"CustomNamed"), u"DisplayParamValue", kestrel::StringValue(u"Shown"));
    c.add(u"List", VLT_StringType, 2 | 4);
    c.setTexts(u"List", {u"a", u"b,c"});
    c.add(u"Link", u"LinkParentParameterType", 2, u"Outer");
    c.add(u"Dash", VLT_StringType, 2, u"a\u2013b");
    c.add(u"Sheet", VLT_StylesheetType, 2, u"{guid-1}");
    c.add(u"MissingSheet", VLT_StylesheetType, 2, u"{guid-2}");
    c.add(u"OldLink", VLT_ProtocolLinkType, 2 | 4);
    c.setTexts(u"OldLink", {u"100", u"Protocols\\A", u"name", u"value"});
    c.add(u"Work", VLT_WorkProtocolType, 2 | 4);
    // The second text is the identifier of the explorer item added below. It is shown as that
    // item's path and name, Protocols\Sales\Report. The pair x and 1 becomes x=1, and the pair of
    // empty texts at the end is left out.
    c.setTexts(u"Work", {u"400", u"{guid-3}", u"False", u"", u"Anonymous", u"x", u"1", u"", u""});
    c.add(u"UnknownLink", VLT_ProtocolFunctionType, 2 | 4);
    c.setTexts(u"UnknownLink", {u"900", u"Protocols\\A"});
    c.add(u"Bands", VLT_RadarChartColorBandType, 2 | 4);
    // Read in threes: Speed with Red and Blue, then Cost with #FF0000 and an empty colour, which
    // still keeps its slash. Left begins a third group that is not complete and is dropped.
    c.setTexts(u"Bands", {u"Speed", u"Red", u"Blue", u"Cost", u"#FF0000", u"", u"Left"});
    c.add(u"Format", VLT_FormatType, 2 | 4);
    // After the first text come groups of three: a name, a value and a condition. The condition of
    // Font Size is blank, so no if part is written; that of Font Color gives if x > 1.
    c.setTexts(u"Format", {u"700", u"Font Size", u"12", u"  ", u"Font Color", u"Red", u"x > 1"});
    c.add(u"Position", VLT_PositionType, 2 | 4);
    c.setTexts(u"Position", {u"600", u"Style", u"Banner", u"Width", u"50.0", u"Percent"});
    c.add(u"ShortPosition", VLT_PositionType, 2 | 4);
    // Lacks the named elements of the row above. The page form cannot be built from it, and the
    // texts are shown joined as a plain list.
    c.setTexts(u"ShortPosition", {u"300", u"100", u"Percent"});
    // Without this definition MyServerType would not count as a custom type, and the rows Custom
    // and CustomNamed would fall under the ordinary rules.
    facts.customTypes->define(u"MyServerType", u"", 0);
    explorer.items.push_back({1, u"Protocols\\Stylesheets", u"Corporate", u"{guid-1}"});
    explorer.items.push_back({1, u"Protocols\\Sales", u"Report", u"{guid-3}"});

    struct Row {
        const char16_t* name;
        bool bar;
        std::u16string expected;
        const char* proves;
    };
    const Row rows[] = {
        {u"Password", false, u"*****", "a password with any value"},
        {u"LongPassword", false, u"*****", "the same five asterisks for every length"},
        {u"EmptyPassword", false, u"", "an empty password shows nothing"},
        {u"TwoLines", false, u"a + 1 b  c", "line ends become blanks"},
        {u"LongExpression", false, long300, "a one-line expression unchanged, past 256 units"},
        {u"LongInteger", false, long300.substr(0, 256), "another type is cut to 256 units"},
        {u"LongString", false, long300, "a StringType value shows whole"},
        {u"Url", false, u"data\\a.txt,C:\\Other\\b.txt", "the root and its backslash are cut"},
        {u"Url", true, u"data\\a.txt \u00A6 C:\\Other\\b.txt", "the one-line form uses the broken bar"},
        {u"Elsewhere", false, u"C:\\SrvX\\a.txt", "no backslash right after the root"},
        {u"Quoted", false, u"\"C:\\Srv\\q.txt\"", "a quoted value goes to the single-value rule"},
        {u"Group", false, u"", "a group"},
        {u"Valueless", false, u"", "no values"},
        {u"Custom", false, u"second", "a custom type without its display entry shows the second value"},
        {u"CustomNamed", false, u"Shown", "a custom type shows its DisplayParamValue"},
        {u"List", false, u"a,\"b,c\"", "a list joined, a piece with the separator quoted"},
        {u"Link", false, u"Outer (Promoted)", "a parent link"},
        {u"Dash", false, u"a-b", "typographic dashes in the display form"},
        {u"Sheet", false, u"Corporate", "a stylesheet shows the explorer item's name"},
        {u"MissingSheet", false, u"", "a stylesheet that no pane holds shows nothing"},
        {u"OldLink", true, u"Protocol=Protocols\\A; name=value; ", "a protocol link, never joined"},
        {u"Work", false, u"Protocol=Protocols\\Sales\\Report; x=1; RunAs=Anonymous; ",
         "a link's GUID shows the explorer item's path"},
        {u"UnknownLink", false, u"", "a link of an unknown version shows nothing"},
        {u"Bands", true, u"Speed=Red/Blue; Cost=#FF0000/; ", "colour bands by whole triples, never joined"},
        {u"Format", true, u"Font Size=12; Font Color=Red if x > 1; ", "format rows with their conditions"},
        {u"Position", true, u"Style=Banner; Width=50.0 Percent; ", "a position's style and set elements"},
        {u"ShortPosition", false, u"300,100,Percent", "a position the page cannot show stays readable"},
    };
    for (const Row& row : rows) {
        // The root is given in lower case while the values begin with C:\Srv, so the table also
        // shows that the root is matched without regard to case.
        EXPECT_EQ(display(row.name, u"c:\\srv", row.bar), row.expected) << row.proves;
    }
    kestrel::WideString out(u"stale");
    EXPECT_EQ(gridText(ParameterUtil::GetDisplayValue(out, u"", nullptr, false)), u"") << "no property";
}

// Shows the order of the rules. An empty value is settled before custom types are considered, so
// it needs no connection; any other value here has to ask for one and throws when there is none.
TEST_F(DisplayValue, TheCustomTypeRuleNeedsTheServerConnection) {
    c.add(u"Plain", VLT_StringType, 2, u"x");
    c.add(u"Empty", VLT_StringType, 2);
    c.setTexts(u"Empty", {});
    facts.hasCustomTypes = false;
    EXPECT_EQ(display(u"Plain"), u"x") << "custom types not loaded: no custom type, the value shows";
    facts.connections = 0;
    EXPECT_THROW(display(u"Plain"), kestrel::InvalidIndexException);
    EXPECT_EQ(display(u"Empty"), u"") << "an empty value never reaches the connection";
}

TEST(SingleLineText, CountsUtf16UnitsAndBlanksUnicodeWhiteSpace) {
    kestrel::WideString out;
    EXPECT_EQ(gridText(ParameterUtil::MakeSingleLineText(out, u"a\tb\u2028c\u3000d\u00A0e\u200Bf")), u"a b c d e\u200Bf")
        << "U+200B is no white space";
    EXPECT_EQ(gridText(ParameterUtil::MakeSingleLineText(out, nullptr)), u"");
    // All units are the lead surrogate 0xD83D without a partner. Joined twice they make 400 units,
    // and the cut still falls at exactly 256, so broken pairs do not upset the count.
    const std::u16string pairs(200, u'\xD83D');
    EXPECT_EQ(gridText(ParameterUtil::MakeSingleLineText(out, (pairs + pairs).c_str())).size(), 256u);
}
