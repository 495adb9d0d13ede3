// The older format and filter lists in the current form: rows of six texts after the marker
// (after the position block for "400"), each condition from its property, operator and operand.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "grids/model/FormatGridConversion.h"

namespace {

// Feeds flat text lists to the static functions of CFormatGridDlg and compares the results as
// joined text. The first text is a marker that decides how the rest is cut: older lists have rows
// of six, and "700" has rows of three, namely name, value and condition. Conversion turns
// property, operator and operand into one script condition, while the display functions read rows
// of three as they stand.
CFormatGridDlg::Texts formatTexts(std::initializer_list<const char16_t*> items) {
    CFormatGridDlg::Texts out;
    for (const char16_t* item : items) {
        out.add(kestrel::WideString(item));
    }
    return out;
}

// No bar follows the last text, so an expected result that ends in "|" has an empty last text:
// "Font|Arial|" is three texts. Null reads as empty.
std::u16string joinedTexts(const CFormatGridDlg::Texts& items) {
    std::u16string out;
    for (std::uint32_t i = 0; i < items.getSize(); ++i) {
        out += (i == 0 ? u"" : u"|");
        out += items[i].c_str() != nullptr ? items[i].c_str() : u"";
    }
    return out;
}

std::u16string scriptText(const kestrel::WideString& value) { return value.c_str() != nullptr ? value.c_str() : u""; }

TEST(FormatGridConversion, OlderFiltersBecomeOneExpression) {
    struct Row {
        CFormatGridDlg::Texts filter;
        std::u16string script;
        const char* proves;
    };
    // In a filter row the second text is the mode and the last three are property, operator and
    // operand. "Score", "Is Greater Than", "5" becomes "Score IS DEFINED AND Score > 5"; an empty
    // mode includes. The two spaces in "A <  'x'" come from the operand's own leading space.
    const Row rows[] = {
        {formatTexts({u"300", u"", u"Include", u"", u"Score", u"Is Greater Than", u"5", u"", u"exclude", u"", u"Name",
                u"Is Defined", u""}),
         u"Score IS DEFINED AND Score > 5 AND NOT (Name IS DEFINED)", "a number needs no guard; Exclude in any case"},
        {formatTexts({u"500", u"", u"", u"", u"A", u"Equals", u"B"}), u"A IS DEFINED AND B IS DEFINED AND A = B",
         "a data property as operand is guarded too"},
        {formatTexts({u"500", u"", u"", u"", u"A", u"Is Less Than", u" 'x'", u"", u"", u"", u"B", u"Equals", u""}),
         u"A IS DEFINED AND A <  'x'", "a quoted operand is written as it stands; a row without operand is skipped"},
        {formatTexts({u"700", u"", u"", u"", u"A", u"Equals", u"1"}), u"", "the current marker is no older filter"},
        {formatTexts({}), u"", "an empty list"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(scriptText(CFormatGridDlg::FilterToKestrelScript(row.filter)), row.script) << row.proves;
    }
    // The marker and 20 position texts put the first row at index 21. Cut straight after the
    // marker, the rows would take "position" as their property.
    CFormatGridDlg::Texts fourHundred = formatTexts({u"400"});
    for (int i = 0; i < 20; ++i) {
        fourHundred.add(kestrel::WideString(u"position"));
    }
    for (const char16_t* item : {u"", u"", u"", u"Q", u"Is Defined", u"ignored"}) {
        fourHundred.add(kestrel::WideString(item));
    }
    EXPECT_EQ(scriptText(CFormatGridDlg::FilterToKestrelScript(fourHundred)), u"Q IS DEFINED") << "rows after the block";
}

TEST(FormatGridConversion, OlderFormatsKeepNameValueAndCondition) {
    CFormatGridDlg::Texts out = formatTexts({u"stale"});
    // The second row stops after two texts and is still kept, with an empty condition. The third
    // text of a full row is dropped, and "stale" must not survive in the output.
    ASSERT_TRUE(CFormatGridDlg::FormatToKestrelScript(
        formatTexts({u"500", u"Bold", u"True", u"unused", u"Score", u"Is Greater Than", u"5", u"Font", u"Arial"}), out));
    EXPECT_EQ(joinedTexts(out), u"700|Bold|True|Score IS DEFINED AND Score > 5|Font|Arial|");
    // False means that there was nothing to convert, and the output is emptied rather than given a
    // copy of the input.
    EXPECT_FALSE(CFormatGridDlg::FormatToKestrelScript(formatTexts({u"700", u"Bold", u"True", u""}), out));
    EXPECT_EQ(out.getSize(), 0u);
    EXPECT_FALSE(CFormatGridDlg::FormatToKestrelScript(formatTexts({}), out));
    ASSERT_TRUE(CFormatGridDlg::FormatToKestrelScript(formatTexts({u"300"}), out)) << "a marker alone is an older list";
    EXPECT_EQ(joinedTexts(out), u"700");
    // Unlike a filter row, a format row without an operand stays, because its name and value still
    // apply.
    ASSERT_TRUE(CFormatGridDlg::FormatToKestrelScript(
        formatTexts({u"300", u"Bold", u"True", u"", u"A", u"Equals", u"", u"Font", u"Arial", u"", u"B", u"Equals", u"1"}), out));
    EXPECT_EQ(joinedTexts(out), u"700|Bold|True||Font|Arial|B IS DEFINED AND B = 1") << "no operand: no condition";
}

TEST(FormatGridDisplay, EachRowShowsItsNameValueAndConditionWithTheSpecialTypesDisplayTexts) {
    // A condition of blanks counts as none, and a color without a value shows its condition in the
    // value's place. "Font", "Arial" without a third text is an incomplete row and shows nothing,
    // although the conversion keeps such a row.
    const struct {
        CFormatGridDlg::Texts value;
        std::u16string shown;
    } cases[] = {
        {formatTexts({u"700", u"Font Size", u"12", u"  "}), u"Font Size=12; "},
        {formatTexts({u"700", u"Font", u"Arial", u"", u"Bold", u"True", u"Score > 5"}), u"Font=Arial; Bold=True if Score > 5; "},
        {formatTexts({u"700", u"Font Color", u"", u"IfColor()", u"Style", u"Corporate", u""}),
         u"Font Color=IfColor(); Style=Corporate; "},
        {formatTexts({u"700", u"Number Formatting", u"%.2f", u""}), u"Number Formatting=2 decimal places; "},
        {formatTexts({u"700", u"Font", u"Arial"}), u""},
        {formatTexts({}), u""},
    };
    for (const auto& c : cases) {
        kestrel::WideString out(u"");
        CFormatGridDlg::GetDisplayValue(c.value, out);
        EXPECT_EQ(scriptText(out), c.shown);
    }
    CFormatGridDlg::Texts fourHundred = formatTexts({u"400"});
    for (int i = 0; i < 20; ++i) {
        fourHundred.add(kestrel::WideString(u"p"));
    }
    fourHundred.add(kestrel::WideString(u"Bold"));
    fourHundred.add(kestrel::WideString(u"True"));
    fourHundred.add(kestrel::WideString(u""));
    kestrel::WideString out(u"");
    CFormatGridDlg::GetDisplayValue(fourHundred, out);
    EXPECT_EQ(scriptText(out), u"Bold=True; ") << "the rows follow the position block";
    // The marker stays in front: 24 texts less the block of 20 leave four.
    EXPECT_EQ(joinedTexts(CFormatGridDlg::WithoutPositionBlock(fourHundred)), u"400|Bold|True|");
}

TEST(FormatGridDisplay, TheListShowsTheRowsWithoutTheMarkerAndTheFirstStyleRow) {
    const CFormatGridDlg::Texts value =
        formatTexts({u"700", u"Font", u"Arial", u"", u"style", u"Corporate", u"", u"Style", u"Banner", u""});
    // The first style row is found in any case and left out; the second one, "Banner", stays in
    // the list.
    EXPECT_EQ(joinedTexts(CFormatGridDlg::ShownRows(value)), u"Font|Arial||Style|Banner|");
    kestrel::WideString style(u"kept");
    CFormatGridDlg::GetCurrentStyle(value, style);
    EXPECT_EQ(scriptText(style), u"Corporate");
    // Without a style row the caller's text must remain, so it is set again to something
    // recognizable.
    style = kestrel::WideString(u"kept");
    CFormatGridDlg::GetCurrentStyle(formatTexts({u"700", u"Font", u"Arial", u""}), style);
    EXPECT_EQ(scriptText(style), u"kept");
}

}  // namespace
