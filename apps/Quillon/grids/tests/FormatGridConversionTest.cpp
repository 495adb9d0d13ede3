// The older format and filter lists in the current form: rows of six texts after the marker
// (after the position block for "400"), each condition from its property, operator and operand.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "grids/model/FormatGridConversion.h"

namespace {

CFormatGridDlg::Texts formatTexts(std::initializer_list<const char16_t*> items) {
    CFormatGridDlg::Texts out;
    for (const char16_t* item : items) {
        out.add(kestrel::WideString(item));
    }
    return out;
}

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
    ASSERT_TRUE(CFormatGridDlg::FormatToKestrelScript(
        formatTexts({u"500", u"Bold", u"True", u"unused", u"Score", u"Is Greater Than", u"5", u"Font", u"Arial"}), out));
    EXPECT_EQ(joinedTexts(out), u"700|Bold|True|Score IS DEFINED AND Score > 5|Font|Arial|");
    EXPECT_FALSE(CFormatGridDlg::FormatToKestrelScript(formatTexts({u"700", u"Bold", u"True", u""}), out));
    EXPECT_EQ(out.getSize(), 0u);
    EXPECT_FALSE(CFormatGridDlg::FormatToKestrelScript(formatTexts({}), out));
}

}  // namespace
