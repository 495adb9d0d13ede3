// The report format values as their editors see them, the format types of an element, the action
// list's arithmetic and the HTML attributes value.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "kestrelCore/Exception.h"
#include "dialogs/model/HtmlAttributesRules.h"
#include "lists/model/ActionListRules.h"
#include "lists/model/FormatTypeRules.h"
#include "lists/model/FormatValueRules.h"
#include "zqParserTestSupport/ScriptFixture.h"

namespace {

using Texts = kestrel::Array<kestrel::WideString>;
using formatvalues::EditorKind;

std::u16string u16(const kestrel::WideString& text) { return text.isNull() ? u"<null>" : text.c_str(); }

Texts valueTexts(std::vector<std::u16string> items) {
    Texts out;
    for (const std::u16string& item : items) {
        out.add(kestrel::WideString(item.c_str()));
    }
    return out;
}

std::u16string joinedValues(const Texts& items) {
    std::u16string out;
    for (std::uint32_t i = 0; i < items.getSize(); ++i) {
        out += (i == 0 ? u"" : u"|");
        out += u16(items[i]);
    }
    return out;
}

std::vector<int> marks(const SelectionFlags& flags) {
    std::vector<int> out;
    for (std::uint32_t i = 0; i < flags.getSize(); ++i) {
        out.push_back(flags[i]);
    }
    return out;
}

std::string failure(const std::function<void()>& body) {
    try {
        body();
    } catch (const kestrel::Exception& e) {
        const std::u16string text(e.what());
        return std::string(text.begin(), text.end());
    }
    return "no failure";
}

class FormatValueExpressions : public zqParserTest::ScriptFixture {};

TEST_F(FormatValueExpressions, QuotedValuesAreLiteralsTheScriptReadsBackWhole) {
    using formatvalues::SpecOf;
    using formatvalues::ValueAsExpression;
    const bool colour = SpecOf(EditorKind::FontColor).quoted;
    EXPECT_EQ(u16(ValueAsExpression(kestrel::WideString(u"Black"), colour)), u"\"Black\"");
    EXPECT_EQ(u16(ValueAsExpression(kestrel::WideString(u""), colour)), u"");
    EXPECT_EQ(u16(ValueAsExpression(kestrel::WideString(u"True"), SpecOf(EditorKind::Boolean).quoted)), u"True");
    EXPECT_EQ(u16(ValueAsExpression(kestrel::WideString(u"12"), SpecOf(EditorKind::FontSize).quoted)), u"12");
    // A quote and a backslash cannot end the literal or start an escape of their own.
    const kestrel::WideString tricky(u"say \"hi\" + C:\\dir\\");
    const kestrel::WideString literal = ValueAsExpression(tricky, SpecOf(EditorKind::String).quoted);
    EXPECT_EQ(u16(literal), u"\"say \\\"hi\\\" + C:\\\\dir\\\\\"");
    EXPECT_EQ(run(literal.c_str()), "say \"hi\" + C:\\dir\\");
}

TEST(FormatValues, CodesNamesAndEditorDefaults) {
    EXPECT_EQ(std::u16string(formatvalues::GetFormatTypeName(0)), u"Font");
    EXPECT_EQ(std::u16string(formatvalues::GetFormatTypeName(21)), u"Number Formatting");
    EXPECT_EQ(formatvalues::GetFormatTypeName(22), nullptr);
    EXPECT_TRUE(formatvalues::IsFormatTypeName(u"border width"));
    EXPECT_FALSE(formatvalues::IsFormatTypeName(u"Link Options"));
    EXPECT_EQ(formatvalues::SpecOf(EditorKind::Boolean, 11).formatType, 11);
    EXPECT_EQ(std::u16string(formatvalues::SpecOf(EditorKind::NumberFormatting).defaultValue), u"%.5g");
    EXPECT_EQ(std::u16string(formatvalues::SpecOf(EditorKind::LinkOptions).defaultValue), u"Same Window");
    EXPECT_EQ(formatvalues::SpecOf(EditorKind::Expression).buttonStyle, 3);
}

TEST(FormatValues, ChoicesNarrowToTheValidItemsAndMarkTheCell) {
    Texts valid;
    formatvalues::AddValidItems(valid, kestrel::WideString(u"Left,Right"));
    const Texts alignment = formatvalues::AllowedItems(formatvalues::ChoicesOf(EditorKind::Alignment), valid);
    EXPECT_EQ(joinedValues(alignment), u"Left|Right");
    EXPECT_EQ(marks(formatvalues::SingleChoiceMarks(alignment, kestrel::WideString(u"right"))), (std::vector<int>{0, 1}));
    const Texts borders = formatvalues::ChoicesOf(EditorKind::Borders);
    EXPECT_EQ(u16(formatvalues::JoinItems(borders)), u"Top,Right,Bottom,Left");
    EXPECT_EQ(u16(formatvalues::JoinItems(formatvalues::AllowedItems(borders, valueTexts({u"top", u"Bottom"})))),
              u"Top,Bottom");
    EXPECT_EQ(marks(formatvalues::MultiChoiceMarks(borders, kestrel::WideString(u"left,TOP"))),
              (std::vector<int>{1, 0, 0, 1}));
    EXPECT_EQ(marks(formatvalues::MultiChoiceMarks(borders, kestrel::WideString(u""))), (std::vector<int>{0, 0, 0, 0}));
    Texts unchanged;
    formatvalues::AddValidItems(unchanged, kestrel::WideString());
    EXPECT_EQ(unchanged.getSize(), 0u);
}

TEST(FormatValues, DisplayTextsFontsAndTheAttributeNameFollowUp) {
    EXPECT_EQ(u16(formatvalues::LinkOptionsCellText(kestrel::WideString(u"200,New Window,True"))), u"New Window");
    EXPECT_EQ(u16(formatvalues::LinkOptionsCellText(kestrel::WideString(u"Same Window"))), u"Same Window");
    EXPECT_EQ(u16(formatvalues::LinkOptionsCellText(kestrel::WideString(u""))), u"");
    EXPECT_EQ(joinedValues(formatvalues::FontNames(Texts())), u"Arial|Courier|Helvetica|Symbol|Times-Roman|ZapfDingbats");
    EXPECT_EQ(joinedValues(formatvalues::FontNames(valueTexts({u"Verdana", u"Arial", u"Bodoni"}))),
              u"Arial|Arial|Bodoni|Courier|Helvetica|Symbol|Times-Roman|Verdana|ZapfDingbats");

    using Step = formatvalues::AttributeNameStep;
    const Step onclick = formatvalues::AfterAttributeName(kestrel::WideString(u"onclick"), kestrel::WideString(u""));
    EXPECT_EQ(onclick.kind, Step::EditValue);
    EXPECT_EQ(u16(onclick.value), u"\"alert('onclick')\"");
    EXPECT_EQ(formatvalues::AfterAttributeName(kestrel::WideString(u"onclick"), kestrel::WideString(u"x")).kind, Step::Nothing);
    EXPECT_EQ(formatvalues::AfterAttributeName(kestrel::WideString(u"OnClick"), kestrel::WideString(u"")).kind, Step::Nothing);
    EXPECT_EQ(formatvalues::AfterAttributeName(kestrel::WideString(u"other..."), kestrel::WideString(u"x")).kind, Step::EditName);
}

TEST(FormatTypes, TheServersEntriesGiveTheTypesTheirValuesAndTheElementsKind) {
    CFormatTypeList types;
    types.Build(valueTexts({u"Font", u"Font Size!8,10,12", u"Line Color"}));
    EXPECT_EQ(joinedValues(types.Types()), u"Font|Font Size|Line Color|Link Options");
    EXPECT_FALSE(types.IsImage());
    EXPECT_TRUE(types.IsLine());
    EXPECT_EQ(u16(types.GetValidFormatValues(kestrel::WideString(u"font size"))), u"8,10,12");
    EXPECT_TRUE(types.GetValidFormatValues(kestrel::WideString(u"Font")).isNull());
    EXPECT_TRUE(types.IsValidFormat(kestrel::WideString(u"LINE COLOR")));
    types.SetShowLinkOptions(false);
    types.Build(Texts());
    EXPECT_EQ(joinedValues(types.Types()), u"Font|Font Size|Line Color|Link Options");

    CFormatTypeList none;
    none.SetShowDotColor();
    none.Build(Texts());
    EXPECT_EQ(joinedValues(none.Types()), u"Dot Color|Link Options");
    EXPECT_TRUE(none.IsImage());
    CFormatTypeList plain;
    plain.Build(Texts());
    EXPECT_EQ(joinedValues(plain.Types()), u"Link Options");
}

TEST(FormatTypes, GeneralNamesMapOntoTheElementsAndNamesSelectEditors) {
    CFormatTypeList fillFirst;
    fillFirst.Build(valueTexts({u"Fill Color", u"Font Color", u"Borders", u"Line Width"}));
    EXPECT_EQ(u16(fillFirst.MapFormatType(kestrel::WideString(u"Color"))), u"Fill Color");
    EXPECT_EQ(u16(fillFirst.MapFormatType(kestrel::WideString(u"border"))), u"Borders");
    EXPECT_EQ(u16(fillFirst.MapFormatType(kestrel::WideString(u"Border Width"))), u"Line Width");
    EXPECT_EQ(u16(fillFirst.MapFormatType(kestrel::WideString(u"Border Style"))), u"Border Style");
    CFormatTypeList neither;
    neither.Build(valueTexts({u"Font"}));
    EXPECT_EQ(u16(neither.MapFormatType(kestrel::WideString(u"Color"))), u"Color");

    int code = -1;
    EXPECT_EQ(CFormatTypeList::EditorFor(kestrel::WideString(u"underline"), code), EditorKind::Boolean);
    EXPECT_EQ(code, 5);
    EXPECT_EQ(CFormatTypeList::EditorFor(kestrel::WideString(u"Line Color"), code), EditorKind::BorderColor);
    EXPECT_EQ(CFormatTypeList::EditorFor(kestrel::WideString(u"Dot Color"), code), EditorKind::FontColor);
    EXPECT_EQ(failure([&] { CFormatTypeList::EditorFor(kestrel::WideString(u"X"), code); }), "Unknown format type: X");
}

TEST(ActionListArithmetic, TabGoesRoundAndColumnsShareTheWidth) {
    using actionlist::TabTarget;
    EXPECT_EQ(TabTarget(0, 1, 2, 3, false), (std::pair<int, int>{0, 2}));
    EXPECT_EQ(TabTarget(0, 2, 2, 3, false), (std::pair<int, int>{1, 0}));
    EXPECT_EQ(TabTarget(1, 2, 2, 3, false), (std::pair<int, int>{0, 0}));
    EXPECT_EQ(TabTarget(0, 0, 2, 3, true), (std::pair<int, int>{1, 2}));
    EXPECT_EQ(TabTarget(1, 0, 2, 3, true), (std::pair<int, int>{0, 2}));
    EXPECT_EQ(actionlist::EvenColumnWidths(100, 3), (std::vector<int>{33, 33, 34}));
    EXPECT_TRUE(actionlist::EvenColumnWidths(100, 0).empty());
    EXPECT_EQ(actionlist::SplitWidth(301, 0.6), (std::pair<int, int>{180, 121}));
    EXPECT_EQ(actionlist::SplitWidth(301, 0.4), (std::pair<int, int>{120, 181}));
    EXPECT_EQ(actionlist::RowAfterRemoval(2, 2), 0);
    EXPECT_EQ(actionlist::RowAfterRemoval(0, 2), 0);
    EXPECT_EQ(actionlist::RowAfterRemoval(1, 2), 1);
    EXPECT_EQ(actionlist::RowAfterRemoval(0, 0), -1);
}

TEST(HtmlAttributesValue, RowsWritingAndDisplay) {
    EXPECT_TRUE(htmlattributes::Rows(valueTexts({u"100"})).empty());
    EXPECT_TRUE(htmlattributes::Rows(valueTexts({u""})).empty());
    EXPECT_TRUE(htmlattributes::Rows(Texts()).empty());
    const auto rows = htmlattributes::Rows(valueTexts({u"100", u"id", u"x", u"class"}));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(u16(rows[0].first), u"id");
    EXPECT_EQ(u16(rows[0].second), u"x");
    EXPECT_EQ(u16(htmlattributes::GetDisplayValue(valueTexts({u"100", u"id", u"x", u"class"}))), u"id=x");
    EXPECT_EQ(u16(htmlattributes::GetDisplayValue(valueTexts({u"100", u"id", u"x", u"class", u"c"}))), u"id=x, class=c");
    EXPECT_EQ(u16(htmlattributes::GetDisplayValue(valueTexts({u"100"}))), u"");
    EXPECT_EQ(joinedValues(htmlattributes::Write({})), u"100");
    EXPECT_EQ(failure([] { htmlattributes::Rows(valueTexts({u"100 ", u"id", u"x"})); }),
              "Unknown HTML Attributes version: 100 ");
}

}  // namespace
